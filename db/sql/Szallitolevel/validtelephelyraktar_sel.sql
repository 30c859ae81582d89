/* The lines of a stock document whose warehouse belongs to another site than the
   document's (an empty site counts as 0). */
select count(*) as DB
from SZALLITOTETELEK T
join RAKTARAK R on R.RAKTAR_ID = T.RAKTAR_ID
join SZALLITOLEVELEK S on S.SZALLITOLEVEL_ID = T.SZALLITOLEVEL_ID
where T.SZALLITOLEVEL_ID = :SZALLITOLEVEL_ID and R.TELEPHELY_ID <> coalesce(S.TELEPHELY_ID, 0)
