/*
 * A combo box whose rows are ticked instead of picked, with the ticks readable as a list of
 * states, a text or a bit mask. The properties own the item texts and the display rules, while the
 * widget's model holds the states. SyncItems brings the model in line with the properties; it runs
 * on a property change and again before states are read or written. Changes to the states end in
 * StatesChanged, which repaints and emits EditValueChanged.
 */
#include "zefcheckcombobox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStylePainter>

namespace zef {

// A text set here wins over the callback and the ticked items; an empty one hands the display back
// to them.
void TzefCheckComboboxProperties::SetCustomDisplayValue(const QString &AValue)
{
  if (FCustomDisplayValue == AValue)
    return;
  FCustomDisplayValue = AValue;
  Changed();
}

// Joins the ticked items in list order. Grayed ones are left out: A checked, B grayed and C
// checked gives A and C with the delimiter between them. States beyond the items, or items beyond
// the states, are ignored.
QString TzefCheckComboboxProperties::PackText(const TcxCheckStates &AStates) const
{
  QStringList ticked;
  for (int i = 0; i < AStates.size() && i < Items.size(); ++i)
    if (AStates[i] == TcxCheckBoxState::cbsChecked)
      ticked.append(Items[i]);
  return ticked.isEmpty() ? EmptySelectionText : ticked.join(Delimiter);
}

// The first source with a non-empty text wins: the custom value, then the callback, then the
// packed items.
QString TzefCheckComboboxProperties::GetDisplayText(const TcxCheckStates &AStates) const
{
  if (!FCustomDisplayValue.isEmpty())
    return FCustomDisplayValue;
  if (OnGetDisplayValue) {
    const QString s = OnGetDisplayValue(parent(), AStates);
    if (!s.isEmpty())
      return s;
  }
  return PackText(AStates);
}

// Same order of sources as GetDisplayText, but the callback is given an empty state list here;
// ACurrentStates is used for the packed text only.
QString TzefCheckComboboxProperties::DisplayValue(const TcxCheckStates &ACurrentStates) const
{
  if (!FCustomDisplayValue.isEmpty())
    return FCustomDisplayValue;
  if (OnGetDisplayValue) {
    const QString s = OnGetDisplayValue(parent(), {});
    if (!s.isEmpty())
      return s;
  }
  return PackText(ACurrentStates);
}

} // namespace zef

// ---------------------------------------------------------------- the editor

namespace zef {

namespace {
Qt::CheckState ToQt(TcxCheckBoxState AState)
{
  switch (AState) {
  case TcxCheckBoxState::cbsChecked: return Qt::Checked;
  case TcxCheckBoxState::cbsGrayed: return Qt::PartiallyChecked;
  case TcxCheckBoxState::cbsUnchecked: break;
  }
  return Qt::Unchecked;
}

// A row without a stored state yields an invalid QVariant, which converts to 0 and so reads as
// unchecked.
TcxCheckBoxState FromQt(const QVariant &AState)
{
  switch (Qt::CheckState(AState.toInt())) {
  case Qt::Checked: return TcxCheckBoxState::cbsChecked;
  case Qt::PartiallyChecked: return TcxCheckBoxState::cbsGrayed;
  case Qt::Unchecked: break;
  }
  return TcxCheckBoxState::cbsUnchecked;
}
} // namespace

// Changed makes an attached editor rebuild its rows at once. It is called even when the list is
// the same; SyncItems finds nothing to do then.
void TzefCheckComboboxProperties::SetItems(const QStringList &AItems)
{
  Items = AItems;
  Changed();
}

// A source of another class hands over just the base part. Keep BeginUpdate and EndUpdate balanced
// if a return is added in between.
void TzefCheckComboboxProperties::Assign(const TzefCustomEditProperties &ASource)
{
  BeginUpdate();
  TzefCustomEditProperties::Assign(ASource);
  if (auto *s = qobject_cast<const TzefCheckComboboxProperties *>(&ASource)) {
    Items = s->Items;
    Delimiter = s->Delimiter;
    EmptySelectionText = s->EmptySelectionText;
    OnGetDisplayValue = s->OnGetDisplayValue;
    FCustomDisplayValue = s->FCustomDisplayValue;
    Changed();
  }
  EndUpdate();
}

TzefCheckCombobox::TzefCheckCombobox(QWidget *AParent)
    : QComboBox(AParent), FProperties(std::make_unique<TzefCheckComboboxProperties>())
{
  // The properties are a child of the widget and also held by the unique_ptr; the destructor
  // detaches them, so the unique_ptr alone deletes them.
  FProperties->setParent(this);
  FProperties->Buttons()->Editor = this;
  // SyncItems casts the model to this class without a check, so no other kind of model may be set.
  setModel(new QStandardItemModel(this));
  // The popup's mouse events arrive at the viewport and its key events at the view, so the filter
  // goes on both.
  view()->viewport()->installEventFilter(this);
  view()->installEventFilter(this);
  connect(FProperties.get(), &TzefCustomEditProperties::PropertiesChanged, this, [this] {
    SyncItems();
    setEnabled(!FProperties->ReadOnly());
    update();
  });
}

TzefCheckCombobox::~TzefCheckCombobox() { FProperties->setParent(nullptr); }

void TzefCheckCombobox::SyncItems()
{
  // The items live in the properties; the list follows them, keeping the states of the
  // places that remain.
  const QStringList &items = FProperties->Items;
  // Comparing first keeps repeated calls cheap. It matters because State syncs too and is called
  // inside the loops below.
  bool same = count() == items.size();
  for (int i = 0; same && i < items.size(); ++i)
    same = itemText(i) == items[i];
  if (same)
    return;
  FSyncing = true;
  // States are kept by position, not by text. With A and B where B is ticked, a new list N, A, B
  // leaves the tick on place 1, which is now A.
  TcxCheckStates keep;
  auto *m = static_cast<QStandardItemModel *>(model());
  for (int i = 0; i < m->rowCount(); ++i)
    keep << FromQt(m->item(i)->data(Qt::CheckStateRole));
  m->clear();
  for (int i = 0; i < items.size(); ++i) {
    auto *item = new QStandardItem(items[i]);
    // Rows can be ticked but, without the selectable flag, not selected.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setData(ToQt(i < keep.size() ? keep[i] : TcxCheckBoxState::cbsUnchecked), Qt::CheckStateRole);
    m->appendRow(item);
  }
  // QComboBox makes the first row current when an empty list is filled. No single row is the value
  // here, so that is undone.
  setCurrentIndex(-1);
  FSyncing = false;
  update();
}

// The cast lets a const reader catch up with items changed since the last sync.
TcxCheckStates TzefCheckCombobox::States() const
{
  const_cast<TzefCheckCombobox *>(this)->SyncItems();
  TcxCheckStates states;
  for (int i = 0; i < count(); ++i)
    states << FromQt(itemData(i, Qt::CheckStateRole));
  return states;
}

TcxCheckBoxState TzefCheckCombobox::State(int AIndex) const
{
  const_cast<TzefCheckCombobox *>(this)->SyncItems();
  return AIndex >= 0 && AIndex < count() ? FromQt(itemData(AIndex, Qt::CheckStateRole))
                                         : TcxCheckBoxState::cbsUnchecked;
}

// An index out of range or an unchanged state does nothing and emits no signal. Read-only is not
// checked here; it stops ToggleItem alone.
void TzefCheckCombobox::SetState(int AIndex, TcxCheckBoxState AState)
{
  SyncItems();
  if (AIndex < 0 || AIndex >= count() || State(AIndex) == AState)
    return;
  setItemData(AIndex, ToQt(AState), Qt::CheckStateRole);
  StatesChanged(false);
}

// Places missing from AStates become unchecked and surplus ones are ignored. However many rows
// change, the signal is emitted once.
void TzefCheckCombobox::SetStates(const TcxCheckStates &AStates)
{
  SyncItems();
  bool changed = false;
  for (int i = 0; i < count(); ++i) {
    const TcxCheckBoxState s = i < AStates.size() ? AStates[i] : TcxCheckBoxState::cbsUnchecked;
    if (State(i) != s) {
      setItemData(i, ToQt(s), Qt::CheckStateRole);
      changed = true;
    }
  }
  if (changed)
    StatesChanged(false);
}

// The user's way to change a state, and the one that marks the editor as modified. A grayed item
// becomes checked, as does an unchecked one.
void TzefCheckCombobox::ToggleItem(int AIndex)
{
  SyncItems();
  if (AIndex < 0 || AIndex >= count() || FProperties->ReadOnly())
    return;
  const bool checked = State(AIndex) == TcxCheckBoxState::cbsChecked;
  setItemData(AIndex, ToQt(checked ? TcxCheckBoxState::cbsUnchecked : TcxCheckBoxState::cbsChecked),
              Qt::CheckStateRole);
  StatesChanged(true);
}

void TzefCheckCombobox::StatesChanged(bool AByUser)
{
  if (AByUser)
    FModified = true;
  update();
  emit EditValueChanged();
}

QString TzefCheckCombobox::DisplayText() const { return FProperties->DisplayValue(States()); }

// Bit i stands for item i: with items 0 and 2 ticked the value is 1 + 4 = 5. Grayed items count as
// not ticked, and items from MaxValueItems on are not part of the value.
Variant TzefCheckCombobox::EditValue() const
{
  int64_t mask = 0;
  const TcxCheckStates states = States();
  for (int i = 0; i < states.size() && i < MaxValueItems; ++i)
    if (states[i] == TcxCheckBoxState::cbsChecked)
      mask |= int64_t(1) << i;
  return Variant(mask);
}

void TzefCheckCombobox::SetEditValue(const Variant &AValue)
{
  // Null and empty values untick everything.
  const int64_t mask = AValue.IsNull() || AValue.IsEmpty() ? 0 : AValue.AsInt64();
  TcxCheckStates states;
  // The model may lag behind the properties until SetStates syncs it, so the loop covers the
  // longer of the two. The limit is tested before the mask is shifted.
  for (int i = 0; i < count() || i < FProperties->Items.size(); ++i)
    states << (i < MaxValueItems && ((mask >> i) & 1) != 0 ? TcxCheckBoxState::cbsChecked
                                                            : TcxCheckBoxState::cbsUnchecked);
  // May emit EditValueChanged, and handlers then still see the old FPrevEditValue and FModified.
  SetStates(states);
  // Read back, not copied from AValue, so bits without an item drop out: 13 on a list of three
  // items is kept as 5.
  FPrevEditValue = EditValue();
  FModified = false;
}

bool TzefCheckCombobox::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Ticking in the list keeps it open; the platform would pick the row and close.
  if (AWatched == view()->viewport() &&
      (AEvent->type() == QEvent::MouseButtonRelease || AEvent->type() == QEvent::MouseButtonDblClick)) {
    auto *mouse = static_cast<QMouseEvent *>(AEvent);
    const QModelIndex index = view()->indexAt(mouse->position().toPoint());
    if (index.isValid() && mouse->button() == Qt::LeftButton)
      ToggleItem(index.row());
    // Releases beside a row or of another button are swallowed as well, so they do not close the
    // list either.
    return true;
  }
  if (AWatched == view() && AEvent->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(AEvent);
    if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Select) {
      // With no current row the index is -1, which ToggleItem ignores.
      ToggleItem(view()->currentIndex().row());
      return true;
    }
    // Ticks take effect at once, so Enter has nothing to confirm and just closes the list.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      hidePopup();
      return true;
    }
  }
  return QComboBox::eventFilter(AWatched, AEvent);
}

void TzefCheckCombobox::keyPressEvent(QKeyEvent *AEvent)
{
  // The editor's buttons see the key first, ahead of the rules below.
  if (FProperties->Buttons()->TakeKeyPress(AEvent))
    return;
  // The arrows and letters would pick one row; the value is only changed in the list.
  switch (AEvent->key()) {
  case Qt::Key_Up:
  case Qt::Key_Down:
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
  case Qt::Key_Home:
  case Qt::Key_End:
    // Without Alt these keys are swallowed and do nothing.
    if (AEvent->modifiers() & Qt::AltModifier)
      showPopup();
    AEvent->accept();
    return;
  case Qt::Key_F4:
  case Qt::Key_Space:
    showPopup();
    AEvent->accept();
    return;
  default:
    break;
  }
  // Keeps QComboBox's search by typed letters from choosing a row. Keys without printable text,
  // such as Tab, go on to the base class.
  if (!AEvent->text().isEmpty() && AEvent->text().at(0).isPrint()) {
    AEvent->accept();
    return;
  }
  QComboBox::keyPressEvent(AEvent);
}

void TzefCheckCombobox::paintEvent(QPaintEvent *)
{
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The current index is kept at -1, so the style would have no text of its own to show.
  option.currentText = DisplayText();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace zef
