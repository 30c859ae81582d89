/*
 * Sets up the list window of the asset groups from a description, as a register list, but replaces
 * the delete action with its own. DeleteCsoport has the data module check and delete the group,
 * asks for confirmation in between and reopens the list. RegisterModule registers the data module,
 * the window and the dialog under the class names used in the description.
 */
#include "frm_befeszkcsoport.h"

#include "dm_befeszkcsoport.h"
#include "frm_befeszkcsoportmod.h"

#include "registers/registerwindowsetup.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuimodules.h"
#include "zef/common/exceptiontext.h"

Tfrm_BefeszkCsoport::Tfrm_BefeszkCsoport(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_BefeszkCsoport"));
  setWindowTitle(QStringLiteral("Befektetett eszközök csoportjai"));
  // Questions and errors go through these two members, so the dialogs can be replaced without
  // changing DeleteCsoport.
  Ask = [](const QString &AText) { return zef::AskYesNo(AText); };
  ShowError = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkError); };
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_BefeszkCsoport");
  spec.SegmentName = QStringLiteral("BEFESZK_CSOPORT");
  spec.DataSourceName = QStringLiteral("ds_Csoport");
  spec.KeyFields = QStringLiteral("ID");
  spec.Columns = {{"AZONOSITO", QStringLiteral("Azonosító"), 90},
                  {"MEGNEVEZES", QStringLiteral("Megnevezés"), 260},
                  {"FOCSOPORT_MEGNEVEZES", QStringLiteral("Főcsoport"), 220}};
  spec.RightCode = Tdm_BefeszkCsoport::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_BefeszkCsoportMod");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("BEFESZK_CSOPORT")};
  spec.SearchFields = {{"AZONOSITO", QStringLiteral("Azonosító")}, {"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  seg_MAIN->OnActionDelete = [this](QAction *, bool &AHandled) { AHandled = DeleteCsoport(); };
}

void Tfrm_BefeszkCsoport::RegisterModule()
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  if (!modules.GetItemByName(QStringLiteral("Tdm_BefeszkCsoport")))
    modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_BefeszkCsoport>(), &dm_BefeszkCsoport);
  if (!modules.GetItemByName(QStringLiteral("Tfrm_BefeszkCsoport")))
    modules.RegisterModule<Tfrm_BefeszkCsoport>(QStringLiteral("a_BEFESZK_CSOPORT"), Tdm_BefeszkCsoport::RightCode);
  if (!modules.GetItemByName(QStringLiteral("Tfrm_BefeszkCsoportMod")))
    modules.RegisterModule<Tfrm_BefeszkCsoportMod>(QString(), -7000);
}

void Tfrm_BefeszkCsoport::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}

// Returns true only after the group is deleted and the list reopened. No current row, a declined
// question or a caught error gives false.
bool Tfrm_BefeszkCsoport::DeleteCsoport()
{
  auto *dm = qobject_cast<Tdm_BefeszkCsoport *>(DBProperties()->DataModule());
  zef::TzefDataSet *ds = dm ? dm->uds_Csoport() : nullptr;
  if (!ds || !ds->Active() || ds->IsEmpty())
    return false;
  const int id = ds->FieldByName(QStringLiteral("ID")).AsInteger();
  try {
    // Checked before asking, so the user does not confirm a deletion that is then refused.
    dm->CheckDelete(id);
    if (!Ask(QStringLiteral("Valóban törli a kijelölt csoportot?")))
      return false;
    dm->DeleteCsoport(id);
    // The deletion goes through the data module by ID and not through this dataset, so the list is
    // read again to drop the row.
    ds->Close();
    ds->Open();
    return true;
  } catch (const zef::Exception &e) {
    // Only zef::Exception is shown as a message; an exception of another type passes on to the
    // caller.
    ShowError(zef::UserTextOf(e));
    return false;
  }
}
