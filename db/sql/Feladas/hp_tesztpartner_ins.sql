/* The placeholder partner "<Nincs>" of the vouchers of entries without partner, with one
   address; its code is the firm's next free one. */
execute block (CEG_ID integer = :CEG_ID, PARTNERKOD varchar(20) = :PARTNERKOD)
as
declare variable ID integer;
begin
  ID = gen_id(GEN_PARTNER_ID, 1);
  insert into PARTNEREK (PARTNER_ID, CEG_ID, PTYPE, NEV, PARTNERKOD, TOROLT, HIRLEVEL)
  values (:ID, :CEG_ID, 3, '<Nincs>', :PARTNERKOD, 0, 0);
  insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA, KOZTERJELLEG_ID, HAZSZAM)
  values (gen_id(GEN_PCIM_ID, 1), 4, :ID, '1055', 'Budapest', 'Kossuth Lajos', 3, '1-3');
end
