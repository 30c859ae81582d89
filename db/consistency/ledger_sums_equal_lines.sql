/* The kept turnover per year, account and day (FK_SZAMLAOSSZEGEK) equals the lines
   (V_FK_SZAMLAOSSZEGEK_SOROK: the debit and credit sums of OSSZEG_BASE over the final,
   not deleted entries' lines whose item group has that fulfilment date). Returns each
   year, account and day where they differ, with both. */
select coalesce(S.UZLETIEV_ID, L.UZLETIEV_ID) as UZLETIEV_ID, coalesce(S.FOKONYVISZAMLA, L.FOKONYVISZAMLA) as FOKONYVISZAMLA,
  coalesce(S.NAP, L.NAP) as NAP, S.TARTOZIK, S.KOVETEL, L.TARTOZIK as SOROK_TARTOZIK, L.KOVETEL as SOROK_KOVETEL
from FK_SZAMLAOSSZEGEK S
full join V_FK_SZAMLAOSSZEGEK_SOROK L
  on L.UZLETIEV_ID = S.UZLETIEV_ID and L.FOKONYVISZAMLA = S.FOKONYVISZAMLA and L.NAP = S.NAP
where coalesce(S.TARTOZIK, 0) <> coalesce(L.TARTOZIK, 0) or coalesce(S.KOVETEL, 0) <> coalesce(L.KOVETEL, 0)
