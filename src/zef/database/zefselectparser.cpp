/*
 * Splits a SELECT statement into its outer clauses and lets callers read or replace the WHERE and
 * ORDER BY text. parse walks the tokens, hands SELECT, FROM, WHERE and ORDER to readClause and
 * notes just the position of other clauses; on the way it collects field expressions and the main
 * table. Rewriting splices the stored text at those positions and goes back through SetSQL,
 * because positions fit only the text they were taken from. They count from 1, and an end position
 * is that of the last character, so it also serves as the zero-based index just behind it.
 */
#include "zefselectparser.h"

#include "sqltextutils.h"
#include "zefsqltokenizer.h"
#include "zef/common/zefexception.h"

#include <algorithm>

namespace zef {

namespace {

using TT = TzefSQLTokenType;

const TzefSQLTokenTypes kSkipped{TT::sttWhiteSpace, TT::sttSingleLineComment, TT::sttBlockComment, TT::sttNewLine,
                                 TT::sttTAB};

// Expects upper case and gives -1 for other words. Words that open the same clause share a kind,
// so LEFT and the JOIN after it count as one clause.
int keywordKind(const QString &upper)
{
  static const QHash<QString, int> kinds = {
    {QStringLiteral("SELECT"), TZefSelectParser::ckSelect}, {QStringLiteral("FROM"), TZefSelectParser::ckFrom},
    {QStringLiteral("INNER"), TZefSelectParser::ckJoin},    {QStringLiteral("JOIN"), TZefSelectParser::ckJoin},
    {QStringLiteral("LEFT"), TZefSelectParser::ckJoin},     {QStringLiteral("RIGHT"), TZefSelectParser::ckJoin},
    {QStringLiteral("FULL"), TZefSelectParser::ckJoin},     {QStringLiteral("WHERE"), TZefSelectParser::ckWhere},
    {QStringLiteral("GROUP"), TZefSelectParser::ckGroup},   {QStringLiteral("HAVING"), TZefSelectParser::ckHaving},
    {QStringLiteral("ORDER"), TZefSelectParser::ckOrder},   {QStringLiteral("UNION"), TZefSelectParser::ckUnion},
    {QStringLiteral("PLAN"), TZefSelectParser::ckPlan},     {QStringLiteral("ROWS"), TZefSelectParser::ckTail},
    {QStringLiteral("OFFSET"), TZefSelectParser::ckTail},   {QStringLiteral("FETCH"), TZefSelectParser::ckTail},
    {QStringLiteral("FOR"), TZefSelectParser::ckTail},      {QStringLiteral("WITH"), TZefSelectParser::ckTail},
  };
  return kinds.value(upper, -1);
}

bool isOpen(const TzefSQLToken *t) { return t->TokenType() == TT::sttOpenParens; }
bool isClose(const TzefSQLToken *t) { return t->TokenType() == TT::sttCloseParens; }

// The keyword kind of the word at AIndex of a filtered token view, -1 for no keyword.
// LEFT( and RIGHT( are the string functions and DISTINCT FROM is a comparison, not
// clause starts.
int wordKind(const TzefSQLTokenizer &tz, int AIndex)
{
  const TzefSQLToken *tok = tz.Token(AIndex);
  if (!tok || tok->TokenType() != TT::sttOtherNode)
    return -1;
  const QString up = tok->Value().toUpper();
  const int kind = keywordKind(up);
  if (kind == TZefSelectParser::ckJoin && (up == u"LEFT" || up == u"RIGHT")) {
    const TzefSQLToken *next = tz.Token(AIndex + 1);
    if (next && isOpen(next))
      return -1;
  }
  if (kind == TZefSelectParser::ckFrom) {
    const TzefSQLToken *prev = tz.Token(AIndex - 1);
    if (prev && prev->Value().toUpper() == u"DISTINCT")
      return -1;
  }
  // FOR and WITH start the tail only as FOR UPDATE and WITH LOCK; STARTING WITH is an
  // operator and a leading WITH a common table expression.
  if (up == u"FOR" || up == u"WITH") {
    const TzefSQLToken *next = tz.Token(AIndex + 1);
    const QString nextUp = next ? next->Value().toUpper() : QString();
    if (nextUp != (up == u"FOR" ? u"UPDATE" : u"LOCK"))
      return -1;
  }
  return kind;
}

[[noreturn]] void refuse(const QString &fragment, const char *why)
{
  ZEF_RAISE(EZEFException, QStringLiteral("SQL fragment refused (%1): %2").arg(QLatin1String(why), fragment));
}

} // namespace

TZefSelectParser::TZefSelectParser() = default;
TZefSelectParser::~TZefSelectParser() = default;

void TZefSelectParser::SetSQL(const QString &AValue)
{
  const QString trimmed = sqltext::TrimBlanks(AValue);
  if (trimmed == FSQL)
    return;
  FSQL = trimmed;
  parse();
}

// ---- parsing -------------------------------------------------------------------------

int TZefSelectParser::classify(const TzefSQLToken *tok, int defaultKind) const
{
  if (!tok)
    return ckEnd;
  // The current index is used, so tok has to be the tokenizer's current token. A word that is no
  // keyword belongs to the clause being read.
  const int kind = wordKind(*FTokenizer, FTokenizer->CurrentIndex());
  return kind < 0 ? defaultKind : kind;
}

void TZefSelectParser::parse()
{
  FFieldNames.clear();
  FStatePositions.fill(TClausePosition{});
  FFieldMap.clear();
  FFieldIndex.clear();
  FMainAlias.clear();
  FMainTableName.clear();
  FStarSources.clear();
  FFromItemCount = 0;
  if (FSQL.isEmpty())
    return;

  TzefSQLTokenizer tz;
  // Points at a local tokenizer and is valid during this call alone; readClause and classify
  // depend on it.
  FTokenizer = &tz;
  tz.SetDisabledTokenTypes(kSkipped);
  tz.SetSQL(FSQL);
  tz.First();

  int depth = 0;
  int current = ckNone;
  while (!tz.Eof()) {
    const TzefSQLToken *tok = tz.CurrentToken();
    if (isOpen(tok)) {
      ++depth;
    } else if (isClose(tok)) {
      --depth;
    } else if (depth <= 0) {
      // Words inside balanced parentheses do not get here, so the clauses of a subquery are not
      // mistaken for those of the statement.
      const int kind = classify(tok, current);
      if (kind == ckSelect || kind == ckFrom || kind == ckWhere || kind == ckOrder) {
        // Stops on the last token before the next clause keyword, so the Next below lands on that
        // keyword.
        readClause(kind);
      } else if (kind != current) {
        // Clauses that are not read still mark where new clauses must go in front.
        TClausePosition &rec = FStatePositions[size_t(kind)];
        const TzefSQLToken *prev = tz.Token(tz.CurrentIndex() - 1);
        // The body fields stay zero here. Because of the test against current, LEFT JOIN is
        // recorded at LEFT and not again at JOIN.
        rec = TClausePosition{};
        rec.Start = tok->BeginPos();
        rec.Length = int(tok->Value().size());
        rec.KeywordEnd = tok->EndPos();
        rec.PrevEnd = prev ? prev->EndPos() : 0;
      }
      current = kind;
    }
    tz.Next();
  }
  FTokenizer = nullptr;
}

// Records the clause whose keyword is the current token and consumes its body. A later clause of
// the same kind overwrites the record, so in a union the last one remains. For select A from T the
// SELECT record has Start 1, BodyStart 8, BodyLength 1 and Length 9, which reaches up to the from
// at 10.
void TZefSelectParser::readClause(int kind)
{
  TzefSQLTokenizer &tz = *FTokenizer;
  TClausePosition &rec = FStatePositions[size_t(kind)];
  rec = TClausePosition{};
  const TzefSQLToken *kw = tz.CurrentToken();
  const TzefSQLToken *prev = tz.Token(tz.CurrentIndex() - 1);
  rec.Start = kw->BeginPos();
  rec.PrevEnd = prev ? prev->EndPos() : 0;
  rec.KeywordEnd = kw->EndPos();
  if (kind == ckOrder) {
    // ORDER and the word after it (normally BY) form the keyword.
    if (const TzefSQLToken *by = tz.Token(tz.CurrentIndex() + 1))
      rec.KeywordEnd = by->EndPos();
    tz.Next(2);
  } else {
    tz.Next();
  }
  if (!tz.Eof())
    rec.BodyStart = tz.CurrentToken()->BeginPos();

  // SELECT list: item text T, name candidate N, type of the previous token P.
  QString T, N;
  TT P = TT::sttNone;
  // FROM: the text of the current item.
  QString F;
  if (kind == ckFrom)
    FFirstFromItem = true;

  // Joins tokens with a blank, except at the start of an item, next to a period or after an
  // opening parenthesis: CAST ( X AS INT ) becomes CAST(X AS INT).
  auto append = [&](const TzefSQLToken *tok) {
    if (tok->TokenType() != TT::sttPeriod && !T.isEmpty() && P != TT::sttNone && P != TT::sttOpenParens &&
        P != TT::sttPeriod)
      T += u' ';
    T += tok->Value();
  };

  int depth = 0;
  while (!tz.Eof()) {
    const TzefSQLToken *tok = tz.CurrentToken();
    // A SELECT item keeps its nested parentheses. For FROM the outer pair is enough: a subselect
    // in parentheses followed by X is noted as () X, which still yields the alias X.
    if (isOpen(tok)) {
      if (kind == ckSelect)
        T += u'(';
      else if (kind == ckFrom && depth <= 0)
        F += u'(';
      ++depth;
    } else if (isClose(tok)) {
      --depth;
      if (kind == ckSelect)
        T += u')';
      else if (kind == ckFrom && depth <= 0)
        F += u')';
    } else if (depth <= 0) {
      if (classify(tok, kind) != kind) {
        // Length runs up to the next keyword, so removing the clause also takes the blanks and
        // comments behind its body.
        rec.Length = tok->BeginPos() - rec.Start;
        tz.Prev();
        // In where order by, without a condition, BodyStart is the start of ORDER but the last
        // token is WHERE, so the difference is negative and becomes 0.
        if (rec.BodyStart > 0)
          rec.BodyLength = std::max(0, tz.CurrentToken()->EndPos() - rec.BodyStart + 1);
        if (kind == ckSelect && !T.isEmpty())
          recordItem(T, N);
        if (kind == ckFrom && !F.isEmpty())
          setMainTable(F);
        return;
      }
      if (kind == ckSelect) {
        const QString up = tok->Value().toUpper();
        if (tok->TokenType() == TT::sttPeriod) {
          tz.Next();
          if (const TzefSQLToken *name = tz.CurrentToken()) {
            T += u'.' + name->Value();
            N = name->Value();
          }
        } else if (tok->TokenType() == TT::sttOtherNode && up == u"AS") {
          // The alias gives the name and stays out of the expression: O.ID as X leaves the text
          // O.ID with name X. The AS inside a CAST is in parentheses and does not come here.
          tz.Next();
          if (const TzefSQLToken *name = tz.CurrentToken())
            N = name->Value();
        } else if (tok->TokenType() == TT::sttOtherNode && tok->Value() == u",") {
          recordItem(T, N);
          T.clear();
          N.clear();
        } else {
          append(tok);
        }
      } else if (kind == ckFrom) {
        if (tok->TokenType() == TT::sttOtherNode && tok->Value() == u",") {
          setMainTable(F);
          F.clear();
        } else {
          if (!F.isEmpty())
            F += u' ';
          F += tok->Value();
        }
      }
    } else if (kind == ckSelect) {
      append(tok);
    }
    if (const TzefSQLToken *now = tz.CurrentToken())
      P = now->TokenType();
    tz.Next();
  }
  // The text ran out inside this clause. The body ends with its last token, so that a
  // comment closing the text stays outside it.
  rec.Length = int(FSQL.size()) - rec.Start + 1;
  if (rec.BodyStart > 0)
    rec.BodyLength = std::max(0, tz.Token(tz.Count() - 1)->EndPos() - rec.BodyStart + 1);
  if (kind == ckSelect && !T.isEmpty())
    recordItem(T, N);
  if (kind == ckFrom && !F.isEmpty())
    setMainTable(F);
}

void TZefSelectParser::recordItem(const QString &T, const QString &N)
{
  // A star has no field name; its source is stored instead, empty for * and T for T.*, where the
  // last two characters are cut.
  if (T == u"*" || N == u"*") {
    FStarSources << (T == u"*" ? QString() : T.left(T.size() - 2));
    return;
  }
  // PRICE * 2 without alias has no name; COUNT(*) contains no blank and serves as its own name. An
  // empty name still goes into FFieldNames to hold the item's place.
  const QString name = !N.isEmpty() ? N : (T.contains(u' ') ? QString() : T);
  FFieldNames.append(name);
  if (name.isEmpty())
    return;
  const auto it = FFieldIndex.constFind(name);
  // A repeated name keeps its first position and takes the newest expression.
  if (it != FFieldIndex.constEnd()) {
    FFieldMap[*it].second = T;
  } else {
    FFieldIndex.insert(name, int(FFieldMap.size()));
    FFieldMap.append({name, T});
  }
}

void TZefSelectParser::setMainTable(const QString &F)
{
  // Later items are counted too, since StarColumnExpr needs to know whether there is exactly one.
  ++FFromItemCount;
  if (!FFirstFromItem)
    return;
  FFirstFromItem = false;
  const qsizetype blank = F.indexOf(u' ');
  if (blank >= 0) {
    FMainTableName = F.left(blank);
    FMainAlias = sqltext::TrimBlanks(F.mid(blank + 1));
    // "T AS X": the alias is X, not the words "AS X".
    if (FMainAlias.startsWith(QStringLiteral("AS "), Qt::CaseInsensitive))
      FMainAlias = sqltext::TrimBlanks(FMainAlias.mid(3));
  } else {
    FMainTableName = F.trimmed();
    FMainAlias.clear();
  }
}

// ---- reading and rewriting -----------------------------------------------------------

TZefSelectParser::TClausePosition TZefSelectParser::whereRecord() const
{
  // In a union only the last SELECT part's WHERE is the statement's: a WHERE of an
  // earlier part must not be taken for it, or a new condition would filter that part
  // alone and leave the last one open.
  const TClausePosition &rec = FStatePositions[ckWhere];
  if (!rec.Present() || rec.Start < FStatePositions[ckSelect].Start)
    return TClausePosition{};
  return rec;
}

QString TZefSelectParser::ClauseWhere() const
{
  const TClausePosition rec = whereRecord();
  if (!rec.Present() || rec.BodyLength <= 0)
    return QString();
  return sqltext::TrimBlanks(FSQL.mid(rec.BodyStart - 1, rec.BodyLength));
}

QString TZefSelectParser::ClauseOrder() const
{
  const TClausePosition &rec = FStatePositions[ckOrder];
  if (!rec.Present() || rec.BodyLength <= 0)
    return QString();
  return sqltext::TrimBlanks(FSQL.mid(rec.BodyStart - 1, rec.BodyLength));
}

// Finds the earliest of the given clauses and returns the end of the token before it, or -1 when
// none follows and the text must go at the end. In select A from T order by A the T ends at 15, so
// inserting at index 15 lands right behind it, ahead of a comment that may stand there.
int TZefSelectParser::insertionPoint(std::initializer_list<int> kinds) const
{
  // Only clauses of the last SELECT part count: a union's earlier parts lie before it.
  const int anchor = std::max(FStatePositions[ckSelect].Start, FStatePositions[ckFrom].Start);
  int best = -1;
  int bestStart = 0;
  for (int k : kinds) {
    const TClausePosition &rec = FStatePositions[size_t(k)];
    if (rec.Present() && rec.Start > anchor && (best < 0 || rec.Start < bestStart)) {
      best = rec.PrevEnd;
      bestStart = rec.Start;
    }
  }
  return best;
}

QString TZefSelectParser::rewriteBody(QString S, const TClausePosition &rec, const QString &value)
{
  // Without a body the value goes right behind the keyword; the blanks keep it from touching its
  // neighbours.
  if (rec.BodyLength > 0)
    S.replace(rec.BodyStart - 1, rec.BodyLength, value);
  else
    S.insert(rec.KeywordEnd, u' ' + value + u' ');
  return S;
}

// Does not check the value: callers run CheckFragment on the text they add. An empty value removes
// the clause.
void TZefSelectParser::writeWhere(const QString &AValue)
{
  if (AValue == ClauseWhere())
    return;
  const TClausePosition rec = whereRecord();
  QString S = FSQL;
  if (AValue.isEmpty()) {
    if (!rec.Present())
      return;
    S.remove(rec.Start - 1, rec.Length);
  } else {
    // A value ending in a -- comment would otherwise swallow the text placed behind it.
    const QString value = sqltext::CloseLineComment(AValue);
    if (rec.Present()) {
      S = rewriteBody(S, rec, value);
    } else {
      // These are the clauses that can follow WHERE; joins are not listed because they come before
      // it.
      const int at = insertionPoint({ckGroup, ckHaving, ckPlan, ckOrder, ckUnion, ckTail});
      if (at >= 0)
        S.insert(at, QStringLiteral("\r\nwhere ") + value);
      else
        S += QStringLiteral("\r\nwhere ") + value;
    }
  }
  SetSQL(S);
}

void TZefSelectParser::SetClauseWhere(const QString &AValue)
{
  // A value of blanks only is no condition: it would leave a bare "where".
  const QString value = sqltext::TrimBlanks(AValue).isEmpty() ? QString() : AValue;
  if (!value.isEmpty())
    CheckFragment(value);
  writeWhere(value);
}

void TZefSelectParser::SetClauseOrder(const QString &AOrder)
{
  const QString AValue = sqltext::TrimBlanks(AOrder).isEmpty() ? QString() : AOrder;
  if (AValue == ClauseOrder())
    return;
  if (!AValue.isEmpty())
    CheckFragment(AValue);
  // A reference into the array that SetSQL refills, so it must not be used after that call.
  const TClausePosition &rec = FStatePositions[ckOrder];
  QString S = FSQL;
  if (AValue.isEmpty()) {
    if (!rec.Present())
      return;
    S.remove(rec.Start - 1, rec.Length);
  } else {
    const QString value = sqltext::CloseLineComment(AValue);
    if (rec.Present()) {
      S = rewriteBody(S, rec, value);
    } else {
      const int at = insertionPoint({ckTail});
      if (at >= 0)
        S.insert(at, QStringLiteral("\r\norder by ") + value);
      else
        S += QStringLiteral("\r\norder by ") + value;
    }
  }
  SetSQL(S);
}

QString TZefSelectParser::GetPhysicalFieldExpr(const QString &AName) const
{
  // Falls back in steps: a listed name gives its expression, a dotted name or a statement without
  // main alias gives the name itself, and otherwise alias O turns NAME into O.NAME.
  const auto it = FFieldIndex.constFind(AName);
  if (it != FFieldIndex.constEnd())
    return FFieldMap.at(*it).second;
  if (AName.contains(u'.') || FMainAlias.isEmpty())
    return AName;
  return FMainAlias + u'.' + AName;
}

QString TZefSelectParser::StarColumnExpr(const QString &AName) const
{
  // An empty result means the column cannot be tied to one source: with two stars or a union the
  // origin is open.
  if (FStarSources.size() != 1 || FStatePositions[ckUnion].Present())
    return QString();
  for (const auto &[name, expr] : FFieldMap)
    if (name.compare(AName, Qt::CaseInsensitive) == 0)
      return QString();
  const QString &source = FStarSources.first();
  if (!source.isEmpty())
    return source + u'.' + AName;
  // A bare star has a single source when FROM has one item and no join.
  if (FFromItemCount != 1 || FStatePositions[ckJoin].Present())
    return QString();
  return FMainAlias.isEmpty() ? AName : FMainAlias + u'.' + AName;
}

void TZefSelectParser::GetPhysicalFieldInfo(int AIndex, QString &AName, QString &AExpr) const
{
  // The index runs over the distinct named items, so it can differ from the position in
  // FFieldNames, which also holds unnamed and repeated ones.
  if (AIndex < 0 || AIndex >= FFieldMap.size())
    ZEF_RAISE(EArgumentOutOfRangeException, QStringLiteral("Field index %1 out of range").arg(AIndex));
  AName = FFieldMap.at(AIndex).first;
  AExpr = FFieldMap.at(AIndex).second;
}

void TZefSelectParser::CheckFragment(const QString &AFragment)
{
  TzefSQLTokenizer tz;
  tz.SetSQL(AFragment);
  const int length = int(tz.SQL().size());
  // This pass needs the comment tokens, so it runs before they are disabled. An unclosed literal
  // or comment is recognised by an end position beyond the text.
  for (const TzefSQLToken *t : tz.TokenList()) {
    const TT type = t->TokenType();
    if ((type == TT::sttString || type == TT::sttQuotedString || type == TT::sttBlockComment) &&
        t->EndPos() > length)
      refuse(AFragment, "unterminated literal or comment");
  }
  tz.SetDisabledTokenTypes(kSkipped);
  int depth = 0;
  for (int i = 0; i < tz.Count(); ++i) {
    const TzefSQLToken *t = tz.Token(i);
    if (isOpen(t)) {
      ++depth;
    } else if (isClose(t)) {
      // Equal counts are not enough: in A=1) or (B=2 the first parenthesis would close one opened
      // outside the fragment, so the depth must not fall below 0.
      if (--depth < 0)
        refuse(AFragment, "unbalanced parentheses");
    } else if (t->TokenType() == TT::sttOtherNode) {
      if (t->Value() == u";")
        refuse(AFragment, "statement separator");
      // Keywords count at depth 0, so ID in (select ID from T) passes while A=1 order by B is
      // refused.
      if (depth == 0 && wordKind(tz, i) >= 0)
        refuse(AFragment, "clause keyword");
    }
  }
  if (depth != 0)
    refuse(AFragment, "unbalanced parentheses");
}

// ---- class operations ----------------------------------------------------------------

QString TZefSelectParser::GetWhere(const QString &ASQL)
{
  TZefSelectParser p;
  p.SetSQL(ASQL);
  return p.ClauseWhere();
}

QString TZefSelectParser::GetOrderBy(const QString &ASQL)
{
  TZefSelectParser p;
  p.SetSQL(ASQL);
  return p.ClauseOrder();
}

QString TZefSelectParser::SetWhere(const QString &ASQL, const QString &AWhereClause)
{
  TZefSelectParser p;
  p.SetSQL(ASQL);
  p.SetClauseWhere(AWhereClause);
  return p.SQL();
}

QString TZefSelectParser::SetOrderBy(const QString &ASQL, const QString &AOrderBy)
{
  TZefSelectParser p;
  p.SetSQL(ASQL);
  p.SetClauseOrder(AOrderBy);
  return p.SQL();
}

QString TZefSelectParser::SetOrderByAndWhere(const QString &ASQL, const QString &AOrderBy,
                                             const QString &AWhereClause)
{
  TZefSelectParser p;
  p.SetSQL(ASQL);
  // Each setter that changes the text parses it again, so the second works with fresh positions.
  p.SetClauseWhere(AWhereClause);
  p.SetClauseOrder(AOrderBy);
  return p.SQL();
}

QString TZefSelectParser::AddWhere(const QString &ASQL, const QString &AWhereClause)
{
  if (sqltext::TrimBlanks(AWhereClause).isEmpty())
    return ASQL;
  CheckFragment(AWhereClause);
  TZefSelectParser p;
  p.SetSQL(ASQL);
  const QString old = p.ClauseWhere();
  // The parentheses keep the old condition whole: A=1 or B=2 with C=3 added gives (A=1 or B=2) and
  // (C=3), where a plain and would bind to B=2 alone.
  if (old.isEmpty())
    p.writeWhere(AWhereClause);
  else
    p.writeWhere(QStringLiteral("(") + sqltext::CloseLineComment(old) + QStringLiteral(")\r\nand (") +
                 sqltext::CloseLineComment(sqltext::TrimBlanks(AWhereClause)) + QStringLiteral(")"));
  return p.SQL();
}

QStringList TZefSelectParser::GetFieldNames(const QString &ASQL)
{
  TZefSelectParser p;
  p.SetSQL(ASQL);
  // Items without a name appear as empty strings, and stars are left out.
  return p.FieldNames();
}

} // namespace zef
