/*
 * Adds key, wheel and mouse behaviour to line, date and popup editors, a read-only switch and a
 * skin rule. The event filters in the anonymous namespace catch events and pass them to static
 * handlers of TDevTools, which hold the rules; ArfolyamKey, DatePartAt and DatePartStep do the
 * text arithmetic on plain values, without a widget. Drop-down windows are reached through their
 * OnChildKey callback instead. The skin rule installs itself during static initialisation and
 * keeps the earlier rule as the first to decide.
 */
#include "devtools.h"

#include "appconfig.h"

#include "zef/common/sysutils.h"
#include "zef/ui/zefcustomedit.h"
#include "zef/ui/zefdrawing.h"
#include "zef/ui/zeflookupcombobox.h"
#include "zef/ui/zefpopupedit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QWheelEvent>

using namespace zef;

namespace {

// Event filters that live as children of the editor they serve.
class TArfolyamKeyFilter : public QObject
{
public:
  using QObject::QObject;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override
  {
    if (AEvent->type() != QEvent::KeyPress)
      return false;
    auto *k = static_cast<QKeyEvent *>(AEvent);
    // Keys without exactly one character of text, such as the arrows, and Ctrl or Alt combinations
    // go to the editor untouched.
    if (k->text().size() != 1 || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      return false;
    const QChar typed = k->text().at(0);
    QChar key = typed;
    TDevTools::cxArfolyamEdit_KeyPress(AWatched, key);
    if (key.isNull())
      return true; // refused
    // The event still carries the typed character, so a changed key is inserted by hand, replacing
    // the selection, and the event is consumed. With a decimal comma, typing "." inserts ",".
    if (key != typed) {
      static_cast<QLineEdit *>(AWatched)->insert(QString(key));
      return true;
    }
    return false;
  }
};

class TDatePartFilter : public QObject
{
public:
  TDatePartFilter(QLineEdit *AEdit, bool AMouse) : QObject(AEdit), FMouse(AMouse) {}
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override
  {
    auto *edit = static_cast<QLineEdit *>(AWatched);
    switch (AEvent->type()) {
    case QEvent::Wheel: {
      const int dy = static_cast<QWheelEvent *>(AEvent)->angleDelta().y();
      // Consumed when the step succeeded; otherwise the wheel goes on to its usual handling.
      return dy != 0 && TDevTools::cxDateEdit_SelParts_MouseWheel(edit, dy > 0);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      if (FMouse) {
        // After the editor placed the caret.
        edit->event(AEvent);
        TDevTools::cxDateEdit_SelParts_MouseUpOrDown(edit, static_cast<QMouseEvent *>(AEvent)->modifiers());
        return true;
      }
      return false;
    default:
      return false;
    }
  }

private:
  bool FMouse;
};

} // namespace

// Hands out a reference, so assigning to it replaces the source of the options for later calls.
// The default reads the configuration at each key press rather than keeping a copy.
std::function<::TzefuiOptions()> &TDevTools::FormOptions()
{
  static std::function<::TzefuiOptions()> options = [] { return TAppconfig::Instance().WindowConfig->FormOptions; };
  return options;
}

QChar TDevTools::ArfolyamKey(const QString &AText, int ASelStart, int ASelLength, QChar AKey)
{
  const QChar sep = FormatSettings().DecimalSeparator;
  if (AKey == u',' || AKey == u'.')
    return sep;
  // isDigit also accepts digits of other scripts; the second test limits the key to 0 to 9.
  if (AKey.isDigit() && AKey.unicode() < 128) {
    QString result = AText;
    const int start = std::clamp(ASelStart, 0, int(AText.size()));
    // The digit is judged by the text it would produce. "999" with a 9 typed at the end becomes
    // 9999 and passes; "9999" with a 1 becomes 99991 and is refused.
    result.replace(start, std::max(ASelLength, 0), AKey);
    long double value = 0;
    // A text that does not parse counts as 0, so the digit is let through.
    if (!TryStrToFloat(result, value))
      value = 0;
    return value > 9999 ? QChar() : AKey;
  }
  // Control characters such as Backspace have to pass, or the text could not be edited.
  if (AKey.unicode() < 32)
    return AKey;
  return AKey == sep ? AKey : QChar();
}

void TDevTools::cxArfolyamEdit_KeyPress(QObject *Sender, QChar &Key)
{
  auto *edit = qobject_cast<QLineEdit *>(Sender);
  if (!edit)
    return;
  // Without a selection selectionStart() is -1, so the caret gives the place of insertion.
  const int selStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  const int selLength = edit->hasSelectedText() ? int(edit->selectedText().size()) : 0;
  Key = ArfolyamKey(edit->text(), selStart, selLength, Key);
}

void TDevTools::InstallArfolyamKeyFilter(QLineEdit *AEdit)
{
  if (AEdit)
    AEdit->installEventFilter(new TArfolyamKeyFilter(AEdit));
}

bool TDevTools::PopupWindowKeyPress(QWidget *APopupWindow, QKeyEvent *AEvent)
{
  const ::TzefuiOptions options = FormOptions()();
  QWidget *focused = QApplication::focusWidget();
  // The key can arrive while the focus is outside the popup window; then the window's own
  // remembered focus widget is used.
  if (focused && !APopupWindow->isAncestorOf(focused) && focused != APopupWindow)
    focused = APopupWindow->focusWidget();
  // The combo box whose inner edit (or itself) has the focus.
  QComboBox *combo = qobject_cast<QComboBox *>(focused);
  // The inner line editor of an editable combo box is a child of the combo box.
  if (!combo && focused)
    combo = qobject_cast<QComboBox *>(focused->parentWidget());
  const bool comboOpen = combo && combo->view() && combo->view()->isVisible();
  switch (AEvent->key()) {
  case Qt::Key_Escape:
    if (!options.Contains(::TzefuiOption::doESCToClose))
      return false;
    // Esc closes one layer at a time: first an open combo list, and on the next press the popup
    // window itself.
    if (comboOpen) {
      combo->hidePopup();
      return true;
    }
    APopupWindow->hide();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (!options.Contains(::TzefuiOption::doEnterToNextControl) || (AEvent->modifiers() & Qt::ControlModifier))
      return false;
    // A focused button keeps Enter for itself. It is recognised by its class name, so QPushButton
    // and QToolButton both match.
    if (focused && QString::fromLatin1(focused->metaObject()->className()).toUpper().contains(u"BUTTON"))
      return false;
    if (comboOpen) {
      // Closed as with Enter: the highlighted item is taken.
      const QModelIndex current = combo->view()->currentIndex();
      if (current.isValid())
        combo->setCurrentIndex(current.row());
      combo->hidePopup();
    }
    if (AEvent->modifiers() & Qt::ShiftModifier)
      FocusPreviousControl(APopupWindow);
    else
      FocusNextControl(APopupWindow);
    return true;
  default:
    return false;
  }
}

void TDevTools::PopupEdit_InitPopupWindowOnKeyPress(QObject *Sender)
{
  auto *edit = qobject_cast<TzefPopupEdit *>(Sender);
  if (!edit || !edit->PopupWindow())
    return;
  TzefPopupEditPopupWindow *window = edit->PopupWindow();
  // Ours first; what it leaves goes to the handler the editor had.
  auto previous = window->OnChildKey;
  // The earlier handler is copied into the closure because this assignment overwrites it.
  window->OnChildKey = [window, previous](QKeyEvent *AEvent) {
    if (PopupWindowKeyPress(window, AEvent))
      return true;
    return previous ? previous(AEvent) : false;
  };
}

void TDevTools::SetReadOnly(TzefCustomEditProperties *Properties, bool Value, bool TabStopChanging)
{
  if (!Properties)
    return;
  Properties->BeginUpdate();
  Properties->SetReadOnly(Value);
  // The edited widget is found as the parent of its properties; when that is no widget, the focus
  // and enabled steps are skipped.
  QObject *owner = Properties->parent();
  if (auto *w = qobject_cast<QWidget *>(owner)) {
    // Lifting read-only gives StrongFocus, which takes the focus by both Tab and click.
    if (TabStopChanging)
      w->setFocusPolicy(Value ? Qt::NoFocus : Qt::StrongFocus);
    w->setEnabled(!Value);
  }
  TzefEditorButtons *buttons = Properties->Buttons();
  for (int i = 0; i < buttons->Count(); ++i)
    buttons->Items(i)->Visible = !Value;
  buttons->Changed();
  // Drop-down editors (not combo boxes and the like) stop dropping down on a key.
  if (qobject_cast<TzefPopupEdit *>(owner) || qobject_cast<TzefLookupCombobox *>(owner))
    Properties->SetImmediateDropDownWhenKeyPressed(!Value);
  Properties->EndUpdate();
}

bool TDevTools::DatePartAt(int ACaret, int &ASelStart, int &ASelLength)
{
  if (ACaret < 0)
    return false;
  // A caret right before a dot still belongs to the part on its left: 0 to 4 is the year, 5 to 7
  // the month. In "2024.03.15." caret 6 gives start 5 and length 2.
  if (ACaret <= 4) {
    ASelStart = 0;
    ASelLength = 4;
  } else if (ACaret <= 7) {
    ASelStart = 5;
    ASelLength = 2;
  } else {
    // Positions after the day (the closing dot, a time part) also take the day.
    ASelStart = 8;
    ASelLength = 2;
  }
  return true;
}

bool TDevTools::DatePartStep(const QString &AText, int ASelStart, int ASelLength, bool AForward, QString &ANewText)
{
  if (ASelLength <= 0 || ASelStart < 0 || ASelStart + ASelLength > AText.size())
    return false;
  bool ok = false;
  // A selection that takes in a dot, such as "03.", is no number and is refused.
  const int part = AText.mid(ASelStart, ASelLength).toInt(&ok);
  if (!ok)
    return false;
  // Padding to the old width keeps the later parts in place: "03" forward becomes "04", not "4".
  const QString stepped = QString::number(part + (AForward ? 1 : -1)).rightJustified(ASelLength, u'0');
  QString candidate = AText;
  candidate.replace(ASelStart, ASelLength, stepped);
  TDateTime d;
  // Nothing carries into the neighbouring part; only the selected digits change, and ANewText is
  // written just when the result is accepted as a date.
  if (!TryStrToDate(candidate, d))
    return false;
  ANewText = candidate;
  return true;
}

bool TDevTools::cxDateEdit_SelParts_MouseWheel(QLineEdit *Sender, bool AForward)
{
  if (!Sender || !Sender->hasSelectedText())
    return false;
  const int start = Sender->selectionStart();
  const int length = int(Sender->selectedText().size());
  QString text;
  if (!DatePartStep(Sender->text(), start, length, AForward, text))
    return false;
  Sender->setText(text);
  // setText drops the selection; restoring it lets the next wheel step work on the same part.
  Sender->setSelection(start, length);
  return true;
}

void TDevTools::cxDateEdit_SelParts_MouseUpOrDown(QLineEdit *Sender, Qt::KeyboardModifiers AShift)
{
  if (!Sender || !(AShift & Qt::ControlModifier))
    return;
  // A longer selection is left alone, so the release of a click does not disturb the part selected
  // on the press.
  if (Sender->hasSelectedText() && Sender->selectedText().size() >= 2)
    return;
  int start = 0, length = 0;
  if (DatePartAt(Sender->cursorPosition(), start, length))
    Sender->setSelection(start, length);
}

void TDevTools::cxDateEdit_SelParts_SetFunction(QLineEdit *Sender, bool UseMouseUpOrDown)
{
  if (Sender)
    Sender->installEventFilter(new TDatePartFilter(Sender, UseMouseUpOrDown));
}

// ---- skin rule of flow panels ----------------------------------------------------------------

zef::TzefSkinPainterKind TDevTools::FlowPanelSkinRule(const zef::TzefSkinControlRule &APrevious, QWidget *AControl)
{
  if (APrevious) {
    const zef::TzefSkinPainterKind kind = APrevious(AControl);
    if (kind != zef::TzefSkinPainterKind::spkNone)
      return kind;
  }
  if (!AControl || qobject_cast<QMdiArea *>(AControl))
    return zef::TzefSkinPainterKind::spkNone;
  // The class is matched by its meta-object name, so no declaration of it is needed here. A class
  // without Q_OBJECT reports the name of its nearest base that has one.
  if (QString::fromLatin1(AControl->metaObject()->className()).compare(QLatin1String("TFlowPanel"),
                                                                       Qt::CaseInsensitive) == 0)
    return zef::TzefSkinPainterKind::spkPanel;
  return zef::TzefSkinPainterKind::spkNone;
}

void TDevTools::InstallFlowPanelSkinRule()
{
  // A second installation would make this rule its own predecessor, and FlowPanelSkinRule would
  // call itself without end.
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  // Static storage lets the rule, which captures nothing, read the predecessor for as long as it
  // is installed.
  static zef::TzefSkinControlRule previous;
  previous = zef::TzefSkinRules::Install([](QWidget *AControl) { return FlowPanelSkinRule(previous, AControl); });
}

namespace {
// The comma expression exists to run the installation while this unit's statics are initialised;
// the constant's value carries no information.
const bool FlowPanelSkinRuleInstalled = (TDevTools::InstallFlowPanelSkinRule(), true);
}
