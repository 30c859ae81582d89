#pragma once
// "Főkönyvi paraméterek beállítása": the posting and closing settings of one business year
// (accounts, VAT breakdowns, closing journals and account ranges, exchange differences,
// cash-register data), moved between the year's settings and the controls, checked, and
// saved on request.
#include "feladassettingrules.h"

#include "common/feladasconfig.h"
#include "common/frm_ebasebuttondialog.h"

#include <QAbstractTableModel>
#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QToolButton;

// The closing grid's data source: works directly on the year's account ranges.
class TZarasDataContainer : public QAbstractTableModel
{
  Q_OBJECT
public:
  explicit TZarasDataContainer(TZarasConfig &AConfig, QObject *AParent = nullptr);
  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole) const override;
  bool setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole) override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override;
  void AppendRecord();
  void InsertRecord(int ARow);
  void DeleteRecord(int ARow);
  bool Modified = false;

private:
  TZarasConfig &FConfig;
};

// An account editor: digits only, a picker button (and F2) opening the chart of accounts.
class TFkszEdit : public QWidget
{
  Q_OBJECT
public:
  TFkszEdit(QWidget *AParent, bool ACheck);
  QLineEdit *Edit = nullptr;
  QToolButton *Button = nullptr;
  bool Check; // validated against the chart when the user leaves it
  QString Previous;
  QString text() const;
  void setText(const QString &AText);

signals:
  void PickRequested();
};

class Tfrm_FeladasSetting : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_FeladasSetting(QWidget *AOwner = nullptr);
  ~Tfrm_FeladasSetting() override;
  static void RegisterModule();

  // What the window reaches outside (the program's services by default; tests set their own).
  IFeladasConfigStore *Store = nullptr;
  std::function<void(const QString &)> SendEvent;
  std::function<bool(int AUzletievID, const QString &AFksz, QString &AError)> CheckFokonyviszam;
  std::function<bool(int AUzletievID, const QString &AFksz)> IsElolegAdott, IsElolegKapott;
  std::function<bool(const QString &)> Question;
  std::function<void(const QString &)> Message;
  // The journal picker: true and the chosen journal of the year (ATipusFilter: 0 all,
  // 3 closing, 4 opening as the journal register takes it).
  std::function<bool(int AUzletievID, int ATipusFilter, int &ANaploID)> SelectNaplo;

  // Fills the year list and shows the current year (or the last one).
  void Loaded() override;
  // Shows another year, asking first whether to save the one shown.
  void SelectYear(int AIndex);
  // The save question and the save; false when the ranges overlap (nothing saved).
  bool SaveWithQuestion();
  bool Save();
  // A journal picked for one of the five closing operations (0..4).
  bool PickNaplo(int AOperation);
  // Validates an account editor as the user leaves it.
  bool ValidateFksz(const QString &AName);
  // The VAT-breakdown rows shown (with their edits).
  std::vector<TAfabontasSor> &AfabontasRows() { return FAfaRows; }

  QComboBox *cb_UZLETIEVEK = nullptr;
  QTabWidget *pc_MAIN = nullptr;
  std::map<QString, TFkszEdit *> FkszEdits; // by control name
  QTreeWidget *tv_AFABONT = nullptr;
  QComboBox *cb_NORMALKAPOTTELOLEG = nullptr, *cb_EUMENTESKAPOTTELOLEG = nullptr;
  QTableView *tv_ZARASCONFIG = nullptr;
  QLineEdit *be_Naplo[5] = {};
  QCheckBox *chk_AUTOKP = nullptr, *chk_AUTOARFOLYAMDIFFERENCIA = nullptr;
  QCheckBox *cb_OPG_Esn = nullptr, *cb_OPG_SznVbn = nullptr;
  QLineEdit *ed_OPG_DefaultName = nullptr, *ed_OPG_SavePath = nullptr;
  QComboBox *ed_OPG_DefaultSimpleUser = nullptr;
  QLabel *lbl_SavePathNote = nullptr;

  bool FLoading = false;
  bool FChanged = false;
  int FLastItemIndex = 0;
  int FNaplo[5] = {}; // the closing operations' journals in step order
  TFeladasConfig &Config() { return FConfig; }
  TZarasDataContainer *ZarasDataContainer() const { return FZaras.get(); }

  // OK saves after its question; closing after any save sends "FELADASCFG".
  void done(int AResult) override;

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  TFkszEdit *AddFksz(QWidget *APage, const QString &AName, bool ACheck = true);
  void FillControls();
  void FillAfabontas();
  void ReadAfabontasEdits();
  void WriteBack();
  void PickFksz(TFkszEdit *AEdit);
  void FillPartners(int ASelected);
  QString NaploNev(int ANaploID);
  QList<QPair<QString, QString>> BontasKodok();

  TFeladasConfig FConfig;
  std::unique_ptr<TZarasDataContainer> FZaras;
  std::vector<TAfabontasSor> FAfaRows;
  std::vector<std::pair<QString, QString *>> FTextBindings;
};
