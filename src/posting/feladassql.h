#pragma once
// One generated statement of a posting: the text as the log and the tests read it (values
// written as literals), and the form the database gets, whose values travel as bound
// parameters of the document's block. A value from an imported file therefore never
// becomes part of the statement the server compiles.
#include "zef/common/variant.h"

#include <QString>
#include <vector>

// A bound value with the block parameter type it is declared with ("integer",
// "varchar(30)", "double precision", "date", "smallint", "blob sub_type text").
struct TFeladasParam
{
  QString SQLType;
  zef::Variant Value;
  // Bytes the value takes in the block's input message (UTF8 connection: 4 a character).
  int MessageBytes() const;
};

struct TFeladasSQL
{
  // The statement with literals (the statement list's line).
  QString Text;
  // The statement with one "?" per parameter, in order; empty: Text runs as it is (it
  // then holds only what the program itself made: keys, numbers, names of objects).
  QString Bound;
  std::vector<TFeladasParam> Params;

  TFeladasSQL() = default;
  explicit TFeladasSQL(QString AText) : Text(std::move(AText)) {}
  bool IsBound() const { return !Bound.isEmpty(); }
  bool IsEmpty() const { return Text.trimmed().isEmpty(); }
};

// An insert of the given columns: the literal text (values already written as SQL
// literals) and the bound form. A parameter without a type is a null: the bound form
// writes it as the word null.
TFeladasSQL MakeFeladasInsert(const QString &ATable, const QStringList &AColumns, const QStringList &ALiterals,
                              std::vector<TFeladasParam> AParams, const QString &ALead = QStringLiteral("  "));
