/*
 * Reads and moves the focus of a list through its query. The query is asked for anew on each call
 * and may be null, so every method copes with a missing one.
 */
#include "merleglistakurzor.h"

#include "zef/database/zeffiredacquery.h"

TMerlegListaKurzor::TMerlegListaKurzor(std::function<zef::TzefFiredacQuery *()> AQuery, QString AKeyField)
    : FQuery(std::move(AQuery)), FKeyField(std::move(AKeyField))
{
}

zef::TzefFiredacQuery *TMerlegListaKurzor::List() const { return FQuery ? FQuery() : nullptr; }

const zef::TzefDataSet *TMerlegListaKurzor::ListDataSet() const { return List(); }

int TMerlegListaKurzor::RowCount() const
{
  const zef::TzefFiredacQuery *q = List();
  // A closed query counts as zero rows.
  return q && q->Active() ? q->RecordCount() : 0;
}

bool TMerlegListaKurzor::Locate(int AID)
{
  zef::TzefFiredacQuery *q = List();
  return q && q->Active() && q->Locate(FKeyField, zef::Variant(AID));
}

bool TMerlegListaKurzor::Reopen(int AKeepID, const std::vector<std::pair<QString, zef::Variant>> &AParams)
{
  zef::TzefFiredacQuery *q = List();
  if (!q)
    return false;
  // Closed before the parameters change, so that Open runs the query with the new values.
  q->Close();
  for (const auto &[name, value] : AParams)
    q->SetParamValue(name, value);
  q->Open();
  if (AKeepID)
    q->Locate(FKeyField, zef::Variant(AKeepID));
  // Reset even when the same row keeps the focus, since its data may have changed.
  ShownID = -1;
  return true;
}
