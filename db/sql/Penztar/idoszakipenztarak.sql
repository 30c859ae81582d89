/* The firm's cash desks that are not deleted, with their currency's sign and decimals. */
select P.PENZTAR_ID, cast(P.MEGNEVEZES || ' (' || coalesce(PN.DEVIZANEM, '') || ')' as varchar(46)) as MEGNEVEZES,
       P.PENZNEM_ID, PN.VALTOEGYSEG as TIZEDES, cast(PN.PENZEGYSEG_ROVID as varchar(15)) as JEL,
       coalesce(P.NYITOEGYENLEG, 0) as NYITOEGYENLEG
from PENZTARAK P left join PENZNEMEK PN on PN.PENZNEM_ID = P.PENZNEM_ID
where P.CEG_ID = :CURRENT_CEG_ID and P.TOROLT <> 1
order by P.MEGNEVEZES
