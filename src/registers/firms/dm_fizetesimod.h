#pragma once
// The payment-method register's data module: every method with its type and other-language
// texts, by name. A new method is of type 9; a cash method has no deadline; the cash flag
// of a method an invoice uses stays; the discount is empty or 0 < d <= 100.
#include "registers/registerquery.h"

#include "zef/common/variant.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_FIZETESIMOD : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 504;
  static constexpr int NewTipusID = 9;
  static constexpr int TableID = 1; // of the other-language texts

  static void SetNextOnlyKP(bool AValue) { FNextOnlyKP = AValue; }

  explicit Tdm_FIZETESIMOD(QObject *AOwner = nullptr);
  Tdm_FIZETESIMOD(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_FIZETESIMOD() override;

  zef::TzefFiredacQuery *uds_FIZETESIMOD() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_FIZETESIMOD() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_FIZETESIMOD = nullptr;
  bool OnlyKP() const { return FOnlyKP; }

  // The discount as stored: 0 empty, above 100 capped (with ACapped set).
  static zef::Variant KedvezmenyValue(const zef::Variant &AValue, bool &ACapped);
  static const QString &KedvezmenyText();
  // In the dialog: the cash flag of an existing method only while no invoice uses it, the
  // deadline only while the method is not a cash one.
  bool KpEnabled() const;
  bool FizhatEnabled() const;
  void Commit();

private:
  void Build();
  static bool FNextOnlyKP;
  TRegisterQuery FQuery;
  bool FOnlyKP = false;
  bool FSettingKedvezmeny = false;
};

extern QObject *dm_FIZETESIMOD;
