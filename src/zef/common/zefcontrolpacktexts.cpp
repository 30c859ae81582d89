/*
 * Holds a process-wide table from text identifiers to replacement texts and fills it with
 * Hungarian from two constant arrays. ZefuiText ties the parts together: it has
 * ApplyControlPackTexts load the arrays on the first call, builds the identifier from context and
 * English text, and asks Text for the answer. Text, Replace and IsReplaced can also be called
 * directly, but they do not load the arrays, so before the first load Text falls back to the
 * English part of the identifier. One mutex guards the table, and a once flag guards the loading.
 */
#include "zefcontrolpacktexts.h"

#include <QHash>
#include <mutex>

namespace zef {

namespace {
// Code that reads or changes Texts must hold Lock, since an insert can rehash the table while
// another thread searches it. The mutex is not recursive: a function that holds Lock must not call
// Text, Replace or IsReplaced.
struct Store {
  std::mutex Lock;
  QHash<QString, QString> Texts;
};
// The function-local static is built on first use, and the language makes that construction
// thread-safe. Replace and Text therefore work even when called while other static objects are
// still being initialised, whatever the order of the source files.
Store &TheStore()
{
  static Store s;
  return s;
}

// One translation: Context and English together make the key, Hungarian is the value. The context
// keeps equal English texts apart: "OK" is "Rendben" under filter but stays "OK" under editor, and
// "(All)" is "(minden)" under filter but "(Összes)" under print. The pointers refer to string
// literals, so nothing needs freeing.
struct TextRow { const char *Context; const char *English; const char *Hungarian; };

// The rich-text editor's commands and dialogs.
const TextRow kRichEditRows[] = {
  {"richedit", "&Copy", "Másolás"},
  {"richedit", "Cu&t", "Kivágás"},
  {"richedit", "&Paste", "Beillesztés"},
  {"richedit", "Save As", "Mentés másként"},
  {"richedit", "Save", "Mentés"},
  {"richedit", "Select &All", "Mindent kijelöl"},
  {"richedit", "Bullets", "Felsorolás"},
  {"richedit", "Numbering", "Számozás"},
  {"richedit", "Multilevel list", "Többszintű lista"},
  {"richedit", "Decrease Indent", "Behúzás csökkentése"},
  {"richedit", "Increase Indent", "Behúzás növelése"},
  {"richedit", "&Center", "Középre igazítás"},
  {"richedit", "&Justify", "Sorkizárás"},
  {"richedit", "Align Text &Left", "Balra igazítás"},
  {"richedit", "Align Text &Right", "Jobbra igazítás"},
  {"richedit", "Line Spacing", "Sor- és bekezdésköz"},
  {"richedit", "Insert Merge Field", "Adatmező beszúrása"},
  {"richedit", "View Merged Data", "Végeredmény megtekintése"},
  {"richedit", "Font Color", "Betűszín"},
  {"richedit", "Font", "Betűtípus"},
  {"richedit", "Font Size", "Betűméret"},
  {"richedit", "&Bold", "Félkövér"},
  {"richedit", "&Italic", "Dőlt"},
  {"richedit", "&Underline", "Aláhúzás"},
  {"richedit", "Subscript", "Alsó index"},
  {"richedit", "Superscript", "Felső index"},
  {"richedit", "Text Highlight Color", "Szövegkiemelő szín"},
  {"richedit", "Hyperlink...", "Hivatkozás..."},
  {"richedit", "Bookmark...", "Könyvjelző..."},
  {"richedit", "Insert Hyperlink", "Hivatkozás beszúrása"},
  {"richedit", "Copy the selection and put it on the Clipboard.", "A kijelölt rész másolásra kerül a vágólapra."},
  {"richedit", "Make the selected text bold.", "A szöveg félkövérré formázása."},
  {"richedit", "&Address Fields", "Címzettek"},
  {"richedit", "Insert Merge Field", "Adatmezők beszúrása"},
  {"richedit", "OK", "Rendben"},
  {"richedit", "Cancel", "Mégsem"},
  {"richedit", "Paragraph", "Bekezdés"},
  {"richedit", "&Indents and Spacing", "Behúzás és térköz"},
  {"richedit", "Line and &Page Breaks", "Szövegbeosztás"},
  {"richedit", "Single", "Szimpla"},
  {"richedit", "1.5 lines", "1.5 sor"},
  {"richedit", "Multiple", "Többszörös"},
  {"richedit", "Exactly", "Pontosan"},
  {"richedit", "AtLeast", "Legalább"},
  {"richedit", "Level 1", "1. szint"},
  {"richedit", "Level 9", "9. szint"},
  {"richedit", "Tab stops to be cleared:", "Törlendő tabulátorok:"},
  {"richedit", "Hyperlink", "Hivatkozás"},
  {"richedit", "Existing file or web page", "Létező fájl vagy weblap"},
  {"richedit", "Place in this document", "Ebből a dokumentumból"},
  {"richedit", "&Bookmark Name:", "Könyvjelző neve:"},
  {"richedit", "Bullets and Numbering", "Felsorolás és számozás"},
  {"richedit", "Restart numbering", "Számozás újraindítása"},
  {"richedit", "Font:", "Betűtípus:"},
  {"richedit", "Size:", "Betűméret:"},
  {"richedit", "Font style:", "Betűstílus:"},
  {"richedit", "Regular", "Normál"},
  {"richedit", "Bold", "Félkövér"},
  {"richedit", "Su&bscript", "Alsó index"},
  {"richedit", "Su&perscript", "Felső index"},
  {"richedit", "Preview", "Minta"},
};

// Grid, filter, editors, wizard and printing, in table order.
const TextRow kRows[] = {
  {"grid", "Clear", "Ürít"},
  {"grid", "Find", "Keres"},
  {"grid", "You cannot create recursive levels", "Nem lehet létrehozni rekurzív szinteket!"},
  {"grid", "Delete record?", "Törli a rekordot?"},
  {"grid", "Delete all selected records?", "Törli a kiválasztott rekordokat?"},
  {"grid", "<No data to display>", "<Nincs megjeleníthető adat>"},
  {"grid", "Click here to add a new row", "Új sor létrehozásához kattintson ide"},
  {"grid", "Customization", "Testreszabás"},
  {"grid", "Columns", "Mezők"},
  {"grid", "Customize...", "Testreszabás..."},
  {"grid", "Click here to show/hide/move columns", "A látható mezők kiválasztásához kattintson ide"},
  {"grid", "Bands", "Csoportok"},
  {"grid", "Click here to show/hide/move bands", "A láthetó csoportok kiválasztásához kattintson ide"},
  {"grid", "Rows", "Sorok"},
  {"grid", "Missing an intermediary component!", "Hiányzik egy közbelső komponens!"},
  {"grid", "Please add a %s component to the form.", "Adja hozzá a %s komponenst a formhoz."},
  {"grid", "cxGrid does not exist", "cxGrid nem létezik"},
  {"grid", "Component does not exist", "Komponens nem létezik"},
  {"grid", "Import error", "Importálási hiba"},
  {"grid", "Grid view does not exist", "Rács nézet nem létezik"},
  {"grid", "ExtLookupComboBox|Represents an ultra-advanced lookup using the QuantumGrid as its drop down control", "ExtLookupComboBox|Represents an ultra-advanced lookup using the QuantumGrid as its drop down control"},
  {"filter", "<Filter is Empty>", "<Nincs megadva feltétel>"},
  {"filter", "Customize...", "Testreszabás..."},
  {"filter", "Drag a column header here to group by that column", "Húzzon ide egy fejlécet a csoportosításhoz"},
  {"filter", "AND", "ÉS"},
  {"filter", "OR", "VAGY"},
  {"filter", "NOT AND", "ÉS NEM"},
  {"filter", "NOT OR", "VAGY NEM"},
  {"filter", "Filter", "Szűrő "},
  {"filter", "Add &Condition", "&Feltétel hozzáadása"},
  {"filter", "Add &Group", "&Csoport hozzáadása"},
  {"filter", "&Remove Row", "Sor&törlés"},
  {"filter", "Clear &All", "&Mindent töröl"},
  {"filter", "press the button to add a new condition", "Nyomja meg a gombot új feltétel megadásához"},
  {"filter", "applies to the following conditions", "a következő feltételekkel alkalmazza"},
  {"filter", "<root>", "<legfelső szint>"},
  {"filter", "<empty>", "<üres>"},
  {"filter", "Can't build filter from source", "Nem lehet a feltételt megcsinálni a forrásból"},
  {"filter", "Custom Filter", "Saját szűrő"},
  {"filter", "Invalid value", "Hibás érték"},
  {"filter", "Use", "Használd"},
  {"filter", "to represent any single character", "to represent any single character"},
  {"filter", "to represent any series of characters", "to represent any series of characters"},
  {"filter", "AND", "ÉS"},
  {"filter", "OR", "VAGY"},
  {"filter", "Show rows where:", "Megmutatja a sorokat:"},
  {"filter", "Filter builder", "Szűrő készítés"},
  {"filter", "untitled.flt", "untitled.flt"},
  {"filter", "Open an existing filter", "Szűrőfeltétel megnyitása"},
  {"filter", "Save the active filter to file", "Szűrőfeltétel mentése fájlba"},
  {"filter", "&Save As...", "&Mentés mint..."},
  {"filter", "&Open...", "Meg&nyitás..."},
  {"filter", "&Apply", "&Alkalmaz"},
  {"filter", "OK", "Rendben"},
  {"filter", "Cancel", "Mégsem"},
  {"filter", "flt", "flt"},
  {"filter", "Filters (*.flt)|*.flt", "Filters (*.flt)|*.flt"},
  {"filter", "equals", "egyenlő"},
  {"filter", "does not equal", "nem egyenlő"},
  {"filter", "is less than", "kisebb mint"},
  {"filter", "is less than or equal to", "kisebb egyenlő mint"},
  {"filter", "is greater than", "nagyobb mint"},
  {"filter", "is greater than or equal to", "nagyobb egyenlő mint"},
  {"filter", "like", "hasonlít"},
  {"filter", "not like", "nem hasonlít"},
  {"filter", "between", "között"},
  {"filter", "not between", "nem közötte"},
  {"filter", "in", "benne van a"},
  {"filter", "not in", "nincs bent a"},
  {"filter", "is yesterday", "tegnap"},
  {"filter", "is today", "ma"},
  {"filter", "is tomorrow", "holnap"},
  {"filter", "is last 7 days", "az elmúlt 7 nap"},
  {"filter", "is last week", "a múlt hét"},
  {"filter", "is last 14 days", "az elmúlt 14 nap"},
  {"filter", "is last two weeks", "az elmúlt 2 hét"},
  {"filter", "is last 30 days", "az elmúlt 30 nap"},
  {"filter", "is last month", "a múlt hónap"},
  {"filter", "is last year", "a múlt év"},
  {"filter", "is past", "a múltban"},
  {"filter", "is this week", "ez a hét"},
  {"filter", "is this month", "ez a hónap"},
  {"filter", "is this year", "ez az év"},
  {"filter", "is next 7 days", "a kövatkaző 7 nap"},
  {"filter", "is next week", "a jövő hét"},
  {"filter", "is next 14 days", "a következő 14 nap"},
  {"filter", "is next two weeks", "a következő 2 hét"},
  {"filter", "is next 30 days", "a következő 30 nap"},
  {"filter", "is next month", "a jövő hónap"},
  {"filter", "is next year", "a jövő év"},
  {"filter", "is future", "a jövőben"},
  {"filter", "and", "és"},
  {"filter", "or", "vagy"},
  {"filter", "not", "nem"},
  {"filter", "blank", "üres"},
  {"filter", "is blank", "üres"},
  {"filter", "is not blank", "nem üres"},
  {"filter", "begins with", "kezdődik"},
  {"filter", "does not begin with", "nem kezdődik"},
  {"filter", "ends with", "végződik"},
  {"filter", "does not end with", "nem végződik"},
  {"filter", "contains", "tartalmazza"},
  {"filter", "does not contain", "nem tartalmazza"},
  {"filter", "(All)", "(minden)"},
  {"filter", "(Custom...)", "(Egyedi...)"},
  {"filter", "(Blanks)", "(Üres...)"},
  {"filter", "(NonBlanks)", "(nem üres)"},
  {"filter", "True", "Igen"},
  {"filter", "False", "Nem"},
  {"editor", "Cu&t", "Kivág"},
  {"editor", "&Copy", "Másol"},
  {"editor", "&Paste", "Beilleszt"},
  {"editor", "&Delete", "Töröl"},
  {"editor", "&Load...", "Betölt"},
  {"editor", "Save &As...", "Másként ment"},
  {"editor", "Clear", "Töröl"},
  {"editor", "Now", "Most"},
  {"editor", "OK", "OK"},
  {"editor", "Today", "Ma"},
  {"editor", "Invalid Date", "Hibás dátum"},
  {"editor", "True", "Igen"},
  {"editor", "False", "Nem"},
  {"editor", "Invalid input value. Use escape key to abandon changes", "Hibás a beviteli adat. Használja az <ESC> billentyűt a változtatás visszavonására."},
  {"wizard", "&Back", "&Vissza"},
  {"wizard", "&Cancel", "&Megszakít"},
  {"wizard", "&Finish", "&Kész"},
  {"wizard", "&Help", "&Segít"},
  {"wizard", "&Next", "&Következő"},
  {"print", "Page Title", "Lap fejléc"},
  {"print", "Header", "Fej"},
  {"print", "Footer", "Láb"},
  {"print", "(All)", "(Összes)"},
  {"print", "(Sorted)", "(Rendezett lista)"},
};

// The loader and ZefuiText both build their keys here, so they cannot drift apart. Lookup is
// exact: "filter|AND" and "filter|and" are two entries, and an ampersand counts too, so the row
// for "&Copy" is not found as "Copy".
QString IdOf(const char *context, const char *english)
{
  return QString::fromUtf8(context) + u'|' + QString::fromUtf8(english);
}
} // namespace

// Looks for the exact identifier and otherwise derives the answer from the identifier itself, so
// an unknown one is no error. An entry replaced by an empty text counts as found.
QString TzefResourceStrings::Text(const QString &AId)
{
  {
    Store &s = TheStore();
    std::lock_guard<std::mutex> g(s.Lock);
    const auto it = s.Texts.constFind(AId);
    // The QString is copied into the return value while the lock is still held; an iterator or
    // reference passed out could be invalidated by a later Replace.
    if (it != s.Texts.constEnd())
      return *it;
  }
  // Cuts at the first bar only, because the English text may contain bars itself: "filter|Filters
  // (*.flt)|*.flt" gives "Filters (*.flt)|*.flt". An identifier without a bar comes back whole,
  // and one that ends in its only bar gives an empty text.
  const qsizetype bar = AId.indexOf(u'|');
  return bar < 0 ? AId : AId.mid(bar + 1);
}

// An existing entry is overwritten, so the last call wins. That holds for the loader as well: a
// text set for a listed identifier before the first load gives way to the Hungarian row, and one
// set after it stays.
void TzefResourceStrings::Replace(const QString &AId, const QString &AText)
{
  Store &s = TheStore();
  std::lock_guard<std::mutex> g(s.Lock);
  s.Texts.insert(AId, AText);
}

// Tells whether an entry exists, not whether its text differs from the English: "filter|flt" is
// replaced by the same "flt" and still answers true once the rows are loaded.
bool TzefResourceStrings::IsReplaced(const QString &AId)
{
  Store &s = TheStore();
  std::lock_guard<std::mutex> g(s.Lock);
  return s.Texts.contains(AId);
}

// Loading comes first, so even the first text asked for is already Hungarian. A pair without an
// entry comes back as AEnglish, provided AContext holds no bar, since Text cuts at the first one.
QString ZefuiText(const char *AContext, const char *AEnglish)
{
  ApplyControlPackTexts();
  return TzefResourceStrings::Text(IdOf(AContext, AEnglish));
}

void ApplyControlPackTexts()
{
  static std::once_flag once;
  // Threads that arrive during the first run wait until it is complete, so ZefuiText does not see
  // a half-loaded table. If the lambda throws, the flag stays unset and the next call starts again
  // from the first row, overwriting the rows already stored.
  std::call_once(once, [] {
    // Each Replace takes the lock for one row, so a thread that calls Text directly during the
    // load may get Hungarian for one row and English for another. Order matters where an
    // identifier is listed twice: "Insert Merge Field" is first stored as "Adatmező beszúrása" and
    // ends as "Adatmezők beszúrása".
    for (const TextRow &r : kRichEditRows)
      TzefResourceStrings::Replace(IdOf(r.Context, r.English), QString::fromUtf8(r.Hungarian));
    for (const TextRow &r : kRows)
      TzefResourceStrings::Replace(IdOf(r.Context, r.English), QString::fromUtf8(r.Hungarian));
  });
}

} // namespace zef
