with recursive H (HV) as (
  select cast(:DATUM1 as date) from RDB$DATABASE
  union all
  select dateadd(6 month to HV) from H where dateadd(6 month to HV) <= cast(:DATUM2 as date)
)
select dateadd(-1 day to dateadd(6 month to H.HV)) as DATUM,
       (select first 1 B.KAMAT from JBANKIALAPKAMATOK B
        where B.DATUM <= dateadd(-1 day to dateadd(6 month to H.HV))
        order by B.DATUM desc) as KAMAT
from H
order by 1
