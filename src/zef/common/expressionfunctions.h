#pragma once

namespace zef {

// Functions the expression layer and the program share.
class TExpressionfunctions
{
public:
  TExpressionfunctions() = delete;

  // ATrue when ACondition holds, else AFalse. Both values are evaluated before the call,
  // so neither may depend on the condition to be valid.
  template <class T>
  static T IfThen(bool ACondition, const T &ATrue, const T &AFalse)
  {
    return ACondition ? ATrue : AFalse;
  }
};

} // namespace zef
