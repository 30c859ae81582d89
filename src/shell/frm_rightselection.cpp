/*
 * Shows a modal tree of rights and hands back the code of the one picked. The constructor builds
 * the tree from Tdm_RIGHTS::AllRights and stores each RightID in its item's user data, from which
 * FocusedRight reads it back. SelectRight is the entry point: it runs the dialog and writes to the
 * caller's ARightID only after OK.
 */
#include "frm_rightselection.h"

#include "dm_rights.h"

#include "zef/common/modalresults.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

Tfrm_RIGHTSELECTION::Tfrm_RIGHTSELECTION(Tdm_RIGHTS &ARights, QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_RIGHTSELECTION"));
  SetCaption(QStringLiteral("Válasszon"));
  btn_OK->setText(QStringLiteral("Választ"));
  resize(460, 520);
  auto *layout = new QVBoxLayout(pnl_DIALOG);
  layout->setContentsMargins(0, 0, 0, 0);
  tl_RIGHTS = new QTreeWidget(pnl_DIALOG);
  tl_RIGHTS->setObjectName(QStringLiteral("tl_RIGHTS"));
  tl_RIGHTS->setHeaderLabels({QStringLiteral("Megnevezés")});
  layout->addWidget(tl_RIGHTS);

  const std::vector<TRightRow> rights = ARights.AllRights();
  std::map<int, QTreeWidgetItem *> items;
  for (const TRightRow &r : rights) {
    auto *item = new QTreeWidgetItem({r.Description});
    item->setData(0, Qt::UserRole, r.RightID);
    items[r.RightID] = item;
  }
  // Linking waits for a second pass because a child row may come before its parent. A row with
  // ParentID -1, an unknown parent or itself as parent goes to the top level instead.
  for (const TRightRow &r : rights) {
    auto parent = items.find(r.ParentID);
    if (r.ParentID != -1 && parent != items.end() && parent->first != r.RightID)
      parent->second->addChild(items[r.RightID]);
    else
      tl_RIGHTS->addTopLevelItem(items[r.RightID]);
  }
  if (tl_RIGHTS->topLevelItemCount() > 0)
    tl_RIGHTS->setCurrentItem(tl_RIGHTS->topLevelItem(0));
  connect(tl_RIGHTS, &QTreeWidget::itemDoubleClicked, this, [this] { btn_OK->click(); });
}

int Tfrm_RIGHTSELECTION::FocusedRight() const
{
  QTreeWidgetItem *item = tl_RIGHTS->currentItem();
  return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

bool Tfrm_RIGHTSELECTION::SelectRight(Tdm_RIGHTS &ARights, bool AFunctions, int &ARightID)
{
  Q_UNUSED(AFunctions);
  auto dlg = zef::ZefuiCreateForm<Tfrm_RIGHTSELECTION>(ARights);
  if (dlg->exec() != zef::mrOk || !dlg->tl_RIGHTS->currentItem())
    return false;
  ARightID = dlg->FocusedRight();
  return true;
}
