/* The sample firm's document-number blocks: an open block for every document type it
   numbers in its document year, as a new firm gets them (SP_BIZONYLATTOMB_POTLAS).
   Runs after 030_demo_firm.sql; blocks the firm has already are kept. */

set term ^ ;

execute block
as
  declare variable CEG integer;
  declare variable EV smallint;
begin
  select first 1 CEG_ID, BIZONYLAT_EV from CEGEK where ADOSZAM = '12345676-2-41' into :CEG, :EV;
  if (CEG is not null) then
    execute procedure SP_BIZONYLATTOMB_POTLAS(:CEG, :EV);
end^

set term ; ^
