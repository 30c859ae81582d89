/* The settlement prices a new count proposes (after the valuation code it uses).

   SP_LELTAR_ELSZAMOLOAR (IN_LELTAR_ID) sets every line's settlement price to what the
   warehouse's stock of the product is worth a piece on the count's day: the moving
   average of its cost (valuation method 6, SP_KERT_ERTEKEL). A product without stock or
   value there keeps the price the opening gave it (the product's settlement price). The
   count module runs it in the opening's transaction, right after SP_NEWLELTAR. */

set term ^ ;

create or alter procedure SP_LELTAR_ELSZAMOLOAR (IN_LELTAR_ID integer)
as
declare variable CEG integer;
declare variable RAKTAR integer;
declare variable DATUM date;
begin
  select CEG_ID, RAKTAR_ID, cast(DATUM as date) from LELTARAK where LELTAR_ID = :IN_LELTAR_ID and LEZARVA = 0
  into :CEG, :RAKTAR, :DATUM;
  if (CEG is null) then
    exit;
  execute procedure SP_KERT_ERTEKEL(:CEG, :RAKTAR, :DATUM, 6);
  update LELTARTETELEK LT set ELSZAMOLOAR =
    (select E.EGYSEGAR from KESZLETERTEKELES E where E.CONNECTION_ID = current_connection
       and E.RAKTAR_ID = :RAKTAR and E.TERMEK_ID = LT.TERMEK_ID)
  where LT.LELTAR_ID = :IN_LELTAR_ID
    and exists (select 1 from KESZLETERTEKELES E where E.CONNECTION_ID = current_connection
                  and E.RAKTAR_ID = :RAKTAR and E.TERMEK_ID = LT.TERMEK_ID and E.EGYSEGAR > 0);
end^

set term ; ^
