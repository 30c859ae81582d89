#pragma once
// "Partner adatainak megadása": the partner's nine pages on the list's Tdm_PARTNER (its
// own fields, identifiers, further addresses, bank accounts, bank-statement identifiers,
// discounts, finance, remark and the self-billing online credentials).
#include "common/frm_basedbpagecontroldialog.h"
#include "registers/firms/frm_cegmod.h"

#include <QString>
#include <functional>
#include <map>

class QLabel;
class QLineEdit;
class QPushButton;
class Tdm_PARTNER;
class Tframe_CIM;
class TRegisterDBComboBox;

namespace zef {
class TzefDataSource;
class TzefDBEdit;
class TzefFiredacQuery;
class TzefGrid;
} // namespace zef

// What the tax authority's taxpayer query returns for a tax number.
struct TPartnerTaxInfo
{
  enum class TIncorporation { Organization, TaxablePerson, SelfEmployed };
  TIncorporation Incorporation = TIncorporation::Organization;
  QString Name, GroupMemberNumber;
  bool HasHeadOffice = false;
  QString Irszam, Helyseg, Utca, Kozterjelleg, Hazszam, Epulet, Lepcsohaz, Emelet, Ajto;
};

class Tfrm_PARTNERMOD : public Tfrm_EBASEDBPAGECONTROLDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_PARTNERMOD(QWidget *AOwner = nullptr);
  ~Tfrm_PARTNERMOD() override;

  // Filled by the online-invoice subsystem; unset, the dialog says the service is not set up.
  static std::function<bool(const QString &ATaxNumber, TPartnerTaxInfo &AInfo, QString &AError)> TaxNumberLookup;
  static std::function<bool(const TOnlineServiceParams &, QString &)> ConnectionTest;

  bool PostData() override;
  int PageCount() const;
  zef::TzefDBEdit *Edit(const QString &AField) const;
  Tframe_CIM *frame_KZPCIM = nullptr, *frame_PKCIM = nullptr;
  TRegisterDBComboBox *cb_JELLEG = nullptr;
  QLabel *lbl_NEV = nullptr, *lbl_JELLEGHINT = nullptr, *lbl_DISZKONT = nullptr;
  QPushButton *btn_KEPVISELOCOPY = nullptr, *btn_EUKEPZES = nullptr, *btn_EUCHECK = nullptr, *btn_NAVLOOKUP = nullptr;
  QLineEdit *ed_NAVPASSWORD = nullptr, *ed_NAVSIGNKEY = nullptr, *ed_NAVEXCHANGEKEY = nullptr;
  zef::TzefGrid *gr_PCIM = nullptr, *gr_BANKSZAMLA = nullptr, *gr_BANKIMPAZON = nullptr, *gr_KEDVEZMENYEK = nullptr;

  // The actions behind the buttons (the tests and the buttons call the same).
  void KindChanged(bool AByUser);
  void BuildEUAdoszam();
  void CheckEUAdoszam();
  void LookupTaxNumber();
  void TextWizard();
  void TestConnection();
  void UpdateDiscountFooter();
  // Opens the dialog of a detail row (new or current); the caller's data set is posted on OK.
  void EditDetail(zef::TzefFiredacQuery *ADataSet, const QString &ADialogClass, bool AInsert);
  void EditBankImpAzon(bool AInsert);
  // The question before closing with OK about other partners with this tax number;
  // true when the dialog may close.
  bool ConfirmTaxNumber();
  // The duplicate-tax-number question's text for the rows (state, code, name).
  static QString DuplicateTaxNumberText(const std::vector<std::tuple<bool, QString, QString>> &ARows);

private:
  QWidget *BuildMain();
  QWidget *BuildIds();
  QWidget *BuildListPage(zef::TzefGrid *&AGrid, zef::TzefDataSource *ASource,
                         const std::vector<std::pair<const char *, QString>> &AColumns);
  QWidget *BuildFinance();
  QWidget *BuildOnline();
  void AddPage(QWidget *APage, const QString &ACaption);
  zef::TzefDBEdit *AddEdit(class QFormLayout *AForm, const QString &ALabel, const char *AField, int AMax = 0);
  void RepresentativeLogic();
  void StoreSecrets();
  bool AfterPartnerPost();
  zef::Variant Value(const char *AField) const;
  Tdm_PARTNER *FDM = nullptr;
  std::map<QString, zef::TzefDBEdit *> FEdits;
  bool FDefaultTABOrder = true;
  bool FSkipPostQuestion = false;
};
