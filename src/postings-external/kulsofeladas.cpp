/*
 * These are the shared parts of postings that come from outside files: exchange rates and journal
 * data from the database, the rollback of a half-built document, and the register of files already
 * posted. A posting takes a TFeladasBizonylat as a mark before each document and hands it to
 * FeladasBizonylatFutas, which runs the build, logs the outcome and drops back to the mark on
 * failure. For the register, Hash gives the digest, Korabbi looks it up before the run, and
 * RogzitFutas stores it afterwards with the number of documents that succeeded.
 */
#include "kulsofeladas.h"

#include "posting/memdata.h"
#include "posting/memdatapartnerv02.h"

#include "common/firmconfig.h"
#include "registers/money/dm_penznemcache.h"
#include "shell/dm_datacommon.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>

using zef::Variant;

// Null covers an invalid currency, an empty answer and a rate that is not positive; the caller
// decides whether that is an error.
Variant FeladasNapiArfolyam(TCustomFokonyviFeladas &APosting, int APenznemID, zef::TDateTime ADatum)
{
  if (APenznemID == 1)
    return Variant(zef::Currency(1));
  if (APenznemID <= 0)
    return Variant::Null();
  // A firm without a rate source of its own sends 0 in its place, so the parameter is not null.
  const Variant devker = TFirmConfig::Instance().CurrentFirmArfolyamDevKer;
  zef::TzefDataSetPtr ds = APosting.Controller().ExecSQLResult(
      QStringLiteral("select OUT_ARFOLYAM from SP_ARFOLYAM_GET_EXT(:CEG_ID, :PENZNEM_ID, :DATUM, :DEVKER_ID)"),
      {QStringLiteral("CEG_ID"), QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM"), QStringLiteral("DEVKER_ID")},
      {Variant(APosting.Context().CegID), Variant(APenznemID), Variant(zef::TDate(ADatum)),
       devker.IsNull() ? Variant(0) : devker});
  if (ds->IsEmpty())
    return Variant::Null();
  ds->First();
  const Variant v = ds->FieldByName(QStringLiteral("OUT_ARFOLYAM")).Value();
  // A zero or negative rate counts as missing, so a caller may multiply or divide by what it gets.
  if (v.IsNull() || v.AsCurrency() <= zef::Currency())
    return Variant::Null();
  return Variant(v.AsCurrency());
}

// Use this where a document cannot be built without a rate: the exception raised inside a build
// makes FeladasBizonylatFutas drop that document and log the reason.
zef::Currency FeladasKellArfolyam(TCustomFokonyviFeladas &APosting, int APenznemID, zef::TDateTime ADatum)
{
  const Variant v = FeladasNapiArfolyam(APosting, APenznemID, ADatum);
  if (v.IsNull()) {
    // The numeric key stands in when the cache cannot name the currency. Its exception is
    // swallowed, so the user reads about the missing rate and not about the failed name lookup.
    QString code = QString::number(APenznemID);
    try {
      code = Tdm_PENZNEMCACHE::GetPenznemCache().GetDevizanem(APenznemID);
    } catch (const zef::Exception &) {
    }
    ZEF_RAISE(EFeladasException, QStringLiteral("Nincs rögzített árfolyam: %1, %2!")
                                     .arg(code, ADatum.ToQDate().toString(QStringLiteral("yyyy.MM.dd."))));
  }
  return v.AsCurrency();
}

namespace {
zef::TzefDataSetPtr NaploRow(TCustomFokonyviFeladas &APosting, int ANaploID)
{
  return APosting.Controller().ExecSQLResult(
      QStringLiteral("select FOKONYVISZAM, NAPLOTIPUS_ID from NAPLOK where NAPLO_ID = :NAPLO_ID"),
      {QStringLiteral("NAPLO_ID")}, {Variant(ANaploID)});
}
} // namespace

QString FeladasNaploFkvsz(TCustomFokonyviFeladas &APosting, int ANaploID)
{
  // A key of 0 or less means no journal was chosen and costs no query. An unknown journal and a
  // null account give the same empty text.
  if (ANaploID <= 0)
    return QString();
  zef::TzefDataSetPtr ds = NaploRow(APosting, ANaploID);
  if (ds->IsEmpty())
    return QString();
  ds->First();
  const zef::TzefField &f = ds->FieldByName(QStringLiteral("FOKONYVISZAM"));
  return f.IsNull() ? QString() : f.AsString().trimmed();
}

int FeladasNaploTipus(TCustomFokonyviFeladas &APosting, int ANaploID)
{
  if (ANaploID <= 0)
    return -1;
  zef::TzefDataSetPtr ds = NaploRow(APosting, ANaploID);
  if (ds->IsEmpty())
    return -1;
  ds->First();
  const zef::TzefField &f = ds->FieldByName(QStringLiteral("NAPLOTIPUS_ID"));
  return f.IsNull() ? -1 : f.AsInteger();
}

QString FeladasEgySor(QString AText)
{
  // The pair goes first so that it becomes one blank; replacing the single characters first would
  // turn "a\r\nb" into "a", two blanks and "b".
  AText.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  AText.replace(u'\n', u' ');
  AText.replace(u'\r', u' ');
  return AText;
}

TFeladasAfaBontasLookup FeladasAfaBontasLookup()
{
  return [](int AYear, int AKulcs, int AJelleg, int AAfatipus, const QString &AT, const QString &AK) {
    Variant id = Variant::Null();
    // The module is tested at each call, not when the lookup is made, so a lookup kept for a while
    // copes with its absence and answers null.
    if (dm_DataCommon)
      dm_DataCommon->GetAfaBontasIDFromFkvsz(AYear, AKulcs, AJelleg, AAfatipus, AT, AK, id);
    return id;
  };
}

// ---- a document built aside -------------------------------------------------------------------

TFeladasBizonylat::TFeladasBizonylat(TCustomFokonyviFeladas &APosting, TMemData_Partner *APartner,
                                     TMemData_PartnerV02 *APartnerV02)
    : FPosting(APosting), FPartner(APartner), FPartnerV02(APartnerV02)
{
  // The marks are plain counts taken before the build. They hold as long as the build adds at the
  // end and removes nothing that was there before.
  FKonyvelesek = APosting.Konyvelesek().Count();
  FFizMod = APosting.MemData_FizMod().Count();
  FGyujtokod = APosting.MemData_Gyujtokod().Count();
  FKozterJelleg = APosting.MemData_KozterJelleg().Count();
  if (FPartner)
    FPartnerMark = FPartner->Mark();
  if (FPartnerV02)
    FPartnerV02Count = FPartnerV02->Count();
}

void TFeladasBizonylat::Drop()
{
  // Entries come off the end until the old count is back: with a mark of 5 and 7 entries now, two
  // go. When the build failed before adding one, the loop does nothing.
  TKonyvelesCollection &k = FPosting.Konyvelesek();
  while (k.Count() > FKonyvelesek)
    k.Remove(&k.Last());
  FPosting.MemData_FizMod().TruncateTo(FFizMod);
  FPosting.MemData_Gyujtokod().TruncateTo(FGyujtokod);
  FPosting.MemData_KozterJelleg().TruncateTo(FKozterJelleg);
  if (FPartner)
    FPartner->Rollback(FPartnerMark);
  if (FPartnerV02)
    FPartnerV02->TruncateTo(FPartnerV02Count);
}

bool FeladasBizonylatFutas(TCustomFokonyviFeladas &APosting, TFeladasBizonylat &ABizonylat, int ARecID,
                           const QString &ANumber, const std::function<void()> &ABuild,
                           const std::function<void()> &AOnDrop)
{
  try {
    ABuild();
    // Taking the warnings decides the status too: an empty text logs the document as processed,
    // other text as processed with a warning.
    const QString w = APosting.TakeWarnings();
    APosting.LogRecord(ARecID, ANumber, w, w.isEmpty() ? TLogStatus::lsProcessed : TLogStatus::lsProcessedWarning);
  } catch (const EFeladasUserInterrupt &) {
    // An interrupt is not a failure of the document, so it is removed without a log row, and false
    // tells the caller to leave its loop.
    ABizonylat.Drop();
    if (AOnDrop)
      AOnDrop();
    return false;
  } catch (const zef::Exception &e) {
    ABizonylat.Drop();
    if (AOnDrop)
      AOnDrop();
    // Warnings collected before the failure are discarded; the log row carries the reason of the
    // exception alone.
    APosting.ClearWarnings();
    APosting.LogRecord(ARecID, ANumber, FeladasEgySor(e.Message()), TLogStatus::lsError);
  }
  // True also after a failed document: one bad document does not stop the rest.
  return true;
}

// ---- posted files ------------------------------------------------------------------------------

QString TFeladasFajl::Hash(const QString &AFileName)
{
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    return QString();
  QCryptographicHash h(QCryptographicHash::Sha256);
  if (!h.addData(&f))
    return QString();
  return QString::fromLatin1(h.result().toHex());
}

std::optional<QString> TFeladasFajl::Korabbi(zef::TzefDatabaseController &AController, int ACegID,
                                             TFokonyviFeladasType ATipus, const QString &AHash)
{
  if (AHash.isEmpty())
    return std::nullopt;
  // The newest posting wins through the descending order. The left join keeps a file whose user is
  // null or no longer found; the text then simply lacks the name.
  zef::TzefDataSetPtr ds = AController.ExecSQLResult(
      QStringLiteral("select first 1 F.DATUM, F.FAJLNEV, U.NEV from FELADAS_FAJLOK F left join USERS U on U.USER_ID = "
                     "F.USER_ID where F.CEG_ID = :CEG_ID and F.FELADASTIPUS = :TIPUS and F.FAJL_HASH = :HASH order by "
                     "F.DATUM desc"),
      {QStringLiteral("CEG_ID"), QStringLiteral("TIPUS"), QStringLiteral("HASH")},
      {Variant(ACegID), Variant(int(ATipus)), Variant(AHash)});
  if (ds->IsEmpty())
    return std::nullopt;
  ds->First();
  QString text = ds->FieldByName(QStringLiteral("DATUM")).AsDateTime().ToQDateTime().toString(
      QStringLiteral("yyyy.MM.dd. hh:mm"));
  const zef::TzefField &user = ds->FieldByName(QStringLiteral("NEV"));
  if (!user.IsNull() && !user.AsString().trimmed().isEmpty())
    text += QStringLiteral(", ") + user.AsString().trimmed();
  const zef::TzefField &name = ds->FieldByName(QStringLiteral("FAJLNEV"));
  if (!name.IsNull() && !name.AsString().isEmpty())
    text += QStringLiteral(", \"") + name.AsString() + u'"';
  return text;
}

void TFeladasFajl::Rogzit(zef::TzefDatabaseController &AController, int ACegID, int AUserID,
                          TFokonyviFeladasType ATipus, const QString &AHash, const QString &AFileName, int ADarab)
{
  // A file that could not be read has no digest and is not recorded, just as Korabbi finds nothing
  // for it.
  if (AHash.isEmpty())
    return;
  // The folder is cut off and the name limited to 255 characters. A user key of 0 or less is
  // stored as null.
  AController.ExecSQL(
      QStringLiteral("insert into FELADAS_FAJLOK (FELADAS_FAJL_ID, CEG_ID, FELADASTIPUS, FAJL_HASH, FAJLNEV, "
                     "BIZONYLAT_DB, USER_ID) values (gen_id(GEN_FELADAS_FAJL_ID, 1), :CEG_ID, :TIPUS, :HASH, :NEV, :DB, "
                     ":USER_ID)"),
      {QStringLiteral("CEG_ID"), QStringLiteral("TIPUS"), QStringLiteral("HASH"), QStringLiteral("NEV"),
       QStringLiteral("DB"), QStringLiteral("USER_ID")},
      {Variant(ACegID), Variant(int16_t(ATipus)), Variant(AHash), Variant(QFileInfo(AFileName).fileName().left(255)),
       Variant(ADarab), AUserID > 0 ? Variant(AUserID) : Variant::Null()});
}

void TFeladasFajl::RogzitFutas(TCustomFokonyviFeladas &APosting, const QString &AFileName, const QString &AHash)
{
  TFeladasLog &log = APosting.Log();
  // Documents with warnings were posted too: 3 clean, 2 with warnings and 1 failed give 5. With 0
  // the file stays unrecorded, so a corrected second try raises no question.
  const int done = log.CountOf(TLogStatus::lsProcessed) + log.CountOf(TLogStatus::lsProcessedWarning);
  if (done > 0)
    Rogzit(APosting.Controller(), APosting.Context().CegID, APosting.Context().UserID, APosting.FeladasType, AHash,
           AFileName, done);
}

QString TFeladasFajl::KerdesText(const QString &AKorabbi)
{
  return QStringLiteral("A kiválasztott fájl már feladásra került (%1)!\r\nAz ismételt feladás a bizonylatokat "
                        "újra rögzíti a főkönyvben.\r\n\r\nBiztosan feladja újra?")
      .arg(AKorabbi);
}
