/* Firm-scoped registers: partner types and store chains, partners with their versions,
   addresses, contacts and bank accounts, warehouses, cash desks, product groups and
   products, collection codes, deals, journals with their serial counters, business
   events with their lines, document-number blocks, footers and remarks.
   Floating-point prices, amounts and percentages are numeric(18,4); yes/no columns
   smallint 0/1. Unique indexes named for the error messages are unique within the
   firm (or the business year), because one database keeps many firms. */

create table PARTNERTIPUSOK (
  PARTNERTIPUS_ID integer not null,
  CEG_ID          integer not null,
  MEGNEVEZES      varchar(40) not null,
  constraint PK_PARTNERTIPUSOK primary key (PARTNERTIPUS_ID),
  constraint FK_PARTNERTIPUSOK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID)
);
create sequence GEN_PARTNERTIPUS_ID;

create table UZLETLANCOK (
  UZLETLANC_ID integer not null,
  CEG_ID       integer not null,
  MEGNEVEZES   varchar(60) not null,
  constraint PK_UZLETLANCOK primary key (UZLETLANC_ID),
  constraint FK_UZLETLANCOK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID)
);
create sequence GEN_UZLETLANC_ID;

/* Partners. Text columns without a given width are 20 wide. PTYPE: role bits
   1 customer, 2 supplier, 4 carrier, 8 contractor; JELLEG: 0 private person ..
   4 other organisation. */
create table PARTNEREK (
  PARTNER_ID          integer not null,
  CEG_ID              integer not null,
  PTYPE               integer default 1 not null,
  NEV2                varchar(70),
  ROVIDNEV            varchar(15),
  NEV                 varchar(100) not null,
  EMAIL               varchar(200),
  WEB                 varchar(80),
  TELEFON1            varchar(50),
  TELEFON2            varchar(50),
  TELEFON3            varchar(50),
  TELEFAX1            varchar(50),
  TELEFAX2            varchar(50),
  TELEFAX3            varchar(50),
  SZAMLATIPUS         smallint,
  PENZNEM_ID          integer,
  ADOSZAM             char(13),
  EUADOSZAM           varchar(15),
  CSOPADOSZAM         char(13),
  ADOAZONOSITO        varchar(10),
  PARTNERTIPUS_ID     integer,
  MEGJEGYZES          blob sub_type text,
  KEDVEZMENY          numeric(18,4),
  HIRLEVEL            smallint default 0 not null,
  FKVSZ_VEVO          varchar(15),
  FKVSZ_SZALLITO      varchar(15),
  FKVSZ_KOLTSEG       varchar(15),
  FKVSZ_ARBEVETEL     varchar(15),
  TOROLT              smallint default 0 not null,
  HITELKERET          numeric(18,4),
  BONUS               numeric(18,4),
  AKCIO_VISIBLE       smallint default 1 not null,
  UZLETLANC_ID        integer,
  PARTNERKOD          varchar(20),
  SZALLITOKOD         varchar(20),
  FIZETESIMOD_ID      integer,
  CEGJEGYZEKSZAM      char(12),
  VALLIGSZAM          varchar(15),
  VPID_SZAM           char(12),
  ADOZASIFORMA_ID     integer,
  PENZFORGALMI        smallint default 0 not null,
  ADOSZAM_IDEGEN      varchar(20),
  PK_NEV              varchar(70),
  PK_ADOSZAM          char(13),
  PK_ORSZAG_ID        integer,
  PK_IRSZAM           varchar(10),
  PK_HELYSEG          varchar(50),
  PK_UTCA             varchar(50),
  PK_KOZTERJELLEG_ID  integer,
  PK_HAZSZAM          varchar(10),
  PK_EPULET           varchar(10),
  PK_LEPCSOHAZ        varchar(10),
  PK_EMELET           varchar(10),
  PK_AJTO             varchar(10),
  NAVUSERLOGIN        varchar(60),
  NAVUSERPASSWORD     varchar(60),
  NAVUSERSIGNPASS     varchar(60),
  NAVUSEREXCHANGEPASS varchar(60),
  NAVALLINVOICESEND   smallint default 0,
  NAVADOSZAM          char(13),
  JELLEG              smallint default 3 not null,
  KEPVISELO           varchar(70),
  /* Numeric value of the code for numeric sorting; null when the code has no digits
     only form. */
  PARTNERKOD_COMP     computed by (case when PARTNERKOD similar to '[0-9]{1,18}'
                                        then cast(PARTNERKOD as bigint) end),
  constraint PK_PARTNEREK primary key (PARTNER_ID),
  constraint FK_PARTNEREK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_PARTNEREK_TIPUS foreign key (PARTNERTIPUS_ID) references PARTNERTIPUSOK (PARTNERTIPUS_ID),
  constraint FK_PARTNEREK_UZLETLANC foreign key (UZLETLANC_ID) references UZLETLANCOK (UZLETLANC_ID),
  constraint CHK_PARTNEREK_JELLEG check (JELLEG between 0 and 4)
);
create sequence GEN_PARTNER_ID;
create unique index IDX_PARTNEREK_PARTNERKOD2 on PARTNEREK (CEG_ID, PARTNERKOD);
create index IDX_PARTNEREK_NEV on PARTNEREK (CEG_ID, NEV);

/* Partner versions: documents keep the PARTNERVALTOZAT_ID of the partner data they
   were written with; the newest version of a partner has the greatest key. */
create table PARTNERVALTOZATOK (
  PARTNERVALTOZAT_ID integer not null,
  PARTNER_ID         integer not null,
  DATUM              timestamp default current_timestamp not null,
  NEV                varchar(100) not null,
  NEV2               varchar(70),
  ADOSZAM            char(13),
  EUADOSZAM          varchar(15),
  CSOPADOSZAM        char(13),
  ADOSZAM_IDEGEN     varchar(20),
  ADOAZONOSITO       varchar(10),
  JELLEG             smallint not null,
  constraint PK_PARTNERVALTOZATOK primary key (PARTNERVALTOZAT_ID),
  constraint FK_PARTNERVALTOZATOK_P foreign key (PARTNER_ID) references PARTNEREK (PARTNER_ID)
);
create sequence GEN_PARTNERVALTOZAT_ID;
create index IDX_PARTNERVALTOZATOK_P on PARTNERVALTOZATOK (PARTNER_ID, PARTNERVALTOZAT_ID);

/* Partner addresses; kind 4 is the central address every partner has. */
create table PCIMEK (
  PCIM_ID          integer not null,
  CIMTIPUS_ID      integer default 5 not null,
  PARTNER_ID       integer not null,
  ORSZAG_ID        integer,
  IRSZAM           varchar(10) not null,
  HELYSEG          varchar(50) not null,
  UTCA             varchar(50) not null,
  KOZTERJELLEG_ID  integer,
  HAZSZAM          varchar(10),
  EPULET           varchar(10),
  LEPCSOHAZ        varchar(10),
  EMELET           varchar(10),
  AJTO             varchar(10),
  EDIKOD           varchar(20),
  MINRENDELESERTEK numeric(18,4),
  NYITVATARTAS     blob sub_type text,
  MEGNEVEZES       varchar(80),
  constraint PK_PCIMEK primary key (PCIM_ID),
  constraint FK_PCIMEK_PARTNER foreign key (PARTNER_ID) references PARTNEREK (PARTNER_ID),
  constraint FK_PCIMEK_TIPUS foreign key (CIMTIPUS_ID) references CIMTIPUSOK (CIMTIPUS_ID)
);
create sequence GEN_PCIM_ID;
create index IDX_PCIMEK_PARTNER on PCIMEK (PARTNER_ID, CIMTIPUS_ID);

/* Address versions, as the partner versions. */
create table PCIMVALTOZATOK (
  PCIMVALTOZAT_ID integer not null,
  PCIM_ID         integer not null,
  DATUM           timestamp default current_timestamp not null,
  ORSZAG_ID       integer,
  IRSZAM          varchar(10) not null,
  HELYSEG         varchar(50) not null,
  UTCA            varchar(50) not null,
  KOZTERJELLEG_ID integer,
  HAZSZAM         varchar(10),
  EPULET          varchar(10),
  LEPCSOHAZ       varchar(10),
  EMELET          varchar(10),
  AJTO            varchar(10),
  MEGNEVEZES      varchar(80),
  constraint PK_PCIMVALTOZATOK primary key (PCIMVALTOZAT_ID),
  constraint FK_PCIMVALTOZATOK_PCIM foreign key (PCIM_ID) references PCIMEK (PCIM_ID)
);
create sequence GEN_PCIMVALTOZAT_ID;
create index IDX_PCIMVALTOZATOK_PCIM on PCIMVALTOZATOK (PCIM_ID, PCIMVALTOZAT_ID);

create table PKAPCSOLATTARTOK (
  PKAPCSOLATTARTO_ID integer not null,
  PARTNER_ID         integer not null,
  NEV                varchar(50) not null,
  ORSZAG_ID          integer,
  IRSZAM             varchar(10),
  HELYSEG            varchar(50),
  UTCA               varchar(50),
  KOZTERJELLEG_ID    integer,
  HAZSZAM            varchar(10),
  EPULET             varchar(10),
  LEPCSOHAZ          varchar(10),
  EMELET             varchar(10),
  AJTO               varchar(10),
  MEGSZOLITAS        varchar(20),
  TELEFON1           varchar(50),
  TELEFON2           varchar(50),
  TELEFON3           varchar(50),
  TELEFAX1           varchar(50),
  TELEFAX2           varchar(50),
  TELEFAX3           varchar(50),
  EMAIL              varchar(60),
  WEB                varchar(80),
  MEGJEGYZES         blob sub_type text,
  FENYKEP            blob sub_type binary,
  constraint PK_PKAPCSOLATTARTOK primary key (PKAPCSOLATTARTO_ID),
  constraint FK_PKAPCSOLATTARTOK_P foreign key (PARTNER_ID) references PARTNEREK (PARTNER_ID)
);
create sequence GEN_PKAPCSOLATTARTO_ID;

create table PBANKSZAMLAK (
  PBANKSZAMLA_ID      integer not null,
  PARTNER_ID          integer not null,
  BANK                varchar(70),
  BANKSZAMLASZAM_GIRO char(26),
  BANKSZAMLASZAM_IBAN varchar(40),
  SWIFTCODE           varchar(11),
  MEGNEVEZES          varchar(40),
  PENZNEM_ID          integer,
  D_EFAULT            smallint default 0,
  constraint PK_PBANKSZAMLAK primary key (PBANKSZAMLA_ID),
  constraint FK_PBANKSZAMLAK_P foreign key (PARTNER_ID) references PARTNEREK (PARTNER_ID)
);
create sequence GEN_PBANKSZAMLA_ID;

create table RAKTARAK (
  RAKTAR_ID    integer not null,
  MEGNEVEZES   varchar(48) not null,
  CEG_ID       integer,
  TOROLT       smallint default 0 not null,
  TELEPHELY_ID integer not null,
  constraint PK_RAKTARAK primary key (RAKTAR_ID),
  constraint FK_RAKTARAK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_RAKTARAK_TH foreign key (TELEPHELY_ID) references TELEPHELYEK (TELEPHELY_ID)
);
create sequence GEN_RAKTAR_ID;

/* Cash desks. KEREKITES 0 per item, 1 on the total; KESZLETERTEK_MOD 0 none, 1 FIFO,
   2 weighted average. The number blocks are written by the database. */
create table PENZTARAK (
  PENZTAR_ID          integer not null,
  CEG_ID              integer not null,
  TELEPHELY_ID        integer not null,
  D_EFAULT            smallint default 0 not null,
  PENZTARKOD          varchar(2),
  MEGNEVEZES          varchar(40) not null,
  LEZARVA             smallint default 0 not null,
  PENZTAR_NYITASA     date not null,
  PENZNEM_ID          integer default 1 not null,
  NYITO_ARFOLYAM      numeric(18,4) default 1 not null,
  NYITOEGYENLEG       numeric(18,4) default 0,
  ZAROEGYENLEG        numeric(18,4) default 0,
  MINIMUM_PENZKESZLET numeric(18,4),
  MAXIMUM_PENZKESZLET numeric(18,4),
  FOKONYVISZAM        varchar(15),
  PENZTAROS_ID        integer,
  UTALVANYOZO_ID      integer,
  KEREKITES           smallint default 1 not null,
  KESZLETERTEK_MOD    smallint default 0 not null,
  TOROLT              smallint default 0 not null,
  SZIGORU_SZAMADASU   smallint default 0 not null,
  BE_BIZONYLATSZAM_ID integer,
  KI_BIZONYLATSZAM_ID integer,
  constraint PK_PENZTARAK primary key (PENZTAR_ID),
  constraint FK_PENZTARAK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_PENZTARAK_TH foreign key (TELEPHELY_ID) references TELEPHELYEK (TELEPHELY_ID),
  constraint FK_PENZTARAK_PNEM foreign key (PENZNEM_ID) references PENZNEMEK (PENZNEM_ID)
);
create sequence GEN_PENZTAR_ID;
create unique index IDX_PENZTAR_KOD on PENZTARAK (CEG_ID, PENZTARKOD);

/* Product groups; a null CEG_ID is a group of every firm. Each firm has a root group
   and an "unclassified" group with negative keys. */
create table TERMEKCSOPORTOK (
  TERMEKCSOPORT_ID integer not null,
  MEGNEVEZES       varchar(40) not null,
  PARENT_ID        integer,
  CEG_ID           integer,
  NEMBESOROLT      smallint default 0 not null,
  constraint PK_TERMEKCSOPORTOK primary key (TERMEKCSOPORT_ID),
  constraint FK_TERMEKCSOPORTOK_PARENT foreign key (PARENT_ID) references TERMEKCSOPORTOK (TERMEKCSOPORT_ID),
  constraint FK_TERMEKCSOPORTOK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID)
);
create sequence GEN_TERMEKCSOPORT_ID;

/* Collection codes: TIPUS 1 job number, 2 cost centre, 3 cost bearer. */
create table GYUJTOKODOK (
  GYUJTOKOD_ID     integer not null,
  CEG_ID           integer not null,
  TIPUS            smallint not null,
  TIPUS_MEGNEVEZES varchar(13),
  GYUJTOKOD        varchar(10) not null,
  MEGNEVEZES       varchar(80) not null,
  constraint PK_GYUJTOKODOK primary key (GYUJTOKOD_ID),
  constraint FK_GYUJTOKODOK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint CHK_GYUJTOKODOK_TIPUS check (TIPUS between 1 and 3)
);
create sequence GEN_GYUJTOKOD_ID;
create unique index IDX_GYUJTOKODOK_GYUJTOKOD on GYUJTOKODOK (CEG_ID, TIPUS, GYUJTOKOD);

/* Products. Weights, volumes and unit multipliers numeric(18,6) as given. */
create table TERMEKEK (
  TERMEK_ID              integer not null,
  CEG_ID                 integer,
  TOROLT                 smallint default 0 not null,
  SZOLGALTATAS           smallint default 1 not null,
  KOZV_SZOLGALTATAS      smallint default 0 not null,
  MEGNEVEZES             varchar(60) not null,
  CIKKSZAM               varchar(20) not null,
  SZAMLANEV              varchar(60),
  MEEGYS1_ID             integer default 1 not null,
  MEEGYS2_ID             integer,
  MEEGYS2_SZORZO         numeric(18,6),
  MEEGYS3_ID             integer,
  MEEGYS3_SZORZO         numeric(18,6),
  MEGJEGYZES             blob sub_type text,
  MEGJEGYZES2            blob sub_type text,
  KERMI_SZAM             varchar(20),
  OETI_SZAM              varchar(20),
  AFAKULCS_ID            integer default 9 not null,
  FOGYAR                 numeric(18,4) default 0,
  FOGYAR_2               numeric(18,4),
  BESZAR                 numeric(18,4),
  ELSZAR                 numeric(18,4),
  N_SULY                 numeric(18,6),
  B_SULY                 numeric(18,6),
  NETTO_TERFOGAT         numeric(18,6),
  BRUTTO_TERFOGAT        numeric(18,6),
  RAKLAPMENNYISEG        numeric(18,6),
  RAKLAPMENNYISEG_EURO   numeric(18,6),
  SZARMAZASIHELY_ID      integer,
  ARLISTARA              smallint default 0 not null,
  VONALKOD               char(13),
  FELHASZNTERULET        varchar(40),
  MODOSITVA              timestamp default current_timestamp not null,
  MODOSITOTTA_ID         integer not null,
  FKVSZ                  varchar(15),
  FKVSZ_KOLTSEG          varchar(15),
  TERMEKCSOPORT_ID       integer,
  KEDVEZMENY_ADHATO      smallint default 1 not null,
  BESOROLASIREND         varchar(20),
  GYKOD_MUNKASZAM_ID     integer,
  GYKOD_KOLTSEGHELY_ID   integer,
  GYKOD_KOLTSEGVISELO_ID integer,
  KULONBOZETI_ADOZAS     smallint,
  /* Numeric value of an all-digit article number, for numeric sorting. */
  CIKKSZAM_COMP          computed by (case when CIKKSZAM similar to '[0-9]{1,18}'
                                           then cast(CIKKSZAM as bigint) end),
  constraint PK_TERMEKEK primary key (TERMEK_ID),
  constraint FK_TERMEKEK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_TERMEKEK_AFAKULCS foreign key (AFAKULCS_ID) references AFAKULCSOK (AFAKULCS_ID),
  constraint FK_TERMEKEK_MEEGYS1 foreign key (MEEGYS1_ID) references MEEGYSEGEK (MEEGYSEG_ID),
  constraint FK_TERMEKEK_MEEGYS2 foreign key (MEEGYS2_ID) references MEEGYSEGEK (MEEGYSEG_ID),
  constraint FK_TERMEKEK_MEEGYS3 foreign key (MEEGYS3_ID) references MEEGYSEGEK (MEEGYSEG_ID),
  constraint FK_TERMEKEK_CSOPORT foreign key (TERMEKCSOPORT_ID) references TERMEKCSOPORTOK (TERMEKCSOPORT_ID),
  constraint FK_TERMEKEK_ORSZAG foreign key (SZARMAZASIHELY_ID) references ORSZAGOK (ORSZAG_ID)
);
create sequence GEN_TERMEK_ID;
create unique index IDX_TERMEKEK_CIKKSZAM on TERMEKEK (CEG_ID, CIKKSZAM);

/* Deals. UGYLETSZAM has no width given: 20. */
create table UGYLETEK (
  UGYLET_ID  integer not null,
  CEG_ID     integer not null,
  UGYLETSZAM varchar(20) not null,
  MEGNEVEZES varchar(40) not null,
  CLOSED     smallint default 0 not null,
  constraint PK_UGYLETEK primary key (UGYLET_ID),
  constraint FK_UGYLETEK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID)
);
create sequence GEN_UGYLET_ID;
create unique index IDX_UGYLETEK_SZAM on UGYLETEK (CEG_ID, UGYLETSZAM);

/* Journals of a business year. Journal names repeat from year to year (the carry-over
   copies them), so they are unique within the year. */
create table NAPLOK (
  NAPLO_ID               integer not null,
  CEG_ID                 integer not null,
  UZLETIEV_ID            integer not null,
  NAPLOTIPUS_ID          integer not null,
  MEGNEVEZES             varchar(40) not null,
  MEGJEGYZES             blob sub_type text,
  PENZNEM_ID             integer,
  FSZJELLEG              smallint,
  PARTNER_ID             integer,
  FOKONYVISZAM           varchar(15),
  ARFOLYAMDIFFELSZAMOLAS smallint default 0 not null,
  KPKIEGYENLITES         smallint default 0 not null,
  ATLAGAR                smallint default 0,
  constraint PK_NAPLOK primary key (NAPLO_ID),
  constraint FK_NAPLOK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_NAPLOK_UZLETIEV foreign key (UZLETIEV_ID) references UZLETIEVEK (UZLETIEV_ID),
  constraint FK_NAPLOK_TIPUS foreign key (NAPLOTIPUS_ID) references NAPLOTIPUSOK (NAPLOTIPUS_ID),
  constraint FK_NAPLOK_PNEM foreign key (PENZNEM_ID) references PENZNEMEK (PENZNEM_ID),
  constraint FK_NAPLOK_PARTNER foreign key (PARTNER_ID) references PARTNEREK (PARTNER_ID)
);
create sequence GEN_NAPLO_ID;
create unique index IDX_NAPLO_MEGNEVEZES on NAPLOK (UZLETIEV_ID, MEGNEVEZES);

/* The journal's serial counter (gapless: updated in the entry's own transaction).
   Every journal has its row; the ledger's scripts write it. */
create table NAPLOSORSZAMOK (
  NAPLO_ID integer not null,
  SORSZAM  integer default 0 not null,
  constraint PK_NAPLOSORSZAMOK primary key (NAPLO_ID),
  constraint FK_NAPLOSORSZAMOK_NAPLO foreign key (NAPLO_ID) references NAPLOK (NAPLO_ID) on delete cascade
);

/* Business events (posting templates) of a business year. Names are unique within the
   year, for the same reason as the journals'. */
create table GAZDASAGIESEMENYEK (
  GAZDASAGIESEMENY_ID integer not null,
  CEG_ID              integer not null,
  MEGNEVEZES          varchar(60) not null,
  NAPLOTIPUS_ID       integer not null,
  NAPLO_ID            integer,
  UZLETIEV_ID         integer not null,
  FSZJELLEG           smallint not null,
  PARTNER_ID          integer,
  FIZETESIMOD_ID      integer,
  PERCENTMODE         smallint default 1 not null,
  LEIRAS              blob sub_type text,
  AFATIPUS            smallint,
  CREATED             date default current_date not null,
  PENZNEM_ID          integer,
  constraint PK_GAZDASAGIESEMENYEK primary key (GAZDASAGIESEMENY_ID),
  constraint FK_GAZDASAGIESEMENYEK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_GAZDASAGIESEMENYEK_TIPUS foreign key (NAPLOTIPUS_ID) references NAPLOTIPUSOK (NAPLOTIPUS_ID),
  constraint FK_GAZDASAGIESEMENYEK_NAPLO foreign key (NAPLO_ID) references NAPLOK (NAPLO_ID),
  constraint FK_GAZDASAGIESEMENYEK_EV foreign key (UZLETIEV_ID) references UZLETIEVEK (UZLETIEV_ID),
  constraint FK_GAZDASAGIESEMENYEK_P foreign key (PARTNER_ID) references PARTNEREK (PARTNER_ID),
  constraint FK_GAZDASAGIESEMENYEK_FIZMOD foreign key (FIZETESIMOD_ID) references FIZETESIMODOK (FIZETESIMOD_ID)
);
create sequence GEN_GAZDASAGIESEMENY_ID;
create unique index IDX_GAZDASAGIESEMENY_MEGNEV on GAZDASAGIESEMENYEK (UZLETIEV_ID, MEGNEVEZES);

/* ERTEK is an amount or, in percent mode, a percentage: numeric(18,4). */
create table GAZDASAGIESEMENYTETELEK (
  GAZDASAGIESEMENYTETEL_ID integer not null,
  GAZDASAGIESEMENY_ID      integer not null,
  AFAKULCS_ID              integer,
  AFABONTAS_ID             integer,
  ERTEK                    numeric(18,4) default 0 not null,
  T_FKVSZ                  varchar(15),
  K_FKVSZ                  varchar(15),
  GYKOD_MUNKASZAM_ID       integer,
  GYKOD_KOLTSEGHELY_ID     integer,
  GYKOD_KOLTSEGVISELO_ID   integer,
  constraint PK_GAZDASAGIESEMENYTETELEK primary key (GAZDASAGIESEMENYTETEL_ID),
  constraint FK_GESEMTETELEK_GESEM foreign key (GAZDASAGIESEMENY_ID)
    references GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID) on delete cascade,
  constraint FK_GESEMTETELEK_AFAKULCS foreign key (AFAKULCS_ID) references AFAKULCSOK (AFAKULCS_ID),
  constraint FK_GESEMTETELEK_AFABONTAS foreign key (AFABONTAS_ID) references AFABONTASOK (AFABONTAS_ID)
);
create sequence GEN_GAZDASAGIESEMENYTETEL_ID;

/* Document-number blocks. The current serial is a counter the numbering procedures
   update inside the document's transaction (never a generator). FOLYAMATOS and the
   two use dates have no type given: smallint and timestamps. */
create table BIZONYLATSZAMOK (
  BIZONYLATSZAM_ID  integer not null,
  CEG_ID            integer not null,
  EV                smallint not null,
  BIZONYLATTIPUS_ID integer not null,
  KEZDOSORSZAM      integer not null,
  SORSZAM           integer,
  SORSZAMHOSSZ      integer not null,
  ELOTAG            varchar(10),
  UTOTAG            varchar(10),
  FOLYAMATOS        smallint default 0,
  PLD               smallint,
  HASZNALATBAVETEL  timestamp,
  UTOLSOHASZNALAT   timestamp,
  LEZARVA           smallint default 0 not null,
  constraint PK_BIZONYLATSZAMOK primary key (BIZONYLATSZAM_ID),
  constraint FK_BIZONYLATSZAMOK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_BIZONYLATSZAMOK_TIPUS foreign key (BIZONYLATTIPUS_ID)
    references BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID)
);
create sequence GEN_BIZONYLATSZAM_ID;

create table FOOTEREK (
  FOOTER_ID   integer not null,
  CEG_ID      integer not null,
  MEGNEVEZES  varchar(60) not null,
  FOOTER      varchar(5000) not null,
  BIZONYLATRA integer default 0,
  BIZTIPUS    integer default 0,
  constraint PK_FOOTEREK primary key (FOOTER_ID),
  constraint FK_FOOTEREK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID)
);
create sequence GEN_FOOTER_ID;

create table MEGJEGYZESEK (
  MEGJEGYZES_ID integer not null,
  CEG_ID        integer not null,
  MEGNEVEZES    varchar(60) not null,
  MEGJEGYZES    varchar(5000) not null,
  BIZONYLATRA   integer default 0,
  BIZTIPUS      integer default 0,
  constraint PK_MEGJEGYZESEK primary key (MEGJEGYZES_ID),
  constraint FK_MEGJEGYZESEK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID)
);
create sequence GEN_MEGJEGYZES_ID;
