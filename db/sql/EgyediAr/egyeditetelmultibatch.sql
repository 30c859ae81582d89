execute block (
  IN_EGYEDIAR_ID integer = :INN_EGYEDIAR_ID, IN_TERMEK_IDS varchar(500) = :INN_TERMEK_IDS,
  IN_KEDV numeric(18,4) = :INN_KEDV, IN_MINDARABSZAM numeric(18,6) = :INN_MINDARABSZAM,
  IN_CEG_ID integer = :CURRENT_CEG_ID)
as
  declare variable PENZNEM1 integer;
  declare variable PENZNEM2 integer;
  declare variable DEC1 smallint;
  declare variable DEC2 smallint;
  declare variable REST varchar(501);
  declare variable POS integer;
  declare variable ID integer;
  declare variable AR numeric(18,4);
  declare variable AR2 numeric(18,4);
begin
  /* Adds the products of a comma-separated key list to a special-price list at one
     percentage: each price is the product's price * (100 - percentage) / 100, rounded to
     the master-data decimals of the firm's currencies. A surcharge (negative percentage)
     is priced the same way, as the item dialog shows it. A product already on the list
     with the same minimum quantity is overwritten. */
  select PENZNEM_ID, PENZNEM_2_ID from CEGEK where CEG_ID = :IN_CEG_ID into :PENZNEM1, :PENZNEM2;
  select TIZEDES from SP_TORZSTIZEDES(:IN_CEG_ID, :PENZNEM1) into :DEC1;
  DEC2 = 0;
  if (coalesce(PENZNEM2, 0) > 0) then
    select TIZEDES from SP_TORZSTIZEDES(:IN_CEG_ID, :PENZNEM2) into :DEC2;
  REST = coalesce(IN_TERMEK_IDS, '') || ',';
  while (REST <> '') do
  begin
    POS = position(',' in REST);
    ID = null;
    if (trim(substring(REST from 1 for POS - 1)) similar to '[0-9]{1,9}') then
      ID = cast(trim(substring(REST from 1 for POS - 1)) as integer);
    REST = substring(REST from POS + 1);
    if (ID is not null) then
    begin
      AR = null;
      AR2 = null;
      select FOGYAR, FOGYAR_2 from TERMEKEK where TERMEK_ID = :ID into :AR, :AR2;
      if (row_count > 0) then
      begin
        if (AR > 0 and IN_KEDV <> 0) then
          AR = round(AR * (100 - IN_KEDV) / 100, coalesce(DEC1, 0));
        if (coalesce(PENZNEM2, 0) > 0 and AR2 > 0 and IN_KEDV <> 0) then
          AR2 = round(AR2 * (100 - IN_KEDV) / 100, coalesce(DEC2, 0));
        update or insert into EGYEDIARTETELEK (EGYEDIAR_ID, TERMEK_ID, KEDVEZMENY, FOGYAR, FOGYAR_2, MINDARABSZAM)
          values (:IN_EGYEDIAR_ID, :ID, :IN_KEDV, coalesce(:AR, 0), :AR2, coalesce(:IN_MINDARABSZAM, 0))
          matching (EGYEDIAR_ID, TERMEK_ID, MINDARABSZAM);
      end
    end
  end
end
