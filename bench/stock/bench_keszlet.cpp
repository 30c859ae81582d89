// Closing delivery notes in a database that already holds many stock lines: the time to
// close a batch of notes of five lines each (numbering from the block under its row lock,
// the movements and KESZLETEK), one closing transaction per note as the data module runs
// it, beside the time of the bare insert of the same notes' rows. The arguments are the
// stock lines already in the database and the notes of the batch; the large case
// (200,000 lines, 10,000 notes) is run by hand: --benchmark_filter=/200000/.
#include "support/fbtestdatabase.h"
#include "support/testsupport.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffirebirdcontroller.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// Compares closing delivery notes through SP_SZALLITOLEZAR with merely inserting such notes, in a
// database whose stock history was made beforehand. TStockDb::Of builds one database per history
// size and both benchmarks share it, so the notes one of them leaves behind are there for the
// next. The server procedure BENCH_SZALLITOK makes the closed history and also the open notes that
// CloseNotes then closes one by one; BareInsertNotes sends its rows from the client. Error must be
// checked first, as the ids are unset after a failed setup.
int valueOf(zef::TzefDatabaseController &AC, const QString &ASQL)
{
  zef::TzefDataSetPtr ds = AC.ExecSQLResult(ASQL);
  // No row reads as 0, so a missing id shows up only later, in the statements that use it.
  return ds->IsEmpty() ? 0 : ds->Fields(0).AsInteger();
}

// A database with the demo firm, a warehouse, five products, an open delivery-note block
// and AHistory closed stock lines (delivery notes of five lines, closed by the closing
// procedure itself). Made once per size.
struct TStockDb
{
  // Declared before the connection, so that the connection is destroyed first and the database
  // after it.
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<zef::TzefFirebirdController> C;
  // Termek is the first of five consecutive product ids; the lines of a note use Termek to Termek
  // + 4.
  int Firm = 0, Year = 0, Telephely = 0, Raktar = 0, Termek = 0;
  QString Error;

  explicit TStockDb(int AHistory)
  {
    C = Db.Connect();
    // When the script is missing, the constructor ends here with Error set, the ids at 0 and
    // BENCH_SZALLITOK not created, so OpenNotes cannot be used.
    QFile demo(orvena::test::sourceDir() + QStringLiteral("/db/demo/030_demo_firm.sql"));
    if (!demo.open(QIODevice::ReadOnly)) {
      Error = QStringLiteral("no demo firm script");
      return;
    }
    C->ExecScriptSQL(QString::fromUtf8(demo.readAll()), nullptr, true);
    Firm = valueOf(*C, QStringLiteral("select CEG_ID from CEGEK"));
    // The firm's document year goes both into the number block and into the notes, which keeps the
    // two on the same year.
    Year = valueOf(*C, QStringLiteral("select BIZONYLAT_EV from CEGEK"));
    Telephely = valueOf(*C, QStringLiteral("select first 1 TELEPHELY_ID from TELEPHELYEK"));
    // RDB$DATABASE has exactly one row, so the generator moves once.
    Raktar = valueOf(*C, QStringLiteral("select gen_id(GEN_RAKTAR_ID, 1) from RDB$DATABASE"));
    C->ExecSQL(QStringLiteral("insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TELEPHELY_ID) values (%1, 'Raktár', "
                              "%2, %3)").arg(Raktar).arg(Firm).arg(Telephely));
    // Reserves five ids in one step: gen_id returns the last of them and minus 4 gives the first.
    // A generator at 10 moves to 15, and the products get 11 to 15.
    Termek = valueOf(*C, QStringLiteral("select gen_id(GEN_TERMEK_ID, 5) - 4 from RDB$DATABASE"));
    // The id is also used in the article number, which makes it different for each product.
    for (int i = 0; i < 5; ++i)
      C->ExecSQL(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, SZOLGALTATAS, MEGNEVEZES, CIKKSZAM, MEEGYS1_ID, "
                                "AFAKULCS_ID, MODOSITOTTA_ID) values (%1, %2, 0, 'Termék', 'T%1', 1, 9, 1)")
                     .arg(Termek + i).arg(Firm));
    // The id 900 is fixed, and the procedure below and the bare inserts both name it; change it in
    // all three places.
    C->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (900, %1, 'Vevő Kft.')").arg(Firm));
    // The block is for document type 4 and the firm's year, the same pair the notes carry. The
    // %EV% in the suffix reaches the table as written, since arg() replaces only markers with a
    // number.
    C->ExecSQL(QStringLiteral("insert into BIZONYLATSZAMOK (BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, KEZDOSORSZAM, "
                              "SORSZAM, SORSZAMHOSSZ, ELOTAG, UTOTAG, FOLYAMATOS, PLD, LEZARVA) values "
                              "(gen_id(GEN_BIZONYLATSZAM_ID, 1), %1, %2, 4, 1, 1, 7, 'SZL', '%EV%', 0, 1, 0)")
                   .arg(Firm).arg(Year));
    // Makes N notes of five lines, one for each product from T on. With ZAR = 1 each note is
    // closed right after its lines are in, through the same procedure the benchmark times; with 0
    // it stays open. The closing has to follow the inner loop, or it would find a note without all
    // its lines. Ids come from the generator in rising order, which OpenNotes relies on.
    C->ExecScriptSQL(QStringLiteral(
                         "set term ^ ;\n"
                         "create procedure BENCH_SZALLITOK (N integer, CEG integer, EV integer, TH integer, R integer,\n"
                         "  T integer, ZAR smallint) as\n"
                         "declare variable I integer = 0; declare variable ID integer; declare variable L integer;\n"
                         "declare variable SZAM varchar(30);\n"
                         "begin\n"
                         "  while (I < N) do begin\n"
                         "    ID = gen_id(GEN_SZALLITOLEVEL_ID, 1);\n"
                         "    insert into SZALLITOLEVELEK (SZALLITOLEVEL_ID, CEG_ID, EV, IRANY, BIZONYLATTIPUS_ID,\n"
                         "      TELEPHELY_ID, PARTNER_ID, SZ_KELTE, USER_ID) values (:ID, :CEG, :EV, -1, 4, :TH, 900,\n"
                         "      current_date, 1);\n"
                         "    L = 0;\n"
                         "    while (L < 5) do begin\n"
                         "      insert into SZALLITOTETELEK (SZALLITOLEVEL_ID, RAKTAR_ID, TERMEK_ID, CIKKSZAM, AFAKULCS_ID,\n"
                         "        FOGYAR, SZLA_AR, MENNYISEG, MEEGYS_ID, MENNYISEG_ALAP, NETTO, AFA, BRUTTO) values (:ID,\n"
                         "        :R, :T + :L, 'T', 9, 100, 100, 1, 1, 1, 100, 27, 127);\n"
                         "      L = L + 1;\n"
                         "    end\n"
                         "    if (ZAR = 1) then select OUT_BIZONYLATSZAM from SP_SZALLITOLEZAR(:ID) into :SZAM;\n"
                         "    I = I + 1;\n"
                         "  end\n"
                         "end^\n"
                         "set term ; ^\n"),
                     nullptr, true);
    // The argument counts stock lines and a note has five: 2,000 lines are 400 notes, 200,000 are
    // 40,000. A remainder is dropped. The last 1 asks for closing.
    C->ExecSQL(QStringLiteral("execute procedure BENCH_SZALLITOK(%1, %2, %3, %4, %5, %6, 1)")
                   .arg(AHistory / 5).arg(Firm).arg(Year).arg(Telephely).arg(Raktar).arg(Termek));
  }

  // ANotes open delivery notes of five lines (not timed); their ids.
  QList<int> OpenNotes(int ANotes)
  {
    // A step of 0 reads the generator without moving it. Notes made from here on get higher ids,
    // which is how the query below finds just the new ones; this holds as long as nobody else adds
    // notes in between.
    const int from = valueOf(*C, QStringLiteral("select gen_id(GEN_SZALLITOLEVEL_ID, 0) from RDB$DATABASE"));
    C->ExecSQL(QStringLiteral("execute procedure BENCH_SZALLITOK(%1, %2, %3, %4, %5, %6, 0)")
                   .arg(ANotes).arg(Firm).arg(Year).arg(Telephely).arg(Raktar).arg(Termek));
    QList<int> ids;
    zef::TzefDataSetPtr ds = C->ExecSQLResult(
        QStringLiteral("select SZALLITOLEVEL_ID from SZALLITOLEVELEK where SZALLITOLEVEL_ID > %1 order by 1").arg(from));
    // Rising id order, so the notes are closed in the order they were made.
    for (ds->First(); !ds->Eof(); ds->Next())
      ids << ds->Fields(0).AsInteger();
    return ids;
  }

  static TStockDb &Of(int AHistory)
  {
    // Kept for the whole process, as filling the large history takes far longer than looking it up
    // again. The map holds pointers, so a returned reference stays valid when another size is
    // added.
    static std::map<int, std::unique_ptr<TStockDb>> dbs;
    std::unique_ptr<TStockDb> &db = dbs[AHistory];
    // True only at the first request for a size; a database that ended with Error is kept as well
    // and not built again.
    if (!db)
      db = std::make_unique<TStockDb>(AHistory);
    return *db;
  }
};

void CloseNotes(benchmark::State &state)
{
  TStockDb &db = TStockDb::Of(int(state.range(0)));
  if (!db.Error.isEmpty()) {
    state.SkipWithError(db.Error.toStdString().c_str());
    return;
  }
  // One transaction object serves all notes; it is started anew for each.
  auto tr = db.C->CreateTransaction(QStringLiteral("tr_WAIT"), zef::TzefTransactionKind::tkWait);
  for (auto _ : state) {
    // Making the open notes is preparation, so the clock stands still until their ids are in the
    // list. Each iteration needs a new batch, because the previous one is already closed.
    state.PauseTiming();
    const QList<int> ids = db.OpenNotes(int(state.range(1)));
    state.ResumeTiming();
    for (int id : ids) {
      // Paired with deCommit in the call below: every note is committed before the next one
      // starts, so the cost of a commit per note is part of the result.
      db.C->StartTransaction(tr.get());
      db.C->ExecProc(QStringLiteral("SP_SZALLITOLEZAR"), {QStringLiteral("OUT_BIZONYLATSZAM")},
                     {QStringLiteral("IN_SZALLITOLEVEL_ID")}, {zef::Variant(id)}, tr.get(),
                     zef::TzefTransactionEnd::deCommit);
    }
  }
  // kIsRate divides by the elapsed time: 500 notes in 2 seconds show as 250.
  state.counters["notes/s"] = benchmark::Counter(double(state.range(1)) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

// The same notes' headers and lines as bare inserts, one transaction per note.
void BareInsertNotes(benchmark::State &state)
{
  TStockDb &db = TStockDb::Of(int(state.range(0)));
  if (!db.Error.isEmpty()) {
    state.SkipWithError(db.Error.toStdString().c_str());
    return;
  }
  auto tr = db.C->CreateTransaction(QStringLiteral("tr_BARE"), zef::TzefTransactionKind::tkWrite);
  // Columns and constants repeat those of BENCH_SZALLITOK, so both benchmarks work on notes of the
  // same shape. A change to one must be made in the other too.
  const QString fej = QStringLiteral(
      "insert into SZALLITOLEVELEK (SZALLITOLEVEL_ID, CEG_ID, EV, IRANY, BIZONYLATTIPUS_ID, TELEPHELY_ID, PARTNER_ID, "
      "SZ_KELTE, USER_ID) values (:ID, :CEG, :EV, -1, 4, :TH, 900, current_date, 1)");
  const QString tetel = QStringLiteral(
      "insert into SZALLITOTETELEK (SZALLITOLEVEL_ID, RAKTAR_ID, TERMEK_ID, CIKKSZAM, AFAKULCS_ID, FOGYAR, SZLA_AR, "
      "MENNYISEG, MEEGYS_ID, MENNYISEG_ALAP, NETTO, AFA, BRUTTO) values (:ID, :R, :T, 'T', 9, 100, 100, 1, 1, 1, 100, "
      "27, 127)");
  for (auto _ : state) {
    for (int n = 0; n < int(state.range(1)); ++n) {
      db.C->StartTransaction(tr.get());
      // The id is fetched from the client within the timed part, since the lines need it as their
      // link to the header.
      const int id = int(db.C->GetNextGeneratorValue(QStringLiteral("GEN_SZALLITOLEVEL_ID")));
      db.C->ExecSQL(fej, {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("TH")},
                    {zef::Variant(id), zef::Variant(db.Firm), zef::Variant(db.Year), zef::Variant(db.Telephely)},
                    tr.get(), zef::TzefTransactionEnd::deNone);
      // deNone leaves the transaction open after each statement, so the header and its five lines
      // are committed together below.
      for (int l = 0; l < 5; ++l)
        db.C->ExecSQL(tetel, {QStringLiteral("ID"), QStringLiteral("R"), QStringLiteral("T")},
                      {zef::Variant(id), zef::Variant(db.Raktar), zef::Variant(db.Termek + l)}, tr.get(),
                      zef::TzefTransactionEnd::deNone);
      // These notes stay open. They do not disturb a later OpenNotes, which takes only ids above
      // the generator's value at its start.
      db.C->CommitTransaction(tr.get(), true);
    }
  }
  state.counters["notes/s"] = benchmark::Counter(double(state.range(1)) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

} // namespace

// The pairs are history lines and notes per batch. Real time is used because waiting for the disk
// at a commit does not appear in the thread's processor time. One iteration is fixed, as every
// further one would add its notes to the shared database.
BENCHMARK(CloseNotes)->Args({2000, 500})->Args({200000, 10000})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
// The same pairs as above, so the two rates can be set side by side for each size.
BENCHMARK(BareInsertNotes)->Args({2000, 500})->Args({200000, 10000})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  // Takes the library's own options out of argc and argv, so it must run before the benchmarks are
  // started.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
