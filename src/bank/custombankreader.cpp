/*
 * Carries what the statement readers share: creation from the kind table, the guarded read, the
 * choice of encoding and the parsing helpers. Read calls the format's DoRead, which builds items
 * and passes them to AddItem, then checks the balance and the rows recorded by AddDropped. The
 * caller holds a list only when Read returns true; a refusal or an error leaves it null. Errors
 * caught from DoRead are raised again as EBankReaderException with a common Hungarian opening.
 */
#include "custombankreader.h"

#include "posting/bankaccount.h"
#include "bankreaderregistry.h"
#include "knownbankitems.h"

#include "zef/common/ansicodepage.h"
#include "zef/common/zeftokencsv.h"
#include "zef/common/zeftokenizer.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

using zef::Currency;
using zef::TDateTime;

namespace {

const QString kPrefix = QStringLiteral("Hiba a banki formátumban, nem beolvasható!\r\n\r\n");

bool inSet(unsigned char b, std::initializer_list<unsigned char> set)
{
  for (unsigned char s : set)
    if (s == b)
      return true;
  return false;
}

// The tokenizer under the CSV reader speaks English; its three errors a statement can
// cause are told in Hungarian.
QString readerMessage(const zef::Exception &AError)
{
  if (dynamic_cast<const zef::EZEFTokenizeStrException *>(&AError))
    return QStringLiteral("Nincs szövegvég jelzés!");
  if (dynamic_cast<const zef::EZEFTokenCommentError *>(&AError))
    return QStringLiteral("Nincs kommentvég jelzés!");
  if (dynamic_cast<const zef::EZEFTokenizeRangeError *>(&AError)) {
    // Depends on the exact English wording of the framework; a message that does not match is
    // passed on unchanged at the end.
    static const QRegularExpression range(QStringLiteral("^Keyword (.*) is out of range (-?\\d+) - (-?\\d+)!$"));
    const QRegularExpressionMatch m = range.match(AError.Message());
    if (m.hasMatch())
      return QStringLiteral("\"%1\" értéke %2 - %3 tartományon kívül!").arg(m.captured(1), m.captured(2), m.captured(3));
  }
  // A conversion of the framework that met no date ("'x' is not a valid date").
  if (dynamic_cast<const zef::EConvertError *>(&AError)) {
    static const QRegularExpression date(QStringLiteral("^['\"](.*)['\"] is not a valid date"));
    const QRegularExpressionMatch m = date.match(AError.Message());
    if (m.hasMatch())
      return QStringLiteral("Dátumra nem átalakítható szöveg: ") + m.captured(1);
  }
  return AError.Message();
}

} // namespace

// Guesses from byte counts. Each byte from 0x80 up is counted for one encoding or as other, plain
// ASCII bytes are ignored, and a single zero byte is enough for UTF-16LE. The order of the tests
// below matters.
QByteArray DetectBankFileEncoding(const QByteArray &ABytes)
{
  int zero = 0, cp852 = 0, cp1250 = 0, utf8 = 0, other = 0;
  for (char ch : ABytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == 0)
      ++zero;
    else if (b < 0x80)
      continue;
    else if (inSet(b, {0x81, 0x82, 0x8A, 0x8B, 0x90, 0x94, 0x99, 0x9A, 0xA0, 0xA1, 0xA2, 0xA3, 0xB5, 0xE0, 0xEB}))
      ++cp852;
    else if (inSet(b, {0xC1, 0xC9, 0xCD, 0xD3, 0xD5, 0xDA, 0xDB, 0xDC, 0xE1, 0xED, 0xF3, 0xF5, 0xF6, 0xFA, 0xFC}))
      ++cp1250;
    else if (b == 0xC3 || b == 0xC5)
      ++utf8;
    else
      ++other;
  }
  if (zero > 0)
    return "UTF-16LE";
  // Beating one of the two counts is enough, because the second byte of a UTF-8 letter may be
  // counted for a code page. The letter á is C3 A1: utf8 1, cp852 1, cp1250 0, and UTF-8 wins
  // through the second comparison.
  if (utf8 > cp852 || utf8 > cp1250)
    return "UTF-8";
  if (cp852 > cp1250)
    return "CP852";
  if (cp1250 > 0)
    return "CP1250";
  // The three counts are all zero here, as neither cp852 nor utf8 exceeded a cp1250 of 0. Only
  // unassigned high bytes can remain, and these fall to the system's character set.
  if (other == 0)
    return "ASCII";
  return zef::AnsiCharset;
}

// Gives null for a kind without a table row or factory, so callers must test the result. The
// encoding starts as the kind's default, still unresolved.
std::unique_ptr<TCustomBankReader> TCustomBankReader::CreateBankReader(TBankKind AKind, const QString &ADevizanem)
{
  const TBankKindInfo *info = BankKindInfo(AKind);
  if (!info || !info->Factory)
    return nullptr;
  std::unique_ptr<TCustomBankReader> r = info->Factory();
  r->FBankKind = AKind;
  r->FDevizanem = ADevizanem;
  r->FBankEncoding = info->DefaultEncoding;
  r->FEncoding.clear();
  r->FEncodingResolved = false;
  return r;
}

QString TCustomBankReader::GetClass(TBankKind AKind)
{
  const TBankKindInfo *info = BankKindInfo(AKind);
  return info ? QString::fromLatin1(info->ClassName) : QString();
}

QString TCustomBankReader::GetKindName(TBankKind AKind)
{
  const TBankKindInfo *info = BankKindInfo(AKind);
  return info ? QString::fromUtf8(info->Name) : QString();
}

bool TCustomBankReader::IsCodePageChange(TBankKind AKind)
{
  const TBankKindInfo *info = BankKindInfo(AKind);
  return info && info->CodePageChange;
}

bool TCustomBankReader::IsCodePageAutoDetect(TBankKind AKind)
{
  const TBankKindInfo *info = BankKindInfo(AKind);
  return info && info->CodePageAutoDetect;
}

TBankEncoding TCustomBankReader::GetDefaultBankEncoding(TBankKind AKind)
{
  const TBankKindInfo *info = BankKindInfo(AKind);
  return info ? info->DefaultEncoding : beNone;
}

// The list is built in AList itself, so each failing path must reset it before leaving. The
// balance is checked before the dropped rows, hence a balance error is raised without asking the
// user anything.
bool TCustomBankReader::Read(const QString &AFileName, std::unique_ptr<TBankItemList> &AList)
{
  FFileName = AFileName;
  FDroppedLines.clear();
  AList = std::make_unique<TBankItemList>();
  bool result = false;
  try {
    result = DoRead(AFileName, *AList);
  } catch (const zef::Exception &e) {
    AList.reset();
    ZEF_RAISE(EBankReaderException, kPrefix + readerMessage(e));
  } catch (const std::exception &e) {
    AList.reset();
    ZEF_RAISE(EBankReaderException, kPrefix + QString::fromLocal8Bit(e.what()));
  }
  if (!result) {
    AList.reset();
    return false;
  }
  if (const QString balance = AList->BalanceError(); !balance.isEmpty()) {
    AList.reset();
    ZEF_RAISE(EBankReaderException, kPrefix + balance);
  }
  if (!FDroppedLines.isEmpty()) {
    // Without a callback dropped rows are an error that lists them. With one, a refusal returns
    // false silently and a consent keeps the list as read.
    if (!FConfirmDropped) {
      AList.reset();
      ZEF_RAISE(EBankReaderException,
                kPrefix + QStringLiteral("%1 tétel összege nem olvasható, a kivonat nem került beolvasásra:\n%2")
                            .arg(FDroppedLines.size())
                            .arg(FDroppedLines.join(u'\n')));
    }
    if (!FConfirmDropped(FDroppedLines)) {
      AList.reset();
      return false;
    }
  }
  return true;
}

void TCustomBankReader::SetBankEncoding(TBankEncoding AValue)
{
  if (AValue == FBankEncoding)
    return;
  FBankEncoding = AValue;
  FEncoding.clear();
  FEncodingResolved = false;
}

// Resolved on first use and then remembered. Automatic detection reads the whole file named by
// FFileName, which Read sets before DoRead; a file that cannot be opened gives an empty name.
QByteArray TCustomBankReader::GetEncoding()
{
  if (FEncodingResolved)
    return FEncoding;
  switch (FBankEncoding) {
  case be1250:
    FEncoding = "CP1250";
    break;
  case be852:
    FEncoding = "CP852";
    break;
  case beUtf8:
    FEncoding = "UTF-8";
    break;
  case beAuto: {
    QFile f(FFileName);
    FEncoding = f.open(QIODevice::ReadOnly) ? DetectBankFileEncoding(f.readAll()) : QByteArray();
    break;
  }
  default:
    FEncoding.clear();
  }
  FEncodingResolved = true;
  return FEncoding;
}

// Reduces an account cell to a dashed domestic number or a foreign IBAN, and gives an empty text
// for anything else. Only the first line of the cell counts. 1234567812345678 becomes
// 12345678-12345678.
QString TCustomBankReader::NormalizeBankszamla(const QString &AText)
{
  if (AText.isEmpty())
    return QString();
  QString s = AText;
  s.remove(u'\r');
  s.remove(u' ');
  s.remove(u'-');
  const qsizetype lf = s.indexOf(u'\n');
  if (lf >= 0)
    s.truncate(lf);
  s = QLocale().toUpper(s);
  static const QRegularExpression ibanTail(QStringLiteral("[A-Z]{2}[0-9]+$"));
  static const QRegularExpression digitsTail(QStringLiteral("[0-9]+$"));
  if (ibanTail.match(s).hasMatch()) {
    // Only a Hungarian IBAN becomes a domestic number; a foreign one stays an IBAN.
    if (!TBankAccount::IsValidIBAN(s))
      return QString();
    if (!s.startsWith(QLatin1String("HU")))
      return s;
    // Drops the country code and the two check digits, leaving the domestic number.
    s.remove(0, 4);
  } else if (!digitsTail.match(s).hasMatch()) {
    return QString();
  }
  if (s.size() != 16 && s.size() != 24)
    return QString();
  s.insert(8, u'-');
  // The first dash makes 16 digits 17 characters long and 24 digits 25, so only the longer form
  // gets a second one.
  if (s.size() > 17)
    s.insert(17, u'-');
  return s;
}

// The last three characters are the currency: with a blank as thousand separator, 1 234,50 HUF
// shrinks to 1234,50HUF and splits into 1234,50 and HUF. Three characters or fewer leave no room
// for a number and return false, with both outputs already cleared.
bool TCustomBankReader::ParseOsszeg(const QString &AText, const zef::TFormatSettings &AFormat, Currency &AOsszeg,
                                    QString &ADevizanem) const
{
  ADevizanem.clear();
  AOsszeg = Currency();
  QString s = AText;
  if (!AFormat.ThousandSeparator.isNull())
    s.remove(AFormat.ThousandSeparator);
  s = s.trimmed();
  if (s.size() <= 3)
    return false;
  QString number = s.left(s.size() - 3).trimmed();
  number = zef::TzefTokenCSV::NormalizeDecimalSeparator(number, FUseBothDecimalSeparator, AFormat);
  AOsszeg = zef::StrToCurr(number, AFormat);
  ADevizanem = s.right(3);
  return true;
}

// A known bank item gets its ledger account and type 3; otherwise a positive amount is type 1, a
// negative or zero one type 2.
void TCustomBankReader::ClassifyItem(TBankItem &AItem)
{
  zef::Variant fkvsz;
  const TKnownTerhelesType type = KnownTerhelesTypeOf(AItem.Osszeg() < Currency());
  if (KnownBankItems().GetFkvsz(type, AItem.Info(), AItem.Kozlemeny(), AItem.PartnerBankszamla(), fkvsz)) {
    AItem.SetFkvsz(fkvsz);
    AItem.SetTetelTipus(3);
  } else {
    AItem.SetTetelTipus(AItem.Osszeg() > Currency() ? 1 : 2);
  }
}

// Classification reads the amount, info, narrative and partner account, so a reader must fill
// these before the call; later changes would not be classified.
void TCustomBankReader::AddItem(TBankItemList &AList, std::unique_ptr<TBankItem> AItem)
{
  ClassifyItem(*AItem);
  AList.Add(std::move(AItem));
}

void TCustomBankReader::AddDropped(int ARow, const QString &AText)
{
  FDroppedLines.append(QStringLiteral("%1. sor: \"%2\"").arg(ARow).arg(AText));
}

void TCustomBankReader::Fail(const QString &AMessage)
{
  ZEF_RAISE(EBankReaderException, AMessage);
}

bool TCustomBankReader::TryStrToDateFmt(const QString &AText, const QString &APattern, QChar ASeparator,
                                        TDateTime &ADate)
{
  // Works on a copy, so the process-wide format settings stay untouched.
  zef::TFormatSettings fs = zef::FormatSettings();
  fs.ShortDateFormat = APattern;
  fs.DateSeparator = ASeparator;
  return zef::TryStrToDate(AText.trimmed(), ADate, fs);
}

TDateTime TCustomBankReader::StrToDateFmt(const QString &AText, const QString &APattern, QChar ASeparator)
{
  TDateTime d;
  if (!TryStrToDateFmt(AText, APattern, ASeparator, d))
    FailDate(AText);
  return d;
}

void TCustomBankReader::FailDate(const QString &AText)
{
  ZEF_RAISE(EBankReaderException, QStringLiteral("Dátumra nem átalakítható szöveg: ") + AText);
}

QString TCustomBankReader::AddDashes(const QString &AText)
{
  QString s = AText.trimmed();
  if (s.size() >= 6) {
    // The later position goes first, so that it does not shift the earlier one: 20240315,
    // 202403-15, 2024-03-15. The text must not contain dashes yet; one under six characters is
    // returned only trimmed.
    s.insert(6, u'-');
    s.insert(4, u'-');
  }
  return s;
}
