select T.*, cast('' as varchar(500)) as TH_CIM
from TELEPHELYEK T
where T.CEG_ID = :CEG_ID
  and (not exists (select 1 from USER_FIRMS UF where UF.USER_ID = :USER_ID)
       or exists (select 1
                  from USER_FIRMS UF
                  where UF.USER_ID = :USER_ID
                    and UF.CEG_ID = T.CEG_ID
                    and (UF.TELEPHELY_ID = T.TELEPHELY_ID or UF.TELEPHELY_ID is null)))
order by T.MEGNEVEZES
