/*
 * Serves the postal-code register and answers the address form's questions about codes and towns.
 * Each instance is set up once by Build, which configures the query, adds its data source and
 * publishes the first live instance in dm_IRSZAM. The static routines need no instance: the two
 * lookups read matching rows through the shell's SQL store and let choose settle on one.
 * PairMissing and InsertPair belong together, the test first and then the insert.
 */
#include "dm_irszam.h"

#include "registers/simpleregister.h"

#include "shell/dm_main.h"
#include "shell/shellsql.h"

#include "zef/database/zefsqlgroupedstore.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_IRSZAM = nullptr;

namespace {
const char *const kSelect = "select IRSZAM, HELYSEG from IRANYITOSZAMOK order by IRSZAM";
}

Tdm_IRSZAM::Tdm_IRSZAM(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_IRSZAM"), QStringLiteral("uds_IRSZAM"), QString::fromUtf8(kSelect),
                              QStringLiteral("IRSZAM;HELYSEG"))
{
  Build();
}

Tdm_IRSZAM::Tdm_IRSZAM(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_IRSZAM"), QStringLiteral("uds_IRSZAM"), QString::fromUtf8(kSelect),
                              QStringLiteral("IRSZAM;HELYSEG"), AController)
{
  Build();
}

Tdm_IRSZAM::~Tdm_IRSZAM()
{
  // An instance that did not get into the global must leave the pointer to the other one in place.
  if (dm_IRSZAM == this)
    dm_IRSZAM = nullptr;
}

void Tdm_IRSZAM::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  SetupSimpleRegister(q, {QStringLiteral("IRANYITOSZAMOK"), {QStringLiteral("IRSZAM"), QStringLiteral("HELYSEG")}, {QStringLiteral("IRSZAM"), QStringLiteral("HELYSEG")},
                          QStringLiteral(""), false});
  ds_IRSZAM = new zef::TzefDataSource(&q, this);
  ds_IRSZAM->setObjectName(QStringLiteral("ds_IRSZAM"));
  if (!dm_IRSZAM)
    dm_IRSZAM = this;
}

namespace {
// Runs a stored statement with one bound parameter and collects one field of every row, in the
// order the database returns them; no rows give an empty list.
QStringList column(const QString &ASQL, const QString &AParam, const QString &AValue, const QString &AField)
{
  QStringList out;
  std::unique_ptr<zef::TzefDataSet> ds = ShellSQLStore().ExecSQLResult(ASQL, false, {AParam}, {Variant(AValue)});
  for (ds->First(); !ds->Eof(); ds->Next())
    out << ds->FieldByName(AField).Value().AsString();
  return out;
}
// No row gives an empty text and a single row is taken without asking. With several rows the
// picker decides; without a picker the answer stays empty rather than being an arbitrary first
// row.
QString choose(const QStringList &ARows, const Tdm_IRSZAM::TPicker &APicker)
{
  if (ARows.isEmpty())
    return {};
  if (ARows.size() == 1 || !APicker)
    return ARows.size() == 1 ? ARows.first() : QString();
  return APicker(ARows);
}
} // namespace

bool Tdm_IRSZAM::IsBudapest(const QString &AIrszam)
{
  const QString t = AIrszam.trimmed();
  // The characters after the "1" are not checked for being digits: "1011" and " 1011 " pass, "101"
  // and "6720" do not.
  return t.size() == 4 && t.startsWith(u'1');
}

QString Tdm_IRSZAM::HelysegFor(const QString &AIrszam, const TPicker &APicker)
{
  if (AIrszam.trimmed().isEmpty())
    return {};
  // Answered before the query, so a Budapest code never opens the picker.
  if (IsBudapest(AIrszam))
    return QStringLiteral("Budapest");
  return choose(column(QStringLiteral("Irszam\\selecthelyseg_sel"), QStringLiteral("IRSZAM"), AIrszam.trimmed(),
                       QStringLiteral("HELYSEG")),
                APicker);
}

QString Tdm_IRSZAM::IrszamFor(const QString &AHelyseg, const TPicker &APicker)
{
  if (AHelyseg.trimmed().isEmpty())
    return {};
  return choose(column(QStringLiteral("Irszam\\selectirszam_sel"), QStringLiteral("HELYSEG"), AHelyseg.trimmed(),
                       QStringLiteral("IRSZAM")),
                APicker);
}

bool Tdm_IRSZAM::PairMissing(const QString &AIrszam, const QString &AHelyseg)
{
  // An incomplete pair reports false, so nothing half-filled is offered for insertion.
  if (AIrszam.trimmed().isEmpty() || AHelyseg.trimmed().isEmpty() || IsBudapest(AIrszam))
    return false;
  // The statement's single value is compared with 0: no match means the pair is missing.
  return ShellSQLStore()
             .ExecSQLResult(QStringLiteral("Irszam\\checkhelyseg_sel"), false, {QStringLiteral("DB")},
                            {QStringLiteral("IRSZAM"), QStringLiteral("HELYSEG")},
                            {Variant(AIrszam.trimmed()), Variant(AHelyseg.trimmed())})
             .AsInteger() == 0;
}

void Tdm_IRSZAM::InsertPair(const QString &AIrszam, const QString &AHelyseg)
{
  ShellSQLStore().ExecSQL(QStringLiteral("Irszam\\irszam_ins"), false, {QStringLiteral("IRSZAM"), QStringLiteral("HELYSEG")},
                          {Variant(AIrszam.trimmed()), Variant(AHelyseg.trimmed())}, true);
  // Sent after the insert, so that whoever listens for this table re-reads it with the new pair in
  // it.
  if (dm_MAIN)
    dm_MAIN->SendEvent(QStringLiteral("IRANYITOSZAMOK"));
}
