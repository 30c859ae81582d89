/*
 * Ties the fields of TNaplo to columns of NAPLOK and gives two caches over that table their
 * queries: one finds a journal by id, the other by name and business year. The accessors at the
 * end go through Select and copy a single value out of the journal it returns.
 */
#include "naplocache.h"

#include "zef/common/zefexception.h"

using namespace zef;

ZEF_RTTI_DEFINE_CLASS(TNaplo, "naplocache")
{
  b.Field("NaploID", &Self::NaploID, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("NAPLO_ID")).Attr<PrimaryKeyAttribute>().Attr<CacheKeyAttribute>();
  b.Field("BusinessYearID", &Self::BusinessYearID, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("UZLETIEV_ID"));
  b.Field("NaploTipus", &Self::NaploTipus, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("NAPLOTIPUS_ID"));
  b.Field("CurrencyID", &Self::CurrencyID, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("PENZNEM_ID"));
  b.Field("FSZJelleg", &Self::FSZJelleg, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("FSZJELLEG"));
  b.Field("CustomerID", &Self::CustomerID, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("PARTNER_ID"));
  b.Field("Fkvsz", &Self::Fkvsz, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("FOKONYVISZAM"));
  b.Field("Megnevezes", &Self::Megnevezes, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("MEGNEVEZES"));
}

ZEF_RTTI_DEFINE_CLASS(TNaploCache, "naplocache")
{
  b.TypeAttribute(std::make_shared<QuerySQLAttribute>(QStringLiteral("select N.* from NAPLOK N"),
                                                      QStringLiteral("N.NAPLO_ID = :NAPLO_ID")));
  b.TypeAttribute(std::make_shared<AlertNamesAttribute>(QStringLiteral("NAPLOK")));
}

ZEF_RTTI_DEFINE_CLASS(TNaploCacheMegnev, "naplocache")
{
  // The same rows as in TNaploCache under another condition. It needs both parameters, and Select
  // defines both, by field name.
  b.TypeAttribute(std::make_shared<QuerySQLAttribute>(
    QStringLiteral("select N.* from NAPLOK N"),
    QStringLiteral("N.MEGNEVEZES = :MEGNEVEZES and N.UZLETIEV_ID = :UZLETIEV_ID")));
  b.TypeAttribute(std::make_shared<AlertNamesAttribute>(QStringLiteral("NAPLOK")));
}

std::int32_t TNaploCache::NaploTipus(std::int32_t ANaploID)
{
  const std::unique_ptr<TNaplo> n = Select(ANaploID);
  // A journal type has no Null form, so an unknown id raises here, where Fkvsz and PenznemID
  // return Null.
  if (!n)
    ZEF_RAISE(EORVENAException, QStringLiteral("Ez a napló (ID: %1) NEM létezik!").arg(ANaploID));
  return n->NaploTipus;
}

zef::Variant TNaploCache::Fkvsz(std::int32_t ANaploID)
{
  const std::unique_ptr<TNaplo> n = Select(ANaploID);
  // The journal is tested before it is dereferenced. Null covers both an unknown journal and one
  // without an account, so callers cannot tell the two apart.
  return n && n->Fkvsz.HasValue() ? zef::Variant(n->Fkvsz.GetValue()) : zef::Variant::Null();
}

zef::Variant TNaploCache::PenznemID(std::int32_t ANaploID)
{
  // The journal is freed on return, hence the value is handed back in a Variant of its own.
  const std::unique_ptr<TNaplo> n = Select(ANaploID);
  return n && n->CurrencyID.HasValue() ? zef::Variant(n->CurrencyID.GetValue()) : zef::Variant::Null();
}
