#pragma once
// "Rendezetlen számlák": the open items of a partner's running accounts to choose from, in
// three forms: the full form of the entry editor (tick charges, dates, amounts in both
// currencies, business event, control total), the bank form (several invoice numbers) and
// the simple form of the tick-off window (one charge).
#include "rendezetlenszamlak.h"

#include "common/frm_ebasebuttondialog.h"
#include "zef/database/zefdatabasecontroller.h"

#include <QList>
#include <QPointer>
#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QToolBar;

class Tfrm_RENDEZETLENSZAMLAK : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_RENDEZETLENSZAMLAK(QWidget *AOwner = nullptr, zef::TzefDatabaseController *AController = nullptr);
  ~Tfrm_RENDEZETLENSZAMLAK() override;
  static void RegisterModule();

  // The full form (the entry editor's settlement).
  static bool SelectKotesszam(int AUzletiEvID, zef::TDateTime ADatum, const zef::Variant &APartnerID, int16_t AJelleg,
                              zef::TzefTransaction *ATransaction, int &APenznemID, bool AModosit,
                              bool AMultipleSelection, int &AGazdesemenyID, std::unique_ptr<QList<TKiegyRecord>> &AKiegyList,
                              bool AEnabledPenznemChange);
  // The bank form: the comma-joined invoice numbers of the chosen charges.
  static bool SelectKotesszam(int16_t AFSZJelleg, zef::Variant &APartnerID, zef::Variant &AKotesszam,
                              int &AEloirPenznemID, int &aKerekit);
  // The simple form: one charge.
  static bool GetEloiras(const zef::Variant &APartnerID, const zef::Variant &AFszJelleg, const zef::Variant &APenznemIDIn,
                         zef::TzefTransaction *ATransaction, zef::Variant &AKonyvID, zef::Variant &ABizSzam,
                         zef::Variant &APenznemIDOut, zef::Variant &APenznem, zef::Variant &AKerekites,
                         zef::Variant &AKelte, zef::Variant &AOsszeg);

  QLineEdit *ed_KERESES;
  QRadioButton *rb_VEVO, *rb_SZALLITO;
  QComboBox *cb_GAZDESEMENY, *cb_PENZNEM;
  QLineEdit *ed_ELLENORZO, *ed_ARFOLYAM;
  QPushButton *btn_OSSZESJELOL, *btn_OSSZESTOROL;
  QTableWidget *tv_RENDEZETLEN;
  QLabel *lb_FOOTER;
  QToolBar *tb_SECOND, *tb_THIRD;

  TRendezetlenSzamlak Rules;
  std::vector<TRendezetlenSor> Rows;

  void SetSimpleMode(bool AValue);
  void SetBankMode();
  void SetKonyvelPenznemID(int APenznemID);
  int FSzJelleg() const;
  void SetFSzJelleg(int16_t AJelleg);
  // Opens the list with the filters of the window (the ticks go).
  void Reopen();
  // Toggles the tick of a row through the rules; the message of a refusal is shown.
  void ToggleRow(int ARow);
  int CurrentRow() const;
  std::vector<int> SelectedRows() const;
  bool ValidateSelection();
  // Starts the entry of a ticked row's settlement amount: in its cell, or in the pop-up
  // with both currencies' amounts and rates.
  void EditKiegyenlites(int ARow);
  QFrame *OpenOsszegPopup(int ARow);
  // A row's values changed outside its cells (the pop-up): shown again with the footer.
  void RowChanged(int ARow);
  QPointer<QFrame> FPopupWindow;
  // The search field (a column of the list) and the sort.
  void SetSearchColumn(int AColumn);
  int SearchColumn() const { return FSearchColumn; }
  void SortBy(int AColumn, Qt::SortOrder AOrder);
  // A rate as the list shows it (at least two, at most five decimals).
  static QString RateText(const std::optional<TRate> &ARate);

  zef::Variant FPartnerID = zef::Variant::Null(), FPenznemIDIn = zef::Variant::Null();
  zef::Variant FAllRendezetlen = zef::Variant::Null();
  zef::TzefTransaction *FTransaction = nullptr;
  int FUzletiEvID = 0;
  bool FSimpleMode = false, FBankMode = false, FEnablePenznemChange = true;

protected:
  bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
  void ShowRow(int ARow);
  void ShowRows();
  void Locate(const QString &AText);
  int FSearchColumn = 0;
  int FSortColumn = -1;
  Qt::SortOrder FSortOrder = Qt::AscendingOrder;
  void UpdateFooter();
  void LoadGazdEsemenyek();
  zef::TzefDatabaseController *FController;
  bool FFilling = false;
};
