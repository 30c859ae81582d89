/*
 * Decides per warehouse whether a document leaves the stock alone and puts the answer in
 * NINCS_KESZLETKEZELES, either as a row is posted or over the item rows in one go. Both ways go
 * through NincsKeszletkezeles, which looks in FCache first and calls Dont for a warehouse not yet
 * decided. A cached answer belongs to the date held when it was made: SetDatum leaves the cache
 * alone, so after a change of date the answers follow it only once LoadItems has run.
 */
#include "keszletkezeles.h"

#include "common/firmconfig.h"
#include "shell/shellsql.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::TDateTime;
using zef::Variant;

TKeszletkezeles::TKeszletkezeles(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATransaction)
    : FController(AController), FTransaction(ATransaction)
{
}

TKeszletkezeles::~TKeszletkezeles()
{
  // The attached data sets hold handlers that capture this object, so both get their own handlers
  // back here. An attached data set must therefore still be alive at this point.
  SetBizFejDS(nullptr);
  SetTetelDS(nullptr);
}

void TKeszletkezeles::SetDatum(TDateTime ADatum)
{
  if (double(ADatum) != double(FDatum))
    FDatum = ADatum;
}

void TKeszletkezeles::SetBizFejDS(zef::TzefDataSet *ADataSet)
{
  Attach(FBizFej, FBizFejSaved, ADataSet, true);
}

void TKeszletkezeles::SetTetelDS(zef::TzefDataSet *ADataSet)
{
  Attach(FTetel, FTetelSaved, ADataSet, false);
}

void TKeszletkezeles::Attach(zef::TzefDataSet *&ASlot, zef::TzefDataSet::Notify &ASaved, zef::TzefDataSet *ANew,
                             bool AFej)
{
  if (ANew == ASlot)
    return;
  if (ASlot)
    ASlot->BeforePost = std::move(ASaved);
  ASaved = nullptr;
  ASlot = ANew;
  if (!ANew)
    return;
  ASaved = ANew->BeforePost;
  ANew->BeforePost = [this, AFej](zef::TzefDataSet &ADS) { OwnBeforePost(ADS, AFej); };
}

void TKeszletkezeles::OwnBeforePost(zef::TzefDataSet &ADS, bool AFej)
{
  const zef::TzefDataSet::Notify &saved = AFej ? FBizFejSaved : FTetelSaved;
  if (saved)
    saved(ADS);
  // The data set's own handler has run by now, so a RAKTAR_ID it filled in is the one decided on.
  // FInnerPost holds back item posts only: SetTetelek_NINCS_KESZLETKEZELES_Field has already
  // written their flag.
  if (Tiltva || (!AFej && FInnerPost))
    return;
  ADS.FieldByName(QStringLiteral("NINCS_KESZLETKEZELES"))
      .SetAsInteger(NincsKeszletkezeles(ADS.FieldByName(QStringLiteral("RAKTAR_ID")).Value()) ? 1 : 0);
}

// With an inventory stored as 45000.0, a document at 45000.5 is after it, one at 44999.75 before
// it, and only exactly 45000.0 falls on its day.
TKeszletkezeles::TLeltarHelyzet TKeszletkezeles::Helyzet(TDateTime ADatum, const std::optional<TDateTime> &ALeltarDatum)
{
  if (!ALeltarDatum)
    return TLeltarHelyzet::lhNincsLeltar;
  // Compared as stored: a document dated later on the inventory day counts as after it.
  if (double(ADatum) > double(*ALeltarDatum))
    return TLeltarHelyzet::lhLeltarUtan;
  if (double(ADatum) < double(*ALeltarDatum))
    return TLeltarHelyzet::lhLeltarElott;
  return TLeltarHelyzet::lhLeltarNapjan;
}

bool TKeszletkezeles::KeszletTablakLeteznek()
{
  if (FTablak < 0) {
    zef::TzefDataSetPtr ds = FController->ExecSQLResult(
        QStringLiteral("select count(*) as DB from RDB$RELATIONS where RDB$RELATION_NAME = 'LELTARAK'"), {}, {},
        FTransaction);
    FTablak = (!ds->IsEmpty() && ds->Fields(0).AsInteger() > 0) ? 1 : 0;
  }
  return FTablak == 1;
}

std::unique_ptr<zef::TzefDataSet> TKeszletkezeles::Named(const QString &AName, const QString &AParam,
                                                         const Variant &AValue)
{
  QStringList names{AParam};
  QList<Variant> values{AValue};
  const QString sql = ShellSQLStore().GetSQL(AName);
  if (sql.contains(QStringLiteral(":CURRENT_CEG_ID"), Qt::CaseInsensitive)) {
    names << QStringLiteral("CURRENT_CEG_ID");
    values << Variant(TFirmConfig::Instance().CurrentFirmID);
  }
  return FController->ExecSQLResult(sql, names, values, FTransaction);
}

bool TKeszletkezeles::NincsKeszletkezeles(const Variant &ARaktarID)
{
  // A row without a warehouse is answered without a query and leaves no cache entry.
  if (ARaktarID.IsNull() || ARaktarID.IsEmpty())
    return true;
  const int raktar = ARaktarID.AsInteger();
  const auto it = FCache.constFind(raktar);
  if (it != FCache.constEnd())
    return *it;
  const bool nincs = Dont(raktar);
  FCache.insert(raktar, nincs);
  return nincs;
}

bool TKeszletkezeles::Dont(int ARaktarID)
{
  // Before the stock subsystem nothing is booked anywhere.
  if (!KeszletTablakLeteznek())
    return true;
  std::optional<TDateTime> leltar;
  {
    std::unique_ptr<zef::TzefDataSet> ds =
        Named(QStringLiteral("Leltar\\getraktar_maxleltardatum"), QStringLiteral("RAKTAR_ID"), Variant(ARaktarID));
    // No row and a row with NULL in DDATUM both count as no inventory, and then stock is booked.
    if (!ds->IsEmpty() && !ds->FieldByName(QStringLiteral("DDATUM")).IsNull())
      leltar = ds->FieldByName(QStringLiteral("DDATUM")).AsDateTime();
  }
  // A lambda, so that the name is queried only when a message or question is really put to the
  // user.
  auto nev = [&] {
    std::unique_ptr<zef::TzefDataSet> ds =
        Named(QStringLiteral("Raktar\\raktarinfomini_sel"), QStringLiteral("RAKTAR_ID"), Variant(ARaktarID));
    return ds->IsEmpty() ? QStringLiteral("<Nincs Raktár megadva>")
                         : ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
  };
  switch (Helyzet(FDatum, leltar)) {
  case TLeltarHelyzet::lhNincsLeltar:
  case TLeltarHelyzet::lhLeltarUtan:
    return false;
  case TLeltarHelyzet::lhLeltarElott:
    if (Dialogs && Dialogs->Message)
      Dialogs->Message(QStringLiteral("A bizonylat erre a raktárra (%1) leltár elé készül!").arg(nev()));
    return true;
  case TLeltarHelyzet::lhLeltarNapjan:
    break;
  }
  const bool igen = Dialogs && Dialogs->Confirm &&
                    Dialogs->Confirm(QStringLiteral("A bizonylat dátuma megegyezik a leltározott raktár (%1) "
                                                    "dátumával!\r\nLegyen készletezés?")
                                         .arg(nev()));
  return !igen;
}

void TKeszletkezeles::LoadItems()
{
  FCache.clear();
  if (Tiltva || !FTetel || !FTetel->Active())
    return;
  zef::TzefDataSet &t = *FTetel;
  const zef::TBookmark b = t.IsEmpty() ? zef::TBookmark() : t.GetBookmark();
  t.DisableControls();
  try {
    for (t.First(); !t.Eof(); t.Next())
      NincsKeszletkezeles(t.FieldByName(QStringLiteral("RAKTAR_ID")).Value());
  } catch (...) {
    t.EnableControls();
    throw;
  }
  // The row that was current before the walk is restored while the controls are still disabled, so
  // they do not follow the walk.
  if (!t.IsEmpty() && t.BookmarkValid(b))
    t.GotoBookmark(b);
  t.EnableControls();
}

void TKeszletkezeles::SetTetelek_NINCS_KESZLETKEZELES_Field()
{
  if (Tiltva || !FTetel || !FTetel->Active())
    return;
  zef::TzefDataSet &t = *FTetel;
  const bool szerkesztett = t.IsEditing();
  // A pending edit is posted while FInnerPost is still false, so this row passes the normal check
  // before the walk leaves it.
  if (szerkesztett)
    t.Post();
  const zef::TBookmark b = t.IsEmpty() ? zef::TBookmark() : t.GetBookmark();
  t.DisableControls();
  FInnerPost = true;
  // Runs on success and on failure alike: with FInnerPost left true, later item posts would get no
  // decision. A row that was being edited is put back into edit.
  auto vege = [&] {
    t.EnableControls();
    FInnerPost = false;
    if (szerkesztett && !t.IsEmpty()) {
      if (t.BookmarkValid(b))
        t.GotoBookmark(b);
      t.Edit();
    }
  };
  try {
    for (t.First(); !t.Eof(); t.Next()) {
      const Variant raktar = t.FieldByName(QStringLiteral("RAKTAR_ID")).Value();
      // Rows without a warehouse are passed over here; their own post gives them 1.
      if (raktar.IsNull() || raktar.IsEmpty())
        continue;
      t.Edit();
      t.FieldByName(QStringLiteral("NINCS_KESZLETKEZELES")).SetAsInteger(NincsKeszletkezeles(raktar) ? 1 : 0);
      t.Post();
    }
  } catch (...) {
    vege();
    throw;
  }
  vege();
}
