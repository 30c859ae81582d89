/*
 * Wraps the context's optional callbacks: a missing key source raises an exception, missing
 * decimals read as 0 and a missing clock falls back to the current time.
 */
#include "feladascontext.h"

#include "zef/common/zefexception.h"

int64_t TFeladasContext::Key(const QString &AGenerator) const
{
  if (!NextKey)
    ZEF_RAISE(zef::EZEFException, QStringLiteral("No key source for ") + AGenerator);
  return NextKey(AGenerator);
}

int TFeladasContext::Tizedes(int APenznemID, int AFszJelleg) const
{
  return FokonyvTizedes ? FokonyvTizedes(APenznemID, AFszJelleg) : 0;
}

int TFeladasContext::Valto(int APenznemID) const { return ValtoTizedes ? ValtoTizedes(APenznemID) : 0; }

zef::TDateTime TFeladasContext::Moment() const { return Now ? Now() : zef::Now(); }
