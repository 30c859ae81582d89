#pragma once

// Field markers of serialised classes and records.

#include "rtti.h"

namespace zef {

// The field is never written or read.
class NonSerialized : public TCustomAttribute
{
};

// The field is written and looked up under ElementName instead of its own name.
class ElementAttribute : public TCustomAttribute
{
public:
  explicit ElementAttribute(QString AElementName) : FElementName(std::move(AElementName)) {}
  const QString &ElementName() const { return FElementName; }

private:
  QString FElementName;
};

} // namespace zef
