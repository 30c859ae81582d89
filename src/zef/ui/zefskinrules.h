#pragma once

// Which skin painter a control gets. The skin engine asks the rule chain for every control
// it skins; units put their own rules in front of the chain, and each rule asks the one
// before it first.

#include <QWidget>
#include <functional>

namespace zef {

enum class TzefSkinPainterKind { spkNone, spkPanel };

// The painter kind for a control; spkNone when the rule has no answer.
using TzefSkinControlRule = std::function<TzefSkinPainterKind(QWidget *AControl)>;

class TzefSkinRules
{
public:
  // Puts ARule in front and gives back the rule it replaces (which ARule asks first).
  static TzefSkinControlRule Install(TzefSkinControlRule ARule);
  // Puts back a rule that Install gave (removing the ones installed after it).
  static void Restore(TzefSkinControlRule ARule);
  static TzefSkinPainterKind PainterFor(QWidget *AControl);
};

} // namespace zef
