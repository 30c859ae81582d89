/* Own lines of a pro-forma that came from delivery notes. */
select count(*) as COUNTER
from SZAMLATETELEK
where SZAMLA_ID = :SZAMLA_ID and SAJAT = 1 and SZALLITOTETEL_ID is not null
