/*
 * Gives callers one current statement store and its shared parameters, either a store handed in or
 * a private one built on first use. All access goes through ShellSQLStore, so a handover takes
 * effect at the next call.
 */
#include "shellsql.h"

#include "zef/database/zefcontrollersqlstoreexecutor.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <memory>

namespace {

struct OwnStore
{
  zef::TzefControllerSQLStoreExecutor Executor{nullptr}; // the main controller at each call
  zef::TzefSQLCommonParams Params;
  // Declared last so that it is destroyed first, while the executor and the parameters it points
  // to still exist.
  zef::TzefSQLGroupedStore Store;

  OwnStore()
  {
    Store.SetDatabaseController(&Executor);
    Store.SetCommonParams(&Params);
    Store.LoadBuiltInStatements();
  }
};

OwnStore &ownStore()
{
  static OwnStore store;
  return store;
}

zef::TzefSQLGroupedStore *GStore = nullptr;

} // namespace

zef::TzefSQLGroupedStore &ShellSQLStore()
{
  return GStore ? *GStore : ownStore().Store;
}

void SetShellSQLStore(zef::TzefSQLGroupedStore *AStore)
{
  GStore = AStore;
}

zef::TzefSQLCommonParams &ShellCommonParams()
{
  zef::TzefSQLGroupedStore &store = ShellSQLStore();
  // A store handed in without a parameter set borrows the private one, so values set there before
  // the handover remain visible.
  if (!store.CommonParams())
    store.SetCommonParams(&ownStore().Params);
  return *store.CommonParams();
}

void SetShellCommonParam(const QString &AName, const zef::Variant &AValue)
{
  zef::TzefSQLCommonParams &params = ShellCommonParams();
  if (zef::TzefSQLParam *p = params.GetitemByname(AName))
    p->SetValue(AValue);
  else
    params.Parameters().Add(AName, AValue);
}
