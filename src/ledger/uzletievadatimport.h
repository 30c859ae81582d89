#pragma once
// The carry-over of a business year's registers into another year of the current firm:
// the chart of accounts, the journals, the business events with their lines (and the
// journals they use), the fixed assets' ledger accounts, the recurring bank items and
// the recurring online-invoice items, taken from the default data (rows of no business
// year) or from a business year of a chosen firm.
//
// The whole copy is one transaction: every source row is tried, every row that fails is
// reported, and when any failed nothing of the run stays. Rows equal to one already in
// the target are not copied again; a journal or business event whose name is taken gets
// "_Másolat" appended.
#include "zef/common/variant.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class IFeladasConfigStore;

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

enum class TImportDataType { idtSzamlatukor = 0, idtNaplo, idtGazdEsem, idtBefEszkoz, idtKnownBankItems, idtKnownNoiItems };

// A set of data kinds (bit n: the kind of value n).
class TImportDataTypes
{
public:
  TImportDataTypes() = default;
  TImportDataTypes(std::initializer_list<TImportDataType> AKinds)
  {
    for (TImportDataType k : AKinds)
      Include(k);
  }
  static TImportDataTypes All();
  void Include(TImportDataType AKind) { FBits |= 1u << unsigned(AKind); }
  void Exclude(TImportDataType AKind) { FBits &= ~(1u << unsigned(AKind)); }
  bool Contains(TImportDataType AKind) const { return FBits & (1u << unsigned(AKind)); }
  bool Empty() const { return FBits == 0; }
  bool operator==(const TImportDataTypes &) const = default;
  // The kind named by its member name ("idtNaplo"); "*" names every kind.
  static TImportDataTypes FromName(const QString &AName);

private:
  unsigned FBits = 0;
};

// The caption of a data kind ("Számlatükör", "Naplók", ...).
QString ImportDataTypeCaption(TImportDataType AKind);

struct TAdatImportForras
{
  int ID = 0;
  QString Megnevezes;
};

class TUzletievAdatImport
{
public:
  explicit TUzletievAdatImport(zef::TzefDatabaseController *AController);
  ~TUzletievAdatImport();

  int CegID = 0; // the current firm
  int ToBusinessYearID = 0;
  TImportDataTypes SelectedDataTypes;
  bool ImportDefaultData = true;
  zef::Variant FromFirmID = zef::Variant::Null();
  zef::Variant FromBusinessYearID = zef::Variant::Null();
  bool AllNaplo = true, AllGazdEsem = true;
  std::vector<int> SelectedNaplok, SelectedGazdasagiEsemenyek;
  // Where the posting settings of the years are read and written (by default the named
  // statements on the engine's own connection).
  IFeladasConfigStore *ConfigStore = nullptr;
  std::function<void(const QString &)> ShowInfo;
  std::function<void(const QString &)> AddEvent;

  // The target year's name ("Ismeretlen üzleti év!!" when there is none).
  QString ToBusinessYearDesc();
  // Active firms with a business year other than the target, by name.
  std::vector<TAdatImportForras> SourceFirms();
  // A firm's years other than the target, latest start first.
  std::vector<TAdatImportForras> SourceYears(int AFirmID);
  // The source's journals / business events by name.
  std::vector<TAdatImportForras> SourceNaplok();
  std::vector<TAdatImportForras> SourceGazdasagiEsemenyek();

  // The copy. True when every row was copied and committed; otherwise nothing of the run
  // stays and ErrorMessage says why (every failing row on a line of its own).
  bool Execute();
  QString ErrorMessage() const { return FErrorMessage; }
  const QStringList &Errors() const { return FErrors; }
  // Rows inserted by the last run, by table.
  const QHash<QString, int> &Inserted() const { return FInserted; }

private:
  struct TRun;
  zef::Variant SourceYear() const;
  bool SameFirm() const;
  void CopySzamlatukor(TRun &ARun);
  void CopyNaplok(TRun &ARun, bool AGazdEsemNaplok);
  void CopyGazdasagiEsemenyek(TRun &ARun);
  void CopyGazdEsemTetelek(TRun &ARun);
  void UpdateFeladasConfig(int ANaploCountBefore, const QHash<int, int> &ANaploIDTransformation);
  QString UniqueName(TRun &ARun, const QString &ATable, const QString &AName, int ALimit);
  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> tr_ADATIMPORT;
  std::unique_ptr<IFeladasConfigStore> FOwnStore;
  QString FErrorMessage;
  QStringList FErrors;
  QHash<QString, int> FInserted;
};
