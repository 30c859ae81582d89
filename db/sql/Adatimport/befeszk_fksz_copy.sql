/* The ledger accounts of the fixed assets carried from the source year into the target
   year: the groups' rows (replacing the target's rows of the groups the source has),
   then every asset's rows (SP_BEFESZK_ESZKOZ_FKSZ_COPY per asset that has some). */
execute block (FROMUZLETIEV_ID integer = :FROMUZLETIEV_ID, TOUZLETIEV_ID integer = :TOUZLETIEV_ID)
as
  declare variable ESZKOZ integer;
begin
  delete from BEFESZK_FKSZ T
  where T.UZLETI_EV_ID = :TOUZLETIEV_ID and T.BEFESZK_CSOPORT_ID is not null
    and exists(select 1 from BEFESZK_FKSZ S where S.UZLETI_EV_ID = :FROMUZLETIEV_ID
               and S.BEFESZK_CSOPORT_ID = T.BEFESZK_CSOPORT_ID);
  insert into BEFESZK_FKSZ (ID, BEFESZK_TRANZAKCIO_ID, UZLETI_EV_ID, BEFESZK_CSOPORT_ID, FKSZ_TART, FKSZ_KOV)
  select next value for GEN_BEFESZK_FKSZ, F.BEFESZK_TRANZAKCIO_ID, :TOUZLETIEV_ID, F.BEFESZK_CSOPORT_ID,
         F.FKSZ_TART, F.FKSZ_KOV
  from BEFESZK_FKSZ F
  where F.UZLETI_EV_ID = :FROMUZLETIEV_ID and F.BEFESZK_CSOPORT_ID is not null;
  for select distinct F.BEFESZK_ESZKOZ_ID from BEFESZK_FKSZ F
      where F.UZLETI_EV_ID = :FROMUZLETIEV_ID and F.BEFESZK_ESZKOZ_ID is not null
      into :ESZKOZ
  do
    execute procedure SP_BEFESZK_ESZKOZ_FKSZ_COPY(:FROMUZLETIEV_ID, :TOUZLETIEV_ID, :ESZKOZ);
end
