/*
 * Turns delimited bank exports into statement lines. DoRead gives the parser its common settings,
 * lets the format's PrepareCSV change them, parses the file and passes the rows to ReadCSV, which
 * fills an item per row and hands it to AddItem for classification. Columns are fixed zero-based
 * positions, except for one format that finds them by header text. Amounts are signed: the sign
 * decides the classification and, in some formats, which cells describe the partner. Most formats
 * return false when they produced no line, which makes the base class's Read give back no list.
 */
#include "csvbankreaders.h"

#include "posting/bankaccount.h"

#include <QHash>
#include <map>

using zef::Currency;
using zef::TzefTokenCSV;
using zef::Variant;

namespace {

std::unique_ptr<TBankItem> newItem()
{
  return std::make_unique<TBankItem>();
}

// Strictly above zero: the readers that choose the partner cells by it treat a zero amount like a
// debit.
bool positive(Currency c)
{
  return c > Currency();
}

} // namespace

bool TCSVBankReader::DoRead(const QString &AFileName, TBankItemList &AList)
{
  TzefTokenCSV csv;
  csv.SetEmptyStrToNull(true);
  csv.SetDelimiter(u';');
  // Runs after the common defaults, so a format can replace them (one switches the delimiter to a
  // comma), and before Parse, which works with the final settings.
  PrepareCSV(csv);
  csv.Parse(AFileName);
  return ReadCSV(csv, AList);
}

QString TCSVBankReader::Text(const TzefTokenCSV &ACSV, int ARow, int ACol)
{
  // The row is tested before GetLine is asked for it. A short row therefore reads as empty cells
  // instead of failing.
  if (ARow < 0 || ARow >= ACSV.RowCount() || ACol < 0 || ACol >= ACSV.GetLine(ARow).size())
    return QString();
  return ACSV.GetDataValue(ARow, ACol);
}

Currency TCSVBankReader::Amount(const TzefTokenCSV &ACSV, int ARow, int ACol)
{
  // Only the upper column bound is tested, so callers must pass an existing row and a column that
  // is not negative. The reported number is the line in the file: with 4 rows skipped, row 0 is
  // reported as 0 + 4 + 1 = 5. The caller carries on with the 0; Read decides about the recorded
  // rows at the end.
  if (ACol >= ACSV.GetLine(ARow).size()) {
    AddDropped(ARow + ACSV.SkipRowCount() + 1, ACSV.GetLine(ARow).join(ACSV.Delimiter()));
    return Currency();
  }
  return ACSV.GetValue<Currency>(ARow, ACol);
}

Variant TCSVBankReader::Date(const TzefTokenCSV &ACSV, const QString &AText, bool ALenient)
{
  const QString s = AText.trimmed();
  // Blank text is settled before parsing, so an absent date never counts as a wrong one, even when
  // ALenient is false.
  if (s.isEmpty())
    return Variant::Null();
  zef::TDateTime d;
  if (zef::TryStrToDate(s, d, ACSV.FormatSettings))
    return Variant(d);
  if (ALenient)
    return Variant::Null();
  FailDate(s);
}

QString TCSVBankReader::CurrencyOr(const QString &AText) const
{
  const QString s = AText.trimmed();
  return s.isEmpty() ? Devizanem() : s;
}

// Grouping and decimal marks must differ. If the current thousand separator equals the new decimal
// mark it is moved to the other one: with a decimal comma it becomes a point, otherwise a comma. A
// thousand separator that does not clash is left alone, so a format that needs a particular one
// sets it after this call.
void TCSVBankReader::Options(TzefTokenCSV &ACSV, int ASkip, bool ALiterals, const char *APattern, QChar ADateSep,
                             QChar ADecimal)
{
  ACSV.SetSkipRowCount(ASkip);
  ACSV.SetEnableStringLiteral(ALiterals);
  ACSV.FormatSettings.ShortDateFormat = QString::fromLatin1(APattern);
  ACSV.FormatSettings.DateSeparator = ADateSep;
  ACSV.FormatSettings.DecimalSeparator = ADecimal;
  if (ACSV.FormatSettings.ThousandSeparator == ADecimal)
    ACSV.FormatSettings.ThousandSeparator = ADecimal == u',' ? u'.' : u',';
}

// Cell positions come from C. A negative Info leaves that field unset, and a negative Currency
// takes the account's currency without looking at the row. The result is false only when there are
// no rows.
bool TCSVBankReader::ReadColumns(const TzefTokenCSV &ACSV, TBankItemList &AList, const TColumns &C)
{
  bool result = false;
  for (int r = 0; r < ACSV.RowCount(); ++r) {
    auto item = newItem();
    if (C.Info >= 0)
      item->SetInfo(Text(ACSV, r, C.Info));
    const QString date = Text(ACSV, r, C.Date);
    item->SetErteknap(Date(ACSV, C.DateDashes ? AddDashes(date) : date));
    item->SetPartnerNev(Text(ACSV, r, C.Name));
    item->SetPartnerBankszamla(NormalizeBankszamla(Text(ACSV, r, C.Account)));
    item->SetKozlemeny(Text(ACSV, r, C.Narrative));
    item->SetDevizanem(C.Currency >= 0 ? CurrencyOr(Text(ACSV, r, C.Currency)) : Devizanem());
    item->SetOsszeg(Amount(ACSV, r, C.Amount));
    AddItem(AList, std::move(item));
    result = true;
  }
  return result;
}

// Budapest

void TBudapestbankReader::PrepareCSV(TzefTokenCSV &ACSV)
{
  Options(ACSV, 4, false, "yyyy.mm.dd", u'.', u',');
  // Has to follow Options, which leaves whatever grouping mark does not clash. With the blank, 1
  // 234,50 is read as 1234.50.
  ACSV.FormatSettings.ThousandSeparator = u' ';
}

bool TBudapestbankReader::ReadCSV(TzefTokenCSV &ACSV, TBankItemList &AList)
{
  // In the order of TColumns: info 1, date 11 without added dashes, name 5, account 6, narrative
  // 10, currency 3, amount 2.
  return ReadColumns(ACSV, AList, {1, 11, false, 5, 6, 10, 3, 2});
}

// MKB: the columns found by their header texts.

void TMKBBankReader::PrepareCSV(TzefTokenCSV &ACSV)
{
  // The header line must survive the skipping: it arrives as row 0, where ReadCSV searches it, and
  // the data start at row 1.
  Options(ACSV, 3, false, "yyyy-mm-dd", u'-', u'.');
}

bool TMKBBankReader::ReadCSV(TzefTokenCSV &ACSV, TBankItemList &AList)
{
  // A header without data rows is an empty statement.
  if (ACSV.RowCount() < 2)
    return true;
  const QStringList header = ACSV.GetLine(0);
  const QStringList names = {QStringLiteral("Értéknap"), QStringLiteral("Tranzakció típusa"),
                             QStringLiteral("Kezdeményezett neve"),
                             QStringLiteral("Kedvezményezett számlaazonosítója"), QStringLiteral("Összeg"),
                             QStringLiteral("Devizanem"), QStringLiteral("Közlemény")};
  // Holds the positions in the order of names, and the loop below relies on that order: col[0] is
  // the value date, col[4] the amount. Adding or moving a name means renumbering those uses.
  QList<int> col;
  QString missing;
  // The search goes through all names before failing, so one message tells every missing column.
  // Each is put in front of the earlier ones, which lists them in reverse order.
  for (const QString &n : names) {
    col.append(int(header.indexOf(n)));
    if (col.last() < 0)
      missing = QStringLiteral("\n\"%1\"").arg(n) + missing;
  }
  if (!missing.isEmpty())
    Fail(QStringLiteral("Adatoszlop beazonosítása sikertelen:") + missing);
  for (int r = 1; r < ACSV.RowCount(); ++r) {
    auto item = newItem();
    item->SetErteknap(Date(ACSV, AddDashes(Text(ACSV, r, col[0]))));
    item->SetInfo(Text(ACSV, r, col[1]));
    const QString name = Text(ACSV, r, col[2]).trimmed();
    // The bank's mark for an absent name is not stored; the partner name simply stays unset.
    if (name != QLatin1String("N/A"))
      item->SetPartnerNev(name);
    item->SetPartnerBankszamla(NormalizeBankszamla(Text(ACSV, r, col[3])));
    item->SetOsszeg(Amount(ACSV, r, col[4]));
    item->SetDevizanem(CurrencyOr(Text(ACSV, r, col[5])));
    item->SetKozlemeny(Text(ACSV, r, col[6]));
    AddItem(AList, std::move(item));
  }
  return true;
}

// OTP

void TOTPBankReader::PrepareCSV(TzefTokenCSV &ACSV)
{
  // No row is skipped: the first line of the file is already data.
  Options(ACSV, 0, false, "yyyy-mm-dd", u'-', u'.');
  UseEncoding(ACSV);
}

bool TOTPBankReader::ReadCSV(TzefTokenCSV &ACSV, TBankItemList &AList)
{
  // The true asks for AddDashes on column 4: 20240315 becomes 2024-03-15, which fits the pattern
  // set in PrepareCSV.
  return ReadColumns(ACSV, AList, {12, 4, true, 8, 7, 9, 3, 2});
}

// Sberbank

void TSBerBankReader2::PrepareCSV(TzefTokenCSV &ACSV)
{
  Options(ACSV, 1, false, "yyyy.mm.dd", u'.', u',');
}

bool TSBerBankReader2::ReadCSV(TzefTokenCSV &ACSV, TBankItemList &AList)
{
  bool result = false;
  for (int r = 0; r < ACSV.RowCount(); ++r) {
    auto item = newItem();
    item->SetErteknap(Date(ACSV, Text(ACSV, r, 9)));
    item->SetPartnerNev(Text(ACSV, r, 25).trimmed() + Text(ACSV, r, 26).trimmed());
    item->SetPartnerBankszamla(NormalizeBankszamla(Text(ACSV, r, 28)));
    item->SetKozlemeny(Text(ACSV, r, 10));
    item->SetDevizanem(CurrencyOr(Text(ACSV, r, 6)));
    item->SetOsszeg(Amount(ACSV, r, 5));
    AddItem(AList, std::move(item));
    result = true;
  }
  return result;
}

// Erste

void TErsteBankReader::PrepareCSV(TzefTokenCSV &ACSV)
{
  // The pattern ends with a point, as the dates of this format do: 2024.03.15.
  Options(ACSV, 1, false, "yyyy.mm.dd.", u'.', u',');
  UseEncoding(ACSV);
}

bool TErsteBankReader::ReadCSV(TzefTokenCSV &ACSV, TBankItemList &AList)
{
  // The bank's currency column is not read: the lines are in the account's currency.
  return ReadColumns(ACSV, AList, {7, 1, false, 3, 4, 8, -1, 5});
}

// OTP SimplePay: the transaction fees summed per value date and currency into lines of
// their own.

void TSimplePayBankReader::PrepareCSV(TzefTokenCSV &ACSV)
{
  Options(ACSV, 1, false, "yyyy-mm-dd", u'-', u',');
  UseEncoding(ACSV);
}

// Each row gives a line with its own amount, while its fee is only added to a total. The totals
// follow after the last row, negated: fees of 100 and 50 on the same day in the same currency end
// as one line of -150. The map's order puts these lines by date, then currency, with the undated
// ones first.
bool TSimplePayBankReader::ReadCSV(TzefTokenCSV &ACSV, TBankItemList &AList)
{
  bool result = false;
  std::map<std::pair<double, QString>, Currency> fees; // by value date (Null as -1e9) and currency
  for (int r = 0; r < ACSV.RowCount(); ++r) {
    auto item = newItem();
    item->SetInfo(Text(ACSV, r, 0));
    const QString date = Text(ACSV, r, 5).trimmed();
    // The cell may carry a time after the date; only the part before the first blank is parsed, so
    // 2024-03-15 10:20 gives 2024-03-15.
    item->SetErteknap(Date(ACSV, date.section(u' ', 0, 0)));
    item->SetPartnerNev(Text(ACSV, r, 16));
    item->SetKozlemeny(QStringLiteral("SimplePay tranzakció: ") + Text(ACSV, r, 2));
    item->SetDevizanem(CurrencyOr(Text(ACSV, r, 6)));
    item->SetOsszeg(Amount(ACSV, r, 11));
    const QString email = Text(ACSV, r, 17);
    if (!email.isEmpty())
      item->SetPartnerEmail(Variant(email));
    if (ACSV.GetLine(r).size() > 18) {
      const QString kotes = Text(ACSV, r, 18).trimmed();
      if (!kotes.isEmpty())
        item->SetKoteszSzam(Variant(kotes));
    }
    const Currency fee = Amount(ACSV, r, 7);
    if (fee != Currency()) {
      // A Null date cannot be ordered as a map key, so a day number far below real dates stands
      // for it. The loop after the rows turns exactly this value back into Null, so both places
      // must use the same number.
      const double day = item->Erteknap().IsNull() ? -1e9 : item->Erteknap().AsDateTime().Value();
      fees[{day, item->Devizanem()}] += fee;
    }
    AddItem(AList, std::move(item));
    result = true;
  }
  for (const auto &[key, sum] : fees) {
    auto item = newItem();
    item->SetErteknap(key.first == -1e9 ? Variant::Null() : Variant(zef::TDateTime(key.first)));
    item->SetDevizanem(key.second);
    item->SetInfo(QStringLiteral("Tranzakciós jutalék"));
    item->SetOsszeg(-sum);
    AddItem(AList, std::move(item));
  }
  return result;
}

// Takarék Electra and Takarék Web share their columns.


void TTakarekBankReader::PrepareCSV(TzefTokenCSV &ACSV)
{
  Options(ACSV, 1, false, "yyyy-mm-dd", u'-', u'.');
  UseEncoding(ACSV);
}

bool TTakarekBankReader::ReadCSV(TzefTokenCSV &ACSV, TBankItemList &AList)
{
  bool result = false;
  for (int r = 0; r < ACSV.RowCount(); ++r) {
    auto item = newItem();
    // The amount is set first because its sign picks the partner cells: account 1 and name 2 for a
    // credit, account 3 and name 4 otherwise.
    item->SetOsszeg(Amount(ACSV, r, 5));
    const bool credit = positive(item->Osszeg());
    item->SetErteknap(Date(ACSV, AddDashes(Text(ACSV, r, 0))));
    item->SetPartnerNev(Text(ACSV, r, credit ? 2 : 4));
    item->SetPartnerBankszamla(NormalizeBankszamla(Text(ACSV, r, credit ? 1 : 3)));
    item->SetKozlemeny(Text(ACSV, r, 7));
    item->SetDevizanem(CurrencyOr(Text(ACSV, r, 6)));
    AddItem(AList, std::move(item));
    result = true;
  }
  return result;
}

void TTakarekBankWebReader::PrepareCSV(TzefTokenCSV &ACSV)
{
  Options(ACSV, 1, true, "yyyymmdd", u'-', u'.');
  UseEncoding(ACSV);
}

bool TTakarekBankWebReader::ReadCSV(TzefTokenCSV &ACSV, TBankItemList &AList)
{
  bool result = false;
  for (int r = 0; r < ACSV.RowCount(); ++r) {
    const Currency amount = Amount(ACSV, r, 5);
    // Rows without an amount produce no line and do not count towards the result, so a file
    // holding nothing else returns false. A row too short for the amount cell also lands here, but
    // Amount has already recorded it.
    if (amount == Currency())
      continue;
    auto item = newItem();
    item->SetOsszeg(amount);
    // Zero was left out above, so this means strictly positive.
    const bool credit = amount >= Currency();
    item->SetErteknap(Date(ACSV, AddDashes(Text(ACSV, r, 0))));
    item->SetPartnerNev(Text(ACSV, r, credit ? 2 : 4));
    item->SetPartnerBankszamla(NormalizeBankszamla(Text(ACSV, r, credit ? 1 : 3)));
    item->SetKozlemeny(Text(ACSV, r, 7));
    item->SetDevizanem(CurrencyOr(Text(ACSV, r, 6)));
    // A debit with neither name, account nor narrative gets a placeholder narrative; a credit in
    // the same state stays empty.
    if (!credit && item->PartnerNev().isEmpty() && item->PartnerBankszamla().isEmpty() &&
        item->Kozlemeny().isEmpty())
      item->SetKozlemeny(QStringLiteral("<NINCS ADAT>"));
    AddItem(AList, std::move(item));
    result = true;
  }
  return result;
}

// Oberbank

void TOberBankReader::PrepareCSV(TzefTokenCSV &ACSV)
{
  Options(ACSV, 1, false, "dd.mm.yyyy", u'.', u',');
  UseEncoding(ACSV);
}

bool TOberBankReader::ReadCSV(TzefTokenCSV &ACSV, TBankItemList &AList)
{
  bool result = false;
  for (int r = 0; r < ACSV.RowCount(); ++r) {
    auto item = newItem();
    item->SetOsszeg(Amount(ACSV, r, 2));
    // Needs the amount set on the line before. A credit takes the partner from cells 4 and 5, a
    // debit or zero from 7 and 8.
    const bool credit = positive(item->Osszeg());
    item->SetInfo(Text(ACSV, r, 10));
    item->SetErteknap(Date(ACSV, Text(ACSV, r, 0)));
    item->SetPartnerNev(Text(ACSV, r, credit ? 4 : 7));
    item->SetPartnerBankszamla(NormalizeBankszamla(Text(ACSV, r, credit ? 5 : 8)));
    item->SetKozlemeny(Text(ACSV, r, 11));
    const QString cur = Text(ACSV, r, 3);
    item->SetDevizanem(cur.isEmpty() ? Devizanem() : cur);
    AddItem(AList, std::move(item));
    result = true;
  }
  return result;
}

// OFSZ

void TOFSZbankReader::PrepareCSV(TzefTokenCSV &ACSV)
{
  Options(ACSV, 1, false, "yyyy.mm.dd", u'.', u'.');
  // With both decimal marks accepted, neither may group digits, so the no-break space replaces the
  // separator left by Options.
  ACSV.SetUseBothDecimalSeparator(true);
  ACSV.FormatSettings.ThousandSeparator = QChar(0x00A0);
  UseEncoding(ACSV);
}

bool TOFSZbankReader::ReadCSV(TzefTokenCSV &ACSV, TBankItemList &AList)
{
  bool result = false;
  for (int r = 0; r < ACSV.RowCount(); ++r) {
    auto item = newItem();
    item->SetErteknap(Date(ACSV, Text(ACSV, r, 1)));
    item->SetPartnerNev(Text(ACSV, r, 4));
    item->SetPartnerBankszamla(NormalizeBankszamla(Text(ACSV, r, 5)));
    item->SetKozlemeny(Text(ACSV, r, 9));
    const QString cur = Text(ACSV, r, 3);
    item->SetDevizanem(cur.isEmpty() ? Devizanem() : cur);
    Currency amount = Amount(ACSV, r, 6);
    // The direction stands in a cell of its own: 500 marked T becomes -500, and any other mark
    // keeps the amount as read. Without this the line would be classified as a credit.
    if (Text(ACSV, r, 7).toUpper() == QLatin1String("T"))
      amount = -amount;
    item->SetOsszeg(amount);
    AddItem(AList, std::move(item));
    result = true;
  }
  return result;
}

// Wise

void TWiseBankReader::PrepareCSV(TzefTokenCSV &ACSV)
{
  Options(ACSV, 1, true, "dd-mm-yyyy", u'-', u'.');
  // Overrides the semicolon from DoRead. String literals are enabled above, so a quoted text may
  // itself contain commas.
  ACSV.SetDelimiter(u',');
  UseEncoding(ACSV);
}

bool TWiseBankReader::ReadCSV(TzefTokenCSV &ACSV, TBankItemList &AList)
{
  bool result = false;
  for (int r = 0; r < ACSV.RowCount(); ++r) {
    auto item = newItem();
    item->SetInfo(Text(ACSV, r, 4).trimmed());
    // Lenient: an unreadable date leaves the line without a value date instead of ending the whole
    // read.
    item->SetErteknap(Date(ACSV, Text(ACSV, r, 1), true));
    QString name = Text(ACSV, r, 10).trimmed();
    // The name is taken from cell 10, then 11, then 15. Reaching for cell 15 clears the flag, even
    // if that cell is empty too, and this has two effects below: the account in cell 12 is
    // ignored, and an empty narrative may be filled from cell 14.
    bool fromOwnCols = true;
    if (name.isEmpty())
      name = Text(ACSV, r, 11).trimmed();
    if (name.isEmpty()) {
      name = Text(ACSV, r, 15).trimmed();
      fromOwnCols = false;
    }
    item->SetPartnerNev(name);
    if (fromOwnCols)
      item->SetPartnerBankszamla(TBankAccount::FormatBankszamlaszam(Text(ACSV, r, 12).trimmed()));
    QString narr = Text(ACSV, r, 5).trimmed();
    if (narr.isEmpty() && !fromOwnCols)
      narr = Text(ACSV, r, 14).trimmed();
    item->SetKozlemeny(narr);
    item->SetDevizanem(CurrencyOr(Text(ACSV, r, 3)));
    item->SetOsszeg(Amount(ACSV, r, 2));
    AddItem(AList, std::move(item));
    result = true;
  }
  return result;
}

// MBH: the bank exports no currency column; the lines take the account's currency.

void TMBHBankReader::PrepareCSV(TzefTokenCSV &ACSV)
{
  Options(ACSV, 0, false, "yyyy.mm.dd", u'.', u',');
  UseEncoding(ACSV);
}

bool TMBHBankReader::ReadCSV(TzefTokenCSV &ACSV, TBankItemList &AList)
{
  bool result = false;
  for (int r = 0; r < ACSV.RowCount(); ++r) {
    auto item = newItem();
    item->SetInfo(Text(ACSV, r, 7).trimmed());
    item->SetErteknap(Date(ACSV, Text(ACSV, r, 0), true));
    item->SetPartnerNev(Text(ACSV, r, 3));
    // Formatted by TBankAccount and not by NormalizeBankszamla, so a change to the latter does not
    // reach this format.
    item->SetPartnerBankszamla(TBankAccount::FormatBankszamlaszam(Text(ACSV, r, 4).trimmed()));
    item->SetKozlemeny(Text(ACSV, r, 8).trimmed());
    // An empty text makes CurrencyOr return the reader's own currency.
    item->SetDevizanem(CurrencyOr(QString()));
    item->SetOsszeg(Amount(ACSV, r, 5));
    AddItem(AList, std::move(item));
    result = true;
  }
  return result;
}

// OTP modified

void TOTPModBankReader::PrepareCSV(TzefTokenCSV &ACSV)
{
  Options(ACSV, 0, true, "yyyy-mm-dd", u'-', u',');
  UseEncoding(ACSV);
}

bool TOTPModBankReader::ReadCSV(TzefTokenCSV &ACSV, TBankItemList &AList)
{
  bool result = false;
  for (int r = 0; r < ACSV.RowCount(); ++r) {
    auto item = newItem();
    item->SetInfo(Text(ACSV, r, 13).trimmed());
    // Dashes are added to an undivided date first; one that still cannot be read gives Null
    // instead of an error.
    item->SetErteknap(Date(ACSV, AddDashes(Text(ACSV, r, 3)), true));
    item->SetPartnerNev(Text(ACSV, r, 9));
    item->SetPartnerBankszamla(TBankAccount::FormatBankszamlaszam(Text(ACSV, r, 8).trimmed()));
    // The narrative is spread over three cells, joined without a separator once the blanks around
    // each are gone.
    item->SetKozlemeny(Text(ACSV, r, 10).trimmed() + Text(ACSV, r, 11).trimmed() + Text(ACSV, r, 12).trimmed());
    item->SetDevizanem(Text(ACSV, r, 6));
    Currency amount = Amount(ACSV, r, 5);
    // A direction starting with a capital T turns the sign: 500 becomes -500. It must happen
    // before AddItem, which classifies by sign.
    if (Text(ACSV, r, 4).trimmed().startsWith(u'T'))
      amount = -amount;
    item->SetOsszeg(amount);
    AddItem(AList, std::move(item));
    result = true;
  }
  return result;
}
