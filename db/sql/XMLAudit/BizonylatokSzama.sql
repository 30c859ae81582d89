/* The number of item groups in the range and their first and last issue day. */
select count(*) as DARAB, min(KTCS.SZ_KELTE) as ELSO, max(KTCS.SZ_KELTE) as UTOLSO
from KONYVELESTETELCSOPORTOK KTCS
join KONYVELESEK K on K.KONYVELES_ID = KTCS.KONYVELES_ID
where K.UZLETIEV_ID = :UZLETIEV_ID and K.TOROLT = 0 and K.ELOROGZITES = 0
  and KTCS.EFTDATUM between :KEZDETE and :VEGE
