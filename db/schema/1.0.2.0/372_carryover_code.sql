/* The registers a business-year carry-over copies through the database.

   SP_BEFESZK_CSOPORT_FKSZ_COPY (IN_SOURCE_UZLETI_EV_ID, IN_TARGET_UZLETI_EV_ID): the
   ledger accounts of the fixed-asset groups of the source year copied into the target
   year, replacing the target year's rows of the groups the source has.

   SP_BEFESZK_ESZKOZ_FKSZ_COPY_ALL (IN_SOURCE_UZLETI_EV_ID, IN_TARGET_UZLETI_EV_ID): the
   same for every asset that has accounts in the source year (SP_BEFESZK_ESZKOZ_FKSZ_COPY
   per asset).

   SP_NOI_KNOWNITEMS_COPY (IN_FROMUZLETIEV_ID, IN_TOUZLETIEV_ID): the recurring online-
   invoice items of the source year: a target row of the same kind and text (regardless
   of case) takes the source's group and accounts, a missing one is added. */

set term ^ ;

create or alter procedure SP_BEFESZK_CSOPORT_FKSZ_COPY (IN_SOURCE_UZLETI_EV_ID integer, IN_TARGET_UZLETI_EV_ID integer)
as
begin
  delete from BEFESZK_FKSZ T
  where T.UZLETI_EV_ID = :IN_TARGET_UZLETI_EV_ID and T.BEFESZK_CSOPORT_ID is not null
    and exists(select 1 from BEFESZK_FKSZ S where S.UZLETI_EV_ID = :IN_SOURCE_UZLETI_EV_ID
               and S.BEFESZK_CSOPORT_ID = T.BEFESZK_CSOPORT_ID);
  insert into BEFESZK_FKSZ (ID, BEFESZK_TRANZAKCIO_ID, UZLETI_EV_ID, BEFESZK_CSOPORT_ID, FKSZ_TART, FKSZ_KOV)
  select next value for GEN_BEFESZK_FKSZ, F.BEFESZK_TRANZAKCIO_ID, :IN_TARGET_UZLETI_EV_ID, F.BEFESZK_CSOPORT_ID,
         F.FKSZ_TART, F.FKSZ_KOV
  from BEFESZK_FKSZ F
  where F.UZLETI_EV_ID = :IN_SOURCE_UZLETI_EV_ID and F.BEFESZK_CSOPORT_ID is not null;
end^

create or alter procedure SP_BEFESZK_ESZKOZ_FKSZ_COPY_ALL (IN_SOURCE_UZLETI_EV_ID integer, IN_TARGET_UZLETI_EV_ID integer)
as
  declare variable ESZKOZ integer;
begin
  for select distinct F.BEFESZK_ESZKOZ_ID from BEFESZK_FKSZ F
      where F.UZLETI_EV_ID = :IN_SOURCE_UZLETI_EV_ID and F.BEFESZK_ESZKOZ_ID is not null
      into :ESZKOZ
  do
    execute procedure SP_BEFESZK_ESZKOZ_FKSZ_COPY(:IN_SOURCE_UZLETI_EV_ID, :IN_TARGET_UZLETI_EV_ID, :ESZKOZ);
end^

create or alter procedure SP_NOI_KNOWNITEMS_COPY (IN_FROMUZLETIEV_ID integer, IN_TOUZLETIEV_ID integer)
as
  declare variable TIPUS char(1);
  declare variable SZOVEG varchar(125);
  declare variable CSOPORT varchar(30);
  declare variable NETTO varchar(15);
  declare variable AFA_FIZET varchar(15);
  declare variable AFA_VISSZA varchar(15);
  declare variable AFA_FORDIT varchar(15);
begin
  for select S.TIPUS, S.SZOVEG, S.CSOPORT, S.NETTO, S.AFA_FIZET, S.AFA_VISSZA, S.AFA_FORDIT from NOI_KNOWNITEMS S
      where S.UZLETIEV_ID = :IN_FROMUZLETIEV_ID order by S.NOI_KNOWNITEM_ID
      into :TIPUS, :SZOVEG, :CSOPORT, :NETTO, :AFA_FIZET, :AFA_VISSZA, :AFA_FORDIT
  do
  begin
    update NOI_KNOWNITEMS T set T.CSOPORT = :CSOPORT, T.NETTO = :NETTO, T.AFA_FIZET = :AFA_FIZET,
      T.AFA_VISSZA = :AFA_VISSZA, T.AFA_FORDIT = :AFA_FORDIT
    where T.UZLETIEV_ID = :IN_TOUZLETIEV_ID and T.TIPUS = :TIPUS and upper(T.SZOVEG) = upper(:SZOVEG);
    if (row_count = 0) then
      insert into NOI_KNOWNITEMS (NOI_KNOWNITEM_ID, UZLETIEV_ID, TIPUS, SZOVEG, CSOPORT, NETTO, AFA_FIZET, AFA_VISSZA,
                                  AFA_FORDIT)
      values (gen_id(GEN_NOI_KNOWNITEM_ID, 1), :IN_TOUZLETIEV_ID, :TIPUS, :SZOVEG, :CSOPORT, :NETTO, :AFA_FIZET,
              :AFA_VISSZA, :AFA_FORDIT);
  end
end^

set term ; ^
