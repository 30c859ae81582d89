// The SQL tokenizer walked through, and the select parser reading and rewriting clauses.
#include "fuzzinput.h"
#include "zef/database/zefselectparser.h"
#include "zef/database/zefsqltokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  const QString sql = Text(data, size);
  // Each reader has a guard of its own, so a text the tokenizer refuses still reaches the select
  // parser and the static helpers.
  Refusable([&] {
    zef::TzefSQLTokenizer t;
    t.SetSQL(sql);
    for (t.First(); !t.Eof(); t.Next())
      (void)t.TokenStr();
    (void)t.FindToken(QStringLiteral("where"));
    (void)t.GetTokenIndex(int(sql.size() / 2) + 1, zef::TNearestPos::npLower);
    (void)t.GetTokenIndex(int(sql.size() / 2) + 1, zef::TNearestPos::npHigher);
  });
  Refusable([&] {
    zef::TZefSelectParser p;
    p.SetSQL(sql);
    (void)p.ClauseWhere();
    (void)p.ClauseOrder();
    (void)p.GetPhysicalFieldExpr(QStringLiteral("ID"));
    // The clauses are replaced only after the reads above, which therefore see what the input
    // itself held.
    p.SetClauseWhere(QStringLiteral("ID = :ID"));
    p.SetClauseOrder(QStringLiteral("NEV"));
  });
  // The added condition holds an OR, which binds more loosely than AND, so joining it to an
  // existing WHERE depends on correct bracketing.
  Refusable([&] { (void)zef::TZefSelectParser::AddWhere(sql, QStringLiteral("A = 1 or B = 2")); });
  Refusable([&] { (void)zef::TZefSelectParser::GetFieldNames(sql); });
  Refusable([&] { zef::TZefSelectParser::CheckFragment(sql); });
  return 0;
}
