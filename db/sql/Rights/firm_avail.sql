select distinct C.CEGNEV, T.MEGNEVEZES, C.CEG_ID, T.TELEPHELY_ID, cast(:USER_ID as integer) as USER_ID
from CEGEK C
join TELEPHELYEK T on T.CEG_ID = C.CEG_ID
where C.AKTIV = 1
  and not exists (select 1 from USER_FIRMS UF
                  where UF.USER_ID = :USER_ID and UF.CEG_ID = C.CEG_ID
                    and (UF.TELEPHELY_ID = T.TELEPHELY_ID or UF.TELEPHELY_ID is null))
order by C.CEGNEV, T.MEGNEVEZES
