/* The sample firm's fixed-asset registers: a group with its ledger accounts, a storage
   location, an acquisition type, a development reserve, a general journal, and one asset
   activated on the first day of the business year with a saved four-year straight-line
   plan under both laws (yearly; four years always hold 1461 days, so 4 383 000 is 3 000 a
   day: 1 095 000 a year and 1 098 000 in the leap year), as the asset editor saves one:
   the paired activation operations, the plan parameters and rows, and
   SP_BEFESZK_ECS_TERV_COPY making the plan the asset's history. Runs after
   030_demo_firm.sql and 080_demo_chart.sql; a firm that has asset groups already gets
   none. */

set term ^ ;

execute block
as
  declare variable CEG integer;
  declare variable CSOPORT integer;
  declare variable HELY integer;
  declare variable BEKERULES integer;
  declare variable PENZNEM integer;
  declare variable MEEGYSEG integer;
  declare variable EV integer;
  declare variable KEZDETE date;
  declare variable ESZKOZ integer;
  declare variable TAO integer;
  declare variable SZT integer;
  declare variable TV smallint;
  declare variable I integer;
  declare variable TR integer;
  declare variable T varchar(15);
  declare variable K varchar(15);
begin
  select first 1 CEG_ID from CEGEK where ADOSZAM = '12345676-2-41' into :CEG;
  if (CEG is null) then
    exit;
  if (exists(select 1 from BEFESZK_CSOPORT where CEG_ID = :CEG)) then
    exit;
  select first 1 PENZNEM_ID from PENZNEMEK where DEVIZANEM = 'HUF' into :PENZNEM;
  select first 1 MEEGYSEG_ID from MEEGYSEGEK order by MEEGYSEG_ID into :MEEGYSEG;
  select first 1 UZLETIEV_ID, KEZDETE from UZLETIEVEK where CEG_ID = :CEG order by KEZDETE desc into :EV, :KEZDETE;
  if (PENZNEM is null or MEEGYSEG is null or EV is null) then
    exit;
  CSOPORT = gen_id(GEN_BEFESZK_CSOPORT, 1);
  insert into BEFESZK_CSOPORT (ID, CEG_ID, AZONOSITO, MEGNEVEZES) values (:CSOPORT, :CEG, 1, 'Gépek, berendezések');
  HELY = gen_id(GEN_BEFESZK_HELY, 1);
  insert into BEFESZK_HELY (ID, CEG_ID, MEGNEVEZES, EMAIL, TELEFON)
    values (:HELY, :CEG, 'Műhely', 'muhely@minta.hu', '+36 1 234 5678');
  BEKERULES = gen_id(GEN_BEFESZK_BEKERULES, 1);
  insert into BEFESZK_BEKERULES (ID, CEG_ID, MEGNEVEZES) values (:BEKERULES, :CEG, 'Vásárlás');
  insert into BEFESZK_FEJL_TART (ID, CEG_ID, MEGNEVEZES, BASE_PENZNEM_ID, KEPZES_DATUM, LEJARAT_DATUM, KERET_OSSZEG)
    values (gen_id(GEN_BEFESZK_FEJL_TART, 1), :CEG, 'Fejlesztési tartalék', :PENZNEM, current_date,
            dateadd(48 month to current_date), 5000000);
  ESZKOZ = gen_id(GEN_BEFESZK_ESZKOZ, 1);
  insert into BEFESZK_ESZKOZ (ID, CEG_ID, BEFESZK_CSOPORT_ID, TIPUS, MEGNEVEZES_HU, MENNYISEG, MEEGYSEG_ID,
                              BEFESZK_HELY_ID, BEFESZK_BEKERULES_ID, BESZERZES_DATUMA, BESZERZES_ERTEK,
                              BESZERZES_PENZNEM_ID, BESZERZES_ARFOLYAM, BASE_PENZNEM_ID, LELTARI_SZAM_PREFIX,
                              LELTARI_SZAM_POSTFIX, AKTIVALVA)
    values (:ESZKOZ, :CEG, :CSOPORT, 3, 'CNC eszterga', 1, :MEEGYSEG, :HELY, :BEKERULES,
            :KEZDETE, 4383000, :PENZNEM, 1, :PENZNEM, 'EG', 1, :KEZDETE);

  /* The accounts of the year: activation, planned and extraordinary depreciation, for the
     group and for the asset. Depreciation is credited to the accumulated-depreciation
     accounts of the chart, never to the asset's own account; both kinds are charged to
     the depreciation cost type 571. */
  TR = 1;
  while (TR <= 4) do
  begin
    if (TR <> 2) then
    begin
      T = iif(TR = 1, '141', '571');
      K = decode(TR, 1, '454', 3, '148', '149');
      insert into BEFESZK_FKSZ (ID, BEFESZK_TRANZAKCIO_ID, UZLETI_EV_ID, BEFESZK_CSOPORT_ID, FKSZ_TART, FKSZ_KOV)
        values (gen_id(GEN_BEFESZK_FKSZ, 1), :TR, :EV, :CSOPORT, :T, :K);
      insert into BEFESZK_FKSZ (ID, BEFESZK_TRANZAKCIO_ID, UZLETI_EV_ID, BEFESZK_ESZKOZ_ID, FKSZ_TART, FKSZ_KOV)
        values (gen_id(GEN_BEFESZK_FKSZ, 1), :TR, :EV, :ESZKOZ, :T, :K);
    end
    TR = TR + 1;
  end

  /* A general journal of the year for the asset postings, unless the firm has one. */
  if (not exists(select 1 from NAPLOK where CEG_ID = :CEG and UZLETIEV_ID = :EV and NAPLOTIPUS_ID = 0)) then
    insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, PENZNEM_ID)
      values (gen_id(GEN_NAPLO_ID, 1), :CEG, :EV, 0, 'Vegyes', :PENZNEM);

  /* The paired activation operations (corporate-tax law 0, accounting law 1). */
  TAO = gen_id(GEN_BEFESZK_ECS_MUVELET, 1);
  SZT = gen_id(GEN_BEFESZK_ECS_MUVELET, 1);
  insert into BEFESZK_ECS_MUVELET (ID, BEFESZK_ESZKOZ_ID, BEFESZK_TRANZAKCIO_ID, TORVENY, BASE_PENZNEM_ID, MUVELET_PAR_ID, TERV)
    values (:TAO, :ESZKOZ, 1, 0, :PENZNEM, :SZT, 0);
  insert into BEFESZK_ECS_MUVELET (ID, BEFESZK_ESZKOZ_ID, BEFESZK_TRANZAKCIO_ID, TORVENY, BASE_PENZNEM_ID, MUVELET_PAR_ID, TERV)
    values (:SZT, :ESZKOZ, 1, 1, :PENZNEM, :TAO, 0);
  insert into BEFESZK_ECS_TETEL (ID, BEFESZK_ECS_MUVELET_ID, DATUM, BEFESZK_TRANZAKCIO_ID, MOZGAS_IRANY,
                                 BRUTTO_OSSZEG_VALT, BRUTTO_OSSZEG_HALM, KONYVELVE, EXPLICIT_TETEL)
    values (gen_id(GEN_BEFESZK_ECS_TETEL, 1), :TAO, :KEZDETE, 1, 1, 4383000, 4383000, 0, 1);
  insert into BEFESZK_ECS_TETEL (ID, BEFESZK_ECS_MUVELET_ID, DATUM, BEFESZK_TRANZAKCIO_ID, MOZGAS_IRANY,
                                 BRUTTO_OSSZEG_VALT, BRUTTO_OSSZEG_HALM, KONYVELVE, EXPLICIT_TETEL)
    values (gen_id(GEN_BEFESZK_ECS_TETEL, 1), :SZT, :KEZDETE, 1, 1, 4383000, 4383000, 0, 1);

  /* The plan of each law: linear, yearly, by years, four years from the activation. */
  TV = 0;
  while (TV <= 1) do
  begin
    insert into BEFESZK_ECS_TERV_PARAM (ID, BEFESZK_ESZKOZ_ID, TORVENY, MODSZER, GYAKORISAG, KEZDETI_DATUM,
                                        ATHOZOTT_ECS_ERTEK, LEIRAS_TIPUS, ECS_EVEK, ECS_OSSZEG_PER_EV,
                                        ECS_SZAZALEK_PER_EV, ECS_GEPORA_PER_EV, FEJL_TART_ERTEK, MARADVANY_ERTEK,
                                        IGAZITAS_GYAKORISAG_VEGRE)
      values (gen_id(GEN_BEFESZK_ECS_TERV_PARAM, 1), :ESZKOZ, :TV, 2, 2, :KEZDETE, 0, 0, 4, 1095750, 25, 0, 0, 0, 0);
    I = 0;
    while (I < 4) do
    begin
      insert into BEFESZK_ECS_TERV (ID, BEFESZK_ESZKOZ_ID, TORVENY, BEFESZK_TRANZAKCIO_ID, DATUM, IDOSZAK_KEZDET, OSSZEG,
                                    SZAZALEK, GEPORA)
        values (gen_id(GEN_BEFESZK_ECS_TERV, 1), :ESZKOZ, :TV, 3, dateadd(-1 day to dateadd((:I + 1) year to :KEZDETE)),
                dateadd(:I year to :KEZDETE),
                3000 * datediff(day from dateadd(:I year to :KEZDETE) to dateadd((:I + 1) year to :KEZDETE)), 25, 0);
      I = I + 1;
    end
    TV = TV + 1;
  end
  execute procedure SP_BEFESZK_ECS_TERV_COPY(:ESZKOZ);
end^

set term ; ^
