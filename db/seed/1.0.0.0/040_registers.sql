/* Reference rows the program relies on. Fixed keys are used literally by the
   program; where each one is relied upon is noted beside it. Every insert only adds a
   row that is missing, so the file also runs on a database that has some of them. */

/* Currency 1 is the home currency: the currency cache maps the codes "HUF", "FT" and
   "FORINT" to it, firms, cash desks and business years default to it, the decimals of
   non-open-item accounts and the three-currency amounts test for it literally. */
insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE, PENZEGYSEG_ROVID, VALTOEGYSEG_NEVE,
                       VALTOEGYSEG, TETELTIZEDES, TORZSTIZEDES, FOKONYVTIZEDES)
  select 1, 'HUF', 'forint', 'Ft', 'fillér', 0, 0, 2, 0 from RDB$DATABASE
  where not exists (select 1 from PENZNEMEK where PENZNEM_ID = 1);

/* Country 14 is the home country: VAT rates default to it, the country register
   protects it from edit and delete, registered addresses without a country take it,
   VAT-rate lists put it first. */
insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
  select 14, 'HU', 'Magyarország', 'magyar', 1 from RDB$DATABASE
  where not exists (select 1 from ORSZAGOK where ORSZAG_ID = 14);

/* Publisher 0 is the central bank: a firm without a chosen rate source uses it and the
   background download writes its rates under it. */
insert into DEVIZA_KERESKEDOK (DEVKER_ID, MEGNEVEZES)
  select 0, 'Magyar Nemzeti Bank' from RDB$DATABASE
  where not exists (select 1 from DEVIZA_KERESKEDOK where DEVKER_ID = 0);

/* Invoice types: SZAMLAK.SZAMLATIPUS_ID and the bits of AFAKULCSOK.SZAMLATIPUS_BIN. */
insert into SZAMLATIPUSOK (SZAMLATIPUS_ID, MEGNEVEZES)
  select 1, 'Normál' from RDB$DATABASE where not exists (select 1 from SZAMLATIPUSOK where SZAMLATIPUS_ID = 1);
insert into SZAMLATIPUSOK (SZAMLATIPUS_ID, MEGNEVEZES)
  select 2, 'EU mentes' from RDB$DATABASE where not exists (select 1 from SZAMLATIPUSOK where SZAMLATIPUS_ID = 2);
insert into SZAMLATIPUSOK (SZAMLATIPUS_ID, MEGNEVEZES)
  select 3, 'Export' from RDB$DATABASE where not exists (select 1 from SZAMLATIPUSOK where SZAMLATIPUS_ID = 3);
insert into SZAMLATIPUSOK (SZAMLATIPUS_ID, MEGNEVEZES)
  select 4, 'Távolról nyújtható szolg.' from RDB$DATABASE
  where not exists (select 1 from SZAMLATIPUSOK where SZAMLATIPUS_ID = 4);

/* VAT rates of the home country, under the ids the exchange files name them by (the
   outside bookkeeping program's VAT codes, the VAT return's rate rows, the posting of
   queried invoices): 3 18 %, 4 5 %, 11 27 % (the default rate from 2012:
   TERMEKEK.AFAKULCS_ID default and the VAT helper's default), 6 AAM, 7 TAM, 10 the export
   rate of export invoices, -20 the EU-exempt rate of EU-exempt invoices, -23 the
   margin-scheme rate (products and invoice lines keep their margin-scheme kind consistent
   with it); 1, 2, 5, 8 and 9 come with seed/1.0.3.0/043_vatkeys_more.sql, for new and
   renumbered databases alike. The program names them through
   src/registers/money/afakulcsok.h. Mask bits: 1 normal, 2 EU-exempt, 4 export, 8
   services supplied at a distance. */
insert into AFAKULCSOK (AFAKULCS_ID, KEZDETE, VEGE, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select 11, '2012-01-01', null, '27%', '27%', 27, 1, 14, 1 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = 11);
insert into AFAKULCSOK (AFAKULCS_ID, KEZDETE, VEGE, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select 3, '2009-07-01', null, '18%', '18%', 18, 0, 14, 1 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = 3);
insert into AFAKULCSOK (AFAKULCS_ID, KEZDETE, VEGE, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select 4, null, null, '5%', '5%', 5, 0, 14, 1 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = 4);
insert into AFAKULCSOK (AFAKULCS_ID, KEZDETE, VEGE, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select 7, null, null, 'Tárgyi adómentes', 'TAM', 0, 0, 14, 1 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = 7);
insert into AFAKULCSOK (AFAKULCS_ID, KEZDETE, VEGE, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select 6, null, null, 'Alanyi adómentes', 'AAM', 0, 0, 14, 1 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = 6);
insert into AFAKULCSOK (AFAKULCS_ID, KEZDETE, VEGE, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select -20, null, null, 'EU-n belüli adómentes', 'EUFAD37', 0, 0, 14, 2 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = -20);
insert into AFAKULCSOK (AFAKULCS_ID, KEZDETE, VEGE, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select 10, null, null, 'Export adómentes', 'EUE', 0, 0, 14, 4 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = 10);
insert into AFAKULCSOK (AFAKULCS_ID, KEZDETE, VEGE, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select -23, null, null, 'Különbözeti adózás', 'KÜLÖNBÖZETI', 0, 0, 14, 1 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = -23);

/* Payment-method types with the online invoice service's codes. */
insert into FIZETESIMODTIPUSOK (FIZETESIMODTIPUS_ID, MEGNEVEZES, NAVKOD)
  select 1, 'Készpénz', 'CASH' from RDB$DATABASE where not exists (select 1 from FIZETESIMODTIPUSOK where FIZETESIMODTIPUS_ID = 1);
insert into FIZETESIMODTIPUSOK (FIZETESIMODTIPUS_ID, MEGNEVEZES, NAVKOD)
  select 2, 'Átutalás', 'TRANSFER' from RDB$DATABASE where not exists (select 1 from FIZETESIMODTIPUSOK where FIZETESIMODTIPUS_ID = 2);
insert into FIZETESIMODTIPUSOK (FIZETESIMODTIPUS_ID, MEGNEVEZES, NAVKOD)
  select 3, 'Bankkártya', 'CARD' from RDB$DATABASE where not exists (select 1 from FIZETESIMODTIPUSOK where FIZETESIMODTIPUS_ID = 3);
insert into FIZETESIMODTIPUSOK (FIZETESIMODTIPUS_ID, MEGNEVEZES, NAVKOD)
  select 4, 'Utalvány', 'VOUCHER' from RDB$DATABASE where not exists (select 1 from FIZETESIMODTIPUSOK where FIZETESIMODTIPUS_ID = 4);
insert into FIZETESIMODTIPUSOK (FIZETESIMODTIPUS_ID, MEGNEVEZES, NAVKOD)
  select 5, 'Egyéb', 'OTHER' from RDB$DATABASE where not exists (select 1 from FIZETESIMODTIPUSOK where FIZETESIMODTIPUS_ID = 5);

/* Payment method 1 (cash): new outgoing invoices and stock documents fall back to it
   when the firm's default is not valid. Payment method 2 (transfer): new pro-forma
   invoices and new supplier-journal groups take it. */
insert into FIZETESIMODOK (FIZETESIMOD_ID, MEGNEVEZES, SZAMLARA, FIZHAT, KP, FIZETESIMODTIPUS_ID)
  select 1, 'Készpénz', 'Készpénz', 0, 1, 1 from RDB$DATABASE
  where not exists (select 1 from FIZETESIMODOK where FIZETESIMOD_ID = 1);
insert into FIZETESIMODOK (FIZETESIMOD_ID, MEGNEVEZES, SZAMLARA, FIZHAT, KP, FIZETESIMODTIPUS_ID)
  select 2, 'Átutalás', 'Átutalás', 8, 0, 2 from RDB$DATABASE
  where not exists (select 1 from FIZETESIMODOK where FIZETESIMOD_ID = 2);

/* Journal types: NAPLOK.NAPLOTIPUS_ID and GAZDASAGIESEMENYEK.NAPLOTIPUS_ID; the
   journal register filters by 6 (petty cash), 0 (mixed), 4 (closing), 3 (opening), the
   ledger by every one of them. */
insert into NAPLOTIPUSOK (NAPLOTIPUS_ID, MEGNEVEZES)
  select 0, 'VEGYES' from RDB$DATABASE where not exists (select 1 from NAPLOTIPUSOK where NAPLOTIPUS_ID = 0);
insert into NAPLOTIPUSOK (NAPLOTIPUS_ID, MEGNEVEZES)
  select 1, 'VEVŐ' from RDB$DATABASE where not exists (select 1 from NAPLOTIPUSOK where NAPLOTIPUS_ID = 1);
insert into NAPLOTIPUSOK (NAPLOTIPUS_ID, MEGNEVEZES)
  select 2, 'SZÁLLÍTÓ' from RDB$DATABASE where not exists (select 1 from NAPLOTIPUSOK where NAPLOTIPUS_ID = 2);
insert into NAPLOTIPUSOK (NAPLOTIPUS_ID, MEGNEVEZES)
  select 3, 'NYITÓ' from RDB$DATABASE where not exists (select 1 from NAPLOTIPUSOK where NAPLOTIPUS_ID = 3);
insert into NAPLOTIPUSOK (NAPLOTIPUS_ID, MEGNEVEZES)
  select 4, 'ZÁRÓ' from RDB$DATABASE where not exists (select 1 from NAPLOTIPUSOK where NAPLOTIPUS_ID = 4);
insert into NAPLOTIPUSOK (NAPLOTIPUS_ID, MEGNEVEZES)
  select 5, 'BANK' from RDB$DATABASE where not exists (select 1 from NAPLOTIPUSOK where NAPLOTIPUS_ID = 5);
insert into NAPLOTIPUSOK (NAPLOTIPUS_ID, MEGNEVEZES)
  select 6, 'PÉNZTÁR' from RDB$DATABASE where not exists (select 1 from NAPLOTIPUSOK where NAPLOTIPUS_ID = 6);

/* Address kinds: 4 is the central address of every partner; 6 the delivery addresses
   of invoices; 5 the default of a new further address; the address dialog offers
   3, 5 and 6. */
insert into CIMTIPUSOK (CIMTIPUS_ID, MEGNEVEZES)
  select 3, 'Számlázási cím' from RDB$DATABASE where not exists (select 1 from CIMTIPUSOK where CIMTIPUS_ID = 3);
insert into CIMTIPUSOK (CIMTIPUS_ID, MEGNEVEZES)
  select 4, 'Központi cím' from RDB$DATABASE where not exists (select 1 from CIMTIPUSOK where CIMTIPUS_ID = 4);
insert into CIMTIPUSOK (CIMTIPUS_ID, MEGNEVEZES)
  select 5, 'Egyéb cím' from RDB$DATABASE where not exists (select 1 from CIMTIPUSOK where CIMTIPUS_ID = 5);
insert into CIMTIPUSOK (CIMTIPUS_ID, MEGNEVEZES)
  select 6, 'Szállítási cím' from RDB$DATABASE where not exists (select 1 from CIMTIPUSOK where CIMTIPUS_ID = 6);

/* The commonest public-space kinds; users add the rest. */
insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES)
  select 1, 'utca' from RDB$DATABASE where not exists (select 1 from KOZTERJELLEGEK where KOZTERJELLEG_ID = 1);
insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES)
  select 2, 'út' from RDB$DATABASE where not exists (select 1 from KOZTERJELLEGEK where KOZTERJELLEG_ID = 2);
insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES)
  select 3, 'tér' from RDB$DATABASE where not exists (select 1 from KOZTERJELLEGEK where KOZTERJELLEG_ID = 3);
insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES)
  select 4, 'körút' from RDB$DATABASE where not exists (select 1 from KOZTERJELLEGEK where KOZTERJELLEG_ID = 4);
insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES)
  select 5, 'köz' from RDB$DATABASE where not exists (select 1 from KOZTERJELLEGEK where KOZTERJELLEG_ID = 5);
insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES)
  select 6, 'sor' from RDB$DATABASE where not exists (select 1 from KOZTERJELLEGEK where KOZTERJELLEG_ID = 6);

/* The online invoice service's unit codes, and unit 1 (piece), the base unit of new
   products. */
insert into MEEGYSEGEK_NAV (MEEGYSEG_NAV_ID, KOD, MEGNEVEZES)
  select 1, 'PIECE', 'darab' from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK_NAV where MEEGYSEG_NAV_ID = 1);
insert into MEEGYSEGEK_NAV (MEEGYSEG_NAV_ID, KOD, MEGNEVEZES)
  select 2, 'KILOGRAM', 'kilogramm' from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK_NAV where MEEGYSEG_NAV_ID = 2);
insert into MEEGYSEGEK_NAV (MEEGYSEG_NAV_ID, KOD, MEGNEVEZES)
  select 3, 'TON', 'tonna' from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK_NAV where MEEGYSEG_NAV_ID = 3);
insert into MEEGYSEGEK_NAV (MEEGYSEG_NAV_ID, KOD, MEGNEVEZES)
  select 4, 'KWH', 'kilowattóra' from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK_NAV where MEEGYSEG_NAV_ID = 4);
insert into MEEGYSEGEK_NAV (MEEGYSEG_NAV_ID, KOD, MEGNEVEZES)
  select 5, 'DAY', 'nap' from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK_NAV where MEEGYSEG_NAV_ID = 5);
insert into MEEGYSEGEK_NAV (MEEGYSEG_NAV_ID, KOD, MEGNEVEZES)
  select 6, 'HOUR', 'óra' from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK_NAV where MEEGYSEG_NAV_ID = 6);
insert into MEEGYSEGEK_NAV (MEEGYSEG_NAV_ID, KOD, MEGNEVEZES)
  select 7, 'MINUTE', 'perc' from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK_NAV where MEEGYSEG_NAV_ID = 7);
insert into MEEGYSEGEK_NAV (MEEGYSEG_NAV_ID, KOD, MEGNEVEZES)
  select 8, 'MONTH', 'hónap' from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK_NAV where MEEGYSEG_NAV_ID = 8);
insert into MEEGYSEGEK_NAV (MEEGYSEG_NAV_ID, KOD, MEGNEVEZES)
  select 9, 'LITER', 'liter' from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK_NAV where MEEGYSEG_NAV_ID = 9);
insert into MEEGYSEGEK_NAV (MEEGYSEG_NAV_ID, KOD, MEGNEVEZES)
  select 10, 'KILOMETER', 'kilométer' from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK_NAV where MEEGYSEG_NAV_ID = 10);
insert into MEEGYSEGEK_NAV (MEEGYSEG_NAV_ID, KOD, MEGNEVEZES)
  select 11, 'CUBIC_METER', 'köbméter' from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK_NAV where MEEGYSEG_NAV_ID = 11);
insert into MEEGYSEGEK_NAV (MEEGYSEG_NAV_ID, KOD, MEGNEVEZES)
  select 12, 'METER', 'méter' from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK_NAV where MEEGYSEG_NAV_ID = 12);
insert into MEEGYSEGEK_NAV (MEEGYSEG_NAV_ID, KOD, MEGNEVEZES)
  select 13, 'LINEAR_METER', 'folyóméter' from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK_NAV where MEEGYSEG_NAV_ID = 13);
insert into MEEGYSEGEK_NAV (MEEGYSEG_NAV_ID, KOD, MEGNEVEZES)
  select 14, 'CARTON', 'karton' from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK_NAV where MEEGYSEG_NAV_ID = 14);
insert into MEEGYSEGEK_NAV (MEEGYSEG_NAV_ID, KOD, MEGNEVEZES)
  select 15, 'PACK', 'csomag' from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK_NAV where MEEGYSEG_NAV_ID = 15);
insert into MEEGYSEGEK_NAV (MEEGYSEG_NAV_ID, KOD, MEGNEVEZES)
  select 16, 'OWN', 'saját' from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK_NAV where MEEGYSEG_NAV_ID = 16);
insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)
  select 1, 'darab', 'db', 1 from RDB$DATABASE where not exists (select 1 from MEEGYSEGEK where MEEGYSEG_ID = 1);

/* Printing languages: 1 is Hungarian (the first language of every invoice; the
   foreign-language texts list the others). CID is the locale id. */
insert into NYELVEK (NYELV_ID, MEGNEVEZES, CID)
  select 1, 'Magyar', 1038 from RDB$DATABASE where not exists (select 1 from NYELVEK where NYELV_ID = 1);
insert into NYELVEK (NYELV_ID, MEGNEVEZES, CID)
  select 2, 'Angol', 1033 from RDB$DATABASE where not exists (select 1 from NYELVEK where NYELV_ID = 2);
insert into NYELVEK (NYELV_ID, MEGNEVEZES, CID)
  select 3, 'Német', 1031 from RDB$DATABASE where not exists (select 1 from NYELVEK where NYELV_ID = 3);

/* The default invoice layout: the report "SZAMLA". */
insert into FORMATUMOK (FORMATUM_ID, MEGNEVEZES, FORM, D_EFAULT)
  select 1, 'Normál számla', 'SZAMLA', 1 from RDB$DATABASE where not exists (select 1 from FORMATUMOK where FORMATUM_ID = 1);

/* Form 1 of each kind is the default of a new firm (CEGEK defaults). */
insert into ADOZASIFORMAK (ADOZASIFORMA_ID, MEGNEVEZES)
  select 1, 'Általános' from RDB$DATABASE where not exists (select 1 from ADOZASIFORMAK where ADOZASIFORMA_ID = 1);
insert into KONYVELESIFORMAK (KONYVELESIFORMA_ID, MEGNEVEZES)
  select 1, 'Kettős könyvvitel' from RDB$DATABASE where not exists (select 1 from KONYVELESIFORMAK where KONYVELESIFORMA_ID = 1);
insert into AFAFIZETESIMODOK (AFAFIZETESIMOD_ID, MEGNEVEZES)
  select 1, 'Havi' from RDB$DATABASE where not exists (select 1 from AFAFIZETESIMODOK where AFAFIZETESIMOD_ID = 1);

/* Clerk type 3: the firm's contact at the tax authority (the firm query reads it). */
insert into UGYINTEZO_TIPUSOK (UGYINTEZO_TIPUS_ID, MEGNEVEZES)
  select 3, 'NAV kapcsolattartó' from RDB$DATABASE where not exists (select 1 from UGYINTEZO_TIPUSOK where UGYINTEZO_TIPUS_ID = 3);
