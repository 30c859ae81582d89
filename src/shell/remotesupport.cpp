/*
 * Answers the remote-support command with a message only. Register binds the command name to a
 * handler that calls Execute and returns a default variant; Unregister has to use the same name.
 */
#include "remotesupport.h"

#include "mainactions.h"

#include "zef/common/dialogs.h"

const char *const TRemoteSupport::SNotAvailableHere = "A távsegítség ezen a rendszeren nem érhető el.";

void TRemoteSupport::Execute()
{
  zef::ShowMessageOK(QString::fromUtf8(SNotAvailableHere), zef::TzefDialogKind::dkInformation);
}

void TRemoteSupport::Register()
{
  TMainCommandRegistry::Instance().Register(QStringLiteral("RemoteSupport"), [](QList<zef::Variant> &) {
    Execute();
    return zef::Variant();
  });
}

void TRemoteSupport::Unregister() { TMainCommandRegistry::Instance().Unregister(QStringLiteral("RemoteSupport")); }
