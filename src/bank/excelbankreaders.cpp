/*
 * Turns the first worksheet of a workbook into bank items, with one layout per bank. DoRead loads
 * the rows, calls PrepareExcel for the number of heading rows and the date and number format, and
 * then ReadExcel, which walks the data rows and adds the items. The cell helpers depend on those
 * rows and settings, so the order matters. Layouts that map columns straight to fields share
 * ReadColumns, and the others have loops of their own. An unreadable amount either stops the read,
 * through Number, or is recorded with AddDropped, depending on the layout.
 */
#include "excelbankreaders.h"

#include "posting/bankaccount.h"

#include <QRegularExpression>

#include <cmath>

using zef::Currency;
using zef::TDateTime;
using zef::Variant;

namespace {

// A whole value below 1e15 is printed through an integer, so an identifier stored as the number
// 12345.0 reads "12345". The limit also keeps the cast within the range of long long.
QString numberText(double AValue)
{
  if (std::floor(AValue) == AValue && std::fabs(AValue) < 1e15)
    return QString::number(static_cast<long long>(AValue));
  return QString::number(AValue, 'f', -1);
}

std::unique_ptr<TBankItem> newItem()
{
  return std::make_unique<TBankItem>();
}

QStringList splitLines(const QString &AText)
{
  // A CR LF pair leaves an empty piece between its two characters, which is skipped, and blank
  // lines are dropped too. Indexes into the result therefore count only lines with content.
  QStringList parts;
  for (const QString &p : AText.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts))
    if (!p.trimmed().isEmpty())
      parts.append(p);
  return parts;
}

QString part(const QStringList &AParts, int AIndex)
{
  // An index past the end gives an empty string, so callers can ask for the third line of a cell
  // that has only one.
  return AIndex < AParts.size() ? AParts[AIndex] : QString();
}

const QString kKozlemenyMarker = QStringLiteral("Közlemény:");

// Office Open XML writes characters that XML cannot hold (a carriage return in a cell) as
// "_xHHHH_"; the workbook reader hands them over as written.
QString unescapeOOXML(const QString &AText)
{
  if (!AText.contains(QLatin1String("_x")))
    return AText;
  static const QRegularExpression escaped(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
  QString out;
  qsizetype last = 0;
  // Matches are found in the original text and the replacements are not scanned again. "A_x000D_B"
  // becomes A, a carriage return and B, while "_x005F_x000D_" yields the literal "_x000D_",
  // because the escaped underscore is consumed by the first match.
  for (auto it = escaped.globalMatch(AText); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += AText.mid(last, m.capturedStart() - last);
    out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
    last = m.capturedEnd();
  }
  return out + AText.mid(last);
}

} // namespace

TExcelBankReader::TExcelBankReader() : FFormatSettings(zef::FormatSettings())
{
}

bool TExcelBankReader::DoRead(const QString &AFileName, TBankItemList &AList)
{
  FRows = TSheetReader::Open(AFileName)->FirstSheet();
  // A sheet with no rows counts as no sheet, so RowHigh and RowCount both give -1 for it.
  FHasSheet = !FRows.empty();
  PrepareExcel();
  // Drops the rows when ReadExcel returns or throws, so the sheet is not held in memory after the
  // read.
  struct Release
  {
    TExcelBankReader *R;
    ~Release()
    {
      R->FRows.clear();
      R->FHasSheet = false;
    }
  } release{this};
  return ReadExcel(AList);
}

void TExcelBankReader::Settings(int ASkip, const char *APattern, QChar ADateSep, QChar ADecimal, QChar AThousand)
{
  FSkipRowCount = ASkip;
  FFormatSettings.ShortDateFormat = QString::fromLatin1(APattern);
  FFormatSettings.DateSeparator = ADateSep;
  FFormatSettings.DecimalSeparator = ADecimal;
  // A null separator keeps the one copied from the program-wide format settings in the
  // constructor.
  if (!AThousand.isNull())
    FFormatSettings.ThousandSeparator = AThousand;
}

const TSheetCell *TExcelBankReader::cellAt(int ARow, int ACol) const
{
  // Cell (1, 1) is FRows[0][0]. The column is checked against its own row because rows may differ
  // in length, and the tests for values below 1 come first because a negative number cast to
  // size_t would be huge.
  if (ARow < 1 || ACol < 1 || size_t(ARow) > FRows.size() || size_t(ACol) > FRows[size_t(ARow - 1)].size())
    return nullptr;
  return &FRows[size_t(ARow - 1)][size_t(ACol - 1)];
}

Variant TExcelBankReader::Cell(int ARow, int ACol) const
{
  const TSheetCell *c = cellAt(ARow, ACol);
  if (!c)
    return Variant::Null();
  switch (c->Type) {
  case TSheetCell::Kind::Number:
    return Variant(Currency::FromDouble(c->Number));
  case TSheetCell::Kind::Date:
    return Variant(TDateTime(c->Number));
  case TSheetCell::Kind::Text:
    // Empty text gives Null like an empty cell, so callers need only one IsNull test.
    return c->Text.isEmpty() ? Variant::Null() : Variant(unescapeOOXML(c->Text));
  default:
    return Variant::Null();
  }
}

QString TExcelBankReader::Text(int ARow, int ACol) const
{
  const TSheetCell *c = cellAt(ARow, ACol);
  if (!c)
    return QString();
  switch (c->Type) {
  case TSheetCell::Kind::Number:
    return numberText(c->Number);
  case TSheetCell::Kind::Date:
    return zef::FormatDateTime(FFormatSettings.ShortDateFormat, TDateTime(c->Number), FFormatSettings);
  case TSheetCell::Kind::Text:
    return unescapeOOXML(c->Text);
  default:
    return QString();
  }
}

bool TExcelBankReader::TryNumber(int ARow, int ACol, Currency &AValue) const
{
  // The value is reset first, so a missing, empty or date cell leaves 0 with the caller even when
  // the result is ignored.
  AValue = Currency();
  const TSheetCell *c = cellAt(ARow, ACol);
  if (!c || c->Type == TSheetCell::Kind::Empty)
    return false;
  if (c->Type == TSheetCell::Kind::Number) {
    AValue = Currency::FromDouble(c->Number);
    return true;
  }
  if (c->Type != TSheetCell::Kind::Text)
    return false;
  QString s = c->Text;
  // Grouping is removed before the conversion: with a decimal comma, "1 234,50" becomes "1234,50"
  // and reads as 1234.50. Both the plain and the no-break space go, whichever of them is the
  // configured separator.
  s.remove(FFormatSettings.ThousandSeparator);
  s.remove(u' ');
  s.remove(QChar(0x00A0));
  return zef::TryStrToCurr(s, AValue, FFormatSettings);
}

Currency TExcelBankReader::Number(int ARow, int ACol) const
{
  const TSheetCell *c = cellAt(ARow, ACol);
  // Blank cells are handled before TryNumber, which returns false for them; without this test an
  // empty amount would stop the whole read.
  if (!c || c->Type == TSheetCell::Kind::Empty || (c->Type == TSheetCell::Kind::Text && c->Text.trimmed().isEmpty()))
    return Currency();
  Currency v;
  if (!TryNumber(ARow, ACol, v))
    Fail(QStringLiteral("Nem megfelelő adatforma: ") + Text(ARow, ACol));
  return v;
}

Variant TExcelBankReader::DateCell(int ARow, int ACol) const
{
  const TSheetCell *c = cellAt(ARow, ACol);
  if (!c)
    return Variant::Null();
  // A plain number is taken as a day count, and the floor removes the time of day: 45292.75
  // becomes 45292.
  if (c->Type == TSheetCell::Kind::Date || c->Type == TSheetCell::Kind::Number)
    return Variant(TDateTime(std::floor(c->Number)));
  const QString s = Text(ARow, ACol).trimmed();
  if (s.isEmpty())
    return Variant::Null();
  TDateTime d;
  if (zef::TryStrToDate(s, d, FFormatSettings))
    return Variant(d);
  // A pattern with a time of day ("yyyy.mm.dd. hh:mm:ss").
  if (zef::TryStrToDateTime(s, d, FFormatSettings))
    return Variant(TDateTime(std::floor(d.Value())));
  FailDate(s);
}

QString TExcelBankReader::CurrencyOr(const QString &AText) const
{
  const QString s = AText.trimmed();
  return s.isEmpty() ? Devizanem() : s;
}

void TExcelBankReader::AmountWithCurrency(int ARow, int ACol, TBankItem &AItem)
{
  const QString text = Text(ARow, ACol);
  Currency amount;
  QString currency;
  bool ok = false;
  // ParseOsszeg fails in two ways, returning false for a very short text and raising for a bad
  // number. Both end in the same branch here, so one bad row does not stop the file.
  try {
    ok = ParseOsszeg(text, FFormatSettings, amount, currency);
  } catch (const zef::Exception &) {
    ok = false;
  }
  if (ok) {
    AItem.SetOsszeg(amount);
    AItem.SetDevizanem(currency);
  } else {
    // The zero amount makes the list drop the item when it is added. Only a cell with some text is
    // reported, since a blank one held no amount to lose.
    AItem.SetOsszeg(Currency());
    AItem.SetDevizanem(Devizanem());
    if (!text.trimmed().isEmpty())
      AddDropped(ARow, text);
  }
}

bool TExcelBankReader::ReadColumns(TBankItemList &AList, const TColumns &C)
{
  // RowCount is the row count plus one, so it is at least 2 for a loaded sheet and -1 without one.
  // A sheet with only heading rows passes the test and gives true with no items.
  if (RowCount() < 1)
    return false;
  for (int r = FSkipRowCount + 1; r <= RowHigh(); ++r) {
    auto item = newItem();
    item->SetInfo(Text(r, C.Info));
    item->SetErteknap(DateCell(r, C.Date));
    item->SetPartnerNev(Text(r, C.Name));
    item->SetPartnerBankszamla(NormalizeBankszamla(Text(r, C.Account).trimmed()));
    item->SetKozlemeny(C.TrimNarrative ? Text(r, C.Narrative).trimmed() : Text(r, C.Narrative));
    item->SetDevizanem(CurrencyOr(Text(r, C.Currency)));
    // An amount that is no number raises here and ends the read, unlike in the layouts that record
    // the row with AddDropped.
    item->SetOsszeg(Number(r, C.Amount));
    AddItem(AList, std::move(item));
  }
  return true;
}

// UniCredit

void TUniCreeditBankReader::PrepareExcel()
{
  // Four heading rows are skipped, so the data starts at row 5.
  Settings(4, "yyyy.mm.dd", u'.', u',', QChar(0x00A0));
}

bool TUniCreeditBankReader::ReadExcel(TBankItemList &AList)
{
  if (RowCount() < 1)
    return false;
  for (int r = FSkipRowCount + 1; r <= RowHigh(); ++r) {
    auto item = newItem();
    item->SetInfo(Text(r, 10));
    item->SetErteknap(DateCell(r, 5));
    item->SetPartnerNev(Text(r, 7));
    item->SetPartnerBankszamla(NormalizeBankszamla(Text(r, 6).trimmed()));
    item->SetKozlemeny(Text(r, 9));
    AmountWithCurrency(r, 2, *item);
    AddItem(AList, std::move(item));
  }
  return true;
}

// UniCredit spectranet

void TCustomSpectraReader::PrepareExcel()
{
  Settings(1, "yyyy.mm.dd", u'.', u',', QChar(0x00A0));
}

bool TCustomSpectraReader::ReadExcel(TBankItemList &AList)
{
  // The values follow the order of TColumns: info 4, date 3, name 5, account 6, narrative 8
  // untrimmed, currency 2, amount 7.
  return ReadColumns(AList, {4, 3, 5, 6, 8, false, 2, 7});
}

// Raiffeisen

void TRaiffeisenBankReader::PrepareExcel()
{
  Settings(2, "yyyy.mm.dd.", u'.', u',', QChar(0x00A0));
}

bool TRaiffeisenBankReader::ReadExcel(TBankItemList &AList)
{
  if (RowCount() < 1)
    return false;
  for (int r = FSkipRowCount + 1; r <= RowHigh(); ++r) {
    // Rows with an empty first cell are passed over before DateCell can raise on whatever text
    // they hold.
    if (Cell(r, 1).IsNull())
      continue;
    auto item = newItem();
    item->SetInfo(Text(r, 1));
    item->SetErteknap(DateCell(r, 3));
    item->SetPartnerNev(Text(r, 7));
    item->SetPartnerBankszamla(NormalizeBankszamla(Text(r, 6).trimmed()));
    item->SetKozlemeny(Text(r, 8));
    const Variant amount = Cell(r, 5);
    // A numeric cell carries no currency, so the reader's own is used. Anything else goes through
    // the text route, which expects the currency after the amount and gives 0 for an empty cell.
    if (amount.IsNumeric()) {
      item->SetDevizanem(Devizanem());
      item->SetOsszeg(amount.AsCurrency());
    } else {
      AmountWithCurrency(r, 5, *item);
    }
    AddItem(AList, std::move(item));
  }
  return true;
}

// K&H

void TKHBBankReader::PrepareExcel()
{
  Settings(1, "yyyy.mm.dd", u'.', u',', QChar(0x00A0));
}

bool TKHBBankReader::ReadExcel(TBankItemList &AList)
{
  if (RowCount() < 1)
    return false;
  for (int r = FSkipRowCount + 1; r <= RowHigh(); ++r) {
    auto item = newItem();
    item->SetInfo(Text(r, 12).trimmed());
    item->SetErteknap(DateCell(r, 4));
    item->SetPartnerNev(Text(r, 6));
    item->SetPartnerBankszamla(NormalizeBankszamla(Text(r, 5).trimmed()));
    item->SetKozlemeny(Text(r, 9).trimmed());
    Currency amount;
    if (TryNumber(r, 7, amount)) {
      item->SetDevizanem(CurrencyOr(Text(r, 8)));
      item->SetOsszeg(amount);
    } else {
      item->SetDevizanem(Devizanem());
      // Only a cell with some text is reported as left out; a blank amount is passed over
      // silently.
      if (!Text(r, 7).trimmed().isEmpty())
        AddDropped(r, Text(r, 7));
    }
    AddItem(AList, std::move(item));
  }
  return true;
}

// K&H net

void TKHBNetBankReader::PrepareExcel()
{
  Settings(1, "yyyy.mm.dd", u'.', u',', QChar());
}

bool TKHBNetBankReader::ReadExcel(TBankItemList &AList)
{
  // In TColumns order: info 3, date 1, name 7, account 6, narrative 10 trimmed, currency 9, amount
  // 8.
  return ReadColumns(AList, {3, 1, 7, 6, 10, true, 9, 8});
}

// Magnet: the pending transactions below the "VÁRAKOZÓ" row are not read.

void TMagnetBankReader::PrepareExcel()
{
  Settings(1, "yyyy.mm.dd.", u'.', u',', QChar(0x00A0));
}

bool TMagnetBankReader::ReadExcel(TBankItemList &AList)
{
  if (RowCount() < 1)
    return false;
  for (int r = FSkipRowCount + 1; r <= RowHigh(); ++r) {
    const QString first = Text(r, 1);
    if (first.isEmpty())
      continue;
    // This test must stay ahead of DateCell, which would raise on the marker text. Upper-casing
    // the cell lets the marker match in any letter case.
    if (first.toUpper().contains(QStringLiteral("VÁRAKOZÓ")))
      break;
    auto item = newItem();
    item->SetErteknap(DateCell(r, 1));
    item->SetPartnerNev(Text(r, 2));
    item->SetPartnerBankszamla(NormalizeBankszamla(Text(r, 3).trimmed()));
    item->SetKozlemeny(Text(r, 4));
    Currency amount;
    if (TryNumber(r, 5, amount)) {
      item->SetDevizanem(CurrencyOr(Text(r, 6)));
      item->SetOsszeg(amount);
    } else {
      item->SetDevizanem(Devizanem());
      if (!Text(r, 5).trimmed().isEmpty())
        AddDropped(r, Text(r, 5));
    }
    AddItem(AList, std::move(item));
  }
  return true;
}

// CIB: the details in one free-text cell.

void TCIBBankReader::PrepareExcel()
{
  Settings(9, "yyyy.mm.dd", u'.', u',', QChar(0x00A0));
}

bool TCIBBankReader::ReadExcel(TBankItemList &AList)
{
  if (RowCount() == 0)
    return false;
  for (int r = FSkipRowCount + 1; r <= RowHigh(); ++r) {
    if (Text(r, 1).trimmed().isEmpty())
      continue;
    auto item = newItem();
    item->SetErteknap(DateCell(r, 1));
    const QStringList parts = splitLines(Text(r, 2).trimmed());
    QString narrative;
    bool marker = false;
    for (const QString &p : parts)
      if (p.toUpper().contains(kKozlemenyMarker.toUpper())) {
        // Ten characters is the length of the marker with its colon: "Közlemény: bérlet" gives
        // "bérlet". If several lines carry the marker, the last one wins.
        narrative = p.mid(10).trimmed();
        marker = true;
      }
    item->SetInfo(part(parts, 0));
    item->SetKozlemeny(marker ? narrative : part(parts, 1));
    // The second line decides the layout: only if it reads as an account number is the third line
    // taken as the partner's name. Without a marker, that second line also serves as the
    // narrative.
    const QString account = NormalizeBankszamla(part(parts, 1));
    if (!account.isEmpty()) {
      item->SetPartnerBankszamla(account);
      item->SetPartnerNev(part(parts, 2));
    }
    item->SetDevizanem(Devizanem());
    item->SetOsszeg(Number(r, 3));
    AddItem(AList, std::move(item));
  }
  return true;
}

// Barion

void TBarionBankReader::PrepareExcel()
{
  Settings(1, "yyyy.mm.dd.", u'.', u',', QChar());
}

bool TBarionBankReader::ReadExcel(TBankItemList &AList)
{
  if (RowCount() < 1)
    return false;
  for (int r = FSkipRowCount + 1; r <= RowHigh(); ++r) {
    auto item = newItem();
    item->SetInfo(Text(r, 2));
    item->SetErteknap(DateCell(r, 1));
    item->SetKozlemeny(Text(r, 8));
    // The partner is identified by e-mail only; no name or account is set, and a blank cell leaves
    // the e-mail untouched.
    const QString email = Text(r, 3);
    if (!email.isEmpty())
      item->SetPartnerEmail(Variant(email));
    item->SetDevizanem(CurrencyOr(Text(r, 6)));
    item->SetOsszeg(Number(r, 4));
    AddItem(AList, std::move(item));
  }
  return true;
}

// OTP new

void TOTP2BankReader::PrepareExcel()
{
  Settings(1, "yyyy-mm-dd", u'-', u',', QChar(0x00A0));
}

bool TOTP2BankReader::ReadExcel(TBankItemList &AList)
{
  // In TColumns order: info 3, date 2, name 5, account 6, narrative 8 untrimmed, currency 12,
  // amount 11.
  return ReadColumns(AList, {3, 2, 5, 6, 8, false, 12, 11});
}

// CIB Online

void TCIBBankOnlineReader::PrepareExcel()
{
  Settings(10, "yyyy.mm.dd", u'.', u',', QChar(0x00A0));
}

bool TCIBBankOnlineReader::ReadExcel(TBankItemList &AList)
{
  if (RowCount() == 0)
    return false;
  for (int r = FSkipRowCount + 1; r <= RowHigh(); ++r) {
    if (Text(r, 1).trimmed().isEmpty())
      continue;
    auto item = newItem();
    item->SetErteknap(DateCell(r, 1));
    const QString type = Text(r, 2).trimmed();
    const QString details = Text(r, 3).trimmed();
    const QStringList parts = splitLines(details);
    QString info = details, narrative;
    // Only these transfer types with at least three lines are split into account, name and
    // narrative; for the rest the whole details text stays in the info.
    if (parts.size() >= 3 && (type.contains(QStringLiteral("JÓVÁÍRÁS")) || type.contains(QStringLiteral("TERHELÉS")) ||
                              type.contains(QStringLiteral("ÁTUTALÁS")))) {
      item->SetPartnerBankszamla(NormalizeBankszamla(parts[0]));
      item->SetPartnerNev(parts[1]);
      info.clear();
      if (parts[2].toUpper().contains(kKozlemenyMarker.toUpper())) {
        // The narrative may run over several lines, so everything from the third on is joined:
        // "Közlemény: számla" and "12/2024" give "számla 12/2024". The info stays empty in this
        // case.
        QStringList n{parts[2].mid(10).trimmed()};
        for (int i = 3; i < parts.size(); ++i)
          n.append(parts[i].trimmed());
        narrative = n.join(u' ');
      } else {
        info = parts[1].trimmed();
      }
    }
    auto singleLine = [](QString s) {
      s = s.trimmed();
      // The pair is replaced before the single characters; otherwise each CR LF would turn into
      // two spaces.
      s.replace(QLatin1String("\r\n"), QLatin1String(" "));
      s.replace(u'\n', u' ');
      s.replace(u'\r', u' ');
      return s;
    };
    item->SetInfo(singleLine(info));
    item->SetKozlemeny(singleLine(narrative));
    item->SetDevizanem(Text(r, 5).trimmed());
    item->SetOsszeg(Number(r, 4));
    AddItem(AList, std::move(item));
  }
  return true;
}

// CIB from 2024.01.01: the columns of the amount chosen by the row's rate.

bool TCIBBank20240101Reader::ReadExcel(TBankItemList &AList)
{
  if (RowCount() == 0)
    return false;
  // PrepareExcel is not overridden for this layout, so the skip count is 0 and the loop itself
  // passes over the heading row. The format settings are the ones copied in the constructor.
  for (int r = 2; r <= RowHigh(); ++r) {
    auto item = newItem();
    item->SetInfo(Text(r, 10).trimmed());
    const Variant date = Cell(r, 8);
    // The date starts at day 0 and keeps that value when the cell is empty or unreadable, where
    // DateCell would give Null or raise.
    TDateTime d(0);
    if (date.Type() == zef::varDate) {
      d = date.AsDateTime();
    } else if (date.IsNumeric()) {
      // An .xlsx workbook keeps a date as its day count.
      d = TDateTime(std::floor(date.AsCurrency().ToLongDouble()));
    } else if (date.IsStr()) {
      QString s = date.AsString();
      // Spaces are removed so that "2024. 01. 05." is parsed as "2024.01.05.".
      s.remove(u' ');
      if (!zef::TryStrToDateTime(s, d, FFormatSettings))
        d = TDateTime(0);
    }
    item->SetErteknap(Variant(d));
    QString name = Text(r, 13).trimmed();
    bool fromFirst = false;
    if (name.isEmpty()) {
      name = Text(r, 1).trimmed();
      // Remembers which party supplied the name, so the account comes from the same one: columns 1
      // and 2 together, or 13 and 14.
      fromFirst = true;
    }
    item->SetPartnerNev(name);
    item->SetPartnerBankszamla(TBankAccount::FormatBankszamlaszam(Text(r, fromFirst ? 2 : 14).trimmed()));
    item->SetKozlemeny(Text(r, 21).trimmed());
    Currency rate;
    // The result is ignored on purpose of the reset in TryNumber: a blank rate stays 0 and selects
    // amount 18 with currency 19, while a rate such as 390 selects 16 and 17.
    TryNumber(r, 20, rate);
    const int amountCol = rate != Currency() ? 16 : 18;
    item->SetDevizanem(Text(r, rate != Currency() ? 17 : 19).trimmed());
    Currency amount;
    if (!TryNumber(r, amountCol, amount) && !Text(r, amountCol).trimmed().isEmpty())
      AddDropped(r, Text(r, amountCol));
    item->SetOsszeg(amount);
    AddItem(AList, std::move(item));
  }
  return true;
}
