#pragma once

#include <QString>
#include <QStringList>

namespace zef {

// Helpers on arrays of strings (QStringList is the dynamic string array here).

// The items with ASeparator between them; with AQuote each item in double quotes, an
// inner double quote doubled.
QString JoinStrings(const QStringList &AItems, const QString &ASeparator, bool AQuote = false);
// True and the position of the first item equal to AValue (exact, case-sensitive) in
// AIndex; false and -1 when there is none.
bool StringArrayIndexOf(const QStringList &AItems, const QString &AValue, int &AIndex);
// The position alone, -1 when not found.
int IndexOfString(const QStringList &AItems, const QString &AValue);
// Removes the item at AIndex; an index outside the array changes nothing.
void DeleteArrayItem(QStringList &AItems, int AIndex);

} // namespace zef
