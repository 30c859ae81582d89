/*
 * Lets tests drive the real TMainActions without a real main window, dialogs or other programs.
 * TStandInMain answers the calls the action list makes and writes most of them, as text, into
 * Calls in the order they come; public members such as FirmChosen set its answers. MainActionsTest
 * builds the list on it in SetUp and puts lambdas into Ui, so messages, questions and right checks
 * land in fixture members that a test reads afterwards. TearDown takes out the modules added since
 * SetUp and the commands registered through Record.
 */
#pragma once
// A stand-in main window for the action list: a real tab host, a content panel, and a
// record of every service the commands ask of the main window.

#include "shell/mainactions.h"
#include "shell/userrights.h"

#include "common/appconfig.h"

#include "zef/ui/zefui_frm_basemultihost.h"
#include "zef/ui/zefuimodules.h"

#include <QLabel>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <vector>
#include <memory>

namespace orvena::test {

// The texts of the messages, written in the source as UTF-8.
inline QString U(const char *AText) { return QString::fromUtf8(AText); }

class TStandInMain : public IMainWindowCommands
{
public:
  TStandInMain()
  {
    Form = zef::ZefuiCreateForm<zef::Tzefui_frm_BASEMULTIHOST>();
    // The form is the Qt parent and owns the tab widget, so Tabs is a plain pointer that is valid
    // as long as Form.
    Tabs = new QTabWidget(Form.get());
    Form->HostProperties()->SetDockControl(Tabs);
    new QVBoxLayout(&Content);
    Content.resize(800, 600);
  }

  zef::TzefuiMultiHostPropertites &Host() override { return *Form->HostProperties(); }
  bool FirmChange() override
  {
    Calls << QStringLiteral("FirmChange");
    return FirmChosen;
  }
  void SetFirmCommonParams() override
  {
    Calls << QStringLiteral("SetFirmCommonParams");
    // The hook runs after the call is logged, so anything it adds to Calls comes behind this
    // entry. Calling an empty std::function would throw, hence the test.
    if (OnSetFirmCommonParams)
      OnSetFirmCommonParams();
  }
  void LoadInvoiceYears() override { Calls << QStringLiteral("LoadInvoiceYears"); }
  void LoadBusinessYears() override { Calls << QStringLiteral("LoadBusinessYears"); }
  void SetUserSessionValues() override { Calls << QStringLiteral("SetUserSessionValues"); }
  void ApplyWindowSettings() override { Calls << QStringLiteral("ApplyWindowSettings"); }
  void RefreshMenuTrees() override { Calls << QStringLiteral("RefreshMenuTrees"); }
  void LoginSequence(bool AStart) override { Calls << (AStart ? QStringLiteral("LoginSequence(true)") : QStringLiteral("LoginSequence(false)")); }
  void ReLogin() override { Calls << QStringLiteral("ReLogin"); }
  void WriteLoginLog(bool ALogin) override { Calls << (ALogin ? QStringLiteral("Login") : QStringLiteral("Logout")); }
  void OpenStartPages(const TMainStartPages &APages) override
  {
    // Each flag becomes one digit: Welcome and ReportBrowser alone give "OpenStartPages(1010)".
    Calls << QStringLiteral("OpenStartPages(%1%2%3%4)")
                 .arg(int(APages.Welcome))
                 .arg(int(APages.Dashboard))
                 .arg(int(APages.ReportBrowser))
                 .arg(int(APages.VersionHistory));
  }
  bool ActivateSingleInstance(const QString &AClassName) override
  {
    Calls << QStringLiteral("ActivateSingleInstance(%1)").arg(AClassName);
    // The request is logged whatever the answer; true comes back only for class names the test put
    // into SingleInstanceOpen.
    return SingleInstanceOpen.contains(AClassName);
  }
  void CloseActiveModule() override { Calls << QStringLiteral("CloseActiveModule"); }
  void CloseMainWindow() override { Calls << QStringLiteral("CloseMainWindow"); }
  // This query, like Host and ContentPanel, leaves no entry in Calls.
  QStringList OpenWindowClassNames() const override { return OpenClasses; }
  QWidget *ContentPanel() override { return &Content; }
  void ResetDocumentStore() override { Calls << QStringLiteral("ResetDocumentStore"); }

  std::unique_ptr<zef::Tzefui_frm_BASEMULTIHOST> Form;
  QTabWidget *Tabs = nullptr;
  QWidget Content;
  QStringList Calls;
  bool FirmChosen = true;
  QSet<QString> SingleInstanceOpen;
  QStringList OpenClasses{QStringLiteral("Tfrm_MAIN")};
  std::function<void()> OnSetFirmCommonParams;
};

// A module window class for the registry: a label that knows the name it was opened as.
inline zef::TzefuiModuleClass StandInModuleClass(std::function<void(QWidget &)> AOnCreate = {})
{
  // AOnCreate is captured by value because the factory is called after this function has returned.
  return {&QLabel::staticMetaObject, [AOnCreate] {
            auto w = std::make_unique<QLabel>();
            if (AOnCreate)
              AOnCreate(*w);
            // A unique_ptr to QLabel converts to one to QWidget only by being moved.
            return std::unique_ptr<QWidget>(std::move(w));
          }};
}

// The action list on a stand-in main window; messages, questions and right checks are
// recorded, and registrations made by a test are undone after it.
class MainActionsTest : public ::testing::Test
{
protected:
  // Declared before Actions, which is built on it, so that it is destroyed later.
  TStandInMain Main;
  std::unique_ptr<TMainActions> Actions;
  QStringList Messages; // "kind|text"
  QStringList Questions;
  // Taken from the front, one per question; when none are left the answer is no.
  QList<bool> Answers;
  // A vector: Qt 6.4 compares two empty integer lists with memcmp on a null pointer.
  std::vector<int32_t> RightChecks;
  QSet<int32_t> Refused;
  int ModuleCount = 0;
  QStringList RegisteredCommands;

  void SetUp() override
  {
    // Noted before the action list is built, so a module added at any later point is cut off in
    // TearDown.
    ModuleCount = zef::zefuiModules().Count();
    Actions = std::make_unique<TMainActions>(Main.Form.get(), Main);
    Actions->Ui.ShowMessage = [this](const QString &AText, zef::TzefDialogKind AKind) {
      Messages << QString::number(int(AKind)) + QLatin1Char('|') + AText;
      return 1;
    };
    Actions->Ui.AskYesNo = [this](const QString &AText) {
      Questions << AText;
      return Answers.isEmpty() ? false : Answers.takeFirst();
    };
    Actions->Ui.CheckExecuteRight = [this](int32_t ACode) {
      // Logged before the refusal is raised, so a refused code shows up in RightChecks too.
      RightChecks.push_back(ACode);
      if (Refused.contains(ACode))
        ZEF_RAISE(EUserRightException, QString::fromUtf8("Önnek nincs jogosultsága végrehajtani a funkciót!"));
    };
    Actions->Ui.StartDetached = [](const QString &, const QStringList &, const QString &, const QStringList &) {
      // ADD_FAILURE marks the test as failed but lets it run on; a test that expects a program
      // start has to put in its own hook.
      ADD_FAILURE() << "no program is started by this test";
      return false;
    };
    Actions->Ui.OpenUrl = [](const QString &) { return true; };
    Actions->Ui.OpenFile = [](const QString &, const QString &) { return true; };
  }

  void TearDown() override
  {
    // The action list goes first, while the commands and modules are still registered.
    Actions.reset();
    for (const QString &name : RegisteredCommands)
      TMainCommandRegistry::Instance().Unregister(name);
    zef::zefuiModules().TruncateTo(ModuleCount);
  }

  // Registers a command that records its arguments (as text) and gives AResult.
  void Record(const QString &AName, QStringList &ALog, zef::Variant AResult = zef::Variant(true),
              std::function<void(QList<zef::Variant> &)> AEffect = {})
  {
    RegisteredCommands << AName;
    // ALog is held by reference and must outlive every call of the command; the other values are
    // copies.
    TMainCommandRegistry::Instance().Register(AName, [&ALog, AName, AResult, AEffect](QList<zef::Variant> &AArgs) {
      QStringList parts;
      for (const zef::Variant &v : AArgs)
        parts << (v.IsNull() ? QStringLiteral("null") : v.AsString());
      // Arguments "A" and null on a command Open give "Open(A,null)". The entry is written before
      // AEffect runs, so it shows the arguments as they came in, not as the effect leaves them.
      ALog << AName + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
      if (AEffect)
        AEffect(AArgs);
      return AResult;
    });
  }

  // Builds the same "kind|text" form that the ShowMessage hook stores, so the result can be
  // compared directly with an entry of Messages.
  static QString Msg(zef::TzefDialogKind AKind, const char *AText)
  {
    return QString::number(int(AKind)) + QLatin1Char('|') + QString::fromUtf8(AText);
  }
};

} // namespace orvena::test
