/* The site's address as one text (the formats and the parts as before): a house number
   typed with its full stop ("1.") gets no second one, as in the common data module's
   address formatting. */

set term ^ ;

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
  /* A house number typed with its full stop ("1.") gets no second one. */
  HAZSZAM = trim(coalesce(HAZSZAM, ''));
  while (right(HAZSZAM, 1) = '.') do
    HAZSZAM = trim(left(HAZSZAM, char_length(HAZSZAM) - 1));
  if (HAZSZAM <> '') then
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

set term ; ^
