#pragma once
// "Banki tételek importálása": the posting wizard of a bank statement. The parameters
// page chooses the year, the bank journal, the bank format and file, the document number
// and the bank account; the line grid shows the statement's lines to complete (partners,
// kinds, binding numbers, accounts; learning identifiers and rules); the run splits the
// partner lines over the open items and posts them. The grid is kept beside the
// statement as its state file.
#include "bandedtableview.h"
#include "bankfeladas.h"
#include "utalaseditor.h"
#include "utalasmodel.h"

#include "posting/frm_feladas.h"

#include <QDate>
#include <memory>

class QAction;
class QMenu;
class QTableView;
class QLineEdit;
class QToolButton;

class Tfrm_FELADASBANK : public Tfrm_Feladas
{
  Q_OBJECT
public:
  static constexpr int RightCode = 904;
  explicit Tfrm_FELADASBANK(QWidget *AOwner = nullptr, zef::TzefDatabaseController *AController = nullptr);
  ~Tfrm_FELADASBANK() override;

  // ---- parameters -------------------------------------------------------------------------
  QComboBox *cb_BANK;
  QLineEdit *be_CSVPATH;
  QToolButton *btn_CSVPATH;
  QLabel *lb_CharCode;
  QComboBox *cb_CharCode;
  QCheckBox *cb_CharCodeAutoDetect;
  QLineEdit *ed_BIZONYLATSZAM;
  QLineEdit *be_BANKFKVSZ;
  QToolButton *btn_BANKFKVSZ;
  QComboBox *cb_PENZNEM;
  QCheckBox *chk_EGYSORBA;
  QCheckBox *chk_ALSORSZAMOZAS;
  QComboBox *cb_UNKNOWNPARTNER;
  // ---- the grid page ------------------------------------------------------------------------
  QWidget *wcp_UTALAS;
  TBandedTableView *tv_UTALAS;
  QPushButton *btn_MUVELETEK; // "Műveletek"
  QLabel *lb_KIVONAT;         // the statement's account and balances
  QMenu *pm_UTALAS;
  QMenu *pm_PartnerID;
  QAction *a_AssignPartnerNevKozlemeny, *a_AssignPartnerKozlemeny, *a_AssignPartnerBankszamla, *a_AssignPartnerEmail,
      *a_AssignPartnerNev, *a_AssignPartnerManual, *a_COPYKOZLEMENY, *a_SCH_CREATEINFO, *a_SCH_CREATEKOZLEMENY,
      *a_SCH_CREATEBANKSZAMLASZAM, *a_LoadData;

  // ---- the wizard's state -----------------------------------------------------------------------
  TUtalasEditor &Editor() { return FEditor; }
  TUtalasModel &Model() { return *FModel; }
  bool UtalasOpen() const { return FUtalasOpen; }
  void CloseUtalas() { FUtalasOpen = false; }
  QString BankFKVSZ() const { return FEditor.BankFkvsz; }
  void SetBankFKVSZ(const QString &AValue);
  bool BankFKVSZEnabled() const { return be_BANKFKVSZ->isEnabled(); }
  int UzletievID() const { return FokonyviFeladas()->UzletievID(); }
  QDate UzeltievKezdete() const { return FEditor.UzletievKezdete; }
  QDate UzeltievVege() const { return FEditor.UzletievVege; }
  int UzletievPenznemID() const { return FUzletievPenznemID; }
  int BankKind() const; // -1: none chosen
  QString BankFileFilter() const;
  static QString BankFileFilter(int AKind);
  QString GetFkvszSide(bool ABank, zef::Currency AOsszeg) const;
  QString GetBizonylatszam(int ASorszam) const { return FEditor.GetBizonylatszam(ASorszam); }

  // ---- the posting-wizard operations ------------------------------------------------------------
  void CheckRequiredFeladasParams(QStringList &AErrors) override;
  void SetFeladasParams() override;
  std::unique_ptr<TCustomFokonyviFeladas> GetFeladasClass() override;
  void AddNaploItem(zef::TzefDataSet &ADataSet) override;

  void LoadUtalasData();
  void FillUtalasFromBankItems(const TBankItemList &AItems);
  void SaveUtalasState();
  // The journal's bank accounts and the ledger's balance of the bank account, then shown.
  void LoadKivonatEllenorzes();
  void ShowKivonat();
  bool CountPostableRows(int &AInYear, int &APostable) const { return FEditor.CountPostableRows(AInYear, APostable); }
  void LoadPartners();
  void UpdateActions();
  // The hash of the statement file (SHA-256, hexadecimal).
  static QString FileHash(const QString &AFileName);

  // The questions and messages of the wizard (the framework's dialogs; tests answer).
  std::function<bool(const QString &)> Ask;
  std::function<void(const QString &)> Inform;

protected:
  void wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled) override;
  void wc_ASYNCFUNCTIONPageChanged() override;
  bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
  void BuildParameterPage();
  void BuildGridPage();
  void BuildActions();
  void YearChanged();
  void NaploChanged();
  void BankChanged();
  void SelectFile();
  void SelectBankFkvsz();
  void AutoDetectToggled(bool AOn);
  void PartnerMenuForRow(int ARow);
  int CurrentRow() const;
  void RefreshRow(int ARow);
  void AssignNevKozlemeny(bool AOnlyKozlemeny);
  void CreateScheme(int AKind);
  void SelectKotesszam();
  void SelectGridFkvsz();
  // The buttons of the binding-number cell (copy the narrative, pick open items) and of
  // the account cells (pick from the chart), on cells that may be edited.
  enum TCellButtonId { cbCopyKozlemeny = 1, cbSelectKotesszam, cbSelectFkvsz };
  std::vector<TCellButton> CellButtons(const QModelIndex &AIndex) const;
  void CellButtonClick(const QModelIndex &AIndex, int AId);

  TUtalasEditor FEditor;
  std::unique_ptr<TUtalasModel> FModel;
  std::unique_ptr<TBankFeladasDBEnv> FEnv;
  bool FUtalasOpen = false;
  int FUzletievPenznemID = 1;
  int FRememberedCharCode = -1;
  bool FCharCodeWasEnabled = false;
  QString FFileHash;
};
