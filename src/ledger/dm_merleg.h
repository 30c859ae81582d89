#pragma once
// Financial statements of the current firm and business year: a balance sheet or an
// income statement made from a template, its rows computed level by level from the
// ledger's debit and credit totals of the statement's period, figures typed over on the
// detail rows, recomputation, the template's version update, closing (base statement or
// correction) and printing. Statements never write to the ledger.
#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zef {
class TzefDatabaseController;
class TzefDataSet;
class TzefExpression;
class TzefTransaction;
} // namespace zef

struct TMerleg
{
  int ID = 0;
  int SablonID = 0;
  int VerID = 0;       // the template version the rows were built from
  int SablonVerID = 0; // the template's current version
  int UzletievID = 0;
  QDate Kezdete, Vege;
  int Kerekites = -3; // 0 forints, -3 thousands, -6 millions
  QDateTime Keszult, Lezarva;
  QString KeszitetteUser, LezartaUser, Megjegyzes;
  bool Nyito = false;
  bool Eredmeny = false; // income statement
  QString SablonMegnev;
  int MaxLevel = 0;
  bool Closed() const { return Lezarva.isValid(); }
};

struct TMerlegSor
{
  int ID = 0;
  int SablonSorID = 0;
  bool KezzelMegadva = false;
  std::optional<zef::Currency> Elozoev, ElozoevMod, Targyev, TargyevMod;
  QString Azonosito, Sorszam, Megnev, Keplet;
  int Szint = 0;
  int OrderNo = 0;
};

class Tdm_MERLEG
{
public:
  explicit Tdm_MERLEG(zef::TzefDatabaseController *AController);
  ~Tdm_MERLEG();

  int CegID = 0;
  int UzletievID = 0;
  int UserID = 1;
  std::function<void(const QString &)> SendEvent;
  bool IsLoading = false;
  bool IsAutoInsert = false;

  std::vector<TMerleg> Merlegek();
  // Loads a statement and its rows; false when it is not there.
  bool Open(int AMerlegID);
  // Takes a statement and its rows as a list read them (the view of the list's row).
  void Show(const TMerleg &AMerleg, std::vector<TMerlegSor> ASorok);
  // A row of the statements list and of a statement's rows list (the named statements).
  static TMerleg MerlegFromRow(const zef::TzefDataSet &ARow);
  static TMerlegSor SorFromRow(const zef::TzefDataSet &ARow);
  const TMerleg &Merleg() const { return FMerleg; }
  const std::vector<TMerlegSor> &Sorok() const { return FSorok; }

  // Makes a statement of the current year from a template, computes it and stores it;
  // the new id (0 when none was made). The remembered period is forgotten first.
  int CopySchema(int ASchemaID);
  void UpdateSchemaToMerleg(int AMerlegID);
  bool VersionChanged() const { return FMerleg.ID && FMerleg.VerID != FMerleg.SablonVerID; }

  void PrepareForCalc();
  void Recalculate();
  // Computes the rows level by level: a full run (AModified false) gives every row its
  // formula's value in both current-year columns and forgets typed figures; a run after
  // a typed figure keeps the typed values of levels 0 and 1.
  void CalculateData(bool AModified);
  // The balance of accounts starting with AFkvsz (when AFkvsz is an account of the year's
  // chart): 'T' debit total, 'K' credit total, 'E' the balance by the account's class.
  double GetEgyenleg(const QString &AFkvsz, QChar AType);
  QString LineID(int AIndex) const;

  // A figure typed over on a row of level 0 or 1 (nullopt: take the computed one); the
  // statement is recomputed at once.
  void SetTargyevMod(int AIndex, std::optional<zef::Currency> AValue);
  void SetPeriod(const QDate &AKezdete, const QDate &AVege);
  void SetKerekites(int AKerekites);
  void SetMegjegyzes(const QString &AText);
  // Something changed in memory since the statement was opened or stored.
  bool Modified() const { return FModified; }
  // Writes the statement and its rows (one transaction).
  void Save();
  void Delete(int AMerlegID);

  // Whether the statement covers the whole current business year.
  bool CoversBusinessYear();
  // The year's earliest closed base statement of the statement's kind (0: none).
  int FirstFullMerleg();
  // Stores and closes the statement (as the base statement or a correction).
  void Close(bool AIsNyito);
  // Assets ("EOSSZ") and sources ("FOSSZ") agree (0 for a missing row).
  bool EszkozForrasEgyezik() const;
  // Prints the stored statement (report "MERLEG_FK"); false when no report layer took it.
  bool Print(bool AModal);

  QString BeszameoloTypeStr() const;
  QString BeszameoloTypeStrAz() const;

  // The rounding applied to an account's value before formulas combine it.
  static double ScaleAccountValue(double AValue, int AKerekites);

private:
  std::vector<TMerleg> Select(int AMerlegID);
  void LoadRows();
  void PreloadWorkTable();
  bool TransformValue(const QString &AValueStr, double &AValue);
  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> tr_MERLEG;
  std::unique_ptr<zef::TzefExpression> expr_MERLEG;
  TMerleg FMerleg;
  std::vector<TMerlegSor> FSorok;
  QDate FKezdete, FVege; // the period the work table was last filled for
  bool FModified = false;
};
