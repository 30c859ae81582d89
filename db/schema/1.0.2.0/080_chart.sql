/* The chart of accounts and the ledger's entry tables (entry, item group, economic-event
   group, line) whose lines the account balances read. The ledger's own rules come
   later; here the tables hold what is needed for real balances. Amounts and rates are
   double precision as the ledger stores them; the program turns them into four-decimal
   values at the data-access boundary. */

/* The chart of accounts of a firm and business year. The prefixes of an account number
   are its parent accounts. JELLEG 0: main account (groups sub-accounts, no posting),
   1: postable. Yes/no columns are smallint 0/1 as in the other registers. No foreign key
   to the firm or the year: central rows (business year 0, no firm) belong to neither. */
create table SZAMLATUKROK (
  SZAMLATUKOR_ID   integer not null,
  CEG_ID           integer,
  UZLETIEV_ID      integer not null,
  FOKONYVISZAMLA   varchar(15) not null,
  JELLEG           integer default 0 not null,
  TIPUS            integer,
  AFATIPUS         integer,
  MEGNEVEZES_HU    varchar(150) not null,
  MEGNEVEZES_EN    varchar(150),
  MEGNEVEZES_DE    varchar(150),
  MEGNEVEZES_FR    varchar(150),
  MERLEGSORSZAMLA  varchar(15),
  MASODLAGOSSZAMLA varchar(15),
  UMODDATE         timestamp default current_timestamp not null,
  TERMEKFKVSZ      smallint default 0 not null,
  ELOLEG_ADOTT     smallint default 0,
  ELOLEG_KAPOTT    smallint default 0,
  constraint PK_SZAMLATUKROK primary key (SZAMLATUKOR_ID),
  constraint CHK_SZAMLATUKROK_JELLEG check (JELLEG in (0, 1)),
  constraint CHK_SZAMLATUKROK_TIPUS check (TIPUS is null or TIPUS between 1 and 8),
  constraint CHK_SZAMLATUKROK_AFATIPUS check (AFATIPUS is null or AFATIPUS between 1 and 4)
);
create sequence GEN_SZAMLATUKOR_ID;
/* The error handler maps this index to the duplicate-account message. */
create unique index IDX_SZAMLATUKR_EGYEDI on SZAMLATUKROK (CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA);

/* Workflow statuses of pre-recorded entries. */
create table ELOROGZITESSTATUS (
  ELOROGZITESSTATUS_ID integer not null,
  MEGNEVEZES           varchar(60) not null,
  constraint PK_ELOROGZITESSTATUS primary key (ELOROGZITESSTATUS_ID)
);
create sequence GEN_ELOROGZITESSTATUS_ID;

/* A ledger entry. UTOLSOMODUSER_ID and UTOLSOMODTIME are filled by the database on
   insert and update (081_chart_code.sql). */
create table KONYVELESEK (
  KONYVELES_ID         integer not null,
  CEG_ID               integer not null,
  CREATED              timestamp default current_timestamp not null,
  UZLETIEV_ID          integer not null,
  ELOROGZITES          smallint default 0 not null,
  NAPLO_ID             integer not null,
  NAPLOSORSZAM         integer,
  KONYVELESDATUMA      date,
  BIZONYLATSZAM        varchar(30),
  TOROLT               smallint default 0 not null,
  TORLOUSER_ID         integer,
  TORLESOKA            blob sub_type text,
  MEGNEVEZES           varchar(150),
  UTOLSOMODUSER_ID     integer not null,
  UTOLSOMODTIME        timestamp not null,
  ELOROGZITESSTATUS_ID integer,
  constraint PK_KONYVELESEK primary key (KONYVELES_ID),
  constraint FK_KONYVELESEK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_KONYVELESEK_UZLETIEV foreign key (UZLETIEV_ID) references UZLETIEVEK (UZLETIEV_ID),
  constraint FK_KONYVELESEK_NAPLO foreign key (NAPLO_ID) references NAPLOK (NAPLO_ID),
  constraint FK_KONYVELESEK_STATUS foreign key (ELOROGZITESSTATUS_ID)
    references ELOROGZITESSTATUS (ELOROGZITESSTATUS_ID)
);
create sequence GEN_KONYVELES_ID;
create index IDX_KONYVELESEK_EV on KONYVELESEK (UZLETIEV_ID, CEG_ID);

/* An item group: one document and partner of an entry. */
create table KONYVELESTETELCSOPORTOK (
  KONYVELESTETELCSOPORT_ID integer not null,
  KONYVELES_ID             integer not null,
  TELEPHELY_ID             integer not null,
  MEGNEVEZES               varchar(150),
  EFTDATUM                 date,
  AFADATUM                 date,
  ELKESETTSZAMLA           smallint default 0 not null,
  SZVT_TELJIDO1            date,
  SZVT_TELJIDO2            date,
  FSZJELLEG                smallint not null,
  FIZETESIMOD_ID           integer,
  PARTNER_ID               integer,
  PBANKSZAMLA_ID           integer,
  KATA_ADOZO               smallint default 0 not null,
  EVA_ADOZO                smallint default 0 not null,
  PENZFORGALMI             smallint default 0 not null,
  EREDETISZAMLA_SZAMA      varchar(30),
  KOTESSZAM                varchar(30),
  SZAMLASZAM               varchar(30),
  SZ_KELTE                 date not null,
  SZ_FIZHAT                date,
  MEGJEGYZES               blob sub_type text,
  AFATIPUS                 smallint,
  BASEPENZNEM_ID           integer not null,
  KONYVELPENZNEM_ID        integer not null,
  KIEGYPENZNEM_ID          integer,
  KEREKITES_HUF            smallint not null,
  KEREKITES_BASE           smallint not null,
  KEREKITES_KONYVEL        smallint not null,
  KEREKITES_KIEGY          smallint,
  KONTIR                   varchar(50),
  BRUTTO                   double precision,
  SZAMLA_65M               smallint default 0,
  SZAMLA_NETTO             double precision,
  SZAMLA_AFA               double precision,
  SZAMLA_BRUTTO            double precision,
  constraint PK_KONYVELESTETELCSOPORTOK primary key (KONYVELESTETELCSOPORT_ID),
  constraint FK_KTCS_KONYVELES foreign key (KONYVELES_ID)
    references KONYVELESEK (KONYVELES_ID) on delete cascade,
  constraint FK_KTCS_TELEPHELY foreign key (TELEPHELY_ID) references TELEPHELYEK (TELEPHELY_ID),
  constraint FK_KTCS_FIZMOD foreign key (FIZETESIMOD_ID) references FIZETESIMODOK (FIZETESIMOD_ID),
  constraint FK_KTCS_PARTNER foreign key (PARTNER_ID) references PARTNEREK (PARTNER_ID),
  constraint FK_KTCS_PBANKSZAMLA foreign key (PBANKSZAMLA_ID) references PBANKSZAMLAK (PBANKSZAMLA_ID),
  constraint FK_KTCS_BASEPNEM foreign key (BASEPENZNEM_ID) references PENZNEMEK (PENZNEM_ID),
  constraint FK_KTCS_KONYVELPNEM foreign key (KONYVELPENZNEM_ID) references PENZNEMEK (PENZNEM_ID),
  constraint FK_KTCS_KIEGYPNEM foreign key (KIEGYPENZNEM_ID) references PENZNEMEK (PENZNEM_ID)
);
create sequence GEN_KONYVELESTETELCSOPORT_ID;

/* An economic-event group: one business event applied within an item group. Business
   events in use cannot be deleted (no cascade). */
create table KTETELGAZDESEMCSOPORTOK (
  KTETELGAZDESEMCSOPORT_ID integer not null,
  KONYVELESTETELCSOPORT_ID integer not null,
  GAZDASAGIESEMENY_ID      integer,
  CSOP_MEGNEVEZES          varchar(60),
  ARFOLYAM_BASE            double precision,
  ARFOLYAM_KONYVEL         double precision,
  ARFOLYAM_KIEGY           double precision,
  constraint PK_KTETELGAZDESEMCSOPORTOK primary key (KTETELGAZDESEMCSOPORT_ID),
  constraint FK_KTGCS_KTCS foreign key (KONYVELESTETELCSOPORT_ID)
    references KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID) on delete cascade,
  constraint FK_KTGCS_GESEM foreign key (GAZDASAGIESEMENY_ID)
    references GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID)
);
create sequence GEN_KTETELGAZDESEMCSOPORT_ID;

/* A ledger line: a debit and/or a credit account with amounts in three currencies. */
create table KONYVELESTETELEK (
  KONYVELESTETEL_ID        integer not null,
  KTETELGAZDESEMCSOPORT_ID integer not null,
  GAZDASAGIESEMENYTETEL_ID integer,
  T_FKVSZ                  varchar(15),
  K_FKVSZ                  varchar(15),
  T_FKVSZ_ID               integer,
  K_FKVSZ_ID               integer,
  AFAKULCS_ID              integer,
  AFABONTAS_ID             integer,
  OSSZEG_KONYVEL           double precision not null,
  OSSZEG_BASE              double precision default 0 not null,
  OSSZEG_KIEGY             double precision,
  SULYKG                   decimal(18,6),
  BESOROLASIREND_ID        integer,
  GYKOD_MUNKASZAM_ID       integer,
  GYKOD_KOLTSEGHELY_ID     integer,
  GYKOD_KOLTSEGVISELO_ID   integer,
  EGYENLEGSZORZO           smallint default 1 not null,
  constraint PK_KONYVELESTETELEK primary key (KONYVELESTETEL_ID),
  constraint FK_KT_KTGCS foreign key (KTETELGAZDESEMCSOPORT_ID)
    references KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID) on delete cascade,
  constraint FK_KT_GESEMTETEL foreign key (GAZDASAGIESEMENYTETEL_ID)
    references GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID) on delete set null,
  constraint FK_KT_AFAKULCS foreign key (AFAKULCS_ID) references AFAKULCSOK (AFAKULCS_ID),
  constraint FK_KT_AFABONTAS foreign key (AFABONTAS_ID) references AFABONTASOK (AFABONTAS_ID)
);
create sequence GEN_KONYVELESTETEL_ID;
/* The balances and the account-in-use checks look lines up by account number. */
create index IDX_KONYVELESTETELEK_T on KONYVELESTETELEK (T_FKVSZ);
create index IDX_KONYVELESTETELEK_K on KONYVELESTETELEK (K_FKVSZ);
