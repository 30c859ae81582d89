#pragma once
// The posting of queried invoices: every invoice of the run, completed with its accounts
// by the account-assignment dialog, becomes one pre-recorded entry with one item group
// ("Előírás"), one economic-event group per line (or group line) and one-sided lines for
// the gross, net and VAT amounts. The posting core writes and logs them; an invoice whose
// entry cannot be built is dropped whole, with the master rows it would have made, so
// that a later run may post it.
#include "orvenaimportinvoice.h"

#include "posting/customfokonyvifeladas.h"
#include "registers/money/afakulcsok.h"

#include <functional>
#include <map>
#include <memory>

class TMemData_Partner;
struct TPartnerDATA;

// The firm keeps no VAT (VAT payment kind 4 or 5) for this invoice: every incoming
// invoice, and an outgoing one without VAT.
bool NOIIsAfaMentesCeg(const zef::Variant &AAfaFizmod, const TImportInvoice &AInvoice);

// The VAT key of a posted line (the keys of afakulcsok.h). ARateKey gives the key of a
// positive rate on a day. A purchase of a firm that keeps no VAT takes the key of its VAT
// payment kind. A reverse-charge or EU purchase line and a margin-scheme line are
// recognised before a plain 0 % line: the first carries the rate its self-assessed VAT is
// booked at (27 % when it names none). An outgoing reverse-charge line is a plain 0 % one.
zef::Variant NOIAfaKulcsID(const TImportInvoice &AInvoice, const TCustomImportInvoiceLine &ALine,
                           const zef::Variant &AAfaFizmod,
                           const std::function<zef::Variant(int ARate, zef::TDateTime ADatum)> &ARateKey);

// The party the posting needs as a partner record: "<Magánszemély>" is the general
// private person; empty texts are passed as null.
void NOIPartnerData(const TImportInvoicePartner &AParty, TPartnerDATA &AData);

class TNOIFeladas : public TCustomFokonyviFeladas
{
public:
  explicit TNOIFeladas(zef::TzefDatabaseController *AController);
  ~TNOIFeladas() override;

  zef::Variant KPNaploID = zef::Variant::Null();
  zef::Variant KPNAPLOFkvsz = zef::Variant::Null();
  zef::Variant NaploFKvsz = zef::Variant::Null();
  bool VevoSzamlak = false;
  bool OsszevontTetel = false;
  TOrvenaImportInvoiceList *Szamlak = nullptr; // not owned
  int EmptyAsFizmodID = 0;

  void LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo) override;

  // The partner cache of the run (made on first use, kept across runs).
  TMemData_Partner &MemData_Partner();

  // What the run asks outside the record tree; the common data module and the
  // currency cache by default.
  std::function<zef::Variant(int AUzletievID, int AAfakulcsID, int AFszJelleg, int AAfatipus, const QString &AT,
                             const QString &AK)>
      AfaBontasLookup;
  std::function<zef::Variant(int APenznemID, zef::TDateTime ADatum)> ArfolyamLookup;
  std::function<int(const QString &ACode)> PenznemLookup; // -1 when unknown
  std::function<zef::Variant()> FirmPenzforgalmi;

  // "A NAV nem adta vissza a számla adatait!"
  static QString NoDataText();

private:
  void LoadSzamla(int AIndex, TOrvenaImportInvoice &ASzamla, const TShowInfoEvent &AShowInfo);
  bool ExistsInLedger(const TOrvenaImportInvoice &ASzamla);
  int FizetesiModID(TKonyvelesItem &AEntry, const TOrvenaImportInvoice &ASzamla);
  void AddLines(const TOrvenaImportInvoice &ASzamla, TKonyvelesTetelCsoportItem &AGroup,
                const TCustomImportInvoiceLine &ALine, int AAfaTipus);
  zef::Variant AfaBontas(const TOrvenaImportInvoice &ASzamla, const zef::Variant &AKulcs, int AAfaTipus, bool ANegate,
                         const zef::Variant &AT, const zef::Variant &AK);
  zef::Currency KulcsRate(int AKulcsID, int ALinePercentage);

  std::unique_ptr<TMemData_Partner> FMemData_Partner;
  std::map<int, zef::Currency> FKulcsRates;
};
