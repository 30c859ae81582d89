/* The ledger lines of the range, one item group after the other and within it one
   economic-event group after the other. The plan walks the item groups in key order and
   reaches their lines through the foreign-key indexes, so the server streams the lines
   without sorting the whole ledger (the export's memory stays the same for any size).
   The journal's name, the VAT rate's percentage and invoice text and the entry
   currency's code are looked up by the export from the small code tables ("Naplonevek",
   "Afakulcsok", "Penznemek") instead of once per line here. */
select KTCS.KONYVELESTETELCSOPORT_ID, KTG.KTETELGAZDESEMCSOPORT_ID, KT.KONYVELESTETEL_ID,
  K.NAPLO_ID, K.NAPLOSORSZAM, K.BIZONYLATSZAM, K.UTOLSOMODTIME, K.UTOLSOMODUSER_ID,
  KTCS.SZAMLASZAM, KTCS.PARTNER_ID, KTCS.EFTDATUM, KTCS.SZ_FIZHAT,
  coalesce(nullif(trim(KTG.CSOP_MEGNEVEZES), ''), KTCS.MEGNEVEZES) as SZOVEG,
  KT.T_FKVSZ, KT.K_FKVSZ, KT.OSSZEG_BASE, KT.OSSZEG_KONYVEL, KT.AFAKULCS_ID, KTCS.KONYVELPENZNEM_ID,
  KTCS.KEREKITES_BASE
from KONYVELESTETELCSOPORTOK KTCS
join KONYVELESEK K on K.KONYVELES_ID = KTCS.KONYVELES_ID
join KTETELGAZDESEMCSOPORTOK KTG on KTG.KONYVELESTETELCSOPORT_ID = KTCS.KONYVELESTETELCSOPORT_ID
join KONYVELESTETELEK KT on KT.KTETELGAZDESEMCSOPORT_ID = KTG.KTETELGAZDESEMCSOPORT_ID
where K.UZLETIEV_ID = :UZLETIEV_ID and K.TOROLT = 0 and K.ELOROGZITES = 0
  and KTCS.EFTDATUM between :KEZDETE and :VEGE
plan join (KTCS order PK_KONYVELESTETELCSOPORTOK, K index (PK_KONYVELESEK), KTG index (FK_KTGCS_KTCS),
  KT index (FK_KT_KTGCS))
order by KTCS.KONYVELESTETELCSOPORT_ID
