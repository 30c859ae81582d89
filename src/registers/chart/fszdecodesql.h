#pragma once
// The SQL column that turns a stored code into its text, shared by the account kinds:
// BeforeText cast(left(trim(decode(FieldName, 0, 'text0', 1, 'text1', ...)), w) as
// varchar(w)) AfterText. Callers pass the column minus one, since codes count from 1.
#include <QString>
#include <QStringList>

QString FszDecodeSQL(const QString &ABeforeText, const QString &AFieldName, const QString &AAfterText,
                     const QStringList &ATexts, int AWidth);
