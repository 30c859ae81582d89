/* Every asset of the group takes the group's account rows of the business year. */
execute block (ESZKOZCSOPORT_ID integer = :ESZKOZCSOPORT_ID, UZLETIEV_ID integer = :UZLETIEV_ID)
as
declare variable ESZKOZ_ID integer;
begin
  for select ID from BEFESZK_ESZKOZ where BEFESZK_CSOPORT_ID = :ESZKOZCSOPORT_ID into :ESZKOZ_ID do
    execute procedure SP_BEFESZK_ESZKOZ_FKSZ_UPDATE(:ESZKOZ_ID, :UZLETIEV_ID, :ESZKOZCSOPORT_ID);
end
