/* A stored balance sheet in forints holds its assets ("EOSSZ") equal to its sources
   ("FOSSZ"), the figures as shown (a typed-over figure in place of the computed one).
   One row per statement that does not; a statement rounded to thousands or millions
   rounds each account apart and is left out. */
select M.CEG_ID, M.UZLETIEV_ID, M.MERLEG_ID,
       max(iif(S.AZONOSITO = 'EOSSZ', coalesce(R.TARGYEVMOD, R.TARGYEV, 0), null)) as ESZKOZOK,
       max(iif(S.AZONOSITO = 'FOSSZ', coalesce(R.TARGYEVMOD, R.TARGYEV, 0), null)) as FORRASOK
from MERLEGEK M
join MERLEGSOROK R on R.MERLEG_ID = M.MERLEG_ID
join MERLEGSABLONSOROK S on S.MERLEGSABLONSOR_ID = R.MERLEGSABLONSOR_ID
where M.KEREKITES = 0 and S.AZONOSITO in ('EOSSZ', 'FOSSZ')
group by M.CEG_ID, M.UZLETIEV_ID, M.MERLEG_ID
having count(*) = 2
   and max(iif(S.AZONOSITO = 'EOSSZ', coalesce(R.TARGYEVMOD, R.TARGYEV, 0), null))
       <> max(iif(S.AZONOSITO = 'FOSSZ', coalesce(R.TARGYEVMOD, R.TARGYEV, 0), null))
