/*
 * Ties the fields of TFizetesimod to columns of FIZETESIMODOK and gives TFizmodCache its query,
 * its key condition and its alert name, all as RTTI attributes.
 */
#include "fizmodcache.h"

using namespace zef;

ZEF_RTTI_DEFINE_CLASS(TFizetesimod, "fizmodcache")
{
  // Select passes its parameter under the field name ID, while the condition says :FIZETESIMOD_ID.
  // This line pairs the two names, so keep all three places in step.
  b.Field("ID", &Self::ID, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("FIZETESIMOD_ID")).Attr<PrimaryKeyAttribute>().Attr<CacheKeyAttribute>();
  b.Field("Megnevezes", &Self::Megnevezes, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("MEGNEVEZES"));
  b.Field("SzamlaMegnev", &Self::SzamlaMegnev, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("SZAMLARA"));
  b.Field("Fizhat", &Self::Fizhat, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("FIZHAT"));
  b.Field("Kedvezmeny", &Self::Kedvezmeny, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("KEDVEZMENY"));
  b.Field("Keszpenzes", &Self::Keszpenzes, TMemberVisibility::mvPublished).Attr<ColumnAttribute>(QStringLiteral("KP"));
}

ZEF_RTTI_DEFINE_CLASS(TFizmodCache, "fizmodcache")
{
  b.TypeAttribute(std::make_shared<QuerySQLAttribute>(
    QStringLiteral("select FM.FIZETESIMOD_ID, FM.MEGNEVEZES, FM.SZAMLARA, \r\n"
                   "FM.FIZHAT, FM.KEDVEZMENY, FM.KP from FIZETESIMODOK FM"),
    QStringLiteral("FIZETESIMOD_ID = :FIZETESIMOD_ID")));
  b.TypeAttribute(std::make_shared<AlertNamesAttribute>(QStringLiteral("FIZETESIMODOK")));
}
