// The rows of the main window's action list.
#include "mainactions.h"

namespace {
using C = TMainActionCategory;
using K = TMainActionKind;
using O = TMainOneShot;

// The online invoicing service whose CSV export the ledger posting reads.
constexpr const char *kOnlineInvoicingImport = "Online számlázó import";
} // namespace

// The link from an action to its module is text alone, so a misspelt action or class name still
// compiles. Action names have to be unique over all five row tables, even with letter case
// ignored, because TMainActions finds actions by their upper-case name: a_SYS_Abc and a_SYS_ABC
// would share one key. A row has no kind column; standing in this table is what marks the action
// as a module, so changing how an action works means moving its row, not copying it.
const std::vector<TMainModuleRow> &TMainActionTables::Modules()
{
  // RightCode is not a key: 711 guards both a_SRVO_ROGZITES and a_SRVO_KPKIEGYENLITES, and 510
  // both a_ADM_MEGJEGYZESEK and a_ADM_FOOTEREK. Negative codes such as -2, -6, -10 and -14 are
  // ordinary rights; only the exact value kMainNoRight (-7000) means no check, so a test for a
  // code below zero would wrongly skip them. The last column is true for the few windows opened
  // modally, for example a_HLP_ABOUT. a_ONLINE_SZAMLA has no category, so its "Category" property
  // is empty.
  static const std::vector<TMainModuleRow> rows = {
      {"a_HP_PENZTARAK", C::cat_HP, "Pénztárak", "Tfrm_PENZTARAK", 791, false},
      {"a_HP_BANKSZAMLASZAMOK", C::cat_HP, "Bankszámlaszámok", "Tfrm_BANKSZAMLASZAMOK", 794, false},
      {"a_HP_PENZTARBIZONYLATOK", C::cat_HP, "Pénztárbizonylatok", "Tfrm_PENZTARBIZONYLATOK", 792, false},
      {"a_HP_ELSZAMBIZSZAMOK", C::cat_HP, "Elszámolási bizonylatszámok", "Tfrm_HPELSZAMBIZSZAMOK", 793, false},
      {"a_BEFESZK_FEJLTARTALEK", C::cat_BEFESZK, "Fejlesztési tartalék", "Tfrm_FejlesztesiTartalek", 774, false},
      {"a_BEFESZK_HELY", C::cat_BEFESZK, "Tárolási helységek", "Tfrm_BefeszkHely", 772, false},
      {"a_BEFESZK_BEKERULES", C::cat_BEFESZK, "Bekerülési jogcímek", "Tfrm_BefeszkBekerules", 771, false},
      {"a_BEFESZK_CSOPORT", C::cat_BEFESZK, "Eszközcsoportok", "Tfrm_BefeszkCsoport", 770, false},
      {"a_BEFESZK_ESZKOZ", C::cat_BEFESZK, "Eszköz nyilvántartás", "Tfrm_BefeszkEszkoz", 766, false},
      {"a_SRVO_ROGZITES", C::cat_SARVO, "Könyvelés", "Tfrm_KONYVELESEK", 711, false},
      {"a_SRVO_ELOROGZITES", C::cat_SARVO, "Előrögzítések", "Tfrm_ELOROGZITESEK", 708, false},
      {"a_SRVO_NAPLOK", C::cat_SARVO_TORZSADAT, "Naplók", "Tfrm_NAPLOK", 703, false},
      {"a_SRVO_GAZDASAGIESEMENYEK", C::cat_SARVO_TORZSADAT, "Gazdasági események", "Tfrm_GAZDASAGIESEMENYEK", 713, false},
      {"a_SRVO_SZAMLATUKROK", C::cat_SARVO_TORZSADAT, "Számlatükrök", "Tfrm_SZAMLATUKROK", 704, false},
      {"a_SRVO_UZLETIEVEK", C::cat_SARVO_TORZSADAT, "Üzleti évek", "Tfrm_UZLETIEVEK", 702, false},
      {"a_SRVO_ANA_MERLEG", C::cat_SARVO_ANA, "Mérleg és eredménykimutatás", "Tfrm_MERLEGEK", 728, false},
      {"a_SRVO_MERLEGSABONOK", C::cat_SARVO_NYZ, "Beszámoló sémák paraméterezése", "Tfrm_MERLEGSABLONOK", 727, false},
      {"a_SRVO_NYZ_AUTONYZ", C::cat_SARVO_NYZ, "Automatikus nyitás, zárás", "Tfrm_Zaras", 726, false},
      {"a_SRVO_FAD_PARAM", C::cat_SARVO_FELADAS, "Főkönyvi paraméterek", "Tfrm_FeladasSetting", 903, true},
      {"a_SRVO_FAD_BANKITETEL", C::cat_SARVO_FELADAS, "Ismétlődő banki tételek", "Tfrm_BANKITETELEK", 905, false},
      {"a_SRVO_FAD_NoiTetelek", C::cat_SARVO_FELADAS, "Ismétlődő NAV online számla tételek", "Tfrm_NoiTetelek", 908, false},
      {"a_SRVO_KPKIEGYENLITES", C::cat_SARVO, "Készpénzes előírások kiegyenlítése", "Tfrm_KPKIEGYENLITES", 711, true},
      {"a_SRVO_ElorogzitesStatus", C::cat_SARVO_TORZSADAT, "Előrögzítés státuszok", "Tfrm_ElorogzitesStatus", kMainNoRight, false},
      {"a_SRVO_Penztargepek", C::cat_SARVO_TORZSADAT, "Pénztárgépek", "Tfrm_Penztargepek", 784, false},
      {"a_SYS_CEGEK", C::cat_SYSTEM, "Cégek karbantartása", "Tfrm_CEG", -2, false},
      {"a_SYS_USERS", C::cat_SYSTEM, "Felhasználók definiálása", "Tfrm_USERS", -6, false},
      {"a_SYS_BIZONYLATTOMBOK", C::cat_SYSTEM, "Bizonylattömbök", "Tfrm_BIZONYLATTOMBOK", -10, false},
      {"a_SYS_KSEXPORT", C::cat_SYSTEM, "Feladás a KestilSARVO programba", "Tfrm_KSEXPORT", -14, true},
      {"a_SYS_IMPORT", C::cat_SYSTEM, "Adatok importálása", "Tfrm_IMPORTALAS", kMainNoRight, true},
      {"a_SYS_USERCALENDAR", C::cat_SYSTEM, "Saját naptáram", "Tfrm_USERCALENDAR", kMainNoRight, false},
      {"a_HLP_ABOUT", C::cat_HELP, "Program névjegy", "Tfrm_ABOUT", kMainNoRight, true},
      {"a_HLP_DASHBOARD", C::cat_HELP, "Dashboard", "Tfrm_DASHBOARD", kMainNoRight, false},
      {"a_HLP_VERSIONHISTORY", C::cat_HELP, "Verziótörténet", "Tfrm_VERSIONHISTORY", kMainNoRight, true},
      {"a_HLP_VersionChangeRead", C::cat_HELP, "Verzióváltás értesítők", "Tfrm_VersionChangeRead", kMainNoRight, false},
      {"a_ONLINE_SZAMLA", C::None, "NAV online számlázás napló", "Tfrm_ONLINESZAMLA", kMainNoRight, true},
      {"a_SZAMLA_ASZ_XMLEXPORT", C::cat_SZAMLA_ADATSZOLG, "Adóhatósági ellenőrzési adatszolgáltatás", "Tfrm_XMLEXPORT", kMainNoRight, true},
      {"a_HR_SZEMELYEK", C::cat_HR, "Munkavállalók", "Tfrm_SZEMELYEK", 801, false},
      {"a_HR_SZEMELYEK_OLD", C::cat_HR, "Személyek", "Tfrm_SZEMELYEK_OLD", 801, false},
      {"a_ADM_PARITASOK", C::cat_ADMIN, "Paritasok", "Tfrm_PARITASOK", 506, false},
      {"a_ADM_ORSZAGOK", C::cat_ADMIN, "Országok", "Tfrm_ORSZAGOK", 502, false},
      {"a_ADM_IRSZAM", C::cat_ADMIN, "Irányítószámok", "Tfrm_IRSZAMOK", 501, false},
      {"a_ADM_MEEGYSEG", C::cat_ADMIN, "Mennyiségi egységek", "Tfrm_MEEGYSEGEK", 503, false},
      {"a_ADM_FIZETESIMOD", C::cat_ADMIN, "Fizetési módok", "Tfrm_FIZETESIMODOK", 504, false},
      {"a_ADM_BESREND", C::cat_ADMIN, "Besorolási rendek", "Tfrm_BESOROLASIRENDEK", 505, false},
      {"a_ADM_RAKTAR", C::cat_ADMIN, "Raktárak", "Tfrm_RAKTARAK", 507, false},
      {"a_ADM_PARTNERTERMEK", C::cat_ADMIN, "Partner és termék összerendelések", "Tfrm_PARTNERTERMEK", 508, false},
      {"a_ADM_KEDVEZMENYEK", C::cat_ADMIN, "Kedvezmények", "Tfrm_KEDVEZMENYEK", 509, false},
      {"a_ADM_MEGJEGYZESEK", C::cat_ADMIN, "Megjegyzések", "Tfrm_MEGJEGYZESEK", 510, false},
      {"a_ADM_FOOTEREK", C::cat_ADMIN, "Bizonylat láblécek", "Tfrm_FOOTEREK", 510, false},
      {"a_ADM_GYUJTOKODOK", C::cat_ADMIN, "Gyűjtőkódok", "Tfrm_GYUJTOKODOK", 511, false},
      {"a_ADM_UZLETLANCOK", C::cat_ADMIN, "Üzletláncok", "Tfrm_UZLETLANCOK", 513, false},
      {"a_ADM_UGYLETEK", C::cat_ADMIN, "Ügyletek", "Tfrm_UGYLETEK", 514, false},
      {"a_ADM_PARTNERTIPUSOK", C::cat_ADMIN, "Partnertípusok", "Tfrm_PARTNERTIPUSOK", 515, false},
      {"a_ADM_KOZTERJELLEGEK", C::cat_ADMIN, "Közterület jellegek", "Tfrm_KOZTERJELLEGEK", 516, false},
      {"a_ADM_ETIKETT_SABLON", C::cat_ADMIN, "Etikett sablon", "Tfrm_EtikettSablon", 517, false},
      {"a_ADM_PARTNER", C::cat_ADMIN, "Partnerek", "Tfrm_PARTNEREK", 520, false},
      {"a_ADM_TERMEK", C::cat_ADMIN, "Termékek", "Tfrm_TERMEKEK", 530, false},
      {"a_ERT_AKCIOK", C::cat_ERTEKESITES, "Akciók", "Tfrm_AKCIO", 101, false},
      {"a_ERT_MAKCIO", C::cat_ERTEKESITES, "Mennyiségi akciók", "Tfrm_MAKCIO", 102, false},
      {"a_ERT_SZAMLA_KI", C::cat_ERTEKESITES, "Kimenő számlák", "Tfrm_SZAMLAK", 110, false},
      {"a_ERT_PROFORMASZAMLA", C::cat_ERTEKESITES, "Proforma számlák", "Tfrm_PROFORMASZAMLAK", 130, false},
      {"a_PU_BEJOVOSZAMLAK", C::cat_PENZUGY, "Bejövő számlák", "Tfrm_BEJOVOSZAMLAK", 201, false},
      {"a_PU_KIEGYENLITESBE", C::cat_PENZUGY, "Bejövő számla kiegyenlítések", "Tfrm_KIEGYENLITESBE", 210, false},
      {"a_PU_KIEGYENLITES", C::cat_PENZUGY, "Kimenő számla kiegyenlítések", "Tfrm_KIEGYENLITES", 211, false},
      {"a_PU_KAMATLEVEL", C::cat_PENZUGY, "Kamatterhelő levelek", "Tfrm_KAMATLEVELEK", 212, false},
      {"a_PU_JBALAPKAMAT", C::cat_PENZUGY, "Jegybanki alapkamatok alakulása", "Tfrm_JBALAPKAMAT", 214, false},
      {"a_PU_PENZNEM", C::cat_PENZUGY, "Pénznemek", "Tfrm_PENZNEMEK", 216, false},
      {"a_PU_ARFOLYAM", C::cat_PENZUGY, "Árfolyamok", "Tfrm_ARFOLYAMOK", 217, false},
      {"a_PU_CIMLETEK", C::cat_PENZUGY, "Címletek", "Tfrm_CIMLETEK", 219, false},
      {"a_PU_AFAKULCS", C::cat_PENZUGY, "ÁFA kulcsok", "Tfrm_AFAKULCSOK", 220, false},
      {"a_KESZ_BEVETELEZESEK", C::cat_KESZLET, "Bevételezések", "Tfrm_BEVETELEZESEK", 301, false},
      {"a_KESZ_SZALLITOLEVEL", C::cat_KESZLET, "Szállítólevelek", "Tfrm_SZALLITOLEVELEK", 310, false},
      {"a_KESZ_ARAJANLATOK", C::cat_KESZLET, "Árajánlatok", "Tfrm_ARAJANLATOK", 320, false},
      {"a_KESZ_VEVOIMEGRENDELESEK", C::cat_KESZLET, "Vevő rendelések", "Tfrm_VEVOIRENDELESEK", 330, false},
      {"a_KESZ_SZALLITOIMEGRENDELESEK", C::cat_KESZLET, "Szállítói megrendelések", "Tfrm_SZALLITOIRENDELESEK", 340, false},
      {"a_KESZ_SELEJTEZESEK", C::cat_KESZLET, "Selejtezések", "Tfrm_SELEJTEZESEK", 350, false},
      {"a_KESZ_EGYEBKI", C::cat_KESZLET, "Egyéb készletmozgás -", "Tfrm_EGYEBTERMEKMOZGASOKKI", 360, false},
      {"a_KESZ_EGYEBBE", C::cat_KESZLET, "Egyéb készletmozgás +", "Tfrm_EGYEBTERMEKMOZGASOKBE", 370, false},
      {"a_KESZ_VVISZARU", C::cat_KESZLET, "Vevői visszáru", "Tfrm_VVISSZARU", 380, false},
      {"a_KESZ_SVISSZARU", C::cat_KESZLET, "Szállítói visszáru", "Tfrm_SVISSZARU", 384, false},
      {"a_KESZ_RAKTARTIATADAS", C::cat_KESZLET, "Raktári átadás", "Tfrm_RAKTARIATADASOK", 390, false},
      {"a_KESZ_LELTARAK", C::cat_KESZLET, "Leltárak", "Tfrm_LELTARAK", 400, false},
  };
  // The rows must be handed out by reference. TMainActions keeps plain pointers to single rows
  // (FModuleRows and its counterparts for reports, wizards and modules opened by name), and they
  // stay valid because the static vector is const, never grows and lives until the program ends.
  // Pointers taken from a local copy of the vector would dangle as soon as that copy went out of
  // scope.
  return rows;
}

// Each row holds what the registry command ShowReportManagerNonPublic takes: report, caption,
// variable name and value. For a_SRVO_ANA_SZALLSZAMLAK these are FK_FOLYOSZAMLA_SZALLITO,
// "Szállító folyószámla", IN_FSZJELLEG and 2, with right 721 checked first. The action's caption
// and the report's caption are separate on purpose of the columns: the menu may say "Nyilvántartó
// karton" while the report is titled "Befektetett eszköz nyilvántartó karton".
const std::vector<TMainReportRow> &TMainActionTables::Reports()
{
  // A null ReportCaption makes the action's own caption the title, so a_SRVO_ANA_GAZDESEM opens
  // its report as "Gazdasági esemény"; changing Caption in such a row changes the report's title
  // too. When VariableName is null the trailing 0 carries no meaning. The customer reports pass
  // IN_FSZJELLEG as 1 and the supplier ones as 2, while the two simplified reports pass no
  // variable. Rights are shared within a group: 720 covers the three customer rows and 721 the
  // three supplier rows, and -225 and -227 are real codes that are checked.
  static const std::vector<TMainReportRow> rows = {
      {"a_BEFESZK_RPT_KARTON", C::cat_BEFESZK, "Nyilvántartó karton", 776, "BEFESZK_KARTON", "Befektetett eszköz nyilvántartó karton", nullptr, 0},
      {"a_BEFESZK_RPT_ALLOMANYBAVETEL", C::cat_BEFESZK, "Állománybavételi bizonylat", 777, "BEFESZK_ALLOMANYBAVETEL", "Állományba vételi bizonylat", nullptr, 0},
      {"a_BEFESZK_RPT_BEFEKTETESITUKOR", C::cat_BEFESZK, "Befektetési tükör", 778, "BEFESZK_BEFEKTETESITUKOR", "Befektetési tükör", nullptr, 0},
      {"a_BEFESZK_RPT_UZEMBEHELYEZES", C::cat_BEFESZK, "Üzembehelyezési jegyzőkönyv", 779, "BEFESZK_UZEMBEHELYEZES", "Üzembe helyezési jegyzőkönyv", nullptr, 0},
      {"a_BEFESZK_RPT_SELEJTEZES", C::cat_BEFESZK, "Selejtezési jegyzőkönyv", 780, "BEFESZK_SELEJTEZES", "Selejtezési jegyzőkönyv", nullptr, 0},
      {"a_BEFESZK_RPT_MEGSEMMISITES", C::cat_BEFESZK, "Megsemmisítési jegyzőkönyv", 781, "BEFESZK_MEGSEMMISITES", "Megsemmisítési jegyzőkönyv", nullptr, 0},
      {"a_BEFESZK_RPT_LELTARFELVETEL", C::cat_BEFESZK, "Leltárfelvételi ív", 782, "BEFESZK_LELTARFELVETEL", "Leltárfelvételi ív", nullptr, 0},
      {"a_BEFESZK_RPT_ERTEKCSOKKENES", C::cat_BEFESZK, "Értékcsökkenési lista", 783, "BEFESZK_ERTEKCSOKKENES", "Értékcsökkenési lista", nullptr, 0},
      {"a_BEFESZK_RPT_LELTARELOKESZITES", C::cat_BEFESZK, "Leltár előkészítés", kMainNoRight, "BEFESZK_LELTARELOKESZITES", "Leltár előkészítés", nullptr, 0},
      {"a_SRVO_ANA_KIVONAT", C::cat_SARVO_ANA, "Főkönyvi kivonat", 717, "FOKONYVIKIVONAT", "Főkönyvi kivonat", nullptr, 0},
      {"a_SRVO_ANA_KARTON", C::cat_SARVO_ANA, "Főkönyvi karton", 718, "FOKONYVIKARTON", "Főkönyvi karton", nullptr, 0},
      {"a_SRVO_ANA_NAPLO", C::cat_SARVO_ANA, "Főkönyvi napló", 719, "FOKONYVINAPLO", "Főkönyvi napló", nullptr, 0},
      {"a_SRVO_ANA_VEVOSZAMLAK", C::cat_SARVO_ANA, "Vevő analitika", 720, "FK_FOLYOSZAMLA_VEVO", "Vevő folyószámla", "IN_FSZJELLEG", 1},
      {"a_SRVO_ANA_VEVOSZAMLAK_NEW", C::cat_SARVO_ANA, "Vevő analitika új", 720, "FK_FOLYOSZAMLA_VEVONEW", "Vevő folyószámla Új", "IN_FSZJELLEG", 1},
      {"a_FK_VevoAnalitikaEgyszeru", C::cat_FOKONYV, "Vevő analitika, egyszerűsített", 720, "FK_VEVO_ANALITIKA_EGYSZERU", nullptr, nullptr, 0},
      {"a_SRVO_ANA_SZALLSZAMLAK", C::cat_SARVO_ANA, "Szállító analitika", 721, "FK_FOLYOSZAMLA_SZALLITO", "Szállító folyószámla", "IN_FSZJELLEG", 2},
      {"a_SRVO_ANA_SZALLSZAMLAK_NEW", C::cat_SARVO_ANA, "Szállító analitika Új", 721, "FK_FOLYOSZAMLA_SZALLITONEW", "Szállító folyószámla Új", "IN_FSZJELLEG", 2},
      {"a_FK_SzallitoAnalitikaEgyszeru", C::cat_FOKONYV, "Szállító analitika, egyszerűsített", 721, "FK_SZALLITO_ANALITIKA_EGYSZERU", nullptr, nullptr, 0},
      {"a_SRVO_ANA_AFALISTA", C::cat_SARVO_ANA, "ÁFA analitika", 722, "AFAANALITIKA_FK", "Főkönyvi áfaanalitika", nullptr, 0},
      {"a_SRVO_ANA_EUAFALISTA", C::cat_SARVO_ANA, "EU ÁFA lista", 723, "EUAFAANALITIKA_FK", "Főkönyvi EU áfaanalitika", nullptr, 0},
      {"a_SRVO_ANA_KATALISTA", C::cat_SARVO_ANA, "KATA lista", 724, "KATALISTA_FK", "KATA lista", nullptr, 0},
      {"a_SRVO_ANA_EVALISTA", C::cat_SARVO_ANA, "EVA lista", 901, "EVALISTA_FK", "EVA lista", nullptr, 0},
      {"a_SRVO_ANA_GAZDESEM", C::cat_SARVO_ANA, "Gazdasági esemény", 734, "GAZDASAGIESEMENYEK", nullptr, nullptr, 0},
      {"a_SRVO_ANA_SZAMLATUKOR", C::cat_SARVO_ANA, "Számlatükör", 735, "SZAMLATUKOR", "Számlatükör", nullptr, 0},
      {"a_SRVO_ANA_AFASOROK", C::cat_SARVO_ANA, "Áfa sorok (Áfa bontások)", 737, "AFABONTAS", "ÁFA bontás", nullptr, 0},
      {"a_SRVO_LS_TETELSZAM", C::cat_SARVO_LIST, "Könyvelési tételszám", -225, "FK_TETELSZAM", "Könyvelési tételszám", nullptr, 0},
      {"a_FK_65mSegedlista", C::cat_FOKONYV, "65M segédlista", -227, "FK_65M_SEGEDLISTA", nullptr, nullptr, 0},
      {"a_FK_AfaEllenorzesLista", C::cat_FOKONYV, "ÁFA ellenőrzés lista", kMainNoRight, "FK_AFA_ELLENORZES", nullptr, nullptr, 0},
      {"a_FK_GyujtokodLista", C::cat_FOKONYV, "Gyűjtőkód lista", kMainNoRight, "FK_GYUJTOKOD", nullptr, nullptr, 0},
      {"a_FK_KorositottLista", C::cat_FOKONYV, "Korosított kintlévőség lista", kMainNoRight, "FK_KOROSITOTT", nullptr, nullptr, 0},
      {"a_FK_EgyenlegKozlo", C::cat_FOKONYV, "Főkönyvi egyenleg", kMainNoRight, "FOKONYVI_EGYENLEG", nullptr, nullptr, 0},
  };
  return rows;
}

// These commands reach other subsystems only through TMainCommandRegistry, so this table needs no
// header of theirs and a row may exist before its subsystem does. If nothing is registered under
// Command when the action runs, RunRegistered shows the not-available message and returns false.
// The text in Command therefore has to equal the registered name exactly, letter case included,
// because the registry is a map ordered by plain QString comparison, unlike the action names,
// whose case is ignored.
const std::vector<TMainWizardRow> &TMainActionTables::Wizards()
{
  // Command need not be unique. Three rows run Tfrm_ANYK and differ only in the form code they
  // pass: a_SRVO_ANYK_65 gives XX65, a_SRVO_ANYK_A60 gives XXA60 and a_SZAMLA_ASZ_PTGSZLA gives
  // PTGSZLAH. A name with a dot, such as Tdm_DataCommon.KonyvelesEtikett, is one whole registry
  // key and is not split into object and method. Rows that end after Argument get a null Hint from
  // the member's default value; only a_SRVO_FAD_KulsoSzla_Import sets one. Right 708 is used by
  // two rows here and by a_SRVO_ELOROGZITES among the modules.
  static const std::vector<TMainWizardRow> rows = {
      {"a_SRVO_FAD_SZLAIMP", C::cat_SARVO_FELADAS, "OrvenaSZÁMLA modulból import", 757, "Tfrm_FeladasSzamla", nullptr},
      {"a_SRVO_FAD_HPIMP", C::cat_SARVO_FELADAS, "OrvenaPÉNZTÁR modulba feladás", 758, "Tfrm_FOKONYVHPFELADAS", nullptr},
      {"a_SRVO_FAD_BERIMP", C::cat_SARVO_FELADAS, "BÉR import", 759, "Tfrm_FeladasBerKulso", nullptr},
      {"a_SRVO_FAD_KulsoSzla_Import", C::cat_SARVO_FELADAS, "Külső OrvenaSZÁMLA import", 761, "Tfrm_FeladasSzlaData_Import", nullptr,
       "Külső számlázó programból adatok beolvasása könyveléshez"},
      {"a_SRVO_FAD_NAVXML", C::cat_SARVO_FELADAS, "NAV XML import", 762, "Tfrm_FeladasXMLNAV", nullptr},
      {"a_SRVO_FAD_KULSOXML", C::cat_SARVO_FELADAS, "Külső adat XML import", kMainNoRight, "Tfrm_FeladasXMLEgyedi", nullptr},
      {"a_SRVO_FAD_XLS", C::cat_SARVO_FELADAS, "Külső általános import", kMainNoRight, "Tfrm_FeladasXLS", nullptr},
      {"a_SRVO_FAD_WEBSZAMLA", C::cat_SARVO_FELADAS, kOnlineInvoicingImport, kMainNoRight, "Tfrm_FELADASWEBSZAMLA", nullptr},
      {"a_SRVO_FAD_BANK", C::cat_SARVO_FELADAS, "Banki tételek importálása", 904, "Tfrm_FELADASBANK", nullptr},
      {"a_SRVO_FAD_NOI", C::cat_SARVO_FELADAS, "NAV online SZÁMLA adatok importálása", 906, "Tfrm_FELADASNOI", nullptr},
      {"a_SRVO_FAD_OPG", C::cat_SARVO_FELADAS, "NAV online PÉNZTÁRGÉP adatok importálása", 909, "Tfrm_FeladasOPG", nullptr},
      {"a_SZAMLA_ASZ_SzlaAdat_Export", C::cat_SZAMLA_ADATSZOLG, "Külső OrvenaFŐKÖNYV export", kMainNoRight, "Tfrm_FeladasSzlaData_Export", nullptr},
      {"a_SRVO_AUDIT_XMLEXPORT", C::cat_SARVO_AUDIT, "Audit XML export", 743, "Tfrm_MKVKXMLAUDIT", nullptr},
      {"a_BEFESZK_FELADAS", C::cat_BEFESZK, "Feladás főkönyvbe", 708, "Tfrm_FeladasBefeszk", nullptr},
      {"a_HP_FOKONYVIFELADAS", C::cat_HP, "Főkönyvi feladás", 708, "Tfrm_FeladasHaziPenztar", nullptr},
      {"a_SRVO_ANYK_65", C::cat_SARVO_ANYK, "65", 741, "Tfrm_ANYK", "XX65"},
      {"a_SRVO_ANYK_A60", C::cat_SARVO_ANYK, "A60", 742, "Tfrm_ANYK", "XXA60"},
      {"a_SZAMLA_ASZ_PTGSZLA", C::cat_SZAMLA_ADATSZOLG, "PTGSZLA", kMainNoRight, "Tfrm_ANYK", "PTGSZLAH"},
      {"a_HP_IDOSZAKIPTJELENTES", C::cat_HP, "Időszaki pénztárjelentés", kMainNoRight, "Tfrm_HPIdoszakiJelentes", nullptr},
      {"a_HP_PENZTARZARAS", C::cat_HP, "Pénztárzárás", kMainNoRight, "Tfrm_PENZTARZARAS", nullptr},
      {"a_ADM_EMAILSABLON", C::cat_ADMIN, "E-mail sablon", -2, "Tfrm_SETTEMPLATE", nullptr},
      {"a_SRVO_LS_ETIKETT", C::cat_SARVO_LIST, "Könyvelés etikett", kMainNoRight, "Tdm_DataCommon.KonyvelesEtikett", nullptr},
  };
  return rows;
}

// This table serves actions that open a module under a name other than their own, which the module
// table cannot express because there the module is registered under the action's name. That is how
// several menu items can lead to one window. The row type has no right code, so a right needed for
// such an action cannot be given here.
const std::vector<TMainOpenByNameRow> &TMainActionTables::OpenByName()
{
  // a_HP_NAPLOK and a_BEFESZK_NAPLOK both open Tfrm_NAPLOK, and only the Before column tells them
  // apart: the first asks for petty-cash journals (NaploTipus 1), the second for general ones (2).
  // The request has to be made before the module opens, since the window reads and clears it; made
  // later, it would wait for the next journal window and filter the wrong one. The modules
  // a_SRVO_NAPLOK and a_SRVO_GAZDASAGIESEMENYEK show the same window classes without any request.
  static const std::vector<TMainOpenByNameRow> rows = {
      {"a_SRVO_ARFOLYAMDIF", C::cat_SARVO, "Árfolyamkülönbözet elszámolás", O::None, "Tfrm_ARFOLYAMDIFF_REALIZALT"},
      {"a_SRVO_ARFOLYAMDIF_NEMREAL", C::cat_SARVO, "Nem realizált árfolyamkülönbözet elszámolás", O::None, "Tfrm_ARFOLYAMDIFF_NEMREALIZALT"},
      {"a_HP_NAPLOK", C::cat_HP, "Pénztár naplók", O::NaploTipusPenztar, "Tfrm_NAPLOK"},
      {"a_BEFESZK_NAPLOK", C::cat_BEFESZK, "Eszköz naplók", O::NaploTipusAltalanos, "Tfrm_NAPLOK"},
      {"a_HP_GAZDASAGIESEMENYEK", C::cat_HP, "Gazdasági események pénztárban", O::GazdEsemPenztar, "Tfrm_GAZDASAGIESEMENYEK"},
      {"a_SYS_REPORTBROWSER", C::cat_SYSTEM, "Jelentés tallózó", O::SingleInstance, "Tfrm_REPORTBROWSERCLIENT"},
  };
  return rows;
}

// This is the one table whose rows name their kind, because it mixes four of them. A Command row
// holds no target: RunCommand receives only the action's name, so a new Command row also needs its
// own handling there, and renaming an action means changing both places. There is no right code
// either; a command that needs a right has to check it itself, as Archive does with the code
// passed to it.
const std::vector<TMainOtherRow> &TMainActionTables::Others()
{
  // a_CTRL_F4 and a_ALT_D have an empty caption, not a null one, so they have no text to show in a
  // menu. a_CTRL_F4 gets its key from ShortCuts; a_ALT_D has no entry there, and Alt+D is the
  // second key of a_HLP_DASHBOARD. a_SYS_FIRMEXPORT and a_SYS_FIRMIMPORT are told apart by their
  // value in Tags. The kind does not decide visibility: of the Nothing rows only a_HLP_TANUSITVANY
  // is also in Hidden, so an action without work can still appear in the menus.
  static const std::vector<TMainOtherRow> rows = {
      {"a_SYS_OPTIONS", C::cat_SYSTEM, "Program paraméterek", nullptr, K::Command},
      {"a_SYS_SELECTFIRM", C::cat_SYSTEM, "Cég választás", nullptr, K::Command},
      {"a_SYS_ATJELENTKEZES", C::cat_SYSTEM, "Átjelentkezés", nullptr, K::Command},
      {"a_SYS_EXIT", C::cat_SYSTEM, "Kilépés a programból", nullptr, K::Command},
      {"a_SYS_USERRIGHTS", C::cat_SYSTEM, "Jogosultság beállítása", nullptr, K::Command},
      {"a_SYS_EVVALTAS", C::cat_SYSTEM, "Évnyitás", nullptr, K::Command},
      {"a_SYS_BACKUPRESTORE", C::cat_SYSTEM, "Adatbázis mentés és visszatöltés", nullptr, K::Command},
      {"a_SYS_CHECKGENERATOR", C::cat_SYSTEM, "Adatbázis generátorok ellenőrzése", nullptr, K::Command},
      {"a_SYS_REINDEX", C::cat_SYSTEM, "Adatbázis újraindexelése", nullptr, K::Command},
      {"a_SYS_CHECKUPDATE", C::cat_SYSTEM, "Program frissítések keresése", nullptr, K::Command},
      {"a_SYS_ARCHIVEAPP", C::cat_SYSTEM, "Programkörnyezet archiválása", nullptr, K::Command},
      {"a_SYS_ARCHIVEDOCUMENTS", C::cat_SYSTEM, "Dokumentumok archiválása", nullptr, K::Command},
      {"a_SYS_DOCMANAGERSETUP", C::cat_SYSTEM, "Dokumentum menedzser", "Dokumentum menedzser beállítása", K::Command},
      {"a_SYS_FIRMEXPORT", C::cat_SYSTEM, "Cég adatok exportálása", nullptr, K::Command},
      {"a_SYS_FIRMIMPORT", C::cat_SYSTEM, "Cég adatok importálása", nullptr, K::Command},
      {"a_SYS_SQLMONITOR", C::cat_SYSTEM, "SQL Monitor", nullptr, K::Command},
      {"a_SYS_SkinsReset", C::cat_SYSTEM, "Felszíni beállítások törlése", nullptr, K::Command},
      {"a_HLP_BOOK", C::cat_HELP, "Felhasználói kézikönyv", nullptr, K::Command},
      {"a_HLP_Website", C::cat_HELP, "Weboldal", nullptr, K::Command},
      {"a_HLP_WebsiteToBrowser", C::cat_HELP, "Weboldal böngészőben", nullptr, K::Command},
      {"a_HLP_TAVSEGITSEG", C::cat_HELP, "Távsegítség", nullptr, K::Command},
      {"a_CTRL_F4", C::None, "", "Aktív gyermekablak bezárása", K::Command},
      {"a_ALT_D", C::None, "", nullptr, K::Command},
      {"a_SYS_FULLSCREEN", C::cat_SYSTEM, "Teljes képernyős mód", nullptr, K::Menus},
      {"a_SYS_ZOOMIN", C::cat_SYSTEM, "Nagyítás", nullptr, K::Menus},
      {"a_SYS_ZOOMOUT", C::cat_SYSTEM, "Kicsinyítés", nullptr, K::Menus},
      {"a_SYS_ZOOM100", C::cat_SYSTEM, "Méret 100%", nullptr, K::Menus},
      {"a_HLP_SearchMenu", C::cat_HELP, "Gyorsmenü", nullptr, K::Menus},
      {"a_HLP_LeftboxMenu", C::cat_HELP, "Oldalsávmenü", nullptr, K::Menus},
      // "Fejlesztés alatt!"
      {"a_FEJLESZTES_ALATT", C::None, "Fejlesztés alatt", nullptr, K::UnderDevelopment},
      {"a_SRVO_ANA_CASHFLOW", C::cat_SARVO_ANA, "Cash-flow", nullptr, K::UnderDevelopment},
      {"a_SRVO_KSH_2235", C::cat_SARVO_KSH, "2235", nullptr, K::UnderDevelopment},
      {"a_SRVO_KSH_2236", C::cat_SARVO_KSH, "2236", nullptr, K::UnderDevelopment},
      {"a_SRVO_KSH_2237", C::cat_SARVO_KSH, "2237", nullptr, K::UnderDevelopment},
      {"a_SRVO_KSH_2240", C::cat_SARVO_KSH, "2240", nullptr, K::UnderDevelopment},
      {"a_SRVO_CIF_15EB05", C::cat_SARVO_CEGINFO, "Céginfó 15EB_05", nullptr, K::UnderDevelopment},
      {"a_SRVO_NYZ_MUTATOSZAMOK", C::cat_SARVO_NYZ, "Mutató számok", nullptr, K::UnderDevelopment},
      {"a_SRVO_NYZ_KIEGMELLEKLET", C::cat_SARVO_NYZ, "Kiegészítő melléklet", nullptr, K::UnderDevelopment},
      {"a_SRVO_LS_KAMATTERHELO", C::cat_SARVO_LIST, "Kamatterhelő levél", nullptr, K::UnderDevelopment},
      // Neither a command nor a module.
      {"a_BESZ_SZAMLA_BE", C::cat_BESZERZES, "Bejövő számlák", nullptr, K::Nothing},
      {"a_SZALL_AUTOK", C::cat_SZALLITMANYOZAS, "Tehergépjárművek", nullptr, K::Nothing},
      {"a_SZALL_COMMENT", C::cat_SZALLITMANYOZAS, "Megjegyzések", nullptr, K::Nothing},
      {"a_SZALL_FUVARMEGBIZAS", C::cat_SZALLITMANYOZAS, "Fuvar megbízások", nullptr, K::Nothing},
      {"a_SZALL_AUTOPROPERTIES", C::cat_SZALLITMANYOZAS, "Tehergépjármű kiegészítők", nullptr, K::Nothing},
      {"a_HR_JOGVISZONY", C::cat_HR, "Jogvisznyok", nullptr, K::Nothing},
      {"a_ERT_TESZT", C::cat_ERTEKESITES, "Teszt", nullptr, K::Nothing},
      {"a_HLP_TANUSITVANY", C::cat_HELP, "Megfelelőségi tanúsítvány", nullptr, K::Nothing},
      {"a_SRVO_ANA_EREDMENY", C::cat_SARVO_ANA, "Eredmény kimutatás", nullptr, K::Nothing},
      {"a_SRVO_ANYK_29", C::cat_SARVO_ANYK, "29", nullptr, K::Nothing},
      {"a_SRVO_ANYK_NY", C::cat_SARVO_ANYK, "NY", nullptr, K::Nothing},
      {"a_SRVO_ANYK_43", C::cat_SARVO_ANYK, "43", nullptr, K::Nothing},
      {"a_SRVO_FAD_KESZLETIMP", C::cat_SARVO_FELADAS, "Készlet import", nullptr, K::Nothing},
      {"a_SYS_SQLEXECUTE", C::cat_SYSTEM, "SQL futatás", nullptr, K::Nothing},
      {"a_SRVO_ANYK_KATA", C::cat_SARVO_ANYK, "KATA", nullptr, K::Nothing},
      {"a_SRVO_ANYK_K102", C::cat_SARVO_ANYK, "K102", nullptr, K::Nothing},
      {"a_DEV_KnAdatokFrissitese", C::cat_DEV, "Dev KN update SQL fájl létrehozás", nullptr, K::Nothing},
  };
  return rows;
}

// The actions named here come from several tables: a_HLP_DASHBOARD and a_SYS_USERCALENDAR are
// modules, a_SYS_REPORTBROWSER is opened by name, and the rest stand in Others. Each key
// combination may occur once only. When two enabled actions in the same window share a short cut,
// Qt treats it as ambiguous and triggers neither, so check both columns before adding a key. A
// short cut also works for an action left out of the menus, which is how Ctrl+S reaches
// a_SYS_SQLMONITOR.
const std::vector<TMainShortCutRow> &TMainActionTables::ShortCuts()
{
  // An empty second key, written {}, is a default QKeyCombination, which holds Qt::Key_unknown and
  // not zero, so code that skips it has to compare with QKeyCombination() rather than with 0. The
  // zoom rows include KeypadModifier and thus answer to the plus, minus and 0 of the numeric
  // keypad, not to those of the main key block. That modifier is not among the Qt::CTRL style
  // constants, hence the two-argument constructor with ControlModifier. F11 has no modifier to
  // combine with and is wrapped directly.
  static const std::vector<TMainShortCutRow> rows = {
      {"a_SYS_OPTIONS", {Qt::CTRL | Qt::Key_O, {}}},
      {"a_HLP_Website", {Qt::CTRL | Qt::Key_W, {}}},
      {"a_SYS_SQLMONITOR", {Qt::CTRL | Qt::Key_S, {}}},
      {"a_HLP_DASHBOARD", {Qt::CTRL | Qt::Key_D, Qt::ALT | Qt::Key_D}},
      {"a_SYS_USERCALENDAR", {Qt::CTRL | Qt::Key_N, {}}},
      {"a_SYS_REPORTBROWSER", {Qt::CTRL | Qt::Key_J, {}}},
      {"a_CTRL_F4", {Qt::CTRL | Qt::Key_F4, {}}},
      {"a_HLP_WebsiteToBrowser", {Qt::SHIFT | Qt::CTRL | Qt::Key_W, {}}},
      {"a_SYS_FULLSCREEN", {QKeyCombination(Qt::Key_F11), {}}},
      {"a_SYS_ZOOMIN", {QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus), {}}},
      {"a_SYS_ZOOMOUT", {QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus), {}}},
      {"a_SYS_ZOOM100", {QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_0), {}}},
  };
  return rows;
}

// Being listed here only sets the action's "Visible" property to false; it neither disables the
// action nor removes it from the action list. Code that builds menus therefore has to ask
// IsVisibleInMenus, because QAction::isVisible still returns true for these actions.
const QStringList &TMainActionTables::Hidden()
{
  // All five names belong to rows of Others, and they are of different kinds: three are commands,
  // a_SRVO_LS_KAMATTERHELO is under development and a_HLP_TANUSITVANY does nothing. Only
  // a_SYS_SQLMONITOR has a short cut as well, so it is the one that a user can still start from
  // the keyboard. Removing a name from this list is enough to bring the action back into the
  // menus.
  static const QStringList names = {
      QStringLiteral("a_SYS_SQLMONITOR"),       QStringLiteral("a_SYS_FIRMEXPORT"),
      QStringLiteral("a_SYS_FIRMIMPORT"),       QStringLiteral("a_SRVO_LS_KAMATTERHELO"),
      QStringLiteral("a_HLP_TANUSITVANY"),
  };
  return names;
}

// A tag is a number for the action's own handler, stored as its "Tag" property, and means nothing
// across actions: a_SYS_ZOOM100 and a_SYS_FIRMEXPORT both have 0 for unrelated work. It lets
// related actions share one piece of code, as FirmTool does by taking the tag as its argument.
const QHash<QString, int> &TMainActionTables::Tags()
{
  // The two entries with 0 state the value openly, but QHash::value also gives 0 for a name that
  // is absent, so a lookup cannot tell the two cases apart unless it uses contains. The zoom tags
  // are signed, 5 for a_SYS_ZOOMIN and -5 for a_SYS_ZOOMOUT, so the direction lies in the sign.
  // Lookups in this hash are case-sensitive, so the keys need the same spelling as in the row
  // tables.
  static const QHash<QString, int> tags = {
      {QStringLiteral("a_SYS_ZOOMIN"), 5},     {QStringLiteral("a_SYS_ZOOMOUT"), -5},
      {QStringLiteral("a_SYS_ZOOM100"), 0},    {QStringLiteral("a_SYS_FIRMEXPORT"), 0},
      {QStringLiteral("a_SYS_FIRMIMPORT"), 1},
  };
  // QHash has no defined order, so code that walks through this table must not rely on the order
  // in which the entries are written.
  return tags;
}

// Both actions are of the kind Menus, so the menus of the main window carry out what the check
// mark stands for. An action missing here stays an ordinary one, whose triggered signal always
// reports false.
const QStringList &TMainActionTables::Checkable()
{
  // Qt flips the check mark of a checkable action before it emits triggered, so a handler already
  // sees the new state and must not toggle it a second time.
  static const QStringList names = {QStringLiteral("a_HLP_LeftboxMenu"), QStringLiteral("a_HLP_SearchMenu")};
  return names;
}
