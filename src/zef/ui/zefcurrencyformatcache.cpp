/*
 * Keeps the pointer to the one registered currency cache and builds the edit and display masks
 * from a number of decimals.
 */
#include "zefcurrencyformatcache.h"

#include "zef/common/zefexception.h"

namespace zef {

namespace {
IzefCurrencyFormatCache *&cacheSlot()
{
  static IzefCurrencyFormatCache *cache = nullptr;
  return cache;
}
} // namespace

QString IzefCurrencyFormatCache::BuildEditMask(int ADecimals)
{
  QString s = QStringLiteral("#");
  if (ADecimals > 0)
    s += u'.' + QString(ADecimals, u'#');
  return s;
}

// 2 decimals with suffix "HUF" give "0,.00 HUF"; 0 decimals without a suffix give "0,".
QString IzefCurrencyFormatCache::BuildDisplayMask(int ADecimals, const QString &ASuffix)
{
  QString s = QStringLiteral("0,");
  if (ADecimals > 0)
    s += u'.' + QString(ADecimals, u'0');
  if (!ASuffix.isEmpty())
    s += u' ' + ASuffix;
  return s;
}

IzefCurrencyFormatCache &CurrencyFormatCache()
{
  if (!cacheSlot())
    ZEF_RAISE(EZEFException, QStringLiteral("Nincs pénznem gyorsítótár regisztrálva!"));
  return *cacheSlot();
}

// The cache must outlive its registration; null makes later lookups raise again.
void SetCurrencyFormatCache(IzefCurrencyFormatCache *ACache) { cacheSlot() = ACache; }

} // namespace zef
