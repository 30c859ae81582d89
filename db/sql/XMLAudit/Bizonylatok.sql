/* The item groups of the range issued on one day (:NAP), by document number: the export
   walks the days, so only one day's documents are ever sorted. */
select KTCS.KONYVELESTETELCSOPORT_ID, K.NAPLO_ID, K.BIZONYLATSZAM, KTCS.SZ_KELTE
from KONYVELESTETELCSOPORTOK KTCS
join KONYVELESEK K on K.KONYVELES_ID = KTCS.KONYVELES_ID
where KTCS.SZ_KELTE = :NAP and K.UZLETIEV_ID = :UZLETIEV_ID and K.TOROLT = 0 and K.ELOROGZITES = 0
  and KTCS.EFTDATUM between :KEZDETE and :VEGE
order by K.BIZONYLATSZAM, KTCS.KONYVELESTETELCSOPORT_ID
