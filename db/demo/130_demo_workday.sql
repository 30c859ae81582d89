/* A normal working day in the demo firm: its warehouse, its cash desk with the cash
   business events of the year, its bank account, the Budapest postcodes, the countries of
   the European Union, and tax numbers with valid check digits for the demo partners (so a
   new user can write an invoice of goods, a cash voucher and a transfer invoice without
   setting anything up first). Applied only to the demo database; a second run adds
   nothing. */

set term ^ ;

execute block
as
  declare variable CEG integer;
  declare variable TELEPHELY integer;
  declare variable EV integer;
  declare variable ESEMENY integer;
begin
  select first 1 c.CEG_ID from CEGEK c where c.ADOSZAM = '12345676-2-41' into :CEG;
  if (CEG is null) then
    exit;
  select first 1 TELEPHELY_ID from TELEPHELYEK where CEG_ID = :CEG order by KOZPONT desc, TELEPHELY_ID into :TELEPHELY;

  if (not exists(select 1 from RAKTARAK where CEG_ID = :CEG)) then
    insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TELEPHELY_ID)
    values (gen_id(GEN_RAKTAR_ID, 1), 'Központi raktár', :CEG, :TELEPHELY);

  if (not exists(select 1 from PENZTARAK where CEG_ID = :CEG)) then
    insert into PENZTARAK (PENZTAR_ID, CEG_ID, TELEPHELY_ID, D_EFAULT, PENZTARKOD, MEGNEVEZES, PENZTAR_NYITASA,
                           PENZNEM_ID, NYITOEGYENLEG, ZAROEGYENLEG, FOKONYVISZAM)
    values (gen_id(GEN_PENZTAR_ID, 1), :CEG, :TELEPHELY, 1, 'P1', 'Házipénztár',
            cast(extract(year from current_date) || '-01-01' as date), 1, 0, 0, '381');

  if (not exists(select 1 from CEGBANKSZAMLAK where CEG_ID = :CEG)) then
    insert into CEGBANKSZAMLAK (CEGBANKSZAMLA_ID, CEG_ID, BANK, BANKSZAMLASZAM_GIRO, BANKSZAMLASZAM_IBAN, SWIFTCODE,
                                MEGNEVEZES, D_EFAULT, PENZNEM_ID, TELEPHELY_ID)
    values (gen_id(GEN_CEGBANKSZAMLA_ID, 1), :CEG, 'Minta Bank', '11773016-11111111-00000000',
            'HU60117730161111111100000000', 'OTPVHUHB', 'Forint számla', 1, 1, :TELEPHELY);

  /* The cash business events of each open year: receipts and payments. */
  for select UZLETIEV_ID from UZLETIEVEK where CEG_ID = :CEG and LEZARVA = 0 into :EV
  do
  begin
    if (not exists(select 1 from GAZDASAGIESEMENYEK where CEG_ID = :CEG and UZLETIEV_ID = :EV
                   and NAPLOTIPUS_ID = 6)) then
    begin
      ESEMENY = gen_id(GEN_GAZDASAGIESEMENY_ID, 1);
      insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, UZLETIEV_ID,
                                      FSZJELLEG, PERCENTMODE)
      values (:ESEMENY, :CEG, 'Áru eladás készpénzért', 6, :EV, 3, 1);
      insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, GAZDASAGIESEMENY_ID, ERTEK, T_FKVSZ, K_FKVSZ)
      values (gen_id(GEN_GAZDASAGIESEMENYTETEL_ID, 1), :ESEMENY, 100, '381', '911');
      insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, GAZDASAGIESEMENY_ID, ERTEK, T_FKVSZ, K_FKVSZ)
      values (gen_id(GEN_GAZDASAGIESEMENYTETEL_ID, 1), :ESEMENY, 27, '381', '467');

      ESEMENY = gen_id(GEN_GAZDASAGIESEMENY_ID, 1);
      insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, UZLETIEV_ID,
                                      FSZJELLEG, PERCENTMODE)
      values (:ESEMENY, :CEG, 'Vevő befizetése', 6, :EV, 1, 1);
      insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, GAZDASAGIESEMENY_ID, ERTEK, T_FKVSZ, K_FKVSZ)
      values (gen_id(GEN_GAZDASAGIESEMENYTETEL_ID, 1), :ESEMENY, 100, '381', '311');

      ESEMENY = gen_id(GEN_GAZDASAGIESEMENY_ID, 1);
      insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, UZLETIEV_ID,
                                      FSZJELLEG, PERCENTMODE)
      values (:ESEMENY, :CEG, 'Szállító kifizetése', 6, :EV, 2, 1);
      insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, GAZDASAGIESEMENY_ID, ERTEK, T_FKVSZ, K_FKVSZ)
      values (gen_id(GEN_GAZDASAGIESEMENYTETEL_ID, 1), :ESEMENY, 100, '454', '381');
    end
  end

  /* The demo partners' tax numbers with valid check digits. */
  update PARTNEREK set ADOSZAM = '23456787-2-03', EUADOSZAM = 'HU23456787'
  where CEG_ID = :CEG and ADOSZAM = '12345678-2-03';
  update PARTNEREK set ADOSZAM = '87654323-2-08'
  where CEG_ID = :CEG and ADOSZAM = '87654321-2-08';
end^

/* The member states of the European Union besides Hungary. */
execute block
as
begin
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'AT')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'AT', 'Ausztria', 'osztrák', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'BE')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'BE', 'Belgium', 'belga', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'BG')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'BG', 'Bulgária', 'bolgár', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'CY')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'CY', 'Ciprus', 'ciprusi', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'CZ')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'CZ', 'Csehország', 'cseh', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'DE')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'DE', 'Németország', 'német', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'DK')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'DK', 'Dánia', 'dán', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'EE')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'EE', 'Észtország', 'észt', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'ES')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'ES', 'Spanyolország', 'spanyol', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'FI')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'FI', 'Finnország', 'finn', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'FR')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'FR', 'Franciaország', 'francia', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'GR')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'GR', 'Görögország', 'görög', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'HR')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'HR', 'Horvátország', 'horvát', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'IE')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'IE', 'Írország', 'ír', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'IT')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'IT', 'Olaszország', 'olasz', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'LT')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'LT', 'Litvánia', 'litván', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'LU')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'LU', 'Luxemburg', 'luxemburgi', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'LV')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'LV', 'Lettország', 'lett', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'MT')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'MT', 'Málta', 'máltai', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'NL')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'NL', 'Hollandia', 'holland', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'PL')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'PL', 'Lengyelország', 'lengyel', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'PT')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'PT', 'Portugália', 'portugál', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'RO')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'RO', 'Románia', 'román', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'SE')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'SE', 'Svédország', 'svéd', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'SI')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'SI', 'Szlovénia', 'szlovén', 1);
  if (not exists(select 1 from ORSZAGOK where ORSZAG_KOD = 'SK')) then
    insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU)
    values (gen_id(GEN_ORSZAG_ID, 1), 'SK', 'Szlovákia', 'szlovák', 1);
end^

set term ; ^

/* The postcodes of Budapest's districts. */
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1011', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1013', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1014', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1015', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1016', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1017', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1021', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1022', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1023', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1024', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1025', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1026', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1027', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1028', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1029', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1031', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1032', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1033', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1034', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1035', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1036', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1037', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1038', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1039', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1041', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1042', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1043', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1044', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1045', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1046', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1047', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1048', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1051', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1052', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1053', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1054', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1055', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1056', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1061', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1062', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1063', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1064', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1065', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1066', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1067', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1068', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1071', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1072', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1073', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1074', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1075', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1076', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1077', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1078', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1081', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1082', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1083', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1084', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1085', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1086', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1087', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1088', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1089', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1091', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1092', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1093', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1094', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1095', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1096', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1097', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1098', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1101', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1102', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1103', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1104', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1105', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1106', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1107', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1108', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1111', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1112', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1113', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1114', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1115', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1116', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1117', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1118', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1119', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1121', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1122', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1123', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1124', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1125', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1126', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1131', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1132', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1133', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1134', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1135', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1136', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1137', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1138', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1139', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1141', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1142', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1143', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1144', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1145', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1146', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1147', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1148', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1149', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1151', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1152', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1153', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1154', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1155', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1156', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1157', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1158', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1161', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1162', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1163', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1164', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1165', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1171', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1172', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1173', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1174', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1181', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1182', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1183', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1184', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1185', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1186', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1187', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1188', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1191', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1192', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1193', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1194', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1195', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1196', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1201', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1202', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1203', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1204', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1205', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1211', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1212', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1213', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1214', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1215', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1221', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1222', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1223', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1224', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1225', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1231', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1232', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1233', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1234', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1235', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1236', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1237', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1238', 'Budapest') matching (IRSZAM, HELYSEG);
update or insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('1239', 'Budapest') matching (IRSZAM, HELYSEG);
