#pragma once
// The current firm's business years as the common data module loads them.
#include "zef/common/datetime.h"

#include <QString>
#include <vector>

struct TBusinessYearInfo
{
  int ID = -1;
  QString Description;
  int CurrencyID = 0;
  zef::TDateTime BeginDate;
  zef::TDateTime EndDate;
  bool Closed = false;

  TBusinessYearInfo() = default;
  TBusinessYearInfo(int AID, QString ADescription, int ACurrencyID, zef::TDateTime ABeginDate,
                    zef::TDateTime AEndDate, bool AClosed)
    : ID(AID), Description(std::move(ADescription)), CurrencyID(ACurrencyID), BeginDate(ABeginDate),
      EndDate(AEndDate), Closed(AClosed)
  {
  }
};

// In the order loaded (the years' first days).
class TBusinessYearList : public std::vector<TBusinessYearInfo>
{
public:
  // The first year with that id; a record with ID -1 when there is none.
  TBusinessYearInfo GetInfo(int ABusinessYearID) const;
};
