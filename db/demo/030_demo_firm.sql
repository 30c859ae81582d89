/* Demonstration data, applied only to the demo database (never packed into the
   upgrade file): one firm with its head-office site, the site's first version and the
   business year of the current calendar year. The tax number is a made-up one with a
   valid check digit. Runs after the schema and seed files;
   a second run adds nothing. */

set term ^ ;

execute block
as
  declare variable CEG integer;
  declare variable TELEPHELY integer;
  declare variable EV integer;
begin
  if (exists(select 1 from CEGEK where ADOSZAM = '12345676-2-41')) then
    exit;
  EV = extract(year from current_date);

  CEG = gen_id(GEN_CEG_ID, 1);
  insert into CEGEK (CEG_ID, CEGNEV, JELLEG, ADOSZAM, EUADOSZAM, CEGJEGYZEKSZAM, BIZONYLAT_EV,
                     AKTIV, PENZNEM_ID, AFAFIZETESIMOD_ID, KONYVELESIFORMA_ID, ADOZASIFORMA_ID,
                     PENZFORGALMI, NEMFOLYOSZAMLASTIZEDES, NAVALLINVOICESEND)
  values (:CEG, 'Minta Kereskedelmi Kft.', 3, '12345676-2-41', 'HU12345676', '01-09-123456', :EV,
          1, 1, 1, 1, 1, 0, 0, 0);

  TELEPHELY = gen_id(GEN_TELEPHELY_ID, 1);
  insert into TELEPHELYEK (TELEPHELY_ID, CEG_ID, MEGNEVEZES, KOZPONT, TELEFON, EMAIL,
                           ORSZAG_ID, IRSZAM, HELYSEG, UTCA, KOZTERJELLEG_ID, HAZSZAM)
  values (:TELEPHELY, :CEG, 'Központ', 1, '+36 1 123 4567', 'info@minta.example',
          14, '1051', 'Budapest', 'Minta', 1, '1.');

  insert into TELEPHELYVALTOZATOK (TELEPHELYVALTOZAT_ID, TELEPHELY_ID, CEG_ID, MEGNEVEZES,
                                   ORSZAG_ID, IRSZAM, HELYSEG, UTCA, KOZTERJELLEG_ID, HAZSZAM)
  values (gen_id(GEN_TELEPHELYVALTOZAT_ID, 1), :TELEPHELY, :CEG, 'Központ',
          14, '1051', 'Budapest', 'Minta', 1, '1.');

  insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE, LEZARVA, PENZNEM_ID)
  values (gen_id(GEN_UZLETIEV_ID, 1), :CEG, cast(:EV as varchar(4)),
          cast(:EV || '-01-01' as date), cast(:EV || '-12-31' as date), 0, 1);
end^

set term ; ^
