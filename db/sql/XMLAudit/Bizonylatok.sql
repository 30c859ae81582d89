/* The item groups of the range by issue day (:ELSO to :UTOLSO, the first and the last
   issue day of "BizonylatokSzama"), within a day by document number: the block walks the
   days, so the server only ever sorts one day's documents, through one statement. */
execute block (UZLETIEV_ID integer = :UZLETIEV_ID, KEZDETE date = :KEZDETE, VEGE date = :VEGE, ELSO date = :ELSO,
  UTOLSO date = :UTOLSO)
returns (KONYVELESTETELCSOPORT_ID integer, NAPLO_ID integer, BIZONYLATSZAM varchar(50), SZ_KELTE date)
as
declare variable NAP date;
begin
  NAP = ELSO;
  while (NAP <= UTOLSO) do
  begin
    for select KTCS.KONYVELESTETELCSOPORT_ID, K.NAPLO_ID, K.BIZONYLATSZAM, KTCS.SZ_KELTE
      from KONYVELESTETELCSOPORTOK KTCS
      join KONYVELESEK K on K.KONYVELES_ID = KTCS.KONYVELES_ID
      where KTCS.SZ_KELTE = :NAP and K.UZLETIEV_ID = :UZLETIEV_ID and K.TOROLT = 0 and K.ELOROGZITES = 0
        and KTCS.EFTDATUM between :KEZDETE and :VEGE
      order by K.BIZONYLATSZAM, KTCS.KONYVELESTETELCSOPORT_ID
      into :KONYVELESTETELCSOPORT_ID, :NAPLO_ID, :BIZONYLATSZAM, :SZ_KELTE
    do suspend;
    NAP = NAP + 1;
  end
end
