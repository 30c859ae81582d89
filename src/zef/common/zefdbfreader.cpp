/*
 * Loads a whole dBASE table in the constructor, checks the header against the file's size and
 * works out each field's byte offset within a record. Next() then only moves an index, and Value()
 * cuts the field's bytes out of the current record and converts them by the field's type. The
 * index starts before the first record, so Next() must have returned true before Value() is
 * called. A memo field holds just a block number, and its text is read from the separate memo
 * file, which stays open as long as the reader.
 */
#include "zefdbfreader.h"

#include "ansicodepage.h"
#include "datetime.h"
#include "zefexception.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zef {

namespace zefdbfreader_impl {

// Builds the number from the highest byte down: 10 02 00 00 (hex) gives 0x210, that is 528. The
// cast to uint8_t keeps bytes above 0x7F from being sign-extended into the higher bits. The caller
// must make sure that four bytes are there.
uint32_t getLE32(const QByteArray &ABytes, int AOffset)
{
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | uint8_t(ABytes[AOffset + i]);
  return v;
}
uint16_t getLE16(const QByteArray &ABytes, int AOffset)
{
  return uint16_t(uint8_t(ABytes[AOffset]) | (uint8_t(ABytes[AOffset + 1]) << 8));
}

// The code pages of the language-driver bytes a Hungarian installation meets.
const char *charsetOfDriver(uint8_t ADriver, const char *ADefault)
{
  switch (ADriver) {
  case 0x01: return "CP437";
  case 0x02: return "CP850";
  case 0x03: return "CP1252";
  case 0x22:
  case 0x64: return "CP852";
  case 0xC8: return "CP1250";
  default: return ADefault;
  }
}

// Being noreturn lets callers use it as the last word of a check: the code after it can rely on
// the condition without an else branch.
[[noreturn]] void badTable(const QString &AFileName, const QString &AWhat)
{
  ZEF_RAISE(EZEFException, QStringLiteral("Hibás dBASE tábla: %1 (%2)").arg(AFileName, AWhat));
}

} // namespace zefdbfreader_impl

using namespace zefdbfreader_impl;

struct TzefDbfReader::Impl
{
  QString FileName;
  QByteArray Table; // the whole file: the tables this program reads are small
  QFile Memo;
  const char *Charset = "CP852";
  // Current is -1 before the first record and equals Count after the last one; Value() refuses
  // both.
  int HeaderLength = 0, RecordLength = 0, Count = 0, Current = -1;
  // Parallel to FFields: the start of each field counted from the start of the record.
  std::vector<int> Offsets;
  int MemoBlock = 512;
  bool Dbase4Memo = true;
};

TzefDbfReader::TzefDbfReader(const QString &AFileName, TDbfOptions AOptions) : d(std::make_unique<Impl>())
{
  d->FileName = AFileName;
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(EZEFException, QStringLiteral("A(z) %1 fájl nem nyitható meg.").arg(AFileName));
  d->Table = f.readAll();
  const QByteArray &t = d->Table;
  // 32 fixed bytes and the closing mark make the shortest header; the check also covers the fixed
  // positions read just below.
  if (t.size() < 33)
    badTable(AFileName, QStringLiteral("rövid fejléc"));
  const uint8_t version = uint8_t(t[0]);
  d->Count = int(getLE32(t, 4));
  d->HeaderLength = getLE16(t, 8);
  d->RecordLength = getLE16(t, 10);
  d->Charset = charsetOfDriver(uint8_t(t[29]), AOptions.Charset);
  // A record count above 2147483647 turns negative in the int and is refused here.
  if (d->HeaderLength < 33 || d->HeaderLength > t.size() || d->RecordLength < 1 || d->Count < 0)
    badTable(AFileName, QStringLiteral("fejléc"));
  // Calculated in 64 bits so that a large count cannot overflow. Once this holds, Next() and
  // Value() can index the records without further size checks.
  if (qint64(d->HeaderLength) + qint64(d->Count) * d->RecordLength > t.size())
    badTable(AFileName, QStringLiteral("a rekordok hiányosak"));
  // Byte 0 of a record is the deletion mark, so fields start at 1. A text field of 10 and a number
  // of 5 get offsets 1 and 11 and need a record length of 16.
  int offset = 1;
  bool memo = false;
  for (int pos = 32; pos + 32 <= d->HeaderLength && uint8_t(t[pos]) != 0x0D; pos += 32) {
    TDbfField field;
    const QByteArray name = t.mid(pos, 11);
    // The name takes up to 11 bytes and ends at the first zero byte, if there is one.
    field.Name = QString::fromLatin1(name.left(name.indexOf('\0') < 0 ? 11 : name.indexOf('\0'))).trimmed();
    const char type = t[pos + 11];
    switch (type) {
    case 'C': field.Type = TDbfFieldType::dftCharacter; break;
    case 'N':
    case 'F': field.Type = TDbfFieldType::dftNumeric; break;
    case 'D': field.Type = TDbfFieldType::dftDate; break;
    case 'L': field.Type = TDbfFieldType::dftLogical; break;
    case 'M': field.Type = TDbfFieldType::dftMemo; memo = true; break;
    default: badTable(AFileName, QStringLiteral("ismeretlen mezőtípus: %1").arg(QChar::fromLatin1(type)));
    }
    field.Width = uint8_t(t[pos + 16]);
    field.Decimals = field.Type == TDbfFieldType::dftNumeric ? uint8_t(t[pos + 17]) : 0;
    if (field.Width == 0 || field.Name.isEmpty())
      badTable(AFileName, QStringLiteral("mezőleírás"));
    d->Offsets.push_back(offset);
    offset += field.Width;
    FFields.push_back(field);
  }
  // An offset error would shift the fields after it, so the widths with the deletion mark must add
  // up exactly to the record length.
  if (FFields.empty() || offset != d->RecordLength)
    badTable(AFileName, QStringLiteral("a mezők hossza nem egyezik a rekordhosszal"));
  if (memo) {
    const QFileInfo fi(AFileName);
    const QString upper = fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".DBT"));
    const QString lower = fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".dbt"));
    // Both spellings are tried because file names can be case-sensitive; the upper-case one wins
    // when both exist.
    d->Memo.setFileName(QFile::exists(upper) ? upper : lower);
    if (!d->Memo.open(QIODevice::ReadOnly))
      ZEF_RAISE(EZEFException, QStringLiteral("A(z) %1 tábla memó fájlja nem nyitható meg.").arg(AFileName));
    const QByteArray mh = d->Memo.read(32);
    // dBASE III memo files have 512-byte blocks and no block size in their header.
    d->Dbase4Memo = version != 0x83;
    if (d->Dbase4Memo && mh.size() >= 22) {
      const int block = getLE16(mh, 20);
      // A smaller value, zero included, leaves the default of 512.
      if (block >= 64)
        d->MemoBlock = block;
    }
  }
}

// Defined here because unique_ptr needs the complete Impl to delete it.
TzefDbfReader::~TzefDbfReader() = default;

int TzefDbfReader::IndexOf(const QString &AName) const
{
  for (size_t i = 0; i < FFields.size(); ++i)
    if (FFields[i].Name.compare(AName, Qt::CaseInsensitive) == 0)
      return int(i);
  return -1;
}

int TzefDbfReader::RecordCount() const { return d->Count; }

bool TzefDbfReader::Next()
{
  // Steps over records whose first byte is '*', the deletion mark. When none is left the index is
  // parked at Count, so another call returns false again.
  while (d->Current + 1 < d->Count) {
    ++d->Current;
    if (d->Table[d->HeaderLength + d->Current * d->RecordLength] != '*')
      return true;
  }
  d->Current = d->Count;
  return false;
}

// Const for the caller, yet reading a memo field moves the position of the shared memo file, so
// two threads must not use one reader at the same time.
Variant TzefDbfReader::Value(int AField) const
{
  if (d->Current < 0 || d->Current >= d->Count)
    ZEF_RAISE(EZEFException, QStringLiteral("Nincs aktuális rekord: %1").arg(d->FileName));
  if (AField < 0 || size_t(AField) >= FFields.size())
    ZEF_RAISE(EZEFException, QStringLiteral("Nincs ilyen mező: %1").arg(AField));
  const TDbfField &f = FFields[size_t(AField)];
  const QByteArray raw =
      d->Table.mid(d->HeaderLength + d->Current * d->RecordLength + d->Offsets[size_t(AField)], f.Width);
  switch (f.Type) {
  case TDbfFieldType::dftCharacter: {
    QByteArray b = raw;
    // Only the end is trimmed, leading blanks are kept. A field with nothing but blanks or zero
    // bytes becomes Null, not an empty string.
    while (!b.isEmpty() && (b.back() == ' ' || b.back() == '\0'))
      b.chop(1);
    return b.isEmpty() ? Variant::Null() : Variant(DecodeText(b, d->Charset));
  }
  case TDbfFieldType::dftNumeric: {
    const QString text = QString::fromLatin1(raw).trimmed();
    // Asterisks are what dBASE puts in a numeric field when the number did not fit, so there is no
    // value to return.
    if (text.isEmpty() || text.startsWith(u'*'))
      return Variant::Null();
    // An integer too long for 64 bits, or a decimal point in a field declared without decimals,
    // falls through to the Currency parser.
    if (f.Decimals == 0 && !text.contains(u'.')) {
      bool ok = false;
      const qlonglong v = text.toLongLong(&ok);
      if (ok)
        return Variant(int64_t(v));
    }
    const std::optional<Currency> c = Currency::Parse(text);
    if (!c)
      badTable(d->FileName, QStringLiteral("hibás szám a(z) %1 mezőben: %2").arg(f.Name, text));
    return Variant(*c);
  }
  case TDbfFieldType::dftDate: {
    const QString text = QString::fromLatin1(raw).trimmed();
    if (text.isEmpty())
      return Variant::Null();
    const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    if (!date.isValid())
      badTable(d->FileName, QStringLiteral("hibás dátum a(z) %1 mezőben: %2").arg(f.Name, text));
    return Variant(TDateTime::FromQDate(date));
  }
  case TDbfFieldType::dftLogical:
    switch (raw.isEmpty() ? ' ' : raw[0]) {
    case 'T': case 't': case 'Y': case 'y': return Variant(true);
    case 'F': case 'f': case 'N': case 'n': return Variant(false);
    // A blank and '?' both end up here, as do other unknown letters: the value is undecided rather
    // than false.
    default: return Variant::Null();
    }
  case TDbfFieldType::dftMemo: {
    bool ok = false;
    const qlonglong block = QString::fromLatin1(raw).trimmed().toLongLong(&ok);
    // A blank field fails the conversion, and block 0 is the memo file's own header, so neither
    // refers to a text.
    if (!ok || block <= 0)
      return Variant::Null();
    const qint64 pos = block * d->MemoBlock;
    if (pos >= d->Memo.size() || !d->Memo.seek(pos))
      badTable(d->FileName, QStringLiteral("a(z) %1 memó blokkja hiányzik").arg(f.Name));
    QByteArray text;
    const QByteArray head = d->Memo.read(8);
    // A dBASE IV block starts with a marker and a length. Without the FF FF marker the block is
    // read in the dBASE III way even in a dBASE IV file.
    if (d->Dbase4Memo && head.size() == 8 && uint8_t(head[0]) == 0xFF && uint8_t(head[1]) == 0xFF) {
      const uint32_t length = getLE32(head, 4);
      // The length counts the eight header bytes too, so less than 8 is impossible, and the
      // subtraction below cannot wrap around.
      if (length < 8 || pos + length > d->Memo.size())
        badTable(d->FileName, QStringLiteral("a(z) %1 memó hossza hibás").arg(f.Name));
      text = d->Memo.read(length - 8);
    } else {
      // dBASE III: the text runs to the first end-of-file mark.
      d->Memo.seek(pos);
      const QByteArray rest = d->Memo.read(d->Memo.size() - pos);
      const int end = rest.indexOf('\x1A');
      text = end < 0 ? rest : rest.left(end);
    }
    return text.isEmpty() ? Variant::Null() : Variant(DecodeText(text, d->Charset));
  }
  }
  return Variant::Null();
}

Variant TzefDbfReader::Value(const QString &AName) const
{
  const int i = IndexOf(AName);
  if (i < 0)
    ZEF_RAISE(EZEFException, QStringLiteral("Nincs ilyen mező: %1").arg(AName));
  return Value(i);
}

} // namespace zef
