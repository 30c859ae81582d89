#pragma once
// The checks of a ledger entry before it is posted for good: one stored entry is read
// with one named query into plain records, its journal and accounts are looked up in
// dictionaries of the firm's journals and chart of accounts, the rules of its journal
// type run, and every failure of the entry lands in one error object of an error list,
// which prints as the text report the user is shown.
#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
class TzefDataSet;
} // namespace zef

// A journal as the checks see it.
struct TNaploRecord
{
  int NAPLO_ID = -1;
  int UZLETIEV_ID = 0;
  int NAPLOTIPUS_ID = 0;
  QString MEGNEVEZES;
  zef::Variant PENZNEM_ID = zef::Variant::Null();
  zef::Variant FSZJELLEG = zef::Variant::Null();
  zef::Variant PARTNER_ID = zef::Variant::Null();
  zef::Variant FOKONYVISZAM = zef::Variant::Null();
  bool IsNull() const { return NAPLO_ID == -1; }
};

// An account of the chart as the checks see it.
struct TSzamlatukorRecord
{
  int SZAMLATUKOR_ID = -1;
  int UZLETIEV_ID = 0;
  QString FOKONYVISZAMLA;
  int JELLEG = 0;
  zef::Variant TIPUS = zef::Variant::Null();
  zef::Variant AFATIPUS = zef::Variant::Null();
  bool IsNull() const { return SZAMLATUKOR_ID == -1; }
};

struct TKonyvelesTetelRecord
{
  int KONYVELESTETEL_ID = 0;
  zef::Variant T_FKVSZ, K_FKVSZ, AFAKULCS_ID, AFABONTAS_ID, BESOROLASIREND_ID, SULYKG;
  zef::Currency OSSZEG_KONYVEL, OSSZEG_BASE;
  zef::Variant OSSZEG_KIEGY, GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID;
};

struct TKonyvelesGazdesemCsoportRecord
{
  int KTETELGAZDESEMCSOPORT_ID = 0;
  zef::Variant ARFOLYAM_KONYVEL, ARFOLYAM_BASE, ARFOLYAM_KIEGY;
  std::vector<TKonyvelesTetelRecord> KONYVELESTETELEK;
};

struct TKonyvelesTetelCsoportRecord
{
  int KONYVELESTETELCSOPORT_ID = 0;
  zef::Variant SZAMLASZAM, EFTDATUM, AFADATUM;
  int16_t FSZJELLEG = 0;
  zef::Variant PARTNER_ID, PARTNER_NEV;
  zef::TDateTime SZ_KELTE;
  zef::Variant AFATIPUS;
  int KONYVELPENZNEM_ID = 0, BASEPENZNEM_ID = 0;
  zef::Variant KIEGYPENZNEM_ID;
  int16_t KEREKITES_KONYVEL = 0, KEREKITES_BASE = 0;
  zef::Variant KEREKITES_KIEGY;
  QString DEVIZANEM_BASE, DEVIZANEM_KONYVEL;
  zef::Variant DIFFERENT_DEVIZANEM, KOTESSZAM, ELOIRPENZNEM_ID, EREDETISZAMLA_SZAMA;
  std::vector<TKonyvelesGazdesemCsoportRecord> GAZDASAGIESEMENYCSOPORTOK;

  std::vector<const TKonyvelesTetelRecord *> AllTetel() const;
};

struct TKonyvelesRecord
{
  int KONYVELES_ID = -1;
  int UZLETIEV_ID = 0;
  int NAPLO_ID = 0;
  zef::Variant BIZONYLATSZAM = zef::Variant::Null();
  std::vector<TKonyvelesTetelCsoportRecord> KONYVELESTETELCSOPORTOK;

  bool IsNull() const { return KONYVELES_ID == -1; }
  // Every line once, the groups in order.
  std::vector<const TKonyvelesTetelRecord *> AllTetel() const;
  // The rows of the check query (one per line, ordered by group, event group, line).
  static TKonyvelesRecord FromRows(zef::TzefDataSet &ARows);
};

// The failures of one entry.
class TKonyvelesError
{
public:
  TKonyvelesError() = default;
  TKonyvelesError(QString ANaplo, QString ABizonylatszam)
    : FNaplo(std::move(ANaplo)), FBizonylatSzam(std::move(ABizonylatszam)) {}
  void Add(const QString &AErrorMsg) { FErrors << AErrorMsg; }
  void AssigError(const TKonyvelesError &AError);
  const QString &Naplo() const { return FNaplo; }
  const QString &Bizonylatszam() const { return FBizonylatSzam; }
  const QStringList &Errors() const { return FErrors; }
  int ErrorCount() const { return int(FErrors.size()); }

private:
  QString FNaplo, FBizonylatSzam;
  QStringList FErrors;
};

// The error list of a run.
class TCheckKonyvelesError
{
public:
  // Now, for the date of the first error object (tests fix it).
  std::function<zef::TDateTime()> Now;

  TKonyvelesError &NewError(const QString &ANaplo, const QString &ABizonylatszam);
  void AddError(const QString &AErrorMsg);
  void AddFromKonyvelesError(const TCheckKonyvelesError &AOther);
  QString ToString() const;

  zef::TDateTime ErrorDate() const { return FErrorDate; }
  TKonyvelesError *CurrentError() { return FErrors.empty() ? nullptr : FErrors.back().get(); }
  const std::vector<std::unique_ptr<TKonyvelesError>> &Errors() const { return FErrors; }
  int ErrorObjectCount() const { return int(FErrors.size()); }
  int TotalErrorCount() const;

private:
  std::vector<std::unique_ptr<TKonyvelesError>> FErrors;
  zef::TDateTime FErrorDate;
};

class TKonyvelesCheckController;

// One loaded entry and its rules.
class TKonyvelesCheck
{
public:
  bool Check(TKonyvelesCheckController &AMaster, int AKonyvelesID);
  // The rules on an entry already loaded (the check query's work done by the caller).
  bool CheckRecord(TKonyvelesCheckController &AMaster, TKonyvelesRecord ARecord);

  int NAPLOTIPUS_ID();
  zef::Variant NAPLOFKVSZ();
  QString NAPLOMEGNEV();
  const TKonyvelesRecord &Record() const { return FKonyvelesRecord; }

private:
  const TNaploRecord &Naplo();
  bool RunRules(QString &AMessages);
  bool CheckVamtarifa(QString &AMsg);
  bool CheckBizonylatszam(QString &AMsg);
  bool CheckDeviza(QString &AMsg);
  bool CheckKiegyenlitesPenznem(QString &AMsg);
  bool CheckFkvsz(QString &AMsg);
  bool CheckPartner(QString &AMsg);
  bool CheckTartozikKovetel(QString &AMsg);
  bool CheckNaploTipus(QString &AMsg);
  bool CheckAfaFkvsz(QString &AMsg);
  bool CheckEgyAfaKulcs(QString &AMsg);
  bool CheckForditottAfa(QString &AMsg);
  bool CheckEredetiSzamlaszam(QString &AMsg);
  bool CheckEgyenleg(QString &AMsg);
  TSzamlatukorRecord Account(const zef::Variant &AFkvsz) const;

  TKonyvelesCheckController *FMaster = nullptr;
  TKonyvelesRecord FKonyvelesRecord;
  TNaploRecord FNaplo;
  bool FNaploLoaded = false;
};

// Loads the firm's journals and accounts once, checks entries and keeps their errors.
class TKonyvelesCheckController
{
public:
  // AController null: the main connection. ATransaction null: the controller's own, one
  // read-only read-committed transaction for its whole life (each check still sees what
  // was committed before it), not one transaction per statement.
  TKonyvelesCheckController(int ACegID, zef::TzefTransaction *ATransaction,
                            zef::TzefDatabaseController *AController = nullptr);
  ~TKonyvelesCheckController();

  // Checks one entry; when it fails its errors are appended to AErrors.
  static bool Execute(int ACegID, int AKONYVELES_ID, TCheckKonyvelesError &AErrors, zef::TzefTransaction *ATransaction,
                      zef::TzefDatabaseController *AController = nullptr);
  // Checks a batch; AKonyvelheto receives the ids that passed, in input order, each once.
  void Execute(const QList<int> &AKONYVELES_IDS, QList<int> &AKonyvelheto);

  TNaploRecord GetNaplo(int ANaploID) const;
  TSzamlatukorRecord GetSzamlatukor(const QString &AFokonyviszam, int AUzletievID) const;
  // The reverse-charge VAT account of the posting settings (set by the caller).
  QString UtkozoFKVSZ() const { return FUtkozoFKVSZ; }
  void SetUtkozoFKVSZ(const QString &AValue) { FUtkozoFKVSZ = AValue; }
  void ShowInfo(const QString &AInfoText, bool ACheckPosition);

  int CegID() const { return FCegID; }
  TCheckKonyvelesError &Errors() { return FErrors; }
  int Max() const { return FMax; }
  int Position() const { return FPosition; }
  zef::TzefDatabaseController *DatabaseController() const;
  zef::TzefTransaction *Transaction() const { return FTransaction; }
  // The progress window of a batch of more than this many entries.
  static constexpr int ProgressLimit = 20;
  bool ProgressShown() const { return FProgressShown; }
  // The progress window's caption text (none: nothing shown).
  std::function<void(const QString &)> OnShowInfo;

private:
  QHash<int, TNaploRecord> FNaploCache;
  QHash<QString, TSzamlatukorRecord> FSzamlatukorCache;
  zef::TzefDatabaseController *FDatabaseController;
  int FCegID;
  std::unique_ptr<zef::TzefTransaction> FOwnTransaction;
  zef::TzefTransaction *FTransaction;
  TCheckKonyvelesError FErrors;
  int FMax = 0, FPosition = 0;
  bool FProgressShown = false;
  QString FUtkozoFKVSZ;
};
