/* The firm's bank-transfer settlements in the range; a settlement of a pro-forma invoice
   counts for the invoice made from it. */
select K.KIEGYENLITES_ID, K.DATUM, K.OSSZEG, K.BANKTRANAZON, K.FKVSZ,
  coalesce((select first 1 S2.SZAMLA_ID from SZAMLAK S2 where S2.PROFORMASZAMLA_ID = S.SZAMLA_ID
            and S.SZAMLACSOPORT_ID <> 1 order by S2.SZAMLA_ID), S.SZAMLA_ID) as SZAMLA_ID
from KIEGYENLITESEK K
join SZAMLAK S on S.SZAMLA_ID = K.SZAMLA_ID
where K.CEG_ID = :CEG_ID and K.ATUTALAS = 1 and K.DATUM between :METTOL and :MEDDIG
  and (:CSAKFELADATLAN = 0 or K.FELADVA is null)
order by K.DATUM, K.KIEGYENLITES_ID
