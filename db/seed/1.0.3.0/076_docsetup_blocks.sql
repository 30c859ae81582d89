/* A database made before every firm got its blocks: each firm's missing open blocks of
   its document year (SP_BIZONYLATTOMB_POTLAS). Blocks a firm has are kept as they are. */

set term ^ ;

execute block
as
  declare variable CEG integer;
  declare variable EV smallint;
begin
  for select CEG_ID, BIZONYLAT_EV from CEGEK order by CEG_ID into :CEG, :EV do
    execute procedure SP_BIZONYLATTOMB_POTLAS(:CEG, :EV);
end^

set term ; ^
