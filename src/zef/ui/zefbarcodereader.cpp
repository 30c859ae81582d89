#include "zefbarcodereader.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

namespace zef {

namespace {

constexpr Qt::KeyboardModifiers kShiftStateMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

bool TKeyStroke::MatchesKey(int AKey, Qt::KeyboardModifiers AModifiers) const
{
  return !IsCharStroke() && !IsEmpty() && AKey == Key && (AModifiers & kShiftStateMask) == (ShiftState & kShiftStateMask);
}

TzefCustomBarCodeReader::TzefCustomBarCodeReader(QObject *AOwner) : QObject(AOwner)
{
  Prefix.SetChar(QChar(2));
  Suffix.SetChar(QChar(3));
}

void TzefCustomBarCodeReader::SetActive(bool AValue)
{
  if (AValue == FActive)
    return;
  FActive = AValue;
  ActiveChanged(AValue);
}

void TzefCustomBarCodeReader::DeliverBarCode(const QString &ABarCode)
{
  if (ABarCode == FLastBarCode)
    return;
  FLastBarCode = ABarCode;
  // Emptied again even when the handler throws.
  struct Reset
  {
    QString &Code;
    ~Reset() { Code.clear(); }
  } reset{FLastBarCode};
  if (OnBarCodeReceive)
    OnBarCodeReceive(this, ABarCode);
}

TzefWedgeBarCodeReader *TzefWedgeBarCodeReader::CreateScanner(QWidget *AForm,
                                                               std::function<void(const QString &ACode)> AOnCode)
{
  auto *reader = new TzefWedgeBarCodeReader(AForm); // owned by the form
  reader->setObjectName(QStringLiteral("bc_VONALKOD"));
  reader->Prefix.SetChar(u'!');
  reader->Suffix.SetChar(u'!');
  reader->OnBarCodeReceive = [on = std::move(AOnCode)](TzefCustomBarCodeReader *, const QString &ACode) {
    if (on)
      on(ACode);
  };
  return reader;
}

TzefWedgeBarCodeReader::TzefWedgeBarCodeReader(QWidget *AForm) : TzefCustomBarCodeReader(AForm), FParentForm(AForm)
{
  KeyTime = [](const QKeyEvent &AEvent) { return quint64(AEvent.timestamp()); };
  FGiveBackTimer = new QTimer(this);
  FGiveBackTimer->setSingleShot(true);
  connect(FGiveBackTimer, &QTimer::timeout, this, [this] { GiveBackTyped(); });
}

void TzefWedgeBarCodeReader::GiveBackTyped()
{
  FGiveBackTimer->stop();
  if (!FInProcess || Prefix.IsEmpty())
    return;
  FInProcess = false;
  FProcessStarting = false;
  FCurrentBarCode.clear();
  const QString text = FHeldText;
  FHeldText.clear();
  QWidget *target = FHeldFor ? FHeldFor.data() : QApplication::focusWidget();
  if (!target || !InForm(target) || text.isEmpty())
    return;
  // Typed as they were, past this reader.
  FGivingBack = true;
  auto done = qScopeGuard([this] { FGivingBack = false; });
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &release);
  }
}

TzefWedgeBarCodeReader::~TzefWedgeBarCodeReader()
{
  // The form's keys go on unread.
  SetActive(false);
}

void TzefWedgeBarCodeReader::ActiveChanged(bool AValue)
{
  // The application's filter sees a key before the focused control does.
  if (AValue)
    qApp->installEventFilter(this);
  else
    qApp->removeEventFilter(this);
}

void TzefWedgeBarCodeReader::EndCode()
{
  const QString code = FCurrentBarCode;
  FCurrentBarCode.clear();
  FInProcess = Prefix.IsEmpty();
  DeliverBarCode(code);
}

void TzefWedgeBarCodeReader::KeyDown(int &AKey, Qt::KeyboardModifiers AShift)
{
  if (FInProcess && Suffix.MatchesKey(AKey, AShift)) {
    AKey = 0;
    EndCode();
  } else if (FInProcess) {
    AKey = 0;
  } else if (Prefix.MatchesKey(AKey, AShift)) {
    FCurrentBarCode.clear();
    FInProcess = true;
    AKey = 0;
    FProcessStarting = true;
  }
}

void TzefWedgeBarCodeReader::KeyPress(QChar &AChar)
{
  if (FInProcess && Suffix.IsCharStroke() && AChar == Suffix.CharCode) {
    AChar = QChar();
    EndCode();
  } else if (FInProcess) {
    if (FProcessStarting)
      FProcessStarting = false;
    else if (!AChar.isNull())
      FCurrentBarCode += AChar;
    AChar = QChar();
  } else if (Prefix.IsCharStroke() && AChar == Prefix.CharCode) {
    FCurrentBarCode.clear();
    FInProcess = true;
    AChar = QChar();
  }
}

bool TzefWedgeBarCodeReader::InForm(QObject *AObject) const
{
  auto *w = qobject_cast<QWidget *>(AObject);
  if (!w || !FParentForm)
    return false;
  // Controls of the form's own window only: a dialog opened over it reads its own keys.
  return (w == FParentForm || FParentForm->isAncestorOf(w)) && w->window() == FParentForm->window();
}

bool TzefWedgeBarCodeReader::StartsOrEndsCode(const QKeyEvent &AEvent) const
{
  if (FInProcess)
    return true;
  if (Prefix.IsCharStroke())
    return AEvent.text().contains(Prefix.CharCode);
  return Prefix.MatchesKey(AEvent.key(), AEvent.modifiers());
}

bool TzefWedgeBarCodeReader::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  const QEvent::Type type = AEvent->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
    return false;
  if (!Active() || FGivingBack || !InForm(AWatched))
    return false;
  // A key the focused control ignores travels on to its parents and is seen again here;
  // only a key that changes nothing passes, so reading it twice does no harm.
  auto *e = static_cast<QKeyEvent *>(AEvent);

  if (type == QEvent::ShortcutOverride) {
    // Keys of a code reach the reader as key presses, never as a menu's shortcut.
    if (!StartsOrEndsCode(*e))
      return false;
    e->accept();
    return true;
  }
  if (type == QEvent::KeyRelease) {
    if (!FSwallowedKeys.contains(e->key()))
      return false;
    if (!e->isAutoRepeat())
      FSwallowedKeys.remove(e->key());
    return true;
  }

  // A code typed too slowly was no scan: what it held back goes where it was typed.
  const quint64 now = KeyTime ? KeyTime(*e) : 0;
  if (FInProcess && MaxKeyInterval > 0 && now > FLastKeyTime + quint64(MaxKeyInterval))
    GiveBackTyped();

  bool swallowed = false;
  int key = e->key();
  KeyDown(key, e->modifiers());
  swallowed = key == 0;
  for (QChar c : e->text()) {
    KeyPress(c);
    if (c.isNull())
      swallowed = true;
  }
  if (!swallowed)
    return false;
  FSwallowedKeys.insert(e->key());
  if (FInProcess && MaxKeyInterval > 0) {
    // Held back until the code ends or turns out to be typed by hand.
    FHeldText += e->text();
    FLastKeyTime = now;
    FHeldFor = qobject_cast<QWidget *>(AWatched);
    FGiveBackTimer->start(MaxKeyInterval);
  } else {
    FHeldText.clear();
    FGiveBackTimer->stop();
  }
  e->accept();
  return true;
}

} // namespace zef
