/*
 * Copies the ledger's basic data from a source business year, or from the default rows that belong
 * to no year, into the target year. Execute runs the chosen copies in one transaction: chart of
 * accounts, journals, business events and then the items of the events, each step using the key
 * maps in TRun that the steps before it filled. Failures of single rows are collected in FErrors,
 * and one is enough to roll the whole run back. After the commit it reports the changed tables
 * through AddEvent and, for a real source year, carries the posting settings over as a separate
 * step.
 */
#include "uzletievadatimport.h"

#include "ledgersql.h"

#include "controllerconfigstore.h"

#include "common/feladasconfig.h"
#include "shell/shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QUuid>

using zef::Variant;

namespace {

QString Sql(const QString &AName) { return LedgerNamedSql(AName); }

bool Blank(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty(); }

// The source rows of a year: the default data are the rows of no business year.
const char *const kSourceYear = "coalesce(nullif(%1.UZLETIEV_ID, 0), -100) = coalesce(cast(:UZLETIEV_ID as integer), -100)";

// Puts the table alias into kSourceYear. A row whose UZLETIEV_ID is null or 0 counts as -100, and
// so does a Null parameter, so the Null that SourceYear gives for default data selects exactly
// those rows.
QString SourceCondition(const QString &AAlias) { return QString::fromLatin1(kSourceYear).arg(AAlias); }

// An empty choice gives "-1", since "in ()" is not valid SQL; the keys 3 and 7 give "3,7". The
// values are integers, so they can stand in the statement text without quoting.
QString IdList(const std::vector<int> &AIDs)
{
  QStringList l;
  for (int id : AIDs)
    l << QString::number(id);
  return l.isEmpty() ? QStringLiteral("-1") : l.join(u',');
}

// One row of a source table, by column name.
using TRow = QHash<QString, Variant>;

// Copies the whole result, so callers may pass a temporary data set that ends with the call and
// run other statements while they loop. Column names are stored in upper case because the lookups
// in the hash are case-sensitive.
std::vector<TRow> Rows(zef::TzefDataSet &ADS)
{
  std::vector<TRow> r;
  for (ADS.First(); !ADS.Eof(); ADS.Next()) {
    TRow row;
    for (int i = 0; i < ADS.FieldCount(); ++i)
      row.insert(ADS.Fields(i).FieldName().toUpper(), ADS.Fields(i).Value());
    r.push_back(row);
  }
  return r;
}

} // namespace

TImportDataTypes TImportDataTypes::All()
{
  TImportDataTypes t;
  // Relies on the enumerators running without gaps from 0 to idtKnownNoiItems; one added after it
  // would be left out of "*".
  for (int i = 0; i <= int(TImportDataType::idtKnownNoiItems); ++i)
    t.Include(TImportDataType(i));
  return t;
}

TImportDataTypes TImportDataTypes::FromName(const QString &AName)
{
  // The position of a name is the value of its enumerator, so the order must follow the enum:
  // "idtnaplo" is found at 1 and becomes idtNaplo. An unknown name includes nothing.
  static const char *const names[] = {"idtSzamlatukor", "idtNaplo", "idtGazdEsem", "idtBefEszkoz", "idtKnownBankItems",
                                      "idtKnownNoiItems"};
  if (AName.trimmed() == QStringLiteral("*"))
    return All();
  TImportDataTypes t;
  for (int i = 0; i < 6; ++i)
    if (AName.trimmed().compare(QString::fromLatin1(names[i]), Qt::CaseInsensitive) == 0)
      t.Include(TImportDataType(i));
  return t;
}

QString ImportDataTypeCaption(TImportDataType AKind)
{
  switch (AKind) {
  case TImportDataType::idtSzamlatukor: return QStringLiteral("Számlatükör");
  case TImportDataType::idtNaplo: return QStringLiteral("Naplók");
  case TImportDataType::idtGazdEsem: return QStringLiteral("Gazdasági események");
  case TImportDataType::idtBefEszkoz: return QStringLiteral("Befektetett eszközök főkönyvi számai");
  case TImportDataType::idtKnownBankItems: return QStringLiteral("Ismétlődő banki tételek");
  case TImportDataType::idtKnownNoiItems: return QStringLiteral("Ismétlődő NAV online számla tételek");
  }
  return QString();
}

// What one run keeps: its transaction and the keys the copied rows got (source key to
// target key, for rows inserted and rows found equal).
struct TUzletievAdatImport::TRun
{
  // Borrowed from the importer's tr_ADATIMPORT, which outlives the run.
  zef::TzefTransaction *Tr = nullptr;
  QHash<int, int> NaploKeys, GazdEsemKeys;
  QHash<int, int> NaploIDTransformation; // journals inserted by this run
  // Reads inside the run's transaction, so the searches also see rows that this run has inserted
  // but not committed. UniqueName and the searches for equal rows depend on that.
  std::unique_ptr<zef::TzefDataSet> Query(zef::TzefDatabaseController &AC, const QString &ASql, const QStringList &ANames,
                                          const QList<Variant> &AValues)
  {
    return AC.ExecSQLResult(ASql, ANames, AValues, Tr);
  }
};

TUzletievAdatImport::TUzletievAdatImport(zef::TzefDatabaseController *AController)
    : FController(AController), tr_ADATIMPORT(AController->CreateTransaction(QStringLiteral("tr_ADATIMPORT"))),
      FOwnStore(std::make_unique<TControllerConfigStore>(AController))
{
  // Points to the store this object owns. UpdateFeladasConfig does nothing when the pointer is
  // null.
  ConfigStore = FOwnStore.get();
}

TUzletievAdatImport::~TUzletievAdatImport() = default;

// Null stands for the default data. ImportDefaultData wins even when a source year is set as well.
Variant TUzletievAdatImport::SourceYear() const
{
  return ImportDefaultData || Blank(FromBusinessYearID) ? Variant::Null() : FromBusinessYearID;
}

// Decides whether partner and payment mode keys may be taken over. They are compared and copied
// only within one firm; for another firm or default data the new rows get Null there.
bool TUzletievAdatImport::SameFirm() const
{
  return !ImportDefaultData && !Blank(FromFirmID) && FromFirmID.AsInteger() == CegID;
}

QString TUzletievAdatImport::ToBusinessYearDesc()
{
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(Sql(QStringLiteral("Uzletiev\\uzletiev_by_uzletievID")),
                                                      {QStringLiteral("UZLETIEV_ID")}, {Variant(ToBusinessYearID)});
  return ds->IsEmpty() ? QStringLiteral("Ismeretlen üzleti év!!") : ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
}

namespace {
// Reads by position: the key must be the first selected column and the caption the second.
std::vector<TAdatImportForras> Forrasok(zef::TzefDataSet &ADS)
{
  std::vector<TAdatImportForras> r;
  for (ADS.First(); !ADS.Eof(); ADS.Next())
    r.push_back({ADS.Fields(0).AsInteger(), ADS.Fields(1).AsString()});
  return r;
}
} // namespace

// Lists active firms that have at least one year other than the target. The target's own firm is
// among them when it has another year.
std::vector<TAdatImportForras> TUzletievAdatImport::SourceFirms()
{
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(
    QStringLiteral("select C.CEG_ID, C.CEGNEV from CEGEK C where C.AKTIV = 1 and exists(select 1 from UZLETIEVEK U "
                   "where U.CEG_ID = C.CEG_ID and U.UZLETIEV_ID <> :TOUZLETIEV_ID) order by C.CEGNEV"),
    {QStringLiteral("TOUZLETIEV_ID")}, {Variant(ToBusinessYearID)});
  return Forrasok(*ds);
}

std::vector<TAdatImportForras> TUzletievAdatImport::SourceYears(int AFirmID)
{
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(
    QStringLiteral("select U.UZLETIEV_ID, U.MEGNEVEZES from UZLETIEVEK U where U.CEG_ID = :CEG_ID and U.UZLETIEV_ID <> "
                   ":TOUZLETIEV_ID order by U.KEZDETE desc"),
    {QStringLiteral("CEG_ID"), QStringLiteral("TOUZLETIEV_ID")}, {Variant(AFirmID), Variant(ToBusinessYearID)});
  return Forrasok(*ds);
}

std::vector<TAdatImportForras> TUzletievAdatImport::SourceNaplok()
{
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(
    QStringLiteral("select N.NAPLO_ID, N.MEGNEVEZES from NAPLOK N where ") + SourceCondition(QStringLiteral("N")) +
      QStringLiteral(" order by N.MEGNEVEZES"),
    {QStringLiteral("UZLETIEV_ID")}, {SourceYear()});
  return Forrasok(*ds);
}

std::vector<TAdatImportForras> TUzletievAdatImport::SourceGazdasagiEsemenyek()
{
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(
    QStringLiteral("select GE.GAZDASAGIESEMENY_ID, GE.MEGNEVEZES from GAZDASAGIESEMENYEK GE where ") +
      SourceCondition(QStringLiteral("GE")) + QStringLiteral(" order by GE.MEGNEVEZES"),
    {QStringLiteral("UZLETIEV_ID")}, {SourceYear()});
  return Forrasok(*ds);
}

// Finds a name that is still free in the target year. It is needed because a row that differs in
// some other column may already hold the name: "Bank" becomes "Bank_Másolat", then
// "Bank_Másolat_Másolat".
QString TUzletievAdatImport::UniqueName(TRun &ARun, const QString &ATable, const QString &AName, int ALimit)
{
  // Any table other than NAPLOK is taken for the business events, so a third table would need its
  // own key column here.
  const QString key = ATable == QStringLiteral("NAPLOK") ? QStringLiteral("NAPLO_ID") : QStringLiteral("GAZDASAGIESEMENY_ID");
  const QString sql = QStringLiteral("select %1 from %2 where UZLETIEV_ID = :UZLETIEV_ID and MEGNEVEZES = :MEGNEVEZES")
                        .arg(key, ATable);
  QString name = AName;
  for (;;) {
    if (ARun.Query(*FController, sql, {QStringLiteral("UZLETIEV_ID"), QStringLiteral("MEGNEVEZES")},
                   {Variant(ToBusinessYearID), Variant(name)})
          ->IsEmpty())
      return name;
    name += QStringLiteral("_Másolat");
    // The suffix has 8 characters, so a taken name of 35 grows to 43 and passes the journals'
    // limit of 40. The GUID that replaces it has 38 characters with its braces, which fits both
    // limits in use (40 and 60), and it is checked for being free like any other name.
    if (name.size() > ALimit)
      name = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
  }
}

// False has two meanings: the copy was rolled back and nothing arrived, or the data were committed
// and only the posting settings could not be saved. FErrorMessage tells them apart. An empty
// choice of data types counts as success and starts no transaction.
bool TUzletievAdatImport::Execute()
{
  FErrorMessage.clear();
  FErrors.clear();
  FInserted.clear();
  if (SelectedDataTypes.Empty())
    return true;
  TRun run;
  run.Tr = tr_ADATIMPORT.get();
  int naploCountBefore = 0;
  FController->StartTransaction(run.Tr);
  try {
    // Counted before anything is copied. UpdateFeladasConfig must know whether the year had
    // journals of its own, and a later count would include the ones this run inserts.
    zef::TzefDataSetPtr cnt = run.Query(*FController, Sql(QStringLiteral("Konyveles\\getnaplocount")),
                                        {QStringLiteral("UZLETIEV_ID")}, {Variant(ToBusinessYearID)});
    naploCountBefore = cnt->IsEmpty() || cnt->Fields(0).IsNull() ? 0 : cnt->Fields(0).AsInteger();

    if (SelectedDataTypes.Contains(TImportDataType::idtSzamlatukor))
      CopySzamlatukor(run);
    if (SelectedDataTypes.Contains(TImportDataType::idtNaplo))
      CopyNaplok(run, false);
    if (SelectedDataTypes.Contains(TImportDataType::idtGazdEsem)) {
      // The journals used by the chosen events come along even when journals were not selected.
      // They must precede the events, which need the new journal keys, and the events must precede
      // their items, which need the new event keys.
      CopyNaplok(run, true);
      CopyGazdasagiEsemenyek(run);
      CopyGazdEsemTetelek(run);
    }
    // Leaves the transaction open after each statement, so that a single commit or rollback below
    // decides over the whole run.
    const auto none = zef::TzefTransactionEnd::deNone;
    // Runs only with a real source year, while the recurring bank items below are also copied for
    // default data, with a Null source year.
    if (SelectedDataTypes.Contains(TImportDataType::idtBefEszkoz) && !Blank(SourceYear()))
      FController->ExecSQL(Sql(QStringLiteral("Adatimport\\befeszk_fksz_copy")),
                           {QStringLiteral("FROMUZLETIEV_ID"), QStringLiteral("TOUZLETIEV_ID")},
                           {SourceYear(), Variant(ToBusinessYearID)}, run.Tr, none);
    if (SelectedDataTypes.Contains(TImportDataType::idtKnownBankItems))
      FController->ExecSQL(Sql(QStringLiteral("Bank\\importfrombusinessyear")),
                           {QStringLiteral("FROMUZLETIEV_ID"), QStringLiteral("TOUZLETIEV_ID")},
                           {SourceYear(), Variant(ToBusinessYearID)}, run.Tr, none);
    if (!ImportDefaultData && SelectedDataTypes.Contains(TImportDataType::idtKnownNoiItems))
      FController->ExecSQL(QStringLiteral("execute procedure SP_NOI_KNOWNITEMS_COPY(:S, :T)"),
                           {QStringLiteral("S"), QStringLiteral("T")}, {SourceYear(), Variant(ToBusinessYearID)}, run.Tr,
                           none);
    // The copy methods catch the error of a single row and go on, so the user gets the complete
    // list of failures at once. The counts are cleared because they describe rows that the
    // rollback has just removed.
    if (!FErrors.isEmpty()) {
      FController->RollbackTransaction(run.Tr, true);
      FInserted.clear();
      FErrorMessage = QStringLiteral("A következő sorok nem másolhatók, ezért egyik adat sem került átemelésre:\r\n") +
                      FErrors.join(QStringLiteral("\r\n"));
      return false;
    }
    FController->CommitTransaction(run.Tr, true);
  } catch (const zef::Exception &e) {
    // The commit itself may have thrown, so the state of the transaction is asked before rolling
    // back.
    if (FController->IsTransactionActive(run.Tr))
      FController->RollbackTransaction(run.Tr, true);
    FInserted.clear();
    FErrorMessage = e.Message();
    return false;
  }
  // Sent only after the commit, so that whoever reloads on the event finds the new rows.
  if (AddEvent) {
    if (SelectedDataTypes.Contains(TImportDataType::idtSzamlatukor))
      AddEvent(QStringLiteral("SZAMLATUKROK"));
    // Business events bring their journals with them, so the journals are reported for either
    // choice.
    if (SelectedDataTypes.Contains(TImportDataType::idtNaplo) || SelectedDataTypes.Contains(TImportDataType::idtGazdEsem))
      AddEvent(QStringLiteral("NAPLOK"));
    if (SelectedDataTypes.Contains(TImportDataType::idtGazdEsem))
      AddEvent(QStringLiteral("GAZDASAGIESEMENYEK"));
    if (SelectedDataTypes.Contains(TImportDataType::idtKnownBankItems))
      AddEvent(QStringLiteral("BANK_KNOWNITEMS"));
    if (!ImportDefaultData && SelectedDataTypes.Contains(TImportDataType::idtKnownNoiItems))
      AddEvent(QStringLiteral("NOI_KNOWNITEMS"));
  }
  if (!ImportDefaultData &&
      (SelectedDataTypes.Contains(TImportDataType::idtNaplo) || SelectedDataTypes.Contains(TImportDataType::idtSzamlatukor))) {
    // Has its own handler because the data are already committed: a failure here cannot undo them
    // and must not be reported as a failed copy.
    try {
      UpdateFeladasConfig(naploCountBefore, run.NaploIDTransformation);
    } catch (const zef::Exception &e) {
      FErrorMessage = QStringLiteral("Az adatok átemelése megtörtént, de a könyvelési beállítások mentése nem sikerült: ") +
                      e.Message();
      return false;
    }
  }
  return true;
}

void TUzletievAdatImport::CopySzamlatukor(TRun &ARun)
{
  if (!ARun.Query(*FController, QStringLiteral("select first 1 SZAMLATUKOR_ID from SZAMLATUKROK where UZLETIEV_ID = :UZLETIEV_ID"),
                  {QStringLiteral("UZLETIEV_ID")}, {Variant(ToBusinessYearID)})
         ->IsEmpty())
    return; // a year that has a chart keeps it
  if (ShowInfo)
    ShowInfo(QStringLiteral("Számlatükrök importálása folyamatban..."));
  zef::TzefDataSetPtr ds = ARun.Query(*FController,
                                      QStringLiteral("select S.* from SZAMLATUKROK S where ") + SourceCondition(QStringLiteral("S")) +
                                        QStringLiteral(" order by S.FOKONYVISZAMLA"),
                                      {QStringLiteral("UZLETIEV_ID")}, {SourceYear()});
  // These names serve as column names, parameter names and lookup keys in the source row at once,
  // so adding a column here is enough to have it copied.
  const QStringList copied{QStringLiteral("FOKONYVISZAMLA"), QStringLiteral("JELLEG"),        QStringLiteral("TIPUS"),
                           QStringLiteral("MEGNEVEZES_HU"),  QStringLiteral("MEGNEVEZES_EN"), QStringLiteral("MEGNEVEZES_DE"),
                           QStringLiteral("MEGNEVEZES_FR"),  QStringLiteral("MASODLAGOSSZAMLA"), QStringLiteral("AFATIPUS"),
                           QStringLiteral("TERMEKFKVSZ"),    QStringLiteral("ELOLEG_ADOTT"),  QStringLiteral("ELOLEG_KAPOTT")};
  QStringList names{QStringLiteral("SZAMLATUKOR_ID"), QStringLiteral("CEG_ID"), QStringLiteral("UZLETIEV_ID")};
  names << copied;
  // Builds the placeholders from the column names: "CEG_ID, UZLETIEV_ID" in the column list gives
  // ":CEG_ID, :UZLETIEV_ID" in the values.
  QStringList params;
  for (const QString &n : names)
    params << u':' + n;
  const QString sql = QStringLiteral("insert into SZAMLATUKROK (%1, UMODDATE) values (%2, current_timestamp)")
                        .arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
  for (const TRow &row : Rows(*ds)) {
    // The values must stay in the order of names: new key, firm and year first, then the copied
    // columns.
    QList<Variant> values{Variant(int(FController->GetNextGeneratorValue(QStringLiteral("GEN_SZAMLATUKOR_ID")))),
                          Variant(CegID), Variant(ToBusinessYearID)};
    for (const QString &n : copied)
      values << row.value(n, Variant::Null());
    try {
      FController->ExecSQL(sql, names, values, ARun.Tr, zef::TzefTransactionEnd::deNone);
      ++FInserted[QStringLiteral("SZAMLATUKROK")];
    } catch (const zef::Exception &e) {
      FErrors << QStringLiteral("Főkönyvi szám \"%1\": %2").arg(row.value(QStringLiteral("FOKONYVISZAMLA")).AsString(),
                                                                 e.Message());
    }
  }
}

// Copies journals either as chosen themselves or, with AGazdEsemNaplok, as the ones that the
// chosen events refer to. Execute may call it twice in one run; NaploKeys carries over, so a
// journal handled by the first call is passed over in the second. For each source row it looks for
// an equal journal in the target year and inserts a new one only when there is none.
void TUzletievAdatImport::CopyNaplok(TRun &ARun, bool AGazdEsemNaplok)
{
  if (ShowInfo)
    ShowInfo(AGazdEsemNaplok ? QStringLiteral("Naplók importálása gazdasági eseményekhez folyamatban...")
                             : QStringLiteral("Naplók importálása folyamatban..."));
  QString sql;
  QStringList pn;
  QList<Variant> pv;
  // A choice of single rows is selected by key alone, so these two statements take no year
  // parameter; the year condition is used only when everything is copied.
  if (!AGazdEsemNaplok && !AllNaplo) {
    sql = QStringLiteral("select N.* from NAPLOK N\r\nwhere N.NAPLO_ID in (%1)\r\norder by N.MEGNEVEZES").arg(IdList(SelectedNaplok));
  } else if (AGazdEsemNaplok && !AllGazdEsem) {
    // Several events can share a journal, and "distinct" keeps it from coming back once for each
    // of them.
    sql = QStringLiteral("select distinct N.* from NAPLOK N\r\ninner join GAZDASAGIESEMENYEK GE on (GE.NAPLO_ID = N.NAPLO_ID)\r\n"
                         "where GE.GAZDASAGIESEMENY_ID in (%1)\r\norder by N.MEGNEVEZES")
            .arg(IdList(SelectedGazdasagiEsemenyek));
  } else {
    sql = AGazdEsemNaplok ? QStringLiteral("select distinct N.* from NAPLOK N inner join GAZDASAGIESEMENYEK GE on "
                                           "(GE.NAPLO_ID = N.NAPLO_ID) where ") +
                              SourceCondition(QStringLiteral("GE")) + QStringLiteral(" order by N.MEGNEVEZES")
                          : QStringLiteral("select N.* from NAPLOK N where ") + SourceCondition(QStringLiteral("N")) +
                              QStringLiteral(" order by N.MEGNEVEZES");
    pn << QStringLiteral("UZLETIEV_ID");
    pv << SourceYear();
  }
  // Blobs (the remark) cannot be compared by the search; they are copied as they are.
  QStringList compared{QStringLiteral("NAPLOTIPUS_ID"), QStringLiteral("PENZNEM_ID"), QStringLiteral("FSZJELLEG"),
                       QStringLiteral("FOKONYVISZAM"), QStringLiteral("ARFOLYAMDIFFELSZAMOLAS"),
                       QStringLiteral("KPKIEGYENLITES")};
  // For another firm the partner is inserted as Null. Comparing it would then miss the copy made
  // by an earlier run and add the same journal again under a "_Másolat" name.
  if (SameFirm())
    compared << QStringLiteral("PARTNER_ID");
  // "is not distinct from" treats two nulls as equal, where "=" would not find a journal whose
  // columns are partly empty.
  QString find = QStringLiteral("select first 1 NAPLO_ID from NAPLOK where UZLETIEV_ID = :UZLETIEV_ID and MEGNEVEZES = :MEGNEVEZES");
  for (const QString &c : compared)
    find += QStringLiteral(" and %1 is not distinct from :%1").arg(c);
  for (const TRow &row : Rows(*ARun.Query(*FController, sql, pn, pv))) {
    const int srcID = row.value(QStringLiteral("NAPLO_ID")).AsInteger();
    const QString name = row.value(QStringLiteral("MEGNEVEZES")).AsString();
    if (ARun.NaploKeys.contains(srcID))
      continue; // taken in this run already
    try {
      const int tipus = row.value(QStringLiteral("NAPLOTIPUS_ID")).AsInteger();
      // Applies only to journals chosen themselves. A skipped one gets no entry in NaploKeys, so
      // the call for the events' journals takes it up again if a chosen event uses it.
      if (!AGazdEsemNaplok && (tipus == 3 || tipus == 4) &&
          !ARun.Query(*FController,
                      QStringLiteral("select NAPLO_ID from NAPLOK where UZLETIEV_ID = :UZLETIEV_ID and NAPLOTIPUS_ID = :NAPLOTIPUS_ID"),
                      {QStringLiteral("UZLETIEV_ID"), QStringLiteral("NAPLOTIPUS_ID")},
                      {Variant(ToBusinessYearID), Variant(tipus)})
             ->IsEmpty())
        continue; // the year has its opening (closing) journal: no key for the source's
      // Uses the parameter names of the find statement: year and name, then the compared columns
      // in the same order.
      QStringList names{QStringLiteral("UZLETIEV_ID"), QStringLiteral("MEGNEVEZES")};
      QList<Variant> values{Variant(ToBusinessYearID), Variant(name)};
      for (const QString &c : compared) {
        names << c;
        values << row.value(c, Variant::Null());
      }
      zef::TzefDataSetPtr found = ARun.Query(*FController, find, names, values);
      if (!found->IsEmpty()) {
        // The existing journal takes the place of the source's for the events that follow. It
        // enters neither FInserted nor NaploIDTransformation, as nothing was inserted.
        ARun.NaploKeys.insert(srcID, found->Fields(0).AsInteger());
        continue;
      }
      // Taken only after the search, so journals that already exist use up no key.
      const int newID = int(FController->GetNextGeneratorValue(QStringLiteral("GEN_NAPLO_ID")));
      FController->ExecSQL(
        QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, MEGJEGYZES, PENZNEM_ID, "
                       "FSZJELLEG, PARTNER_ID, FOKONYVISZAM, ARFOLYAMDIFFELSZAMOLAS, KPKIEGYENLITES) values (:ID, :CEG, :EV, "
                       ":TIPUS, :NEV, :MEGJ, :PN, :FSZ, :P, :FKVSZ, :ARF, :KP)"),
        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("TIPUS"), QStringLiteral("NEV"),
         QStringLiteral("MEGJ"), QStringLiteral("PN"), QStringLiteral("FSZ"), QStringLiteral("P"), QStringLiteral("FKVSZ"),
         QStringLiteral("ARF"), QStringLiteral("KP")},
        {Variant(newID), Variant(CegID), Variant(ToBusinessYearID), Variant(tipus),
         Variant(UniqueName(ARun, QStringLiteral("NAPLOK"), name, 40)), row.value(QStringLiteral("MEGJEGYZES")),
         row.value(QStringLiteral("PENZNEM_ID")), row.value(QStringLiteral("FSZJELLEG")),
         SameFirm() ? row.value(QStringLiteral("PARTNER_ID")) : Variant::Null(), row.value(QStringLiteral("FOKONYVISZAM")),
         row.value(QStringLiteral("ARFOLYAMDIFFELSZAMOLAS")), row.value(QStringLiteral("KPKIEGYENLITES"))},
        ARun.Tr, zef::TzefTransactionEnd::deNone);
      // Recorded after the insert has succeeded, so a failed journal leaves no key behind. The
      // first map serves the business events, the second the posting settings.
      ARun.NaploKeys.insert(srcID, newID);
      ARun.NaploIDTransformation.insert(srcID, newID);
      ++FInserted[QStringLiteral("NAPLOK")];
    } catch (const zef::Exception &e) {
      FErrors << QStringLiteral("Napló \"%1\": %2").arg(name, e.Message());
    }
  }
}

// Works like CopyNaplok: search for an equal event in the target year, insert when there is none,
// and note the key either way in GazdEsemKeys. CopyNaplok must have run for the events' journals
// first, since the journal reference is translated through NaploKeys.
void TUzletievAdatImport::CopyGazdasagiEsemenyek(TRun &ARun)
{
  if (ShowInfo)
    ShowInfo(QStringLiteral("Gazdasági események importálása folyamatban..."));
  QString sql;
  QStringList pn;
  QList<Variant> pv;
  if (!AllGazdEsem) {
    sql = QStringLiteral("select GE.* from GAZDASAGIESEMENYEK GE\r\nwhere GE.GAZDASAGIESEMENY_ID in (%1)\r\norder by GE.MEGNEVEZES")
            .arg(IdList(SelectedGazdasagiEsemenyek));
  } else {
    sql = QStringLiteral("select GE.* from GAZDASAGIESEMENYEK GE where ") + SourceCondition(QStringLiteral("GE")) +
          QStringLiteral(" order by GE.MEGNEVEZES");
    pn << QStringLiteral("UZLETIEV_ID");
    pv << SourceYear();
  }
  QStringList compared{QStringLiteral("FSZJELLEG"), QStringLiteral("PERCENTMODE"), QStringLiteral("AFATIPUS"),
                       QStringLiteral("PENZNEM_ID"), QStringLiteral("NAPLOTIPUS_ID")};
  // Partner and payment mode are inserted as Null for another firm, so they may take part in the
  // comparison only within the same one.
  if (SameFirm())
    compared << QStringLiteral("PARTNER_ID") << QStringLiteral("FIZETESIMOD_ID");
  // The description is compared as text, with a null one counting as equal to an empty one. The
  // journal is part of the comparison too, so an event with the same name in another journal is
  // not taken for the same.
  QString find = QStringLiteral("select first 1 GAZDASAGIESEMENY_ID from GAZDASAGIESEMENYEK where UZLETIEV_ID = :UZLETIEV_ID "
                                "and MEGNEVEZES = :MEGNEVEZES and NAPLO_ID is not distinct from :NAPLO_ID "
                                "and coalesce(cast(LEIRAS as varchar(8000)), '') = coalesce(cast(:LEIRAS as varchar(8000)), '')");
  for (const QString &c : compared)
    find += QStringLiteral(" and %1 is not distinct from :%1").arg(c);
  for (const TRow &row : Rows(*ARun.Query(*FController, sql, pn, pv))) {
    const int srcID = row.value(QStringLiteral("GAZDASAGIESEMENY_ID")).AsInteger();
    const QString name = row.value(QStringLiteral("MEGNEVEZES")).AsString();
    try {
      // Translated before the search, because events of the target year hold target keys. If
      // journal 5 became 40, the event is both searched for and inserted with NAPLO_ID 40.
      Variant naplo = row.value(QStringLiteral("NAPLO_ID"), Variant::Null());
      if (!Blank(naplo) && ARun.NaploKeys.contains(naplo.AsInteger()))
        naplo = Variant(ARun.NaploKeys.value(naplo.AsInteger()));
      QStringList names{QStringLiteral("UZLETIEV_ID"), QStringLiteral("MEGNEVEZES"), QStringLiteral("NAPLO_ID"),
                        QStringLiteral("LEIRAS")};
      QList<Variant> values{Variant(ToBusinessYearID), Variant(name), naplo, row.value(QStringLiteral("LEIRAS"))};
      for (const QString &c : compared) {
        names << c;
        values << row.value(c, Variant::Null());
      }
      zef::TzefDataSetPtr found = ARun.Query(*FController, find, names, values);
      if (!found->IsEmpty()) {
        // Keeping the key of an event that already exists lets CopyGazdEsemTetelek add the items
        // it still lacks.
        ARun.GazdEsemKeys.insert(srcID, found->Fields(0).AsInteger());
        continue;
      }
      const int newID = int(FController->GetNextGeneratorValue(QStringLiteral("GEN_GAZDASAGIESEMENY_ID")));
      // The creation date is set to the current day and not taken from the source event.
      FController->ExecSQL(
        QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, UZLETIEV_ID, MEGNEVEZES, NAPLOTIPUS_ID, "
                       "NAPLO_ID, FSZJELLEG, PARTNER_ID, FIZETESIMOD_ID, PERCENTMODE, LEIRAS, AFATIPUS, CREATED, PENZNEM_ID) "
                       "values (:ID, :CEG, :EV, :NEV, :NT, :N, :FSZ, :P, :FM, :PM, :L, :AT, current_date, :PN)"),
        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("NEV"), QStringLiteral("NT"),
         QStringLiteral("N"), QStringLiteral("FSZ"), QStringLiteral("P"), QStringLiteral("FM"), QStringLiteral("PM"),
         QStringLiteral("L"), QStringLiteral("AT"), QStringLiteral("PN")},
        {Variant(newID), Variant(CegID), Variant(ToBusinessYearID),
         Variant(UniqueName(ARun, QStringLiteral("GAZDASAGIESEMENYEK"), name, 60)), row.value(QStringLiteral("NAPLOTIPUS_ID")),
         naplo, row.value(QStringLiteral("FSZJELLEG")),
         SameFirm() ? row.value(QStringLiteral("PARTNER_ID")) : Variant::Null(),
         SameFirm() ? row.value(QStringLiteral("FIZETESIMOD_ID")) : Variant::Null(), row.value(QStringLiteral("PERCENTMODE")),
         row.value(QStringLiteral("LEIRAS")), row.value(QStringLiteral("AFATIPUS")), row.value(QStringLiteral("PENZNEM_ID"))},
        ARun.Tr, zef::TzefTransactionEnd::deNone);
      ARun.GazdEsemKeys.insert(srcID, newID);
      ++FInserted[QStringLiteral("GAZDASAGIESEMENYEK")];
    } catch (const zef::Exception &e) {
      FErrors << QStringLiteral("Gazdasági esemény \"%1\": %2").arg(name, e.Message());
    }
  }
}

// Copies the items of the same events that CopyGazdasagiEsemenyek selected, so it must run after
// it with the choice unchanged. An item is attached to whatever event its source event was mapped
// to, whether inserted or found.
void TUzletievAdatImport::CopyGazdEsemTetelek(TRun &ARun)
{
  if (ShowInfo)
    ShowInfo(QStringLiteral("Gazdasági események tételeinek importálása folyamatban..."));
  QString sql;
  QStringList pn;
  QList<Variant> pv;
  if (!AllGazdEsem) {
    sql = QStringLiteral("select GET.* from GAZDASAGIESEMENYTETELEK GET\r\ninner join GAZDASAGIESEMENYEK GE on "
                         "(GE.GAZDASAGIESEMENY_ID = GET.GAZDASAGIESEMENY_ID)\r\nwhere GE.GAZDASAGIESEMENY_ID in (%1)\r\n"
                         "order by GET.GAZDASAGIESEMENY_ID")
            .arg(IdList(SelectedGazdasagiEsemenyek));
  } else {
    sql = QStringLiteral("select GET.* from GAZDASAGIESEMENYTETELEK GET inner join GAZDASAGIESEMENYEK GE on "
                         "(GE.GAZDASAGIESEMENY_ID = GET.GAZDASAGIESEMENY_ID) where ") +
          SourceCondition(QStringLiteral("GE")) +
          QStringLiteral(" order by GET.GAZDASAGIESEMENY_ID, GET.GAZDASAGIESEMENYTETEL_ID");
    pn << QStringLiteral("UZLETIEV_ID");
    pv << SourceYear();
  }
  const QStringList copied{QStringLiteral("AFAKULCS_ID"),        QStringLiteral("AFABONTAS_ID"),
                           QStringLiteral("ERTEK"),              QStringLiteral("T_FKVSZ"),
                           QStringLiteral("K_FKVSZ"),            QStringLiteral("GYKOD_MUNKASZAM_ID"),
                           QStringLiteral("GYKOD_KOLTSEGHELY_ID"), QStringLiteral("GYKOD_KOLTSEGVISELO_ID")};
  // An item has no name, so it counts as present when its event has one that agrees in all copied
  // columns. A repeated run therefore adds nothing for unchanged items. The search also sees rows
  // of this run, so identical items of one event arrive as one.
  QString find = QStringLiteral("select first 1 GAZDASAGIESEMENYTETEL_ID from GAZDASAGIESEMENYTETELEK where "
                                "GAZDASAGIESEMENY_ID = :GAZDASAGIESEMENY_ID");
  for (const QString &c : copied)
    find += QStringLiteral(" and %1 is not distinct from :%1").arg(c);
  // The same names and values feed both the search and the insert; the insert only adds the item's
  // own key.
  QStringList names{QStringLiteral("GAZDASAGIESEMENY_ID")};
  names << copied;
  QStringList params;
  for (const QString &n : names)
    params << u':' + n;
  const QString insert = QStringLiteral("insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, %1) values "
                                        "(:GAZDASAGIESEMENYTETEL_ID, %2)")
                           .arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
  for (const TRow &row : Rows(*ARun.Query(*FController, sql, pn, pv))) {
    const int srcEvent = row.value(QStringLiteral("GAZDASAGIESEMENY_ID")).AsInteger();
    if (!ARun.GazdEsemKeys.contains(srcEvent))
      continue; // its business event failed and is reported already
    // The first value is the key of the target event, not the source's, matching the first entry
    // in names.
    QList<Variant> values{Variant(ARun.GazdEsemKeys.value(srcEvent))};
    for (const QString &c : copied)
      values << row.value(c, Variant::Null());
    try {
      if (!ARun.Query(*FController, find, names, values)->IsEmpty())
        continue;
      // Works on copies because names is reused for the following rows. The key is appended last
      // although the statement lists it first; the parameters are matched by name.
      QStringList n2 = names;
      QList<Variant> v2 = values;
      n2 << QStringLiteral("GAZDASAGIESEMENYTETEL_ID");
      v2 << Variant(int(FController->GetNextGeneratorValue(QStringLiteral("GEN_GAZDASAGIESEMENYTETEL_ID"))));
      FController->ExecSQL(insert, n2, v2, ARun.Tr, zef::TzefTransactionEnd::deNone);
      ++FInserted[QStringLiteral("GAZDASAGIESEMENYTETELEK")];
    } catch (const zef::Exception &e) {
      // An item is identified in the message by its two account numbers, as it has no name to
      // show.
      FErrors << QStringLiteral("Gazdasági esemény tétele (%1 / %2): %3")
                   .arg(row.value(QStringLiteral("T_FKVSZ")).AsString(), row.value(QStringLiteral("K_FKVSZ")).AsString(),
                        e.Message());
    }
  }
}

// Saves the source year's settings under the target year, but with closing and opening journals
// that are valid there. ANaploCountBefore is the number of journals before the copy, and the map
// holds only journals that this run inserted.
void TUzletievAdatImport::UpdateFeladasConfig(int ANaploCountBefore, const QHash<int, int> &ANaploIDTransformation)
{
  if (!ConfigStore || Blank(SourceYear()))
    return;
  TFeladasConfig target;
  target.Load(ToBusinessYearID, *ConfigStore);
  const TZarasConfig &t = *target.ZarasConfig;
  // The target's own journal keys are remembered here, because the source's settings are what gets
  // saved over them below.
  const int kept[5] = {t.OsszevezetesNaploID, t.EredmenySzamlakNaploID, t.AdozottEredmenyNaploID, t.ZarasNaploID,
                       t.NyitasNaploID};
  TFeladasConfig source;
  source.Load(SourceYear().AsInteger(), *ConfigStore);
  TZarasConfig &z = *source.ZarasConfig;
  // The source's closing journals are taken over only when journals were copied into a year that
  // had none. Otherwise, for example when only the chart was chosen, the target keeps its own.
  if (SelectedDataTypes.Contains(TImportDataType::idtNaplo) && ANaploCountBefore == 0) {
    // A journal that this run did not insert becomes 0, so no key of the source year gets into the
    // target. With 5 mapped to 40, a setting of 5 turns into 40 and a setting of 7 into 0.
    auto translate = [&](int AID) { return ANaploIDTransformation.value(AID, 0); };
    z.OsszevezetesNaploID = translate(z.OsszevezetesNaploID);
    z.EredmenySzamlakNaploID = translate(z.EredmenySzamlakNaploID);
    z.AdozottEredmenyNaploID = translate(z.AdozottEredmenyNaploID);
    z.ZarasNaploID = translate(z.ZarasNaploID);
  } else {
    z.OsszevezetesNaploID = kept[0];
    z.EredmenySzamlakNaploID = kept[1];
    z.AdozottEredmenyNaploID = kept[2];
    z.ZarasNaploID = kept[3];
  }
  // The opening journal stays the target's in both cases and is never translated.
  z.NyitasNaploID = kept[4];
  // Writes the object loaded from the source, so the settings not replaced above arrive with the
  // source year's values.
  source.Save(ToBusinessYearID, *ConfigStore);
}
