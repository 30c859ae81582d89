/* The open strict-accounting cash desks of a site (null: every site). */
select P.PENZTAR_ID, P.MEGNEVEZES, PN.DEVIZANEM, P.PENZNEM_ID
from PENZTARAK P
left join PENZNEMEK PN on PN.PENZNEM_ID = P.PENZNEM_ID
where P.CEG_ID = :CEG_ID
  and (cast(:TELEPHELY_ID as integer) is null or P.TELEPHELY_ID = cast(:TELEPHELY_ID as integer))
  and P.SZIGORU_SZAMADASU = 1
  and P.LEZARVA = 0
  and P.TOROLT = 0
order by P.MEGNEVEZES
