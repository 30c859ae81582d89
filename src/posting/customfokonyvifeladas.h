#pragma once
// The base of every posting to the ledger. A posting kind fills the record tree from its
// source documents (LoadToKonyvelesCollection); the base turns the tree into the
// statement list (one block per document: markers, master rows, the earlier posting's
// removal, the inserts, the account summary, the link row) and writes each document as
// one step: its block runs, the step commits, and only then is the document logged as
// posted. A document whose block fails is rolled back alone and logged with the reason;
// the others are written. Values travel as bound parameters of the block.
//
// The run uses the controller it is given on the thread that calls Execute: its own
// attachment, or the main one handed over while the window waits (the posting wizard).
#include "feladascontext.h"
#include "feladaskeypool.h"
#include "feladaslog.h"
#include "feladassql.h"
#include "konyvelesitem.h"

#include "common/feladasconfig.h"
#include "zef/common/currency.h"
#include "zef/common/variant.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <map>
#include <set>
#include <vector>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

class TMemData_Naplo;
class TMemData_FizMod;
class TMemData_Gyujtokod;
class TMemData_KozterJelleg;
class TMemData_OrszagV02;

ZEF_DECLARE_EXCEPTION(EFeladasException, EORVENAException)
ZEF_DECLARE_EXCEPTION(EFeladasUserInterrupt, EORVENAException)

enum class TFokonyviFeladasType {
  ffNoneType, ffHaziPenztar, ffSzamla, ffBerKulso, ffBefEszk, ffXML, ffNAVXML, ffWebSzamla, ffSzamlaKulso, ffBank,
  ffNOI, ffOPG
};
// The kind's name in the wizard's validation message ("Számla adatok főkönyvi", ...).
QString FokonyviFeladasTypeText(TFokonyviFeladasType AType);

// Master rows a run may create, in the order their change events are sent.
enum class TInsertNewItem { FizetesiMod, Gyujtokod, KozterJelleg, Partner, PartnerCim, Orszag, PBankszamla };
// "FIZETESIMODOK", "GYUJTOKODOK", "KOZTERJELLEGEK", "PARTNEREK", none, "ORSZAGOK", "PBANKSZAMLAK".
QString InsertNewItemEventName(TInsertNewItem AItem);

using TShowInfoEvent = std::function<void(const QString &AInfo)>;

// The wizard's cancel request, delivered to every posting object that lives (each one
// only sets its own flag; the run reads it between steps).
class TWizardCancelMessage
{
public:
  static void Send();
};

class TCustomFokonyviFeladas
{
public:
  explicit TCustomFokonyviFeladas(zef::TzefDatabaseController *AController);
  virtual ~TCustomFokonyviFeladas();
  TCustomFokonyviFeladas(const TCustomFokonyviFeladas &) = delete;
  TCustomFokonyviFeladas &operator=(const TCustomFokonyviFeladas &) = delete;

  // ---- the operations a posting kind may override, in the order the run relies on ----
  // VAT key from a rate or category text; from a subtype or rate (see the source).
  virtual zef::Variant GetAFAKulcsIDFromText(const QString &AText, const QString &ASubtype, zef::TDateTime ADatum,
                                             const QString &AOrszagKod);
  virtual zef::Variant GetAFAKulcsID(const QString &ASubtype, const QString &AOrszagKod, zef::TDateTime ADatum,
                                     zef::Currency ARate);
  virtual void DoProgress();
  // A new entry of the run with the firm, now, the year, pre-recorded, the journal, the user.
  virtual TKonyvelesItem &ProcessKonyvelesItem();
  virtual TKonyvelesTetelCsoportItem &ProcessKonyvelesTetelCsoportItem(TKonyvelesItem &ANewKonyvelesItem);
  virtual TKTetelGazdesemCsoportItem &ProcessKTetelGazdesemCsoportItem(TKonyvelesTetelCsoportItem &AItem);
  virtual TKonyvelestetelItem &ProcessKonyvelestetelItem(TKTetelGazdesemCsoportItem &AItem);
  // The run: empty the tree, the statements and the log; load; statements; blocks.
  virtual void ExecuteInnerProcedure(const TShowInfoEvent &AShowInfo);
  // Fills Konyvelesek from the source documents; logs each document; stops on the flag.
  virtual void LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo);
  // Removal of the earlier posting of the entry's document, and the link row that marks
  // it posted; empty by default.
  virtual std::vector<TFeladasSQL> GetFeladasTorloSQL(TKonyvelesItem &AKonyveles);
  virtual std::vector<TFeladasSQL> GetFeladasBejegyzoSQL(TKonyvelesItem &AKonyveles);
  // A log row. While the documents are loaded, a document that becomes an entry is
  // marked "folyamatban" and gets the status asked for once its block has committed.
  virtual void LogRecord(int ARecID, const QString &AUniqueID, const QString &AInfo, TLogStatus AStatus);

  // ---- running --------------------------------------------------------------------------
  void Execute(const TShowInfoEvent &AShowInfo = {});
  void MakeInsertSQLs(const TShowInfoEvent &AShowInfo = {});
  // AInsertCount documents per step (the run uses 1).
  void ExecuteSQLBlocks(const TShowInfoEvent &AShowInfo = {}, int AInsertCount = 1);
  void Cancel() { FWizardCancelled = true; }
  bool WizardCancelled() const { return FWizardCancelled; }

  // ---- warnings and created master rows ---------------------------------------------------
  void AddWarning(const QString &AText); // "; " + text, once
  const QString &WarningText() const { return FWarningText; }
  void ClearWarnings() { FWarningText.clear(); }
  // The collected warnings without their leading "; ".
  QString TakeWarnings();
  void Include_InsertNewItem(TInsertNewItem AItem) { FInsertNewItems.insert(AItem); }
  QString GetSendEventNames() const;

  // ---- parameters -------------------------------------------------------------------------
  int UzletievID() const { return FUzletievID; }
  // Loads the year's posting settings, its currency and, when used, its VAT breakdowns.
  void SetUzletievID(int AValue);
  int NaploID() const { return FNaploID; }
  void SetNaploID(int AValue) { FNaploID = AValue; }
  int Uzletiev_PenznemID() const { return FUzletiev_PenznemID; }
  bool InsKerekites = false;
  bool UjraFelad = false;
  TFokonyviFeladasType FeladasType = TFokonyviFeladasType::ffNoneType;
  // The run starts and commits its transaction itself; off: the caller's transaction.
  // Either way each document is under a savepoint, and a failing document ends the run
  // with EFeladasException, the documents before it written.
  bool AutoTransaction = true;
  // With AutoTransaction: documents per commit (a long run is committed in batches).
  int BatchDocuments = 250;
  zef::TzefTransaction *Transaction() const;
  void SetTransaction(zef::TzefTransaction *ATransaction) { FTransaction = ATransaction; }
  std::function<void(TCustomFokonyviFeladas &)> OnProgress;

  // ---- what the run works with ------------------------------------------------------------
  zef::TzefDatabaseController &Controller() const { return *FController; }
  TFeladasContext &Context() { return FContext; }
  TKonyvelesCollection &Konyvelesek() { return FKonyvelesek; }
  const std::vector<TFeladasSQL> &InsertSQLs() const { return FInsertSQLs; }
  QStringList InsertSQLTexts() const;
  TFeladasLog &Log() { return FLog; }
  TFeladasKeyPool &Keys() { return FKeys; }
  // The year's posting settings (the per-year cache by default; tests give their own).
  TFeladasConfig &FeladasConfig();
  std::function<TFeladasConfig &(int AUzletievID)> ConfigSource;
  // Runs a named statement of the store on the run's controller.
  zef::TzefDataSetPtr NamedResult(const QString &AName, const QStringList &ANames, const QList<zef::Variant> &AValues);
  // A read of the program's own statement: while the documents are loaded, in the load's
  // read-only transaction.
  zef::TzefDataSetPtr ReadResult(const QString &ASQL, const QStringList &ANames, const QList<zef::Variant> &AValues);
  // Texts of the blocks the last ExecuteSQLBlocks ran, in order.
  const QStringList &ExecutedBlocks() const { return FExecutedBlocks; }

  // Master-row caches, made on first use.
  TMemData_Naplo &MemData_Naplo();
  TMemData_FizMod &MemData_FizMod();
  TMemData_Gyujtokod &MemData_Gyujtokod();
  TMemData_KozterJelleg &MemData_KozterJelleg();
  TMemData_OrszagV02 &MemData_OrszagV02();

  // VAT breakdowns of the business year.
  bool IsUseAfaBontasok = false;
  void LoadAfaBontasok(int AUzletievID);
  const std::vector<int> &MemData_AfaBontasok() const { return FMemData_AfaBontas; }
  bool TryStrToAfaBontasID(const QString &AText, int &AID) const;
  // The firm's VAT payment mode (the VAT key of an unnamed 0 % item follows it).
  std::function<zef::Variant()> FirmAfaFizmod;

  // Limits of one block: Firebird 3 takes at most 64 KB of statement text and of input
  // message; a document goes on in a further block of its step before either is reached.
  static constexpr int MaxGazdesemPerBlock = 25;
  static constexpr int MaxBlockText = 60000;
  static constexpr int MaxBlockMessage = 60000;

protected:
  // "HIBA a kötegelt adatok futtatása közben!..." with the error and the document number.
  static QString BlockErrorText(const QString &AError, const QString &ADocument);

private:
  struct TStep;
  struct TBlockShape;
  void RunBlock(const std::vector<const TFeladasSQL *> &ABuffer);
  // A bound value as the block passes it (a text as the code page holds it).
  static zef::Variant BlockValue(const zef::Variant &AValue);
  void StartRunTransaction();
  void BeginStep();
  void CommitStep(TStep &AStep);
  void CommitWritten();
  void AbandonStep(TStep &AStep);
  void LogFailed(const std::vector<TKonyvelesItem *> &ADocuments, const QString &AReason);
  [[noreturn]] void FailRun(TStep &AStep, const QString &AReason);
  void InitContext();

  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> FOwnTransaction;
  // The documents' reads while they are loaded: one read-only transaction for the load, not
  // one per statement (each would start and commit a transaction of its own).
  std::unique_ptr<zef::TzefTransaction> FReadTransaction;
  void EndReadTransaction();
  zef::TzefTransaction *FTransaction = nullptr;
  TFeladasKeyPool FKeys;
  TFeladasContext FContext;
  TKonyvelesCollection FKonyvelesek{FContext};
  std::vector<TFeladasSQL> FInsertSQLs;
  std::vector<TKonyvelesItem *> FDocuments; // the entry of each "/* BLOCK BEGIN */"
  std::vector<TKonyvelesItem *> FWritten;   // written since the last commit
  std::map<std::pair<int, QString>, TFeladasAccountKind> FAccountKinds; // of this run
  QStringList FExecutedBlocks;
  std::vector<std::unique_ptr<TBlockShape>> FBlockShapes; // of this ExecuteSQLBlocks
  TFeladasLog FLog;
  QString FWarningText;
  std::set<TInsertNewItem> FInsertNewItems;
  std::atomic<bool> FWizardCancelled{false};
  bool FLoading = false;
  int FNaploID = 0;
  int FUzletievID = 0;
  int FUzletiev_PenznemID = 1;
  std::vector<int> FMemData_AfaBontas;
  std::unique_ptr<TMemData_Naplo> FMemData_Naplo;
  std::unique_ptr<TMemData_FizMod> FMemData_FizMod;
  std::unique_ptr<TMemData_Gyujtokod> FMemData_Gyujtokod;
  std::unique_ptr<TMemData_KozterJelleg> FMemData_KozterJelleg;
  std::unique_ptr<TMemData_OrszagV02> FMemData_OrszagV02;
  friend class TWizardCancelMessage;
};
