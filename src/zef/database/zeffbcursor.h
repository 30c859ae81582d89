#pragma once
// A forward-only cursor over one select: rows are fetched one at a time, so an export of
// any size holds only the current row (the open path of the controller reads every row
// into memory first). Parameters are bound by name (:NAME) and may be integers, dates,
// date-times or texts; columns come back as the data sets see them (NUMERIC as Currency,
// DOUBLE PRECISION rounded to Currency, texts trimmed of CHAR padding).

#include "zef/common/variant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zef {

class TzefFirebirdController;
class TzefTransaction;

class TzefFBCursor
{
public:
  // ATransaction: the caller's transaction (started when not running, left open), or
  // null for a read-only transaction of the cursor's own, committed when it closes.
  TzefFBCursor(TzefFirebirdController &AController, TzefTransaction *ATransaction, const QString &ASQL,
               const QStringList &ANames = {}, const QList<Variant> &AValues = {});
  ~TzefFBCursor();
  TzefFBCursor(const TzefFBCursor &) = delete;
  TzefFBCursor &operator=(const TzefFBCursor &) = delete;

  // The next row; false at the end (the cursor is then closed).
  bool Next();
  int ColumnCount() const;
  QString ColumnName(int AIndex) const;
  // The column of that name (ignoring case); raises when there is none.
  int IndexOf(const QString &AName) const;
  const Variant &Value(int AIndex) const;
  const Variant &Value(const QString &AName) const { return Value(IndexOf(AName)); }

private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

} // namespace zef
