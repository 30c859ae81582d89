/*
 * Fills the edit dialog's content area with a tab control and registers it as the dockable
 * control. The derived constructor extends the inherited options and captions the first page,
 * which has none until then.
 */
#include "frm_basedbpagecontroldialog.h"

#include <QVBoxLayout>

using namespace zef;

Tfrm_BASEDBPAGECONTROLDIALOG::Tfrm_BASEDBPAGECONTROLDIALOG(QWidget *AOwner) : Tfrm_BASEDBDIALOG(AOwner)
{
  auto *layout = new QVBoxLayout(pnl_CLIENT);
  layout->setContentsMargins(0, 0, 0, 0);
  pc_DBDIALOG = new QTabWidget(pnl_CLIENT);
  pc_DBDIALOG->setObjectName(QStringLiteral("pc_DBDIALOG"));
  ts_DEFAULT = new QWidget(pc_DBDIALOG);
  ts_DEFAULT->setObjectName(QStringLiteral("ts_DEFAULT"));
  pc_DBDIALOG->addTab(ts_DEFAULT, QString());
  layout->addWidget(pc_DBDIALOG);
  DBProperties()->DockableControl = pc_DBDIALOG;
}

void Tfrm_BASEDBPAGECONTROLDIALOG::Loaded()
{
  // The inherited step runs first, so the first page wins over a page selected there.
  Tfrm_BASEDBDIALOG::Loaded();
  if (pc_DBDIALOG->count() > 0)
    pc_DBDIALOG->setCurrentIndex(0);
}

Tfrm_EBASEDBPAGECONTROLDIALOG::Tfrm_EBASEDBPAGECONTROLDIALOG(QWidget *AOwner) : Tfrm_BASEDBPAGECONTROLDIALOG(AOwner)
{
  TzefuiDBDialogProperties *p = DBProperties();
  p->Options.Include(zef::TzefuiOption::doEnableZoomControl);
  // The set is read, extended and written back, which keeps the transaction and question options
  // of the base dialog.
  TzefuiDBOptions db = p->DBOptions();
  db.Include(TzefuiDBOption::dudRefreshAfterCommit);
  p->SetDBOptions(db);
  pc_DBDIALOG->setTabText(pc_DBDIALOG->indexOf(ts_DEFAULT), QStringLiteral("Általános"));
}
