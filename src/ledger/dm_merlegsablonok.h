#pragma once
// Balance-sheet and income-statement templates: the list of the firm's and the system's
// templates, and the editing of one template's rows in memory with the identifier and
// formula checks, written back only when every formula can be evaluated.
//
// Formula language: terms joined by "+", "-", "*" and "/"; a term is an account (digits:
// its balance; "T" or "K" in either case and digits: its debit or credit total), a number
// with a decimal point (a constant) or the identifier of another row. A formula may name
// rows of lower levels and earlier rows of its own level only, since the statement is
// evaluated level by level in row order.
#include "zef/common/variant.h"

#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zef {
class TzefDatabaseController;
class TzefDataSet;
class TzefTransaction;
} // namespace zef

// One template as the list shows it.
struct TMerlegSablon
{
  int ID = 0;
  zef::Variant TipusID = zef::Variant::Null();
  QString TipusMegnev;
  zef::Variant CegID = zef::Variant::Null(); // null: a system template
  QString Megnev, Megjegyzes;
  bool Eredmeny = false; // income statement ("E"), else balance sheet ("M")
  int VerID = 0;
  int UsedCount = 0; // closed statements of the current firm made from it
  bool System = false;
  int MaxLevel = 0;
  QString Jelleg() const { return Eredmeny ? QStringLiteral("E") : QStringLiteral("M"); }
};

// One template row.
struct TMerlegSablonSor
{
  int ID = 0;
  int SablonID = 0;
  QString Azonosito, Sorszam, Megnev, Keplet;
  int Szint = 0;
  int OrderNo = 0;
};

// A row as the formula check sees it.
struct TSorInfo
{
  int SorID = 0;
  QString Sorszam, Megnev;
  int Level = 0;
  int OrderNo = 0;
  QString Keplet;
};

// One error of the formula check.
struct TErrorInfo
{
  QString Azon, Sorszam, Megnevezes, Keplet, ErrorText;
};

enum class TUpdateStatus { usModified, usInserted, usDeleted };

class Tdm_MERLEGSABLONOK
{
public:
  explicit Tdm_MERLEGSABLONOK(zef::TzefDatabaseController *AController);
  ~Tdm_MERLEGSABLONOK();

  int CegID = 0;
  std::function<void(const QString &)> SendEvent;

  // ---- the formula language ----
  // The trimmed text is an integer, or has at least 2 characters, starts with "T" or "K"
  // (either case) and the rest is an integer.
  static bool IsFkvsz(const QString &AData);
  // The entry checks of a row's identifier and formula; raise EORVENAException.
  static void CheckAzonositoChars(const QString &AAzonosito);
  static void CheckKeplet(const QString &AKeplet);

  // ---- the list ----
  std::vector<TMerlegSablon> Sablonok();
  // One row of "Merleg\\sablonok_sel" (the list's current row).
  static TMerlegSablon SablonFromRow(const zef::TzefDataSet &ADataSet);
  std::vector<TMerlegSablonSor> Sorok(int ASablonID);
  // Copies the template for the current firm ("... másolat", new version, all rows);
  // the new id, or 0 when the template was not found.
  int CopySchema(int ASchemaID);
  // Marks a template deleted.
  void DeleteSablon(int ASablonID);
  // Whether the template may be edited or deleted: not a system template, not used by a
  // closed statement.
  static bool Editable(const TMerlegSablon &ASablon) { return !ASablon.System && ASablon.UsedCount == 0; }
  int GetNextVerID();

  // ---- editing one template ----
  void PrepareEdit(int ASablonID);
  const std::vector<TMerlegSablonSor> &EditSorok() const { return FEditSorok; }
  int EditSablonID() const { return FSablonID; }
  // A new row at AIndex (the rows from there move down); its index.
  int InsertRow(int AIndex);
  // Posts a row's edited values after the entry checks (identifier characters, not an
  // account, unique regardless of case; formula characters and ends).
  void PostRow(int AIndex, const TMerlegSablonSor &AValues);
  // Deletes a row; summary rows (level above 0) are refused.
  void DeleteRow(int AIndex);
  // Moves a row of level 0 up or down by exchanging positions; the new index.
  int SwapRecordsUp(int AIndex);
  int SwapRecordsDown(int AIndex);
  bool Modified() const { return !FUpdates.empty(); }
  const std::map<int, TUpdateStatus> &Updates() const { return FUpdates; }
  // The row that lacks an identifier or a name (-1: none).
  int FirstIncompleteRow() const;
  // The formula check over every row.
  bool CheckAll(std::vector<TErrorInfo> &AErrors) const;
  // Writes the template's name and remark and its changed rows in one transaction with a
  // new version of the template; nothing is written unless CheckAll passes (then false).
  bool StoreData(const QString &AMegnev, const QString &AMegjegyzes, std::vector<TErrorInfo> *AErrors = nullptr);

  // The error list as the file "merlegsablonhibak.csv" holds it (CP1250, ";", CR LF).
  static QByteArray ErrorListCsv(const std::vector<TErrorInfo> &AErrors);

private:
  void RebuildCheckInfo();
  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> tr_SABLONOK;
  int FSablonID = 0;
  std::vector<TMerlegSablonSor> FEditSorok;
  std::map<int, TUpdateStatus> FUpdates;
  QHash<QString, TSorInfo> FCheckInfo; // by upper-case trimmed identifier
};
