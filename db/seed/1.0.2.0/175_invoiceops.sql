/* The rights of storno, correction, copy, conversions and interest letters that the
   invoice lists and the interest-letter list check, and the table information of the
   follow-up documents. Only missing rows are added. */
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 116, 'Helyesbítő számla készítése', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 116);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 117, 'Számla másolása', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 117);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 118, 'Számla készítése proforma számlából', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 118);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 133, 'Proforma számla másolása', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 133);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 205, 'Bejövő számla másolása', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 205);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 209, 'Bejövő helyesbítő számla készítése', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 209);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 213, 'Kamatterhelő levelek generálása', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 213);

update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('PUBIZONYLATOK', 'GEN_PUBIZONYLAT_ID', 'PUBIZONYLAT_ID') matching (TABLE_NAME);
update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('PUBIZONYLATTETELEK', 'GEN_PUBIZONYLATTETEL_ID', 'PUBIZONYLATTETEL_ID') matching (TABLE_NAME);
