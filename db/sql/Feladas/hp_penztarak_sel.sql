/* The firm's cash desks that are neither deleted nor of strict accountability. */
select P.PENZTAR_ID, P.MEGNEVEZES
from PENZTARAK P
where P.CEG_ID = :CEG_ID and P.TOROLT = 0 and P.SZIGORU_SZAMADASU = 0
order by P.MEGNEVEZES
