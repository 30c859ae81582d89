/* Layout 2, the modern invoice: the firm's "ifModern" format setting gives FORMATUM_ID 2
   (the ordinal + 1), printed by the report SZAMLA2 (and SZAMLA2_SZALL as a delivery note). */
insert into FORMATUMOK (FORMATUM_ID, MEGNEVEZES, FORM, D_EFAULT)
  select 2, 'Modern számla', 'SZAMLA2', 0 from RDB$DATABASE
  where not exists (select 1 from FORMATUMOK where FORMATUM_ID = 2);
