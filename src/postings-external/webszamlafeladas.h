#pragma once
// The CSV export of an online invoicing service, one row per invoice line, read into
// invoices (grouped by an identity of their number, VAT type and partner data) and
// posted as pre-recorded entries: one entry per invoice, and per line one economic-event
// group with the ledger lines the account-assignment rows give for the line's kind. The
// file names no issuer, so it can be posted into any firm; no link row is written.
#include "webszamla.h"

#include "onlineinvoice/queried/kontirutils.h"
#include "posting/customfokonyvifeladas.h"
#include "posting/memdatapartner.h"

#include "zef/common/currency.h"
#include "zef/common/datetime.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

class TWebSzamlaFeladas : public TCustomFokonyviFeladas
{
public:
  // The service, as the wizard and the default description name it.
  static QString ServiceName() { return QStringLiteral("online számlázó"); }
  static QString DefaultMegnevezes() { return QStringLiteral("Feladás ") + ServiceName(); }

  explicit TWebSzamlaFeladas(zef::TzefDatabaseController *AController);
  ~TWebSzamlaFeladas() override;

  QString CSVFile;
  bool VevoSzamlak = true;
  bool OsszevontTetel = false;
  std::optional<int> KPNaploID;
  QString KPNaploFkvsz, NaploFkvsz;
  const QString &Megnevezes() const { return FMegnevezes; }
  void SetMegnevezes(const QString &AValue);
  // "KÉSZPÉNZ", "KP", "CASH", "BARGELD", "KÉZPÉNZ".
  QStringList CashPaymentTexts;

  // The invoices of the file, in the order they were first met.
  TWebSzamlak Szamlak;
  void ReadWebSzamlaCSV(const TShowInfoEvent &AShowInfo = {});
  static int GetAfaTipusFromKod(const QString &AKod);
  zef::Variant GetAfaKulcsFromKod(const QString &AKod, zef::TDateTime ADatum);
  TKontirType GetWebKontirType(const TWebSzamla &ASzamla, const TWebTetel &ATetel) const;
  bool GetSzerepFkvsz(TFKVSZType ARole, const TWebSzamla &ASzamla, const TWebTetel &ATetel, QString &AFkvsz);

  // The firm's VAT payment mode (the firm's settings by default).
  std::function<int()> AfaFizmod;
  // The breakdown of a line's accounts (the common data module by default).
  std::function<zef::Variant(int AUzletievID, int AAfakulcsID, int AFszJelleg, int AAfatipus, const QString &AT,
                             const QString &AK)>
      AfaBontasLookup;
  // The VAT rate of a key of the register.
  zef::Currency AfaKulcsMertek(const zef::Variant &AAfakulcsID);

  void ExecuteInnerProcedure(const TShowInfoEvent &AShowInfo) override;
  void LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo) override;
  void AddWebKonyvelestetelek(TKTetelGazdesemCsoportItem &AGroup, const TWebSzamla &ASzamla, const TWebTetel &ATetel);
  TKonyvelestetelItem &AddWebKonyvelestetel(TKTetelGazdesemCsoportItem &AGroup, const QString &AT, const QString &AK,
                                            const zef::Variant &AAfakulcs, const zef::Variant &AAfabontas,
                                            zef::Currency ABase, zef::Currency AKonyvel, zef::Currency AOsszeg);
  TMemData_Partner &MemData_Partner();
  QString FileHash;

private:
  void LoadSzamla(TWebSzamla &ASz);
  QString FMegnevezes = DefaultMegnevezes();
  std::unique_ptr<TMemData_Partner> FMemData_Partner;
  std::map<int, std::pair<QString, QString>> FPartnerFkvsz;
  std::map<int, zef::Currency> FAfaKulcsok;
};
