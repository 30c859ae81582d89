/* Postal codes of the county seats and larger towns the demo and a new installation
   need at once (Budapest codes need no row: a four-digit code starting with 1 is
   Budapest); the full list is imported by the user. Further public-space kinds, and the
   rights of the partner list's contact search (521) and of its address and bank-account
   segments (524). Only missing rows are inserted. */
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '2000', 'Szentendre' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '2000' and HELYSEG = 'Szentendre');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '2100', 'Gödöllő' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '2100' and HELYSEG = 'Gödöllő');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '2400', 'Dunaújváros' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '2400' and HELYSEG = 'Dunaújváros');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '2600', 'Vác' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '2600' and HELYSEG = 'Vác');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '3300', 'Eger' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '3300' and HELYSEG = 'Eger');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '3530', 'Miskolc' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '3530' and HELYSEG = 'Miskolc');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '4024', 'Debrecen' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '4024' and HELYSEG = 'Debrecen');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '4400', 'Nyíregyháza' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '4400' and HELYSEG = 'Nyíregyháza');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '5000', 'Szolnok' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '5000' and HELYSEG = 'Szolnok');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '5600', 'Békéscsaba' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '5600' and HELYSEG = 'Békéscsaba');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '6000', 'Kecskemét' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '6000' and HELYSEG = 'Kecskemét');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '6720', 'Szeged' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '6720' and HELYSEG = 'Szeged');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '7400', 'Kaposvár' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '7400' and HELYSEG = 'Kaposvár');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '7621', 'Pécs' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '7621' and HELYSEG = 'Pécs');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '8000', 'Székesfehérvár' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '8000' and HELYSEG = 'Székesfehérvár');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '8200', 'Veszprém' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '8200' and HELYSEG = 'Veszprém');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '8900', 'Zalaegerszeg' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '8900' and HELYSEG = 'Zalaegerszeg');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '9021', 'Győr' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '9021' and HELYSEG = 'Győr');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '9400', 'Sopron' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '9400' and HELYSEG = 'Sopron');
insert into IRANYITOSZAMOK (IRSZAM, HELYSEG)
  select '9700', 'Szombathely' from RDB$DATABASE where not exists (select 1 from IRANYITOSZAMOK where IRSZAM = '9700' and HELYSEG = 'Szombathely');
insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES)
  select 8, 'fasor' from RDB$DATABASE where not exists (select 1 from KOZTERJELLEGEK where KOZTERJELLEG_ID = 8);
insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES)
  select 9, 'rakpart' from RDB$DATABASE where not exists (select 1 from KOZTERJELLEGEK where KOZTERJELLEG_ID = 9);
insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES)
  select 10, 'park' from RDB$DATABASE where not exists (select 1 from KOZTERJELLEGEK where KOZTERJELLEG_ID = 10);
insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES)
  select 11, 'lakótelep' from RDB$DATABASE where not exists (select 1 from KOZTERJELLEGEK where KOZTERJELLEG_ID = 11);
insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES)
  select 12, 'dűlő' from RDB$DATABASE where not exists (select 1 from KOZTERJELLEGEK where KOZTERJELLEG_ID = 12);
insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES)
  select 13, 'liget' from RDB$DATABASE where not exists (select 1 from KOZTERJELLEGEK where KOZTERJELLEG_ID = 13);
insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES)
  select 14, 'sugárút' from RDB$DATABASE where not exists (select 1 from KOZTERJELLEGEK where KOZTERJELLEG_ID = 14);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 521, 'Partner kapcsolattartók keresése', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 521);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 524, 'Partner címek és bankszámlák', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 524);
