/*
 * Keeps the callable report functions in one sorted map and runs them by name. Registering,
 * removing and finding all trim and upper-case the name first, so a call finds its entry however
 * it is spelled. The shared instance fills itself with the built-in functions on first use.
 */
#include "reportfunctionregistry.h"

#include "reportfunctions.h"

#include "reporttemplate.h"

namespace zef::report {

TReportFunctionRegistry &TReportFunctionRegistry::Instance()
{
  // Made with the framework's script functions, so every template can call them.
  static TReportFunctionRegistry registry = [] {
    TReportFunctionRegistry r;
    RegisterReportFunctions(r);
    return r;
  }();
  return registry;
}

void TReportFunctionRegistry::Register(const QString &AName, TReportFunction AFunction, const QString &ADeclaration,
                                       const QString &ACategory, const QString &ADescription)
{
  const QString key = AName.trimmed().toUpper();
  FEntries[key] = TReportFunctionEntry{key, std::move(AFunction), ADeclaration, ACategory, ADescription};
}

void TReportFunctionRegistry::Unregister(const QString &AName)
{
  FEntries.erase(AName.trimmed().toUpper());
}

// The pointer stays good while other names come and go, but not after this name is unregistered.
const TReportFunctionEntry *TReportFunctionRegistry::Find(const QString &AName) const
{
  const auto it = FEntries.find(AName.trimmed().toUpper());
  return it == FEntries.end() ? nullptr : &it->second;
}

QStringList TReportFunctionRegistry::Names() const
{
  QStringList names;
  for (const auto &[name, entry] : FEntries)
    names << name;
  return names;
}

Variant TReportFunctionRegistry::Call(const QString &AName, const QList<Variant> &AArgs,
                                      TReportFunctionContext &AContext) const
{
  const TReportFunctionEntry *entry = Find(AName);
  // An entry registered with an empty function counts as unknown, since calling it would throw
  // std::bad_function_call.
  if (!entry || !entry->Function)
    ZEF_RAISE(EReportError, QStringLiteral("Ismeretlen függvény: %1").arg(AName.toUpper()));
  return entry->Function(AArgs, AContext);
}

}  // namespace zef::report
