/* Stock documents and the stock ledger under them.

   Every stock document (quote, supplier and customer order, delivery note, receipt,
   transfer, scrapping, customer and supplier return, other receipt and issue) is one
   header in SZALLITOLEVELEK and its lines in SZALLITOTETELEK; the kind is the header's
   BIZONYLATTIPUS_ID, the stock direction its IRANY (+1 in, -1 out, 0 transfer).

   The stock ledger is one movement journal, KESZLETMOZGASOK: one row per closed line and
   warehouse, with the signed quantity in the product's base unit and the unit price. A
   row is only ever inserted (closing a document or an invoice, reversing a deleted one);
   KESZLETEK (free stock SZABAD, reserved stock LEKOTOTT per product and warehouse) is
   kept from it by a trigger in the same transaction, so every warehouse's free stock is
   at any commit the sum of its movements.

   Reserved stock is the open quantity of the closed, not deleted customer orders (kind 6):
   a line's ordered base quantity less what later stock lines took over from it
   (PSZALLITOTETEL_ID / PSZALLITOTETEL_MENNY) and what own invoice lines took over
   (SZAMLATETELEK.SZALLITOTETEL_ID / SZALLITOTETEL_MENNY). It is recomputed for the
   product and warehouse of every line whose open quantity changes.

   The delivered (SZALLITVA_STATUS) and invoiced (SZAMLA_STATUS) statuses of a document
   come from its lines' taken-over quantities: 0 nothing taken over, 1 part, 2 all.

   The document number is given at closing from the document-number block of the firm,
   year and document type (BIZONYLATSZAMOK), under a row lock in the closing transaction:
   a rolled-back closing gives its serial back, so the numbers stay without gaps.

   Once a document is closed its lines change only in their collection codes (GYKOD_*),
   whatever a client sets in its session; every such change is logged in
   SZALLITOTETEL_NAPLO. A closed document is not deleted but marked (TOROLT = 1), which
   reverses its movements in the same transaction. */

create table SZALLITMANYOZASISTATUS (
  SZALLITMANYOZASISTATUS_ID integer not null,
  MEGNEVEZES                varchar(40) not null,
  constraint PK_SZALLITMANYOZASISTATUS primary key (SZALLITMANYOZASISTATUS_ID)
);
create sequence GEN_SZALLITMANYOZASISTATUS_ID start with 100;

create table SZALLITOLEVELEK (
  SZALLITOLEVEL_ID      integer not null,
  CEG_ID                integer not null,
  CREATED               timestamp default current_timestamp not null,
  EV                    smallint not null,
  SZALLITOSZAM          varchar(30),
  IRANY                 smallint not null,
  BIZONYLATTIPUS_ID     integer not null,
  SORSZAM               integer,
  BIZONYLATSZAM_ID      integer,
  SZAMLATIPUS_ID        integer default 1 not null,
  SZAMLAJELLEG_ID       integer default 1 not null,
  FORDITOTTAFA          smallint default 0 not null,
  PENZNEM_ID            integer default 1 not null,
  ARFOLYAM              numeric(18,6) default 1,
  PARTNER_ID            integer,
  PCIM_ID               integer,
  PSZALLCIM_ID          integer,
  PARTNERVALTOZAT_ID    integer,
  PCIMVALTOZAT_ID       integer,
  PSZALLCIMVALTOZAT_ID  integer,
  CEGVALTOZAT_ID        integer default 0 not null,
  TELEPHELYVALTOZAT_ID  integer default 0 not null,
  TELEPHELY_ID          integer not null,
  RAKTAR_ID             integer,
  FIZETESIMOD_ID        integer default 1 not null,
  KEDVEZMENY            numeric(18,4) default 0 not null,
  KEDVEZMENY_FIZMOD     numeric(18,4) default 0 not null,
  KEDVEZMENY_DISCOUNT   numeric(18,4) default 0,
  DISCOUNT              smallint default 1 not null,
  DISCOUNT_VISIBLE      smallint default 1 not null,
  NETTO                 numeric(18,4) default 0 not null,
  AFA                   numeric(18,4) default 0 not null,
  BRUTTO                numeric(18,4) default 0 not null,
  FIZETENDO             numeric(18,4) default 0 not null,
  LEZARVA               smallint default 0 not null,
  FORMATUM_ID           integer default 1 not null,
  PARITAS_ID            char(3),
  PARITAS_HELYE         varchar(40),
  USER_ID               integer not null,
  SZAMLA_ID             integer,
  GY_TERMEK_ID          integer,
  UGYLET_ID             integer,
  SZ_KELTE              date not null,
  SZ_SZALLHATARIDO      date,
  SZALLITVA_STATUS      smallint,
  SZAMLA_STATUS         smallint,
  EDI                   smallint default 0,
  MEGRENDSZAM           varchar(30),
  KOMISSIOZOTT          smallint default 0,
  TOROLT                smallint default 0 not null,
  NYELV1_ID             integer default 1 not null,
  NYELV2_ID             integer,
  EGYEDI_CANDF          smallint default 0 not null,
  MEGJEGYZES            varchar(5000),
  FOOTER                varchar(5000),
  ARAJANLAT_ELFOGADVA   smallint default 0 not null,
  NINCS_KESZLETKEZELES  smallint default 0,
  SZ_ORSZAG_ID          integer,
  SZ_IRSZAM             varchar(10),
  SZ_HELYSEG            varchar(50),
  SZ_UTCA               varchar(50),
  SZ_KOZTERJELLEG_ID    integer,
  SZ_HAZSZAM            varchar(10),
  SZ_EPULET             varchar(10),
  SZ_LEPCSOHAZ          varchar(10),
  SZ_EMELET             varchar(10),
  SZ_AJTO               varchar(10),
  constraint PK_SZALLITOLEVELEK primary key (SZALLITOLEVEL_ID),
  constraint FK_SZALLITOLEVELEK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_SZALLITOLEVELEK_TIPUS foreign key (BIZONYLATTIPUS_ID) references BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID),
  constraint FK_SZALLITOLEVELEK_PARTNER foreign key (PARTNER_ID) references PARTNEREK (PARTNER_ID),
  constraint FK_SZALLITOLEVELEK_TH foreign key (TELEPHELY_ID) references TELEPHELYEK (TELEPHELY_ID),
  constraint FK_SZALLITOLEVELEK_RAKTAR foreign key (RAKTAR_ID) references RAKTARAK (RAKTAR_ID),
  constraint FK_SZALLITOLEVELEK_PENZNEM foreign key (PENZNEM_ID) references PENZNEMEK (PENZNEM_ID),
  constraint CHK_SZALLITOLEVELEK_IRANY check (IRANY in (-1, 0, 1)),
  constraint CHK_SZALLITOLEVELEK_ARFOLYAM check (ARFOLYAM is null or ARFOLYAM > 0)
);
create sequence GEN_SZALLITOLEVEL_ID;
create index IDX_SZALLITOLEVELEK_CEG on SZALLITOLEVELEK (CEG_ID, BIZONYLATTIPUS_ID, SZ_KELTE);
/* One number per firm, type and year: a second document with the same number is refused
   (open documents, still without a number, are left out of the index). */
create unique index IDX_SZALLITOLEVELEK_SZAM on SZALLITOLEVELEK computed by
  (iif(SZALLITOSZAM is null, null, CEG_ID || '/' || BIZONYLATTIPUS_ID || '/' || EV || '/' || SZALLITOSZAM));

create table SZALLITOTETELEK (
  SZALLITOTETEL_ID          integer not null,
  SZALLITOLEVEL_ID          integer not null,
  RAKTAR_ID                 integer not null,
  TERMEK_ID                 integer not null,
  CIKKSZAM                  varchar(20) not null,
  MEGNEVEZES                varchar(60),
  GY_TERMEK_ID              integer,
  AFAKULCS_ID               integer not null,
  KULONBOZETI_ADOZAS        smallint,
  FOGYAR                    numeric(18,4) default 0 not null,
  KEDVEZMENY                numeric(18,4) default 0 not null,
  KEDVEZMENY_ADHATO         smallint default 1 not null,
  SZLA_AR                   numeric(18,4) default 0 not null,
  MENNYISEG                 numeric(18,6) not null,
  MEEGYS_ID                 integer not null,
  MENNYISEG_ALAP            numeric(18,6),
  MEEGYSALAP_ID             integer,
  NETTO                     numeric(18,4) default 0 not null,
  AFA                       numeric(18,4) default 0 not null,
  BRUTTO                    numeric(18,4) default 0 not null,
  PSZALLITOTETEL_ID         integer,
  PSZALLITOTETEL_MENNY      numeric(18,6),
  EDI_SZLA_AR               numeric(18,4),
  MEGRENDSZAM               varchar(30),
  SZALLITMANYOZASISTATUS_ID integer,
  MEGJEGYZES                varchar(5000),
  NINCS_KESZLETKEZELES      smallint default 0,
  GYKOD_MUNKASZAM_ID        integer,
  GYKOD_KOLTSEGHELY_ID      integer,
  GYKOD_KOLTSEGVISELO_ID    integer,
  SZAMLATETEL_ID            integer,
  constraint PK_SZALLITOTETELEK primary key (SZALLITOTETEL_ID),
  constraint FK_SZALLITOTETELEK_SZL foreign key (SZALLITOLEVEL_ID) references SZALLITOLEVELEK (SZALLITOLEVEL_ID) on delete cascade,
  constraint FK_SZALLITOTETELEK_RAKTAR foreign key (RAKTAR_ID) references RAKTARAK (RAKTAR_ID),
  constraint FK_SZALLITOTETELEK_TERMEK foreign key (TERMEK_ID) references TERMEKEK (TERMEK_ID),
  constraint FK_SZALLITOTETELEK_AFAKULCS foreign key (AFAKULCS_ID) references AFAKULCSOK (AFAKULCS_ID),
  constraint FK_SZALLITOTETELEK_MEEGYS foreign key (MEEGYS_ID) references MEEGYSEGEK (MEEGYSEG_ID),
  constraint FK_SZALLITOTETELEK_FORRAS foreign key (PSZALLITOTETEL_ID) references SZALLITOTETELEK (SZALLITOTETEL_ID),
  constraint FK_SZALLITOTETELEK_STATUS foreign key (SZALLITMANYOZASISTATUS_ID)
    references SZALLITMANYOZASISTATUS (SZALLITMANYOZASISTATUS_ID)
);
create sequence GEN_SZALLITOTETEL_ID;
create index IDX_SZALLITOTETELEK_SZL on SZALLITOTETELEK (SZALLITOLEVEL_ID);
create index IDX_SZALLITOTETELEK_TERMEK on SZALLITOTETELEK (TERMEK_ID, RAKTAR_ID);
/* The invoice line a line was made from (SP_SZALLITOFROMSZAMLA): the goods of the two move
   once, with whichever of the two documents is closed first. */
create index IDX_SZALLITOTETELEK_SZAMLATETEL on SZALLITOTETELEK (SZAMLATETEL_ID);

/* The named discounts chosen on a stock document. */
create table SZALLEV_KEDV (
  SZALLITOLEVEL_ID integer not null,
  KEDVEZMENY_ID    integer not null,
  constraint PK_SZALLEV_KEDV primary key (SZALLITOLEVEL_ID, KEDVEZMENY_ID),
  constraint FK_SZALLEV_KEDV_SZL foreign key (SZALLITOLEVEL_ID) references SZALLITOLEVELEK (SZALLITOLEVEL_ID) on delete cascade,
  constraint FK_SZALLEV_KEDV_KEDV foreign key (KEDVEZMENY_ID) references KEDVEZMENYEK (KEDVEZMENY_ID)
);

/* The movement journal: exactly one of SZALLITOTETEL_ID and SZAMLATETEL_ID names the line
   that moved the stock; STORNO 1 marks the reversal of a deleted document's row. */
create table KESZLETMOZGASOK (
  KESZLETMOZGAS_ID integer not null,
  CEG_ID           integer not null,
  TERMEK_ID        integer not null,
  RAKTAR_ID        integer not null,
  MENNYISEG        numeric(18,6) not null,
  AR               numeric(18,4) default 0 not null,
  DATUM            date not null,
  SZALLITOTETEL_ID integer,
  SZAMLATETEL_ID   integer,
  STORNO           smallint default 0 not null,
  CREATED          timestamp default current_timestamp not null,
  constraint PK_KESZLETMOZGASOK primary key (KESZLETMOZGAS_ID),
  constraint FK_KESZLETMOZGASOK_TERMEK foreign key (TERMEK_ID) references TERMEKEK (TERMEK_ID),
  constraint FK_KESZLETMOZGASOK_RAKTAR foreign key (RAKTAR_ID) references RAKTARAK (RAKTAR_ID),
  constraint CHK_KESZLETMOZGASOK_FORRAS check ((SZALLITOTETEL_ID is null) <> (SZAMLATETEL_ID is null))
);
create sequence GEN_KESZLETMOZGAS_ID;
create index IDX_KESZLETMOZGASOK_TR on KESZLETMOZGASOK (TERMEK_ID, RAKTAR_ID);
create index IDX_KESZLETMOZGASOK_SZT on KESZLETMOZGASOK (SZALLITOTETEL_ID);
create index IDX_KESZLETMOZGASOK_SZAMLA on KESZLETMOZGASOK (SZAMLATETEL_ID);

/* Changes of closed lines (only their collection codes may change). */
create table SZALLITOTETEL_NAPLO (
  SZALLITOTETEL_NAPLO_ID integer not null,
  SZALLITOTETEL_ID       integer not null,
  MEZO                   varchar(31) not null,
  REGI                   integer,
  UJ                     integer,
  USER_ID                integer,
  CREATED                timestamp default current_timestamp not null,
  constraint PK_SZALLITOTETEL_NAPLO primary key (SZALLITOTETEL_NAPLO_ID)
);
create sequence GEN_SZALLITOTETEL_NAPLO_ID;

/* The quantity an invoice line took over from the delivery-note line it names. */
set term ^ ;
execute block as
begin
  if (not exists(select 1 from RDB$RELATION_FIELDS
                 where RDB$RELATION_NAME = 'SZAMLATETELEK' and RDB$FIELD_NAME = 'SZALLITOTETEL_MENNY')) then
    execute statement 'alter table SZAMLATETELEK add SZALLITOTETEL_MENNY numeric(18,6)';
end^

/* The firm forbids movements that leave free stock negative (1); 0, the default, only
   warns in the program. A setting of the firm in the database, so no client can switch it
   off for itself. */
execute block as
begin
  if (not exists(select 1 from RDB$RELATION_FIELDS
                 where RDB$RELATION_NAME = 'CEGEK' and RDB$FIELD_NAME = 'NEGATIVKESZLET_TILTVA')) then
    execute statement 'alter table CEGEK add NEGATIVKESZLET_TILTVA smallint default 0 not null';
end^
set term ; ^
