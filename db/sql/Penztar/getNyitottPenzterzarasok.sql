/* The open periods of the firm's cash desks without strict numbering that are neither
   archived nor deleted, on one site (null: every site). */
select cast(P.MEGNEVEZES || ' (' || coalesce(PN.DEVIZANEM, '') || ')' as varchar(60)) as MEGNEVEZES,
       Z.PENZTARZARAS_ID, P.PENZTAR_ID
from PENZTARZARASOK Z
join PENZTARAK P on P.PENZTAR_ID = Z.PENZTAR_ID
left join PENZNEMEK PN on PN.PENZNEM_ID = P.PENZNEM_ID
where Z.ZARAS is null and P.CEG_ID = :CURRENT_CEG_ID and P.SZIGORU_SZAMADASU = 0 and P.LEZARVA = 0
  and P.TOROLT = 0 and (cast(:TELEPHELY_ID as integer) is null or P.TELEPHELY_ID = cast(:TELEPHELY_ID as integer))
order by 1
