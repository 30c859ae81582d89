/* The trial balance of every business year balances: the final entries' debits equal
   their credits in book amounts. One row per firm and year that does not. */
select K.CEG_ID, K.UZLETIEV_ID,
       sum(iif(T.T_FKVSZ is null, 0, T.OSSZEG_BASE)) as TARTOZIK,
       sum(iif(T.K_FKVSZ is null, 0, T.OSSZEG_BASE)) as KOVETEL
from KONYVELESEK K
join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
where K.ELOROGZITES = 0
group by K.CEG_ID, K.UZLETIEV_ID
having abs(sum(iif(T.T_FKVSZ is null, 0, T.OSSZEG_BASE)) - sum(iif(T.K_FKVSZ is null, 0, T.OSSZEG_BASE))) >= 0.005
