#pragma once
// What the two ledger list windows (final entries, pre-recorded entries) do without a
// window: which entries an action takes, the question it asks in which words, the
// reload afterwards, the change events, the pre-recording status of a row and which
// actions are enabled in which state (a closed business year among them). The windows
// give the pickers, questions and the delete dialog as callbacks.
#include "dm_konyveles.h"

#include "common/common_selector.h"

#include <QColor>
#include <QList>
#include <QString>
#include <functional>

// The list actions whose enabled state the list decides.
enum class TKonyvelesListaAction {
  laInsert, laEdit, laDelete, laGroupDelete, laStorno, laGroupStorno, laKonyveles, laGroupKonyveles,
  laGroupChangeNaplo, laPontozas, laDataCopy, laStatusz
};

struct TKonyvelesListaAllapot
{
  bool Elorogzites = false;   // the pre-recordings list
  bool SelectionMode = false; // opened as a picker
  bool HasRow = false;        // the list has a current row
  bool BrowseValid = false;   // a current row that is not deleted
  bool YearClosed = false;    // the current business year is closed
};

class TKonyvelesListaSzabalyok
{
public:
  // The enabled state of an action from the state the framework proposed.
  static bool Enabled(TKonyvelesListaAction AAction, bool AProposed, const TKonyvelesListaAllapot &AState);
  // "Megtekint" for the entries list in a closed year (the editor opens read-only), else "Módosít".
  static QString EditCaption(const TKonyvelesListaAllapot &AState);
  // The editor opens in view mode exactly while the year is closed.
  static bool EditOpensReadOnly(const TKonyvelesListaAllapot &AState) { return AState.YearClosed; }
  // The colour of the delete dialog's warning: pure red without a skin; under a skin its
  // fixed colour for the dark skins, else the skin's critical colour (ACritical, invalid
  // when the skin has none: red again).
  static QColor TorlesWarningColor(bool ASkinActive, const QString &ASkinName, const QColor &ACritical);
};

// The day-filter buttons of the list: name ("lb_" + condition), caption, hint.
struct TKonyvelesNapSzuro
{
  QString Name, Caption, Hint;
};

class TKonyvelesListaMuveletek
{
public:
  // Texts of the list's questions and refusals.
  static QString ElorogzitesTorlesKerdes();            // 60439
  static QString ElorogzitesCsoportosTorlesKerdes();   // 60438
  static QString KonyvelesTorlesKerdes(const QString &ANaplosorszam); // 60436
  static QString KonyvelesCsoportosTorlesKerdes(int ADarab);          // 60437
  static QString KonyvelKerdes(int ADarab);            // 60433 for one, 60435 for more
  static QString StornoKerdes();                       // 60440
  static QString LezartEvText();
  static QString TorlesOkaPrompt();
  static QString TorlesWarningText();

  // The eleven buttons of the "Szűrés" bar in their order; the month hint from AHonap (1..12).
  static QList<TKonyvelesNapSzuro> NapSzurok(int AHonap);

  // Handed by a group action to the picker window it opens: the list's pressed day filter
  // and its SQL filter. The next list window made takes PendingDayFilter and clears it.
  static QString PendingDayFilter;
  static QString PendingFilterSQL;
  static QString TakePendingDayFilter();

  TKonyvelesListaMuveletek(Tdm_KONYVELES &ADataModule, bool ASelectionMode = false);

  Tdm_KONYVELES &DataModule() const { return FDm; }
  bool IsElorogzites() const { return FDm.KonyvelesClass() == TKonyvelesClass::kcElorogzites; }
  bool SelectionMode() const { return FSelectionMode; }
  TKonyvelesListaAllapot Allapot() const;
  bool Enabled(TKonyvelesListaAction AAction, bool AProposed = true) const
  {
    return TKonyvelesListaSzabalyok::Enabled(AAction, AProposed, Allapot());
  }

  // ---- callbacks (none: a question answers No, a picker is cancelled) ----
  std::function<bool(const QString &)> Confirm;
  // The entries list's delete dialog: the instruction, the reason typed (empty before each
  // show); true on Yes.
  std::function<bool(const QString &AInstruction, QString &ATorlesOka)> AskTorlesOka;
  // A picker of entries (multi-select) or of a journal (single): the chosen keys.
  std::function<bool(TKnowSelectorForm, bool AMultiSelect, QList<int> &)> Pick;
  std::function<void(const QString &)> SendEvent;
  std::function<void(const QString &)> Message;
  std::function<bool()> YearClosed;

  // The pressed day-filter condition ("FLT_…", "FLT_FULL" for every row).
  QString LastFilterDays;
  void FilterDays(const QString &AButtonName); // "lb_FLT_…"

  // The entry the list stands on (0: none) and its journal serial number.
  int CurrentKonyvelesID() const;
  // The whole list must be reloaded after the current entry is deleted: a bank or cash
  // entry with more than one item group fills several rows.
  bool NeedRefreshAfterDelete() const;

  // The actions; each returns whether it changed anything.
  bool Delete();
  bool GroupDelete();
  bool Konyveles(bool AGroup);
  bool Storno(bool AGroup);
  bool GroupChangeNaplo();
  // The pre-recording status of the current row: -1 clears it, else the status id with its name.
  bool SetStatus(int ATag, const QString &ACaption);
  // Copies the current entry and makes the copy current; true: the editor opens on it.
  bool Copy();

  // Set by the last delete (the rule above).
  bool FNeedRefreshAfterDelete = false;

private:
  bool RefuseInClosedYear() const;
  bool PickEntries(QList<int> &AIds);
  // The entries of a single action (the current one) or of a group (picked); false when
  // the year is closed or none was chosen.
  bool ChosenEntries(bool AGroup, QList<int> &AIds);
  void Event(const QString &AName) const;
  void Reload();
  TKnowSelectorForm EntryPicker() const;
  Tdm_KONYVELES &FDm;
  bool FSelectionMode;
};
