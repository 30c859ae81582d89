/*
 * Offers the open cash desk periods, reads the counts and dates of the chosen one and closes it on
 * a given day. LoadNyitottPenztarZarasok fills the array, Valaszt picks an index from it and
 * stores what it read in FInfo, and Zaras and ValidateDatum judge by that stored FInfo without
 * reading again. A closing therefore needs a load and a choice first. The reads and the closing
 * share the transaction FTr: the load and the choice end it once their values are copied out, and
 * the closing commits it or rolls it back.
 */
#include "penztarzaras.h"

#include "penztarsql.h"
#include "penztartypes.h"

#include "common/firmconfig.h"
#include "shell/shellsql.h"
#include "zef/database/zefsqlgroupedstore.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefdataset.h"

#include <QDate>

using zef::TDateTime;
using zef::Variant;

TPenztarZaras::TPenztarZaras(zef::TzefDatabaseController *AController)
    : FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  FTr = FController->CreateTransaction(QStringLiteral("tr_Trans"), zef::TzefTransactionKind::tkWrite);
}

TPenztarZaras::~TPenztarZaras() = default;

QString TPenztarZaras::DatumText(const Variant &ADatum)
{
  if (HPUres(ADatum))
    return QStringLiteral("nincs");
  // The pattern ends in a dot, so 5 March 2024 reads "2024.03.05.".
  return ADatum.AsDateTime().ToQDate().toString(QStringLiteral("yyyy.MM.dd."));
}

void TPenztarZaras::LoadNyitottPenztarZarasok()
{
  const TFirmConfig &firm = TFirmConfig::Instance();
  const Variant th = firm.CurrentTHKozpont ? Variant::Null() : Variant(firm.CurrentTelephelyID);
  // FIndex and the two public ids still describe the earlier list after a reload, so Valaszt must
  // be called again before Zaras.
  FNyitottPenzterzaras_Arry.clear();
  std::unique_ptr<zef::TzefDataSet> rows = TPenztarSQL::Rows(
      FController, FTr.get(), QStringLiteral("Penztar\\getNyitottPenzterzarasok"), {QStringLiteral("TELEPHELY_ID")}, {th});
  for (rows->First(); !rows->Eof(); rows->Next())
    FNyitottPenzterzaras_Arry.push_back({rows->FieldByName(QStringLiteral("MEGNEVEZES")).AsString(),
                                         rows->FieldByName(QStringLiteral("PENZTARZARAS_ID")).AsInteger(),
                                         rows->FieldByName(QStringLiteral("PENZTAR_ID")).AsInteger()});
  // The rows are plain copies in the array by now, so the transaction need not stay open while the
  // user makes a choice.
  if (FController->IsTransactionActive(FTr.get()))
    FController->CommitTransaction(FTr.get(), false);
}

TPenztarZaras::TInfo TPenztarZaras::Valaszt(int AIndex)
{
  // Starting from a blank TInfo keeps dates of the previous choice from surviving when the new
  // period has none.
  FInfo = TInfo();
  FIndex = AIndex;
  // An index outside the list, -1 included, clears the choice; FIndex at -1 is what makes Zaras
  // refuse later.
  if (AIndex < 0 || AIndex >= int(FNyitottPenzterzaras_Arry.size())) {
    PENZTAR_ID = 0;
    PENZTARZARAS_ID = 0;
    FIndex = -1;
    return FInfo;
  }
  const TNyitottPenzterzaras &e = FNyitottPenzterzaras_Arry[size_t(AIndex)];
  PENZTAR_ID = e.PENZTAR_ID;
  PENZTARZARAS_ID = e.PENZTARZARAS_ID;
  const QStringList zarasName{QStringLiteral("PENZTARZARAS_ID")};
  const QStringList penztarName{QStringLiteral("PENZTAR_ID")};
  std::unique_ptr<zef::TzefDataSet> info = TPenztarSQL::Rows(
      FController, FTr.get(), QStringLiteral("Penztarbizonylat\\PenztarzarasInfo"), zarasName, {Variant(PENZTARZARAS_ID)});
  info->First();
  FInfo.Lezart = info->FieldByName(QStringLiteral("LEZARVA")).AsInteger();
  FInfo.Nyitott = info->FieldByName(QStringLiteral("NYITVA")).AsInteger();
  // One open voucher is enough to withhold the start and switch to the warning text. Zaras tests
  // the count again, so the rule does not depend on the window.
  FInfo.InditasEngedelyezett = FInfo.Nyitott == 0;
  FInfo.Info = FInfo.Nyitott > 0
                   ? QStringLiteral("FIGYELEM! A zárást nem indítható nyitott bizonylat esetén!")
                   : QStringLiteral("FIGYELEM! Zárást követően az alá tartozó bizonylat nem törölhető, nem módosítható!");
  FInfo.UtolsoZaras = TPenztarSQL::Value(FController, FTr.get(), QStringLiteral("Penztar\\getmaxpenztarzaras"),
                                         QStringLiteral("ZARAS"), penztarName, {Variant(PENZTAR_ID)});
  FInfo.UtolsoLezartBizonylat =
      TPenztarSQL::Value(FController, FTr.get(), QStringLiteral("Penztarbizonylat\\maxpenztarbizonylatdatum"),
                         QStringLiteral("MAXDATUM"), penztarName, {Variant(PENZTAR_ID)});
  const Variant maxd =
      TPenztarSQL::Value(FController, FTr.get(), QStringLiteral("Penztarbizonylat\\GetPenztarZarasMaxBizonylatDatum"),
                         QStringLiteral("MAXDATUM"), zarasName, {Variant(PENZTARZARAS_ID)});
  // The date of the period's latest voucher becomes the earliest day allowed, and the last day of
  // its month is proposed: 10 February 2024 proposes 29 February 2024. Without vouchers both dates
  // stay unset and DatumEngedelyezett stays false, which Zaras uses to choose its message.
  if (!HPUres(maxd)) {
    const QDate d = maxd.AsDateTime().ToQDate();
    FInfo.MinDatum = maxd;
    FInfo.Javaslat = Variant(TDateTime::FromQDate(QDate(d.year(), d.month(), d.daysInMonth())));
    FInfo.DatumEngedelyezett = true;
  }
  if (FController->IsTransactionActive(FTr.get()))
    FController->CommitTransaction(FTr.get(), false);
  return FInfo;
}

// With nothing chosen the statement runs with period id 0. FTr is not ended here, unlike in the
// load and in Valaszt.
std::unique_ptr<zef::TzefDataSet> TPenztarZaras::NyitottBizonylatok() const
{
  return TPenztarSQL::Rows(FController, FTr.get(), QStringLiteral("Penztar\\nyitottbizonylatok"),
                           {QStringLiteral("PENZTARZARAS_ID")}, {Variant(PENZTARZARAS_ID)});
}

// Only calendar days are compared, not times. With a latest closed voucher of 15 March, 15 March
// stands, while 10 March is overwritten with 15 March and refused. A missing day passes, so Zaras
// rejects it beforehand.
bool TPenztarZaras::ValidateDatum(Variant &ADatum)
{
  if (HPUres(ADatum) || HPUres(FInfo.UtolsoLezartBizonylat))
    return true;
  if (ADatum.AsDateTime().ToQDate() >= FInfo.UtolsoLezartBizonylat.AsDateTime().ToQDate())
    return true;
  ADatum = FInfo.UtolsoLezartBizonylat;
  Dialogs.Message(QStringLiteral("A zárás dátuma nem lehet korábbi, mint az utolsónak lezárt bizonylat dátuma!"));
  return false;
}

bool TPenztarZaras::Zaras(const Variant &ADatum)
{
  if (FIndex < 0 || PENZTARZARAS_ID == 0)
    return false;
  if (FInfo.Nyitott > 0) {
    Dialogs.Message(QStringLiteral("FIGYELEM! A zárást nem indítható nyitott bizonylat esetén!"));
    return false;
  }
  // A period without vouchers offers no closing day; a period is never closed without one.
  if (HPUres(ADatum)) {
    Dialogs.Message(FInfo.DatumEngedelyezett
                        ? QStringLiteral("Nincs megadva a zárás dátuma!")
                        : QStringLiteral("A pénztáridőszaknak nincs bizonylata, így nincs mit lezárni!"));
    return false;
  }
  // The copy takes any correction made by ValidateDatum, so the caller's value stays as it was. A
  // corrected day ends the attempt, so the period is not closed on a day the user did not pick.
  Variant datum = ADatum;
  if (!ValidateDatum(datum))
    return false;
  // ValidateDatum looked at the desk's last closed voucher; this second limit is the last voucher
  // of the period itself.
  if (!HPUres(FInfo.MinDatum) && datum.AsDateTime().ToQDate() < FInfo.MinDatum.AsDateTime().ToQDate()) {
    Dialogs.Message(QStringLiteral("A zárás dátuma nem lehet korábbi, mint az időszak utolsó bizonylatának dátuma!"));
    return false;
  }
  const QString nev = FNyitottPenzterzaras_Arry[size_t(FIndex)].MEGNEVEZES;
  const QString darab = QString::number(FInfo.Lezart);
  const QString nap = DatumText(datum);
  if (!Dialogs.Confirm(QStringLiteral("Biztosan lezárja a \"%1\" pénztárt %2 bizonylattal és %3 dátummal?\r\n\r\n"
                                      "Lezárást megelőző dátumra nem lehet új pénztárbizonylatott rögzíteni, a már "
                                      "meglévőket nem lehet szerkeszteni!")
                           .arg(nev, darab, nap)))
    return false;
  // The statement and its commit are one call. When it fails with FTr still active, the rollback
  // leaves the transaction free for another attempt, and the error goes on to the caller before
  // any event or success message.
  try {
    FController->ExecSQL(ShellSQLStore().GetSQL(QStringLiteral("Penztar\\penztarzaras")),
                         {QStringLiteral("PENZTARZARAS_ID"), QStringLiteral("DATUM")},
                         {Variant(PENZTARZARAS_ID), datum}, FTr.get(), zef::TzefTransactionEnd::deCommit);
  } catch (...) {
    if (FController->IsTransactionActive(FTr.get()))
      FController->RollbackTransaction(FTr.get(), false);
    throw;
  }
  // Sent after the commit, so a listener that reads again can find the period closed.
  if (SendEvent) {
    SendEvent(QStringLiteral("PENZTARAK"));
    SendEvent(QStringLiteral("PENZTARBIZONYLATOK"));
  }
  Dialogs.Message(QStringLiteral("\"%1\" pénztár %2 darab pénztárbizonylata a %3 dátummal sikeresen pénztárzárva!")
                      .arg(nev, darab, nap));
  return true;
}
