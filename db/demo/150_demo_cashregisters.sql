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
