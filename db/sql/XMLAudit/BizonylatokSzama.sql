/* The number of item groups in the range, their first and last issue day, and the number
   of their ledger lines (the lines' progress counts up to it), each group's lines counted
   through the foreign-key indexes. */
select count(*) as DARAB, min(KTCS.SZ_KELTE) as ELSO, max(KTCS.SZ_KELTE) as UTOLSO,
  sum((select count(*) from KTETELGAZDESEMCSOPORTOK KTG
       join KONYVELESTETELEK KT on KT.KTETELGAZDESEMCSOPORT_ID = KTG.KTETELGAZDESEMCSOPORT_ID
       where KTG.KONYVELESTETELCSOPORT_ID = KTCS.KONYVELESTETELCSOPORT_ID)) as TETELEK
from KONYVELESTETELCSOPORTOK KTCS
join KONYVELESEK K on K.KONYVELES_ID = KTCS.KONYVELES_ID
where K.UZLETIEV_ID = :UZLETIEV_ID and K.TOROLT = 0 and K.ELOROGZITES = 0
  and KTCS.EFTDATUM between :KEZDETE and :VEGE
