/* A further bank account of a partner (not its default one); returns the new key. */
insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANKSZAMLASZAM_GIRO, BANKSZAMLASZAM_IBAN, SWIFTCODE, D_EFAULT)
values (gen_id(GEN_PBANKSZAMLA_ID, 1), :PARTNER_ID, nullif(cast(:GIRO as varchar(26)), ''),
  nullif(cast(:IBAN as varchar(40)), ''), nullif(cast(:SWIFT as varchar(11)), ''), 0)
returning PBANKSZAMLA_ID
