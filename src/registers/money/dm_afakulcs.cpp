/*
 * Lists the VAT rates and lets only other countries' rates be added, changed or removed. Build
 * gives the query its statements and handlers: opening sets field formats, a new record gets its
 * id, and posting checks country and rate. The static helpers turn the rows' values into the
 * list's texts, row styles and hints. Committed is to run after a commit, so that the in-memory
 * VAT lists and the listeners follow the table.
 */
#include "dm_afakulcs.h"

#include "afa.h"

#include "shell/dm_main.h"
#include "shell/shellsql.h"

#include "common/appconfig.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_AFAKULCS = nullptr;

namespace {
// The list and the single-row refetch share this text, so both give the same columns. The left
// joins keep rates that have no exemption or no matching country.
const char *const kSelect =
    "select a.AFAKULCS_ID, a.KEZDETE, a.VEGE, a.MEGNEVEZES, a.SZAMLARA, a.KULCS, a.D_EFAULT, a.ORSZAG_ID, "
    "a.AFAKULCS_MENTESSEG_ID, a.SZAMLATIPUS_BIN, o.MEGNEVEZES as ORSZAG, m.AFKM_KOD, m.AFKM_LEIRAS, "
    "(select v.ERVENYES from SP_PERIOD_VALID(a.KEZDETE, a.VEGE) v) as ERVENYES "
    "from AFAKULCSOK a left join ORSZAGOK o on o.ORSZAG_ID = a.ORSZAG_ID "
    "left join AFAKULCS_MENTESSEG m on m.AFAKULCS_MENTESSEG_ID = a.AFAKULCS_MENTESSEG_ID";
QString listSQL()
{
  return QString::fromLatin1(kSelect) + QStringLiteral(" order by o.MEGNEVEZES, a.KULCS desc");
}
} // namespace

Tdm_AFAKULCS::Tdm_AFAKULCS(QObject *AOwner)
    : QObject(AOwner),
      FQuery(QStringLiteral("tr_AFAKULCS"), QStringLiteral("uds_AFAKULCS"), listSQL(), QStringLiteral("AFAKULCS_ID"))
{
  Build();
}

Tdm_AFAKULCS::Tdm_AFAKULCS(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_AFAKULCS"), QStringLiteral("uds_AFAKULCS"), listSQL(),
                              QStringLiteral("AFAKULCS_ID"), AController)
{
  Build();
}

Tdm_AFAKULCS::~Tdm_AFAKULCS() = default;

QString Tdm_AFAKULCS::KulcsText(const Variant &AKulcs)
{
  // Null must be caught before the conversion, or a missing rate could not be told from a real 0%.
  if (AKulcs.IsNull() || AKulcs.IsEmpty())
    return QString();
  const zef::Currency v = AKulcs.AsCurrency();
  const QString two = v.ToString(2, u',');
  // "#0.##": trailing zeros of the decimals go, and the comma with them.
  QString t = two;
  // 27,00 shrinks to 27, and ends as 27%, while 5,50 becomes 5,5%. In 20,00 the loop stops at the
  // comma, so the zero of the whole part stays.
  while (t.endsWith(u'0') && t.contains(u','))
    t.chop(1);
  if (t.endsWith(u','))
    t.chop(1);
  return t + u'%';
}

namespace {
Variant ViewValueOf(const zef::TzefDataSet &ADataSet, int ADataIndex, const char *AField)
{
  // A column missing from the dataset reads as null, which the callers treat like an empty value.
  const zef::TzefField *f = ADataSet.FindField(QString::fromLatin1(AField));
  return f ? ADataSet.ViewValue(ADataIndex, f->Index()) : Variant::Null();
}
bool IsOne(const Variant &AValue) { return !AValue.IsNull() && !AValue.IsEmpty() && AValue.AsInteger() == 1; }
} // namespace

TRegisterRowStyle Tdm_AFAKULCS::RowStyle(const zef::TzefDataSet &ADataSet, int ADataIndex)
{
  // The default is tested first, so a default rate that has expired still shows as the default. An
  // empty ERVENYES counts as not valid.
  if (IsOne(ViewValueOf(ADataSet, ADataIndex, "D_EFAULT")))
    return TRegisterRowStyle::Default;
  if (!IsOne(ViewValueOf(ADataSet, ADataIndex, "ERVENYES")))
    return TRegisterRowStyle::NotUsed;
  return TRegisterRowStyle::Plain;
}

QString Tdm_AFAKULCS::CellHint(const zef::TzefDataSet &ADataSet, int ADataIndex, const QString &AFieldName)
{
  if (AFieldName != u"KULCS" && AFieldName != u"AFKM_KOD")
    return QString();
  const Variant d = ViewValueOf(ADataSet, ADataIndex, "AFKM_LEIRAS");
  return d.IsNull() || d.IsEmpty() ? QString() : d.AsString().trimmed();
}

TRegisterReportRequest Tdm_AFAKULCS::AfabontasReport()
{
  return {QStringLiteral("AFABONTAS"), TRegisterReport::rmBrowse, QStringLiteral("ÁFA bontások"),
          {{QStringLiteral("IN_YEAR"), Variant(int32_t(TAppconfig::Instance().CurrentAppYear))}}};
}

std::unique_ptr<zef::TzefDataSet> Tdm_AFAKULCS::AfabontasRows(int AYear)
{
  return ShellSQLStore().ExecSQLResult(QStringLiteral("AFAKulcs\\afabontas_rpt"), false, {QStringLiteral("IN_YEAR")},
                                       {Variant(int32_t(AYear))});
}

void Tdm_AFAKULCS::Committed()
{
  // The event goes out last, so its receivers run after the VAT lists have been rebuilt.
  TAFA::Reload();
  TAFA::CreateSzamlatipusAfakulcsok();
  if (dm_MAIN)
    dm_MAIN->SendEvent(QStringLiteral("AFAKULCSOK"));
}

void Tdm_AFAKULCS::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  q.SetSQLInsert(QStringLiteral(
      "insert into AFAKULCSOK (AFAKULCS_ID, KEZDETE, VEGE, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, "
      "AFAKULCS_MENTESSEG_ID, SZAMLATIPUS_BIN) values (:AFAKULCS_ID, :KEZDETE, :VEGE, :MEGNEVEZES, :SZAMLARA, "
      ":KULCS, :D_EFAULT, :ORSZAG_ID, :AFAKULCS_MENTESSEG_ID, :SZAMLATIPUS_BIN)"));
  // D_EFAULT and SZAMLATIPUS_BIN are not in the update, so a change to them in the dataset is not
  // stored. The country test looks at the stored row: a home-country row, or one with a null
  // country, matches nothing and stays unchanged. The 14 must agree with HomeCountryID.
  q.SetSQLModify(QStringLiteral(
      "update AFAKULCSOK set KEZDETE = :KEZDETE, VEGE = :VEGE, MEGNEVEZES = :MEGNEVEZES, SZAMLARA = :SZAMLARA, "
      "KULCS = :KULCS, ORSZAG_ID = :ORSZAG_ID, AFAKULCS_MENTESSEG_ID = :AFAKULCS_MENTESSEG_ID "
      "where AFAKULCS_ID = :OLD_AFAKULCS_ID and ORSZAG_ID <> 14"));
  q.SetSQLDelete(QStringLiteral("delete from AFAKULCSOK where AFAKULCS_ID = :OLD_AFAKULCS_ID and ORSZAG_ID <> 14"));
  q.SetSQLFetchRow(QString::fromLatin1(kSelect) + QStringLiteral(" where a.AFAKULCS_ID = :OLD_AFAKULCS_ID"));
  // These columns come from joins or a procedure and are not written, so they must not block a
  // post when empty, as they are on a new record.
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    for (const char *name : {"ORSZAG", "AFKM_KOD", "AFKM_LEIRAS", "ERVENYES"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name)))
        f->Required = false;
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("KULCS"))) {
      f->DisplayFormat = QStringLiteral("#0.##%");
      f->EditFormat = QStringLiteral("#0.##");
    }
  };
  // The cast holds because this handler is set only on the module's own TzefFiredacQuery. The id
  // is drawn as soon as the record is started, so a cancelled record leaves a gap in the numbers.
  q.OnNewRecord = [](zef::TzefDataSet &ADS) {
    auto *query = static_cast<zef::TzefFiredacQuery *>(&ADS);
    if (zef::TzefDatabaseController *c = query->Controller())
      ADS.FieldByName(QStringLiteral("AFAKULCS_ID"))
          .SetValue(Variant(int(c->GetNextGeneratorValue(QStringLiteral("GEN_AFAKULCS_ID")))));
    ADS.FieldByName(QStringLiteral("KULCS")).SetValue(Variant(zef::Currency()));
    ADS.FieldByName(QStringLiteral("D_EFAULT")).SetValue(Variant(int16_t(0)));
  };
  // This runs for edits as well as new records, so an existing foreign rate cannot be moved to the
  // home country either.
  q.BeforePost = [](zef::TzefDataSet &ADS) {
    const Variant o = ADS.FieldByName(QStringLiteral("ORSZAG_ID")).Value();
    // New rates are other countries': the home country's come with the schema.
    if (o.IsNull() || o.IsEmpty() || o.AsInteger() == HomeCountryID)
      ZEF_RAISE(EORVENAException, QStringLiteral("Az ÁFA kulcshoz másik országot kell megadni!"));
    const Variant k = ADS.FieldByName(QStringLiteral("KULCS")).Value();
    // Both ends are allowed: 0 and 100 pass, 100,01 is refused. An empty rate is not refused here.
    if (!k.IsNull() && !k.IsEmpty() && (k.AsCurrency() < zef::Currency() || k.AsCurrency() > zef::Currency(100)))
      ZEF_RAISE(EORVENAException, QStringLiteral("Az ÁFA kulcs 0 és 100 között lehet!"));
  };
  ds_AFAKULCS = new zef::TzefDataSource(&q, this);
  ds_AFAKULCS->setObjectName(QStringLiteral("ds_AFAKULCS"));
}
