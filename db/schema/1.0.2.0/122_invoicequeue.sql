/* The online-invoice send queue: one row per closed invoice to report, inserted by the
   closing procedure; the sending agent fills the rest. Created only where a database
   does not have it yet. STATUS null means "not sent" (5). */
set term ^ ;
execute block as
begin
  if (not exists(select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'NAVONLINEINVOICE')) then
  begin
    execute statement 'create table NAVONLINEINVOICE (
      NAVONLINEINVOICE_ID integer not null,
      CEG_ID              integer not null,
      SZAMLA_ID           integer not null,
      TRANSACTION_ID      varchar(30),
      TRANSACTION_INDEX   smallint,
      STATUS              smallint,
      STATUS_TIME         timestamp,
      WARNINGEXISTS       smallint default 0 not null,
      NEXTPROCESSTIME     timestamp,
      constraint PK_NAVONLINEINVOICE primary key (NAVONLINEINVOICE_ID),
      constraint FK_NAVONLINEINVOICE_SZAMLA foreign key (SZAMLA_ID) references SZAMLAK (SZAMLA_ID),
      constraint FK_NAVONLINEINVOICE_CEG foreign key (CEG_ID) references CEGEK (CEG_ID))';
    execute statement 'create unique index IDX_NAVONLINEINVOICE_SZAMLA on NAVONLINEINVOICE (SZAMLA_ID)';
  end
  if (not exists(select 1 from RDB$GENERATORS where RDB$GENERATOR_NAME = 'GEN_NAVONLINEINVOICE_ID')) then
    execute statement 'create sequence GEN_NAVONLINEINVOICE_ID';
  if (not exists(select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'NAVONLINEINVOICEVALID')) then
  begin
    execute statement 'create table NAVONLINEINVOICEVALID (
      NAVONLINEINVOICEVALID_ID integer not null,
      NAVONLINEINVOICE_ID      integer not null,
      VALIDATION_GROUP         timestamp not null,
      VALIDATION_TIME          timestamp not null,
      VALIDATION_TYPE          smallint not null,
      RESULTCODE               smallint,
      ERRORCODE                varchar(80),
      MESSAGES                 blob sub_type text,
      constraint PK_NAVONLINEINVOICEVALID primary key (NAVONLINEINVOICEVALID_ID),
      constraint FK_NAVONLINEINVOICEVALID_NOI foreign key (NAVONLINEINVOICE_ID)
        references NAVONLINEINVOICE (NAVONLINEINVOICE_ID) on delete cascade)';
  end
  if (not exists(select 1 from RDB$GENERATORS where RDB$GENERATOR_NAME = 'GEN_NAVONLINEINVOICEVALID_ID')) then
    execute statement 'create sequence GEN_NAVONLINEINVOICEVALID_ID';
end^
set term ; ^
