/* A second demo asset whose depreciation runs monthly, so the asset and ledger windows
   show posted and waiting depreciation on the first day: an office server activated on
   the first day of the business year with a saved four-year straight-line monthly plan
   under both laws (four years always hold 1461 days, so 730 500 is 500 a day and each
   month's item 500 times its days), saved as the asset editor saves one. Its planned
   depreciation items under the accounting law dated from the year's first day to the day
   the demo database is made are posted as the asset posting run for the planned
   depreciation kind writes them (an entry and item group per item's day, booked today,
   under one document number, the item marked with its ledger line) and finalised with the
   general journal's next serial; the later items wait. The activation stays unposted, as
   the first demo asset's does. Runs after 610_demo_assets.sql (the group, its accounts
   and the general journal); a firm that has the asset already gets none. */

set term ^ ;

execute block
as
  declare variable CEG integer;
  declare variable CSOPORT integer;
  declare variable HELY integer;
  declare variable BEKERULES integer;
  declare variable PENZNEM integer;
  declare variable MEEGYSEG integer;
  declare variable TELEPHELY integer;
  declare variable EV integer;
  declare variable EVNEV varchar(50);
  declare variable KEZDETE date;
  declare variable VEGE date;
  declare variable NAPLO integer;
  declare variable ESZKOZ integer;
  declare variable TAO integer;
  declare variable SZT integer;
  declare variable TV smallint;
  declare variable I integer;
  declare variable TR integer;
  declare variable T varchar(15);
  declare variable K varchar(15);
  declare variable BIZSZAM varchar(30);
  declare variable LELTARI varchar(50);
  declare variable TETEL integer;
  declare variable DATUM date;
  declare variable OSSZEG numeric(18,4);
  declare variable MEGJEGYZES varchar(5000);
  declare variable NEV varchar(100);
  declare variable KONYVELES integer;
  declare variable CS integer;
  declare variable G integer;
  declare variable SOR integer;
  declare variable S integer;
begin
  select first 1 CEG_ID from CEGEK where ADOSZAM = '12345676-2-41' into :CEG;
  if (CEG is null) then
    exit;
  if (exists(select 1 from BEFESZK_ESZKOZ where CEG_ID = :CEG and LELTARI_SZAM_PREFIX = 'EG' and LELTARI_SZAM_POSTFIX = 2)) then
    exit;
  select first 1 ID from BEFESZK_CSOPORT where CEG_ID = :CEG and AZONOSITO = 1 into :CSOPORT;
  select first 1 ID from BEFESZK_HELY where CEG_ID = :CEG order by ID into :HELY;
  select first 1 ID from BEFESZK_BEKERULES where CEG_ID = :CEG order by ID into :BEKERULES;
  select first 1 PENZNEM_ID from PENZNEMEK where DEVIZANEM = 'HUF' into :PENZNEM;
  select first 1 MEEGYSEG_ID from MEEGYSEGEK order by MEEGYSEG_ID into :MEEGYSEG;
  select first 1 TELEPHELY_ID from TELEPHELYEK where CEG_ID = :CEG order by KOZPONT desc, TELEPHELY_ID into :TELEPHELY;
  select first 1 UZLETIEV_ID, MEGNEVEZES, KEZDETE, VEGE from UZLETIEVEK
  where CEG_ID = :CEG and LEZARVA = 0 and KEZDETE <= current_date order by KEZDETE desc
  into :EV, :EVNEV, :KEZDETE, :VEGE;
  select first 1 NAPLO_ID from NAPLOK where CEG_ID = :CEG and UZLETIEV_ID = :EV and NAPLOTIPUS_ID = 0 order by NAPLO_ID
  into :NAPLO;
  if (CSOPORT is null or PENZNEM is null or MEEGYSEG is null or TELEPHELY is null or EV is null or NAPLO is null) then
    exit;

  ESZKOZ = gen_id(GEN_BEFESZK_ESZKOZ, 1);
  insert into BEFESZK_ESZKOZ (ID, CEG_ID, BEFESZK_CSOPORT_ID, TIPUS, MEGNEVEZES_HU, MENNYISEG, MEEGYSEG_ID,
                              BEFESZK_HELY_ID, BEFESZK_BEKERULES_ID, BESZERZES_DATUMA, BESZERZES_ERTEK,
                              BESZERZES_PENZNEM_ID, BESZERZES_ARFOLYAM, BASE_PENZNEM_ID, LELTARI_SZAM_PREFIX,
                              LELTARI_SZAM_POSTFIX, AKTIVALVA)
    values (:ESZKOZ, :CEG, :CSOPORT, 3, 'Irodai szerver', 1, :MEEGYSEG, :HELY, :BEKERULES,
            :KEZDETE, 730500, :PENZNEM, 1, :PENZNEM, 'EG', 2, :KEZDETE);
  select CALC_LELTARI_SZAM from BEFESZK_ESZKOZ where ID = :ESZKOZ into :LELTARI;

  /* The asset's accounts of the year, those of its group: activation, planned and
     extraordinary depreciation. */
  TR = 1;
  while (TR <= 4) do
  begin
    if (TR <> 2) then
    begin
      T = iif(TR = 1, '141', '571');
      K = decode(TR, 1, '454', 3, '148', '149');
      insert into BEFESZK_FKSZ (ID, BEFESZK_TRANZAKCIO_ID, UZLETI_EV_ID, BEFESZK_ESZKOZ_ID, FKSZ_TART, FKSZ_KOV)
        values (gen_id(GEN_BEFESZK_FKSZ, 1), :TR, :EV, :ESZKOZ, :T, :K);
    end
    TR = TR + 1;
  end

  /* The paired activation operations (corporate-tax law 0, accounting law 1). */
  TAO = gen_id(GEN_BEFESZK_ECS_MUVELET, 1);
  SZT = gen_id(GEN_BEFESZK_ECS_MUVELET, 1);
  insert into BEFESZK_ECS_MUVELET (ID, BEFESZK_ESZKOZ_ID, BEFESZK_TRANZAKCIO_ID, TORVENY, BASE_PENZNEM_ID, MUVELET_PAR_ID, TERV)
    values (:TAO, :ESZKOZ, 1, 0, :PENZNEM, :SZT, 0);
  insert into BEFESZK_ECS_MUVELET (ID, BEFESZK_ESZKOZ_ID, BEFESZK_TRANZAKCIO_ID, TORVENY, BASE_PENZNEM_ID, MUVELET_PAR_ID, TERV)
    values (:SZT, :ESZKOZ, 1, 1, :PENZNEM, :TAO, 0);
  insert into BEFESZK_ECS_TETEL (ID, BEFESZK_ECS_MUVELET_ID, DATUM, BEFESZK_TRANZAKCIO_ID, MOZGAS_IRANY,
                                 BRUTTO_OSSZEG_VALT, BRUTTO_OSSZEG_HALM, KONYVELVE, EXPLICIT_TETEL)
    values (gen_id(GEN_BEFESZK_ECS_TETEL, 1), :TAO, :KEZDETE, 1, 1, 730500, 730500, 0, 1);
  insert into BEFESZK_ECS_TETEL (ID, BEFESZK_ECS_MUVELET_ID, DATUM, BEFESZK_TRANZAKCIO_ID, MOZGAS_IRANY,
                                 BRUTTO_OSSZEG_VALT, BRUTTO_OSSZEG_HALM, KONYVELVE, EXPLICIT_TETEL)
    values (gen_id(GEN_BEFESZK_ECS_TETEL, 1), :SZT, :KEZDETE, 1, 1, 730500, 730500, 0, 1);

  /* The plan of each law: linear, monthly, by years, four years from the activation; a
     month's item is dated on its last day. */
  TV = 0;
  while (TV <= 1) do
  begin
    insert into BEFESZK_ECS_TERV_PARAM (ID, BEFESZK_ESZKOZ_ID, TORVENY, MODSZER, GYAKORISAG, KEZDETI_DATUM,
                                        ATHOZOTT_ECS_ERTEK, LEIRAS_TIPUS, ECS_EVEK, ECS_OSSZEG_PER_EV,
                                        ECS_SZAZALEK_PER_EV, ECS_GEPORA_PER_EV, FEJL_TART_ERTEK, MARADVANY_ERTEK,
                                        IGAZITAS_GYAKORISAG_VEGRE)
      values (gen_id(GEN_BEFESZK_ECS_TERV_PARAM, 1), :ESZKOZ, :TV, 2, 5, :KEZDETE, 0, 0, 4, 182625, 25, 0, 0, 0, 0);
    I = 0;
    while (I < 48) do
    begin
      OSSZEG = 500 * datediff(day from dateadd(:I month to :KEZDETE) to dateadd((:I + 1) month to :KEZDETE));
      insert into BEFESZK_ECS_TERV (ID, BEFESZK_ESZKOZ_ID, TORVENY, BEFESZK_TRANZAKCIO_ID, DATUM, IDOSZAK_KEZDET, OSSZEG,
                                    SZAZALEK, GEPORA)
        values (gen_id(GEN_BEFESZK_ECS_TERV, 1), :ESZKOZ, :TV, 3, dateadd(-1 day to dateadd((:I + 1) month to :KEZDETE)),
                dateadd(:I month to :KEZDETE), :OSSZEG, :OSSZEG * 100 / 730500, 0);
      I = I + 1;
    end
    TV = TV + 1;
  end
  execute procedure SP_BEFESZK_ECS_TERV_COPY(:ESZKOZ);

  /* The posting of the due planned depreciation, one entry per item's day. */
  BIZSZAM = 'ÉCS-' || :EVNEV || '/01';
  for select T.ID, T.DATUM, T.ECS_OSSZEG_VALT, M.MEGJEGYZES, TT.MEGNEVEZES
      from BEFESZK_ECS_TETEL T
        join BEFESZK_ECS_MUVELET M on M.ID = T.BEFESZK_ECS_MUVELET_ID
        join BEFESZK_TRANZAKCIO TT on TT.ID = T.BEFESZK_TRANZAKCIO_ID
      where M.BEFESZK_ESZKOZ_ID = :ESZKOZ and M.TORVENY = 1 and T.BEFESZK_TRANZAKCIO_ID = 3 and T.KONYVELVE = 0
        and T.INAKTIVALO_MUVELET_ID is null and T.DATUM between :KEZDETE and minvalue(:VEGE, current_date)
      order by T.DATUM, T.ID
      into :TETEL, :DATUM, :OSSZEG, :MEGJEGYZES, :NEV
  do
  begin
    KONYVELES = gen_id(GEN_KONYVELES_ID, 1);
    insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, KONYVELESDATUMA, BIZONYLATSZAM,
                             MEGNEVEZES, UTOLSOMODUSER_ID, UTOLSOMODTIME)
    values (:KONYVELES, :CEG, :EV, 1, :NAPLO, current_date, :BIZSZAM,
            :LELTARI || ' - ' || lpad(extract(year from :DATUM), 4, '0') || '.' || lpad(extract(month from :DATUM), 2, '0')
              || '.' || lpad(extract(day from :DATUM), 2, '0') || '.', 1, current_timestamp);
    CS = gen_id(GEN_KONYVELESTETELCSOPORT_ID, 1);
    insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, EFTDATUM, AFADATUM,
                                         SZVT_TELJIDO1, SZVT_TELJIDO2, SZ_KELTE, FSZJELLEG, MEGJEGYZES, AFATIPUS,
                                         BASEPENZNEM_ID, KONYVELPENZNEM_ID, KIEGYPENZNEM_ID, KEREKITES_HUF,
                                         KEREKITES_BASE, KEREKITES_KONYVEL, KEREKITES_KIEGY)
    values (:CS, :KONYVELES, :TELEPHELY, :DATUM, :DATUM, :DATUM, :DATUM, :DATUM, 3, :MEGJEGYZES, 1, :PENZNEM, :PENZNEM,
            1, 0, 0, 0, 0);
    G = gen_id(GEN_KTETELGAZDESEMCSOPORT_ID, 1);
    insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID, CSOP_MEGNEVEZES,
                                         ARFOLYAM_BASE, ARFOLYAM_KONYVEL)
    values (:G, :CS, :NEV, 1, 1);
    SOR = gen_id(GEN_KONYVELESTETEL_ID, 1);
    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, OSSZEG_KONYVEL, OSSZEG_BASE)
    values (:SOR, :G, (select first 1 FKSZ_TART from BEFESZK_FKSZ where BEFESZK_TRANZAKCIO_ID = 3 and UZLETI_EV_ID = :EV
                       and BEFESZK_ESZKOZ_ID = :ESZKOZ order by ID),
            (select first 1 FKSZ_KOV from BEFESZK_FKSZ where BEFESZK_TRANZAKCIO_ID = 3 and UZLETI_EV_ID = :EV
             and BEFESZK_ESZKOZ_ID = :ESZKOZ order by ID), :OSSZEG, :OSSZEG);
    execute procedure SP_FK_CALCKONYVKONTIRBR(:KONYVELES);
    update BEFESZK_ECS_TETEL set KONYVELVE = 2, KONYVELESTETEL_ID = :SOR
    where ID = :TETEL and INAKTIVALO_MUVELET_ID is null and KONYVELVE = 0;
    update KONYVELESEK set ELOROGZITES = 0 where KONYVELES_ID = :KONYVELES;
    execute procedure SP_NAPLOSORSZAMGENERALAS(:KONYVELES) returning_values :S;
  end
end^

set term ; ^
