/* The rights of the stock lists' commands (close, copy, the conversions, the wizard), of the
   inventory counts and of the stock monitor's all-sites view; the lists' own rights came with
   the first seed. Only missing rows are added, so an administrator's masks and texts stay. */
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 302, 'Bevételezések lezárása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 302);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 303, 'Bevételezés másolása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 303);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 305, 'Bevételezés szállítói megrendelésből', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 305);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 311, 'Szállítólevelek lezárása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 311);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 312, 'Szállítólevél másolása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 312);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 313, 'Szállítólevél vevői megrendelésből', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 313);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 314, 'Szállítólevél árajánlatból', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 314);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 315, 'Készlet varázsló', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 315);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 321, 'Árajánlatok lezárása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 321);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 322, 'Árajánlat másolása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 322);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 331, 'Vevői rendelések lezárása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 331);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 332, 'Vevői rendelés másolása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 332);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 333, 'Vevői rendelés árajánlatból', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 333);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 341, 'Szállítói rendelések lezárása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 341);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 342, 'Szállítói rendelés másolása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 342);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 343, 'Szállítói rendelés árajánlatból', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 343);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 351, 'Selejtezések lezárása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 351);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 352, 'Selejtezés másolása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 352);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 361, 'Egyéb készletmozgás (ki) lezárása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 361);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 362, 'Egyéb készletmozgás (ki) másolása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 362);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 371, 'Egyéb készletmozgás (be) lezárása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 371);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 372, 'Egyéb készletmozgás (be) másolása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 372);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 381, 'Vevői visszáru lezárása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 381);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 385, 'Szállítói visszáru lezárása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 385);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 386, 'Szállítói visszáru másolása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 386);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 391, 'Raktári átadások lezárása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 391);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 392, 'Raktári átadás másolása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 392);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 400, 'Leltárak', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 400);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 401, 'Leltári tételek rögzítése', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 401);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 402, 'Leltárív nyomtatása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 402);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 403, 'Leltár lezárása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 403);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 404, 'Készletmonitor: összes telephely készlete', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 404);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 410, 'Vevői visszáru szállítólevélből', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 410);
/* The first seed gave four of the lists' rights a placeholder text instead of their names. */
update RIGHTS set DESCRIPTION = 'Vevői rendelések' where RIGHT_ID = 330 and DESCRIPTION starting with '`';
update RIGHTS set DESCRIPTION = 'Szállítói rendelések' where RIGHT_ID = 340 and DESCRIPTION starting with '`';
update RIGHTS set DESCRIPTION = 'Egyéb készletmozgás (ki)' where RIGHT_ID = 360 and DESCRIPTION starting with '`';
update RIGHTS set DESCRIPTION = 'Egyéb készletmozgás (be)' where RIGHT_ID = 370 and DESCRIPTION starting with '`';
