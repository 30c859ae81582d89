#pragma once

#include "zef/common/variant.h"

#include <QStringView>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zef {

// The rows of a data set, held column by column. Each column keeps one state byte and
// eight payload bytes per row; the payload is read by the column's value type (integer,
// money, date, floating, Boolean, or a reference into the column's text store), fixed by
// the first value the column receives. Texts live in large shared blocks, and a text equal
// to one seen recently in the same column is stored once. A value of another type than the
// column's (rare: a calculated field that answers in two types) is kept as it is on the
// side, so every value reads back exactly as it was written, type code included.
class TzefRowStore
{
public:
  using Row = std::vector<Variant>;

  void Reset(int columnCount);
  int ColumnCount() const { return int(FColumns.size()); }
  // Number of slots ever added since the last reset (deleted rows keep theirs).
  uint32_t SlotCount() const { return FSlots; }

  // A new slot at the end; its cells are Null until set.
  uint32_t AddSlot();
  // A new slot at the end holding the row (cells past its end Null), in one pass.
  uint32_t AddRow(const Row &row);
  void SetRow(uint32_t slot, const Row &row);
  void Set(uint32_t slot, int column, const Variant &value);
  Variant Get(uint32_t slot, int column) const;
  void GetRow(uint32_t slot, Row &row) const;
  bool IsBlank(uint32_t slot, int column) const; // Null or Empty
  // The order of two cells of one column as the data sets sort: Null and Empty first,
  // texts by the Hungarian collation, numbers and dates by value.
  int Compare(int column, uint32_t a, uint32_t b, bool caseInsensitive) const;

  // Bytes held (payload, text blocks, side values), for the memory figures.
  size_t MemoryUsed() const;

private:
  enum class Kind : uint8_t { Undecided, Integer, Boolean, Floating, Money, Date, Text, Other };
  enum CellState : uint8_t { csNull = 0, csEmpty = 1, csValue = 2, csSide = 3 };
  struct Column {
    Kind K = Kind::Undecided;
    uint16_t Type = varEmpty;
    std::vector<uint8_t> State;
    std::vector<uint64_t> Data;
    // Text columns: recently stored texts by hash, each with its hash's other half so that
    // a different text is seldom compared (one entry, one cache line, per lookup).
    struct RecentText {
      uint64_t Ref;
      uint32_t Check;
    };
    std::vector<RecentText> Recent;
    // (Last: the members above are what every row stored reads.)
    std::unordered_map<uint32_t, Variant> Side;
  };

  void Decide(Column &c, const Variant &v);
  static bool EncodeFixed(const Column &c, const Variant &v, uint64_t &out);
  bool Encode(Column &c, const Variant &v, uint64_t &out);
  Variant Decode(const Column &c, uint64_t data) const;
  uint64_t StoreText(Column &c, QStringView text);
  QStringView TextOf(uint64_t ref) const;

  std::vector<Column> FColumns;
  uint32_t FSlots = 0;
  // Text blocks: a reference is block (24 bits), offset (16 bits) and length (24 bits).
  std::vector<std::unique_ptr<char16_t[]>> FBlocks;
  std::vector<uint32_t> FBlockSizes;
  int FSharedBlock = -1;   // the block small texts go into
  uint32_t FSharedUsed = 0;
  size_t FTextBytes = 0;
};

// Texts compared by the Hungarian collation (the order of the data sets' indexes).
int ZefCompareTexts(QStringView a, QStringView b, bool caseInsensitive);
// Two values in that order: Null and Empty first, texts by the collation, the rest by the
// run-time comparison (by their texts when that cannot compare them).
int ZefCompareValues(const Variant &a, const Variant &b, bool caseInsensitive);

} // namespace zef
