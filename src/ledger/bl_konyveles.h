#pragma once
// The business object of ledger entries: recording and posting an entry for good (checks,
// journal serial number in the entry's own transaction), the batch posting of
// pre-recorded entries, storno, copy, delete and the move to another journal. It works on
// stored rows through its own transaction tr_KONYVELES; the editor's data sets post into
// that transaction (OnInternalPostDataSets) before Konyvel checks and commits.
#include "gazdesemkeszito.h"
#include "kiegyrecord.h"
#include "konyvelescheck.h"
#include "ktcsoportszabalyok.h"
#include "naplosorszam.h"

#include "shell/businessyear.h"
#include "zef/common/variant.h"
#include "zef/database/zefdatabasecontroller.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zef {
class TzefDatabaseController;
class TzefDBRefreshManager;
class TzefTransaction;
} // namespace zef

class IFeladasConfigStore;
class TFeladasConfig;

enum class TKonyvelesClass { kcKonyveles, kcElorogzites };

class Tbl_KONYVELES;

// The follow-ups of a post (exchange-rate differences of settlements, cash settlement of
// cash charges). Each runs after the entry's own commit in a transaction of its own and
// must be idempotent: run again for an entry it already booked, it books nothing more.
// The default does nothing.
class IKonyvelesFollowUps
{
public:
  virtual ~IKonyvelesFollowUps() = default;
  virtual void CalcArfolyamKulonbozet(Tbl_KONYVELES &ASender, int AKonyvelesID, bool AShowNaploSorszam) = 0;
  virtual void MakeKPKiegyenlites(Tbl_KONYVELES &ASender, int AKonyvelesID, bool AShowNaploSorszam) = 0;
};

// It follows the program's current business year (the book currency) and the change event
// "FELADASCFG" (its own posting settings are read again).
class Tbl_KONYVELES : public IBusinessYear
{
public:
  // AController null: the main connection. It listens to "FELADASCFG" on the process's
  // hub when there is one (SetRefreshManager moves it).
  explicit Tbl_KONYVELES(TKonyvelesClass AClass, zef::TzefDatabaseController *AController = nullptr);
  ~Tbl_KONYVELES() override;
  Tbl_KONYVELES(const Tbl_KONYVELES &) = delete;
  Tbl_KONYVELES &operator=(const Tbl_KONYVELES &) = delete;

  TKonyvelesClass KonyvelesClass() const { return FClass; }
  bool IsElorogzites() const { return FClass == TKonyvelesClass::kcElorogzites; }
  zef::TzefDatabaseController *Controller() const { return FController; }
  // The module's transaction (wait, lock time-out 10 s): the editor's rows, Konyvel's commit.
  zef::TzefTransaction *tr_KONYVELES() const { return FTr.get(); }

  // The firm and the entry the editor stands on.
  int CegID = 0;
  int CurrentKonyvelesID = 0;
  // The reverse-charge VAT account the checks use.
  QString UtkozoFKVSZ;

  // Events (none: not assigned).
  std::function<bool(Tbl_KONYVELES &)> OnPostQuestion;
  std::function<bool(Tbl_KONYVELES &)> OnInternalPostDataSets;
  std::function<void(Tbl_KONYVELES &, const QString &)> OnKonyvelesError;
  std::function<void(int)> OnShowNaploSorszam;
  // Change events after commits ("KONYVELES", "ELOROGZITES", "BEFESZK_ECS_TETEL").
  std::function<void(const QString &)> SendEvent;
  // Now, for the error list's date.
  std::function<zef::TDateTime()> Now;
  // Not owned; none: nothing follows a post.
  IKonyvelesFollowUps *FollowUps = nullptr;

  zef::Variant LastNaploID() const { return FLastNaploID; }
  void SetLastNaploID(const zef::Variant &AValue) { FLastNaploID = AValue; }
  void SetLastUzletiEvID(const zef::Variant &AValue) { FLastUzletiEvID = AValue; }
  void SetPrewValue_Bizonylatszam(const zef::Variant &AValue) { FPrewValue_Bizonylatszam = AValue; }
  // The payment method of the current group's partner, or Null.
  zef::Variant SelectedPartner_FizmodID = zef::Variant::Null();
  // The groups whose cash-basis flag the user fixed by hand; exists only while a new
  // entry is edited (NewKonyveles makes it, ClearCalucatePenzForgalmi drops it).
  std::optional<QSet<int>> DisabledCalcuatePenzForgalmi;
  void ClearCalucatePenzForgalmi() { DisabledCalcuatePenzForgalmi.reset(); }
  zef::Variant LastUzletiEvID() const { return FLastUzletiEvID; }
  bool IsNeedRefresh_Konyveles() const { return FIsNeedRefresh_Konyveles; }
  int NeedRefresh_KonyvelesID() const { return FNeedRefresh_KonyvelesID; }

  // Posts the entry open in the editor (CurrentKonyvelesID). A final entry is checked and
  // numbered in its own transaction and committed whole; when the number cannot be had
  // (the journal stayed busy through every retry) the whole post is rolled back and
  // OnKonyvelesError says why. A pre-recorded entry is committed even when its check fails.
  bool Konyvel(bool AShowNaploSorszam, bool AShowQuestion);
  // Numbers one final entry in ATransaction (null: tr_KONYVELES), retried on lock
  // conflicts; false after MaxDeadlockAttempts conflicts. Commits nothing.
  bool GenerateNaploSorszam(int AKONYVELES_ID, int &ASorszam, zef::TzefTransaction *ATransaction = nullptr);
  // Posts pre-recorded entries for good: the batch's checks, then the passed entries made
  // final and numbered in one transaction committed every BatchEntries entries (a busy
  // entry goes back alone and is listed).
  bool ElorogzitesKonyvel(const QList<int> &AKONYVELES_IDS);
  int BatchEntries = 250;
  QList<int> StornoKonyveles(const QList<int> &AKONYVELES_IDS);
  // A copy in tr_KONYVELES (not committed); the new id, or -1.
  int CopyKonyveles(int ID);
  void DeleteKonyveles(int AKONYVELES_ID, const QString &ATorlesOka);
  void DeleteElorogzites(int AKONYVELES_ID);
  void ChangeGroupNaplo(const QList<int> &AKONYVELES_IDS, int ANaploID);
  // Takes the edit lock of the entry in tr_KONYVELES (held until it commits or rolls
  // back). An entry another workstation holds: OnEditSimpleError with LockErrorText, false.
  bool LockKonyveles(int AKONYVELES_ID);
  std::function<void(const QString &)> OnEditSimpleError;
  static QString LockErrorText()
  {
    return QStringLiteral("A könyvelési tétel nem szerkeszthető, mert egy másik felhasználó módosítja!");
  }
  static constexpr int LockTimeoutSeconds = 2;

  // ---- notifications to the editor ----
  // Called with the business object after the entry data set moved to another entry.
  using TScrollKonyvelesHandler = std::function<void(Tbl_KONYVELES &)>;
  // A handle: removing takes the one added, even when two handlers are alike.
  using THandlerID = int;
  THandlerID AddScrollKonyvelesHandler(TScrollKonyvelesHandler AHandler);
  void RemoveScrollKonyvelesHandler(THandlerID AID);
  int ScrollKonyvelesHandlerCount() const { return int(FScrollHandlers.size()); }
  // The window re-applies its enabled / visible controls; suppressed while the counter is
  // above 0, fired once when the outermost EnableEditUIChange(true) brings it to 0.
  std::function<void(Tbl_KONYVELES &)> OnChangeEditUI;
  std::function<void(Tbl_KONYVELES &)> OnChangeGazdEsem;
  std::function<bool(Tbl_KONYVELES &)> OnInternalCancelDataSets;
  void DisableEditUIChange() { ++FDisableEditUIChangeCount; }
  void EnableEditUIChange(bool AChange);
  void InitEditUI();
  void DoChangeEditUI();
  // The entry list moved: the scroll handlers in their order, the document number kept.
  void ScrollKonyveles(const zef::Variant &ABizonylatszam);
  zef::Variant PrewValue_Bizonylatszam() const { return FPrewValue_Bizonylatszam; }

  // ---- record navigation of the editor ----
  // What Navigate moves and edits (the data module sets it).
  struct TNavigator
  {
    std::function<void(int)> Move;     // 0 first, 2 previous, 3 next, 5 last
    std::function<bool()> IsDeleted;   // the entry moved to is deleted
    std::function<bool()> Edit;        // edit mode with the row lock; false when locked
    std::function<void(bool)> SetDisableHandleLockError;
  };
  TNavigator Navigator;
  // Buttons 0, 2, 3, 5 move and put the entry into edit mode; any other does nothing
  // (ADone false, result false). A foreign lock: IsLocked during the notification only.
  bool Navigate(int AButtonIndex, bool &ADone);
  bool IsLocked() const { return FIsLocked; }

  // ---- entry editing: currencies, defaults, economic-event groups ----
  // The book currency of a business year ("Konyveles\\uzletievinfo_sel"); 1 / "HUF" when
  // the year is unknown.
  void SetBaseCurrency(int ABusinessYearID);
  int BaseCurrencyID() const { return FBaseCurrencyID; }
  QString BaseCurrencyDEV() const { return FBaseCurrencyDEV; }
  // The default date of a new group: the latest performance date of the entry itself
  // (bank and cash entries that have lines) or of the journal, by the firm's setting
  // AKonyvelesDatuma (0 last of the journal, 1 today, 2 the journal's last group); no
  // journal: today. Null from the statement: today.
  zef::TDateTime GetDefaultDatum(const zef::Variant &AUzletievID, const zef::Variant &ANaploID, int ANaploTipus,
                                 const zef::Variant &AKonyvelesID, bool AHasLines, int AKonyvelesDatuma);
  // The entry (0), book (1) or settlement (2) currency of the first item group with the
  // invoice number, partner and nature; Null when none.
  zef::Variant GetPenznemIDBySzamlaszam(const QString &ASzamlaszam, const zef::Variant &APartnerID,
                                        const zef::Variant &AFszJelleg, int AType = 0);
  // The duplicate-number warning (to OnEditSimpleError; never blocks). Empty: none.
  QString CheckSzamlaszamExists(int ACurrentKonyvelesID, const zef::Variant &ABizonylatszam,
                                const zef::Variant &APartnerID, const zef::Variant &AFszJelleg,
                                const zef::Variant &AAfatipus);
  // Asks OnGetGazdEsemMegnev for the group's new name (proposed: ACurrentName, else the
  // template's ATemplateName) and stores a changed one. False: cancelled or unchanged.
  std::function<bool(Tbl_KONYVELES &, QString &)> OnGetGazdEsemMegnev;
  bool EditGazdEsemMegnev(int AKTetelGazdEsemCsoportID, const zef::Variant &ACurrentName,
                          const zef::Variant &ATemplateName);
  // Debit and credit exchanged on the lines of one economic-event group (Null: the entry).
  void EditGazdEsemenyStorno(int AKonyvelesID, const zef::Variant &AKTetelGazdEsemCsoportID);
  // The open items the user picks (OnGetKiegyData: date, partner, nature, in-out currency,
  // in-out business event, out the items) settled in the entry's group. Only in general,
  // bank and cash journals; AModosit allows a single item only.
  using TGetKiegyDataEvent = std::function<bool(zef::TDateTime ADatum, const zef::Variant &APartnerID, int AJelleg,
                                                zef::TzefTransaction *ATransaction, int &APenznemID,
                                                int &AGazdesemenyID, QList<TKiegyRecord> &AKiegyList)>;
  TGetKiegyDataEvent OnGetKiegyData;
  struct TKiegyenlitesHely
  {
    int KonyvelesID = 0, KTCsoportID = 0, NaploTipus = -1, FszJelleg = 0, PenznemID = 1, GazdEsemID = 0;
    zef::TDateTime SzKelte;
    zef::Variant TelephelyID;
    // The group's entry currency changed by the picker (the editor runs CurrencyChange).
    std::function<void(int APenznemID)> PenznemChange;
  };
  bool Kiegyenlites(const TKiegyenlitesHely &AHely, bool AModosit);
  static QString KiegyenlitesModositasText()
  {
    return QStringLiteral("Fejlesztői hiba! Módosítás esetén csak egy kiegyenlítés lehet benne!");
  }
  // The total of a percentage-mode business event and its options, as the amount dialog
  // returns them (in-out: the date, the currency, the rate).
  struct TGazdEsemOsszegMegadas
  {
    zef::TDateTime Datum;
    zef::Variant PenznemID, Arfolyam;
    zef::Variant FszJelleg, Afakulcs;
    bool PenznemChangeable = false, TeljidoChangeable = false;
    zef::Currency Osszeg;
    zef::Variant GYKOD_Munkaszam = zef::Variant::Null(), GYKOD_Koltseghely = zef::Variant::Null(),
                 GYKOD_Koltsegviselo = zef::Variant::Null();
    bool GyujtokodToAll = false;
  };
  std::function<bool(TGazdEsemOsszegMegadas &)> OnGazdEsemOsszegMegadasa;
  // The builder of economic-event groups in the module's transaction.
  TGazdEsemKeszito &GazdEsemKeszito() { return *FKeszito; }

  // ---- posting settings and the listeners ----
  // The object's own posting settings: those of the year loaded last (UzletievID 0: none yet).
  TFeladasConfig &InternalFeladasConfig() const { return *FInternalFeladasConfig; }
  // The settings of a business year, read when another year (or none) is loaded.
  TFeladasConfig &FeladasConfig(int AUzletievID);
  // Where the settings are read from; none: the store of the process's settings cache.
  IFeladasConfigStore *FeladasConfigStore = nullptr;
  IFeladasConfigStore *ConfigStore() const;
  // "FELADASCFG": the settings were saved somewhere; a loaded year is read again.
  void FeladasConfigChanged();
  // The current business year changed: its book currency (HUF without a year).
  void BusinessYearChanged() override;
  // Listens to "FELADASCFG" on AHub instead (none: stops listening).
  void SetRefreshManager(zef::TzefDBRefreshManager *AHub);
  zef::TzefDBRefreshManager *RefreshManager() const { return FHub; }

  static constexpr int MaxDeadlockAttempts = 5;
  static constexpr int BatchRetryDelayMs = 100;
  static QString DeadlockText() { return QStringLiteral("Foglalt volt az adatbázis kérem próbálja meg késöbb"); }
  static QString SorszamFailedText()
  {
    return QStringLiteral("A könyvelés nem kapott napló sorszámot, mert a napló foglalt volt. A könyvelés nem "
                          "történt meg, kérem próbálja meg később!");
  }

private:
  void InnerElorogziteskonyvel(const QList<int> &AKONYVELES_IDS, TCheckKonyvelesError &AErrors);
  void RunFollowUps(int AKonyvelesID, bool AShow, bool AKiegyenlites, bool AKp);
  void Event(const QString &AName) const;
  zef::TzefDataSetPtr Named(const QString &AName, const QStringList &ANames, const QList<zef::Variant> &AValues,
                            zef::TzefTransaction *ATr) const;
  void NamedExec(const QString &AName, const QStringList &ANames, const QList<zef::Variant> &AValues,
                 zef::TzefTransaction *ATr) const;
  TCheckKonyvelesError NewErrorList() const;

  TKonyvelesClass FClass;
  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> FTr;
  zef::Variant FLastNaploID = zef::Variant::Null(), FLastUzletiEvID = zef::Variant::Null();
  bool FIsNeedRefresh_Konyveles = false;
  int FNeedRefresh_KonyvelesID = 0;
  std::vector<std::pair<THandlerID, TScrollKonyvelesHandler>> FScrollHandlers;
  THandlerID FNextHandlerID = 1;
  int FDisableEditUIChangeCount = 0;
  bool FIsLocked = false;
  zef::Variant FPrewValue_Bizonylatszam = zef::Variant::Null();
  int FBaseCurrencyID = 1;
  QString FBaseCurrencyDEV = QStringLiteral("HUF");
  std::unique_ptr<TGazdEsemKeszito> FKeszito;
  std::unique_ptr<TFeladasConfig> FInternalFeladasConfig;
  zef::TzefDBRefreshManager *FHub = nullptr;
  std::uintptr_t FFeladasCfgHandle = 0;
};
