/*
 * Builds the settings dialog: a tree of registered pages on the left and, on the right, either a
 * hint or the one page that exists at the moment. Pages come from a process-wide registry that
 * must be filled before the dialog is constructed, because the tree is built once. Moving to
 * another node saves and deletes the old page before the new one is created and loaded, so at most
 * one page is alive. Pages write to working copies, which ShowOptionsDialog hands back to the live
 * objects only after OK.
 */
#include "frm_options.h"

#include "frame_optionsbase.h"

#include "zef/common/modalresults.h"
#include "zef/common/unhandledexception.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// A function-local static is constructed on first use, so a page can be registered even while
// other units are still initialising their globals.
std::vector<TPage> &Registry()
{
  static std::vector<TPage> pages;
  return pages;
}

// The pointer leads into the registry's vector, so it is good only until a page is registered or
// removed.
const TPage *FindPage(int AID)
{
  for (const TPage &p : Registry())
    if (p.ID == AID)
      return &p;
  return nullptr;
}

constexpr int kPageIdRole = Qt::UserRole + 1;

} // namespace

void Tfrm_OPTIONS::RegisterPage(int AID, int AParentID, const QString &ACaption, TOptionFrameClass APageClass)
{
  // The first registration of an ID wins; a later one changes neither its caption nor its parent.
  if (FindPage(AID))
    return;
  Registry().push_back(TPage{AID, AParentID, ACaption, std::move(APageClass)});
}

void Tfrm_OPTIONS::UnregisterPage(int AID)
{
  std::erase_if(Registry(), [AID](const TPage &p) { return p.ID == AID; });
}

const std::vector<TPage> &Tfrm_OPTIONS::Pages()
{
  return Registry();
}

Tfrm_OPTIONS::Tfrm_OPTIONS(QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_OPTIONS"));
  SetCaption(QStringLiteral("Program paraméterek"));
  resize(900, 620);

  auto *layout = new QHBoxLayout(pnl_DIALOG);
  layout->setContentsMargins(0, 0, 0, 0);
  spl_OPTIONS = new QSplitter(Qt::Horizontal, pnl_DIALOG);
  spl_OPTIONS->setObjectName(QStringLiteral("spl_OPTIONS"));
  layout->addWidget(spl_OPTIONS);

  tv_OPTIONS = new QTreeWidget(spl_OPTIONS);
  tv_OPTIONS->setObjectName(QStringLiteral("tv_OPTIONS"));
  tv_OPTIONS->setHeaderHidden(true);
  tv_OPTIONS->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tv_OPTIONS->setSelectionMode(QAbstractItemView::SingleSelection);
  tv_OPTIONS->setMinimumWidth(230);

  pc_OPTIONS = new QTabWidget(spl_OPTIONS);
  pc_OPTIONS->setObjectName(QStringLiteral("pc_OPTIONS"));
  ts_DEFAULT = new QWidget;
  ts_DEFAULT->setObjectName(QStringLiteral("ts_DEFAULT"));
  pc_OPTIONS->addTab(ts_DEFAULT, QString());
  auto *tab = new QVBoxLayout(ts_DEFAULT);
  tab->setContentsMargins(0, 0, 0, 0);
  lb_NOPAGE = new QLabel(QStringLiteral("Kérem válasszon az alcsoportok közül a bal oldali paraméterfán!"), ts_DEFAULT);
  lb_NOPAGE->setObjectName(QStringLiteral("lb_NOPAGE"));
  QFont bold = lb_NOPAGE->font();
  bold.setBold(true);
  lb_NOPAGE->setFont(bold);
  lb_NOPAGE->setAlignment(Qt::AlignCenter);
  lb_NOPAGE->setWordWrap(true);
  tab->addWidget(lb_NOPAGE);
  sb_PAGE = new QScrollArea(ts_DEFAULT);
  sb_PAGE->setObjectName(QStringLiteral("sb_PAGE"));
  sb_PAGE->setWidgetResizable(true);
  sb_PAGE->setFrameShape(QFrame::NoFrame);
  tab->addWidget(sb_PAGE, 1);
  sb_PAGE->hide();

  spl_OPTIONS->setStretchFactor(0, 0);
  spl_OPTIONS->setStretchFactor(1, 1);
  spl_OPTIONS->setSizes({250, 650});

  // OK first saves the shown page; a refusal keeps the dialog open.
  disconnect(btn_OK, nullptr, this, nullptr);
  connect(btn_OK, &QPushButton::clicked, this, &Tfrm_OPTIONS::oe_OK);
  // Cancel ends without saving the shown page (the base's handler).

  BuildTree();
  // Connected only after the tree is built, so filling it shows no page. Selecting the first node
  // then runs NodeChanged, which means the constructor already creates and loads a page.
  connect(tv_OPTIONS, &QTreeWidget::currentItemChanged, this, &Tfrm_OPTIONS::NodeChanged);
  if (tv_OPTIONS->topLevelItemCount() > 0)
    tv_OPTIONS->setCurrentItem(tv_OPTIONS->topLevelItem(0));
  else
    ShowNode(nullptr);
}

Tfrm_OPTIONS::~Tfrm_OPTIONS()
{
  // The page goes without saving.
  FreePage();
}

// Returns the page's node, making its ancestors first, so registration order does not matter. If
// page 5 with parent 2 is registered before page 2, the recursion makes node 2, then 5 under it;
// when BuildTree reaches page 2 it finds the existing node.
QTreeWidgetItem *Tfrm_OPTIONS::NodeFor(const TPage &APage, std::vector<QTreeWidgetItem *> &ANodes)
{
  for (QTreeWidgetItem *n : ANodes)
    if (n->data(0, kPageIdRole).toInt() == APage.ID)
      return n;
  QTreeWidgetItem *parent = nullptr;
  // A parent ID below 1, one that is not registered, or the page's own ID puts the node at the top
  // level.
  if (APage.ParentID >= 1)
    if (const TPage *p = FindPage(APage.ParentID); p && p->ID != APage.ID)
      parent = NodeFor(*p, ANodes);
  auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tv_OPTIONS);
  node->setText(0, APage.Caption);
  node->setData(0, kPageIdRole, APage.ID);
  ANodes.push_back(node);
  return node;
}

void Tfrm_OPTIONS::BuildTree()
{
  if (Registry().empty())
    return;
  std::vector<QTreeWidgetItem *> nodes;
  for (const TPage &p : Registry())
    NodeFor(p, nodes);
  tv_OPTIONS->expandAll();
}

QTreeWidgetItem *Tfrm_OPTIONS::NodeOf(int AID) const
{
  for (QTreeWidgetItemIterator it(tv_OPTIONS); *it; ++it)
    if ((*it)->data(0, kPageIdRole).toInt() == AID)
      return *it;
  return nullptr;
}

void Tfrm_OPTIONS::SelectPage(int AID)
{
  QTreeWidgetItem *node = NodeOf(AID);
  if (node)
    tv_OPTIONS->setCurrentItem(node);
  else {
    // No node is selected; the page shown so far saves and goes.
    if (!SaveAndFreePage())
      return;
    // Without the blocker, clearing the current item would run NodeChanged as well; the page is
    // already saved and ShowNode follows directly.
    const QSignalBlocker block(tv_OPTIONS);
    tv_OPTIONS->setCurrentItem(nullptr);
    tv_OPTIONS->clearSelection();
    ShowNode(nullptr);
  }
}

void Tfrm_OPTIONS::NodeChanged(QTreeWidgetItem *ACurrent, QTreeWidgetItem *APrevious)
{
  if (FReselecting)
    return;
  if (!SaveAndFreePage()) {
    // The refusing page stays, with its node.
    FReselecting = true;
    // Setting the node back emits the same signal again; FReselecting makes that nested call
    // return before it saves a second time.
    tv_OPTIONS->setCurrentItem(APrevious);
    FReselecting = false;
    return;
  }
  ShowNode(ACurrent);
}

// Expects the former page to be gone already, since FPage is simply overwritten here.
void Tfrm_OPTIONS::ShowNode(QTreeWidgetItem *ANode)
{
  const TPage *page = ANode ? FindPage(ANode->data(0, kPageIdRole).toInt()) : nullptr;
  if (!page || !page->PageClass) {
    pc_OPTIONS->setTabText(0, ANode ? ANode->text(0) : QString());
    sb_PAGE->hide();
    lb_NOPAGE->show();
    return;
  }
  pc_OPTIONS->setTabText(0, page->Caption);
  lb_NOPAGE->hide();
  // The frame stays in the unique_ptr while it loads, so an exception from LoadParameters deletes
  // it and leaves FPage null.
  std::unique_ptr<Tframe_OPTIONSBASE> frame = page->PageClass();
  frame->LoadParameters();
  FPage = frame.release();
  sb_PAGE->setWidget(FPage);
  sb_PAGE->show();
}

// With no page shown there is nothing to save and the result is true. A page refuses by throwing
// from SaveParameters; it then stays alive with its entries.
bool Tfrm_OPTIONS::SaveAndFreePage()
{
  if (!FPage)
    return true;
  try {
    FPage->SaveParameters();
  } catch (...) {
    zef::HandleUnhandledException(std::current_exception());
    return false;
  }
  FreePage();
  return true;
}

void Tfrm_OPTIONS::FreePage()
{
  if (!FPage)
    return;
  // The scroll area owns its widget; takeWidget gives that ownership back before the delete.
  if (sb_PAGE->widget() == FPage)
    sb_PAGE->takeWidget();
  delete FPage;
  FPage = nullptr;
}

void Tfrm_OPTIONS::oe_OK()
{
  if (!SaveAndFreePage())
    return;
  done(zef::mrOk);
}

bool ShowOptionsDialog(int APageID, bool AHideTree, const TOptionsLiveObjects &ALive)
{
  TOptionsWorkCopies copies(ALive);
  // Must come before the dialog is created, because its constructor already loads the first page.
  // The guard is declared after the copies, so it clears the current pointer before they are
  // destroyed, on an exception too.
  TOptionsWorkCopies::SetCurrent(&copies);
  auto clear = qScopeGuard([] { TOptionsWorkCopies::SetCurrent(nullptr); });
  bool ok = false;
  {
    auto dlg = zef::ZefuiCreateForm<Tfrm_OPTIONS>();
    dlg->SelectPage(APageID);
    if (AHideTree) {
      dlg->tv_OPTIONS->hide();
      dlg->resize(640, dlg->height());
    }
    ok = dlg->exec() == zef::mrOk;
  } // the dialog (and its page) goes before the copies
  // Pages left earlier have already saved into the copies, so skipping this step is what makes
  // Cancel drop their changes as well.
  if (ok)
    copies.GiveBack();
  return ok;
}
