/*
 * Posts fixed-asset items to the ledger, either the items of one operation (FeladasEgyedi) or a
 * filtered batch (FeladasCsoportos). Tdm_FeladasBefeszk opens the queries; TBefeszkFeladas checks
 * each row and builds entry, item group, economic-event group and line through the base class. The
 * inserts run once the rows have been read, and MarkPosted then ties the source items to their
 * lines using FUpdates. Queries, inserts and marks have to share one transaction. The single run
 * raises on the first bad row, the batch logs it and goes on.
 */
#include "befeszkfeladas.h"

#include "common/firmconfig.h"
#include "shell/arfolyamcache.h"
#include "shell/dm_datacommon.h"
#include "shell/shellsql.h"
#include "zef/common/dialogs.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::Currency;
using zef::Variant;

namespace {

// Being noreturn, it lets callers go on as if the condition had been met: GetEszkozArfolyam reads
// the found rate after it without another test.
[[noreturn]] void Refuse(const QString &AText)
{
  ZEF_RAISE(EORVENAException, AText);
}

QString DateText(const QDate &ADate) { return ADate.toString(QStringLiteral("yyyy.MM.dd.")); }

Variant F(zef::TzefDataSet &ADataSet, const char *AName)
{
  return ADataSet.FieldByName(QString::fromLatin1(AName)).Value();
}

// A null field gives an invalid QDate, which sorts before each valid date.
QDate FDate(zef::TzefDataSet &ADataSet, const char *AName)
{
  const zef::TzefField &f = ADataSet.FieldByName(QString::fromLatin1(AName));
  return f.IsNull() ? QDate() : f.AsDateTime().ToQDate();
}

// Null counts as zero, and AddItem treats such an item as one without an amount.
Currency FMoney(zef::TzefDataSet &ADataSet, const char *AName)
{
  const zef::TzefField &f = ADataSet.FieldByName(QString::fromLatin1(AName));
  return f.IsNull() ? Currency() : f.AsCurrency();
}

// An account number of blanks counts as missing, in line with the trimming in
// AddKonyvelestetelItem.
bool FEmpty(zef::TzefDataSet &ADataSet, const char *AName)
{
  const zef::TzefField &f = ADataSet.FieldByName(QString::fromLatin1(AName));
  return f.IsNull() || f.AsString().trimmed().isEmpty();
}

// Turns an unset filter into a database null, so the statement gets a value for each of its
// parameters.
Variant Opt(const Variant &AValue) { return AValue.IsEmpty() ? Variant::Null() : AValue; }

// Both runs share these texts: FeladasEgyedi raises them, FeladasCsoportos writes them to the log.
const QString kJovobeni = QStringLiteral("Nem könyvelhet jövőbeni tételeket.");
const QString kDeviza = QStringLiteral("Az üzleti év devizája nem egyezik az eszköz könyvelési devizájával.");
const QString kFksz = QStringLiteral("Az eszközhöz nincsennek főkönyvi számok megadva az adott üzleti évhez.");
const QString kNincsEv = QStringLiteral("A megadott üzleti év nem található.");

} // namespace

// ---- the queries ------------------------------------------------------------------------------

Tdm_FeladasBefeszk::Tdm_FeladasBefeszk(zef::TzefDatabaseController *AController)
    : FController(AController), Ftr_Local(AController->CreateTransaction(QStringLiteral("tr_Local")))
{
  // The default until a run chooses; FeladasEgyedi may point Transaction at one of the caller's.
  Transaction = Ftr_Local.get();
}

Tdm_FeladasBefeszk::~Tdm_FeladasBefeszk()
{
  // Only the module's own transaction is rolled back. One lent by a caller is left for that caller
  // to end.
  if (FController->IsTransactionActive(Ftr_Local.get()))
    FController->RollbackTransaction(Ftr_Local.get(), false);
}

zef::TzefDataSetPtr Tdm_FeladasBefeszk::Named(const QString &AName, const QStringList &ANames,
                                               const QList<Variant> &AValues)
{
  const QString sql = ShellSQLStore().GetSQL(AName);
  if (sql.isEmpty())
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Named statement not found: ") + AName);
  // Starts the transaction on first use and joins it when it is running, so the queries of a run
  // and its later writes belong together.
  if (!FController->IsTransactionActive(Transaction))
    FController->StartTransaction(Transaction);
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(sql, ANames, AValues, Transaction);
  ds->First();
  return ds;
}

// Passes deNone, leaving the end of the transaction to the caller. It starts none itself, so it
// belongs after a query that went through Named.
void Tdm_FeladasBefeszk::ExecNamed(const QString &AName, const QStringList &ANames, const QList<Variant> &AValues)
{
  FController->ExecSQL(ShellSQLStore().GetSQL(AName), ANames, AValues, Transaction, zef::TzefTransactionEnd::deNone);
}

void Tdm_FeladasBefeszk::OpenUzletiEv(int AUzletiEvID)
{
  uds_UzletiEv = Named(QStringLiteral("Feladas\\befeszkfeladas_uzletiev"), {QStringLiteral("UZLETIEV_ID")},
                       {Variant(AUzletiEvID)});
}

// Once this returns, the year and the items have at least one row, so the caller can read the
// year's fields at once. The list of earlier items may be empty.
void Tdm_FeladasBefeszk::OpenEgyedi(int AMuveletID, int AUzletiEvID, int ADevkerID, const QDate &ADatum)
{
  OpenUzletiEv(AUzletiEvID);
  if (uds_UzletiEv->IsEmpty())
    Refuse(kNincsEv);
  uds_TetelEgyedi = Named(QStringLiteral("Feladas\\befeszkfeladas_egyedi"),
                          {QStringLiteral("MUVELET_ID"), QStringLiteral("UZLETIEV_ID"), QStringLiteral("DEVKER_ID"),
                           QStringLiteral("DATUM")},
                          {Variant(AMuveletID), Variant(AUzletiEvID), Variant(ADevkerID),
                           Variant(zef::TDateTime::FromQDate(ADatum))});
  if (uds_TetelEgyedi->IsEmpty())
    Refuse(QStringLiteral("A megadott művelet azonosítóhoz nem találhatóak tételek."));
  uds_TetelElozo =
      Named(QStringLiteral("Feladas\\befeszkfeladas_elozo"), {QStringLiteral("MUVELET_ID")}, {Variant(AMuveletID)});
}

// Refuses an unknown year, but not an empty selection: the batch then just has no rows to go
// through. The filters passed through Opt are optional, the dates and identifiers are not.
void Tdm_FeladasBefeszk::OpenCsoportos(int ACegID, int ADevkerID, int AUzletiEvID, const Variant &ATipusID,
                                       const Variant &ACsoportID, const Variant &ALeltariszamTol,
                                       const Variant &ALeltariszamIg, const Variant &ATranzakcioID,
                                       const QDate &ADatumTol, const QDate &ADatumIg)
{
  OpenUzletiEv(AUzletiEvID);
  if (uds_UzletiEv->IsEmpty())
    Refuse(kNincsEv);
  uds_TetelCsop = Named(
      QStringLiteral("Feladas\\befeszkfeladas_csop"),
      {QStringLiteral("DEVKER_ID"), QStringLiteral("UZLETIEV_ID"), QStringLiteral("CURRENT_CEG_ID"),
       QStringLiteral("TIPUS_ID"), QStringLiteral("CSOPORT_ID"), QStringLiteral("LELTARI_SZAMTOL"),
       QStringLiteral("LELTARI_SZAMIG"), QStringLiteral("TRANZAKCIO_ID"), QStringLiteral("DATUMTOL"),
       QStringLiteral("DATUMIG")},
      {Variant(ADevkerID), Variant(AUzletiEvID), Variant(ACegID), Opt(ATipusID), Opt(ACsoportID), Opt(ALeltariszamTol),
       Opt(ALeltariszamIg), Opt(ATranzakcioID), Variant(zef::TDateTime::FromQDate(ADatumTol)),
       Variant(zef::TDateTime::FromQDate(ADatumIg))});
}

// ---- the posting ----------------------------------------------------------------------------

TBefeszkFeladas::TBefeszkFeladas(zef::TzefDatabaseController *AController)
    : TCustomFokonyviFeladas(AController), FDM(std::make_unique<Tdm_FeladasBefeszk>(AController))
{
  FeladasType = TFokonyviFeladasType::ffBefEszk;
  // The base class and the data module must work in the same transaction, or the lines and the
  // marks pointing at them could part.
  SetTransaction(FDM->tr_Local());
  AutoTransaction = false;
  // These four hooks hold the contact with the settings and the user. The code tests each one
  // before calling it, so an empty hook is allowed.
  ArfolyamDevKer = [] { return TFirmConfig::Instance().CurrentFirmArfolyamDevKer; };
  ShowInformation = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkInformation); };
  ShowWarning = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkWarning); };
  PickArfolyam = [](int APenznemID, const QDate &ADatum) {
    Variant rate;
    // No data module, a selection that was not completed and a null rate all come back as no rate,
    // which GetEszkozArfolyam refuses.
    if (dm_DataCommon && dm_DataCommon->SelectArfolyam(APenznemID, zef::TDateTime::FromQDate(ADatum), rate) &&
        !rate.IsNull())
      return std::optional<Currency>(rate.AsCurrency());
    return std::optional<Currency>();
  };
}

TBefeszkFeladas::~TBefeszkFeladas() = default;

int TBefeszkFeladas::DevKer() const
{
  const Variant v = ArfolyamDevKer ? ArfolyamDevKer() : Variant::Null();
  // An unset value becomes 0, and that is also what the queries and the rate cache are then given.
  return v.IsNull() || v.IsEmpty() ? 0 : v.AsInteger();
}

// Looks for the rate in the cache, then in the database, and asks the user last. It returns a rate
// or raises, so the caller needs no check.
Currency TBefeszkFeladas::GetEszkozArfolyam(int APenznemID, const QString &ADevizanem, const QDate &ADatum)
{
  // Currency 1 has the fixed rate 1 and needs no lookup.
  if (APenznemID == 1)
    return Currency(1);
  const int devker = DevKer();
  const zef::TDateTime day = zef::TDateTime::FromQDate(ADatum);
  Variant rate;
  // A cached null or empty value is no answer, and the search goes on to the query.
  if (GetArfolyamCache().Get(APenznemID, devker, day, rate) && !rate.IsNull() && !rate.IsEmpty())
    return rate.AsCurrency();
  zef::TzefDataSetPtr ds = FDM->Named(QStringLiteral("BefEszk\\GetArfolyam2"),
                                      {QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM"), QStringLiteral("DEVKER_ID"),
                                       QStringLiteral("CURRENT_CEG_ID")},
                                      {Variant(APenznemID), Variant(day), Variant(devker), Variant(Context().CegID)});
  std::optional<Currency> found;
  if (!ds->IsEmpty() && !ds->FieldByName(QStringLiteral("ARFOLYAM")).IsNull())
    found = ds->FieldByName(QStringLiteral("ARFOLYAM")).AsCurrency();
  // The warning only explains the window that follows; without a choice there the posting stops.
  if (!found) {
    if (ShowWarning)
      ShowWarning(QStringLiteral("A(z) \"") + ADevizanem + QStringLiteral("\" devizához nem található árfolyam a \"") +
                  DateText(ADatum) +
                  QStringLiteral("\" napra,\r\nkérem válasszon ki egy árfolyamot a következő ablakban."));
    found = PickArfolyam ? PickArfolyam(APenznemID, ADatum) : std::nullopt;
    if (!found)
      Refuse(QStringLiteral("Deviza árfolyam megadása nélkül nem folytatható a rögzítés."));
  }
  // A rate picked by hand is kept too, so the next item with the same currency and day does not
  // ask again.
  GetArfolyamCache().Add(APenznemID, devker, Variant(*found), day);
  return *found;
}

// Makes the head of an entry from the row that opens it. The booking date is today, while the
// item's own date goes into the description, as in "123 - 2024.01.31.".
TKonyvelesItem &TBefeszkFeladas::AddKonyvelesItem(zef::TzefDataSet &ATetel)
{
  TKonyvelesItem &k = TCustomFokonyviFeladas::ProcessKonyvelesItem();
  k.Set(u"UZLETIEV_ID", Variant(UzletievID()));
  k.Set(u"NAPLO_ID", Variant(NaploID()));
  k.Set(u"KONYVELESDATUMA", Variant(zef::TDateTime::FromQDate(Today())));
  k.Set(u"BIZONYLATSZAM", Variant(FBizszam));
  k.Set(u"MEGNEVEZES", Variant(ATetel.FieldByName(QStringLiteral("CALC_LELTARI_SZAM")).AsString() +
                               QStringLiteral(" - ") + DateText(FDate(ATetel, "DATUM"))));
  // Links the entry to the asset operation it comes from.
  k.BizonylatID = F(ATetel, "MUVELET_ID");
  return k;
}

TKonyvelesTetelCsoportItem &TBefeszkFeladas::AddTetelCsoportItem(TKonyvelesItem &AItem, zef::TzefDataSet &ATetel)
{
  TKonyvelesTetelCsoportItem &cs = TCustomFokonyviFeladas::ProcessKonyvelesTetelCsoportItem(AItem);
  const Variant datum = F(ATetel, "DATUM");
  // The item has a single date, so it fills all five date fields.
  for (const char16_t *c : {u"EFTDATUM", u"AFADATUM", u"SZVT_TELJIDO1", u"SZVT_TELJIDO2", u"SZ_KELTE"})
    cs.Set(c, datum);
  cs.Set(u"FSZJELLEG", Variant(3));
  cs.Set(u"MEGJEGYZES", F(ATetel, "MEGJEGYZES"));
  // Both currencies come from the item, as the runs have already turned away rows whose currency
  // differs from that of the business year.
  cs.Set(u"BASEPENZNEM_ID", F(ATetel, "BASE_PENZNEM_ID"));
  cs.Set(u"KONYVELPENZNEM_ID", F(ATetel, "BASE_PENZNEM_ID"));
  // A depreciation or an activation is no settlement of a charge: the plain type, as a
  // general entry of no open item typed by hand gets.
  cs.Set(u"AFATIPUS", Variant(1));
  return cs;
}

TKTetelGazdesemCsoportItem &TBefeszkFeladas::AddGazdEsemCsoportItem(TKonyvelesTetelCsoportItem &AItem,
                                                                    zef::TzefDataSet &ATetel, const Currency &ARate)
{
  TKTetelGazdesemCsoportItem &g = TCustomFokonyviFeladas::ProcessKTetelGazdesemCsoportItem(AItem);
  g.Set(u"CSOP_MEGNEVEZES", F(ATetel, "TELJES_MEGNEVEZES"));
  // The same rate serves both fields because the group above has one currency in both roles.
  g.Set(u"ARFOLYAM_BASE", Variant(ARate));
  g.Set(u"ARFOLYAM_KONYVEL", Variant(ARate));
  return g;
}

TKonyvelestetelItem &TBefeszkFeladas::AddKonyvelestetelItem(TKTetelGazdesemCsoportItem &AItem, zef::TzefDataSet &ATetel)
{
  TKonyvelestetelItem &t = TCustomFokonyviFeladas::ProcessKonyvelestetelItem(AItem);
  // Trimmed, so that blanks around a stored number do not get into the account.
  t.Set(u"T_FKVSZ", Variant(ATetel.FieldByName(QStringLiteral("FKSZ_TART")).AsString().trimmed()));
  t.Set(u"K_FKVSZ", Variant(ATetel.FieldByName(QStringLiteral("FKSZ_KOV")).AsString().trimmed()));
  // The amount goes in unconverted on both sides, base and booking currency being the same.
  const Variant osszeg(FMoney(ATetel, "OSSZEG"));
  t.Set(u"OSSZEG_BASE", osszeg);
  t.Set(u"OSSZEG_KONYVEL", osszeg);
  t.Set(u"GYKOD_MUNKASZAM_ID", F(ATetel, "GYKOD_MUNKASZAM_ID"));
  t.Set(u"GYKOD_KOLTSEGHELY_ID", F(ATetel, "GYKOD_KOLTSEGHELY_ID"));
  t.Set(u"GYKOD_KOLTSEGVISELO_ID", F(ATetel, "GYKOD_KOLTSEGVISELO_ID"));
  return t;
}

// One economic-event group with its one line; an item with an amount is remembered for
// its mark, one of 0 gets its line and stays unposted.
void TBefeszkFeladas::AddItem(TKonyvelesTetelCsoportItem &AGroup, zef::TzefDataSet &ATetel, const Currency &ARate)
{
  TKTetelGazdesemCsoportItem &g = AddGazdEsemCsoportItem(AGroup, ATetel, ARate);
  TKonyvelestetelItem &t = AddKonyvelestetelItem(g, ATetel);
  // The key is taken while the line is still only in memory, so the mark can refer to it after the
  // insert. A null amount reads as 0 and gives no mark either.
  if (FMoney(ATetel, "OSSZEG") != Currency())
    FUpdates.push_back({t.Key(), ATetel.FieldByName(QStringLiteral("TETEL_ID")).AsInteger()});
}

// Must follow ExecuteSQLBlocks, because each mark holds the key of a line inserted there. The list
// is not emptied here; each run clears it at its start.
void TBefeszkFeladas::MarkPosted()
{
  for (const TUpdateRec &u : FUpdates)
    FDM->ExecNamed(QStringLiteral("BefEszk\\EcsTetelKonyvelt"), {QStringLiteral("ID"), QStringLiteral("KONYVELESTETEL_ID")},
                   {Variant(u.BefeszkTetelID), Variant(u.KonyvTetelID)});
}

// Posts the items of one operation. It has no commit or rollback of its own, so ending the
// transaction is left to the caller. The last parameter is not used.
Variant TBefeszkFeladas::FeladasEgyedi(zef::TzefTransaction *ATransaction, int AMuveletID, const QDate &ADatum,
                                       int AUzletiEvID, int ANaploID, const QString &ABizszam, bool)
{
  // Module and base class are both switched over, so that the marks land in the same transaction
  // as the lines.
  FDM->Transaction = ATransaction ? ATransaction : FDM->tr_Local();
  SetTransaction(FDM->Transaction);
  // The object can be used again, and entries or marks of an earlier run would otherwise be posted
  // with this one.
  Konyvelesek().Clear();
  FUpdates.clear();
  FBizszam = ABizszam;
  FDM->OpenEgyedi(AMuveletID, AUzletiEvID, DevKer(), ADatum);
  SetUzletievID(AUzletiEvID);
  SetNaploID(ANaploID);

  zef::TzefDataSet &elozo = *FDM->uds_TetelElozo;
  // Earlier unposted items are only listed for the user; the posting goes on after the message.
  if (!elozo.IsEmpty()) {
    QString list;
    for (elozo.First(); !elozo.Eof(); elozo.Next())
      list += DateText(FDate(elozo, "DATUM")) + QStringLiteral(" - ") +
              elozo.FieldByName(QStringLiteral("TELJES_MEGNEVEZES")).AsString() + QStringLiteral(" - ") +
              FMoney(elozo, "OSSZEG").ToString(2, u',', QChar(0x00A0)) + QStringLiteral(" ") +
              elozo.FieldByName(QStringLiteral("DEVIZANEM")).AsString() + QStringLiteral("\r\n");
    if (ShowInformation)
      ShowInformation(QStringLiteral("Az adott eszköznek a következő könyveletlen tétele(i) vannak a most könyvelendő "
                                     "tételek előtt:\r\n\r\n%1")
                          .arg(list));
  }

  zef::TzefDataSet &ev = *FDM->uds_UzletiEv;
  const QDate kezdete = FDate(ev, "KEZDETE"), vege = FDate(ev, "VEGE");
  const int evPenznem = F(ev, "PENZNEM_ID").AsInteger();
  zef::TzefDataSet &t = *FDM->uds_TetelEgyedi;
  QDate elozoDatum;
  TKonyvelesTetelCsoportItem *group = nullptr;
  for (t.First(); !t.Eof(); t.Next()) {
    const QDate datum = FDate(t, "DATUM");
    // Both end days belong to the year. A row without a date is refused here as well, since an
    // invalid date sorts before the start.
    if (datum < kezdete || datum > vege)
      Refuse(QStringLiteral("A dátumnak az üzleti év kezdeti és vége dátuma közé kell esnie."));
    if (datum > Today())
      Refuse(kJovobeni);
    if (evPenznem != F(t, "BASE_PENZNEM_ID").AsInteger())
      Refuse(kDeviza);
    if (FEmpty(t, "FKSZ_TART") || FEmpty(t, "FKSZ_KOV"))
      Refuse(kFksz);
    // Rows of one date share an entry: dates 01.31, 01.31 and 02.29 give two entries, the first
    // with two lines. Only the previous row is compared, so this counts on the query delivering
    // equal dates together.
    if (!group || datum != elozoDatum) {
      group = &AddTetelCsoportItem(AddKonyvelesItem(t), t);
      elozoDatum = datum;
    }
    // A rate stored with the item wins. Only a missing one is looked up, which may open a window
    // or end the run.
    const Currency rate = t.FieldByName(QStringLiteral("ARFOLYAM")).IsNull()
                              ? GetEszkozArfolyam(F(t, "BASE_PENZNEM_ID").AsInteger(),
                                                  t.FieldByName(QStringLiteral("DEVIZANEM")).AsString(), datum)
                              : t.FieldByName(QStringLiteral("ARFOLYAM")).AsCurrency();
    AddItem(*group, t, rate);
  }
  // Reached only when each row has passed, so a refused row stops the run before the inserts. The
  // marks come last because they point at the inserted lines.
  MakeInsertSQLs();
  ExecuteSQLBlocks({}, 1);
  MarkPosted();
  return Variant();
}

// Posts a filtered batch in the module's own transaction. A row that fails a check is logged and
// left out; an exception or a cancel undoes the whole batch. Without ADoCommit the run goes
// through the same inserts and marks and is then rolled back, so it works as a trial that leaves
// its log.
void TBefeszkFeladas::FeladasCsoportos(const TShowInfoEvent &AShowInfoProcedure, const Variant &AEszkozTipusID,
                                       const Variant &AEszkozCsoportID, const Variant &ALeltariszamTol,
                                       const Variant &ALeltariszamIg, const Variant &AMuveletTipusID,
                                       const QDate &ADatumTol, const QDate &ADatumIg, int AUzletiEvID, int ANaploID,
                                       const QString &ABizszam, bool ADoCommit)
{
  zef::TzefDatabaseController &c = Controller();
  zef::TzefTransaction *tr = FDM->tr_Local();
  FDM->Transaction = tr;
  SetTransaction(tr);
  // A transaction left open by earlier work is dropped, so that its changes cannot be committed
  // along with this batch.
  if (c.IsTransactionActive(tr))
    c.RollbackTransaction(tr, false);
  c.StartTransaction(tr);
  Konyvelesek().Clear();
  FUpdates.clear();
  Log().Clear();
  FBizszam = ABizszam;
  try {
    FDM->OpenCsoportos(Context().CegID, DevKer(), AUzletiEvID, AEszkozTipusID, AEszkozCsoportID, ALeltariszamTol,
                       ALeltariszamIg, AMuveletTipusID, ADatumTol, ADatumIg);
    zef::TzefDataSet &ev = *FDM->uds_UzletiEv;
    // The requested range is checked once against the year, where FeladasEgyedi checks row by row.
    // Refusing inside the try block also rolls the transaction back.
    if (ADatumTol < FDate(ev, "KEZDETE") || ADatumIg > FDate(ev, "VEGE"))
      Refuse(QStringLiteral("A dátumoknak az üzleti év kezdeti és vége dátuma közé kell esnie."));
    SetUzletievID(AUzletiEvID);
    SetNaploID(ANaploID);
    const int evPenznem = F(ev, "PENZNEM_ID").AsInteger();
    int elozoMuvelet = -1;
    QDate elozoDatum;
    // Points at the group that is being filled and is replaced as soon as another entry is opened.
    TKonyvelesTetelCsoportItem *group = nullptr;
    zef::TzefDataSet &t = *FDM->uds_TetelCsop;
    // A cancel is noticed between rows, so the current row is finished first.
    for (t.First(); !t.Eof() && !WizardCancelled(); t.Next()) {
      const QString nev = t.FieldByName(QStringLiteral("TELJES_MEGNEVEZES")).AsString();
      const QDate datum = FDate(t, "DATUM");
      if (AShowInfoProcedure)
        AShowInfoProcedure(QStringLiteral("Feldolgozás alatt: ") + nev);
      const int tetel = F(t, "TETEL_ID").AsInteger();
      const QString unique = t.FieldByName(QStringLiteral("CALC_LELTARI_SZAM")).AsString() + QStringLiteral(" > ") + nev +
                             QStringLiteral(" > ") + DateText(datum);
      // The chain stops at the first fault, so a row is logged with one reason. A missing rate is
      // an error here and is not asked for, unlike in the single run.
      QString hiba;
      if (datum > Today())
        hiba = kJovobeni;
      else if (evPenznem != F(t, "BASE_PENZNEM_ID").AsInteger())
        hiba = kDeviza;
      else if (FEmpty(t, "FKSZ_TART") || FEmpty(t, "FKSZ_KOV"))
        hiba = kFksz;
      else if (t.FieldByName(QStringLiteral("ARFOLYAM")).IsNull())
        hiba = QStringLiteral("Nincs megadva \"") + t.FieldByName(QStringLiteral("DEVIZANEM")).AsString() +
               QStringLiteral("\" árfolyam a \"") + DateText(datum) + QStringLiteral("\" napra.");
      // A skipped row leaves the group as it is; the next good row of the same operation and date
      // still joins it.
      if (!hiba.isEmpty()) {
        Log().LogRecord(tetel, unique, hiba, TLogStatus::lsError);
        continue;
      }
      // Should building the entry raise, this stays the last state logged for the row and shows
      // where the run stopped.
      Log().LogRecord(tetel, unique, QString(), TLogStatus::lsProcessing);
      const int muvelet = F(t, "MUVELET_ID").AsInteger();
      // A new entry starts when the operation or the date changes: operations 7, 7 and 8 on one
      // day give two entries. As only the previous row is compared, rows that belong together must
      // arrive together.
      if (!group || muvelet != elozoMuvelet || datum != elozoDatum) {
        group = &AddTetelCsoportItem(AddKonyvelesItem(t), t);
        elozoMuvelet = muvelet;
        elozoDatum = datum;
      }
      AddItem(*group, t, t.FieldByName(QStringLiteral("ARFOLYAM")).AsCurrency());
      Log().LogRecord(tetel, unique, QString(), TLogStatus::lsProcessed);
    }
    // Skips the inserts after a cancel in the loop. The second test is still needed, as the user
    // may also cancel while they are running.
    if (!WizardCancelled()) {
      MakeInsertSQLs(AShowInfoProcedure);
      ExecuteSQLBlocks(AShowInfoProcedure, 1);
    }
    // A cancelled run keeps nothing: no entry without its marks, no mark without its line.
    if (WizardCancelled())
      ZEF_RAISE(EFeladasUserInterrupt, QStringLiteral("Feladást a felhasználó megszakította."));
    MarkPosted();
  } catch (...) {
    // Drops the remembered marks, since the lines they point at are rolled back next. The
    // exception then goes on to the caller, the user's interrupt included.
    FUpdates.clear();
    if (c.IsTransactionActive(tr))
      c.RollbackTransaction(tr, false);
    throw;
  }
  // Skipped rows do not prevent the commit: the good rows are kept and the log names the others.
  if (ADoCommit)
    c.CommitTransaction(tr, false);
  else
    c.RollbackTransaction(tr, false);
}
