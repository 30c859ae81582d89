/*
 * Turns the signed journal files of a cash register into tax days with receipts, a closing date
 * and Hungarian summary texts. Files come from the service through ZipToData, which unpacks them
 * and checks the signature, or from disk through LoadLocalFile; on both paths a TPXData ends up
 * with plain XML bytes and a DataLen four below their count. ReadTaxDays then runs Uploaded_TaxDay
 * over the files in name order with one shared day index, since a day opened in one file may close
 * in a later one. The scanner moves a single Index over the bytes, comparing four-byte tags and
 * jumping fixed lengths instead of building a document tree.
 */
#include "ptgdata.h"

#include "ptgclient.h"
#include "zef/common/sysutils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <memory>
#include <optional>
#include <cstring>
#include <set>
#include <stdexcept>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <zip.h>

namespace {

const QChar kNbsp(0x00A0);
const QString kCrLf = QStringLiteral("\r\n");

// The text is stored as UTF-8, and the handlers below turn what() back with fromUtf8, so Hungarian
// letters survive the trip through std::exception.
class EJournal : public std::runtime_error
{
public:
  explicit EJournal(const QString &AText) : std::runtime_error(AText.toStdString()) {}
};

[[noreturn]] void fail(const QString &AText) { throw EJournal(AText); }

// The save folder is one value for the whole process, set through RefreshPXDataClassVariant and
// read through SaveFolder; the function-local static makes sure it exists at first use.
QString &saveFolderRef()
{
  static QString folder;
  return folder;
}

// An amount of a summary: thousands separated, up to four decimals, never an odd count.
QString amountText(Currency AValue)
{
  const zef::TFormatSettings &fs = zef::FormatSettings();
  QString s = AValue.ToString(4, fs.DecimalSeparator, fs.ThousandSeparator);
  const qsizetype dot = s.indexOf(fs.DecimalSeparator);
  if (dot >= 0) {
    // Trailing zeros go first, then a lone separator, then one zero comes back if the count is
    // odd: 12.5000 becomes 12.5 and then 12.50, 12.1230 keeps its four decimals, and 12.0000 ends
    // as 12.
    while (s.endsWith(QLatin1Char('0')))
      s.chop(1);
    if (s.endsWith(fs.DecimalSeparator))
      s.chop(1);
    else if ((s.size() - dot - 1) % 2 == 1)
      s += QLatin1Char('0');
  }
  return s;
}

// Ends the current line unless it is ended already. Empty text stays empty, so a summary does not
// start with a line break.
void newLine(QString &AText)
{
  if (!AText.isEmpty() && !AText.endsWith(kCrLf))
    AText += kCrLf;
}

// Brings the text to a blank line by adding line breaks until it ends with two of them. Text that
// already ends a line gets one more, other text gets two, and empty text gets none.
void newParagraph(QString &AText)
{
  if (AText.isEmpty())
    return;
  while (!AText.endsWith(QStringLiteral("\r\n\r\n")))
    AText += kCrLf;
}

// Reads an amount written with a decimal comma. Plain and no-break spaces are taken out first, so
// "1 234,50" is parsed as "1234,50". An empty result leaves it to the caller to raise an error
// naming the position.
std::optional<Currency> parseAmount(const QString &AText)
{
  QString t = AText.trimmed();
  t.remove(QLatin1Char(' '));
  t.remove(kNbsp);
  return Currency::Parse(t, u',');
}

// Members of a valid collector list, or false.
bool gyujtokMembers(const QString &AText, std::set<int> &AMembers)
{
  // The set is emptied before the blank check, so a blank list is valid and has no members. After
  // a false result the set may hold the members read before the bad item and must not be used.
  AMembers.clear();
  if (AText.trimmed().isEmpty())
    return true;
  for (const QString &raw : AText.split(QLatin1Char(','))) {
    const QString item = raw.trimmed();
    const QStringList ends = item.split(QLatin1Char('-'));
    // An empty item, as in "1,,2", or a second dash, as in "1-2-3", makes the whole list invalid.
    // A leading minus fails too: "-5" splits into an empty first end, which is not a number.
    if (item.isEmpty() || ends.size() > 2)
      return false;
    int v[2] = {0, 0};
    for (int i = 0; i < ends.size(); ++i) {
      bool ok = false;
      const QString e = ends[i].trimmed();
      v[i] = e.toInt(&ok);
      if (!ok || e.isEmpty() || v[i] < 0 || v[i] > 99 || e.startsWith(QLatin1Char('+')))
        return false;
    }
    if (ends.size() == 1)
      v[1] = v[0];
    // The ends may come in either order: "3-1" gives 1, 2 and 3. A single number was copied to
    // both ends above, so it passes through the same loop once.
    for (int n = std::min(v[0], v[1]); n <= std::max(v[0], v[1]); ++n)
      AMembers.insert(n);
  }
  return true;
}

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// One text element of a table at the scanner's position: its trimmed value into the
// record's field. False when the position holds none of them.
template <class TRecord>
struct TTextElement
{
  const char *Open, *Close;
  QString TRecord::*Field;
};

// Tries the rows in order and fills the field of the first one whose opening tag stands at Index.
// On false Index has not moved, so the calling loop must step on by itself or it would stand
// still.
template <class TRecord, size_t N>
bool readTextElement(TPXData &AData, const TTextElement<TRecord> (&AElements)[N], TRecord &ARecord)
{
  for (const TTextElement<TRecord> &e : AElements)
    if (AData.At(AData.Index, e.Open)) {
      ARecord.*(e.Field) = AData.Read_Value(e.Close).trimmed();
      return true;
    }
  return false;
}

} // namespace

// ---- rates and collector lists ---------------------------------------------------------

bool TextToDevRate(const QString &AText, TDevRate &ARate)
{
  // A rate is held as a whole number of millionths: "1,5" becomes 1500000. Comma and point both
  // count as the decimal mark, so "1.234,5" splits into three parts and is refused. ARate is left
  // untouched when the result is false.
  QString t = AText.trimmed();
  t.remove(QLatin1Char(' '));
  t.remove(kNbsp);
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool negative = false;
  if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
    negative = t.startsWith(QLatin1Char('-'));
    t.remove(0, 1);
  }
  const QStringList parts = t.split(QLatin1Char('.'));
  // One side of the decimal mark may be missing, so "5." and ".5" are accepted, while an empty
  // text, a lone sign and a lone mark are not.
  if (t.isEmpty() || parts.size() > 2 || (parts[0].isEmpty() && (parts.size() < 2 || parts[1].isEmpty())))
    return false;
  for (const QString &p : parts)
    for (QChar c : p)
      if (!c.isDigit() || c.unicode() > 127)
        return false;
  // Twelve whole digits times a million stay below 10^18, which fits the 64-bit result even after
  // rounding up.
  if (parts[0].size() > 12)
    return false;
  __int128 whole = parts[0].isEmpty() ? 0 : parts[0].toLongLong();
  QString frac = parts.size() > 1 ? parts[1] : QString();
  __int128 value = whole * 1000000;
  __int128 f = 0;
  // Missing decimals count as zeros: for "1,5" the loop builds 500000 from the single digit 5.
  for (int i = 0; i < 6; ++i)
    f = f * 10 + (i < frac.size() ? frac[i].digitValue() : 0);
  value += f;
  if (frac.size() > 6) {
    // a half to the even neighbour, on the exact rest
    const QString rest = frac.mid(6);
    // Rounding looks at the digits after the sixth decimal. 0.0000005 is an exact half beside the
    // even 0 and stays 0, 0.0000015 goes from the odd 1 up to 2, and 0.00000051 lies beyond the
    // half and becomes 1. The sign was removed earlier, so negative rates round the same way.
    const int first = rest[0].digitValue();
    bool beyond = false;
    for (int i = 1; i < rest.size(); ++i)
      beyond |= rest[i] != QLatin1Char('0');
    if (first > 5 || (first == 5 && beyond) || (first == 5 && !beyond && (value % 2) == 1))
      ++value;
  }
  ARate = int64_t(negative ? -value : value);
  return true;
}

// The reverse of TextToDevRate, with the separators of the current format settings: 405250000
// splits into 405 and 250000, and dropping the trailing zeros leaves 405 and 25. A whole rate is
// written without a separator.
QString DevRateToText(TDevRate ARate, bool AThousands)
{
  const zef::TFormatSettings &fs = zef::FormatSettings();
  const bool negative = ARate < 0;
  uint64_t a = negative ? uint64_t(-ARate) : uint64_t(ARate);
  QString whole = QString::number(a / 1000000);
  if (AThousands)
    for (qsizetype pos = whole.size() - 3; pos > 0; pos -= 3)
      whole.insert(pos, fs.ThousandSeparator);
  QString frac = QStringLiteral("%1").arg(a % 1000000, 6, 10, QLatin1Char('0'));
  while (frac.endsWith(QLatin1Char('0')))
    frac.chop(1);
  return (negative ? QStringLiteral("-") : QString()) + whole + (frac.isEmpty() ? QString() : fs.DecimalSeparator + frac);
}

// Rewrites the list as single two-digit numbers, ascending and without repeats: "5,3-1" becomes
// "01,02,03,05". The set does the sorting and the merging. An invalid list returns false and keeps
// its text.
bool NormalizeGyujtokList(QString &AText)
{
  std::set<int> m;
  if (!gyujtokMembers(AText, m))
    return false;
  QStringList out;
  for (int n : m)
    out << two(n);
  AText = out.join(QLatin1Char(','));
  return true;
}

bool GyujtokContains(const QString &AList, const QString &ACollector)
{
  // The list is read once per distinct text: a journal asks for every "E" line.
  thread_local QString lastList;
  thread_local std::set<int> lastMembers;
  thread_local bool lastValid = true;
  if (AList.isEmpty())
    return false;
  if (AList != lastList) {
    lastList = AList;
    lastValid = gyujtokMembers(AList, lastMembers);
  }
  // Collectors are compared as numbers, so "3" and "03" both match a list holding 3. A collector
  // that is not a number, or an invalid list, gives false.
  bool ok = false;
  const int n = ACollector.trimmed().toInt(&ok);
  return ok && lastValid && lastMembers.count(n) != 0;
}

// Like NormalizeGyujtokList, but runs of neighbouring numbers are written as ranges. The set hands
// out the numbers in ascending order, so comparing with the end of the last run is enough to
// extend it.
bool NormalizeGyujtokRange(QString &AText)
{
  std::set<int> m;
  if (!gyujtokMembers(AText, m))
    return false;
  QList<std::pair<int, int>> runs;
  for (int n : m) {
    if (!runs.isEmpty() && runs.last().second == n - 1)
      runs.last().second = n;
    else
      runs.append({n, n});
  }
  QStringList out;
  for (int i = 0; i < runs.size(); ++i) {
    const auto [a, b] = runs[i];
    // A run of two numbers becomes a range only at the end of the list, while three or more become
    // one anywhere: 1, 2, 5 gives "01,02,05", and 1, 2, 3, 7, 8 gives "01-03,07-08".
    const bool last = i == runs.size() - 1;
    if (a == b)
      out << two(a);
    else if (b - a >= 2 || last)
      out << two(a) + QLatin1Char('-') + two(b);
    else
      out << two(a) << two(b);
  }
  AText = out.join(QLatin1Char(','));
  return true;
}

// ---- records ------------------------------------------------------------------------------

void TPXData::TSU::IncData(const TSU &S)
{
  A += S.A;
  B += S.B;
  C += S.C;
  D += S.D;
  E += S.E;
  E0 += S.E0;
}

void TPXData::TFE3::IncData(const TFE3 &S)
{
  ERZSU += S.ERZSU;
  SZECH += S.SZECH;
  AJAND += S.AJAND;
  HUSEG += S.HUSEG;
  SMART += S.SMART;
  GONGY += S.GONGY;
  KUPON += S.KUPON;
  Egyeb += S.Egyeb;
}

Currency TPXData::TFE3::GetSum() const { return ERZSU + SZECH + AJAND + HUSEG + SMART + GONGY + KUPON + Egyeb; }

int TPXData::TDRC::FEVArry_IndexOf(const QString &ACTY) const
{
  for (int i = 0; i < FEVArry.size(); ++i)
    if (FEVArry[i].CTY == ACTY)
      return i;
  return -1;
}

// Adds another record's payments to this one. Foreign cash is matched by currency code: an unknown
// currency is appended with its own rate, a known one has both amounts added and its rate worked
// out again.
void TPXData::TDRC::IncData(const TDRC &S)
{
  FE1 += S.FE1;
  FE2 += S.FE2;
  FEE += S.FEE;
  FE3.IncData(S.FE3);
  for (const TFEV &v : S.FEVArry) {
    const int i = FEVArry_IndexOf(v.CTY);
    if (i < 0) {
      FEVArry << v;
      continue;
    }
    TFEV &e = FEVArry[i];
    e.CAM += v.CAM;
    e.CFT += v.CFT;
    // The merged rate from the sums; a zero currency amount keeps the rate it had.
    if (e.CAM.Raw() != 0) {
      // The rate is the forint sum over the currency sum, in millionths. With 10 units for 4000
      // and 30 for 12400 the sums are 40 and 16400, so the rate becomes 410000000, that is 410.
      // The 128-bit type keeps the product with a million from overflowing.
      const __int128 num = __int128(e.CFT.Raw()) * 1000000;
      const __int128 den = e.CAM.Raw();
      __int128 q = num / den, r = num % den;
      if (r != 0) {
        // The sign comes from the operands and not from q, because a small negative quotient is
        // cut to 0 and loses it. An exact half goes to the even neighbour, as in TextToDevRate.
        const bool neg = (num < 0) != (den < 0);
        const __int128 twice = (r < 0 ? -r : r) * 2, d = den < 0 ? -den : den;
        if (twice > d || (twice == d && (q % 2 != 0)))
          q += neg ? -1 : 1;
      }
      e.CRA = int64_t(q);
    }
  }
}

void TPXData::TNYN::IncData(const TNYN &S)
{
  SU.IncData(S.SU);
  DRC.IncData(S.DRC);
  SUM += S.SUM;
  RND += S.RND;
}

void TPXData::TNYN::IncData(const TBIZ &S)
{
  SU.IncData(S.SU);
  DRC.IncData(S.DRC);
  SUM += S.SUM;
  RND += S.RND;
}

bool TPXData::TNYN::IsEmpty() const
{
  const Currency z;
  return SUM == z && RND == z && SU.A == z && SU.B == z && SU.C == z && SU.D == z && SU.E == z;
}

QString TPXData::TVED::ToString() const
{
  QString s = NAM;
  if (!ASZ.isEmpty())
    s += QStringLiteral(" (") + ASZ + QLatin1Char(')');
  s += QStringLiteral("; ") + KZT + QLatin1Char(' ') + KZJ + QLatin1Char(' ') + HSZ + QStringLiteral(", ") + TEL +
       QLatin1Char(' ') + IRS;
  return s;
}

// Writes the lengths of the fields first and then their texts without separators, so a field may
// itself contain a semicolon. With NAM "Ab", IRS "1011" and the rest empty the result is
// "2;4;0;0;0;0;0;Ab1011".
QString TPXData::TVED::ToData() const
{
  const QString *f[] = {&NAM, &IRS, &TEL, &KZT, &KZJ, &HSZ, &ASZ};
  QString s;
  for (const QString *p : f)
    s += QString::number(p->size()) + QLatin1Char(';');
  for (const QString *p : f)
    s += *p;
  return s;
}

// Reads the form ToData writes, and the field order here must stay the same as there. The record
// is cleared first, and the fields are filled only after the lengths have been checked, so a false
// result leaves no half-read record.
bool TPXData::TVED::FromData(const QString &AData)
{
  Clear();
  QString *f[] = {&NAM, &IRS, &TEL, &KZT, &KZJ, &HSZ, &ASZ};
  int lens[7];
  int pos = 0;
  for (int i = 0; i < 7; ++i) {
    const int semi = AData.indexOf(QLatin1Char(';'), pos);
    if (semi < 0)
      return false;
    bool ok = false;
    lens[i] = AData.mid(pos, semi - pos).toInt(&ok);
    if (!ok || lens[i] < 0)
      return false;
    pos = semi + 1;
  }
  int total = 0;
  for (int l : lens)
    total += l;
  // The lengths must account for exactly the rest of the text: in "2;4;0;0;0;0;0;Ab1011" the texts
  // begin at 14 and 20 - 14 equals 2 + 4. A cut or lengthened text is refused here.
  if (AData.size() - pos != total)
    return false;
  for (int i = 0; i < 7; ++i) {
    *f[i] = AData.mid(pos, lens[i]);
    pos += lens[i];
  }
  return true;
}

int TTaxDay::Add_ESN(const TPXData::TBIZ &B)
{
  ESN << B;
  return int(ESN.size()) - 1;
}
int TTaxDay::Add_VBN(const TPXData::TBIZ &B)
{
  VBN << B;
  return int(VBN.size()) - 1;
}
int TTaxDay::Add_SZN(const TPXData::TBIZ &B)
{
  SZN << B;
  return int(SZN.size()) - 1;
}

// ---- one file -----------------------------------------------------------------------------

void TPXData::Clear()
{
  Data.clear();
  DataLen = 0;
  Index = 0;
  Semaver = 6;
  FileName.clear();
}

// Removes a comment standing before the document. The readers start at a fixed offset from the
// beginning, which a leading comment would shift. A comment without an end leaves the data as it
// is.
void TPXData::ClearCommentBegining()
{
  if (!Data.startsWith("<!--"))
    return;
  const qsizetype end = Data.indexOf("-->", 4);
  if (end >= 0)
    Data.remove(0, end + 3);
}

// Turns the outcome of ZipToData into an exception and must see DataLen before 4 is taken off it.
// The values -1 to -4 are its refusal codes; with 0 the file name is shown, which after a failed
// unpacking holds the error text instead.
void TPXData::CheckLength() const
{
  if (DataLen >= -4 && DataLen <= -1)
    fail(QStringLiteral("NAV P7B adatfeldolgozáskor hiba!\r%1").arg(QStringLiteral("Errorcode: ") + QString::number(DataLen)));
  if (DataLen == 0)
    fail(QStringLiteral("NAV P7B adatfeldolgozáskor hiba!\r%1").arg(FileName));
}

void TPXData::Read_Semaver()
{
  const qsizetype at = Data.indexOf("semaver=");
  if (at < 0)
    return;
  const QString v = QString::fromUtf8(Data.mid(at + 10, 4));
  bool ok = false;
  const int n = v.toInt(&ok);
  if (!ok)
    fail(QStringLiteral("Szöveg átalakítási probléma a P7B.XML feldolgozás során!\rPozíció: %1 Szöveg: \"%2\".")
           .arg(at + 10)
           .arg(v));
  Semaver = uint16_t(n);
}

QString TPXData::GetXmlFileName() const
{
  // Only a plain name: a journal's own entry name never leaves the save folder.
  const QString name = FileName;
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..") ||
      name == QLatin1String(".") || name.contains(QChar(0)))
    return QString();
  // The last extension is replaced, so "a.b.P7B" becomes "a.b.xml", and a name without a dot gets
  // the extension added.
  const QString xml = QFileInfo(name).completeBaseName().isEmpty() ? name : [&] {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? name.left(dot) : name) + QStringLiteral(".xml");
  }();
  const QString folder = TPtgData::SaveFolder();
  if (folder.isEmpty())
    return xml;
  QString f = folder;
  while (f.size() > 1 && (f.endsWith(QLatin1Char('/')) || f.endsWith(QLatin1Char('\\'))))
    f.chop(1);
  // Asking for the name also creates the save folder, so the file can be opened right after.
  QDir().mkpath(f);
  return f + QLatin1Char('/') + xml;
}

bool TPXData::SaveDataToFile(const QString &AComment) const
{
  if (Data.isEmpty())
    return false;
  const QString name = GetXmlFileName();
  if (name.isEmpty())
    return false;
  // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write leaves
  // an earlier file of that name intact. Write errors also surface at commit, which is why the
  // single writes are not checked.
  QSaveFile f(name);
  if (!f.open(QIODevice::WriteOnly))
    return false;
  f.write(Data);
  // The comment goes to the end of the file. The offsets counted from the beginning therefore
  // still hold when the file is read back.
  if (!AComment.isEmpty())
    f.write(QByteArray("\r\n<!-- ") + AComment.toUtf8() + " -->");
  return f.commit();
}

// The saving done on errors: it takes place only if the save switch is on and the file has both
// data and a name. SaveDataToFile is the same without the switch, for saving at the user's
// request.
bool TPXData::SaveDataToFileIf(const QString &AComment) const
{
  if (!TPtgData::SaveSwitch() || DataLen < 1 || FileName.isEmpty())
    return false;
  return SaveDataToFile(AComment);
}

// ---- the scanner --------------------------------------------------------------------------

bool TPXData::At(int APos, const char *ATag4) const
{
  // Exactly four bytes are compared, so tags passed in must be at least that long. The bounds test
  // lets callers ask about positions before the start or near the end of the data.
  return APos >= 0 && APos + 4 <= Data.size() && std::memcmp(Data.constData() + APos, ATag4, 4) == 0;
}

// Moves Index past the start of a record that is of no interest. The lengths are fixed and must
// not exceed the shortest form of the record, or the start of the next one would be missed; what
// remains of the record is then scanned byte by byte.
bool TPXData::JumpOver(std::initializer_list<std::pair<const char *, int>> AJumps)
{
  for (const auto &[tag, length] : AJumps)
    if (At(Index, tag)) {
      Index += length;
      return true;
    }
  return false;
}

// Finds the next "<" from Index on. DataLen is four below the byte count, so DataLen + 4 is the
// real end of the data, and Index is placed there when no tag follows.
bool TPXData::StepToLessThan()
{
  const qsizetype p = Data.indexOf('<', Index);
  if (p < 0 || p >= DataLen + 4) {
    Index = DataLen + 4;
    return false;
  }
  Index = int(p);
  return true;
}

// Steps forward until the given tag stands at Index. When it is missing the scan runs to the end
// of the data, so the caller cannot go on from where it was.
bool TPXData::StepToValue(const char *ATag4)
{
  while (Index < DataLen) {
    if (At(Index, ATag4))
      return true;
    ++Index;
  }
  return false;
}

QString TPXData::Read_ValueLen(int ALength)
{
  const QString s = QString::fromUtf8(Data.mid(Index, ALength));
  Index += ALength;
  return s;
}

namespace {
// Reads the text of the next element and leaves Index on the ">" of its closing tag. With
// "<DNO>12</DNO>" at 100, Index goes to 104 and past ">" to 105; "/DNO" is found at 108, so the
// value is bytes 105 and 106, and Index becomes 107 + 5 = 112. A missing tag raises an error
// quoting the text there.
QString readValue(TPXData &D, const char *AEndTag, int AOpenLen, int AAfter)
{
  const int start = D.Index;
  if (!D.StepToLessThan())
    throw EJournal(QStringLiteral("%1 szakaszban olvasás probléma, pos: %2\rRészlet: \"%3\".")
                     .arg(QString::fromLatin1(AEndTag + 1))
                     .arg(start)
                     .arg(D.Read_FaultText(start)));
  D.Index += AOpenLen;
  while (D.Index < D.Data.size() && D.Data[D.Index] == ' ')
    ++D.Index;
  // An element closed in its own opening tag, as in "<TSZ/>", gives an empty text, and Index moves
  // past its "/>".
  if (D.Index < D.Data.size() && D.Data[D.Index] == '/') {
    D.Index += 2;
    return QString();
  }
  if (D.Index < D.Data.size() && D.Data[D.Index] == '>')
    ++D.Index;
  const int from = D.Index;
  const int tagLen = int(std::strlen(AEndTag));
  const QByteArray end = QByteArray(AEndTag, tagLen);
  const qsizetype at = D.Data.indexOf(end, from);
  if (at < 1)
    throw EJournal(QStringLiteral("%1 szakaszban olvasás probléma, pos: %2\rRészlet: \"%3\".")
                     .arg(QString::fromLatin1(AEndTag + 1))
                     .arg(from)
                     .arg(D.Read_FaultText(from)));
  const int lt = int(at) - 1; // the end tag's "<"
  const QString v = QString::fromUtf8(D.Data.mid(from, std::max(0, lt - from)));
  D.Index = lt + AAfter;
  return v;
}
} // namespace

QString TPXData::Read_Value(const char *AEndTag) { return readValue(*this, AEndTag, 4, 5); }

// For elements with two-letter names such as "<SU>": the opening part and the closing tag are one
// byte shorter than in Read_Value.
QString TPXData::Read_Value_4(const char *AEndTag) { return readValue(*this, AEndTag, 3, 4); }

// Unlike Read_Curr, an empty element is an error here, because a number such as a day or file
// number has no sensible default.
int32_t TPXData::Read_Int(const char *AEndTag)
{
  const int start = Index;
  const QString v = Read_Value(AEndTag);
  bool ok = false;
  const int n = v.trimmed().toInt(&ok);
  if (!ok)
    fail(QStringLiteral("Érték átalakítás probléma: \"%1\"\rPozíció: %2 Szöveg: \"%3\".").arg(v).arg(start).arg(Read_FaultText(start)));
  return n;
}

// An empty element counts as zero; text that is not an amount raises an error with the position
// where reading began.
Currency TPXData::Read_Curr(const char *AEndTag)
{
  const int start = Index;
  const QString v = Read_Value(AEndTag);
  if (v.trimmed().isEmpty())
    return Currency();
  const std::optional<Currency> c = parseAmount(v);
  if (!c)
    fail(QStringLiteral("Érték átalakítás probléma: \"%1\"\rPozíció: %2 Szöveg: \"%3\".").arg(v).arg(start).arg(Read_FaultText(start)));
  return *c;
}

Currency TPXData::Read_SU()
{
  const int start = Index;
  const QString v = Read_Value_4("/SU>");
  const std::optional<Currency> c = parseAmount(v);
  if (!c)
    fail(QStringLiteral("Érték átalakítás probléma: \"%1\"\rPozíció: %2 Szöveg: \"%3\".")
           .arg(QStringLiteral("ITL.SU"))
           .arg(start)
           .arg(Read_FaultText(start)));
  return *c;
}

// Splits the code into its first letter and the rest: "E01" returns E and puts "01" into ASub. An
// empty value returns a null character, which matches no rate in Read_ITL.
QChar TPXData::Read_VC(QString &ASub)
{
  const QString v = Read_Value_4("/VC>");
  ASub = v.mid(1);
  return v.isEmpty() ? QChar(0) : v[0];
}

// Expects Index on the "<" of "<CNC>0</CNC>": the digit is at offset 5 and the whole element is 12
// bytes long. A digit of 1 means that the record was cancelled.
bool TPXData::Read_CNC()
{
  const bool cancelled = Index + 5 < Data.size() && Data[Index + 5] == '1';
  Index += 12;
  return cancelled;
}

// Steps past the opening tag and tells whether it closed itself. Index ends up after ">" in both
// cases, so the caller can go straight on with the content. Without a ">" it goes to the end of
// the data and the element counts as empty.
bool TPXData::IsEmptyElement()
{
  Index += 3;
  const qsizetype gt = Data.indexOf('>', Index);
  if (gt < 0) {
    Index = int(Data.size());
    return true;
  }
  Index = int(gt) + 1;
  return gt > 0 && Data[gt - 1] == '/';
}

// Takes the ten characters after "<DTS>", which is the date part of the time stamp, without
// checking them.
QString TPXData::Read_DTS_Str()
{
  StepToLessThan();
  Index += 5;
  return Read_ValueLen(10);
}

QDate TPXData::Read_DTS_Date()
{
  const int start = Index;
  const QString s = Read_DTS_Str();
  QDate d;
  if (s.size() == 10) {
    // The separator is taken from the text itself, so "2024-01-31" and "2024.01.31" are both read.
    // A shorter text or an impossible date raises an error below.
    const QString sep = s.mid(4, 1);
    d = QDate::fromString(s, QStringLiteral("yyyy%1MM%1dd").arg(sep));
  }
  if (!d.isValid())
    fail(QStringLiteral("%1 szakaszban olvasás probléma, pos: %2\rRészlet: \"%3\".").arg(QStringLiteral("DTS")).arg(start).arg(Read_FaultText(start)));
  return d;
}

QString TPXData::Read_FaultText(int APosition) const
{
  return QString::fromUtf8(Data.mid(std::max(0, APosition), 60));
}

void TPXData::sectionError(const QString &ASection, int AStart) const
{
  fail(QStringLiteral("%1 szakaszban olvasás probléma, pos: %2\rRészlet: \"%3\".").arg(ASection).arg(AStart).arg(Read_FaultText(AStart)));
}

void TPXData::cncError(const QString &ASection, int AStart) const
{
  fail(QStringLiteral("%1 szakaszban CNC olvasás probléma, pos: %2").arg(ASection).arg(AStart));
}

// ---- sections -----------------------------------------------------------------------------

bool TPXData::Read_ITL(TSU &ASU)
{
  const int start = Index;
  if (IsEmptyElement())
    return false;
  while (Index < DataLen) {
    if (At(Index, "/ITL")) {
      Index += 5;
      return true;
    }
    if (At(Index, "<SU>")) {
      const Currency amount = Read_SU();
      QString sub;
      const QChar vc = Read_VC(sub).toUpper();
      switch (vc.unicode()) {
      case 'A': ASU.A += amount; break;
      case 'B': ASU.B += amount; break;
      case 'C': ASU.C += amount; break;
      case 'D': ASU.D += amount; break;
      // The rest of the code is the collector number. Amounts of collectors named in
      // NullaAfasEGyujtok go to E0 and the others stay in E, so the two together make up the E
      // turnover.
      case 'E':
        if (!sub.isEmpty() && GyujtokContains(NullaAfasEGyujtok, sub))
          ASU.E0 += amount;
        else
          ASU.E += amount;
        break;
      default: break;
      }
      continue;
    }
    ++Index;
  }
  sectionError(QStringLiteral("ITL"), start);
}

bool TPXData::Read_FE3(TFE3 &AFE3)
{
  if (IsEmptyElement())
    return false;
  while (Index < DataLen) {
    if (At(Index, "/FE3")) {
      Index += 5;
      return true;
    }
    if (At(Index, "<FEN")) {
      const QString name = Read_Value("/FEN").trimmed();
      // A name and its amount are two neighbouring elements, so after FEN the reader must reach
      // FES before it can tell which field to fill.
      if (!StepToValue("<FES"))
        return false;
      const Currency v = Read_Curr("/FES");
      if (name == QLatin1String("ERZSU"))
        AFE3.ERZSU = v;
      else if (name == QStringLiteral("SZÉCHK"))
        AFE3.SZECH = v;
      else if (name == QStringLiteral("AJÁND"))
        AFE3.AJAND = v;
      else if (name == QStringLiteral("HŰSÉG"))
        AFE3.HUSEG = v;
      else if (name == QLatin1String("SMART"))
        AFE3.SMART = v;
      else if (name == QStringLiteral("GÖNGY"))
        AFE3.GONGY = v;
      else if (name == QLatin1String("KUPON"))
        AFE3.KUPON = v;
      else
        AFE3.Egyeb = v;
      continue;
    }
    ++Index;
  }
  return false;
}

bool TPXData::Read_FEV(QList<TFEV> &AFEVArry)
{
  if (IsEmptyElement())
    return false;
  TFEV e;
  while (Index < DataLen) {
    if (At(Index, "/FEV")) {
      Index += 5;
      return true;
    }
    if (At(Index, "<CTY")) {
      e.CTY = Read_Value("/CTY").trimmed();
    } else if (At(Index, "<CAM")) {
      e.CAM = Read_Curr("/CAM");
    } else if (At(Index, "<CRA")) {
      const QString v = Read_Value("/CRA");
      if (!TextToDevRate(v, e.CRA))
        fail(QStringLiteral("Érték átalakítás probléma: \"%1\"").arg(v));
    } else if (At(Index, "<CFT")) {
      e.CFT = Read_Curr("/CFT");
      // CFT closes an entry: the currency, amount and rate must come before it. The entry is then
      // reset so that nothing is carried over to the next currency.
      AFEVArry << e;
      e = TFEV();
    } else
      ++Index;
  }
  return false;
}

bool TPXData::Read_DRC(TDRC &ADRC)
{
  if (IsEmptyElement())
    return false;
  while (Index < DataLen) {
    if (At(Index, "/DRC")) {
      Index += 5;
      return true;
    }
    if (At(Index, "<FE1"))
      ADRC.FE1 = Read_Curr("/FE1");
    else if (At(Index, "<FE2"))
      ADRC.FE2 = Read_Curr("/FE2");
    else if (At(Index, "<FEE"))
      ADRC.FEE = Read_Curr("/FEE");
    else if (At(Index, "<FE3")) {
      if (!Read_FE3(ADRC.FE3))
        return false;
    } else if (At(Index, "<FEV")) {
      if (!Read_FEV(ADRC.FEVArry))
        return false;
    } else
      ++Index;
  }
  return false;
}

bool TPXData::Read_VED(TVED &AVED)
{
  if (IsEmptyElement())
    return false;
  static const TTextElement<TVED> fields[] = {
    {"<NAM", "/NAM", &TVED::NAM}, {"<IRS", "/IRS", &TVED::IRS}, {"<TEL", "/TEL", &TVED::TEL}, {"<KZT", "/KZT", &TVED::KZT},
    {"<KZJ", "/KZJ", &TVED::KZJ}, {"<HSZ", "/HSZ", &TVED::HSZ}, {"<ASZ", "/ASZ", &TVED::ASZ}};
  while (Index < DataLen) {
    if (At(Index, "/VED")) {
      Index += 5;
      return true;
    }
    if (!readTextElement(*this, fields, AVED))
      ++Index;
  }
  return false;
}

// Reads one receipt of the four kinds, with Index on its opening tag. True means a valid receipt;
// false means that it is to be left out, and Index is already past the part read. CNC stands
// behind the other data, so whether the receipt counts is known only at the end.
bool TPXData::Read_Receipt(const QString &ATSZ, TBIZ &AReceipt)
{
  const int start = Index;
  const QString name = QString::fromLatin1(Data.mid(Index + 1, 3));
  AReceipt.Clear();
  Index += 4;
  while (Index < DataLen) {
    // Meeting the closing tag here means that no CNC was found, and without it a cancelled receipt
    // could not be told from a valid one; the file is refused.
    if (Data[Index] == '/' && Data[Index - 1] == '<' &&
        (At(Index, "/NYN") || At(Index, "/ESN") || At(Index, "/VBN") || At(Index, "/SZN")))
      cncError(name, start);
    if (Data[Index] != '<') {
      ++Index;
      continue;
    }
    if (At(Index, "<ITL")) {
      if (!Read_ITL(AReceipt.SU))
        return false;
    } else if (At(Index, "<DRC")) {
      if (!Read_DRC(AReceipt.DRC))
        return false;
    } else if (At(Index, "<VED")) {
      if (AReceipt.IsNotGJ())
        Read_VED(AReceipt.VED);
      else
        Index += 2;
    } else if (At(Index, "<SUM")) {
      AReceipt.SUM = Read_Curr("/SUM");
    } else if (At(Index, "<RND")) {
      AReceipt.RND = Read_Curr("/RND");
    } else if (At(Index, "<NSZ")) {
      AReceipt.SZS = Read_Value("/NSZ");
    } else if (At(Index, "<SBS")) {
      AReceipt.SZS = Read_Value("/SBS");
    } else if (At(Index, "<VBS")) {
      AReceipt.SZS = Read_Value("/VBS");
    } else if (At(Index, "<SBN")) {
      AReceipt.SZZ = Read_Value("/SBN");
    } else if (At(Index, "<VDB")) {
      AReceipt.SZZ = Read_Value("/VDB");
    } else if (At(Index, "<TSZ")) {
      // A receipt issued under another TSZ does not belong to this taxpayer's journal and is
      // skipped. Test files are read without this comparison.
      if (!IsXmlFileTest) {
        const QString v = Read_Value("/TSZ").trimmed();
        if (v != ATSZ) {
          Index += 301;
          return false;
        }
      } else
        Index += 4;
    } else if (At(Index, "<CNC")) {
      // After CNC a fixed jump passes the closing data of the record. The same 81 bytes follow in
      // the other record readers.
      const bool taken = !Read_CNC();
      Index += 81;
      return taken;
    } else
      ++Index;
  }
  sectionError(name, start);
}

// ---- summaries ----------------------------------------------------------------------------

void TPXData::textAmountLine(TTextState &AText, const char *AEndTag, const QString &ACaption, const QString &AUnit)
{
  // The element is read even if no line is written, so that Index moves on. Zero amounts are left
  // out of the summary.
  const Currency v = Read_Curr(AEndTag);
  if (v == Currency())
    return;
  newLine(AText.Text);
  AText.Text += ACaption + QStringLiteral(": ") + amountText(v) + kNbsp + AUnit;
}

// Writes the payments of one block under a caption. It returns with Index past the closing tag and
// raises an error when that tag is missing.
void TPXData::textPaymentBlock(TTextState &AText, const char *AEndTag, const QString &AUnit, const QString &ACaption)
{
  const int start = Index;
  if (IsEmptyElement())
    return;
  // The length before the paragraph break is kept, so a block with nothing but zero amounts can be
  // removed together with its caption and the blank line above it.
  const qsizetype mark = AText.Text.size();
  newParagraph(AText.Text);
  AText.Text += ACaption + kCrLf;
  const qsizetype afterCaption = AText.Text.size();
  QString &t = AText.Text;
  while (Index < DataLen) {
    if (At(Index, AEndTag)) {
      Index += 5;
      if (t.size() == afterCaption)
        t.truncate(mark);
      return;
    }
    struct P
    {
      const char *open, *close;
      const char *caption;
    };
    static const P pays[] = {{"<FE1", "/FE1", "Készpénz"}, {"<FE2", "/FE2", "Bankkártya"}, {"<FEE", "/FEE", "Egészségpénztár"}};
    bool matched = false;
    for (const P &p : pays)
      if (At(Index, p.open)) {
        const Currency v = Read_Curr(p.close);
        if (v != Currency())
          t += QStringLiteral("- ") + QString::fromUtf8(p.caption) + QStringLiteral(": ") + amountText(v) + kNbsp + AUnit + kCrLf;
        matched = true;
        break;
      }
    if (matched)
      continue;
    if (At(Index, "<FE3")) {
      if (IsEmptyElement())
        continue;
      while (Index < DataLen && !At(Index, "/FE3")) {
        // The other means of payment are listed under the names found in the journal, whereas
        // Read_FE3 sorts them into fixed fields.
        if (At(Index, "<FEN")) {
          const QString name = Read_Value("/FEN").trimmed();
          if (!StepToValue("<FES"))
            break;
          const Currency v = Read_Curr("/FES");
          if (v != Currency()) {
            newLine(t);
            t += QStringLiteral("- ") + name + QStringLiteral(": ") + amountText(v) + kNbsp + AUnit;
          }
        } else
          ++Index;
      }
      if (Index >= DataLen)
        break;
      Index += 5;
      newLine(t);
      continue;
    }
    if (At(Index, "<FEV")) {
      if (IsEmptyElement())
        continue;
      QList<TFEV> entries;
      TFEV e;
      while (Index < DataLen && !At(Index, "/FEV")) {
        if (At(Index, "<CTY"))
          e.CTY = Read_Value("/CTY").trimmed();
        else if (At(Index, "<CAM"))
          e.CAM = Read_Curr("/CAM");
        else if (At(Index, "<CRA")) {
          const QString v = Read_Value("/CRA");
          if (!TextToDevRate(v, e.CRA))
            fail(QStringLiteral("Érték átalakítás probléma: \"%1\"").arg(v));
        } else if (At(Index, "<CFT")) {
          e.CFT = Read_Curr("/CFT");
          // A foreign cash line shows the currency amount, the rate and the forint value, so it
          // can be written only once CFT has been read. Entries with no currency amount are
          // dropped.
          if (e.CAM != Currency()) {
            newLine(t);
            t += QStringLiteral("- Készpénz") + kNbsp + amountText(e.CAM) + kNbsp + e.CTY + QLatin1Char(';') + kNbsp +
                 QStringLiteral("(árf:") + kNbsp + DevRateToText(e.CRA, true) + QLatin1Char(')') + kNbsp +
                 amountText(e.CFT) + kNbsp + AUnit;
          }
          e = TFEV();
        } else
          ++Index;
      }
      if (Index >= DataLen)
        break;
      Index += 5;
      newLine(t);
      continue;
    }
    ++Index;
  }
  sectionError(QStringLiteral("PJN.DRC"), start);
}

// Writes the turnover by collector, one line for each nonzero pair of GYJ code and GYE amount. As
// in textPaymentBlock, the caption is cut off again when no line followed it.
void TPXData::textTraffic(TTextState &AText, const char *AEndTag, const QString &AUnit, const QString &ACaption)
{
  const int start = Index;
  if (IsEmptyElement())
    return;
  QString &t = AText.Text;
  const qsizetype mark = t.size();
  newParagraph(t);
  t += ACaption + QLatin1Char(':');
  bool lines = false;
  while (Index < DataLen) {
    if (At(Index, AEndTag)) {
      Index += 5;
      if (lines)
        t += kCrLf + kCrLf;
      else
        t.truncate(mark);
      return;
    }
    if (At(Index, "<GYJ")) {
      const QString code = Read_Value("/GYJ").trimmed();
      if (!StepToValue("<GYE"))
        break;
      const Currency v = Read_Curr("/GYE");
      if (v != Currency()) {
        t += kCrLf + QLatin1Char('-') + code + QStringLiteral(": ") + amountText(v) + kNbsp + AUnit;
        lines = true;
      }
      continue;
    }
    ++Index;
  }
  sectionError(QStringLiteral("NFN_Traffic"), start);
}

// Adds one printed line of the slip. The heading is written before the first of them, and Printed
// tells the calling section reader to close the frame at the end. AZQQ_Margo characters are cut
// from the left, and a line with nothing left is dropped.
void TPXData::textPrinted(TTextState &AText, int AZQQ_Margo)
{
  const QString v = Read_Value("/ZQQ");
  if (!AText.Printed) {
    newParagraph(AText.Text);
    newLine(AText.Text);
    AText.Text += QStringLiteral("|*** Nyomtatott bizonylat *******") + kCrLf;
    AText.Printed = true;
  }
  const QString rest = v.mid(std::max(0, AZQQ_Margo));
  if (!rest.isEmpty())
    AText.Text += QStringLiteral("| ") + rest + kCrLf;
}

// Builds the payment summary of the open day in a local text. It reaches Info_PJN only at a CNC
// that is not cancelled, so a cancelled or foreign record leaves the day as it was.
void TPXData::Read_PJN(TPtgData &APtgData, int AiDay, int AZQQ_Margo)
{
  TTaxDay &day = APtgData.TaxDayArry[AiDay];
  const int start = Index;
  Index += 65;
  TTextState text;
  const QString unit = day.DEV;
  const QString db = QStringLiteral("db");
  while (Index < DataLen) {
    if (Data[Index] == '/' && At(Index, "/PJN"))
      cncError(QStringLiteral("PJN"), start);
    if (Data[Index] != '<') {
      ++Index;
      continue;
    }
    if (At(Index, "<CRO"))
      textPaymentBlock(text, "/CRO", unit, QStringLiteral("Nyitó pénzkészlet"));
    else if (At(Index, "<SEL"))
      textPaymentBlock(text, "/SEL", unit, QStringLiteral("Értékesítéshez, sztornó, visszáru egyenleg"));
    else if (At(Index, "<CIO"))
      textPaymentBlock(text, "/CIO", unit, QStringLiteral("Nem értékesítéshez kötődő egyenleg"));
    else if (At(Index, "<CUS"))
      textPaymentBlock(text, "/CUS", unit, QStringLiteral("Aktuális fióktartalom"));
    else if (At(Index, "<IRN"))
      textAmountLine(text, "/IRN", QStringLiteral("Megszakított nyugták száma"), db);
    else if (At(Index, "<IRV"))
      textAmountLine(text, "/IRV", QStringLiteral("Megszakított nyugták összesen"), unit);
    else if (At(Index, "<NSD"))
      textAmountLine(text, "/NSD", QStringLiteral("Tételsztornó száma"), db);
    else if (At(Index, "<NSE"))
      textAmountLine(text, "/NSE", QStringLiteral("Tételsztornó összesen"), unit);
    else if (At(Index, "<TIP"))
      textAmountLine(text, "/TIP", QStringLiteral("Felszolgálói díj összege"), unit);
    else if (At(Index, "<INE"))
      textAmountLine(text, "/INE", QStringLiteral("Speciális értékesítések összege"), unit);
    else if (At(Index, "<INS"))
      textAmountLine(text, "/INS", QStringLiteral("Speciális értékesítések sztornó összege"), unit);
    else if (At(Index, "<INV"))
      textAmountLine(text, "/INV", QStringLiteral("Számlával kísért értékesítés visszáru összege"), unit);
    else if (At(Index, "<ZQQ"))
      textPrinted(text, AZQQ_Margo);
    else if (At(Index, "<TSZ")) {
      if (Read_Value("/TSZ").trimmed() != day.TSZ) {
        Index += 330;
        return;
      }
    } else if (At(Index, "<CNC")) {
      const bool cancelled = Read_CNC();
      Index += 81;
      if (!cancelled) {
        if (text.Printed)
          text.Text += QStringLiteral("|********************************");
        day.Info_PJN = text.Text;
      }
      return;
    } else
      ++Index;
  }
  sectionError(QStringLiteral("PJN"), start);
}

// Reads the closing record of the day at AiDay. True means that the day is closed, with its date
// and summary set; for a cancelled record or another TSZ the result is false and the caller keeps
// the day open.
bool TPXData::Read_NFN(TPtgData &APtgData, int AiDay, int AZQQ_Margo)
{
  TTaxDay &day = APtgData.TaxDayArry[AiDay];
  const int start = Index;
  Index += 29;
  QDate closing;
  TTextState text;
  text.Text = kCrLf + kCrLf;
  const QString unit = day.DEV;
  const QString db = QStringLiteral("db");
  // One table row is one summary line, and count chooses between pieces and the day's currency as
  // the unit. The order of the printed lines follows the journal and not the table.
  struct L
  {
    const char *open, *close, *caption;
    bool count;
  };
  static const L lines[] = {
    {"<NSF", "/NSF", "Forgalom bruttó összesen", false}, {"<NSH", "/NSH", "Felár bruttó összesen", false},
    {"<NSS", "/NSS", "Sztornó bruttó összesen", false},  {"<NSY", "/NSY", "Engedmény bruttó összesen", false},
    {"<NSV", "/NSV", "Visszáru bruttó összesen", false}, {"<NSG", "/NSG", "Göngyölített összforgalom", false},
    {"<STS", "/STS", "Sztornó összesen", false},         {"<VSS", "/VSS", "Visszáru összesen", false},
    {"<NNS", "/NNS", "Nyugták száma", true},             {"<NES", "/NES", "Számlák száma", true},
    {"<NPS", "/NPS", "Pénzmozgások száma", true},        {"<NIR", "/NIR", "Megszakítások száma", true},
    {"<NST", "/NST", "Sztornók száma", true},            {"<NSW", "/NSW", "Visszáruk száma", true}};
  static const L blocks[] = {{"<GYF", "/GYF", "Forgalom gyűjtők szerint", false},
                             {"<SGY", "/SGY", "Sztornó gyűjtők szerint", false},
                             {"<VGY", "/VGY", "Visszáru gyűjtők szerint", false},
                             {"<GGY", "/GGY", "Göngyöleg gyűjtők szerint", false}};
  while (Index < DataLen) {
    if (Data[Index] == '/' && At(Index, "/NFN"))
      cncError(QStringLiteral("NFN"), start);
    if (Data[Index] != '<') {
      ++Index;
      continue;
    }
    bool matched = false;
    for (const L &l : lines)
      if (At(Index, l.open)) {
        textAmountLine(text, l.close, QString::fromUtf8(l.caption), l.count ? db : unit);
        matched = true;
        break;
      }
    if (!matched)
      for (const L &b : blocks)
        if (At(Index, b.open)) {
          textTraffic(text, b.close, unit, QString::fromUtf8(b.caption));
          matched = true;
          break;
        }
    if (matched)
      continue;
    if (At(Index, "<NDB"))
      Index += 10;
    else if (At(Index, "<DTS"))
      closing = Read_DTS_Date();
    else if (At(Index, "<ZSZ")) {
      const int n = Read_Int("/ZSZ");
      // The closing must carry the number of the day opened before. Otherwise receipts of two days
      // would be mixed, so the file is refused.
      if (n != day.Num)
        fail(QStringLiteral("Zárás sorszáma nem azonos a %1 nyítás sorszámmal, pos: %2").arg(day.Num).arg(start));
    } else if (At(Index, "<TSZ")) {
      if (Read_Value("/TSZ").trimmed() != day.TSZ) {
        Index += 406;
        return false;
      }
    } else if (At(Index, "<ZQQ"))
      textPrinted(text, AZQQ_Margo);
    else if (At(Index, "<CNC")) {
      const bool cancelled = Read_CNC();
      Index += 81;
      if (cancelled)
        return false;
      if (text.Printed)
        text.Text += QStringLiteral("|********************************");
      // The date taken from DTS is stored only here, together with the text, so a cancelled
      // closing does not date the day.
      day.Info_NFN = text.Text;
      day.Date = closing;
      return true;
    } else
      ++Index;
  }
  sectionError(QStringLiteral("NFN"), start);
}

// ---- tax days of a file -------------------------------------------------------------------

void TPXData::Uploaded_TaxDay(TPtgData &APtgData, int &AiDay, TTaxDayReceipts AReceipts, int AZQQ_Margo)
{
  // No kind asked for means the full set of receipts, and a test run takes the full set as well.
  if (AReceipts == 0 || IsXmlFileTest)
    AReceipts = 0x1f;
  if (APtgData.TaxDayArry.size() <= AiDay)
    APtgData.TaxDayArry.resize(AiDay + 1);
  if (IsXmlFileTest)
    APtgData.TaxDayArry[AiDay].Num = 1;
  // TaxDayArry[AiDay] is the day being built, and a Num of 0 means that none is open. CON opens
  // it, PJN and the receipts fill it, NFN closes it and moves AiDay on. AiDay belongs to the
  // caller, so a day left open at the end of one file continues in the next.
  auto wants = [&](TInvoiceType t) { return (AReceipts & TaxDayReceipt(t)) != 0; };
  int32_t currentFile = 0;
  // The records begin after the file's opening part, which is passed by a fixed offset.
  Index = 180;
  while (Index < DataLen) {
    if (Data[Index] != '<') {
      ++Index;
      continue;
    }
    // The reference is taken again in each turn because closing a day may resize the list and move
    // its elements.
    TTaxDay &day = APtgData.TaxDayArry[AiDay];
    const bool open = day.Num != 0;
    const int pos = Index;
    if (At(Index, "<CON")) {
      Index += 60;
      int dno = 0;
      QString tsz;
      while (Index < DataLen) {
        if (At(Index, "<DNO")) {
          dno = Read_Int("/DNO");
          Index += 27;
        } else if (At(Index, "<TSZ"))
          tsz = Read_Value("/TSZ").trimmed();
        else if (At(Index, "<CNC")) {
          const bool cancelled = Read_CNC();
          if (!cancelled && (tsz == APtgData.TSZ || IsXmlFileTest)) {
            // A new opening while a day is still open means that the closing is missing, perhaps
            // because a file is not there. Going on would add the new day's receipts to the old
            // one.
            if (!IsXmlFileTest && open)
              fail(QStringLiteral("Le nem zárt adóügyi napra (%1) rányítás (%2)! %3").arg(day.Num).arg(dno).arg(pos));
            if (dno == 0)
              fail(QStringLiteral("Ismeretlen adóügyi nap sorszám! %1").arg(pos));
            // A day outside the wanted range is not opened. Its Num stays 0, so the receipts and
            // summaries up to the next opening are skipped without further tests.
            if (dno >= APtgData.TaxDayNum_From && dno <= APtgData.TaxDayNum_To) {
              day.Num = dno;
              day.TSZ = tsz;
              day.DEV = QStringLiteral("HUF");
            }
          }
          Index += 81;
          break;
        } else
          ++Index;
      }
    } else if (At(Index, "<PJN")) {
      if (open)
        Read_PJN(APtgData, AiDay, AZQQ_Margo);
      else
        Index += 395;
    } else if (At(Index, "<NFN")) {
      if (open) {
        if (Read_NFN(APtgData, AiDay, AZQQ_Margo)) {
          // Indexing again after the call and resizing before the next Clear keep an empty day
          // ready at AiDay. currentFile holds the number from the last LON record met in this
          // file, or 0 if there was none.
          APtgData.TaxDayArry[AiDay].FileNum = currentFile;
          ++AiDay;
          if (APtgData.TaxDayArry.size() <= AiDay)
            APtgData.TaxDayArry.resize(AiDay + 1);
          APtgData.TaxDayArry[AiDay].Clear();
        }
      } else
        Index += 435;
    } else if (At(Index, "<NYN") || At(Index, "<ESN") || At(Index, "<VBN") || At(Index, "<SZN")) {
      // The second letter of the tag is enough to tell the kinds apart. V covers two of them,
      // decided by the customer data, so such a record must be read if either is wanted.
      const char k = Data[Index + 1];
      const bool want = k == 'N'   ? wants(itNYN)
                        : k == 'E' ? wants(itESN)
                        : k == 'V' ? (wants(itGJG) || wants(itVBN))
                                   : wants(itSZN);
      if (!open || !want) {
        // With no open day there is nothing to add the receipt to, so the jump saves reading it at
        // all.
        Index += 385;
        continue;
      }
      TBIZ biz;
      if (!Read_Receipt(APtgData.TSZ, biz))
        continue;
      TTaxDay &d = APtgData.TaxDayArry[AiDay];
      if (k == 'N')
        d.NYN.IncData(biz);
      else if (k == 'E')
        d.Add_ESN(biz);
      else if (k == 'S')
        d.Add_SZN(biz);
      else if (biz.VED.NAM.isEmpty()) {
        if (wants(itGJG))
          d.GJG.IncData(biz);
      } else if (wants(itVBN))
        d.Add_VBN(biz);
    } else if (At(Index, "<LON")) {
      Index += 17;
      Read_DTS_Str();
      Index += 21;
      Read_Value("/APN");
      Read_Value("/TSZ");
      const int start = Index;
      const QString fileNum = Read_Value("/LFN");
      bool ok = false;
      currentFile = fileNum.trimmed().toInt(&ok);
      if (!ok)
        fail(QStringLiteral("Érték átalakítás probléma: \"%1\"\rPozíció: %2 Szöveg: \"%3\".").arg(fileNum).arg(start).arg(Read_FaultText(start)));
      Index += 81;
    } else if (!JumpOver({{"<HSH", 75}, {"<STA", 215}, {"<TUD", 194}, {"<INF", 615}, {"<EDN", 255}, {"<OPR", 245},
                          {"<EVT", 135}}))
      ++Index;
  }
}

bool TPXData::Read_INFShort(TInfShort &AValue)
{
  // Reads the master data from the INF record. LON and ROW records before it are jumped over, and
  // the result is true only if the closing tag of INF has been met.
  AValue.Clear();
  Index = 180;
  bool passed = false;
  while (Index < DataLen) {
    if (At(Index, "<LON") || At(Index, "<ROW")) {
      Index += 180;
      continue;
    }
    if (At(Index, "<INF")) {
      Index += 270;
      static const TTextElement<TInfShort> fields[] = {
        {"<TNA", "/TNA", &TInfShort::TNA}, {"<TZC", "/TZC", &TInfShort::TZC}, {"<TCY", "/TCY", &TInfShort::TCY},
        {"<TKN", "/TKN", &TInfShort::TKN}, {"<TKJ", "/TKJ", &TInfShort::TKJ}, {"<THH", "/THH", &TInfShort::THH},
        {"<DPH", "/DPH", &TInfShort::DPH}};
      while (Index < DataLen) {
        if (At(Index, "/INF"))
          passed = true;
        if (!readTextElement(*this, fields, AValue))
          ++Index;
      }
      return passed;
    }
    ++Index;
  }
  return passed;
}

bool TPXData::FindFilterInfo_FirstCON(TFilterInfo &AFilterInfo)
{
  // Looks for the first opening that was not cancelled. LON fills the register, TSZ, date and file
  // number on the way, so these may be set even when the result is false.
  Index = 180;
  while (Index < DataLen) {
    if (Data[Index] != '<') {
      ++Index;
      continue;
    }
    if (At(Index, "<LON")) {
      Index += 17;
      AFilterInfo.Date = Read_DTS_Date();
      Index += 21;
      AFilterInfo.APN = Read_Value("/APN").trimmed();
      AFilterInfo.TSZ = Read_Value("/TSZ").trimmed();
      AFilterInfo.FileNum = Read_Int("/LFN");
      Index += 81;
    } else if (At(Index, "<CON")) {
      Index += 60;
      while (Index < DataLen) {
        if (At(Index, "<DNO")) {
          AFilterInfo.TaxDayNum = Read_Int("/DNO");
          Index += 27;
        } else if (At(Index, "<CNC")) {
          const bool cancelled = Read_CNC();
          Index += 81;
          if (!cancelled)
            return true;
        } else if (!JumpOver({{"<PJN", 395}, {"<NYN", 385}, {"<NFN", 435}}))
          ++Index;
      }
    } else if (!JumpOver({{"<PJN", 395}, {"<NYN", 385}, {"<OPR", 245}, {"<EVT", 135}, {"<INF", 615}, {"<STA", 215},
                          {"<TUD", 194}, {"<EDN", 255}, {"<NFN", 435}}))
      ++Index;
  }
  return false;
}

// Searches backwards from the end for the last valid closing and gives its day number. Going back,
// the closing tags are met first, and the jumps lead towards the start of each record.
bool TPXData::FindFilterInfo_LastNFN(TFilterInfo &AFilterInfo)
{
  int i = DataLen;
  while (i >= 0) {
    if (At(i, "/PJN"))
      i -= 395;
    else if (At(i, "/NYN"))
      i -= 385;
    else if (At(i, "/CON"))
      i -= 245;
    else if (At(i, "/EVT"))
      i -= 135;
    else if (At(i, "/EDN"))
      i -= 255;
    else if (At(i, "/TUD"))
      i -= 194;
    else if (At(i, "/OPR") || At(i, "/INF") || At(i, "/STA") || At(i, "/LON"))
      return false;
    else if (At(i, "/NFN")) {
      const int nfnEnd = i;
      const qsizetype cnc = Data.lastIndexOf("<CNC", nfnEnd);
      const qsizetype nfnStart = Data.lastIndexOf("<NFN", nfnEnd);
      // The position is moved before the tests, so a cancelled closing or one without CNC simply
      // lets the search go on with earlier records.
      i -= 285;
      if (cnc < 0)
        continue;
      if (cnc + 5 < Data.size() && Data[cnc + 5] == '1')
        continue;
      const qsizetype zsz = Data.lastIndexOf("<ZSZ", nfnEnd);
      AFilterInfo.TaxDayNum = 0;
      // ZSZ must lie behind the opening tag of the same record. Otherwise the number of an earlier
      // closing would be taken for this one.
      if (zsz >= 0 && zsz > nfnStart) {
        Index = int(zsz);
        AFilterInfo.TaxDayNum = Read_Int("/ZSZ");
      }
      return AFilterInfo.TaxDayNum >= 1;
    } else
      --i;
  }
  return false;
}

void TPXData::FindFilterInfo_NFNList(TNFNListInfo &ATaxDayInfo, QStringList &AStrings, QList<int> &AObjects,
                                     bool ACaptionInFileInfo)
{
  // ATaxDayInfo is carried from file to file: a negative TaxDayNum means that an opening is
  // sought, otherwise a closing. A day opened in one file is therefore listed once a later file
  // closes it.
  Index = 180;
  int lastLon = -1;
  while (Index < DataLen) {
    if (Data[Index] != '<') {
      ++Index;
      continue;
    }
    if (At(Index, "<LON")) {
      Index += 92;
      bool ok = false;
      const int n = Read_Value("/LFN").trimmed().toInt(&ok);
      if (ok)
        lastLon = n;
      Index += 75;
      continue;
    }
    if (JumpOver({{"<TUD", 194}, {"<EDN", 255}, {"<PJN", 395}, {"<NYN", 385}, {"<EVT", 135}}))
      continue;
    if (ATaxDayInfo.TaxDayNum < 0) {
      if (At(Index, "<NFN")) {
        Index += 435;
        continue;
      }
      if (At(Index, "<CON")) {
        Index += 60;
        int dno = -1;
        while (Index < DataLen) {
          if (At(Index, "<DNO")) {
            dno = Read_Int("/DNO");
            Index += 27;
          } else if (At(Index, "<CNC")) {
            const bool cancelled = Read_CNC();
            Index += 81;
            // A cancelled opening leaves TaxDayNum negative, and the search for an opening goes
            // on.
            if (!cancelled && dno >= 0) {
              ATaxDayInfo.TaxDayNum = dno;
              ATaxDayInfo.OpenFile = uint16_t(std::max(0, lastLon));
            }
            break;
          } else
            ++Index;
        }
        continue;
      }
    } else if (At(Index, "<NFN")) {
      Index += 29;
      QString dateText, zsz;
      while (Index < DataLen) {
        if (At(Index, "<DTS")) {
          dateText = Read_DTS_Str();
          Index += 40;
        } else if (At(Index, "<ZSZ")) {
          zsz = Read_Value("/ZSZ").trimmed();
          Index += 250;
        } else if (At(Index, "<CNC")) {
          const bool cancelled = Read_CNC();
          Index += 80;
          if (!cancelled) {
            QString item = zsz + QStringLiteral(" (") + dateText + QLatin1Char(')');
            // A day opened in file 12 and closed in 14 gets " 12-14. fájlok", while one opened and
            // closed in 12 gets " 12. fájl".
            if (ACaptionInFileInfo)
              item += lastLon >= 0 && lastLon != ATaxDayInfo.OpenFile
                        ? QStringLiteral(" %1-%2. fájlok").arg(ATaxDayInfo.OpenFile).arg(lastLon)
                        : QStringLiteral(" %1. fájl").arg(ATaxDayInfo.OpenFile);
            AStrings << item;
            // The closing file's number goes beside the text at the same position, so the two
            // lists must be kept in step.
            AObjects << lastLon;
            ATaxDayInfo.TaxDayNum = -1;
          }
          break;
        } else
          ++Index;
      }
      continue;
    }
    ++Index;
  }
}

// ---- the register's journal ---------------------------------------------------------------

void TPtgData::Clear()
{
  APN.clear();
  TSZ.clear();
  NullaAfasEGyujtok.clear();
  ZQQ_Margo = 0;
  FSN_From = FSN_To = TaxDayNum_From = 0;
  // The largest 32-bit number means no upper limit on the day numbers that Uploaded_TaxDay
  // accepts.
  TaxDayNum_To = 2147483647;
  PXDataArry.clear();
  TaxDayArry.clear();
  IsXmlFileTest = false;
}

QString TPtgData::SaveFolder() { return saveFolderRef(); }

void TPtgData::RefreshPXDataClassVariant(const QString &ASavePath) { saveFolderRef() = ASavePath.trimmed(); }

std::function<void(const QString &)> &TPtgData::ShowDownloadErrors()
{
  static std::function<void(const QString &)> hook;
  return hook;
}

// Finds the first primitive octet string in a DER structure, where the container keeps its
// content, and gives its place without copying it. False means that there is none or that its
// length runs past the data.
bool TPtgData::ASNFindOCTStr(const QByteArray &AData, int &AStart, int &ASize)
{
  const auto *d = reinterpret_cast<const uint8_t *>(AData.constData());
  const qsizetype n = AData.size();
  qsizetype pos = 0;
  while (pos < n - 2) {
    const uint8_t tag = d[pos++];
    uint64_t len = d[pos++];
    // Lengths below 128 are in the byte itself; otherwise its low seven bits tell how many length
    // bytes follow. 82 01 00 means two bytes and a length of 1 * 256 + 0 = 256.
    if (len & 0x80) {
      const int count = int(len & 0x7f);
      if (count > 4 || pos + count > n)
        return false;
      len = 0;
      for (int k = 0; k < count; ++k)
        len = (len << 8) | d[pos++];
    }
    if (tag & 0x20)
      continue; // constructed: its content is scanned next
    if (tag == 4) {
      if (pos + qsizetype(len) > n)
        return false;
      AStart = int(pos);
      ASize = int(len);
      return true;
    }
    // Other primitive values, such as numbers and object identifiers, are stepped over whole, so
    // their bytes are not taken for tags.
    pos += qsizetype(len);
  }
  return false;
}

// Returns an empty text when the signature matches, otherwise a short Hungarian reason that
// ZipToData puts into its message.
QString TPtgData::VerifyContainerSignature(const QByteArray &AContainer, const QByteArray &APayload)
{
  // The signature over the payload with the signer's certificate the container carries:
  // a journal changed after signing, or one that is not signed at all, is refused. The
  // signer's chain is not checked: no published root is known for the registers' keys.
  ERR_clear_error();
  const auto *p = reinterpret_cast<const unsigned char *>(AContainer.constData());
  std::unique_ptr<PKCS7, void (*)(PKCS7 *)> p7(d2i_PKCS7(nullptr, &p, long(AContainer.size())), PKCS7_free);
  if (!p7)
    return QStringLiteral("nem PKCS #7 szerkezet");
  if (!PKCS7_type_is_signed(p7.get()))
    return QStringLiteral("nincs aláírva");
  STACK_OF(PKCS7_SIGNER_INFO) *signers = PKCS7_get_signer_info(p7.get());
  if (!signers || sk_PKCS7_SIGNER_INFO_num(signers) == 0)
    return QStringLiteral("nincs aláírója");
  std::unique_ptr<BIO, int (*)(BIO *)> out(BIO_new(BIO_s_mem()), BIO_free);
  // PKCS7_NOVERIFY leaves out the check of the certificate chain, and PKCS7_BINARY keeps the
  // content free of text conversion. The signed content is written to the memory buffer for the
  // comparison below.
  if (PKCS7_verify(p7.get(), nullptr, nullptr, nullptr, out.get(), PKCS7_NOVERIFY | PKCS7_BINARY) != 1) {
    // The library's own (English) reason says nothing more to the user.
    ERR_clear_error();
    return QStringLiteral("az aláírás érvénytelen");
  }
  char *signedData = nullptr;
  const long n = BIO_get_mem_data(out.get(), &signedData);
  // ASNFindOCTStr found the payload by its own walk through the bytes, so it must equal what the
  // signature covers. Otherwise text outside the signed content could be processed.
  if (QByteArray(signedData, qsizetype(n)) != APayload)
    return QStringLiteral("az aláírt tartalom nem a naplófájl");
  return {};
}

// Unpacks one attachment and returns the length of its XML. Refusals come back as -1 for an
// archive without entries, -2 for a first entry that is not a P7B, -3 for an empty one and -4 when
// it holds no octet string. Other failures give 0, and CheckLength turns these values into errors.
int TPtgData::ZipToData(QIODevice &AStream, QByteArray &AData, QString &AFileName)
{
  AData.clear();
  try {
    const QByteArray bytes = AStream.readAll();
    if (bytes.isEmpty())
      fail(QStringLiteral("Tömörített csatolmány adat mérete nulla!"));
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t *src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
    if (!src)
      fail(QString::fromUtf8(zip_error_strerror(&err)));
    zip_t *za = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!za) {
      // libzip takes over the source only when the open succeeds, so it is freed by hand here. The
      // archive reads straight from bytes, which is declared before the guard and thus outlives
      // it.
      zip_source_free(src);
      const QString e = QString::fromUtf8(zip_error_strerror(&err));
      zip_error_fini(&err);
      fail(e);
    }
    std::unique_ptr<zip_t, int (*)(zip_t *)> guard(za, zip_close);
    if (zip_get_num_entries(za, 0) < 1)
      return -1;
    AFileName = QString::fromUtf8(zip_get_name(za, 0, ZIP_FL_ENC_GUESS));
    if (!AFileName.toUpper().endsWith(QStringLiteral(".P7B")))
      return -2;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, 0, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
      fail(QString::fromUtf8(zip_strerror(za)));
    if (st.size == 0)
      return -3;
    // The limit of 1 GiB is tested before the buffer is allocated and keeps the length within the
    // int that is returned.
    if (st.size > (zip_uint64_t(1) << 30))
      fail(QStringLiteral("A naplófájl túl nagy: %1").arg(AFileName));
    zip_file_t *zf = zip_fopen_index(za, 0, 0);
    if (!zf)
      fail(QString::fromUtf8(zip_strerror(za)));
    QByteArray entry(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(zf, entry.data(), st.size);
    zip_fclose(zf);
    if (got != zip_int64_t(st.size))
      fail(QStringLiteral("A naplófájl nem olvasható: %1").arg(AFileName));
    int start = 0, size = 0;
    if (!ASNFindOCTStr(entry, start, size))
      return -4;
    AData = entry.mid(start, size);
    if (const QString bad = VerifyContainerSignature(entry, AData); !bad.isEmpty())
      fail(QStringLiteral("A(z) %1 naplófájl aláírása nem megfelelő, a fájl nem dolgozható fel! (%2)").arg(AFileName, bad));
    return int(AData.size());
  } catch (const std::exception &e) {
    // The error text travels in AFileName, because the result has room only for a number.
    // CheckLength shows the file name when the length is 0.
    AFileName = QString::fromUtf8(e.what());
    AData.clear();
    return 0;
  }
}

// Downloads a range of journal files into APXDataArry. A damaged file is noted and left out while
// the others are kept, and the result stays true; it is false only when the client is of another
// kind or a request fails. Files received before a failed request remain in the list.
bool TPtgData::ReadNavOPGFiles(TPTGCustomSOAPClient &AClient, const QString &AAPN, int AFSN_From, int AFSN_To,
                               QList<TPXData> &APXDataArry, QString &AMessage)
{
  AMessage.clear();
  auto *v1 = dynamic_cast<TPTGClientV1 *>(&AClient);
  if (!v1) {
    AMessage = QStringLiteral("Errorcode: ") + QStringLiteral(" Dev_001");
    return false;
  }
  APXDataArry.clear();
  QStringList errors;
  int received = 0; // attachments handed over, counting failed ones
  bool result = true;
  int from = AFSN_From;
  // The service may stop before the range's end (too much at once); ask again from the
  // next file until it says every file was sent.
  for (;;) {
    int thisCall = 0;
    QString msg;
    const bool ok = v1->QueryCashRegisterFile(AAPN, from, AFSN_To, [&](QIODevice &AStream) {
      TPXData px;
      px.Clear();
      px.DataLen = ZipToData(AStream, px.Data, px.FileName);
      // The number shown in an error is counted from the start of the range, so failed attachments
      // must be counted too or the later numbers would shift.
      const int fileNo = AFSN_From + received;
      ++received;
      ++thisCall;
      try {
        // The check must run before 4 is taken off. Otherwise a file of 1 to 3 bytes would look
        // like a refusal code and one of 4 bytes like an error.
        px.CheckLength();
        px.Read_Semaver();
        px.DataLen -= 4;
        APXDataArry << px;
      } catch (const std::exception &e) {
        QString t = QString::fromUtf8(e.what());
        t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        errors << QStringLiteral("- %1: %2").arg(fileNo).arg(t);
      }
    }, msg);
    if (!ok) {
      AMessage = msg;
      result = false;
      break;
    }
    // For files 1 to 10 with 4 received, the next request starts at 5; 6 more make 5 + 6 = 11,
    // which is past the end. An answer without files also stops the loop, as the same request
    // would be repeated for ever.
    if (v1->LastAllFilesSent() || thisCall == 0 || from + thisCall > AFSN_To)
      break;
    from += thisCall;
  }
  if (!errors.isEmpty()) {
    const QString text = QStringLiteral("Probléma ") + AAPN + QStringLiteral(" pénztárgép naplófájl lekérdezésekor:") + kCrLf +
                         errors.join(kCrLf);
    // With a hook set the list of errors goes to it alone; without one it is added to the message,
    // after a request error if there was one.
    if (ShowDownloadErrors())
      ShowDownloadErrors()(text);
    else
      AMessage += (AMessage.isEmpty() ? QString() : kCrLf) + text;
  }
  PXDataArry_SortForFileName(APXDataArry);
  return result;
}

bool TPtgData::ReadNavOPGFiles(TPTGCustomSOAPClient &AClient, QString &AMessage)
{
  return ReadNavOPGFiles(AClient, APN, FSN_From, FSN_To, PXDataArry, AMessage);
}

bool TPtgData::ReadNavOPGFiles(TPTGCustomSOAPClient &AClient, const QString &AAPN, int AFSN_From, int AFSN_To,
                               QString &AMessage)
{
  APN = AAPN;
  FSN_From = AFSN_From;
  FSN_To = AFSN_To;
  return ReadNavOPGFiles(AClient, AMessage);
}

// Loads local files as trial data under a made-up register name. Clear resets the settings, so the
// collector list is kept aside and put back before loading, because LoadLocalFile copies it into
// the files. A file that cannot be loaded raises an exception.
void TPtgData::ReadNavOPGFiles(const QStringList &AFiles)
{
  const QString zeroList = NullaAfasEGyujtok;
  Clear();
  NullaAfasEGyujtok = zeroList;
  APN = QStringLiteral("TEST_DATA");
  TSZ = QString::fromLatin1(TrialTaxNumber);
  FSN_From = 1;
  FSN_To = int(AFiles.size());
  for (const QString &name : AFiles)
    PXDataArry << LoadLocalFile(name);
  PXDataArry_SortForFileName(PXDataArry);
}

TPXData TPtgData::LoadLocalFile(const QString &AName) const
{
  TPXData px;
  px.Clear();
  QFile f(AName);
  if (!f.open(QIODevice::ReadOnly))
    fail(QStringLiteral("A fájl nem nyitható meg: %1").arg(AName));
  px.Data = f.readAll();
  px.FileName = QFileInfo(AName).fileName();
  // The leading comment must go before the length is taken, or DataLen would reach past the end of
  // the remaining data.
  px.ClearCommentBegining();
  px.DataLen = int(px.Data.size());
  px.CheckLength();
  px.Read_Semaver();
  px.NullaAfasEGyujtok = NullaAfasEGyujtok;
  px.DataLen -= 4;
  return px;
}

// Loads the saved files that belong to APN and returns their count. FSN_From and FSN_To are set to
// the lowest and highest file number found. A file that cannot be loaded is named in AMessage and
// skipped.
int TPtgData::ReadSavedFiles(const QString &AFolder, QString &AMessage)
{
  AMessage.clear();
  PXDataArry.clear();
  FSN_From = 0;
  FSN_To = 0;
  const QDir dir(AFolder);
  const QStringList names = dir.entryList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files, QDir::Name);
  for (const QString &name : names) {
    TPXData px;
    try {
      px = LoadLocalFile(dir.filePath(name));
    } catch (const std::exception &e) {
      AMessage += QStringLiteral("- ") + QString::fromUtf8(e.what()) + kCrLf + name + kCrLf;
      continue;
    }
    // The folder is shared by every register: a file counts by the register its header names.
    TPXData::TFilterInfo info;
    // The search runs on a copy, and its result does not matter: the register and file number come
    // from LON and may be filled even if no opening follows or reading breaks off later.
    TPXData probe = px;
    try {
      probe.FindFilterInfo_FirstCON(info);
    } catch (const std::exception &) {
    }
    if (info.APN.compare(APN, Qt::CaseInsensitive) != 0)
      continue;
    if (info.FileNum > 0) {
      // A From of 0 means that no number has been seen yet; a plain minimum would keep it at 0.
      FSN_From = FSN_From == 0 ? info.FileNum : std::min(FSN_From, info.FileNum);
      FSN_To = std::max(FSN_To, info.FileNum);
    }
    PXDataArry << px;
  }
  PXDataArry_SortForFileName(PXDataArry);
  return int(PXDataArry.size());
}

// Builds TaxDayArry from the loaded files, which must be in journal order. False means that at
// least one file failed; its error and name are in AMessage, and the days completed before it can
// still be used.
bool TPtgData::ReadTaxDays(QString &AMessage, TTaxDayReceipts AReceipts)
{
  AMessage.clear();
  TaxDayArry.clear();
  TaxDayArry.append(TTaxDay());
  int day = 0;
  bool result = true;
  for (TPXData &px : PXDataArry) {
    // The files are given the current settings just before reading, so changes made after loading
    // still take effect.
    px.IsXmlFileTest = IsXmlFileTest;
    px.NullaAfasEGyujtok = NullaAfasEGyujtok;
    const int dayBefore = day;
    try {
      px.Uploaded_TaxDay(*this, day, AReceipts, ZQQ_Margo);
    } catch (const std::exception &e) {
      const QString t = QString::fromUtf8(e.what());
      px.SaveDataToFileIf(t);
      AMessage += QStringLiteral("- ") + t + kCrLf + px.FileName + kCrLf;
      result = false;
      // The days completed before stay; the day being built is dropped and the next file
      // starts from a cleared day.
      if (day < dayBefore)
        day = dayBefore;
      if (TaxDayArry.size() <= day)
        TaxDayArry.resize(day + 1);
      TaxDayArry[day].Clear();
    }
  }
  // A day still open at the end is reported, not silently lost.
  if (day < TaxDayArry.size() && TaxDayArry[day].Num != 0)
    AMessage += QStringLiteral("- A(z) %1. adóügyi nap nincs lezárva a letöltött naplófájlokban.").arg(TaxDayArry[day].Num) + kCrLf;
  // day is the index of the place for the next day, so this cuts off the unfinished last element
  // and leaves the closed days.
  TaxDayArry.resize(day);
  return result;
}

void TPtgData::PXDataArry_GetTaxDayList(const QList<TPXData> &AArry, QStringList &AStrings, QList<int> &AObjects)
{
  AStrings.clear();
  AObjects.clear();
  // One info record serves the whole list, so a day may open in one file and close in another. A
  // file that cannot be read ends the listing with its exception.
  TPXData::TNFNListInfo info;
  info.Clear();
  for (const TPXData &px0 : AArry) {
    TPXData px = px0;
    try {
      px.FindFilterInfo_NFNList(info, AStrings, AObjects, false);
    } catch (...) {
      px.SaveDataToFileIf(QStringLiteral("GetTaxDayList"));
      throw;
    }
  }
}

void TPtgData::GetTaxDayList(QStringList &AStrings, QList<int> &AObjects) const
{
  PXDataArry_GetTaxDayList(PXDataArry, AStrings, AObjects);
}

// Finds the first opening and the last closing in a sorted list. True needs both; when only the
// opening is found, AFirst is still filled.
bool TPtgData::PXDataArry_GetFilterInfo(const QList<TPXData> &AArry, TPXData::TFilterInfo &AFirst,
                                        TPXData::TFilterInfo &ALast)
{
  AFirst.Clear();
  ALast.Clear();
  int firstAt = -1;
  bool r = false;
  for (int i = 0; i < AArry.size(); ++i) {
    TPXData px = AArry[i];
    AFirst.Clear();
    if ((r = px.FindFilterInfo_FirstCON(AFirst))) {
      firstAt = i;
      break;
    }
  }
  if (firstAt < 0)
    return false;
  // The search goes back no further than the file with the first opening, which may itself hold
  // the closing. Earlier files could only close a day opened before the list.
  for (int i = int(AArry.size()) - 1; i >= firstAt; --i) {
    TPXData px = AArry[i];
    ALast.Clear();
    if ((r = px.FindFilterInfo_LastNFN(ALast)))
      break;
  }
  return r;
}

// The day readers rely on this order, since days run on from file to file. Names are compared
// without regard to case, and files of equal name keep the order in which they arrived.
void TPtgData::PXDataArry_SortForFileName(QList<TPXData> &AArry)
{
  std::stable_sort(AArry.begin(), AArry.end(), [](const TPXData &a, const TPXData &b) {
    return QString::compare(a.FileName, b.FileName, Qt::CaseInsensitive) < 0;
  });
}

// Saves at the user's request, so it does not depend on the save switch. A file that cannot be
// written is passed over without a message.
void TPtgData::NavXMLDatas_SaveToFile() const
{
  for (const TPXData &px : PXDataArry)
    px.SaveDataToFile(QStringLiteral("Felhasználó kezdeményezte mentés a Orvena Ügyviteli Rendszerből."));
}
