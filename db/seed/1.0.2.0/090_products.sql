/* Products: the two special product groups of the firms that exist already (a new firm
   gets them from its trigger), and the rights of the product list (530), its group
   segment (531) and the discount register (509). Only missing rows are inserted. */
set term ^ ;
execute block as
declare variable CEG integer;
begin
  for select CEG_ID from CEGEK into :CEG do
    execute procedure SP_CREATE_TERMEKCSOPORTOK(:CEG);
end^
set term ; ^
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 530, 'Termékek', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 530);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 531, 'Termékcsoportok', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 531);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 509, 'Kedvezmények', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 509);
