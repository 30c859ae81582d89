/* The demo firm's ledger journals for each open business year (sales, purchases, cash,
   bank, general, opening and closing), so its invoices and cash vouchers can be posted,
   and a strict-accounting cash desk beside the everyday one, whose vouchers the petty-cash
   posting takes. Applied only to the demo database; a second run adds nothing. */

set term ^ ;

execute block
as
  declare variable CEG integer;
  declare variable TELEPHELY integer;
  declare variable EV integer;
begin
  select first 1 c.CEG_ID from CEGEK c where c.ADOSZAM = '12345676-2-41' into :CEG;
  if (CEG is null) then
    exit;
  select first 1 TELEPHELY_ID from TELEPHELYEK where CEG_ID = :CEG order by KOZPONT desc, TELEPHELY_ID into :TELEPHELY;

  for select UZLETIEV_ID from UZLETIEVEK where CEG_ID = :CEG and LEZARVA = 0 into :EV
  do
  begin
    if (not exists(select 1 from NAPLOK where CEG_ID = :CEG and UZLETIEV_ID = :EV)) then
    begin
      insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, PENZNEM_ID, FOKONYVISZAM)
      values (gen_id(GEN_NAPLO_ID, 1), :CEG, :EV, 1, 'Vevő számlák', 1, null);
      insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, PENZNEM_ID, FOKONYVISZAM)
      values (gen_id(GEN_NAPLO_ID, 1), :CEG, :EV, 2, 'Szállítói számlák', 1, null);
      insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, PENZNEM_ID, FOKONYVISZAM)
      values (gen_id(GEN_NAPLO_ID, 1), :CEG, :EV, 6, 'Pénztár', 1, '381');
      insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, PENZNEM_ID, FOKONYVISZAM)
      values (gen_id(GEN_NAPLO_ID, 1), :CEG, :EV, 5, 'Bank', 1, '384');
      insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, PENZNEM_ID, FOKONYVISZAM)
      values (gen_id(GEN_NAPLO_ID, 1), :CEG, :EV, 0, 'Vegyes', 1, null);
      insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, PENZNEM_ID, FOKONYVISZAM)
      values (gen_id(GEN_NAPLO_ID, 1), :CEG, :EV, 3, 'Nyitás', 1, null);
      insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, PENZNEM_ID, FOKONYVISZAM)
      values (gen_id(GEN_NAPLO_ID, 1), :CEG, :EV, 4, 'Zárás', 1, null);
    end
  end

  if (TELEPHELY is not null and not exists(select 1 from PENZTARAK where CEG_ID = :CEG and PENZTARKOD = 'P2')) then
    insert into PENZTARAK (PENZTAR_ID, CEG_ID, TELEPHELY_ID, D_EFAULT, PENZTARKOD, MEGNEVEZES, PENZTAR_NYITASA,
                           PENZNEM_ID, NYITOEGYENLEG, ZAROEGYENLEG, FOKONYVISZAM, SZIGORU_SZAMADASU)
    values (gen_id(GEN_PENZTAR_ID, 1), :CEG, :TELEPHELY, 0, 'P2', 'Szigorú számadású pénztár',
            cast(extract(year from current_date) || '-01-01' as date), 1, 0, 0, '381', 1);
end^

set term ; ^
