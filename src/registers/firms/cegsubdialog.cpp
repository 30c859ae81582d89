/*
 * Creates a registered dialog by class name, passes it its mode and data module through global
 * variables, and runs it modally; a small helper turns key and text pairs into combo items.
 */
#include "cegsubdialog.h"

#include "dm_ceg.h"

#include "zef/common/dialogs.h"
#include "zef/ui/zefui_frm_basedbdialog.h"
#include "zef/ui/zefuimodules.h"

#include <QDialog>

bool RunCegSubDialog(const QString &AClassName, QObject *ADataModule, QWidget *AOwner)
{
  auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(zef::zefuiModules().GetItemByName(AClassName));
  if (!info) {
    zef::ShowMessageOK(QStringLiteral("Ez a modul még nem érhető el: %1").arg(AClassName), zef::TzefDialogKind::dkWarning);
    return false;
  }
  zef::ZefuiNextDialogMode = zef::TzefuiDialogMode::dmEdit;
  zef::ZefuiNextDataModule = ADataModule;
  std::unique_ptr<QWidget> w;
  try {
    w = info->ModuleClass.Create();
  } catch (...) {
    // The global must not keep pointing at the data module when creation fails, or the next dialog
    // would pick it up.
    zef::ZefuiNextDataModule = nullptr;
    throw;
  }
  zef::ZefuiNextDataModule = nullptr;
  auto *d = qobject_cast<QDialog *>(w.get());
  if (!d)
    return false;
  // The window flags are passed on because a plain setParent would embed the dialog in its owner.
  // The unique_ptr still deletes it on return.
  if (AOwner)
    d->setParent(AOwner, d->windowFlags() | Qt::Dialog);
  return d->exec() == QDialog::Accepted;
}

TRegisterDBComboBox::TItems CegChoiceItems(const std::vector<std::pair<int, QString>> &AChoices)
{
  TRegisterDBComboBox::TItems items;
  for (const auto &[key, text] : AChoices)
    items.emplace_back(zef::Variant(key), text);
  return items;
}
