/*
 * Fills two linked in-memory tables from the processed cash register data: one row per tax day
 * with its totals, and one per receipt group or document, tied to the day by DAY_ID.
 * TOPGPreProcessor comes first, setting up each register's data object, reading its days and
 * collecting failures as text in Error. Build then turns the finished objects into rows by
 * position, so field definitions and value lists must keep the same order. Day rows also hold the
 * addresses of their source objects, which must therefore outlive the tables' contents.
 */
#include "opgdaytables.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"

using zef::Currency;
using zef::TzefFieldType;
using zef::Variant;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

struct TFieldDef
{
  const char *Name;
  const char *Label;
};

// The amount fields of both tables with the day table's labels.
const TFieldDef kAmounts[] = {
  {"SUM", "Összeg"},         {"RND", "Ker.≈"},           {"SUA", "5%"},               {"SUB", "18%"},
  {"SUC", "27%"},            {"SUD", "Nem érint"},       {"SUE", "Mentes"},           {"SUE0", "0%"},
  {"FE1", "Készpénz"},       {"FE2", "Bankkártya"},      {"FEE", "E.pénztár"},        {"FE3_ERZSU", "Erzsébet"},
  {"FE3_SZECH", "Széchenyi"}, {"FE3_AJAND", "Ajándék"},  {"FE3_HUSEG", "Hűség."},      {"FE3_SMART", "Smartcard"},
  {"FE3_GONGY", "Göngy.jegy"}, {"FE3_KUPON", "Kupon"},   {"FE3_EGYEB", "Egyéb"}};

void addField(zef::TzefMemTable &T, const char *AName, const QString &ALabel, TzefFieldType AType, int ASize = 0,
              bool AVisible = true)
{
  zef::TzefField &f = zef::CreateMemTableField(T, QString::fromLatin1(AName), ALabel, ASize, false, AType);
  f.Visible = AVisible;
  // Affects display only: 12345 appears with a thousands separator and no decimals, while the
  // stored value keeps its precision.
  if (AType == TzefFieldType::ftCurrency)
    f.DisplayFormat = QStringLiteral("#,##0");
}

void addAmounts(zef::TzefMemTable &T)
{
  // Names are plain ASCII, but labels contain accented letters and need the UTF-8 conversion.
  for (const TFieldDef &d : kAmounts)
    addField(T, d.Name, QString::fromUtf8(d.Label), TzefFieldType::ftCurrency);
}

// The record's amounts in the order of AmountFields.
QList<Variant> amounts(const Currency &ASum, const Currency &ARnd, const TPXData::TSU &S, const TPXData::TDRC &D)
{
  // Must list the values exactly as kAmounts lists the fields: rows are appended by position, so a
  // swapped pair would put amounts under the wrong heading without any error.
  return {Variant(ASum),       Variant(ARnd),         Variant(S.A),          Variant(S.B),          Variant(S.C),
          Variant(S.D),        Variant(S.E),          Variant(S.E0),         Variant(D.FE1),        Variant(D.FE2),
          Variant(D.FEE),      Variant(D.FE3.ERZSU),  Variant(D.FE3.SZECH),  Variant(D.FE3.AJAND),  Variant(D.FE3.HUSEG),
          Variant(D.FE3.SMART), Variant(D.FE3.GONGY), Variant(D.FE3.KUPON),  Variant(D.FE3.Egyeb)};
}

} // namespace

QString OPGRecordKindText(int AKind)
{
  // The numbers are those Build passes to append. They are also the second index field, so they
  // set the order of the kinds within a day.
  switch (AKind) {
  case 0: return QStringLiteral("Nyugta");
  case 1: return QStringLiteral("Göngyöleg");
  case 2: return QStringLiteral("Számla");
  case 3: return QStringLiteral("Visszáru");
  case 4: return QStringLiteral("Szornó");
  default: return QStringLiteral("Unknow");
  }
}

TTaxDayReceipts OPGRequestedKinds(bool AEsn, bool ASznVbn)
{
  // NYN and GJG are requested in every case; the flags only add to them, and VBN and SZN come as a
  // pair.
  TTaxDayReceipts r = TaxDayReceipt(itNYN) | TaxDayReceipt(itGJG);
  if (AEsn)
    r |= TaxDayReceipt(itESN);
  if (ASznVbn)
    r |= TaxDayReceipt(itVBN) | TaxDayReceipt(itSZN);
  return r;
}

// Pads to at least four digits: 7 gives "0007", while 12345 stays whole.
QString OPGClosingText(int ANum) { return QStringLiteral("%1").arg(ANum, 4, 10, QLatin1Char('0')); }

// ---- the tables ----------------------------------------------------------------------------

TOPGDayTables::TOPGDayTables() : TaxDay(QStringLiteral("uds_TaxDay")), DayInvoice(QStringLiteral("uds_DayInvoice"))
{
  DefineFields();
}

const QStringList &TOPGDayTables::AmountFields()
{
  // Built once, from the same table that creates the fields, so the names cannot drift from the
  // data sets.
  static const QStringList l = [] {
    QStringList r;
    for (const TFieldDef &d : kAmounts)
      r << QString::fromLatin1(d.Name);
    return r;
  }();
  return l;
}

const QStringList &TOPGDayTables::CollectorFields()
{
  // Runs parallel to CollectorTexts: index 1 is SUB here and "18%" there. A change to one list
  // needs the same change in the other.
  static const QStringList l = {QStringLiteral("SUA"), QStringLiteral("SUB"), QStringLiteral("SUC"),
                                QStringLiteral("SUD"), QStringLiteral("SUE"), QStringLiteral("SUE0")};
  return l;
}

const QStringList &TOPGDayTables::CollectorTexts()
{
  static const QStringList l = {QStringLiteral("5%"),        QStringLiteral("18%"),    QStringLiteral("27%"),
                                QStringLiteral("Nem érint"), QStringLiteral("Mentes"), QStringLiteral("0%")};
  return l;
}

// The order of the calls is the column order that Build's rows follow; a field added or moved here
// needs the same step there.
void TOPGDayTables::DefineFields()
{
  addField(TaxDay, "ID", QString(), TzefFieldType::ftInteger, 0, false);
  addField(TaxDay, "MEGNEVEZES", QStringLiteral("Pénztárgép"), TzefFieldType::ftString, 40);
  addField(TaxDay, "NUM", QStringLiteral("Zárás"), TzefFieldType::ftInteger);
  TaxDay.FieldByName(QStringLiteral("NUM")).DisplayFormat = QStringLiteral("0000");
  addField(TaxDay, "DATE", QStringLiteral("Dátum"), TzefFieldType::ftDate);
  TaxDay.FieldByName(QStringLiteral("DATE")).DisplayFormat = QStringLiteral("yyyy.mm.dd");
  addAmounts(TaxDay);
  addField(TaxDay, "INFO", QString(), TzefFieldType::ftMemo, 0, false);
  // These two hidden fields carry object addresses as 64-bit integers, wide enough for a pointer
  // on 32-bit and 64-bit platforms.
  addField(TaxDay, "TAXDAY_RECPTG", QString(), TzefFieldType::ftLargeint, 0, false);
  addField(TaxDay, "PENZTARGEP_RECPTG", QString(), TzefFieldType::ftLargeint, 0, false);

  addField(DayInvoice, "ID", QString(), TzefFieldType::ftInteger, 0, false);
  addField(DayInvoice, "DAY_ID", QString(), TzefFieldType::ftInteger, 0, false);
  addField(DayInvoice, "SELECTED", QStringLiteral("Feladás"), TzefFieldType::ftBoolean);
  addField(DayInvoice, "BIZTIPUS", QStringLiteral("Típus"), TzefFieldType::ftSmallint);
  addAmounts(DayInvoice);
  addField(DayInvoice, "BIZSZAM", QStringLiteral("Bizonylatszám"), TzefFieldType::ftString, 100);
  addField(DayInvoice, "VED_INFO", QStringLiteral("Partner információ"), TzefFieldType::ftString, 200);
  addField(DayInvoice, "VED_DATA", QString(), TzefFieldType::ftString, 200, false);
  TaxDay.CreateDataSet();
  DayInvoice.CreateDataSet();
  DayInvoice.SetIndexFieldNames(QStringLiteral("DAY_ID;BIZTIPUS;BIZSZAM"));
}

void TOPGDayTables::Build(const std::vector<TSource> &ASources)
{
  TaxDay.CreateDataSet();
  DayInvoice.CreateDataSet();
  // The index is dropped for the load and set again after the last row, so records are not sorted
  // one by one while they are appended.
  DayInvoice.SetIndexFieldNames(QString());
  // Both counters run on across the sources, which keeps the IDs unique: registers with 3 and 2
  // days get day IDs 1 to 3 and 4 to 5.
  int dayCounter = 0, recordCounter = 0;
  for (const TSource &src : ASources) {
    // A source lacking its data or its register is passed over and uses up no day ID.
    if (!src.Data || !src.Penztargep)
      continue;
    for (const TTaxDay &day : src.Data->TaxDayArry) {
      ++dayCounter;
      TPXData::TNYN total;
      total.Clear();
      // Adds one record to the current day, selected from the start. It does not touch the day's
      // total, so each call is paired with total.IncData on the same data. AVED may be null for
      // kinds without a customer.
      auto append = [&](int AKind, const Currency &ASum, const Currency &ARnd, const TPXData::TSU &S,
                        const TPXData::TDRC &D, const QString &ABizszam, const TPXData::TVED *AVED) {
        QString info, data;
        if (AVED && !AVED->IsEmpty()) {
          // The customer travels as its text form; what is shown is read back from it.
          TPXData::TVED v;
          v.Clear();
          v.FromData(AVED->ToData());
          info = v.ToString();
          data = v.ToData();
        }
        QList<Variant> row = {Variant(++recordCounter), Variant(dayCounter), Variant(true), Variant(int16_t(AKind))};
        row << amounts(ASum, ARnd, S, D);
        row << Variant(ABizszam) << Variant(info) << Variant(data);
        DayInvoice.AppendRecord(row);
      };
      // NYN and GJG are single blocks per day, giving at most one record each, with no document
      // number; the three lists below give one record per document.
      if (!day.NYN.IsEmpty()) {
        append(0, day.NYN.SUM, day.NYN.RND, day.NYN.SU, day.NYN.DRC, QString(), nullptr);
        total.IncData(day.NYN);
      }
      if (!day.GJG.IsEmpty()) {
        append(1, day.GJG.SUM, day.GJG.RND, day.GJG.SU, day.GJG.DRC, QString(), nullptr);
        total.IncData(day.GJG);
      }
      for (const TPXData::TBIZ &b : day.ESN) {
        append(2, b.SUM, b.RND, b.SU, b.DRC, b.SZS, &b.VED);
        total.IncData(b);
      }
      for (const TPXData::TBIZ &b : day.VBN) {
        // Both numbers go into one text, SZS first and SZZ in brackets after it.
        append(3, b.SUM, b.RND, b.SU, b.DRC, b.SZS + QStringLiteral(" (") + b.SZZ + QStringLiteral(")"), &b.VED);
        total.IncData(b);
      }
      for (const TPXData::TBIZ &b : day.SZN) {
        append(4, b.SUM, b.RND, b.SU, b.DRC, b.SZS + QStringLiteral(" (") + b.SZZ + QStringLiteral(")"), &b.VED);
        total.IncData(b);
      }
      const QString info = QStringLiteral("--- %1-%2-%3 ---").arg(src.Data->APN, OPGClosingText(day.Num),
                                                                  day.Date.toString(QStringLiteral("yyyy.MM.dd"))) +
                           kCrLf + QStringLiteral("---- PÉNZTÁRJELENTÉS ADATAI -----") + day.Info_PJN + kCrLf + kCrLf +
                           QStringLiteral("---- FORGALMI JELENTÉS ADATAI ---") + day.Info_NFN;
      // As every record starts selected, the total of all records is also the total of the
      // selected ones, the state from which later edits are booked as differences.
      QList<Variant> row = {Variant(dayCounter), Variant(src.Penztargep->MEGNEVEZES), Variant(day.Num),
                            day.Date.isValid() ? Variant(zef::TDateTime::FromQDate(day.Date)) : Variant::Null()};
      row << amounts(total.SUM, total.RND, total.SU, total.DRC);
      // The addresses point at the element inside TaxDayArry and at the caller's register.
      // Resizing that array or freeing either object leaves them dangling until the next Build.
      row << Variant(info) << Variant(int64_t(reinterpret_cast<intptr_t>(&day)))
          << Variant(int64_t(reinterpret_cast<intptr_t>(src.Penztargep)));
      // Reached even when the day had no records, so such a day appears with the cleared totals.
      TaxDay.AppendRecord(row);
    }
  }
  DayInvoice.SetIndexFieldNames(QStringLiteral("DAY_ID;BIZTIPUS;BIZSZAM"));
  TaxDay.First();
  DayInvoice.First();
}

const TPenztargep *TOPGDayTables::CurrentPenztargep() const
{
  // Null means that there is no current day, so callers have to check before using the result.
  if (TaxDay.IsEmpty())
    return nullptr;
  return reinterpret_cast<const TPenztargep *>(
      intptr_t(TaxDay.FieldByName(QStringLiteral("PENZTARGEP_RECPTG")).AsLargeInt()));
}

const TTaxDay *TOPGDayTables::CurrentTaxDay() const
{
  // The result is the source object, not a copy, and does not show amounts edited in the table.
  if (TaxDay.IsEmpty())
    return nullptr;
  return reinterpret_cast<const TTaxDay *>(intptr_t(TaxDay.FieldByName(QStringLiteral("TAXDAY_RECPTG")).AsLargeInt()));
}

bool TOPGDayTables::LocateDay(int ADayID)
{
  // When the day is already current the search is skipped and the table does not move. A false
  // result means that no day has this ID.
  if (!TaxDay.IsEmpty() && TaxDay.FieldByName(QStringLiteral("ID")).AsInteger() == ADayID)
    return true;
  return TaxDay.Locate(QStringLiteral("ID"), Variant(ADayID));
}

// ---- pre-processing ----------------------------------------------------------------------------

void TOPGPreProcessor::PrepareData(const TPenztargep &APenztargep, TPtgData &AData)
{
  AData.APN = APenztargep.APN;
  AData.ZQQ_Margo = APenztargep.ZQQ_MARGO;
  // Normalized in a local copy, because the register's own settings are const here; AData receives
  // the text only once it proved readable.
  QString zero = APenztargep.NULLAAFASE;
  if (!NormalizeGyujtokRange(zero))
    throw zef::Exception(QStringLiteral("%1 pénztárgépnek nem értelmezhető az „E” jelű áfagyűjtő 0% áfás forgalmi gyűjtő adat!")
                             .arg(APenztargep.APN));
  AData.NullaAfasEGyujtok = zero;
}

void TOPGPreProcessor::Read(TPtgData &AData)
{
  QString message;
  // Warnings count too: a successful read that leaves a message is still reported. Text is
  // appended, so earlier registers' entries remain.
  if (!AData.ReadTaxDays(message, Kinds) || !message.isEmpty())
    Error += kCrLf + kCrLf + AData.APN + QStringLiteral(" adatfeldolgozás hibalista:") + kCrLf + message;
}

void TOPGPreProcessor::RunSingle(const TPenztargep &APenztargep, TPtgData &AData, int AFileFrom, int AFileTo,
                                 int ACloseFrom, int ACloseTo)
{
  Error.clear();
  try {
    // Comes before the reading because it supplies the APN and the collector range; if it throws,
    // nothing is read and the reason ends up in Error.
    PrepareData(APenztargep, AData);
    AData.FSN_From = AFileFrom;
    AData.FSN_To = AFileTo;
    AData.TaxDayNum_From = ACloseFrom;
    AData.TaxDayNum_To = ACloseTo;
    Read(AData);
  } catch (const std::exception &e) {
    Error += kCrLf + kCrLf + APenztargep.APN + QStringLiteral(" adatfeldolgozás hibalista:") + kCrLf +
             QString::fromUtf8(e.what());
  }
}

void TOPGPreProcessor::RunAll(const QList<TRegister> &ARegisters, std::vector<std::unique_ptr<TPtgData>> &AList)
{
  Error.clear();
  AList.clear();
  for (int i = 0; i < ARegisters.size(); ++i) {
    const TRegister &r = ARegisters[i];
    auto data = std::make_unique<TPtgData>();
    // Each register has its own try block, so a failure is noted in Error and the loop goes on
    // with the next one.
    try {
      PrepareData(r.Penztargep, *data);
      if (ShowInfo)
        ShowInfo(QStringLiteral("Végrehajtás alatt: ") + r.Penztargep.APN);
      // Starts at the last file read, or later if that is no longer available: with 120 read and
      // 150 the lowest on offer, it starts at 150.
      data->FSN_From = std::max(r.Penztargep.UTOLVFAJL_SZAMA, r.MinAvailableFileNumber);
      data->FSN_To = r.MaxAvailableFileNumber;
      // Closings already handled are left out: after closing 41 the range starts at 42. The upper
      // end is the largest 32-bit integer, so it sets no limit.
      data->TaxDayNum_From = r.Penztargep.UTOLSO_ZARAS + 1;
      data->TaxDayNum_To = 2147483647;
      QString message;
      bool downloaded = false;
      // An exception from the download is caught separately, so that it is reported as a query
      // error and not under the processing heading used by the outer handler.
      try {
        downloaded = Download && Download(*data, message);
        // Gives the report some text when no callback is set or when it failed without a message.
        if (!downloaded && message.isEmpty())
          message = QStringLiteral("Nincs letöltő eljárás.");
      } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
      }
      if (!downloaded)
        Error += kCrLf + kCrLf + r.Penztargep.APN + QStringLiteral(" - ") + QStringLiteral("NAV adatlekérdezés hiba:") +
                 kCrLf + message;
      else
        Read(*data);
    } catch (const std::exception &e) {
      Error += kCrLf + kCrLf + r.Penztargep.APN + QStringLiteral(" adatfeldolgozás hibalista:") + kCrLf +
               QString::fromUtf8(e.what());
    }
    // Added after a failure as well, so AList[i] always belongs to ARegisters[i]; an entry may
    // therefore hold no days.
    AList.push_back(std::move(data));
    // Runs only between registers: three registers give two pauses, and none follows the last.
    if (Pause && i + 1 < ARegisters.size())
      Pause();
  }
}
