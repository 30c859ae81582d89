/*
 * Holds the main window's menu as constant tables of group path and action name and turns them
 * into the arrays the side bar and the quick menu are built from. MakeTable converts a literal
 * table through Item, and a small function given with it supplies each entry's GroupIndex. The
 * five accessors do this once, on their first call, and keep the result for the life of the
 * program. MainMenuDefinition joins the five into a fresh array, so a caller may reorder its copy
 * without touching the tables. No QAction is touched here: names are matched to actions by the
 * users of the arrays, in mainmenus.cpp.
 */
#include "mainmenudef.h"

namespace {
using zef::TNavbarMenuArray;
using zef::TNavbarMenuDef;

// A command of the menu: no caption of its own, the default image.
TNavbarMenuDef Item(const char *AGroup, const char *AAction, int AGroupIndex)
{
  // Fields not set below keep the defaults of TNavbarMenuDef.
  TNavbarMenuDef d;
  // Group paths hold accented letters, so they are read as UTF-8 and the source file must be
  // stored that way. Action names are plain ASCII, for which Latin-1 is enough.
  d.Group = QString::fromUtf8(AGroup);
  d.Action = QString::fromLatin1(AAction);
  d.GroupIndex = AGroupIndex;
  return d;
}

// One row of a table. It holds bare pointers to string literals, so the tables need no
// construction at start-up; the QStrings are made later by MakeTable.
struct TEntry
{
  // The path from the side-bar group downwards, levels parted by a backslash (written as two in
  // the literal). "Főkönyv\\KÖNYVELÉS" is the submenu KÖNYVELÉS in the group Főkönyv, while a path
  // without a backslash puts the command directly under the group.
  const char *Group;
  // The object name the action is looked up by. It must match exactly, since a name that finds no
  // action is left out of the quick menu and gets no place in the caption sorting.
  const char *Action;
};

// N is deduced from the array, so adding or removing a row needs no count to be kept in step.
// AGroupIndexOf receives the row's position and N, which lets a table give different rows
// different indexes; the tables with a single index ignore both arguments.
template <size_t N, class F>
TNavbarMenuArray MakeTable(const TEntry (&AEntries)[N], F AGroupIndexOf)
{
  TNavbarMenuArray result;
  // The final size is known, so the array is allocated once.
  result.reserve(N);
  for (size_t i = 0; i < N; ++i)
    result.push_back(Item(AEntries[i].Group, AEntries[i].Action, AGroupIndexOf(i, N)));
  return result;
}

// Rows with the same path must stay next to each other: SortMenuRuns sorts by caption within a run
// of equal paths, and a path that turned up again further down would be sorted as a separate run.
// Within a run the order here is what the quick menu follows, because FillQuickMenu reads the
// definition unsorted.
const TEntry kMainMenuSzamlaKeszlet[] = {
    {"Számla és készlet\\ÉRTÉKESÍTÉS", "a_ERT_AKCIOK"},
    {"Számla és készlet\\ÉRTÉKESÍTÉS", "a_ERT_MAKCIO"},
    {"Számla és készlet\\ÉRTÉKESÍTÉS", "a_ERT_SZAMLA_KI"},
    {"Számla és készlet\\ÉRTÉKESÍTÉS", "a_ERT_PROFORMASZAMLA"},
    {"Számla és készlet\\PÉNZÜGY", "a_PU_BEJOVOSZAMLAK"},
    {"Számla és készlet\\PÉNZÜGY", "a_PU_KIEGYENLITESBE"},
    {"Számla és készlet\\PÉNZÜGY", "a_KESZ_ARAJANLATOK"},
    {"Számla és készlet\\PÉNZÜGY", "a_PU_KIEGYENLITES"},
    {"Számla és készlet\\PÉNZÜGY", "a_PU_KAMATLEVEL"},
    {"Számla és készlet\\PÉNZÜGY", "a_PU_JBALAPKAMAT"},
    {"Számla és készlet\\PÉNZÜGY", "a_PU_PENZNEM"},
    {"Számla és készlet\\PÉNZÜGY", "a_PU_ARFOLYAM"},
    {"Számla és készlet\\PÉNZÜGY", "a_PU_AFAKULCS"},
    {"Számla és készlet\\KÉSZLET", "a_KESZ_BEVETELEZESEK"},
    {"Számla és készlet\\KÉSZLET", "a_KESZ_SZALLITOLEVEL"},
    {"Számla és készlet\\KÉSZLET", "a_KESZ_VEVOIMEGRENDELESEK"},
    {"Számla és készlet\\KÉSZLET", "a_KESZ_SZALLITOIMEGRENDELESEK"},
    {"Számla és készlet\\KÉSZLET", "a_KESZ_SELEJTEZESEK"},
    {"Számla és készlet\\KÉSZLET", "a_KESZ_EGYEBKI"},
    {"Számla és készlet\\KÉSZLET", "a_KESZ_EGYEBBE"},
    {"Számla és készlet\\KÉSZLET", "a_KESZ_VVISZARU"},
    {"Számla és készlet\\KÉSZLET", "a_KESZ_SVISSZARU"},
    {"Számla és készlet\\KÉSZLET", "a_KESZ_RAKTARTIATADAS"},
    {"Számla és készlet\\KÉSZLET", "a_KESZ_LELTARAK"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_KOZTERJELLEGEK"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_IRSZAM"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_ORSZAGOK"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_MEEGYSEG"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_FIZETESIMOD"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_BESREND"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_PARITASOK"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_UZLETLANCOK"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_PARTNER"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_PARTNERTIPUSOK"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_RAKTAR"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_TERMEK"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_PARTNERTERMEK"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_KEDVEZMENYEK"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_MEGJEGYZESEK"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_FOOTEREK"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_GYUJTOKODOK"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_UGYLETEK"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_ETIKETT_SABLON"},
    {"Számla és készlet\\ADMINISZTRÁCIÓ", "a_ADM_EMAILSABLON"},
    {"Számla és készlet\\ADATSZOLGÁLTATÁS", "a_SZAMLA_ASZ_PTGSZLA"},
    {"Számla és készlet\\ADATSZOLGÁLTATÁS", "a_SZAMLA_ASZ_XMLEXPORT"},
    {"Számla és készlet\\ADATSZOLGÁLTATÁS", "a_SZAMLA_ASZ_SzlaAdat_Export"},
    {"Számla és készlet", "a_ONLINE_SZAMLA"},
};

// The same action may stand in several tables. For example, a_PU_PENZNEM is also in the tables for
// Számla és készlet, Befektetett eszköz and Házipénztár; each row is a menu entry of its own, but
// all of them lead to one QAction. The ADATSZOLGÁLTATÁS rows go one level deeper than the rest,
// and each of their longer paths counts as a separate run when sorting.
const TEntry kMainMenuFokonyv[] = {
    {"Főkönyv\\TÖRZSADATOK", "a_SRVO_UZLETIEVEK"},
    {"Főkönyv\\TÖRZSADATOK", "a_SRVO_NAPLOK"},
    {"Főkönyv\\TÖRZSADATOK", "a_SRVO_SZAMLATUKROK"},
    {"Főkönyv\\TÖRZSADATOK", "a_SRVO_FAD_PARAM"},
    {"Főkönyv\\TÖRZSADATOK", "a_SRVO_FAD_BANKITETEL"},
    {"Főkönyv\\TÖRZSADATOK", "a_SRVO_FAD_NoiTetelek"},
    {"Főkönyv\\TÖRZSADATOK", "a_PU_PENZNEM"},
    {"Főkönyv\\TÖRZSADATOK", "a_PU_ARFOLYAM"},
    {"Főkönyv\\TÖRZSADATOK", "a_PU_AFAKULCS"},
    {"Főkönyv\\TÖRZSADATOK", "a_PU_JBALAPKAMAT"},
    {"Főkönyv\\TÖRZSADATOK", "a_SRVO_ElorogzitesStatus"},
    {"Főkönyv\\TÖRZSADATOK", "a_SRVO_Penztargepek"},
    {"Főkönyv\\KÖNYVELÉS", "a_SRVO_ELOROGZITES"},
    {"Főkönyv\\KÖNYVELÉS", "a_SRVO_ROGZITES"},
    {"Főkönyv\\KÖNYVELÉS", "a_SRVO_ARFOLYAMDIF"},
    {"Főkönyv\\KÖNYVELÉS", "a_SRVO_ARFOLYAMDIF_NEMREAL"},
    {"Főkönyv\\KÖNYVELÉS", "a_SRVO_KPKIEGYENLITES"},
    {"Főkönyv\\KÖNYVELÉS", "a_SRVO_GAZDASAGIESEMENYEK"},
    {"Főkönyv\\KIMUTATÁSOK", "a_SRVO_ANA_KIVONAT"},
    {"Főkönyv\\KIMUTATÁSOK", "a_SRVO_ANA_KARTON"},
    {"Főkönyv\\KIMUTATÁSOK", "a_SRVO_ANA_NAPLO"},
    {"Főkönyv\\KIMUTATÁSOK", "a_SRVO_ANA_VEVOSZAMLAK"},
    {"Főkönyv\\KIMUTATÁSOK", "a_SRVO_ANA_VEVOSZAMLAK_NEW"},
    {"Főkönyv\\KIMUTATÁSOK", "a_FK_VevoAnalitikaEgyszeru"},
    {"Főkönyv\\KIMUTATÁSOK", "a_SRVO_ANA_SZALLSZAMLAK"},
    {"Főkönyv\\KIMUTATÁSOK", "a_SRVO_ANA_SZALLSZAMLAK_NEW"},
    {"Főkönyv\\KIMUTATÁSOK", "a_FK_SzallitoAnalitikaEgyszeru"},
    {"Főkönyv\\KIMUTATÁSOK", "a_SRVO_ANA_AFALISTA"},
    {"Főkönyv\\KIMUTATÁSOK", "a_SRVO_ANA_EUAFALISTA"},
    {"Főkönyv\\KIMUTATÁSOK", "a_SRVO_ANA_KATALISTA"},
    {"Főkönyv\\KIMUTATÁSOK", "a_SRVO_ANA_EVALISTA"},
    {"Főkönyv\\KIMUTATÁSOK", "a_FK_AfaEllenorzesLista"},
    {"Főkönyv\\KIMUTATÁSOK", "a_FK_GyujtokodLista"},
    {"Főkönyv\\KIMUTATÁSOK", "a_FK_KorositottLista"},
    {"Főkönyv\\KIMUTATÁSOK", "a_FK_EgyenlegKozlo"},
    {"Főkönyv\\KIMUTATÁSOK", "a_FK_65mSegedlista"},
    {"Főkönyv\\FŐKÖNYVI FELADÁS", "a_SRVO_FAD_SZLAIMP"},
    {"Főkönyv\\FŐKÖNYVI FELADÁS", "a_SRVO_FAD_WEBSZAMLA"},
    {"Főkönyv\\FŐKÖNYVI FELADÁS", "a_SRVO_FAD_BANK"},
    {"Főkönyv\\FŐKÖNYVI FELADÁS", "a_SRVO_FAD_NOI"},
    {"Főkönyv\\FŐKÖNYVI FELADÁS", "a_SRVO_FAD_HPIMP"},
    {"Főkönyv\\FŐKÖNYVI FELADÁS", "a_SRVO_FAD_BERIMP"},
    {"Főkönyv\\FŐKÖNYVI FELADÁS", "a_SRVO_FAD_KESZLETIMP"},
    {"Főkönyv\\FŐKÖNYVI FELADÁS", "a_SRVO_FAD_NAVXML"},
    {"Főkönyv\\FŐKÖNYVI FELADÁS", "a_SRVO_FAD_KULSOXML"},
    {"Főkönyv\\FŐKÖNYVI FELADÁS", "a_SRVO_FAD_KulsoSzla_Import"},
    {"Főkönyv\\FŐKÖNYVI FELADÁS", "a_SRVO_FAD_XLS"},
    {"Főkönyv\\FŐKÖNYVI FELADÁS", "a_SRVO_FAD_OPG"},
    {"Főkönyv\\NYITÁS, ZÁRÁS", "a_SRVO_NYZ_AUTONYZ"},
    {"Főkönyv\\NYITÁS, ZÁRÁS", "a_SRVO_MERLEGSABONOK"},
    {"Főkönyv\\NYITÁS, ZÁRÁS", "a_SRVO_ANA_MERLEG"},
    {"Főkönyv\\NYITÁS, ZÁRÁS", "a_SRVO_ANA_CASHFLOW"},
    {"Főkönyv\\NYITÁS, ZÁRÁS", "a_SRVO_NYZ_MUTATOSZAMOK"},
    {"Főkönyv\\NYITÁS, ZÁRÁS", "a_SRVO_NYZ_KIEGMELLEKLET"},
    {"Főkönyv\\LISTÁK", "a_SRVO_ANA_GAZDESEM"},
    {"Főkönyv\\LISTÁK", "a_SRVO_ANA_SZAMLATUKOR"},
    {"Főkönyv\\LISTÁK", "a_SRVO_ANA_AFASOROK"},
    {"Főkönyv\\LISTÁK", "a_SRVO_LS_KAMATTERHELO"},
    {"Főkönyv\\LISTÁK", "a_SRVO_LS_ETIKETT"},
    {"Főkönyv\\LISTÁK", "a_SRVO_LS_TETELSZAM"},
    {"Főkönyv\\ADMINISZTRÁCIÓ", "a_ADM_PARTNERTIPUSOK"},
    {"Főkönyv\\ADMINISZTRÁCIÓ", "a_ADM_PARTNER"},
    {"Főkönyv\\ADMINISZTRÁCIÓ", "a_ADM_GYUJTOKODOK"},
    {"Főkönyv\\ADMINISZTRÁCIÓ", "a_ADM_BESREND"},
    {"Főkönyv\\ADMINISZTRÁCIÓ", "a_ADM_ORSZAGOK"},
    {"Főkönyv\\ADMINISZTRÁCIÓ", "a_ADM_IRSZAM"},
    {"Főkönyv\\ADMINISZTRÁCIÓ", "a_ADM_KOZTERJELLEGEK"},
    {"Főkönyv\\ADMINISZTRÁCIÓ", "a_ADM_FIZETESIMOD"},
    {"Főkönyv\\ADMINISZTRÁCIÓ", "a_PU_CIMLETEK"},
    {"Főkönyv\\ADMINISZTRÁCIÓ", "a_ADM_ETIKETT_SABLON"},
    {"Főkönyv\\ADATSZOLGÁLTATÁS\\ANYK", "a_SRVO_ANYK_65"},
    {"Főkönyv\\ADATSZOLGÁLTATÁS\\ANYK", "a_SRVO_ANYK_A60"},
    {"Főkönyv\\ADATSZOLGÁLTATÁS\\KSH", "a_SRVO_KSH_2235"},
    {"Főkönyv\\ADATSZOLGÁLTATÁS\\KSH", "a_SRVO_KSH_2236"},
    {"Főkönyv\\ADATSZOLGÁLTATÁS\\KSH", "a_SRVO_KSH_2237"},
    {"Főkönyv\\ADATSZOLGÁLTATÁS\\KSH", "a_SRVO_KSH_2240"},
    {"Főkönyv\\ADATSZOLGÁLTATÁS\\CÉGINFÓ", "a_SRVO_CIF_15EB05"},
    {"Főkönyv\\ADATSZOLGÁLTATÁS", "a_SRVO_AUDIT_XMLEXPORT"},
};

// The position of a row matters here, not just its path: MainMenuBefektetettEszkoz picks the
// GroupIndex by counting from both ends. Inserting, removing or moving a row can therefore shift
// its neighbours to another index, so check the limits there after each change.
const TEntry kMainMenuBefektetettEszkoz[] = {
    {"Befektetett eszköz\\TÖRZSADATOK", "a_BEFESZK_BEKERULES"},
    {"Befektetett eszköz\\TÖRZSADATOK", "a_BEFESZK_HELY"},
    {"Befektetett eszköz\\TÖRZSADATOK", "a_BEFESZK_CSOPORT"},
    {"Befektetett eszköz\\TÖRZSADATOK", "a_BEFESZK_FEJLTARTALEK"},
    {"Befektetett eszköz\\TÖRZSADATOK", "a_SRVO_UZLETIEVEK"},
    {"Befektetett eszköz\\TÖRZSADATOK", "a_SRVO_SZAMLATUKROK"},
    {"Befektetett eszköz\\TÖRZSADATOK", "a_BEFESZK_NAPLOK"},
    {"Befektetett eszköz\\TÖRZSADATOK", "a_PU_PENZNEM"},
    {"Befektetett eszköz\\TÖRZSADATOK", "a_PU_ARFOLYAM"},
    {"Befektetett eszköz\\TÖRZSADATOK", "a_ADM_MEEGYSEG"},
    {"Befektetett eszköz\\ADMINISZTRÁCIÓ", "a_ADM_PARTNERTIPUSOK"},
    {"Befektetett eszköz\\ADMINISZTRÁCIÓ", "a_ADM_PARTNER"},
    {"Befektetett eszköz\\ADMINISZTRÁCIÓ", "a_ADM_GYUJTOKODOK"},
    {"Befektetett eszköz\\KIMUTATÁSOK", "a_BEFESZK_RPT_KARTON"},
    {"Befektetett eszköz\\KIMUTATÁSOK", "a_BEFESZK_RPT_SELEJTEZES"},
    {"Befektetett eszköz\\KIMUTATÁSOK", "a_BEFESZK_RPT_MEGSEMMISITES"},
    {"Befektetett eszköz\\KIMUTATÁSOK", "a_BEFESZK_RPT_ALLOMANYBAVETEL"},
    {"Befektetett eszköz\\KIMUTATÁSOK", "a_BEFESZK_RPT_UZEMBEHELYEZES"},
    {"Befektetett eszköz\\KIMUTATÁSOK", "a_BEFESZK_RPT_LELTARFELVETEL"},
    {"Befektetett eszköz\\KIMUTATÁSOK", "a_BEFESZK_RPT_LELTARELOKESZITES"},
    {"Befektetett eszköz\\KIMUTATÁSOK", "a_BEFESZK_RPT_ERTEKCSOKKENES"},
    {"Befektetett eszköz\\KIMUTATÁSOK", "a_BEFESZK_RPT_BEFEKTETESITUKOR"},
    {"Befektetett eszköz", "a_BEFESZK_FELADAS"},
    {"Befektetett eszköz", "a_BEFESZK_ESZKOZ"},
};

// The first path segment must be spelt as in kGroupHotKeys in mainmenus.cpp, which assigns the
// group's hot key by this caption. The same holds for the other four tables.
const TEntry kMainMenuHaziPenztar[] = {
    {"Házipénztár\\TÖRZSADATOK", "a_SRVO_UZLETIEVEK"},
    {"Házipénztár\\TÖRZSADATOK", "a_HP_PENZTARAK"},
    {"Házipénztár\\TÖRZSADATOK", "a_HP_BANKSZAMLASZAMOK"},
    {"Házipénztár\\TÖRZSADATOK", "a_HP_GAZDASAGIESEMENYEK"},
    {"Házipénztár\\TÖRZSADATOK", "a_SRVO_SZAMLATUKROK"},
    {"Házipénztár\\TÖRZSADATOK", "a_HP_NAPLOK"},
    {"Házipénztár\\TÖRZSADATOK", "a_PU_PENZNEM"},
    {"Házipénztár\\TÖRZSADATOK", "a_PU_ARFOLYAM"},
    {"Házipénztár\\TÖRZSADATOK", "a_PU_CIMLETEK"},
    {"Házipénztár\\RÖGZÍTÉS", "a_HP_PENZTARBIZONYLATOK"},
    {"Házipénztár\\RÖGZÍTÉS", "a_HP_ELSZAMBIZSZAMOK"},
    {"Házipénztár\\ADMINISZTRÁCIÓ", "a_ADM_PARTNERTIPUSOK"},
    {"Házipénztár\\ADMINISZTRÁCIÓ", "a_ADM_PARTNER"},
    {"Házipénztár\\ADMINISZTRÁCIÓ", "a_HR_SZEMELYEK_OLD"},
    {"Házipénztár\\ADMINISZTRÁCIÓ", "a_ADM_GYUJTOKODOK"},
    {"Házipénztár\\ADMINISZTRÁCIÓ", "a_ADM_ORSZAGOK"},
    {"Házipénztár\\ADMINISZTRÁCIÓ", "a_ADM_IRSZAM"},
    {"Házipénztár\\ADMINISZTRÁCIÓ", "a_ADM_KOZTERJELLEGEK"},
    {"Házipénztár\\PÉNZTÁR KEZELÉS", "a_HP_PENZTARZARAS"},
    {"Házipénztár\\KIMUTATÁSOK", "a_HP_IDOSZAKIPTJELENTES"},
    {"Házipénztár\\FŐKÖNYVI FELADÁS", "a_HP_FOKONYVIFELADAS"},
};

// The comma is part of the caption and has no meaning as a separator; levels are parted by the
// backslash alone.
const TEntry kMainMenuMunkaugyBer[] = {
    {"Munkaügy, bér\\MUNKAÜGY", "a_HR_SZEMELYEK"},
    {"Munkaügy, bér\\ADMINISZTRÁCIÓ", "a_ADM_ORSZAGOK"},
    {"Munkaügy, bér\\ADMINISZTRÁCIÓ", "a_ADM_GYUJTOKODOK"},
};

} // namespace

const zef::TNavbarMenuArray &MainMenuSzamlaKeszlet()
{
  // A function-local static is built on the first call, and the language makes that safe against
  // two threads arriving together. The returned reference stays valid until the program ends, and
  // later calls cost no conversion. The other accessors work in the same way.
  static const TNavbarMenuArray table = MakeTable(kMainMenuSzamlaKeszlet, [](size_t, size_t) { return 1; });
  return table;
}

const zef::TNavbarMenuArray &MainMenuFokonyv()
{
  static const TNavbarMenuArray table = MakeTable(kMainMenuFokonyv, [](size_t, size_t) { return 8; });
  return table;
}

// With the present 24 rows, positions 0 to 3 meet i < 4 and positions 13 to 23 meet i + 11 >= 24,
// so these 15 rows get 8. Positions 4 to 12, from a_SRVO_UZLETIEVEK to a_ADM_GYUJTOKODOK, get 4.
// The second limit moves with the table's length, the first does not.
const zef::TNavbarMenuArray &MainMenuBefektetettEszkoz()
{
  // The first four and the last eleven entries belong to variant 8, the rest to 4.
  static const TNavbarMenuArray table =
      MakeTable(kMainMenuBefektetettEszkoz, [](size_t i, size_t n) { return i < 4 || i + 11 >= n ? 8 : 4; });
  return table;
}

// The index 4 is shared with the middle rows of MainMenuBefektetettEszkoz, so GroupIndex alone
// does not tell which table an entry came from; the path does.
const zef::TNavbarMenuArray &MainMenuHaziPenztar()
{
  static const TNavbarMenuArray table = MakeTable(kMainMenuHaziPenztar, [](size_t, size_t) { return 4; });
  return table;
}

const zef::TNavbarMenuArray &MainMenuMunkaugyBer()
{
  static const TNavbarMenuArray table = MakeTable(kMainMenuMunkaugyBer, [](size_t, size_t) { return 2; });
  return table;
}

// Returned by value on purpose of use: BuildMenuTrees sorts its copy in place, while FillQuickMenu
// needs the declared order.
zef::TNavbarMenuArray MainMenuDefinition()
{
  TNavbarMenuArray result;
  // The list holds addresses of the accessors' static tables, so the tables themselves are not
  // copied before the insertion. The order in the braces is the order of the groups in the result.
  for (const TNavbarMenuArray *table : {&MainMenuSzamlaKeszlet(), &MainMenuFokonyv(), &MainMenuBefektetettEszkoz(),
                                          &MainMenuHaziPenztar(), &MainMenuMunkaugyBer()})
    result.insert(result.end(), table->begin(), table->end());
  return result;
}

// FillQuickMenu appends these after the menu's own actions, in the order given here, and passes
// over a name that finds no action.
const QStringList &QuickMenuExtraActions()
{
  static const QStringList list{QStringLiteral("a_SYS_USERCALENDAR"), QStringLiteral("a_SYS_REPORTBROWSER"),
                                QStringLiteral("a_SYS_CEGEK"),        QStringLiteral("a_SYS_BIZONYLATTOMBOK"),
                                QStringLiteral("a_HLP_DASHBOARD"),    QStringLiteral("a_HLP_BOOK"),
                                QStringLiteral("a_HLP_Website")};
  return list;
}
