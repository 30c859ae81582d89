#pragma once

#include <QByteArray>
#include <QString>

// Text <-> bytes in the workstations' ANSI code page (CP1250), for the scrambler, the hex
// helpers and the cipher stream. Private to the encryption code for now.
namespace zef::encryption_detail {

// Characters outside the code page become '?', as the platform's conversion does.
QByteArray ToAnsiBytes(const QString &text);
// Every byte survives: the five byte values CP1250 leaves undefined map to the C1
// control characters of the same number, and back.
QString FromAnsiBytes(const QByteArray &bytes);

} // namespace zef::encryption_detail
