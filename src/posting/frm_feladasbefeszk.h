#pragma once
// "Eszköz műveletek feladása a főkönyvbe": the fixed-asset posting's wizard. Its one page
// holds the year, journal, document number, the operation dates and the filters (asset
// type, group, inventory-number range, transaction kind) and the run mode; Next validates
// and starts the run at once. "Listázás" posts nothing and shows the log, "Feladás"
// commits without the log, "Mindkettő" commits and shows it.
#include "frm_feladas.h"

#include <QDate>

class QButtonGroup;
class QDateEdit;
class QLineEdit;

class Tfrm_FeladasBefeszk : public Tfrm_Feladas
{
  Q_OBJECT
public:
  explicit Tfrm_FeladasBefeszk(QWidget *AOwner = nullptr, zef::TzefDatabaseController *AController = nullptr);

  enum TFeladasMode { fmFeladas = 0, fmListazas = 1, fmMindketto = 2 };
  static constexpr int32_t RightCode = 708; // the ledger entries' right

  QComboBox *lcb_UzletiEv, *lcb_Naplo, *lcb_EszkozTipus, *lcb_EszkozCsoport, *lcb_MuveletTipus;
  QLineEdit *edt_Bizonylatszam, *edt_Leltartol, *edt_Leltarig;
  QDateEdit *de_Datumtol, *de_Datumig;
  QPushButton *btn_CopyDatum, *btn_CopyLeltariszam;
  QButtonGroup *rg_FeladasType;

  // EUserRightException when the user lacks RightCode (Next and the run ask it; the main
  // window asks it on opening), then the parameter lines.
  void ValidateFeladasParams() override;
  std::unique_ptr<TCustomFokonyviFeladas> GetFeladasClass() override;
  void AddNaploItem(zef::TzefDataSet &ADataSet) override;
  void LoadNaplok() override;

  // A date editor's value: invalid while it shows its empty text.
  static QDate DateOf(const QDateEdit *AEdit);
  static void SetDate(QDateEdit *AEdit, const QDate &ADate);
  std::function<QDate()> Today = [] { return QDate::currentDate(); };

protected:
  bool DoAsyncFunction() override;
  void wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled) override;
  void wc_ASYNCFUNCTIONPageChanged() override;

private:
  void LoadLists();
  void UzletiEvChanged();
  void LoadCombo(QComboBox *ACombo, const QString &ASql, const QStringList &ANames, const QList<zef::Variant> &AValues,
                 const QString &AKey, const QString &AText);
  bool FListazas = false;
};
