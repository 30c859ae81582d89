#pragma once
// A reader of dBASE III and IV tables with their memo files (.DBT): the field list from the
// header and the records one by one, deleted ones skipped. Texts are decoded from the code
// page the header's language-driver byte names (the options' charset when it names none).
// A file that is not a whole table is refused with EZEFException.
#include "variant.h"
#include "zefdbfwriter.h"

#include <QString>
#include <memory>
#include <vector>

namespace zef {

class TzefDbfReader
{
public:
  explicit TzefDbfReader(const QString &AFileName, TDbfOptions AOptions = {});
  ~TzefDbfReader();
  TzefDbfReader(const TzefDbfReader &) = delete;
  TzefDbfReader &operator=(const TzefDbfReader &) = delete;

  const std::vector<TDbfField> &Fields() const { return FFields; }
  int IndexOf(const QString &AName) const; // -1 when there is none
  // Records in the file, deleted ones included.
  int RecordCount() const;
  // Moves to the next record that is not deleted; false after the last one.
  bool Next();
  // The current record's value: Null for an empty field; texts without their trailing
  // blanks, numbers as Currency (with decimals) or 64-bit integers, dates, Booleans, memo texts.
  Variant Value(int AField) const;
  Variant Value(const QString &AName) const;

private:
  struct Impl;
  std::unique_ptr<Impl> d;
  std::vector<TDbfField> FFields;
};

} // namespace zef
