/* The kept turnover per year, account and day (FK_SZAMLAOSSZEGEK) equals the lines
   (V_FK_SZAMLAOSSZEGEK_SOROK: the debit and credit sums of OSSZEG_BASE over the final,
   not deleted entries' lines whose item group has that fulfilment date). Returns each
   year, account and day where they differ, with both (null: none kept, or no line).
   The two sides are put together by grouping, not by an outer join: the engine would
   read the view once for every kept row. */
select UZLETIEV_ID, FOKONYVISZAMLA, NAP,
  iif(sum(KEPT) = 0, null, sum(TARTOZIK)) as TARTOZIK, iif(sum(KEPT) = 0, null, sum(KOVETEL)) as KOVETEL,
  iif(sum(LINES) = 0, null, sum(SOROK_TARTOZIK)) as SOROK_TARTOZIK, iif(sum(LINES) = 0, null, sum(SOROK_KOVETEL)) as SOROK_KOVETEL
from (
  select S.UZLETIEV_ID, S.FOKONYVISZAMLA, S.NAP, 1 as KEPT, 0 as LINES, coalesce(S.TARTOZIK, 0) as TARTOZIK,
    coalesce(S.KOVETEL, 0) as KOVETEL, 0 as SOROK_TARTOZIK, 0 as SOROK_KOVETEL
  from FK_SZAMLAOSSZEGEK S
  union all
  select L.UZLETIEV_ID, L.FOKONYVISZAMLA, L.NAP, 0, 1, 0, 0, coalesce(L.TARTOZIK, 0), coalesce(L.KOVETEL, 0)
  from V_FK_SZAMLAOSSZEGEK_SOROK L)
group by UZLETIEV_ID, FOKONYVISZAMLA, NAP
having sum(TARTOZIK) <> sum(SOROK_TARTOZIK) or sum(KOVETEL) <> sum(SOROK_KOVETEL)
