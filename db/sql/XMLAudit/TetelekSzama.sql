/* The number of ledger lines of the range (the lines' progress counts up to it): the
   item groups in storage order, their lines through the foreign-key indexes. */
select count(*) as DARAB
from KONYVELESTETELCSOPORTOK KTCS
join KONYVELESEK K on K.KONYVELES_ID = KTCS.KONYVELES_ID
join KTETELGAZDESEMCSOPORTOK KTG on KTG.KONYVELESTETELCSOPORT_ID = KTCS.KONYVELESTETELCSOPORT_ID
join KONYVELESTETELEK KT on KT.KTETELGAZDESEMCSOPORT_ID = KTG.KTETELGAZDESEMCSOPORT_ID
where K.UZLETIEV_ID = :UZLETIEV_ID and K.TOROLT = 0 and K.ELOROGZITES = 0
  and KTCS.EFTDATUM between :KEZDETE and :VEGE
plan join (KTCS natural, K index (PK_KONYVELESEK), KTG index (FK_KTGCS_KTCS), KT index (FK_KT_KTGCS))
