/*
 * Keeps the rows of NOI_KNOWNITEMS and the list of their groups in two register queries, both
 * limited to one business year when they open. Both constructors end in Build, which hangs the
 * SQL, the event handlers, the data sources and the refresh client on the queries, so a row is
 * bound, defaulted and trimmed by handlers. The start of an insert or edit records the accounts
 * for later comparison, and a group flag set before the post makes AfterPost read everything
 * again. Commit announces the table under the name the refresh client listens to.
 */
#include "dm_noitetelek.h"

#include "registers/registerui.h"
#include "shell/businessyear.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdbrefreshclient.h"
#include "zef/ui/zefdbedit.h"
#include "zef/database/zeffield.h"

#include <QLocale>

using zef::Variant;

// Set by an instance that finds it null and cleared by that same instance's destructor; an
// instance built while it is set leaves it alone.
QObject *dm_NoiTetelek = nullptr;

namespace {

// Serves both the list and the re-read of a single row, so the two give the same columns. The
// alias nki has to stay, because the type condition and both orders name it.
const char *const kNoiTetelSelect =
    "select nki.NOI_KNOWNITEM_ID, nki.UZLETIEV_ID, nki.TIPUS, nki.SZOVEG, nki.CSOPORT, nki.NETTO, nki.AFA_FIZET, "
    "nki.AFA_VISSZA, nki.AFA_FORDIT, nki.CALC_SZOVEG, nki.CALC_CSOPORT_ID, char_length(nki.SZOVEG) as HOSSZ "
    "from NOI_KNOWNITEMS nki ";
const char *const kNoiTetelWhere = "where nki.UZLETIEV_ID = :UZLETIEV_ID ";
const char *const kNoiTetelOrder = "nki.TIPUS, char_length(nki.SZOVEG) desc";
// Longest first makes the more specific fragment win: for a line with "TELEFON DIJ", the
// 11-character fragment "TELEFON DIJ" is met before the 7-character "TELEFON".
const char *const kNoiTetelTipusOrder = "char_length(nki.SZOVEG) desc, nki.SZOVEG";

QString NoiTetelListSQL()
{
  return QString::fromLatin1(kNoiTetelSelect) + QString::fromLatin1(kNoiTetelWhere) + QStringLiteral("order by ") +
         QString::fromLatin1(kNoiTetelOrder);
}

// The distinct covers the type and the accounts as well, so a group whose rows differ in one of
// them comes out as several rows. Blank groups are left out because BeforePost stores them as
// null.
QString NoiTetelGroupSQL()
{
  return QStringLiteral("select distinct CALC_CSOPORT_ID, CSOPORT, TIPUS, NETTO, AFA_FIZET, AFA_VISSZA, AFA_FORDIT "
                        "from NOI_KNOWNITEMS where UZLETIEV_ID = :UZLETIEV_ID and CSOPORT is not null "
                        "order by CSOPORT");
}

// A field that is absent and a field that is null both give the empty text, so callers need no
// check of their own.
QString NoiTetelText(const zef::TzefDataSet &ADS, const char *AField)
{
  const zef::TzefField *f = ADS.FindField(QString::fromLatin1(AField));
  return f && !f->IsNull() ? f->AsString() : QString();
}

} // namespace

Tdm_NoiTetelek::Tdm_NoiTetelek(QObject *AOwner)
    : QObject(AOwner),
      FQuery(QStringLiteral("tr_NoiTetel"), QStringLiteral("uds_NoiTetel"), NoiTetelListSQL(),
             QStringLiteral("NOI_KNOWNITEM_ID")),
      FGroup(QStringLiteral("tr_NoiTetelGroup"), QStringLiteral("uds_NoiTetelGroup"), NoiTetelGroupSQL(),
             QStringLiteral("CALC_CSOPORT_ID"))
{
  Build();
}

Tdm_NoiTetelek::Tdm_NoiTetelek(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner),
      FQuery(QStringLiteral("tr_NoiTetel"), QStringLiteral("uds_NoiTetel"), NoiTetelListSQL(),
             QStringLiteral("NOI_KNOWNITEM_ID"), AController),
      FGroup(QStringLiteral("tr_NoiTetelGroup"), QStringLiteral("uds_NoiTetelGroup"), NoiTetelGroupSQL(),
             QStringLiteral("CALC_CSOPORT_ID"), AController)
{
  Build();
}

// The client's handler captures this and refreshes both queries, so it is dropped while they still
// exist.
Tdm_NoiTetelek::~Tdm_NoiTetelek()
{
  Frc_NoiTetel.reset();
  if (dm_NoiTetelek == this)
    dm_NoiTetelek = nullptr;
}

const TRegisterDBComboBox::TItems &Tdm_NoiTetelek::TipusItems()
{
  static const TRegisterDBComboBox::TItems items{{Variant(QStringLiteral("S")), QStringLiteral("Szállító")},
                                                 {Variant(QStringLiteral("V")), QStringLiteral("Vevő")}};
  return items;
}

// Whatever is not exactly "V", the empty text included, gives the supplier text.
QString Tdm_NoiTetelek::TipusText(const QString &ATipus)
{
  return ATipus == QStringLiteral("V") ? QStringLiteral("Vevő") : QStringLiteral("Szállító");
}

// A negative FUzletievID means unset; then the current business year is asked for at each call, so
// an unset module follows it at the next open.
int Tdm_NoiTetelek::UzletievID() const { return FUzletievID >= 0 ? FUzletievID : BusinessYear().ID(); }

void Tdm_NoiTetelek::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  // Registered switched off; SetCurrentTipus turns it on. Its parameter belongs to the SQL just
  // while it is on, which is why BeforeOpen asks before binding it.
  q.Conditions().Add(QStringLiteral("CURRENT_TIPUS"), QStringLiteral("(nki.TIPUS = :CURRENT_TIPUS)"), false);
  q.SetSQLInsert(QStringLiteral(
      "insert into NOI_KNOWNITEMS (NOI_KNOWNITEM_ID, UZLETIEV_ID, TIPUS, SZOVEG, CSOPORT, NETTO, AFA_FIZET, "
      "AFA_VISSZA, AFA_FORDIT) values (:NOI_KNOWNITEM_ID, :UZLETIEV_ID, :TIPUS, :SZOVEG, :CSOPORT, :NETTO, "
      ":AFA_FIZET, :AFA_VISSZA, :AFA_FORDIT)"));
  // The business year is not among the updated columns, so an edit cannot move a row to another
  // year.
  q.SetSQLModify(QStringLiteral(
      "update NOI_KNOWNITEMS set TIPUS = :TIPUS, SZOVEG = :SZOVEG, CSOPORT = :CSOPORT, NETTO = :NETTO, "
      "AFA_FIZET = :AFA_FIZET, AFA_VISSZA = :AFA_VISSZA, AFA_FORDIT = :AFA_FORDIT "
      "where NOI_KNOWNITEM_ID = :OLD_NOI_KNOWNITEM_ID"));
  q.SetSQLDelete(QStringLiteral("delete from NOI_KNOWNITEMS where NOI_KNOWNITEM_ID = :OLD_NOI_KNOWNITEM_ID"));
  // Finds the row by key alone, without the year or type condition, so a row whose type was just
  // changed can still be read back after the post.
  q.SetSQLFetchRow(QString::fromLatin1(kNoiTetelSelect) +
                   QStringLiteral("where nki.NOI_KNOWNITEM_ID = :OLD_NOI_KNOWNITEM_ID"));
  q.BeforeOpen = [this](zef::TzefDataSet &ADS) {
    auto &query = static_cast<zef::TzefFiredacQuery &>(ADS);
    query.SetParamValue(QStringLiteral("UZLETIEV_ID"), Variant(UzletievID()));
    if (query.Conditions().GetActive(QStringLiteral("CURRENT_TIPUS")))
      query.SetParamValue(QStringLiteral("CURRENT_TIPUS"), Variant(FCurrentTipus));
  };
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    // Computed by the select or the database and not written by the insert or update, so they are
    // neither demanded nor editable.
    for (const char *name : {"CALC_SZOVEG", "CALC_CSOPORT_ID", "HOSSZ"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name))) {
        f->Required = false;
        f->ReadOnly = true;
      }
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("NOI_KNOWNITEM_ID")))
      f->Required = false;
    const std::pair<const char *, const char *> labels[] = {
        {"TIPUS", "Adat típus"},          {"SZOVEG", "Séma szöveg"},         {"CSOPORT", "Csoport név"},
        {"NETTO", "Nettó fsz."},          {"AFA_FIZET", "Áfa fizet fsz."},   {"AFA_VISSZA", "Áfa vissza fsz."},
        {"AFA_FORDIT", "Áfa fordít fsz."}, {"HOSSZ", "Séma szöveg hossza"}};
    for (const auto &[name, label] : labels)
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name)))
        f->SetDisplayLabel(QString::fromUtf8(label));
  };
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    // The key is there before the post; GroupConflictCount needs it, since "<>" against a null ID
    // would match no row and give 0.
    ADS.FieldByName(QStringLiteral("NOI_KNOWNITEM_ID")).SetValue(Variant(FQuery.NextID("GEN_NOI_KNOWNITEM_ID")));
    ADS.FieldByName(QStringLiteral("UZLETIEV_ID")).SetValue(Variant(UzletievID()));
    ADS.FieldByName(QStringLiteral("TIPUS")).SetValue(Variant(QStringLiteral("V")));
    if (OnNextNewRecord) {
      // The hook is taken out and cleared before it runs, so it works for one record, and a hook
      // that sets the next one does not lose it. It comes after the defaults and may overwrite
      // them.
      const auto hook = std::move(OnNextNewRecord);
      OnNextNewRecord = nullptr;
      hook(ADS);
    }
  };
  q.AfterInsert = [this](zef::TzefDataSet &) {
    // Even a blank row gives "||||" as its account string, so with an empty original a new row
    // counts as changed from the start.
    FNoiTetelOriginalFksz.clear();
    FGroupUpdate = false;
  };
  q.AfterEdit = [this](zef::TzefDataSet &) {
    // Clearing the flag here keeps one left over from an abandoned edit from causing a full
    // re-read at this row's post.
    FNoiTetelOriginalFksz = AccountString();
    FGroupUpdate = false;
  };
  q.BeforePost = [](zef::TzefDataSet &ADS) {
    // A blank group is no group; texts are kept without blanks at their ends.
    for (const char *name : {"SZOVEG", "CSOPORT", "NETTO", "AFA_FIZET", "AFA_VISSZA", "AFA_FORDIT"}) {
      zef::TzefField &f = ADS.FieldByName(QString::fromLatin1(name));
      if (f.IsNull())
        continue;
      const QString text = f.AsString().trimmed();
      // SZOVEG and NETTO stay empty text when blank, while the other four become null. A value is
      // written just when trimming changed it: " 511 " becomes "511", and "511" is left untouched.
      if (text.isEmpty() && qstrcmp(name, "SZOVEG") != 0 && qstrcmp(name, "NETTO") != 0)
        f.SetValue(Variant::Null());
      else if (text != f.AsString())
        f.SetValue(Variant(text));
    }
  };
  q.AfterPost = [this](zef::TzefDataSet &ADS) {
    ADS.RefreshRecord(); // the computed columns
    if (FGroupUpdate) {
      FGroupUpdate = false;
      RefreshGroup();
    }
  };
  ds_NoiTetel = new zef::TzefDataSource(&q, this);
  ds_NoiTetel->setObjectName(QStringLiteral("ds_NoiTetel"));

  zef::TzefFiredacQuery &g = *FGroup.Query;
  g.BeforeOpen = [this](zef::TzefDataSet &ADS) {
    static_cast<zef::TzefFiredacQuery &>(ADS).SetParamValue(QStringLiteral("UZLETIEV_ID"), Variant(UzletievID()));
  };
  ds_NoiTetelGroup = new zef::TzefDataSource(&g, this);
  ds_NoiTetelGroup->setObjectName(QStringLiteral("ds_NoiTetelGroup"));
  Frc_NoiTetel = std::make_unique<zef::TZefDBRefreshClient>();
  Frc_NoiTetel->Name = QStringLiteral("rc_NoiTetel");
  zef::TzefRefreshCollectionItem &item = Frc_NoiTetel->RefreshCollection().Add();
  item.EventName = QStringLiteral("NOI_KNOWNITEMS");
  item.OnRefresh = [this](zef::TzefRefreshCollectionItem &) { RemoteRefresh(); };
  // Without a hub (a tool without the main data module) nothing announces changes.
  if (Frc_NoiTetel->Manager(false))
    Frc_NoiTetel->Loaded();
  // The first instance wins, so a second module opened beside it does not take over the global.
  if (!dm_NoiTetelek)
    dm_NoiTetelek = this;
}

// The group list is a query of its own, so it is read again even while a row edit holds back the
// refresh of the rows.
void Tdm_NoiTetelek::RemoteRefresh()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  // A row being edited here is not thrown away; the next announcement brings the rest.
  if (q.Active() && !q.IsEditing())
    q.Refresh();
  if (FGroup.Query->Active())
    FGroup.Query->Refresh();
}

void Tdm_NoiTetelek::SetCurrentTipus(const QString &ATipus)
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  const bool wasOpen = q.Active();
  if (wasOpen)
    q.Close();
  // Type, condition and order are set while the query is closed; the reopening runs BeforeOpen,
  // which binds the new type. A query that was closed stays closed.
  FCurrentTipus = ATipus;
  q.Conditions().SetActive(QStringLiteral("CURRENT_TIPUS"), !ATipus.isEmpty());
  q.SetOrderSQL(QString::fromLatin1(ATipus.isEmpty() ? kNoiTetelOrder : kNoiTetelTipusOrder));
  if (wasOpen)
    q.Open();
}

bool Tdm_NoiTetelek::Locate_NoiTetelSZOVEG(const QString &AText)
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  if (!q.Active())
    q.Open();
  const QLocale locale;
  const QString text = locale.toUpper(AText);
  for (q.First(); !q.Eof(); q.Next()) {
    // The database's upper case, upper-cased again here so that an accent the
    // database's collation leaves alone still matches.
    const QString fragment = locale.toUpper(NoiTetelText(q, "CALC_SZOVEG"));
    // An empty fragment is contained in any text and would match at once, so it is skipped.
    if (!fragment.isEmpty() && text.contains(fragment))
      return true;
  }
  return false;
}

// The group is part of the string, so moving a row to another group counts as a change, while a
// new type or fragment does not.
QString Tdm_NoiTetelek::AccountString() const
{
  const zef::TzefDataSet &ds = *FQuery.Query;
  return QStringList{NoiTetelText(ds, "NETTO"), NoiTetelText(ds, "AFA_FIZET"), NoiTetelText(ds, "AFA_VISSZA"),
                     NoiTetelText(ds, "AFA_FORDIT"), NoiTetelText(ds, "CSOPORT")}
      .join(u'|');
}

bool Tdm_NoiTetelek::IsNoiTetelOriginal() const { return AccountString() == FNoiTetelOriginalFksz; }

// Counts rows, not groups: if this row has NETTO 511 and two others of its group have 511 and 529
// with all else equal, the result is 1. A row without a group has no conflict.
int Tdm_NoiTetelek::GroupConflictCount() const
{
  const zef::TzefDataSet &ds = *FQuery.Query;
  const QString group = NoiTetelText(ds, "CSOPORT").trimmed();
  if (group.isEmpty())
    return 0;
  // Every nullable side goes through coalesce, so an empty value on either side compares
  // as empty text instead of dropping the row from the count.
  const QString sql = QStringLiteral(
      "select count(*) as NUM from NOI_KNOWNITEMS where (NOI_KNOWNITEM_ID<>:ID) and (UZLETIEV_ID=:UZLETIEV) and "
      "(TIPUS=:TIPUS) and (upper(CSOPORT)=upper(cast(:CSOPORT as varchar(30)))) and ( "
      "(coalesce(NETTO,'')<>coalesce(cast(:NETTO as varchar(15)),'')) or "
      "(coalesce(AFA_FIZET,'')<>coalesce(cast(:FIZET as varchar(15)),'')) or "
      "(coalesce(AFA_VISSZA,'')<>coalesce(cast(:VISSZA as varchar(15)),'')) or "
      "(coalesce(AFA_FORDIT,'')<>coalesce(cast(:FORDIT as varchar(15)),'')) )");
  const auto value = [&ds](const char *AField) {
    const QString text = NoiTetelText(ds, AField).trimmed();
    return text.isEmpty() ? Variant::Null() : Variant(text);
  };
  // Runs in the register's own transaction, so rows posted there but not yet committed are counted
  // too. Names and values pair up by position.
  zef::TzefDataSetPtr r = FQuery.Query->Controller()->ExecSQLResult(
      sql,
      {QStringLiteral("ID"), QStringLiteral("UZLETIEV"), QStringLiteral("TIPUS"), QStringLiteral("CSOPORT"),
       QStringLiteral("NETTO"), QStringLiteral("FIZET"), QStringLiteral("VISSZA"), QStringLiteral("FORDIT")},
      {ds.FieldByName(QStringLiteral("NOI_KNOWNITEM_ID")).Value(), ds.FieldByName(QStringLiteral("UZLETIEV_ID")).Value(),
       ds.FieldByName(QStringLiteral("TIPUS")).Value(), Variant(group), value("NETTO"), value("AFA_FIZET"),
       value("AFA_VISSZA"), value("AFA_FORDIT")},
      FQuery.Transaction.get());
  return r->IsEmpty() || r->Fields(0).IsNull() ? 0 : r->Fields(0).AsInteger();
}

void Tdm_NoiTetelek::RefreshGroup()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  // Controls are switched on again on the failure path as well; otherwise the bound controls would
  // stay frozen after an exception.
  q.DisableControls();
  try {
    q.Refresh(); // finds the posted row again by its key
  } catch (...) {
    q.EnableControls();
    throw;
  }
  q.EnableControls();
  if (FGroup.Query->Active())
    FGroup.Query->Refresh();
}

void Tdm_NoiTetelek::Commit()
{
  // The commit comes first, so whoever reacts to the event reads the new rows; if it throws,
  // nothing is announced.
  FQuery.Commit();
  TRegisterUi::SendEvent(QStringLiteral("NOI_KNOWNITEMS"));
}
