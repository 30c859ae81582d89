#pragma once
// The partner-product links (P_TERMEKEK): under which article number, name and EDI code a
// partner knows one of the firm's products. The list is narrowed to one partner or one
// product by the one-shot presets of the window that opens it.
#include "registers/registerquery.h"

#include "zef/common/variant.h"

#include <QObject>
#include <memory>

namespace zef {
class TzefDataSource;
class TzefSQLCommonParams;
} // namespace zef

class Tdm_PARTNERTERMEK : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 508;
  enum class TMode { ptmAll, ptmOnePartner, ptmOneTermek };

  // One-shot presets: copied into the next data module built, then all cleared.
  struct TPresets
  {
    int PARTNER_ID = 0;
    QString PARTNER_NEV;
    int TERMEK_ID = 0;
    QString TERMEK_MEGNEVEZES;
    QString TERMEK_CIKKSZAM;
    zef::Variant TERMEK_CIKKSZAM_COMP;
  };
  static TPresets Presets;

  explicit Tdm_PARTNERTERMEK(QObject *AOwner = nullptr);
  Tdm_PARTNERTERMEK(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_PARTNERTERMEK() override;

  zef::TzefFiredacQuery *uds_PARTNERTERMEK() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_PARTNERTERMEK() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_PARTNERTERMEK = nullptr;
  void Commit() { FQuery.Commit(); }

  TMode GetMode() const;
  const TPresets &Copies() const { return FCopies; }
  // The text a second link of the same partner and product is refused with, by mode.
  QString DuplicateMessage() const;
  // Writes a product's key, names and article number into the current row.
  void SetProduct(int ATermekID);
  void SetPartner(int APartnerID);

private:
  void Build();
  void ApplyPresets();
  TPresets FCopies;
  std::unique_ptr<zef::TzefSQLCommonParams> FParams;
  TRegisterQuery FQuery;
};

extern QObject *dm_PARTNERTERMEK;
