/* General journals of a year in the year's currency (or without one). */
select N.NAPLO_ID, N.MEGNEVEZES, N.NAPLOTIPUS_ID
from NAPLOK N
  join UZLETIEVEK U on U.UZLETIEV_ID = N.UZLETIEV_ID
where N.CEG_ID = :CEG_ID
  and N.UZLETIEV_ID = :P_UZLETIEV_ID
  and N.NAPLOTIPUS_ID = 0
  and (N.PENZNEM_ID is null or N.PENZNEM_ID = U.PENZNEM_ID)
order by N.MEGNEVEZES
