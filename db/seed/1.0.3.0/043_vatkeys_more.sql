/* The fixed VAT keys the first seed lacked, for new databases and for those 041 has just
   renumbered: 1 20 % and 9 25 % (closed rates, kept for old documents), 2 EU, 5 "NI" (no
   VAT: a firm of VAT payment mode 4; the outside-invoice posting of such a firm books under
   its payment mode + 1, so 5 and 6 must exist) and 8 domestic reverse charge. A row already
   under one of these ids stays. */
insert into AFAKULCSOK (AFAKULCS_ID, KEZDETE, VEGE, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select 1, null, '2009-06-30', '20%', '20%', 20, 0, 14, 1 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = 1);
insert into AFAKULCSOK (AFAKULCS_ID, KEZDETE, VEGE, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select 2, null, null, 'EU-n belüli', 'EU', 0, 0, 14, 0 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = 2);
insert into AFAKULCSOK (AFAKULCS_ID, KEZDETE, VEGE, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select 5, null, null, 'Nem áfás', 'NI', 0, 0, 14, 0 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = 5);
insert into AFAKULCSOK (AFAKULCS_ID, KEZDETE, VEGE, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select 8, null, null, 'Fordított adózás', 'FAD', 0, 0, 14, 0 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = 8);
insert into AFAKULCSOK (AFAKULCS_ID, KEZDETE, VEGE, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select 9, '2009-07-01', '2011-12-31', '25%', '25%', 25, 0, 14, 1 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = 9);
