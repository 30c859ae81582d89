#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace zef {

// Keyless, reversible scrambling that keeps stored profile and mail passwords from being
// readable at a glance. It is not encryption; the files holding its output are written
// owner-only.
//
// The scrambling constant: every byte's halves are swapped, then XOR-ed with this value.
// It must never change: passwords already stored can only be read back with it.
inline constexpr uint8_t kScrambleConstant = 0xA7;

QByteArray ScrambleBytes(const QByteArray &ABytes);
QByteArray UnscrambleBytes(const QByteArray &ABytes);
// Texts go through the ANSI code page (CP1250); characters outside it become '?'.
QString ScrambleString(const QString &AText);
QString UnscrambleString(const QString &AText);
// Two upper-case hex digits per scrambled byte.
QString ScrambleToHex(const QString &AText);
// EConvertError when the text holds anything but hex digit pairs.
QString UnscrambleFromHex(const QString &AHexText);

} // namespace zef
