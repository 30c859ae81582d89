#pragma once
// The focus of a list window of statements or of templates: the list's query (its window's
// data module holds it), how many rows it has, the focused row as a record, a move of the
// focus by key, and a reopen that keeps the focus. Both lists show a detail of the focused
// record; ShownID is the record the detail shows (-1: none yet, shown again next time).
#include "zef/common/variant.h"
#include "zef/database/zefdataset.h"
#include "zef/ui/zefui_frm_basedbclient.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace zef {
class TzefFiredacQuery;
}

class TMerlegListaKurzor
{
public:
  TMerlegListaKurzor(std::function<zef::TzefFiredacQuery *()> AQuery, QString AKeyField);
  // The list query AQuery of the window's data module (a TDM), keyed by AKeyField.
  template <class TDM>
  TMerlegListaKurzor(const zef::Tzefui_frm_BASEDBCLIENT &AWindow, zef::TzefFiredacQuery *(TDM::*AQuery)() const,
                     QString AKeyField)
      : TMerlegListaKurzor(
            [&AWindow, AQuery]() -> zef::TzefFiredacQuery * {
              auto *dm = qobject_cast<TDM *>(AWindow.DBProperties()->DataModule());
              return dm ? (dm->*AQuery)() : nullptr;
            },
            std::move(AKeyField))
  {
  }

  zef::TzefFiredacQuery *List() const;
  int RowCount() const;
  // The focused row made into a record by AFromRow; an empty record when nothing is listed.
  template <class TRecord>
  TRecord Current(TRecord (*AFromRow)(const zef::TzefDataSet &)) const
  {
    const zef::TzefDataSet *q = ListDataSet();
    return q && q->Active() && !q->IsEmpty() ? AFromRow(*q) : TRecord();
  }
  // False when AID is not listed.
  bool Locate(int AID);
  // The list read again with the parameters, focused on AKeepID when it is still listed
  // (0: where the query opens); the detail is shown again. False without a list.
  bool Reopen(int AKeepID, const std::vector<std::pair<QString, zef::Variant>> &AParams);

  int ShownID = -1;

private:
  const zef::TzefDataSet *ListDataSet() const;
  std::function<zef::TzefFiredacQuery *()> FQuery;
  QString FKeyField;
};
