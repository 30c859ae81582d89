/*
 * Runs SQL on one Firebird attachment with at most one transaction at a time. Statements with
 * parameters first pass through positional, which swaps names for markers, and then buildInput,
 * which packs the values as text in marker order and leaves the conversion to the engine. Calls
 * that take a status run inside fb, so an engine error leaves here as an EZEFException. An
 * attachment must exist before a transaction can start; the first statement starts one if needed,
 * and it stays open until a commit, a rollback or Detach.
 */
#include "firebirdschematarget.h"

#include "zef/common/zefexception.h"

#include <firebird/Interface.h>

#include <QRegularExpression>
#include <cstring>
#include <vector>

namespace orvena::test {

using namespace Firebird;
using zef::Variant;

namespace {

// Runs one call of the engine with a throwing status and turns its error into ours.
template <class F>
auto fb(IMaster *master, F &&call)
{
  ThrowStatusWrapper status(master->getStatus());
  try {
    // decltype only asks for the type, so the call still runs once. A void call needs its own
    // branch because its result cannot be kept in a variable while the status is disposed.
    if constexpr (std::is_void_v<decltype(call(&status))>) {
      call(&status);
      status.dispose();
    } else {
      auto result = call(&status);
      status.dispose();
      return result;
    }
  } catch (const FbException &e) {
    char text[2048];
    // The message must be formatted before the status is disposed. A text longer than the buffer
    // is cut.
    master->getUtilInterface()->formatStatus(text, sizeof(text), e.getStatus());
    status.dispose();
    ZEF_RAISE(zef::EZEFException, QString::fromUtf8(text));
  }
}

// ":NAME" parameters become "?" markers, in order; quoted texts are left alone.
QString positional(const QString &sql, QStringList &order)
{
  // For "A = ':X' and B = :b_1" the result is "A = ':X' and B = ?" and order holds B_1: the first
  // colon stands inside quotes and is copied as it is.
  QString out;
  QChar quote;
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    // A doubled quote, as in 'it''s', closes the text and reopens it at once, so the scan is still
    // inside it afterwards.
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
      out += c;
    } else if (c == u'\'' || c == u'"') {
      quote = c;
      out += c;
    } else if (c == u':' && i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
      qsizetype j = i + 1;
      while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
        ++j;
      // buildInput compares names exactly, so callers must pass their parameter names in upper
      // case. A name used twice is listed twice and gets a marker and a value each time.
      order << sql.mid(i + 1, j - i - 1).toUpper();
      out += u'?';
      // The loop's own increment then lands on the first character after the name.
      i = j - 1;
    } else {
      out += c;
    }
  }
  return out;
}

// Owns the metadata reference, so it is released even when a later engine call throws. It is
// handed on by reference, since a copy would release the same metadata a second time.
struct InMessage
{
  IMessageMetadata *meta = nullptr;
  std::vector<unsigned char> buffer;
  ~InMessage()
  {
    if (meta)
      meta->release();
  }
};

void buildInput(IMaster *master, const QStringList &order, const QStringList &names, const QList<Variant> &values,
                InMessage &msg)
{
  // Without parameters meta stays null and the buffer empty, which the callers pass on to the
  // engine as "no input".
  if (order.isEmpty())
    return;
  std::vector<QByteArray> texts;
  std::vector<bool> nulls;
  for (const QString &name : order) {
    const qsizetype i = names.indexOf(name);
    // The second test covers a value list that is shorter than the name list.
    if (i < 0 || i >= values.size())
      ZEF_RAISE(zef::EZEFException, QStringLiteral("Parameter %1 has no value").arg(name));
    nulls.push_back(values[i].IsNull() || values[i].IsEmpty());
    texts.push_back(values[i].AsString().toUtf8());
  }
  IMetadataBuilder *builder = fb(master, [&](ThrowStatusWrapper *s) {
    return master->getMetadataBuilder(s, static_cast<unsigned>(order.size()));
  });
  fb(master, [&](ThrowStatusWrapper *s) {
    for (unsigned i = 0; i < order.size(); ++i) {
      // The added low bit marks the column as nullable, so that the null flag written below is
      // honoured.
      builder->setType(s, i, SQL_VARYING + 1);
      // An empty text has size 0, but the column is declared with room for at least one byte.
      builder->setLength(s, i, std::max<unsigned>(1, static_cast<unsigned>(texts[i].size())));
      builder->setCharSet(s, i, 4); // UTF8
    }
    msg.meta = builder->getMetadata(s);
  });
  builder->release();
  fb(master, [&](ThrowStatusWrapper *s) {
    // Offsets and total length are known only from the finished metadata, so the buffer is sized
    // here and not earlier.
    msg.buffer.assign(msg.meta->getMessageLength(s), 0);
    for (unsigned i = 0; i < order.size(); ++i) {
      unsigned char *p = msg.buffer.data() + msg.meta->getOffset(s, i);
      const int16_t null = nulls[i] ? -1 : 0;
      std::memcpy(msg.buffer.data() + msg.meta->getNullOffset(s, i), &null, sizeof(null));
      const uint16_t len = static_cast<uint16_t>(texts[i].size());
      // A varying text is a two-byte length followed by its bytes: "abc" is stored as 3, then a,
      // b, c from p + 2.
      std::memcpy(p, &len, sizeof(len));
      std::memcpy(p + 2, texts[i].constData(), len);
    }
  });
}

} // namespace

FirebirdSchemaTarget::FirebirdSchemaTarget(QString fileName)
    : FFileName(std::move(fileName)), FMaster(fb_get_master_interface()),
      FProvider(FMaster->getDispatcher()), FUtil(FMaster->getUtilInterface())
{
}

FirebirdSchemaTarget::~FirebirdSchemaTarget()
{
  // Detach can raise an engine error, and an exception must not leave a destructor. The provider
  // is released last, after the attachment that came from it.
  try {
    Detach();
  } catch (...) {
  }
  FProvider->release();
}

void FirebirdSchemaTarget::Create()
{
  const QByteArray sql = QStringLiteral("create database '%1' user 'SYSDBA' page_size 8192 "
                                        "default character set WIN1250 collation PXW_HUN")
                             .arg(FFileName)
                             .toUtf8();
  IAttachment *created = fb(FMaster, [&](ThrowStatusWrapper *s) {
    FB_BOOLEAN isCreate = false;
    return FUtil->executeCreateDatabase(s, static_cast<unsigned>(sql.size()), sql.constData(), 3, &isCreate);
  });
  // The attachment made by the create statement is closed again, because Attach opens its own with
  // UTF8 as the connection character set.
  fb(FMaster, [&](ThrowStatusWrapper *s) { created->detach(s); });
  Attach();
}

void FirebirdSchemaTarget::Attach()
{
  if (FAttachment)
    return;
  const QByteArray path = FFileName.toUtf8();
  FAttachment = fb(FMaster, [&](ThrowStatusWrapper *s) {
    IXpbBuilder *dpb = FUtil->getXpbBuilder(s, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(s, isc_dpb_user_name, "SYSDBA");
    // Statements are sent with toUtf8 and results read with fromUtf8, so the connection has to use
    // the same encoding whatever the database's own character set is.
    dpb->insertString(s, isc_dpb_lc_ctype, "UTF8");
    IAttachment *a = FProvider->attachDatabase(s, path.constData(), dpb->getBufferLength(s), dpb->getBuffer(s));
    dpb->dispose();
    return a;
  });
}

void FirebirdSchemaTarget::Detach()
{
  // The transaction belongs to the attachment and has to end first; work not yet committed is
  // lost.
  if (FTransaction)
    RollbackTransaction(true);
  if (FAttachment) {
    fb(FMaster, [&](ThrowStatusWrapper *s) { FAttachment->detach(s); });
    FAttachment = nullptr;
  }
}

void FirebirdSchemaTarget::SetConnectionActive(bool AActive)
{
  if (AActive)
    Attach();
  else
    Detach();
}

void FirebirdSchemaTarget::SetConnectionParam(const QString &, const QString &)
{
  ZEF_RAISE(zef::EZEFException, QStringLiteral("Not supported by the test database"));
}
void FirebirdSchemaTarget::CreateDatabase(const QStringList &) { SetConnectionParam({}, {}); }
void FirebirdSchemaTarget::DropDatabase(const QStringList &) { SetConnectionParam({}, {}); }
void FirebirdSchemaTarget::ConnectDatabase(const QStringList &) { SetConnectionParam({}, {}); }

bool FirebirdSchemaTarget::StartTransaction()
{
  // False tells the caller that a transaction was already running and that this call started none.
  if (FTransaction)
    return false;
  if (!FAttachment)
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Not connected"));
  FTransaction = fb(FMaster, [&](ThrowStatusWrapper *s) {
    IXpbBuilder *tpb = FUtil->getXpbBuilder(s, IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(s, isc_tpb_write);
    tpb->insertTag(s, isc_tpb_read_committed);
    // Readers get the last committed version of a row instead of stopping at another transaction's
    // uncommitted change.
    tpb->insertTag(s, isc_tpb_rec_version);
    // With FWait a lock conflict waits up to lockTimeoutSeconds, 10 by default, before it fails;
    // otherwise it fails at once.
    if (FWait) {
      tpb->insertTag(s, isc_tpb_wait);
      tpb->insertInt(s, isc_tpb_lock_timeout, lockTimeoutSeconds);
    } else {
      tpb->insertTag(s, isc_tpb_nowait);
    }
    ITransaction *t = FAttachment->startTransaction(s, tpb->getBufferLength(s), tpb->getBuffer(s));
    tpb->dispose();
    return t;
  });
  return true;
}

void FirebirdSchemaTarget::CommitTransaction(bool AClose)
{
  if (!FTransaction)
    return;
  if (AClose) {
    fb(FMaster, [&](ThrowStatusWrapper *s) { FTransaction->commit(s); });
    // Reached only if the commit succeeded. After an error the pointer is kept, so the caller can
    // still roll back.
    FTransaction = nullptr;
  } else {
    fb(FMaster, [&](ThrowStatusWrapper *s) { FTransaction->commitRetaining(s); });
  }
}

void FirebirdSchemaTarget::RollbackTransaction(bool AClose)
{
  if (!FTransaction)
    return;
  if (AClose) {
    fb(FMaster, [&](ThrowStatusWrapper *s) { FTransaction->rollback(s); });
    FTransaction = nullptr;
  } else {
    fb(FMaster, [&](ThrowStatusWrapper *s) { FTransaction->rollbackRetaining(s); });
  }
}

void FirebirdSchemaTarget::DirectExecSQL(const QString &ASQL)
{
  // Does nothing when a transaction is running. The text goes out unchanged, without the parameter
  // rewriting of ExecSQL, so colons inside procedure bodies survive.
  StartTransaction();
  const QByteArray sql = ASQL.toUtf8();
  fb(FMaster, [&](ThrowStatusWrapper *s) {
    FAttachment->execute(s, FTransaction, static_cast<unsigned>(sql.size()), sql.constData(), 3, nullptr, nullptr,
                         nullptr, nullptr);
  });
}

void FirebirdSchemaTarget::DefineWaitTransaction()
{
  // The wait mode is fixed when a transaction starts, so a running one is rolled back and the next
  // start picks up the new mode. FWait stays set from then on.
  if (FTransaction)
    RollbackTransaction(true);
  FWait = true;
}

int FirebirdSchemaTarget::ExecSQL(const QString &ASQL, const QStringList &AParamNames,
                                  const QList<Variant> &AParamValues)
{
  StartTransaction();
  QStringList order;
  const QByteArray sql = positional(ASQL, order).toUtf8();
  InMessage in;
  buildInput(FMaster, order, AParamNames, AParamValues, in);
  return fb(FMaster, [&](ThrowStatusWrapper *s) {
    IStatement *stmt = FAttachment->prepare(s, FTransaction, static_cast<unsigned>(sql.size()), sql.constData(), 3, 0);
    try {
      stmt->execute(s, FTransaction, in.meta, in.buffer.empty() ? nullptr : in.buffer.data(), nullptr, nullptr);
      const int rows = static_cast<int>(stmt->getAffectedRecords(s));
      stmt->free(s);
      return rows;
    } catch (...) {
      // On success free has already given up the statement; on an error it is released here, and
      // the rethrow lets fb translate the exception.
      stmt->release();
      throw;
    }
  });
}

// Gives the first column of the first row as trimmed text, or Null when there is no row or the
// column is null. Further rows are not fetched.
Variant FirebirdSchemaTarget::SelectValue(const QString &ASQL, const QStringList &AParamNames,
                                          const QList<Variant> &AParamValues)
{
  StartTransaction();
  QStringList order;
  const QByteArray sql = positional(ASQL, order).toUtf8();
  InMessage in;
  buildInput(FMaster, order, AParamNames, AParamValues, in);
  return fb(FMaster, [&](ThrowStatusWrapper *s) -> Variant {
    IStatement *stmt = FAttachment->prepare(s, FTransaction, static_cast<unsigned>(sql.size()), sql.constData(), 3,
                                            IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata *outMeta = nullptr;
    IResultSet *cursor = nullptr;
    try {
      // Every column is read as text: the upgrade only reads versions and flags.
      IMessageMetadata *described = stmt->getOutputMetadata(s);
      const unsigned columns = described->getCount(s);
      IMetadataBuilder *builder = described->getBuilder(s);
      described->release();
      for (unsigned i = 0; i < columns; ++i) {
        builder->setType(s, i, SQL_VARYING + 1);
        builder->setLength(s, i, 1024);
        builder->setCharSet(s, i, 4);
      }
      outMeta = builder->getMetadata(s);
      builder->release();
      std::vector<unsigned char> row(outMeta->getMessageLength(s));
      cursor = stmt->openCursor(s, FTransaction, in.meta, in.buffer.empty() ? nullptr : in.buffer.data(), outMeta, 0);
      Variant result = Variant::Null();
      if (cursor->fetchNext(s, row.data()) == IStatus::RESULT_OK) {
        int16_t null = 0;
        std::memcpy(&null, row.data() + outMeta->getNullOffset(s, 0), sizeof(null));
        if (!null) {
          const unsigned char *p = row.data() + outMeta->getOffset(s, 0);
          uint16_t len = 0;
          std::memcpy(&len, p, sizeof(len));
          result = Variant(QString::fromUtf8(reinterpret_cast<const char *>(p + 2), len).trimmed());
        }
      }
      cursor->close(s);
      // close has released the cursor, so the handler below must not release it again.
      cursor = nullptr;
      outMeta->release();
      stmt->free(s);
      return result;
    } catch (...) {
      if (cursor)
        cursor->release();
      if (outMeta)
        outMeta->release();
      stmt->release();
      throw;
    }
  });
}

int FirebirdSchemaTarget::GetConnectedUserCount()
{
  // The count includes this connection. Firebird keeps its monitoring data stable within a
  // transaction, so a second call in the same transaction gives the same number.
  return SelectValue(QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0"), {}, {})
      .AsString()
      .toInt();
}

} // namespace orvena::test
