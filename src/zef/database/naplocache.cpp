#include "naplocache.h"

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
  b.TypeAttribute(std::make_shared<QuerySQLAttribute>(
    QStringLiteral("select N.* from NAPLOK N"),
    QStringLiteral("N.MEGNEVEZES = :MEGNEVEZES and N.UZLETIEV_ID = :UZLETIEV_ID")));
  b.TypeAttribute(std::make_shared<AlertNamesAttribute>(QStringLiteral("NAPLOK")));
}
