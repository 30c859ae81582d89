#pragma once
// Business events (posting templates) of a business year: the events, their lines, the
// checks the editor runs before saving, the automatic lines, the VAT split of a line,
// the copy and the delete guard. One transaction, tr_GAZDESEM.
#include "registers/registerquery.h"

#include "zef/common/currency.h"
#include "zef/common/nullable.h"
#include "zef/common/variant.h"
#include "zef/database/zefsqlcommonparams.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class TFeladasConfig;

namespace zef {
class TzefDataSource;
}

// What the module asks of the rest of the program; the defaults are the program's own
// caches and settings, tests put fixed answers in.
struct TGazdEsemServices
{
  std::function<zef::Nullable<int>(int AUzletiEvID, const QString &AFkvsz)> AfaTipus; // of an account
  std::function<zef::Nullable<int>(int AUzletiEvID, const QString &AFkvsz)> Tipus;    // of an account
  std::function<zef::Currency(int AAfakulcsID)> Kulcs;                                // rate percentage
  std::function<int(int APenznemID, int AFszJelleg)> FokonyvTizedes;
  std::function<bool(int AUzletiEvID, int AAfakulcsID, int AFszJelleg, int AAfatipus, const QString &AT,
                     const QString &AK, zef::Variant &AAfabontasID)>
      AfaBontas;
  std::function<const TFeladasConfig &(int AUzletiEvID)> Config;
  std::function<zef::Variant(const zef::Variant &ANaploID)> NaploTipus; // journal type, Null when unknown
  static TGazdEsemServices Program();
};

// What the header of the editor leaves editable for a journal type and nature.
struct TGazdEsemFejSzabaly
{
  bool FszJelleg = true; // the nature (fixed by journal types 1-4)
  bool AfaTipus = true;  // the VAT type (none in opening and closing journals)
  bool Partner = true;   // partner, partner code and payment method: customers and suppliers only
  static TGazdEsemFejSzabaly Of(const zef::Variant &ANaplotipus, const zef::Variant &AFszJelleg);
};

// How the value column of the lines is shown: percentages with 3 decimals, amounts with
// the ledger decimals of the event's currency for its nature.
struct TGazdEsemErtekFormat
{
  int Decimals = 3;
  QString DisplayFormat;
};

class Tdm_GAZDASAGIESEMENY : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 713;
  static constexpr int CopyRightCode = 714;   // "Másolat"
  static constexpr int ImportRightCode = 715; // "Import"

  // One-shot presets, taken by the next construction.
  static bool NextPenztar_Type;
  static zef::Variant NextPartnerID;
  static zef::Variant NextUzletiEvID;

  explicit Tdm_GAZDASAGIESEMENY(QObject *AOwner = nullptr);
  Tdm_GAZDASAGIESEMENY(zef::TzefDatabaseController *AController, QObject *AOwner,
                       TGazdEsemServices AServices = TGazdEsemServices::Program());
  ~Tdm_GAZDASAGIESEMENY() override;

  zef::TzefFiredacQuery *uds_GAZDESEM() const { return FEvents.Query.get(); }
  zef::TzefFiredacQuery *uds_GazdEsemenyTetelek() const { return FLines.get(); }
  zef::TzefTransaction *tr_GAZDESEM() const { return FEvents.Transaction.get(); }
  zef::TzefFiredacQuery *uds_AFABONTAS() const { return FAfaBontas.get(); }
  zef::TzefDataSource *ds_GAZDESEM = nullptr;
  zef::TzefDataSource *ds_GazdEsemenyTetelek = nullptr;
  zef::TzefDataSource *ds_AFABONTAS = nullptr;

  bool Penztar_Type() const { return FPenztar_Type; }
  const zef::Variant &PartnerID() const { return FPartnerID; }
  // The business year the module lists: the preset one, otherwise the current one.
  zef::Variant UzletiEvID() const;
  const zef::Variant &FirmCurrency() const { return FFirmCurrency; }

  bool CopyGazdesem(int AGazdEsemID, bool ARefresh);
  bool CheckEgyenleg(QString &AErrorMessage);
  bool CheckOneSide();
  // 0 accepted (or amounts), 1 above 100 % (accepted), -1 below 100 %, -2 no debit line.
  int CheckPercentValue();
  void CheckAfaKulcs();
  void InsertAutoTetel(const zef::Variant &AAfakulcsID, const zef::Variant &AAfabontasID);
  bool MakeAfaKonyveles();
  // After the user changed a line's debit or credit account or its VAT rate: the line is
  // posted and edited again, and a lone line gets its VAT line (MakeAfaKonyveles). False
  // when no such change was pending.
  bool LineKeyChange();
  zef::Currency GetSummary(const QString &AName);
  bool GazdEsemIsUsed(int AGazdEsemID);
  // Refuses the delete of an event that petty cash or the ledger uses.
  void CheckDelete(int AGazdEsemID);
  bool ValidNaplotipus(const zef::Variant &ANaploID);
  // The open event's header rules and its value column's format.
  TGazdEsemFejSzabaly FejSzabaly() const;
  TGazdEsemErtekFormat ErtekFormat() const;
  // The journal types the editor offers (petty cash only for the petty-cash register) and
  // the journals of the event's business year of its journal type (every type without one).
  std::vector<std::pair<zef::Variant, QString>> NaplotipusItems() const;
  std::vector<std::pair<zef::Variant, QString>> NaploItems() const;
  // The VAT breakdowns a line of that rate may take for the nature and VAT type, in force
  // in the application's year; none unless both are positive. Not reopened for the same
  // three values.
  void OpenAfaBontas(int AAFAKulcsID, int AFszJelleg, int AAfatipus);
  // The edit window's save check of the open event and its lines (a pending line is
  // posted first): at least one line, one VAT rate, the balance, both sides, the percents.
  // Amount mode: every line's value rounded to the currency's decimals (half to even).
  void RoundAmountLines();
  void CheckBeforeSave();

private:
  struct TSums
  {
    zef::Currency T, K;
    int TCount = 0, KCount = 0;
  };
  TSums Sums();
  // The (key, text) pairs of a statement's first two columns.
  std::vector<std::pair<zef::Variant, QString>> ListItems(const QString &ASQL, const QStringList &ANames,
                                                          const QList<zef::Variant> &AValues) const;
  zef::Variant CurrentLineKey() const;
  void RestoreLine(const zef::Variant &AKey);
  void Build();
  int EventYear() const;
  zef::Variant EventValue(const char *AField) const;
  void AppendLine(const zef::Variant &AAfakulcsID, const zef::Variant &AAfabontasID, const char *ASide,
                  const QString &AAccount, const char *ACounterSide, const QString &ACounterAccount,
                  zef::Currency AErtek);

  TGazdEsemServices FServices;
  TRegisterQuery FEvents;
  std::unique_ptr<zef::TzefFiredacQuery> FLines;
  std::unique_ptr<zef::TzefFiredacQuery> FAfaBontas;
  int FAfaBontasKey[3] = {0, 0, 0};
  zef::TzefSQLCommonParams FParams;
  bool FPenztar_Type = false;
  zef::Variant FPartnerID, FUzletiEvID, FFirmCurrency;
  std::map<QString, zef::Currency> FSummaries;
  bool FLineKeyChanged = false;
};

extern QObject *dm_GAZDASAGIESEMENY;
