/* The sample firm's fixed-asset registers: a group, a storage location, an acquisition
   type, a development reserve, and one asset not yet activated. Runs after
   030_demo_firm.sql; a firm that has asset groups already gets none. */

set term ^ ;

execute block
as
  declare variable CEG integer;
  declare variable CSOPORT integer;
  declare variable HELY integer;
  declare variable BEKERULES integer;
  declare variable PENZNEM integer;
  declare variable MEEGYSEG integer;
begin
  select first 1 CEG_ID from CEGEK where ADOSZAM = '12345676-2-41' into :CEG;
  if (CEG is null) then
    exit;
  if (exists(select 1 from BEFESZK_CSOPORT where CEG_ID = :CEG)) then
    exit;
  select first 1 PENZNEM_ID from PENZNEMEK where DEVIZANEM = 'HUF' into :PENZNEM;
  select first 1 MEEGYSEG_ID from MEEGYSEGEK order by MEEGYSEG_ID into :MEEGYSEG;
  if (PENZNEM is null or MEEGYSEG is null) then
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
  insert into BEFESZK_ESZKOZ (ID, CEG_ID, BEFESZK_CSOPORT_ID, TIPUS, MEGNEVEZES_HU, MENNYISEG, MEEGYSEG_ID,
                              BEFESZK_HELY_ID, BEFESZK_BEKERULES_ID, BESZERZES_DATUMA, BESZERZES_ERTEK,
                              BESZERZES_PENZNEM_ID, BESZERZES_ARFOLYAM, BASE_PENZNEM_ID, LELTARI_SZAM_PREFIX,
                              LELTARI_SZAM_POSTFIX)
    values (gen_id(GEN_BEFESZK_ESZKOZ, 1), :CEG, :CSOPORT, 3, 'CNC eszterga', 1, :MEEGYSEG, :HELY, :BEKERULES,
            current_date, 4500000, :PENZNEM, 1, :PENZNEM, 'EG', 1);
end^

set term ; ^
