/* The links of the outside postings to their ledger entries. A payroll file is known by
   the document number of its first row, an invoice of a transfer file by its key in the
   sending database and its number. Removing an entry removes its link. */
create table FELADAS_BER (
  KONYVELES_ID  integer not null,
  BIZONYLATSZAM varchar(30) not null,
  DATUM         timestamp default current_timestamp not null,
  USER_ID       integer,
  CEG_ID        integer not null,
  constraint PK_FELADAS_BER primary key (KONYVELES_ID),
  constraint FK_FELADAS_BER_KONYV foreign key (KONYVELES_ID) references KONYVELESEK (KONYVELES_ID) on delete cascade
);
/* One link per document number and firm: two users posting one file at once cannot both
   pass the check of a posted file. */
create unique index UNQ_FELADAS_BER_SZAM on FELADAS_BER (CEG_ID, BIZONYLATSZAM);

create table FELADAS_KULSOSZAMLAK (
  DATUM               timestamp default current_timestamp not null,
  KONYVELES_ID        integer not null,
  USER_ID             integer,
  KULSO_SZAMLA_ID     integer not null,
  KULSO_BIZONYLATSZAM varchar(30),
  CEG_ID              integer not null,
  constraint PK_FELADAS_KULSOSZAMLAK primary key (KONYVELES_ID),
  constraint FK_FELADAS_KULSOSZAMLAK_KONYV foreign key (KONYVELES_ID) references KONYVELESEK (KONYVELES_ID)
    on delete cascade
);
/* One link per sending invoice (key and number) and firm, for the same reason. */
create unique index UNQ_FELADAS_KULSOSZAMLAK on FELADAS_KULSOSZAMLAK (CEG_ID, KULSO_SZAMLA_ID, KULSO_BIZONYLATSZAM);

/* The files the outside postings without a link row have posted, by the SHA-256 digest of
   their content, so that a second posting of the same file is noticed before it runs. */
create table FELADAS_FAJLOK (
  FELADAS_FAJL_ID integer not null,
  CEG_ID          integer not null,
  FELADASTIPUS    smallint not null,
  FAJL_HASH       char(64) not null,
  FAJLNEV         varchar(255),
  BIZONYLAT_DB    integer,
  DATUM           timestamp default current_timestamp not null,
  USER_ID         integer,
  constraint PK_FELADAS_FAJLOK primary key (FELADAS_FAJL_ID)
);
create index IDX_FELADAS_FAJLOK_HASH on FELADAS_FAJLOK (CEG_ID, FAJL_HASH);
create sequence GEN_FELADAS_FAJL_ID;
