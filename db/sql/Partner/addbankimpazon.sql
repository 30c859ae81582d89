/* A partner's name as its bank-import identifier; returns the new key. */
insert into PARTNER_BANKIMPAZON (BANKIMPAZON_ID, CEG_ID, PARTNER_ID, BANKIMPAZON)
values (gen_id(GEN_BANKIMPAZON_ID, 1), (select P.CEG_ID from PARTNEREK P where P.PARTNER_ID = :PARTNER_ID),
  :PARTNER_ID, cast(:BANKIMPAZON as varchar(100)))
returning BANKIMPAZON_ID
