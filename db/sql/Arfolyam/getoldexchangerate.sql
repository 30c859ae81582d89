select x.BEGIN_DATE, x.END_DATE, x.HAS_RATE, cast(list(x.DEVIZANEM, ',') as varchar(4000)) as DEV_LIST
from (
  select p.DEVIZANEM,
         coalesce(dateadd(1 day to l.LAST_DATE),
                  cast((cast(:CURRENT_YEAR as integer) - 1) || '-12-15' as date)) as BEGIN_DATE,
         current_date as END_DATE,
         iif(l.LAST_DATE is null, 0, 1) as HAS_RATE
  from PENZNEMEK p
  left join (select a.PENZNEM_ID, max(a.DATUM) as LAST_DATE
             from ARFOLYAMOK a
             where a.CEG_ID = :CEG_ID and a.DEVKER_ID = 0 and a.DATUM <= current_date
             group by a.PENZNEM_ID) l on l.PENZNEM_ID = p.PENZNEM_ID
  where p.PENZNEM_ID <> 1
) x
where x.HAS_RATE = 0 or x.BEGIN_DATE <= x.END_DATE
group by x.BEGIN_DATE, x.END_DATE, x.HAS_RATE
order by x.BEGIN_DATE
