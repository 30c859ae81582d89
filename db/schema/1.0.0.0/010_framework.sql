/* Framework objects: the version table the schema upgrade keeps, the change-event table
   every workstation polls, the exception the procedures raise, and the table metadata
   the generator check reads. */

/* One row: the schema version, the update flag (1 while an upgrade runs), when the
   version was reached, the installation-wide settings (XML) and the identifier of this
   database. UPDATING is a reserved word of Firebird 3 (a trigger context variable), so
   the column is always written in double quotes. */
create table ORVENA (
  DBVERSION   varchar(15),
  "UPDATING"  smallint default 0 not null,
  VERSIONTIME timestamp,
  PARAMETERS  blob sub_type text,
  DB_GUID     varchar(38)
);

/* Change events: the sender is the sending process's GUID with braces (38 characters),
   the event the name of the changed table as the sender passed it. */
create table ORVENA_EVENTS (
  ORVENAEVENT_ID integer not null,
  SENDER_ID      varchar(38) not null,
  EVENTNAME      varchar(100) not null,
  constraint PK_ORVENA_EVENTS primary key (ORVENAEVENT_ID)
);
/* The poll reads the newest key with "order by ORVENAEVENT_ID desc". */
create descending index IDX_ORVENA_EVENTS_DESC on ORVENA_EVENTS (ORVENAEVENT_ID);
create sequence GEN_ORVENAEVENT_ID;

create exception EXP_ORVENA_EXCEPTION 'Adatbázis hiba';

/* Per table: its key columns and the generator that gives its keys (none when keys do
   not come from a generator). The event table is not listed: its generator must never
   be moved back to the largest key, because workstations remember the last key seen
   and the table is emptied while its generator goes on. */
create table ORVENA_TABLEMETAINFO (
  TABLE_NAME     varchar(63) not null,
  GENERATOR_NAME varchar(63),
  PRIMARYKEYS    varchar(255) not null,
  constraint PK_ORVENA_TABLEMETAINFO primary key (TABLE_NAME)
);

set term ^ ;

/* The version table holds exactly one row, and that row knows its database. */
create trigger ORVENA_BI for ORVENA
active before insert position 0
as
begin
  if (exists(select 1 from ORVENA)) then
    exception EXP_ORVENA_EXCEPTION 'Az ORVENA táblának csak egy sora lehet!';
  if (new.DB_GUID is null) then
    new.DB_GUID = '{' || uuid_to_char(gen_uuid()) || '}';
end^

create trigger ORVENA_BD for ORVENA
active before delete position 0
as
begin
  exception EXP_ORVENA_EXCEPTION 'Az ORVENA tábla sora nem törölhető!';
end^

set term ; ^
