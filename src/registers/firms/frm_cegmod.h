#pragma once
// "Cég adatainak megadása": the firm dialog over Tdm_CEG, twelve pages. Person and
// company mode follow the personal fields; the stored secrets (SMTP and online-invoice
// passwords and keys) are never put into an editor: their editors start empty and what
// is typed replaces the stored value, encrypted.
#include "common/frm_basedbpagecontroldialog.h"

#include <QStringList>

#include <functional>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QComboBox;
class QGroupBox;
class Tdm_CEG;
class TRegisterDBCheckBox;

namespace zef {
class TzefDBEdit;
class TzefDataSource;
class TzefDBLookupCombobox;
class TzefGrid;
} // namespace zef

// The online-invoice service's technical user as typed on the page.
struct TOnlineServiceParams
{
  QString Login, Password, AdoSzam, SignKey, ExchangeKey;
  bool Complete() const;
};

class Tfrm_CEGMOD : public Tfrm_EBASEDBPAGECONTROLDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_CEGMOD(QWidget *AOwner = nullptr);
  void Loaded() override;

  // Filled by the online-invoice and cash-register subsystems; true on success, AText the
  // error log or the answer. Unset: the service is not set up in this program.
  static std::function<bool(const TOnlineServiceParams &, QString &AText)> OnlineInvoiceRegistrationTest;
  static std::function<bool(const TOnlineServiceParams &, QString &AText)> CashRegisterServiceTest;
  // Filled by the partner register: the chosen partner's key, 0 for none.
  static std::function<int(QWidget *AOwner)> PickPartner;

  Tdm_CEG *DataModule() const { return FDM; }
  QWidget *Page(int AIndex) const;
  int PageCount() const;
  zef::TzefDBEdit *Edit(const QString &AField) const; // the firm row's editor of a field
  zef::TzefDBEdit *BoundEdit(zef::TzefDataSource *ASource, const QString &AField) const;
  QGroupBox *gb_PERSON = nullptr;
  QLineEdit *ed_NAVPASSWORD = nullptr, *ed_NAVSIGNKEY = nullptr, *ed_NAVEXCHANGEKEY = nullptr, *ed_SMTPPASSWORD = nullptr;
  zef::TzefDBLookupCombobox *cb_RAKTAR = nullptr;
  TRegisterDBCheckBox *chk_NEGATIVKESZLET_TILTVA = nullptr; // the firm's negative-stock ban
  QTabBar *tb_KEPVISELOK = nullptr;
  QPlainTextEdit *mm_MEGJEGYZES = nullptr;
  QComboBox *cb_TEMPLATE = nullptr; // the e-mail template kinds
  void EditTemplate();

  // The firm row's mode after a personal field changed (also sets the name).
  void RefreshPersonMode(bool ASetName);
  // Called after the firm row is posted: the group-VAT texts collected, shown once.
  QStringList PendingWarnings() const { return FLastWarnings; }

  // The service tests with the values on the page; the message shown comes back.
  QString TestOnlineInvoice(bool ACashRegister);
  QString TestEmail();

private:
  void BuildGeneral(QWidget *APage);
  void BuildSimplePages();
  void BuildLists();
  void BuildServices();
  void AddValidators();
  zef::TzefDBEdit *AddEdit(class QFormLayout *AForm, const QString &ALabel, zef::TzefDataSource *ASource,
                           const char *AField, int AMaxLength = 0);
  zef::TzefDBLookupCombobox *AddCombo(class QFormLayout *AForm, const QString &ALabel, zef::TzefDataSource *ASource,
                                      const char *AField, zef::TzefDataSource *AList);
  QLineEdit *AddSecret(class QFormLayout *AForm, const QString &ALabel, int AMaxLength);
  QWidget *AddListPage(const QString &ACaption, zef::TzefDataSource *ASource,
                       const std::vector<std::pair<const char *, QString>> &AColumns, const QString &ADialogClass,
                       QWidget *AParent = nullptr);
  void AddPage(QWidget *APage, const QString &ACaption);
  void StoreSecrets();
  QString SecretValue(QLineEdit *AEdit, const char *AField, bool AScrambled) const;
  void AfterFirmPost();

  Tdm_CEG *FDM = nullptr;
  std::vector<std::pair<QString, zef::TzefDBEdit *>> FEdits;
  std::vector<QWidget *> FPages;
  std::vector<std::pair<QWidget *, QString>> FLaterPages;
  int FWarningFlags = 0;
  bool FPersonUpdating = false;
  QStringList FLastWarnings;
};
