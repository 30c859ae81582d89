/* The learned bank statement rules in the generator check. */
update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('BANK_KNOWNITEMS', 'GEN_BANK_KNOWNITEMS_ID', 'BANK_KNOWNITEMS_ID') matching (TABLE_NAME);
