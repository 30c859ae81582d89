/*
 * Looks a year up by scanning in load order.
 */
#include "businessyearlist.h"

TBusinessYearInfo TBusinessYearList::GetInfo(int ABusinessYearID) const
{
  for (const TBusinessYearInfo &i : *this)
    if (i.ID == ABusinessYearID)
      return i;
  return TBusinessYearInfo();
}
