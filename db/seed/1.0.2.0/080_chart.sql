/* Rows the chart of accounts and the ledger tables need: the rights of the
   chart-of-accounts actions that no earlier seed holds (705 import, 706 balance
   transfer) and the table information of the new tables. A row already there is left
   as it is. */
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 705, 'Számlatükör importálása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 705);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 706, 'Egyenleg átterhelés', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 706);

update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('SZAMLATUKROK', 'GEN_SZAMLATUKOR_ID', 'SZAMLATUKOR_ID') matching (TABLE_NAME);
update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('ELOROGZITESSTATUS', 'GEN_ELOROGZITESSTATUS_ID', 'ELOROGZITESSTATUS_ID') matching (TABLE_NAME);
update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('KONYVELESEK', 'GEN_KONYVELES_ID', 'KONYVELES_ID') matching (TABLE_NAME);
update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('KONYVELESTETELCSOPORTOK', 'GEN_KONYVELESTETELCSOPORT_ID', 'KONYVELESTETELCSOPORT_ID') matching (TABLE_NAME);
update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('KTETELGAZDESEMCSOPORTOK', 'GEN_KTETELGAZDESEMCSOPORT_ID', 'KTETELGAZDESEMCSOPORT_ID') matching (TABLE_NAME);
update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('KONYVELESTETELEK', 'GEN_KONYVELESTETEL_ID', 'KONYVELESTETEL_ID') matching (TABLE_NAME);
