/*
 * Turns a stored key combination into display text or a Qt key sequence. Both conversions split
 * off the low byte, look it up through KeyOf and then add the modifiers from the high bits.
 */
#include "zefshortcut.h"

namespace zef {

namespace {

// Covers keys whose name or Qt code cannot be computed from the virtual-key code.
struct TKeyName
{
  uint8_t VirtualKey;
  const char *Name;
  Qt::Key Key;
};

const TKeyName kKeys[] = {
  {0x08, "BkSp", Qt::Key_Backspace}, {0x09, "Tab", Qt::Key_Tab},     {0x0D, "Enter", Qt::Key_Return},
  {0x1B, "Esc", Qt::Key_Escape},     {0x20, "Space", Qt::Key_Space}, {0x21, "PgUp", Qt::Key_PageUp},
  {0x22, "PgDn", Qt::Key_PageDown},  {0x23, "End", Qt::Key_End},     {0x24, "Home", Qt::Key_Home},
  {0x25, "Left", Qt::Key_Left},      {0x26, "Up", Qt::Key_Up},       {0x27, "Right", Qt::Key_Right},
  {0x28, "Down", Qt::Key_Down},      {0x2D, "Ins", Qt::Key_Insert},  {0x2E, "Del", Qt::Key_Delete},
};

// Tries the computed ranges before the table: 0x74 gives 0x74 - 0x70 + 1 = 5, so "F5". On false
// both outputs are left untouched, so AKey must not be read.
bool KeyOf(uint8_t AVk, QString &AName, Qt::Key &AKey)
{
  if ((AVk >= '0' && AVk <= '9') || (AVk >= 'A' && AVk <= 'Z')) {
    AName = QString(QChar(AVk));
    AKey = Qt::Key(AVk); // Qt's letter and digit keys are their ASCII codes
    return true;
  }
  if (AVk >= 0x70 && AVk <= 0x87) { // F1-F24
    AName = QStringLiteral("F%1").arg(AVk - 0x70 + 1);
    AKey = Qt::Key(Qt::Key_F1 + (AVk - 0x70));
    return true;
  }
  for (const TKeyName &k : kKeys)
    if (k.VirtualKey == AVk) {
      AName = QString::fromLatin1(k.Name);
      AKey = k.Key;
      return true;
    }
  return false;
}

} // namespace

QString ShortCutToText(TShortCut AShortCut)
{
  if (AShortCut == 0)
    return {};
  QString name;
  Qt::Key key;
  // An unknown key still shows something: 0x4013 becomes "Ctrl+#19".
  if (!KeyOf(uint8_t(AShortCut & 0xFF), name, key))
    name = QStringLiteral("#%1").arg(AShortCut & 0xFF);
  // The order is fixed, so 0x6053 always reads "Shift+Ctrl+S".
  QString prefix;
  if (AShortCut & scShift)
    prefix += QStringLiteral("Shift+");
  if (AShortCut & scCtrl)
    prefix += QStringLiteral("Ctrl+");
  if (AShortCut & scAlt)
    prefix += QStringLiteral("Alt+");
  return prefix + name;
}

QKeySequence ShortCutToKeySequence(TShortCut AShortCut)
{
  QString name;
  Qt::Key key;
  if (AShortCut == 0 || !KeyOf(uint8_t(AShortCut & 0xFF), name, key))
    return {};
  Qt::KeyboardModifiers mods;
  if (AShortCut & scShift)
    mods |= Qt::ShiftModifier;
  if (AShortCut & scCtrl)
    mods |= Qt::ControlModifier;
  if (AShortCut & scAlt)
    mods |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(mods, key));
}

} // namespace zef
