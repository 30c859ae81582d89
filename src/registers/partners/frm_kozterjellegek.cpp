/*
 * Builds the list of public-space types from a spec and adds a second command to its delete
 * button, which removes duplicates through Tdm_KOZTERJELLEGEK. That command follows the enabled
 * state of the normal delete, so whatever blocks deleting blocks it too. Errors of the duplicate
 * removal are shown to the user in a message.
 */
#include "frm_kozterjellegek.h"

#include "dm_kozterjellegek.h"
#include "registers/registerwindowsetup.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/common/exceptiontext.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

Tfrm_KOZTERJELLEGEK::Tfrm_KOZTERJELLEGEK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_KOZTERJELLEGEK"));
  setWindowTitle(QStringLiteral("Közterület jellegek"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_KOZTERJELLEGEK");
  spec.SegmentName = QStringLiteral("KOZTERJELLEGEK");
  spec.DataSourceName = QStringLiteral("ds_KOZTERJELLEGEK");
  spec.KeyFields = QStringLiteral("KOZTERJELLEG_ID");
  spec.Columns = {
      {"KOZTERJELLEG_ID", QStringLiteral("Kód"), 60, false},
      {"MEGNEVEZES", QStringLiteral("Megnevezés"), 220}};
  spec.RightCode = Tdm_KOZTERJELLEGEK::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_KOZTERJELLEGMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("KOZTERJELLEGEK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  // The delete button's menu: the standard delete and the removal of duplicates.
  a_DELETEDUPLICATE = new QAction(QStringLiteral("Ismétlődések kiszűrése"), this);
  a_DELETEDUPLICATE->setObjectName(QStringLiteral("a_DELETEDUPLICATE"));
  a_DELETEDUPLICATE->setToolTip(QStringLiteral("Többszörösen felvitt tételek megszüntetése"));
  connect(a_DELETEDUPLICATE, &QAction::triggered, this, [this] {
    auto *dm = qobject_cast<Tdm_KOZTERJELLEGEK *>(DBProperties()->DataModule());
    if (!dm)
      return;
    // Qt doesn't support exceptions leaving a slot, so a zef::Exception is caught here and turned
    // into a message.
    try {
      dm->DeleteDuplicates();
    } catch (const zef::Exception &e) {
      zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
    }
  });
  // QAction has this one signal for any change of its properties, so the enabled state is simply
  // copied each time.
  connect(a_DB_DELETE, &QAction::changed, a_DELETEDUPLICATE,
          [this] { a_DELETEDUPLICATE->setEnabled(a_DB_DELETE->isEnabled()); });
  // The signal reports later changes only; the state at this moment has to be copied once by hand.
  a_DELETEDUPLICATE->setEnabled(a_DB_DELETE->isEnabled());
  // setMenu() doesn't take ownership, so the button is made the menu's parent.
  auto *menu = new QMenu(btn_DELETE);
  menu->addAction(a_DB_DELETE);
  menu->addAction(a_DELETEDUPLICATE);
  btn_DELETE->setMenu(menu);
  // The button keeps its own click action, and only the arrow beside it opens the menu.
  btn_DELETE->setPopupMode(QToolButton::MenuButtonPopup);
}

void Tfrm_KOZTERJELLEGEK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
