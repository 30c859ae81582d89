/*
 * Holds the program's one current skin rule and asks it which painter a control gets; a rule
 * reaches its predecessor only by calling the one Install returned.
 */
#include "zefskinrules.h"

namespace zef {

namespace {
TzefSkinControlRule &CurrentRule()
{
  static TzefSkinControlRule rule;
  return rule;
}
} // namespace

TzefSkinControlRule TzefSkinRules::Install(TzefSkinControlRule ARule)
{
  TzefSkinControlRule previous = CurrentRule();
  CurrentRule() = std::move(ARule);
  return previous;
}

void TzefSkinRules::Restore(TzefSkinControlRule ARule) { CurrentRule() = std::move(ARule); }

TzefSkinPainterKind TzefSkinRules::PainterFor(QWidget *AControl)
{
  const TzefSkinControlRule &rule = CurrentRule();
  // An empty std::function would throw when called, so no rule means spkNone.
  return AControl && rule ? rule(AControl) : TzefSkinPainterKind::spkNone;
}

} // namespace zef
