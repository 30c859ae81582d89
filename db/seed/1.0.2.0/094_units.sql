/* Units of measure beside unit 1 (piece), each mapped to the online invoice service's
   unit code (MEEGYSEGEK_NAV, seeded with the first version), and a small sample of
   classification codes (customs tariff VTSZ, service SZJ and activity TESZOR codes); the
   user imports the full lists. Only missing rows are inserted. */
insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)
  select 2, 'kilogramm', 'kg', 2 from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK where MEEGYSEG_ID = 2);
insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)
  select 3, 'tonna', 't', 3 from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK where MEEGYSEG_ID = 3);
insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)
  select 4, 'kilowattóra', 'kWh', 4 from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK where MEEGYSEG_ID = 4);
insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)
  select 5, 'nap', 'nap', 5 from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK where MEEGYSEG_ID = 5);
insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)
  select 6, 'óra', 'óra', 6 from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK where MEEGYSEG_ID = 6);
insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)
  select 7, 'perc', 'perc', 7 from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK where MEEGYSEG_ID = 7);
insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)
  select 8, 'hónap', 'hó', 8 from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK where MEEGYSEG_ID = 8);
insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)
  select 9, 'liter', 'l', 9 from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK where MEEGYSEG_ID = 9);
insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)
  select 10, 'kilométer', 'km', 10 from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK where MEEGYSEG_ID = 10);
insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)
  select 11, 'köbméter', 'm3', 11 from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK where MEEGYSEG_ID = 11);
insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)
  select 12, 'méter', 'm', 12 from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK where MEEGYSEG_ID = 12);
insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)
  select 13, 'folyóméter', 'fm', 13 from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK where MEEGYSEG_ID = 13);
insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)
  select 14, 'karton', 'krt', 14 from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK where MEEGYSEG_ID = 14);
insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)
  select 15, 'csomag', 'csom', 15 from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK where MEEGYSEG_ID = 15);
insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)
  select 16, 'négyzetméter', 'm2', 16 from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK where MEEGYSEG_ID = 16);
insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)
  select 17, 'pár', 'pár', 16 from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK where MEEGYSEG_ID = 17);
insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)
  select 18, 'készlet', 'klt', 16 from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK where MEEGYSEG_ID = 18);
insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU, MEGNEVEZES_EN, KEZDETE, VEGE)
  select gen_id(GEN_BESOROLASIREND_ID, 1), 0, '0901', 'Kávé, pörkölt vagy koffeinmentes is', 'Coffee, whether or not roasted or decaffeinated', null, null from RDB$DATABASE
  where not exists (select 1 from BESOROLASIRENDEK where AZONOSITO = '0901' and TIPUS = 0);
insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU, MEGNEVEZES_EN, KEZDETE, VEGE)
  select gen_id(GEN_BESOROLASIREND_ID, 1), 0, '2201', 'Víz, beleértve a természetes vagy mesterséges ásványvizet', 'Waters, including natural or artificial mineral waters', null, null from RDB$DATABASE
  where not exists (select 1 from BESOROLASIRENDEK where AZONOSITO = '2201' and TIPUS = 0);
insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU, MEGNEVEZES_EN, KEZDETE, VEGE)
  select gen_id(GEN_BESOROLASIREND_ID, 1), 0, '4802', 'Nem bevont papír és karton írásra, nyomtatásra', 'Uncoated paper and paperboard for writing, printing', null, null from RDB$DATABASE
  where not exists (select 1 from BESOROLASIRENDEK where AZONOSITO = '4802' and TIPUS = 0);
insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU, MEGNEVEZES_EN, KEZDETE, VEGE)
  select gen_id(GEN_BESOROLASIREND_ID, 1), 0, '8471', 'Automatikus adatfeldolgozó gépek és egységeik', 'Automatic data-processing machines and units thereof', null, null from RDB$DATABASE
  where not exists (select 1 from BESOROLASIRENDEK where AZONOSITO = '8471' and TIPUS = 0);
insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU, MEGNEVEZES_EN, KEZDETE, VEGE)
  select gen_id(GEN_BESOROLASIREND_ID, 1), 0, '8523', 'Lemezek, szalagok és más adathordozók', 'Discs, tapes and other media for recording', null, null from RDB$DATABASE
  where not exists (select 1 from BESOROLASIRENDEK where AZONOSITO = '8523' and TIPUS = 0);
insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU, MEGNEVEZES_EN, KEZDETE, VEGE)
  select gen_id(GEN_BESOROLASIREND_ID, 1), 1, '72.20', 'Szoftverszolgáltatás', 'Software services', null, date '2008-12-31' from RDB$DATABASE
  where not exists (select 1 from BESOROLASIRENDEK where AZONOSITO = '72.20' and TIPUS = 1);
insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU, MEGNEVEZES_EN, KEZDETE, VEGE)
  select gen_id(GEN_BESOROLASIREND_ID, 1), 1, '74.12', 'Számviteli, könyvvizsgálói, adószakértői szolgáltatás', 'Accounting, auditing and tax consultancy', null, date '2008-12-31' from RDB$DATABASE
  where not exists (select 1 from BESOROLASIRENDEK where AZONOSITO = '74.12' and TIPUS = 1);
insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU, MEGNEVEZES_EN, KEZDETE, VEGE)
  select gen_id(GEN_BESOROLASIREND_ID, 1), 2, '62.01.1', 'Informatikai szoftver tervezése, fejlesztése', 'IT design and development services', date '2009-01-01', null from RDB$DATABASE
  where not exists (select 1 from BESOROLASIRENDEK where AZONOSITO = '62.01.1' and TIPUS = 2);
insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU, MEGNEVEZES_EN, KEZDETE, VEGE)
  select gen_id(GEN_BESOROLASIREND_ID, 1), 2, '62.02.2', 'Informatikai rendszer- és szoftverkezelés', 'Systems and software consultancy', date '2009-01-01', null from RDB$DATABASE
  where not exists (select 1 from BESOROLASIRENDEK where AZONOSITO = '62.02.2' and TIPUS = 2);
insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU, MEGNEVEZES_EN, KEZDETE, VEGE)
  select gen_id(GEN_BESOROLASIREND_ID, 1), 2, '69.20.2', 'Számviteli és könyvvizsgálói szolgáltatás', 'Accounting and auditing services', date '2009-01-01', null from RDB$DATABASE
  where not exists (select 1 from BESOROLASIRENDEK where AZONOSITO = '69.20.2' and TIPUS = 2);
insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU, MEGNEVEZES_EN, KEZDETE, VEGE)
  select gen_id(GEN_BESOROLASIREND_ID, 1), 2, '49.41.1', 'Közúti áruszállítás', 'Road transport services of goods', date '2009-01-01', null from RDB$DATABASE
  where not exists (select 1 from BESOROLASIRENDEK where AZONOSITO = '49.41.1' and TIPUS = 2);
insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU, MEGNEVEZES_EN, KEZDETE, VEGE)
  select gen_id(GEN_BESOROLASIREND_ID, 1), 2, '10.71.1', 'Friss pékáru, cukrászsütemény', 'Fresh bread, pastry goods and cakes', date '2009-01-01', null from RDB$DATABASE
  where not exists (select 1 from BESOROLASIRENDEK where AZONOSITO = '10.71.1' and TIPUS = 2);
