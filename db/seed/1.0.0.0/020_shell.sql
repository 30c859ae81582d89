/* The administrator, user 1. No password is built in: the row has none (nobody can log
   in with it) until the administrator reset of the command line sets one, and the
   first login must then choose a new one. */
insert into USERS (USER_ID, NEV, LOGIN_NAME, LOGIN_PSWD, PWDMODE_LOGIN, PWDCHANGE, TOROLT)
  values (1, 'admin', 'admin', null, 1, 1, 0);
/* Keys of new users start after the administrator. */
alter sequence GEN_USER_ID restart with 1;

/* The right codes the program checks: one row per code, with the action, window or
   report that checks it. Every right can get all eight mask bits (255) and is a root
   (-1). Code -7000 means no check and has no row. */
-- a_SYS_CEGEK, Tfrm_CEG, Tfrm_EBASEDBCLIENTMULTI, Tfrm_TELEPHELYEK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-2, 'Cégek karbantartása', 255, -1);
-- a_SYS_USERS, Tfrm_USERS, Tfrm_USERMOD
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-6, 'Felhasználók definiálása', 255, -1);
-- a_CHANGEPASSWORD
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-7, 'Jelszó változtatás', 255, -1);
-- a_SYS_USERRIGHTS
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-8, 'Jogosultság beállítása', 255, -1);
-- a_SYS_BIZONYLATTOMBOK, Tfrm_BIZONYLATTOMBOK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-10, 'Bizonylattömbök', 255, -1);
-- a_SYS_BACKUPRESTORE
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-12, 'Mentés, visszaállítás', 255, -1);
-- a_SYS_KSEXPORT, Tfrm_KSEXPORT
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-14, 'Feladás a KestilSARVO programba', 255, -1);
-- a_SYS_ARCHIVEAPP
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-15, 'Programkörnyezet archiválása', 255, -1);
-- a_SYS_ARCHIVEDOCUMENTS
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-16, 'Dokumentumok archiválása', 255, -1);
-- Aktuális pénzügyi információk
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-101, 'Aktuális pénzügyi információk', 255, -1);
-- Értékesítési információk
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-102, 'Értékesítési információk', 255, -1);
-- Készlet statisztika
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-103, 'Készlet statisztika', 255, -1);
-- Program használati statisztika
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-104, 'Program használati statisztika', 255, -1);
-- TERMEKTORZS
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-201, 'TERMEKTORZS', 255, -1);
-- KESZLETEK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-202, 'KESZLETEK', 255, -1);
-- FOGLALTKESZLETEK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-203, 'FOGLALTKESZLETEK', 255, -1);
-- NEGATIVKESZLETEK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-204, 'NEGATIVKESZLETEK', 255, -1);
-- SZAMLA_EGYENLEG
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-205, 'SZAMLA_EGYENLEG', 255, -1);
-- FIZETESIERT
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-206, 'FIZETESIERT', 255, -1);
-- FELSZOLITO
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-207, 'FELSZOLITO', 255, -1);
-- PARTNEREK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-208, 'PARTNEREK', 255, -1);
-- SZAMLAK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-209, 'SZAMLAK', 255, -1);
-- FIFO
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-210, 'FIFO', 255, -1);
-- TERMEKKARTON
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-211, 'TERMEKKARTON', 255, -1);
-- RAKTARMOZGAS
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-212, 'RAKTARMOZGAS', 255, -1);
-- SZAMLAFIZET
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-213, 'SZAMLAFIZET', 255, -1);
-- KOROSITAS
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-214, 'KOROSITAS', 255, -1);
-- AFAANALITIKA
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-215, 'AFAANALITIKA', 255, -1);
-- FORGALOM
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-216, 'FORGALOM', 255, -1);
-- FORGALOM_BANKNAK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-217, 'FORGALOM_BANKNAK', 255, -1);
-- IP
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-218, 'IP', 255, -1);
-- GAZDASAGIESEMENYEK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-219, 'GAZDASAGIESEMENYEK', 255, -1);
-- ELOLEGNYILVANTARTASKI
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-220, 'ELOLEGNYILVANTARTASKI', 255, -1);
-- ELOLEGNYILVANTARTASBE
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-221, 'ELOLEGNYILVANTARTASBE', 255, -1);
-- FORDITOTTAFASTERMEKOSSZEITO
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-222, 'FORDITOTTAFASTERMEKOSSZEITO', 255, -1);
-- FORGALOM_BANKNAK_TERMEK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-223, 'FORGALOM_BANKNAK_TERMEK', 255, -1);
-- FORGALOM_GYKOD
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-224, 'FORGALOM_GYKOD', 255, -1);
-- a_SRVO_LS_TETELSZAM
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-225, 'Könyvelési tételszám', 255, -1);
-- FOKONYVI_EGYENLEG
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-226, 'FOKONYVI_EGYENLEG', 255, -1);
-- a_FK_65mSegedlista
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-227, '65M segédlista', 255, -1);
-- FORGALOM_TERSEG
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (-228, 'FORGALOM_TERSEG', 255, -1);
-- Tfrm_AKCIO, a_ERT_AKCIOK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (101, 'AKCIO', 255, -1);
-- Tfrm_MAKCIO
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (102, 'MAKCIO', 255, -1);
-- Tfrm_SZAMLAK, a_ERT_SZAMLA_KI
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (110, 'Számlák', 255, -1);
-- Tfrm_PROFORMASZAMLAK, a_ERT_PROFORMASZAMLA, Bejovo
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (130, 'Proforma számlák', 255, -1);
-- Tfrm_BEJOVOSZAMLAK, a_PU_BEJOVOSZAMLAK, Bejovo
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (201, 'Bejövő számlák', 255, -1);
-- Tfrm_BEVETELEZESEK, scBevetelezes, a_KESZ_BEVETELEZESEK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (301, 'Bevételezések', 255, -1);
-- Tfrm_SZALLITOLEVELEK, scSzallitolevel, a_KESZ_SZALLITOLEVEL
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (310, 'Szállítólevelek', 255, -1);
-- Tfrm_ARAJANLATOK, scArajanlat, a_KESZ_ARAJANLATOK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (320, 'Árajánlatok', 255, -1);
-- Tfrm_VEVOIRENDELESEK, scVevoiRendeles, a_KESZ_VEVOIMEGRENDELESEK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (330, '`Tfrm_VEVOIRENDELESEK` / `scVevoiRendeles` / `a_KESZ_VEVOIME', 255, -1);
-- Tfrm_SZALLITOIRENDELESEK, scSzallitoiRendeles, a_KESZ_SZALLITOIMEGRENDELESEK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (340, '`Tfrm_SZALLITOIRENDELESEK` / `scSzallitoiRendeles` / `a_KESZ', 255, -1);
-- Tfrm_SELEJTEZESEK, scSelejtezes, a_KESZ_SELEJTEZESEK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (350, 'Selejtezések', 255, -1);
-- Tfrm_EGYEBTERMEKMOZGASOKKI, scEgyebTermekmozgasKi, a_KESZ_EGYEBKI
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (360, '`Tfrm_EGYEBTERMEKMOZGASOKKI` / `scEgyebTermekmozgasKi` / `a_', 255, -1);
-- Tfrm_EGYEBTERMEKMOZGASOKBE, scEgyebTermekmozgasBe, a_KESZ_EGYEBBE
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (370, '`Tfrm_EGYEBTERMEKMOZGASOKBE` / `scEgyebTermekmozgasBe` / `a_', 255, -1);
-- Tfrm_VVISSZARU, scVisszaru, a_KESZ_VVISZARU
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (380, 'Vevői visszáru', 255, -1);
-- Tfrm_SVISSZARU, scSVisszaru, a_KESZ_SVISSZARU
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (384, 'Szállítói visszáru', 255, -1);
-- Tfrm_RAKTARIATADASOK, scRaktariAtadas, a_KESZ_RAKTARTIATADAS
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (390, 'Raktári átadások', 255, -1);
-- Tdm_MEEGYSEG, Tfrm_MEEGYSEGEK, a_ADM_MEEGYSEG
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (503, 'Mennyiségi egységek', 255, -1);
-- Tdm_BESOROLASIREND, Tfrm_BESOROLASIRENDEK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (505, 'Besorolási rendek', 255, -1);
-- Tdm_PARITAS, Tfrm_PARITASOK, a_ADM_PARITASOK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (506, 'Paritások', 255, -1);
-- Tdm_RAKTAR, Tfrm_RAKTARAK, a_ADM_RAKTAR
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (507, 'Raktárak', 255, -1);
-- Tfrm_PARTNERTERMEK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (508, 'a_ADM_PARTNERTERMEK', 255, -1);
-- Tfrm_UZLETLANCOK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (513, 'a_ADM_UZLETLANCOK', 255, -1);
-- Tfrm_PARTNERTIPUSOK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (515, 'a_ADM_PARTNERTIPUSOK', 255, -1);
-- Tfrm_PARTNERAKCIO
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (522, 'PAKCIO', 255, -1);
-- Tfrm_EGYEDIARPARTNER
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (523, 'PEGYEDI', 255, -1);
-- a_SRVO_UZLETIEVEK, Tfrm_UZLETIEVEK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (702, 'Üzleti évek', 255, -1);
-- a_SRVO_NAPLOK, Tfrm_NAPLOK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (703, 'Naplók', 255, -1);
-- a_SRVO_SZAMLATUKROK, Tfrm_SZAMLATUKROK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (704, 'Számlatükrök', 255, -1);
-- a_SRVO_ELOROGZITES, Tfrm_ELOROGZITESEK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (708, 'Előrögzítések', 255, -1);
-- a_SRVO_ROGZITES, Tfrm_KONYVELESEK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (711, 'Könyvelés', 255, -1);
-- a_SRVO_GAZDASAGIESEMENYEK, Tfrm_GAZDASAGIESEMENYEK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (713, 'Gazdasági események', 255, -1);
-- a_SRVO_ANA_KIVONAT
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (717, 'Főkönyvi kivonat', 255, -1);
-- a_SRVO_ANA_KARTON
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (718, 'Főkönyvi karton', 255, -1);
-- a_SRVO_ANA_NAPLO
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (719, 'Főkönyvi napló', 255, -1);
-- a_SRVO_ANA_VEVOSZAMLAK, a_SRVO_ANA_VEVOSZAMLAK_NEW, a_FK_VevoAnalitikaEgyszeru
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (720, 'Vevő analitika', 255, -1);
-- a_SRVO_ANA_SZALLSZAMLAK, a_SRVO_ANA_SZALLSZAMLAK_NEW, a_FK_SzallitoAnalitikaEgyszeru
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (721, 'Szállító analitika', 255, -1);
-- a_SRVO_ANA_AFALISTA
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (722, 'ÁFA analitika', 255, -1);
-- a_SRVO_ANA_EUAFALISTA
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (723, 'EU ÁFA lista', 255, -1);
-- a_SRVO_ANA_KATALISTA
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (724, 'KATA lista', 255, -1);
-- a_SRVO_NYZ_AUTONYZ, Tfrm_Zaras
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (726, 'Automatikus nyitás, zárás', 255, -1);
-- a_SRVO_MERLEGSABONOK, Tfrm_MERLEGSABLONOK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (727, 'Beszámoló sémák paraméterezése', 255, -1);
-- a_SRVO_ANA_MERLEG, Tfrm_MERLEGEK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (728, 'Mérleg és eredménykimutatás', 255, -1);
-- a_SRVO_ANA_GAZDESEM
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (734, 'Gazdasági esemény', 255, -1);
-- a_SRVO_ANA_SZAMLATUKOR
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (735, 'Számlatükör', 255, -1);
-- a_SRVO_ANA_AFASOROK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (737, 'Áfa sorok (Áfa bontások)', 255, -1);
-- a_SRVO_ANYK_65
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (741, '65', 255, -1);
-- a_SRVO_ANYK_A60
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (742, 'A60', 255, -1);
-- a_SRVO_FAD_SZLAIMP, Tfrm_FeladasSzamla
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (757, 'OrvenaSZÁMLA modulból import', 255, -1);
-- a_SRVO_FAD_HPIMP, Tfrm_FOKONYVHPFELADAS
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (758, 'OrvenaPÉNZTÁR modulba feladás', 255, -1);
-- a_SRVO_FAD_BERIMP, Tfrm_FeladasBerKulso
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (759, 'BÉR import', 255, -1);
-- a_SRVO_FAD_KulsoSzla_Import
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (761, 'Külső OrvenaSZÁMLA import', 255, -1);
-- a_SRVO_FAD_NAVXML, Tfrm_FeladasXMLNAV
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (762, 'NAV XML import', 255, -1);
-- a_BEFESZK_ESZKOZ, Tfrm_BefeszkEszkoz
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (766, 'Eszköz nyilvántartás', 255, -1);
-- a_BEFESZK_CSOPORT, Tfrm_BefeszkCsoport
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (770, 'Eszközcsoportok', 255, -1);
-- a_BEFESZK_BEKERULES, Tfrm_BefeszkBekerules
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (771, 'Bekerülési jogcímek', 255, -1);
-- a_BEFESZK_HELY, Tfrm_BefeszkHely
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (772, 'Tárolási helységek', 255, -1);
-- a_BEFESZK_FEJLTARTALEK, Tfrm_FejlesztesiTartalek
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (774, 'Fejlesztési tartalék', 255, -1);
-- a_BEFESZK_RPT_KARTON
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (776, 'Nyilvántartó karton', 255, -1);
-- a_BEFESZK_RPT_ALLOMANYBAVETEL
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (777, 'Állománybavételi bizonylat', 255, -1);
-- a_BEFESZK_RPT_BEFEKTETESITUKOR
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (778, 'Befektetési tükör', 255, -1);
-- a_BEFESZK_RPT_UZEMBEHELYEZES
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (779, 'Üzembehelyezési jegyzőkönyv', 255, -1);
-- a_BEFESZK_RPT_SELEJTEZES
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (780, 'Selejtezési jegyzőkönyv', 255, -1);
-- a_BEFESZK_RPT_MEGSEMMISITES
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (781, 'Megsemmisítési jegyzőkönyv', 255, -1);
-- a_BEFESZK_RPT_LELTARFELVETEL
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (782, 'Leltárfelvételi ív', 255, -1);
-- a_BEFESZK_RPT_ERTEKCSOKKENES
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (783, 'Értékcsökkenési lista', 255, -1);
-- a_SRVO_Penztargepek, Tfrm_Penztargepek
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (784, 'Pénztárgépek', 255, -1);
-- a_HP_PENZTARAK, Tfrm_PENZTARAK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (791, 'Pénztárak', 255, -1);
-- a_HP_PENZTARBIZONYLATOK, Tfrm_PENZTARBIZONYLATOK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (792, 'Pénztárbizonylatok', 255, -1);
-- a_HP_ELSZAMBIZSZAMOK, Tfrm_HPELSZAMBIZSZAMOK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (793, 'Elszámolási bizonylatszámok', 255, -1);
-- a_HP_BANKSZAMLASZAMOK, Tfrm_BANKSZAMLASZAMOK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (794, 'Bankszámlaszámok', 255, -1);
-- a_HR_SZEMELYEK, Tfrm_SZEMELYEK, a_HR_SZEMELYEK_OLD, Tfrm_SZEMELYEK_OLD
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (801, 'Munkavállalók', 255, -1);
-- a_SRVO_ANA_EVALISTA
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (901, 'EVA lista', 255, -1);
-- a_SRVO_FAD_PARAM, Tfrm_FeladasSetting
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (903, 'Főkönyvi paraméterek', 255, -1);
-- a_SRVO_FAD_BANK, Tfrm_FELADASBANK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (904, 'Banki tételek importálása', 255, -1);
-- a_SRVO_FAD_BANKITETEL, Tfrm_BANKITETELEK
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (905, 'Ismétlődő banki tételek', 255, -1);
-- a_SRVO_FAD_NOI
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (906, 'NAV online SZÁMLA adatok importálása', 255, -1);
-- a_SRVO_FAD_NoiTetelek, Tfrm_NoiTetelek
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (908, 'Ismétlődő NAV online számla tételek', 255, -1);
-- a_SRVO_FAD_OPG, Tfrm_FeladasOPG
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID) values (909, 'NAV online PÉNZTÁRGÉP adatok importálása', 255, -1);
