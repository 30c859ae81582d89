/* The balance of every account of the year's chart over the final, not deleted entries
   whose item group's fulfilment date lies in the period; economic-event groups that touch
   one of the three given accounts on either side are left out (the closing's own entries). */
select S.SZAMLATUKOR_ID, S.FOKONYVISZAMLA,
  coalesce(B.TARTOZIK, 0) as TARTOZIK, coalesce(B.KOVETEL, 0) as KOVETEL,
  coalesce(B.TARTOZIK, 0) - coalesce(B.KOVETEL, 0) as EGYENLEG
from SZAMLATUKROK S
left join (
  select x.FKSZ, sum(x.T) as TARTOZIK, sum(x.K) as KOVETEL
  from (
    select T.T_FKVSZ as FKSZ, T.OSSZEG_BASE as T, cast(0 as numeric(18,4)) as K, T.KTETELGAZDESEMCSOPORT_ID as GID
    from KONYVELESEK K
    join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
    join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
    join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
    where K.UZLETIEV_ID = :UZLETIEV_ID and K.ELOROGZITES = 0 and K.TOROLT = 0 and T.T_FKVSZ is not null
      and C.EFTDATUM between :DATUMTOL and :DATUMIG
    union all
    select T.K_FKVSZ, cast(0 as numeric(18,4)), T.OSSZEG_BASE, T.KTETELGAZDESEMCSOPORT_ID
    from KONYVELESEK K
    join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
    join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
    join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
    where K.UZLETIEV_ID = :UZLETIEV_ID and K.ELOROGZITES = 0 and K.TOROLT = 0 and T.K_FKVSZ is not null
      and C.EFTDATUM between :DATUMTOL and :DATUMIG
  ) x
  where not exists (select 1 from KONYVELESTETELEK X2 where X2.KTETELGAZDESEMCSOPORT_ID = x.GID
                      and (X2.T_FKVSZ in (:ZAROFKVSZ, :EREDMENYFKVSZ, :ADOZOTTEREDMENYFKVSZ)
                           or X2.K_FKVSZ in (:ZAROFKVSZ, :EREDMENYFKVSZ, :ADOZOTTEREDMENYFKVSZ)))
  group by x.FKSZ
) B on B.FKSZ = S.FOKONYVISZAMLA
where S.UZLETIEV_ID = :UZLETIEV_ID
order by S.FOKONYVISZAMLA
