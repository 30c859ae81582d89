#pragma once

#include <QKeySequence>
#include <QString>

#include <cstdint>

namespace zef {

// A key combination as the stored settings keep it: the key's virtual-key code in the low
// byte, the modifier bits above it.
using TShortCut = uint16_t;

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

constexpr TShortCut ShortCut(uint8_t AVirtualKey, TShortCut AModifiers = 0)
{
  return TShortCut(AVirtualKey | AModifiers);
}

// "Shift+Ctrl+S", "F5", "Ctrl+Del"; empty for 0.
QString ShortCutToText(TShortCut AShortCut);
// The Qt key sequence of the combination; empty for 0 or an unknown key.
QKeySequence ShortCutToKeySequence(TShortCut AShortCut);

} // namespace zef
