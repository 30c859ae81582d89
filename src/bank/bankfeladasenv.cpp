/*
 * Answers the questions of the split and the posting about currencies, rates and open items.
 * Currency codes, names and ledger decimals come from the shared currency cache, while rates and
 * open invoices are read by named queries on the controller and firm given at construction. Rates
 * are then kept for the object's life. SetUjrafeladas has to come before Rendezetlen, because the
 * hash and statement number it stores change what that query is asked.
 */
#include "bankfeladasenv.h"

#include "banksql.h"

#include "common/firmconfig.h"
#include "registers/money/dm_penznemcache.h"
#include "zef/common/varianthelper.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"

using zef::Variant;

TBankFeladasDBEnv::TBankFeladasDBEnv(zef::TzefDatabaseController &AController, int ACegID)
    : FController(AController), FCegID(ACegID)
{
}

int TBankFeladasDBEnv::PenznemID(const QString &ADevizanem)
{
  return Tdm_PENZNEMCACHE::GetPenznemCache().GetPenznemID(ADevizanem, false);
}

QString TBankFeladasDBEnv::Devizanem(int APenznemID)
{
  return Tdm_PENZNEMCACHE::GetPenznemCache().GetDevizanem(APenznemID);
}

std::optional<long double> TBankFeladasDBEnv::Arfolyam(int APenznemID, const QDate &ADatum)
{
  // Currency 1 is the forint: its rate is fixed, so neither the cache nor the database is touched.
  if (APenznemID == 1)
    return 1.0L;
  // The day number keeps the key free of date formats; currency 2 on 1 January 2000 gives
  // "2|2451545".
  const QString key = QStringLiteral("%1|%2").arg(APenznemID).arg(ADatum.toJulianDay());
  if (auto it = FRates.constFind(key); it != FRates.constEnd())
    return *it;
  const int devker = zef::TVariantHelper::ToInteger(TFirmConfig::Instance().CurrentFirmArfolyamDevKer, 0);
  zef::TzefDataSetPtr ds = BankNamedResult(
      FController, FCegID, QStringLiteral("Arfolyam\\getarfolyam_sel"),
      {QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM"), QStringLiteral("DEVKER_ID")},
      {Variant(APenznemID), Variant(zef::TDateTime::FromQDate(ADatum)), Variant(devker)});
  std::optional<long double> rate;
  if (!ds->IsEmpty()) {
    ds->First();
    const Variant v = ds->Fields(0).Value();
    // A rate of six decimals comes as an exact decimal, not as a number type.
    if (v.IsNumeric() || v.Type() == zef::varFMTBcd)
      rate = v.AsExtended();
  }
  // A missing rate is stored too, as an empty optional, so rows sharing a currency and day without
  // a rate run the query once.
  FRates.insert(key, rate);
  return rate;
}

int TBankFeladasDBEnv::FokonyvTizedes(int APenznemID)
{
  return Tdm_PENZNEMCACHE::GetPenznemCache().GetFokonyvTizedes(APenznemID, 1);
}

void TBankFeladasDBEnv::SetUjrafeladas(const QString &AFajlHash, const QString &AKivonatszam)
{
  FFajlHash = AFajlHash;
  FKivonatszam = AKivonatszam;
}

std::vector<TRendezetlenTetel> TBankFeladasDBEnv::Rendezetlen(int APartnerID, int AFszJelleg)
{
  std::vector<TRendezetlenTetel> l;
  // The hash alone decides: without one both statement parameters go in as Null, even if a
  // statement number was set. With one, the number is passed cut to its first 30 characters.
  const bool again = !FFajlHash.isEmpty();
  zef::TzefDataSetPtr ds = BankNamedResult(
      FController, FCegID, QStringLiteral("Konyveles\\getrendezetlen"),
      {QStringLiteral("PARTNER_ID"), QStringLiteral("FSZJELLEG"), QStringLiteral("FAJL_HASH"), QStringLiteral("KIVONATSZAM")},
      {Variant(APartnerID), Variant(AFszJelleg), again ? Variant(FFajlHash) : Variant::Null(),
       again ? Variant(FKivonatszam.left(30)) : Variant::Null()});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TRendezetlenTetel t;
    t.Szamlaszam = ds->FieldByName(QStringLiteral("SZAMLASZAM")).AsString();
    t.Tartozas = ds->FieldByName(QStringLiteral("OUT_OSSZEG_DIFF")).Value().AsCurrency();
    t.PenznemID = ds->FieldByName(QStringLiteral("OUT_DIFF_PENZNEM_ID")).AsInteger();
    t.Devizanem = ds->FieldByName(QStringLiteral("DEVIZANEM")).AsString();
    l.push_back(std::move(t));
  }
  return l;
}
