/* The price list of a product for a partner, a day and a quantity: the product's list price
   (TIPUS 0) and every special price that applies (partner price, promotions, quantity
   discount: the special-price kind), ordered by kind. */
select TIPUS, FOGYAR, FOGYAR_2, KEZDETE, VEGE,
       case TIPUS when 0 then 'Törzsár' when 1 then 'Egyedi ár' when 2 then 'Akció'
                  when 3 then 'Mennyiségi kedvezmény' when 4 then 'Partner akció' else '' end as MEGNEVEZES
from (select 0 as TIPUS, OUT_FOGYAR as FOGYAR, OUT_FOGYAR_2 as FOGYAR_2, OUT_KEZDETE as KEZDETE, OUT_VEGE as VEGE
      from SP_QRY_GETTERMEKARAK(:CURRENT_CEG_ID, :PARTNER_ID, :TERMEK_ID, :DATUM, :DARAB, 1)
      union all
      select OUT_EGYEDIARCSOPORT_ID, OUT_FOGYAR, OUT_FOGYAR_2, OUT_KEZDETE, OUT_VEGE
      from SP_QRY_GETTERMEKARAK(:CURRENT_CEG_ID, :PARTNER_ID, :TERMEK_ID, :DATUM, :DARAB, 0))
order by TIPUS
