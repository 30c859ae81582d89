/* SP_PARTNER_FOR_BANKIMPAZON: the partner of a bank statement line.

   In: the firm, and the line's counterparty name, e-mail address, domestic account number
   (GIRO), IBAN, SWIFT code and narrative (KOZLEMENY); any of them may be null or empty.
   Out: at most one row, PARTNER_ID, the partner's NEV, the kind of the identification
   (TIPUS) and the key of the row that identified it (TO_ID). Only partners of the firm
   that are not deleted are found.

   The kinds are tried in this order; the first that finds a partner answers:
     1  a bank-import identifier whose name equals the line's name and whose narrative
        fragment is contained in the line's narrative; TO_ID the identifier
        (PARTNER_BANKIMPAZON.BANKIMPAZON_ID);
     2  a bank-import identifier without name whose fragment is contained in the
        narrative of a line without name; TO_ID the identifier;
     3  a partner bank account whose domestic number equals the GIRO argument; TO_ID the
        account (PBANKSZAMLAK.PBANKSZAMLA_ID);
     4  a partner bank account whose IBAN equals the IBAN argument; TO_ID the account;
     5  a partner bank account whose SWIFT code equals the SWIFT argument; TO_ID the account;
     6  a partner with an address learned from a statement (PARTNER_BANKEMAIL), else a
        partner whose own e-mail address equals the e-mail argument; TO_ID the partner;
     7  a partner whose name equals the line's name; TO_ID the partner;
     8  a bank-import identifier whose name equals the line's name and that has no
        narrative fragment; TO_ID the identifier.
   Texts are compared trimmed and without regard to case. Domestic numbers are compared
   without "-" and blanks, filled with "0" to 24 digits (a 16-digit number and its
   24-digit form are one account); IBANs without blanks and "-". Among several
   identifiers of kind 1 or 2 the longest fragment wins; otherwise, and among equals, the
   smallest key. (The keys are ordered as "key + 0", so that the first row is looked up
   through the index of the compared column, not by walking the key's index.) */
set term ^ ;

/* PBANKSZAMLAK_BIU_NORM: GIRO_NORM and IBAN_NORM follow the account numbers (510). */
create or alter trigger PBANKSZAMLAK_BIU_NORM for PBANKSZAMLAK
active before insert or update position 10
as
begin
  new.GIRO_NORM = nullif(replace(replace(trim(coalesce(new.BANKSZAMLASZAM_GIRO, '')), '-', ''), ' ', ''), '');
  if (new.GIRO_NORM is not null) then
    new.GIRO_NORM = rpad(new.GIRO_NORM, 24, '0');
  new.IBAN_NORM = nullif(upper(replace(replace(trim(coalesce(new.BANKSZAMLASZAM_IBAN, '')), ' ', ''), '-', '')), '');
end^

create or alter procedure SP_PARTNER_FOR_BANKIMPAZON (
  IN_CEG_ID integer,
  IN_NEV varchar(100),
  IN_EMAIL varchar(200),
  IN_GIRO varchar(40),
  IN_IBAN varchar(40),
  IN_SWIFT varchar(11),
  IN_KOZLEMENY varchar(400))
returns (PARTNER_ID integer, NEV varchar(100), TIPUS smallint, TO_ID integer)
as
declare variable V_NEV varchar(100);
declare variable V_KOZL varchar(400);
declare variable V_GIRO varchar(40);
declare variable V_IBAN varchar(40);
declare variable V_SWIFT varchar(11);
declare variable V_EMAIL varchar(200);
declare variable V_PARTNER integer;
declare variable V_ID integer;
begin
  V_NEV = upper(trim(coalesce(IN_NEV, '')));
  V_KOZL = upper(trim(coalesce(IN_KOZLEMENY, '')));
  V_GIRO = replace(replace(trim(coalesce(IN_GIRO, '')), '-', ''), ' ', '');
  if (V_GIRO <> '') then
    V_GIRO = rpad(V_GIRO, 24, '0');
  V_IBAN = upper(replace(replace(trim(coalesce(IN_IBAN, '')), ' ', ''), '-', ''));
  V_SWIFT = upper(trim(coalesce(IN_SWIFT, '')));
  V_EMAIL = upper(trim(coalesce(IN_EMAIL, '')));
  TIPUS = 0;

  /* Each kind reads the matching rows through the index of the compared column and
     then checks their partner by its key. */
  if (V_NEV <> '' and V_KOZL <> '') then
    for select B.PARTNER_ID, B.BANKIMPAZON_ID from PARTNER_BANKIMPAZON B
      where upper(trim(B.BANKIMPAZON)) = :V_NEV and B.CEG_ID = :IN_CEG_ID
        and trim(coalesce(B.KOZLEMENY, '')) <> '' and position(upper(trim(B.KOZLEMENY)) in :V_KOZL) > 0
      order by char_length(trim(B.KOZLEMENY)) desc, B.BANKIMPAZON_ID + 0
      into :V_PARTNER, :V_ID do
      if (TIPUS = 0) then
        select 1, P.PARTNER_ID, P.NEV, :V_ID from PARTNEREK P
        where P.PARTNER_ID = :V_PARTNER and P.CEG_ID = :IN_CEG_ID and P.TOROLT = 0
        into :TIPUS, :PARTNER_ID, :NEV, :TO_ID;

  if (TIPUS = 0 and V_NEV = '' and V_KOZL <> '') then
    for select B.PARTNER_ID, B.BANKIMPAZON_ID from PARTNER_BANKIMPAZON B
      where B.CEG_ID = :IN_CEG_ID and (B.BANKIMPAZON is null or trim(B.BANKIMPAZON) = '')
        and trim(coalesce(B.KOZLEMENY, '')) <> '' and position(upper(trim(B.KOZLEMENY)) in :V_KOZL) > 0
      order by char_length(trim(B.KOZLEMENY)) desc, B.BANKIMPAZON_ID + 0
      into :V_PARTNER, :V_ID do
      if (TIPUS = 0) then
        select 2, P.PARTNER_ID, P.NEV, :V_ID from PARTNEREK P
        where P.PARTNER_ID = :V_PARTNER and P.CEG_ID = :IN_CEG_ID and P.TOROLT = 0
        into :TIPUS, :PARTNER_ID, :NEV, :TO_ID;

  if (TIPUS = 0 and V_GIRO <> '') then
    for select A.PARTNER_ID, A.PBANKSZAMLA_ID from PBANKSZAMLAK A where A.GIRO_NORM = :V_GIRO
      order by A.PBANKSZAMLA_ID + 0 into :V_PARTNER, :V_ID do
      if (TIPUS = 0) then
        select 3, P.PARTNER_ID, P.NEV, :V_ID from PARTNEREK P
        where P.PARTNER_ID = :V_PARTNER and P.CEG_ID = :IN_CEG_ID and P.TOROLT = 0
        into :TIPUS, :PARTNER_ID, :NEV, :TO_ID;

  if (TIPUS = 0 and V_IBAN <> '') then
    for select A.PARTNER_ID, A.PBANKSZAMLA_ID from PBANKSZAMLAK A where A.IBAN_NORM = :V_IBAN
      order by A.PBANKSZAMLA_ID + 0 into :V_PARTNER, :V_ID do
      if (TIPUS = 0) then
        select 4, P.PARTNER_ID, P.NEV, :V_ID from PARTNEREK P
        where P.PARTNER_ID = :V_PARTNER and P.CEG_ID = :IN_CEG_ID and P.TOROLT = 0
        into :TIPUS, :PARTNER_ID, :NEV, :TO_ID;

  if (TIPUS = 0 and V_SWIFT <> '') then
    for select A.PARTNER_ID, A.PBANKSZAMLA_ID from PBANKSZAMLAK A where upper(trim(A.SWIFTCODE)) = :V_SWIFT
      order by A.PBANKSZAMLA_ID + 0 into :V_PARTNER, :V_ID do
      if (TIPUS = 0) then
        select 5, P.PARTNER_ID, P.NEV, :V_ID from PARTNEREK P
        where P.PARTNER_ID = :V_PARTNER and P.CEG_ID = :IN_CEG_ID and P.TOROLT = 0
        into :TIPUS, :PARTNER_ID, :NEV, :TO_ID;

  /* An address learned from a statement first, then the partner's own. */
  if (TIPUS = 0 and V_EMAIL <> '') then
    for select E.PARTNER_ID from PARTNER_BANKEMAIL E
      where upper(trim(E.EMAIL)) = :V_EMAIL and E.CEG_ID = :IN_CEG_ID
      order by E.BANKEMAIL_ID + 0 into :V_PARTNER do
      if (TIPUS = 0) then
        select 6, P.PARTNER_ID, P.NEV, P.PARTNER_ID from PARTNEREK P
        where P.PARTNER_ID = :V_PARTNER and P.CEG_ID = :IN_CEG_ID and P.TOROLT = 0
        into :TIPUS, :PARTNER_ID, :NEV, :TO_ID;

  if (TIPUS = 0 and V_EMAIL <> '') then
    select first 1 6, P.PARTNER_ID, P.NEV, P.PARTNER_ID from PARTNEREK P
    where upper(trim(P.EMAIL)) = :V_EMAIL and P.CEG_ID = :IN_CEG_ID and P.TOROLT = 0
    order by P.PARTNER_ID + 0
    into :TIPUS, :PARTNER_ID, :NEV, :TO_ID;

  if (TIPUS = 0 and V_NEV <> '') then
    select first 1 7, P.PARTNER_ID, P.NEV, P.PARTNER_ID from PARTNEREK P
    where upper(trim(P.NEV)) = :V_NEV and P.CEG_ID = :IN_CEG_ID and P.TOROLT = 0
    order by P.PARTNER_ID + 0
    into :TIPUS, :PARTNER_ID, :NEV, :TO_ID;

  if (TIPUS = 0 and V_NEV <> '') then
    for select B.PARTNER_ID, B.BANKIMPAZON_ID from PARTNER_BANKIMPAZON B
      where upper(trim(B.BANKIMPAZON)) = :V_NEV and B.CEG_ID = :IN_CEG_ID and trim(coalesce(B.KOZLEMENY, '')) = ''
      order by B.BANKIMPAZON_ID + 0 into :V_PARTNER, :V_ID do
      if (TIPUS = 0) then
        select 8, P.PARTNER_ID, P.NEV, :V_ID from PARTNEREK P
        where P.PARTNER_ID = :V_PARTNER and P.CEG_ID = :IN_CEG_ID and P.TOROLT = 0
        into :TIPUS, :PARTNER_ID, :NEV, :TO_ID;

  if (TIPUS <> 0) then
    suspend;
end^

set term ; ^

/* The accounts stored before the columns existed. */
update PBANKSZAMLAK set GIRO_NORM = nullif(rpad(replace(replace(trim(coalesce(BANKSZAMLASZAM_GIRO, '')), '-', ''), ' ', ''),
    24, '0'), rpad('', 24, '0')),
  IBAN_NORM = nullif(upper(replace(replace(trim(coalesce(BANKSZAMLASZAM_IBAN, '')), ' ', ''), '-', '')), '');
