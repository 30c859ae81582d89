#pragma once
// The period and year closing engine: balances from the ledger, the chain of five steps
// that re-target them, one final entry per requested step and the FK_ZARAS row of the run,
// all in one transaction; deleting a run soft-deletes exactly its entries.
#include "merleglist.h"

#include "common/feladasconfig.h"
#include "zef/common/variant.h"

#include <QDate>
#include <functional>
#include <memory>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

// One FK_ZARAS row.
struct TZarasRow
{
  int ID = 0;
  int UzletievID = 0;
  bool TeljesEv = false;
  zef::Variant Konyveles[5]; // the entries in step order (null: none)
};

// One business year as the closing lists it.
struct TZarasUzletiEv
{
  int ID = 0;
  QString Megnevezes, CalcMegnevezes;
  QDate Kezdete, Vege;
  bool Lezarva = false;
};

class Tdm_Zaras
{
public:
  explicit Tdm_Zaras(zef::TzefDatabaseController *AController);
  ~Tdm_Zaras();

  int CegID = 0;
  int UserID = 1;
  int TelephelyID = 0; // the firm's head-office site
  // How long a run waits for another workstation's run of the same year before it fails.
  int LockTimeoutSeconds = 10;
  // The closed year's settings are read through this store at every run (by default the
  // named statements on the engine's own connection).
  IFeladasConfigStore *ConfigStore = nullptr;
  // A Yes/No question; no handler answers Yes.
  std::function<bool(const QString &)> OnQuestion;
  std::function<void(const QString &)> SendEvent;
  // A warning after the run was committed (a list that failed to follow it): never a
  // failure of the run itself.
  std::function<void(const QString &)> OnNotice;

  // Checks the parameters and performs a closing run; raises EORVENAException with the
  // Hungarian text of a failed check, and returns false when a question was answered No.
  // Returns the new FK_ZARAS id through AZarasID.
  bool GenerateZaras(int AUzletievID, bool AIsTeljesEv, const QDate &ADatumtol, const QDate &ADatumig,
                     const QDate &AKonyvDatum, TZarasMuveletek AMuveletek, int *AZarasID = nullptr);
  // Removes from AValid the operations an overlapping run of the same kind already holds.
  void CheckAtfedes(const QDate &ADatumtol, const QDate &ADatumig, TZarasMuveletek &AValid, bool AIsTeljesEv);
  // Deletes the closing run: its entries soft-deleted, the year reopened after a full-year
  // balance closing, then the row; one transaction.
  void DeleteZaras(int AZarasID);

  // The years that can be closed (open, or without an opening entry yet).
  std::vector<TZarasUzletiEv> UzletiEvek();
  // The firm's runs of a year, ordered by their start date.
  std::vector<TZarasRow> Zarasok(int AUzletievID);

  TFeladasConfig &Config() { return FConfig; }
  // The balances of the year as the closing reads them (null dates: the whole year): every
  // account that holds lines, those outside the year's chart with SzamlatukorID 0.
  void LoadMerleg(int AUzletievID, const QDate &ADatumtol, const QDate &ADatumig, TMerlegList &AList);
  // Runs the five steps over the list in memory; AWrite is called for every step whose
  // entry is to be written, with the step's list.
  static void RunSteps(TMerlegList &AList, const TZarasConfig &AConfig, TZarasMuveletek AMuveletek, bool AIsTeljesEv,
                       const std::function<void(TZarasMuvelet, const TMerlegList &)> &AWrite);

  // Test seam: called before each step's entry is written (a throw fails the run there).
  std::function<void(TZarasMuvelet)> BeforeWriteStep;

private:
  // Runs the work in tr_Write: committed whole, or rolled back whole and raised again;
  // the change events follow a commit.
  void InWrite(const std::function<void()> &AWork);
  void SetLezarva(int AUzletievID, bool ALezarva);
  // Raises naming the first account a step would book that the chart of the year it books
  // into lacks (the closed year, the next one for the opening); writes nothing.
  void CheckChart(const TMerlegList &AList, const TZarasConfig &AConfig, TZarasMuveletek AMuveletek, bool AIsTeljesEv,
                  int AUzletievID, int ANextYear);
  zef::Variant WriteStep(TZarasMuvelet AOp, const TMerlegList &AList, int ANaploID, const QDate &ADatum, int AUzletievID);
  bool Question(const QString &AText) const { return !OnQuestion || OnQuestion(AText); }
  void Event(const QString &AName) const
  {
    if (SendEvent)
      SendEvent(AName);
  }

  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> FWrite;
  std::unique_ptr<IFeladasConfigStore> FOwnStore;
  TFeladasConfig FConfig;
};
