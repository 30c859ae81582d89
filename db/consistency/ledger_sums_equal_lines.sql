/* The sums the ledger keeps equal its lines. The turnover per year, account and day
   (FK_SZAMLAOSSZEGEK) against V_FK_SZAMLAOSSZEGEK_SOROK (the debit and credit sums of
   OSSZEG_BASE over the final, not deleted entries' lines whose item group has that
   fulfilment date), and the balances per year, account and currency pair
   (FK_SZAMLAEGYENLEGEK) against V_FK_SZAMLAEGYENLEGEK_SOROK (the book and entry amounts
   times the balance factor, whatever the dates). Returns each row where they differ, with
   both (null: none kept, or no line), named by the table it belongs to.
   The two sides are put together by grouping, not by an outer join: the engine would
   read the view once for every kept row. */
select cast('FK_SZAMLAOSSZEGEK' as varchar(31)) as TABLA, UZLETIEV_ID, FOKONYVISZAMLA, NAP,
  cast(null as integer) as BASEPENZNEM_ID, cast(null as integer) as KONYVELPENZNEM_ID,
  iif(sum(KEPT) = 0, null, sum(TARTOZIK)) as TARTOZIK, iif(sum(KEPT) = 0, null, sum(KOVETEL)) as KOVETEL,
  iif(sum(LINES) = 0, null, sum(SOROK_TARTOZIK)) as SOROK_TARTOZIK, iif(sum(LINES) = 0, null, sum(SOROK_KOVETEL)) as SOROK_KOVETEL,
  cast(null as numeric(18,4)) as T_KONYVEL, cast(null as numeric(18,4)) as K_KONYVEL,
  cast(null as numeric(18,4)) as SOROK_T_KONYVEL, cast(null as numeric(18,4)) as SOROK_K_KONYVEL
from (
  select S.UZLETIEV_ID, S.FOKONYVISZAMLA, S.NAP, 1 as KEPT, 0 as LINES, coalesce(S.TARTOZIK, 0) as TARTOZIK,
    coalesce(S.KOVETEL, 0) as KOVETEL, 0 as SOROK_TARTOZIK, 0 as SOROK_KOVETEL
  from FK_SZAMLAOSSZEGEK S
  union all
  select L.UZLETIEV_ID, L.FOKONYVISZAMLA, L.NAP, 0, 1, 0, 0, coalesce(L.TARTOZIK, 0), coalesce(L.KOVETEL, 0)
  from V_FK_SZAMLAOSSZEGEK_SOROK L)
group by UZLETIEV_ID, FOKONYVISZAMLA, NAP
having sum(TARTOZIK) <> sum(SOROK_TARTOZIK) or sum(KOVETEL) <> sum(SOROK_KOVETEL)
union all
select 'FK_SZAMLAEGYENLEGEK', UZLETIEV_ID, FOKONYVISZAMLA, null, BASEPENZNEM_ID, KONYVELPENZNEM_ID,
  iif(sum(KEPT) = 0, null, sum(T_BASE)), iif(sum(KEPT) = 0, null, sum(K_BASE)),
  iif(sum(LINES) = 0, null, sum(SOROK_T_BASE)), iif(sum(LINES) = 0, null, sum(SOROK_K_BASE)),
  iif(sum(KEPT) = 0, null, sum(T_KONYVEL)), iif(sum(KEPT) = 0, null, sum(K_KONYVEL)),
  iif(sum(LINES) = 0, null, sum(SOROK_T_KONYVEL)), iif(sum(LINES) = 0, null, sum(SOROK_K_KONYVEL))
from (
  select E.UZLETIEV_ID, E.FOKONYVISZAMLA, E.BASEPENZNEM_ID, E.KONYVELPENZNEM_ID, 1 as KEPT, 0 as LINES,
    coalesce(E.T_BASE, 0) as T_BASE, coalesce(E.K_BASE, 0) as K_BASE, coalesce(E.T_KONYVEL, 0) as T_KONYVEL,
    coalesce(E.K_KONYVEL, 0) as K_KONYVEL, cast(0 as numeric(18,4)) as SOROK_T_BASE, cast(0 as numeric(18,4)) as SOROK_K_BASE,
    cast(0 as numeric(18,4)) as SOROK_T_KONYVEL, cast(0 as numeric(18,4)) as SOROK_K_KONYVEL
  from FK_SZAMLAEGYENLEGEK E
  union all
  select L.UZLETIEV_ID, L.FOKONYVISZAMLA, L.BASEPENZNEM_ID, L.KONYVELPENZNEM_ID, 0, 1, 0, 0, 0, 0,
    coalesce(L.T_BASE, 0), coalesce(L.K_BASE, 0), coalesce(L.T_KONYVEL, 0), coalesce(L.K_KONYVEL, 0)
  from V_FK_SZAMLAEGYENLEGEK_SOROK L)
group by UZLETIEV_ID, FOKONYVISZAMLA, BASEPENZNEM_ID, KONYVELPENZNEM_ID
having sum(T_BASE) <> sum(SOROK_T_BASE) or sum(K_BASE) <> sum(SOROK_K_BASE)
  or sum(T_KONYVEL) <> sum(SOROK_T_KONYVEL) or sum(K_KONYVEL) <> sum(SOROK_K_KONYVEL)
