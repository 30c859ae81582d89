select first 1 AFABONTAS_ID
from AFABONTASOK
where AFABONT_AZONOSITO = :AZONOSITO
  and HATALYOS_TOL <= cast(:DATUM as date)
  and (HATALYOS_IG is null or HATALYOS_IG >= cast(:DATUM as date))
order by HATALYOS_TOL desc, AFABONTAS_ID
