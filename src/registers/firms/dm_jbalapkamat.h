#pragma once
// The central bank's base rates by date (JBANKIALAPKAMATOK), newest first, and their
// import from a spreadsheet.
#include "registers/registerquery.h"
#include "zef/ui/sheetreader.h"

#include "zef/common/datetime.h"
#include "zef/common/currency.h"

#include <QObject>

#include <optional>

namespace zef {
class TzefDataSource;
}

class Tdm_JBALAPKAMAT : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 214;
  static constexpr int ImportRightCode = 215;

  explicit Tdm_JBALAPKAMAT(QObject *AOwner = nullptr);
  Tdm_JBALAPKAMAT(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_JBALAPKAMAT() override;

  zef::TzefFiredacQuery *uds_JBALAPKAMAT() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_JBALAPKAMAT() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_JBALAPKAMAT = nullptr;

  // The first sheet from row 2 down to the first row with an empty column A: the date
  // in A (a date cell, a day number, or text "yyyy.MM.dd." with an optional time), the
  // rate in B as a fraction (0.065 is 6.5%). Every row is stored in the module's
  // transaction, committed at the end; any error rolls all of them back and is passed on.
  // The number of rows stored.
  int ImportExcel(const QString &AFileName);

  // One row of the sheet as the import reads it; EORVENAException naming the row.
  struct TImportRow
  {
    zef::TDateTime Datum;
    zef::Currency Kamat;
  };
  static TImportRow ReadImportRow(const std::vector<TSheetCell> &ARow, int ARowNumber);
  static std::optional<zef::TDateTime> ParseDate(const QString &AText);

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_JBALAPKAMAT;
