/* NOI_KNOWNITEMS_BI: a row without key takes one from GEN_NOI_KNOWNITEM_ID; a blank
   group name is stored as Null (no group).
   NOI_KNOWNITEMS_GROUP: after a row with a group is saved, every other row of its group
   (same business year and type, group name equal without regard to case) gets the saved
   row's four accounts, so a group always posts to one set of accounts. The updates it
   makes do not start it again (a transaction context variable marks the run). */
set term ^ ;

create or alter trigger NOI_KNOWNITEMS_BI for NOI_KNOWNITEMS
active before insert or update position 0
as
begin
  if (inserting and new.NOI_KNOWNITEM_ID is null) then
    new.NOI_KNOWNITEM_ID = gen_id(GEN_NOI_KNOWNITEM_ID, 1);
  if (trim(new.CSOPORT) = '') then
    new.CSOPORT = null;
end^

create or alter trigger NOI_KNOWNITEMS_GROUP for NOI_KNOWNITEMS
active after insert or update position 0
as
declare variable DUMMY integer;
begin
  if (new.CSOPORT is null) then
    exit;
  if (rdb$get_context('USER_TRANSACTION', 'NOI_KNOWNITEMS_GROUP') is not null) then
    exit;
  DUMMY = rdb$set_context('USER_TRANSACTION', 'NOI_KNOWNITEMS_GROUP', '1');
  update NOI_KNOWNITEMS set NETTO = new.NETTO, AFA_FIZET = new.AFA_FIZET, AFA_VISSZA = new.AFA_VISSZA,
    AFA_FORDIT = new.AFA_FORDIT
  where NOI_KNOWNITEM_ID <> new.NOI_KNOWNITEM_ID and UZLETIEV_ID = new.UZLETIEV_ID and TIPUS = new.TIPUS
    and upper(CSOPORT) = upper(new.CSOPORT)
    and (NETTO is distinct from new.NETTO or AFA_FIZET is distinct from new.AFA_FIZET
      or AFA_VISSZA is distinct from new.AFA_VISSZA or AFA_FORDIT is distinct from new.AFA_FORDIT);
  DUMMY = rdb$set_context('USER_TRANSACTION', 'NOI_KNOWNITEMS_GROUP', null);
  when any do
  begin
    DUMMY = rdb$set_context('USER_TRANSACTION', 'NOI_KNOWNITEMS_GROUP', null);
    exception;
  end
end^

set term ; ^
