/* Whether entries were posted in the year: a journal of the year with a serial above 0. */
select count(*) as DB
from NAPLOK N
join NAPLOSORSZAMOK S on S.NAPLO_ID = N.NAPLO_ID
where N.UZLETIEV_ID = :UZLETIEV_ID and S.SORSZAM > 0
