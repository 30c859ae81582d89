/* The rights of the invoice lists' commands: closing, settlement, advance, correction,
   copy and the conversions of the outgoing, pro-forma, sample and incoming lists (the
   lists' own rights 110, 130 and 201 came with the first seed). Only missing rows are
   added, so an administrator's masks and texts stay. */
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 112, 'Számlák lezárása', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 112);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 113, 'Számla kiegyenlítés', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 113);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 115, 'Előleg számla készítése', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 115);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 116, 'Helyesbítő számla készítése', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 116);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 117, 'Számla másolása', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 117);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 118, 'Számla készítése proforma számlából', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 118);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 119, 'Számla készítése árajánlatból', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 119);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 120, 'Számla készítése vevői rendelésből', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 120);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 121, 'Számla készítése szállítólevélből', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 121);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 122, 'Számla készítése vevői visszáruból', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 122);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 132, 'Proforma számlák lezárása', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 132);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 133, 'Proforma számla másolása', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 133);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 134, 'Proforma számla készítése árajánlatból', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 134);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 135, 'Proforma számla készítése vevői rendelésből', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 135);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 136, 'Proforma számla készítése szállítólevélből', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 136);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 150, 'Minta számlák', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 150);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 152, 'Minta számlák lezárása', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 152);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 202, 'Bejövő számla kiegyenlítés', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 202);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 203, 'Bejövő számlák lezárása', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 203);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 204, 'Bejövő előleg számla készítése', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 204);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 205, 'Bejövő számla másolása', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 205);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 206, 'Bejövő számla készítése bevételezésből', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 206);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 209, 'Bejövő helyesbítő számla készítése', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 209);
