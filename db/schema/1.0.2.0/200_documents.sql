/* The document store: one row per folder or document attached to a record of any table
   (TABLENAME and the record's key values joined by ";" in KEYFIELDVALUES), never removed
   (DELETED_ENTRY 1 marks a deleted entry), and one history row per replaced version.
   The files live outside the database under the installation's document root, in the
   folders of the document id's digits. Created only where missing, since the document
   manager of an earlier program made the same tables itself when it found none. */
set term ^ ;
execute block as
begin
  if (not exists(select 1 from RDB$GENERATORS where RDB$GENERATOR_NAME = 'ZEF$GEN_DOCUMENT_ID')) then
    execute statement 'create sequence ZEF$GEN_DOCUMENT_ID';
  if (not exists(select 1 from RDB$GENERATORS where RDB$GENERATOR_NAME = 'ZEF$GEN_HISTORY_ID')) then
    execute statement 'create sequence ZEF$GEN_HISTORY_ID';
  if (not exists(select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'ZEF$DOCUMENTS')) then
  begin
    execute statement 'create table ZEF$DOCUMENTS (
      DOCUMENT_ID       integer not null,
      PARENTDOCUMENT_ID integer,
      TABLENAME         varchar(50) not null,
      KEYFIELDVALUES    varchar(50) not null,
      FILENAME          varchar(100) not null,
      DOCUMENTNAME      varchar(100) not null,
      ORIGINAL_FILENAME varchar(500),
      COMMENT           varchar(400),
      DIRECTORY         smallint not null,
      MD5               varchar(50),
      VERSION           varchar(20),
      CREATED           timestamp not null,
      USER_ID           integer not null,
      CHECKOUTTIME      timestamp,
      CHECKOUTUSER_ID   integer,
      DELETED_ENTRY     smallint not null,
      DELETOR_ID        integer,
      constraint PK_DOCUMENTS primary key (DOCUMENT_ID),
      constraint FK_DOCUMENTS_PARENT foreign key (PARENTDOCUMENT_ID) references ZEF$DOCUMENTS (DOCUMENT_ID))';
    execute statement 'create index IDX_DOCUMENTS_TABLEDATA on ZEF$DOCUMENTS (TABLENAME, KEYFIELDVALUES)';
  end
  if (not exists(select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'ZEF$DOCUMENTS_HISTORY')) then
  begin
    execute statement 'create table ZEF$DOCUMENTS_HISTORY (
      HISTORY_ID        integer not null,
      DOCUMENT_ID       integer not null,
      ORIGINAL_FILENAME varchar(500),
      VERSION           varchar(20) not null,
      CREATED           timestamp not null,
      USER_ID           integer not null,
      constraint PK_HISTORY primary key (HISTORY_ID),
      constraint FK_DOCUMENTS_HISTORY foreign key (DOCUMENT_ID) references ZEF$DOCUMENTS (DOCUMENT_ID))';
    execute statement 'create index IDX_HISTORY_TIME on ZEF$DOCUMENTS_HISTORY (DOCUMENT_ID, CREATED)';
  end
end^
set term ; ^
