/*
 * Runs SQL on a Firebird server or embedded engine through the client library's object interface.
 * A public call picks its transaction with FB(), opens it if needed and goes through Run, which
 * traces and classifies errors, to RunStatement, which finds or prepares the statement, fills its
 * input message, executes it and reads the rows. Prepared statements are cached per connection,
 * emptied by DDL and released before the attachment is detached. A call that opened the
 * transaction itself also ends it after a failure. Errors of the library arrive as FbException and
 * leave as EzefFirebirdException.
 */
#include "zeffirebirdcontroller.h"
#include "zefmonitor.h"

#include "zefcontrollerschematarget.h"
#include "zefdatabasescriptparser.h"

#include "zef/common/sysutils.h"
#include "zefsqlparams.h"
#include "zefsqltokenizer.h"

#include <firebird/Interface.h>
#include <ibase.h>
#include <iberror.h>

#include <QRegularExpression>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <unordered_map>

using namespace Firebird;

namespace zef {

namespace {

// Asked for once per process; the initialisation of a local static is guarded by the language, so
// threads may arrive here together.
IMaster *Master()
{
  static IMaster *master = fb_get_master_interface();
  return master;
}

IUtil *Util()
{
  static IUtil *util = Master()->getUtilInterface();
  return util;
}

// An INSERT (or UPDATE OR INSERT) of one VALUES row changes exactly one row whenever it
// runs without an error, so its count needs no question to the server per execution.
bool WritesOneRow(const QString &sql, unsigned type)
{
  // For the other statement types the affected rows are asked from the server after the execution.
  if (type != isc_info_sql_stmt_insert)
    return false;
  using TT = TzefSQLTokenType;
  TzefSQLTokenizer tz;
  tz.SetDisabledTokenTypes({TT::sttWhiteSpace, TT::sttSingleLineComment, TT::sttBlockComment, TT::sttNewLine, TT::sttTAB});
  tz.SetSQL(sql);
  // Only words outside parentheses count. In "insert into T (A) values ((select max(A) from T))"
  // the SELECT stands at depth 2 and is passed over, while VALUES stands at depth 0.
  int depth = 0;
  bool values = false;
  for (int i = 0; i < tz.Count(); ++i) {
    const TzefSQLToken *t = tz.Token(i);
    if (t->TokenType() == TT::sttOpenParens)
      ++depth;
    else if (t->TokenType() == TT::sttCloseParens)
      --depth;
    else if (depth == 0 && t->TokenType() == TT::sttOtherNode) {
      const QString up = t->Value().toUpper();
      if (up == u"SELECT")
        return false; // INSERT ... SELECT writes as many rows as it selects
      values = values || up == u"VALUES";
    }
  }
  return values;
}

// Set when this thread's pool below is gone: a connection closed later in the thread's exit
// (a static or thread-local owner destroyed after the pool) still needs status objects. A
// flag of a trivial type stays readable through the whole exit.
thread_local bool tStatusPoolGone = false;

// Status objects a thread has finished with. A statement run row after row needs one per
// execution; taking it from the client library costs an allocation and a free every time.
struct StatusPool
{
  std::vector<IStatus *> Free;
  ~StatusPool()
  {
    // The flag goes up before the list is emptied: from here on GiveStatus disposes of an object
    // itself instead of putting it into a pool that is going away.
    tStatusPoolGone = true;
    for (IStatus *s : Free)
      s->dispose();
    Free.clear();
  }
  IStatus *Take()
  {
    if (Free.empty())
      return Master()->getStatus();
    IStatus *s = Free.back();
    Free.pop_back();
    return s;
  }
  void Give(IStatus *s)
  {
    // Keeps at most eight spare objects per thread, enough for nested scopes; what comes beyond
    // that is freed.
    if (Free.size() >= 8) {
      s->dispose();
      return;
    }
    if (s->getState() != 0)
      s->init(); // no error or warning of the last use may show in the next
    Free.push_back(s);
  }
};

// One pool per thread, so taking and giving need no lock.
thread_local StatusPool tStatusPool;

IStatus *TakeStatus()
{
  return tStatusPoolGone ? Master()->getStatus() : tStatusPool.Take();
}

void GiveStatus(IStatus *s)
{
  if (tStatusPoolGone)
    s->dispose();
  else
    tStatusPool.Give(s);
}

// A status object with the throwing wrapper, for one scope. Nested scopes each get their
// own; an error that escapes has been copied into its exception already.
struct Status
{
  // Raw has to stand before W: members are initialised in the order of their declaration, and the
  // wrapper is built on Raw.
  IStatus *Raw;
  ThrowStatusWrapper W;
  Status() : Raw(TakeStatus()), W(Raw) {}
  ~Status() { GiveStatus(Raw); }
  Status(const Status &) = delete;
  Status &operator=(const Status &) = delete;
  // Lets "&st" be written where the interface wants the wrapper. It also means that the address of
  // a Status object itself cannot be had with a plain "&".
  ThrowStatusWrapper *operator&() { return &W; }
};

// Builds the exception from three sources: the message from the library's formatter, the error
// codes from the status vector, and the details that only the message text carries. The status is
// read and stays with its owner.
EzefFirebirdException FromStatus(const IStatus *status)
{
  char buf[4096];
  Util()->formatStatus(buf, sizeof(buf), const_cast<IStatus *>(status));
  EzefFirebirdException e(QString::fromUtf8(buf));
  const intptr_t *p = status->getErrors();
  // The vector is a row of tags with their arguments, closed by isc_arg_end. A counted string
  // takes two slots after its tag, length and pointer; the other tags take one. A wrong step here
  // would read an argument as a tag.
  while (p && *p != isc_arg_end) {
    const intptr_t tag = *p++;
    switch (tag) {
    case isc_arg_gds:
      e.Codes.push_back(*p);
      // The other transaction's number follows its code as the next pair: p[0] is the code, p[1]
      // the number tag, p[2] the number itself.
      if (*p == isc_concurrent_transaction && p[1] == isc_arg_number)
        e.ConcurrentTransaction = int64_t(p[2]);
      ++p;
      break;
    case isc_arg_cstring: p += 2; break;
    default: ++p; break;
    }
  }
  // The number did not come as an argument: it is taken from the English message text, and stays 0
  // if that does not hold it either.
  if (e.ConcurrentTransaction == 0) {
    static const QRegularExpression re(QStringLiteral("concurrent transaction number is (\\d+)"));
    const auto m = re.match(e.Message());
    if (m.hasMatch())
      e.ConcurrentTransaction = m.captured(1).toLongLong();
  }
  e.SQLCode = int(isc_sqlcode(reinterpret_cast<const ISC_STATUS *>(status->getErrors())));
  if (e.HasCode(isc_except) || e.HasCode(isc_except2)) {
    // "exception N" / "-NAME" / "-text" / "-At ..."
    const QStringList lines = e.Message().split(u'\n');
    // The lines "exception 7", "-E_LIMIT" and "-Too many rows" give the name "E_LIMIT" and the
    // text "Too many rows". If the third line begins with "-At " it tells a position in the code
    // and not a text, and ExceptionText stays empty.
    for (int i = 0; i + 1 < lines.size(); ++i)
      if (lines[i].startsWith(QStringLiteral("exception "))) {
        e.ExceptionName = lines[i + 1].mid(lines[i + 1].startsWith(u'-') ? 1 : 0).trimmed();
        if (i + 2 < lines.size() && !lines[i + 2].startsWith(QStringLiteral("-At ")))
          e.ExceptionText = lines[i + 2].mid(lines[i + 2].startsWith(u'-') ? 1 : 0);
        break;
      }
  }
  return e;
}

// Turns the library's exception into the program's own and adds the place given by the caller,
// which the guard macro fills with its own file and line.
[[noreturn]] void RaiseFb(const FbException &fe, const char *file, int line)
{
  EzefFirebirdException e = FromStatus(fe.getStatus());
  e.SetLocation(file, line);
  throw e;
}

// BEGIN opens a try block that END closes, so both belong into the same function, and a variable
// declared between them is gone after END. Results that are returned afterwards must be declared
// before BEGIN.
#define FB_GUARD_BEGIN try {
#define FB_GUARD_END                                                                                                   \
  }                                                                                                                    \
  catch (const FbException &fbe) { RaiseFb(fbe, __FILE__, __LINE__); }

constexpr int kDateOffset = 15018; // days from 1858-11-17 (Firebird's day 0) to 1899-12-30

// Splits a date into whole days and a fraction counted in ten-thousandths of a second: 0.5 becomes
// 432000000. The fraction counts forwards from midnight even for days before 1899-12-30, hence
// fabs: -1.25 is day -1 at 06:00.
void ToIsc(TDateTime dt, ISC_DATE &date, ISC_TIME &time)
{
  const double v = dt.Value();
  const double days = std::trunc(v);
  double frac = std::fabs(v - days);
  long long units = frac == 0 ? 0 : std::llround(frac * 864000000.0); // a date alone is the usual case
  long long d = (long long)days;
  if (units >= 864000000LL) {
    units -= 864000000LL;
    d += v < 0 ? -1 : 1;
  }
  date = ISC_DATE(d + kDateOffset);
  time = ISC_TIME(units);
}

// The way back from ToIsc. For a negative day the time is subtracted, because the fraction grows
// away from zero: day -1 at 06:00 becomes -1.25.
TDateTime FromIsc(ISC_DATE date, ISC_TIME time)
{
  const double d = double(int64_t(date) - kDateOffset);
  const double t = double(time) / 864000000.0;
  return TDateTime(d >= 0 ? d + t : d - t);
}

// Ten to the power of n, for n up to 18; the next power no longer fits 64 bits. Zero or a negative
// n gives 1.
int64_t Pow10(int n)
{
  int64_t r = 1;
  while (n-- > 0)
    r *= 10;
  return r;
}

// An exact decimal text ("-12.345") as an integer of `scale` decimals, half away from zero.
bool DecimalTextToScaled(QString text, int scale, int64_t &out)
{
  text = text.trimmed();
  // A comma is taken as the decimal separator too, so a text with thousands separators does not
  // match the pattern below.
  text.replace(u',', u'.');
  static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
  const auto m = re.match(text);
  // The pattern alone would let an empty text, a lone sign or a lone point pass; at least one
  // digit is asked for on either side.
  if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
    return false;
  QString frac = m.captured(3);
  bool roundUp = false;
  // "12.345" at scale 2 has the fraction "345": the digit at index 2 is 5, so roundUp is set, the
  // digits become "1234" and the result is 1235.
  if (frac.size() > scale) {
    roundUp = frac[scale] >= u'5';
    frac.truncate(scale);
  }
  while (frac.size() < scale)
    frac += u'0';
  bool ok = true;
  const QString digits = (m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2)) + frac;
  int64_t v = digits.toLongLong(&ok);
  // A number that does not fit 64 bits is refused here and not wrapped around.
  if (!ok)
    return false;
  if (roundUp)
    ++v;
  // The sign comes last, so rounding goes away from zero on both sides: "-12.345" at scale 2 gives
  // -1235.
  out = m.captured(1) == QStringLiteral("-") ? -v : v;
  return true;
}

// The reverse of DecimalTextToScaled. The scale here is a count of decimals, so callers holding
// Firebird's negative scale pass it with the sign turned.
QString ScaledToDecimalText(int64_t v, int scale)
{
  const bool neg = v < 0;
  QString digits = QString::number(neg ? -(v + 1) + 1ULL : uint64_t(v)); // safe for INT64_MIN
  if (neg && v == INT64_MIN)
    digits = QStringLiteral("9223372036854775808");
  // Pads until one digit stands before the point: 5 at scale 3 becomes "0005" and then "0.005".
  while (digits.size() <= scale)
    digits.prepend(u'0');
  QString s = scale > 0 ? digits.left(digits.size() - scale) + u'.' + digits.right(scale) : digits;
  return neg ? u'-' + s : s;
}

// A column or parameter as the message metadata describes it. Offset and NullOffset are byte
// positions in the message buffer. Scale is Firebird's own, zero or negative: -2 means two
// decimals.
struct Col
{
  unsigned Type = 0, SubType = 0, Length = 0, Offset = 0, NullOffset = 0, CharSet = 0;
  int Scale = 0;
  bool Nullable = true;
  QString Name, Relation, Field;
};

// Copies the description out of the metadata once, so that reading and writing rows needs no
// interface call per column. Null metadata gives an empty list.
std::vector<Col> Describe(IMessageMetadata *meta)
{
  std::vector<Col> cols;
  if (!meta)
    return cols;
  Status st;
  FB_GUARD_BEGIN
  const unsigned n = meta->getCount(&st);
  cols.resize(n);
  for (unsigned i = 0; i < n; ++i) {
    Col &c = cols[i];
    // The lowest bit of the type only says that nulls are allowed. It is cleared so that Type
    // compares equal to the SQL_ constants.
    c.Type = meta->getType(&st, i) & ~1u;
    c.SubType = unsigned(meta->getSubType(&st, i));
    c.Length = meta->getLength(&st, i);
    c.Scale = meta->getScale(&st, i);
    c.CharSet = meta->getCharSet(&st, i);
    c.Offset = meta->getOffset(&st, i);
    c.NullOffset = meta->getNullOffset(&st, i);
    c.Nullable = meta->isNullable(&st, i);
    c.Name = QString::fromUtf8(meta->getAlias(&st, i));
    if (c.Name.isEmpty())
      c.Name = QString::fromUtf8(meta->getField(&st, i));
    c.Relation = QString::fromUtf8(meta->getRelation(&st, i));
    c.Field = QString::fromUtf8(meta->getField(&st, i));
  }
  FB_GUARD_END
  return cols;
}

constexpr unsigned kOctets = 1;
constexpr unsigned kUtf8 = 4;

TzefResultColumn ToResultColumn(const Col &c, bool doubleAsCurrency)
{
  TzefResultColumn r;
  r.Name = c.Name;
  r.Required = !c.Nullable;
  // Firebird gives the scale as a negative exponent, the result column wants the count of
  // decimals: -2 becomes 2.
  r.Scale = -c.Scale;
  if (!c.Relation.isEmpty() && !c.Field.isEmpty())
    r.Origin = c.Relation + u'.' + c.Field;
  switch (c.Type) {
  case SQL_TEXT:
  case SQL_VARYING:
    // The low byte of CharSet is the character set and the rest the collation, hence the mask.
    // Text in the octets set is really binary and becomes a blob field.
    r.Type = (c.CharSet & 0xFF) == kOctets ? TzefFieldType::ftBlob : TzefFieldType::ftString;
    // Length counts bytes, and UTF8 reserves four for a character: 200 bytes give a size of 50.
    r.Size = int((c.CharSet & 0xFF) == kUtf8 ? c.Length / 4 : c.Length);
    break;
  case SQL_SHORT:
  case SQL_LONG:
  case SQL_INT64:
    // A scaled integer is an exact decimal. Up to four decimals fit Currency; finer ones get the
    // exact decimal type. ReadColumn draws the same line for the values.
    if (c.Scale == 0)
      r.Type = c.Type == SQL_SHORT ? TzefFieldType::ftSmallint
                                   : (c.Type == SQL_LONG ? TzefFieldType::ftInteger : TzefFieldType::ftLargeint);
    else
      r.Type = c.Scale >= -4 ? TzefFieldType::ftCurrency : TzefFieldType::ftFMTBcd;
    // The count of digits that fit the integer type whatever they are: 9999 fits a SMALLINT, 99999
    // does not.
    r.Precision = c.Type == SQL_SHORT ? 4 : (c.Type == SQL_LONG ? 9 : 18);
    break;
  case SQL_FLOAT:
  case SQL_DOUBLE:
  case SQL_D_FLOAT: r.Type = doubleAsCurrency ? TzefFieldType::ftCurrency : TzefFieldType::ftFloat; break;
  case SQL_TIMESTAMP: r.Type = TzefFieldType::ftDateTime; break;
  case SQL_TYPE_DATE: r.Type = TzefFieldType::ftDate; break;
  case SQL_TYPE_TIME: r.Type = TzefFieldType::ftTime; break;
  case SQL_BOOLEAN: r.Type = TzefFieldType::ftBoolean; break;
  case SQL_BLOB: r.Type = c.SubType == 1 ? TzefFieldType::ftMemo : TzefFieldType::ftBlob; break;
  default: r.Type = TzefFieldType::ftUnknown; break;
  }
  return r;
}

QByteArray ReadBlob(IAttachment *att, ITransaction *tra, ISC_QUAD *id)
{
  QByteArray out;
  Status st;
  FB_GUARD_BEGIN
  IBlob *blob = att->openBlob(&st, tra, id, 0, nullptr);
  try {
    char buf[32768];
    for (;;) {
      unsigned len = 0;
      const int rc = blob->getSegment(&st, sizeof(buf), buf, &len);
      // RESULT_SEGMENT says that the segment was longer than the buffer and goes on with the next
      // call. Both results carry data; any other ends the loop.
      if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
        out.append(buf, int(len));
      else
        break;
    }
    blob->close(&st);
  } catch (...) {
    // A successful close has already given the handle back. When an exception comes first the
    // handle is still held, so it is released here. The cursors and attachments below follow the
    // same pattern.
    blob->release();
    throw;
  }
  FB_GUARD_END
  return out;
}

// Creates a new BLOB in the given transaction and puts its id into *id; that id is what a
// parameter carries. Empty data writes no segment and leaves an empty BLOB.
void WriteBlob(IAttachment *att, ITransaction *tra, ISC_QUAD *id, const QByteArray &data)
{
  Status st;
  FB_GUARD_BEGIN
  IBlob *blob = att->createBlob(&st, tra, id, 0, nullptr);
  try {
    // A segment's length has only 16 bits, so the data goes in pieces: 70000 bytes are written as
    // 32768, 32768 and 4464.
    for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
      const qsizetype n = std::min<qsizetype>(32768, data.size() - pos);
      blob->putSegment(&st, unsigned(n), data.constData() + pos);
    }
    blob->close(&st);
  } catch (...) {
    blob->release();
    throw;
  }
  FB_GUARD_END
}

Variant ReadColumn(const Col &c, const unsigned char *buf, IAttachment *att, ITransaction *tra, bool doubleAsCurrency)
{
  // The indicator is a two-byte integer of its own in the message. When it is not zero the
  // column's data bytes mean nothing and are left unread.
  if (*reinterpret_cast<const short *>(buf + c.NullOffset))
    return Variant::Null();
  const unsigned char *p = buf + c.Offset;
  auto scaled = [&](int64_t v) -> Variant {
    if (c.Scale == 0) {
      if (c.Type == SQL_SHORT)
        return Variant(int16_t(v));
      if (c.Type == SQL_LONG)
        return Variant(int32_t(v));
      return Variant(v);
    }
    if (c.Scale >= -4) {
      // Lifts the number to Currency's four decimals: 12345 at scale -2 is 123.45, mul is 100 and
      // the raw value 1234500. The limits are checked before multiplying; a number that would
      // overflow goes on as exact decimal text below.
      const int64_t mul = Pow10(4 + c.Scale);
      if (v <= INT64_MAX / mul && v >= INT64_MIN / mul)
        return Variant(Currency::FromRaw(v * mul));
    }
    return Variant::FromFMTBcd(ScaledToDecimalText(v, -c.Scale));
  };
  switch (c.Type) {
  case SQL_TEXT: {
    const QByteArray raw(reinterpret_cast<const char *>(p), int(c.Length));
    if ((c.CharSet & 0xFF) == kOctets)
      return Variant(raw);
    QString s = QString::fromUtf8(raw);
    // A CHAR comes filled up with blanks to its full length. They are taken off, so blanks that
    // were stored at the end on purpose cannot be told apart and go too.
    qsizetype e = s.size();
    while (e > 0 && s[e - 1] == u' ')
      --e;
    s.truncate(e);
    return Variant(s);
  }
  case SQL_VARYING: {
    // A VARCHAR is a two-byte length followed by the text; only that many of the reserved bytes
    // are valid.
    const unsigned short len = *reinterpret_cast<const unsigned short *>(p);
    const QByteArray raw(reinterpret_cast<const char *>(p + 2), len);
    if ((c.CharSet & 0xFF) == kOctets)
      return Variant(raw);
    return Variant(QString::fromUtf8(raw));
  }
  case SQL_SHORT: return scaled(*reinterpret_cast<const int16_t *>(p));
  case SQL_LONG: return scaled(*reinterpret_cast<const int32_t *>(p));
  case SQL_INT64: return scaled(*reinterpret_cast<const int64_t *>(p));
  case SQL_FLOAT:
  case SQL_DOUBLE:
  case SQL_D_FLOAT: {
    const double d = c.Type == SQL_FLOAT ? double(*reinterpret_cast<const float *>(p)) : *reinterpret_cast<const double *>(p);
    // Currency holds a 64-bit number of ten-thousandths, which ends near 9.22e14. Larger values,
    // infinities and NaN stay double even where the column was announced as Currency.
    if (doubleAsCurrency && std::isfinite(d) && std::fabs(d) < 9.2e14)
      return Variant(Currency::FromDouble(d));
    return Variant(d);
  }
  case SQL_TIMESTAMP: {
    const auto *ts = reinterpret_cast<const ISC_TIMESTAMP *>(p);
    return Variant(FromIsc(ts->timestamp_date, ts->timestamp_time));
  }
  case SQL_TYPE_DATE: return Variant(FromIsc(*reinterpret_cast<const ISC_DATE *>(p), 0));
  // A time alone is a fraction of a day: noon is 432000000 units and becomes 0.5.
  case SQL_TYPE_TIME: return Variant(TDateTime(double(*reinterpret_cast<const ISC_TIME *>(p)) / 864000000.0));
  case SQL_BOOLEAN: return Variant(*p != 0);
  case SQL_BLOB: {
    // The row holds only the BLOB's id. The contents are fetched here, in the transaction that
    // read the row, so each BLOB column costs further calls for every row. The id is copied
    // because opening takes a pointer to a changeable one.
    ISC_QUAD id = *reinterpret_cast<const ISC_QUAD *>(p);
    const QByteArray data = ReadBlob(att, tra, &id);
    if (c.SubType == 1)
      return Variant(QString::fromUtf8(data));
    return Variant(data);
  }
  default: return Variant::Null();
  }
}

// Empty text reaches the database as Null, from a statement's parameters and a data set's
// posted fields alike, so rows without a value (a firm without a tax number) never collide
// on a unique index.
bool BindsAsNull(const Variant &v)
{
  return v.IsNull() || v.IsEmpty() || (v.IsStr() && v.AsString().isEmpty());
}

// A list's values by reference, for the paths that bind by reference.
struct ValueRefList
{
  // Only pointers are kept, so the list given to the constructor must outlive this object. Up to
  // 16 of them need no allocation.
  QVarLengthArray<const Variant *, 16> Refs;
  explicit ValueRefList(const QList<Variant> &values)
  {
    Refs.reserve(values.size());
    for (const Variant &v : values)
      Refs.push_back(&v);
  }
  operator TzefValueRefs() const { return TzefValueRefs(Refs.data(), size_t(Refs.size())); }
};

// Gives the text that is sent for a text, untyped or text BLOB parameter. Numbers and dates are
// written in the invariant form and not in the user's format, so the server gets a decimal point
// and the order year, month, day whatever the settings are.
QByteArray TextBytes(const Variant &v)
{
  if (v.IsBytes())
    return v.AsBytes();
  switch (v.Type()) {
  case varBoolean: return v.AsBoolean() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
  case varCurrency: return v.AsCurrency().ToString(u'.').toUtf8();
  case varFMTBcd: return v.FMTBcdText().toUtf8();
  case varSingle:
  case varDouble: return FloatToStr(v.AsExtended(), TFormatSettings::Invariant()).toUtf8();
  case varDate:
  case varSQLTimeStamp:
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), v.AsDateTime(), TFormatSettings::Invariant()).toUtf8();
  default: return v.AsString().toUtf8();
  }
}

TDateTime ParamDateTime(const Variant &v)
{
  if (v.IsStr()) {
    TDateTime dt;
    // The invariant form is tried before the user's own, which decides for a text that both could
    // read. If neither fits, the Variant's own conversion has the last word.
    if (TryStrToDateTime(v.AsString(), dt, TFormatSettings::Invariant()) || TryStrToDateTime(v.AsString(), dt))
      return dt;
  }
  return v.AsDateTime();
}

// Gives the integer that a column with this many decimals stores: 12.5 at two decimals is 1250.
// Callers pass the column's scale with its sign turned.
int64_t ParamScaled(const Variant &v, int decimals)
{
  switch (v.Type()) {
  case varBoolean: return (v.AsBoolean() ? 1 : 0) * Pow10(decimals);
  case varCurrency: {
    const int64_t raw = v.AsCurrency().Raw();
    if (decimals == 4)
      return raw;
    if (decimals > 4)
      return raw * Pow10(decimals - 4);
    // Fewer than four decimals: divide and round half away from zero. 1.2350 is held as 12350; for
    // two decimals div is 100, q is 123, r is 50, and since 2 * 50 reaches 100 the result is 124.
    const int64_t div = Pow10(4 - decimals);
    const int64_t q = raw / div, r = raw % div;
    return q + (2 * std::abs(r) >= div ? (raw < 0 ? -1 : 1) : 0);
  }
  case varSingle:
  case varDouble:
  case varDate: return int64_t(std::llround(v.AsExtended() * (long double)Pow10(decimals)));
  default:
    if (v.IsOrdinal())
      return v.AsInt64() * Pow10(decimals);
    {
      int64_t out = 0;
      // Text and exact decimals are scaled digit by digit and not through a double, so 0.1 stays
      // exactly 0.1. What is not a number raises EConvertError.
      const QString text = v.Type() == varFMTBcd ? v.FMTBcdText() : v.AsString();
      if (DecimalTextToScaled(text, decimals, out))
        return out;
      ZEF_RAISE(EConvertError, QStringLiteral("'%1' is not a valid number").arg(text));
    }
  }
}

// A scaled integer into a SMALLINT, INTEGER or BIGINT parameter (by its type).
void WriteScaled(unsigned char *p, unsigned type, int64_t x)
{
  // The bytes are copied, which does not require p to be aligned for the number's type. The width
  // follows the parameter type: 2, 4 or 8 bytes.
  if (type == SQL_SHORT) {
    const int16_t y = int16_t(x);
    std::memcpy(p, &y, 2);
  } else if (type == SQL_LONG) {
    const int32_t y = int32_t(x);
    std::memcpy(p, &y, 4);
  } else {
    std::memcpy(p, &x, 8);
  }
}

// A date and time into a TIMESTAMP, DATE or TIME parameter (by its type).
void WriteDateTime(unsigned char *p, unsigned type, TDateTime dt)
{
  ISC_DATE d;
  ISC_TIME t;
  // A TIME takes only the fraction of the day. fabs keeps it positive for days before 1899-12-30,
  // whose fraction also counts forwards from midnight.
  if (type == SQL_TYPE_TIME) {
    ToIsc(TDateTime(std::fabs(dt.Value() - std::trunc(dt.Value()))), d, t);
    std::memcpy(p, &t, sizeof t);
    return;
  }
  ToIsc(dt, d, t);
  // A DATE takes the day alone; the time of the value is dropped.
  if (type == SQL_TYPE_DATE) {
    std::memcpy(p, &d, sizeof d);
    return;
  }
  ISC_TIMESTAMP ts;
  ts.timestamp_date = d;
  ts.timestamp_time = t;
  std::memcpy(p, &ts, sizeof ts);
}

} // namespace

// ---- statement cache -----------------------------------------------------------

struct TzefFBConnection::Impl
{
  // A prepared statement with its metadata and message buffers, kept from one execution to the
  // next. There is no destructor for the handles: the owner has to call Release(), and do it while
  // the attachment still lives.
  struct Prepared
  {
    IStatement *Stmt = nullptr;
    IMessageMetadata *In = nullptr;
    IMessageMetadata *Out = nullptr;
    std::vector<Col> InCols, OutCols;
    // In the order of the markers. A statement sent directly, without parsing, has none.
    QStringList Names; // per marker
    unsigned Type = 0;
    bool OneRow = false; // see WritesOneRow
    // The caller's parameter names of the last execution and, per marker, the index of
    // the value bound to it (-1: none): a statement run row after row binds by them.
    QStringList BoundNames;
    std::vector<int> BoundIndex;
    int BoundUnknown = -1; // the first of those names no marker has (-1: none)
    std::vector<unsigned char> InBuf, OutBuf;
    // Clears the pointers after releasing, so a second call does nothing.
    void Release()
    {
      if (In)
        In->release();
      if (Out)
        Out->release();
      if (Stmt)
        Stmt->release();
      In = Out = nullptr;
      Stmt = nullptr;
    }
  };
  // Keyed by the SQL as the caller wrote it, with its parameter names. The statements are held by
  // pointer, so their addresses, one of which Last keeps, survive a rehash of the map.
  std::unordered_map<QString, std::unique_ptr<Prepared>> Statements;
  // The status object the connection's statements use (see StatementStatus).
  IStatus *Status = nullptr;
  bool StatusTaken = false;
  // Only the status object goes here. The statement handles are released by Clear(), which Close()
  // calls before it detaches.
  ~Impl()
  {
    if (Status)
      Status->dispose();
  }
  // The statement found last and its text (sharing the caller's string): a statement run
  // row after row is found again without hashing and comparing its text every time.
  QString LastSql;
  Prepared *Last = nullptr;

  Prepared *Find(const QString &sql)
  {
    const auto &a = sql.data_ptr(), &b = LastSql.data_ptr();
    // The same buffer, from the same position and of the same length, is the same text:
    // a buffer shared with LastSql cannot change under it, nor may the static text of a
    // literal.
    if (Last && a.data() == b.data() && a.size == b.size && (a.isSharedWith(b) || (!a.isMutable() && !b.isMutable())))
      return Last;
    auto it = Statements.find(sql);
    if (it == Statements.end())
      return nullptr;
    // Keeps the caller's string and not the map's key, so the next call with the same string
    // object matches by its buffer above.
    Remember(sql, it->second.get());
    return Last;
  }
  void Remember(const QString &sql, Prepared *p)
  {
    LastSql = sql;
    Last = p;
  }
  // Drops the statement of this text, if cached: its next use prepares it anew.
  void Forget(const QString &sql)
  {
    auto it = Statements.find(sql);
    if (it == Statements.end())
      return;
    // The shortcut is dropped before the erase; otherwise Last would point at a statement that no
    // longer exists.
    if (Last == it->second.get()) {
      Last = nullptr;
      LastSql.clear();
    }
    it->second->Release();
    Statements.erase(it);
  }
  void Clear()
  {
    Last = nullptr;
    LastSql.clear();
    for (auto &kv : Statements)
      kv.second->Release();
    Statements.clear();
  }
};

void TzefFBConnection::ClearStatementCache() { FImpl->Clear(); }

namespace {

// The status of one statement: the connection's own, so that a statement run row after
// row does not take one from the thread's pool every time. The statements of a connection
// run one at a time; one that should run while another holds the status takes one from
// the pool.
struct StatementStatus
{
  // Has to stand before Raw: Pick sets it while Raw is being initialised, and a default
  // initialiser running after that would overwrite it.
  bool *Taken = nullptr; // the connection's flag while its status is in use here
  IStatus *Raw;
  ThrowStatusWrapper W;
  explicit StatementStatus(TzefFBConnection::Impl &c) : Raw(Pick(c, Taken)), W(Raw) {}
  ~StatementStatus()
  {
    // A null pointer means that the status came from the thread's pool, so it goes back there and
    // the connection's flag is left alone.
    if (!Taken) {
      GiveStatus(Raw);
      return;
    }
    if (Raw->getState() != 0)
      Raw->init(); // no error or warning of this statement may show in the next
    *Taken = false;
  }
  StatementStatus(const StatementStatus &) = delete;
  StatementStatus &operator=(const StatementStatus &) = delete;
  ThrowStatusWrapper *operator&() { return &W; }

  static IStatus *Pick(TzefFBConnection::Impl &c, bool *&taken)
  {
    if (c.StatusTaken)
      return TakeStatus();
    // The connection's status is made at the first statement and kept until the connection's Impl
    // is destroyed.
    if (!c.Status)
      c.Status = Master()->getStatus();
    c.StatusTaken = true;
    taken = &c.StatusTaken;
    return c.Status;
  }
};

} // namespace

// ---- transaction -----------------------------------------------------------------

TzefFBTransaction::TzefFBTransaction(QString name, TzefTransactionKind kind, TzefFBConnection *connection)
  : TzefTransaction(std::move(name), kind), FConnection(connection)
{
  switch (kind) {
  case TzefTransactionKind::tkWrite:
    // Read committed, record version, wait: a writer sees committed work of others and
    // waits for a locked row instead of failing at once.
    Params = {QStringLiteral("write"), QStringLiteral("read_committed"), QStringLiteral("rec_version"),
              QStringLiteral("wait")};
    break;
  case TzefTransactionKind::tkReadOnly:
    Params = {QStringLiteral("read"), QStringLiteral("read_committed"), QStringLiteral("rec_version")};
    break;
  // As the write kind, but waiting for a lock ends after 10 seconds. DefineWaitTransaction sets
  // the same list.
  case TzefTransactionKind::tkWait:
    Params = {QStringLiteral("write"), QStringLiteral("read_committed"), QStringLiteral("rec_version"),
              QStringLiteral("wait"), QStringLiteral("lock_timeout=10")};
    break;
  }
  // The connection must know its transactions: Close() detaches them, and its destructor clears
  // their pointer back to it.
  if (FConnection)
    FConnection->FTransactions.push_back(this);
}

TzefFBTransaction::~TzefFBTransaction()
{
  // Work still open is rolled back, not committed. Rollback() drops the handle itself when the
  // server refuses; it is still set in the handler below only when something earlier threw, such
  // as BeforeRollback.
  if (FHandle) {
    try {
      Rollback();
    } catch (...) {
      if (FHandle)
        FHandle->release();
      FHandle = nullptr;
    }
  }
  if (FConnection) {
    auto &v = FConnection->FTransactions;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
}

// The connection's Close() calls this for its transactions. It rolls back without the events and
// the trace of Rollback() and swallows the server's errors, because closing must get through even
// when the line is lost.
void TzefFBTransaction::Detach()
{
  if (FHandle) {
    Status st;
    try {
      FHandle->rollback(&st);
    } catch (const FbException &) {
      FHandle->release();
    }
    FHandle = nullptr;
  }
}

void TzefFBTransaction::Start()
{
  // Starting a running transaction does nothing, so a caller need not ask first.
  if (FHandle)
    return;
  if (!FConnection || !FConnection->Connected())
    ZEF_RAISE(EzefFirebirdException, QStringLiteral("Connection is not active"));
  Status st;
  FB_GUARD_BEGIN
  IXpbBuilder *tpb = Util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
  // The parameter builder is disposed of on both ways out, after the start and after an error.
  try {
    for (const QString &raw : Params) {
      // The names count without regard to case or blanks around them, and empty entries are
      // skipped. An unknown one raises before anything is started. "lock_timeout=10" has 13
      // characters before its number, hence mid(13).
      const QString p = raw.trimmed().toLower();
      if (p == u"write") tpb->insertTag(&st, isc_tpb_write);
      else if (p == u"read") tpb->insertTag(&st, isc_tpb_read);
      else if (p == u"read_committed") tpb->insertTag(&st, isc_tpb_read_committed);
      else if (p == u"rec_version") tpb->insertTag(&st, isc_tpb_rec_version);
      else if (p == u"no_rec_version") tpb->insertTag(&st, isc_tpb_no_rec_version);
      else if (p == u"concurrency") tpb->insertTag(&st, isc_tpb_concurrency);
      else if (p == u"consistency") tpb->insertTag(&st, isc_tpb_consistency);
      else if (p == u"wait") tpb->insertTag(&st, isc_tpb_wait);
      else if (p == u"nowait") tpb->insertTag(&st, isc_tpb_nowait);
      else if (p.startsWith(u"lock_timeout=")) tpb->insertInt(&st, isc_tpb_lock_timeout, p.mid(13).toInt());
      else if (!p.isEmpty())
        ZEF_RAISE(EzefFirebirdException, QStringLiteral("Unknown transaction parameter %1").arg(raw));
    }
    FHandle = FConnection->Attachment()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    FConnection->TraceEvent(TzefMonitorEventKind::ekConnTransact, QStringLiteral("TzefFBTransaction"), Name,
                            QStringLiteral("StartTransaction"));
  } catch (...) {
    tpb->dispose();
    throw;
  }
  tpb->dispose();
  FB_GUARD_END
}

void TzefFBTransaction::Commit()
{
  if (!FHandle)
    return;
  // Runs while the transaction is still open, so the handler can work in it; if it throws, nothing
  // is committed.
  if (BeforeCommit)
    BeforeCommit(*this);
  Status st;
  // FHandle is cleared only after the commit went through. When it fails the transaction still
  // counts as active, and the caller can roll it back.
  FB_GUARD_BEGIN
  FHandle->commit(&st);
  FB_GUARD_END
  FHandle = nullptr;
  FConnection->TraceEvent(TzefMonitorEventKind::ekConnTransact, QStringLiteral("TzefFBTransaction"), Name,
                          QStringLiteral("Commit"));
  if (AfterCommit)
    AfterCommit(*this);
}

void TzefFBTransaction::Rollback()
{
  if (!FHandle)
    return;
  if (BeforeRollback)
    BeforeRollback(*this);
  Status st;
  // Other than in Commit(), a failure drops the handle too, so the transaction counts as ended
  // either way. The error is still raised, without the trace and without AfterRollback.
  try {
    FHandle->rollback(&st);
  } catch (const FbException &fbe) {
    // A lost attachment cannot roll back; the server does it. Forget the handle.
    FHandle->release();
    FHandle = nullptr;
    RaiseFb(fbe, __FILE__, __LINE__);
  }
  FHandle = nullptr;
  FConnection->TraceEvent(TzefMonitorEventKind::ekConnTransact, QStringLiteral("TzefFBTransaction"), Name,
                          QStringLiteral("Rollback"));
  if (AfterRollback)
    AfterRollback(*this);
}

// Undoes the work but keeps the handle and the transaction open, so the caller can go on in it
// without Start(). Both rollback events run as they do for a full rollback.
void TzefFBTransaction::RollbackRetaining()
{
  if (!FHandle)
    return;
  if (BeforeRollback)
    BeforeRollback(*this);
  Status st;
  FB_GUARD_BEGIN
  FHandle->rollbackRetaining(&st);
  FB_GUARD_END
  if (AfterRollback)
    AfterRollback(*this);
}

// ---- connection -------------------------------------------------------------------

TzefFBConnection::TzefFBConnection() : FImpl(std::make_unique<Impl>())
{
  SetParam(QStringLiteral("DriverID"), QStringLiteral("FB"));
  SetParam(QStringLiteral("CharacterSet"), QStringLiteral("UTF8"));
  SetParam(QStringLiteral("SQLDialect"), QStringLiteral("3"));
}

TzefFBConnection::~TzefFBConnection()
{
  // A destructor must not let an exception out, and Close() may raise one.
  try {
    Close();
  } catch (...) {
  }
  // A transaction may outlive its connection. With the pointer cleared, its destructor does not
  // touch the list that is gone, and Start() raises.
  for (TzefFBTransaction *t : FTransactions)
    t->FConnection = nullptr;
}

// Names are compared without regard to case. A parameter that was not set and one set to an empty
// text give the same answer.
QString TzefFBConnection::Param(const QString &name) const
{
  for (const auto &p : FParams)
    if (p.first.compare(name, Qt::CaseInsensitive) == 0)
      return p.second;
  return QString();
}

// Replaces an existing entry, so a name stands in the list once, in the spelling used first.
void TzefFBConnection::SetParam(const QString &name, const QString &value)
{
  for (auto &p : FParams)
    if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
      p.second = value;
      return;
    }
  FParams.append({name, value});
}

// "srv", 3051 and "/db/a.fdb" give "srv/3051:/db/a.fdb"; a port of 0 or less takes the default.
// Without a host the bare path is returned, which Attach treats as a file for the embedded engine.
QString TzefFBConnection::BuildConnectString(const QString &host, int port, const QString &path)
{
  if (host.trimmed().isEmpty())
    return path;
  return host.trimmed() + u'/' + QString::number(port > 0 ? port : DefaultPort) + u':' + path;
}

QString TzefFBConnection::ConnectString() const
{
  return BuildConnectString(Param(QStringLiteral("Server")), Param(QStringLiteral("Port")).toInt(),
                            Param(QStringLiteral("Database")));
}

// Builds the parameter block and attaches to the database or creates it. FAttachment is set only
// when the call succeeds, so Connected() stays false after an error.
void TzefFBConnection::Attach(bool create)
{
  const QByteArray target = ConnectString().toUtf8();
  const bool embedded = Param(QStringLiteral("Server")).trimmed().isEmpty();
  Status st;
  FB_GUARD_BEGIN
  IXpbBuilder *dpb = Util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
  try {
    const QString user = Param(QStringLiteral("User_Name"));
    if (!user.isEmpty())
      dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
    const QByteArray password = Param(QStringLiteral("Password")).toUtf8();
    if (!password.isEmpty())
      dpb->insertBytes(&st, isc_dpb_password, password.constData(), unsigned(password.size()));
    QString charset = Param(QStringLiteral("CharacterSet"));
    if (charset.isEmpty())
      charset = QStringLiteral("UTF8");
    // The connection itself speaks UTF8 whatever CharacterSet says, because texts are written and
    // read as UTF-8 in this code. The parameter only chooses the default character set of a
    // database being created.
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    // The embedded engine for a file, the network for a server: never the other way round.
    QByteArray config = embedded ? QByteArrayLiteral("Providers=Engine12") : QByteArrayLiteral("Providers=Remote");
    const QString extra = Param(QStringLiteral("Config"));
    // Further settings follow the provider line, each on a line of its own.
    if (!extra.isEmpty())
      config += '\n' + extra.toUtf8();
    dpb->insertString(&st, isc_dpb_config, config.constData());
    if (create) {
      const int pageSize = Param(QStringLiteral("PageSize")).toInt();
      if (pageSize > 0)
        dpb->insertInt(&st, isc_dpb_page_size, pageSize);
      dpb->insertString(&st, isc_dpb_set_db_charset, charset.toUtf8().constData());
    }
    IProvider *prov = Master()->getDispatcher();
    // The provider is needed for this one call and is released whether it succeeds or throws; the
    // attachment does not depend on it.
    try {
      FAttachment = create ? prov->createDatabase(&st, target.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st))
                           : prov->attachDatabase(&st, target.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    } catch (...) {
      prov->release();
      throw;
    }
    prov->release();
  } catch (...) {
    dpb->dispose();
    throw;
  }
  dpb->dispose();
  FB_GUARD_END
}

void TzefFBConnection::Open()
{
  // An open connection stays as it is, even if its parameters have changed. To apply new ones it
  // must be closed first.
  if (FAttachment)
    return;
  const bool create = Param(QStringLiteral("OpenMode")).compare(QStringLiteral("Create"), Qt::CaseInsensitive) == 0;
  Attach(create);
  TraceEvent(TzefMonitorEventKind::ekConnConnect, QStringLiteral("TzefFBConnection"), ConnectString(),
             QStringLiteral("Connect"));
  // With DropDatabase set to "Yes" opening means dropping: the server drops a database through an
  // attachment to it. Afterwards the attachment is gone, so the connection ends up closed.
  if (Param(QStringLiteral("DropDatabase")).compare(QStringLiteral("Yes"), Qt::CaseInsensitive) == 0) {
    Status st;
    FB_GUARD_BEGIN
    FAttachment->dropDatabase(&st);
    FB_GUARD_END
    FAttachment = nullptr;
  }
}

void TzefFBConnection::Close()
{
  if (!FAttachment)
    return;
  // The order matters: transactions first, then the cached statements, then the attachment they
  // all live on. Uncommitted work is rolled back.
  for (TzefFBTransaction *t : FTransactions)
    t->Detach();
  FImpl->Clear();
  Status st;
  try {
    FAttachment->detach(&st);
  } catch (const FbException &) {
    FAttachment->release(); // a lost connection cannot detach cleanly
  }
  FAttachment = nullptr;
  TraceEvent(TzefMonitorEventKind::ekConnConnect, QStringLiteral("TzefFBConnection"), ConnectString(),
             QStringLiteral("Disconnect"));
}

// ---- controller --------------------------------------------------------------------

TzefFirebirdController::TzefFirebirdController(TzefFBConnection *connection)
{
  // Without a connection given the controller makes and owns one; a connection from outside is
  // used but not closed by the destructor.
  if (!connection) {
    FOwnConnection = std::make_unique<TzefFBConnection>();
    connection = FOwnConnection.get();
  }
  FConnection = connection;
  // The default transaction, used by the calls below that are given none.
  FOwnTransaction = std::make_unique<TzefFBTransaction>(QStringLiteral("tr_CONTROLLER"), TzefTransactionKind::tkWrite,
                                                        FConnection);
  FTransaction = FOwnTransaction.get();
}

TzefFirebirdController::~TzefFirebirdController()
{
  // The transaction goes first: its rollback needs the attachment, and its destructor takes it off
  // the connection's list.
  FOwnTransaction.reset();
  if (FOwnConnection) {
    try {
      FOwnConnection->Close();
    } catch (...) {
    }
  }
}

// The position is the numeric value of TzefDBDriverID. DriverName and GetDriverID both count on
// it, so an entry may not be moved alone.
static const char *const kDriverNames[] = {"", "DBX", "TDBX", "ODBC", "MSSQL", "MSAcc", "DB2", "MySQL", "Ora",
                                           "ASA", "ADS", "IB", "FB", "PG", "SQLite", "Nexus", "DS", "Infx"};

QString TzefFirebirdController::DriverName(TzefDBDriverID id) { return QString::fromLatin1(kDriverNames[int(id)]); }

TzefDBDriverID TzefFirebirdController::GetDriverID() const
{
  const QString name = FConnection->Param(QStringLiteral("DriverID"));
  if (name.isEmpty())
    return TzefDBDriverID::diUnknown;
  // Starts at 1 because the first entry is the empty name of the unknown driver.
  for (int i = 1; i < int(std::size(kDriverNames)); ++i)
    if (name.compare(QLatin1String(kDriverNames[i]), Qt::CaseInsensitive) == 0)
      return TzefDBDriverID(i);
  return TzefDBDriverID::diUnknown;
}

// Called where an operation is written for Firebird alone; raises with the operation's name when
// DriverID says something else.
void TzefFirebirdController::CheckDriver(const QString &operation) const
{
  const TzefDBDriverID id = GetDriverID();
  if (id != TzefDBDriverID::diFB)
    ZEF_RAISE(EzefFirebirdException,
              QStringLiteral("This functions %1 is not defined in current driver (%2)!").arg(operation, DriverName(id)));
}

// Gives the Firebird transaction to work in: the one passed, or the controller's own for null. A
// transaction of another kind raises, so callers need not check the result.
TzefFBTransaction *TzefFirebirdController::FB(TzefTransaction *transaction) const
{
  TzefTransaction *t = transaction ? transaction : FTransaction;
  // Called several times for every statement: the exact type is told by one comparison.
  if (t && typeid(*t) == typeid(TzefFBTransaction))
    return static_cast<TzefFBTransaction *>(t);
  auto *fb = dynamic_cast<TzefFBTransaction *>(t);
  if (!fb)
    ZEF_RAISE(EzefFirebirdException, QStringLiteral("Not a Firebird transaction"));
  return fb;
}

namespace {
// Takes out every quote character of both kinds, also those inside the text and not only a pair
// around it.
QString Unquote(const QString &s)
{
  QString out = s;
  out.remove(u'"').remove(u'\'');
  return out;
}
} // namespace

void TzefFirebirdController::ParseConnectParams(const QStringList &params, const QString &databaseKey,
                                                QString &database, QString &user, QString &password)
{
  // The list alternates between keyword and value, as in CONNECT, a name, USER, a name. Taking a
  // value moves i past it, so a value that looks like a keyword is not read as one. Words that are
  // not known are skipped.
  for (int i = 0; i < params.size(); ++i) {
    const QString key = params[i].toUpper();
    // A keyword at the end has no value and leaves its output as it was.
    if (i + 1 >= params.size())
      break;
    if (key == databaseKey)
      database = Unquote(params[++i]);
    else if (key == u"USER")
      user = Unquote(params[++i]);
    else if (key == u"PASSWORD")
      password = params[++i]; // passed on exactly as given
  }
}

void TzefFirebirdController::ConnectDatabase(const QStringList &params)
{
  QString db, user, password;
  ParseConnectParams(params, QStringLiteral("CONNECT"), db, user, password);
  // Close comes first because Open() does nothing on an open connection and the new parameters
  // would have no effect.
  FConnection->Close();
  FConnection->SetParam(QStringLiteral("Database"), db);
  FConnection->SetParam(QStringLiteral("User_Name"), user);
  FConnection->SetParam(QStringLiteral("Password"), password);
  FConnection->SetParam(QStringLiteral("SQLDialect"), QStringLiteral("3"));
  FConnection->Open();
}

void TzefFirebirdController::CreateDatabase(const QStringList &params)
{
  CheckDriver(QStringLiteral("CreateDatabase"));
  QString db, user, password, pageSize, charset, collation;
  for (int i = 0; i < params.size();) {
    const QString key = params[i].toUpper();
    // Gives an empty text past the end of the list, so the branches below need no bounds check of
    // their own.
    auto next = [&](int k) { return i + k < params.size() ? params[i + k] : QString(); };
    // The step differs by keyword: most take one value and move on by 2, PAGE_SIZE skips a word
    // before its value and moves by 3, and DEFAULT CHARACTER SET is three words with the value
    // behind them, so 4.
    if (key == u"DATABASE") { db = Unquote(next(1)); i += 2; }
    else if (key == u"USER") { user = Unquote(next(1)); i += 2; }
    else if (key == u"PASSWORD") { password = next(1); i += 2; }
    else if (key == u"PAGE_SIZE") { pageSize = Unquote(next(2)); i += 3; }
    else if (key == u"DEFAULT" && next(1).toUpper() == u"CHARACTER" && next(2).toUpper() == u"SET") {
      charset = Unquote(next(3));
      i += 4;
    } else if (key == u"COLLATION") { collation = Unquote(next(1)); i += 2; }
    else ++i;
  }
  FConnection->Close();
  // Makes the next Open() create the database. It has to be set back on the way out with and
  // without an error, or a later Open() would try to create again.
  FConnection->SetParam(QStringLiteral("OpenMode"), QStringLiteral("Create"));
  try {
    FConnection->SetParam(QStringLiteral("Database"), db);
    FConnection->SetParam(QStringLiteral("User_Name"), user);
    FConnection->SetParam(QStringLiteral("Password"), password);
    FConnection->SetParam(QStringLiteral("PageSize"), pageSize);
    FConnection->SetParam(QStringLiteral("SQLDialect"), QStringLiteral("3"));
    FConnection->SetParam(QStringLiteral("CharacterSet"), charset);
    FConnection->Open();
    if (!collation.isEmpty()) {
      // Both names become part of the SQL text, where a parameter cannot stand, so only plain
      // identifiers are let through.
      static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
      if (!ident.match(charset).hasMatch() || !ident.match(collation).hasMatch())
        ZEF_RAISE(EzefFirebirdException, QStringLiteral("Invalid character set or collation name"));
      DirectExecSQL(QStringLiteral("alter character set ") + charset + QStringLiteral(" set default collation ") + collation,
                    nullptr, TzefTransactionEnd::deCommit);
    }
  } catch (...) {
    FConnection->SetParam(QStringLiteral("OpenMode"), QStringLiteral("Open"));
    FConnection->SetParam(QStringLiteral("CharacterSet"), QStringLiteral("UTF8"));
    throw;
  }
  FConnection->SetParam(QStringLiteral("OpenMode"), QStringLiteral("Open"));
  FConnection->SetParam(QStringLiteral("CharacterSet"), QStringLiteral("UTF8"));
}

void TzefFirebirdController::DropDatabase(const QStringList &params)
{
  QString db, user, password;
  ParseConnectParams(params, QStringLiteral("DATABASE"), db, user, password);
  FConnection->Close();
  FConnection->SetParam(QStringLiteral("Database"), db);
  FConnection->SetParam(QStringLiteral("User_Name"), user);
  FConnection->SetParam(QStringLiteral("Password"), password);
  // Turns the next Open() into a drop. Both ways out set it back to "No"; left on, the next
  // connect would drop the database it opened.
  FConnection->SetParam(QStringLiteral("DropDatabase"), QStringLiteral("Yes"));
  try {
    FConnection->Open();
    FConnection->Close();
  } catch (...) {
    FConnection->SetParam(QStringLiteral("DropDatabase"), QStringLiteral("No"));
    throw;
  }
  FConnection->SetParam(QStringLiteral("DropDatabase"), QStringLiteral("No"));
}

bool TzefFirebirdController::IsConnectionActive(TzefTransaction *transaction) const
{
  // Uses the cast directly and not FB(), so a foreign transaction gives false here instead of an
  // exception.
  auto *fb = dynamic_cast<TzefFBTransaction *>(transaction ? transaction : FTransaction);
  return fb && fb->Connection() && fb->Connection()->Connected();
}

TDateTime TzefFirebirdController::GetServerTime()
{
  CheckDriver(QStringLiteral("GetServerTime"));
  // RDB$DATABASE has exactly one row, so with one field asked for ExecSQLResult gives the bare
  // value and not a list.
  const Variant v = ExecSQLResult(QStringLiteral("select current_timestamp as DATETIME from RDB$DATABASE"),
                                  QStringList{QStringLiteral("DATETIME")});
  return v.AsDateTime();
}

bool TzefFirebirdController::IsTransactionActive(TzefTransaction *transaction) const
{
  return (transaction ? transaction : FTransaction)->Active();
}

// True only when this call opened the transaction. The statement calls keep the answer as
// "started" and end the transaction only then, so the caller's own work is left to the caller. A
// start that failed gives false as well.
bool TzefFirebirdController::StartTransaction(TzefTransaction *transaction)
{
  TzefFBTransaction *t = FB(transaction);
  if (t->Active())
    return false;
  try {
    t->Start();
  } catch (const Exception &) {
    // The statement then runs and reports what is wrong.
    return false;
  }
  return true;
}

void TzefFirebirdController::CommitTransaction(TzefTransaction *transaction, bool close)
{
  TzefFBTransaction *t = FB(transaction);
  if (!t->Active())
    return;
  t->Commit();
  // With close false the work is committed and the same object starts a new transaction at once,
  // with the same parameters.
  if (!close)
    t->Start();
}

void TzefFirebirdController::RollbackTransaction(TzefTransaction *transaction, bool close)
{
  TzefFBTransaction *t = FB(transaction);
  if (!t->Active())
    return;
  // With close false the transaction is kept by a retaining rollback, where CommitTransaction
  // starts a new one.
  if (close)
    t->Rollback();
  else
    t->RollbackRetaining();
}

void TzefFirebirdController::DefineWaitTransaction(TzefTransaction *transaction)
{
  TzefFBTransaction *t = FB(transaction);
  // The parameters are read by Start() only, so a running transaction has to end first; its
  // uncommitted work is rolled back.
  if (t->Active())
    t->Rollback();
  t->Params.clear();
  CheckDriver(QStringLiteral("DefineWaitTransaction"));
  t->Params = {QStringLiteral("write"), QStringLiteral("read_committed"), QStringLiteral("rec_version"),
               QStringLiteral("wait"), QStringLiteral("lock_timeout=10")};
}

std::unique_ptr<TzefTransaction> TzefFirebirdController::DoCreateTransaction(const QString &name, TzefTransactionKind kind)
{
  if (kind == TzefTransactionKind::tkWait)
    CheckDriver(QStringLiteral("DefineWaitTransaction"));
  return std::make_unique<TzefFBTransaction>(name, kind, FConnection);
}

// ---- statements ---------------------------------------------------------------------

namespace {

// A select left open: its own prepared statement and cursor, and the transaction it reads
// in (its own, committed once the rows are read or the reader goes).
class TzefFBRowReader : public IzefRowReader
{
public:
  using Prepared = TzefFBConnection::Impl::Prepared;
  // Takes over the statement and the cursor, which Close() gives back. The transaction and the
  // attachment are only borrowed, unless AdoptTransaction hands the transaction over.
  TzefFBRowReader(TzefFBTransaction *tr, std::unique_ptr<Prepared> statement, IResultSet *cursor, IAttachment *att,
                  bool doubleAsCurrency)
    : FTr(tr), FStatement(std::move(statement)), FCursor(cursor), FAttachment(att), FDoubleAsCurrency(doubleAsCurrency)
  {
  }
  ~TzefFBRowReader() override { Close(); }
  // The reader's own transaction, ended with it.
  void AdoptTransaction(std::unique_ptr<TzefTransaction> own) { FOwn = std::move(own); }

  // Appends up to maxRows rows. True means that more may follow, false that the cursor is at its
  // end; rows appended before the end was met stay in the list. When the last row just fills a
  // call, the next one returns false without a row.
  bool Fetch(std::vector<TzefDataSet::Row> &rows, int maxRows) override
  {
    if (!FCursor)
      return false;
    if (!FTr->Active() || !FTr->Connection()->Connected()) {
      Close();
      ZEF_RAISE(EzefFirebirdException, QStringLiteral("Connection is not active"));
    }
    Status st;
    try {
      unsigned char *out = FStatement->OutBuf.data();
      for (int n = 0; n < maxRows; ++n) {
        // The end of the rows closes the reader at once, so its cursor and its own transaction are
        // not held until the object goes.
        if (FCursor->fetchNext(&st, out) != IStatus::RESULT_OK) {
          Close();
          return false;
        }
        TzefDataSet::Row row;
        row.reserve(FStatement->OutCols.size());
        // Each fetch writes into the same buffer, so the values are taken out before the next one.
        for (const Col &c : FStatement->OutCols)
          row.push_back(ReadColumn(c, out, FAttachment, FTr->Handle(), FDoubleAsCurrency));
        rows.push_back(std::move(row));
      }
    } catch (const FbException &fbe) {
      Close();
      RaiseFb(fbe, __FILE__, __LINE__);
    } catch (...) {
      Close();
      throw;
    }
    return true;
  }

private:
  // Gives everything back in the order cursor, statement, transaction, as the cursor runs in that
  // transaction. It also runs from the destructor, so errors are swallowed, and a second call
  // finds nothing left to do.
  void Close()
  {
    // After a lost connection the handles are only let go.
    const bool live = FTr->Active() && FTr->Connection()->Connected();
    if (FCursor) {
      if (live) {
        try {
          Status st;
          FCursor->close(&st);
          FCursor = nullptr;
        } catch (const FbException &) {
        }
      }
      // Still set when the connection is lost or the close failed; then the handle is only
      // released.
      if (FCursor)
        FCursor->release();
      FCursor = nullptr;
    }
    if (FStatement) {
      FStatement->Release();
      FStatement.reset();
    }
    if (live && FOwn) {
      try {
        FTr->Commit();
      } catch (...) {
      }
    }
  }

  // Null when the transaction belongs to someone else, as for the readers OpenRowReaderParts
  // opens; Close() then leaves it running.
  std::unique_ptr<TzefTransaction> FOwn;
  TzefFBTransaction *FTr;
  std::unique_ptr<Prepared> FStatement;
  IResultSet *FCursor;
  IAttachment *FAttachment;
  bool FDoubleAsCurrency;
};

} // namespace

std::unique_ptr<TzefTransaction> TzefFirebirdController::StartReaderTransaction()
{
  if (!FConnection->Connected())
    ZEF_RAISE(EzefFirebirdException, QStringLiteral("Connection is not active"));
  // A snapshot of its own, so rows saved while the rest is read neither repeat nor go
  // missing; it may write, as the default transaction may (selectable procedures).
  std::unique_ptr<TzefTransaction> own = CreateTransaction(QStringLiteral("tr_READER"), TzefTransactionKind::tkWrite);
  own->Params = {QStringLiteral("write"), QStringLiteral("concurrency"), QStringLiteral("wait")};
  static_cast<TzefFBTransaction *>(own.get())->Start();
  return own;
}

std::unique_ptr<IzefRowReader> TzefFirebirdController::OpenRowReader(const QString &sql, const QStringList &names,
                                                                     const QList<Variant> &values,
                                                                     TzefTransaction *transaction,
                                                                     std::vector<TzefResultColumn> &columns)
{
  // Work in progress in the caller's transaction must be seen: read there, all at once.
  if (FB(transaction)->Active())
    return TzefDatabaseController::OpenRowReader(sql, names, values, transaction, columns);
  std::unique_ptr<TzefTransaction> own = StartReaderTransaction();
  auto *t = static_cast<TzefFBTransaction *>(own.get());
  std::unique_ptr<IzefRowReader> reader;
  std::vector<TzefDataSet::Row> rows;
  try {
    // Run fills reader when the statement opens a cursor; any other statement leaves it null and
    // puts its output into rows.
    Run(sql, names, values, t, &columns, &rows, false, &reader);
  } catch (...) {
    // An error of the rollback is dropped, so the caller hears of the one that caused it.
    try {
      t->Rollback();
    } catch (...) {
    }
    throw;
  }
  // The reader takes the transaction along and commits it when the rows are read or the reader
  // goes.
  if (reader) {
    static_cast<TzefFBRowReader *>(reader.get())->AdoptTransaction(std::move(own));
    return reader;
  }
  // There is no cursor, so the answer is complete in memory and the transaction can end before the
  // rows are handed out.
  t->Commit();
  return ZefBufferedRowReader(std::move(rows));
}

std::unique_ptr<IzefRowReader> TzefFirebirdController::OpenRowReaderParts(const std::vector<TzefReadPart> &parts,
                                                                          TzefTransaction *transaction,
                                                                          std::vector<TzefResultColumn> &columns)
{
  // With work open in the caller's transaction, or with fewer than two parts, a shared snapshot
  // brings nothing and the base class reads them.
  if (FB(transaction)->Active() || parts.size() < 2)
    return TzefDatabaseController::OpenRowReaderParts(parts, transaction, columns);
  // Every part on the one snapshot, as a single reader keeps it.
  std::shared_ptr<TzefTransaction> own = StartReaderTransaction();
  auto *t = static_cast<TzefFBTransaction *>(own.get());
  // The parts are captured by value, so the function does not depend on the caller's list. t is a
  // plain pointer; the shared pointer captured by "end" below keeps the transaction alive.
  const auto open = [this, parts, t](int APart, std::vector<TzefResultColumn> &AColumns) {
    const TzefReadPart &p = parts.at(size_t(APart));
    std::unique_ptr<IzefRowReader> reader;
    std::vector<TzefDataSet::Row> rows;
    Run(p.Sql, p.Names, p.Values, t, &AColumns, &rows, false, &reader);
    return reader ? std::move(reader) : ZefBufferedRowReader(std::move(rows));
  };
  // Commits the shared snapshot once. On a lost connection there is nothing to commit, and errors
  // are dropped because the rows have already been given out.
  const auto end = [own, t] {
    try {
      if (t->Active() && t->Connection()->Connected())
        t->Commit();
    } catch (...) {
    }
  };
  return ZefPartsRowReader(int(parts.size()), open, columns, end);
}

int TzefFirebirdController::Run(const QString &sql, const QStringList &names, const QList<Variant> &values,
                                TzefFBTransaction *tr, std::vector<TzefResultColumn> *columns,
                                std::vector<TzefDataSet::Row> *rows, bool direct,
                                std::unique_ptr<IzefRowReader> *reader)
{
  // The list of references is a temporary that lives until the call returns, which is as long as
  // the binding needs it.
  return Run(sql, names, ValueRefList(values), tr, columns, rows, direct, reader);
}

int TzefFirebirdController::Run(const QString &sql, const QStringList &names, TzefValueRefs values,
                                TzefFBTransaction *tr, std::vector<TzefResultColumn> *columns,
                                std::vector<TzefDataSet::Row> *rows, bool direct,
                                std::unique_ptr<IzefRowReader> *reader)
{
  // The values are copied for the trace only when somebody listens, so an untraced statement pays
  // nothing for it.
  if (FConnection->Tracing && TzefMonitor::Listening()) {
    QList<Variant> shown;
    for (const Variant *v : values)
      shown << *v;
    TzefMonitor::Trace(TzefMonitorEventKind::ekCmdExecute, QStringLiteral("TzefFirebirdController"), tr->Name,
                       TraceText(sql, names, shown));
  }
  try {
    return RunStatement(sql, names, values, tr, columns, rows, direct, reader);
  } catch (EzefFirebirdException &e) {
    FConnection->TraceEvent(TzefMonitorEventKind::ekError, QStringLiteral("TzefFirebirdController"), tr->Name,
                            e.Message());
    // A statement whose execution failed is not run again as it is but prepared anew.
    // That does not end the empty answers the engine gives now and then when several
    // transactions wait for one row and its holder commits: each waiter's statement fails
    // with an update conflict and is undone, yet for one of them the call comes back
    // without the error (the server's trace logs that statement as failed and no error for
    // the call), its output unwritten (through the server: what its buffer held before).
    // Callers that must know read back what the call should have done.
    if (!direct && !reader && FConnection->Connected())
      FConnection->Cache().Forget(sql);
    // An update conflict does not say whether the other transaction has ended or still holds the
    // row. The probe looks its number up among the active transactions, and the answer decides the
    // kind of error.
    if (e.HasCode(isc_update_conflict) && e.ConcurrentTransaction > 0 && FConnection->Connected()) {
      bool otherActive = false;
      try {
        // A transaction of its own, because tr has just met an error and its state belongs to the
        // caller.
        TzefFBTransaction probe(QStringLiteral("tr_PROBE"), TzefTransactionKind::tkReadOnly, FConnection);
        probe.Start();
        std::vector<TzefResultColumn> cols;
        std::vector<TzefDataSet::Row> found;
        const Variant id(int64_t(e.ConcurrentTransaction));
        const Variant *idRef = &id;
        // Goes to RunStatement and not to Run, so a failure of the probe does not enter this
        // handler again.
        RunStatement(QStringLiteral("select MON$TRANSACTION_ID from MON$TRANSACTIONS where MON$TRANSACTION_ID = :ID"),
                     {QStringLiteral("ID")}, TzefValueRefs(&idRef, 1), &probe, &cols, &found, false, nullptr);
        probe.Commit();
        // If the probe fails, otherActive stays false and the error counts as a plain update
        // conflict.
        otherActive = !found.empty();
      } catch (const Exception &) {
      }
      // The other transaction still holds the row: a no-wait transaction met a lock, a
      // waiting one with a time-out gave up, and one that waits without end can only
      // have been chosen as the victim of a deadlock.
      bool noWait = false, timeout = false;
      // How tr waits is read from its parameter names: with the other transaction still active,
      // "nowait" means a lock conflict and "lock_timeout=" a time-out; with neither, a deadlock is
      // assumed.
      for (const QString &p : tr->Params) {
        noWait = noWait || p.trimmed().compare(QStringLiteral("nowait"), Qt::CaseInsensitive) == 0;
        timeout = timeout || p.trimmed().startsWith(QStringLiteral("lock_timeout="), Qt::CaseInsensitive);
      }
      if (!otherActive)
        e.RefinedKind = TzefDBErrorKind::dekUpdateConflict;
      else if (noWait)
        e.RefinedKind = TzefDBErrorKind::dekLockConflict;
      else
        e.RefinedKind = timeout ? TzefDBErrorKind::dekLockTimeout : TzefDBErrorKind::dekDeadlock;
    }
    // The exception was caught by reference, so this throws the same object on, now with
    // RefinedKind filled in.
    throw;
  } catch (const Exception &e) {
    FConnection->TraceEvent(TzefMonitorEventKind::ekError, QStringLiteral("TzefFirebirdController"), tr->Name,
                            e.Message());
    throw;
  }
}

int TzefFirebirdController::RunStatement(const QString &sql, const QStringList &names, TzefValueRefs values,
                                         TzefFBTransaction *tr, std::vector<TzefResultColumn> *columns,
                                         std::vector<TzefDataSet::Row> *rows, bool direct,
                                         std::unique_ptr<IzefRowReader> *reader)
{
  // A statement left open for a reader is prepared for it alone: a cached one may be run
  // again, or freed by a DDL, while the reader still reads.
  const bool own = reader != nullptr;
  if (!FConnection->Connected())
    ZEF_RAISE(EzefFirebirdException, QStringLiteral("Connection is not active"));
  // Opens the transaction when the caller has not. Ending it is left to the calling methods, on
  // success as on failure.
  if (!tr->Active())
    tr->Start();
  IAttachment *att = FConnection->Attachment();
  ITransaction *tra = tr->Handle();
  auto &impl = FConnection->Cache();
  auto &cache = impl.Statements;
  using Prepared = TzefFBConnection::Impl::Prepared;
  std::unique_ptr<Prepared> transient;
  Prepared *ps = nullptr;
  StatementStatus st(impl);
  FB_GUARD_BEGIN
  if (!direct && !own)
    ps = impl.Find(sql);
  // First use of this text, a direct one or one for a reader: prepare it and keep what later
  // executions need, its columns, buffers and names, so that they need not ask the server again.
  if (!ps) {
    auto p = std::make_unique<Prepared>();
    if (direct)
      p->Names.clear();
    // A direct text goes to the server as it stands. Otherwise ParseSQLParams replaces the names
    // by markers, and Names tells which name belongs to which marker.
    const QString text = direct ? sql : [&] {
      TzefParsedSQL parsed = ParseSQLParams(sql);
      p->Names = parsed.Names;
      return parsed.Sql;
    }();
    const QByteArray utf8 = text.toUtf8();
    FConnection->TraceEvent(TzefMonitorEventKind::ekCmdPrepare, QStringLiteral("TzefFirebirdController"), tr->Name, sql);
    // Dialect 3, as the attachment. The flag asks for the metadata together with the prepare,
    // which spares the questions below a round trip each.
    p->Stmt = att->prepare(&st, tra, unsigned(utf8.size()), utf8.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    p->Type = p->Stmt->getType(&st);
    p->In = p->Stmt->getInputMetadata(&st);
    p->Out = p->Stmt->getOutputMetadata(&st);
    p->InCols = Describe(p->In);
    p->OutCols = Describe(p->Out);
    // Both buffers have the size the metadata states; the offsets in InCols and OutCols refer to
    // them.
    p->InBuf.assign(p->In->getMessageLength(&st), 0);
    p->OutBuf.assign(p->Out->getMessageLength(&st), 0);
    p->OneRow = WritesOneRow(text, p->Type);
    if (p->Type == isc_info_sql_stmt_ddl) {
      // Prepared statements may stand on the objects this one changes.
      FConnection->ClearStatementCache();
    }
    // The cache holds up to 256 statements and is emptied as a whole when full. Direct, reader and
    // DDL statements do not enter it: they live in "transient" for this call, or for as long as
    // the reader keeps them.
    if (direct || own || p->Type == isc_info_sql_stmt_ddl || cache.size() >= 256) {
      if (!direct && !own && p->Type != isc_info_sql_stmt_ddl)
        FConnection->ClearStatementCache();
      if (direct || own || p->Type == isc_info_sql_stmt_ddl) {
        transient = std::move(p);
        ps = transient.get();
      }
    }
    if (!ps) {
      // The pointer is taken before p moves into the map; the statement itself stays where it is.
      ps = p.get();
      cache.emplace(sql, std::move(p));
      impl.Remember(sql, ps);
    }
  }
  // Releases the handles of a statement that is not cached on every way out. If a reader took it
  // over, the pointer is null by then and nothing happens.
  struct TransientGuard {
    std::unique_ptr<Prepared> &P;
    ~TransientGuard() { if (P) P->Release(); }
  } guard{transient};

  // Parameter values by marker. The names are matched (and checked) only when they differ
  // from the last execution's.
  const int markers = int(ps->Names.size());
  // BoundIndex has the wrong size at the first execution of a statement with markers; later ones
  // with the same names skip the matching.
  if (ps->BoundIndex.size() != size_t(markers) || ps->BoundNames != names) {
    ps->BoundIndex.assign(size_t(markers), -1);
    // The first name that fits a marker wins, without regard to case. One value may serve several
    // markers; a marker that finds no name keeps -1 and is bound as Null.
    for (int m = 0; m < markers; ++m)
      for (int k = 0; k < names.size(); ++k)
        if (names[k].compare(ps->Names[m], Qt::CaseInsensitive) == 0) {
          ps->BoundIndex[size_t(m)] = k;
          break;
        }
    // Which name is unknown is only noted here. The check follows separately because it depends on
    // FCheckParams and must also hold when the matching was skipped.
    ps->BoundUnknown = -1;
    for (int k = 0; k < names.size() && ps->BoundUnknown < 0; ++k)
      if (!ps->Names.contains(names[k], Qt::CaseInsensitive))
        ps->BoundUnknown = k;
    ps->BoundNames = names;
  }
  if (FCheckParams && ps->BoundUnknown >= 0)
    ZEF_RAISE(EzefFirebirdException, QStringLiteral("Param \"%1\" not exists!").arg(names[ps->BoundUnknown]));
  // These start out pointing at the statement's own message. The general way below moves them to a
  // message made for this execution when a text does not fit.
  IMessageMetadata *inMeta = ps->In;
  std::vector<Col> inCols;
  std::vector<unsigned char> ownBuf;
  unsigned char *inBuf = ps->InBuf.data();
  // Texts longer than the described parameter (and values for untyped markers) get a
  // metadata of their own for this execution.
  struct MetaGuard {
    IMessageMetadata *M = nullptr;
    ~MetaGuard() { if (M) M->release(); }
  } metaGuard;
  // A text that fits its VARCHAR however it encodes is written into the message as UTF-8
  // directly, without a byte array of its own.
  QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
  const qsizetype valueCount = qsizetype(values.size());

  // The usual execution: every value goes into the statement's own message as it is, in
  // one pass over the markers. A value that needs more (a text into anything but a VARCHAR
  // it surely fits, an untyped marker, a BLOB, a decimal, a value of a type whose
  // conversion could refuse it) stops the pass before anything of it is written, and the
  // general way below writes the whole message again.
  bool written = true;
  const int described = int(ps->InCols.size());
  for (int m = 0; m < described; ++m) {
    const Col &c = ps->InCols[size_t(m)];
    short *nullInd = reinterpret_cast<short *>(inBuf + c.NullOffset);
    unsigned char *p = inBuf + c.Offset;
    const int k = m < markers ? ps->BoundIndex[size_t(m)] : -1;
    const Variant *v = k >= 0 && k < valueCount ? values[size_t(k)] : nullptr;
    // A marker without a value binds as Null. The data bytes may keep what the last execution left
    // there, since the indicator alone decides.
    if (!v || v->IsNull() || v->IsEmpty()) {
      *nullInd = -1;
      continue;
    }
    const uint16_t t = v->Type();
    if (Variant::IsStrType(t)) {
      const QStringView text = v->TextView();
      if (text.isEmpty()) { // binds as Null (see BindsAsNull)
        *nullInd = -1;
        continue;
      }
      // requiredSpace is an upper bound of the encoded length, so a text that might only just fit
      // goes the general way, where its real length is measured.
      if (c.Type != SQL_VARYING || utf8.requiredSpace(text.size()) > c.Length) {
        written = false;
        break;
      }
      *nullInd = 0;
      // The text is encoded behind the two length bytes first, because its length in bytes is
      // known only afterwards.
      char *end = utf8.appendToBuffer(reinterpret_cast<char *>(p + 2), text);
      const unsigned short len = (unsigned short)(end - reinterpret_cast<char *>(p + 2));
      std::memcpy(p, &len, 2);
      continue;
    }
    const bool integer = t == varSmallint || t == varInteger || t == varShortInt || t == varByte || t == varWord ||
                         t == varLongWord || t == varInt64;
    const bool floating = t == varSingle || t == varDouble;
    const bool date = t == varDate || t == varSQLTimeStamp;
    bool plain = false;
    // Tells whether the value's type goes into the column's type by arithmetic or a plain copy.
    // Texts were handled above; a type without a case here, such as a BLOB, leaves the pass.
    switch (c.Type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: plain = integer || floating || date || t == varBoolean || t == varCurrency; break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: plain = floating || t == varCurrency; break;
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME: plain = date; break;
    case SQL_BOOLEAN: plain = t == varBoolean; break;
    default: break;
    }
    if (!plain) {
      written = false;
      break;
    }
    *nullInd = 0;
    // Money of 12.5 is held as 125000, which is just what a column of four decimals stores. For
    // one of two decimals ParamScaled makes it 1250.
    switch (c.Type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      // An integer into a column without decimals and money into one of four are written
      // as they are held.
      WriteScaled(p, c.Type,
                  (integer && c.Scale == 0) || (t == varCurrency && c.Scale == -4) ? v->IntegerPayload()
                                                                                   : ParamScaled(*v, -c.Scale));
      break;
    }
    case SQL_FLOAT: { const float x = float(v->AsExtended()); std::memcpy(p, &x, 4); break; }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: { const double x = double(v->AsExtended()); std::memcpy(p, &x, 8); break; }
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME: WriteDateTime(p, c.Type, v->AsDateTime()); break;
    default: *p = v->AsBoolean() ? 1 : 0; break; // SQL_BOOLEAN
    }
  }

  if (!written) {
    // The general way. Most statements have few markers: its arrays stay on the stack.
    QVarLengthArray<const Variant *, 16> bound(markers, nullptr);
    // A marker without a value, or with one that binds as Null (see BindsAsNull), keeps a
    // null pointer; a text value's text is read in place (the values outlive the execution).
    QVarLengthArray<QStringView, 16> direct(markers, QStringView()); // a plain type: not set by the size alone
    // Collects the value for each marker once more. A null pointer in "bound" stands for Null from
    // here on, whether the value was missing, Null or an empty text.
    for (int m = 0; m < markers; ++m) {
      const int k = ps->BoundIndex[size_t(m)];
      if (k < 0 || k >= valueCount)
        continue;
      const Variant &v = *values[size_t(k)];
      if (v.IsNull() || v.IsEmpty())
        continue;
      if (v.IsStr()) {
        direct[m] = v.TextView();
        if (direct[m].isEmpty()) {
          // An empty view may still point somewhere, while the steps below take any view that is
          // not null for a text to write; so it is reset.
          direct[m] = QStringView();
          continue;
        }
      }
      bound[m] = &v;
    }

    // Texts longer than the described parameter (and values for untyped markers) get a
    // metadata of their own for this execution.
    const std::vector<Col> *cols = &ps->InCols;
    QVarLengthArray<QByteArray, 16> texts(markers);
    // The texts that fit (as in the pass above) keep theirs in `direct`, the others none.
    bool needOwn = false;
    for (int m = 0; m < markers && m < int(ps->InCols.size()); ++m) {
      const Col &c = ps->InCols[size_t(m)];
      if (!bound[m])
        continue;
      if (!direct[m].isNull()) {
        // The text surely fits, so it stays in "direct" and is encoded straight into the message
        // later. Otherwise it is turned into bytes, whose true length then decides.
        if (c.Type == SQL_VARYING && utf8.requiredSpace(direct[m].size()) <= c.Length)
          continue;
        direct[m] = QStringView();
      }
      if (c.Type == SQL_TEXT || c.Type == SQL_VARYING || c.Type == SQL_NULL) {
        texts[m] = TextBytes(*bound[m]);
        // An untyped marker, as in "? is null", describes no type to write into, and a longer text
        // has no room; either makes a message of its own necessary.
        if (c.Type == SQL_NULL || unsigned(texts[m].size()) > c.Length)
          needOwn = true;
      }
    }
    // The builder starts from the described metadata, and only the parameters concerned are
    // changed. The server thus gets the whole text and judges its length itself; in the described
    // message the copy below would cut it to c.Length.
    if (needOwn) {
      IMetadataBuilder *b = ps->In->getBuilder(&st);
      for (int m = 0; m < markers; ++m) {
        const Col &c = ps->InCols[size_t(m)];
        const QByteArray &t = texts[m];
        // A null byte array marks a parameter that got no bytes: a Null, or a text that is encoded
        // directly. Those keep their description.
        if ((c.Type == SQL_TEXT || c.Type == SQL_VARYING || c.Type == SQL_NULL) && !t.isNull() &&
            (c.Type == SQL_NULL || unsigned(t.size()) > c.Length)) {
          // The added 1 is the flag that allows nulls. The length is at least 1 even for an empty
          // value.
          b->setType(&st, unsigned(m), SQL_VARYING + 1);
          b->setLength(&st, unsigned(m), unsigned(std::max<qsizetype>(1, t.size())));
          b->setCharSet(&st, unsigned(m), c.Type == SQL_NULL ? kUtf8 : c.CharSet);
        }
      }
      IMessageMetadata *ownMeta = b->getMetadata(&st);
      // The guard owns the new metadata until the function ends, so it is still there for the
      // execution and is released on an error too.
      metaGuard.M = ownMeta;
      b->release();
      inMeta = ownMeta;
      // Other lengths shift the offsets, so the columns are described anew and a zeroed buffer of
      // the new size is used.
      inCols = Describe(ownMeta);
      cols = &inCols;
      ownBuf.assign(ownMeta->getMessageLength(&st), 0);
      inBuf = ownBuf.data();
    }
    // Writes every parameter, also those the quick pass had finished, since the buffer may be a
    // new one.
    for (int m = 0; m < int(cols->size()); ++m) {
      const Col &c = (*cols)[size_t(m)];
      short *nullInd = reinterpret_cast<short *>(inBuf + c.NullOffset);
      unsigned char *p = inBuf + c.Offset;
      if (m >= markers || !bound[m]) {
        *nullInd = -1;
        continue;
      }
      const Variant &v = *bound[m];
      *nullInd = 0;
      switch (c.Type) {
      case SQL_TEXT: {
        const QByteArray &t = texts[m];
        // A CHAR has a fixed length: the rest behind the text must be blanks and not bytes of the
        // last execution.
        std::memset(p, ' ', c.Length);
        std::memcpy(p, t.constData(), std::min<size_t>(size_t(t.size()), c.Length));
        break;
      }
      case SQL_VARYING: {
        if (m < markers && !direct[m].isNull()) {
          char *end = utf8.appendToBuffer(reinterpret_cast<char *>(p + 2), direct[m]);
          const unsigned short len = (unsigned short)(end - reinterpret_cast<char *>(p + 2));
          std::memcpy(p, &len, 2);
          break;
        }
        const QByteArray &t = texts[m];
        const unsigned short len = (unsigned short)std::min<size_t>(size_t(t.size()), c.Length);
        std::memcpy(p, &len, 2);
        std::memcpy(p + 2, t.constData(), len);
        break;
      }
      case SQL_SHORT:
      case SQL_LONG:
      case SQL_INT64: WriteScaled(p, c.Type, ParamScaled(v, -c.Scale)); break;
      case SQL_FLOAT: {
        // A boolean is given as 1 or 0 explicitly and does not go through the numeric conversion.
        // The double below does the same.
        const float x = v.Type() == varBoolean ? (v.AsBoolean() ? 1.f : 0.f) : float(v.AsExtended());
        std::memcpy(p, &x, 4);
        break;
      }
      case SQL_DOUBLE:
      case SQL_D_FLOAT: {
        double x;
        if (v.Type() == varBoolean)
          x = v.AsBoolean() ? 1 : 0;
        else if (v.Type() == varFMTBcd || v.IsStr())
          x = double(StrToFloat(v.Type() == varFMTBcd ? v.FMTBcdText() : v.AsString(), TFormatSettings::Invariant()));
        else
          x = double(v.AsExtended());
        std::memcpy(p, &x, 8);
        break;
      }
      case SQL_TIMESTAMP:
      case SQL_TYPE_DATE:
      case SQL_TYPE_TIME: WriteDateTime(p, c.Type, ParamDateTime(v)); break;
      case SQL_BOOLEAN: *p = v.AsBoolean() ? 1 : 0; break;
      case SQL_BLOB: {
        ISC_QUAD id;
        // The contents are written first, in the transaction of the statement, and the message
        // then carries the new id. Anything that is not binary is stored as its text.
        WriteBlob(att, tra, &id, v.IsBytes() ? v.AsBytes() : TextBytes(v));
        std::memcpy(p, &id, sizeof id);
        break;
      }
      // A type without a case here is sent as Null.
      default: *nullInd = -1; break;
      }
    }
  }

  // Output columns alone do not make a cursor: EXECUTE PROCEDURE and INSERT ... RETURNING have
  // them too but give their single row back with the execution. So the statement type is asked as
  // well.
  const bool cursor = !ps->OutCols.empty() &&
                      (ps->Type == isc_info_sql_stmt_select || ps->Type == isc_info_sql_stmt_select_for_upd);
  // Taken from the description and not from the rows, so the caller learns the columns of an empty
  // result too.
  if (columns) {
    columns->clear();
    for (const Col &c : ps->OutCols)
      columns->push_back(ToResultColumn(c, DoubleAsCurrency));
  }
  int affected = 0;
  // The cursor stays open and the reader takes over the statement, the cursor and their release.
  // No row is read yet, hence the 0.
  if (cursor && own && transient) {
    IResultSet *rs = ps->Stmt->openCursor(&st, tra, inMeta, inBuf, ps->Out, 0);
    *reader = std::make_unique<TzefFBRowReader>(tr, std::move(transient), rs, att, DoubleAsCurrency);
    return 0;
  }
  if (cursor) {
    IResultSet *rs = ps->Stmt->openCursor(&st, tra, inMeta, inBuf, ps->Out, 0);
    try {
      unsigned char *out = ps->OutBuf.data();
      // Fetches to the end even without a list to fill, so a selectable procedure runs through
      // completely.
      while (rs->fetchNext(&st, out) == IStatus::RESULT_OK) {
        if (!rows)
          continue;
        TzefDataSet::Row row;
        row.reserve(ps->OutCols.size());
        for (const Col &c : ps->OutCols)
          row.push_back(ReadColumn(c, out, att, tra, DoubleAsCurrency));
        rows->push_back(std::move(row));
      }
      rs->close(&st);
    } catch (...) {
      rs->release();
      throw;
    }
    // For a select this counts the rows handed out, not rows changed.
    affected = rows ? int(rows->size()) : 0;
  } else {
    unsigned char *out = ps->OutCols.empty() ? nullptr : ps->OutBuf.data();
    ITransaction *after = ps->Stmt->execute(&st, tra, inMeta, inBuf, ps->OutCols.empty() ? nullptr : ps->Out, out);
    (void)after;
    // A statement known to write one row spares the question to the server, which pays off when it
    // runs for row after row.
    affected = ps->OneRow ? 1 : int(ps->Stmt->getAffectedRecords(&st));
    // The single output row of a procedure or a RETURNING clause; it was written into OutBuf by
    // the execution itself.
    if (out && rows) {
      TzefDataSet::Row row;
      for (const Col &c : ps->OutCols)
        row.push_back(ReadColumn(c, out, att, tra, DoubleAsCurrency));
      rows->push_back(std::move(row));
    }
  }
  return affected;
  FB_GUARD_END
}

int TzefFirebirdController::ExecSQL(const QString &sql, const QStringList &names, const QList<Variant> &values,
                                    TzefTransaction *transaction, TzefTransactionEnd end)
{
  TzefFBTransaction *t = FB(transaction);
  // Tells whether this call opened the transaction. EndTransaction gets it together with the
  // caller's wish, and the handler below uses it to decide whether to roll back.
  const bool started = StartTransaction(t);
  int affected = 0;
  try {
    affected = Run(sql, names, values, t, nullptr, nullptr, false);
    EndTransaction(t, end, started);
  } catch (...) {
    // A failure must not leave half a unit of work in a transaction this call opened.
    if (started && t->Active()) {
      try {
        t->Rollback();
      } catch (...) {
      }
    }
    throw;
  }
  return affected;
}

// A refused statement is undone by the server on its own (every statement runs under
// its own savepoint), so a transaction the caller had open keeps the work posted before
// it and the caller decides whether the whole unit of work goes; a retaining rollback
// here would drop that work silently while the transaction stays open. A transaction
// this call started ends with the call.
void TzefFirebirdController::RollbackAfterStatementError(TzefFBTransaction *t, bool started)
{
  if (!started || !t->Active())
    return;
  try {
    RollbackTransaction(t, true);
  } catch (...) {
  }
}

void TzefFirebirdController::OpenRows(const QString &sql, const QStringList &names, const QList<Variant> &values,
                                      TzefTransaction *transaction, std::vector<TzefResultColumn> &columns,
                                      std::vector<TzefDataSet::Row> &rows, int *rowsAffected)
{
  OpenRowsRef(sql, names, ValueRefList(values), transaction, columns, rows, rowsAffected);
}

void TzefFirebirdController::OpenRowsRef(const QString &sql, const QStringList &names, TzefValueRefs values,
                                         TzefTransaction *transaction, std::vector<TzefResultColumn> &columns,
                                         std::vector<TzefDataSet::Row> &rows, int *rowsAffected)
{
  TzefFBTransaction *t = FB(transaction);
  const bool started = StartTransaction(t);
  try {
    const int n = Run(sql, names, values, t, &columns, &rows, false);
    // Set before the commit, from the count that Run gave.
    if (rowsAffected)
      *rowsAffected = n;
    // Every row is read: a transaction opened only for this read has done its work.
    if (started)
      CommitTransaction(t, true);
  } catch (...) {
    RollbackAfterStatementError(t, started);
    throw;
  }
}

// The shape of the result depends on the names and the rows. No names give the affected count;
// "%ROWSAFFECTED%" gives it inside a list. Otherwise one row with one field gives the bare value,
// one row with several a list, several rows a list of lists, and no row Null.
Variant TzefFirebirdController::ExecSQLResult(const QString &sql, const QStringList &resultFieldNames,
                                              const QStringList &names, const QList<Variant> &values,
                                              TzefTransaction *transaction, TzefTransactionEnd end)
{
  TzefFBTransaction *t = FB(transaction);
  const bool started = StartTransaction(t);
  Variant result = Variant::Null();
  try {
    if (resultFieldNames.isEmpty()) {
      result = Variant(int32_t(Run(sql, names, values, t, nullptr, nullptr, false)));
    } else if (resultFieldNames.first().toUpper() == u"%ROWSAFFECTED%") {
      result = Variant(QList<Variant>{Variant(int32_t(Run(sql, names, values, t, nullptr, nullptr, false)))});
    } else {
      std::vector<TzefResultColumn> columns;
      std::vector<TzefDataSet::Row> rows;
      Run(sql, names, values, t, &columns, &rows, false);
      std::vector<int> idx;
      // Looks each name up once, so the rows are then read by index. A missing column raises even
      // when no row came back.
      for (const QString &n : resultFieldNames) {
        int found = -1;
        for (size_t i = 0; i < columns.size(); ++i)
          if (columns[i].Name.compare(n, Qt::CaseInsensitive) == 0) {
            found = int(i);
            break;
          }
        if (found < 0)
          ZEF_RAISE(EDatabaseError, QStringLiteral("Field '%1' not found").arg(n));
        idx.push_back(found);
      }
      auto rowValues = [&](const TzefDataSet::Row &r) {
        QList<Variant> items;
        for (int i : idx)
          items << r[size_t(i)];
        return items;
      };
      if (rows.size() == 1)
        result = idx.size() == 1 ? rows.front()[size_t(idx.front())] : Variant(rowValues(rows.front()));
      else if (rows.size() > 1) {
        QList<Variant> all;
        for (const auto &r : rows)
          all << Variant(rowValues(r));
        result = Variant(all);
      }
    }
    EndTransaction(t, end, started);
  } catch (...) {
    RollbackAfterStatementError(t, started);
    throw;
  }
  return result;
}

void TzefFirebirdController::DirectExecSQL(const QString &sql, TzefTransaction *transaction, TzefTransactionEnd end)
{
  TzefFBTransaction *t = FB(transaction);
  const bool started = StartTransaction(t);
  try {
    // The text may change objects that cached statements stand on, and nothing has been parsed yet
    // to tell, so the cache goes first.
    FConnection->ClearStatementCache();
    // Direct: the text is neither parsed for parameters nor cached, so a colon name inside a
    // trigger body reaches the server unchanged.
    Run(sql, QStringList(), TzefValueRefs(), t, nullptr, nullptr, true);
    EndTransaction(t, end, started);
  } catch (...) {
    RollbackAfterStatementError(t, started);
    throw;
  }
}

namespace {

// Scripts given to the controller run on its open connection: the session settings of
// the command-line tool (character set, dialect, auto-DDL, auto-commit) are its own
// already (UTF8, dialect 3, DDL in the transaction) and are not sent.
class TControllerScriptParser : public TzefDatabaseScriptParser
{
protected:
  void DoSetCommand(const QString &ACommand, bool &AExecute) override
  {
    // The second word decides: "SET SQL DIALECT 3" is dropped by its "SQL". Other SET commands go
    // to the base parser.
    const QString word2 = GetCommandParam(ACommand, 2).toUpper();
    if (word2 == u"NAMES" || word2 == u"SQL" || word2 == u"AUTODDL" || word2 == u"AUTOCOMMIT") {
      AExecute = false;
      return;
    }
    TzefDatabaseScriptParser::DoSetCommand(ACommand, AExecute);
  }
};

// A transaction the caller had open stays open when the script fails (a retaining
// rollback), as with every other statement call of the controller.
class TControllerScriptTarget : public TzefControllerSchemaTarget
{
public:
  TControllerScriptTarget(TzefDatabaseController *AController, TzefTransaction *ATransaction, bool AKeepOpen)
      : TzefControllerSchemaTarget(AController, ATransaction), FKeepOpen(AKeepOpen)
  {
  }
  // The script's wish to close the transaction counts only when the script also opened it;
  // otherwise the rollback is a retaining one.
  void RollbackTransaction(bool AClose) override { TzefControllerSchemaTarget::RollbackTransaction(AClose && !FKeepOpen); }

private:
  bool FKeepOpen;
};

} // namespace

void TzefFirebirdController::ExecScriptSQL(const QString &sql, TzefTransaction *transaction, bool commit)
{
  (void)commit; // a script is always committed when it ran through
  TzefFBTransaction *t = FB(transaction);
  FConnection->ClearStatementCache();
  // The one script reader of the system: terminators, comments and tool commands as
  // the schema upgrade reads them; COMMIT commits and goes on in a new transaction.
  const bool started = StartTransaction(t);
  // "!started" means that the caller had the transaction open, so it is to be kept open.
  TControllerScriptTarget target(this, t, !started);
  TControllerScriptParser parser;
  parser.SetDatabaseController(&target);
  // The parser must not commit at the end by itself: the commit below has to know whether to close
  // the transaction.
  parser.SetAutoCommitOnEnd(false);
  try {
    parser.Execute(sql);
    // A transaction opened here is closed; the caller's is committed and started again, so it is
    // open afterwards as it was before.
    CommitTransaction(t, started);
  } catch (...) {
    // The script's work since its last COMMIT goes away, and the caller hears why.
    if (t->Active()) {
      try {
        RollbackTransaction(t, started);
      } catch (...) {
      }
    }
    throw;
  }
}

void TzefFirebirdController::SendEvent(const QString &eventName, const QString &message, TzefTransaction *transaction)
{
  (void)message;
  CheckDriver(QStringLiteral("SendEvent"));
  // The name stands inside a quoted literal of the block, so its quotes are doubled: "it's"
  // becomes "it''s".
  QString quoted = eventName;
  quoted.replace(u'\'', QStringLiteral("''"));
  const QString sql = QStringLiteral("execute block as begin post_event '") + quoted + QStringLiteral("'; end");
  TzefFBTransaction *t = FB(transaction);
  // Firebird delivers events when the transaction commits. A transaction opened here is therefore
  // committed at once; in one of the caller's the event goes out with the caller's own commit.
  const bool started = StartTransaction(t);
  ExecSQL(sql, {}, {}, t, started ? TzefTransactionEnd::deCommit : TzefTransactionEnd::deNone);
  // ExecSQL found the transaction already open and does not count as its opener. This closes it if
  // it is still open after that.
  if (started && t->Active())
    CommitTransaction(t, true);
}

// ---- generators, metadata, users ------------------------------------------------------

namespace {
void CheckIdentifier(const QString &name)
{
  // Such names are put into the SQL text, where a parameter cannot stand. Only a letter followed
  // by letters, digits, "_" or "$" gets through.
  static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
  if (!ident.match(name).hasMatch())
    ZEF_RAISE(EzefFirebirdException, QStringLiteral("Invalid object name %1").arg(name));
}
} // namespace

int64_t TzefFirebirdController::GetNextGeneratorValue(const QString &name)
{
  CheckDriver(QStringLiteral("GetGeneratorValue"));
  CheckIdentifier(name);
  // A step of 1 moves the generator on and gives the new value. Generators stand outside
  // transactions: a number drawn stays used even when the work is rolled back.
  const Variant v = ExecSQLResult(
    QStringLiteral("execute block returns (OUT_GENERATORVALUE bigint) as begin OUT_GENERATORVALUE = gen_id(") + name +
      QStringLiteral(",1); suspend; end"),
    QStringList{QStringLiteral("OUT_GENERATORVALUE")});
  return v.IsNull() ? -1 : v.AsInt64();
}

int64_t TzefFirebirdController::GetGeneratorValue(const QString &name)
{
  CheckDriver(QStringLiteral("GetGeneratorValue"));
  CheckIdentifier(name);
  // A step of 0 reads the current value and leaves the generator where it is.
  const Variant v = ExecSQLResult(
    QStringLiteral("execute block returns (OUT_GENERATORVALUE bigint) as begin OUT_GENERATORVALUE = gen_id(") + name +
      QStringLiteral(",0); suspend; end"),
    QStringList{QStringLiteral("OUT_GENERATORVALUE")});
  return v.IsNull() ? -1 : v.AsInt64();
}

// Adds up the rows inserted, updated and deleted through this attachment, in the given tables or
// in all when none is given. The server counts from the attach on, so two calls have to be
// compared to see what was written between them. -1 means that it cannot be told.
int64_t TzefFirebirdController::RecordWriteCount(const QStringList &tables)
{
  if (!FConnection->Connected())
    return -1;
  std::vector<int> ids; // empty: every table
  if (!tables.isEmpty()) {
    // The server reports by relation id and not by name. Ids already looked up are kept in
    // FRelationIds, so only new names cost a query.
    QStringList unknown;
    for (const QString &t : tables)
      if (!FRelationIds.count(t.toUpper()))
        unknown << t.toUpper();
    if (!unknown.isEmpty()) {
      try {
        // Reads in a short transaction of its own and leaves the controller's current one
        // untouched.
        TzefFBTransaction probe(QStringLiteral("tr_PROBE"), TzefTransactionKind::tkReadOnly, FConnection);
        probe.Start();
        for (const QString &t : unknown) {
          std::vector<TzefResultColumn> cols;
          std::vector<TzefDataSet::Row> found;
          const Variant name(t);
          const Variant *nameRef = &name;
          RunStatement(QStringLiteral("select RDB$RELATION_ID from RDB$RELATIONS where RDB$RELATION_NAME = :N"),
                       {QStringLiteral("N")}, TzefValueRefs(&nameRef, 1), &probe, &cols, &found, false, nullptr);
          // A table that is not found is noted as -1 and left out of the list of ids below.
          FRelationIds[t] = found.empty() || found.front().empty() || found.front()[0].IsNull()
                              ? -1
                              : found.front()[0].AsInteger();
        }
        probe.Commit();
      } catch (const Exception &) {
        return -1;
      }
    }
    for (const QString &t : tables)
      if (const int id = FRelationIds[t.toUpper()]; id >= 0)
        ids.push_back(id);
    if (ids.empty())
      return 0; // none of them exists: nothing was written there
  }
  // Per item: its tag, a two-byte length, then a (relation id, count) pair of 2 + 4 bytes
  // for every table the connection did that to.
  const unsigned char items[] = {isc_info_insert_count, isc_info_update_count, isc_info_delete_count, isc_info_end};
  // Room for 4096 tables in each of the three items: 3 head bytes and 4096 pairs of 6 bytes, three
  // times, plus the end mark, makes 73738 bytes.
  std::vector<unsigned char> buf(3 * (3 + 6 * 4096) + 1);
  Status st;
  try {
    FConnection->Attachment()->getInfo(&st, sizeof items, items, unsigned(buf.size()), buf.data());
  } catch (const FbException &) {
    return -1;
  }
  int64_t total = 0;
  const unsigned char *p = buf.data();
  const unsigned char *const end = p + buf.size();
  while (p < end && *p != isc_info_end) {
    const unsigned char item = *p++;
    // The answer did not fit or breaks off. A partial sum would look like a real one, so -1 is
    // returned.
    if (item == isc_info_truncated || p + 2 > end)
      return -1;
    // The numbers in the answer have a fixed byte order; isc_portable_integer reads them the same
    // way on any machine.
    const int len = int(isc_portable_integer(p, 2));
    p += 2;
    if (p + len > end)
      return -1;
    if (item == isc_info_insert_count || item == isc_info_update_count || item == isc_info_delete_count)
      for (const unsigned char *q = p; q + 6 <= p + len; q += 6) {
        const int rel = int(isc_portable_integer(q, 2));
        // An empty list of ids means that no table was named and every pair counts.
        if (ids.empty() || std::find(ids.begin(), ids.end(), rel) != ids.end())
          total += uint32_t(isc_portable_integer(q + 2, 4));
      }
    p += len;
  }
  return total;
}

int TzefFirebirdController::GetConnectedUserCount()
{
  CheckDriver(QStringLiteral("GetConnectedUserCount"));
  // One workstation is one attachment (several programs may share a process id on a
  // server behind the same address); the engine's own system attachments do not count.
  const Variant v = ExecSQLResult(
    QStringLiteral("select count(*) as USERCOUNT from MON$ATTACHMENTS where coalesce(MON$SYSTEM_FLAG, 0) = 0"),
    QStringList{QStringLiteral("USERCOUNT")});
  return v.IsNull() ? 0 : v.AsInteger();
}

QStringList TzefFirebirdController::GetConnectedUsers(const QString &userNameField, bool selfHidden)
{
  CheckDriver(QStringLiteral("GetConnectedUsers"));
  // The name is put into the SQL text below in place of %UNAME%, so it has to be a plain
  // identifier.
  CheckIdentifier(userNameField);
  QString sql = QStringLiteral(
    "select cast(coalesce(U.%UNAME%, 'Ismeretlen') as varchar(70)) as USERNAME,\n"
    "  cast(coalesce(LL.COMPUTER, A.MON$REMOTE_ADDRESS) as varchar(40)) as COMPUTER,\n"
    "  cast(coalesce(LL.WINUSER, 'Ismeretlen') as varchar(40)) as WINUSER\n"
    "from MON$ATTACHMENTS A\n"
    "left join LOGINLOGS LL on LL.CONNECTION_ID = A.MON$ATTACHMENT_ID and LL.LOGOUT_TIME is null\n"
    "left join USERS U on U.USER_ID = LL.USER_ID\n"
    "where coalesce(A.MON$SYSTEM_FLAG, 0) = 0");
  sql.replace(QStringLiteral("%UNAME%"), userNameField);
  if (selfHidden)
    sql += QStringLiteral("\n and A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
  // A read-only transaction of its own, which ends with tr at the end of the function.
  auto tr = CreateTransaction(QStringLiteral("tr_USERS"), TzefTransactionKind::tkReadOnly);
  TzefDataSetPtr ds = ExecSQLResult(sql, {}, {}, tr.get());
  QStringList users;
  for (int r = 0; r < ds->RecordCount(); ++r)
    users << QStringLiteral("%1(%2)=%3").arg(ds->ViewValue(r, 1).AsString(), ds->ViewValue(r, 2).AsString(),
                                             ds->ViewValue(r, 0).AsString());
  return users;
}

void TzefFirebirdController::GetObjectNames(const QString &containerName, bool clear, QStringList &names)
{
  // Without clear the names are added to those already in the list.
  if (clear)
    names.clear();
  CheckDriver(QStringLiteral("GetObjectNames"));
  const QString c = containerName.toUpper();
  QString sql;
  if (c == u"EXCEPTIONS")
    sql = QStringLiteral("select RDB$EXCEPTION_NAME as OBJECTNAME from RDB$EXCEPTIONS where RDB$SYSTEM_FLAG is null or RDB$SYSTEM_FLAG = 0 order by 1");
  else if (c == u"GENERATORS")
    sql = QStringLiteral("select RDB$GENERATOR_NAME as OBJECTNAME from RDB$GENERATORS where RDB$SYSTEM_FLAG is null or RDB$SYSTEM_FLAG = 0 order by 1");
  else if (c == u"UDFS")
    sql = QStringLiteral("select RDB$FUNCTION_NAME as OBJECTNAME from RDB$FUNCTIONS where RDB$SYSTEM_FLAG is null or RDB$SYSTEM_FLAG = 0 order by 1");
  else if (c == u"TABLES")
    sql = QStringLiteral("select RDB$RELATION_NAME as OBJECTNAME from RDB$RELATIONS where RDB$FLAGS = 1 and RDB$VIEW_SOURCE is null order by 1");
  else if (c == u"VIEWS")
    sql = QStringLiteral("select RDB$RELATION_NAME as OBJECTNAME from RDB$RELATIONS where RDB$FLAGS = 1 and RDB$VIEW_SOURCE is not null order by 1");
  else if (c == u"PROCEDURES")
    sql = QStringLiteral("select RDB$PROCEDURE_NAME as OBJECTNAME from RDB$PROCEDURES where RDB$SYSTEM_FLAG is null or RDB$SYSTEM_FLAG = 0 order by 1");
  else
    ZEF_RAISE(Exception, QStringLiteral("Object container (%1) not found!").arg(containerName));
  // Remembered so that a connection opened only for this list is closed again, after an error too;
  // one that was open stays open.
  const bool wasConnected = FConnection->Connected();
  FConnection->Open();
  try {
    auto tr = CreateTransaction(QStringLiteral("tr_OBJECTNAMESTEMP"), TzefTransactionKind::tkWrite);
    const Variant v = ExecSQLResult(sql, QStringList{QStringLiteral("OBJECTNAME")}, {}, {}, tr.get(),
                                    TzefTransactionEnd::deCommit);
    const int rows = GetVarResultRowCount(v);
    // One row with one field comes back from ExecSQLResult as a bare value and not as a list, for
    // which the row count is -1 here. A Null means that there was no row. The loop below then does
    // not run.
    if (rows == -1 && !v.IsNull())
      names << v.AsString();
    for (int r = 0; r < rows; ++r)
      names << GetVarResult(v, r, 0).AsString();
  } catch (...) {
    if (!wasConnected)
      FConnection->Close();
    throw;
  }
  if (!wasConnected)
    FConnection->Close();
}

QStringList TzefFirebirdController::GetFieldNames(const QString &tableOrViewName)
{
  QStringList names;
  const bool wasConnected = FConnection->Connected();
  FConnection->Open();
  try {
    // The name is compared as given, without changing its case, and Firebird keeps names written
    // without quotes in capitals.
    const Variant v = ExecSQLResult(
      QStringLiteral("select RDB$FIELD_NAME as FIELDNAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :RELATION_NAME order by RDB$FIELD_NAME"),
      QStringList{QStringLiteral("FIELDNAME")}, QStringList{QStringLiteral("RELATION_NAME")},
      QList<Variant>{Variant(tableOrViewName)});
    const int rows = GetVarResultRowCount(v);
    // A table with a single column gives a bare value, handled as in GetObjectNames.
    if (rows == -1 && !v.IsNull())
      names << v.AsString();
    for (int r = 0; r < rows; ++r)
      names << GetVarResult(v, r, 0).AsString();
  } catch (...) {
    if (!wasConnected)
      FConnection->Close();
    throw;
  }
  if (!wasConnected)
    FConnection->Close();
  return names;
}

void TzefFirebirdController::GetTableFieldNames(bool clear, const QString &tableName, QStringList &names)
{
  if (clear)
    names.clear();
  CheckDriver(QStringLiteral("GetTableFieldNames"));
  // Appends to the list, so with clear false the fields of several tables can be gathered.
  names << GetFieldNames(tableName);
}

void TzefFirebirdController::GetViewFieldNames(bool clear, const QString &viewName, QStringList &names)
{
  if (clear)
    names.clear();
  CheckDriver(QStringLiteral("GetViewFieldNames"));
  names << GetFieldNames(viewName);
}

void TzefFBConnection::TraceEvent(TzefMonitorEventKind kind, const QString &className, const QString &objName,
                                  const QString &message) const
{
  // Both conditions are asked first, so without a listener nothing is passed on.
  if (Tracing && TzefMonitor::Listening())
    TzefMonitor::Trace(kind, className, objName, message);
}

QString TzefFirebirdController::TraceText(const QString &sql, const QStringList &names, const QList<Variant> &values)
{
  QString text = sql;
  for (qsizetype i = 0; i < names.size(); ++i) {
    // A name without a value is shown as Null, which is also how RunStatement binds it.
    const Variant v = i < values.size() ? values[i] : Variant::Null();
    QString shown;
    // Uses the binding's own rule, so an empty text shows as <NULL>, as the database receives it.
    // Of binary values only the size is shown.
    if (BindsAsNull(v))
      shown = QStringLiteral("<NULL>");
    else if (v.IsBytes())
      shown = QStringLiteral("<BLOB %1 bytes>").arg(v.AsBytes().size());
    else if (v.IsArray())
      shown = QStringLiteral("<ARRAY>");
    else
      shown = v.AsString();
    // Secrets never reach the trace in the clear.
    if (names[i].contains(QStringLiteral("PASSWORD"), Qt::CaseInsensitive) ||
        names[i].contains(QStringLiteral("JELSZO"), Qt::CaseInsensitive) ||
        names[i].contains(QStringLiteral("TOKEN"), Qt::CaseInsensitive))
      shown = QStringLiteral("***");
    text += QStringLiteral("\n  %1=%2").arg(names[i], shown);
  }
  return text;
}

} // namespace zef
