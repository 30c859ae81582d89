#pragma once

// The list of editor properties classes that grid columns and editor repositories can
// choose from, by their registered text ("Name|Description").

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace zef {

class TzefCustomEditProperties;

using TzefEditPropertiesFactory = std::function<std::unique_ptr<TzefCustomEditProperties>()>;

class TzefEditPropertiesRegistry
{
public:
  static void Register(const QString &ARegisteredText, TzefEditPropertiesFactory AFactory);
  static QStringList RegisteredTexts();
  // By the registered text or its name part (before "|"); null when absent.
  static std::unique_ptr<TzefCustomEditProperties> Create(const QString &ANameOrText);
};

} // namespace zef
