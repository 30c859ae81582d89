/*
 * Builds a dBASE table, and a memo file when a field needs one, under .tmp names beside the
 * targets. The constructor fixes the record layout and reserves room for the header; after that
 * each record is Append(), the Set methods and Post(). The setters check and format a value as
 * text, and Post() lays the texts out as the bytes of a record. Commit() writes the real header,
 * as the record count is known only then, and renames the files into place. After Commit(true) the
 * replaced files are kept until RestorePrevious() or DropPrevious() is called. A writer destroyed
 * while still open discards its work.
 */
#include "zefdbfwriter.h"

#include "ansicodepage.h"
#include "zefexception.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace zef {

namespace zefdbfwriter_impl {

constexpr int kMemoBlock = 512;

// Lowest byte first, whatever the machine's own byte order; getLE32 of the reader is its
// counterpart.
void putLE32(QByteArray &ABytes, int AOffset, uint32_t AValue)
{
  for (int i = 0; i < 4; ++i)
    ABytes[AOffset + i] = char((AValue >> (8 * i)) & 0xFF);
}
void putLE16(QByteArray &ABytes, int AOffset, uint16_t AValue)
{
  ABytes[AOffset] = char(AValue & 0xFF);
  ABytes[AOffset + 1] = char(AValue >> 8);
}

// The width the caller gave counts only for text and numeric fields; the other types have a width
// set by the format.
int fixedWidth(const TDbfField &AField)
{
  switch (AField.Type) {
  case TDbfFieldType::dftDate: return 8;
  case TDbfFieldType::dftLogical: return 1;
  case TDbfFieldType::dftMemo: return 10;
  default: return AField.Width;
  }
}

// A short write counts as a failure as well as an error result, so a full disk is not passed over
// in silence.
void writeAll(QFile &AFile, const QByteArray &ABytes)
{
  if (AFile.write(ABytes) != ABytes.size())
    ZEF_RAISE(EZEFException, QStringLiteral("Cannot write the file %1").arg(AFile.fileName()));
}

} // namespace zefdbfwriter_impl

using namespace zefdbfwriter_impl;

struct TzefDbfWriter::Impl
{
  QString Target, MemoTarget;
  QFile Table, Memo;
  TDbfOptions Options;
  int HeaderLength = 0, RecordLength = 0;
  std::vector<QString> Values;
  // Parallel to Values and FFields; tells a field that was given a value from one left alone.
  std::vector<bool> Set;
  // Block 0 is the memo file's header, so the first text goes to block 1.
  uint32_t NextBlock = 1;
  bool Open = false;
  // Files replaced by Commit(true): (target, kept copy or empty when there was none).
  std::vector<std::pair<QString, QString>> Previous;
};

TzefDbfWriter::TzefDbfWriter(const QString &AFileName, std::vector<TDbfField> AFields, TDbfOptions AOptions)
    : d(std::make_unique<Impl>()), FFields(std::move(AFields))
{
  d->Options = AOptions;
  d->Target = AFileName;
  bool memo = false;
  // One byte for the deletion mark in front of the fields.
  d->RecordLength = 1;
  for (TDbfField &f : FFields) {
    // A descriptor has 11 bytes for the name, the last one being the closing zero.
    if (f.Name.isEmpty() || f.Name.size() > 10)
      ZEF_RAISE(EZEFException, QStringLiteral("Invalid field name: %1").arg(f.Name));
    f.Width = fixedWidth(f);
    if (f.Type != TDbfFieldType::dftNumeric)
      f.Decimals = 0;
    if (f.Width <= 0 || f.Width > 254)
      ZEF_RAISE(EZEFException, QStringLiteral("Invalid field width: %1").arg(f.Name));
    memo = memo || f.Type == TDbfFieldType::dftMemo;
    d->RecordLength += f.Width;
  }
  if (memo) {
    const QFileInfo fi(AFileName);
    // The memo file follows the case of the table's extension: A.DBF gets A.DBT, a.dbf gets a.dbt.
    const bool upper = fi.suffix() == fi.suffix().toUpper();
    d->MemoTarget = fi.dir().filePath(fi.completeBaseName() + (upper ? QStringLiteral(".DBT") : QStringLiteral(".dbt")));
  }
  // The fixed part, a 32-byte descriptor for each field and the closing mark: two fields give 32 +
  // 64 + 1 = 97.
  d->HeaderLength = 32 + 32 * int(FFields.size()) + 1;
  d->Table.setFileName(AFileName + QStringLiteral(".tmp"));
  if (!d->Table.open(QIODevice::ReadWrite | QIODevice::Truncate))
    ZEF_RAISE(EZEFException, QStringLiteral("Cannot create the file %1").arg(AFileName));
  d->Open = true;
  // The header is written again with the record count on Commit.
  writeAll(d->Table, QByteArray(d->HeaderLength, '\0'));
  if (memo) {
    d->Memo.setFileName(d->MemoTarget + QStringLiteral(".tmp"));
    if (!d->Memo.open(QIODevice::ReadWrite | QIODevice::Truncate))
      ZEF_RAISE(EZEFException, QStringLiteral("Cannot create the file %1").arg(d->MemoTarget));
    // Holds the place of block 0, which Commit() fills in.
    writeAll(d->Memo, QByteArray(kMemoBlock, '\0'));
  }
  d->Values.assign(FFields.size(), QString());
  d->Set.assign(FFields.size(), false);
}

TzefDbfWriter::~TzefDbfWriter()
{
  if (d->Open)
    Discard();
}

int TzefDbfWriter::IndexOf(const QString &AName) const
{
  for (size_t i = 0; i < FFields.size(); ++i)
    if (FFields[i].Name.compare(AName, Qt::CaseInsensitive) == 0)
      return int(i);
  return -1;
}

// Empty when the table has no memo field; Commit() uses the same emptiness to tell whether there
// is a memo file.
QString TzefDbfWriter::MemoFileName() const { return d->MemoTarget; }

// Only the buffers are reset, nothing reaches the file before Post(). Post() does not clear them,
// so without this call the next record would repeat the values that were not set again.
void TzefDbfWriter::Append()
{
  std::fill(d->Values.begin(), d->Values.end(), QString());
  std::fill(d->Set.begin(), d->Set.end(), false);
}

namespace zefdbfwriter_impl {
// Raises instead of returning -1, so the callers can use the result as an index at once.
int fieldOf(const TzefDbfWriter &AWriter, const QString &AName)
{
  const int i = AWriter.IndexOf(AName);
  if (i < 0)
    ZEF_RAISE(EZEFException, QStringLiteral("Unknown field: %1").arg(AName));
  return i;
}
} // namespace zefdbfwriter_impl

void TzefDbfWriter::SetString(const QString &AName, const QString &AValue)
{
  const int i = fieldOf(*this, AName);
  const TDbfFieldType t = FFields[size_t(i)].Type;
  if (t != TDbfFieldType::dftCharacter && t != TDbfFieldType::dftMemo)
    ZEF_RAISE(EZEFException, QStringLiteral("Field %1 is not a text field").arg(AName));
  d->Values[size_t(i)] = AValue;
  d->Set[size_t(i)] = true;
}

void TzefDbfWriter::SetNumber(const QString &AName, Currency AValue)
{
  const int i = fieldOf(*this, AName);
  const TDbfField &f = FFields[size_t(i)];
  if (f.Type != TDbfFieldType::dftNumeric)
    ZEF_RAISE(EZEFException, QStringLiteral("Field %1 is not numeric").arg(AName));
  // Currency has four decimals, so further ones are filled with zeros: for a field with 6 decimals
  // it is asked for 4 and two zeros are added.
  const QString text = AValue.ToString(std::min(f.Decimals, 4), u'.') + QString(std::max(0, f.Decimals - 4), u'0');
  if (text.size() > f.Width)
    ZEF_RAISE(EZEFException, QStringLiteral("The number %2 does not fit field %1").arg(AName, text));
  d->Values[size_t(i)] = text;
  d->Set[size_t(i)] = true;
}

void TzefDbfWriter::SetInteger(const QString &AName, int64_t AValue)
{
  const int i = fieldOf(*this, AName);
  const TDbfField &f = FFields[size_t(i)];
  if (f.Type != TDbfFieldType::dftNumeric)
    ZEF_RAISE(EZEFException, QStringLiteral("Field %1 is not numeric").arg(AName));
  QString text = QString::number(AValue);
  // The zeros count towards the width: 5 in a field with 2 decimals becomes "5.00" and needs four
  // places.
  if (f.Decimals > 0)
    text += u'.' + QString(f.Decimals, u'0');
  if (text.size() > f.Width)
    ZEF_RAISE(EZEFException, QStringLiteral("The number %2 does not fit field %1").arg(AName, text));
  d->Values[size_t(i)] = text;
  d->Set[size_t(i)] = true;
}

void TzefDbfWriter::SetDate(const QString &AName, const QDate &AValue)
{
  const int i = fieldOf(*this, AName);
  if (FFields[size_t(i)].Type != TDbfFieldType::dftDate)
    ZEF_RAISE(EZEFException, QStringLiteral("Field %1 is not a date field").arg(AName));
  // An invalid date empties the field instead of raising, and the reader gives Null for it.
  d->Values[size_t(i)] = AValue.isValid() ? AValue.toString(QStringLiteral("yyyyMMdd")) : QString();
  d->Set[size_t(i)] = AValue.isValid();
}

void TzefDbfWriter::SetLogical(const QString &AName, bool AValue)
{
  const int i = fieldOf(*this, AName);
  if (FFields[size_t(i)].Type != TDbfFieldType::dftLogical)
    ZEF_RAISE(EZEFException, QStringLiteral("Field %1 is not a logical field").arg(AName));
  d->Values[size_t(i)] = AValue ? QStringLiteral("T") : QStringLiteral("F");
  d->Set[size_t(i)] = true;
}

// Returns the buffered text in its stored form, so a date comes back as yyyyMMdd and a logical
// value as T or F.
QString TzefDbfWriter::GetString(const QString &AName) const { return d->Values[size_t(fieldOf(*this, AName))]; }

void TzefDbfWriter::Clear(const QString &AName)
{
  const int i = fieldOf(*this, AName);
  d->Values[size_t(i)].clear();
  d->Set[size_t(i)] = false;
}

void TzefDbfWriter::Post()
{
  if (!d->Open)
    ZEF_RAISE(EZEFException, QStringLiteral("The table is not open"));
  // Starts as all blanks: the first byte then means a record that is not deleted, and fields
  // without a value stay blank, which the reader returns as Null.
  QByteArray rec(d->RecordLength, ' ');
  int pos = 1;
  for (size_t i = 0; i < FFields.size(); ++i) {
    const TDbfField &f = FFields[i];
    const QString &v = d->Values[i];
    if (d->Set[i] && !v.isEmpty()) {
      switch (f.Type) {
      case TDbfFieldType::dftCharacter: {
        // The cut is made after encoding, because the width counts bytes. A longer text is
        // shortened without an error, unlike numbers, which the setters refuse.
        const QByteArray b = EncodeText(v, d->Options.Charset).left(f.Width);
        rec.replace(pos, int(b.size()), b);
        break;
      }
      case TDbfFieldType::dftNumeric: {
        const QByteArray b = v.toLatin1();
        // Numbers are aligned to the right: "12.50" in a field of 8 starts 3 bytes in. The setters
        // have checked the length, so the start cannot fall before the field.
        rec.replace(pos + f.Width - int(b.size()), int(b.size()), b);
        break;
      }
      case TDbfFieldType::dftMemo: {
        // A block of the memo file: the marker, the length with the eight header bytes,
        // the text, up to whole blocks.
        const QByteArray text = EncodeText(v, d->Options.Charset);
        QByteArray block;
        if (d->Options.MemoFormat == TDbfMemoFormat::dmfDbase3) {
          // This format has no length; the reader stops at the first of these marks.
          block = text + QByteArray(2, char(0x1A));
        } else {
          block = QByteArray(8, '\0');
          block[0] = char(0xFF);
          block[1] = char(0xFF);
          block[2] = char(0x08);
          block[3] = char(0x00);
          putLE32(block, 4, uint32_t(text.size() + 8));
          block += text;
        }
        // Rounds up to whole blocks: a text of 600 bytes with its header is 608, so it takes 2
        // blocks and 416 bytes of padding.
        const int blocks = int((block.size() + kMemoBlock - 1) / kMemoBlock);
        block.append(QByteArray(blocks * kMemoBlock - int(block.size()), '\0'));
        d->Memo.seek(qint64(d->NextBlock) * kMemoBlock);
        writeAll(d->Memo, block);
        // The record holds only the block number, as text in the ten places of a memo field.
        const QByteArray no = QString::number(d->NextBlock).rightJustified(10, u' ').toLatin1();
        rec.replace(pos, 10, no);
        d->NextBlock += uint32_t(blocks);
        break;
      }
      default: {
        const QByteArray b = v.toLatin1();
        rec.replace(pos, int(b.size()), b);
      }
      }
    }
    pos += f.Width;
  }
  // The position comes from FCount, which grows only after a successful write, so a record that
  // failed is overwritten by the next one.
  d->Table.seek(d->HeaderLength + qint64(FCount) * d->RecordLength);
  writeAll(d->Table, rec);
  ++FCount;
}

void TzefDbfWriter::Commit(bool AKeepPrevious)
{
  if (!d->Open)
    ZEF_RAISE(EZEFException, QStringLiteral("The table is not open"));
  const bool memo = !d->MemoTarget.isEmpty();
  QByteArray h(d->HeaderLength, '\0');
  const QDate today = QDate::currentDate();
  // The first byte tells the kind of table and memo; the reader takes 0x83 as the sign of dBASE
  // III memo blocks.
  h[0] = char(!memo ? 0x03 : d->Options.MemoFormat == TDbfMemoFormat::dmfDbase3 ? 0x83 : 0x8B);
  // The year is counted from 1900 in one byte: 2024 is stored as 124.
  h[1] = char(today.year() - 1900);
  h[2] = char(today.month());
  h[3] = char(today.day());
  putLE32(h, 4, uint32_t(FCount));
  putLE16(h, 8, uint16_t(d->HeaderLength));
  putLE16(h, 10, uint16_t(d->RecordLength));
  h[29] = char(d->Options.LanguageDriver);
  int pos = 32;
  for (const TDbfField &f : FFields) {
    const QByteArray name = f.Name.toUpper().toLatin1();
    // The rest of the 11 bytes stays zero from the initial fill, and that ends the name for a
    // reader.
    h.replace(pos, int(name.size()), name);
    h[pos + 11] = char(f.Type);
    h[pos + 16] = char(f.Width);
    h[pos + 17] = char(f.Decimals);
    pos += 32;
  }
  // The closing mark falls on the last byte of the header, after the descriptors.
  h[pos] = 0x0D;
  d->Table.seek(0);
  writeAll(d->Table, h);
  d->Table.seek(d->HeaderLength + qint64(FCount) * d->RecordLength);
  // The end-of-file mark goes right after the last record, where the next Post() would have
  // written.
  writeAll(d->Table, QByteArray(1, char(0x1A)));
  d->Table.close();
  if (memo) {
    QByteArray mh(kMemoBlock, '\0');
    // The memo header starts with the number of the next free block. The block size at byte 20 is
    // where the reader looks for it.
    putLE32(mh, 0, d->NextBlock);
    const QByteArray base = QFileInfo(d->Target).completeBaseName().toUpper().toLatin1().left(8);
    mh.replace(8, int(base.size()), base);
    putLE16(mh, 20, uint16_t(kMemoBlock));
    d->Memo.seek(0);
    writeAll(d->Memo, mh);
    d->Memo.close();
  }
  // Cleared only after both files are written and closed: an exception before this point leaves
  // the writer open, so its destructor still removes the temporary files.
  d->Open = false;
  // rename() replaces an existing file in one step: the previous table stays readable
  // until the new one is there.
  auto place = [this, AKeepPrevious](const QString &AFrom, const QString &ATo) {
    QString kept;
    if (AKeepPrevious && QFile::exists(ATo)) {
      // a second name of the old file: the target itself is still replaced in one step
      kept = ATo + QStringLiteral(".prev");
      // link() fails when the new name exists, so a copy left from an earlier run has to go first.
      QFile::remove(kept);
      if (::link(QFile::encodeName(ATo).constData(), QFile::encodeName(kept).constData()) != 0)
        ZEF_RAISE(EZEFException, QStringLiteral("Cannot keep the previous %1").arg(ATo));
    }
    if (std::rename(QFile::encodeName(AFrom).constData(), QFile::encodeName(ATo).constData()) != 0) {
      if (!kept.isEmpty())
        QFile::remove(kept);
      QFile::remove(AFrom);
      ZEF_RAISE(EZEFException, QStringLiteral("Cannot rename %1 to %2").arg(AFrom, ATo));
    }
    // Noted even when there was no earlier file: the empty name tells RestorePrevious() to delete
    // the new file instead of putting one back.
    if (AKeepPrevious)
      d->Previous.emplace_back(ATo, kept);
  };
  try {
    // The memo goes first, so that a new table never appears before the memo blocks it refers to.
    if (memo)
      place(d->MemoTarget + QStringLiteral(".tmp"), d->MemoTarget);
    place(d->Target + QStringLiteral(".tmp"), d->Target);
  } catch (...) {
    // the table and its memo are replaced together or not at all
    RestorePrevious();
    QFile::remove(d->Target + QStringLiteral(".tmp"));
    throw;
  }
}

void TzefDbfWriter::RestorePrevious()
{
  // Undoes the replacements in reverse order, the table before its memo. A kept file is renamed
  // over the new one, so no separate delete is needed.
  for (auto it = d->Previous.rbegin(); it != d->Previous.rend(); ++it) {
    if (it->second.isEmpty())
      QFile::remove(it->first);
    else
      std::rename(QFile::encodeName(it->second).constData(), QFile::encodeName(it->first).constData());
  }
  // With the list empty, a second call, or DropPrevious() after it, does nothing.
  d->Previous.clear();
}

// Makes the replacement final: once the kept copies are deleted, RestorePrevious() has nothing to
// put back.
void TzefDbfWriter::DropPrevious()
{
  for (const auto &[target, kept] : d->Previous)
    if (!kept.isEmpty())
      QFile::remove(kept);
  d->Previous.clear();
}

// Touches only the temporary files, never the targets. Afterwards Post() and Commit() raise, as
// the writer is no longer open.
void TzefDbfWriter::Discard()
{
  d->Table.close();
  d->Memo.close();
  QFile::remove(d->Target + QStringLiteral(".tmp"));
  if (!d->MemoTarget.isEmpty())
    QFile::remove(d->MemoTarget + QStringLiteral(".tmp"));
  d->Open = false;
}

} // namespace zef
