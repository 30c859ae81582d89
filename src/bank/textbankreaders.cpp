/*
 * Turns exported bank statement text files into bank items. DoRead loads and decodes the file,
 * cuts it into lines without line ends and passes them to the ReadLines of the concrete reader.
 * The Electra reader cuts fields at fixed positions; the George reader works out quote, delimiter
 * and column positions from the header line before it reads data lines. Both hand finished items
 * to AddItem, return true once a line has given an item, and use Fail for input they cannot
 * interpret.
 */
#include "textbankreaders.h"

#include <algorithm>

#include "posting/bankaccount.h"

#include "zef/common/ansicodepage.h"

#include <QFile>
#include <QFileInfo>

using zef::Currency;
using zef::Variant;

bool TTextBankReader::DoRead(const QString &AFileName, TBankItemList &AList)
{
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    Fail(QStringLiteral("\"%1\" nem beolvasható fájl!").arg(QFileInfo(AFileName).fileName()));
  QByteArray bytes = f.readAll();
  // Without a named encoding the byte order mark decides. With one, a matching mark is cut off
  // first, so that it cannot stand before the first field, where the readers look for "12" or the
  // quote character.
  const QByteArray enc = GetEncoding();
  QString text;
  if (enc.isEmpty()) {
    text = zef::DecodeWithByteOrderMark(bytes);
  } else {
    if (enc == "UTF-8" && bytes.startsWith("\xEF\xBB\xBF"))
      bytes.remove(0, 3);
    else if (enc == "UTF-16LE" && bytes.startsWith("\xFF\xFE"))
      bytes.remove(0, 2);
    text = zef::DecodeText(bytes, enc.constData());
  }
  QStringList lines = text.split(u'\n');
  // Handles files with CR LF and with LF alone. A closing line end leaves one empty string at the
  // end, which is removed below; other empty lines stay for the readers.
  for (QString &l : lines)
    if (l.endsWith(u'\r'))
      l.chop(1);
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return ReadLines(lines, AList);
}

// Electra: fixed-width records; type "12" is a transaction.

namespace {
QString field(const QString &ALine, int AFrom, int ALength)
{
  return ALine.mid(AFrom - 1, ALength);
}
} // namespace

bool TElectraBankReader::ReadLines(const QStringList &ALines, TBankItemList &AList)
{
  bool result = false;
  for (const QString &line : ALines) {
    if (!line.startsWith(QLatin1String("12")))
      continue;
    auto item = std::make_unique<TBankItem>();
    const QString amountText = field(line, 24, 16).trimmed();
    int64_t raw = 0;
    if (!zef::TryStrToInt64(amountText + QStringLiteral("00"), raw))
      Fail(QStringLiteral("Számra nem átalakítható szöveg: ") + amountText);
    item->SetOsszeg(Currency::FromRaw(raw));
    // The currency before the date: such a line gets no rate here.
    item->SetDevizanem(field(line, 40, 3));
    item->SetKozlemeny(field(line, 357, 140).trimmed());
    // The sign picks the record's partner and date fields: zero or above reads them from 183, 323
    // and 868, a negative amount from 637, 777 and 919.
    const bool credit = raw >= 0;
    item->SetPartnerNev(field(line, credit ? 183 : 637, 140).trimmed());
    item->SetPartnerBankszamla(TBankAccount::FormatBankszamlaszam(field(line, credit ? 323 : 777, 34).trimmed()));
    const QString date = field(line, credit ? 868 : 919, 8);
    zef::TDateTime d;
    const QString dotted = date.left(4) + u'.' + date.mid(4, 2) + u'.' + date.mid(6, 2);
    // Requires eight digits, so blanks or a date cut short by the line's end fail here before the
    // parser sees them.
    bool digits = date.size() == 8;
    for (QChar c : date)
      digits = digits && c.isDigit();
    if (!digits || !TryStrToDateFmt(dotted, QStringLiteral("yyyy.mm.dd"), u'.', d))
      Fail(QStringLiteral("Dátumra nem átalakítható szöveg: ") + date);
    item->SetErteknap(Variant(d));
    AddItem(AList, std::move(item));
    result = true;
  }
  return result;
}

// Erste George web CSV.

QStringList TErsteGeorgWebReader::SplitLine(const QString &ALine, QChar ADelimiter, QChar AQuote)
{
  QStringList cells;
  QString cell;
  bool quoted = false;
  for (qsizetype i = 0; i < ALine.size(); ++i) {
    const QChar c = ALine[i];
    if (c == AQuote) {
      if (quoted && i + 1 < ALine.size() && ALine[i + 1] == AQuote) {
        cell += c;
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (c == ADelimiter && !quoted) {
      cells.append(cell.trimmed());
      cell.clear();
    } else {
      cell += c;
    }
  }
  cells.append(cell.trimmed());
  return cells;
}

namespace {

// Indexes the two name tables and the column array, so the tables must stay in the order of this
// list; rCount gives their size.
enum Role { rOwnName, rOwnAcct, rPartnerName, rPartnerIBAN, rPartnerAcct, rPartnerBank, rDate1, rDate2, rAmount,
            rCurrency, rType, rNarrative, rCount };

const char *const kHungarian[rCount] = {"Felhasználónév", "Számlaszám", "Partner név", "Partner IBAN száma",
                                        "Partner számlaszáma", "Partner bankkódja", "Könyvelés dátuma", "Dátum",
                                        "Összeg", "Devizanem", "Tranzakció típusa", "Közlemény"};
// nullptr marks roles this export has no column for; findColumns skips them and their position
// stays -1.
const char *const kGerman[rCount] = {"Eigener Kontoname", "Eigene IBAN", "Partnername", "Partner IBAN", nullptr,
                                     "BIC/SWIFT", "Valutadatum", "Buchungsdatum", "Betrag", "Währung", nullptr,
                                     "Buchungs-Details"};

// Clears the positions first, so a failed try with one language leaves nothing for the next. One
// matching name is enough for true, so the caller must check the columns it needs. Of repeated
// headings the last wins.
bool findColumns(const QStringList &AHeader, const char *const ANames[rCount], int ACols[rCount])
{
  bool any = false;
  for (int r = 0; r < rCount; ++r)
    ACols[r] = -1;
  for (int c = 0; c < AHeader.size(); ++c)
    for (int r = 0; r < rCount; ++r)
      if (ANames[r] && AHeader[c].compare(QString::fromUtf8(ANames[r]), Qt::CaseInsensitive) == 0) {
        ACols[r] = c;
        any = true;
      }
  return any;
}

QString collapseBlanks(QString s)
{
  // Repeats because one pass only halves a run: four blanks become two, then one.
  while (s.contains(QLatin1String("  ")))
    s.replace(QLatin1String("  "), QLatin1String(" "));
  return s;
}

} // namespace

bool TErsteGeorgWebReader::ReadLines(const QStringList &ALines, TBankItemList &AList)
{
  if (ALines.size() < 2)
    return false;
  const QString &first = ALines.first();
  if (first.isEmpty())
    Fail(QStringLiteral("Az első sor nem lehet üres!"));
  const QChar quote = first[0];
  QChar delimiter;
  qsizetype pos = 0;
  // Looks for a quote, one other character and a quote: in "Nev";"Ar" the quote at index 4 is
  // followed by ; and a quote, so ; is the delimiter. The length test comes first so that q + 2
  // stays inside the line.
  for (;;) {
    const qsizetype q = first.indexOf(quote, pos + 1);
    if (q < 0)
      Fail(QStringLiteral("Nem beazonsítható az elválasztó jel! TC01"));
    if (q >= first.size() - 2)
      Fail(QStringLiteral("Nem beazonsítható az elválasztó jel! TC02"));
    if (first[q + 1] != quote && first[q + 2] == quote) {
      delimiter = first[q + 1];
      break;
    }
    pos = q;
  }
  const QStringList header = SplitLine(first, delimiter, quote);
  int col[rCount];
  zef::TFormatSettings fs = zef::FormatSettings();
  if (findColumns(header, kHungarian, col)) {
    if (col[rOwnAcct] < 0 || col[rPartnerName] < 0 || col[rAmount] < 0 ||
        (col[rPartnerIBAN] < 0 && col[rPartnerAcct] < 0 && col[rPartnerBank] < 0) ||
        (col[rDate1] < 0 && col[rDate2] < 0))
      Fail(QStringLiteral("Nincsenek meg a feladásoz szükséges adatoszlopok!"));
    fs.ShortDateFormat = QStringLiteral("yyyy.mm.dd");
    fs.DateSeparator = u'.';
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = QChar(0x00A0);
  } else if (findColumns(header, kGerman, col)) {
    if (col[rOwnAcct] < 0 || col[rPartnerName] < 0 || col[rAmount] < 0 ||
        (col[rPartnerIBAN] < 0 && col[rPartnerBank] < 0) || (col[rDate1] < 0 && col[rDate2] < 0))
      Fail(QStringLiteral("Nincsenek meg a feladásoz szükséges adatoszlopok!"));
    fs.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    fs.DateSeparator = u'.';
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = u'.';
  } else {
    Fail(QStringLiteral("Nem beazonsíthatóak az oszlopok!"));
  }
  bool result = false;
  for (int l = 1; l < ALines.size(); ++l) {
    if (ALines[l].trimmed().isEmpty())
      continue;
    const QStringList cells = SplitLine(ALines[l], delimiter, quote);
    auto cell = [&](int ARole) { return col[ARole] >= 0 && col[ARole] < cells.size() ? cells[col[ARole]] : QString(); };
    auto item = std::make_unique<TBankItem>();
    item->SetPartnerNev(cell(rPartnerName));
    // The export's own account column names the statement's account.
    const QString own = TBankAccount::FormatBankszamlaszam(cell(rOwnAcct).trimmed());
    if (!own.isEmpty()) {
      const auto known = std::find_if(AList.Statements.begin(), AList.Statements.end(),
                                      [&](const TBankStatementInfo &AInfo) { return AInfo.Szamlaszam == own; });
      if (known == AList.Statements.end())
        AList.Statements.push_back(TBankStatementInfo{own, QString(), std::nullopt, std::nullopt, Variant::Null(), {}});
    }
    // A line without a partner name is marked as an own item and, if the own name column exists,
    // shows the own name and account as partner.
    if (cell(rPartnerName).isEmpty()) {
      item->SetSajatTetel(true);
      if (col[rOwnName] >= 0) {
        item->SetPartnerNev(cell(rOwnName));
        item->SetPartnerBankszamla(TBankAccount::FormatBankszamlaszam(cell(rOwnAcct)));
      }
    } else {
      // The order is the preference: the first column with a non-empty formatted account wins.
      for (int r : {rPartnerIBAN, rPartnerAcct, rPartnerBank}) {
        const QString f = TBankAccount::FormatBankszamlaszam(cell(r));
        if (col[r] >= 0 && !f.isEmpty()) {
          item->SetPartnerBankszamla(f);
          break;
        }
      }
    }
    zef::TDateTime d;
    if (zef::TryStrToDate(cell(rDate1), d, fs) || zef::TryStrToDate(cell(rDate2), d, fs))
      item->SetErteknap(Variant(d));
    QString amount = cell(rAmount);
    amount.remove(fs.ThousandSeparator);
    Currency value;
    if (zef::TryStrToCurr(amount, value, fs))
      item->SetOsszeg(value);
    else if (!amount.trimmed().isEmpty())
      AddDropped(l + 1, ALines[l]);
    // Without a currency column the lines are in the account's currency.
    item->SetDevizanem(col[rCurrency] >= 0 && !cell(rCurrency).isEmpty() ? cell(rCurrency) : Devizanem());
    if (col[rType] >= 0)
      item->SetInfo(collapseBlanks(cell(rType)));
    if (col[rNarrative] >= 0)
      item->SetKozlemeny(collapseBlanks(cell(rNarrative)));
    AddItem(AList, std::move(item));
    result = true;
  }
  return result;
}
