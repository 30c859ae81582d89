#pragma once
// "Pénztárgép adatok importálása NAV online adatbázisból": the posting wizard of the cash
// registers' daily data. The parameter page lists the firm's registers the service knows
// and, for a register chosen, its closings; the pre-processing page downloads and reads
// the journals in the background; the editor shows the days; the run page posts them.
//
// Background work (the status list, a register's files, the pre-processing) runs on the
// thread pool on a state of its own that it shares with the window; its end is handed to
// the window only while the window lives, and an error always ends with Back and Next
// usable again.
#include "feladasopg.h"

#include "posting/frm_feladas.h"

#include <QList>
#include <memory>

class QCheckBox;
class QDateEdit;
class QPushButton;
class QComboBox;
class QLabel;
class QTimer;

class Tfrm_FeladasOPG : public Tfrm_Feladas
{
  Q_OBJECT
public:
  static constexpr int RightCode = 909;
  // AController: the connection to work on (the main one when none).
  explicit Tfrm_FeladasOPG(QWidget *AOwner = nullptr, zef::TzefDatabaseController *AController = nullptr);
  ~Tfrm_FeladasOPG() override;

  QComboBox *ed_APNumber;
  QComboBox *ed_ZarasTol;
  QComboBox *ed_ZarasIg;
  QLabel *lb_PNG_Info;
  QCheckBox *cb_Esn;
  QCheckBox *cb_SznVbn;
  QDateEdit *cb_AlarmDateFrom;
  QComboBox *cb_AlarmRepeatDays;
  QPushButton *btn_AlarmCreate;
  QWidget *wcp_PreProcess;
  QLabel *lb_PreProc_Info;
  QTimer *tmr_ReadInfoAPN;

  void CheckRequiredFeladasParams(QStringList &AErrors) override;
  void SetFeladasParams() override;
  std::unique_ptr<TCustomFokonyviFeladas> GetFeladasClass() override;
  void LoadNaplok() override;
  void AddNaploItem(zef::TzefDataSet &ADataSet) override;
  void LoadPenztargepek();
  // The reminder's controls from the user's calendar; the button makes or takes it back.
  void ShowReminder();
  void btn_AlarmCreateClick();
  std::function<int()> CurrentUserID;
  std::function<QDate()> Today;
  void DoPreProcess();

  // The background calls (the service by default; the tests give their own).
  std::function<void(QList<TPenztargep> &AArry)> LoadRegisters;
  std::function<QList<TPTGCashRegisterStatus>()> ReadStatusList;
  std::function<bool(TPtgData &AData, QString &AMessage)> ReadFiles;
  std::function<void(const QString &AText)> ShowErrorText;
  std::function<void(const QString &AText)> ShowWarningText;
  // Without the firm's connection data nothing is downloaded: the registers come from the
  // database and their closings from the journal files already saved.
  std::function<bool()> HasConnection;
  std::function<bool(TPtgData &AData, QString &AMessage)> ReadSavedFiles;
  // Opens the editor (Tfrm_DataEditorOPG::Execute by default).
  std::function<bool(TOPGDayTables &ATables)> OpenEditor;

  TOPGDayTables &Tables() { return *FTables; }
  bool BackgroundRunning() const;
  // The export of the editor's button.
  void SaveXlsxFiles();
  void SaveNavXmlFiles();

protected:
  bool GetRestartable() const override { return true; }
  void wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled) override;
  void wc_ASYNCFUNCTIONPageChanged() override;
  void showEvent(QShowEvent *AEvent) override;
  void closeEvent(QCloseEvent *AEvent) override;

private:
  struct TShared;
  void ChooseRegister();
  void LoadOfflineRegisters();
  bool HasRegisters() const;
  void FillClosings();
  void PreProcessDone(const QString &AError);
  void OpenEditorNow();
  const TPenztargep *ChosenRegister() const;
  QList<TPenztargep> FPenztargepArry;
  QList<TPTGCashRegisterStatus> FStatusList;
  QList<TRecordNaplo> FRecordNaploArry;
  QStringList FNFNList;
  QList<int> FNFNFiles;
  std::vector<std::unique_ptr<TPtgData>> FPtgDataList;
  std::unique_ptr<TOPGDayTables> FTables;
  TOPGCollectorKeys FCollectorKeys;
  std::shared_ptr<TShared> FShared;
  QWidget *FPreviousPage = nullptr;
  bool FActivated = false;
  bool FOffline = false;
  int FReminderID = -1;
};
