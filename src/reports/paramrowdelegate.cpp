/*
 * Turns a grid index into a report parameter row, opens a widget that suits the row's editor kind,
 * fills it from the row's value and writes the edited value back through the report manager. The
 * path is RowAt, createEditor, setEditorData, then setModelData. The last two recognise the editor
 * by its widget class or object name, so a new kind of widget has to be handled in both. Rows with
 * buttons differ: their picker stores the value, and the write-back step leaves them alone.
 */
#include "paramrowdelegate.h"

#include "zefreportmanager.h"

#include "zef/common/unhandledexception.h"
#include "zef/database/zefdataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace zef::report {

namespace {
// The model item in column 0 holds the row's address under this role as a void pointer, which
// RowAt casts back.
constexpr int RowRole = Qt::UserRole + 1;
}

TParamRowDelegate::TParamRowDelegate(TzefReportManager *AManager, QObject *AParent)
    : QStyledItemDelegate(AParent), FManager(AManager)
{
}

// Gives nullptr for a category row and for an index without a row pointer; the callers take that
// as nothing to edit.
TzefEditorRow *TParamRowDelegate::RowAt(const QModelIndex &AIndex) const
{
  const QModelIndex first = AIndex.siblingAtColumn(0);
  // The pointer must have been stored as a TzefCustomRow *, because a cast from void * to another
  // type than the stored one is undefined. A missing role gives an invalid QVariant and so a null
  // pointer.
  auto *row = static_cast<TzefCustomRow *>(first.data(RowRole).value<void *>());
  return row && !row->IsCategory() ? static_cast<TzefEditorRow *>(row) : nullptr;
}

QWidget *TParamRowDelegate::createEditor(QWidget *AParent, const QStyleOptionViewItem &, const QModelIndex &AIndex) const
{
  TzefEditorRow *row = RowAt(AIndex);
  if (!row)
    return nullptr;
  // Buttons are tested before the editor kind, so a row that has them gets this composite editor
  // whatever its kind is.
  if (FManager->HasButtons(*row)) {
    // The row's text and its buttons; the picker behind a button sets the value.
    auto *box = new QWidget(AParent);
    // This name is the mark by which setEditorData and setModelData tell the composite from a
    // plain editor; the three strings must stay equal.
    box->setObjectName(QStringLiteral("ButtonEdit"));
    // Without its own background the cell's painted text would show through the gaps between the
    // child widgets.
    box->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto *text = new QLineEdit(box);
    text->setReadOnly(true);
    layout->addWidget(text, 1);
    const QStringList captions = FManager->ButtonCaptions(*row);
    for (int i = 0; i < captions.size(); ++i) {
      auto *button = new QToolButton(box);
      button->setText(captions.at(i));
      layout->addWidget(button);
      // The click handler keeps the row's name, not its pointer, and looks the row up again, so a
      // click after the row has gone does nothing. With box as context the connection ends with
      // the editor.
      const QString name = row->Name;
      TzefReportManager *manager = FManager;
      connect(button, &QToolButton::clicked, box, [manager, name, i] {
        // Qt does not support exceptions leaving a slot, so they are handed to the common handler
        // here.
        try {
          if (TzefEditorRow *r = manager->FindRow(name))
            manager->ButtonClick(*r, i);
        } catch (...) {
          HandleUnhandledException(std::current_exception());
        }
      });
    }
    return box;
  }
  switch (row->EditorKind()) {
    case TzefEditorKind::ekDate: {
      auto *e = new QDateEdit(AParent);
      e->setCalendarPopup(true);
      e->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
      return e;
    }
    case TzefEditorKind::ekCheckBox: return new QCheckBox(AParent);
    case TzefEditorKind::ekCheckGroup: return new QListWidget(AParent);
    // These kinds share one widget class; setEditorData and setModelData ask the row's kind again
    // to tell a lookup from a fixed item list.
    case TzefEditorKind::ekCombo:
    case TzefEditorKind::ekRadioGroup:
    case TzefEditorKind::ekLookup: return new QComboBox(AParent);
    default: return new QLineEdit(AParent);
  }
}

void TParamRowDelegate::setEditorData(QWidget *AEditor, const QModelIndex &AIndex) const
{
  const TzefEditorRow *row = RowAt(AIndex);
  if (!row)
    return;
  const Variant &v = row->Value;
  const bool isNull = v.IsNull() || v.IsEmpty();
  if (AEditor->objectName() == QLatin1String("ButtonEdit")) {
    if (auto *e = AEditor->findChild<QLineEdit *>())
      e->setText(row->DisplayText());
    return;
  }
  if (auto *e = qobject_cast<QDateEdit *>(AEditor)) {
    // A date edit cannot show an empty date, so a row without a value starts at today.
    e->setDate(isNull ? QDate::currentDate() : v.AsDateTime().ToQDate());
  } else if (auto *e = qobject_cast<QCheckBox *>(AEditor)) {
    e->setChecked(!isNull && v.AsBoolean());
  } else if (auto *e = qobject_cast<QListWidget *>(AEditor)) {
    e->clear();
    // One state per item, in item order: "1;0;1" checks the first and third of three items. Items
    // beyond the end of the list stay unchecked.
    const QStringList states = v.AsString().split(QLatin1Char(';'));
    const auto items = row->Items();
    for (size_t i = 0; i < items.size(); ++i) {
      auto *item = new QListWidgetItem(items[i].Caption, e);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(int(i) < states.size() && states.at(int(i)) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
    }
  } else if (auto *e = qobject_cast<QComboBox *>(AEditor)) {
    e->clear();
    if (row->EditorKind() == TzefEditorKind::ekLookup) {
      TzefDataSet *ds = row->ListDataSet();
      // If the data set is absent or closed, or lacks either field, the combo stays empty.
      if (ds && ds->Active() && ds->FindField(row->KeyFieldName()) && ds->FindField(row->ListFieldName())) {
        // Field positions are resolved once before the loop. The list field becomes the caption
        // and the key field, as text, the item's data.
        const int key = ds->FieldByName(row->KeyFieldName()).Index();
        const int list = ds->FieldByName(row->ListFieldName()).Index();
        for (int i = 0; i < ds->RecordCount(); ++i)
          e->addItem(ds->ViewValue(i, list).AsString(), ds->ViewValue(i, key).AsString());
      }
    } else {
      for (const auto &item : row->Items())
        e->addItem(item.Caption, item.Value);
    }
    // findData gives -1 for a value that is not in the list, which shows as no selection, just as
    // a null value does.
    e->setCurrentIndex(isNull ? -1 : e->findData(v.AsString()));
  } else if (auto *e = qobject_cast<QLineEdit *>(AEditor)) {
    e->setText(isNull ? QString() : v.AsString());
  }
}

void TParamRowDelegate::setModelData(QWidget *AEditor, QAbstractItemModel *, const QModelIndex &AIndex) const
{
  TzefEditorRow *row = RowAt(AIndex);
  if (!row)
    return;
  if (AEditor->objectName() == QLatin1String("ButtonEdit"))
    return;  // the buttons set the value themselves
  // Stays null when a combo has no current item.
  Variant value = Variant::Null();
  if (auto *e = qobject_cast<QDateEdit *>(AEditor)) {
    value = Variant(TDateTime::FromQDate(e->date()));
  } else if (auto *e = qobject_cast<QCheckBox *>(AEditor)) {
    value = Variant(e->isChecked());
  } else if (auto *e = qobject_cast<QListWidget *>(AEditor)) {
    QStringList states;
    for (int i = 0; i < e->count(); ++i)
      states << (e->item(i)->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
    value = Variant(states.join(QLatin1Char(';')));
  } else if (auto *e = qobject_cast<QComboBox *>(AEditor)) {
    if (e->currentIndex() >= 0) {
      const QString data = e->currentData().toString();
      // Lookup keys were put into the combo as text, so they are converted back to the row's value
      // type; the values of fixed items are passed on as text.
      value = row->EditorKind() == TzefEditorKind::ekLookup ? TzefReportManager::ValueFromText(data, row->ValueType)
                                                           : Variant(data);
    }
  } else if (auto *e = qobject_cast<QLineEdit *>(AEditor)) {
    value = TzefReportManager::ValueFromText(e->text(), row->ValueType);
  }
  FManager->SetParamValue(*row, value);
}

}  // namespace zef::report
