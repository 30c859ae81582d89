/* Units, classification codes, warehouses and parities: the code.

   SP_FORMAT_CIM formats a postal address from its parts:
   (IN_FORMAT, IN_ORSZAG_MOD, IN_ORSZAGKOD, IN_ORSZAG, IN_IRSZAM, IN_HELYSEG, IN_UTCA,
    IN_KOZTERJELLEG, IN_HAZSZAM, IN_EPULET, IN_LEPCSOHAZ, IN_EMELET, IN_AJTO) -> CIM.
   The house part is "12." house number, building, "lh." staircase, floor, "/door".
   IN_FORMAT 1 (and every value but 2 and 3): one line, "postcode place, street house";
   2: "postcode place" and "street house" on two lines; 3: the country first.
   IN_ORSZAG_MOD: 0 no country; 1 the country's name only for a foreign country (code not
   "HU"); 2 always. The country goes after ", " (before " " with format 3).
   Empty parts leave no blanks behind; an address without any part gives ''. */
set term ^ ;

create or alter procedure SP_FORMAT_CIM (
  IN_FORMAT integer, IN_ORSZAG_MOD integer, IN_ORSZAGKOD varchar(10), IN_ORSZAG varchar(60),
  IN_IRSZAM varchar(10), IN_HELYSEG varchar(50), IN_UTCA varchar(50), IN_KOZTERJELLEG varchar(40),
  IN_HAZSZAM varchar(10), IN_EPULET varchar(10), IN_LEPCSOHAZ varchar(10), IN_EMELET varchar(10),
  IN_AJTO varchar(10))
returns (CIM varchar(252))
as
declare variable HELY varchar(70);
declare variable S varchar(160);
declare variable C varchar(60);
begin
  HELY = trim(coalesce(trim(IN_IRSZAM), '') || ' ' || coalesce(trim(IN_HELYSEG), ''));
  S = coalesce(trim(IN_UTCA), '');
  if (coalesce(trim(IN_KOZTERJELLEG), '') <> '') then
    S = trim(S || ' ' || trim(IN_KOZTERJELLEG));
  if (coalesce(trim(IN_HAZSZAM), '') <> '') then
    S = trim(S || ' ' || trim(IN_HAZSZAM) || iif(right(trim(IN_HAZSZAM), 1) = '.', '', '.'));
  if (coalesce(trim(IN_EPULET), '') <> '') then
    S = trim(S || ' ' || trim(IN_EPULET));
  if (coalesce(trim(IN_LEPCSOHAZ), '') <> '') then
    S = trim(S || ' ' || trim(IN_LEPCSOHAZ) || ' lh.');
  if (coalesce(trim(IN_EMELET), '') <> '') then
    S = trim(S || ' ' || trim(IN_EMELET));
  if (coalesce(trim(IN_AJTO), '') <> '') then
    S = trim(S || iif(coalesce(trim(IN_EMELET), '') <> '', '/', ' ') || trim(IN_AJTO));
  /* Literals of different lengths would make a padded fixed-length text, so the
     separators are cast to varchar. */
  C = '';
  if (coalesce(trim(IN_ORSZAG), '') <> '' and
      (IN_ORSZAG_MOD = 2 or (IN_ORSZAG_MOD = 1 and upper(coalesce(trim(IN_ORSZAGKOD), '')) <> 'HU'))) then
    C = trim(IN_ORSZAG);
  if (IN_FORMAT = 2) then
    CIM = HELY || iif(HELY <> '' and S <> '', cast(ascii_char(13) || ascii_char(10) as varchar(2)), cast('' as varchar(2))) || S;
  else
    CIM = HELY || iif(HELY <> '' and S <> '', cast(', ' as varchar(2)), cast('' as varchar(2))) || S;
  if (C <> '') then
  begin
    if (IN_FORMAT = 3) then
      CIM = C || iif(CIM <> '', cast(' ' as varchar(2)), cast('' as varchar(2))) || CIM;
    else
      CIM = CIM || iif(CIM <> '', cast(', ' as varchar(2)), cast('' as varchar(2))) || C;
  end
  suspend;
end^

set term ; ^
