/*
 * Shows a tree of folders and commands built from an XML fragment and runs the host's actions on a
 * click, a double click or Enter. BuildMenu resolves action names against the list held by the
 * options object, so that list has to be set before a menu with item elements is built. The mouse
 * and keyboard handlers find a node and leave the triggering to RunNode. Typed characters gather
 * in one search text that moves the current node; EndIncrementalSearch resets that text, its
 * clock, its timer and the hint window together.
 */
#include "zefvirtualtreemenu.h"

#include "zef/common/sysutils.h"
#include "zef/ui/zefmenuxml.h"
#include "zef/ui/zefupdateslock.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace zef {

namespace {

const char *const kNodeMime = "application/x-zef-menunode";

} // namespace

// ---------------------------------------------------------------------------------------
TZefMenuOptions::TZefMenuOptions(QObject *AOwner) : QObject(AOwner), FOwner(AOwner) {}

void TZefMenuOptions::SetExecuteOption(TzefExecuteOption AValue)
{
  // Setting the same value again notifies nobody. The hook receives the owner, not this options
  // object.
  if (AValue == FExecuteOption)
    return;
  FExecuteOption = AValue;
  if (OnExecuteOptionChanged)
    OnExecuteOptionChanged(FOwner);
}

void TZefMenuOptions::SetActionList(const QList<QAction *> &AValue)
{
  // The flag tells "never set" from "set to an empty list": a first call with an empty list equals
  // the initial FActionList, yet must still get through, or FindAction would go on raising.
  if (FHasActionList && AValue == FActionList)
    return;
  FActionList = AValue;
  FHasActionList = true;
  if (OnActionListChanged)
    OnActionListChanged(FOwner);
}

// ---------------------------------------------------------------------------------------
TzefSearchHintWindow::TzefSearchHintWindow(TzefVirtualTreeMenu *ATreeMenu)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), FTreeMenu(ATreeMenu)
{
  QFont f(QStringLiteral("Verdana"));
  f.setPointSize(12);
  setFont(f);
  // Showing the hint must not take the focus from the tree: focusOutEvent ends the search, which
  // would destroy this window at once.
  setAttribute(Qt::WA_ShowWithoutActivating);
}

void TzefSearchHintWindow::Execute(const QString &AHint, int AHighLightStart, int AHighLightWidth)
{
  FHint = AHint;
  FHighLightWidth = AHighLightWidth;
  // The start counts from 1, as in paintEvent, where 1 becomes index 0 of the text. A start of 0
  // with a positive width is taken as 1.
  FHighLightStart = (AHighLightWidth > 0 && AHighLightStart == 0) ? 1 : AHighLightStart;
  // At most as wide as the tree's client area, centred on it.
  const QRect client = FTreeMenu->viewport()->rect();
  // The 8 and 6 pixels added below are the margins that paintEvent takes off again (4 left and
  // right, 3 above and below). With a client area 200 wide the text wraps at 192 and the window is
  // at most 200. The height of 10000 only leaves room for wrapping; the lower limit of 10 keeps a
  // very narrow tree from giving a zero or negative width.
  const QRect textRect = fontMetrics().boundingRect(QRect(0, 0, qMax(client.width() - 8, 10), 10000),
                                                    Qt::TextWordWrap, FHint);
  const QSize size(textRect.width() + 8, textRect.height() + 6);
  const QPoint centre = FTreeMenu->viewport()->mapToGlobal(client.center());
  resize(size);
  move(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
  show();
  update();
}

void TzefSearchHintWindow::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
  p.setPen(palette().color(QPalette::ToolTipText));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const QRect textArea = rect().adjusted(4, 3, -4, -3);
  p.drawText(textArea, Qt::TextWordWrap, FHint);
  if (FHighLightWidth > 0 && FHighLightStart >= 1) {
    p.setPen(Qt::red);
    p.drawText(textArea.translated(2, 2), Qt::TextWordWrap, FHint.mid(FHighLightStart - 1, FHighLightWidth));
  }
}

// ---------------------------------------------------------------------------------------
TzefMenuNode::TzefMenuNode(const QString &ACaption, QAction *AAction, bool ABold, int AImageIndex)
    : QTreeWidgetItem(NodeType), Caption(ACaption), Action(AAction), Bold(ABold), ImageIndex(AImageIndex)
{
}

// Action is a QPointer, so once the host deletes the action this falls through to "-" instead of
// reading a dead object.
QString TzefMenuNode::ShownText() const
{
  if (!Caption.isEmpty())
    return Caption;
  if (Action)
    return Action->text();
  return QStringLiteral("-");
}

// The view's text, font and icon are computed from the public fields on each request, so nothing
// has to be copied into the item when a field changes. Text stored with setText would not be
// displayed, because the display role never reaches the base class for column 0.
QVariant TzefMenuNode::data(int AColumn, int ARole) const
{
  if (AColumn != 0)
    return QTreeWidgetItem::data(AColumn, ARole);
  switch (ARole) {
  case Qt::DisplayRole:
    return ShownText();
  case Qt::FontRole:
    if (Bold) {
      QFont f = treeWidget() ? treeWidget()->font() : QFont();
      f.setBold(true);
      return f;
    }
    // An invalid value lets the view use its own font.
    return {};
  case Qt::DecorationRole: {
    auto *tree = qobject_cast<TzefVirtualTreeMenu *>(treeWidget());
    // There is no icon while the node is outside a menu tree, while no image list is set, or while
    // updates of the tree are switched off.
    if (!tree || !tree->Images() || !tree->updatesEnabled())
      return {};
    // Its own image, else its action's (an action carries its image number as "ImageIndex").
    int index = ImageIndex;
    if (index < 0 && Action) {
      const QVariant v = Action->property("ImageIndex");
      index = v.isValid() ? v.toInt() : -1;
    }
    const QIcon icon = index >= 0 ? tree->Images()->Image(index) : QIcon();
    return icon.isNull() ? QVariant() : QVariant(icon);
  }
  default:
    return QTreeWidgetItem::data(AColumn, ARole);
  }
}

// ---------------------------------------------------------------------------------------
TzefVirtualTreeMenu::TzefVirtualTreeMenu(QWidget *AOwner)
    : QTreeWidget(AOwner), FMenuOptions(new TZefMenuOptions(this))
{
  setHeaderHidden(true);
  setColumnCount(1);
  setUniformRowHeights(false);
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setExpandsOnDoubleClick(true);
  // Single shot: each typed key starts the countdown afresh, and the search ends once when the
  // keys stop coming.
  FSearchTimer.setSingleShot(true);
  connect(&FSearchTimer, &QTimer::timeout, this, &TzefVirtualTreeMenu::EndIncrementalSearch);
}

TzefVirtualTreeMenu::~TzefVirtualTreeMenu()
{
  if (FSearchHintWindow)
    FSearchHintWindow->hide();
}

void TzefVirtualTreeMenu::SetImages(TzefImageList *AImages)
{
  // Held through a QPointer and not owned; if the list is destroyed, Images() gives null and the
  // nodes simply lose their icons.
  FImages = AImages;
  if (AImages)
    setIconSize(AImages->ImageSize());
  viewport()->update();
}

TzefMenuNode *TzefVirtualTreeMenu::AddItem(QTreeWidgetItem *AParentNode, const QString &ACaption, QAction *AAction,
                                           bool ABold, int AImageIndex)
{
  auto *node = new TzefMenuNode(ACaption, AAction, ABold, AImageIndex);
  // The drop flag is left out, so a node is not offered as a drop target by the item model; drops
  // are decided by the tree's own event handlers and hooks.
  node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
  if (AParentNode)
    AParentNode->addChild(node); // owned by its parent
  else
    addTopLevelItem(node); // owned by the tree
  return node;
}

TzefMenuNode *TzefVirtualTreeMenu::AddItem(QTreeWidgetItem *AParentNode, const QString &ACaption, bool ABold,
                                           int AImageIndex)
{
  return AddItem(AParentNode, ACaption, static_cast<QAction *>(nullptr), ABold, AImageIndex);
}

TzefMenuNode *TzefVirtualTreeMenu::AddItem(QTreeWidgetItem *AParentNode, QAction *AAction, bool ABold,
                                           int AImageIndex)
{
  // With an empty caption the node shows the action's text, and follows it when the host changes
  // that text.
  return AddItem(AParentNode, QString(), AAction, ABold, AImageIndex);
}

TzefMenuNode *TzefVirtualTreeMenu::AddGroup(QTreeWidgetItem *AParentNode, const QString &ACaption, bool ABold,
                                            int AImageIndex)
{
  return AddItem(AParentNode, ACaption, static_cast<QAction *>(nullptr), ABold, AImageIndex);
}

TzefMenuNode *TzefVirtualTreeMenu::Node(QTreeWidgetItem *AItem)
{
  // The type number given to the base constructor is what makes the static cast valid. A null item
  // or a foreign item type gives null, and the callers rely on that.
  return AItem && AItem->type() == TzefMenuNode::NodeType ? static_cast<TzefMenuNode *>(AItem) : nullptr;
}

QAction *TzefVirtualTreeMenu::FindAction(const QString &AName) const
{
  // A list that was never set is an error, while a name that is not in the list gives null. Names
  // are compared without regard to case, and null entries are skipped.
  if (!FMenuOptions->HasActionList())
    ZEF_RAISE(EzefVirtualTreeMenuException, QStringLiteral("Actionlist is not set!"));
  const QString wanted = AName.toUpper();
  for (QAction *a : FMenuOptions->ActionList())
    if (a && a->objectName().toUpper() == wanted)
      return a;
  return nullptr;
}

void TzefVirtualTreeMenu::BuildMenu(const QString &AMenuLines)
{
  // An empty definition keeps the present menu. Past this point the old nodes are cleared before
  // the XML is parsed, so a definition that fails to load leaves the tree without them.
  if (AMenuLines.isEmpty())
    return;
  TzefUpdatesLock lock(this);
  clear();
  TzefMenuXml xml;
  if (!xml.Load(AMenuLines))
    ZEF_RAISE(EzefVirtualTreeMenuException, QStringLiteral("Error loading menu definition!"));
  xmlNodePtr items = TzefMenuXml::FindFirst(xml.Root(), "items");
  if (!items)
    return;
  // A std::function, because the lambda has to call itself for nested elements. The parent is null
  // for the top level, which AddItem turns into a top-level node.
  std::function<void(QTreeWidgetItem *, xmlNodePtr)> load = [&](QTreeWidgetItem *parent, xmlNodePtr container) {
    for (xmlNodePtr e = TzefMenuXml::FirstElementChild(container); e; e = TzefMenuXml::NextElement(e)) {
      const bool bold = TzefMenuXml::Attribute(e, "bold").toUpper() == QLatin1String("TRUE");
      const int image = TzefMenuXml::HasAttribute(e, "imageindex") ? StrToInt(TzefMenuXml::Attribute(e, "imageindex")) : -1;
      TzefMenuNode *node = nullptr;
      if (TzefMenuXml::IsElement(e, "group"))
        node = AddGroup(parent, TzefMenuXml::Attribute(e, "name"), bold, image);
      else if (TzefMenuXml::IsElement(e, "item"))
        node = AddItem(parent, TzefMenuXml::Attribute(e, "name"), FindAction(TzefMenuXml::Attribute(e, "action")),
                       bold, image);
      else
        ZEF_RAISE(EzefVirtualTreeMenuException, QStringLiteral("Unknow definition %1!").arg(xml.NodeXml(e)));
      if (TzefMenuXml::FirstElementChild(e))
        load(node, e);
    }
  };
  load(nullptr, items);
}

QString TzefVirtualTreeMenu::MenuXML() const
{
  if (topLevelItemCount() == 0)
    return {};
  TzefMenuXml xml;
  xmlNodePtr root = xml.CreateRoot("items");
  std::function<void(xmlNodePtr, QTreeWidgetItem *)> write = [&](xmlNodePtr parent, QTreeWidgetItem *item) {
    TzefMenuNode *node = Node(item);
    if (!node)
      return;
    // The element name follows from the action alone. Bold and image index are written only when
    // they differ from what BuildMenu assumes for a missing attribute, false and -1.
    xmlNodePtr e = TzefMenuXml::AppendElement(parent, node->Action ? "item" : "group");
    TzefMenuXml::SetAttribute(e, "name", node->Caption);
    if (node->Bold)
      TzefMenuXml::SetAttribute(e, "bold", QStringLiteral("True"));
    if (node->ImageIndex >= 0)
      TzefMenuXml::SetAttribute(e, "imageindex", QString::number(node->ImageIndex));
    if (node->Action)
      TzefMenuXml::SetAttribute(e, "action", node->Action->objectName());
    for (int i = 0; i < item->childCount(); ++i)
      write(e, item->child(i));
  };
  for (int i = 0; i < topLevelItemCount(); ++i)
    write(root, topLevelItem(i));
  return xml.NodeXml(root);
}

void TzefVirtualTreeMenu::DoLoaded()
{
  // The look-and-feel in force is the application palette; its selection colours win over
  // whatever the tree was given before.
  const QPalette app = QApplication::palette();
  // Only the selection colours of the active and inactive groups are replaced; the rest of the
  // tree's palette stays as it was.
  QPalette p = palette();
  p.setColor(QPalette::Active, QPalette::Highlight, app.color(QPalette::Active, QPalette::Highlight));
  p.setColor(QPalette::Active, QPalette::HighlightedText, app.color(QPalette::Active, QPalette::HighlightedText));
  p.setColor(QPalette::Inactive, QPalette::Highlight, app.color(QPalette::Inactive, QPalette::Highlight));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, app.color(QPalette::Inactive, QPalette::HighlightedText));
  setPalette(p);
}

bool TzefVirtualTreeMenu::RunNode(QTreeWidgetItem *AItem)
{
  TzefMenuNode *node = Node(AItem);
  if (!node || !node->Action || !node->Action->isEnabled())
    return false;
  // The action runs the host's code directly, and that code may rebuild the menu. Neither this
  // method nor its callers touch the node afterwards; keep it so.
  node->Action->trigger();
  return true;
}

QRect TzefVirtualTreeMenu::NodeTextRect(QTreeWidgetItem *AItem) const
{
  TzefMenuNode *node = Node(AItem);
  if (!node)
    return {};
  // Starts from the whole row and narrows it to the text. For a row with left 20 and width 180 and
  // a 16 pixel icon, the left edge moves to 40 and 160 remain; a text 50 wide then gives a
  // rectangle 56 wide. The minimum keeps a long text from reaching beyond the row.
  QRect r = visualItemRect(AItem);
  if (!node->data(0, Qt::DecorationRole).isNull())
    r.setLeft(r.left() + iconSize().width() + 4);
  QFont f = font();
  // Measured with the same weight that data() gives the view, since bold text is wider.
  f.setBold(node->Bold);
  const int width = QFontMetrics(f).horizontalAdvance(node->ShownText()) + 6;
  r.setWidth(qMin(width, r.width()));
  return r;
}

bool TzefVirtualTreeMenu::PointInText(QTreeWidgetItem *AItem, const QPoint &APos) const
{
  return AItem && !AItem->isDisabled() && NodeTextRect(AItem).contains(APos);
}

void TzefVirtualTreeMenu::mousePressEvent(QMouseEvent *AEvent)
{
  // Recorded before the base class handles the press, so that code reacting to its signals already
  // sees the right button. Buttons other than right and middle count as left.
  switch (AEvent->button()) {
  case Qt::RightButton:
    FLastMouseButton = TzefMouseButton::mbRight;
    break;
  case Qt::MiddleButton:
    FLastMouseButton = TzefMouseButton::mbMiddle;
    break;
  default:
    FLastMouseButton = TzefMouseButton::mbLeft;
    break;
  }
  if (AEvent->button() == Qt::RightButton && FRightClickSelect) {
    if (QTreeWidgetItem *item = itemAt(AEvent->position().toPoint()))
      setCurrentItem(item);
  }
  QTreeWidget::mousePressEvent(AEvent);
}

void TzefVirtualTreeMenu::mouseReleaseEvent(QMouseEvent *AEvent)
{
  QTreeWidget::mouseReleaseEvent(AEvent);
  if (AEvent->button() != Qt::LeftButton || FMenuOptions->ExecuteOption() != TzefExecuteOption::deoClick)
    return;
  const QPoint pos = AEvent->position().toPoint();
  QTreeWidgetItem *item = itemAt(pos);
  // Only a release on the text runs the command; the rest of the row, such as the expansion arrow,
  // is left to the base class.
  if (PointInText(item, pos))
    RunNode(item);
}

void TzefVirtualTreeMenu::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
  const QPoint pos = AEvent->position().toPoint();
  QTreeWidgetItem *item = itemAt(pos);
  // Tests for an action, not for an enabled one: a double click on a disabled command runs
  // nothing, but it does not toggle the node either.
  const bool runs = AEvent->button() == Qt::LeftButton &&
                    FMenuOptions->ExecuteOption() == TzefExecuteOption::deoDblClick && PointInText(item, pos) &&
                    Node(item) && Node(item)->Action;
  if (runs) {
    RunNode(item);
    return; // a command node does not also toggle its expansion
  }
  QTreeWidget::mouseDoubleClickEvent(AEvent);
}

void TzefVirtualTreeMenu::keyPressEvent(QKeyEvent *AEvent)
{
  // The owner's hook comes first; when it returns true the key goes no further, not even to the
  // search.
  if (OnKeyDown && OnKeyDown(AEvent)) {
    AEvent->accept();
    return;
  }
  // The Enter key of the keypad carries the keypad modifier, so that one is masked out. Enter with
  // Shift, Ctrl or Alt goes to the base class.
  const bool enter = (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) &&
                     (AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (enter) {
    EndIncrementalSearch();
    if (QTreeWidgetItem *item = currentItem()) {
      // Enter opens a node that has children and runs one that has none.
      if (item->childCount() > 0)
        item->setExpanded(true);
      else
        RunNode(item);
    }
    AEvent->accept();
    return;
  }
  // Keys without a printable character, such as the arrows or Escape, end the search. Printable
  // ones go on to the base class, which calls keyboardSearch.
  if (AEvent->text().isEmpty() || !AEvent->text().at(0).isPrint())
    EndIncrementalSearch();
  QTreeWidget::keyPressEvent(AEvent);
}

void TzefVirtualTreeMenu::focusOutEvent(QFocusEvent *AEvent)
{
  EndIncrementalSearch();
  QTreeWidget::focusOutEvent(AEvent);
}

void TzefVirtualTreeMenu::keyboardSearch(const QString &ASearch)
{
  // This replaces Qt's own type-ahead, so with the option off typing does not move the selection
  // at all.
  if (!FIncrementalSearch || ASearch.isEmpty())
    return;
  // With a timeout of 1000 ms, "o" followed by "p" after 300 ms searches for "op"; after 1200 ms
  // it searches for "p" alone. The clock is also invalid after EndIncrementalSearch, which starts
  // a new text.
  if (!FSearchClock.isValid() || FSearchClock.elapsed() > qint64(FIncrementalSearchTimeOut))
    FSearchText.clear();
  FSearchClock.restart();
  FSearchText += ASearch;
  IncrementalSearchFor(FSearchText);
  FSearchTimer.start(int(FIncrementalSearchTimeOut));
}

bool TzefVirtualTreeMenu::DefaultSearchMatch(TzefMenuNode *ANode, const QString &ATyped) const
{
  const QString text = ANode->Caption.isEmpty() && ANode->Action ? ANode->Action->text() : ANode->Caption;
  const qsizetype n = qMin(text.size(), ATyped.size());
  // Both sides are upper-cased by the widget's locale, so typing "op" finds "Open".
  return locale().toUpper(text.left(n)) == locale().toUpper(ATyped.left(n));
}

void TzefVirtualTreeMenu::IncrementalSearchFor(const QString &ATyped)
{
  TzefMenuNode *found = nullptr;
  // Visits a node before its children, in display order, and stops at the first match. The owner's
  // comparison, when set, replaces the default one.
  std::function<bool(QTreeWidgetItem *)> visit = [&](QTreeWidgetItem *item) {
    if (TzefMenuNode *node = Node(item)) {
      const bool match = OnIncrementalSearch ? OnIncrementalSearch(node, ATyped) : DefaultSearchMatch(node, ATyped);
      if (match) {
        found = node;
        return true;
      }
    }
    for (int i = 0; i < item->childCount(); ++i)
      if (visit(item->child(i)))
        return true;
    return false;
  };
  for (int i = 0; i < topLevelItemCount() && !found; ++i)
    visit(topLevelItem(i));
  // Without a match the current node and a visible hint stay as they are.
  if (!found)
    return;
  // Opens the folders above the match, or it would be current but hidden.
  for (QTreeWidgetItem *p = found->parent(); p; p = p->parent())
    p->setExpanded(true);
  setCurrentItem(found);
  scrollToItem(found);
  if (FIncrementalSearchShow == TzefIncementalSearchShow::issHint) {
    if (!FSearchHintWindow)
      FSearchHintWindow = std::make_unique<TzefSearchHintWindow>(this);
    FSearchHintWindow->Execute(found->ShownText(), 1, int(ATyped.size()));
  }
}

void TzefVirtualTreeMenu::EndIncrementalSearch()
{
  // May be called when no search is running. The timer, Enter, non-printing keys and loss of focus
  // all end the search through here.
  FSearchTimer.stop();
  FSearchText.clear();
  FSearchClock.invalidate();
  if (FSearchHintWindow) {
    FSearchHintWindow->hide();
    FSearchHintWindow.reset();
  }
}

void TzefVirtualTreeMenu::startDrag(Qt::DropActions)
{
  TzefMenuNode *node = FocusedNode();
  const bool allowed = node && (OnDragAllowed ? OnDragAllowed(node) : true);
  if (!allowed)
    return;
  auto *drag = new QDrag(this); // Qt frees it when the drag ends
  auto *mime = new QMimeData;   // owned by the drag
  // The data is empty; the format only marks the drag. The handlers below recognise a drag by its
  // source object instead.
  mime->setData(QString::fromLatin1(kNodeMime), QByteArray());
  drag->setMimeData(mime);
  drag->exec(Qt::CopyAction);
}

void TzefVirtualTreeMenu::dragEnterEvent(QDragEnterEvent *AEvent)
{
  // Without a hook nothing is accepted. Qt gives a null source for a drag from another
  // application, so the hook must be ready for that.
  if (OnDragOver && OnDragOver(AEvent->source()))
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TzefVirtualTreeMenu::dragMoveEvent(QDragMoveEvent *AEvent)
{
  if (OnDragOver && OnDragOver(AEvent->source()))
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TzefVirtualTreeMenu::dropEvent(QDropEvent *AEvent)
{
  // Asks the hook once more at the drop. The base class is not called, so Qt does not move or copy
  // items by itself; what happens is up to OnDragDrop.
  if (OnDragDrop && OnDragOver && OnDragOver(AEvent->source())) {
    OnDragDrop(AEvent->source());
    AEvent->acceptProposedAction();
  } else {
    AEvent->ignore();
  }
}

} // namespace zef
