/* An invoice's interest data with one row per settlement in date order (none: one row
   without a settlement). VALTOEGYSEG: the decimals of the invoice currency. */
select S.PARTNER_ID, S.PENZNEM_ID, S.KAMATMOD_ID, S.KAMATSZAZ, S.FIZETENDO, S.SZ_FIZHAT,
  coalesce(PN.VALTOEGYSEG, 0) as VALTOEGYSEG, K.DATUM, K.OSSZEG
from SZAMLAK S
left join PENZNEMEK PN on PN.PENZNEM_ID = S.PENZNEM_ID
left join KIEGYENLITESEK K on K.SZAMLA_ID = coalesce(S.PROFORMASZAMLA_ID, S.SZAMLA_ID)
where S.SZAMLA_ID = :SZAMLA_ID
order by K.DATUM, K.KIEGYENLITES_ID
