#pragma once

// How the settings objects reach their stores: XML texts in "iso-8859-2", the
// PARAMETERS column of a row, and owner-only files for settings that hold secrets.

#include "zef/common/rtti.h"
#include "zef/common/variant.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace zef {
class TzefDataSet;
}

namespace configstore {

QString ToXml(zef::TObject *AObject, bool AFormatted);
QByteArray ToBytes(zef::TObject *AObject, bool AFormatted, bool ACompressed);
// Reads a stored value (text, or bytes of a plain or compressed document) over the
// object; the parser's error reaches the caller.
void FromValue(zef::TObject *AObject, const zef::Variant &AValue);

// The PARAMETERS value of the data set's current row; false when there is no row or the
// value is null.
bool ReadParameters(const zef::TzefDataSet &ADataSet, zef::Variant &AValue);
// Puts the data set into edit state unless it already edits, writes the text into
// PARAMETERS, posts and then runs ACommit (the caller's transaction) when given.
void WriteParameters(zef::TzefDataSet &ADataSet, const QString &AXml, const std::function<void()> &ACommit);

// Replaces the file with the bytes, readable and writable by its owner only (0600) from
// the moment it exists.
void WriteOwnerOnlyFile(const QString &AFileName, const QByteArray &ABytes);
// Creates the folder with every missing level; false when it cannot be made.
bool ForceDirectories(const QString &APath);

} // namespace configstore
