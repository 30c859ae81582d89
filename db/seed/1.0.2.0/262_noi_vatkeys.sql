/* The fixed VAT keys the posting of queried online invoices books lines with, besides
   those of the first seed (6 AAM, 7 TAM, 10 export, 11 27 %, -20 EUFAD37, -23 margin
   scheme): the plain 0 % line, the out-of-scope and exemption cases of the invoice data
   and a net booked together with its VAT. None is offered on an invoice type (mask 0).
   Rows an administrator has already put under these keys stay. */
insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select -24, '0% (eset nélkül)', '0% eset nélkül', 0, 0, 14, 0 from RDB$DATABASE where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = -24);
insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select -22, 'EU-n belüli, nem fordított', 'EUE (EU-n belüli)', 0, 0, 14, 0 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = -22);
insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select -21, 'EU-n belüli, egyéb fordított', 'EUFADE', 0, 0, 14, 0 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = -21);
insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select -19, 'Áfa tárgyi hatályán kívüli', 'ATK', 0, 0, 14, 0 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = -19);
insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select -18, 'Egyéb nemzetközi adómentes', 'NAM', 0, 0, 14, 0 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = -18);
insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select -17, 'Adómentes termékexport', 'EAM', 0, 0, 14, 0 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = -17);
insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select -16, 'Új közlekedési eszköz EU-ba', 'KBAUK', 0, 0, 14, 0 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = -16);
insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select -15, 'EU-n belüli adómentes termék', 'KBAET', 0, 0, 14, 0 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = -15);
insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select 14, 'Áfával együtt könyvelt', 'ÁFÁVAL', 0, 0, 14, 0 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where AFAKULCS_ID = 14);
