/*
 * Manages the number blocks of the firm's documents: lists them, guards edits of unused ones and
 * replaces a used block by a successor. Posting runs CheckTags first, and the update statement
 * repeats the condition that the block is unused. The static methods hold the rules on plain
 * values, while the const overloads feed them from the current row. Clone and Commit both commit
 * and then send the same event, so listeners read stored data.
 */
#include "dm_bizonylattombok.h"

#include "registers/registerui.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "shell/shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

#include <QRegularExpression>

using zef::Variant;

QObject *dm_BIZONYLATTOMBOK = nullptr;

namespace {
const char *const kSelect =
    "select b.BIZONYLATSZAM_ID, b.CEG_ID, b.EV, b.BIZONYLATTIPUS_ID, b.KEZDOSORSZAM, b.SORSZAM, b.SORSZAMHOSSZ, "
    "b.ELOTAG, b.UTOTAG, b.FOLYAMATOS, b.PLD, b.HASZNALATBAVETEL, b.UTOLSOHASZNALAT, b.LEZARVA, b.MINTA, "
    "t.MEGNEVEZES as BIZT_MEGNEV from BIZONYLATSZAMOK b "
    "join BIZONYLATTIPUSOK t on t.BIZONYLATTIPUS_ID = b.BIZONYLATTIPUS_ID ";
QString listSQL()
{
  // A null FOLYAMATOS counts as 0, so blocks where the flag was never filled in are listed as
  // well.
  return QString::fromLatin1(kSelect) +
         QStringLiteral("where b.CEG_ID = :CURRENT_CEG_ID and coalesce(b.FOLYAMATOS, 0) = 0 order by t.MEGNEVEZES");
}
int intOf(const zef::TzefDataSet &ADS, const char *AName)
{
  const zef::TzefField &f = ADS.FieldByName(QString::fromLatin1(AName));
  // Null is read as 0, which lets the availability rules work on rows with empty columns.
  return f.IsNull() ? 0 : f.AsInteger();
}
QString padded(int ASerial, int AWidth)
{
  const QString s = QString::number(ASerial);
  // Serial 7 with width 5 gives "00007". A serial longer than the width is kept whole, so 123456
  // with width 5 stays "123456".
  return s.length() <= AWidth ? s.rightJustified(AWidth, QLatin1Char('0')) : s;
}
} // namespace

Tdm_BIZONYLATTOMBOK::Tdm_BIZONYLATTOMBOK(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_BIZTOMB"), QStringLiteral("uds_BIZTOMB"), listSQL(),
                              QStringLiteral("BIZONYLATSZAM_ID"))
{
  Build();
}

Tdm_BIZONYLATTOMBOK::Tdm_BIZONYLATTOMBOK(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_BIZTOMB"), QStringLiteral("uds_BIZTOMB"), listSQL(),
                              QStringLiteral("BIZONYLATSZAM_ID"), AController)
{
  Build();
}

Tdm_BIZONYLATTOMBOK::~Tdm_BIZONYLATTOMBOK() = default;

void Tdm_BIZONYLATTOMBOK::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  q.Conditions().Add(QStringLiteral("CURRENT_YEAR"), QStringLiteral("b.EV = :CURRENT_YEAR"), false);
  // The parameter is the later year: 2024 selects the blocks of 2023 and 2024.
  q.Conditions().Add(QStringLiteral("CURRENTANDPREV_YEAR"),
                     QStringLiteral("b.EV between :CURRENTANDPREV_YEAR - 1 and :CURRENTANDPREV_YEAR"), false);
  // Five columns only, and only while the block is unused in the database.
  q.SetSQLModify(QStringLiteral(
      "update BIZONYLATSZAMOK set KEZDOSORSZAM = :KEZDOSORSZAM, SORSZAM = :KEZDOSORSZAM, SORSZAMHOSSZ = :SORSZAMHOSSZ, "
      "ELOTAG = :ELOTAG, UTOTAG = :UTOTAG where BIZONYLATSZAM_ID = :OLD_BIZONYLATSZAM_ID and SORSZAM = KEZDOSORSZAM"));
  q.SetSQLFetchRow(QString::fromLatin1(kSelect) + QStringLiteral("where b.BIZONYLATSZAM_ID = :OLD_BIZONYLATSZAM_ID"));
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    for (const char *name : {"MINTA", "BIZT_MEGNEV"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name))) {
        // Neither column is written by the update, since one is a sample and the other comes from
        // the joined type table. They are shown read-only and must not hold up a post when empty.
        f->Required = false;
        f->ReadOnly = true;
      }
    const std::pair<const char *, const char *> labels[] = {
        {"BIZT_MEGNEV", "Bizonylattipus"}, {"KEZDOSORSZAM", "Kezdő sorszám"}, {"SORSZAM", "Aktuális sorszám"},
        {"SORSZAMHOSSZ", "Sorszám hossz"}, {"ELOTAG", "Előtag"},          {"UTOTAG", "Utótag"},
        {"MINTA", "Minta"},                {"LEZARVA", "Lezárt bizonylattömb"}};
    for (const auto &[name, label] : labels)
      ADS.FieldByName(QString::fromLatin1(name)).SetDisplayLabel(QString::fromUtf8(label));
  };
  q.BeforePost = [this](zef::TzefDataSet &ADS) { CheckTags(ADS); };
  ds_BIZTOMB = new zef::TzefDataSource(&q, this);
  ds_BIZTOMB->setObjectName(QStringLiteral("ds_BIZTOMB"));
}

// Refuses a post by raising an exception, in three steps: the year variable must be in a tag, the
// tags must not resemble those of another block, and the block must still be unused. The two
// database checks come last, so a plain typing error is reported without a query.
void Tdm_BIZONYLATTOMBOK::CheckTags(zef::TzefDataSet &ADS)
{
  const QString type = ADS.FieldByName(QStringLiteral("BIZT_MEGNEV")).AsString();
  const zef::TzefField &elotag = ADS.FieldByName(QStringLiteral("ELOTAG"));
  const zef::TzefField &utotag = ADS.FieldByName(QStringLiteral("UTOTAG"));
  const QString ev = QStringLiteral("%EV%");
  // The tags are upper-cased for the test because Example also replaces the variable in any case,
  // so "%ev%" is accepted. In the message, arg fills only the numbered marker and leaves "%EV%" as
  // it stands.
  if (!elotag.AsString().toUpper().contains(ev) && !utotag.AsString().toUpper().contains(ev))
    ZEF_RAISE(EORVENAException, QStringLiteral("Az \"%1\" bizonylat típus adatai nem rögzíthetőek, mert az %EV% "
                                               "változónak vagy az előtag vagy az utótag mezőben szerepelnie kell!")
                                    .arg(type));
  const zef::TzefField &id = ADS.FieldByName(QStringLiteral("BIZONYLATSZAM_ID"));
  // The block's own key goes along with the two tags. Any value that comes back means a clash,
  // while null or empty means that none was found.
  const Variant similar = FQuery.NamedValue(
      QStringLiteral("Bizonylattomb\\bizonylattomb_sorszam"), QStringLiteral("BIZONYLATSZAM_ID"),
      {QStringLiteral("BIZONYLATSZAM_ID"), QStringLiteral("ELOTAG"), QStringLiteral("UTOTAG")},
      {id.Value(), elotag.Value(), utotag.Value()});
  if (!similar.IsNull() && !similar.IsEmpty())
    ZEF_RAISE(EORVENAException, QStringLiteral("Az \"%1\" bizonylat típus adatai nem rögzíthetőek, mert hasonlít egy "
                                               "másik bizonylattömb adataihoz.")
                                    .arg(type));
  // A block that was used meanwhile keeps its numbers: say so instead of saving nothing.
  const Variant unused = ShellSQLStore().ExecSQLResult(
      QStringLiteral("select count(*) from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = :ID and SORSZAM = KEZDOSORSZAM"),
      true, QStringList{QStringLiteral("COUNT")}, {QStringLiteral("ID")}, {id.Value()}, tr_BIZTOMB(), false);
  // The key selects at most one row, so the count is 1 for an unused block and 0 for one that has
  // been used or no longer exists.
  if (unused.IsNull() || unused.AsInteger() == 0)
    ZEF_RAISE(EORVENAException,
              QStringLiteral("Az \"%1\" bizonylattömb időközben használatba került, ezért nem módosítható!").arg(type));
}

QString Tdm_BIZONYLATTOMBOK::Example(const QString &AElotag, int AKezdoSorszam, int ASorszamHossz,
                                     const QString &AUtotag, int AYear)
{
  // The year is put in after joining, so one replace covers both tags: prefix "SZ%ev%", serial 1,
  // width 5, suffix "A" and year 2024 give "SZ2024-00001/A".
  QString s = AElotag.trimmed() + QLatin1Char('-') + padded(AKezdoSorszam, ASorszamHossz) + QLatin1Char('/') +
              AUtotag.trimmed();
  return s.replace(QStringLiteral("%EV%"), QString::number(AYear), Qt::CaseInsensitive);
}

QString Tdm_BIZONYLATTOMBOK::ValidateTag(const QString &AText)
{
  // The percent sign counts as a letter here. "A1" passes and "12-" is refused; an empty tag also
  // passes, because the demand for the year variable concerns both tags together and is checked
  // when posting.
  static const QRegularExpression letter(QStringLiteral("[%A-Za-z]"));
  const QString t = AText.trimmed();
  if (!t.isEmpty() && !t.contains(letter))
    return QStringLiteral("Az adatnak legalább egy betűt is tartalmaznia kell!");
  return QString();
}

bool Tdm_BIZONYLATTOMBOK::EditEnabled(int AKezdoSorszam, int ASorszam, int AFirmYear, int AAppYear, int ATipus)
{
  // Equal start and current serials mean that no number has been taken yet. The firm's year must
  // also be the application's year, and types 18 and 19 are excluded.
  return AKezdoSorszam == ASorszam && AFirmYear == AAppYear && ATipus != 18 && ATipus != 19;
}

bool Tdm_BIZONYLATTOMBOK::CloneEnabled(bool ALezarva, int AKezdoSorszam, int ASorszam, int AFirmYear, int AAppYear,
                                       int ATipus)
{
  // The serial test is the reverse of the one for editing, so an open block offers at most one of
  // the two actions: start 1 with current 1 can be edited, start 1 with current 8 can be cloned.
  return !ALezarva && AKezdoSorszam != ASorszam && AFirmYear == AAppYear && ATipus != 18 && ATipus != 19;
}

bool Tdm_BIZONYLATTOMBOK::EditEnabled() const
{
  const zef::TzefFiredacQuery &q = *FQuery.Query;
  // The empty list is tested first, so the fields are read only when there is a current row.
  return !q.IsEmpty() && EditEnabled(intOf(q, "KEZDOSORSZAM"), intOf(q, "SORSZAM"), TFirmConfig::Instance().CurrentFirmYear,
                                     TAppconfig::Instance().CurrentAppYear, intOf(q, "BIZONYLATTIPUS_ID"));
}

bool Tdm_BIZONYLATTOMBOK::CloneEnabled() const
{
  const zef::TzefFiredacQuery &q = *FQuery.Query;
  return !q.IsEmpty() && CloneEnabled(intOf(q, "LEZARVA") == 1, intOf(q, "KEZDOSORSZAM"), intOf(q, "SORSZAM"),
                                      TFirmConfig::Instance().CurrentFirmYear, TAppconfig::Instance().CurrentAppYear,
                                      intOf(q, "BIZONYLATTIPUS_ID"));
}

// Runs the stored statement on the current block and takes the new block's key from its result.
// The method does not check CloneEnabled itself; the caller has to ask first.
bool Tdm_BIZONYLATTOMBOK::Clone()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  if (q.IsEmpty())
    return false;
  const Variant newID = FQuery.NamedValue(QStringLiteral("Common\\bizonylatszam_clone"),
                                          QStringLiteral("OUT_BIZONYLATSZAM_ID"), {QStringLiteral("BIZONYLATSZAM_ID")},
                                          {q.FieldByName(QStringLiteral("BIZONYLATSZAM_ID")).Value()});
  // No key means that no successor was made, so whatever the statement did is rolled back and the
  // list stays as it was.
  if (newID.IsNull() || newID.IsEmpty()) {
    zef::TzefDatabaseController *c = q.Controller();
    if (c && c->IsTransactionActive(tr_BIZTOMB()))
      c->RollbackTransaction(tr_BIZTOMB(), true);
    return false;
  }
  FQuery.Commit();
  // The list is reopened after the commit because the statement worked past the data set. Locate
  // then reports false if the new block is not in the list, for example because a condition
  // excludes it.
  q.ReOpen();
  TRegisterUi::SendEvent(QStringLiteral("BIZONYLATSZAMOK"));
  return q.Locate(QStringLiteral("BIZONYLATSZAM_ID"), newID);
}

void Tdm_BIZONYLATTOMBOK::Commit()
{
  FQuery.Commit();
  TRegisterUi::SendEvent(QStringLiteral("BIZONYLATSZAMOK"));
}
