/*
 * Keeps a list of registered texts, each with a factory that makes one kind of editor properties.
 * Static initialization registers three classes; later calls to Register add more, and Create
 * searches the same list in order of registration.
 */
#include "zefeditpropertiesregistry.h"

#include "zefcheckcombobox.h"
#include "zefcurrencyedit.h"
#include "zeflookupcombobox.h"

#include <QList>
#include <utility>

namespace zef {

namespace {
// A function-local static is built on first use, so Register works during static initialization,
// whichever source file is initialized first.
QList<std::pair<QString, TzefEditPropertiesFactory>> &entries()
{
  static QList<std::pair<QString, TzefEditPropertiesFactory>> list;
  return list;
}

// The framework's own classes join the list at start-up.
const bool registered = [] {
  TzefEditPropertiesRegistry::Register(TzefCurrencyEditProperties::RegisteredName(),
                                       [] { return std::make_unique<TzefCurrencyEditProperties>(); });
  TzefEditPropertiesRegistry::Register(TzefCheckComboboxProperties::RegisteredName(),
                                       [] { return std::make_unique<TzefCheckComboboxProperties>(); });
  TzefEditPropertiesRegistry::Register(TzefButtonLookupComboBoxProperties::RegisteredName(),
                                       [] { return std::make_unique<TzefButtonLookupComboBoxProperties>(); });
  return true;
}();
} // namespace

void TzefEditPropertiesRegistry::Register(const QString &ARegisteredText, TzefEditPropertiesFactory AFactory)
{
  for (auto &e : entries())
    if (e.first == ARegisteredText) {
      // A text registered again keeps its place in the list and only gets the new factory.
      e.second = std::move(AFactory);
      return;
    }
  entries().append({ARegisteredText, std::move(AFactory)});
}

QStringList TzefEditPropertiesRegistry::RegisteredTexts()
{
  (void)registered;
  QStringList out;
  for (const auto &e : entries())
    out.append(e.first);
  return out;
}

std::unique_ptr<TzefCustomEditProperties> TzefEditPropertiesRegistry::Create(const QString &ANameOrText)
{
  (void)registered;
  // An entry "Name|Description" is found by the whole text or by "Name"; when two entries share
  // the name part, the earlier one wins.
  for (const auto &e : entries())
    if (e.first == ANameOrText || e.first.section(u'|', 0, 0) == ANameOrText)
      return e.second();
  return nullptr;
}

} // namespace zef
