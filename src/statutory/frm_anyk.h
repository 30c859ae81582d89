#pragma once
// "ÁNYK adatszolgáltatás": the wizard of a form-filler export — the year version of the
// form, its parameters in the view of that form and year, the export in the background
// and, when asked, the form-filler's import of the file.
#include "anyk.h"
#include "anykconfig.h"
#include "frame_anykconfigview.h"

#include "common/frm_baseasyncwizard.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QVBoxLayout;

class Tfrm_ANYK : public Tfrm_BASEASYNCWIZARD
{
  Q_OBJECT
public:
  explicit Tfrm_ANYK(QWidget *AOwner = nullptr);
  ~Tfrm_ANYK() override;

  // Refused unless the user is logged in at the head-office site.
  static bool Execute(const QString &ADocIdent);

  void SetDocIdent(const QString &AValue) { FDocIdent = AValue; }
  const QString &DocIdent() const { return FDocIdent; }
  TAnykConfig *Config() const { return FConfig.get(); }
  Tframe_ANYKCONFIGVIEW *ConfigView() const { return FConfigView; }
  int Year() const { return FYear; }
  const QString &ErrorMessage() const { return FErrorMessage; }
  bool WelcomeVisible() const { return FWelcomeVisible; }

  // The year chosen on the welcome page becomes the configuration page's form and year.
  void SelectYear();
  // The checks of the configuration page (the definitions file of the form included).
  bool CheckConfigPage();
  // Starts the form-filler's import of the written file (the finish button).
  void StartImport();
  // How the wizard tells the user (a dialog unless replaced).
  std::function<void(const QString &)> ShowMessage;
  // How the form-filler is started (the process launcher unless replaced).
  std::function<bool(const QString &AProgram, const QStringList &AArguments, const QString &ADirectory)> StartProgram;

  void InitWizard() override;
  QString GetCancelQuestion() override { return QStringLiteral("Megszakítja az adatszolgáltatást"); }
  bool DoAsyncFunction() override;
  QWidget *GetFirstPage() override { return FWelcomeVisible ? wcp_WELCOME : wcp_CONFIG; }
  void wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled) override;
  void wc_ASYNCFUNCTIONPageChanged() override;

  QWidget *wcp_CONFIG;
  QLabel *lb_WELCOMETITLE, *lb_CONFIGTITLE, *lb_FINISH;
  QLabel *lb_YEARNOTE; // the newest version is older than this year: which periods it fills
  QComboBox *cb_YEARS;
  QCheckBox *chk_IMPORTNOW;

private:
  QString FDocIdent;
  std::unique_ptr<TAnykConfig> FConfig;
  Tframe_ANYKCONFIGVIEW *FConfigView = nullptr; // owned (no parent until placed)
  TAnykRecord FAnykClasses;
  QString FErrorMessage;
  int FYear = 0;
  bool FYearSet = false;
  bool FWelcomeVisible = true;
  QVBoxLayout *FConfigLayout = nullptr;
};
