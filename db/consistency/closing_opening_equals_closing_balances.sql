/* A year closed and opened by its full-year closing run: the next year's opening entry
   holds every balance-sheet account (classes 1-4, the year's closing and opening
   accounts 49 left out) at the closed year's balance before its balance closing, in book
   amounts. One row per run and account that differ. */
with ZARASOK as (
  select CEG_ID, UZLETIEV_ID, KONYV_ZARAS_ID, KONYV_NYITAS_ID from FK_ZARAS
  where TELJES_EV_ZARAS = 1 and KONYV_ZARAS_ID is not null and KONYV_NYITAS_ID is not null),
SOROK as (
  select K.KONYVELES_ID, K.UZLETIEV_ID, trim(T.T_FKVSZ) as FKVSZ, T.OSSZEG_BASE as OSSZEG
  from KONYVELESEK K
  join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
  join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
  join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
  where K.ELOROGZITES = 0 and K.TOROLT = 0 and T.T_FKVSZ is not null
  union all
  select K.KONYVELES_ID, K.UZLETIEV_ID, trim(T.K_FKVSZ), -T.OSSZEG_BASE
  from KONYVELESEK K
  join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
  join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
  join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
  where K.ELOROGZITES = 0 and K.TOROLT = 0 and T.K_FKVSZ is not null),
EGYENLEGEK as (
  select Z.CEG_ID, Z.UZLETIEV_ID, S.FKVSZ, S.OSSZEG as ZARO, 0 as NYITO
  from ZARASOK Z join SOROK S on S.UZLETIEV_ID = Z.UZLETIEV_ID and S.KONYVELES_ID <> Z.KONYV_ZARAS_ID
  union all
  select Z.CEG_ID, Z.UZLETIEV_ID, S.FKVSZ, 0, S.OSSZEG
  from ZARASOK Z join SOROK S on S.KONYVELES_ID = Z.KONYV_NYITAS_ID)
select CEG_ID, UZLETIEV_ID, FKVSZ, sum(ZARO) as ZARO, sum(NYITO) as NYITO
from EGYENLEGEK
where substring(FKVSZ from 1 for 1) between '1' and '4' and FKVSZ not starting with '49'
group by CEG_ID, UZLETIEV_ID, FKVSZ
having abs(sum(ZARO) - sum(NYITO)) >= 0.005
