execute block (IN_EGYEDIAR_ID integer = :INN_EGYEDIAR_ID, IN_CEG_ID integer = :CURRENT_CEG_ID)
as
  declare variable PENZNEM1 integer;
  declare variable PENZNEM2 integer;
  declare variable DEC1 smallint;
  declare variable DEC2 smallint;
begin
  /* Every item of the list priced again from its product's current prices and its
     percentage (a surcharge too); a percentage of 0 or a product without a price takes
     the product's price. Without a second currency the item takes the product's second
     price as it is. */
  select PENZNEM_ID, PENZNEM_2_ID from CEGEK where CEG_ID = :IN_CEG_ID into :PENZNEM1, :PENZNEM2;
  select TIZEDES from SP_TORZSTIZEDES(:IN_CEG_ID, :PENZNEM1) into :DEC1;
  DEC2 = 0;
  if (coalesce(PENZNEM2, 0) > 0) then
    select TIZEDES from SP_TORZSTIZEDES(:IN_CEG_ID, :PENZNEM2) into :DEC2;
  update EGYEDIARTETELEK I set
    I.FOGYAR = (select iif(T.FOGYAR > 0 and I.KEDVEZMENY <> 0,
                           round(T.FOGYAR * (100 - I.KEDVEZMENY) / 100, coalesce(:DEC1, 0)), coalesce(T.FOGYAR, 0))
                from TERMEKEK T where T.TERMEK_ID = I.TERMEK_ID),
    I.FOGYAR_2 = (select iif(coalesce(:PENZNEM2, 0) > 0 and T.FOGYAR_2 > 0 and I.KEDVEZMENY <> 0,
                             round(T.FOGYAR_2 * (100 - I.KEDVEZMENY) / 100, coalesce(:DEC2, 0)), T.FOGYAR_2)
                  from TERMEKEK T where T.TERMEK_ID = I.TERMEK_ID)
  where I.EGYEDIAR_ID = :IN_EGYEDIAR_ID;
end
