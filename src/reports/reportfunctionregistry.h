#pragma once

// The functions a report expression may call beyond the engine's own names. Modules
// register theirs once at start-up (the amounts in words, address formatting, display
// masks, translations, ...); every report object looks names up here when it evaluates.
//
// Names are matched without regard to letter case: they are kept upper-cased, and the
// engine calls a function with its upper-cased name and the evaluated arguments in order.
// A function reports a bad call (wrong argument count, a value it cannot read) by
// throwing; the engine turns that into a report error that names the expression.

#include "zef/common/variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace zef::report {

class TzefReport;

// What a function sees of the report it runs in; Report is null when a function is called
// outside preparation (tests, the designer's syntax check).
struct TReportFunctionContext
{
  TzefReport *Report = nullptr;
};

using TReportFunction = std::function<Variant(const QList<Variant> &AArgs, TReportFunctionContext &AContext)>;

struct TReportFunctionEntry
{
  QString Name;         // upper-cased
  TReportFunction Function;
  QString Declaration;  // the declaration text shown to template writers
  QString Category;     // e.g. "ZEF"
  QString Description;
};

class TReportFunctionRegistry
{
public:
  // The process-wide registry the report objects use.
  static TReportFunctionRegistry &Instance();

  // A second registration under the same name replaces the first.
  void Register(const QString &AName, TReportFunction AFunction, const QString &ADeclaration = {},
                const QString &ACategory = {}, const QString &ADescription = {});
  void Unregister(const QString &AName);
  const TReportFunctionEntry *Find(const QString &AName) const; // null when unknown
  bool Contains(const QString &AName) const { return Find(AName) != nullptr; }
  QStringList Names() const; // upper-cased, sorted

  // Calls a registered function; EReportError "Ismeretlen függvény: NAME" when unknown.
  Variant Call(const QString &AName, const QList<Variant> &AArgs, TReportFunctionContext &AContext) const;

private:
  std::map<QString, TReportFunctionEntry> FEntries;
};

}  // namespace zef::report
