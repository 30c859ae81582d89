/* The rights of the invoice actions that reach past a closed invoice's protection (roots,
   as every right is). Only missing rows are added. */
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 115, 'Lezárt számla módosítása', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 115);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 116, 'Számla eredeti példányának újranyomtatása', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 116);
