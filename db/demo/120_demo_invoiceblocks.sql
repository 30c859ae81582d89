/* Demonstration number blocks of the sample firm for the current year: one open block for
   invoices (document type 1) and one for pro-forma invoices (type 2), so that the demo
   firm can close its first invoice. Runs after 030_demo_firm.sql; a firm that has blocks
   of these types for the year already gets none. */

set term ^ ;

execute block
as
  declare variable CEG integer;
  declare variable EV integer;
  declare variable TIPUS integer;
begin
  select first 1 CEG_ID from CEGEK where ADOSZAM = '12345676-2-41' into :CEG;
  if (CEG is null) then
    exit;
  EV = extract(year from current_date);
  for select BIZONYLATTIPUS_ID from BIZONYLATTIPUSOK where BIZONYLATTIPUS_ID in (1, 2) into :TIPUS do
    if (not exists(select 1 from BIZONYLATSZAMOK where CEG_ID = :CEG and EV = :EV and BIZONYLATTIPUS_ID = :TIPUS)) then
      insert into BIZONYLATSZAMOK (BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, KEZDOSORSZAM, SORSZAM,
                                   SORSZAMHOSSZ, ELOTAG, UTOTAG, FOLYAMATOS, PLD, LEZARVA, HASZNALATBAVETEL)
      values (gen_id(GEN_BIZONYLATSZAM_ID, 1), :CEG, :EV, :TIPUS, 1, 1, 5,
              trim(case when :TIPUS = 1 then 'SZ' else 'PRO' end), '%EV%', 0, 1, 0, current_timestamp);
end^

set term ; ^
