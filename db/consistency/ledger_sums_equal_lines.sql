/* The kept turnover per year, account and day (FK_SZAMLAOSSZEGEK) equals the lines: the
   debit and credit sums of OSSZEG_BASE over the final, not deleted entries' lines whose
   item group has that fulfilment date. Returns each year, account and day where they
   differ, with both. */
select coalesce(S.UZLETIEV_ID, L.UZLETIEV_ID) as UZLETIEV_ID, coalesce(S.FOKONYVISZAMLA, L.FKVSZ) as FOKONYVISZAMLA,
  coalesce(S.NAP, L.NAP) as NAP, S.TARTOZIK, S.KOVETEL, L.T as SOROK_TARTOZIK, L.K as SOROK_KOVETEL
from FK_SZAMLAOSSZEGEK S
full join (
  select x.UZLETIEV_ID, x.FKVSZ, x.NAP, sum(x.T) as T, sum(x.K) as K
  from (
    select K.UZLETIEV_ID, T.T_FKVSZ as FKVSZ, C.EFTDATUM as NAP, cast(T.OSSZEG_BASE as numeric(18,4)) as T,
      cast(0 as numeric(18,4)) as K
    from KONYVELESEK K
    join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
    join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
    join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
    where K.ELOROGZITES = 0 and K.TOROLT = 0 and C.EFTDATUM is not null and T.T_FKVSZ is not null
    union all
    select K.UZLETIEV_ID, T.K_FKVSZ, C.EFTDATUM, 0, cast(T.OSSZEG_BASE as numeric(18,4))
    from KONYVELESEK K
    join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
    join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
    join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
    where K.ELOROGZITES = 0 and K.TOROLT = 0 and C.EFTDATUM is not null and T.K_FKVSZ is not null
  ) x
  group by x.UZLETIEV_ID, x.FKVSZ, x.NAP
) L on L.UZLETIEV_ID = S.UZLETIEV_ID and L.FKVSZ = S.FOKONYVISZAMLA and L.NAP = S.NAP
where coalesce(S.TARTOZIK, 0) <> coalesce(L.T, 0) or coalesce(S.KOVETEL, 0) <> coalesce(L.K, 0)
