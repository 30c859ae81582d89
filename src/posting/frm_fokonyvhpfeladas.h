#pragma once
// "Feladás (Főkönyv - Házipénztár)": the wizard of the ledger to petty-cash transfer. The
// user picks the business year, a petty-cash journal, a cash desk that is not of strict
// accountability and the period; the job runs the transfer and, when asked, shows the
// report of the transferred lines.
#include "fokonyhpfeladas.h"

#include "common/frm_baseasyncwizard.h"

#include <QDate>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QTextEdit;

struct TUzletiEv
{
  int UZLETIEV_ID = 0;
  QString MEGNEVEZES;
  QDate KEZDETE, VEGE;
};

class Tfrm_FOKONYVHPFELADAS : public Tfrm_BASEASYNCWIZARD
{
  Q_OBJECT
public:
  // AController: the connection to work on (the main one when none).
  explicit Tfrm_FOKONYVHPFELADAS(QWidget *AOwner = nullptr, zef::TzefDatabaseController *AController = nullptr);
  ~Tfrm_FOKONYVHPFELADAS() override;

  QComboBox *cb_UZLETIEVEK, *cb_PENZTARNAPLOK, *cb_PENZTARAK;
  QDateEdit *de_TOL, *de_IG;
  QPushButton *btn_COPYTOIG, *btn_COPYTOTOL;
  QCheckBox *chb_UJRAFELAD, *chb_REPORT;
  QTextEdit *ed_InfoFinish;

  int FLastUzletievItemIndex = 0;
  int FLastNaploItemIndex = -1;
  int FLastPenztarItemIndex = -1;
  QString FErrorMessage;
  std::vector<TUzletiEv> FUzletiEvArry;

  TFokonyHpFeladas &Feladas() { return *FFeladas; }
  // The report of the transferred lines (the report manager's direct display by default).
  std::function<void(const QString &ACaption, const QStringList &AVariables, const QList<zef::Variant> &AValues)> ShowReport;
  // Messages of the window (a message box by default; tests read them).
  std::function<void(const QString &)> ShowMessage;

  void LoadNaplok();
  void LoadPenztarak();
  // The journal's or the desk's choice; false (and the choice undone) when the two
  // currencies differ.
  bool NaploChanged();
  bool PenztarChanged();
  // The first page's check: the message lines, empty when it may be left.
  QString CheckParams() const;

  bool DoAsyncFunction() override;
  void DoAsyncException(std::exception_ptr E) override;
  void DoCancel() override;
  bool GetCancelable() const override { return true; }
  bool GetRestartable() const override { return true; }
  void wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled) override;
  void wc_ASYNCFUNCTIONPageChanged() override;

private:
  void UzletievChanged();
  // The choice of a journal (ANaplo) or a desk, refused when the two currencies differ.
  bool Choose(QComboBox *ACombo, int &AChosen, bool ANaplo);
  zef::Variant Scalar(const char *AName, const QString &AField, const QString &AParam, int AValue) const;
  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> tr_FKHPFELADAS;
  std::unique_ptr<TFokonyHpFeladas> FFeladas;
  int FFeladottCount = 0;
};
