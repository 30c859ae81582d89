/* The document types of the stock documents (their number blocks are BIZONYLATSZAMOK rows
   of these types) and the shipping statuses of customer-order lines. */
insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES)
  select 4, 'Szállítólevél' from RDB$DATABASE where not exists (select 1 from BIZONYLATTIPUSOK where BIZONYLATTIPUS_ID = 4);
insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES)
  select 5, 'Szállítói rendelés' from RDB$DATABASE where not exists (select 1 from BIZONYLATTIPUSOK where BIZONYLATTIPUS_ID = 5);
insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES)
  select 6, 'Vevői rendelés' from RDB$DATABASE where not exists (select 1 from BIZONYLATTIPUSOK where BIZONYLATTIPUS_ID = 6);
insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES)
  select 7, 'Bevételezés' from RDB$DATABASE where not exists (select 1 from BIZONYLATTIPUSOK where BIZONYLATTIPUS_ID = 7);
insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES)
  select 11, 'Raktári átadás' from RDB$DATABASE where not exists (select 1 from BIZONYLATTIPUSOK where BIZONYLATTIPUS_ID = 11);
insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES)
  select 12, 'Árajánlat' from RDB$DATABASE where not exists (select 1 from BIZONYLATTIPUSOK where BIZONYLATTIPUS_ID = 12);
insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES)
  select 13, 'Egyéb készletbizonylat (be)' from RDB$DATABASE where not exists (select 1 from BIZONYLATTIPUSOK where BIZONYLATTIPUS_ID = 13);
insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES)
  select 14, 'Egyéb készletbizonylat (ki)' from RDB$DATABASE where not exists (select 1 from BIZONYLATTIPUSOK where BIZONYLATTIPUS_ID = 14);
insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES)
  select 15, 'Selejtezés' from RDB$DATABASE where not exists (select 1 from BIZONYLATTIPUSOK where BIZONYLATTIPUS_ID = 15);
insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES)
  select 16, 'Vevői visszáru' from RDB$DATABASE where not exists (select 1 from BIZONYLATTIPUSOK where BIZONYLATTIPUS_ID = 16);
insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES)
  select 22, 'Szállítói visszáru' from RDB$DATABASE where not exists (select 1 from BIZONYLATTIPUSOK where BIZONYLATTIPUS_ID = 22);
insert into SZALLITMANYOZASISTATUS (SZALLITMANYOZASISTATUS_ID, MEGNEVEZES)
  select 1, 'Rögzítve' from RDB$DATABASE where not exists (select 1 from SZALLITMANYOZASISTATUS where SZALLITMANYOZASISTATUS_ID = 1);
insert into SZALLITMANYOZASISTATUS (SZALLITMANYOZASISTATUS_ID, MEGNEVEZES)
  select 2, 'Komissiózás alatt' from RDB$DATABASE where not exists (select 1 from SZALLITMANYOZASISTATUS where SZALLITMANYOZASISTATUS_ID = 2);
insert into SZALLITMANYOZASISTATUS (SZALLITMANYOZASISTATUS_ID, MEGNEVEZES)
  select 3, 'Kiszállításra kész' from RDB$DATABASE where not exists (select 1 from SZALLITMANYOZASISTATUS where SZALLITMANYOZASISTATUS_ID = 3);
insert into SZALLITMANYOZASISTATUS (SZALLITMANYOZASISTATUS_ID, MEGNEVEZES)
  select 4, 'Kiszállítva' from RDB$DATABASE where not exists (select 1 from SZALLITMANYOZASISTATUS where SZALLITMANYOZASISTATUS_ID = 4);
