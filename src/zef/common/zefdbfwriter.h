#pragma once
// A writer of dBASE IV tables (table level 4) with their memo file (.DBT): the header
// names the code page through its language-driver byte, texts are converted to that code
// page with iconv. The table and its memo are written under temporary names beside the
// target and take the target's names only on Commit, so an existing table stays whole
// until the new one is complete.
#include "currency.h"

#include <QDate>
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace zef {

enum class TDbfFieldType : char { dftCharacter = 'C', dftNumeric = 'N', dftDate = 'D', dftLogical = 'L', dftMemo = 'M' };

struct TDbfField
{
  QString Name; // at most 10 ASCII characters
  TDbfFieldType Type = TDbfFieldType::dftCharacter;
  int Width = 0; // character and numeric fields; the others have their fixed widths
  int Decimals = 0;
};

// The memo blocks: dBASE IV's (a length header, version byte 0x8B) or dBASE III's (text
// ended by two 0x1A, version byte 0x83), which dBASE IV programs read too and readers
// without dBASE IV memos open as well. A table without memo fields is 0x03 either way.
enum class TDbfMemoFormat { dmfDbase4, dmfDbase3 };

struct TDbfOptions
{
  const char *Charset = "CP852";
  uint8_t LanguageDriver = 0x22; // code page 852, Hungarian
  TDbfMemoFormat MemoFormat = TDbfMemoFormat::dmfDbase4;
};

class TzefDbfWriter
{
public:
  TzefDbfWriter(const QString &AFileName, std::vector<TDbfField> AFields, TDbfOptions AOptions = {});
  ~TzefDbfWriter(); // discards what was not committed
  TzefDbfWriter(const TzefDbfWriter &) = delete;
  TzefDbfWriter &operator=(const TzefDbfWriter &) = delete;

  const std::vector<TDbfField> &Fields() const { return FFields; }
  int IndexOf(const QString &AName) const; // -1 when there is none
  QString MemoFileName() const;            // the .DBT beside the table, empty without memo fields

  // A new record with every field empty.
  void Append();
  // Values of the current record by field name (raises for an unknown name, a value that
  // does not fit its numeric field, or a type the field does not take).
  void SetString(const QString &AName, const QString &AValue); // character and memo fields
  void SetNumber(const QString &AName, Currency AValue);
  void SetInteger(const QString &AName, int64_t AValue);
  void SetDate(const QString &AName, const QDate &AValue);
  void SetLogical(const QString &AName, bool AValue);
  QString GetString(const QString &AName) const; // the current record's text (before encoding)
  void Clear(const QString &AName);
  // Writes the current record.
  void Post();
  int RecordCount() const { return FCount; }

  // Completes the header and the memo file and puts them in place of the target's files.
  // With AKeepPrevious the files replaced are kept aside until DropPrevious, so that
  // RestorePrevious can put them back when what the new files stand for is not committed.
  void Commit(bool AKeepPrevious = false);
  void RestorePrevious();
  void DropPrevious();
  // Removes the temporary files.
  void Discard();

private:
  struct Impl;
  std::unique_ptr<Impl> d;
  std::vector<TDbfField> FFields;
  int FCount = 0;
};

} // namespace zef
