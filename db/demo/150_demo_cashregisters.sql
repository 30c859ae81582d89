/* Two cash registers of the sample firm, as a refresh from the cash-register service would
   have found them: one confirmed with its site, one found by the last refresh and not yet
   confirmed. Runs after 030_demo_firm.sql; a firm that has registers already gets none. */

set term ^ ;

execute block
as
  declare variable CEG integer;
begin
  select first 1 CEG_ID from CEGEK where ADOSZAM = '12345676-2-41' into :CEG;
  if (CEG is null) then
    exit;
  if (exists(select 1 from PENZTARGEPEK where CEG_ID = :CEG)) then
    exit;
  insert into PENZTARGEPEK (PENZTARGEP_ID, CEG_ID, APN, MEGNEVEZES, TELEPHELY, TELEP_IRSZ, TELEP_HELYSEG, TELEP_CIM,
                            HARDVERTIPUS, UTOLVFAJL_DATUM, UTOLVFAJL_SZAMA, UTOLSO_ZARAS, NATSTATUS, ZQQ_MARGO)
    values (gen_id(GEN_PENZTARGEPEK_ID, 1), :CEG, 'A12300001', 'Bolt kassza', 'Minta bolt', '1051', 'Budapest',
            'Fő utca 12.', 'ABC-1000', current_date - 1, 118, 42, 'V', 0);
  insert into PENZTARGEPEK (PENZTARGEP_ID, CEG_ID, APN, MEGNEVEZES, TELEPHELY, TELEP_IRSZ, TELEP_HELYSEG, TELEP_CIM,
                            HARDVERTIPUS, NATSTATUS, ZQQ_MARGO)
    values (gen_id(GEN_PENZTARGEPEK_ID, 1), :CEG, 'A12300002', 'A12300002', 'Minta raktár', '1097', 'Budapest',
            'Könyves Kálmán körút 5.', 'ABC-1000', 'N', 0);
end^

set term ; ^

/* The VAT keys of the collectors the daily-data posting books outside the VAT ("Nem érint")
   and exempt ("Mentes"), found by their invoice text; offered on no invoice type. No "0%"
   key is added: the other postings read "0%" by the firm's VAT payment mode, and the 0 %
   collector posts at rate 0 without a key. The register's "E" collectors 05 and 12 are its
   0 % ones. */
insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select gen_id(GEN_AFAKULCS_ID, 1), 'Pénztárgép: nem érint', 'Nem érint', 0, 0, 14, 0 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where ORSZAG_ID = 14 and SZAMLARA = 'Nem érint');
insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN)
  select gen_id(GEN_AFAKULCS_ID, 1), 'Pénztárgép: mentes', 'Mentes', 0, 0, 14, 0 from RDB$DATABASE
  where not exists (select 1 from AFAKULCSOK where ORSZAG_ID = 14 and SZAMLARA = 'Mentes');
update PENZTARGEPEK set NULLAAFASE = '05,12' where APN = 'A12300001' and NULLAAFASE is null;
