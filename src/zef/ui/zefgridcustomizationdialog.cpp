/*
 * Fills a list from the grid's header and writes the user's choices back to the grid. Each list
 * item stores its column's logical index, so it can change place in the list and still name its
 * column. Ticking and moving touch list items alone; the grid changes in Apply, which OK runs
 * before closing, so Cancel leaves the grid as it was.
 */
#include "zefgridcustomizationdialog.h"

#include "zefcontrolpacktexts.h"
#include "zefgrid.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zef {

// AGrid must not be null: its header and model are read here, and it becomes the parent when
// AParent is null.
TzefGridCustomizationDialog::TzefGridCustomizationDialog(TzefGrid *AGrid, QWidget *AParent)
    : QDialog(AParent ? AParent : AGrid), FGrid(AGrid)
{
  setObjectName(QStringLiteral("dlg_GRIDCUSTOMIZATION"));
  setWindowTitle(ZefuiText("grid", "Customization"));
  auto *lay = new QVBoxLayout(this);
  lay->addWidget(new QLabel(ZefuiText("grid", "Columns"), this));
  auto *row = new QHBoxLayout;
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("lb_COLUMNS"));
  row->addWidget(FList);
  auto *side = new QVBoxLayout;
  FUp = new QPushButton(QStringLiteral("Fel"), this);
  FUp->setObjectName(QStringLiteral("btn_UP"));
  FDown = new QPushButton(QStringLiteral("Le"), this);
  FDown->setObjectName(QStringLiteral("btn_DOWN"));
  side->addWidget(FUp);
  side->addWidget(FDown);
  side->addStretch();
  row->addLayout(side);
  lay->addLayout(row);
  auto *buttons = new QDialogButtonBox(this);
  QPushButton *ok = buttons->addButton(ZefuiText("filter", "OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("OK"));
  buttons->addButton(ZefuiText("filter", "Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("Cancel"));
  lay->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Apply();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FUp, &QPushButton::clicked, this, [this] { MoveCurrent(-1); });
  connect(FDown, &QPushButton::clicked, this, [this] { MoveCurrent(1); });

  const QHeaderView *h = FGrid->View()->horizontalHeader();
  for (int v = 0; v < h->count(); ++v) {
    // v is the place in the header and c the logical index. Hidden sections are counted too, so
    // columns switched off earlier are still listed and can be ticked again.
    const int c = h->logicalIndex(v);
    if (c < 0 || c >= FGrid->ColumnCount() || !FGrid->Column(c).VisibleForCustomization ||
        c == FGrid->PreviewColumn())
      continue;
    auto *item = new QListWidgetItem(FGrid->Model()->ColumnCaption(c), FList); // owned by the list
    item->setData(Qt::UserRole, c);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(FGrid->Column(c).Visible ? Qt::Checked : Qt::Unchecked);
  }
  if (FList->count() > 0)
    FList->setCurrentRow(0);
}

void TzefGridCustomizationDialog::MoveCurrent(int ADelta)
{
  const int row = FList->currentRow();
  const int to = row + ADelta;
  if (row < 0 || to < 0 || to >= FList->count())
    return;
  // takeItem hands the item over without deleting it, so its tick and stored index survive until
  // insertItem gives it back to the list. With three entries, moving row 1 down takes it out and
  // inserts it at 2, the new end.
  QListWidgetItem *item = FList->takeItem(row);
  FList->insertItem(to, item);
  FList->setCurrentRow(to);
}

void TzefGridCustomizationDialog::Apply()
{
  // A hidden section reports size 0, so it is passed over below and keeps the Width it had.
  QHeaderView *h = FGrid->View()->horizontalHeader();
  // Keep the widths the user dragged: the column list is applied to the view again.
  for (int c = 0; c < FGrid->ColumnCount(); ++c)
    if (!h->isSectionHidden(c) && h->sectionSize(c) > 0)
      FGrid->Column(c).Width = h->sectionSize(c);
  std::vector<int> order, places;
  for (int i = 0; i < FList->count(); ++i) {
    const int c = FList->item(i)->data(Qt::UserRole).toInt();
    FGrid->Column(c).Visible = FList->item(i)->checkState() == Qt::Checked;
    order.push_back(c);
    places.push_back(h->visualIndex(c));
  }
  FGrid->ColumnsChanged();
  // The listed columns take the places they held, in the list's order; the others stay.
  std::sort(places.begin(), places.end());
  for (size_t i = 0; i < order.size(); ++i)
    h->moveSection(h->visualIndex(order[i]), places[i]);
}

} // namespace zef
