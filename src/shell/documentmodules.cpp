/*
 * Connects the document server form and the document manager form to the shell, which reaches them
 * through interfaces, hooks and named commands. Register fills those slots and Unregister empties
 * them, while two adapter classes pass the calls on to the forms. The window made last is
 * remembered in a pair of statics, so that hooks and commands, which carry no window, can find it
 * and do nothing when there is none.
 */
#include "documentmodules.h"

#include "dm_datacommon.h"
#include "docmanagerbinding.h"
#include "mainactions.h"
#include "mainwindowhooks.h"

#include "common/frm_docmanager.h"
#include "common/frm_documentumserver.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QPointer>

using zef::Variant;

namespace {

class TDocumentServer : public IDocumentServer
{
public:
  bool LoadServerParams(TDocumentServerParams &AParams) override
  {
    // Loading comes first, because the values copied below are read from the form instance
    // afterwards. AParams is reset in between, so nothing of the caller's old content remains.
    const bool found = Tfrm_DOCUMENTUMSERVER::LoadServerParams();
    const Tfrm_DOCUMENTUMSERVER *s = Tfrm_DOCUMENTUMSERVER::Instance();
    AParams = TDocumentServerParams();
    AParams.DatabaseMissing = s->DatabaseMissing();
    AParams.SharedServer = s->SharedServer();
    AParams.ShareName = s->SharedName();
    AParams.PhysicalPath = s->PhySicalPath();
    // The two enums are separate types, so the states are mapped by name; any state other than
    // these two is reported as not initialized.
    switch (s->ServerState()) {
    case TDocServerState::dssOk:
      AParams.State = TDocumentServerState::dssOk;
      break;
    case TDocServerState::dssPathNotFound:
      AParams.State = TDocumentServerState::dssPathNotFound;
      break;
    default:
      AParams.State = TDocumentServerState::dssNotInitialized;
      break;
    }
    return found;
  }
  void Setup() override { Tfrm_DOCUMENTUMSERVER::Setup(); }
};

TDocumentServer &Server()
{
  static TDocumentServer server;
  return server;
}

class TDocManagerWindow;
// Follows the form of the current window. The form can be deleted by its Qt parent while the
// wrapper still exists, which the plain pointer in Current() would not show.
QPointer<QObject> &CurrentGuard()
{
  static QPointer<QObject> guard;
  return guard;
}
TDocManagerWindow *&Current()
{
  static TDocManagerWindow *current = nullptr;
  return current;
}

// The document window as the binding sees it.
class TDocManagerWindow : public IDocManagerWindow
{
public:
  // The form is released into a QPointer, which owns nothing: it is deleted either by the
  // destructor below or by the parent it is docked into, whichever comes first.
  TDocManagerWindow() : FForm(zef::ZefuiCreateForm<Tfrm_DOCMANAGER>().release())
  {
    FForm->dm_CLIENT->OnChangeSortParams = [this] {
      if (OnSortChanged)
        OnSortChanged(FForm->DocSort(), FForm->DocSortDirection());
    };
    Current() = this;
    CurrentGuard() = FForm.data();
  }
  ~TDocManagerWindow() override
  {
    // A newer window may have taken the place already; its entry must then stay.
    if (Current() == this)
      Current() = nullptr;
    delete FForm.data(); // gone already when its parent took it
  }
  Tfrm_DOCMANAGER *Form() const { return FForm; }

  QWidget *Widget() override { return FForm; }
  void SetUserID(int AUserID) override
  {
    if (FForm)
      FForm->SetUserID(AUserID);
  }
  void PrepareDocManager() override
  {
    if (FForm)
      FForm->dm_CLIENT->DocManager()->PrepareDocManager();
  }
  void BeginUpdate() override
  {
    if (FForm)
      FForm->BeginUpdate();
  }
  void EndUpdate() override
  {
    if (FForm)
      FForm->EndUpdate();
  }
  void Clear() override
  {
    if (FForm)
      FForm->Clear();
  }
  // Unlike the calls above, the setters from here to SetSort use the form without a test, so they
  // need a living form.
  void SetDataSource(zef::TzefDataSource *ADataSource) override { FForm->SetDataSource(ADataSource); }
  void SetKeyFields(const QString &AKeyFieldNames) override { FForm->SetKeyFields(AKeyFieldNames); }
  void SetTableName(const QString &ATableName) override { FForm->SetTableName(ATableName); }
  void SetSort(int ADocSort, int ADocSortDirection) override
  {
    zef::TzefDocManagerControl *c = FForm->dm_CLIENT;
    c->BeginSortUpdate();
    FForm->SetDocSort(ADocSort);
    FForm->SetDocSortDirection(ADocSortDirection);
    c->EndSortUpdate();
  }
  // Each of the three tests includes the one before it, so asking for the data source is valid
  // even when there is no form.
  bool HasClient() const override { return FForm && FForm->dm_CLIENT; }
  bool HasStore() const override { return HasClient() && FForm->dm_CLIENT->DocManager(); }
  bool HasStoreDataSource() const override { return HasStore() && FForm->DataSource(); }

private:
  QPointer<Tfrm_DOCMANAGER> FForm;
};

Tfrm_DOCMANAGER *CurrentForm()
{
  return Current() && CurrentGuard() ? Current()->Form() : nullptr;
}

} // namespace

IDocManagerWindow *TDocumentModules::CurrentManager() { return CurrentGuard() ? Current() : nullptr; }

void TDocumentModules::Register()
{
  Tdm_DataCommon::DocumentServer = &Server();
  TDocManagerBinding::Factory() = [] { return std::make_unique<TDocManagerWindow>(); };
  TMainWindowHooks &hooks = MainWindowHooks();
  // The hooks look the window up at each call instead of capturing it, since they are registered
  // before one exists. A user set before that is not lost: the binding passes the user ID itself
  // when it creates the window.
  hooks.DocManagerSetUser = [](int AUserID) {
    if (Tfrm_DOCMANAGER *f = CurrentForm())
      f->SetUserID(AUserID);
  };
  hooks.DocManagerResetStore = [] {
    if (Tfrm_DOCMANAGER *f = CurrentForm())
      f->dm_CLIENT->DocManager()->ClearPreparedFlag();
  };
  TMainCommandRegistry &r = TMainCommandRegistry::Instance();
  r.Register(QStringLiteral("Tfrm_DOCUMENTUMSERVER.Setup"), [](QList<Variant> &) {
    Tfrm_DOCUMENTUMSERVER::Setup();
    return Variant(true);
  });
  r.Register(QStringLiteral("DocManager.SetLocalFileStoreRootPath"), [](QList<Variant> &) {
    // Without a window there is nothing to update, and the command still returns true.
    if (Tfrm_DOCMANAGER *f = CurrentForm())
      f->SetLocalFileStoreRootPath();
    return Variant(true);
  });
}

void TDocumentModules::Unregister()
{
  TMainCommandRegistry &r = TMainCommandRegistry::Instance();
  r.Unregister(QStringLiteral("Tfrm_DOCUMENTUMSERVER.Setup"));
  r.Unregister(QStringLiteral("DocManager.SetLocalFileStoreRootPath"));
  MainWindowHooks().DocManagerSetUser = {};
  MainWindowHooks().DocManagerResetStore = {};
  // Stops new windows from being made; one that is already docked stays with its binding.
  TDocManagerBinding::Factory() = {};
  // Only the own server is taken out; another one put there since is kept.
  if (Tdm_DataCommon::DocumentServer == &Server())
    Tdm_DataCommon::DocumentServer = nullptr;
  // Comes last, when the commands and the server pointer that lead to this instance are gone.
  Tfrm_DOCUMENTUMSERVER::FreeInstance();
}
