/* Firms, their sites with the site versions documents point at, bank accounts, clerks,
   the journal types and the business years. Yes/no columns are smallint 0/1: the
   programs compare them with 1 and flip them with bin_xor. Cross-register foreign keys
   (currencies, countries, warehouses) are added by 049_register_keys.sql once those
   tables exist. */

create table CEGEK (
  CEG_ID                 integer not null,
  CEGNEV                 varchar(70) not null,
  JELLEG                 smallint default 3 not null,
  ALAPITAS               date,
  ADOSZAM                char(13) not null,
  EUADOSZAM              varchar(15),
  CSOPADOSZAM            char(13),
  VALLIGSZAM             varchar(15),
  ADOAZONOSITO           char(10),
  PS_TITULUS             varchar(5),
  PS_VEZETEKNEV          varchar(34),
  PS_KERESZTNEV1         varchar(14),
  PS_KERESZTNEV2         varchar(14),
  BIZONYLAT_EV           smallint not null,
  AKTIV                  smallint default 1 not null,
  PENZNEM_ID             integer default 1 not null,
  PENZNEM_2_ID           integer,
  DEVKER_ID              integer,
  RAKTAR_ID              integer,
  AFAFIZETESIMOD_ID      integer default 1 not null,
  KONYVELESIFORMA_ID     integer default 1 not null,
  ADOZASIFORMA_ID        integer default 1 not null,
  KULONBOZETI_ADOZAS     smallint,
  PENZFORGALMI           smallint default 0 not null,
  NEMFOLYOSZAMLASTIZEDES smallint default 0,
  CEGJEGYZEKSZAM         char(12),
  /* No width given for the statistical number: its official form is 17 characters
     with the separators (8-4-3-2 digits). */
  STATISZTIKAI_SZAMJEL   char(20),
  JOVEDEKI_ENGSZAM       char(8),
  VPID_SZAM              char(12),
  KAMARA_REGSZAM         varchar(10),
  EORI_SZAM              char(17),
  /* No width given for the EKAER number: 15 characters (letter E, 14 more). */
  EKAER_SZAM             char(15),
  NETA_SZAM              char(10),
  NEBIH_SZAM             char(8),
  MVH_REGSZAM            char(10),
  FELIR_SZAM             char(10),
  LOGO                   blob sub_type binary,
  MEGJEGYZES             blob sub_type text,
  NAVUSERLOGIN           varchar(60),
  NAVUSERPASSWORD        varchar(60),
  NAVUSERSIGNPASS        varchar(60),
  NAVUSEREXCHANGEPASS    varchar(60),
  NAVALLINVOICESEND      smallint default 0 not null,
  NAVADOSZAM             char(13),
  SMTP_SERVER            varchar(60),
  SMTP_PORT              smallint,
  SMTP_USER              varchar(70),
  /* Scrambled hex form, never the password itself. */
  SMTP_PASSWORD          varchar(40),
  /* 0 none, 1 STARTTLS, 2 SSL/TLS */
  SMTP_SECURITY          smallint default 0,
  SMTP_SENDEREMAIL       varchar(60),
  SMTP_SENDERNAME        varchar(70),
  EMAIL_BCCADDRESSES     varchar(200),
  EMAIL_SIGNING          varchar(60),
  constraint PK_CEGEK primary key (CEG_ID),
  constraint CHK_CEGEK_AKTIV check (AKTIV in (0, 1))
);
create sequence GEN_CEG_ID;
/* The error handler maps this index to "Ilyen adószámú "%s" cég, már létezik!". */
create unique index IDX_CEGEK_ADOSZAM on CEGEK (ADOSZAM);

/* Sites. Three addresses of the same ten parts: billing (no prefix), the site itself
   (TH_) and mailing (LEV_). The house-number parts have width 10; the country and the
   public-space kind are keys of ORSZAGOK and KOZTERJELLEGEK. */
create table TELEPHELYEK (
  TELEPHELY_ID        integer not null,
  CEG_ID              integer not null,
  MEGNEVEZES          varchar(40) not null,
  KOZPONT             smallint default 0 not null,
  TELEFON             varchar(50),
  TELEFAX             varchar(50),
  EMAIL               varchar(60),
  EMAIL2              varchar(60),
  WEB                 varchar(80),
  TEAOR_SZAM          char(4),
  IPA_SZAM            varchar(10),
  ADOFSZ_SZAM         varchar(9),
  ORSZAG_ID           integer,
  IRSZAM              varchar(10) not null,
  HELYSEG             varchar(50) not null,
  UTCA                varchar(50) not null,
  KOZTERJELLEG_ID     integer not null,
  HAZSZAM             varchar(10) not null,
  EPULET              varchar(10),
  LEPCSOHAZ           varchar(10),
  EMELET              varchar(10),
  AJTO                varchar(10),
  TH_ORSZAG_ID        integer,
  TH_IRSZAM           varchar(10),
  TH_HELYSEG          varchar(50),
  TH_UTCA             varchar(50),
  TH_KOZTERJELLEG_ID  integer,
  TH_HAZSZAM          varchar(10),
  TH_EPULET           varchar(10),
  TH_LEPCSOHAZ        varchar(10),
  TH_EMELET           varchar(10),
  TH_AJTO             varchar(10),
  LEV_ORSZAG_ID       integer,
  LEV_IRSZAM          varchar(10),
  LEV_HELYSEG         varchar(50),
  LEV_UTCA            varchar(50),
  LEV_KOZTERJELLEG_ID integer,
  LEV_HAZSZAM         varchar(10),
  LEV_EPULET          varchar(10),
  LEV_LEPCSOHAZ       varchar(10),
  LEV_EMELET          varchar(10),
  LEV_AJTO            varchar(10),
  constraint PK_TELEPHELYEK primary key (TELEPHELY_ID),
  constraint FK_TELEPHELYEK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint CHK_TELEPHELYEK_KOZPONT check (KOZPONT in (0, 1))
);
create sequence GEN_TELEPHELY_ID;
create index IDX_TELEPHELYEK_CEG on TELEPHELYEK (CEG_ID, KOZPONT);

/* Versions of a site's issuing data: a document keeps the TELEPHELYVALTOZAT_ID that was
   newest when it was written (0 = none yet), and its printed and reported issuer address
   is read from that row. The newest version of a site is the one with the greatest key.
   Columns: the site's name and billing address as they were from DATUM on. */
create table TELEPHELYVALTOZATOK (
  TELEPHELYVALTOZAT_ID integer not null,
  TELEPHELY_ID         integer not null,
  CEG_ID               integer not null,
  DATUM                timestamp default current_timestamp not null,
  MEGNEVEZES           varchar(40) not null,
  ORSZAG_ID            integer,
  IRSZAM               varchar(10) not null,
  HELYSEG              varchar(50) not null,
  UTCA                 varchar(50) not null,
  KOZTERJELLEG_ID      integer,
  HAZSZAM              varchar(10),
  EPULET               varchar(10),
  LEPCSOHAZ            varchar(10),
  EMELET               varchar(10),
  AJTO                 varchar(10),
  constraint PK_TELEPHELYVALTOZATOK primary key (TELEPHELYVALTOZAT_ID),
  constraint FK_TELEPHELYVALTOZATOK_TH foreign key (TELEPHELY_ID) references TELEPHELYEK (TELEPHELY_ID),
  constraint FK_TELEPHELYVALTOZATOK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID)
);
create sequence GEN_TELEPHELYVALTOZAT_ID;
create index IDX_TELEPHELYVALTOZATOK_TH on TELEPHELYVALTOZATOK (TELEPHELY_ID, TELEPHELYVALTOZAT_ID);

/* The firm's bank accounts; an empty TELEPHELY_ID makes the account usable at every site. */
create table CEGBANKSZAMLAK (
  CEGBANKSZAMLA_ID    integer not null,
  CEG_ID              integer not null,
  BANK                varchar(70),
  BANKSZAMLASZAM_GIRO char(26) not null,
  BANKSZAMLASZAM_IBAN varchar(40),
  SWIFTCODE           varchar(11),
  MEGNEVEZES          varchar(40),
  D_EFAULT            smallint default 0 not null,
  PENZNEM_ID          integer,
  DEVKER_ID           integer,
  TELEPHELY_ID        integer,
  constraint PK_CEGBANKSZAMLAK primary key (CEGBANKSZAMLA_ID),
  constraint FK_CEGBANKSZAMLAK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_CEGBANKSZAMLAK_TH foreign key (TELEPHELY_ID) references TELEPHELYEK (TELEPHELY_ID)
);
create sequence GEN_CEGBANKSZAMLA_ID;

/* Clerk types; type 3 is the firm's contact at the tax authority. */
create table UGYINTEZO_TIPUSOK (
  UGYINTEZO_TIPUS_ID integer not null,
  MEGNEVEZES         varchar(40) not null,
  constraint PK_UGYINTEZO_TIPUSOK primary key (UGYINTEZO_TIPUS_ID)
);
create sequence GEN_UGYINTEZO_TIPUS_ID start with 100;

create table CEGUGYINTEZOK (
  CEGUGYINTEZO_ID    integer not null,
  CEG_ID             integer not null,
  UGYINTEZO_TIPUS_ID integer not null,
  NEV                varchar(70) not null,
  TELEFON            varchar(50),
  EMAIL              varchar(60),
  constraint PK_CEGUGYINTEZOK primary key (CEGUGYINTEZO_ID),
  constraint FK_CEGUGYINTEZOK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_CEGUGYINTEZOK_TIPUS foreign key (UGYINTEZO_TIPUS_ID)
    references UGYINTEZO_TIPUSOK (UGYINTEZO_TIPUS_ID)
);
create sequence GEN_CEGUGYINTEZO_ID;

/* Journal types: fixed rows (0 mixed .. 6 petty cash), no generator. The name width is
   not given: 40 as the other register names. */
create table NAPLOTIPUSOK (
  NAPLOTIPUS_ID integer not null,
  MEGNEVEZES    varchar(40) not null,
  constraint PK_NAPLOTIPUSOK primary key (NAPLOTIPUS_ID)
);

/* Business years of a firm; PENZNEM_ID is the book currency. The name width is not
   given: 40. */
create table UZLETIEVEK (
  UZLETIEV_ID integer not null,
  CEG_ID      integer not null,
  MEGNEVEZES  varchar(40) not null,
  KEZDETE     date not null,
  VEGE        date not null,
  LEZARVA     smallint default 0 not null,
  PENZNEM_ID  integer default 1 not null,
  PARAMETERS  blob sub_type text, /* the year's posting and closing settings (XML) */
  constraint PK_UZLETIEVEK primary key (UZLETIEV_ID),
  constraint FK_UZLETIEVEK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint CHK_UZLETIEVEK_DATES check (VEGE >= KEZDETE)
);
create sequence GEN_UZLETIEV_ID;
/* The error handler maps this index to "Ilyen üzleti év "%s", már létezik!". Unique
   within the firm: every firm of the database names its years by the calendar year. */
create unique index IDX_UZLETIEVEK_MEGNEVEZES on UZLETIEVEK (CEG_ID, MEGNEVEZES);
