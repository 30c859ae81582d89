/* SP_CHANGE_SZ_FORMATUM (IN_SZAMLA_ID): brings an open invoice's stored lines in line with
   its printing languages (the layout itself is only the report the invoice prints with).
   Each own product line's second-language description MEGNEVEZES_IDEGEN becomes the
   product's invoice name in the invoice's second language (its translation: NYELV_SZOVEGEK
   of products, TABLE_ID 3, FIELD_ID 1) when that language is not Hungarian (1) and a
   translation exists, else the product's invoice name (its name when that is empty); an
   invoice without a second language keeps no second-language descriptions. The
   first-language description stays as the user left it; free-text and advance lines and
   closed invoices are not touched. */
set term ^ ;

create or alter procedure SP_CHANGE_SZ_FORMATUM (IN_SZAMLA_ID integer)
as
declare variable NY2 integer;
begin
  if (not exists(select 1 from SZAMLAK where SZAMLA_ID = :IN_SZAMLA_ID and LEZARVA = 0)) then
    exit;
  select NYELV2_ID from SZAMLAK where SZAMLA_ID = :IN_SZAMLA_ID into :NY2;
  update SZAMLATETELEK T
  set MEGNEVEZES_IDEGEN = iif(:NY2 is null, null,
        coalesce((select SZ.SZOVEG from NYELV_SZOVEGEK SZ
                  where :NY2 <> 1 and SZ.NYELV_ID = :NY2 and SZ.TABLE_ID = 3 and SZ.PRKEY = T.TERMEK_ID
                    and SZ.FIELD_ID = 1),
                 (select coalesce(nullif(trim(P.SZAMLANEV), ''), P.MEGNEVEZES) from TERMEKEK P
                  where P.TERMEK_ID = T.TERMEK_ID)))
  where T.SZAMLA_ID = :IN_SZAMLA_ID and T.SAJAT = 1 and T.TERMEK_ID is not null and T.ELOLEGSZAMLA_ID is null;
end^

set term ; ^
