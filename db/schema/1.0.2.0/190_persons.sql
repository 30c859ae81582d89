/* The employees register: a person with its personal data, the versions of its name,
   identifiers and addresses (each valid from ERV_TOL; null is the initial period), and
   its employment relations, bank accounts, language exams and schooling. */
create table SZEMELYEK (
  SZEMELY_ID    integer not null,
  CEG_ID        integer not null,
  SZEMELYKOD    varchar(10) not null,
  ADOAZONOSITO  varchar(10),
  ADOSZAM       char(13),
  TAJSZAM       char(11),
  SZUL_ORSZAG_ID integer,
  SZUL_IDO      date,
  SZUL_HELY     varchar(50),
  ANY_CSALADINEV varchar(40),
  ANY_UTONEV1   varchar(40),
  ANY_UTONEV2   varchar(40),
  NEME          smallint,
  TELEFON1      varchar(50),
  TELEFON2      varchar(50),
  TELEFON3      varchar(50),
  TELEFAX       varchar(50),
  EMAIL         varchar(60),
  FENYKEP       blob sub_type binary,
  MEGJEGYZES    blob sub_type text,
  TOROLT        smallint default 0 not null,
  constraint PK_SZEMELYEK primary key (SZEMELY_ID),
  constraint FK_SZEMELYEK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID)
);
create unique index IDX_SZEMELYEK_SZEMELYKOD on SZEMELYEK (CEG_ID, SZEMELYKOD);

create sequence GEN_SZEMELYVER_ID;
create table SZEMELYEK_VER (
  SZEMELYVER_ID        integer not null,
  SZEMELY_ID           integer not null,
  ERV_TOL              date,
  TITULUS_ID           integer,
  CSALADINEV           varchar(40) not null,
  UTONEV1              varchar(40) not null,
  UTONEV2              varchar(40),
  NEV                  computed by (trim(CSALADINEV || ' ' || UTONEV1 || coalesce(' ' || UTONEV2, ''))),
  SZUL_CSALADINEV      varchar(40),
  SZUL_UTONEV1         varchar(40),
  SZUL_UTONEV2         varchar(40),
  TULTARSAK_ADOSZ      char(13),
  OSTERMELOIGAZOLVANY  char(7),
  CSALADIGAZDNYILVSZAM char(10),
  ALLAMPOLGARSAG_ID    integer,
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
  L_ORSZAG_ID          integer,
  L_IRSZAM             varchar(10),
  L_HELYSEG            varchar(50),
  L_UTCA               varchar(50),
  L_KOZTERJELLEG_ID    integer,
  L_HAZSZAM            varchar(10),
  L_EPULET             varchar(10),
  L_LEPCSOHAZ          varchar(10),
  L_EMELET             varchar(10),
  L_AJTO               varchar(10),
  constraint PK_SZEMELYEK_VER primary key (SZEMELYVER_ID),
  constraint FK_SZEMELYEK_VER_SZEMELY foreign key (SZEMELY_ID) references SZEMELYEK (SZEMELY_ID) on delete cascade,
  constraint FK_SZEMELYEK_VER_TITULUS foreign key (TITULUS_ID) references TITULUSOK (TITULUS_ID)
);
/* One version per person and start day; the initial one (null) only once, which the
   trigger of 191 guards. */
create unique index IDX_SZEMELYEK_VER_TOL on SZEMELYEK_VER (SZEMELY_ID, ERV_TOL);

create sequence GEN_JOGVISZONY_ID;
create table JOGVISZONYOK (
  JOGVISZONY_ID    integer not null,
  SZEMELY_ID       integer not null,
  JOGV_KEZDETE     date not null,
  PROBAIDO_VEGE    date,
  FELMONDAS_DATUMA date,
  JOGV_VEGE        date,
  constraint PK_JOGVISZONYOK primary key (JOGVISZONY_ID),
  constraint FK_JOGVISZONYOK_SZEMELY foreign key (SZEMELY_ID) references SZEMELYEK (SZEMELY_ID) on delete cascade
);
create sequence GEN_JOGVISZONYVER_ID;
/* The versions of an employment relation are kept by the payroll side; the register
   lists only relations that have one. */
create table JOGVISZONYOK_VER (
  JOGVISZONYVER_ID integer not null,
  JOGVISZONY_ID    integer not null,
  ERV_TOL          date,
  MEGNEVEZES       varchar(60),
  constraint PK_JOGVISZONYOK_VER primary key (JOGVISZONYVER_ID),
  constraint FK_JOGVISZONYOK_VER_JV foreign key (JOGVISZONY_ID) references JOGVISZONYOK (JOGVISZONY_ID) on delete cascade
);

create sequence GEN_SZEMELYBANK_ID;
create table SZEMELYBANKOK (
  SZEMELYBANK_ID      integer not null,
  SZEMELY_ID          integer not null,
  KEZDETE             date,
  VEGE                date,
  MEGNEVEZES          varchar(40) not null,
  BANK                varchar(70),
  BANKSZAMLASZAM_GIRO char(26) not null,
  BANKSZAMLASZAM_IBAN varchar(40),
  SWIFTCODE           varchar(11),
  constraint PK_SZEMELYBANKOK primary key (SZEMELYBANK_ID),
  constraint FK_SZEMELYBANKOK_SZEMELY foreign key (SZEMELY_ID) references SZEMELYEK (SZEMELY_ID) on delete cascade
);

create sequence GEN_NYELVFOKOZAT_ID start with 100;
create table NYELVFOKOZATOK (
  NYELVFOKOZAT_ID integer not null,
  MEGNEVEZES      varchar(40) not null,
  constraint PK_NYELVFOKOZATOK primary key (NYELVFOKOZAT_ID)
);
create sequence GEN_SZEMELYNYELV_ID;
create table SZEMELYNYELVEK (
  SZEMELYNYELV_ID  integer not null,
  SZEMELY_ID       integer not null,
  NYELV_ID         integer not null,
  NYELVFOKOZAT_ID  integer,
  VIZSGADATUM      date,
  BIZONYITVANYSZAM varchar(40) not null,
  constraint PK_SZEMELYNYELVEK primary key (SZEMELYNYELV_ID),
  constraint FK_SZEMELYNYELVEK_SZEMELY foreign key (SZEMELY_ID) references SZEMELYEK (SZEMELY_ID) on delete cascade,
  constraint FK_SZEMELYNYELVEK_NYELV foreign key (NYELV_ID) references NYELVEK (NYELV_ID),
  constraint FK_SZEMELYNYELVEK_FOK foreign key (NYELVFOKOZAT_ID) references NYELVFOKOZATOK (NYELVFOKOZAT_ID)
);

create sequence GEN_ISKVEGZETTSEG_ID start with 100;
create table ISKVEGZETTSEGEK (
  ISKVEGZETTSEG_ID integer not null,
  MEGNEVEZES       varchar(80) not null,
  constraint PK_ISKVEGZETTSEGEK primary key (ISKVEGZETTSEG_ID)
);
create sequence GEN_TAGOZAT_ID start with 100;
create table TAGOZATOK (
  TAGOZAT_ID integer not null,
  MEGNEVEZES varchar(80) not null,
  constraint PK_TAGOZATOK primary key (TAGOZAT_ID)
);
create sequence GEN_OKJKEPESITES_ID;
create table OKJKEPESITESEK (
  OKJKEPESITES_ID integer not null,
  OKJ             varchar(23),
  MEGNEVEZES      varchar(80) not null,
  constraint PK_OKJKEPESITESEK primary key (OKJKEPESITES_ID)
);
create sequence GEN_SZEMELYISKOLA_ID;
create table SZEMELYISKOLAK (
  SZEMELYISKOLA_ID  integer not null,
  SZEMELY_ID        integer not null,
  TIPUS             smallint not null,
  ISKOLA            varchar(60) not null,
  KEZDETE           date,
  VEGE              date,
  BIZONYITVANYSZAMA varchar(40) not null,
  BIZDATUM          date,
  ISKVEGZETTSEG_ID  integer,
  TAGOZAT_ID        integer,
  SZAKKEPESITES_ID  integer,
  constraint PK_SZEMELYISKOLAK primary key (SZEMELYISKOLA_ID),
  constraint FK_SZEMELYISKOLAK_SZEMELY foreign key (SZEMELY_ID) references SZEMELYEK (SZEMELY_ID) on delete cascade,
  constraint FK_SZEMELYISKOLAK_VEG foreign key (ISKVEGZETTSEG_ID) references ISKVEGZETTSEGEK (ISKVEGZETTSEG_ID),
  constraint FK_SZEMELYISKOLAK_TAG foreign key (TAGOZAT_ID) references TAGOZATOK (TAGOZAT_ID),
  constraint FK_SZEMELYISKOLAK_OKJ foreign key (SZAKKEPESITES_ID) references OKJKEPESITESEK (OKJKEPESITES_ID)
);
