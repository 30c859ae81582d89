/*
 * Turns a semicolon-separated payroll file into one ledger entry with one item group, where a data
 * row that succeeds adds an event group with a single line. LoadToKonyvelesCollection drives the
 * run: it takes the document number, date and currency from the first data row, checks whether
 * that number was posted before, then builds the rows one after another. A failing row is rolled
 * back and logged while the others go on. The two SQL methods work from the flags and the number
 * set on the entry during loading: one yields the statements that remove an earlier posting, the
 * other the link row of the new one.
 */
#include "berkulsofeladas.h"

#include "kulsofeladas.h"

#include "posting/feladasutils.h"
#include "posting/memdata.h"

#include "registers/money/dm_penznemcache.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefcsv.h"

#include <QLocale>

using zef::Currency;
using zef::Variant;

namespace {
// A blank account becomes null, so the line never carries an empty string or stray spaces as an
// account number.
Variant Fkvsz(const QString &A) { return A.trimmed().isEmpty() ? Variant::Null() : Variant(A.trimmed()); }
} // namespace

TBerKulsoFeladas::TBerKulsoFeladas(zef::TzefDatabaseController *AController)
    : TCustomFokonyviFeladas(AController), FCSVParser(std::make_unique<zef::TzefCSV>())
{
  FeladasType = TFokonyviFeladasType::ffBerKulso;
  FCSVParser->SetDelimiter(u';');
  FCSVParser->SetDelimiterCode(QStringLiteral("<#59>"));
  FCSVParser->SetSkipRowCount(1);
}

TBerKulsoFeladas::~TBerKulsoFeladas() = default;

QString TBerKulsoFeladas::MarFeladvaText()
{
  return QStringLiteral("A bér CSV fájl már feladásra került a OrvenaFŐKÖNYV modulnak!");
}

QString TBerKulsoFeladas::VeglegesText()
{
  return QStringLiteral("A bér CSV fájl főkönyvi feladása már végleges, nem adható fel újra.");
}

void TBerKulsoFeladas::OpenCSVFile(const QString &AFileName, int ASkipRows)
{
  FCSVParser->SetSkipRowCount(ASkipRows);
  FCSVParser->SetFileName(AFileName);
}

// Both outputs are nulled first, so a false result leaves nothing from an earlier call in them. An
// empty number counts as not posted and runs no query. If several rows match, the first one
// decides.
bool TBerKulsoFeladas::CheckFeladott(const QString &ABizonylatszam, Variant &AKonyvelesID, Variant &AElorogzites)
{
  AKonyvelesID = Variant::Null();
  AElorogzites = Variant::Null();
  if (ABizonylatszam.isEmpty())
    return false;
  zef::TzefDataSetPtr ds = NamedResult(QStringLiteral("Feladas\\ber_selectfeladott"),
                                       {QStringLiteral("CEG_ID"), QStringLiteral("BIZONYLATSZAM")},
                                       {Variant(Context().CegID), Variant(ABizonylatszam)});
  if (ds->IsEmpty())
    return false;
  ds->First();
  AKonyvelesID = ds->FieldByName(QStringLiteral("KONYVELES_ID")).Value();
  AElorogzites = ds->FieldByName(QStringLiteral("ELOROGZITES")).Value();
  return true;
}

TKonyvelesItem &TBerKulsoFeladas::ProcessKonyvelesItem(const QString &AMegnevezes, const QString &ABizonylatszam,
                                                       const QDate &ADatum)
{
  TKonyvelesItem &k = TCustomFokonyviFeladas::ProcessKonyvelesItem();
  k.Set(u"UZLETIEV_ID", Variant(UzletievID()));
  k.Set(u"NAPLO_ID", Variant(NaploID()));
  // A date that could not be read is stored as null instead of an invalid date.
  k.Set(u"KONYVELESDATUMA", ADatum.isValid() ? Variant(zef::TDateTime::FromQDate(ADatum)) : Variant::Null());
  k.Set(u"BIZONYLATSZAM", Variant(ABizonylatszam));
  k.Set(u"MEGNEVEZES", Variant(AMegnevezes));
  return k;
}

// The item group must already hold EFTDATUM and both currency IDs, because the two rates are
// chosen from them. An exception raised here reaches the row handler in LoadToKonyvelesCollection
// and costs only this row.
TKTetelGazdesemCsoportItem &TBerKulsoFeladas::ProcessKTetelGazdesemCsoportItem(TKonyvelesTetelCsoportItem &AItem, int ARow)
{
  TKTetelGazdesemCsoportItem &g = TCustomFokonyviFeladas::ProcessKTetelGazdesemCsoportItem(AItem);
  g.Set(u"CSOP_MEGNEVEZES", Variant(FCSVParser->GetDataValues(ARow, FColIdx_MEGNEVEZES)));
  const zef::TDateTime eft = AItem.Get(u"EFTDATUM").AsDateTime();
  // A foreign currency takes the day's rate, or the row fails with the reason.
  g.Set(u"ARFOLYAM_BASE", Variant(FeladasKellArfolyam(*this, AItem.Get(u"BASEPENZNEM_ID").AsInteger(), eft)));
  g.Set(u"ARFOLYAM_KONYVEL", Variant(FeladasKellArfolyam(*this, AItem.Get(u"KONYVELPENZNEM_ID").AsInteger(), eft)));
  return g;
}

TKonyvelestetelItem &TBerKulsoFeladas::ProcessKonyvelestetelItem(TKTetelGazdesemCsoportItem &AItem, int ARow)
{
  TKonyvelestetelItem &t = TCustomFokonyviFeladas::ProcessKonyvelestetelItem(AItem);
  const QString kod = FCSVParser->GetDataValues(ARow, FColIdx_GYUJTOKOD).trimmed();
  if (!kod.isEmpty()) {
    // Codes are limited to 10 characters: a 12-character code loses its last two, and codes that
    // share their first 10 are looked up as the same one. The warning makes the row log as
    // processed with a warning, not as an error.
    const QString cut = kod.left(10);
    if (cut != kod)
      AddWarning(QStringLiteral("Gyűjtőkód levágva: %1 -> %2").arg(kod, cut));
    t.Set(u"GYKOD_KOLTSEGHELY_ID",
          Variant(MemData_Gyujtokod().GetID(t.Konyveles(), TGyujtokodType::gtKoltseghely, cut)));
  }
  t.Set(u"T_FKVSZ", Fkvsz(FCSVParser->GetDataValues(ARow, FColIdx_T_FKVSZ)));
  t.Set(u"K_FKVSZ", Fkvsz(FCSVParser->GetDataValues(ARow, FColIdx_K_FKVSZ)));
  const QString text = FCSVParser->GetDataValues(ARow, FColIdx_OSSZEG).trimmed();
  // The first attempt uses the decimal and group signs of the default locale. If that fails,
  // commas are turned into dots and the text is parsed again, so "1234,56" is retried as
  // "1234.56". If neither works, the exception fails the row, so no amount is guessed.
  std::optional<Currency> amount = Currency::Parse(text, QLocale().decimalPoint().front(), QLocale().groupSeparator().front());
  if (!amount)
    amount = Currency::Parse(QString(text).replace(u',', u'.'));
  if (!amount)
    ZEF_RAISE(EFeladasException, QStringLiteral("\"%1\" nem értelmezhető összeg!").arg(text));
  t.Set(u"OSSZEG_KONYVEL", Variant(*amount));
  // With equal currencies the parsed amount is copied as it is, which spares it the detour through
  // floating point. Otherwise the group converts it, so the group has to be prepared before its
  // line.
  const TKonyvelesTetelCsoportItem &cs = AItem.TetelCsoport();
  if (cs.Get(u"BASEPENZNEM_ID").AsInteger() != cs.Get(u"KONYVELPENZNEM_ID").AsInteger())
    t.Set(u"OSSZEG_BASE", Variant(Currency::FromDouble(AItem.BaseOf(amount->ToLongDouble()))));
  else
    t.Set(u"OSSZEG_BASE", Variant(*amount));
  return t;
}

void TBerKulsoFeladas::LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo)
{
  // The file is opened again only when another one was chosen or the parser holds no rows. One
  // leading row is skipped, and data rows are counted from 1 below.
  if (FCSVParser->FileName() != CSVFile || FCSVParser->RowCount() == 0)
    OpenCSVFile(CSVFile, 1);
  const QString number = FCSVParser->GetDataValues(1, FColIdx_BIZONYLATSZAM).trimmed();
  Variant earlier, elorogzites;
  const bool feladott = CheckFeladott(number, earlier, elorogzites);
  if (feladott && !UjraFelad)
    ZEF_RAISE(EORVENAException, MarFeladvaText());
  // A final entry is never replaced: its link would go and the payroll be booked twice.
  if (feladott && !(elorogzites.IsNumeric() && elorogzites.AsInteger() == 1))
    ZEF_RAISE(EORVENAException, VeglegesText());
  if (AShowInfo)
    AShowInfo(QStringLiteral("Feladás inicializálása..."));
  const QDate kelte = TFeladasUtils::EncodeStrDate(FCSVParser->GetDataValues(1, FColIdx_KELTE), u'.');
  TFeladasBizonylat bizonylat(*this);
  TKonyvelesItem &k = ProcessKonyvelesItem(QStringLiteral("Feladás BÉR CSV (") + number + u')', number, kelte);
  // These fields are what GetFeladasTorloSQL reads later. The pre-recorded flag can be set without
  // another test, since a final entry has already raised above.
  if (feladott) {
    k.BizonylatFeladva = true;
    k.FeladottKonyvelesID = earlier;
    k.FeladasElorogzitesben = true;
  }
  TKonyvelesTetelCsoportItem &cs = TCustomFokonyviFeladas::ProcessKonyvelesTetelCsoportItem(k);
  cs.Set(u"MEGNEVEZES", Variant(FCSVParser->GetDataValues(1, FColIdx_MEGNEVEZES)));
  // With no valid performance date chosen, all six date fields become null. EFTDATUM is also the
  // day for which the rows ask their exchange rates.
  const Variant telj = Teljido && Teljido->isValid() ? Variant(zef::TDateTime::FromQDate(*Teljido)) : Variant::Null();
  for (const char16_t *f : {u"EFTDATUM", u"AFADATUM", u"SZVT_TELJIDO1", u"SZVT_TELJIDO2", u"SZ_KELTE", u"SZ_FIZHAT"})
    cs.Set(f, telj);
  cs.Set(u"FSZJELLEG", Variant(3));
  cs.Set(u"AFATIPUS", Variant(20));
  cs.Set(u"BASEPENZNEM_ID", Variant(Uzletiev_PenznemID()));
  const QString code = FCSVParser->GetDataValues(1, FColIdx_DEVIZANEM).trimmed();
  // The posting currency has to be settled before the loop, because each row reads it for its rate
  // and conversion.
  if (!cs.UpdateWithText_KONYVELPENZNEM_ID(
          code, [](const QString &C) { return Tdm_PENZNEMCACHE::GetPenznemCache().GetPenznemID(C, false); }))
    AddWarning(QStringLiteral("Hiányzó pénznem adat: %1. Helyette %2 lett megadva a könyvelés pénznemének, kézi "
                              "módosítás szükséges!")
                   .arg(code, QStringLiteral("HUF")));
  // Warnings about the head are set aside here because every row starts by clearing the list. They
  // are added back for row 1, which therefore logs with a warning even if its own data raised
  // none.
  const QString headWarnings = TakeWarnings();
  const int n = FCSVParser->DataRowCount();
  int posted = 0;
  for (int r = 1; r <= n; ++r) {
    // Cancelling ends the loop but keeps the rows already built. If none was posted by then, the
    // entry is dropped below.
    if (WizardCancelled())
      break;
    // This placeholder names the row in the log if reading its number fails; row 3 would appear as
    // "<(3) ismeretlen>".
    QString rowNumber = QStringLiteral("<(%1) ismeretlen>").arg(r);
    // What the row makes is dropped with it when it fails.
    const int groups = cs.KTetelGazdesemCsoportok.Count(), kodok = MemData_Gyujtokod().Count();
    const size_t necessary = k.NecessarySQLs.size();
    ClearWarnings();
    if (r == 1 && !headWarnings.isEmpty())
      AddWarning(headWarnings);
    try {
      rowNumber = FCSVParser->GetDataValues(r, FColIdx_BIZONYLATSZAM).trimmed();
      if (AShowInfo)
        AShowInfo(QStringLiteral("Várjon türelemmel az importálás befejeztéig... (%1/%2)\r\n%3")
                      .arg(r + 1)
                      .arg(n)
                      .arg(rowNumber + QStringLiteral(" - ") + FCSVParser->GetDataValues(r, FColIdx_MEGNEVEZES)));
      TKTetelGazdesemCsoportItem &g = ProcessKTetelGazdesemCsoportItem(cs, r);
      ProcessKonyvelestetelItem(g, r);
      const QString w = TakeWarnings();
      LogRecord(n, rowNumber, w, w.isEmpty() ? TLogStatus::lsProcessed : TLogStatus::lsProcessedWarning);
      ++posted;
    } catch (const zef::Exception &e) {
      // The group is added before its line is built, so a bad amount leaves a group without a
      // line. With 5 groups before the row, the count is then 6 and the last one is removed.
      // Collecting codes and necessary statements go back to their sizes from before the row in
      // the same way.
      while (cs.KTetelGazdesemCsoportok.Count() > groups)
        cs.KTetelGazdesemCsoportok.Remove(&cs.KTetelGazdesemCsoportok.Last());
      MemData_Gyujtokod().TruncateTo(kodok);
      k.NecessarySQLs.resize(necessary);
      ClearWarnings();
      LogRecord(n, rowNumber, FeladasEgySor(e.Message()), TLogStatus::lsError);
    }
  }
  // An entry without a line is not written.
  if (posted == 0)
    bizonylat.Drop();
}

// An entry that was not posted before needs no deletion and gives an empty list. Otherwise the
// link row goes first, then the old entry.
std::vector<TFeladasSQL> TBerKulsoFeladas::GetFeladasTorloSQL(TKonyvelesItem &AKonyveles)
{
  std::vector<TFeladasSQL> l;
  if (!AKonyveles.BizonylatFeladva)
    return l;
  const QString number = AKonyveles.Get(u"BIZONYLATSZAM").AsString();
  const int ceg = Context().CegID;
  TFeladasSQL link(QStringLiteral("  delete from FELADAS_BER where BIZONYLATSZAM = %1 and CEG_ID = %2;")
                       .arg(TFeladasUtils::QuotedSQLStr(number, false))
                       .arg(ceg));
  // The bound form repeats the literal statement with placeholders, so the parameters must stay in
  // the order of the question marks. A change to one form has to be made in the other too.
  link.Bound = QStringLiteral("delete from FELADAS_BER where BIZONYLATSZAM = ? and CEG_ID = ?;");
  link.Params = {TFeladasParam{QStringLiteral("varchar(30)"), Variant(number)},
                 TFeladasParam{QStringLiteral("integer"), Variant(ceg)}};
  l.push_back(link);
  if (AKonyveles.FeladasElorogzitesben && !AKonyveles.FeladottKonyvelesID.IsNull()) {
    const int old = AKonyveles.FeladottKonyvelesID.AsInteger();
    // The ELOROGZITES condition is repeated in the statement itself, so an entry finalised after
    // CheckFeladott read it is not deleted.
    TFeladasSQL entry(QStringLiteral("  delete from KONYVELESEK where KONYVELES_ID = %1 and ELOROGZITES = 1;").arg(old));
    entry.Bound = QStringLiteral("delete from KONYVELESEK where KONYVELES_ID = ? and ELOROGZITES = 1;");
    entry.Params = {TFeladasParam{QStringLiteral("integer"), Variant(old)}};
    l.push_back(entry);
  }
  return l;
}

// The link row carries the entry's key, so the entry must have its key when this is called. Number
// and company are the same two values CheckFeladott searches by.
std::vector<TFeladasSQL> TBerKulsoFeladas::GetFeladasBejegyzoSQL(TKonyvelesItem &AKonyveles)
{
  const int konyveles = AKonyveles.Key(), user = Context().UserID, ceg = Context().CegID;
  const QString number = AKonyveles.Get(u"BIZONYLATSZAM").AsString();
  TFeladasSQL s(QStringLiteral("  insert into FELADAS_BER (KONYVELES_ID, BIZONYLATSZAM, DATUM, USER_ID, CEG_ID) \r\n"
                               "    values(%1, %2, 'Now', %3, %4);")
                    .arg(konyveles)
                    .arg(TFeladasUtils::QuotedSQLStr(number, false))
                    .arg(user)
                    .arg(ceg));
  s.Bound = QStringLiteral("insert into FELADAS_BER (KONYVELES_ID, BIZONYLATSZAM, DATUM, USER_ID, CEG_ID) values(?, ?, "
                           "'Now', ?, ?);");
  s.Params = {TFeladasParam{QStringLiteral("integer"), Variant(konyveles)},
              TFeladasParam{QStringLiteral("varchar(30)"), Variant(number)},
              TFeladasParam{QStringLiteral("integer"), Variant(user)}, TFeladasParam{QStringLiteral("integer"), Variant(ceg)}};
  return {s};
}
