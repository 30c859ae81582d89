/* The uses of the invoice actions that need a right of their own (opening a closed invoice
   for update, printing a fresh original): who, when, from which connection, on which
   invoice, and whether the right let it through. The login log (LOGINLOGS) keeps one row
   per session; these rows belong to the session whose CONNECTION_ID they carry. */
create table LOGINLOG_ESEMENYEK (
  LOGINLOG_ESEMENY_ID integer not null,
  USER_ID             integer,
  ESEMENY_IDO         timestamp default current_timestamp not null,
  CONNECTION_ID       bigint,
  CEG_ID              integer,
  JOG_ID              integer not null,
  ENGEDELYEZVE        smallint default 0 not null,
  SZAMLA_ID           integer,
  BIZONYLATSZAM       varchar(30),
  MEGJEGYZES          varchar(200),
  constraint PK_LOGINLOG_ESEMENYEK primary key (LOGINLOG_ESEMENY_ID),
  constraint CHK_LOGINLOG_ESEMENYEK_ENG check (ENGEDELYEZVE in (0, 1))
);
create sequence GEN_LOGINLOG_ESEMENY_ID;
create index IDX_LOGINLOG_ESEMENYEK_SZAMLA on LOGINLOG_ESEMENYEK (SZAMLA_ID);
