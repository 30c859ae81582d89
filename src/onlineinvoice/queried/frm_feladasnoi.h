#pragma once
// "Számlák importálása a NAV online számla adatbázisból": the wizard that takes the
// firm's invoices from the online invoice service and posts them into the ledger. The
// user picks the year, the journals, the direction and the period; the digests of the
// period are queried, the user picks invoices, their data are queried on several
// workers, the account-assignment dialog completes them and the posting writes them.
// The three long jobs run on the task manager while the window stays responsive.
#include "frm_kontir.h"
#include "noifeladas.h"
#include "noiqueries.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;

// A page's running indicator with its info text.
class Tframe_NOIWAIT : public QWidget
{
  Q_OBJECT
public:
  explicit Tframe_NOIWAIT(QWidget *AParent);
  void SetActive(bool AValue);
  bool Active() const { return FActive; }
  void SetInfo(const QString &AText);
  QString Info() const;

private:
  QProgressBar *FBar;
  QLabel *FInfo;
  bool FActive = false;
};

class Tfrm_FELADASNOI : public QDialog
{
  Q_OBJECT
public:
  // The jobs and lists run on AController (the main connection when none is given).
  explicit Tfrm_FELADASNOI(QWidget *AOwner = nullptr, zef::TzefDatabaseController *AController = nullptr);
  ~Tfrm_FELADASNOI() override;

  // The window, modal, with remote refresh suspended while it is open.
  static void Execute();
  // Tests and the screens run take the window before it is shown.
  static std::function<void(Tfrm_FELADASNOI &)> &OnBeforeShow();

  // The account-assignment step (Tfrm_KONTIR::Execute by default).
  std::function<bool(TOrvenaImportInvoiceList *, const zef::Variant &, const zef::Variant &, TPaymentMethod,
                     Tfrm_KONTIR::TGetPreLoadInvoiceInfoEvent)>
      KontirDialog;
  // The posting log window (the posting log of the posting core by default).
  std::function<void(const QString &ACaption, zef::TzefDataSet *ALog)> ShowLog;
  std::function<void(const QString &AText)> ShowError;

  QString DataRefreshEventName;
  QWidget *ActivePage() const;
  void SetActivePage(QWidget *APage);
  TNOIFeladas &FokonyviFeladas() { return *FFokonyviFeladas; }
  TNOIInvoiceQueries &Queries() { return FQueries; }
  TOrvenaImportInvoiceList *Invoices() const { return FInvoices.get(); }
  const std::vector<TNOIErrorRecord> &PreloadErrors() const { return FPreloadErrors; }
  bool JobRunning() const { return FQueries.Running() || FConvertRunning; }
  QString Events() const { return FEvents; }

  // The buttons (Back, Next, Cancel, Help, Finish) as the wizard control has them.
  enum class TButton { Back, Next, Cancel, Help, Finish };
  void ButtonClick(TButton AButton);
  // The check before a page is entered; false keeps the current page.
  bool PageChanging(QWidget *ANewPage);
  // The texts of the welcome page's journal lists reloaded by the parameters.
  void LoadNaplok();
  void SelectAllPreload();
  // The digest information of an invoice number (the dialog's hint).
  QString PreloadInvoiceInfo(const QString &AInvoiceNumber) const;
  void ShowFinish(const QString &AText);
  void ShowErrors();

  QStackedWidget *wc_FELADASNOI;
  QWidget *wcp_WELCOME, *wcp_PRELOAD, *wcp_IMPORT, *wcp_CONVERT, *wcp_ERRORS, *wcp_FINISH;
  QLabel *lb_TITLE, *lb_DESCRIPTION;
  QComboBox *cb_UZLETIEVEK, *cb_NAPLOK, *cb_NAPLOK_KP, *cb_DATETYPE, *cb_DefaultFizMod;
  QLabel *lb_NAPLOK_KP;
  QCheckBox *cb_UJRAFELAD, *cb_KPSZAMLAK_KULON, *chk_GROUP, *cb_OnlyBankTypeDiary;
  QRadioButton *rb_VEVO, *rb_SZALLITO;
  QDateEdit *de_KEZDETE, *de_VEGE;
  QTableWidget *tv_PRELOAD, *tv_ERRORS;
  Tframe_NOIWAIT *frame_PRELOAD, *frame_IMPORT, *frame_CONVERT;
  QLabel *lb_FINISH;
  QPushButton *btn_BACK, *btn_NEXT, *btn_CANCEL, *btn_HELP, *btn_FINISH, *btn_DefaultFizMod;

protected:
  void closeEvent(QCloseEvent *AEvent) override;
  // The window is shown fully transparent and turns opaque on its first activation, once
  // the events pending then are handled.
  bool event(QEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;

private:
  void BuildPages();
  void LoadBusinessYears();
  void SetButtons(std::initializer_list<TButton> AButtons);
  void UpdatePreloadDescription();
  void FillPreloadParams();
  void DoPreload();
  void DoImport();
  void DoConvert();
  void BuildInvoiceList();
  void SetClientWidth(int AWidth);
  zef::Variant NaploFkvsz(const zef::Variant &ANaplo);
  zef::TzefDatabaseController *Db() const { return FDb; }

  zef::TzefDatabaseController *FDb;

  std::unique_ptr<TNOIFeladas> FFokonyviFeladas;
  TNOIInvoiceQueries FQueries;
  std::unique_ptr<TOrvenaImportInvoiceList> FInvoices;
  std::vector<TNOIErrorRecord> FPreloadErrors;
  zef::IzefTaskManagerPtr FConvertTask;
  bool FConvertRunning = false;
  QString FEvents;
  QString FPageDescription;
  bool FFadedIn = false;
};
