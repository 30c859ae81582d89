/*
 * Fills the edit dialog's content area with one group box and registers it as the dockable
 * control; the derived constructor extends the inherited options.
 */
#include "frm_basedbpaneldialog.h"

#include <QGroupBox>
#include <QVBoxLayout>

using namespace zef;

Tfrm_BASEDBPANELDIALOG::Tfrm_BASEDBPANELDIALOG(QWidget *AOwner) : Tfrm_BASEDBDIALOG(AOwner)
{
  auto *layout = new QVBoxLayout(pnl_CLIENT);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *box = new QGroupBox(pnl_CLIENT);
  pnl_DBDIALOG = box;
  pnl_DBDIALOG->setObjectName(QStringLiteral("pnl_DBDIALOG"));
  layout->addWidget(pnl_DBDIALOG);
  DBProperties()->DockableControl = pnl_DBDIALOG;
}

Tfrm_EBASEDBPANELDIALOG::Tfrm_EBASEDBPANELDIALOG(QWidget *AOwner) : Tfrm_BASEDBPANELDIALOG(AOwner)
{
  TzefuiDBDialogProperties *p = DBProperties();
  p->Options.Include(zef::TzefuiOption::doEnableZoomControl);
  // Works on a copy, so the added option takes effect only through SetDBOptions.
  TzefuiDBOptions db = p->DBOptions();
  db.Include(TzefuiDBOption::dudRefreshAfterCommit);
  p->SetDBOptions(db);
}
