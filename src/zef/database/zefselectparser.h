#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <initializer_list>

namespace zef {

class TzefSQLTokenizer;
class TzefSQLToken;

// Reads a SELECT statement as tokens, records where its clauses lie and rewrites the
// WHERE and ORDER BY clauses in place, leaving every other character of the text as it
// was. Also lists the result names of the SELECT list and maps them to the expressions
// behind them.
//
// Texts handed to the rewriting operations are program-built SQL fragments (conditions
// with :NAME parameters, order lists); values never travel inside them. A fragment that
// could leave its clause (unbalanced parentheses or quotes, a statement separator, a
// clause keyword of its own) is refused with EZEFException.
class TZefSelectParser
{
public:
  // Clause kinds, the index of the clause records. 0..9 are the statement's main
  // clauses; 10 and 11 are the plan and the row-limiting/locking tail, recorded so that
  // new clauses land in front of them.
  enum ClauseKind : int {
    ckNone = 0,
    ckSelect = 1,
    ckFrom = 2,
    ckJoin = 3,
    ckWhere = 4,
    ckGroup = 5,
    ckHaving = 6,
    ckOrder = 7,
    ckUnion = 8,
    ckEnd = 9,
    ckPlan = 10,
    ckTail = 11, // ROWS, OFFSET, FETCH, FOR UPDATE, WITH LOCK
    ckCount = 12,
  };

  // 1-based positions in SQL(). Length runs from the keyword to the next clause keyword
  // (or the end); the body runs from the first token after the keyword(s) through the
  // clause's last token. PrevEnd is the end of the last token before the keyword (0 when
  // none): text inserted there lands after the preceding clause and before any comment
  // or line break that precedes the keyword.
  struct TClausePosition
  {
    int Start = 0;
    int Length = 0;
    int BodyStart = 0;
    int BodyLength = 0;
    int KeywordEnd = 0;
    int PrevEnd = 0;
    bool Present() const { return Length > 0; }
  };

  TZefSelectParser();
  ~TZefSelectParser();
  TZefSelectParser(const TZefSelectParser &) = delete;
  TZefSelectParser &operator=(const TZefSelectParser &) = delete;

  const QString &SQL() const { return FSQL; }
  void SetSQL(const QString &AValue);

  QString ClauseWhere() const;
  void SetClauseWhere(const QString &AValue);
  QString ClauseOrder() const;
  void SetClauseOrder(const QString &AValue);

  const QString &MainTableName() const { return FMainTableName; }
  const QString &MainAlias() const { return FMainAlias; }

  // The expression behind a result name: the mapped one, else the name itself when it
  // is qualified or there is no alias, else alias.name.
  QString GetPhysicalFieldExpr(const QString &AName) const;
  int GetPhysicalFieldCount() const { return int(FFieldMap.size()); }
  void GetPhysicalFieldInfo(int AIndex, QString &AName, QString &AExpr) const;
  const QStringList &FieldNames() const { return FFieldNames; }
  // The tables whose every column the SELECT list takes ("S.*" gives S, a bare "*" an
  // empty name), in their order.
  const QStringList &StarSources() const { return FStarSources; }
  // The items of the top-level FROM list before the first JOIN (its commas counted).
  int FromItemCount() const { return FFromItemCount; }
  // The expression of a column that only a star of the SELECT list brings in: the star's
  // table and the name; empty when the name is a result name of its own or the star is not
  // the only one (or a bare star over more than one table), as the column could then come
  // from another table.
  QString StarColumnExpr(const QString &AName) const;
  const TClausePosition &ClausePosition(int AKind) const { return FStatePositions.at(size_t(AKind)); }

  static QString GetWhere(const QString &ASQL);
  static QString GetOrderBy(const QString &ASQL);
  static QString SetWhere(const QString &ASQL, const QString &AWhereClause);
  static QString SetOrderBy(const QString &ASQL, const QString &AOrderBy);
  static QString SetOrderByAndWhere(const QString &ASQL, const QString &AOrderBy, const QString &AWhereClause);
  // Adds a condition: "(old)\r\nand (new)" when the statement has a WHERE, so an OR in
  // either part cannot escape the other; a bare "where new" otherwise.
  static QString AddWhere(const QString &ASQL, const QString &AWhereClause);
  static QStringList GetFieldNames(const QString &ASQL);

  // Raises EZEFException when AFragment could leave the clause it is put into.
  static void CheckFragment(const QString &AFragment);

private:
  void parse();
  int classify(const TzefSQLToken *tok, int defaultKind) const;
  void readClause(int kind);
  void recordItem(const QString &T, const QString &N);
  void setMainTable(const QString &F);
  TClausePosition whereRecord() const;
  int insertionPoint(std::initializer_list<int> kinds) const;
  void writeWhere(const QString &AValue);
  static QString rewriteBody(QString S, const TClausePosition &rec, const QString &value);

  QString FSQL;
  std::array<TClausePosition, ckCount> FStatePositions{};
  TzefSQLTokenizer *FTokenizer = nullptr; // lives only during a parse
  QString FMainAlias;
  QString FMainTableName;
  bool FFirstFromItem = false;
  QList<QPair<QString, QString>> FFieldMap; // result name -> expression, in insertion order
  QHash<QString, int> FFieldIndex;
  QStringList FFieldNames;
  QStringList FStarSources;
  int FFromItemCount = 0;
};

} // namespace zef
