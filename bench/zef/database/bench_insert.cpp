// 100 000 rows in one transaction: through the data-access layer (controller ExecSQL with
// named parameters, and a query's Append/Post) beside one raw prepared statement of the
// client library. The layer should stay within 1.2x of raw, both ways.
#include "support/fbtestdatabase.h"
#include "zef/database/zefquery.h"

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

using namespace zef;

namespace {

// Inserts the same rows into BENCH in three ways and reports the rows per second of each. Every
// iteration gets a new database, created while the clock is paused, so no run meets rows of an
// earlier one. The row recipe is written out separately in each benchmark (number, name, amount,
// one fixed date), and a change to it has to be made in all three for the times to remain
// comparable.
constexpr int kRows = 100000;

void LayerExecSQL(benchmark::State &state)
{
  for (auto _ : state) {
    state.PauseTiming();
    orvena::test::FbTestDatabase db;
    auto c = db.Connect();
    auto tr = c->CreateTransaction(QStringLiteral("tr_BENCH"));
    // Text and names are built once, outside the timed part; what is measured is passing them with
    // new values 100,000 times.
    const QString sql = QStringLiteral("insert into BENCH (ID, NEV, OSSZEG, DATUM) values (:ID, :NEV, :OSSZEG, :DATUM)");
    const QStringList names{QStringLiteral("ID"), QStringLiteral("NEV"), QStringLiteral("OSSZEG"), QStringLiteral("DATUM")};
    const TDateTime day = EncodeDate(2024, 1, 1);
    state.ResumeTiming();
    c->StartTransaction(tr.get());
    // The values follow the order of the names list. deNone keeps the single transaction open from
    // row to row.
    for (int i = 0; i < kRows; ++i)
      c->ExecSQL(sql, names,
                 {Variant(i), Variant(QStringLiteral("Név %1").arg(i)), Variant(Currency::FromRaw(int64_t(i) * 12345)),
                  Variant(day)},
                 tr.get(), TzefTransactionEnd::deNone);
    // The commit belongs to the timed work, as it does in the raw variant.
    c->CommitTransaction(tr.get(), true);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void LayerQueryPost(benchmark::State &state)
{
  for (auto _ : state) {
    state.PauseTiming();
    orvena::test::FbTestDatabase db;
    auto c = db.Connect();
    auto tr = c->CreateTransaction(QStringLiteral("tr_BENCH"));
    TzefQuery q(QStringLiteral("q"), c.get());
    q.Transaction = tr.get();
    // The condition is never true: the query delivers its four columns but no rows, so Open has
    // nothing to fetch and Append starts from an empty set.
    q.SetSQL(QStringLiteral("select ID, NEV, OSSZEG, DATUM from BENCH where 1 = 0"));
    // The parameters bear the names of the selected fields, which links each field's value to its
    // place in the insert.
    q.SQLInsert = QStringLiteral("insert into BENCH (ID, NEV, OSSZEG, DATUM) values (:ID, :NEV, :OSSZEG, :DATUM)");
    const TDateTime day = EncodeDate(2024, 1, 1);
    state.ResumeTiming();
    c->StartTransaction(tr.get());
    q.Open();
    // Looked up once after Open, so the loop does not search for a field by name for every row.
    TzefField &id = q.FieldByName(QStringLiteral("ID"));
    TzefField &nev = q.FieldByName(QStringLiteral("NEV"));
    TzefField &osszeg = q.FieldByName(QStringLiteral("OSSZEG"));
    TzefField &datum = q.FieldByName(QStringLiteral("DATUM"));
    for (int i = 0; i < kRows; ++i) {
      q.Append();
      id.SetAsInteger(i);
      nev.SetAsString(QStringLiteral("Név %1").arg(i));
      osszeg.SetAsCurrency(Currency::FromRaw(int64_t(i) * 12345));
      datum.SetAsDateTime(day);
      q.Post();
    }
    c->CommitTransaction(tr.get(), true);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The same rows through the client library alone: one prepared statement, a message
// buffer filled by hand, one execute per row.
void RawPrepared(benchmark::State &state)
{
  using namespace Firebird;
  IMaster *master = fb_get_master_interface();
  for (auto _ : state) {
    state.PauseTiming();
    orvena::test::FbTestDatabase db;
    // This wrapper turns an error status into an exception, which is why the calls below have no
    // checks of their own.
    ThrowStatusWrapper st(master->getStatus());
    IUtil *util = master->getUtilInterface();
    IXpbBuilder *dpb = util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    // Limits the attachment to the embedded engine, so the calls run inside this process and not
    // through a server.
    dpb->insertString(&st, isc_dpb_config, "Providers=Engine12");
    IProvider *prov = master->getDispatcher();
    const QByteArray path = db.Path().toUtf8();
    IAttachment *att = prov->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    state.ResumeTiming();
    // The same transaction kind the layer's write transactions use.
    IXpbBuilder *tpb = util->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(&st, isc_tpb_write);
    tpb->insertTag(&st, isc_tpb_read_committed);
    tpb->insertTag(&st, isc_tpb_rec_version);
    tpb->insertTag(&st, isc_tpb_wait);
    ITransaction *tra = att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    tpb->dispose();
    // Length 0 means that the text ends at its null character; 3 is the SQL dialect. Prepared
    // once, the statement is then only executed in the loop.
    IStatement *stmt = att->prepare(&st, tra, 0, "insert into BENCH (ID, NEV, OSSZEG, DATUM) values (?, ?, ?, ?)", 3, 0);
    IMessageMetadata *meta = stmt->getInputMetadata(&st);
    // The statement's own metadata gives the size of the message and the place of each value, so
    // no layout is assumed here.
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    const unsigned offId = meta->getOffset(&st, 0), offNev = meta->getOffset(&st, 1), offOsszeg = meta->getOffset(&st, 2),
                   offDatum = meta->getOffset(&st, 3);
    // A null flag of 0 means that a value is present. No column is ever null, so setting the flags
    // once serves all rows.
    for (unsigned i = 0; i < 4; ++i)
      *reinterpret_cast<short *>(&buf[meta->getNullOffset(&st, i)]) = 0;
    // Firebird counts days from 17 November 1858. 45292 is 1 January 2024 counted from 30 December
    // 1899, and 15018 is the distance between the two starting days; the sum 60310 is the date the
    // other two benchmarks use.
    const ISC_DATE day = ISC_DATE(45292 + 15018);
    for (int i = 0; i < kRows; ++i) {
      *reinterpret_cast<int32_t *>(&buf[offId]) = i;
      const QByteArray nev = QStringLiteral("Név %1").arg(i).toUtf8();
      // The length counts UTF-8 bytes, not characters: "Név 0" has five characters but six bytes.
      const unsigned short len = static_cast<unsigned short>(nev.size());
      // A varchar in the message is a two-byte length followed by its bytes. Leftovers of a longer
      // earlier name need no clearing, as the length ends the value.
      std::memcpy(&buf[offNev], &len, 2);
      std::memcpy(&buf[offNev + 2], nev.constData(), len);
      *reinterpret_cast<int64_t *>(&buf[offOsszeg]) = int64_t(i) * 12345;
      *reinterpret_cast<ISC_DATE *>(&buf[offDatum]) = day;
      stmt->execute(&st, tra, meta, buf.data(), nullptr, nullptr);
    }
    // A successful commit also releases the transaction object, so it has no release of its own
    // below.
    tra->commit(&st);
    state.PauseTiming();
    meta->release();
    // The statement belongs to the attachment and is freed before the detach.
    stmt->free(&st);
    att->detach(&st);
    prov->release();
    st.dispose();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

// Three iterations mean three new databases and three full loads, whose average is reported.
// Registered first, the raw time comes before the two it is compared with.
BENCHMARK(RawPrepared)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(LayerExecSQL)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(LayerQueryPost)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
