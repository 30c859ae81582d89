/* The rights of the invoice actions that reach past a closed invoice's protection (roots,
   as every right is). Only missing rows are added. The codes are
   outside the invoice list's own (115 is its advance, 116 its correction right). */
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 111, 'Lezárt számla módosítása', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 111);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 114, 'Számla eredeti példányának újranyomtatása', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 114);
