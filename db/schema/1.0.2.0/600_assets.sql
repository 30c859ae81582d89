/* Fixed assets: assets with their investments, accessories and ledger accounts, the
   depreciation parameters and plans under both laws (TORVENY 0 corporate-tax law,
   1 accounting law), and the append-only history of depreciation operations and items.
   The registers of groups, locations, acquisition types and development reserves are
   here too, since the asset rows name them.

   KOD_ERTEK is the code list of the asset windows: KOD_TIPUS_ID 1 depreciation methods,
   2 booking frequencies, 4 asset types (ERTEK the stored value, MEGNEVEZES its name). */
create table KOD_ERTEK (
  KOD_TIPUS_ID integer not null,
  ERTEK        integer not null,
  MEGNEVEZES   varchar(60) not null,
  constraint PK_KOD_ERTEK primary key (KOD_TIPUS_ID, ERTEK)
);

create sequence GEN_BEFESZK_CSOPORT;
create table BEFESZK_CSOPORT (
  ID           integer not null,
  CEG_ID       integer not null,
  AZONOSITO    integer not null,
  MEGNEVEZES   varchar(80) not null,
  FOCSOPORT_ID integer,
  constraint PK_BEFESZK_CSOPORT primary key (ID),
  constraint FK_BEFESZK_CSOPORT_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_BEFESZK_CSOPORT_FO foreign key (FOCSOPORT_ID) references BEFESZK_CSOPORT (ID)
);

create sequence GEN_BEFESZK_HELY;
create table BEFESZK_HELY (
  ID           integer not null,
  CEG_ID       integer not null,
  TELEPHELY_ID integer,
  MEGNEVEZES   varchar(40) not null,
  EMAIL        varchar(60),
  TELEFON      varchar(50),
  constraint PK_BEFESZK_HELY primary key (ID),
  constraint FK_BEFESZK_HELY_CEG foreign key (CEG_ID) references CEGEK (CEG_ID)
);

create sequence GEN_BEFESZK_BEKERULES;
create table BEFESZK_BEKERULES (
  ID         integer not null,
  CEG_ID     integer not null,
  MEGNEVEZES varchar(40) not null,
  constraint PK_BEFESZK_BEKERULES primary key (ID),
  constraint FK_BEFESZK_BEKERULES_CEG foreign key (CEG_ID) references CEGEK (CEG_ID)
);

create sequence GEN_BEFESZK_FEJL_TART;
create table BEFESZK_FEJL_TART (
  ID              integer not null,
  CEG_ID          integer not null,
  MEGNEVEZES      varchar(40) not null,
  BASE_PENZNEM_ID integer not null,
  KEPZES_DATUM    date not null,
  LEJARAT_DATUM   date not null,
  KERET_OSSZEG    decimal(18,4) not null,
  constraint PK_BEFESZK_FEJL_TART primary key (ID),
  constraint FK_BEFESZK_FEJL_TART_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_BEFESZK_FEJL_TART_PNEM foreign key (BASE_PENZNEM_ID) references PENZNEMEK (PENZNEM_ID)
);

/* Transaction kinds: ids 1-16 are the calculator's kinds; MOZGAS_IRANY tells how an
   item's changes enter the cumulative columns (+1/-1); INTERNAL_USE marks the kinds the
   user may not choose. */
create table BEFESZK_TRANZAKCIO (
  ID           integer not null,
  MEGNEVEZES   varchar(40) not null,
  MOZGAS_IRANY smallint not null,
  INTERNAL_USE smallint default 0 not null,
  constraint PK_BEFESZK_TRANZAKCIO primary key (ID),
  constraint CHK_BEFESZK_TRANZAKCIO_IRANY check (MOZGAS_IRANY in (-1, 1))
);

create sequence GEN_BEFESZK_ESZKOZ;
create table BEFESZK_ESZKOZ (
  ID                     integer not null,
  CEG_ID                 integer not null,
  BEFESZK_CSOPORT_ID     integer not null,
  TIPUS                  integer not null,
  MEGNEVEZES_HU          varchar(80) not null,
  MEGNEVEZES_IDEGEN      varchar(80),
  MENNYISEG              decimal(18,6) not null,
  MEEGYSEG_ID            integer not null,
  BESOROLASIREND_ID      integer,
  BEFESZK_HELY_ID        integer,
  MEGJEGYZES             varchar(5000),
  KEP                    blob sub_type 0,
  BEFESZK_BEKERULES_ID   integer,
  BIZONYLATSZAM          varchar(30),
  SZALLITO_ID            integer,
  KIVITELEZO_ID          integer,
  GYKOD_MUNKASZAM_ID     integer,
  GYKOD_KOLTSEGHELY_ID   integer,
  GYKOD_KOLTSEGVISELO_ID integer,
  BESZERZES_DATUMA       date not null,
  BESZERZES_ERTEK        decimal(18,4) not null,
  BESZERZES_PENZNEM_ID   integer not null,
  BESZERZES_ARFOLYAM     decimal(18,6) not null,
  BASE_PENZNEM_ID        integer not null,
  CSOPORTOS_ESZKOZ_JEL   smallint default 0 not null,
  KISVALLALKOZO_JEL      smallint default 0 not null,
  AKTIVALVA              date,
  TOROLT                 smallint default 0 not null,
  TORLES_OKA             varchar(5000),
  GEPORA                 integer,
  LELTARI_SZAM_PREFIX    varchar(30) not null,
  LELTARI_SZAM_POSTFIX   integer not null,
  /* The inventory number: the prefix and the serial, padded to six digits while it has
     no more (a longer serial is never cut). */
  CALC_LELTARI_SZAM      computed by (LELTARI_SZAM_PREFIX ||
                           case when LELTARI_SZAM_POSTFIX between 0 and 999999
                                then lpad(cast(LELTARI_SZAM_POSTFIX as varchar(9)), 6, '0')
                                else cast(LELTARI_SZAM_POSTFIX as varchar(9)) end),
  AZONOS_TORVENYEK       smallint default 1 not null,
  ATHOZOTT               smallint default 0 not null,
  VONALKOD               char(13),
  GYARTASI_EV            integer,
  GYARTASI_SZAM          varchar(40),
  constraint PK_BEFESZK_ESZKOZ primary key (ID),
  constraint FK_BEFESZK_ESZKOZ_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_BEFESZK_ESZKOZ_CSOP foreign key (BEFESZK_CSOPORT_ID) references BEFESZK_CSOPORT (ID),
  constraint FK_BEFESZK_ESZKOZ_HELY foreign key (BEFESZK_HELY_ID) references BEFESZK_HELY (ID),
  constraint FK_BEFESZK_ESZKOZ_BEK foreign key (BEFESZK_BEKERULES_ID) references BEFESZK_BEKERULES (ID),
  constraint FK_BEFESZK_ESZKOZ_MEE foreign key (MEEGYSEG_ID) references MEEGYSEGEK (MEEGYSEG_ID),
  constraint FK_BEFESZK_ESZKOZ_BPNEM foreign key (BESZERZES_PENZNEM_ID) references PENZNEMEK (PENZNEM_ID),
  constraint FK_BEFESZK_ESZKOZ_PNEM foreign key (BASE_PENZNEM_ID) references PENZNEMEK (PENZNEM_ID),
  constraint CHK_BEFESZK_ESZKOZ_GEPORA check (GEPORA is null or GEPORA between 0 and 1000000)
);
create unique index UNQ_BEFESZK_ESZKOZ_LELTARISZAM on BEFESZK_ESZKOZ (CEG_ID, LELTARI_SZAM_PREFIX, LELTARI_SZAM_POSTFIX);

create sequence GEN_BEFESZK_ECS_TERV_PARAM;
create table BEFESZK_ECS_TERV_PARAM (
  ID                        integer not null,
  BEFESZK_ESZKOZ_ID         integer not null,
  TORVENY                   smallint not null,
  MODSZER                   smallint,
  GYAKORISAG                smallint,
  KEZDETI_DATUM             date,
  ATHOZOTT_ECS_ERTEK        decimal(18,4),
  ATHOZOTT_ECS_DATUM        date,
  LEIRAS_TIPUS              smallint,
  ECS_EVEK                  decimal(18,4),
  ECS_VEGE_DATUM            date,
  ECS_OSSZEG_PER_EV         decimal(18,4),
  ECS_SZAZALEK_PER_EV       decimal(18,4),
  ECS_GEPORA_PER_EV         integer,
  FEJL_TART_ID              integer,
  FEJL_TART_ERTEK           decimal(18,4),
  MARADVANY_ERTEK           decimal(18,4),
  IGAZITAS_GYAKORISAG_VEGRE smallint default 0,
  INAKTIV                   smallint default 0 not null,
  constraint PK_BEFESZK_ECS_TERV_PARAM primary key (ID),
  constraint FK_BEFESZK_ECS_TERV_PARAM_ESZK foreign key (BEFESZK_ESZKOZ_ID) references BEFESZK_ESZKOZ (ID) on delete cascade,
  constraint FK_BEFESZK_ECS_TERV_PARAM_FT foreign key (FEJL_TART_ID) references BEFESZK_FEJL_TART (ID),
  constraint CHK_BEFESZK_ECS_TERV_PARAM_TV check (TORVENY in (0, 1))
);
create unique index UNQ_BEFESZK_ECS_TERV_PARAM on BEFESZK_ECS_TERV_PARAM (BEFESZK_ESZKOZ_ID, TORVENY);

create sequence GEN_BEFESZK_ECS_TERV;
create table BEFESZK_ECS_TERV (
  ID                    integer not null,
  BEFESZK_ESZKOZ_ID     integer not null,
  TORVENY               smallint not null,
  BEFESZK_TRANZAKCIO_ID integer not null,
  DATUM                 date not null,
  IDOSZAK_KEZDET        date,
  OSSZEG                decimal(18,4),
  SZAZALEK              decimal(18,4),
  GEPORA                decimal(18,4),
  constraint PK_BEFESZK_ECS_TERV primary key (ID),
  constraint FK_BEFESZK_ECS_TERV_ESZK foreign key (BEFESZK_ESZKOZ_ID) references BEFESZK_ESZKOZ (ID) on delete cascade,
  constraint CHK_BEFESZK_ECS_TERV_TR check (BEFESZK_TRANZAKCIO_ID in (2, 3))
);
create index IDX_BEFESZK_ECS_TERV_ESZK on BEFESZK_ECS_TERV (BEFESZK_ESZKOZ_ID, TORVENY, DATUM);

create sequence GEN_BEFESZK_ECS_MUVELET;
create table BEFESZK_ECS_MUVELET (
  ID                    integer not null,
  BEFESZK_ESZKOZ_ID     integer not null,
  BEFESZK_TRANZAKCIO_ID integer not null,
  TORVENY               smallint not null,
  BASE_PENZNEM_ID       integer not null,
  MUVELET_PAR_ID        integer,
  LETREHOZVA            timestamp default current_timestamp not null,
  MEGJEGYZES            varchar(5000),
  TERV                  smallint default 0 not null,
  constraint PK_BEFESZK_ECS_MUVELET primary key (ID),
  constraint FK_BEFESZK_ECS_MUVELET_ESZK foreign key (BEFESZK_ESZKOZ_ID) references BEFESZK_ESZKOZ (ID),
  constraint FK_BEFESZK_ECS_MUVELET_TR foreign key (BEFESZK_TRANZAKCIO_ID) references BEFESZK_TRANZAKCIO (ID)
);
create index IDX_BEFESZK_ECS_MUVELET_ESZK on BEFESZK_ECS_MUVELET (BEFESZK_ESZKOZ_ID, TORVENY);

create sequence GEN_BEFESZK_ECS_TETEL;
/* KONYVELESTETEL_ID names the ledger line of a posted item; the posting of asset items
   (a later part of the ledger) sets it together with KONYVELVE = 2. */
create table BEFESZK_ECS_TETEL (
  ID                     integer not null,
  BEFESZK_ECS_MUVELET_ID integer not null,
  DATUM                  date not null,
  BEFESZK_TRANZAKCIO_ID  integer not null,
  IDOSZAK_KEZDET         date,
  MOZGAS_IRANY           smallint not null,
  BRUTTO_OSSZEG_VALT     decimal(18,4) default 0 not null,
  BRUTTO_OSSZEG_HALM     decimal(18,4) default 0 not null,
  ECS_OSSZEG_VALT        decimal(18,4) default 0 not null,
  ECS_OSSZEG_HALM        decimal(18,4) default 0 not null,
  EH_OSSZEG_VALT         decimal(18,4) default 0 not null,
  EH_OSSZEG_HALM         decimal(18,4) default 0 not null,
  INAKTIVALO_MUVELET_ID  integer,
  FUTAMIDO_MODOSIT       smallint default 0 not null,
  MARADVANY_VALT         decimal(18,4) default 0 not null,
  SZAZALEK_VALT          decimal(18,4) default 0 not null,
  KONYVELVE              smallint default 0 not null,
  EXPLICIT_TETEL         smallint default 0 not null,
  KONYVELESTETEL_ID      integer,
  constraint PK_BEFESZK_ECS_TETEL primary key (ID),
  constraint FK_BEFESZK_ECS_TETEL_MUV foreign key (BEFESZK_ECS_MUVELET_ID) references BEFESZK_ECS_MUVELET (ID),
  constraint FK_BEFESZK_ECS_TETEL_INAKT foreign key (INAKTIVALO_MUVELET_ID) references BEFESZK_ECS_MUVELET (ID),
  constraint FK_BEFESZK_ECS_TETEL_TR foreign key (BEFESZK_TRANZAKCIO_ID) references BEFESZK_TRANZAKCIO (ID),
  constraint CHK_BEFESZK_ECS_TETEL_KONYV check (KONYVELVE in (0, 1, 2))
);
create index IDX_BEFESZK_ECS_TETEL_MUV on BEFESZK_ECS_TETEL (BEFESZK_ECS_MUVELET_ID);
create index IDX_BEFESZK_ECS_TETEL_INAKT on BEFESZK_ECS_TETEL (INAKTIVALO_MUVELET_ID);

create sequence GEN_BEFESZK_FKSZ;
create table BEFESZK_FKSZ (
  ID                    integer not null,
  BEFESZK_TRANZAKCIO_ID integer not null,
  UZLETI_EV_ID          integer not null,
  BEFESZK_CSOPORT_ID    integer,
  BEFESZK_ESZKOZ_ID     integer,
  FKSZ_TART             varchar(15),
  FKSZ_KOV              varchar(15),
  constraint PK_BEFESZK_FKSZ primary key (ID),
  constraint FK_BEFESZK_FKSZ_TR foreign key (BEFESZK_TRANZAKCIO_ID) references BEFESZK_TRANZAKCIO (ID),
  constraint FK_BEFESZK_FKSZ_EV foreign key (UZLETI_EV_ID) references UZLETIEVEK (UZLETIEV_ID),
  constraint FK_BEFESZK_FKSZ_CSOP foreign key (BEFESZK_CSOPORT_ID) references BEFESZK_CSOPORT (ID) on delete cascade,
  constraint FK_BEFESZK_FKSZ_ESZK foreign key (BEFESZK_ESZKOZ_ID) references BEFESZK_ESZKOZ (ID) on delete cascade
);

create sequence GEN_BEFESZK_BERUHAZAS;
create table BEFESZK_BERUHAZAS (
  ID                integer not null,
  BEFESZK_ESZKOZ_ID integer not null,
  MEGNEVEZES        varchar(40) not null,
  DATUM             date not null,
  BIZONYLATSZAM     varchar(30),
  SZALLITO_ID       integer,
  ERTEK             decimal(18,4) not null,
  PENZNEM_ID        integer not null,
  ARFOLYAM          decimal(18,6) not null,
  MEGJEGYZES        varchar(5000),
  constraint PK_BEFESZK_BERUHAZAS primary key (ID),
  constraint FK_BEFESZK_BERUHAZAS_ESZK foreign key (BEFESZK_ESZKOZ_ID) references BEFESZK_ESZKOZ (ID) on delete cascade,
  constraint FK_BEFESZK_BERUHAZAS_PNEM foreign key (PENZNEM_ID) references PENZNEMEK (PENZNEM_ID)
);

create sequence GEN_BEFESZK_TARTOZEK;
create table BEFESZK_TARTOZEK (
  ID                integer not null,
  BEFESZK_ESZKOZ_ID integer not null,
  AZONOSITO         varchar(40),
  MEGNEVEZES        varchar(40) not null,
  MENNYISEG         decimal(18,6) not null,
  MEEGYSEG_ID       integer not null,
  ERTEK             decimal(18,4),
  PENZNEM_ID        integer,
  ARFOLYAM          decimal(18,6) not null,
  MEGJEGYZES        varchar(5000),
  constraint PK_BEFESZK_TARTOZEK primary key (ID),
  constraint FK_BEFESZK_TARTOZEK_ESZK foreign key (BEFESZK_ESZKOZ_ID) references BEFESZK_ESZKOZ (ID) on delete cascade,
  constraint FK_BEFESZK_TARTOZEK_MEE foreign key (MEEGYSEG_ID) references MEEGYSEGEK (MEEGYSEG_ID)
);
