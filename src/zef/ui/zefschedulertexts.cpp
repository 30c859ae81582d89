/*
 * Supplies the Hungarian wording of the scheduler and builds the text that tells how far off or
 * how late a reminder is. A table pairs each English pack text with its translation;
 * ApplySchedulerTexts registers the pairs once in the shared text store, and SchedulerText makes
 * sure that has happened before it looks one up. Registration and lookup build their keys with the
 * same helper, so both must go through it. The due-time text stands apart: it is put together here
 * from a unit word and a count and does not consult the store.
 */
#include "zefschedulertexts.h"

#include "zef/common/zefcontrolpacktexts.h"

#include <mutex>

namespace zef {

namespace {

// Both members point at string literals, so nothing is owned or freed. The bytes are read back as
// UTF-8, so accented letters need the literals to be encoded that way. English must repeat the
// pack's text exactly, with its ampersands, dots and outer spaces, since it becomes part of the
// key: "Recurrence" and "&Recurrence" are two rows. Hungarian must keep the placeholders of its
// English text, as "%d Reminders" does with "%d Emlékeztető", and a single ampersand in it marks
// the access key.
struct SchedulerRow { const char *English; const char *Hungarian; };

// In the pack's order of its resources; a row whose text is its own English (field
// identifiers of import and export) is left out, the store answers those unchanged.
const SchedulerRow kSchedulerRows[] = {
  // Views and time scale.
  {"Untitled event", "Névtelen esemény"},
  {"Vertical", "Függőleges"},
  {"Horizontal", "Vízszintes"},
  {"TimeGrid", "Idővonal"},
  {"Minute", "Perc"},
  {"Minutes", "Perc"},
  {"Hour", "Óra"},
  {"Hours", "Óra"},
  {"One day", "Egy nap"},
  {"Next appointment", "Következő esemény"},
  {"Previous appointment", "Előző esemény"},
  // Recurrence and editing messages.
  {"is a recurring event. Do you want to delete only this occurrence or the series?",
   "egy ismétlődő esemény. Csak ezt az előfordulást vagy a sorozatot törölni?"},
  {"is a recurring event. Do you want to open only this occurrence or the series?",
   "egy ismétlődő esemény. Csak ezt az előfordulást vagy a sorozatot megnyitni?"},
  {"Go To Date", "Ugrás dátumra"},
  {"Confirm Delete", "Törlés megerősítése"},
  {"Delete this occurrence", "Ezen előfordulás törlése"},
  {"Delete the series", "A sorozat törlése"},
  {"Open Recurring Item", "Ismétlődő esemény megnyitása"},
  {"Open this occurrence", "Ezen előfordulás megnyitása"},
  {"Open the series", "A sorozat megnyitása"},
  {"Do you want to save changes?", "Menti a változásokat?"},
  {"This item has been changed. Are you sure you want to delete it?",
   "Az esemény megváltozott. Biztosan törölni akarja?"},
  {"The end date you entered occurs before the start date.", "A megadott befejezés a kezdés előtt van."},
  {"The recurrence pattern is not valid.", "Az ismétlődés megadása hibás."},
  {"No free time is available.", "Nincs szabad idő."},
  // Event kinds and editor buttons.
  {"Event", "Esemény"},
  {"Untitled", "Névtelen"},
  {"simple event", "egyszerű esemény"},
  {"recurrence event", "ismétlődő esemény"},
  {"exception event", "megszakítása esetén"},
  {"occurrence event", "előfordulása esetén"},
  {"&Add", "&Hozzáad"},
  {"&Edit", "&Szerkeszt"},
  {"&Delete", "&Töröl"},
  {"&Recurrence", "&Ismétlődés"},
  {"Recurrence", "Ismétlődés"},
  // Go-to-date dialog and calendar names.
  {"&Date:", "&Dátum:"},
  {"&Show in:", "&Megjelenítés:"},
  {"Day Calendar", "Napi naptár"},
  {"Week Calendar", "Heti naptár"},
  {"Month Calendar", "Havi naptár"},
  {"Work Week Calendar", "Munkaheti naptár"},
  // Event editor.
  {"Conflicts with another event in your schedule.", "Ütközik egy másik eseménnyel a naptárában."},
  {"Resource", "Erőforrás"},
  {"&Subject:", "&Tárgy:"},
  {"&Location:", "&Helyszín:"},
  {"Label As:", "Címke:"},
  {"La&bel:", "&Címke:"},
  {"S&tart time:", "&Kezdés:"},
  {"&End time:", "&Befejezés:"},
  {"&All day event", "&Egész napos esemény"},
  {"Recurrence:", "Ismétlődés:"},
  {"Reminder:", "Emlékeztető:"},
  {"Sho&w time as:", "Elfoglaltság:"},
  {"Show As:", "Elfoglaltság:"},
  {"minute", "perc"},
  {"minutes", "perc"},
  {"hour", "óra"},
  {"hours", "óra"},
  {"day", "nap"},
  {"days", "nap"},
  {"week", "hét"},
  {"weeks", "hét"},
  {"Busy", "Foglalt"},
  {"Free", "Szabad"},
  {"Tentative", "Kétes"},
  {"Out of office", "Házon kívül"},
  // Recurrence dialog.
  {"Event recurrence", "Esemény ismétlődése"},
  {"Holiday recurrence", "Ünnepnap ismétlődése"},
  {" Event time ", " Esemény ideje "},
  {" Recurrence pattern ", " Ismétlődés módja "},
  {" Range of recurrence ", " Ismétlődés tartománya "},
  {"&Start:", "&Kezdés:"},
  {"S&tart:", "K&ezdés:"},
  {"&End:", "&Befejezés:"},
  {"D&uration:", "&Időtartam:"},
  {"&Daily", "&Naponta"},
  {"&Weekly", "&Hetente"},
  {"&Quarterly", "&Negyedévente"},
  {"&Monthly", "&Havonta"},
  {"&Yearly", "É&vente"},
  {"E&very", "&Minden"},
  {"Every wee&kday", "Minden &hétköznap"},
  {"day(s)", "naponként"},
  {"week(s) on:", "hetente ezen a napon:"},
  {"Rec&ur every", "Ismét&lődik minden"},
  {"of every", "minden"},
  {"month(s)", "hónapban"},
  {"T&he", "A"},
  {"of", "nak"},
  {"Task co&mplete:", "Feladat vége:"},
  // Task dependencies.
  {"Task status", "Feladat állapota"},
  {"Task Dependency", "Feladatfüggőség"},
  {"From:", "ból:"},
  {"To:", "ig:"},
  {"&Type:", "&Típus:"},
  // Recurrence words and range.
  {"first", "első"},
  {"second", "második"},
  {"third", "harmadik"},
  {"fourth", "negyedik"},
  {"last", "utolsó"},
  {"D&ay", "&Nap"},
  {"weekday", "hétköznap"},
  {"weekend day", "hétvégi nap"},
  {"&No end date", "&Nincs befejezés"},
  {"End a&fter:", "Befejezés &után:"},
  {"End &by:", "Befejezés &dátuma:"},
  {"occurrences", "előfordulás"},
  // Dialog buttons.
  {"Add", "Hozzáad"},
  {"Add (Ins)", "Hozzáad (Ins)"},
  {"Edit...", "Szerkeszt..."},
  {"&Apply", "&Alkalmaz"},
  {"Find available time", "Szabad idő keresése"},
  {"&OK", "&Rendben"},
  {"Save && Close", "Mentés és bezár"},
  {"Save & Close", "Mentés és bezár"},
  {"Save", "Mentés"},
  {"&Cancel", "&Mégsem"},
  {"&Close", "&Bezár"},
  {"Close", "Bezár"},
  {"&Down", "&Le"},
  {"Delete", "Töröl"},
  {"Delete (Del)", "Töröl (Del)"},
  {"Edit", "Szerkeszt"},
  {"&Import", "&Import"},
  {"&Export", "&Export"},
  {"&Remove recurrence", "Ismétlődés &törlése"},
  {"Select &all", "&Mindet kijelöl"},
  {"Select &none", "&Egyiket sem"},
  {"&Up", "&Fel"},
  // Context menu, labels and time-scale commands.
  {"&New Event", "&Új esemény"},
  {"New All Day &Event", "Új &egész napos esemény"},
  {"New &Recurring Event", "Új &ismétlődő esemény"},
  {"T&oday", "&Ma"},
  {"Go to This &Day", "Ugrás erre a &napra"},
  {"Go &to Date...", "Ugrás &dátumra..."},
  {"&Open", "&Megnyit"},
  {"Edit Se&ries", "&Sorozat szerkesztése"},
  {"S&how Time As", "&Elfoglaltság"},
  {"&Free", "&Felszabadít"},
  {"&Tentative", "&Kétes"},
  {"&Busy", "&Foglalt"},
  {"&Out of Office", "&Házon kívül"},
  {"&Label", "&Címke"},
  {"None", "Nincs"},
  {"Important", "Fontos"},
  {"Business", "Üzleti"},
  {"Personal", "Személyes"},
  {"Vacation", "Szabadság"},
  {"Must Attend", "Kötelező részvétel"},
  {"Travel Required", "Utazás szükséges"},
  {"Needs Preparation", "Előkészítendő"},
  {"Birthday", "Születésnap"},
  {"Anniversary", "Évforduló"},
  {"Phone Call", "Telefonhívás"},
  {"&Full Year", "&Teljes év"},
  {"&Half-Year", "&Félév"},
  {"&Quarter", "&Negyedév"},
  {"Full Year", "Teljes év"},
  {"Half-Year", "Félév"},
  {"Quarter", "Negyedév"},
  {"H", "F"},
  {"Q", "N"},
  // Reminders.
  {"1 Reminder", "1 Emlékeztető"},
  {"%d Reminders", "%d Emlékeztető"},
  {"&Dismiss", "&Elvet"},
  {"Dismiss &All", "&Mindet elveti"},
  {"Due in", "Lejárat"},
  {"&Open Item", "&Megnyit"},
  {"&Snooze", "&Szundi"},
  {"Subject", "Tárgy"},
  {"%d reminders are selected", "%d emlékeztető kiválasztva"},
  {"Start time: %s", "Kezdés: %s"},
  {"0 minutes", "0 perc"},
  {"5 minutes", "5 perc"},
  {"10 minutes", "10 perc"},
  {"15 minutes", "15 perc"},
  {"20 minutes", "20 perc"},
  {"30 minutes", "30 perc"},
  {"1 hour", "1 óra"},
  {"2 hours", "2 óra"},
  {"3 hours", "3 óra"},
  {"4 hours", "4 óra"},
  {"5 hours", "5 óra"},
  {"6 hours", "6 óra"},
  {"7 hours", "7 óra"},
  {"8 hours", "8 óra"},
  {"9 hours", "9 óra"},
  {"10 hours", "10 óra"},
  {"11 hours", "11 óra"},
  {"12 hours", "12 óra"},
  {"18 hours", "18 óra"},
  {"1 day", "1 nap"},
  {"2 days", "2 nap"},
  {"3 days", "3 nap"},
  {"4 days", "4 nap"},
  {"1 week", "1 hét"},
  {"2 weeks", "2 hét"},
  {"0 hours before start", "0 óra kezdésig"},
  {"5 minutes before start", "5 perc kezdésig"},
  {"10 minutes before start", "10 perc kezdésig"},
  {"15 minutes before start", "15 perc kezdésig"},
  // Storage, import and export (field identifiers stay as they are).
  {"Yes", "Igen"},
  {"No", "Nem"},
  {"Location", "Helyszín"},
  {"Description", "Leírás"},
  {"All day", "Összes nap"},
  {"Start", "Kezdés"},
  {"Finish", "Befejezés"},
  {"State", "Állapot"},
  {"Reminder", "Emlékeztető"},
  {"TRUE", "IGAZ"},
  {"FALSE", "HAMIS"},
  {"Not Started", "Nem kezdődött el"},
  {"In Progress", "Folyamatban"},
  {"Complete", "Kész"},
  {"Waiting", "Várakozik"},
  {"Deferred", "Elhalasztva"},
  // Event types, holidays and locations.
  {"Simple Event", "Egyszerű esemény"},
  {"Recurrence Pattern", "Ismétlődési minta"},
  {"Holidays", "Ünnepnapok"},
  {"Locations", "Helyszínek"},
  {"Name:", "Név:"},
  {"Date:", "Dátum:"},
};

// "&New Event" becomes "scheduler|&New Event". The prefix keeps short texts such as "Start" or
// "None" apart from equal texts that other contexts put in the same store. Nothing is trimmed or
// folded here, so a text differing in case or spacing gives another key: "Minute" and "minute"
// each need their own row.
QString Id(const char *AEnglish) { return QStringLiteral("scheduler|") + QString::fromUtf8(AEnglish); }

// Hungarian keeps a noun in the singular after a number, so no plural form is needed for any
// count. What changes is the ending: time already passed takes the possessive form, "5 perce", and
// time still to come the plain one, "5 perc". A new unit needs both forms here. The result points
// at a literal, encoded as UTF-8, and must not be freed.
const char *UnitWord(TzefDueTimeUnit AUnit, bool AOverdue)
{
  switch (AUnit) {
  case TzefDueTimeUnit::dteMinute: return AOverdue ? "perce" : "perc";
  case TzefDueTimeUnit::dteHour: return AOverdue ? "órája" : "óra";
  case TzefDueTimeUnit::dteDay: return AOverdue ? "napja" : "nap";
  case TzefDueTimeUnit::dteWeek: return AOverdue ? "hete" : "hét";
  }
  // Reached only by a value outside the enum, for example one cast from a number. An empty word,
  // unlike a null pointer, can be put into the text like any other.
  return "";
}

} // namespace

void ApplySchedulerTexts()
{
  // A local static flag shared by all callers. Threads that arrive during the first run wait until
  // it ends, so none of them goes on with a half-registered table. If a registration throws,
  // call_once leaves the flag unset and the next call goes through the whole table again.
  static std::once_flag once;
  std::call_once(once, [] {
    // Rows are registered in table order. This happens at the first call, which may be the first
    // SchedulerText, so a replacement meant to win over a row here has to be registered after
    // that; calling ApplySchedulerTexts first settles the order.
    for (const SchedulerRow &r : kSchedulerRows)
      TzefResourceStrings::Replace(Id(r.English), QString::fromUtf8(r.Hungarian));
  });
}

QString SchedulerText(const char *AEnglish)
{
  // Registers on demand, so callers need no start-up step; after the first time it costs little
  // more than a check of the flag. Without it a lookup made early would miss the Hungarian rows.
  ApplySchedulerTexts();
  return TzefResourceStrings::Text(Id(AEnglish));
}

// AKind picks the sentence, AUnit the noun and ACount the number. The count is printed as given,
// without changing its sign or converting units: 90 minutes stays "90 perc múlva" and does not
// become hours. Callers therefore choose a fitting unit and pass an overdue time as a positive
// amount.
QString SchedulerDueTimeText(TzefDueTimeKind AKind, TzefDueTimeUnit AUnit, int ACount)
{
  switch (AKind) {
  // Unit and count are ignored here.
  case TzefDueTimeKind::dtkNow:
    return QStringLiteral("Now");
  case TzefDueTimeKind::dtkOverdue:
    // The first arg fills %1 and the second %2: 2 and dteHour give "2 %2 lejárt", then "2 órája
    // lejárt". A number cannot bring in a new placeholder, so chaining the calls is sound. The
    // unit word is a narrow UTF-8 string and has to be decoded, while the pattern is already a
    // QString.
    return QStringLiteral("%1 %2 lejárt").arg(ACount).arg(QString::fromUtf8(UnitWord(AUnit, true)));
  case TzefDueTimeKind::dtkActual:
    // Not yet due: the count and the unit and "múlva", with no dangling placeholder.
    return QStringLiteral("%1 %2 múlva").arg(ACount).arg(QString::fromUtf8(UnitWord(AUnit, false)));
  }
  // A value outside the enum gives a null string, which shows as empty text.
  return QString();
}

} // namespace zef
