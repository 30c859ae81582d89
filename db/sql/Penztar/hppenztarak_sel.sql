/* The cash desks a voucher of the firm may be written on: not archived, not deleted, of
   the given site (null: every site). */
select P.PENZTAR_ID, P.MEGNEVEZES
from PENZTARAK P
where P.CEG_ID = :CURRENT_CEG_ID and P.TOROLT = 0 and P.LEZARVA = 0
  and (cast(:TELEPHELY_ID as integer) is null or P.TELEPHELY_ID = cast(:TELEPHELY_ID as integer))
order by P.MEGNEVEZES
