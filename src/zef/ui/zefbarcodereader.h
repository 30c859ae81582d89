#pragma once

// Barcode scanners that act as a keyboard ("keyboard wedge"): the scanner types a prefix
// keystroke, the code and a suffix keystroke into whatever control has the focus. The
// reader watches the key events of its form before the focused control sees them,
// swallows everything from the prefix to the suffix and hands the collected code to
// OnBarCodeReceive. There is no time limit: a prefix typed by hand starts a code just the
// same, and everything after it is swallowed until a suffix arrives.
//
// One Qt key event carries both what the platform calls the key-down (key code and
// modifiers) and the character; the reader runs its key rules and then its character
// rules on the same event and swallows the event when either consumed it.

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

class QKeyEvent;
class QTimer;
class QWidget;

namespace zef {

// A keystroke: a character (CharCode not null; Key and ShiftState not looked at) or a key
// with exactly the given modifiers. Empty when all three are zero.
class TKeyStroke
{
public:
  Qt::KeyboardModifiers ShiftState;
  int Key = 0; // Qt::Key
  QChar CharCode;

  bool IsEmpty() const { return Key == 0 && ShiftState == Qt::NoModifier && CharCode.isNull(); }
  bool IsCharStroke() const { return !CharCode.isNull(); }
  // A key stroke that matches AKey with exactly AModifiers (Shift, Control, Alt, Meta).
  bool MatchesKey(int AKey, Qt::KeyboardModifiers AModifiers) const;
  void SetChar(QChar AChar)
  {
    CharCode = AChar;
    Key = 0;
    ShiftState = Qt::NoModifier;
  }
  void SetKey(int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
  {
    CharCode = QChar();
    Key = AKey;
    ShiftState = AModifiers;
  }
};

class TzefCustomBarCodeReader : public QObject
{
  Q_OBJECT
public:
  explicit TzefCustomBarCodeReader(QObject *AOwner = nullptr);

  std::function<void(TzefCustomBarCodeReader *ASender, const QString &ABarCode)> OnBarCodeReceive;
  TKeyStroke Prefix; // character 2 (STX) when created
  TKeyStroke Suffix; // character 3 (ETX) when created
  // The code being delivered; empty between deliveries.
  QString LastBarCode() const { return FLastBarCode; }

  bool Active() const { return FActive; }
  void SetActive(bool AValue);

protected:
  virtual void ActiveChanged(bool AValue) { Q_UNUSED(AValue) }
  // Fires OnBarCodeReceive with ABarCode unless it equals LastBarCode (only an empty code
  // is held back, LastBarCode being empty between deliveries).
  void DeliverBarCode(const QString &ABarCode);

private:
  QString FLastBarCode;
  bool FActive = false;
};

class TzefWedgeBarCodeReader : public TzefCustomBarCodeReader
{
  Q_OBJECT
public:
  // AForm: the window whose key events are read (the owner of the reader).
  explicit TzefWedgeBarCodeReader(QWidget *AForm);
  ~TzefWedgeBarCodeReader() override;

  // After the form has been built: with an empty Prefix every key belongs to a code.
  void Loaded() { FInProcess = Prefix.IsEmpty(); }
  QWidget *ParentForm() const { return FParentForm; }
  QString CurrentBarCode() const { return FCurrentBarCode; }
  bool InProcess() const { return FInProcess; }

  // Scanners type far faster than people. With a limit above 0 (milliseconds), a code
  // whose next key comes later than that was typed by hand: collecting ends and the
  // characters held back are typed into the focused control after all, so a "!" in a
  // text is not lost. 0 (the default) waits for the suffix however long it takes.
  int MaxKeyInterval = 0;
  // The reader the program's windows carry ("bc_VONALKOD"): the scanners send "!" before
  // and after the code, and the reader waits for the closing "!" however long the scanner
  // takes (no key limit).
  static TzefWedgeBarCodeReader *CreateScanner(QWidget *AForm, std::function<void(const QString &ACode)> AOnCode);
  // The time of a key event in milliseconds (default: the event's own time stamp).
  std::function<quint64(const QKeyEvent &AEvent)> KeyTime;
  // Gives the held-back characters to the focused control (the limit's timer runs it).
  void GiveBackTyped();

  // The two rules sets, as the form's key-down and key-press handlers; a consumed key or
  // character is set to 0.
  void KeyDown(int &AKey, Qt::KeyboardModifiers AShift);
  void KeyPress(QChar &AChar);

protected:
  void ActiveChanged(bool AValue) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  bool InForm(QObject *AObject) const;
  bool StartsOrEndsCode(const QKeyEvent &AEvent) const;
  void EndCode();
  QPointer<QWidget> FParentForm;
  QString FCurrentBarCode;
  bool FInProcess = false;
  bool FProcessStarting = false;
  // The key presses swallowed whose releases are still to come.
  QSet<int> FSwallowedKeys;
  // While collecting: the text of the keys swallowed, the time of the last one, and the
  // control they were meant for.
  QString FHeldText;
  quint64 FLastKeyTime = 0;
  QPointer<QWidget> FHeldFor;
  bool FGivingBack = false;
  QTimer *FGiveBackTimer = nullptr;
};

// A module window that takes barcodes its host's reader received while it is the active
// module.
class IzefuiBarCodeModule
{
public:
  virtual ~IzefuiBarCodeModule() = default;
  virtual void BarCodeReceived(const QString &ABarCode) = 0;
};

} // namespace zef
