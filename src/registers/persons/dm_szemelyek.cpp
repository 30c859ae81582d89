/*
 * Serves a firm's persons as a master list with five detail queries that follow its SZEMELY_ID,
 * plus one free-standing lookup of language degrees. Build wires everything once per instance:
 * SQL, written columns, event handlers, master links and the named data sources that windows look
 * up. The details and the lookup work in the list's transaction, so changes to a person and to its
 * details are committed together. The period methods work on the version query, where a null
 * ERV_TOL marks the initial period and a date marks a later one. Several handlers wrap the one set
 * before them, so the order of assignment matters.
 */
#include "dm_szemelyek.h"

#include "registers/simpleregister.h"

#include "common/firmconfig.h"

#include "zef/common/datetime.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

// Points to the first module built: Build sets it only while it is null, and the destructor clears
// it only for that same instance.
QObject *dm_SZEMELYEK = nullptr;

namespace {

// Each person is joined to one version, the one with the latest ERV_TOL; "nulls last" means the
// initial version is taken only when no dated one exists. With versions null, 2022-01-01 and
// 2024-01-01 the name comes from 2024-01-01, and a start date in the future wins just the same.
// The left join keeps a person without versions, with a null NEV. The text ends in a blank because
// a where clause is appended to it.
const char *const kPersons =
    "select S.SZEMELY_ID, S.CEG_ID, S.SZEMELYKOD, S.ADOAZONOSITO, S.ADOSZAM, S.TAJSZAM, S.SZUL_ORSZAG_ID, S.SZUL_IDO, "
    "S.SZUL_HELY, S.ANY_CSALADINEV, S.ANY_UTONEV1, S.ANY_UTONEV2, S.NEME, S.TELEFON1, S.TELEFON2, S.TELEFON3, "
    "S.TELEFAX, S.EMAIL, S.FENYKEP, S.MEGJEGYZES, S.TOROLT, V.SZEMELYVER_ID, V.ERV_TOL, V.NEV "
    "from SZEMELYEK S "
    "left join SZEMELYEK_VER V on V.SZEMELYVER_ID = (select first 1 V2.SZEMELYVER_ID from SZEMELYEK_VER V2 "
    "  where V2.SZEMELY_ID = S.SZEMELY_ID order by V2.ERV_TOL desc nulls last) ";

// The columns of SZEMELYEK itself; SZEMELYVER_ID, ERV_TOL and NEV are left out because they belong
// to the joined version. A column added here belongs in kPersons as well, or the list has no field
// for it. Names are split at single blanks, so each literal but the last must end with one, or two
// names would run together.
QStringList PersonColumns()
{
  return QStringLiteral("SZEMELY_ID CEG_ID SZEMELYKOD ADOAZONOSITO ADOSZAM TAJSZAM SZUL_ORSZAG_ID SZUL_IDO SZUL_HELY "
                        "ANY_CSALADINEV ANY_UTONEV1 ANY_UTONEV2 NEME TELEFON1 TELEFON2 TELEFON3 TELEFAX EMAIL FENYKEP "
                        "MEGJEGYZES TOROLT")
      .split(u' ');
}

// The version columns that are written. The detail's "select V.*" also reads NEV, which is absent
// here and therefore must not be required.
QStringList VersionColumns()
{
  return QStringLiteral("SZEMELYVER_ID SZEMELY_ID ERV_TOL TITULUS_ID CSALADINEV UTONEV1 UTONEV2 SZUL_CSALADINEV "
                        "SZUL_UTONEV1 SZUL_UTONEV2 TULTARSAK_ADOSZ OSTERMELOIGAZOLVANY CSALADIGAZDNYILVSZAM "
                        "ALLAMPOLGARSAG_ID ORSZAG_ID IRSZAM HELYSEG UTCA KOZTERJELLEG_ID HAZSZAM EPULET LEPCSOHAZ "
                        "EMELET AJTO L_ORSZAG_ID L_IRSZAM L_HELYSEG L_UTCA L_KOZTERJELLEG_ID L_HAZSZAM L_EPULET "
                        "L_LEPCSOHAZ L_EMELET L_AJTO")
      .split(u' ');
}

// The relation conditions both person lists offer, on SZEMELY_ID of the alias S.
struct TJogvCondition
{
  const char *Name;
  const char *SQL;
};
// Dates are compared by year only. With CURRENT_YEAR 2024, a relation from 2020-03-01 to
// 2024-01-15 passes JOGV_ACTIVE, JOGV_KILEPETTEK and JOGV_IDENKILEPETTEK; one from 2020 that ended
// in 2023 passes only JOGV_KILEPETTEK. Using exists instead of a join keeps a person with several
// relations on one row.
const TJogvCondition kJogvConditions[] = {
    {"JOGV_ACTIVE",
     "(exists (select 1 from JOGVISZONYOK J where J.SZEMELY_ID = S.SZEMELY_ID and extract(year from J.JOGV_KEZDETE) <= "
     ":CURRENT_YEAR and (J.JOGV_VEGE is null or extract(year from J.JOGV_VEGE) >= :CURRENT_YEAR)))"},
    {"JOGV_EVBELEPETTEK",
     "(exists (select 1 from JOGVISZONYOK J where J.SZEMELY_ID = S.SZEMELY_ID and extract(year from J.JOGV_KEZDETE) = "
     ":CURRENT_YEAR))"},
    {"JOGV_KILEPETTEK", "(exists (select 1 from JOGVISZONYOK J where J.SZEMELY_ID = S.SZEMELY_ID and J.JOGV_VEGE is not null))"},
    {"JOGV_IDENKILEPETTEK",
     "(exists (select 1 from JOGVISZONYOK J where J.SZEMELY_ID = S.SZEMELY_ID and extract(year from J.JOGV_VEGE) = "
     ":CURRENT_YEAR))"}};

// Lets a post go through while the named fields are empty, because they are read from a joined
// table or filled in elsewhere. A name the dataset lacks is skipped, so one list of names can
// serve several queries, as it does for bank accounts, exams and schools.
void relaxRequired(zef::TzefDataSet &ADS, std::initializer_list<const char *> ANames)
{
  for (const char *n : ANames)
    if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(n)))
      f->Required = false;
}

// The captions the detail grids take their columns from; keys and the person are hidden.
void LabelDetail(zef::TzefDataSet &ADS)
{
  // Matched on the exact field name; a field that is neither a key nor listed here keeps the label
  // it had. The labels are read as UTF-8 for their accented letters.
  static const std::pair<const char *, const char *> labels[] = {
      {"JOGV_KEZDETE", "Kezdete"}, {"PROBAIDO_VEGE", "Próbaidő vége"}, {"FELMONDAS_DATUMA", "Felmondás dátuma"},
      {"JOGV_VEGE", "Vége"}, {"ERV_TOL", "Hatályos"}, {"KEZDETE", "Kezdete"}, {"VEGE", "Vége"},
      {"MEGNEVEZES", "Megnevezés"}, {"BANK", "Bank"}, {"BANKSZAMLASZAM_GIRO", "Bankszámlaszám"},
      {"BANKSZAMLASZAM_IBAN", "IBAN"}, {"SWIFTCODE", "SWIFT kód"}, {"NYELV_MEGNEV", "Nyelv"},
      {"NYELVFOK_MEGNEV", "Nyelvfokozat"}, {"VIZSGADATUM", "Vizsga dátuma"}, {"BIZONYITVANYSZAM", "Bizonyítvány száma"},
      {"TIPUS", "Típus"}, {"ISKOLA", "Iskola"}, {"BIZONYITVANYSZAMA", "Bizonyítvány száma"},
      {"BIZDATUM", "Bizonyítvány dátuma"}, {"ISKVEG_MEGNEV", "Végzettség"}, {"TAGOZAT_MEGNEV", "Tagozat"},
      {"OKJ_MEGNEV", "Szakképesítés"}, {"OKJ", "OKJ szám"}};
  for (int i = 0; i < ADS.FieldCount(); ++i) {
    zef::TzefField &f = ADS.Fields(i);
    const QString n = f.FieldName();
    // Tested before the labels, so a key never gets a caption. NYELV_ID is hidden, for example,
    // while NYELV_MEGNEV stays and carries the readable name.
    if (n.endsWith(QLatin1String("_ID"))) {
      f.Visible = false;
      continue;
    }
    for (const auto &[field, label] : labels)
      if (n == QLatin1String(field))
        f.SetDisplayLabel(QString::fromUtf8(label));
  }
}

} // namespace

// The query passed in must have the persons table under the alias S and must be able to supply the
// CURRENT_YEAR parameter, which is not set here.
void AddJogviszonyConditions(zef::TzefFiredacQuery &AQuery)
{
  for (const TJogvCondition &c : kJogvConditions)
    AQuery.Conditions().Add(QString::fromLatin1(c.Name), QString::fromLatin1(c.SQL), false);
}

// The where clause keeps out persons of other firms and those flagged as deleted. Both
// constructors must use the same text, or the list would depend on how the module was created.
Tdm_SZEMELYEK::Tdm_SZEMELYEK(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_SZEMELYEK"), QStringLiteral("uds_SZEMELYEK"),
                              QString::fromUtf8(kPersons) + QStringLiteral("where S.CEG_ID = :CURRENT_CEG_ID and S.TOROLT = 0 order by V.NEV"),
                              QStringLiteral("SZEMELY_ID"))
{
  Build();
}

// Takes the database controller from the caller; the details pick up the same one from the list's
// query in Detail.
Tdm_SZEMELYEK::Tdm_SZEMELYEK(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_SZEMELYEK"), QStringLiteral("uds_SZEMELYEK"),
                              QString::fromUtf8(kPersons) + QStringLiteral("where S.CEG_ID = :CURRENT_CEG_ID and S.TOROLT = 0 order by V.NEV"),
                              QStringLiteral("SZEMELY_ID"), AController)
{
  Build();
}

// The links are cut in the body, while the list still exists. The members then go in reverse order
// of declaration, so the detail queries are destroyed before FQuery, whose transaction they point
// to. FFokozat is not in the loop because it has no master.
Tdm_SZEMELYEK::~Tdm_SZEMELYEK()
{
  // The details follow the list: they go first.
  for (auto *d : {FVer.get(), FJogviszony.get(), FBank.get(), FNyelv.get(), FIskola.get()})
    if (d)
      d->SetMasterSource(nullptr, QString());
  if (dm_SZEMELYEK == this)
    dm_SZEMELYEK = nullptr;
}

// Makes a closed query that borrows the list's controller, common parameters and transaction.
// FQuery owns that transaction, so a detail must not outlive it. The table, written columns, key
// and generator are not set here; editable details get them from SetupSimpleRegister.
std::unique_ptr<zef::TzefFiredacQuery> Tdm_SZEMELYEK::Detail(const QString &AName, const QString &ASQL, const QString &AKey)
{
  auto q = std::make_unique<zef::TzefFiredacQuery>(AName, FQuery.Query->Controller());
  q->SetCommonParams(FQuery.Query->CommonParams());
  q->SetSQL(ASQL);
  q->KeyFields = AKey;
  q->Transaction = FQuery.Transaction.get();
  q->UpdateTransaction = FQuery.Transaction.get();
  return q;
}

// The list is set up first because the details link to it. Each wrapping handler must be assigned
// after the SetupSimpleRegister call on the same query, so that it captures what that call may
// have set.
void Tdm_SZEMELYEK::Build()
{
  zef::TzefFiredacQuery &p = *FQuery.Query;
  SetupSimpleRegister(p, {QStringLiteral("SZEMELYEK"), PersonColumns(), {QStringLiteral("SZEMELY_ID")},
                          QStringLiteral("GEN_SZEMELY_ID"), true});
  // A person leaves the list by its flag; its history stays.
  p.SetSQLDelete(QStringLiteral("update SZEMELYEK set TOROLT = 1 where SZEMELY_ID = :OLD_SZEMELY_ID"));
  // Re-reads a single row by its key, with the same select as the list so that the joined name is
  // refreshed too.
  p.SetSQLFetchRow(QString::fromUtf8(kPersons) + QStringLiteral("where S.SZEMELY_ID = :OLD_SZEMELY_ID"));
  AddJogviszonyConditions(p);
  // The capture takes the old handler before the assignment replaces it, so the earlier work still
  // runs first. Opening the list also opens the degree lookup unless it is open already.
  p.AfterOpen = [prev = p.AfterOpen, this](zef::TzefDataSet &ADS) {
    if (prev)
      prev(ADS);
    relaxRequired(ADS, {"TOROLT", "SZEMELYVER_ID", "ERV_TOL", "NEV"});
    if (FFokozat && !FFokozat->Active())
      FFokozat->Open();
  };
  // A null flag would fail the list's test S.TOROLT = 0, so a new person starts with an explicit
  // 0.
  p.OnNewRecord = [prev = p.OnNewRecord](zef::TzefDataSet &ADS) {
    if (prev)
      prev(ADS);
    ADS.FieldByName(QStringLiteral("TOROLT")).SetValue(Variant(int16_t(0)));
  };
  ds_SZEMELYEK = new zef::TzefDataSource(&p, this);
  ds_SZEMELYEK->setObjectName(QStringLiteral("ds_SZEMELYEK"));

  // Latest version first and the initial one last, which is also the order PeriodTexts returns.
  FVer = Detail(QStringLiteral("uds_SZEMELYVER"),
                QStringLiteral("select V.* from SZEMELYEK_VER V where V.SZEMELY_ID = :SZEMELY_ID order by V.ERV_TOL desc nulls last"),
                QStringLiteral("SZEMELYVER_ID"));
  SetupSimpleRegister(*FVer, {QStringLiteral("SZEMELYEK_VER"), VersionColumns(), {QStringLiteral("SZEMELYVER_ID")},
                              QStringLiteral("GEN_SZEMELYVER_ID"), false});
  FVer->AfterOpen = [prev = FVer->AfterOpen](zef::TzefDataSet &ADS) {
    if (prev)
      prev(ADS);
    relaxRequired(ADS, {"SZEMELY_ID", "NEV"});
  };
  // The new version takes its person from the list's current record, so the list must stand on the
  // right person when a version is added.
  FVer->OnNewRecord = [prev = FVer->OnNewRecord, this](zef::TzefDataSet &ADS) {
    if (prev)
      prev(ADS);
    ADS.FieldByName(QStringLiteral("SZEMELY_ID")).SetValue(FQuery.Query->FieldByName(QStringLiteral("SZEMELY_ID")).Value());
    ADS.FieldByName(QStringLiteral("ORSZAG_ID")).SetValue(Variant(14));
  };
  // The list shows the current version's name: it is read again after a version is saved.
  FVer->AfterPost = [this](zef::TzefDataSet &) {
    // The person's row is left alone while it is itself being inserted or edited, so that
    // re-reading does not disturb unsaved values.
    zef::TzefFiredacQuery &list = *FQuery.Query;
    if (list.Active() && !list.IsEmpty() && !list.IsEditing())
      list.RefreshRecord();
  };
  FVer->SetMasterSource(&p, QStringLiteral("SZEMELY_ID"));
  ds_SZEMELYVER = new zef::TzefDataSource(FVer.get(), this);
  ds_SZEMELYVER->setObjectName(QStringLiteral("ds_SZEMELYVER"));

  // Employment relations: only those with a version, with their latest one.
  FJogviszony = Detail(
      QStringLiteral("uds_JOGVISZONYOK"),
      QStringLiteral("select J.JOGVISZONY_ID, J.SZEMELY_ID, J.JOGV_KEZDETE, J.PROBAIDO_VEGE, J.FELMONDAS_DATUMA, J.JOGV_VEGE, "
                     "JV.ERV_TOL, JV.MEGNEVEZES from JOGVISZONYOK J "
                     "join JOGVISZONYOK_VER JV on JV.JOGVISZONYVER_ID = (select first 1 X.JOGVISZONYVER_ID from JOGVISZONYOK_VER X "
                     "  where X.JOGVISZONY_ID = J.JOGVISZONY_ID order by X.ERV_TOL desc nulls last) "
                     "where J.SZEMELY_ID = :SZEMELY_ID order by J.JOGV_KEZDETE desc"),
      QStringLiteral("JOGVISZONY_ID"));

  // The newest account comes first; accounts with the same start date are ordered by name.
  FBank = Detail(QStringLiteral("uds_BANKSZAMLAK"),
                 QStringLiteral("select B.* from SZEMELYBANKOK B where B.SZEMELY_ID = :SZEMELY_ID order by B.KEZDETE desc, B.MEGNEVEZES"),
                 QStringLiteral("SZEMELYBANK_ID"));
  SetupSimpleRegister(*FBank, {QStringLiteral("SZEMELYBANKOK"),
                               QStringLiteral("SZEMELYBANK_ID SZEMELY_ID KEZDETE VEGE MEGNEVEZES BANK BANKSZAMLASZAM_GIRO "
                                              "BANKSZAMLASZAM_IBAN SWIFTCODE").split(u' '),
                               {QStringLiteral("SZEMELYBANK_ID")}, QStringLiteral("GEN_SZEMELYBANK_ID"), false});

  // An exam without a degree is listed too (the degree is optional in the dialog).
  FNyelv = Detail(QStringLiteral("uds_NYELVVIZSGAK"),
                  QStringLiteral("select N.*, NY.MEGNEVEZES as NYELV_MEGNEV, F.MEGNEVEZES as NYELVFOK_MEGNEV "
                                 "from SZEMELYNYELVEK N join NYELVEK NY on NY.NYELV_ID = N.NYELV_ID "
                                 "left join NYELVFOKOZATOK F on F.NYELVFOKOZAT_ID = N.NYELVFOKOZAT_ID "
                                 "where N.SZEMELY_ID = :SZEMELY_ID order by N.VIZSGADATUM desc"),
                  QStringLiteral("SZEMELYNYELV_ID"));
  // Only the ids of the language and the degree are written; NYELV_MEGNEV and NYELVFOK_MEGNEV come
  // from the joined tables.
  SetupSimpleRegister(*FNyelv, {QStringLiteral("SZEMELYNYELVEK"),
                                QStringLiteral("SZEMELYNYELV_ID SZEMELY_ID NYELV_ID NYELVFOKOZAT_ID VIZSGADATUM BIZONYITVANYSZAM").split(u' '),
                                {QStringLiteral("SZEMELYNYELV_ID")}, QStringLiteral("GEN_SZEMELYNYELV_ID"), false});

  // A school without an end date comes first, then the latest end. SZAKKEPESITES_ID refers to
  // OKJKEPESITES_ID, a key with a different name. The lookups are left joins, so a row with none
  // of the three ids set is still listed.
  FIskola = Detail(QStringLiteral("uds_OKTATAS"),
                   QStringLiteral("select I.*, V.MEGNEVEZES as ISKVEG_MEGNEV, T.MEGNEVEZES as TAGOZAT_MEGNEV, "
                                  "cast(O.MEGNEVEZES as varchar(80)) as OKJ_MEGNEV, cast(O.OKJ as varchar(23)) as OKJ "
                                  "from SZEMELYISKOLAK I left join ISKVEGZETTSEGEK V on V.ISKVEGZETTSEG_ID = I.ISKVEGZETTSEG_ID "
                                  "left join TAGOZATOK T on T.TAGOZAT_ID = I.TAGOZAT_ID "
                                  "left join OKJKEPESITESEK O on O.OKJKEPESITES_ID = I.SZAKKEPESITES_ID "
                                  "where I.SZEMELY_ID = :SZEMELY_ID order by I.VEGE desc nulls first"),
                   QStringLiteral("SZEMELYISKOLA_ID"));
  SetupSimpleRegister(*FIskola, {QStringLiteral("SZEMELYISKOLAK"),
                                 QStringLiteral("SZEMELYISKOLA_ID SZEMELY_ID TIPUS ISKOLA KEZDETE VEGE BIZONYITVANYSZAMA BIZDATUM "
                                                "ISKVEGZETTSEG_ID TAGOZAT_ID SZAKKEPESITES_ID").split(u' '),
                                 {QStringLiteral("SZEMELYISKOLA_ID")}, QStringLiteral("GEN_SZEMELYISKOLA_ID"), false});

  for (zef::TzefFiredacQuery *d : {FBank.get(), FNyelv.get(), FIskola.get()}) {
    // Reading the row again after a post brings the joined names in line with the ids just saved.
    d->RefreshAfterPost = true;
    d->AfterOpen = [prev = d->AfterOpen](zef::TzefDataSet &ADS) {
      if (prev)
        prev(ADS);
      relaxRequired(ADS, {"SZEMELY_ID", "NYELV_MEGNEV", "NYELVFOK_MEGNEV", "ISKVEG_MEGNEV", "TAGOZAT_MEGNEV", "OKJ_MEGNEV", "OKJ"});
    };
    d->OnNewRecord = [prev = d->OnNewRecord, this](zef::TzefDataSet &ADS) {
      if (prev)
        prev(ADS);
      ADS.FieldByName(QStringLiteral("SZEMELY_ID")).SetValue(FQuery.Query->FieldByName(QStringLiteral("SZEMELY_ID")).Value());
    };
  }
  // No handler was assigned to this query earlier in Build, so there is none to keep.
  FJogviszony->AfterOpen = [](zef::TzefDataSet &ADS) { LabelDetail(ADS); };
  // Wraps the handler from the loop above. On opening, the earlier set-up runs first, then the
  // required flags are relaxed, then the captions are set.
  for (zef::TzefFiredacQuery *d : {FBank.get(), FNyelv.get(), FIskola.get()})
    d->AfterOpen = [prev = d->AfterOpen](zef::TzefDataSet &ADS) {
      if (prev)
        prev(ADS);
      LabelDetail(ADS);
    };
  for (zef::TzefFiredacQuery *d : {FJogviszony.get(), FBank.get(), FNyelv.get(), FIskola.get()})
    d->SetMasterSource(&p, QStringLiteral("SZEMELY_ID"));
  // The object names are what the list window's segments refer to, "ds_BANKSZAMLAK" for example,
  // so a name changed here must be changed there too. The parent must stay this module, because
  // Tfrm_SZEMELYEK::DataModule finds the module as the parent of a data source.
  ds_JOGVISZONYOK = new zef::TzefDataSource(FJogviszony.get(), this);
  ds_BANKSZAMLAK = new zef::TzefDataSource(FBank.get(), this);
  ds_NYELVVIZSGAK = new zef::TzefDataSource(FNyelv.get(), this);
  ds_OKTATAS = new zef::TzefDataSource(FIskola.get(), this);
  ds_JOGVISZONYOK->setObjectName(QStringLiteral("ds_JOGVISZONYOK"));
  ds_BANKSZAMLAK->setObjectName(QStringLiteral("ds_BANKSZAMLAK"));
  ds_NYELVVIZSGAK->setObjectName(QStringLiteral("ds_NYELVVIZSGAK"));
  ds_OKTATAS->setObjectName(QStringLiteral("ds_OKTATAS"));

  // The same rows serve every person, so this query gets no master source.
  FFokozat = Detail(QStringLiteral("uds_NYELVFOKOZATOK"),
                    QStringLiteral("select NYELVFOKOZAT_ID, MEGNEVEZES from NYELVFOKOZATOK order by MEGNEVEZES"),
                    QStringLiteral("NYELVFOKOZAT_ID"));
  ds_NYELVFOKOZATOK = new zef::TzefDataSource(FFokozat.get(), this);
  ds_NYELVFOKOZATOK->setObjectName(QStringLiteral("ds_NYELVFOKOZATOK"));
  if (!dm_SZEMELYEK)
    dm_SZEMELYEK = this;
}

// A null or empty start gives the initial period's text; 2024-03-01 gives "2024.03.01.", with the
// closing dot.
QString Tdm_SZEMELYEK::PeriodText(const Variant &AErvTol)
{
  if (AErvTol.IsNull() || AErvTol.IsEmpty())
    return KezdoIdoszak();
  return AErvTol.AsDateTime().ToQDate().toString(QStringLiteral("yyyy.MM.dd."));
}

// Walks the live version query, so although the method is const it moves that query's cursor and
// has to put it back. A closed query gives an empty list.
QStringList Tdm_SZEMELYEK::PeriodTexts() const
{
  QStringList texts;
  zef::TzefFiredacQuery &v = *FVer;
  if (!v.Active())
    return texts;
  const int at = v.RecNo();
  // Keeps bound controls from following the cursor through the versions. The position is restored
  // before they are enabled again, and only if there was a record to return to.
  v.DisableControls();
  for (v.First(); !v.Eof(); v.Next())
    texts << PeriodText(v.FieldByName(QStringLiteral("ERV_TOL")).Value());
  if (at > 0)
    v.SetRecNo(at);
  v.EnableControls();
  return texts;
}

// Acts only while the person is being inserted and no version is in edit, so a repeated call with
// the version still open adds nothing. The version's OnNewRecord here sets no ERV_TOL, and a null
// start is what makes it the initial period.
void Tdm_SZEMELYEK::InsertInitialVersion()
{
  zef::TzefFiredacQuery &v = *FVer;
  if (FQuery.Query->State() != zef::TDataSetState::dsInsert || v.IsEditing())
    return;
  AppendDetailBeforeMasterPost(v);
}

void Tdm_SZEMELYEK::SzemelyAddPeriod(int ASzemelyID, const QDate &AStartDate)
{
  zef::TzefFiredacQuery &v = *FVer;
  zef::TzefDatabaseController *c = FQuery.Query->Controller();
  // Stands outside the try block so that its error reaches the caller. Running in the shared
  // transaction lets the version query see the new period before anything is committed.
  c->ExecSQL(QStringLiteral("execute procedure SP_SZEMELY_ADD_PERIOD(:IN_SZEMELY_ID, :IN_ERV_TOL)"),
             {QStringLiteral("IN_SZEMELY_ID"), QStringLiteral("IN_ERV_TOL")},
             {Variant(ASzemelyID), Variant(zef::TDateTime::FromQDate(AStartDate))}, FQuery.Transaction.get(),
             zef::TzefTransactionEnd::deNone);
  // Both values are taken before the post and the refresh can move the cursor or end the edit. A
  // null key means there is no version to return to.
  const bool wasEditing = v.IsEditing();
  const Variant before = v.Active() && !v.IsEmpty() ? v.FieldByName(QStringLiteral("SZEMELYVER_ID")).Value() : Variant::Null();
  try {
    if (wasEditing)
      v.Post();
    v.Refresh();
    // A start date that is not found raises EAbort only to reach the same recovery as a failed
    // post or refresh.
    if (!v.Locate(QStringLiteral("ERV_TOL"), Variant(zef::TDateTime::FromQDate(AStartDate))))
      ZEF_RAISE(zef::EAbort, QString());
  } catch (const std::exception &) {
    // Back on the version it stood on; the period exists in the database anyway.
    try {
      // Still in edit here means the post did not go through; the values are cancelled so that the
      // cursor can move, and Edit then reopens the version.
      if (v.IsEditing())
        v.Cancel();
      if (!before.IsNull())
        v.Locate(QStringLiteral("SZEMELYVER_ID"), before);
      if (wasEditing)
        v.Edit();
    } catch (const std::exception &) {
    }
  }
}

// The refusals come before the question, and an open edit is cancelled only after a yes, so
// answering no leaves unsaved values as they were. The deletion belongs to the shared transaction
// and is committed with the rest.
bool Tdm_SZEMELYEK::DeletePeriod()
{
  zef::TzefFiredacQuery &v = *FVer;
  if (!v.Active() || v.IsEmpty())
    return false;
  const Variant tol = v.FieldByName(QStringLiteral("ERV_TOL")).Value();
  if (tol.IsNull() || tol.IsEmpty()) {
    zef::ShowMessageOK(QStringLiteral("A kezdő időszak nem törölhető!"), zef::TzefDialogKind::dkWarning);
    return false;
  }
  if (!zef::AskYesNo(QStringLiteral("Valóban törölni akarja?")))
    return false;
  if (v.IsEditing())
    v.Cancel();
  v.Delete();
  return true;
}
