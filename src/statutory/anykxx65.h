#pragma once
// The VAT return "65": the "A" form (main page, the analytic VAT lines and their
// distribution by rate, the reverse-charge product data and sheets) and the "M" forms of
// the partners. One base class and one class per year.
#include "anyk.h"
#include "anykconfig.h"
#include "registers/money/afakulcsok.h"

#include <QVariant>

class TAnykxx65Config;

enum class TAnykInvoiceType { itNone, itOriginal, itCorrention, itCorrentionOther };

struct TAnyk65Data
{
  TAnykInvoiceType InvoiceType = TAnykInvoiceType::itNone;
  QString InvoiceNumber;
  QDate InvoiceCreationDate, InvoiceTeljDate;
  zef::Currency InvoiceVatBase, InvoiceVat;
  QString InvoiceNumberOther; // the original's number
  bool HasInvoiceNumberOther = false;
  zef::Currency InvoiceAdvanceVatBase, InvoiceAdvanceVat;
  void AddVat(const TAnyk65Data &AOther)
  {
    InvoiceVatBase += AOther.InvoiceVatBase;
    InvoiceVat += AOther.InvoiceVat;
  }
};

struct TAnykDataCollection
{
  std::vector<TAnyk65Data> FData02K, FData02, FData01K, FData01;
  zef::Currency FData06Line;
  void Clear() { *this = TAnykDataCollection(); }
};

// One row of the partner query.
struct TInvoiceData
{
  int16_t FSZJelleg = 0;
  QString SzamlaSzam;
  QString EredetiSzamla_Szama; // empty: none
  bool Elkesettszamla = false;
  QDate Kelte, EftDatum, AfaDatum;
  zef::Currency Netto, Afa, Eloleg_Netto, Eloleg_Afa;
};

// A row of "get_65M_Invoices2" with its partner.
struct TAnyk65MRow
{
  QString PartnerAdoszam; // empty: the partner has none
  int PartnerID = 0;
  QString PartnerNev;
  TInvoiceData Invoice;
};

class TAnykxx65 : public TAnyk
{
public:
  TAnykxx65();

  TanykForm *AForm() const { return FAForm; }
  TanykForm *MForm() const { return FMForm; }
  const QString &FormBaseIdent() const { return FFormBaseIdent; }
  const QString &FormVersion() const { return FFormVersion; }
  TanykDefinitions *Definitions() const { return FDefinitions.get(); }
  TAnykxx65Config *Config65() const;
  // 2000 + the first two digits of the form number.
  int FormYear() const { return 2000 + FFormBaseIdent.left(2).toInt(); }

  virtual QString FormatVTSZ(const QString &ACode) const;
  virtual void NextVTSZRow(int &AField) const;
  virtual int GetVTSZLastRow(int AFirstField) const;
  // The accepted product-code prefixes with their names, in the table's order.
  virtual void FillAcceptedVTSZ(std::vector<std::pair<QString, QString>> &AList) const;
  bool FindAcceptedVTSZ(const QString &ACode, QString &APrefix, QString &AName) const;
  bool IsAcceptedVTSZ(const QString &ACode) const;
  virtual void DistributeVatLine(int ABaseFieldCode, int AVatRateID, int ABase, int AVat);
  // The rate keys the distribution's slots are known by: 18 % is 3, 5 % is 4 and 27 % is 11
  // (the form lists 5 %, 18 % and 27 % in that order, so 4 has the first fields).
  static constexpr int RateSlot18 = AfaKulcs::Afa18;
  static constexpr int RateSlot5 = AfaKulcs::Afa5;
  static constexpr int RateSlot27 = AfaKulcs::Afa27;
  // The rate key of the distribution: the home country's 5, 18 and 27 % rates are 4, 3 and
  // 11 whatever their key in the register; a key of 3, 4 or 11 with another percentage is
  // no such rate (0); any other key stays as it is.
  static int DistributionRate(int ARateID, const zef::Currency *AKulcs, int AOrszagID);
  // The value limit in forints at a date (a null date: the period's beginning).
  zef::Currency GetErtekHatar(const QDate &ADate = QDate()) const;

  // The M forms from the partner rows (in the query's order); used by the build.
  void BuildMSheets(const std::vector<TAnyk65MRow> &ARows);
  void ClassifyPartnerInvoices(std::vector<TInvoiceData> &AList);
  const TAnykDataCollection &AnykData() const { return FAnykData; }
  // The errors collected by the build (partners without tax number, …).
  const QStringList &BuildErrors() const { return FBuildErrors; }

  // The definitions from outside (a test or a benchmark): the build then loads none.
  void SetDefinitions(std::unique_ptr<TanykDefinitions> ADefinitions) { FDefinitions = std::move(ADefinitions); FOwnDefinitions = false; }

  void PrepareForm() override { SetFormIdents(); }

protected:
  void BuildForms() override;
  virtual void SetFormIdents() = 0;
  void SetIdents(const QString &ABase, const QString &AVersion);
  // The "A" form with its header items.
  void CreateAForm();
  virtual void WriteMainPage();
  virtual void FillPage0101();
  virtual void FillPage0102();
  void FillPage0103();
  void FillPage0104();
  void FillPage0105();
  void WriteVTSZSalesSheet();
  void WriteVTSZPurchaseSheet();
  void FillPageFromVatLines(const QString &APageIdent, const std::vector<int> &ALines);
  static std::vector<int> Range(int AFrom, int ATo);

private:
  struct TVTSZRow
  {
    QString Adoszam, Vtsz;
    QDate Telj;
    int64_t Suly = 0;
    zef::Currency Alap, Afa; // forints
  };
  std::vector<TVTSZRow> ReadVTSZ(const QString &AQuery, bool AWithVat);
  void WriteVTSZSheet(const QString &AQuery, const QString &ASheet, int AFirstField);
  void AddTo(const QString &APage, int AField, int AValue);
  void FlushPartner(const QString &AAdoszam, const QString &ANev, std::vector<TInvoiceData> &AList);
  void WriteMSheet(const QString &ASheet, const std::vector<TAnyk65Data> &AData);

  TanykForm *FAForm = nullptr;
  TanykForm *FMForm = nullptr;
  QString FFormBaseIdent, FFormVersion;
  std::unique_ptr<TanykDefinitions> FDefinitions;
  bool FOwnDefinitions = true;
  TAnykDataCollection FAnykData;
  std::vector<std::pair<QString, QString>> FAcceptedVTSZNumbers; // prefix, name (table order)
};


ORVENA_ANYK_YEAR_FORM(TAnyk1565, TAnykxx65, "1565", "2.0")
ORVENA_ANYK_YEAR_FORM(TAnyk1665, TAnykxx65, "1665", "2.0")
ORVENA_ANYK_YEAR_FORM(TAnyk1765, TAnykxx65, "1765", "1.0")
ORVENA_ANYK_YEAR_FORM(TAnyk1865, TAnykxx65, "1865", "1.0")
ORVENA_ANYK_YEAR_FORM(TAnyk1965, TAnyk1865, "1965", "1.0")
ORVENA_ANYK_YEAR_FORM(TAnyk2065, TAnyk1865, "2065", "1.0")
ORVENA_ANYK_YEAR_FORM(TAnyk2165, TAnyk1865, "2165", "1.0")
ORVENA_ANYK_YEAR_FORM(TAnyk2265, TAnyk1865, "2265", "1.0")
ORVENA_ANYK_YEAR_FORM(TAnyk2365, TAnyk1865, "2365", "1.0")

// 2024: the lines 110 and 112 to 114 of "01-01" and 111 of "01-02", and the lines of the
// rate -24 on their own fields.
class TAnyk2465 : public TAnyk1865
{
public:
  void DistributeVatLine(int ABaseFieldCode, int AVatRateID, int ABase, int AVat) override;

protected:
  void SetFormIdents() override { SetIdents(QStringLiteral("2465"), QStringLiteral("1.0")); }
  void FillPage0101() override;
  void FillPage0102() override;
};
