/*
 * Marks data-bound editors whose field is required and draws a border around them while they are
 * empty. ScanControl walks a widget tree and hands each child to CheckControl, which reads the
 * child's binding and marks or unmarks it through SetControl. Marking connects the editor's text
 * signal once, and from then on ShowFrame decides again after every change. The state sits in
 * dynamic properties on the widget itself, while a shared list of guarded pointers records which
 * editors were ever marked. When a save is refused, RefuseEmptyField finds the bound editor, names
 * it by its caption and brings it forward.
 */
#include "zefrequiredfields.h"

#include "zef/common/dialogs.h"
#include "zef/common/propertypath.h"
#include "zefdbedit.h"
#include "zefuimodules.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBox>
#include <algorithm>
#include <vector>

namespace zef {

// Read when a frame is switched on, so a new colour reaches an editor that is already framed only
// after its frame has gone and come back.
QColor TzefRequiredFields::RequiredColor = QColor(Qt::red);

namespace {
// Marked means required, filled or not; KFramed below means the border is showing now. The two
// differ for a required editor that has text.
const char *const KMarked = "zefRequiredMarked";

// One list for the whole program, created on first use. Each call drops the dead entries before
// returning, so callers see live widgets and RememberedCount does not count freed ones.
std::vector<QPointer<QWidget>> &Remembered()
{
  static std::vector<QPointer<QWidget>> list;
  // Freed editors leave the list by themselves (the pointers go null).
  std::erase_if(list, [](const QPointer<QWidget> &p) { return p.isNull(); });
  return list;
}
} // namespace

namespace {
const char *const KFramed = "zefRequiredFramed";
const char *const KWatched = "zefRequiredWatched";

// What the user typed or chose: an editor, or the first editor inside a composite one.
bool IsEmpty(const QWidget *AControl)
{
  // Text made of spaces counts as empty here and in the branches below, because each one trims
  // before testing.
  if (auto *e = qobject_cast<const QLineEdit *>(AControl))
    return e->text().trimmed().isEmpty();
  if (auto *c = qobject_cast<const QComboBox *>(AControl))
    return c->currentText().trimmed().isEmpty();
  // QAbstractSpinBox::text includes prefix and suffix, so a spin box showing just a suffix such as
  // " kg" is not empty.
  if (auto *s = qobject_cast<const QAbstractSpinBox *>(AControl))
    return s->text().trimmed().isEmpty();
  if (auto *t = qobject_cast<const QPlainTextEdit *>(AControl))
    return t->toPlainText().trimmed().isEmpty();
  if (auto *t = qobject_cast<const QTextEdit *>(AControl))
    return t->toPlainText().trimmed().isEmpty();
  // Looks at direct children only and stops at the first line edit, combo or spin box. The nested
  // call ends in one of the branches above, so it goes one level deep.
  for (QObject *o : AControl->children())
    if (auto *w = qobject_cast<QWidget *>(o);
        w && (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)))
      return IsEmpty(w);
  return true; // nothing to read: marked as required
}

// The frame shows only while a marked editor is empty.
void ShowFrame(QWidget *AControl)
{
  // Both conditions are worked out afresh each time, so callers need not know the current state:
  // unmarking, typing and clearing all end here.
  const bool framed = AControl->property(KMarked).toBool() && IsEmpty(AControl);
  // Setting a style sheet makes Qt restyle the widget, so nothing is done on keystrokes that do
  // not change between empty and filled.
  if (framed == AControl->property(KFramed).toBool())
    return;
  AControl->setProperty(KFramed, framed);
  // The selector is the widget's class name, which keeps the border off child widgets of other
  // classes. Qt style sheets write a namespace as "--", so zef::X becomes "zef--X { border: 1px
  // solid #ff0000; }" with the default red. The sheet is replaced as a whole, and emptied when the
  // frame goes.
  AControl->setStyleSheet(framed ? QStringLiteral("%1 { border: 1px solid %2; }")
                                       .arg(QString::fromLatin1(AControl->metaObject()->className())
                                                .replace(QStringLiteral("::"), QStringLiteral("--")),
                                            TzefRequiredFields::RequiredColor.name())
                                 : QString());
}

// AInput supplies the text and AControl wears the frame; they differ for a composite editor.
// AControl is the context object of each connection, so Qt drops the connection when it dies and
// the captured pointer is not used afterwards.
void WatchInput(QWidget *AControl, QWidget *AInput)
{
  const auto again = [AControl] { ShowFrame(AControl); };
  if (auto *e = qobject_cast<QLineEdit *>(AInput))
    QObject::connect(e, &QLineEdit::textChanged, AControl, again);
  else if (auto *c = qobject_cast<QComboBox *>(AInput))
    QObject::connect(c, &QComboBox::currentTextChanged, AControl, again);
  else if (auto *s = qobject_cast<QAbstractSpinBox *>(AInput)) {
    // QAbstractSpinBox declares no text signal of its own, so its inner line edit is watched
    // instead.
    if (auto *line = s->findChild<QLineEdit *>())
      QObject::connect(line, &QLineEdit::textChanged, AControl, again);
  } else if (auto *t = qobject_cast<QPlainTextEdit *>(AInput))
    QObject::connect(t, &QPlainTextEdit::textChanged, AControl, again);
  else if (auto *t = qobject_cast<QTextEdit *>(AInput))
    QObject::connect(t, &QTextEdit::textChanged, AControl, again);
}

// Once per editor: every change of its text frames or unframes it again.
void Watch(QWidget *AControl)
{
  if (AControl->property(KWatched).toBool())
    return;
  // Set before any input is looked for and never cleared. Marking, unmarking and marking again
  // therefore does not connect twice; on an unmarked editor the connected slot finds nothing to
  // frame.
  AControl->setProperty(KWatched, true);
  if (qobject_cast<QLineEdit *>(AControl) || qobject_cast<QComboBox *>(AControl) ||
      qobject_cast<QAbstractSpinBox *>(AControl) || qobject_cast<QPlainTextEdit *>(AControl) ||
      qobject_cast<QTextEdit *>(AControl)) {
    WatchInput(AControl, AControl);
    return;
  }
  // Must pick the same child as IsEmpty, or the frame would follow one input and test another.
  for (QObject *o : AControl->children())
    if (auto *w = qobject_cast<QWidget *>(o);
        w && (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))) {
      WatchInput(AControl, w);
      return;
    }
}
} // namespace

void TzefRequiredFields::AddRequiredControl(QWidget *AControl)
{
  if (!AControl)
    return;
  auto &list = Remembered();
  if (std::find(list.begin(), list.end(), AControl) == list.end())
    list.emplace_back(AControl);
  // The mark has to be set before ShowFrame, which reads it.
  AControl->setProperty(KMarked, true);
  Watch(AControl);
  ShowFrame(AControl);
}

void TzefRequiredFields::RemoveRequiredControl(QWidget *AControl)
{
  if (!AControl || !IsRemembered(AControl))
    return;
  AControl->setProperty(KMarked, false);
  ShowFrame(AControl); // back to the default style; the editor stays remembered
}

void TzefRequiredFields::SetControl(QWidget *AControl, bool ARequired)
{
  if (ARequired)
    AddRequiredControl(AControl);
  else
    RemoveRequiredControl(AControl);
}

// The result says whether AControl was handled as a bound editor, not whether it is required. On
// true ScanControl leaves the children alone; on false it goes down into them.
bool TzefRequiredFields::CheckControl(QWidget *AControl)
{
  if (!AControl)
    return false;
  const Variant field = GetPropertyValueByPath(AControl, QStringLiteral("DataBinding.DataField"));
  if (field.IsNull() || field.AsString().isEmpty())
    return false;
  auto *binding = qobject_cast<TzefDataBinding *>(GetObjectPropertyByPath(AControl, QStringLiteral("DataBinding")));
  if (!binding || !binding->DataSource())
    return false;
  // Check boxes are recognised by class name, in any letter case, and are never marked from here.
  if (QString::fromLatin1(AControl->metaObject()->className()).toUpper().contains(QStringLiteral("CHECKBOX")))
    return false;
  TzefField *f = binding->Field();
  // A binding whose field cannot be found unmarks the editor but still counts as handled.
  SetControl(AControl, f && f->Required);
  return true;
}

void TzefRequiredFields::ScanControl(QWidget *AControl)
{
  if (!AControl)
    return;
  for (QObject *o : AControl->children())
    if (auto *w = qobject_cast<QWidget *>(o); w && !CheckControl(w))
      ScanControl(w);
}

bool TzefRequiredFields::IsMarked(const QWidget *AControl)
{
  return AControl && AControl->property(KMarked).toBool();
}

bool TzefRequiredFields::IsFramed(const QWidget *AControl)
{
  return AControl && AControl->property(KFramed).toBool();
}

bool TzefRequiredFields::IsRemembered(const QWidget *AControl)
{
  auto &list = Remembered();
  return std::any_of(list.begin(), list.end(), [AControl](const QPointer<QWidget> &p) { return p == AControl; });
}

int TzefRequiredFields::RememberedCount() { return int(Remembered().size()); }

QWidget *TzefRequiredFields::FindEditor(QWidget *ARoot, const TzefDataSet *ADataSet, const QString &AFieldName)
{
  if (!ARoot || !ADataSet)
    return nullptr;
  QWidget *hidden = nullptr;
  // The search starts from the bindings and takes each one's parent as the editor, so a binding
  // must be a child of its editor. Field names match in any letter case.
  for (TzefDataBinding *b : ARoot->findChildren<TzefDataBinding *>()) {
    auto *editor = qobject_cast<QWidget *>(b->parent());
    if (!editor || b->DataSet() != ADataSet || b->DataField().compare(AFieldName, Qt::CaseInsensitive) != 0)
      continue;
    // An editor the dialog keeps hidden is the last choice.
    if (!editor->isHidden())
      return editor;
    // isHidden reads the widget's own state. isVisible would also be false for editors on a page
    // at the back, which ShowEditor can still bring forward. The first hidden match is kept as the
    // fallback.
    if (!hidden)
      hidden = editor;
  }
  return hidden;
}

namespace {
// Descends through nested layouts, but not into the layouts of child widgets. Empty form cells
// give a null item, which holds nothing.
bool LayoutHolds(QLayoutItem *AItem, const QWidget *AWidget)
{
  if (!AItem)
    return false;
  if (AItem->widget() == AWidget)
    return true;
  if (QLayout *l = AItem->layout())
    for (int i = 0; i < l->count(); ++i)
      if (LayoutHolds(l->itemAt(i), AWidget))
        return true;
  return false;
}

// The label of the form row whose field holds AWidget (directly or in a nested layout).
QLabel *FormRowLabel(const QWidget *AWidget)
{
  QWidget *parent = AWidget->parentWidget();
  if (!parent)
    return nullptr;
  // The parent's direct layouts are tried first, then all forms below it. A parent without a form
  // as its layout adds a null entry, skipped below.
  for (QFormLayout *form : parent->findChildren<QFormLayout *>(Qt::FindDirectChildrenOnly) +
                               QList<QFormLayout *>{qobject_cast<QFormLayout *>(parent->layout())}) {
    if (!form)
      continue;
    for (int row = 0; row < form->rowCount(); ++row)
      if (LayoutHolds(form->itemAt(row, QFormLayout::FieldRole), AWidget))
        if (QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole))
          return qobject_cast<QLabel *>(label->widget());
  }
  // Forms nested in the parent's own layout tree.
  for (QFormLayout *form : parent->findChildren<QFormLayout *>())
    for (int row = 0; row < form->rowCount(); ++row)
      if (LayoutHolds(form->itemAt(row, QFormLayout::FieldRole), AWidget))
        if (QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole))
          return qobject_cast<QLabel *>(label->widget());
  return nullptr;
}

// "&Név: *" becomes "Név". Of a doubled "&&" the first stays and the second goes, so "A && B"
// reads "A & B". The loop trims after each removed mark, which lets it take off several in a row.
QString CleanCaption(QString AText)
{
  AText.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  AText = AText.trimmed();
  while (AText.endsWith(u':') || AText.endsWith(u'*'))
    AText = AText.left(AText.size() - 1).trimmed();
  return AText;
}
} // namespace

QString TzefRequiredFields::EditorCaption(const QWidget *AEditor)
{
  if (!AEditor)
    return QString();
  // The editor itself, or the container of editor and buttons that the form row holds.
  for (const QWidget *w = AEditor; w && !w->isWindow(); w = w->parentWidget()) {
    // A buddy may sit anywhere in the window, so all its labels are searched, and a buddy wins
    // over the form row at the same level.
    if (QWidget *top = w->window())
      for (QLabel *label : top->findChildren<QLabel *>())
        if (label->buddy() == w)
          return CleanCaption(label->text());
    if (QLabel *label = FormRowLabel(w))
      return CleanCaption(label->text());
  }
  return QString();
}

void TzefRequiredFields::ShowEditor(QWidget *AEditor)
{
  if (!AEditor)
    return;
  // Works from the editor outwards, so each enclosing page is brought forward, for instance a tab
  // inside another tab.
  for (QWidget *w = AEditor; w && !w->isWindow(); w = w->parentWidget()) {
    QWidget *parent = w->parentWidget();
    if (auto *stack = qobject_cast<QStackedWidget *>(parent)) {
      // A QTabWidget keeps its pages in an inner QStackedWidget. The tab widget must do the
      // switching, or its tab bar would stay on the old page.
      if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
        tabs->setCurrentWidget(w);
      else
        stack->setCurrentWidget(w);
    } else if (auto *box = qobject_cast<QToolBox *>(parent ? parent->parentWidget() : nullptr)) {
      if (box->indexOf(w) >= 0)
        box->setCurrentWidget(w);
    }
  }
  AEditor->setFocus(Qt::OtherFocusReason);
}

void TzefRequiredFields::RefuseEmptyField(QWidget *ARoot, const TzefDataSet *ADataSet, const QString &AFieldName)
{
  // Without an editor the steps below still work: the caption comes back empty, the field's label
  // or bare name is used, and ShowEditor does nothing.
  QWidget *editor = FindEditor(ARoot, ADataSet, AFieldName);
  QString caption = EditorCaption(editor);
  if (caption.isEmpty()) {
    const TzefField *f = ADataSet ? ADataSet->FindField(AFieldName) : nullptr;
    caption = f ? f->DisplayLabel() : AFieldName;
  }
  ShowMessageOK(QStringLiteral("A(z) \"%1\" mező megadása kötelező!").arg(caption), TzefDialogKind::dkWarning);
  ShowEditor(editor);
}

} // namespace zef
