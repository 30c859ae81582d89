/* Every line of a final entry is on postable accounts of its entry's business year (a
   line on an account the year's chart lacks, or on a main account, is missing from the
   trial balance and the balance sheet). One row per line and side that breaks it. */
select X.CEG_ID, X.UZLETIEV_ID, X.KONYVELES_ID, X.KONYVELESTETEL_ID, X.OLDAL, X.FKVSZ
from (select K.CEG_ID, K.UZLETIEV_ID, K.KONYVELES_ID, T.KONYVELESTETEL_ID, cast('T' as char(1)) as OLDAL,
             T.T_FKVSZ as FKVSZ
      from KONYVELESEK K
      join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
      join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
      join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
      where K.ELOROGZITES = 0 and T.T_FKVSZ is not null
      union all
      select K.CEG_ID, K.UZLETIEV_ID, K.KONYVELES_ID, T.KONYVELESTETEL_ID, 'K', T.K_FKVSZ
      from KONYVELESEK K
      join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
      join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
      join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
      where K.ELOROGZITES = 0 and T.K_FKVSZ is not null) X
where not exists (select 1 from SZAMLATUKROK A
                  where A.UZLETIEV_ID = X.UZLETIEV_ID and A.FOKONYVISZAMLA = X.FKVSZ and A.JELLEG = 1)
