/* Reference registers: currencies and their rounding, VAT rates and VAT-return
   breakdowns, exchange rates and their publishers, countries, public-space kinds,
   postal codes, address kinds, units, payment methods and their types, parities,
   languages and their texts, invoice layouts and types, titles, taxation, bookkeeping
   and VAT-payment forms, classification codes and document types.
   Columns the registers describe as floating point hold money, rates, prices or
   percentages: they are numeric(18,4) here (the program's fixed-point value with four
   decimals), quantities and multipliers numeric(18,6) as given. Yes/no columns are
   smallint 0/1. Keys of fixed rows the program relies on come from
   seed/1.0.0.0/040_registers.sql. */

create table PENZNEMEK (
  PENZNEM_ID       integer not null,
  DEVIZANEM        varchar(3) not null,
  PENZEGYSEG_NEVE  varchar(15) not null,
  PENZEGYSEG_ROVID varchar(15),
  VALTOEGYSEG_NEVE varchar(15),
  VALTOEGYSEG      integer default 0,
  TETELTIZEDES     integer default 0,
  TORZSTIZEDES     smallint,
  FOKONYVTIZEDES   smallint,
  constraint PK_PENZNEMEK primary key (PENZNEM_ID),
  constraint CHK_PENZNEMEK_VALTO check (VALTOEGYSEG between 0 and 4),
  constraint CHK_PENZNEMEK_TETEL check (TETELTIZEDES between 0 and 5),
  constraint CHK_PENZNEMEK_TORZS check (TORZSTIZEDES between 0 and 5)
);
create sequence GEN_PENZNEM_ID start with 100;
/* The error handler's name for a second currency of the same code (sic). */
create unique index IDX_PNZNEMEK_DEVIZANEM on PENZNEMEK (DEVIZANEM);

/* Per-firm decimals; one row per firm and currency. */
create table PENZNEMKEREKITESEK (
  CEG_ID       integer not null,
  PENZNEM_ID   integer not null,
  TETELTIZEDES smallint,
  TORZSTIZEDES smallint,
  constraint PK_PENZNEMKEREKITESEK primary key (CEG_ID, PENZNEM_ID),
  constraint FK_PENZNEMKEREKITESEK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_PENZNEMKEREKITESEK_PNEM foreign key (PENZNEM_ID) references PENZNEMEK (PENZNEM_ID)
);

/* Denominations counted by the cash reports. CALC_TIPUS is the kind's text. */
create table CIMLET (
  ID         integer not null,
  PENZNEM_ID integer not null,
  TIPUS      smallint not null,
  ERTEK      integer,
  CALC_TIPUS computed by (cast(case TIPUS when 0 then 'Bankjegy' when 1 then 'Érme' end as varchar(8))),
  constraint PK_CIMLET primary key (ID),
  constraint FK_CIMLET_PNEM foreign key (PENZNEM_ID) references PENZNEMEK (PENZNEM_ID),
  constraint CHK_CIMLET_TIPUS check (TIPUS in (0, 1))
);
create sequence GEN_CIMLET;

create table ORSZAGOK (
  ORSZAG_ID      integer not null,
  ORSZAG_KOD     char(2) not null,
  MEGNEVEZES     varchar(45) not null,
  ALLAMPOLGARSAG varchar(20),
  EU             smallint default 0 not null,
  constraint PK_ORSZAGOK primary key (ORSZAG_ID)
);
create sequence GEN_ORSZAG_ID start with 1000;
create unique index IDX_ORSZAGOK_KOD on ORSZAGOK (ORSZAG_KOD);

create table KOZTERJELLEGEK (
  KOZTERJELLEG_ID integer not null,
  MEGNEVEZES      varchar(20) not null,
  constraint PK_KOZTERJELLEGEK primary key (KOZTERJELLEG_ID)
);
create sequence GEN_KOZTERJELLEG_ID start with 100;

create table IRANYITOSZAMOK (
  IRSZAM  varchar(10) not null,
  HELYSEG varchar(40) not null,
  constraint PK_IRANYITOSZAMOK primary key (IRSZAM, HELYSEG)
);

/* Address kinds: 4 is a partner's central address. No name width given: 40. */
create table CIMTIPUSOK (
  CIMTIPUS_ID integer not null,
  MEGNEVEZES  varchar(40) not null,
  constraint PK_CIMTIPUSOK primary key (CIMTIPUS_ID)
);

/* Exchange-rate publishers; 0 is the central bank. */
create table DEVIZA_KERESKEDOK (
  DEVKER_ID  integer not null,
  MEGNEVEZES varchar(40) not null,
  constraint PK_DEVIZA_KERESKEDOK primary key (DEVKER_ID)
);
create sequence GEN_DEVKER_ID;

/* Rates by firm, currency, day and publisher. ARFOLYAM is given as floating point:
   numeric(18,4) like every rate of the program. CEG_ID is part of the key and so
   required. */
create table ARFOLYAMOK (
  CEG_ID     integer not null,
  PENZNEM_ID integer not null,
  DATUM      date not null,
  DEVKER_ID  integer default 0 not null,
  ARFOLYAM   numeric(18,4) not null,
  constraint PK_ARFOLYAMOK primary key (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID),
  constraint FK_ARFOLYAMOK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_ARFOLYAMOK_PNEM foreign key (PENZNEM_ID) references PENZNEMEK (PENZNEM_ID),
  constraint FK_ARFOLYAMOK_DEVKER foreign key (DEVKER_ID) references DEVIZA_KERESKEDOK (DEVKER_ID)
);

/* Invoice types 1 normal, 2 EU-exempt, 3 export, 4 services supplied at a distance. */
create table SZAMLATIPUSOK (
  SZAMLATIPUS_ID integer not null,
  MEGNEVEZES     varchar(40) not null,
  constraint PK_SZAMLATIPUSOK primary key (SZAMLATIPUS_ID)
);

/* Exemption reasons of VAT rates. AFKM_TIPUS has no type given: smallint. */
create table AFAKULCS_MENTESSEG (
  AFAKULCS_MENTESSEG_ID integer not null,
  AFKM_KOD              varchar(10),
  AFKM_LEIRAS           varchar(120),
  AFKM_TIPUS            smallint,
  constraint PK_AFAKULCS_MENTESSEG primary key (AFAKULCS_MENTESSEG_ID)
);

/* VAT rates, not per firm. MEGNEVEZES and SZAMLARA have no width given: 40 and 60.
   SZAMLATIPUS_BIN: bit (type - 1) set for each invoice type that may use the rate. */
create table AFAKULCSOK (
  AFAKULCS_ID           integer not null,
  KEZDETE               date,
  VEGE                  date,
  MEGNEVEZES            varchar(40) not null,
  SZAMLARA              varchar(60) not null,
  KULCS                 numeric(18,4) default 0 not null,
  D_EFAULT              smallint default 0 not null,
  ORSZAG_ID             integer default 14 not null,
  AFAKULCS_MENTESSEG_ID integer,
  SZAMLATIPUS_BIN       integer,
  constraint PK_AFAKULCSOK primary key (AFAKULCS_ID),
  constraint FK_AFAKULCSOK_ORSZAG foreign key (ORSZAG_ID) references ORSZAGOK (ORSZAG_ID),
  constraint FK_AFAKULCSOK_MENTESSEG foreign key (AFAKULCS_MENTESSEG_ID)
    references AFAKULCS_MENTESSEG (AFAKULCS_MENTESSEG_ID)
);
/* Starts above the fixed rows of the seed. */
create sequence GEN_AFAKULCS_ID start with 100;

/* VAT-return breakdowns offered for ledger lines: valid between the years of
   HATALYOS_TOL and HATALYOS_IG, for every rate (OSSZESAFA = 1) or the rates linked in
   AFABONTAFAKULCS; FOLYOSZAMLAJELLEG and AFATIPUS are bit masks (bit nature - 1, bit
   VAT type - 1). The name has no width given: 200, as the return's line texts. */
create table AFABONTASOK (
  AFABONTAS_ID      integer not null,
  AFABONT_AZONOSITO varchar(4) not null,
  MEGNEVEZES        varchar(200) not null,
  HATALYOS_TOL      date not null,
  HATALYOS_IG       date,
  OSSZESAFA         smallint default 1 not null,
  FOLYOSZAMLAJELLEG integer default 0 not null,
  AFATIPUS          integer default 0 not null,
  constraint PK_AFABONTASOK primary key (AFABONTAS_ID)
);
create sequence GEN_AFABONTAS_ID;

create table AFABONTAFAKULCS (
  AFABONTAS_ID integer not null,
  AFAKULCS_ID  integer not null,
  constraint PK_AFABONTAFAKULCS primary key (AFABONTAS_ID, AFAKULCS_ID),
  constraint FK_AFABONTAFAKULCS_BONTAS foreign key (AFABONTAS_ID) references AFABONTASOK (AFABONTAS_ID),
  constraint FK_AFABONTAFAKULCS_KULCS foreign key (AFAKULCS_ID) references AFAKULCSOK (AFAKULCS_ID)
);

/* The online invoice service's unit codes (fixed list). KOD carries the code the
   service expects; MEGNEVEZES the Hungarian name shown. */
create table MEEGYSEGEK_NAV (
  MEEGYSEG_NAV_ID integer not null,
  KOD             varchar(20) not null,
  MEGNEVEZES      varchar(40) not null,
  constraint PK_MEEGYSEGEK_NAV primary key (MEEGYSEG_NAV_ID)
);

/* Units; 1 is the base unit of new products. */
create table MEEGYSEGEK (
  MEEGYSEG_ID     integer not null,
  MEGNEVEZES      varchar(20) not null,
  MEEGYS_ROVID    varchar(4) not null,
  MEEGYSEG_NAV_ID integer not null,
  constraint PK_MEEGYSEGEK primary key (MEEGYSEG_ID),
  constraint FK_MEEGYSEGEK_NAV foreign key (MEEGYSEG_NAV_ID) references MEEGYSEGEK_NAV (MEEGYSEG_NAV_ID)
);
create sequence GEN_MEEGYSEG_ID start with 100;

/* Payment-method types, with the payment-method code of the online invoice service
   (NAVKOD: TRANSFER, CASH, CARD, VOUCHER, OTHER). */
create table FIZETESIMODTIPUSOK (
  FIZETESIMODTIPUS_ID integer not null,
  MEGNEVEZES          varchar(40) not null,
  NAVKOD              varchar(10),
  constraint PK_FIZETESIMODTIPUSOK primary key (FIZETESIMODTIPUS_ID)
);

/* Payment methods. MEGNEVEZES has no width given: 40; SZAMLARA is 20 (the width of
   its language texts). */
create table FIZETESIMODOK (
  FIZETESIMOD_ID      integer not null,
  MEGNEVEZES          varchar(40) not null,
  SZAMLARA            varchar(20) not null,
  FIZHAT              smallint default 0 not null,
  KEDVEZMENY          numeric(18,4),
  KP                  smallint default 0 not null,
  FIZETESIMODTIPUS_ID integer not null,
  constraint PK_FIZETESIMODOK primary key (FIZETESIMOD_ID),
  constraint FK_FIZETESIMODOK_TIPUS foreign key (FIZETESIMODTIPUS_ID)
    references FIZETESIMODTIPUSOK (FIZETESIMODTIPUS_ID)
);
create sequence GEN_FIZETESIMOD_ID start with 100;

create table PARITASOK (
  PARITAS_ID        char(3) not null,
  MEGNEVEZES        varchar(60) not null,
  MEGNEVEZES_IDEGEN varchar(60) not null,
  MEGJEGYZES        blob sub_type text,
  constraint PK_PARITASOK primary key (PARITAS_ID)
);

/* Printing languages; CID is the language's locale id. No name width given: 40. */
create table NYELVEK (
  NYELV_ID   integer not null,
  MEGNEVEZES varchar(40) not null,
  CID        integer,
  constraint PK_NYELVEK primary key (NYELV_ID)
);
create sequence GEN_NYELV_ID start with 100;

/* Translations of one text field of a master row: TABLE_ID 1 payment methods,
   2 countries, 3 products, 4 discounts, 5 units. */
create table NYELV_SZOVEGEK (
  NYELV_ID integer not null,
  TABLE_ID integer not null,
  PRKEY    integer not null,
  FIELD_ID integer not null,
  SZOVEG   varchar(60) not null,
  constraint PK_NYELV_SZOVEGEK primary key (NYELV_ID, TABLE_ID, PRKEY, FIELD_ID),
  constraint FK_NYELV_SZOVEGEK_NYELV foreign key (NYELV_ID) references NYELVEK (NYELV_ID)
);

/* Invoice layouts; FORM is the report name. */
create table FORMATUMOK (
  FORMATUM_ID integer not null,
  MEGNEVEZES  varchar(40) not null,
  FORM        varchar(60) not null,
  D_EFAULT    smallint default 0 not null,
  constraint PK_FORMATUMOK primary key (FORMATUM_ID)
);
create sequence GEN_FORMATUM_ID start with 100;

/* Titles of persons ("dr."). No name width given: 20. */
create table TITULUSOK (
  TITULUS_ID integer not null,
  MEGNEVEZES varchar(20) not null,
  constraint PK_TITULUSOK primary key (TITULUS_ID)
);
create sequence GEN_TITULUS_ID;

/* Taxation, bookkeeping and VAT-payment forms the firm and partner rows point at
   (ids as the firm settings use them; 1 is the default of a new firm). */
create table ADOZASIFORMAK (
  ADOZASIFORMA_ID integer not null,
  MEGNEVEZES      varchar(60) not null,
  constraint PK_ADOZASIFORMAK primary key (ADOZASIFORMA_ID)
);
create table KONYVELESIFORMAK (
  KONYVELESIFORMA_ID integer not null,
  MEGNEVEZES         varchar(60) not null,
  constraint PK_KONYVELESIFORMAK primary key (KONYVELESIFORMA_ID)
);
create unique index IDX_KONYVELESIFORMA_MEGNEV on KONYVELESIFORMAK (MEGNEVEZES);
create table AFAFIZETESIMODOK (
  AFAFIZETESIMOD_ID integer not null,
  MEGNEVEZES        varchar(40) not null,
  constraint PK_AFAFIZETESIMODOK primary key (AFAFIZETESIMOD_ID)
);
create unique index IDX_AFAFIZETESIMOD_MEGNEV on AFAFIZETESIMODOK (MEGNEVEZES);

/* Classification codes (customs tariff, service and activity codes). Kind -1 marks
   codes typed in by hand. The register updates rows by their code and reports a
   second row of a code through PK_BESOROLASIRENDEK, so the code and its kind form the
   key; products and invoice lines refer to BESOROLASIREND_ID, which is unique too. */
create table BESOROLASIRENDEK (
  BESOROLASIREND_ID integer not null,
  TIPUS             smallint not null,
  AZONOSITO         varchar(20) not null,
  MEGNEVEZES_HU     varchar(300) not null,
  MEGNEVEZES_EN     varchar(300),
  MEGNEVEZES_INFO   varchar(5000),
  KEZDETE           date,
  VEGE              date,
  constraint PK_BESOROLASIRENDEK primary key (AZONOSITO, TIPUS)
);
create sequence GEN_BESOROLASIREND_ID;
create unique index IDX_BESOROLASIRENDEK_ID on BESOROLASIRENDEK (BESOROLASIREND_ID);

/* Document types of the number blocks. */
create table BIZONYLATTIPUSOK (
  BIZONYLATTIPUS_ID integer not null,
  MEGNEVEZES        varchar(40) not null,
  constraint PK_BIZONYLATTIPUSOK primary key (BIZONYLATTIPUS_ID)
);
