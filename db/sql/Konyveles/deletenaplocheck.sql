/* Why a journal cannot be deleted: one row per reason. 1: business events use it (their
   names, distinct, joined by ", ", at most 500 characters); 3: entries were posted into it
   (its serial counter is above 0). */
select 1 as OK, cast(left(list(distinct G.MEGNEVEZES, ', '), 500) as varchar(500)) as NEVEK
from GAZDASAGIESEMENYEK G
where G.NAPLO_ID = :NAPLO_ID
having count(*) > 0
union all
select 3 as OK, cast(null as varchar(500)) as NEVEK
from NAPLOSORSZAMOK S
where S.NAPLO_ID = :NAPLO_ID and S.SORSZAM > 0
