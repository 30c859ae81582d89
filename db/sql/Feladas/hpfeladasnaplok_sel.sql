/* The cash journals of a year in the cash desk's currency or without one. */
select N.NAPLO_ID, N.MEGNEVEZES, N.NAPLOTIPUS_ID, N.PENZNEM_ID, N.FOKONYVISZAM
from NAPLOK N
where N.CEG_ID = :CEG_ID
  and N.UZLETIEV_ID = :UZLETIEV_ID
  and N.NAPLOTIPUS_ID = 6
  and (N.PENZNEM_ID is null or N.PENZNEM_ID = :PENZNEM_ID)
order by N.MEGNEVEZES
