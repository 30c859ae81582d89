/* Language-exam degrees, school levels and sections the persons register offers. Only
   missing rows are inserted. */
insert into NYELVFOKOZATOK (NYELVFOKOZAT_ID, MEGNEVEZES)
  select 1, 'alapfok' from RDB$DATABASE where not exists (select 1 from NYELVFOKOZATOK where NYELVFOKOZAT_ID = 1);
insert into NYELVFOKOZATOK (NYELVFOKOZAT_ID, MEGNEVEZES)
  select 2, 'középfok' from RDB$DATABASE where not exists (select 1 from NYELVFOKOZATOK where NYELVFOKOZAT_ID = 2);
insert into NYELVFOKOZATOK (NYELVFOKOZAT_ID, MEGNEVEZES)
  select 3, 'felsőfok' from RDB$DATABASE where not exists (select 1 from NYELVFOKOZATOK where NYELVFOKOZAT_ID = 3);
insert into ISKVEGZETTSEGEK (ISKVEGZETTSEG_ID, MEGNEVEZES)
  select 1, 'alapfokú' from RDB$DATABASE where not exists (select 1 from ISKVEGZETTSEGEK where ISKVEGZETTSEG_ID = 1);
insert into ISKVEGZETTSEGEK (ISKVEGZETTSEG_ID, MEGNEVEZES)
  select 2, 'középfokú' from RDB$DATABASE where not exists (select 1 from ISKVEGZETTSEGEK where ISKVEGZETTSEG_ID = 2);
insert into ISKVEGZETTSEGEK (ISKVEGZETTSEG_ID, MEGNEVEZES)
  select 3, 'felsőfokú' from RDB$DATABASE where not exists (select 1 from ISKVEGZETTSEGEK where ISKVEGZETTSEG_ID = 3);
insert into TAGOZATOK (TAGOZAT_ID, MEGNEVEZES)
  select 1, 'nappali' from RDB$DATABASE where not exists (select 1 from TAGOZATOK where TAGOZAT_ID = 1);
insert into TAGOZATOK (TAGOZAT_ID, MEGNEVEZES)
  select 2, 'esti' from RDB$DATABASE where not exists (select 1 from TAGOZATOK where TAGOZAT_ID = 2);
insert into TAGOZATOK (TAGOZAT_ID, MEGNEVEZES)
  select 3, 'levelező' from RDB$DATABASE where not exists (select 1 from TAGOZATOK where TAGOZAT_ID = 3);
