#pragma once
// "ADATOK ÁTEMELÉSE": the wizard of the business-year carry-over (the copy itself is
// TUzletievAdatImport's). Pages: the kinds and the source, the journals, the business
// events, the start, the outcome.
#include "uzletievadatimport.h"

#include "common/frm_baseasyncwizard.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;

class Tfrm_UZLETIEVADATIMPORT : public Tfrm_BASEASYNCWIZARD
{
  Q_OBJECT
public:
  explicit Tfrm_UZLETIEVADATIMPORT(QWidget *AOwner = nullptr);
  ~Tfrm_UZLETIEVADATIMPORT() override;

  // Runs the wizard for the year with the kinds offered; true after a successful copy.
  static bool Execute(int AToBusinessYearID, TImportDataTypes AImportDataTypes);

  TUzletievAdatImport &Import() { return *FImport; }
  TImportDataTypes ImportDataTypes;
  QString FErrorMessage;
  // Plain messages (replaced by the tests).
  std::function<void(const QString &)> Tell;

  QWidget *wcp_NAPLOK = nullptr, *wcp_GAZDESEM = nullptr;
  QGroupBox *cg_ADATOK = nullptr;
  QListWidget *lst_ADATOK = nullptr;
  QRadioButton *rb_ALAPERTELMEZETT = nullptr, *rb_CEG = nullptr;
  QComboBox *lcb_CEG = nullptr, *lcb_UZLETIEV = nullptr;
  QRadioButton *rb_OSSZESNAPLO = nullptr, *rb_VALASZTOTTNAPLO = nullptr;
  QListWidget *lst_NAPLOK = nullptr;
  QRadioButton *rb_OSSZESGAZDESEM = nullptr, *rb_VALASZTOTTGAZDESEM = nullptr;
  QListWidget *lst_GAZDESEM = nullptr;
  QLabel *lb_FINISH = nullptr;

  void Setup(int AToBusinessYearID, TImportDataTypes AImportDataTypes);
  void InitWizard() override;
  bool DoAsyncFunction() override;
  bool GetCancelable() const override { return false; }
  bool GetRestartable() const override { return true; }
  void wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled) override;
  void wc_ASYNCFUNCTIONPageChanged() override;

  TImportDataTypes SelectedDataTypes() const;
  void ChooseDefault();
  void ChooseFirm();
  void FirmChanged();
  void YearChanged();
  // The page that follows (precedes) the current one.
  QWidget *NextPage(QWidget *APage) const;
  QWidget *PrevPage(QWidget *APage) const;
  // Leaving the first page: false (and a message) when something is missing.
  bool CheckFirstPage();

private:
  void FillList(QListWidget *AList, const std::vector<TAdatImportForras> &AItems);
  void CollectTicks();
  std::unique_ptr<TUzletievAdatImport> FImport;
  std::vector<TAdatImportForras> FFirms, FYears;
  QString FNaploSource, FGazdEsemSource; // the source the lists were filled for
  bool FUpdating = false;
};
