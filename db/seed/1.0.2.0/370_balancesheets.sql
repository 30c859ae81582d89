/* The template types and the system's templates of the financial statements in the
   layouts of the Hungarian accounting act: the balance sheet in its "A" form (assets
   and sources side by side) and "B" form (working capital and equity derived from the
   assets), and the profit and loss account by the total-cost ("A") and the cost-of-sales
   ("B") method. System templates have no firm, so every firm sees them and none changes
   them; a firm copies one to make its own. Rows of level 0 and 1 read ledger accounts
   (a plain number is an account's balance, with the numbers below it), higher levels add
   up rows; the balance sheet's totals are "EOSSZ" (assets) and "FOSSZ" (sources). The
   rights of the statements' commands come with them. */
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 729, 'Beszámoló lezárása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 729);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 714, 'Gazdasági esemény másolása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 714);
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 715, 'Gazdasági események importálása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 715);

update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('MERLEGSABLONOK', 'GEN_MERLEGSABLON_ID', 'MERLEGSABLON_ID') matching (TABLE_NAME);
update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('MERLEGSABLONSOROK', 'GEN_MERLEGSABLONSOR_ID', 'MERLEGSABLONSOR_ID') matching (TABLE_NAME);
update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('MERLEGEK', 'GEN_MERLEG_ID', 'MERLEG_ID') matching (TABLE_NAME);
update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('MERLEGSOROK', 'GEN_MERLEGSOR_ID', 'MERLEGSOR_ID') matching (TABLE_NAME);

insert into MERLEGSABLONTIPUSOK (MERLEGSABLONTIPUS_ID, MERLEGSABLONTIPUS_MEGNEV, EREDMENY)
  values (1, 'Mérleg "A" változat', 0);
insert into MERLEGSABLONTIPUSOK (MERLEGSABLONTIPUS_ID, MERLEGSABLONTIPUS_MEGNEV, EREDMENY)
  values (2, 'Mérleg "B" változat', 0);
insert into MERLEGSABLONTIPUSOK (MERLEGSABLONTIPUS_ID, MERLEGSABLONTIPUS_MEGNEV, EREDMENY)
  values (3, 'Eredménykimutatás "A" változat (összköltség eljárással)', 1);
insert into MERLEGSABLONTIPUSOK (MERLEGSABLONTIPUS_ID, MERLEGSABLONTIPUS_MEGNEV, EREDMENY)
  values (4, 'Eredménykimutatás "B" változat (forgalmi költség eljárással)', 1);

set term ^ ;

execute block
as
  declare variable S integer;
  declare variable N integer;
  declare procedure SOR (A_SABLON integer, A_ORDER integer, A_AZON varchar(10), A_SORSZAM varchar(10), A_SZINT smallint,
    A_NEV varchar(250), A_KEPLET varchar(60))
  as
  begin
    insert into MERLEGSABLONSOROK (MERLEGSABLONSOR_ID, MERLEGSABLON_ID, AZONOSITO, SORSZAM, SZINT, MERLEGSOR_MEGNEV,
                                   KEPLET, ORDERNO)
    values (gen_id(GEN_MERLEGSABLONSOR_ID, 1), :A_SABLON, :A_AZON, :A_SORSZAM, :A_SZINT, :A_NEV, :A_KEPLET, :A_ORDER);
  end
  /* The financial lines both profit and loss accounts share: five of income and their total,
     five of expenses and their total, numbered from A_ELSO; the 97x and 87x accounts one
     by one, the rest of each group (exchange differences among them) on its last line. */
  declare procedure PENZUGYI_SOROK (A_SABLON integer, A_ORDER integer, A_ELSO smallint, A_BEV varchar(10),
    A_BEV_SORSZAM varchar(10), A_RAF varchar(10), A_RAF_SORSZAM varchar(10))
  returns (OUT_ORDER integer)
  as
    declare variable I smallint;
    declare variable OLDAL smallint;
    declare variable AZON varchar(10);
    declare variable KEPLET varchar(60);
    declare variable NEV varchar(250);
  begin
    OUT_ORDER = A_ORDER;
    OLDAL = 0;
    while (OLDAL < 2) do
    begin
      KEPLET = '';
      I = 0;
      while (I < 5) do
      begin
        AZON = 'R' || lpad(A_ELSO + 5 * OLDAL + I, 2, '0');
        OUT_ORDER = OUT_ORDER + 1;
        NEV = decode(5 * OLDAL + I,
                 0, 'Kapott (járó) osztalék és részesedés',
                 1, 'Részesedésekből származó bevételek, árfolyamnyereségek',
                 2, 'Befektetett pénzügyi eszközökből (értékpapírokból, kölcsönökből) származó bevételek, árfolyamnyereségek',
                 3, 'Egyéb kapott (járó) kamatok és kamatjellegű bevételek',
                 4, 'Pénzügyi műveletek egyéb bevételei',
                 5, 'Részesedésekből származó ráfordítások, árfolyamveszteségek',
                 6, 'Befektetett pénzügyi eszközökből (értékpapírokból, kölcsönökből) származó ráfordítások, árfolyamveszteségek',
                 7, 'Fizetendő (fizetett) kamatok és kamatjellegű ráfordítások',
                 8, 'Részesedések, értékpapírok, tartósan adott kölcsönök, bankbetétek értékvesztése',
                 'Pénzügyi műveletek egyéb ráfordításai');
        insert into MERLEGSABLONSOROK (MERLEGSABLONSOR_ID, MERLEGSABLON_ID, AZONOSITO, SORSZAM, SZINT, MERLEGSOR_MEGNEV,
                                       KEPLET, ORDERNO)
        values (gen_id(GEN_MERLEGSABLONSOR_ID, 1), :A_SABLON, :AZON, substring(:AZON from 2), 0, :NEV,
                iif(:I < 4, iif(:OLDAL = 0, '97', '87') || (:I + 1),
                    iif(:OLDAL = 0, '975+976+977+978+979', '875+876+877+878+879')), :OUT_ORDER);
        KEPLET = KEPLET || iif(I = 0, '', '+') || AZON;
        I = I + 1;
      end
      OUT_ORDER = OUT_ORDER + 1;
      insert into MERLEGSABLONSOROK (MERLEGSABLONSOR_ID, MERLEGSABLON_ID, AZONOSITO, SORSZAM, SZINT, MERLEGSOR_MEGNEV,
                                     KEPLET, ORDERNO)
      values (gen_id(GEN_MERLEGSABLONSOR_ID, 1), :A_SABLON, iif(:OLDAL = 0, :A_BEV, :A_RAF),
              iif(:OLDAL = 0, :A_BEV_SORSZAM, :A_RAF_SORSZAM), 1,
              iif(:OLDAL = 0, 'Pénzügyi műveletek bevételei', 'Pénzügyi műveletek ráfordításai'), :KEPLET, :OUT_ORDER);
      OLDAL = OLDAL + 1;
    end
    suspend;
  end
begin
  /* Balance sheet, "A" form. */
  S = gen_id(GEN_MERLEGSABLON_ID, 1);
  insert into MERLEGSABLONOK (MERLEGSABLON_ID, MERLEGSABLONTIPUS_ID, CEG_ID, MERLEGSABLON_MEGNEV, MEGJEGYZES, EREDMENY,
                              TOROLT, MERLEGSABLONVER_ID)
  values (:S, 1, null, 'Mérleg "A" változat', 'A számviteli törvény 1. számú melléklete szerinti mérleg.', 0, 0,
          gen_id(GEN_MERLEGSABLONVER_ID, 1));
  N = 0;
  N = N + 1; execute procedure SOR(:S, :N, 'A', '001', 2, 'A. Befektetett eszközök', 'AI+AII+AIII');
  N = N + 1; execute procedure SOR(:S, :N, 'AI', '002', 1, 'I. IMMATERIÁLIS JAVAK', 'AI1+AI2+AI3');
  N = N + 1; execute procedure SOR(:S, :N, 'AI1', '003', 0, 'Vagyoni értékű jogok', '113');
  N = N + 1; execute procedure SOR(:S, :N, 'AI2', '004', 0, 'Szellemi termékek', '114');
  N = N + 1; execute procedure SOR(:S, :N, 'AI3', '005', 0, 'Egyéb immateriális javak és értékcsökkenésük', '111+112+115+116+117+118+119');
  N = N + 1; execute procedure SOR(:S, :N, 'AII', '006', 1, 'II. TÁRGYI ESZKÖZÖK', 'AII1+AII2+AII3+AII4');
  N = N + 1; execute procedure SOR(:S, :N, 'AII1', '007', 0, 'Ingatlanok és a kapcsolódó vagyoni értékű jogok', '12');
  N = N + 1; execute procedure SOR(:S, :N, 'AII2', '008', 0, 'Műszaki berendezések, gépek, járművek', '13');
  N = N + 1; execute procedure SOR(:S, :N, 'AII3', '009', 0, 'Egyéb berendezések, felszerelések, járművek', '14');
  N = N + 1; execute procedure SOR(:S, :N, 'AII4', '010', 0, 'Beruházások, felújítások', '15+16');
  N = N + 1; execute procedure SOR(:S, :N, 'AIII', '011', 1, 'III. BEFEKTETETT PÉNZÜGYI ESZKÖZÖK', 'AIII1+AIII2');
  N = N + 1; execute procedure SOR(:S, :N, 'AIII1', '012', 0, 'Tartós részesedések', '17');
  N = N + 1; execute procedure SOR(:S, :N, 'AIII2', '013', 0, 'Tartós hitelviszonyt megtestesítő értékpapír, adott kölcsön', '18+19');
  N = N + 1; execute procedure SOR(:S, :N, 'B', '014', 2, 'B. Forgóeszközök', 'BI+BII+BIII+BIV');
  N = N + 1; execute procedure SOR(:S, :N, 'BI', '015', 1, 'I. KÉSZLETEK', 'BI1+BI2');
  N = N + 1; execute procedure SOR(:S, :N, 'BI1', '016', 0, 'Anyagok', '21+22');
  N = N + 1; execute procedure SOR(:S, :N, 'BI2', '017', 0, 'Áruk, befejezetlen termelés és késztermékek', '23+24+25+26+27+28+29');
  N = N + 1; execute procedure SOR(:S, :N, 'BII', '018', 1, 'II. KÖVETELÉSEK', 'BII1+BII2');
  N = N + 1; execute procedure SOR(:S, :N, 'BII1', '019', 0, 'Követelések áruszállításból és szolgáltatásból (vevők)', '31');
  N = N + 1; execute procedure SOR(:S, :N, 'BII2', '020', 0, 'Egyéb követelések', '32+33+34+35+36-466');
  N = N + 1; execute procedure SOR(:S, :N, 'BIII', '021', 1, 'III. ÉRTÉKPAPÍROK', '37');
  N = N + 1; execute procedure SOR(:S, :N, 'BIV', '022', 1, 'IV. PÉNZESZKÖZÖK', 'BIV1+BIV2');
  N = N + 1; execute procedure SOR(:S, :N, 'BIV1', '023', 0, 'Pénztár, csekkek', '381+382');
  N = N + 1; execute procedure SOR(:S, :N, 'BIV2', '024', 0, 'Bankbetétek', '383+384+385+386+387+388+389');
  N = N + 1; execute procedure SOR(:S, :N, 'C', '025', 2, 'C. Aktív időbeli elhatárolások', '39');
  N = N + 1; execute procedure SOR(:S, :N, 'EOSSZ', '026', 3, 'ESZKÖZÖK (AKTÍVÁK) ÖSSZESEN', 'A+B+C');
  N = N + 1; execute procedure SOR(:S, :N, 'D', '027', 2, 'D. Saját tőke', 'DI+DII+DIII+DIV+DV+DVI');
  N = N + 1; execute procedure SOR(:S, :N, 'DI', '028', 1, 'I. JEGYZETT TŐKE', '411');
  N = N + 1; execute procedure SOR(:S, :N, 'DII', '029', 1, 'II. TŐKETARTALÉK', '412');
  N = N + 1; execute procedure SOR(:S, :N, 'DIII', '030', 1, 'III. EREDMÉNYTARTALÉK', '413');
  N = N + 1; execute procedure SOR(:S, :N, 'DIV', '031', 1, 'IV. LEKÖTÖTT TARTALÉK', '414');
  N = N + 1; execute procedure SOR(:S, :N, 'DV', '032', 1, 'V. ÉRTÉKELÉSI TARTALÉK', '415+416+417+418');
  N = N + 1; execute procedure SOR(:S, :N, 'DVI', '033', 1, 'VI. ADÓZOTT EREDMÉNY', '419+9-5-6-7-8');
  N = N + 1; execute procedure SOR(:S, :N, 'E', '034', 2, 'E. Céltartalékok', '42');
  N = N + 1; execute procedure SOR(:S, :N, 'F', '035', 2, 'F. Kötelezettségek', 'FI+FII+FIII');
  N = N + 1; execute procedure SOR(:S, :N, 'FI', '036', 1, 'I. HÁTRASOROLT KÖTELEZETTSÉGEK', '43');
  N = N + 1; execute procedure SOR(:S, :N, 'FII', '037', 1, 'II. HOSSZÚ LEJÁRATÚ KÖTELEZETTSÉGEK', '44');
  N = N + 1; execute procedure SOR(:S, :N, 'FIII', '038', 1, 'III. RÖVID LEJÁRATÚ KÖTELEZETTSÉGEK', 'FIII1+FIII2');
  N = N + 1; execute procedure SOR(:S, :N, 'FIII1', '039', 0, 'Kötelezettségek áruszállításból és szolgáltatásból (szállítók)', '454+455+456');
  N = N + 1; execute procedure SOR(:S, :N, 'FIII2', '040', 0, 'Egyéb rövid lejáratú kötelezettségek',
                                  '451+452+453+457+458+459+461+462+463+464+465+467+468+469+47');
  N = N + 1; execute procedure SOR(:S, :N, 'G', '041', 2, 'G. Passzív időbeli elhatárolások', '48');
  N = N + 1; execute procedure SOR(:S, :N, 'FOSSZ', '042', 3, 'FORRÁSOK (PASSZÍVÁK) ÖSSZESEN', 'D+E+F+G');

  /* Balance sheet, "B" form: working capital and equity follow from the assets. */
  S = gen_id(GEN_MERLEGSABLON_ID, 1);
  insert into MERLEGSABLONOK (MERLEGSABLON_ID, MERLEGSABLONTIPUS_ID, CEG_ID, MERLEGSABLON_MEGNEV, MEGJEGYZES, EREDMENY,
                              TOROLT, MERLEGSABLONVER_ID)
  values (:S, 2, null, 'Mérleg "B" változat', 'A számviteli törvény 1. számú melléklete szerinti mérleg, "B" változat.', 0, 0,
          gen_id(GEN_MERLEGSABLONVER_ID, 1));
  N = 0;
  N = N + 1; execute procedure SOR(:S, :N, 'A', '001', 1, 'A. Befektetett eszközök', 'A1+A2+A3');
  N = N + 1; execute procedure SOR(:S, :N, 'A1', '002', 0, 'I. Immateriális javak', '11');
  N = N + 1; execute procedure SOR(:S, :N, 'A2', '003', 0, 'II. Tárgyi eszközök', '12+13+14+15+16');
  N = N + 1; execute procedure SOR(:S, :N, 'A3', '004', 0, 'III. Befektetett pénzügyi eszközök', '17+18+19');
  N = N + 1; execute procedure SOR(:S, :N, 'B', '005', 1, 'B. Forgóeszközök', 'B1+B2+B3+B4');
  N = N + 1; execute procedure SOR(:S, :N, 'B1', '006', 0, 'I. Készletek', '2');
  N = N + 1; execute procedure SOR(:S, :N, 'B2', '007', 0, 'II. Követelések', '31+32+33+34+35+36-466');
  N = N + 1; execute procedure SOR(:S, :N, 'B3', '008', 0, 'III. Értékpapírok', '37');
  N = N + 1; execute procedure SOR(:S, :N, 'B4', '009', 0, 'IV. Pénzeszközök', '38');
  N = N + 1; execute procedure SOR(:S, :N, 'C', '010', 1, 'C. Aktív időbeli elhatárolások', '39');
  N = N + 1; execute procedure SOR(:S, :N, 'D', '011', 1, 'D. Rövid lejáratú kötelezettségek',
                                  '45+461+462+463+464+465+467+468+469+47');
  N = N + 1; execute procedure SOR(:S, :N, 'E', '012', 1, 'E. Passzív időbeli elhatárolások', '48');
  N = N + 1; execute procedure SOR(:S, :N, 'F', '013', 2, 'F. Forgótőke (B+C-D-E)', 'B+C-D-E');
  N = N + 1; execute procedure SOR(:S, :N, 'G', '014', 3, 'G. Befektetett eszközök és forgótőke (A+F)', 'A+F');
  N = N + 1; execute procedure SOR(:S, :N, 'H', '015', 1, 'H. Hosszú lejáratú kötelezettségek', '44');
  N = N + 1; execute procedure SOR(:S, :N, 'I', '016', 1, 'I. Céltartalékok', '42');
  N = N + 1; execute procedure SOR(:S, :N, 'J', '017', 1, 'J. Hátrasorolt kötelezettségek', '43');
  N = N + 1; execute procedure SOR(:S, :N, 'K', '018', 4, 'K. Saját tőke (G-H-I-J)', 'G-H-I-J');
  N = N + 1; execute procedure SOR(:S, :N, 'SK1', '019', 0, 'ebből: jegyzett tőke', '411');
  N = N + 1; execute procedure SOR(:S, :N, 'SK2', '020', 0, 'ebből: adózott eredmény', '419+9-5-6-7-8');

  /* Profit and loss account by the total-cost method ("A"). */
  S = gen_id(GEN_MERLEGSABLON_ID, 1);
  insert into MERLEGSABLONOK (MERLEGSABLON_ID, MERLEGSABLONTIPUS_ID, CEG_ID, MERLEGSABLON_MEGNEV, MEGJEGYZES, EREDMENY,
                              TOROLT, MERLEGSABLONVER_ID)
  values (:S, 3, null, 'Eredménykimutatás "A" változat (összköltség eljárással)',
          'A számviteli törvény 2. számú melléklete szerinti eredménykimutatás.', 1, 0, gen_id(GEN_MERLEGSABLONVER_ID, 1));
  N = 0;
  N = N + 1; execute procedure SOR(:S, :N, 'R01', '01', 0, 'Belföldi értékesítés nettó árbevétele', '91+92');
  N = N + 1; execute procedure SOR(:S, :N, 'R02', '02', 0, 'Exportértékesítés nettó árbevétele', '93+94');
  N = N + 1; execute procedure SOR(:S, :N, 'RI', 'I.', 1, 'Értékesítés nettó árbevétele', 'R01+R02');
  N = N + 1; execute procedure SOR(:S, :N, 'R03', '03', 0, 'Saját termelésű készletek állományváltozása', '0.0-581');
  N = N + 1; execute procedure SOR(:S, :N, 'R04', '04', 0, 'Saját előállítású eszközök aktivált értéke', '0.0-58+581');
  N = N + 1; execute procedure SOR(:S, :N, 'RII', 'II.', 1, 'Aktivált saját teljesítmények értéke', 'R03+R04');
  N = N + 1; execute procedure SOR(:S, :N, 'RIII', 'III.', 1, 'Egyéb bevételek', '96');
  N = N + 1; execute procedure SOR(:S, :N, 'R05', '05', 0, 'Anyagköltség', '51+811');
  N = N + 1; execute procedure SOR(:S, :N, 'R06', '06', 0, 'Igénybe vett szolgáltatások értéke', '52+812');
  N = N + 1; execute procedure SOR(:S, :N, 'R07', '07', 0, 'Egyéb szolgáltatások értéke', '53+813');
  N = N + 1; execute procedure SOR(:S, :N, 'R08', '08', 0, 'Eladott áruk beszerzési értéke', '814');
  N = N + 1; execute procedure SOR(:S, :N, 'R09', '09', 0, 'Eladott (közvetített) szolgáltatások értéke', '815+816+817+818+819');
  N = N + 1; execute procedure SOR(:S, :N, 'RIV', 'IV.', 1, 'Anyagjellegű ráfordítások', 'R05+R06+R07+R08+R09');
  N = N + 1; execute procedure SOR(:S, :N, 'R10', '10', 0, 'Bérköltség', '54+821');
  N = N + 1; execute procedure SOR(:S, :N, 'R11', '11', 0, 'Személyi jellegű egyéb kifizetések', '55+822');
  N = N + 1; execute procedure SOR(:S, :N, 'R12', '12', 0, 'Bérjárulékok', '56+823');
  N = N + 1; execute procedure SOR(:S, :N, 'RV', 'V.', 1, 'Személyi jellegű ráfordítások', 'R10+R11+R12');
  N = N + 1; execute procedure SOR(:S, :N, 'RVI', 'VI.', 1, 'Értékcsökkenési leírás', '57+83');
  N = N + 1; execute procedure SOR(:S, :N, 'RVII', 'VII.', 1, 'Egyéb ráfordítások', '86');
  N = N + 1; execute procedure SOR(:S, :N, 'RA', 'A.', 2, 'ÜZEMI (ÜZLETI) TEVÉKENYSÉG EREDMÉNYE', 'RI+RII+RIII-RIV-RV-RVI-RVII');
  execute procedure PENZUGYI_SOROK(:S, :N, 13, 'RVIII', 'VIII.', 'RIX', 'IX.') returning_values :N;
  N = N + 1; execute procedure SOR(:S, :N, 'RB', 'B.', 2, 'PÉNZÜGYI MŰVELETEK EREDMÉNYE', 'RVIII-RIX');
  N = N + 1; execute procedure SOR(:S, :N, 'RC', 'C.', 3, 'ADÓZÁS ELŐTTI EREDMÉNY', 'RA+RB');
  N = N + 1; execute procedure SOR(:S, :N, 'RX', 'X.', 1, 'Adófizetési kötelezettség', '89');
  N = N + 1; execute procedure SOR(:S, :N, 'RD', 'D.', 4, 'ADÓZOTT EREDMÉNY', 'RC-RX');

  /* Profit and loss account by the cost-of-sales method ("B"). */
  S = gen_id(GEN_MERLEGSABLON_ID, 1);
  insert into MERLEGSABLONOK (MERLEGSABLON_ID, MERLEGSABLONTIPUS_ID, CEG_ID, MERLEGSABLON_MEGNEV, MEGJEGYZES, EREDMENY,
                              TOROLT, MERLEGSABLONVER_ID)
  values (:S, 4, null, 'Eredménykimutatás "B" változat (forgalmi költség eljárással)',
          'A számviteli törvény 3. számú melléklete szerinti eredménykimutatás.', 1, 0, gen_id(GEN_MERLEGSABLONVER_ID, 1));
  N = 0;
  N = N + 1; execute procedure SOR(:S, :N, 'R01', '01', 0, 'Belföldi értékesítés nettó árbevétele', '91+92');
  N = N + 1; execute procedure SOR(:S, :N, 'R02', '02', 0, 'Exportértékesítés nettó árbevétele', '93+94');
  N = N + 1; execute procedure SOR(:S, :N, 'RI', 'I.', 1, 'Értékesítés nettó árbevétele', 'R01+R02');
  N = N + 1; execute procedure SOR(:S, :N, 'R03', '03', 0, 'Értékesítés elszámolt közvetlen önköltsége', '811+812+813');
  N = N + 1; execute procedure SOR(:S, :N, 'R04', '04', 0, 'Eladott áruk beszerzési értéke', '814');
  N = N + 1; execute procedure SOR(:S, :N, 'R05', '05', 0, 'Eladott (közvetített) szolgáltatások értéke', '815+816+817+818+819');
  N = N + 1; execute procedure SOR(:S, :N, 'RII', 'II.', 1, 'Értékesítés közvetlen költségei', 'R03+R04+R05');
  N = N + 1; execute procedure SOR(:S, :N, 'RIII', 'III.', 2, 'Értékesítés bruttó eredménye', 'RI-RII');
  N = N + 1; execute procedure SOR(:S, :N, 'R06', '06', 0, 'Értékesítési, forgalmazási költségek', '82');
  N = N + 1; execute procedure SOR(:S, :N, 'R07', '07', 0, 'Igazgatási költségek', '83');
  N = N + 1; execute procedure SOR(:S, :N, 'R08', '08', 0, 'Egyéb általános költségek', '84');
  N = N + 1; execute procedure SOR(:S, :N, 'RIV', 'IV.', 1, 'Értékesítés közvetett költségei', 'R06+R07+R08');
  N = N + 1; execute procedure SOR(:S, :N, 'RV', 'V.', 1, 'Egyéb bevételek', '96');
  N = N + 1; execute procedure SOR(:S, :N, 'RVI', 'VI.', 1, 'Egyéb ráfordítások', '86');
  N = N + 1; execute procedure SOR(:S, :N, 'RA', 'A.', 3, 'ÜZEMI (ÜZLETI) TEVÉKENYSÉG EREDMÉNYE', 'RIII-RIV+RV-RVI');
  execute procedure PENZUGYI_SOROK(:S, :N, 9, 'RVII', 'VII.', 'RVIII', 'VIII.') returning_values :N;
  N = N + 1; execute procedure SOR(:S, :N, 'RB', 'B.', 2, 'PÉNZÜGYI MŰVELETEK EREDMÉNYE', 'RVII-RVIII');
  N = N + 1; execute procedure SOR(:S, :N, 'RC', 'C.', 4, 'ADÓZÁS ELŐTTI EREDMÉNY', 'RA+RB');
  N = N + 1; execute procedure SOR(:S, :N, 'RIX', 'IX.', 1, 'Adófizetési kötelezettség', '89');
  N = N + 1; execute procedure SOR(:S, :N, 'RD', 'D.', 5, 'ADÓZOTT EREDMÉNY', 'RC-RIX');
end^

set term ; ^
