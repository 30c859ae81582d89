/* Balance-sheet and income-statement templates and the statements made from them.
   A template (MERLEGSABLONOK) is an ordered list of rows, each with an identifier, a
   printed serial, a level (0 ordinary rows, higher summary rows) and a formula over
   ledger accounts and other rows. A template without a firm (CEG_ID null) is shipped
   with the system: every firm sees it and nobody changes it. Every save of a template
   gives it a new version (GEN_MERLEGSABLONVER_ID); a statement records the version its
   rows were built from. A statement (MERLEGEK) belongs to a firm and business year; its
   rows (MERLEGSOROK) hold the previous-year figures, the computed current-year figure
   and the figure in force (computed or typed). The work table MERLEG_TMP holds the
   debit and credit totals per account of the statement's period for one connection. */
create table MERLEGSABLONTIPUSOK (
  MERLEGSABLONTIPUS_ID     integer not null,
  MERLEGSABLONTIPUS_MEGNEV varchar(80) not null,
  EREDMENY                 smallint default 0 not null,
  constraint PK_MERLEGSABLONTIPUSOK primary key (MERLEGSABLONTIPUS_ID)
);

create table MERLEGSABLONOK (
  MERLEGSABLON_ID      integer not null,
  MERLEGSABLONTIPUS_ID integer,
  CEG_ID               integer,
  MERLEGSABLON_MEGNEV  varchar(80) not null,
  MEGJEGYZES           blob sub_type text,
  EREDMENY             smallint default 0 not null,
  TOROLT               smallint default 0 not null,
  MERLEGSABLONVER_ID   integer not null,
  constraint PK_MERLEGSABLONOK primary key (MERLEGSABLON_ID),
  constraint FK_MERLEGSABLONOK_TIPUS foreign key (MERLEGSABLONTIPUS_ID)
    references MERLEGSABLONTIPUSOK (MERLEGSABLONTIPUS_ID),
  constraint FK_MERLEGSABLONOK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID)
);
create sequence GEN_MERLEGSABLON_ID;
create sequence GEN_MERLEGSABLONVER_ID;

create table MERLEGSABLONSOROK (
  MERLEGSABLONSOR_ID integer not null,
  MERLEGSABLON_ID    integer not null,
  AZONOSITO          varchar(10) not null,
  SORSZAM            varchar(10),
  SZINT              smallint default 0 not null,
  MERLEGSOR_MEGNEV   varchar(250) not null,
  KEPLET             varchar(60),
  ORDERNO            smallint default 0 not null,
  constraint PK_MERLEGSABLONSOROK primary key (MERLEGSABLONSOR_ID),
  constraint FK_MERLEGSABLONSOROK_SABLON foreign key (MERLEGSABLON_ID)
    references MERLEGSABLONOK (MERLEGSABLON_ID) on delete cascade
);
create sequence GEN_MERLEGSABLONSOR_ID;
create index IDX_MERLEGSABLONSOROK_ORDER on MERLEGSABLONSOROK (MERLEGSABLON_ID, ORDERNO);

create table MERLEGEK (
  MERLEG_ID          integer not null,
  MERLEGSABLON_ID    integer not null,
  MERLEGSABLONVER_ID integer,
  CEG_ID             integer not null,
  UZLETIEV_ID        integer not null,
  KEZDETE            date not null,
  VEGE               date not null,
  KEREKITES          smallint default -3 not null,
  KESZULT            timestamp default current_timestamp not null,
  KESZITETTE_USER_ID integer,
  LEZARVA            timestamp,
  LEZARTA_USER_ID    integer,
  NYITO              smallint default 0 not null,
  MEGJEGYZES         blob sub_type text,
  constraint PK_MERLEGEK primary key (MERLEG_ID),
  constraint FK_MERLEGEK_SABLON foreign key (MERLEGSABLON_ID) references MERLEGSABLONOK (MERLEGSABLON_ID),
  constraint FK_MERLEGEK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_MERLEGEK_UZLETIEV foreign key (UZLETIEV_ID) references UZLETIEVEK (UZLETIEV_ID)
);
create sequence GEN_MERLEG_ID;
create index IDX_MERLEGEK_EV on MERLEGEK (CEG_ID, UZLETIEV_ID);

/* The figures are four-decimal values (the program computes them and stores them
   rounded to four decimals). */
create table MERLEGSOROK (
  MERLEGSOR_ID       integer not null,
  MERLEG_ID          integer not null,
  MERLEGSABLONSOR_ID integer not null,
  KEZZELMEGADVA      smallint default 0 not null,
  ELOZOEV            numeric(18,4),
  ELOZOEVMOD         numeric(18,4),
  TARGYEV            numeric(18,4),
  TARGYEVMOD         numeric(18,4),
  constraint PK_MERLEGSOROK primary key (MERLEGSOR_ID),
  constraint FK_MERLEGSOROK_MERLEG foreign key (MERLEG_ID) references MERLEGEK (MERLEG_ID) on delete cascade,
  constraint FK_MERLEGSOROK_SABLONSOR foreign key (MERLEGSABLONSOR_ID)
    references MERLEGSABLONSOROK (MERLEGSABLONSOR_ID) on delete cascade
);
create sequence GEN_MERLEGSOR_ID;

/* One set of rows per connection: a connection-scoped temporary table, so statements
   computed at once on several workstations never meet and nothing is left behind. */
create global temporary table MERLEG_TMP (
  DATACONNECTION_ID bigint not null,
  SZAMLATUKOR_ID    integer not null,
  T_EGYENLEG        numeric(18,4) default 0 not null,
  K_EGYENLEG        numeric(18,4) default 0 not null,
  constraint PK_MERLEG_TMP primary key (DATACONNECTION_ID, SZAMLATUKOR_ID)
) on commit preserve rows;
