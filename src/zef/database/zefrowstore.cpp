/*
 * Stores cells by column as a state byte plus a 64-bit payload, and turns them back into variants
 * on reading. A column's first value that is neither Null nor Empty fixes its type; later values
 * of that type are encoded into the payload, and what cannot be encoded goes to a side map keyed
 * by slot. Text payloads are references into blocks shared by all columns, which grow until Reset.
 * Sorting compares payloads directly where it can and otherwise goes through decoded values.
 */
#include "zefrowstore.h"

#include "zef/common/zefexception.h"

#include <QCollator>
#include <QLocale>
#include <cstring>

namespace zef {

namespace {

constexpr uint32_t kBlockChars = 65536;   // a shared text block
constexpr uint32_t kOwnBlockFrom = 4096;  // longer texts get a block of their own
// The longest length that the 24 bits of a text reference can hold.
constexpr uint32_t kMaxTextLength = (1u << 24) - 1;
// Must stay a power of two, because the slot is taken from the hash with a mask.
constexpr size_t kRecentSlots = 1024;     // remembered texts per text column
constexpr uint64_t kNoText = ~uint64_t(0);

// Each thread builds its two collators once and reuses them, so a sort neither sets one up per
// comparison nor shares one between threads.
QCollator &HungarianCollator(bool caseInsensitive)
{
  thread_local QCollator exact = [] {
    QCollator c(QLocale(QLocale::Hungarian, QLocale::Hungary));
    c.setCaseSensitivity(Qt::CaseSensitive);
    c.setNumericMode(false);
    return c;
  }();
  thread_local QCollator noCase = [] {
    QCollator c(QLocale(QLocale::Hungarian, QLocale::Hungary));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return caseInsensitive ? noCase : exact;
}

// Copies the bit pattern instead of converting the number, so Real gives back exactly the same
// double.
uint64_t Bits(double d)
{
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

double Real(uint64_t u)
{
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

template <class T> int Order(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

// The hash the recent-text table is looked up by: eight bytes at a time, mixed at the end.
// It only has to spread texts over the slots (an equal hash is still compared), and it runs
// for every text stored.
uint64_t TextHash(QStringView text)
{
  const char16_t *p = text.utf16();
  size_t n = size_t(text.size());
  // The length is part of the seed because the tail is padded with zeros: without it a short text
  // and the same text followed by a zero character would hash alike.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  for (; n >= 4; p += 4, n -= 4) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  uint64_t w = 0;
  if (n)
    std::memcpy(&w, p, n * sizeof(char16_t));
  h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return h;
}

} // namespace

// A value of the column's own number, money or date type, read as it is held (the usual
// cell: what the rest needs, texts above all, goes through Encode).
inline bool TzefRowStore::EncodeFixed(const Column &c, const Variant &v, uint64_t &out)
{
  if (v.Type() != c.Type)
    return false;
  switch (c.K) {
  case Kind::Integer:
  case Kind::Money: out = uint64_t(v.IntegerPayload()); return true;
  case Kind::Date: out = Bits(v.DoublePayload()); return true;
  case Kind::Floating:
    // A varSingle column is left to Encode, which reads it through AsDouble.
    if (c.Type != varDouble)
      return false;
    out = Bits(v.DoublePayload());
    return true;
  default: return false;
  }
}

int ZefCompareTexts(QStringView a, QStringView b, bool caseInsensitive)
{
  return HungarianCollator(caseInsensitive).compare(a, b);
}

// Columns and blocks must go together, since text payloads and the recent-text tables refer to
// blocks by number. Column types are open again afterwards, and a negative count gives no columns.
void TzefRowStore::Reset(int columnCount)
{
  FColumns.clear();
  FColumns.resize(size_t(std::max(columnCount, 0)));
  FSlots = 0;
  FBlocks.clear();
  FBlockSizes.clear();
  FSharedBlock = -1;
  FSharedUsed = 0;
  FTextBytes = 0;
}

uint32_t TzefRowStore::AddSlot()
{
  // Every column grows by one entry in both vectors, so a slot number indexes all of them alike.
  for (Column &c : FColumns) {
    c.State.push_back(csNull);
    c.Data.push_back(0);
  }
  return FSlots++;
}

uint32_t TzefRowStore::AddRow(const Row &row)
{
  const uint32_t slot = FSlots;
  for (size_t i = 0; i < FColumns.size(); ++i) {
    Column &c = FColumns[i];
    uint8_t state = csNull;
    uint64_t data = 0;
    // Cells beyond the end of a short row become Null; values beyond the last column are ignored.
    if (i < row.size() && !row[i].IsNull()) {
      const Variant &v = row[i];
      if (v.IsEmpty()) {
        state = csEmpty;
      } else {
        // Null and Empty never get here, so leading blanks leave the column's type open.
        if (c.K == Kind::Undecided)
          Decide(c, v);
        if (EncodeFixed(c, v, data) || Encode(c, v, data)) {
          state = csValue;
        } else {
          state = csSide;
          c.Side.emplace(slot, v);
        }
      }
    }
    c.State.push_back(state);
    c.Data.push_back(data);
  }
  ++FSlots;
  return slot;
}

void TzefRowStore::Decide(Column &c, const Variant &v)
{
  // The exact type code is kept, not just the kind: after a first varSmallint, a varInteger value
  // goes to the side map although both are integers.
  c.Type = v.Type();
  switch (c.Type) {
  case varSmallint:
  case varInteger:
  case varShortInt:
  case varByte:
  case varWord:
  case varLongWord:
  case varInt64: c.K = Kind::Integer; break;
  case varBoolean: c.K = Kind::Boolean; break;
  case varSingle:
  case varDouble: c.K = Kind::Floating; break;
  case varCurrency: c.K = Kind::Money; break;
  case varDate:
  case varSQLTimeStamp: c.K = Kind::Date; break;
  case varOleStr:
  case varString:
  case varUString:
  case varFMTBcd:
    c.K = Kind::Text;
    // Only text columns pay for this table; every entry starts out marked as unused.
    c.Recent.assign(kRecentSlots, Column::RecentText{kNoText, 0});
    break;
  default: c.K = Kind::Other; break;
  }
}

bool TzefRowStore::Encode(Column &c, const Variant &v, uint64_t &out)
{
  if (v.Type() != c.Type)
    return false;
  // The value is of the column's type: its payload is read as it is held.
  switch (c.K) {
  case Kind::Integer: out = uint64_t(v.IntegerPayload()); return true;
  case Kind::Boolean: out = v.AsBoolean() ? 1 : 0; return true;
  case Kind::Floating: out = Bits(c.Type == varDouble ? v.DoublePayload() : v.AsDouble()); return true;
  case Kind::Money: out = uint64_t(v.IntegerPayload()); return true;
  case Kind::Date: out = Bits(v.DoublePayload()); return true;
  case Kind::Text: {
    // Read in place: the value's type is the column's text type (or its decimal).
    const QStringView s = v.TextView();
    // A longer text would not fit the reference; returning false makes the caller keep the value
    // in the side map.
    if (uint32_t(s.size()) > kMaxTextLength)
      return false;
    const uint64_t h = TextHash(s);
    // The low 10 bits of the hash choose the slot and the high 32 bits are the check. Only when
    // the check matches are the texts themselves compared, and that comparison decides.
    const size_t slot = size_t(h) & (kRecentSlots - 1);
    const uint32_t check = uint32_t(h >> 32);
    Column::RecentText &seen = c.Recent[slot];
    if (seen.Ref != kNoText && seen.Check == check && TextOf(seen.Ref) == s) {
      out = seen.Ref;
      return true;
    }
    out = StoreText(c, s);
    // The newer text takes over the slot. The one it replaces stays in its block, where cells may
    // still refer to it; it is just no longer found for reuse.
    seen = {out, check};
    return true;
  }
  default: return false;
  }
}

uint64_t TzefRowStore::StoreText(Column &, QStringView text)
{
  const uint32_t len = uint32_t(text.size());
  uint32_t block, offset;
  // A long text gets a block of exactly its size and leaves the current shared block open for the
  // next short ones.
  if (len >= kOwnBlockFrom) {
    FBlocks.push_back(std::make_unique<char16_t[]>(len));
    FBlockSizes.push_back(len);
    block = uint32_t(FBlocks.size() - 1);
    offset = 0;
  } else {
    // A text is never split over blocks: with 65000 characters used, one of 600 would end at
    // 65600, past 65536, so a new block is started and the rest of the old one stays unused.
    if (FSharedBlock < 0 || FSharedUsed + len > kBlockChars) {
      FBlocks.push_back(std::make_unique<char16_t[]>(kBlockChars));
      FBlockSizes.push_back(kBlockChars);
      FSharedBlock = int(FBlocks.size() - 1);
      FSharedUsed = 0;
    }
    block = uint32_t(FSharedBlock);
    offset = FSharedUsed;
    FSharedUsed += len;
  }
  if (len)
    std::memcpy(FBlocks[block].get() + offset, text.utf16(), len * sizeof(char16_t));
  FTextBytes += len * sizeof(char16_t);
  // Block 2, offset 100 and length 5 become 2 in the bits from 40 up, 100 in bits 24 to 39 and 5
  // in the low 24 bits; TextOf takes them apart the same way.
  return (uint64_t(block) << 40) | (uint64_t(offset) << 24) | uint64_t(len);
}

// The view points into the block without copying. Adding blocks moves only their pointers, so it
// holds until Reset.
QStringView TzefRowStore::TextOf(uint64_t ref) const
{
  const uint32_t block = uint32_t(ref >> 40);
  const uint32_t offset = uint32_t((ref >> 24) & 0xFFFF);
  const uint32_t len = uint32_t(ref & 0xFFFFFF);
  return QStringView(FBlocks[block].get() + offset, qsizetype(len));
}

// The stored type code goes back into the variant, so a varSmallint does not return as a wider
// integer. Call it only for cells in state csValue.
Variant TzefRowStore::Decode(const Column &c, uint64_t data) const
{
  switch (c.K) {
  case Kind::Integer: return Variant::FromInteger(int64_t(data), c.Type);
  case Kind::Boolean: return Variant(data != 0);
  case Kind::Floating: return Variant::FromDouble(Real(data), c.Type);
  case Kind::Money: return Variant(Currency::FromRaw(int64_t(data)));
  case Kind::Date:
    return c.Type == varSQLTimeStamp ? Variant::FromSQLTimeStamp(TDateTime(Real(data))) : Variant(TDateTime(Real(data)));
  case Kind::Text: {
    const QString s = TextOf(data).toString();
    return c.Type == varFMTBcd ? Variant::FromFMTBcd(s) : Variant::FromString(s, c.Type);
  }
  default: return Variant::Null();
  }
}

void TzefRowStore::Set(uint32_t slot, int column, const Variant &value)
{
  Column &c = FColumns[size_t(column)];
  // The old side value has to go first: emplace leaves an existing key alone, so a second side
  // value for the slot would be lost.
  if (c.State[slot] == csSide)
    c.Side.erase(slot);
  if (value.IsNull()) {
    // The old payload may stay, because the state is tested before the payload is read. A replaced
    // text likewise keeps its space in the block.
    c.State[slot] = csNull;
    return;
  }
  if (value.IsEmpty()) {
    c.State[slot] = csEmpty;
    return;
  }
  if (c.K == Kind::Undecided)
    Decide(c, value);
  uint64_t data = 0;
  if (EncodeFixed(c, value, data) || Encode(c, value, data)) {
    c.State[slot] = csValue;
    c.Data[slot] = data;
  } else {
    c.State[slot] = csSide;
    c.Side.emplace(slot, value);
  }
}

void TzefRowStore::SetRow(uint32_t slot, const Row &row)
{
  const size_t n = std::min(row.size(), FColumns.size());
  for (size_t i = 0; i < n; ++i)
    Set(slot, int(i), row[i]);
  // A short row overwrites the whole slot: columns it does not reach become Null instead of
  // keeping old values.
  for (size_t i = n; i < FColumns.size(); ++i)
    Set(slot, int(i), Variant::Null());
}

Variant TzefRowStore::Get(uint32_t slot, int column) const
{
  const Column &c = FColumns[size_t(column)];
  switch (c.State[slot]) {
  case csNull: return Variant::Null();
  case csEmpty: return Variant();
  case csValue: return Decode(c, c.Data[slot]);
  default: return c.Side.at(slot);
  }
}

void TzefRowStore::GetRow(uint32_t slot, Row &row) const
{
  row.resize(FColumns.size());
  for (size_t i = 0; i < FColumns.size(); ++i)
    row[i] = Get(slot, int(i));
}

bool TzefRowStore::IsBlank(uint32_t slot, int column) const
{
  const uint8_t s = FColumns[size_t(column)].State[slot];
  return s == csNull || s == csEmpty;
}

int TzefRowStore::Compare(int column, uint32_t a, uint32_t b, bool caseInsensitive) const
{
  const Column &c = FColumns[size_t(column)];
  const uint8_t sa = c.State[a], sb = c.State[b];
  if (sa == csValue && sb == csValue) {
    const uint64_t x = c.Data[a], y = c.Data[b];
    switch (c.K) {
    case Kind::Integer:
    case Kind::Money: return Order(int64_t(x), int64_t(y));
    case Kind::Floating:
    case Kind::Date: return Order(Real(x), Real(y));
    case Kind::Text:
      // Decimals (varFMTBcd) are held as text too but must not sort as text, where "10" comes
      // before "9"; they go on to the comparison by value below.
      if (Variant::IsStrType(c.Type))
        return ZefCompareTexts(TextOf(x), TextOf(y), caseInsensitive);
      break;
    default: break;
    }
  }
  return ZefCompareValues(Get(a, column), Get(b, column), caseInsensitive);
}

// Blocks count at full size, used or not. A side value is estimated at a Variant plus 32 bytes,
// without any text it holds.
size_t TzefRowStore::MemoryUsed() const
{
  size_t n = 0;
  for (const Column &c : FColumns)
    n += c.State.capacity() + c.Data.capacity() * sizeof(uint64_t) + c.Recent.capacity() * sizeof(Column::RecentText) +
         c.Side.size() * (sizeof(Variant) + 32);
  for (uint32_t s : FBlockSizes)
    n += size_t(s) * sizeof(char16_t);
  return n;
}

int ZefCompareValues(const Variant &a, const Variant &b, bool caseInsensitive)
{
  const bool an = a.IsNull() || a.IsEmpty(), bn = b.IsNull() || b.IsEmpty();
  // Null and Empty rank as equal to each other and before every other value.
  if (an || bn)
    return an == bn ? 0 : (an ? -1 : 1);
  if (a.IsStr() && b.IsStr())
    return ZefCompareTexts(a.AsString(), b.AsString(), caseInsensitive);
  try {
    return Variant::Compare(a, b);
  } catch (const Exception &) {
    // Types that cannot be compared are ordered by their texts, character by character; the
    // collation and caseInsensitive play no part here.
    return QString::compare(a.AsString(), b.AsString());
  }
}

} // namespace zef
