/* The rest of the registers that the common data module's lists and lookups reach:
   the firm's members, delegates and related companies, document discounts and their
   links to invoices and partners, the partners' own product names, the partners'
   bank-statement identifiers, special-price lists, interest methods, and the
   petty-cash vouchers with their items, ledger lines, settlement numbers and the
   cash-desk periods.
   As in 040-042: floating-point amounts, rates and percentages are numeric(18,4),
   yes/no columns smallint 0/1, text columns the width the registers give (20 where
   none is given, 10 for the house-number parts of an address). Keys from existing
   tables into the new ones are added by 048_registers_more_keys.sql. */

/* Members (owners) of a firm. TULAJDONI_HANYAD is a percentage of ownership. */
create table CEGTAGOK (
  CEGTAG_ID        integer not null,
  CEG_ID           integer not null,
  MEGNEVEZES       varchar(40) not null,
  ADOAZONOSITO     varchar(10),
  ADOSZAM          char(13),
  CEGJEGYZEKSZAM   char(12),
  TULAJDONI_HANYAD numeric(18,4),
  ORSZAG_ID        integer,
  IRSZAM           varchar(10),
  HELYSEG          varchar(50),
  UTCA             varchar(50),
  KOZTERJELLEG_ID  integer,
  HAZSZAM          varchar(10),
  EPULET           varchar(10),
  LEPCSOHAZ        varchar(10),
  EMELET           varchar(10),
  AJTO             varchar(10),
  constraint PK_CEGTAGOK primary key (CEGTAG_ID),
  constraint FK_CEGTAGOK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_CEGTAGOK_ORSZAG foreign key (ORSZAG_ID) references ORSZAGOK (ORSZAG_ID),
  constraint FK_CEGTAGOK_KOZTER foreign key (KOZTERJELLEG_ID) references KOZTERJELLEGEK (KOZTERJELLEG_ID),
  constraint CHK_CEGTAGOK_HANYAD check (TULAJDONI_HANYAD is null or TULAJDONI_HANYAD between 0 and 100)
);
create sequence GEN_CEGTAG_ID;

/* Delegates of a firm by TIPUS: 0 financial delegate, 1 auditor, 2 senior officer,
   3 permanent proxy, 4 lawyer. */
create table CEGKEPVISELOK (
  CEGKEPVISELO_ID     integer not null,
  CEG_ID              integer not null,
  TIPUS               smallint not null,
  CEGNEV              varchar(70),
  NEV                 varchar(70),
  ADOSZAM             char(13),
  ADOAZONOSITO        varchar(10),
  IGSZAM              varchar(15),
  KAMARA_REGSZAM      varchar(8),
  NYILVANTARTASI_SZAM varchar(6),
  ORSZAG_ID           integer,
  IRSZAM              varchar(10),
  HELYSEG             varchar(50),
  UTCA                varchar(50),
  KOZTERJELLEG_ID     integer,
  HAZSZAM             varchar(10),
  EPULET              varchar(10),
  LEPCSOHAZ           varchar(10),
  EMELET              varchar(10),
  AJTO                varchar(10),
  constraint PK_CEGKEPVISELOK primary key (CEGKEPVISELO_ID),
  constraint FK_CEGKEPVISELOK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_CEGKEPVISELOK_ORSZAG foreign key (ORSZAG_ID) references ORSZAGOK (ORSZAG_ID),
  constraint FK_CEGKEPVISELOK_KOZTER foreign key (KOZTERJELLEG_ID) references KOZTERJELLEGEK (KOZTERJELLEG_ID),
  constraint CHK_CEGKEPVISELOK_TIPUS check (TIPUS between 0 and 4)
);
create sequence GEN_CEGKEPVISELO_ID;

/* Related companies of a firm: partners of the firm, each at most once. */
create table KAPCSOLT_VALLALKOZASOK (
  CEG_ID     integer not null,
  PARTNER_ID integer not null,
  constraint PK_KAPCSOLT_VALLALKOZASOK primary key (CEG_ID, PARTNER_ID),
  constraint FK_KAPCSOLT_VALL_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_KAPCSOLT_VALL_PARTNER foreign key (PARTNER_ID) references PARTNEREK (PARTNER_ID)
);

/* Named document discounts. A discount an invoice refers to is only marked deleted. */
create table KEDVEZMENYEK (
  KEDVEZMENY_ID  integer not null,
  MEGNEVEZES     varchar(20) not null,
  KEDVEZMENYSZAZ numeric(18,4) default 0 not null,
  TOROLT         smallint default 0 not null,
  constraint PK_KEDVEZMENYEK primary key (KEDVEZMENY_ID),
  constraint CHK_KEDVEZMENYEK_TOROLT check (TOROLT in (0, 1))
);
create sequence GEN_KEDVEZMENY_ID;

/* The named discounts chosen on an invoice; they go with the invoice. */
create table SZAMLA_KEDV (
  SZAMLA_ID     integer not null,
  KEDVEZMENY_ID integer not null,
  constraint PK_SZAMLA_KEDV primary key (SZAMLA_ID, KEDVEZMENY_ID),
  constraint FK_SZAMLA_KEDV_SZAMLA foreign key (SZAMLA_ID) references SZAMLAK (SZAMLA_ID) on delete cascade,
  constraint FK_SZAMLA_KEDV_KEDV foreign key (KEDVEZMENY_ID) references KEDVEZMENYEK (KEDVEZMENY_ID)
);

/* The named discounts a partner gets. */
create table P_KEDVEZMENYEK (
  PARTNER_ID    integer not null,
  KEDVEZMENY_ID integer not null,
  constraint PK_P_KEDVEZMENYEK primary key (PARTNER_ID, KEDVEZMENY_ID),
  constraint FK_P_KEDVEZMENYEK_PARTNER foreign key (PARTNER_ID) references PARTNEREK (PARTNER_ID),
  constraint FK_P_KEDVEZMENYEK_KEDV foreign key (KEDVEZMENY_ID) references KEDVEZMENYEK (KEDVEZMENY_ID)
);

/* A partner's own name, article number and EDI code of a product. The article number
   and the EDI code have the widths of the product's and the address's: 20. */
create table P_TERMEKEK (
  P_TERMEK_ID integer not null,
  CEG_ID      integer,
  PARTNER_ID  integer not null,
  TERMEK_ID   integer not null,
  MEGNEVEZES  varchar(40) not null,
  CIKKSZAM    varchar(20),
  EDIKOD      varchar(20),
  constraint PK_P_TERMEKEK primary key (P_TERMEK_ID),
  constraint FK_P_TERMEKEK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_P_TERMEKEK_PARTNER foreign key (PARTNER_ID) references PARTNEREK (PARTNER_ID),
  constraint FK_P_TERMEKEK_TERMEK foreign key (TERMEK_ID) references TERMEKEK (TERMEK_ID)
);
create sequence GEN_P_TERMEK_ID;
/* A product has one partner name per partner. */
create unique index IDX_P_TERMEKEK_PARTNER_TERMEK on P_TERMEKEK (PARTNER_ID, TERMEK_ID);
create index IDX_P_TERMEKEK_EDIKOD on P_TERMEKEK (EDIKOD);

/* The names (BANKIMPAZON) and remark fragments (KOZLEMENY) under which a partner shows
   on the firm's bank statements. The same pair of another row of the firm is refused by
   the program (check_PartnerBankImpAzon), not by an index, because either may be empty. */
create table PARTNER_BANKIMPAZON (
  BANKIMPAZON_ID integer not null,
  CEG_ID         integer not null,
  PARTNER_ID     integer not null,
  BANKIMPAZON    varchar(100),
  KOZLEMENY      varchar(100),
  constraint PK_PARTNER_BANKIMPAZON primary key (BANKIMPAZON_ID),
  constraint FK_PARTNER_BANKIMPAZON_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_PARTNER_BANKIMPAZON_P foreign key (PARTNER_ID) references PARTNEREK (PARTNER_ID)
);
create sequence GEN_BANKIMPAZON_ID;
create index IDX_PARTNER_BANKIMPAZON_CEG on PARTNER_BANKIMPAZON (CEG_ID, BANKIMPAZON);

/* Special-price lists. EGYEDIARCSOPORT_ID: 1 a partner's special prices, 2 promotion for
   everybody, 3 quantity discounts, 4 promotion for one partner. */
create table EGYEDIARAK (
  EGYEDIAR_ID        integer not null,
  CEG_ID             integer,
  EGYEDIARCSOPORT_ID integer not null,
  MEGNEVEZES         varchar(40),
  PARTNER_ID         integer,
  DATUM              timestamp,
  KEZDETE            date,
  VEGE               date,
  constraint PK_EGYEDIARAK primary key (EGYEDIAR_ID),
  constraint FK_EGYEDIARAK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_EGYEDIARAK_PARTNER foreign key (PARTNER_ID) references PARTNEREK (PARTNER_ID)
);
create sequence GEN_EGYEDIAR_ID;
create index IDX_EGYEDIARAK_CEG on EGYEDIARAK (CEG_ID, EGYEDIARCSOPORT_ID, PARTNER_ID);

/* Interest methods of late payment: fixed rows (seed), the key is the kind of the
   interest calculation (0 the invoice's own rate, 1 the central bank's base rate,
   2 twice the base rate, 3 the base rate + 7 by half-years). No name width given: 40. */
create table KAMATMODOK (
  KAMATMOD_ID integer not null,
  MEGNEVEZES  varchar(40) not null,
  constraint PK_KAMATMODOK primary key (KAMATMOD_ID)
);

/* Cash-desk periods: a period is open while ZARAS is null. */
create table PENZTARZARASOK (
  PENZTARZARAS_ID integer not null,
  PENZTAR_ID      integer not null,
  ZARAS           date,
  constraint PK_PENZTARZARASOK primary key (PENZTARZARAS_ID),
  constraint FK_PENZTARZARASOK_PENZTAR foreign key (PENZTAR_ID) references PENZTARAK (PENZTAR_ID)
);
create sequence GEN_PENZTARZARAS_ID;
create index IDX_PENZTARZARASOK_PENZTAR on PENZTARZARASOK (PENZTAR_ID, ZARAS);

/* Advance-settlement document numbers (numbers of cash handed out to be accounted for). */
create table HPELSZAMBIZSZAMOK (
  HPELSZAMBIZSZAM_ID integer not null,
  CEG_ID             integer,
  BIZONYLATSZAM      varchar(30) not null,
  HATARIDO           date not null,
  EV                 smallint not null,
  KIVEZETVE          smallint default 0 not null,
  TOROLT             smallint default 0 not null,
  constraint PK_HPELSZAMBIZSZAMOK primary key (HPELSZAMBIZSZAM_ID),
  constraint FK_HPELSZAMBIZSZAMOK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID)
);
create sequence GEN_HPELSZAMBIZSZAM_ID;

/* Petty-cash vouchers. IRANY 1 receipt, -1 payment; TIPUS the counterparty kind
   (1 person, 2 partner, 3 firm bank account, 4 cash desk), whose key is the one of the
   T_ columns kept. OSSZEG_KEREKITVE (after cash rounding) moves the cash balance. */
create table PENZTARBIZONYLATOK (
  PENZTARBIZONYLAT_ID integer not null,
  CEG_ID              integer not null,
  TELEPHELY_ID        integer not null,
  UZLETIEV_ID         integer not null,
  PENZTAR_ID          integer not null,
  UTOLAGOS            smallint default 0 not null,
  IRANY               smallint not null,
  KELTE               date not null,
  BIZONYLATSZAM       varchar(30),
  SORSZAM             integer,
  OSSZEG_BASE         numeric(18,4) default 0 not null,
  OSSZEG_KONYVEL      numeric(18,4) default 0 not null,
  OSSZEG_KIEGY        numeric(18,4),
  OSSZEG_KEREKITVE    numeric(18,4) default 0 not null,
  NYITOEGYENLEG       numeric(18,4) default 0 not null,
  MELLEKLET           smallint default 0 not null,
  LEZARVA             smallint default 0 not null,
  SORREND             integer,
  KIALLITO_ID         integer not null,
  UTALVANYOZO_ID      integer,
  HPELSZAMBIZSZAM_ID  integer,
  BASEPENZNEM_ID      integer not null,
  KONYVELPENZNEM_ID   integer default 1 not null,
  KIEGYPENZNEM_ID     integer,
  KEREKITES_HUF       smallint default 0,
  KEREKITES_BASE      smallint default 0,
  KEREKITES_KONYVEL   smallint default 0,
  KEREKITES_KIEGY     smallint default 0,
  TIPUS               integer default 2 not null,
  T_MEGNEVEZES        varchar(100) not null,
  T_SZEMELY_ID        integer,
  T_PARTNER_ID        integer,
  T_CEGBANKSZAMLA_ID  integer,
  T_PENZTAR_ID        integer,
  INFROM              smallint,
  PENZTARZARAS_ID     integer,
  STORNO              smallint default 0 not null,
  STORNOZOTT          smallint default 0 not null,
  constraint PK_PENZTARBIZONYLATOK primary key (PENZTARBIZONYLAT_ID),
  constraint FK_PENZTARBIZONYLATOK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_PENZTARBIZONYLATOK_TH foreign key (TELEPHELY_ID) references TELEPHELYEK (TELEPHELY_ID),
  constraint FK_PENZTARBIZONYLATOK_EV foreign key (UZLETIEV_ID) references UZLETIEVEK (UZLETIEV_ID),
  constraint FK_PENZTARBIZONYLATOK_PENZTAR foreign key (PENZTAR_ID) references PENZTARAK (PENZTAR_ID),
  constraint FK_PENZTARBIZONYLATOK_HPELSZ foreign key (HPELSZAMBIZSZAM_ID)
    references HPELSZAMBIZSZAMOK (HPELSZAMBIZSZAM_ID),
  constraint FK_PENZTARBIZONYLATOK_PNEMB foreign key (BASEPENZNEM_ID) references PENZNEMEK (PENZNEM_ID),
  constraint FK_PENZTARBIZONYLATOK_PNEMK foreign key (KONYVELPENZNEM_ID) references PENZNEMEK (PENZNEM_ID),
  constraint FK_PENZTARBIZONYLATOK_PARTNER foreign key (T_PARTNER_ID) references PARTNEREK (PARTNER_ID),
  constraint FK_PENZTARBIZONYLATOK_ZARAS foreign key (PENZTARZARAS_ID) references PENZTARZARASOK (PENZTARZARAS_ID),
  constraint CHK_PENZTARBIZONYLATOK_IRANY check (IRANY in (-1, 1)),
  constraint CHK_PENZTARBIZONYLATOK_TIPUS check (TIPUS between 1 and 4)
);
create sequence GEN_PENZTARBIZONYLAT_ID;
create index IDX_PENZTARBIZONYLATOK_PENZTAR on PENZTARBIZONYLATOK (PENZTAR_ID, LEZARVA, UZLETIEV_ID, SORSZAM);
create index IDX_PENZTARBIZONYLATOK_SORREND on PENZTARBIZONYLATOK (CEG_ID, UZLETIEV_ID, SORREND);

/* Voucher items: one business event applied to one amount, optionally settling an
   invoice. They go with their voucher (a group delete removes only the header row). */
create table HPTETELGAZDESEMCSOPORTOK (
  HPTETELGAZDESEMCSOPORT_ID integer not null,
  PENZTARBIZONYLAT_ID       integer not null,
  GAZDASAGIESEMENY_ID       integer not null,
  CSOP_MEGNEVEZES           varchar(60),
  OSSZEG_BASE               numeric(18,4),
  OSSZEG_KONYVEL            numeric(18,4),
  OSSZEG_KEREKITVE          numeric(18,4) not null,
  OSSZEG_KIEGY              numeric(18,4),
  ARFOLYAM_BASE             numeric(18,4),
  ARFOLYAM_KONYVEL          numeric(18,4),
  ARFOLYAM_KIEGY            numeric(18,4),
  SZAMLA_ID                 integer,
  SZAMLASZAM                varchar(30),
  SZOVEG                    varchar(60),
  constraint PK_HPTETELGAZDESEMCSOPORTOK primary key (HPTETELGAZDESEMCSOPORT_ID),
  constraint FK_HPTETELGESCS_PB foreign key (PENZTARBIZONYLAT_ID)
    references PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID) on delete cascade,
  constraint FK_HPTETELGESCS_GESEM foreign key (GAZDASAGIESEMENY_ID)
    references GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID),
  constraint FK_HPTETELGESCS_SZAMLA foreign key (SZAMLA_ID) references SZAMLAK (SZAMLA_ID)
);
create sequence GEN_HPTETELGAZDESEMCSOPORT_ID;

/* Ledger lines of a voucher item; KEREKITO_TETEL marks the cash-rounding line. */
create table PENZTARBIZONYLATTETELEK (
  PENZTARBIZONYLATTETEL_ID  integer not null,
  PENZTARBIZONYLAT_ID       integer not null,
  HPTETELGAZDESEMCSOPORT_ID integer not null,
  GAZDASAGIESEMENYTETEL_ID  integer,
  T_FKVSZ                   varchar(15),
  K_FKVSZ                   varchar(15),
  AFAKULCS_ID               integer,
  AFABONTAS_ID              integer,
  OSSZEG_BASE               numeric(18,4) default 0,
  OSSZEG_KONYVEL            numeric(18,4) default 0,
  OSSZEG_KIEGY              numeric(18,4) default 0,
  KEREKITO_TETEL            smallint default 0 not null,
  GYKOD_MUNKASZAM_ID        integer,
  GYKOD_KOLTSEGHELY_ID      integer,
  GYKOD_KOLTSEGVISELO_ID    integer,
  constraint PK_PENZTARBIZONYLATTETELEK primary key (PENZTARBIZONYLATTETEL_ID),
  constraint FK_PBTETELEK_PB foreign key (PENZTARBIZONYLAT_ID)
    references PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID) on delete cascade,
  constraint FK_PBTETELEK_CSOP foreign key (HPTETELGAZDESEMCSOPORT_ID)
    references HPTETELGAZDESEMCSOPORTOK (HPTETELGAZDESEMCSOPORT_ID) on delete cascade,
  constraint FK_PBTETELEK_AFAKULCS foreign key (AFAKULCS_ID) references AFAKULCSOK (AFAKULCS_ID),
  constraint FK_PBTETELEK_AFABONTAS foreign key (AFABONTAS_ID) references AFABONTASOK (AFABONTAS_ID)
);
create sequence GEN_PENZTARBIZONYLATTETEL_ID;
