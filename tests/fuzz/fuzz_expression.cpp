// The formula evaluator on any text.
#include "fuzzinput.h"
#include "zef/common/zefexpression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  zef::TzefExpression e;
  zef::TzefExpressionVariable *v = e.Variables().Add();
  v->Name = QStringLiteral("ALFA");
  v->Value = 2;
  // Only the exact text "row" is answered, with 7; for other text the callback returns false and
  // leaves the value untouched. ALFA is a stored variable instead.
  e.OnTransformValue = [](QObject *, const QString &text, double &value) {
    if (text == QStringLiteral("row"))
      value = 7;
    return text == QStringLiteral("row");
  };
  orvena::fuzz::Refusable([&] { e.Evaluate(orvena::fuzz::Text(data, size)); });
  return 0;
}
