/* A payer's e-mail address learned from a bank statement, kept as the partner's bank
   identifier (never as the address its invoices go to); returns the address stored. */
insert into PARTNER_BANKEMAIL (BANKEMAIL_ID, CEG_ID, PARTNER_ID, EMAIL)
values (gen_id(GEN_BANKEMAIL_ID, 1), (select P.CEG_ID from PARTNEREK P where P.PARTNER_ID = :PARTNER_ID),
  :PARTNER_ID, cast(:EMAIL as varchar(100)))
returning EMAIL
