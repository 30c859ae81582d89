/* The firm's petty-cash journals of a business year. */
select N.NAPLO_ID, N.MEGNEVEZES, N.PENZNEM_ID, N.FOKONYVISZAM
from NAPLOK N
where N.CEG_ID = :CEG_ID and N.UZLETIEV_ID = :UZLETIEV_ID and N.NAPLOTIPUS_ID = 6
order by N.MEGNEVEZES
