/* The key columns and key generators of the calendar tables (the generator check reads them). */
update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('NAPTARAK', 'GEN_NAPTAR_ID', 'NAPTAR_ID') matching (TABLE_NAME);
update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('NAPTARCSOPORTOK', 'GEN_NAPTARCSOPORT_ID', 'NAPTARCSOPORT_ID') matching (TABLE_NAME);
