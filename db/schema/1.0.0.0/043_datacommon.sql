/* Tables and procedures the common data module reads or calls beyond the register
   tables of 040-042: the central bank's base rates (interest), versions of the firm's
   bank accounts, the older persons register, the stock rows the stock check reads, the
   formatted site address and the year opening of document numbering. */

/* Central bank base rates: a rate is valid from its day until the next row's day. */
create table JBANKIALAPKAMATOK (
  JBANKIALAPKAMAT_ID integer not null,
  DATUM              date default current_date not null,
  KAMAT              numeric(18,4) default 0 not null,
  constraint PK_JBANKIALAPKAMATOK primary key (JBANKIALAPKAMAT_ID)
);
create unique index IDX_JBANKIALAPKAMATOK_DATUM on JBANKIALAPKAMATOK (DATUM);
create sequence GEN_JBANKIALAPKAMAT_ID;

/* Versions of the firm's bank accounts: an invoice keeps the version it printed. */
create table CEGBANKSZAMLAVALTOZATOK (
  CEGBANKSZAMLAVALTOZAT_ID integer not null,
  CEGBANKSZAMLA_ID         integer not null,
  CEG_ID                   integer not null,
  BANK                     varchar(70),
  BANKSZAMLASZAM_GIRO      char(26) not null,
  BANKSZAMLASZAM_IBAN      varchar(40),
  SWIFTCODE                varchar(11),
  MEGNEVEZES               varchar(40),
  PENZNEM_ID               integer,
  CREATED                  timestamp default current_timestamp,
  constraint PK_CEGBANKSZAMLAVALTOZATOK primary key (CEGBANKSZAMLAVALTOZAT_ID),
  constraint FK_CEGBANKSZAMLAVALT_SZAMLA foreign key (CEGBANKSZAMLA_ID)
    references CEGBANKSZAMLAK (CEGBANKSZAMLA_ID) on delete cascade,
  constraint FK_CEGBANKSZAMLAVALT_CEG foreign key (CEG_ID) references CEGEK (CEG_ID)
);
create sequence GEN_CEGBANKSZAMLAVALTOZAT_ID;

/* The older, simpler persons register (cashiers and authorisers are picked from it).
   NEV is produced by the database from the name parts. */
create sequence GEN_SZEMELY_ID;
create table SZEMELYEK_OLD (
  SZEMELY_ID  integer not null,
  CEG_ID      integer not null,
  SZEMELYKOD  varchar(10) not null,
  TITULUS_ID  integer,
  CSALADINEV  varchar(40) not null,
  UTONEV1     varchar(40) not null,
  UTONEV2     varchar(40),
  NEV         computed by (trim(CSALADINEV || ' ' || UTONEV1 || coalesce(' ' || UTONEV2, ''))),
  SZEMIGSZAM  varchar(15),
  constraint PK_SZEMELYEK_OLD primary key (SZEMELY_ID),
  constraint FK_SZEMELYEK_OLD_CEG foreign key (CEG_ID) references CEGEK (CEG_ID)
);
create unique index IDX_SZEMELYEK_OLD_KOD on SZEMELYEK_OLD (CEG_ID, SZEMELYKOD);

/* Stock per product and warehouse (written by stock management; read here by the
   stock check). */
create table KESZLETEK (
  CEG_ID       integer not null,
  TELEPHELY_ID integer,
  TERMEK_ID    integer not null,
  RAKTAR_ID    integer not null,
  SZABAD       numeric(18,6) default 0 not null,
  LEKOTOTT     numeric(18,6) default 0 not null,
  MINIMUM      numeric(18,6) default 0,
  MAXIMUM      numeric(18,6) default 0,
  constraint PK_KESZLETEK primary key (TERMEK_ID, RAKTAR_ID),
  constraint FK_KESZLETEK_TERMEK foreign key (TERMEK_ID) references TERMEKEK (TERMEK_ID),
  constraint FK_KESZLETEK_RAKTAR foreign key (RAKTAR_ID) references RAKTARAK (RAKTAR_ID)
);

set term ^ ;

/* The site's address as one text. Format 4 (and any format other than 1 to 3) is the
   one-line form of the common data module's address formatting: postcode, place, street with its public-space kind and the house
   part ("12." house number, building, "lh." staircase, floor, "/door"), the country on a
   line of its own; format 3 puts the country first on the same line. Formats 1 and 2
   are the two-line forms. The site address (TH_) is used when it has a place, else the
   registered address. */
create or alter procedure SP_FORMAT_TELEPHELYCIM (
  IN_TELEPHELY_ID integer,
  IN_FORMAT       integer)
returns (
  CIM varchar(250))
as
  declare variable IRSZ varchar(10);
  declare variable HELYSEG varchar(50);
  declare variable UTCA varchar(50);
  declare variable KOZTER varchar(40);
  declare variable HAZSZAM varchar(10);
  declare variable EPULET varchar(10);
  declare variable LEPCSOHAZ varchar(10);
  declare variable EMELET varchar(10);
  declare variable AJTO varchar(10);
  declare variable ORSZAG varchar(60);
  declare variable S varchar(120);
  declare variable H varchar(120);
  declare variable C varchar(70);
begin
  CIM = null;
  select
    iif(T.TH_HELYSEG is not null and T.TH_HELYSEG <> '', T.TH_IRSZAM, T.IRSZAM),
    iif(T.TH_HELYSEG is not null and T.TH_HELYSEG <> '', T.TH_HELYSEG, T.HELYSEG),
    iif(T.TH_HELYSEG is not null and T.TH_HELYSEG <> '', T.TH_UTCA, T.UTCA),
    iif(T.TH_HELYSEG is not null and T.TH_HELYSEG <> '', KT.MEGNEVEZES, KR.MEGNEVEZES),
    iif(T.TH_HELYSEG is not null and T.TH_HELYSEG <> '', T.TH_HAZSZAM, T.HAZSZAM),
    iif(T.TH_HELYSEG is not null and T.TH_HELYSEG <> '', T.TH_EPULET, T.EPULET),
    iif(T.TH_HELYSEG is not null and T.TH_HELYSEG <> '', T.TH_LEPCSOHAZ, T.LEPCSOHAZ),
    iif(T.TH_HELYSEG is not null and T.TH_HELYSEG <> '', T.TH_EMELET, T.EMELET),
    iif(T.TH_HELYSEG is not null and T.TH_HELYSEG <> '', T.TH_AJTO, T.AJTO),
    iif(T.TH_HELYSEG is not null and T.TH_HELYSEG <> '', OT.MEGNEVEZES, OR_.MEGNEVEZES)
  from TELEPHELYEK T
  left join KOZTERJELLEGEK KR on KR.KOZTERJELLEG_ID = T.KOZTERJELLEG_ID
  left join KOZTERJELLEGEK KT on KT.KOZTERJELLEG_ID = T.TH_KOZTERJELLEG_ID
  left join ORSZAGOK OR_ on OR_.ORSZAG_ID = T.ORSZAG_ID
  left join ORSZAGOK OT on OT.ORSZAG_ID = T.TH_ORSZAG_ID
  where T.TELEPHELY_ID = :IN_TELEPHELY_ID
  into :IRSZ, :HELYSEG, :UTCA, :KOZTER, :HAZSZAM, :EPULET, :LEPCSOHAZ, :EMELET, :AJTO, :ORSZAG;
  if (row_count = 0) then
  begin
    suspend;
    exit;
  end
  IRSZ = coalesce(IRSZ, '');
  HELYSEG = coalesce(HELYSEG, '');
  S = coalesce(UTCA, '');
  if (coalesce(KOZTER, '') <> '') then
    S = S || ' ' || KOZTER;
  H = '';
  if (coalesce(HAZSZAM, '') <> '') then
    H = ' ' || HAZSZAM || '.';
  if (coalesce(EPULET, '') <> '') then
    H = H || ' ' || EPULET;
  if (coalesce(LEPCSOHAZ, '') <> '') then
    H = H || ' ' || LEPCSOHAZ || 'lh.';
  if (coalesce(EMELET, '') <> '') then
    H = H || ' ' || EMELET;
  if (coalesce(AJTO, '') <> '') then
    H = H || iif(coalesce(EMELET, '') <> '', '/', ' ') || AJTO;
  C = '';
  if (coalesce(ORSZAG, '') <> '') then
    C = iif(IN_FORMAT = 3, ORSZAG || ' ', ascii_char(13) || ascii_char(10) || ORSZAG);
  if (IN_FORMAT = 1) then
    CIM = IRSZ || ' ' || HELYSEG || ' ' || ascii_char(13) || ascii_char(10) || S || ' ' || H || C;
  else if (IN_FORMAT = 2) then
    CIM = HELYSEG || ascii_char(13) || ascii_char(10) || S || ' ' || H || ascii_char(13) || ascii_char(10) || IRSZ || C;
  else if (IN_FORMAT = 3) then
    CIM = C || IRSZ || ' ' || HELYSEG || ' ' || S || H;
  else
    CIM = IRSZ || ' ' || HELYSEG || ' ' || S || H || C;
  suspend;
end^

/* Opens a new year of document numbering for a firm, in the caller's transaction:
   - refuses a year that is not after the firm's current year (EXP_ORVENA_EXCEPTION);
   - closes every open document block of the firm's earlier years;
   - gives the new year a block for every block kind of the latest earlier year that
     had one (same prefix, suffix, length, copies and continuity), numbering from the
     old start (or from where the old block stopped when it is continuous), unless the
     new year has a block of that kind already;
   - makes the year the firm's current document year (CEGEK.BIZONYLAT_EV). */
create or alter procedure SP_EVVALTAS (
  IN_CEG_ID integer,
  IN_EV     smallint)
as
  declare variable AKT_EV smallint;
  declare variable B_ID integer;
  declare variable B_EV smallint;
  declare variable B_TIPUS integer;
  declare variable B_KEZDO integer;
  declare variable B_SORSZAM integer;
  declare variable B_HOSSZ integer;
  declare variable B_ELOTAG varchar(10);
  declare variable B_UTOTAG varchar(10);
  declare variable B_FOLYAMATOS smallint;
  declare variable B_PLD smallint;
begin
  select BIZONYLAT_EV from CEGEK where CEG_ID = :IN_CEG_ID into :AKT_EV;
  if (row_count = 0) then
    exception EXP_ORVENA_EXCEPTION 'Nem létező cég!';
  if (IN_EV is null or IN_EV <= AKT_EV) then
    exception EXP_ORVENA_EXCEPTION 'Nem lehet megnyitni a ' || coalesce(IN_EV, 0) || '. évet, mert már nyitva van!';

  for select B.BIZONYLATSZAM_ID, B.EV, B.BIZONYLATTIPUS_ID, B.KEZDOSORSZAM, B.SORSZAM, B.SORSZAMHOSSZ,
             B.ELOTAG, B.UTOTAG, B.FOLYAMATOS, B.PLD
      from BIZONYLATSZAMOK B
      where B.CEG_ID = :IN_CEG_ID and B.EV < :IN_EV
        and B.EV = (select max(B2.EV) from BIZONYLATSZAMOK B2
                    where B2.CEG_ID = :IN_CEG_ID and B2.EV < :IN_EV
                      and B2.BIZONYLATTIPUS_ID = B.BIZONYLATTIPUS_ID)
      order by B.BIZONYLATTIPUS_ID, B.BIZONYLATSZAM_ID
      into :B_ID, :B_EV, :B_TIPUS, :B_KEZDO, :B_SORSZAM, :B_HOSSZ, :B_ELOTAG, :B_UTOTAG, :B_FOLYAMATOS, :B_PLD
  do
  begin
    if (not exists(select 1 from BIZONYLATSZAMOK
                   where CEG_ID = :IN_CEG_ID and EV = :IN_EV and BIZONYLATTIPUS_ID = :B_TIPUS
                     and coalesce(ELOTAG, '') = coalesce(:B_ELOTAG, '')
                     and coalesce(UTOTAG, '') = coalesce(:B_UTOTAG, ''))) then
      insert into BIZONYLATSZAMOK (BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, KEZDOSORSZAM, SORSZAM,
                                   SORSZAMHOSSZ, ELOTAG, UTOTAG, FOLYAMATOS, PLD, LEZARVA)
      values (gen_id(GEN_BIZONYLATSZAM_ID, 1), :IN_CEG_ID, :IN_EV, :B_TIPUS,
              iif(coalesce(:B_FOLYAMATOS, 0) = 1, coalesce(:B_SORSZAM, :B_KEZDO - 1) + 1, :B_KEZDO),
              null, :B_HOSSZ, :B_ELOTAG, :B_UTOTAG, :B_FOLYAMATOS, :B_PLD, 0);
  end

  update BIZONYLATSZAMOK set LEZARVA = 1
  where CEG_ID = :IN_CEG_ID and EV < :IN_EV and LEZARVA = 0;

  update CEGEK set BIZONYLAT_EV = :IN_EV where CEG_ID = :IN_CEG_ID;
end^

set term ; ^
