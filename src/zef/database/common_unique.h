#pragma once

#include <QString>

// Hungarian messages for broken unique indexes and primary keys.
struct TUniqueInfo
{
  QString ErrorMessage; // may hold one "%s" for the offending value
  QString InfoField;    // the column whose value the server quotes; empty: no value
};

// Adds an entry; a second entry for the same index name raises EArgumentException.
void RegisterUniqueInfo(const QString &indexName, const QString &errorMessage, const QString &infoField);
// The message for a server text naming a unique index, with the offending value filled in;
// the text itself when the index is not known.
QString GetUniqueErrorMessage(const QString &serverText);
// True when a server text is a unique-key violation this table can translate.
bool IsUniqueKeyErrorText(const QString &serverText);
