/*
 * Makes interest letters from a list of invoices and prepares their print. For each invoice the
 * interest is worked out from its settlements, the invoice is put on the letter of its partner and
 * currency, and the letters are closed at the end, all in one transaction. Other windows are told
 * of the change only after the commit. The interest rule itself is a replaceable function,
 * KamatFv, called for one amount and period at a time.
 */
#include "dm_kamatlevel.h"

#include "dm_szamla.h"
#include "kamatszamitas.h"

#include "common/firmconfig.h"
#include "shell/dm_datacommon.h"
#include "shell/shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QHash>

using zef::Currency;
using zef::Variant;

QObject *dm_KAMATLEVEL = nullptr;

Tdm_KAMATLEVEL::Tdm_KAMATLEVEL(zef::TzefDatabaseController *AController, QObject *AOwner)
    : Tdm_PUBIZONYAT(AController, AOwner, 10)
{
  // The common data module is looked up at each call, not when this object is created, so it may
  // come into being later; without it the calculation raises an exception.
  KamatFv = [](Currency AOsszeg, int AKamatmod, zef::TDateTime BDatum, zef::TDateTime EDatum, long double ASajat) {
    if (!dm_DataCommon)
      ZEF_RAISE(EORVENAException, QStringLiteral("A kamatszámítás nem érhető el!"));
    return static_cast<long double>(dm_DataCommon->JBAlapKamat(AOsszeg.ToDouble(), TJBAType(AKamatmod), BDatum, EDatum,
                                                               double(ASajat)));
  };
}

// The query gives the invoice's own data on every row beside one settlement. The invoice data is
// therefore read from the first row and the settlements are gathered from all of them. An invoice
// for which the query gives no row has zero interest.
Currency Tdm_KAMATLEVEL::Kamat(int ASzamlaID)
{
  const QString sql = ShellSQLStore().GetSQL(QStringLiteral("Szamla\\szamlakiegy_sel"));
  std::unique_ptr<zef::TzefDataSet> rows =
      FController->ExecSQLResult(sql, {QStringLiteral("SZAMLA_ID")}, {Variant(ASzamlaID)}, FTr.get());
  if (rows->IsEmpty())
    return {};
  rows->First();
  const auto f = [&](const char *AName) -> const zef::TzefField & {
    return rows->FieldByName(QString::fromLatin1(AName));
  };
  // An invoice without a method falls back to 2, twice the base rate.
  const int mod = f("KAMATMOD_ID").IsNull() ? 2 : f("KAMATMOD_ID").AsInteger();
  const long double sajat = f("KAMATSZAZ").IsNull() ? 0 : f("KAMATSZAZ").AsCurrency().ToLongDouble();
  const Currency fizetendo = f("FIZETENDO").IsNull() ? Currency() : f("FIZETENDO").AsCurrency();
  const zef::TDateTime hatarido = f("SZ_FIZHAT").AsDateTime();
  const int tizedes = f("VALTOEGYSEG").IsNull() ? 0 : f("VALTOEGYSEG").AsInteger();
  QList<TKamatKiegyenlites> k;
  // The cursor still stands on the first row here, so that row's settlement is counted too. A row
  // without a date carries no settlement and is skipped.
  for (; !rows->Eof(); rows->Next())
    if (!f("DATUM").IsNull())
      k << TKamatKiegyenlites{f("DATUM").AsDateTime(), f("OSSZEG").IsNull() ? Currency() : f("OSSZEG").AsCurrency()};
  // The method and the own rate stay the same for every period of the invoice; only the amount and
  // the dates change from call to call.
  return TKamatSzamitas::Kamat(fizetendo, hatarido, k, tizedes,
                               [&](Currency AOsszeg, zef::TDateTime B, zef::TDateTime E) {
                                 return KamatFv(AOsszeg, mod, B, E, sajat);
                               });
}

QString Tdm_KAMATLEVEL::Generate(const QList<Variant> &ASzamla_ID)
{
  if (ASzamla_ID.isEmpty())
    return {};
  QList<std::pair<QString, int>> levelek; // partner and currency -> letter, in the order they were made
  QStringList result;
  // A transaction already running is joined, not restarted; the commit or rollback below then ends
  // that one.
  if (!FController->IsTransactionActive(FTr.get()))
    FController->StartTransaction(FTr.get());
  try {
    for (const Variant &id : ASzamla_ID) {
      const int szamla = id.AsInteger();
      const Currency kamat = Kamat(szamla);
      std::unique_ptr<zef::TzefDataSet> s = FController->ExecSQLResult(
          QStringLiteral("select PARTNER_ID, PENZNEM_ID from SZAMLAK where SZAMLA_ID = :SZAMLA_ID"),
          {QStringLiteral("SZAMLA_ID")}, {Variant(szamla)}, FTr.get());
      // Kamat gives zero for an unknown invoice without complaint, so this is where a wrong key is
      // caught. The exception undoes the whole run, letters already made included.
      if (s->IsEmpty())
        ZEF_RAISE(EORVENAException, QStringLiteral("A számla nem található!"));
      s->First();
      // The slash keeps the two numbers apart: partner 1 with currency 21 and partner 12 with
      // currency 1 would otherwise both give "121".
      const QString kulcs = s->FieldByName(QStringLiteral("PARTNER_ID")).AsString() + u'/' +
                            s->FieldByName(QStringLiteral("PENZNEM_ID")).AsString();
      const auto it = std::find_if(levelek.begin(), levelek.end(), [&](const auto &AP) { return AP.first == kulcs; });
      // A null letter key asks the procedure for a new letter, and the key it returns is
      // remembered for later invoices. For invoices with keys 12/1, 15/1 and 12/1, the third goes
      // onto the first letter. The transaction is left open for the next invoice.
      const Variant level = FController->ExecProc(
          QStringLiteral("SP_ADDTOKAMATLEVEL"), {QStringLiteral("OUT_PUBIZONYLAT_ID")},
          {QStringLiteral("IN_PUBIZONYLAT_ID"), QStringLiteral("IN_SZAMLA_ID"), QStringLiteral("IN_PENZNEM_ID"),
           QStringLiteral("IN_KAMAT")},
          {it == levelek.end() ? Variant::Null() : Variant(it->second), Variant(szamla), Variant::Null(),
           Variant(kamat.ToDouble())},
          FTr.get(), zef::TzefTransactionEnd::deNone);
      if (it == levelek.end()) {
        levelek.push_back({kulcs, level.AsInteger()});
        // A new letter belongs to the firm's current year.
        FController->ExecSQL(QStringLiteral("update PUBIZONYLATOK set EV = :EV where PUBIZONYLAT_ID = :ID"),
                             {QStringLiteral("EV"), QStringLiteral("ID")},
                             {Variant(int16_t(TFirmConfig::Instance().CurrentFirmYear)), level}, FTr.get(),
                             zef::TzefTransactionEnd::deNone);
      }
    }
    // Closing waits until every invoice is placed, since a later one may still belong to an
    // earlier letter. The letters are closed in the order they were made.
    for (const auto &[kulcs, level] : levelek) {
      result << QString::number(level);
      Lezar(level, false);
    }
    FController->CommitTransaction(FTr.get(), false);
  } catch (...) {
    // The transaction may already have ended when the error arrives, so it is rolled back only
    // while active. The original exception then goes on to the caller.
    if (FController->IsTransactionActive(FTr.get()))
      FController->RollbackTransaction(FTr.get(), false);
    throw;
  }
  // Sent after the commit, so that listeners which read again find the finished letters.
  if (SendEvent) {
    SendEvent(QStringLiteral("KAMATLEVELEK"));
    SendEvent(QStringLiteral("SZAMLAK"));
  }
  if (FBizonylatok->Active())
    FBizonylatok->Refresh();
  return result.join(QStringLiteral(", "));
}

TSzamlaPrintJob Tdm_KAMATLEVEL::PrintJob(const QString &AKamatlevelIDs) const
{
  TSzamlaPrintJob job;
  job.Reports << QStringLiteral("KAMATLEVEL");
  job.Pld.push_back(1);
  job.Variables << QStringLiteral("IN_KAMATLEVEL_ID") << QStringLiteral("IN_CEG_ID");
  // The keys go over as one text, just as Generate returns them, for example "41, 42". Names and
  // values are paired by position.
  job.Values << Variant(AKamatlevelIDs) << Variant(TFirmConfig::Instance().CurrentFirmID);
  job.Caption = QStringLiteral("Kamatterhelő levelek");
  job.Mode = zef::report::TReportMode::rmBrowse;
  return job;
}

void Tdm_KAMATLEVEL::Print(const QString &AKamatlevelIDs)
{
  Tdm_SZAMLA::ReportManager()(PrintJob(AKamatlevelIDs));
}
