/* Fixed assets: the transaction kinds (ids = the calculator's kinds, with the direction
   in which each enters the cumulative columns and the kinds the user may not choose)
   and the code lists of methods (1), frequencies (2) and asset types (4). */
insert into BEFESZK_TRANZAKCIO (ID, MEGNEVEZES, MOZGAS_IRANY, INTERNAL_USE) values (1, 'Aktiválás', 1, 1);
insert into BEFESZK_TRANZAKCIO (ID, MEGNEVEZES, MOZGAS_IRANY, INTERNAL_USE) values (2, 'Áthozott értékcsökkenés', -1, 1);
insert into BEFESZK_TRANZAKCIO (ID, MEGNEVEZES, MOZGAS_IRANY, INTERNAL_USE) values (3, 'Terv szerinti értékcsökkenés', -1, 0);
insert into BEFESZK_TRANZAKCIO (ID, MEGNEVEZES, MOZGAS_IRANY, INTERNAL_USE) values (4, 'Terven felüli értékcsökkenés', -1, 0);
insert into BEFESZK_TRANZAKCIO (ID, MEGNEVEZES, MOZGAS_IRANY, INTERNAL_USE) values (5, 'Terven felüli écs. visszaírása', 1, 0);
insert into BEFESZK_TRANZAKCIO (ID, MEGNEVEZES, MOZGAS_IRANY, INTERNAL_USE) values (6, 'Értékhelyesbítés', 1, 0);
insert into BEFESZK_TRANZAKCIO (ID, MEGNEVEZES, MOZGAS_IRANY, INTERNAL_USE) values (7, 'Értékhelyesbítés visszaírása', -1, 0);
insert into BEFESZK_TRANZAKCIO (ID, MEGNEVEZES, MOZGAS_IRANY, INTERNAL_USE) values (8, 'Kivezetés (értékesítés)', -1, 0);
insert into BEFESZK_TRANZAKCIO (ID, MEGNEVEZES, MOZGAS_IRANY, INTERNAL_USE) values (9, 'Selejtezés', -1, 0);
insert into BEFESZK_TRANZAKCIO (ID, MEGNEVEZES, MOZGAS_IRANY, INTERNAL_USE) values (10, 'Megsemmisülés', -1, 0);
insert into BEFESZK_TRANZAKCIO (ID, MEGNEVEZES, MOZGAS_IRANY, INTERNAL_USE) values (11, 'Maradványérték változás', 1, 0);
insert into BEFESZK_TRANZAKCIO (ID, MEGNEVEZES, MOZGAS_IRANY, INTERNAL_USE) values (12, 'Felújítás', 1, 0);
insert into BEFESZK_TRANZAKCIO (ID, MEGNEVEZES, MOZGAS_IRANY, INTERNAL_USE) values (13, 'Újraaktiválás', 1, 0);
insert into BEFESZK_TRANZAKCIO (ID, MEGNEVEZES, MOZGAS_IRANY, INTERNAL_USE) values (14, 'Écs. kulcs változás', 1, 0);
insert into BEFESZK_TRANZAKCIO (ID, MEGNEVEZES, MOZGAS_IRANY, INTERNAL_USE) values (15, 'Bruttó érték változás', 1, 0);
insert into BEFESZK_TRANZAKCIO (ID, MEGNEVEZES, MOZGAS_IRANY, INTERNAL_USE) values (16, 'Halmozott écs. kivezetése', 1, 1);

insert into KOD_ERTEK (KOD_TIPUS_ID, ERTEK, MEGNEVEZES) values (1, 0, 'Nincs');
insert into KOD_ERTEK (KOD_TIPUS_ID, ERTEK, MEGNEVEZES) values (1, 1, 'Azonnali');
insert into KOD_ERTEK (KOD_TIPUS_ID, ERTEK, MEGNEVEZES) values (1, 2, 'Lineáris');
insert into KOD_ERTEK (KOD_TIPUS_ID, ERTEK, MEGNEVEZES) values (1, 3, 'Degresszív');
insert into KOD_ERTEK (KOD_TIPUS_ID, ERTEK, MEGNEVEZES) values (1, 4, 'Progresszív');
insert into KOD_ERTEK (KOD_TIPUS_ID, ERTEK, MEGNEVEZES) values (1, 5, 'Egyedi');
insert into KOD_ERTEK (KOD_TIPUS_ID, ERTEK, MEGNEVEZES) values (2, 0, 'Nincs');
insert into KOD_ERTEK (KOD_TIPUS_ID, ERTEK, MEGNEVEZES) values (2, 1, 'Azonnali');
insert into KOD_ERTEK (KOD_TIPUS_ID, ERTEK, MEGNEVEZES) values (2, 2, 'Éves');
insert into KOD_ERTEK (KOD_TIPUS_ID, ERTEK, MEGNEVEZES) values (2, 3, 'Féléves');
insert into KOD_ERTEK (KOD_TIPUS_ID, ERTEK, MEGNEVEZES) values (2, 4, 'Negyedéves');
insert into KOD_ERTEK (KOD_TIPUS_ID, ERTEK, MEGNEVEZES) values (2, 5, 'Havi');
insert into KOD_ERTEK (KOD_TIPUS_ID, ERTEK, MEGNEVEZES) values (2, 6, 'Napi');
insert into KOD_ERTEK (KOD_TIPUS_ID, ERTEK, MEGNEVEZES) values (4, 1, 'Immateriális javak');
insert into KOD_ERTEK (KOD_TIPUS_ID, ERTEK, MEGNEVEZES) values (4, 2, 'Ingatlanok');
insert into KOD_ERTEK (KOD_TIPUS_ID, ERTEK, MEGNEVEZES) values (4, 3, 'Műszaki berendezések, gépek, járművek');
insert into KOD_ERTEK (KOD_TIPUS_ID, ERTEK, MEGNEVEZES) values (4, 4, 'Egyéb berendezések, felszerelések, járművek');
insert into KOD_ERTEK (KOD_TIPUS_ID, ERTEK, MEGNEVEZES) values (4, 5, 'Kis értékű tárgyi eszközök');
