select B.AFABONTAS_ID, B.AFABONT_AZONOSITO, B.MEGNEVEZES, B.HATALYOS_TOL, B.HATALYOS_IG
from AFABONTASOK B
where extract(year from B.HATALYOS_TOL) <= :IN_YEAR
  and (B.HATALYOS_IG is null or extract(year from B.HATALYOS_IG) >= :IN_YEAR)
  and (B.OSSZESAFA = 1 or exists(select 1 from AFABONTAFAKULCS K
                                 where K.AFABONTAS_ID = B.AFABONTAS_ID and K.AFAKULCS_ID = :AFAKULCS_ID))
  and bin_and(B.FOLYOSZAMLAJELLEG, :JELLEG_BIT) <> 0
  and bin_and(B.AFATIPUS, :AFATIPUS_BIT) <> 0
order by B.AFABONT_AZONOSITO, B.HATALYOS_TOL
