/*
 * Shows a filter as an editable tree of widgets and reads it back. SetFilter clears the tree and
 * Build recreates it recursively; ReadGroup and ReadCondition go the other way, turning rows into
 * typed values for GetFilter and Validate. FRoot owns the nodes while Qt parents own the widgets
 * they point to, so RemoveNode has to drop both. In a row, changing the column refills the
 * operators and changing the operator shows or hides the value editors, so a row must be filled in
 * the order column, operator, values.
 */
#include "zefgridfilterdialog.h"

#include "zef/common/dialogs.h"
#include "zef/common/sysutils.h"
#include "zefcontrolpacktexts.h"
#include "zefdrawing.h"
#include "zefgrid.h"
#include "zef/common/exceptiontext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zef {

using O = TzefGridFilterOperator;

// One group or one condition; IsGroup tells which of Cond and Group is filled, and the other keeps
// null pointers. Nodes sit on the heap behind unique_ptr, so the raw pointers held by the button
// handlers and the references given to callers survive when the parent's Items vector grows.
struct TzefGridFilterDialog::Node
{
  bool IsGroup = false;
  ConditionRow Cond{};
  GroupBox Group{};
  QVBoxLayout *Children = nullptr; // of a group
  // Null for the top group alone, which is how RemoveNode recognises it.
  Node *Parent = nullptr;
  std::vector<std::unique_ptr<Node>> Items;
};

// Static, so one hook serves all dialogs. It gets true and a suggested name for saving, false and
// an empty name for opening; returning false or leaving the name empty cancels.
std::function<bool(bool, QString &)> TzefGridFilterDialog::FileDialogHook;

namespace {

bool IsText(TzefFieldType t) { return t == TzefFieldType::ftString || t == TzefFieldType::ftMemo; }
// A plain time is not a date here, so the day, week, month and year ranges are not offered for
// ftTime columns.
bool IsDate(TzefFieldType t) { return t == TzefFieldType::ftDate || t == TzefFieldType::ftDateTime; }

// Operators that only make sense for texts (patterns and parts of the text).
bool TextOnly(O op)
{
  switch (op) {
  case O::foLike: case O::foNotLike: case O::foBeginsWith: case O::foNotBeginsWith:
  case O::foContains: case O::foNotContains: case O::foEndsWith: case O::foNotEndsWith:
    return true;
  default:
    return false;
  }
}

// A value as the editor shows it, in the form ParseFilterValue reads back.
QString EditText(const Variant &v, TzefFieldType t)
{
  // Null and unset values become blank text, so the unused Value2 of a one-value condition simply
  // leaves its editor empty.
  if (v.IsNull() || v.IsEmpty())
    return QString();
  switch (t) {
  case TzefFieldType::ftBoolean: return ZefuiText("filter", v.AsBoolean() ? "True" : "False");
  case TzefFieldType::ftFloat:
  case TzefFieldType::ftCurrency:
  // Uses the local decimal separator, since the user edits this text as typed input and not as
  // SQL.
  case TzefFieldType::ftFMTBcd: return v.AsCurrency().ToString(FormatSettings().DecimalSeparator);
  case TzefFieldType::ftDate: return DateToStr(v.AsDateTime());
  case TzefFieldType::ftDateTime: return DateTimeToStr(v.AsDateTime());
  case TzefFieldType::ftTime: return TimeToStr(v.AsDateTime());
  default: return v.AsString();
  }
}

// Leaves the widget's palette untouched when the colour is invalid.
void SetTextRoleColor(QWidget *AWidget, const QColor &AColor)
{
  if (!AWidget || !AColor.isValid())
    return;
  QPalette p = AWidget->palette();
  // Labels, line edits and buttons draw their text with different palette roles, so the three are
  // set together and one helper serves each kind of widget.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(role, AColor);
  AWidget->setPalette(p);
}

QString FileFilter() { return ZefuiText("filter", "Filters (*.flt)|*.flt"); }

} // namespace

TzefGridFilterDialog::TzefGridFilterDialog(TzefGrid *grid) : QDialog(grid), FGrid(grid), FRoot(std::make_unique<Node>())
{
  setWindowTitle(ZefuiText("filter", "Filter builder"));
  auto *lay = new QVBoxLayout(this);

  // The top group: its join and negation stand beside the heading; its add buttons at the foot.
  Node &root = *FRoot;
  // The top node is put together by hand instead of by NewGroup: it has no frame, no parent and no
  // Remove button, so root.Group.Remove stays null.
  root.IsGroup = true;
  root.Group.Box = new QWidget(this);
  auto *rootLay = new QVBoxLayout(root.Group.Box);
  rootLay->setContentsMargins(0, 0, 0, 0);
  auto *head = new QHBoxLayout;
  FHeading = new QLabel(ZefuiText("filter", "Show rows where:"), root.Group.Box);
  root.Group.Join = new QComboBox(root.Group.Box);
  root.Group.Join->addItem(ZefuiText("filter", "AND"), int(TzefGridFilterJoin::fjAnd));
  root.Group.Join->addItem(ZefuiText("filter", "OR"), int(TzefGridFilterJoin::fjOr));
  root.Group.Not = new QCheckBox(ZefuiText("filter", "not"), root.Group.Box);
  head->addWidget(FHeading);
  head->addWidget(root.Group.Not);
  head->addWidget(root.Group.Join);
  head->addWidget(new QLabel(ZefuiText("filter", "applies to the following conditions"), root.Group.Box));
  head->addStretch();
  rootLay->addLayout(head);
  FEmpty = new QLabel(ZefuiText("filter", "press the button to add a new condition"), root.Group.Box);
  rootLay->addWidget(FEmpty);
  root.Children = new QVBoxLayout;
  rootLay->addLayout(root.Children);
  lay->addWidget(root.Group.Box);

  auto *tools = new QHBoxLayout;
  // These two buttons belong to the top group but stand in the tool row below it, so their parent
  // is the dialog and not root.Group.Box.
  root.Group.AddCondition = new QPushButton(ZefuiText("filter", "Add &Condition"), this);
  root.Group.AddGroup = new QPushButton(ZefuiText("filter", "Add &Group"), this);
  auto *clear = new QPushButton(ZefuiText("filter", "Clear &All"), this);
  auto *open = new QPushButton(ZefuiText("filter", "&Open..."), this);
  open->setToolTip(ZefuiText("filter", "Open an existing filter"));
  open->setObjectName(QStringLiteral("btn_OPENFILTER"));
  auto *save = new QPushButton(ZefuiText("filter", "&Save As..."), this);
  save->setToolTip(ZefuiText("filter", "Save the active filter to file"));
  save->setObjectName(QStringLiteral("btn_SAVEFILTER"));
  tools->addWidget(root.Group.AddCondition);
  tools->addWidget(root.Group.AddGroup);
  tools->addWidget(clear);
  tools->addStretch();
  tools->addWidget(open);
  tools->addWidget(save);
  lay->addLayout(tools);
  lay->addStretch();
  auto *box = new QDialogButtonBox(this);
  box->addButton(ZefuiText("filter", "OK"), QDialogButtonBox::AcceptRole);
  box->addButton(ZefuiText("filter", "Cancel"), QDialogButtonBox::RejectRole);
  lay->addWidget(box);
  connect(root.Group.AddCondition, &QPushButton::clicked, this, [this] { AddCondition(); });
  connect(root.Group.AddGroup, &QPushButton::clicked, this, [this] { AddGroup(RootGroup()); });
  connect(clear, &QPushButton::clicked, this, &TzefGridFilterDialog::ClearAll);
  connect(open, &QPushButton::clicked, this, &TzefGridFilterDialog::OpenClicked);
  connect(save, &QPushButton::clicked, this, &TzefGridFilterDialog::SaveClicked);
  connect(box, &QDialogButtonBox::accepted, this, &TzefGridFilterDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  UpdateEmpty();
  // Kept as the fixed starting point for ScaleForPPI.
  FDesignFont = font();
}

// Defined here because unique_ptr<Node> needs the complete Node to delete it, and the header only
// declares that type.
TzefGridFilterDialog::~TzefGridFilterDialog() = default;

// ---- colours and zoom ----------------------------------------------------------------------

void TzefGridFilterDialog::SetTextColor(int AIndex, const QColor &AColor)
{
  // Valid indexes are 0 to 3; -1 or 4 is ignored here, and TextColor answers it with an invalid
  // colour.
  if (AIndex < 0 || AIndex >= TextColorCount)
    return;
  FTextColors[AIndex] = AColor;
  ApplyTextColors();
}

QColor TzefGridFilterDialog::TextColor(int AIndex) const
{
  return AIndex >= 0 && AIndex < TextColorCount ? FTextColors[AIndex] : QColor();
}

// Recolours the whole tree from FTextColors. NewCondition and NewGroup call it too, as widgets
// made after SetTextColor would otherwise keep the default colours.
void TzefGridFilterDialog::ApplyTextColors()
{
  SetTextRoleColor(FHeading, FTextColors[0]);
  Walk(*FRoot, [this](Node &n) {
    if (n.IsGroup) {
      SetTextRoleColor(n.Group.Join, FTextColors[0]);
      SetTextRoleColor(n.Group.Not, FTextColors[0]);
      return;
    }
    SetTextRoleColor(n.Cond.Column, FTextColors[1]);
    SetTextRoleColor(n.Cond.Operator, FTextColors[2]);
    SetTextRoleColor(n.Cond.Value, FTextColors[3]);
    SetTextRoleColor(n.Cond.Value2, FTextColors[3]);
  });
}

// Scales from the design font, not the current one, so repeated calls do not add up: going to 144
// and then to 96 starts from the same font both times.
void TzefGridFilterDialog::ScaleForPPI(int APPI) { setFont(FontForPPI(FDesignFont, APPI)); }

// ---- the tree ------------------------------------------------------------------------------

void TzefGridFilterDialog::Walk(Node &ANode, const std::function<void(Node &)> &AVisit)
{
  AVisit(ANode);
  for (auto &c : ANode.Items)
    Walk(*c, AVisit);
}

void TzefGridFilterDialog::WalkConst(const Node &ANode, const std::function<void(const Node &)> &AVisit) const
{
  AVisit(ANode);
  for (const auto &c : ANode.Items)
    WalkConst(*c, AVisit);
}

TzefGridFilterDialog::GroupBox &TzefGridFilterDialog::RootGroup() { return FRoot->Group; }

TzefGridFilterDialog::ConditionRow &TzefGridFilterDialog::AddCondition() { return NewCondition(*FRoot).Cond; }

// Finds the node by the address of its GroupBox, so the reference must be the one stored in the
// tree, not a copy. Null when nothing matches: adding then falls back to the top group, and
// RemoveGroup does nothing.
TzefGridFilterDialog::Node *TzefGridFilterDialog::NodeOf(const GroupBox &AGroup)
{
  Node *found = nullptr;
  Walk(*FRoot, [&](Node &n) {
    if (n.IsGroup && &n.Group == &AGroup)
      found = &n;
  });
  return found;
}

// Counts conditions only, across group borders: with rows A, a group holding B, then C, the
// indexes are A 0, B 1, C 2. Null when the index is negative or too large.
TzefGridFilterDialog::Node *TzefGridFilterDialog::ConditionNode(int index)
{
  Node *found = nullptr;
  int i = 0;
  Walk(*FRoot, [&](Node &n) {
    // i moves on only for conditions, because the && skips the increment for groups.
    if (!n.IsGroup && i++ == index)
      found = &n;
  });
  return found;
}

TzefGridFilterDialog::ConditionRow &TzefGridFilterDialog::AddCondition(GroupBox &AGroup)
{
  Node *parent = NodeOf(AGroup);
  return NewCondition(parent ? *parent : *FRoot).Cond;
}

TzefGridFilterDialog::GroupBox &TzefGridFilterDialog::AddGroup(GroupBox &AParent)
{
  Node *parent = NodeOf(AParent);
  return NewGroup(parent ? *parent : *FRoot).Group;
}

// Creates the row's widgets, wires them and appends the node to AParent. The returned node is
// valid until RemoveNode erases it.
TzefGridFilterDialog::Node &TzefGridFilterDialog::NewCondition(Node &AParent)
{
  auto node = std::make_unique<Node>();
  node->Parent = &AParent;
  ConditionRow &r = node->Cond;
  // Parented to the group's box, so deleting that box later takes the rows inside with it.
  r.Row = new QWidget(AParent.Group.Box);
  auto *h = new QHBoxLayout(r.Row);
  h->setContentsMargins(0, 0, 0, 0);
  r.Column = new QComboBox(r.Row);
  // The caption is for display; the field name travels as item data, which is what Build searches
  // and ReadCondition reads.
  for (int c = 0; c < FGrid->ColumnCount(); ++c)
    r.Column->addItem(FGrid->Model()->ColumnCaption(c), FGrid->Column(c).FieldName);
  r.Operator = new QComboBox(r.Row);
  r.Value = new QLineEdit(r.Row);
  r.Value2 = new QLineEdit(r.Row);
  r.Remove = new QPushButton(ZefuiText("filter", "&Remove Row"), r.Row);
  h->addWidget(r.Column);
  h->addWidget(r.Operator);
  h->addWidget(r.Value, 1);
  h->addWidget(r.Value2, 1);
  h->addWidget(r.Remove);
  Node *raw = node.get();
  // Connected after the column box is filled: the first addItem changes the current index, and
  // UpdateOperators would then run while r.Operator is still null.
  connect(r.Column, &QComboBox::currentIndexChanged, r.Row, [this, raw] { UpdateOperators(raw->Cond); });
  connect(r.Operator, &QComboBox::currentIndexChanged, r.Row, [this, raw] { UpdateValueEditors(raw->Cond); });
  connect(r.Remove, &QPushButton::clicked, this, [this, raw] { RemoveNode(*raw); });
  // Filling the column box ran no handler, so the first operator list and editor visibility are
  // set up here.
  UpdateOperators(r);
  AParent.Children->addWidget(r.Row);
  AParent.Items.push_back(std::move(node));
  ApplyTextColors();
  UpdateEmpty();
  return *raw;
}

// Same pattern as NewCondition, with a frame that holds its own head row and an inner layout for
// the children. The buttons capture the node, so rows added through them land in this group.
TzefGridFilterDialog::Node &TzefGridFilterDialog::NewGroup(Node &AParent)
{
  auto node = std::make_unique<Node>();
  node->IsGroup = true;
  node->Parent = &AParent;
  GroupBox &g = node->Group;
  auto *frame = new QFrame(AParent.Group.Box);
  frame->setFrameShape(QFrame::StyledPanel);
  g.Box = frame;
  auto *v = new QVBoxLayout(frame);
  v->setContentsMargins(6, 4, 4, 4);
  auto *head = new QHBoxLayout;
  g.Not = new QCheckBox(ZefuiText("filter", "not"), frame);
  g.Join = new QComboBox(frame);
  g.Join->addItem(ZefuiText("filter", "AND"), int(TzefGridFilterJoin::fjAnd));
  g.Join->addItem(ZefuiText("filter", "OR"), int(TzefGridFilterJoin::fjOr));
  g.AddCondition = new QPushButton(ZefuiText("filter", "Add &Condition"), frame);
  g.AddGroup = new QPushButton(ZefuiText("filter", "Add &Group"), frame);
  g.Remove = new QPushButton(ZefuiText("filter", "&Remove Row"), frame);
  head->addWidget(g.Not);
  head->addWidget(g.Join);
  head->addStretch();
  head->addWidget(g.AddCondition);
  head->addWidget(g.AddGroup);
  head->addWidget(g.Remove);
  v->addLayout(head);
  node->Children = new QVBoxLayout;
  node->Children->setContentsMargins(16, 0, 0, 0); // the group's rows stand indented
  v->addLayout(node->Children);
  Node *raw = node.get();
  connect(g.AddCondition, &QPushButton::clicked, this, [this, raw] { NewCondition(*raw); });
  connect(g.AddGroup, &QPushButton::clicked, this, [this, raw] { NewGroup(*raw); });
  connect(g.Remove, &QPushButton::clicked, this, [this, raw] { RemoveNode(*raw); });
  AParent.Children->addWidget(frame);
  AParent.Items.push_back(std::move(node));
  ApplyTextColors();
  UpdateEmpty();
  return *raw;
}

// Removes a row, or a group with everything inside it: the child nodes go with Items and their
// widgets with the group's box. References to the removed parts are invalid afterwards.
void TzefGridFilterDialog::RemoveNode(Node &ANode)
{
  Node *parent = ANode.Parent;
  if (!parent)
    return; // the top group stays
  // Fetched before the erase below, which destroys ANode.
  QWidget *w = ANode.IsGroup ? ANode.Group.Box : ANode.Cond.Row;
  // The real deletion waits for the event loop, so hiding makes the row disappear at once.
  w->hide();
  w->deleteLater(); // a button of the row may be the sender
  std::erase_if(parent->Items, [&](const std::unique_ptr<Node> &n) { return n.get() == &ANode; });
  UpdateEmpty();
}

void TzefGridFilterDialog::RemoveCondition(int index)
{
  if (Node *n = ConditionNode(index))
    RemoveNode(*n);
}

void TzefGridFilterDialog::RemoveGroup(GroupBox &AGroup)
{
  if (Node *n = NodeOf(AGroup))
    RemoveNode(*n);
}

void TzefGridFilterDialog::ClearAll()
{
  // Takes the front item until none is left, since RemoveNode changes Items and would break a loop
  // iterating over it. It ends because each child has a parent and is therefore really erased.
  while (!FRoot->Items.empty())
    RemoveNode(*FRoot->Items.front());
  FRoot->Group.Join->setCurrentIndex(0);
  FRoot->Group.Not->setChecked(false);
}

// Counts the rows on screen, including those whose values do not parse, so it can exceed the
// number of conditions in GetFilter.
int TzefGridFilterDialog::ConditionCount() const
{
  int n = 0;
  WalkConst(*FRoot, [&](const Node &x) { n += x.IsGroup ? 0 : 1; });
  return n;
}

TzefGridFilterDialog::ConditionRow &TzefGridFilterDialog::Condition(int index)
{
  Node *found = ConditionNode(index);
  if (!found)
    ZEF_RAISE(EzefGridFilterException, QStringLiteral("No condition %1").arg(index));
  return found->Cond;
}

int TzefGridFilterDialog::GroupCount() const
{
  int n = 0;
  WalkConst(*FRoot, [&](const Node &x) { n += x.IsGroup ? 1 : 0; });
  // The walk starts at the top group, which is taken off again.
  return n - 1;
}

TzefGridFilterDialog::GroupBox &TzefGridFilterDialog::Group(int index)
{
  Node *found = nullptr;
  // The top group uses up -1, so the first sub-group compares as 0.
  int i = -1; // the top group is not counted
  Walk(*FRoot, [&](Node &n) {
    if (n.IsGroup && i++ == index)
      found = &n;
  });
  // Index -1 does match the top group in the walk, hence the second test.
  if (!found || found == FRoot.get())
    ZEF_RAISE(EzefGridFilterException, QStringLiteral("No group %1").arg(index));
  return found->Group;
}

void TzefGridFilterDialog::UpdateEmpty() { FEmpty->setVisible(FRoot->Items.empty()); }

// ---- one row -------------------------------------------------------------------------------

void TzefGridFilterDialog::UpdateOperators(ConditionRow &ARow)
{
  const TzefDataSet *ds = FGrid->DataSet();
  const TzefField *field = ds ? ds->FindField(ARow.Column->currentData().toString()) : nullptr;
  // Without a data set or a matching field the column counts as text: pattern operators are
  // offered, date ranges are not.
  const TzefFieldType t = field ? field->DataType() : TzefFieldType::ftString;
  const QVariant keep = ARow.Operator->currentData();
  {
    // clear and addItem would fire currentIndexChanged and update the editors for half-filled
    // lists; the block ends with this scope and UpdateValueEditors then runs once.
    const QSignalBlocker block(ARow.Operator);
    ARow.Operator->clear();
    for (O op : FilterOperators()) {
      if ((TextOnly(op) && !IsText(t)) || (IsDateShortcut(op) && !IsDate(t)))
        continue;
      ARow.Operator->addItem(FilterOperatorText(op), int(op));
    }
    // On a new row nothing is selected yet, so keep is invalid and the first operator is taken.
    const int i = keep.isValid() ? ARow.Operator->findData(keep) : -1;
    ARow.Operator->setCurrentIndex(i >= 0 ? i : 0);
  }
  UpdateValueEditors(ARow);
}

// Hides the editors the operator does not use. Their text is kept, so it is back when the user
// returns to an operator that needs it; ReadCondition skips the unused ones.
void TzefGridFilterDialog::UpdateValueEditors(ConditionRow &ARow)
{
  const O op = O(ARow.Operator->currentData().toInt());
  ARow.Value->setVisible(!FilterOperatorTakesNoValue(op));
  ARow.Value2->setVisible(FilterOperatorTakesTwoValues(op));
  ARow.Value->setPlaceholderText(
    FilterOperatorTakesList(op) ? QStringLiteral("érték%1 érték%1 …").arg(QChar(KGridListSeparator)) : QString());
}

// Turns a row into a typed condition. False when the column has no field in the data set, a needed
// value does not parse or a list has no items; ACondition may then be half filled and callers
// discard it.
bool TzefGridFilterDialog::ReadCondition(const ConditionRow &ARow, TzefGridFilterCondition &ACondition) const
{
  const TzefDataSet *ds = FGrid->DataSet();
  const TzefField *field = ds ? ds->FindField(ARow.Column->currentData().toString()) : nullptr;
  if (!field)
    return false;
  // Starts from a blank condition so that nothing from an earlier read remains, above all in
  // Values, which is appended to.
  ACondition = TzefGridFilterCondition{};
  ACondition.FieldName = field->FieldName();
  ACondition.Operator = O(ARow.Operator->currentData().toInt());
  const O op = ACondition.Operator;
  if (FilterOperatorTakesNoValue(op))
    return true;
  // Values are read by the column's type (typed, never SQL).
  if (FilterOperatorTakesList(op)) {
    for (const QString &part : ARow.Value->text().split(QChar(KGridListSeparator), Qt::SkipEmptyParts)) {
      // SkipEmptyParts drops only zero-length parts, so blanks are tested here: "10; ;20" gives
      // the two values 10 and 20.
      if (part.trimmed().isEmpty())
        continue;
      Variant v;
      if (!ParseFilterValue(part, *field, v))
        return false;
      ACondition.Values << v;
    }
    return !ACondition.Values.isEmpty();
  }
  if (!ParseFilterValue(ARow.Value->text(), *field, ACondition.Value))
    return false;
  // Between needs both bounds: a first value that parses is not enough if the second does not.
  return !FilterOperatorTakesTwoValues(op) || ParseFilterValue(ARow.Value2->text(), *field, ACondition.Value2);
}

// Copies a group's join, negation and children, leaving out rows that ReadCondition rejects.
void TzefGridFilterDialog::ReadGroup(const Node &ANode, TzefGridFilterGroup &AGroup) const
{
  AGroup.Join = TzefGridFilterJoin(ANode.Group.Join->currentData().toInt());
  AGroup.Negated = ANode.Group.Not->isChecked();
  for (const auto &child : ANode.Items) {
    if (child->IsGroup) {
      TzefGridFilterItem item;
      item.IsGroup = true;
      ReadGroup(*child, item.Group);
      // The sub-group has been read completely by now, so a group whose rows were all rejected, or
      // that holds only empty groups, is dropped too.
      if (item.Group.HasConditions())
        AGroup.Items.push_back(std::move(item));
      continue;
    }
    TzefGridFilterCondition c;
    if (ReadCondition(child->Cond, c))
      AGroup.Add(c);
  }
}

// Active is not edited here, so the result carries the struct's default of true. Without a data
// set no value can be typed and the filter comes back empty.
TzefGridFilter TzefGridFilterDialog::GetFilter() const
{
  TzefGridFilter f;
  f.CaseInsensitive = FCaseInsensitive;
  if (FGrid->DataSet())
    ReadGroup(*FRoot, f.Root);
  return f;
}

// Goes through the whole tree without stopping at the first error, so each bad row turns red and
// repaired rows lose their mark. AMessage names the first bad row in depth-first order and is left
// alone when nothing is wrong.
bool TzefGridFilterDialog::Validate(QString *AMessage) const
{
  const ConditionRow *bad = nullptr;
  WalkConst(*FRoot, [&](const Node &n) {
    if (n.IsGroup)
      return;
    TzefGridFilterCondition c;
    const bool wrong = !ReadCondition(n.Cond, c);
    // The style sheet wins over the palette, so red covers the colour from SetTextColor, and
    // clearing the sheet brings that colour back.
    for (QLineEdit *e : {n.Cond.Value, n.Cond.Value2})
      e->setStyleSheet(wrong ? QStringLiteral("color: red") : QString());
    if (wrong && !bad)
      bad = &n.Cond;
  });
  if (bad && AMessage)
    *AMessage = ZefuiText("filter", "Invalid value") + QStringLiteral(": ") + bad->Column->currentText() + u' ' +
                bad->Operator->currentText();
  return !bad;
}

// Keeps the dialog open while a row is wrong, because GetFilter would silently leave that row out.
void TzefGridFilterDialog::accept()
{
  QString message;
  if (!Validate(&message)) {
    ShowMessageOK(message, TzefDialogKind::dkWarning);
    return;
  }
  QDialog::accept();
}

// ---- filling from a filter -----------------------------------------------------------------

void TzefGridFilterDialog::Build(Node &AParent, const TzefGridFilterGroup &AGroup)
{
  AParent.Group.Join->setCurrentIndex(AParent.Group.Join->findData(int(AGroup.Join)));
  AParent.Group.Not->setChecked(AGroup.Negated);
  const TzefDataSet *ds = FGrid->DataSet();
  for (const TzefGridFilterItem &i : AGroup.Items) {
    if (i.IsGroup) {
      Build(NewGroup(AParent), i.Group);
      continue;
    }
    const TzefGridFilterCondition &c = i.Condition;
    ConditionRow &r = NewCondition(AParent).Cond;
    // Must come before the operator: the change refills the operator list for this column's type,
    // and a "like" could not be found while a number column is selected. MatchFixedString ignores
    // case in the field name.
    r.Column->setCurrentIndex(r.Column->findData(c.FieldName, Qt::UserRole, Qt::MatchFixedString));
    r.Operator->setCurrentIndex(r.Operator->findData(int(c.Operator)));
    const TzefField *field = ds ? ds->FindField(c.FieldName) : nullptr;
    const TzefFieldType t = field ? field->DataType() : TzefFieldType::ftString;
    if (FilterOperatorTakesList(c.Operator)) {
      QStringList items;
      for (const Variant &v : c.Values)
        items << EditText(v, t);
      r.Value->setText(items.join(QChar(KGridListSeparator) + QStringLiteral(" ")));
    } else {
      // Both editors are filled whatever the operator is; UpdateValueEditors has already hidden
      // those not in use.
      r.Value->setText(EditText(c.Value, t));
      r.Value2->setText(EditText(c.Value2, t));
    }
  }
}

// Replaces the whole content. CaseInsensitive has no widget, so it is kept in a member for
// GetFilter to hand back.
void TzefGridFilterDialog::SetFilter(const TzefGridFilter &filter)
{
  ClearAll();
  FCaseInsensitive = filter.CaseInsensitive;
  Build(*FRoot, filter.Root);
}

// ---- files ---------------------------------------------------------------------------------

void TzefGridFilterDialog::SaveFilterFile(const QString &AFileName) const { SaveFilterToFile(GetFilter(), AFileName); }

// The checks run before SetFilter, which clears the tree, so an exception from one of them leaves
// the current rows in place.
void TzefGridFilterDialog::OpenFilterFile(const QString &AFileName)
{
  const TzefGridFilter f = LoadFilterFromFile(AFileName);
  if (FGrid->DataSet())
    CheckFilterFields(f, *FGrid->DataSet());
  // A field may exist in the data set without being a grid column; the row's column box could not
  // select it then.
  for (const TzefGridFilterCondition *c : f.AllConditions())
    if (FGrid->Model()->ColumnOfField(c->FieldName) < 0)
      ZEF_RAISE(EzefGridFilterException,
                QStringLiteral("A szűrő ebben a listában nem látható oszlopra hivatkozik: „%1”.").arg(c->FieldName));
  SetFilter(f);
}

void TzefGridFilterDialog::SaveClicked()
{
  QString name = ZefuiText("filter", "untitled.flt");
  const bool ok = FileDialogHook ? FileDialogHook(true, name)
                                 : SaveFileDialog(false, name, ZefuiText("filter", "Save the active filter to file"),
                                                  QString(), ZefuiText("filter", "flt"), FileFilter());
  if (!ok || name.isEmpty())
    return;
  try {
    // Writes what GetFilter returns, without calling Validate first, so rows with values that do
    // not fit are not in the file.
    SaveFilterFile(name);
  } catch (const Exception &e) {
    // Errors are shown here because Qt does not support exceptions passing from a slot through its
    // signal delivery.
    ShowMessageOK(zef::UserTextOf(e), TzefDialogKind::dkError);
  }
}

void TzefGridFilterDialog::OpenClicked()
{
  QString name;
  const bool ok = FileDialogHook ? FileDialogHook(false, name)
                                 : OpenFileDialog(false, name, ZefuiText("filter", "Open an existing filter"), QString(),
                                                  FileFilter());
  if (!ok || name.isEmpty())
    return;
  try {
    // When this raises, the user sees the message and goes on with the filter that was there
    // before.
    OpenFilterFile(name);
  } catch (const Exception &e) {
    ShowMessageOK(zef::UserTextOf(e), TzefDialogKind::dkError);
  }
}

} // namespace zef
