/* The sums the ledger keeps equal its lines. The turnover per year, account and day
   (FK_SZAMLAOSSZEGEK) against V_FK_SZAMLAOSSZEGEK_SOROK (the debit and credit sums of
   OSSZEG_BASE over the final, not deleted entries' lines whose item group has that
   fulfilment date), and the balances per year, account and currency pair
   (FK_SZAMLAEGYENLEGEK) against V_FK_SZAMLAEGYENLEGEK_SOROK (the book and entry amounts
   times the balance factor, whatever the dates). Returns each row where they differ, with
   both, named by the table it belongs to. */
select cast('FK_SZAMLAOSSZEGEK' as varchar(31)) as TABLA, coalesce(S.UZLETIEV_ID, L.UZLETIEV_ID) as UZLETIEV_ID,
  coalesce(S.FOKONYVISZAMLA, L.FOKONYVISZAMLA) as FOKONYVISZAMLA, coalesce(S.NAP, L.NAP) as NAP,
  cast(null as integer) as BASEPENZNEM_ID, cast(null as integer) as KONYVELPENZNEM_ID,
  S.TARTOZIK, S.KOVETEL, L.TARTOZIK as SOROK_TARTOZIK, L.KOVETEL as SOROK_KOVETEL,
  cast(null as numeric(18,4)) as T_KONYVEL, cast(null as numeric(18,4)) as K_KONYVEL,
  cast(null as numeric(18,4)) as SOROK_T_KONYVEL, cast(null as numeric(18,4)) as SOROK_K_KONYVEL
from FK_SZAMLAOSSZEGEK S
full join V_FK_SZAMLAOSSZEGEK_SOROK L
  on L.UZLETIEV_ID = S.UZLETIEV_ID and L.FOKONYVISZAMLA = S.FOKONYVISZAMLA and L.NAP = S.NAP
where coalesce(S.TARTOZIK, 0) <> coalesce(L.TARTOZIK, 0) or coalesce(S.KOVETEL, 0) <> coalesce(L.KOVETEL, 0)
union all
select 'FK_SZAMLAEGYENLEGEK', coalesce(E.UZLETIEV_ID, L.UZLETIEV_ID), coalesce(E.FOKONYVISZAMLA, L.FOKONYVISZAMLA),
  null, coalesce(E.BASEPENZNEM_ID, L.BASEPENZNEM_ID), coalesce(E.KONYVELPENZNEM_ID, L.KONYVELPENZNEM_ID),
  E.T_BASE, E.K_BASE, L.T_BASE, L.K_BASE, E.T_KONYVEL, E.K_KONYVEL, L.T_KONYVEL, L.K_KONYVEL
from FK_SZAMLAEGYENLEGEK E
full join V_FK_SZAMLAEGYENLEGEK_SOROK L
  on L.UZLETIEV_ID = E.UZLETIEV_ID and L.FOKONYVISZAMLA = E.FOKONYVISZAMLA and L.BASEPENZNEM_ID = E.BASEPENZNEM_ID
  and L.KONYVELPENZNEM_ID = E.KONYVELPENZNEM_ID
where coalesce(E.T_BASE, 0) <> coalesce(L.T_BASE, 0) or coalesce(E.K_BASE, 0) <> coalesce(L.K_BASE, 0)
  or coalesce(E.T_KONYVEL, 0) <> coalesce(L.T_KONYVEL, 0) or coalesce(E.K_KONYVEL, 0) <> coalesce(L.K_KONYVEL, 0)
