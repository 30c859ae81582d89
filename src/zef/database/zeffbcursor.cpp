/*
 * Runs one select on a Firebird attachment and hands its rows out one at a time through a single
 * reused message buffer. The constructor does the whole setup: it picks or starts a transaction,
 * prepares the statement, packs the parameters into an input message and opens the result set.
 * Next() then fetches into the buffer and converts each column into the current row, which the
 * accessors read. All handles sit in Impl, so reaching the end, destroying the cursor and a
 * constructor that throws halfway share one cleanup path.
 */
#include "zeffbcursor.h"

#include "zeffirebirdcontroller.h"
#include "zefsqlparams.h"
#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/common/zefexception.h"

#include <firebird/Interface.h>
#include <cmath>
#include <cstring>

using namespace Firebird;

namespace zef {

namespace zeffbcursor_impl {

IMaster *master() { return fb_get_master_interface(); }

constexpr int kDayOffset = 15018; // Firebird's day 0 (1858-11-17) to 1899-12-30

// Converts the driver's status vector into the program's own exception, so callers of the cursor
// don't meet an FbException. The message text is limited to the size of the buffer.
[[noreturn]] void raiseStatus(const FbException &AError)
{
  char buf[2048];
  master()->getUtilInterface()->formatStatus(buf, sizeof(buf), AError.getStatus());
  ZEF_RAISE(EzefFirebirdException, QString::fromUtf8(buf));
}

struct TCol
{
  QString Name;
  unsigned Type = 0, Offset = 0, NullOffset = 0, Length = 0;
  int Scale = 0;
};

// Column layout is copied out once, so fetching needs no metadata calls per row. The alias is
// taken as the name, so "AS" names work in lookups. The lowest bit of a Firebird type code only
// marks it nullable and is masked off to let the type constants match.
std::vector<TCol> describe(IMessageMetadata *AMeta, ThrowStatusWrapper *ASt)
{
  std::vector<TCol> cols;
  const unsigned n = AMeta->getCount(ASt);
  for (unsigned i = 0; i < n; ++i) {
    TCol c;
    c.Name = QString::fromUtf8(AMeta->getAlias(ASt, i));
    c.Type = AMeta->getType(ASt, i) & ~1u;
    c.Offset = AMeta->getOffset(ASt, i);
    c.NullOffset = AMeta->getNullOffset(ASt, i);
    c.Length = AMeta->getLength(ASt, i);
    c.Scale = AMeta->getScale(ASt, i);
    cols.push_back(c);
  }
  return cols;
}

// Scale is zero or negative, and Currency keeps four decimals. With scale -2, 12.34 arrives as
// 1234 and is multiplied by 100 to raw 123400. With scale -6, 1234567 is divided by 100 to raw
// 12345, which is 1.2345; further digits are cut, not rounded. Scale 0 stays an integer, 32-bit
// for the two smaller types.
Variant readScaled(int64_t AValue, int AScale, unsigned AType)
{
  if (AScale == 0)
    return AType == SQL_LONG || AType == SQL_SHORT ? Variant(int32_t(AValue)) : Variant(AValue);
  int64_t mul = 1;
  for (int i = 0; i < 4 + AScale; ++i)
    mul *= 10;
  if (AScale >= -4)
    return Variant(Currency::FromRaw(AValue * mul));
  int64_t div = 1;
  for (int i = 0; i < -4 - AScale; ++i)
    div *= 10;
  return Variant(Currency::FromRaw(AValue / div));
}

} // namespace zeffbcursor_impl

using namespace zeffbcursor_impl;

struct TzefFBCursor::Impl
{
  ThrowStatusWrapper St{master()->getStatus()};
  std::unique_ptr<TzefTransaction> Own;
  TzefFBTransaction *Tr = nullptr;
  IStatement *Stmt = nullptr;
  IMessageMetadata *In = nullptr, *Out = nullptr;
  IResultSet *Rs = nullptr;
  std::vector<TCol> Cols;
  std::vector<unsigned char> OutBuf;
  std::vector<Variant> Row;

  // Can be called repeatedly, since each handle is nulled once given up. The result set goes
  // before its statement, and both before the commit of the transaction they ran in. A successful
  // close() or free() also gives up the interface; after a failure it must be released by hand.
  // Errors are swallowed because the destructor calls this too. A caller's transaction is not
  // touched.
  void Close()
  {
    try {
      if (Rs) {
        Rs->close(&St);
        Rs = nullptr;
      }
    } catch (const FbException &) {
      if (Rs)
        Rs->release();
      Rs = nullptr;
    }
    for (IReferenceCounted **p : {reinterpret_cast<IReferenceCounted **>(&In), reinterpret_cast<IReferenceCounted **>(&Out)})
      if (*p) {
        (*p)->release();
        *p = nullptr;
      }
    if (Stmt) {
      try {
        Stmt->free(&St);
      } catch (const FbException &) {
        Stmt->release();
      }
      Stmt = nullptr;
    }
    if (Own && Own->Active()) {
      try {
        static_cast<TzefFBTransaction *>(Own.get())->Commit();
      } catch (...) {
      }
    }
  }
  ~Impl()
  {
    // Close() still reports through St, so the status may be disposed of only afterwards.
    Close();
    St.dispose();
  }
};

TzefFBCursor::TzefFBCursor(TzefFirebirdController &AController, TzefTransaction *ATransaction, const QString &ASQL,
                           const QStringList &ANames, const QList<Variant> &AValues)
    : d(std::make_unique<Impl>())
{
  if (ATransaction) {
    d->Tr = dynamic_cast<TzefFBTransaction *>(ATransaction);
  } else {
    d->Own = AController.CreateTransaction(QStringLiteral("tr_CURSOR"), TzefTransactionKind::tkReadOnly);
    d->Tr = dynamic_cast<TzefFBTransaction *>(d->Own.get());
  }
  // The cast gives null for a transaction of another kind, which is refused here before its handle
  // is needed.
  if (!d->Tr)
    ZEF_RAISE(EzefFirebirdException, QStringLiteral("The cursor needs a Firebird transaction"));
  if (!d->Tr->Active())
    d->Tr->Start();
  const TzefParsedSQL parsed = ParseSQLParams(ASQL);
  const QByteArray text = parsed.Sql.toUtf8();
  try {
    IAttachment *att = AController.Connection().Attachment();
    if (!att)
      ZEF_RAISE(EzefFirebirdException, QStringLiteral("Connection is not active"));
    ITransaction *tra = d->Tr->Handle();
    d->Stmt = att->prepare(&d->St, tra, unsigned(text.size()), text.constData(), 3,
                           IStatement::PREPARE_PREFETCH_METADATA);
    // Parameters: every marker gets a type of its own choosing from the value, so an
    // untyped marker (a value compared with an expression) binds as well.
    IMetadataBuilder *b = master()->getMetadataBuilder(&d->St, unsigned(parsed.Names.size()));
    std::vector<const Variant *> bound;
    static const Variant null = Variant::Null();
    // Names are matched ignoring case and the first match wins. A marker without a supplied value
    // keeps pointing at the null Variant and binds as NULL. The pointers refer into AValues, which
    // outlives their use in this constructor.
    for (int m = 0; m < parsed.Names.size(); ++m) {
      const Variant *v = &null;
      for (int k = 0; k < ANames.size() && k < AValues.size(); ++k)
        if (ANames[k].compare(parsed.Names[m], Qt::CaseInsensitive) == 0) {
          v = &AValues[k];
          break;
        }
      bound.push_back(v);
      const unsigned um = unsigned(m);
      if (v->Type() == varDate) {
        // Adding 1 sets the nullable bit, so the same message layout can carry a NULL.
        b->setType(&d->St, um, SQL_TIMESTAMP + 1);
      } else if (v->IsStr()) {
        b->setType(&d->St, um, SQL_VARYING + 1);
        // The length counts UTF-8 bytes, not characters: "é" needs 2. An empty text still declares
        // 1.
        b->setLength(&d->St, um, unsigned(std::max<qsizetype>(1, v->AsString().toUtf8().size())));
        b->setCharSet(&d->St, um, 4 /* UTF8 */);
      } else {
        b->setType(&d->St, um, SQL_INT64 + 1);
        b->setScale(&d->St, um, 0);
      }
    }
    d->In = b->getMetadata(&d->St);
    b->release();
    std::vector<unsigned char> inBuf(d->In->getMessageLength(&d->St), 0);
    for (unsigned m = 0; m < unsigned(bound.size()); ++m) {
      const Variant &v = *bound[m];
      short *nullInd = reinterpret_cast<short *>(inBuf.data() + d->In->getNullOffset(&d->St, m));
      unsigned char *p = inBuf.data() + d->In->getOffset(&d->St, m);
      if (v.IsNull() || v.IsEmpty()) {
        *nullInd = -1;
        continue;
      }
      *nullInd = 0;
      if (v.Type() == varDate) {
        // Splits the value into whole days and a day fraction in units of 1/10000 second. 45000.5
        // becomes date 60018 and time 432000000; Next() reverses this.
        const double dt = v.AsDateTime().Value();
        const double days = std::floor(dt);
        ISC_TIMESTAMP ts;
        ts.timestamp_date = ISC_DATE(int64_t(days) + kDayOffset);
        ts.timestamp_time = ISC_TIME(std::llround((dt - days) * 864000000.0));
        std::memcpy(p, &ts, sizeof ts);
      } else if (v.IsStr()) {
        // A varying text is a two-byte length followed by its bytes, without a terminator.
        const QByteArray t = v.AsString().toUtf8();
        const unsigned short len = (unsigned short)t.size();
        std::memcpy(p, &len, 2);
        std::memcpy(p + 2, t.constData(), len);
      } else {
        const int64_t x = v.AsInt64();
        std::memcpy(p, &x, 8);
      }
    }
    d->Out = d->Stmt->getOutputMetadata(&d->St);
    d->Cols = describe(d->Out, &d->St);
    d->OutBuf.assign(d->Out->getMessageLength(&d->St), 0);
    d->Rs = d->Stmt->openCursor(&d->St, tra, d->In, inBuf.data(), d->Out, 0);
  } catch (const FbException &e) {
    raiseStatus(e);
  }
  // Until the first Next() every column reads as NULL.
  d->Row.assign(d->Cols.size(), Variant::Null());
}

TzefFBCursor::~TzefFBCursor() = default;

// After the end the result set is gone, so further calls just return false. Column names and the
// last row's values stay readable, because closing doesn't clear them. A fetch error raises and
// leaves the handles to the destructor.
bool TzefFBCursor::Next()
{
  if (!d->Rs)
    return false;
  try {
    if (d->Rs->fetchNext(&d->St, d->OutBuf.data()) != IStatus::RESULT_OK) {
      d->Close();
      return false;
    }
  } catch (const FbException &e) {
    raiseStatus(e);
  }
  const unsigned char *buf = d->OutBuf.data();
  for (size_t i = 0; i < d->Cols.size(); ++i) {
    const TCol &c = d->Cols[i];
    Variant &v = d->Row[i];
    // A non-zero indicator means NULL, and the data bytes must then be ignored.
    if (*reinterpret_cast<const short *>(buf + c.NullOffset)) {
      v = Variant::Null();
      continue;
    }
    const unsigned char *p = buf + c.Offset;
    switch (c.Type) {
    case SQL_TEXT: {
      // CHAR values arrive padded to their full length. Only trailing spaces are cut, so a value
      // of nothing but spaces becomes an empty text.
      QString s = QString::fromUtf8(reinterpret_cast<const char *>(p), int(c.Length));
      qsizetype e = s.size();
      while (e > 0 && s[e - 1] == u' ')
        --e;
      s.truncate(e);
      v = Variant(s);
      break;
    }
    case SQL_VARYING: {
      const unsigned short len = *reinterpret_cast<const unsigned short *>(p);
      v = Variant(QString::fromUtf8(reinterpret_cast<const char *>(p + 2), len));
      break;
    }
    case SQL_SHORT: v = readScaled(*reinterpret_cast<const int16_t *>(p), c.Scale, c.Type); break;
    case SQL_LONG: v = readScaled(*reinterpret_cast<const int32_t *>(p), c.Scale, c.Type); break;
    case SQL_INT64: v = readScaled(*reinterpret_cast<const int64_t *>(p), c.Scale, c.Type); break;
    case SQL_FLOAT:
    case SQL_DOUBLE: {
      const double x = c.Type == SQL_FLOAT ? double(*reinterpret_cast<const float *>(p)) : *reinterpret_cast<const double *>(p);
      // Currency is a 64-bit integer scaled by 10000, so it ends near 9.22e14. Larger values,
      // infinities and NaN stay doubles instead of overflowing.
      v = std::isfinite(x) && std::fabs(x) < 9.2e14 ? Variant(Currency::FromDouble(x)) : Variant(x);
      break;
    }
    case SQL_TIMESTAMP: {
      const auto *ts = reinterpret_cast<const ISC_TIMESTAMP *>(p);
      v = Variant(TDateTime(double(int64_t(ts->timestamp_date) - kDayOffset) + double(ts->timestamp_time) / 864000000.0));
      break;
    }
    case SQL_TYPE_DATE:
      v = Variant(TDateTime(double(int64_t(*reinterpret_cast<const ISC_DATE *>(p)) - kDayOffset)));
      break;
    case SQL_BOOLEAN: v = Variant(*p != 0); break;
    default: v = Variant::Null(); break; // blobs are not read through the cursor
    }
  }
  return true;
}

int TzefFBCursor::ColumnCount() const { return int(d->Cols.size()); }

QString TzefFBCursor::ColumnName(int AIndex) const { return d->Cols.at(size_t(AIndex)).Name; }

// When two columns share a name the first is returned; the later one can be reached only by index.
int TzefFBCursor::IndexOf(const QString &AName) const
{
  for (size_t i = 0; i < d->Cols.size(); ++i)
    if (d->Cols[i].Name.compare(AName, Qt::CaseInsensitive) == 0)
      return int(i);
  ZEF_RAISE(EzefFirebirdException, QStringLiteral("Field '%1' not found").arg(AName));
}

// The reference points into the current row, which the next Next() overwrites, so copy the value
// to keep it. An index out of range, negative ones included, throws from at().
const Variant &TzefFBCursor::Value(int AIndex) const { return d->Row.at(size_t(AIndex)); }

} // namespace zef
