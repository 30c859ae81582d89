/* Demonstration partners of the sample firm: a customer, a supplier and a private
   person, each with its central address; a firm that has partners already gets none. */
set term ^ ;
execute block as
  declare variable CEG integer;
  declare variable P integer;
begin
  select first 1 CEG_ID from CEGEK order by CEG_ID into :CEG;
  if (CEG is null or exists(select 1 from PARTNEREK where CEG_ID = :CEG)) then
    exit;
  P = gen_id(GEN_PARTNER_ID, 1);
  insert into PARTNEREK (PARTNER_ID, CEG_ID, PTYPE, NEV, ADOSZAM, EUADOSZAM, EMAIL, TELEFON1, JELLEG)
  values (:P, :CEG, 1, 'Alföldi Kereskedőház Kft.', '12345678-2-03', 'HU12345678', 'info@alfoldi.example',
          '+36 76 123 456', 3);
  insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, ORSZAG_ID, IRSZAM, HELYSEG, UTCA, KOZTERJELLEG_ID, HAZSZAM)
  values (gen_id(GEN_PCIM_ID, 1), 4, :P, 14, '6000', 'Kecskemét', 'Rákóczi', 2, '12.');
  insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANK, BANKSZAMLASZAM_GIRO, D_EFAULT)
  values (gen_id(GEN_PBANKSZAMLA_ID, 1), :P, 'Minta Bank', '11773016-12345678', 1);

  P = gen_id(GEN_PARTNER_ID, 1);
  insert into PARTNEREK (PARTNER_ID, CEG_ID, PTYPE, NEV, ADOSZAM, JELLEG)
  values (:P, :CEG, 2, 'Dunántúli Alapanyag Zrt.', '87654321-2-08', 3);
  insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, ORSZAG_ID, IRSZAM, HELYSEG, UTCA, KOZTERJELLEG_ID, HAZSZAM)
  values (gen_id(GEN_PCIM_ID, 1), 4, :P, 14, '9021', 'Győr', 'Baross Gábor', 2, '5.');

  P = gen_id(GEN_PARTNER_ID, 1);
  insert into PARTNEREK (PARTNER_ID, CEG_ID, PTYPE, NEV, JELLEG)
  values (:P, :CEG, 1, 'Kovács Éva', 0);
  insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, ORSZAG_ID, IRSZAM, HELYSEG, UTCA, KOZTERJELLEG_ID, HAZSZAM,
                      EMELET, AJTO)
  values (gen_id(GEN_PCIM_ID, 1), 4, :P, 14, '1055', 'Budapest', 'Falk Miksa', 1, '3.', '2', '5');
end^
set term ; ^
