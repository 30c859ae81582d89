/* A bank-import identifier of a partner with its name and narrative fragment; returns
   the new key. */
insert into PARTNER_BANKIMPAZON (BANKIMPAZON_ID, CEG_ID, PARTNER_ID, BANKIMPAZON, KOZLEMENY)
values (gen_id(GEN_BANKIMPAZON_ID, 1), :CURRENT_CEG_ID, :PARTNER_ID, nullif(cast(:BANKIMPAZON as varchar(100)), ''),
  nullif(cast(:KOZLEMENY as varchar(100)), ''))
returning BANKIMPAZON_ID
