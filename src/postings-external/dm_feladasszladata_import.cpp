/*
 * Loads an invoice-data XML document into memory tables and translates the sending program's keys
 * into those of this database. ReadDocument fills the tables, MatchMasterData then finds the local
 * currencies, countries, VAT rates and BESOROLASIREND rows, and the single-key lookups serve the
 * posting after that. They share the LOCAL_ID column, where null means that no local row is known
 * yet. Payment methods and partner bank accounts get theirs on first use, and a missing one is
 * handed to the caller as an insert statement. The lookups move the table cursors, so code that
 * walks one of these tables must not call them for the same table.
 */
#include "dm_feladasszladata_import.h"

#include "posting/feladasutils.h"

#include "zef/common/datetime.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

using zef::TzefFieldType;
using zef::TzefMemTable;
using zef::Variant;

namespace {

const QString kLf = QStringLiteral("\r\n");

// There is no default label, so a compiler can warn when a new column kind is left out here; the
// last return covers a value outside the enumeration.
TzefFieldType fieldType(TSzlaDataColumn::TType AType)
{
  switch (AType) {
  case TSzlaDataColumn::ctText: return TzefFieldType::ftString;
  case TSzlaDataColumn::ctInt: return TzefFieldType::ftInteger;
  case TSzlaDataColumn::ctBool: return TzefFieldType::ftBoolean;
  case TSzlaDataColumn::ctDecimal: return TzefFieldType::ftCurrency;
  case TSzlaDataColumn::ctDate: return TzefFieldType::ftDate;
  }
  return TzefFieldType::ftString;
}

// Returns a reference into the shared section list. An unknown name raises, and since the
// constructor runs defineTables, a mistyped name there shows as soon as the object is created.
const TSzlaDataSection &master(const char *AName)
{
  for (const TSzlaDataSection &s : SzlaDataMasterSections())
    if (qstrcmp(s.Name, AName) == 0)
      return s;
  ZEF_RAISE(zef::EZEFException, QStringLiteral("DEVELOP - unknown section %1").arg(QString::fromLatin1(AName)));
}

// Builds an empty table in the order ID, SZAMLA_ID if asked for, the section's own columns,
// LOCAL_ID if asked for. ID holds the sending program's key, not a local one. Only text columns
// take a width; the other kinds get 0.
void define(TzefMemTable &ATable, const TSzlaDataSection &ASection, bool ALocalID, bool ASzamlaID = false)
{
  ATable.Close();
  ATable.ClearFields();
  ATable.AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
  if (ASzamlaID)
    ATable.AddField(QStringLiteral("SZAMLA_ID"), TzefFieldType::ftInteger);
  for (const TSzlaDataColumn &c : ASection.Columns)
    ATable.AddField(QString::fromLatin1(c.Name), fieldType(c.Type), c.Type == TSzlaDataColumn::ctText ? c.Width : 0);
  if (ALocalID)
    ATable.AddField(QStringLiteral("LOCAL_ID"), TzefFieldType::ftInteger);
  ATable.CreateDataSet();
}

QString str(const zef::TzefDataSet &ADS, const char *AField)
{
  return ADS.FieldByName(QString::fromLatin1(AField)).AsString();
}

Variant val(const zef::TzefDataSet &ADS, const char *AField)
{
  return ADS.FieldByName(QString::fromLatin1(AField)).Value();
}

// Null, empty and blank texts count as the same, and outer spaces are ignored: null matches "  "
// and "OTP " matches "OTP". Case does matter, so "otp" does not match "OTP".
bool sameText(const Variant &A, const Variant &B)
{
  const bool an = A.IsNull() || A.IsEmpty() || A.AsString().trimmed().isEmpty();
  const bool bn = B.IsNull() || B.IsEmpty() || B.AsString().trimmed().isEmpty();
  return an == bn && (an || A.AsString().trimmed() == B.AsString().trimmed());
}

// Null matches null; otherwise the values compare as their kind.
bool sameInt(const Variant &A, const Variant &B)
{
  return A.IsNull() == B.IsNull() && (A.IsNull() || A.AsInteger() == B.AsInteger());
}

// Compares the calendar day only, so a time part on either side does not spoil the match.
bool sameDate(const Variant &A, const Variant &B)
{
  return A.IsNull() == B.IsNull() && (A.IsNull() || A.AsDateTime().ToQDate() == B.AsDateTime().ToQDate());
}

// Moves the table's cursor to the row with the sending key. The val and str calls that follow read
// that row, so the result must be checked before them.
bool locateID(TzefMemTable &ATable, int AKey)
{
  return ATable.Locate(QStringLiteral("ID"), Variant(int32_t(AKey)));
}

// Writes to the current row, so the cursor must already stand on the row being matched. LOCAL_ID
// is no key of the walk, and the loops that call this can go on with Next.
void setLocal(TzefMemTable &ATable, int AKey)
{
  ATable.Edit();
  ATable.FieldByName(QStringLiteral("LOCAL_ID")).SetAsInteger(AKey);
  ATable.Post();
}

// A missing rate shows as an empty text in the list, not as a zero rate.
QString decimalText(const Variant &AValue)
{
  return AValue.IsNull() ? QString() : TXMLDataUtils::DecimalToStr(AValue.AsCurrency(), 4);
}

} // namespace

// The tables exist, empty, before the first ReadDocument. The partner bank accounts are queried
// once here and searched again for each new sending key; the order by key makes the lowest one win
// when several accounts match.
Tdm_FeladasSzlaData_Import::Tdm_FeladasSzlaData_Import(zef::TzefDatabaseController &AController)
    : uds_Orszag(QStringLiteral("uds_Orszag")), uds_Penznem(QStringLiteral("uds_Penznem")),
      uds_Afakulcs(QStringLiteral("uds_Afakulcs")), uds_Partner(QStringLiteral("uds_Partner")),
      uds_Gyujtokod(QStringLiteral("uds_Gyujtokod")), uds_PBankszamla(QStringLiteral("uds_PBankszamla")),
      uds_Fizmod(QStringLiteral("uds_Fizmod")), uds_BesorolasiRend(QStringLiteral("uds_BesorolasiRend")),
      uds_Szamla(QStringLiteral("uds_Szamla")), uds_SzamlaTetel(QStringLiteral("uds_SzamlaTetel")),
      FController(AController)
{
  defineTables();
  gry_PBankszamla = FController.ExecSQLResult(QStringLiteral(
    "select PBANKSZAMLA_ID, PARTNER_ID, BANK, BANKSZAMLASZAM_GIRO, BANKSZAMLASZAM_IBAN, SWIFTCODE, MEGNEVEZES, PENZNEM_ID, "
    "D_EFAULT from PBANKSZAMLAK order by PBANKSZAMLA_ID"));
}

// Drops the rows of an earlier document together with their local keys. Gyujtokod, Partner and the
// two invoice tables have no LOCAL_ID, because their lookups hand out the row's data instead of a
// local key.
void Tdm_FeladasSzlaData_Import::defineTables()
{
  define(uds_Orszag, master("orszag"), true);
  define(uds_Fizmod, master("fizmod"), true);
  define(uds_Penznem, master("penznem"), true);
  define(uds_Gyujtokod, master("gyujtokod"), false);
  // The file never fills TIPUS: only type 0 rows travel.
  uds_BesorolasiRend.Close();
  uds_BesorolasiRend.ClearFields();
  uds_BesorolasiRend.AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
  for (const TSzlaDataColumn &c : master("besorolasirend").Columns)
    uds_BesorolasiRend.AddField(QString::fromLatin1(c.Name), fieldType(c.Type), c.Type == TSzlaDataColumn::ctText ? c.Width : 0);
  uds_BesorolasiRend.AddField(QStringLiteral("TIPUS"), TzefFieldType::ftSmallint);
  uds_BesorolasiRend.AddField(QStringLiteral("LOCAL_ID"), TzefFieldType::ftInteger);
  uds_BesorolasiRend.CreateDataSet();
  define(uds_Afakulcs, master("afakulcs"), true);
  define(uds_Partner, master("partner"), false);
  define(uds_PBankszamla, master("pbankszamla"), true);
  define(uds_Szamla, SzlaDataInvoiceSection(), false);
  define(uds_SzamlaTetel, SzlaDataItemSection(), false, true);
}

// AppendRecord takes the values by position, so the list is built by walking the table's fields
// and asking the row for each name. A column the row does not have becomes null, which is how
// LOCAL_ID starts as "not matched". ASzamlaID is used only where the table has a SZAMLA_ID field.
void Tdm_FeladasSzlaData_Import::appendRow(TzefMemTable &ATable, const TSzlaDataRow &ARow, int ASzamlaID)
{
  QList<Variant> values;
  values.reserve(ATable.FieldCount());
  for (int i = 0; i < ATable.FieldCount(); ++i) {
    const QString name = ATable.Fields(i).FieldName();
    if (name == QLatin1String("ID"))
      values << Variant(int32_t(ARow.ID));
    else if (name == QLatin1String("SZAMLA_ID"))
      values << Variant(int32_t(ASzamlaID));
    else
      values << ARow.Values.value(name, Variant::Null());
  }
  ATable.AppendRecord(values);
}

// Copies one master section row by row. AName selects both the section in the file and the caption
// shown in the progress text.
void Tdm_FeladasSzlaData_Import::readSection(const TSzlaDataFile &AFile, const char *AName, TzefMemTable &ATable,
                                             const TProgress &AProgress)
{
  static const std::pair<const char *, const char *> kCaptions[] = {
    {"orszag", "Ország"},       {"fizmod", "Fizetésimód"},          {"penznem", "Pénznem"},
    {"gyujtokod", "Gyűjtőkód"}, {"besorolasirend", "Besorolási rend"}, {"afakulcs", "Áfakulcs"},
    {"partner", "Partner"},     {"pbankszamla", "Partner bankszámla"}};
  QString caption;
  for (const auto &[name, text] : kCaptions)
    if (qstrcmp(name, AName) == 0)
      caption = QString::fromUtf8(text);
  const int count = AFile.SectionCount(AName);
  int n = 0;
  AFile.ForEachRow(AName, [&](const TSzlaDataRow &ARow) {
    // Reports the 1st, 16th, 31st row and so on, which keeps the display from slowing a long file.
    // AProgress may be empty.
    if (AProgress && n % 15 == 0)
      AProgress(QStringLiteral("XML adatok olvasása: %1.  %2 / %3").arg(caption).arg(n + 1).arg(count));
    ++n;
    appendRow(ATable, ARow);
  });
}

// Starts from empty tables on each call, so MatchMasterData has to run again afterwards. Master
// data is loaded without regard to the invoice filter, except for Gyujtokod; an invoice is kept
// only if its direction, date and type all pass, and its items come in with it.
void Tdm_FeladasSzlaData_Import::ReadDocument(const QByteArray &ADocument, const TSzlaDataImportFilter &AFilter,
                                              const TProgress &AProgress)
{
  defineTables();
  FGyujtokodok = AFilter.Gyujtokodok;
  const TSzlaDataFile file(ADocument, TSzlaDataFile::TParseError::peDetailed);
  readSection(file, "orszag", uds_Orszag, AProgress);
  readSection(file, "fizmod", uds_Fizmod, AProgress);
  readSection(file, "penznem", uds_Penznem, AProgress);
  if (AFilter.Gyujtokodok)
    readSection(file, "gyujtokod", uds_Gyujtokod, AProgress);
  readSection(file, "besorolasirend", uds_BesorolasiRend, AProgress);
  readSection(file, "afakulcs", uds_Afakulcs, AProgress);
  readSection(file, "partner", uds_Partner, AProgress);
  readSection(file, "pbankszamla", uds_PBankszamla, AProgress);

  const int count = file.InvoiceCount();
  const char *dateColumn = AFilter.DatumJelleg == 1 ? "SZ_TELJIDO" : "SZ_KELTE";
  int n = 0;
  file.ForEachInvoice([&](const TSzlaDataRow &AInvoice) {
    if (AProgress && n % 15 == 0)
      AProgress(QStringLiteral("XML adatok olvasása: Számla.  %1 / %2").arg(n + 1).arg(count));
    ++n;
    // An Irany of 0 in the filter lets both directions through.
    if (AFilter.Irany != 0 && AInvoice.Value("IRANY").AsInteger() != AFilter.Irany)
      return;
    const Variant date = AInvoice.Value(dateColumn);
    const QDate day = date.IsNull() ? QDate() : date.AsDateTime().ToQDate();
    // Both ends of the interval belong to it. An invoice without the chosen date is left out,
    // since it cannot be placed in the interval.
    if (!day.isValid() || day < AFilter.DatumTol || day > AFilter.DatumIg)
      return;
    const Variant tipus = AInvoice.Value("SZAMLATIPUS_ID");
    const int bit = tipus.IsNull() ? 0 : tipus.AsInteger();
    // Type n is bit n-1 of the mask: type 3 needs the value 4, so a mask of 5 lets types 1 and 3
    // through. The range check comes first to keep the shift within an int; a missing type counts
    // as 0 and is left out.
    if (bit < 1 || bit > 30 || (AFilter.SzamlaTipus & (1 << (bit - 1))) == 0)
      return;
    appendRow(uds_Szamla, AInvoice);
    // The item is copied, because the three keys may be removed from it and the invoice's own row
    // is const. Removed keys arrive in the table as null, which agrees with Gyujtokod staying
    // empty when the filter turns it off.
    for (TSzlaDataRow item : AInvoice.Items) {
      if (!AFilter.Gyujtokodok)
        for (const char *c : {"MUNKASZAM_ID", "KOLTSEGHELY_ID", "KOLTSEGVISELO_ID"})
          item.Values.remove(QString::fromLatin1(c));
      appendRow(uds_SzamlaTetel, item, AInvoice.ID);
    }
  });
  // The caller's walk starts at the first kept invoice.
  uds_Szamla.First();
}

// Matches each currency of the file by its code, trimmed and without regard to case, so "huf"
// finds "HUF". Matched rows get LOCAL_ID; the others are returned as text, one line each, and an
// empty result means that all were found.
QString Tdm_FeladasSzlaData_Import::FindLocal_Penznem()
{
  QString missing;
  zef::TzefDataSetPtr local = FController.ExecSQLResult(QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK"));
  for (uds_Penznem.First(); !uds_Penznem.Eof(); uds_Penznem.Next()) {
    const QString kod = str(uds_Penznem, "KOD").trimmed();
    bool found = false;
    // Next still runs once after a match, before the condition ends the loop, so the local key has
    // to be read inside the body.
    for (local->First(); !local->Eof() && !found; local->Next())
      if (str(*local, "DEVIZANEM").trimmed().compare(kod, Qt::CaseInsensitive) == 0) {
        setLocal(uds_Penznem, local->FieldByName(QStringLiteral("PENZNEM_ID")).AsInteger());
        found = true;
      }
    if (!found)
      missing += kLf + QStringLiteral("- Kód: ") + kod + QStringLiteral("; Név:") + str(uds_Penznem, "NEV");
  }
  return missing;
}

// Works like FindLocal_Penznem, by country code. The line of a missing country also tells its EU
// membership, where a null flag reads as "Nem".
QString Tdm_FeladasSzlaData_Import::FindLocal_Orszag()
{
  QString missing;
  zef::TzefDataSetPtr local = FController.ExecSQLResult(QStringLiteral("select ORSZAG_ID, ORSZAG_KOD from ORSZAGOK"));
  for (uds_Orszag.First(); !uds_Orszag.Eof(); uds_Orszag.Next()) {
    const QString kod = str(uds_Orszag, "KOD").trimmed();
    bool found = false;
    for (local->First(); !local->Eof() && !found; local->Next())
      if (str(*local, "ORSZAG_KOD").trimmed().compare(kod, Qt::CaseInsensitive) == 0) {
        setLocal(uds_Orszag, local->FieldByName(QStringLiteral("ORSZAG_ID")).AsInteger());
        found = true;
      }
    if (!found)
      missing += kLf + QStringLiteral("- Kód: ") + kod + QStringLiteral("; Név:") + str(uds_Orszag, "NEV") +
                 QStringLiteral("; EU: ") + (val(uds_Orszag, "EU").IsNull() || !val(uds_Orszag, "EU").AsBoolean()
                                               ? QStringLiteral("Nem")
                                               : QStringLiteral("Igen"));
  }
  return missing;
}

// A local rate matches only if end of validity, invoice text, percentage and country all agree. A
// 27% rate with no end date therefore does not match a local 27% rate that has one.
// FindLocal_Orszag must have run before, because the country is compared by its local key.
QString Tdm_FeladasSzlaData_Import::FindLocal_Afakulcs()
{
  QString missing;
  zef::TzefDataSetPtr local =
    FController.ExecSQLResult(QStringLiteral("select AFAKULCS_ID, VEGE, SZAMLARA, KULCS, ORSZAG_ID from AFAKULCSOK"));
  for (uds_Afakulcs.First(); !uds_Afakulcs.Eof(); uds_Afakulcs.Next()) {
    // The rate's country through the file's countries (matched first).
    const Variant sendingCountry = val(uds_Afakulcs, "ORSZAG_ID");
    Variant country = Variant::Null();
    QString countryText;
    const zef::TBookmark mark = uds_Afakulcs.GetBookmark();
    // The two failures read differently in the list: a country the file does not contain is shown
    // by its ID, one that is merely unmatched by its code.
    if (!sendingCountry.IsNull() && locateID(uds_Orszag, sendingCountry.AsInteger())) {
      country = val(uds_Orszag, "LOCAL_ID");
      countryText = str(uds_Orszag, "KOD");
    } else
      countryText = QStringLiteral("Ismeretlen ID, ") + sendingCountry.AsString();
    uds_Afakulcs.GotoBookmark(mark);
    bool found = false;
    // Without a local country there is nothing to compare with, so the rate is reported as
    // missing. One missing country can thus bring all its rates into the list as well.
    if (!country.IsNull())
      for (local->First(); !local->Eof() && !found; local->Next())
        if (sameDate(val(*local, "VEGE"), val(uds_Afakulcs, "VEGE")) &&
            sameText(val(*local, "SZAMLARA"), val(uds_Afakulcs, "SZAMLARA")) &&
            local->FieldByName(QStringLiteral("KULCS")).AsCurrency() == uds_Afakulcs.FieldByName(QStringLiteral("KULCS")).AsCurrency() &&
            sameInt(val(*local, "ORSZAG_ID"), country)) {
          setLocal(uds_Afakulcs, local->FieldByName(QStringLiteral("AFAKULCS_ID")).AsInteger());
          found = true;
        }
    if (!found) {
      missing += kLf + QStringLiteral("- Név: ") + str(uds_Afakulcs, "NEV") + QStringLiteral("; Számlára:") +
                 str(uds_Afakulcs, "SZAMLARA") + QStringLiteral("; Kulcs: ") + decimalText(val(uds_Afakulcs, "KULCS")) +
                 QStringLiteral("; Országkód: ") + countryText;
      const Variant vege = val(uds_Afakulcs, "VEGE");
      if (!vege.IsNull())
        missing += QStringLiteral("; Érv.vége: ") + vege.AsDateTime().ToQDate().toString(QStringLiteral("yyyy.MM.dd"));
    }
  }
  return missing;
}

// Asks the database once per row, among the TIPUS 0 rows only. When several share the identifier,
// the lowest key is taken.
QString Tdm_FeladasSzlaData_Import::FindLocal_BesorolasiRend()
{
  QString missing;
  for (uds_BesorolasiRend.First(); !uds_BesorolasiRend.Eof(); uds_BesorolasiRend.Next()) {
    const QString azonosito = str(uds_BesorolasiRend, "AZONOSITO");
    zef::TzefDataSetPtr q = FController.ExecSQLResult(
      QStringLiteral("select first 1 BESOROLASIREND_ID from BESOROLASIRENDEK where TIPUS = 0 and AZONOSITO = :AZONOSITO "
                     "order by BESOROLASIREND_ID"),
      {QStringLiteral("AZONOSITO")}, {Variant(azonosito.left(20))});
    if (!q->IsEmpty())
      setLocal(uds_BesorolasiRend, q->Fields(0).AsInteger());
    else
      missing += kLf + QStringLiteral("- Azonosító: ") + azonosito + QStringLiteral("; Név: ") + str(uds_BesorolasiRend, "NEV");
  }
  return missing;
}

// Runs the four matchings and joins their lists under titles. The result is empty when nothing is
// missing; otherwise it ends with a question whether to stop, so it can be shown to the user as it
// is. Going on is possible, but Penznem raises later for a currency left unmatched.
QString Tdm_FeladasSzlaData_Import::MatchMasterData()
{
  // Countries before VAT rates: a rate's country is taken through them.
  const QString penznem = FindLocal_Penznem();
  const QString orszag = FindLocal_Orszag();
  const QString afakulcs = FindLocal_Afakulcs();
  const QString besorolas = FindLocal_BesorolasiRend();
  QString text;
  const std::pair<const char *, const QString *> lists[] = {{"Hiányzó pénznem adatok:", &penznem},
                                                            {"Hiányzó ország adatok:", &orszag},
                                                            {"Hiányzó áfakulcs adatok:", &afakulcs},
                                                            {"Hiányzó besorolási rend adatok:", &besorolas}};
  for (const auto &[title, list] : lists)
    if (!list->isEmpty())
      text += QString::fromUtf8(title) + *list + kLf + kLf;
  return text.isEmpty() ? QString() : text + QStringLiteral("Megszakítja a feldolgozást?");
}

// Returns the local payment method for a sending key, and remembers it in LOCAL_ID so that the
// search and any insert happen once per key. The key of a new row is drawn from the generator here
// and the insert goes to AEntry. ACreated may be null; it is cleared first, so each early return
// reports false.
int Tdm_FeladasSzlaData_Import::Fizmod(int ASendingKey, const TSzlaDataAddStatement &AEntry, bool *ACreated)
{
  if (ACreated)
    *ACreated = false;
  if (!locateID(uds_Fizmod, ASendingKey))
    ZEF_RAISE(EORVENAException, QStringLiteral("Hiányos adattartalom! Fízetésimód ID: %1").arg(ASendingKey));
  if (!val(uds_Fizmod, "LOCAL_ID").IsNull())
    return val(uds_Fizmod, "LOCAL_ID").AsInteger();
  const Variant nev = val(uds_Fizmod, "NEV"), szamlara = val(uds_Fizmod, "SZAMLARA"), fizhat = val(uds_Fizmod, "FIZHAT");
  const bool kp = !val(uds_Fizmod, "KP").IsNull() && val(uds_Fizmod, "KP").AsBoolean();
  zef::TzefDataSetPtr local = FController.ExecSQLResult(
    QStringLiteral("select FIZETESIMOD_ID, MEGNEVEZES, SZAMLARA, FIZHAT, KP from FIZETESIMODOK order by FIZETESIMOD_ID"));
  int key = 0;
  // First pass: name, invoice text, FIZHAT and cash flag must all agree. The loop stops at the
  // first hit, which is the lowest key because of the query's order.
  for (local->First(); !local->Eof() && key == 0; local->Next())
    if (sameText(val(*local, "MEGNEVEZES"), nev) && sameText(val(*local, "SZAMLARA"), szamlara) &&
        sameInt(val(*local, "FIZHAT"), fizhat) && (val(*local, "KP").AsInteger() != 0) == kp)
      key = local->FieldByName(QStringLiteral("FIZETESIMOD_ID")).AsInteger();
  // Second pass, only when the first found nothing: the invoice text and the cash flag are enough.
  // A method that differs just in name or FIZHAT is reused instead of being inserted again.
  for (local->First(); !local->Eof() && key == 0; local->Next())
    if (sameText(val(*local, "SZAMLARA"), szamlara) && (val(*local, "KP").AsInteger() != 0) == kp)
      key = local->FieldByName(QStringLiteral("FIZETESIMOD_ID")).AsInteger();
  if (key == 0) {
    key = int(FController.GetGeneratorValue(QStringLiteral("GEN_FIZETESIMOD_ID")));
    const Variant tipus = val(uds_Fizmod, "TIPUS_ID");
    // Types 1 to 9 are kept and anything else becomes 9: a TIPUS_ID of 4 stays 4, while 12 or null
    // gives 9.
    const int t = !tipus.IsNull() && tipus.AsInteger() >= 1 && tipus.AsInteger() <= 9 ? tipus.AsInteger() : 9;
    AEntry({QStringLiteral("insert into FIZETESIMODOK (FIZETESIMOD_ID, MEGNEVEZES, SZAMLARA, FIZHAT, KP, FIZETESIMODTIPUS_ID) "
                           "values (:FIZETESIMOD_ID, :MEGNEVEZES, :SZAMLARA, :FIZHAT, :KP, :FIZETESIMODTIPUS_ID)"),
            {QStringLiteral("FIZETESIMOD_ID"), QStringLiteral("MEGNEVEZES"), QStringLiteral("SZAMLARA"),
             QStringLiteral("FIZHAT"), QStringLiteral("KP"), QStringLiteral("FIZETESIMODTIPUS_ID")},
            {Variant(int32_t(key)), Variant(nev.AsString()), Variant(szamlara.AsString()),
             Variant(int32_t(fizhat.IsNull() ? 0 : fizhat.AsInteger())), Variant(int32_t(kp ? 1 : 0)), Variant(int32_t(t))}});
    if (ACreated)
      *ACreated = true;
    // Only inserted rows are recorded here, not the ones found in the database, so ForgetCreated
    // leaves real matches alone.
    FCreated.emplace_back(&uds_Fizmod, ASendingKey);
  }
  setLocal(uds_Fizmod, key);
  return key;
}

// Returns the code's kind and texts rather than a local key, with the code cut to 10 characters
// and the name to 80. AExpectedKind is the kind that the calling field needs, from 1 to 3.
TSzlaDataGyujtokod Tdm_FeladasSzlaData_Import::Gyujtokod(int ASendingKey, int AExpectedKind)
{
  if (!locateID(uds_Gyujtokod, ASendingKey))
    ZEF_RAISE(EORVENAException, QStringLiteral("Hiányos adattartalom! Gyűjtőkód ID: %1").arg(ASendingKey));
  const Variant tipus = val(uds_Gyujtokod, "TIPUS");
  const int t = tipus.IsNull() ? 0 : tipus.AsInteger();
  if (t < 1 || t > 3)
    ZEF_RAISE(EORVENAException, QStringLiteral("Hiányos adattartalom! Gyűjtőkód ID: %1; Típus: %2").arg(ASendingKey).arg(t));
  // A code of the wrong kind raises, and the message names the kind expected: a TIPUS 2 row asked
  // for as 1 reports 'Munkaszam'.
  if (t != AExpectedKind) {
    static const char *const kinds[] = {"Munkaszam", "Koltseghely", "Koltsegviselo"};
    const QString expected = AExpectedKind >= 1 && AExpectedKind <= 3 ? QString::fromLatin1(kinds[AExpectedKind - 1])
                                                                      : QString::number(AExpectedKind);
    ZEF_RAISE(EORVENAException,
              QStringLiteral("Adat nem megfelelő típushelyenre! Gyűjtőkód ID: %1; Típus: '%2'").arg(ASendingKey).arg(expected));
  }
  return {t, str(uds_Gyujtokod, "GYUJTOKOD").trimmed().left(10), str(uds_Gyujtokod, "NEV").trimmed().left(80)};
}

// Follows the same path as Fizmod, but has no looser second pass: an account is reused only if it
// belongs to APartnerKey and all its data agree. APartnerKey is a local key, so the partner must
// be settled before this call.
int Tdm_FeladasSzlaData_Import::PBankszamla(int ASendingKey, int APartnerKey, const TSzlaDataAddStatement &AEntry,
                                            bool *ACreated)
{
  if (ACreated)
    *ACreated = false;
  if (!locateID(uds_PBankszamla, ASendingKey))
    ZEF_RAISE(EORVENAException, QStringLiteral("Hiányos adattartalom! Partner bankszámla ID: %1").arg(ASendingKey));
  if (!val(uds_PBankszamla, "LOCAL_ID").IsNull())
    return val(uds_PBankszamla, "LOCAL_ID").AsInteger();
  // The currency is translated first, because the accounts are compared by local key. It stays
  // null when the file gives none or it has no local match, and then only an account without a
  // currency can match.
  Variant currency = Variant::Null();
  const Variant sendingCurrency = val(uds_PBankszamla, "PENZNEM_ID");
  if (!sendingCurrency.IsNull() && locateID(uds_Penznem, sendingCurrency.AsInteger()))
    currency = val(uds_Penznem, "LOCAL_ID");
  locateID(uds_PBankszamla, ASendingKey);
  const Variant bank = val(uds_PBankszamla, "BANK"), giro = val(uds_PBankszamla, "BANKSZLA_GIRO"),
                iban = val(uds_PBankszamla, "BANKSZLA_IBAN"), swift = val(uds_PBankszamla, "SWIFTCODE"),
                nev = val(uds_PBankszamla, "NEV");
  int key = 0;
  for (gry_PBankszamla->First(); !gry_PBankszamla->Eof() && key == 0; gry_PBankszamla->Next())
    if (val(*gry_PBankszamla, "PARTNER_ID").AsInteger() == APartnerKey && sameText(val(*gry_PBankszamla, "BANK"), bank) &&
        sameText(val(*gry_PBankszamla, "BANKSZAMLASZAM_GIRO"), giro) &&
        sameText(val(*gry_PBankszamla, "BANKSZAMLASZAM_IBAN"), iban) &&
        sameText(val(*gry_PBankszamla, "SWIFTCODE"), swift) && sameText(val(*gry_PBankszamla, "MEGNEVEZES"), nev) &&
        sameInt(val(*gry_PBankszamla, "PENZNEM_ID"), currency))
      key = gry_PBankszamla->FieldByName(QStringLiteral("PBANKSZAMLA_ID")).AsInteger();
  if (key == 0) {
    key = int(FController.GetGeneratorValue(QStringLiteral("GEN_PBANKSZAMLA_ID")));
    // Empty texts are stored as null. sameText treats the two alike, so an account written this
    // way is still recognised by a later import.
    auto textOrNull = [](const Variant &AValue) {
      return AValue.IsNull() || AValue.AsString().isEmpty() ? Variant::Null() : Variant(AValue.AsString());
    };
    AEntry({QStringLiteral("insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANK, BANKSZAMLASZAM_GIRO, "
                           "BANKSZAMLASZAM_IBAN, SWIFTCODE, MEGNEVEZES, PENZNEM_ID, D_EFAULT) values (:PBANKSZAMLA_ID, "
                           ":PARTNER_ID, :BANK, :BANKSZAMLASZAM_GIRO, :BANKSZAMLASZAM_IBAN, :SWIFTCODE, :MEGNEVEZES, "
                           ":PENZNEM_ID, 0)"),
            {QStringLiteral("PBANKSZAMLA_ID"), QStringLiteral("PARTNER_ID"), QStringLiteral("BANK"),
             QStringLiteral("BANKSZAMLASZAM_GIRO"), QStringLiteral("BANKSZAMLASZAM_IBAN"), QStringLiteral("SWIFTCODE"),
             QStringLiteral("MEGNEVEZES"), QStringLiteral("PENZNEM_ID")},
            {Variant(int32_t(key)), Variant(int32_t(APartnerKey)), textOrNull(bank), textOrNull(giro), textOrNull(iban),
             textOrNull(swift), textOrNull(nev), currency}});
    if (ACreated)
      *ACreated = true;
    FCreated.emplace_back(&uds_PBankszamla, ASendingKey);
  }
  setLocal(uds_PBankszamla, key);
  return key;
}

// Never creates a currency: it either returns the key set by FindLocal_Penznem or raises. AContext
// goes into the message to tell which data held the bad key.
int Tdm_FeladasSzlaData_Import::Penznem(int ASendingKey, const QString &AContext)
{
  if (!locateID(uds_Penznem, ASendingKey))
    ZEF_RAISE(EORVENAException, QStringLiteral("Ismeretlen pénznem ID a %1 adatokban: %2").arg(AContext).arg(ASendingKey));
  const Variant local = val(uds_Penznem, "LOCAL_ID");
  if (local.IsNull())
    ZEF_RAISE(EORVENAException, QStringLiteral("Ismeretlen pénznem a %1 adatokban! Devizanem: %2; Név: %3")
                                  .arg(AContext, str(uds_Penznem, "KOD"), str(uds_Penznem, "NEV")));
  return local.AsInteger();
}

// Resets APartner before the search, so an unknown key returns false with no data left from an
// earlier partner. The texts are passed on untrimmed, as the file gave them.
bool Tdm_FeladasSzlaData_Import::Partner(int ASendingKey, TSzlaDataPartner &APartner)
{
  APartner = TSzlaDataPartner();
  if (!locateID(uds_Partner, ASendingKey))
    return false;
  APartner.Nev = str(uds_Partner, "NEV");
  APartner.Adoszam = str(uds_Partner, "ADOSZAM");
  APartner.EUAdoszam = str(uds_Partner, "EUADOSZAM");
  APartner.Irsz = str(uds_Partner, "CIM_IRSZAM");
  APartner.Helyseg = str(uds_Partner, "CIM_HELYSEG");
  APartner.Utca = str(uds_Partner, "CIM_UTCA");
  APartner.KozterNev = str(uds_Partner, "CIM_KOZTERJELLEG_NEV");
  APartner.Hazszam = str(uds_Partner, "CIM_HAZSZAM");
  APartner.Epulet = str(uds_Partner, "CIM_EPULET");
  APartner.Lepcsohaz = str(uds_Partner, "CIM_LEPCSOHAZ");
  APartner.Emelet = str(uds_Partner, "CIM_EMELET");
  APartner.Ajto = str(uds_Partner, "CIM_AJTO");
  const Variant country = val(uds_Partner, "CIM_ORSZAG_ID");
  // OrszagID is the local country key; it is null when the partner has no country, the file lacks
  // it, or FindLocal_Orszag found no match.
  if (!country.IsNull() && locateID(uds_Orszag, country.AsInteger()))
    APartner.OrszagID = val(uds_Orszag, "LOCAL_ID");
  else
    APartner.OrszagID = Variant::Null();
  return true;
}

// Takes back the local keys of rows inserted since FCreated had AMark entries: with 5 entries and
// a mark of 3, the last two are cleared. This serves a caller whose inserts did not take effect;
// the next Fizmod or PBankszamla call for such a key searches again and creates the row anew
// instead of returning a key that does not exist.
void Tdm_FeladasSzlaData_Import::ForgetCreated(int AMark)
{
  while (int(FCreated.size()) > AMark) {
    const auto [table, key] = FCreated.back();
    FCreated.pop_back();
    if (locateID(*table, key)) {
      table->Edit();
      table->FieldByName(QStringLiteral("LOCAL_ID")).Clear();
      table->Post();
    }
  }
}
