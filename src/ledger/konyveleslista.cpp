/*
 * Implements the actions of the ledger list windows on top of a data module, leaving questions and
 * pickers to callbacks. An action typically checks the closed year, determines the entry ids (the
 * current row or a picker's choice), asks for confirmation, calls the business logic, then reloads
 * the list and sends change events so other views can follow. The enabling rules are static and
 * work on a state snapshot, so they can be evaluated without a window. The pending filter strings
 * are static and shared by all instances; they are filled just around a picker call.
 */
#include "konyveleslista.h"

#include "naplocaches.h"

#include "zef/common/zefexception.h"
#include "zef/database/naplocache.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"

using zef::Variant;
using A = TKonyvelesListaAction;

namespace {
// Null and empty both become 0, which the callers here read as "no entry" or "no journal".
int intOf(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() ? 0 : AValue.AsInteger(); }
} // namespace

// ---- rules ----

bool TKonyvelesListaSzabalyok::Enabled(TKonyvelesListaAction AAction, bool AProposed, const TKonyvelesListaAllapot &S)
{
  // A picker never records, changes, deletes, reverses or posts.
  if (S.SelectionMode && (AAction == A::laInsert || AAction == A::laEdit || AAction == A::laDelete ||
                          AAction == A::laStorno || AAction == A::laKonyveles || AAction == A::laGroupChangeNaplo))
    return false;
  // Pre-recorded entries may be deleted even in a closed year.
  if (S.Elorogzites && !S.SelectionMode && (AAction == A::laDelete || AAction == A::laGroupDelete))
    return AProposed && S.HasRow;
  // From here the proposed state is only narrowed, except for the status action, which replaces
  // it.
  bool enabled = AProposed;
  switch (AAction) {
  case A::laStorno:
  case A::laKonyveles:
  case A::laDelete:
  case A::laEdit:
  case A::laGroupChangeNaplo:
  case A::laDataCopy:
    enabled = enabled && S.BrowseValid;
    break;
  case A::laPontozas:
    enabled = enabled && !S.SelectionMode;
    break;
  case A::laStatusz:
    // Ignores AProposed: a valid row outside a picker is enough, subject to the closed-year test
    // at the end.
    enabled = S.BrowseValid && !S.SelectionMode;
    break;
  default:
    break;
  }
  // In a closed year the entries list still shows an entry ("Megtekint").
  if (AAction == A::laEdit && enabled && S.YearClosed && !S.Elorogzites)
    return true;
  // Example with a valid row, a closed year and AProposed true: editing a final entry has already
  // returned true above, while reversing it ends here as false, as does editing a pre-recorded
  // one.
  return enabled && !S.YearClosed;
}

QString TKonyvelesListaSzabalyok::EditCaption(const TKonyvelesListaAllapot &AState)
{
  // Uses the same condition as the closed-year exception in Enabled, so the caption says "view"
  // just where editing stays enabled for viewing only.
  return AState.YearClosed && !AState.Elorogzites ? QStringLiteral("Megtekint") : QStringLiteral("Módosít");
}

// ---- texts ----

QString TKonyvelesListaMuveletek::ElorogzitesTorlesKerdes()
{
  return QStringLiteral("Valóban törli az előrögzített könyvelést a tételeivel együtt?");
}
QString TKonyvelesListaMuveletek::ElorogzitesCsoportosTorlesKerdes()
{
  return QStringLiteral("Valóban törli a kijelölt előrögzített könyveléseket a tételeivel együtt?");
}
QString TKonyvelesListaMuveletek::KonyvelesTorlesKerdes(const QString &ANaplosorszam)
{
  return QStringLiteral("Valóban törli a(z) %1 naplósorszámú könyvelést a tételeivel együtt?").arg(ANaplosorszam);
}
QString TKonyvelesListaMuveletek::KonyvelesCsoportosTorlesKerdes(int ADarab)
{
  return QStringLiteral("Valóban törli a kijelölt %1 darab könyvelést tételeivel együtt?").arg(ADarab);
}
QString TKonyvelesListaMuveletek::KonyvelKerdes(int ADarab)
{
  // A single entry gets the wording without a number; any other count is written into the
  // question.
  return ADarab == 1 ? QStringLiteral("Könyveli az előrögzített tételeket?")
                     : QStringLiteral("Könyveli az előrögzített tételeket (%1 darab)?").arg(ADarab);
}
QString TKonyvelesListaMuveletek::StornoKerdes()
{
  return QStringLiteral("Valóban sztornózza a kijelölt könyvelési tételeket?");
}
QString TKonyvelesListaMuveletek::LezartEvText()
{
  return QStringLiteral("Az üzleti év le van zárva, a könyvelései nem módosíthatók!");
}
QString TKonyvelesListaMuveletek::TorlesOkaPrompt()
{
  return QStringLiteral("Kérem adja meg a törlés okát, amennyiben azt el szeretné tárolni!");
}
QColor TKonyvelesListaSzabalyok::TorlesWarningColor(bool ASkinActive, const QString &ASkinName,
                                                   const QColor &ACritical)
{
  // Serves both as the colour without a skin and as the last resort when the skin supplies no
  // valid critical colour.
  const QColor red(0xFF, 0x00, 0x00);
  if (!ASkinActive)
    return red;
  // Skin names are compared without regard to case, so "metropolisdark" matches as well.
  const auto is = [&ASkinName](const char *AName) {
    return ASkinName.compare(QLatin1String(AName), Qt::CaseInsensitive) == 0;
  };
  if (is("MetropolisDark"))
    return QColor(0xFF, 0x00, 0x90);
  if (is("Office2010Black") || is("Office2016Dark"))
    return QColor(0xFE, 0x82, 0x8E);
  return ACritical.isValid() ? ACritical : red;
}

QString TKonyvelesListaMuveletek::TorlesWarningText()
{
  return QStringLiteral("Egy naplósorszám alatt könyvelt gazdasági eseményekből\r\naz egyedi törlés csak a könyvelés "
                        "módosításával lehetséges!");
}

QList<TKonyvelesNapSzuro> TKonyvelesListaMuveletek::NapSzurok(int AHonap)
{
  static const char *const kHonapok[] = {"Január",    "Február", "Március",  "Április",  "Május",    "Június",
                                         "Július",    "Augusztus", "Szeptember", "Október", "November", "December"};
  // The table is zero-based, so month 3 reads index 2, "Március". A month outside 1..12 gives an
  // empty name instead of reading past the table.
  const QString honap = AHonap >= 1 && AHonap <= 12 ? QString::fromUtf8(kHonapok[AHonap - 1]) : QString();
  // Names are plain ASCII, but captions and hints go through UTF-8 because the Hungarian accents
  // would otherwise be garbled.
  const auto s = [](const char *AName, const char *ACaption, const QString &AHint) {
    return TKonyvelesNapSzuro{QString::fromLatin1(AName), QString::fromUtf8(ACaption), AHint};
  };
  const auto u = [](const char *AText) { return QString::fromUtf8(AText); };
  // Each name must keep its three-character "lb_" prefix: FilterDays cuts exactly that much off to
  // get the condition.
  return {s("lb_FLT_CURRENTDAY", "Mai", u("Mai napon könyvelt tételek")),
          s("lb_FLT_LAST_7DAY", "7 nap", u("Utolsó 7 nap könyvelt tételek")),
          s("lb_FLT_LAST_31DAY", "31 nap", u("Utolsó 31 nap könyvelt tételek")),
          s("lb_FLT_CURRENTMONTH", "Hónap", honap + u(" hónapban könyvelt tételek")),
          s("lb_FLT_1_QUARTER", "I./4", u("Első negyedévben könyvelt tételek")),
          s("lb_FLT_2_QUARTER", "II./4", u("Második negyedévben könyvelt tételek")),
          s("lb_FLT_3_QUARTER", "III./4", u("Harmadik negyedévben könyvelt tételek")),
          s("lb_FLT_4_QUARTER", "IV./4", u("Negyedik negyedévben könyvelt tételek")),
          s("lb_FLT_1_HALFYEAR", "I./2", u("Első félévben könyvelt tételek")),
          s("lb_FLT_2_HALFYEAR", "II./2", u("Második félévben könyvelt tételek")),
          s("lb_FLT_FULL", "Mind", u("Az üzleti év összes könyvelt tétele"))};
}

QString TKonyvelesListaMuveletek::PendingDayFilter;
QString TKonyvelesListaMuveletek::PendingFilterSQL;

QString TKonyvelesListaMuveletek::TakePendingDayFilter()
{
  // Copied before clearing, so the filter is handed over once and a second call gets an empty
  // string.
  QString v = PendingDayFilter;
  PendingDayFilter.clear();
  return v;
}

// ---- the list ----

TKonyvelesListaMuveletek::TKonyvelesListaMuveletek(Tdm_KONYVELES &ADataModule, bool ASelectionMode)
  : FDm(ADataModule), FSelectionMode(ASelectionMode)
{
}

TKonyvelesListaAllapot TKonyvelesListaMuveletek::Allapot() const
{
  // A fresh snapshot on each call, so the rules see the row and year as they are now. Without a
  // YearClosed callback the year counts as open.
  TKonyvelesListaAllapot s;
  s.Elorogzites = IsElorogzites();
  s.SelectionMode = FSelectionMode;
  const zef::TzefDataSet &k = *FDm.uds_Konyvelesek();
  s.HasRow = k.Active() && !k.IsEmpty();
  s.BrowseValid = FDm.ValidateBrowseActions();
  s.YearClosed = YearClosed && YearClosed();
  return s;
}

void TKonyvelesListaMuveletek::FilterDays(const QString &AButtonName)
{
  // "lb_FLT_LAST_7DAY" becomes "FLT_LAST_7DAY". The condition is also remembered because
  // PickEntries passes it on to the picker.
  LastFilterDays = AButtonName.mid(3);
  FDm.FilterDays(LastFilterDays);
  zef::TzefFiredacQuery &k = *FDm.uds_Konyvelesek();
  if (k.Active())
    k.Refresh();
}

int TKonyvelesListaMuveletek::CurrentKonyvelesID() const
{
  const zef::TzefDataSet &k = *FDm.uds_Konyvelesek();
  // A closed query, an empty list and a null key all give 0, so callers need only one test.
  return k.Active() && !k.IsEmpty() ? intOf(k.FieldByName(QStringLiteral("KONYVELES_ID")).Value()) : 0;
}

bool TKonyvelesListaMuveletek::NeedRefreshAfterDelete() const
{
  // Reads the current row and its item groups, so it has to be called before the entry is deleted.
  const zef::TzefDataSet &k = *FDm.uds_Konyvelesek();
  if (!k.Active() || k.IsEmpty())
    return false;
  const int naplo = intOf(k.FieldByName(QStringLiteral("NAPLO_ID")).Value());
  // Starts at -1, which matches neither journal type below, so an entry without a journal or with
  // an unknown one needs no full reload. A type 5 journal with three groups gives true, with one
  // group false.
  int tipus = -1;
  if (naplo)
    if (std::unique_ptr<TNaplo> n = NaploCache().Select(naplo))
      tipus = n->NaploTipus;
  return (tipus == 5 || tipus == 6) && FDm.uds_KTCsoportok()->Active() && FDm.uds_KTCsoportok()->RecordCount() > 1;
}

bool TKonyvelesListaMuveletek::RefuseInClosedYear() const
{
  // True means the action must stop. The refusal holds even when no Message callback is there to
  // show the text.
  if (!(YearClosed && YearClosed()))
    return false;
  if (Message)
    Message(LezartEvText());
  return true;
}

void TKonyvelesListaMuveletek::Event(const QString &AName) const
{
  if (SendEvent)
    SendEvent(AName);
}

TKnowSelectorForm TKonyvelesListaMuveletek::EntryPicker() const
{
  return IsElorogzites() ? TKnowSelectorForm::ksfElorogzites : TKnowSelectorForm::ksfKonyveles;
}

bool TKonyvelesListaMuveletek::PickEntries(QList<int> &AIds)
{
  AIds.clear();
  // Both values are set before Pick runs, because the picker window takes them over while it
  // opens.
  PendingDayFilter = LastFilterDays;
  PendingFilterSQL = FDm.uds_Konyvelesek()->FilterSQL();
  const bool ok = Pick && Pick(EntryPicker(), true, AIds);
  // Whatever the picker took, nothing is left for the next window.
  PendingDayFilter.clear();
  PendingFilterSQL.clear();
  // Confirming the picker with nothing selected counts as a cancel.
  return ok && !AIds.isEmpty();
}

bool TKonyvelesListaMuveletek::ChosenEntries(bool AGroup, QList<int> &AIds)
{
  AIds.clear();
  if (RefuseInClosedYear())
    return false;
  if (AGroup)
    return PickEntries(AIds);
  // A single action takes the current entry only while the data module accepts the row; otherwise
  // the list stays empty and the action ends.
  if (const int id = CurrentKonyvelesID(); id && FDm.ValidateBrowseActions())
    AIds << id;
  return !AIds.isEmpty();
}

void TKonyvelesListaMuveletek::Reload()
{
  // Opens the query if it was closed, so the list is active after an action either way.
  zef::TzefFiredacQuery &k = *FDm.uds_Konyvelesek();
  if (k.Active())
    k.Refresh();
  else
    k.Open();
}

bool TKonyvelesListaMuveletek::Delete()
{
  // Called on the refused and cancelled paths too, not only after a deletion.
  const auto done = [this] { Event(QStringLiteral("BEFESZK_ECS_TETEL")); };
  const int id = CurrentKonyvelesID();
  if (!id || !Enabled(A::laDelete)) {
    // The action may be disabled for a reason other than the year; RefuseInClosedYear then shows
    // nothing.
    if (id)
      RefuseInClosedYear();
    done();
    return false;
  }
  Tbl_KONYVELES &bl = FDm.BusinessLogic();
  zef::TzefFiredacQuery &k = *FDm.uds_Konyvelesek();
  if (IsElorogzites()) {
    if (!Confirm || !Confirm(ElorogzitesTorlesKerdes())) {
      done();
      return false;
    }
    // Determined before the deletion, since the row and groups it depends on may be gone
    // afterwards.
    FNeedRefreshAfterDelete = NeedRefreshAfterDelete();
    bl.DeleteElorogzites(id);
    // Keeps the cursor near its place: after deleting row 8 of 8, min(8, 7) selects row 7, while
    // after row 3 of 8 the cursor stays at 3, on the entry that followed.
    const int recNo = k.RecNo();
    if (FNeedRefreshAfterDelete)
      Reload();
    else
      FDm.BusinessLogic().Controller()->DeleteRecordNoServer(&k);
    if (!k.IsEmpty())
      k.SetRecNo(std::min(recNo, k.RecordCount()));
    done();
    return true;
  }
  QString ok;
  const QString sorszam = k.FieldByName(QStringLiteral("NAPLOSORSZAM")).AsString();
  // The dialog both confirms and collects the reason, which goes on to DeleteKonyveles; a missing
  // dialog counts as No.
  if (!AskTorlesOka || !AskTorlesOka(KonyvelesTorlesKerdes(sorszam), ok)) {
    done();
    return false;
  }
  FNeedRefreshAfterDelete = NeedRefreshAfterDelete();
  bl.DeleteKonyveles(id, ok);
  const int recNo = k.RecNo();
  if (FNeedRefreshAfterDelete)
    Reload();
  else if (FDm.OnlyActive())
    bl.Controller()->DeleteRecordNoServer(&k);
  else
    k.RefreshRecord();
  if (!k.IsEmpty())
    k.SetRecNo(std::min(recNo, k.RecordCount()));
  Event(QStringLiteral("FK_ZARAS"));
  done();
  return true;
}

bool TKonyvelesListaMuveletek::GroupDelete()
{
  // Pre-recorded entries skip the year check, in line with the exception for them in Enabled.
  if (!IsElorogzites() && RefuseInClosedYear())
    return false;
  QList<int> ids;
  if (!PickEntries(ids))
    return false;
  Tbl_KONYVELES &bl = FDm.BusinessLogic();
  if (IsElorogzites()) {
    if (!Confirm || !Confirm(ElorogzitesCsoportosTorlesKerdes()))
      return false;
    for (int id : ids)
      bl.DeleteElorogzites(id);
  } else {
    QString ok;
    if (!AskTorlesOka || !AskTorlesOka(KonyvelesCsoportosTorlesKerdes(int(ids.size())), ok))
      return false;
    for (int id : ids)
      bl.DeleteKonyveles(id, ok);
  }
  Reload();
  // The detail queries are refreshed after the main list, and only if open, so a closed one is not
  // opened as a side effect.
  for (zef::TzefFiredacQuery *q : {FDm.uds_KonyvelesTetelek(), FDm.uds_KTCsoportok()})
    if (q->Active())
      q->Refresh();
  Event(QStringLiteral("KONYVELES"));
  Event(QStringLiteral("ELOROGZITES"));
  Event(QStringLiteral("BEFESZK_ECS_TETEL"));
  return true;
}

bool TKonyvelesListaMuveletek::Konyveles(bool AGroup)
{
  QList<int> ids;
  if (!ChosenEntries(AGroup, ids))
    return false;
  if (!Confirm || !Confirm(KonyvelKerdes(int(ids.size()))))
    return false;
  // The check report of the entries that stay pre-recorded, shown as the editor shows it.
  Tbl_KONYVELES &bl = FDm.BusinessLogic();
  QString report;
  // The previous handler must be put back on both the normal and the exception path: the temporary
  // one holds a reference to the local report, which dies with this call.
  const auto old = bl.OnKonyvelesError;
  bl.OnKonyvelesError = [&report](Tbl_KONYVELES &, const QString &AText) { report += AText; };
  bool ok = false;
  try {
    ok = bl.ElorogzitesKonyvel(ids);
  } catch (...) {
    bl.OnKonyvelesError = old;
    throw;
  }
  bl.OnKonyvelesError = old;
  if (!report.isEmpty())
    Message(report);
  // The report is shown before this test, so the user learns the reasons even when the posting
  // returns false and the list is left as it was.
  if (!ok)
    return false;
  Reload();
  Event(QStringLiteral("KONYVELES"));
  Event(QStringLiteral("ELOROGZITES"));
  Event(QStringLiteral("BEFESZK_ECS_TETEL"));
  return true;
}

bool TKonyvelesListaMuveletek::Storno(bool AGroup)
{
  QList<int> ids;
  if (!ChosenEntries(AGroup, ids))
    return false;
  if (!Confirm || !Confirm(StornoKerdes()))
    return false;
  const QList<int> uj = FDm.BusinessLogic().StornoKonyveles(ids);
  Reload();
  // Needs the reload first, because the reversing entries are not in the list before it. The
  // cursor goes to the first of them.
  if (!uj.isEmpty())
    FDm.uds_Konyvelesek()->Locate(QStringLiteral("KONYVELES_ID"), Variant(uj.first()));
  Event(QStringLiteral("KONYVELES"));
  Event(QStringLiteral("BEFESZK_ECS_TETEL"));
  return true;
}

bool TKonyvelesListaMuveletek::GroupChangeNaplo()
{
  if (RefuseInClosedYear())
    return false;
  QList<int> ids, naplo;
  if (!PickEntries(ids))
    return false;
  // The target journal comes from a second, single-choice picker; cancelling it leaves the chosen
  // entries unchanged.
  if (!Pick || !Pick(TKnowSelectorForm::ksfNaplok, false, naplo) || naplo.isEmpty())
    return false;
  FDm.BusinessLogic().ChangeGroupNaplo(ids, naplo.first());
  Reload();
  return true;
}

bool TKonyvelesListaMuveletek::SetStatus(int ATag, const QString &ACaption)
{
  if (RefuseInClosedYear() || !CurrentKonyvelesID())
    return false;
  zef::TzefFiredacQuery &k = *FDm.uds_Konyvelesek();
  zef::TzefDatabaseController &c = *FDm.BusinessLogic().Controller();
  zef::TzefTransaction *tr = FDm.BusinessLogic().tr_KONYVELES();
  bool ok = false;
  try {
    k.Edit();
    // The id and the displayed name are written together, so the row never shows a name that
    // belongs to another status.
    if (ATag == -1) {
      k.FieldByName(QStringLiteral("ELOROGZITESSTATUS_ID")).SetValue(Variant::Null());
      k.FieldByName(QStringLiteral("ELOROGZITESSTATUS")).SetValue(Variant::Null());
    } else {
      k.FieldByName(QStringLiteral("ELOROGZITESSTATUS_ID")).SetAsInteger(ATag);
      k.FieldByName(QStringLiteral("ELOROGZITESSTATUS")).SetAsString(ACaption);
    }
    k.Post();
    c.CommitTransaction(tr, false);
    ok = true;
  } catch (const zef::EAbort &) {
    // the lock message was shown by the data module
  } catch (...) {
    // The pending edit is dropped before the rollback, and the transaction is rolled back only if
    // still active, since the failure may have come at any step above.
    if (k.IsEditing())
      k.Cancel();
    if (c.IsTransactionActive(tr))
      c.RollbackTransaction(tr, false);
    // Sent before the rethrow as well, so listeners are notified although the caller gets an
    // exception.
    Event(QStringLiteral("KONYVELESEK"));
    throw;
  }
  Event(QStringLiteral("KONYVELESEK"));
  return ok;
}

bool TKonyvelesListaMuveletek::Copy()
{
  if (RefuseInClosedYear())
    return false;
  const int id = CurrentKonyvelesID();
  // Evaluated left to right: without a current entry, or on a row the data module rejects,
  // CopyKonyveles is not called.
  return id && FDm.ValidateBrowseActions() && FDm.CopyKonyveles(id);
}
