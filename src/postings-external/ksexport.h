#pragma once
// The export to the outside bookkeeping program: the closed invoices of a date range as
// postings (one row per own item, per VAT amount, per rounding difference and for
// reverse-charge VAT) and their bank settlements (one row each) into the dBASE IV table
// "FA<n>.DBF", with the table of every firm "SKCEGEK.DBF" beside it. The marks of what
// was exported and the files go together: the tables are written under temporary names
// and take their own only after the transaction of the marks has committed, so a failed
// export leaves neither marks nor half tables, and the previous tables stay until then.
#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

class TSarvoFeladasConfig;
namespace zef {
class TzefDatabaseController;
class TzefDataSet;
class TzefDbfWriter;
class TzefSQLGroupedStore;
class TzefTransaction;
struct TDbfField;
} // namespace zef

struct TKSExportParams
{
  int CegID = 0;
  QDate Mettol, Meddig;
  QString Utvonal;
  bool Vevok = true, Szallitok = true, Kiegyenlitesek = true;
  int GetDatum = 1;  // 0 "Teljesítés szerint", 1 "Kelte szerint"
  int Rendezes = 0;  // 0 invoice number, 1 completion date, 2 issue date
  bool CsakFeladatlan = false;
  int KonyvForma = 1; // the firm's book-keeping form
  int AfaFizMod = 1;  // the firm's VAT payment mode
  const TSarvoFeladasConfig *Config = nullptr;
  QDate Today; // D_KDAT; today when not set
};

class TKSExport
{
public:
  zef::TzefDatabaseController *Controller = nullptr;
  zef::TzefSQLGroupedStore *Store = nullptr; // the shell's store when null
  TKSExportParams Params;
  // The status text and the progress (position, maximum); false is never asked for: the
  // export is not cancelled half way.
  std::function<void(const QString &AStatus, int APosition, int AMaximum)> Progress;

  // Runs the export; raises (Hungarian) on failure after rolling the marks back.
  void Run();

  int CegDB = 0;
  int AktCeg = 1;
  int SorSzam = 0;
  int InvoiceCount = 0, SettlementCount = 0, RowCount = 0;
  QString FaFileName() const; // the FA table of AktCeg in the folder
  // "Nincs feladandó számla!" or "A feladás elkészült! …".
  QString ResultMessage() const;

  static std::vector<zef::TDbfField> FaFields();
  static std::vector<zef::TDbfField> CegekFields();
  static QString AfaKod(int AAfakulcsID);
  static QString AfaModBetu(int AAfaFizModID);

private:
  struct TInvoice;
  void WriteCegek(zef::TzefDbfWriter &ATable);
  void WriteInvoice(zef::TzefDbfWriter &AFa, const TInvoice &AInv, zef::TzefTransaction *ATr);
  void WriteSettlement(zef::TzefDbfWriter &AFa, const TInvoice &AInv, const zef::TzefDataSet &ARow);
  void Common(zef::TzefDbfWriter &AFa, const TInvoice &AInv, const QString &ASuffix, bool AInvoiceRow);
  void Amounts(zef::TzefDbfWriter &AFa, const TInvoice &AInv, zef::Currency ADebit, zef::Currency ACredit,
               bool ADebitSide = true, bool ACreditSide = true);
  void Collectors(zef::TzefDbfWriter &AFa, const QString &AMunkaszam, const QString &AKoltseghely);
  zef::Currency RoundHuf(zef::Currency AValue) const;
  // An amount of the invoice's currency in forints at the invoice's rate, rounded.
  zef::Currency Huf(const TInvoice &AInv, zef::Currency AValue) const;
  zef::Currency RoundDev(zef::Currency AValue, int APenznemID) const;
  QString Sql(const QString &AName) const;
  int Decimals(int APenznemID) const;
  mutable std::vector<std::pair<int, int>> FDecimals;
  QString VevoFkszla, SzallFkszla;
};
