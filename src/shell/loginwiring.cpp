/*
 * Gives the login units the main data module's statement store and callbacks, and takes them away
 * again; the callbacks hold a plain pointer, so they must be disconnected before the module is
 * freed.
 */
#include "loginwiring.h"

#include "dm_main.h"
#include "frm_login.h"
#include "loginchecker.h"
#include "shellsql.h"

void ConnectShellLoginUnits(Tdm_MAIN &ADataModule)
{
  Tdm_MAIN *dm = &ADataModule;
  SetShellSQLStore(&dm->gs_MAIN());
  Tfrm_LOGIN::OpenDatabase = [dm](int AIndex, QString &AError) { return dm->OpenDatabase(AIndex, AError); };
  Tfrm_LOGIN::AddNewDatabase = [dm](bool AUsePort3050) { return dm->AddNewDatabase(AUsePort3050); };
  TLoginLog::OnSendEvent = [dm](const QString &AEvent) { dm->SendEvent(AEvent); };
}

void DisconnectShellLoginUnits()
{
  TLoginLog::OnSendEvent = {};
  Tfrm_LOGIN::AddNewDatabase = {};
  Tfrm_LOGIN::OpenDatabase = {};
  SetShellSQLStore(nullptr);
}
