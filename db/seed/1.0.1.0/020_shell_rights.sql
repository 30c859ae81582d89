/* Rights of the registers, finances and stock windows that the main window checks but the
   first seed lacked, and Hungarian descriptions where the first seed held action or window
   names. A row that a database has already is left as it is (an administrator may have
   changed its mask), so this runs on new and existing databases alike. */
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 210, 'Bejövő számla kiegyenlítések', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 210);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 211, 'Kimenő számla kiegyenlítések', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 211);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 212, 'Kamatterhelő levelek', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 212);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 214, 'Jegybanki alapkamatok alakulása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 214);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 216, 'Pénznemek', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 216);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 217, 'Árfolyamok', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 217);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 218, 'MNB árfolyamok letöltése, áfasorok listázása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 218);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 219, 'Címletek', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 219);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 220, 'ÁFA kulcsok', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 220);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 400, 'Leltárak', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 400);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 501, 'Irányítószámok', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 501);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 502, 'Országok', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 502);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 504, 'Fizetési módok', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 504);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 509, 'Kedvezmények', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 509);
/* One code guards both the remarks and the document footers. */
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 510, 'Megjegyzések, bizonylat láblécek', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 510);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 511, 'Gyűjtőkódok', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 511);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 514, 'Ügyletek', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 514);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 516, 'Közterület jellegek', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 516);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 517, 'Etikett sablon', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 517);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 520, 'Partnerek', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 520);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 530, 'Termékek', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 530);

/* Descriptions that the first seed filled with action or window names. Only rows still
   holding those names change, so a description an administrator wrote stays. */
update RIGHTS set DESCRIPTION = 'Akciók' where RIGHT_ID = 101 and DESCRIPTION = 'AKCIO';
update RIGHTS set DESCRIPTION = 'Mennyiségi akciók' where RIGHT_ID = 102 and DESCRIPTION = 'MAKCIO';
update RIGHTS set DESCRIPTION = 'Vevő rendelések' where RIGHT_ID = 330 and DESCRIPTION starting with '`Tfrm_';
update RIGHTS set DESCRIPTION = 'Szállítói megrendelések' where RIGHT_ID = 340 and DESCRIPTION starting with '`Tfrm_';
update RIGHTS set DESCRIPTION = 'Egyéb készletmozgás -' where RIGHT_ID = 360 and DESCRIPTION starting with '`Tfrm_';
update RIGHTS set DESCRIPTION = 'Egyéb készletmozgás +' where RIGHT_ID = 370 and DESCRIPTION starting with '`Tfrm_';
update RIGHTS set DESCRIPTION = 'Partner és termék összerendelések' where RIGHT_ID = 508 and DESCRIPTION = 'a_ADM_PARTNERTERMEK';
update RIGHTS set DESCRIPTION = 'Üzletláncok' where RIGHT_ID = 513 and DESCRIPTION = 'a_ADM_UZLETLANCOK';
update RIGHTS set DESCRIPTION = 'Partnertípusok' where RIGHT_ID = 515 and DESCRIPTION = 'a_ADM_PARTNERTIPUSOK';
update RIGHTS set DESCRIPTION = 'Termék akciók' where RIGHT_ID = 522 and DESCRIPTION = 'PAKCIO';
update RIGHTS set DESCRIPTION = 'Egyedi árak' where RIGHT_ID = 523 and DESCRIPTION = 'PEGYEDI';
