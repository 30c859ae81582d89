// The invoice data module on a test database: new-invoice defaults, the totals the database
// keeps from the lines against the client's arithmetic, settlements and the header rules.
#include "invoicing/invoicetestdb.h"
#include "registers/money/afakulcsok.h"

#include "invoicing/invoices/szamlafejlecszabalyok.h"
#include "invoicing/invoices/szamlatetelcalc.h"
#include "registers/products/egyediarlookup.h"
#include "common/firmconfig.h"
#include "shell/dm_datacommon.h"
#include "shell/shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefmonitor.h"

using invoicingtest::InvoiceDbTest;
using zef::Currency;

namespace {

// Runs the invoice data module against a test database. Most tests take a module from the fixture,
// append or edit the header in uds_Szamla, add rows to uds_TETELEK or uds_KIEGYENLITESEK, post,
// and compare the fields or the stored rows with literal amounts. A header edit ends with
// PostSzamla before its totals are read, and lists or headers changed beneath a dataset are
// refreshed first. Several tests also set process-wide state (the creation record, the firm's
// configuration, the price hooks) before the module acts on it, and those that swap a hook or a
// setting for their own put the old one back on their last lines.
class DmSzamla : public InvoiceDbTest {};

// Appends one header per row of the table and reads the defaults straight from the unposted
// record. Each row gets a module of its own, because the creation record is taken over when a
// module is made and does not reach a later one.
TEST_F(DmSzamla, NewInvoiceDefaultsByKind)
{
  struct
  {
    // The first three columns are the input and the last three the expected header. IRANY is -1
    // for outgoing and 1 for incoming. SZAMLACSOPORT_ID is 1 for invoices, advances included, 2
    // for pro-formas and 3 for samples.
    TSzamlaClass Kind;
    bool Bejovo;
    int DefaultFizmod;
    int Irany, Csoport, Fizmod;
  } cases[] = {
      {TSzamlaClass::scSzamla, false, 2, -1, 1, 2},   // the firm's default method
      {TSzamlaClass::scSzamla, false, 999, -1, 1, 1}, // an unknown default falls back to 1
      {TSzamlaClass::scProforma, false, 1, -1, 2, 2}, // pro-formas are paid by transfer
      {TSzamlaClass::scMinta, false, 2, -1, 3, 2},
      {TSzamlaClass::scEloleg, false, 2, -1, 1, 2}, // advances are ordinary invoices
      {TSzamlaClass::scSzamla, true, 2, 1, 1, 2},
  };
  for (const auto &c : cases) {
    // The firm's default has to be in place before the append that reads it. The pro-forma row
    // sets it to 1 and still expects 2, which shows that its method does not come from this
    // setting.
    TFirmConfig::Instance().FDefaultFIZMOD_ID = c.DefaultFizmod;
    SzamlaCreateParams.SzamlaClass = c.Kind;
    SzamlaCreateParams.Bejovo = c.Bejovo;
    auto m = Module();
    m->Open();
    m->uds_Szamla()->Append();
    const std::string ctx = "kind " + std::to_string(int(c.Kind)) + (c.Bejovo ? " incoming" : " outgoing");
    EXPECT_EQ(Field(*m, "IRANY").AsInteger(), c.Irany) << ctx;
    EXPECT_EQ(Field(*m, "SZAMLACSOPORT_ID").AsInteger(), c.Csoport) << ctx;
    EXPECT_EQ(Field(*m, "FIZMOD_ID").AsInteger(), c.Fizmod) << ctx;
    EXPECT_EQ(Field(*m, "SZAMLATIPUS_ID").AsInteger(), 1) << ctx;
    EXPECT_EQ(Field(*m, "LEZARVA").AsInteger(), 0) << ctx;
    EXPECT_EQ(Field(*m, "CEG_ID").AsInteger(), FirmID) << ctx;
    // The expected issue date is a fixed day of the fixture's year rather than the day of the run,
    // so later tests can write periods and promotions around 15 June.
    EXPECT_EQ(Field(*m, "SZ_KELTE").AsDateTime().ToQDate(), QDate(Year, 6, 15)) << ctx;
    EXPECT_EQ(Field(*m, "TETELTIZEDES").AsInteger(), 2) << ctx; // HUF items to fillér
    // Remark flags are compared for pro-formas and outgoing ordinary invoices only. An ordinary
    // invoice expects cfKp both where its payment method came out as 2 and where it fell back to
    // 1, so at this point the flag does not follow FIZMOD_ID.
    if (c.Kind == TSzamlaClass::scProforma) {
      EXPECT_EQ(m->CAndFDataFags, (TCommentAndFooterDataFlags{TCommentAndFooterDataFlag::cfUtalasos,
                                                              TCommentAndFooterDataFlag::cfProforma}));
    } else if (c.Kind == TSzamlaClass::scSzamla && !c.Bejovo) {
      EXPECT_EQ(m->CAndFDataFags, TCommentAndFooterDataFlags{TCommentAndFooterDataFlag::cfKp});
    }
    // Drops the appended header, so no row of the table leaves an invoice behind for the next one.
    m->uds_Szamla()->Cancel();
  }
}

// A new document's remark and footer (read together) are the firm's templates for invoices
// that name one of its properties: cash for an invoice, transfer and pro-forma for a
// pro-forma; a delivery note's template never, and a kind without a template gets no text.
TEST_F(DmSzamla, NewInvoiceTakesTheRemarkAndFooterOfItsKind)
{
  // BIZTIPUS must be 1 for an invoice to take the template, and BIZONYLATRA is a bit mask of
  // document properties: 1 cash, 2 transfer, 4 pro-forma, so 2 | 4 = 6 serves both of the last
  // two. Templates 13 and 22 carry a fitting mask but BIZTIPUS 2, so only the type keeps them out.
  const struct
  {
    const char *Table, *Key, *Text;
    int Id, Biztipus, Bizonylatra;
    const char *Szoveg;
  } templates[] = {
      {"MEGJEGYZESEK", "MEGJEGYZES_ID", "MEGJEGYZES", 11, 1, 1, "Készpénzzel fizetve."},
      {"MEGJEGYZESEK", "MEGJEGYZES_ID", "MEGJEGYZES", 12, 1, 2 | 4, "Átutalással fizetendő."},
      {"MEGJEGYZESEK", "MEGJEGYZES_ID", "MEGJEGYZES", 13, 2, 1, "Szállítólevélre."},
      {"FOOTEREK", "FOOTER_ID", "FOOTER", 21, 1, 1, "Köszönjük a vásárlást!"},
      {"FOOTEREK", "FOOTER_ID", "FOOTER", 22, 2, 4, "Szállítólevél lábléce."},
  };
  // The three-string arg call fills %1 to %3 in one pass. Each later call fills the lowest marker
  // still left, so the calls must stay in the order id, firm, text, type, mask. The text goes in
  // before %7 and %8 and therefore must not contain a percent sign followed by a digit.
  for (const auto &t : templates)
    Controller->ExecSQL(QStringLiteral("insert into %1 (%2, CEG_ID, MEGNEVEZES, %3, BIZTIPUS, BIZONYLATRA) values "
                                       "(%4, %5, 'Sablon', '%6', %7, %8)")
                            .arg(QLatin1String(t.Table), QLatin1String(t.Key), QLatin1String(t.Text))
                            .arg(t.Id)
                            .arg(FirmID)
                            .arg(QString::fromUtf8(t.Szoveg))
                            .arg(t.Biztipus)
                            .arg(t.Bizonylatra));
  // The pro-forma expects an empty footer: footer 21 has mask 1, which shares no bit with 2 | 4,
  // and footer 22 has the bit 4 but belongs to the other document type.
  const struct
  {
    TSzamlaClass Kind;
    const char *Megjegyzes, *Footer;
  } cases[] = {
      {TSzamlaClass::scSzamla, "Készpénzzel fizetve.", "Köszönjük a vásárlást!"},
      {TSzamlaClass::scProforma, "Átutalással fizetendő.", ""},
  };
  for (const auto &c : cases) {
    SzamlaCreateParams.SzamlaClass = c.Kind;
    auto m = Module();
    m->Open();
    m->uds_Szamla()->Append();
    EXPECT_EQ(Field(*m, "MEGJEGYZES").AsString(), QString::fromUtf8(c.Megjegyzes)) << int(c.Kind);
    EXPECT_EQ(Field(*m, "FOOTER").AsString(), QString::fromUtf8(c.Footer)) << int(c.Kind);
    // Text taken from a template leaves this flag at 0. Typing into the remark raises it to 1, as
    // the remark template test relies on.
    EXPECT_EQ(Field(*m, "EGYEDI_CANDF").AsInteger(), 0) << int(c.Kind);
    m->uds_Szamla()->Cancel();
  }
}

// The record is filled once and two modules are made after it. The first takes the values and
// resets the record, so the second comes out as an ordinary outgoing invoice. The order of the two
// Module calls decides which one gets the values.
TEST_F(DmSzamla, CreationRecordHoldsForOneModule)
{
  SzamlaCreateParams.Bejovo = true;
  SzamlaCreateParams.SzamlaClass = TSzamlaClass::scProforma;
  auto first = Module();
  auto second = Module();
  EXPECT_TRUE(first->Bejovo);
  EXPECT_EQ(first->SzamlaClass, TSzamlaClass::scProforma);
  EXPECT_FALSE(second->Bejovo);
  EXPECT_EQ(second->SzamlaClass, TSzamlaClass::scSzamla);
}

// Lines typed through the module; the database's header totals must be the sums of what the
// client's arithmetic gives for the same lines.
TEST_F(DmSzamla, DatabaseTotalsEqualClientArithmetic)
{
  // Prices, discounts and quantities are kept as text and turned into Currency by C, so no binary
  // fraction gets in. The rows mix signs and discountability with prices the two-decimal rounding
  // must decide on, such as 0.125, -0.125 and 0.004. The fourth is simple: 600 at quantity -1
  // takes no discount, giving net -600, VAT -162 and gross -762.
  struct Line
  {
    const char *Fogyar, *Kedvezmeny, *Mennyiseg;
    int Afa;
    bool Adhato;
  } lines[] = {
      {"1000", "10", "3", AfaKulcs::Afa27, true}, {"0.125", "0", "1", AfaKulcs::TAM, true},
      {"333.33", "3.5", "7", AfaKulcs::Afa18, true}, {"600", "0", "-1", AfaKulcs::Afa27, false},
      {"-0.125", "0", "1", AfaKulcs::Afa5, true},   {"0.004", "0", "1", AfaKulcs::Afa27, true},
      {"19.99", "12.5", "2.5", AfaKulcs::Afa27, true},
  };
  auto m = Module();
  NewInvoice(*m);
  // The header discount is posted before the first line is added, so every line is priced with it.
  // The same 5 is handed to SzlaAr below, and changing one without the other breaks the
  // comparison.
  m->uds_Szamla()->Edit();
  Field(*m, "KEDVEZMENY").SetAsCurrency(C("5")); // the partner's discount enters discountable lines
  m->PostSzamla(true, false);
  Currency netto, afa, brutto;
  // Pairs the VAT keys used in the table with their percentages, because the client's arithmetic
  // takes a percentage while the line stores a key.
  const std::pair<int, long double> kulcs[] = {{AfaKulcs::Afa27, 27}, {AfaKulcs::Afa18, 18}, {AfaKulcs::Afa5, 5}, {AfaKulcs::TAM, 0}};
  auto pct = [&](int AId) {
    for (const auto &[id, p] : kulcs)
      if (id == AId)
        return p;
    // A key that is not in the list counts as 0 percent, so a new rate in the table needs its pair
    // here too. The L suffix is required: both returns must deduce long double or the lambda does
    // not compile.
    return 0.0L;
  };
  for (const Line &l : lines) {
    AddLine(*m, l.Fogyar, l.Kedvezmeny, l.Mennyiseg, l.Afa, l.Adhato);
    // Follows the order of the calculation: unit price after discounts, net from the quantity, VAT
    // from the net, then gross from both. Each step takes the already rounded result of the one
    // before, and the totals add up rounded line amounts. Rounding once at the end could differ by
    // a cent on the small prices.
    const Currency szlaAr = TSzamlaTetelCalc::SzlaAr(false, C(l.Fogyar), C(l.Kedvezmeny), l.Adhato, C("5"), 2);
    const Currency n = TSzamlaTetelCalc::Netto(C(l.Mennyiseg), szlaAr, 2);
    const Currency a = TSzamlaTetelCalc::Afa(pct(l.Afa), false, n, 2);
    EXPECT_EQ(m->uds_TETELEK()->FieldByName(QStringLiteral("NETTO")).AsCurrency().ToString(), n.ToString()) << l.Fogyar;
    EXPECT_EQ(m->uds_TETELEK()->FieldByName(QStringLiteral("AFA")).AsCurrency().ToString(), a.ToString()) << l.Fogyar;
    netto += n;
    afa += a;
    brutto += TSzamlaTetelCalc::Brutto(n, a, 2);
  }
  m->Commit();
  const int id = Field(*m, "SZAMLA_ID").AsInteger();
  const QString where = QStringLiteral(" from SZAMLAK where SZAMLA_ID = %1").arg(id);
  EXPECT_EQ(Money(QStringLiteral("select NETTO") + where), netto);
  EXPECT_EQ(Money(QStringLiteral("select AFA") + where), afa);
  EXPECT_EQ(Money(QStringLiteral("select BRUTTO") + where), brutto);
  // Nothing was deducted from this invoice, so the amount payable must equal the gross.
  EXPECT_EQ(Money(QStringLiteral("select FIZETENDO") + where), brutto);
  // A deleted line leaves the totals at once.
  const Currency last = m->uds_TETELEK()->FieldByName(QStringLiteral("BRUTTO")).AsCurrency();
  // The gross was read from the current row just before, since after the delete the cursor no
  // longer stands on that row.
  m->uds_TETELEK()->Delete();
  m->Commit();
  EXPECT_EQ(Money(QStringLiteral("select BRUTTO") + where), brutto - last);
  // Counts the invoices whose stored gross differs from the sum of their own lines, and expects
  // none. The coalesce makes an invoice without lines compare with 0 instead of null, which would
  // drop it from the count.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLAK S where S.BRUTTO <> (select coalesce(sum(T.BRUTTO), 0) "
                               "from SZAMLATETELEK T where T.SZAMLA_ID = S.SZAMLA_ID and T.SAJAT = 1)")),
            0);
}

// A line appended through the list is read back alone when its insert was the only write into
// the list's tables: the list then holds what a read of all lines gives (the column a trigger
// filled, the joined rate, the order, the cursor on the first line). When the stored line
// does not sort last, or the insert wrote another line too, the whole list is read again and
// shows the line in its place and that change.
TEST_F(DmSzamla, AppendedLineIsReadBackAloneUnlessAnotherLineWasWritten)
{
  // The line's description works as a switch for the triggers. Every insert fills
  // MEGNEVEZES_IDEGEN, which the module can learn only by reading the row back. 'Elöl' also gets
  // line number 0, and 'Másik' renames the other lines of the invoice. The changed terminator lets
  // the trigger bodies contain semicolons.
  Controller->ExecScriptSQL(QStringLiteral(
                                "set term ^ ;\n"
                                "create trigger T_TETEL_BI for SZAMLATETELEK before insert as begin\n"
                                "  new.MEGNEVEZES_IDEGEN = 'Idegen ' || new.MEGNEVEZES;\n"
                                "  if (new.MEGNEVEZES = 'Elöl') then new.NOS_LINE_NUMBER = 0; end^\n"
                                "create trigger T_TETEL_AI for SZAMLATETELEK after insert as begin\n"
                                "  if (new.MEGNEVEZES = 'Másik') then update SZAMLATETELEK set MEGNEVEZES = 'Átírva'\n"
                                "    where SZAMLA_ID = new.SZAMLA_ID and SZAMLATETEL_ID <> new.SZAMLATETEL_ID; end^\n"
                                "set term ; ^\n"),
                            nullptr, true);
  // Full reads of the list are recognised by the text of the traced statement. If the list's SQL
  // were worded differently the counter would stay at 0 and the first expectation would hold for
  // no reason; the later expectations of exactly 1 guard against that.
  int listReads = 0;
  zef::TzefMonitorClientLink link;
  link.OnOutput = [&](const QString &, const QString &, const QString &AMessage) {
    if (AMessage.startsWith(QLatin1String("select T.*")) && AMessage.contains(QLatin1String("where T.SZAMLA_ID =")))
      ++listReads;
  };
  Controller->Connection().Tracing = true;
  link.SetTracing(true);
  auto m = Module();
  NewInvoice(*m);
  zef::TzefDataSet &t = *m->uds_TETELEK();
  const auto append = [&](const QString &ANev) {
    t.Append();
    t.FieldByName(QStringLiteral("MEGNEVEZES")).SetAsString(ANev);
    t.FieldByName(QStringLiteral("AFAKULCS_ID")).SetAsInteger(AfaKulcs::Afa27);
    t.FieldByName(QStringLiteral("MENNYISEG")).SetAsCurrency(C("1"));
    t.FieldByName(QStringLiteral("FOGYAR")).SetAsCurrency(C("100"));
    t.Post();
  };
  // Every value of every line, in the list's order.
  const auto rows = [&] {
    // Collects the values by row and field index instead of stepping through the dataset, so
    // taking a snapshot needs no cursor movement between the checks of RecNo.
    QList<QList<zef::Variant>> r;
    for (int i = 0; i < t.RecordCount(); ++i) {
      QList<zef::Variant> row;
      for (int f = 0; f < t.FieldCount(); ++f)
        row << t.ViewValue(i, f);
      r << row;
    }
    return r;
  };
  // The sizes are compared first because the loops index B with the positions of A. The row widths
  // need no check, as both snapshots come from the same dataset.
  const auto same = [](const QList<QList<zef::Variant>> &A, const QList<QList<zef::Variant>> &B) {
    if (A.size() != B.size())
      return false;
    for (qsizetype i = 0; i < A.size(); ++i)
      for (qsizetype f = 0; f < A[i].size(); ++f)
        if (!zef::Variant::SameValue(A[i][f], B[i][f]))
          return false;
    return true;
  };
  listReads = 0; // the list opened with the module
  for (const char *nev : {"Első", "Második", "Harmadik"}) {
    append(QString::fromUtf8(nev));
    EXPECT_EQ(t.RecNo(), 1) << nev;
  }
  EXPECT_EQ(listReads, 0) << "the lines appended were read back one by one";
  ASSERT_EQ(t.RecordCount(), 3);
  // Index 2 is the third line. The append set neither this column nor the joined rate checked
  // next: the first comes from the trigger and the 27 from the rate's own table, so both prove
  // that the stored row was read back.
  EXPECT_EQ(t.ViewValue(2, t.FieldByName(QStringLiteral("MEGNEVEZES_IDEGEN")).Index()).AsString(),
            QStringLiteral("Idegen Harmadik"));
  EXPECT_EQ(t.ViewValue(2, t.FieldByName(QStringLiteral("AFAKULCSOK")).Index()).AsCurrency(), C("27"));
  // The snapshot must be taken before Refresh, which replaces the rows it is compared with.
  const QList<QList<zef::Variant>> appended = rows();
  t.Refresh();
  EXPECT_TRUE(same(appended, rows())) << "the list as a read of all its lines gives it";

  // A line the trigger numbered to the front: the list read again puts it there.
  listReads = 0;
  append(QStringLiteral("Elöl"));
  EXPECT_EQ(listReads, 1);
  ASSERT_EQ(t.RecordCount(), 4);
  EXPECT_EQ(t.ViewValue(0, t.FieldByName(QStringLiteral("MEGNEVEZES")).Index()).AsString(), QStringLiteral("Elöl"));

  listReads = 0;
  // The trigger runs after the insert and skips the new row, so the four older lines are renamed
  // while the new one at index 4 keeps its name; the loop below therefore stops at 4. Reading back
  // only the new line would leave the old names on show.
  append(QStringLiteral("Másik"));
  EXPECT_EQ(listReads, 1);
  ASSERT_EQ(t.RecordCount(), 5);
  EXPECT_EQ(t.RecNo(), 1);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(t.ViewValue(i, t.FieldByName(QStringLiteral("MEGNEVEZES")).Index()).AsString(), QStringLiteral("Átírva"));
  link.SetTracing(false);
  Controller->Connection().Tracing = false;
}

// The post shows the header as stored. A header inserted in the open module transaction and
// read back alone after the connection's last write is not read again; after a write of the
// connection (a procedure or trigger of the module's, a statement of its own) it is, and so is
// a committed header, which another workstation may change.
TEST_F(DmSzamla, PostReadsTheHeaderAgainOnlyWhenItMayHaveChanged)
{
  // Counts full header reads by the text of the traced statement, as the line list test does. The
  // expectations of 1 further down prove that the pattern still matches.
  int headerReads = 0;
  zef::TzefMonitorClientLink link;
  link.OnOutput = [&](const QString &, const QString &, const QString &AMessage) {
    if (AMessage.startsWith(QLatin1String("select S.*")) && AMessage.contains(QLatin1String("where S.SZAMLA_ID =")))
      ++headerReads;
  };
  Controller->Connection().Tracing = true;
  link.SetTracing(true);
  auto m = Module();
  m->Open();
  // The zero-read cases rest on this open transaction: while the inserted header is uncommitted,
  // no other connection can see or change it, so the module's copy can go stale only through its
  // own connection.
  m->DeferCommit = true; // as the invoice dialog holds its transaction
  Controller->StartTransaction(m->tr_SZAMLA());
  m->uds_Szamla()->Append();
  Field(*m, "PARTNER_ID").SetAsInteger(PartnerID); // inserts the header and reads it back
  const zef::Variant id = Field(*m, "SZAMLA_ID").Value();
  const auto megjegyzes = [&] { return Field(*m, "MEGJEGYZES").AsString(); };
  // Puts the header into edit without changing anything, posts it and returns how many times it
  // was read. The counter is cleared inside, so each call reports its own post only.
  const auto post = [&] {
    headerReads = 0;
    m->uds_Szamla()->Edit();
    m->PostSzamla(true, true);
    return headerReads;
  };
  EXPECT_EQ(post(), 0) << "read back after the partner change, nothing written since";
  // Runs in the module's transaction and leaves it open. From another transaction the uncommitted
  // header could not be seen, and ending this one would turn the case into the committed one
  // tested below.
  Controller->ExecSQL(QStringLiteral("update SZAMLAK set MEGJEGYZES = 'Eljárás írta' where SZAMLA_ID = :ID"),
                      {QStringLiteral("ID")}, {id}, m->tr_SZAMLA(), zef::TzefTransactionEnd::deNone);
  EXPECT_EQ(post(), 1);
  EXPECT_EQ(megjegyzes(), QStringLiteral("Eljárás írta"));
  EXPECT_EQ(post(), 0);
  // A changed field is written, and read back.
  m->uds_Szamla()->Edit();
  Field(*m, "MEGJEGYZES").SetAsString(QStringLiteral("Beírva"));
  // Cleared after the field was set, so the single read counted belongs to the post that wrote the
  // change.
  headerReads = 0;
  m->PostSzamla(true, true);
  EXPECT_EQ(headerReads, 1);
  // Committed, the header is every workstation's.
  m->DeferCommit = false;
  m->Commit();
  // A second connection plays the other workstation. The module's connection writes nothing after
  // the commit, so only the header's being committed can cause the read expected here.
  auto other = Db.Connect();
  other->ExecSQL(QStringLiteral("update SZAMLAK set MEGJEGYZES = 'Másik gép' where SZAMLA_ID = :ID"),
                 {QStringLiteral("ID")}, {id});
  EXPECT_EQ(post(), 1);
  EXPECT_EQ(megjegyzes(), QStringLiteral("Másik gép"));
  link.SetTracing(false);
  Controller->Connection().Tracing = false;
}

// Follows one invoice of 100 through a partial settlement, two refused ones and one in another
// currency. The settled amount is looked at in the header only after a commit and RefreshRecord,
// since it comes from the stored row and not from the settlement list.
TEST_F(DmSzamla, SettlementsKeepSettledAmountAndPercent)
{
  auto m = Module();
  NewInvoice(*m);
  AddLine(*m, "100", "0", "1", AfaKulcs::TAM); // 100 net, 0 VAT
  m->PostSzamla(true, false);
  ASSERT_EQ(Field(*m, "FIZETENDO").AsCurrency(), C("100"));
  zef::TzefDataSet &k = *m->uds_KIEGYENLITESEK();
  k.Append();
  EXPECT_EQ(k.FieldByName(QStringLiteral("OSSZEG")).AsCurrency(), C("100")); // the open amount
  k.FieldByName(QStringLiteral("OSSZEG")).SetAsCurrency(C("99.995"));
  k.Post();
  m->Commit();
  m->uds_Szamla()->RefreshRecord();
  EXPECT_EQ(Field(*m, "KIEGYENLITVE").AsCurrency(), C("99.995"));
  // The percentage is cut off, not rounded: 99.995 of 100 gives 99, so an invoice with something
  // still open does not show as 100.
  EXPECT_EQ(m->KiegyenlitvePercent(), 99);
  // The next proposal is what is left; zero and the wrong sign are refused.
  k.Append();
  // 100 less the 99.995 already settled leaves 0.005 as the proposal, so settlements keep more
  // than two decimals.
  EXPECT_EQ(k.FieldByName(QStringLiteral("OSSZEG")).AsCurrency(), C("0.005"));
  k.FieldByName(QStringLiteral("OSSZEG")).SetAsCurrency(Currency());
  // A refused post leaves the record in insert state. The next amount is therefore typed into the
  // same record, and the Cancel after the second refusal discards it.
  ExpectRefusal([&] { k.Post(); },
                QStringLiteral("A kiegyenlítés összege nem lehet nulla!"));
  k.FieldByName(QStringLiteral("OSSZEG")).SetAsCurrency(C("-1"));
  ExpectRefusal([&] { k.Post(); },
                QStringLiteral("A kiegyenlítés előjelének meg kell egyeznie a számla fizetendő előjelével!"));
  k.Cancel();
  // A settlement in euro is converted to forints by its rate.
  AddCurrencies();
  k.Append();
  k.FieldByName(QStringLiteral("PENZNEM_ID")).SetAsInteger(2);
  k.FieldByName(QStringLiteral("ARFOLYAM")).SetAsCurrency(C("400"));
  // 0.01 at a rate of 400 is 4 forints, and 99.995 + 4 = 103.995. Overpaying is accepted, and the
  // percentage goes past 100 to 103.
  k.FieldByName(QStringLiteral("OSSZEG")).SetAsCurrency(C("0.01"));
  k.Post();
  m->Commit();
  m->uds_Szamla()->RefreshRecord();
  EXPECT_EQ(Field(*m, "KIEGYENLITVE").AsCurrency(), C("103.995"));
  EXPECT_EQ(m->KiegyenlitvePercent(), 103);
}

// Two pieces at 1000 give net 2000 and 27 % VAT of 540. Changing the invoice type must move the
// stored line to the other VAT key and bring the totals along, so the gross falls from 2540 to the
// net 2000.
TEST_F(DmSzamla, TypeChangeRepricesLinesAndTotals)
{
  auto m = Module();
  NewInvoice(*m);
  AddLine(*m, "1000", "0", "2", AfaKulcs::Afa27);
  m->PostSzamla(true, false);
  ASSERT_EQ(Field(*m, "AFA").AsCurrency(), C("540"));
  m->uds_Szamla()->Edit();
  Field(*m, "SZAMLATIPUS_ID").SetAsInteger(2); // EU-exempt: rate -20, no VAT
  m->PostSzamla(true, false);
  // The lines are read again before they are checked, because the type was changed and posted on
  // the header, not through this list.
  m->uds_TETELEK()->Refresh();
  EXPECT_EQ(m->uds_TETELEK()->FieldByName(QStringLiteral("AFAKULCS_ID")).AsInteger(), -20);
  EXPECT_EQ(m->uds_TETELEK()->FieldByName(QStringLiteral("AFA")).AsCurrency(), Currency());
  EXPECT_EQ(Field(*m, "AFA").AsCurrency(), Currency());
  EXPECT_EQ(Field(*m, "BRUTTO").AsCurrency(), C("2000"));
  EXPECT_TRUE(m->CAndFDataFags.count(TCommentAndFooterDataFlag::cfEU));
}

// A rate under 1 is raised to 1 when the header is posted, and the item prices are converted with
// the raised rate: 10 × 400 / 1 = 4000. Converting with the typed 0.5 would have given 8000.
TEST_F(DmSzamla, RateBelowOneBecomesOneAndRepricesItems)
{
  AddCurrencies();
  auto m = Module();
  NewInvoice(*m);
  m->uds_Szamla()->Edit();
  Field(*m, "PENZNEM_ID").SetAsInteger(2);
  Field(*m, "ARFOLYAM").SetAsCurrency(C("400"));
  m->PostSzamla(true, false);
  AddLine(*m, "10", "0", "1", AfaKulcs::Afa27);
  m->PostSzamla(true, false);
  m->uds_Szamla()->Edit();
  Field(*m, "ARFOLYAM").SetAsCurrency(C("0.5"));
  m->PostSzamla(true, false);
  EXPECT_EQ(Field(*m, "ARFOLYAM").AsCurrency(), C("1"));
  m->uds_TETELEK()->Refresh();
  // 10 euro at 400 is 4000 at the new rate of 1.
  EXPECT_EQ(m->uds_TETELEK()->FieldByName(QStringLiteral("FOGYAR")).AsCurrency(), C("4000"));
  EXPECT_EQ(Field(*m, "NETTO").AsCurrency(), C("4000"));
}

// One discountable and one fixed line of 1000 each show where discounts reach. The named 3 %
// leaves 970 + 1000 = 1970.
TEST_F(DmSzamla, HeaderAndNamedDiscountsEnterDiscountableLines)
{
  Exec("insert into KEDVEZMENYEK (KEDVEZMENY_ID, MEGNEVEZES, KEDVEZMENYSZAZ) values (1, 'Törzsvevő', 3)");
  Exec("insert into P_KEDVEZMENYEK (PARTNER_ID, KEDVEZMENY_ID) values (900, 1)");
  auto m = Module();
  NewInvoice(*m);
  AddLine(*m, "1000", "0", "1", AfaKulcs::TAM, true);
  AddLine(*m, "1000", "0", "1", AfaKulcs::TAM, false);
  // The lines were added before this call, so the following post has to reprice lines that are
  // already stored.
  m->LoadPartnerKedvezmenyek(zef::Variant(), zef::Variant());
  m->PostSzamla(true, false);
  EXPECT_EQ(Field(*m, "KEDVEZMENY_DISCOUNT").AsCurrency(), C("3"));
  EXPECT_EQ(Field(*m, "NETTO").AsCurrency(), C("1970")); // 970 + 1000
  m->uds_Szamla()->Edit();
  Field(*m, "KEDVEZMENY").SetAsCurrency(C("10"));
  m->PostSzamla(true, false);
  // Header and named discounts are added, not applied one after the other: 10 + 3 = 13 gives 870 +
  // 1000 = 1870, while chaining them would give 873 + 1000.
  EXPECT_EQ(m->KedvezmenyFull(), C("13"));
  EXPECT_EQ(Field(*m, "NETTO").AsCurrency(), C("1870"));
}

TEST_F(DmSzamla, ItemRefusals)
{
  // Advance invoices need the word in the description, whatever its case.
  auto m = Module();
  // Set before the header is created, because the new header takes its ELOLEG value from the
  // module and the appended line its proposed description.
  m->Eloleg = true;
  NewInvoice(*m);
  EXPECT_EQ(Field(*m, "ELOLEG").AsInteger(), 1);
  zef::TzefDataSet &t = *m->uds_TETELEK();
  t.Append();
  EXPECT_EQ(t.FieldByName(QStringLiteral("MEGNEVEZES")).AsString(), QStringLiteral("Előleg"));
  t.FieldByName(QStringLiteral("MEGNEVEZES")).SetAsString(QStringLiteral("Foglaló"));
  t.FieldByName(QStringLiteral("FOGYAR")).SetAsCurrency(C("100"));
  ExpectRefusal([&] { t.Post(); },
                QStringLiteral("Előleg számla esetén a tételnek tartalmaznia kell az előleg szót!"));
  // The word may stand anywhere in the text, and the comparison ignores case for the accented
  // letter too. The same record is posted again after the refusal.
  t.FieldByName(QStringLiteral("MEGNEVEZES")).SetAsString(QStringLiteral("2. ELŐLEG részlet"));
  EXPECT_NO_THROW(t.Post());
  // An invoice price typed for a promotion partner on a product without a master price.
  m->Akcio_Visible = true;
  m->TermekTorzsAr = Currency();
  t.Append();
  // The description satisfies the advance rule, so the refusal below can only come from the price
  // rule. With a master price of zero the typed price of 5 cannot be expressed as a discount, and
  // the unit price stays 0.
  t.FieldByName(QStringLiteral("MEGNEVEZES")).SetAsString(QStringLiteral("előleg"));
  t.FieldByName(QStringLiteral("SZLA_AR")).SetAsCurrency(C("5"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("FOGYAR")).AsCurrency(), Currency());
  ExpectRefusal([&] { t.Post(); },
                QStringLiteral("Ha a kedvezményes összeg nagyobb, mint 0, akkor a nettó egységár nem lehet 0!"));
  t.Cancel();
}

TEST_F(DmSzamla, AdvanceDeductionLine)
{
  // A closed, settled advance of net 1000 of which 400 was used.
  Controller->ExecSQL(QStringLiteral(
      "insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLATIPUS_ID, PENZNEM_ID, PARTNER_ID, PARTNERVALTOZAT_ID, PCIM_ID, "
      "PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, LEZARVA, TELEPHELY_ID, "
      "ELOLEG, FELHASZNALTELOLEG, UTOLAGOSROGZITES, TETELTIZEDES) values (500, %1, %2, 1, 1, 900, 0, 900, 0, 2, "
      "current_date, current_date, current_date, 1, 1, 0, %3, 1, 400, 1, 2)")
                          .arg(FirmID).arg(Year).arg(TelephelyID));
  // The source line carries the VAT key and the FKVSZ value that are expected on the deduction
  // line below.
  Exec("insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, MEGNEVEZES, AFAKULCS_ID, FOGYAR, SZLA_AR, MENNYISEG, "
       "MEEGYS_ID, NETTO, AFA, BRUTTO, FKVSZ) values (gen_id(GEN_SZAMLATETEL_ID, 1), 500, 'Előleg', 11, 1000, 1000, 1, 1, "
       "1000, 270, 1270, '911')");
  auto m = Module();
  NewInvoice(*m);
  // Prepares the next appended line to deduct invoice 500. The line gets what is left of the
  // advance, 1000 - 400 = 600, as its price with quantity -1, so its net is -600. It is closed to
  // discounts, which would otherwise change the deducted amount.
  m->ElolegSzamlaID = 500;
  zef::TzefDataSet &t = *m->uds_TETELEK();
  t.Append();
  EXPECT_EQ(t.FieldByName(QStringLiteral("MEGNEVEZES")).AsString(), QStringLiteral("Előleg"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("FOGYAR")).AsCurrency(), C("600"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("MENNYISEG")).AsCurrency(), C("-1"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("AFAKULCS_ID")).AsInteger(), AfaKulcs::Afa27);
  EXPECT_EQ(t.FieldByName(QStringLiteral("FKVSZ")).AsString(), QStringLiteral("911"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("NETTO")).AsCurrency(), C("-600"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("KEDVEZMENY_ADHATO")).AsInteger(), 0);
  t.Post();
  EXPECT_EQ(m->ElolegSzamlaID, 0); // consumed by the one line
}

TEST_F(DmSzamla, CorrectionQuantityIsBoundedByTheCorrectedLine)
{
  auto m = Module();
  NewInvoice(*m);
  AddLine(*m, "100", "0", "5", AfaKulcs::Afa27);
  // The key is kept before the next append moves the dataset to a new row; ELLENTETEL_ID then
  // points the correction at this line.
  const int corrected = m->uds_TETELEK()->FieldByName(QStringLiteral("SZAMLATETEL_ID")).AsInteger();
  m->uds_Szamla()->Edit();
  Field(*m, "SZAMLAJELLEG_ID").SetAsInteger(3);
  m->PostSzamla(true, false);
  zef::TzefDataSet &t = *m->uds_TETELEK();
  t.Append();
  t.FieldByName(QStringLiteral("MEGNEVEZES")).SetAsString(QStringLiteral("Helyesbítés"));
  t.FieldByName(QStringLiteral("ELLENTETEL_ID")).SetAsInteger(corrected);
  t.FieldByName(QStringLiteral("FOGYAR")).SetAsCurrency(C("100"));
  // The corrected line has quantity 5, so -6 would take back more than was invoiced. The bound is
  // inclusive: -5, which cancels the line completely, is accepted below.
  t.FieldByName(QStringLiteral("MENNYISEG")).SetAsCurrency(C("-6"));
  ExpectRefusal<EOrvenaCorrectedQuatityException>([&] { t.Post(); },
                QStringLiteral("A mennyiség nem lehet kisebb, mint -5!"));
  t.FieldByName(QStringLiteral("MENNYISEG")).SetAsCurrency(C("-5"));
  EXPECT_NO_THROW(t.Post());
}

TEST_F(DmSzamla, TypedPriceWithAndWithoutPromotions)
{
  // Switched off before the invoice exists, because choosing the partner copies this setting into
  // the module's Akcio_Visible.
  Exec("update PARTNEREK set AKCIO_VISIBLE = 0 where PARTNER_ID = 900");
  auto m = Module();
  NewInvoice(*m);
  zef::TzefDataSet &t = *m->uds_TETELEK();
  t.Append();
  t.FieldByName(QStringLiteral("MEGNEVEZES")).SetAsString(QStringLiteral("Áru"));
  t.FieldByName(QStringLiteral("FOGYAR")).SetAsCurrency(C("100"));
  // Without promotions the typed invoice price becomes the unit price itself: 100 turns into 90,
  // the discount stays 0, and the line is closed to further discounts so that 90 remains the
  // price.
  t.FieldByName(QStringLiteral("SZLA_AR")).SetAsCurrency(C("90"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("FOGYAR")).AsCurrency(), C("90"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("KEDVEZMENY")).AsCurrency(), Currency());
  EXPECT_EQ(t.FieldByName(QStringLiteral("KEDVEZMENY_ADHATO")).AsInteger(), 0);
  EXPECT_EQ(t.FieldByName(QStringLiteral("NETTO")).AsCurrency(), C("90"));
  // With promotions the unit price is the master price and the typed price is expressed as a
  // discount: (100 - 80) / 100 = 20 %. The unit price goes from the 90 left by the previous step
  // back to 100, so it comes from TermekTorzsAr.
  m->Akcio_Visible = true;
  m->TermekTorzsAr = C("100");
  t.FieldByName(QStringLiteral("SZLA_AR")).SetAsCurrency(C("80"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("FOGYAR")).AsCurrency(), C("100"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("KEDVEZMENY")).AsCurrency(), C("20"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("SZLA_AR")).AsCurrency(), C("80"));
  t.Cancel();
}

TEST_F(DmSzamla, PartnerChangeBringsItsDefaults)
{
  AddCurrencies();
  Exec("insert into KEDVEZMENYEK (KEDVEZMENY_ID, MEGNEVEZES, KEDVEZMENYSZAZ) values (1, 'Törzsvevő', 3)");
  Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, FIZETESIMOD_ID, KEDVEZMENY, "
                                     "PENZNEM_ID, AKCIO_VISIBLE) values (901, %1, 'Kp Bt.', 1, 7, 2, 0)")
                          .arg(FirmID));
  Exec("insert into P_KEDVEZMENYEK (PARTNER_ID, KEDVEZMENY_ID) values (901, 1)");
  // Two addresses of different types, with the expected one stored second and under the higher
  // key, so taking the first address found would fail the test.
  Exec("insert into PCIMEK (PCIM_ID, PARTNER_ID, CIMTIPUS_ID, IRSZAM, HELYSEG, UTCA) values (910, 901, 4, '6720', "
       "'Szeged', 'Kárász')");
  Exec("insert into PCIMEK (PCIM_ID, PARTNER_ID, CIMTIPUS_ID, IRSZAM, HELYSEG, UTCA) values (911, 901, 5, '6720', "
       "'Szeged', 'Dugonics')");
  auto m = Module();
  NewInvoice(*m);
  EXPECT_TRUE(m->Akcio_Visible); // partner 900 takes promotion prices
  AddLine(*m, "1000", "0", "1", AfaKulcs::TAM);
  m->uds_Szamla()->Edit();
  // The issue date is set before the partner, because the partner's cash payment method copies it
  // into the fulfilment date.
  Field(*m, "SZ_KELTE").SetAsDateTime(zef::TDateTime::FromQDate(QDate(Year, 6, 15)));
  Field(*m, "PARTNER_ID").SetAsInteger(901);
  EXPECT_EQ(Field(*m, "FIZMOD_ID").AsInteger(), 1);
  EXPECT_EQ(Field(*m, "KEDVEZMENY").AsCurrency(), C("7"));
  EXPECT_EQ(Field(*m, "PENZNEM_ID").AsInteger(), 2);
  EXPECT_EQ(Field(*m, "PCIM_ID").AsInteger(), 911); // the billing address before the central one
  EXPECT_EQ(Field(*m, "SZ_TELJIDO").AsDateTime().ToQDate(), QDate(Year, 6, 15)); // cash: fulfilled on issue
  EXPECT_FALSE(m->Akcio_Visible);
  m->PostSzamla(true, false);
  EXPECT_EQ(Field(*m, "KEDVEZMENY_DISCOUNT").AsCurrency(), C("3"));
  EXPECT_EQ(Field(*m, "NETTO").AsCurrency(), C("900")); // 1000 less 7 % and 3 %
  // A partner without a method, discount or currency keeps the header's method and currency.
  m->uds_Szamla()->Edit();
  // Changing back shows the difference between the defaults: payment method and currency stay as
  // the previous partner left them, while the discount is reset to zero and the address is
  // replaced.
  Field(*m, "PARTNER_ID").SetAsInteger(900);
  EXPECT_EQ(Field(*m, "FIZMOD_ID").AsInteger(), 1);
  EXPECT_EQ(Field(*m, "PENZNEM_ID").AsInteger(), 2);
  EXPECT_EQ(Field(*m, "KEDVEZMENY").AsCurrency(), Currency());
  EXPECT_EQ(Field(*m, "PCIM_ID").AsInteger(), 900);
  m->PostSzamla(true, false);
  EXPECT_TRUE(Messages.isEmpty());
}

// The advance has net 1000, of which 999.99 is used, so a single cent left is enough for the
// message. At 1000 it stays silent although the gross is 1270, so the remainder is measured
// against the net.
TEST_F(DmSzamla, PartnerWithUnusedAdvanceIsAnnounced)
{
  Controller->ExecSQL(QStringLiteral(
      "insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLATIPUS_ID, PENZNEM_ID, PARTNER_ID, PARTNERVALTOZAT_ID, PCIM_ID, "
      "PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, LEZARVA, TELEPHELY_ID, "
      "ELOLEG, FELHASZNALTELOLEG, UTOLAGOSROGZITES, TETELTIZEDES, NETTO, FIZETENDO, KIEGYENLITVE) values (500, %1, %2, 1, "
      "1, 900, 0, 900, 0, 2, current_date, current_date, current_date, 1, 1, 1, %3, 1, 999.99, 1, 2, 1000, 1270, 1270)")
                          .arg(FirmID).arg(Year).arg(TelephelyID));
  auto m = Module();
  NewInvoice(*m);
  EXPECT_EQ(Messages, QStringList{QStringLiteral("A választott partnernek fel nem használt előleg számlái vannak!")});
  // Used up to the cent: nothing left to announce.
  Exec("update SZAMLAK set FELHASZNALTELOLEG = 1000 where SZAMLA_ID = 500");
  Messages.clear();
  NewInvoice(*m);
  EXPECT_TRUE(Messages.isEmpty());
}

// The advance check of a partner choice reads the partner's advance invoices of the direction
// only: beside 400 ordinary invoices of the partner it reads no more invoice rows than there
// are advances, and still finds the one left to deduct.
TEST_F(DmSzamla, AdvanceCheckReadsOnlyThePartnersAdvances)
{
  // Inserts 401 invoices, keys 1000 to 1400, inside the server. Only the last one, at i = 400, is
  // an advance, with 500 of its net 1000 used.
  Controller->ExecSQL(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 401) do begin "
      "insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLATIPUS_ID, PENZNEM_ID, PARTNER_ID, PARTNERVALTOZAT_ID, PCIM_ID, "
      "PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, LEZARVA, TELEPHELY_ID, "
      "ELOLEG, FELHASZNALTELOLEG, UTOLAGOSROGZITES, TETELTIZEDES, NETTO, FIZETENDO, KIEGYENLITVE) values (1000 + :i, %1, "
      "%2, 1, 1, 900, 0, 900, 0, 2, current_date, current_date, current_date, 1, 1, 1, %3, iif(:i = 400, 1, 0), "
      "iif(:i = 400, 500, null), 1, 2, 1000, 1270, 1270); i = i + 1; end end")
                          .arg(FirmID).arg(Year).arg(TelephelyID));
  // Sums the sequential and indexed row reads of this connection on SZAMLAK. The query itself
  // reads only monitoring tables, so it does not disturb the count. Firebird keeps a monitoring
  // snapshot for the length of a transaction, so two readings differ only when they run in
  // separate transactions.
  const auto reads = [this] {
    return Int(QStringLiteral(
        "select coalesce(sum(R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS), 0) from MON$TABLE_STATS T "
        "join MON$RECORD_STATS R on R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
        "join MON$ATTACHMENTS A on A.MON$STAT_ID = T.MON$STAT_ID and A.MON$ATTACHMENT_ID = current_connection "
        "where T.MON$STAT_GROUP = 1 and T.MON$TABLE_NAME = 'SZAMLAK'"));
  };
  const auto check = [&](int AIrany, int &OReads) {
    const int before = reads();
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        ShellSQLStore().GetSQL(QStringLiteral("Szamla\\elolegexists")),
        {QStringLiteral("CEG_ID"), QStringLiteral("PARTNER_ID"), QStringLiteral("IRANY")},
        {zef::Variant(FirmID), zef::Variant(900), zef::Variant(AIrany)});
    OReads = reads() - before;
    return ds->Fields(0).AsInteger();
  };
  int read = 0;
  EXPECT_EQ(check(-1, read), 1);
  // The margin of one row above the single advance is small against the 400 ordinary invoices: a
  // search by partner alone would read them all and fail here.
  EXPECT_LE(read, 2) << "invoice rows read for one advance beside 400 invoices";
  EXPECT_EQ(check(1, read), 0); // the incoming direction holds none of them
  // No row at all is touched for the other direction, so direction takes part in the index lookup
  // and is not tested on rows already read.
  EXPECT_EQ(read, 0);
}

TEST_F(DmSzamla, RemarkTemplateReplacesOrAppends)
{
  Controller->ExecSQL(QStringLiteral("insert into MEGJEGYZESEK (MEGJEGYZES_ID, CEG_ID, MEGNEVEZES, MEGJEGYZES, BIZTIPUS) "
                                     "values (1, %1, 'Szállítás', 'Szállítás díjmentes.', 1)").arg(FirmID));
  auto m = Module();
  NewInvoice(*m);
  m->uds_Szamla()->Edit();
  Field(*m, "MEGJEGYZES").SetAsString(QStringLiteral("Köszönjük!"));
  ASSERT_EQ(Field(*m, "EGYEDI_CANDF").AsInteger(), 1); // typed by hand
  // Typing the remark raised the flag. It is cleared by hand so that the 1 expected after the
  // template was appended can only come from that step.
  Field(*m, "EGYEDI_CANDF").SetAsInteger(0);
  Answers = {false}; // keep the text: the template goes after it
  Field(*m, "MEGJEGYZES_ID").SetAsInteger(1);
  EXPECT_EQ(Questions, QStringList{QStringLiteral("A bizonylat megjegyzés mezője nem üres! Felülírja az új megjegyzéssel?")});
  EXPECT_EQ(Field(*m, "MEGJEGYZES").AsString(), QStringLiteral("Köszönjük!\r\nSzállítás díjmentes."));
  EXPECT_EQ(Field(*m, "EGYEDI_CANDF").AsInteger(), 1);
  // The template's key is emptied once its text has been taken over, which lets the same template
  // be chosen again below and trigger the change anew.
  EXPECT_TRUE(Field(*m, "MEGJEGYZES_ID").IsNull());
  Answers = {true}; // replace
  Field(*m, "MEGJEGYZES_ID").SetAsInteger(1);
  EXPECT_EQ(Field(*m, "MEGJEGYZES").AsString(), QStringLiteral("Szállítás díjmentes."));
  m->PostSzamla(true, false);
  EXPECT_EQ(Field(*m, "MEGJEGYZES").AsString(), QStringLiteral("Szállítás díjmentes."));
}

// The row is deleted by a statement of its own, so the module still holds the header when it
// posts. The refusal has its own exception type, which lets a caller tell a vanished invoice from
// other refusals.
TEST_F(DmSzamla, PostOfAnInvoiceSomeoneDeleted)
{
  auto m = Module();
  NewInvoice(*m);
  Controller->ExecSQL(QStringLiteral("delete from SZAMLAK where SZAMLA_ID = %1").arg(Field(*m, "SZAMLA_ID").AsInteger()));
  ExpectRefusal<EOrvenaDeletedInvoiceException>([&] { m->PostSzamla(true, false); },
                                                QStringLiteral("A művelet nem végrehajtható, a számlát valaki törölte!"));
}

// The module puts the header back into edit around its own rules and posts it again; an
// edit in which nothing changed must not write the row as it was read, over what another
// workstation saved meanwhile. The re-read shows the stored row.
TEST_F(DmSzamla, PostOfAnUnchangedEditKeepsAnotherWorkstationsSave)
{
  auto m = Module();
  NewInvoice(*m);
  const int id = Field(*m, "SZAMLA_ID").AsInteger();
  Controller->ExecSQL(QStringLiteral("update SZAMLAK set MEGJEGYZES = 'Máshol írva' where SZAMLA_ID = %1").arg(id));
  m->uds_Szamla()->Edit();
  m->PostSzamla(true, false);
  EXPECT_EQ(Field(*m, "MEGJEGYZES").AsString(), QStringLiteral("Máshol írva"));
  EXPECT_EQ(Controller
                ->ExecSQLResult(QStringLiteral("select MEGJEGYZES from SZAMLAK where SZAMLA_ID = :ID"),
                                {QStringLiteral("MEGJEGYZES")}, {QStringLiteral("ID")}, {zef::Variant(id)})
                .AsString(),
            QStringLiteral("Máshol írva"));
  // A changed edit is still written.
  m->uds_Szamla()->Edit();
  // The preceding post read the other workstation's text back, so this edit starts from the stored
  // row, and its change must reach the database.
  Field(*m, "MEGJEGYZES").SetAsString(QStringLiteral("Itt írva"));
  m->PostSzamla(true, false);
  EXPECT_EQ(Controller
                ->ExecSQLResult(QStringLiteral("select MEGJEGYZES from SZAMLAK where SZAMLA_ID = :ID"),
                                {QStringLiteral("MEGJEGYZES")}, {QStringLiteral("ID")}, {zef::Variant(id)})
                .AsString(),
            QStringLiteral("Itt írva"));
}

// The header's return to browse reads its lines and settlements again only when they may
// have changed. What this connection writes beside the lists shows at the next return; a
// new header shows none of the previous one's rows, and an invoice of a pro-forma shows
// the pro-forma's settlements from its first post on.
TEST_F(DmSzamla, DetailListsFollowWhatThisConnectionWrites)
{
  auto m = Module();
  NewInvoice(*m);
  zef::TzefDataSet &t = *m->uds_TETELEK();
  zef::TzefDataSet &k = *m->uds_KIEGYENLITESEK();
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_TRUE(k.IsEmpty());
  AddLine(*m, "100", "0", "1", AfaKulcs::TAM);
  const zef::Variant id = Field(*m, "SZAMLA_ID").Value();
  // Names and values are matched by position. The line insert below passes only the first pair
  // because its statement has just the :ID parameter, while the settlement insert uses all three.
  const QStringList n{QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("MA")};
  const QList<zef::Variant> v{id, zef::Variant(FirmID), zef::Variant(zef::TDateTime::FromQDate(QDate(Year, 6, 15)))};
  // Written past the list but inside the module's transaction, which is left open. The list can
  // show this row only if the module notices the connection's own write and reads the lines again.
  Controller->ExecSQL(QStringLiteral("insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, MEGNEVEZES, AFAKULCS_ID, "
                                     "MEEGYS_ID, MENNYISEG, MENNYISEG_ALAP, FOGYAR, SZLA_AR, NETTO, BRUTTO) values "
                                     "(gen_id(GEN_SZAMLATETEL_ID, 1), :ID, 'Mellé írva', 5, 1, 1, 1, 10, 10, 10, 10)"),
                      {n[0]}, {v[0]}, m->tr_SZAMLA(), zef::TzefTransactionEnd::deNone);
  Controller->ExecSQL(QStringLiteral("insert into KIEGYENLITESEK (KIEGYENLITES_ID, SZAMLA_ID, PARTNER_ID, DATUM, OSSZEG, "
                                     "PENZNEM_ID, ARFOLYAM, SZAMLAARFOLYAM, CEG_ID, IRANY) values "
                                     "(gen_id(GEN_KIEGYENLITES_ID, 1), :ID, 900, :MA, 30, 1, 1, 1, :CEG, -1)"),
                      n, v, m->tr_SZAMLA(), zef::TzefTransactionEnd::deNone);
  // Nothing is changed in this edit; it only brings the header back to browse. The lines are then
  // the one added through the module and the one inserted beside it.
  m->uds_Szamla()->Edit();
  m->PostSzamla(false, false);
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(k.RecordCount(), 1);
  m->Commit();
  // A new header: the lists are empty, not the previous invoice's.
  NewInvoice(*m);
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_TRUE(k.IsEmpty());
  // A new invoice of the first one as its pro-forma settles through the pro-forma's rows.
  m->uds_Szamla()->Append();
  // Set before the partner, because choosing the partner already inserts the header, and the link
  // to the pro-forma has to be in that first write. Only settlements come over from the pro-forma;
  // the new invoice has no lines.
  Field(*m, "PROFORMASZAMLA_ID").SetValue(id);
  Field(*m, "PARTNER_ID").SetAsInteger(PartnerID);
  m->PostSzamla(true, true);
  EXPECT_TRUE(t.IsEmpty());
  ASSERT_EQ(k.RecordCount(), 1);
  EXPECT_EQ(k.FieldByName(QStringLiteral("OSSZEG")).AsCurrency(), C("30"));
}

TEST_F(DmSzamla, BankAccountFollowsTheCurrency)
{
  AddCurrencies();
  // Markers %5 to %7 are the default flag, the currency and the site. The site is passed as a
  // number or as the word null, so its marker stands without quotes. The template is reused, as
  // arg returns a new string and leaves it unchanged.
  const QString ins = QStringLiteral("insert into CEGBANKSZAMLAK (CEGBANKSZAMLA_ID, CEG_ID, BANK, BANKSZAMLASZAM_GIRO, "
                                     "MEGNEVEZES, D_EFAULT, PENZNEM_ID, TELEPHELY_ID) values (%1, %2, 'Bank', '%3', '%4', "
                                     "%5, %6, %7)");
  Controller->ExecSQL(ins.arg(61).arg(FirmID).arg(QStringLiteral("11111111-22222222")).arg(QStringLiteral("Forint"))
                          .arg(1).arg(1).arg(QStringLiteral("null")));
  // Another site's euro account is not the invoice's; the site-less one is.
  Controller->ExecSQL(QStringLiteral("insert into TELEPHELYEK (TELEPHELY_ID, CEG_ID, MEGNEVEZES, KOZPONT, IRSZAM, HELYSEG, "
                                     "UTCA, KOZTERJELLEG_ID, HAZSZAM) values (62, %1, 'Fiók', 0, '6720', 'Szeged', "
                                     "'Kárász', 1, '1.')").arg(FirmID));
  // This euro account has a lower key than the site-less one and was stored before it, so the
  // expected 63 shows that the site decides and not the order.
  Controller->ExecSQL(ins.arg(62).arg(FirmID).arg(QStringLiteral("11111111-33333333")).arg(QStringLiteral("Euró fiók"))
                          .arg(0).arg(2).arg(62));
  Controller->ExecSQL(ins.arg(63).arg(FirmID).arg(QStringLiteral("11111111-44444444")).arg(QStringLiteral("Euró"))
                          .arg(0).arg(2).arg(QStringLiteral("null")));
  auto m = Module();
  NewInvoice(*m);
  EXPECT_EQ(Field(*m, "CEGBANKSZAMLA_ID").AsInteger(), 61); // the firm's default account
  m->uds_Szamla()->Edit();
  Field(*m, "PENZNEM_ID").SetAsInteger(2);
  m->AdjustBankszamlaToDevizanem();
  EXPECT_EQ(Field(*m, "CEGBANKSZAMLA_ID").AsInteger(), 63);
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Bankszámla módosítás!|Deviza alapján a bankszámlaszám automatikusan "
                                                 "módosítva")});
  m->PostSzamla(true, false);
  // Already the right one: nothing changes, nothing is said.
  Messages.clear();
  // The account already matches the currency, so a repeated call must stay silent; otherwise the
  // user would be told of a change that did not happen.
  m->AdjustBankszamlaToDevizanem();
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(DmSzamla, VatRatesOfTheFulfilmentPeriod)
{
  using zef::TDateTime;
  using zef::Variant;
  const auto d = [](int AY, int AM, int AD) { return TDateTime::FromQDate(QDate(AY, AM, AD)); };
  struct
  {
    // Without fixed-period settlement the period is the fulfilment day alone. With it, the period
    // starts at Tol and ends at the earlier of the fulfilment date and Ig: 15 February cuts the
    // quarter short, 10 May is held back to 31 March, and 1 January leaves a single day.
    bool Hatarozott;
    TDateTime Teljido;
    Variant Tol, Ig;
    TDateTime ExpectTol, ExpectIg;
  } cases[] = {
      {false, d(2024, 3, 31), Variant(d(2024, 1, 1)), Variant(d(2024, 3, 31)), d(2024, 3, 31), d(2024, 3, 31)},
      {true, d(2024, 3, 31), Variant(d(2024, 1, 1)), Variant(d(2024, 3, 31)), d(2024, 1, 1), d(2024, 3, 31)},
      {true, d(2024, 2, 15), Variant(d(2024, 1, 1)), Variant(d(2024, 3, 31)), d(2024, 1, 1), d(2024, 2, 15)},
      {true, d(2024, 5, 10), Variant(d(2024, 1, 1)), Variant(d(2024, 3, 31)), d(2024, 1, 1), d(2024, 3, 31)},
      {true, d(2024, 1, 1), Variant(d(2024, 1, 1)), Variant(d(2024, 3, 31)), d(2024, 1, 1), d(2024, 1, 1)},
  };
  for (const auto &c : cases) {
    const auto [tol, ig] = Tdm_SZAMLA::AfaKulcsIdoszak(c.Hatarozott, c.Teljido, c.Tol, c.Ig);
    EXPECT_EQ(tol.ToQDate(), c.ExpectTol.ToQDate()) << c.Teljido.ToQDate().toString().toStdString();
    EXPECT_EQ(ig.ToQDate(), c.ExpectIg.ToQDate()) << c.Teljido.ToQDate().toString().toStdString();
  }
  // A rate that ended in February is offered for a quarter's period ending in March only.
  Exec("insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, VEGE, SZAMLATIPUS_BIN) "
       "values (120, 'Régi 25%', '25%', 25, 0, 14, '2024-02-15', 9)");
  auto m = Module();
  NewInvoice(*m);
  // Lists the offered rates in the dataset's own order, so the first element can be checked as the
  // default. It moves the cursor of the rate list to its end.
  auto ids = [&] {
    QList<int> r;
    zef::TzefDataSet &a = *m->uds_AFAKULCS();
    for (a.First(); !a.Eof(); a.Next())
      r << a.FieldByName(QStringLiteral("AFAKULCS_ID")).AsInteger();
    return r;
  };
  m->uds_Szamla()->Edit();
  Field(*m, "SZ_TELJIDO").SetAsDateTime(d(2024, 3, 31));
  // After the fulfilment date the list is refreshed by an explicit call. The single day 31 March
  // lies past the rate's end on 15 February, so the rate is missing.
  m->RefreshAfaKulcsok();
  EXPECT_FALSE(ids().contains(120));
  EXPECT_EQ(ids().value(0), AfaKulcs::Afa27); // home country, default rate first
  Field(*m, "SZVT_TELJIDO1").SetAsDateTime(d(2024, 1, 1));
  Field(*m, "SZVT_TELJIDO2").SetAsDateTime(d(2024, 3, 31));
  // The period's two dates go in before the switch, since setting the switch refreshes the rates
  // without a further call. The period is now 1 January to 31 March and includes the days up to 15
  // February.
  Field(*m, "HATAROZOTT").SetAsInteger(1);
  EXPECT_TRUE(ids().contains(120));
  // Reverse charge on a normal invoice: home-country rates other than export.
  EXPECT_TRUE(ids().contains(10));
  Field(*m, "FORDITOTTAFA").SetAsInteger(1);
  EXPECT_FALSE(ids().contains(10));
  EXPECT_TRUE(ids().contains(AfaKulcs::Afa27));
  m->uds_Szamla()->Cancel();
}

// With fixed-period settlement the fulfilment date follows the payment deadline when the
// firm's setting asks for it, and always for a fulfilment date before 2015.
TEST_F(DmSzamla, FixedPeriodFulfilmentFollowsTheDeadlineAsTheFirmSays)
{
  using zef::TDateTime;
  const auto d = [](int AY, int AM, int AD) { return TDateTime::FromQDate(QDate(AY, AM, AD)); };
  // A reference to the firm's shared configuration, not a copy. Its setting is saved here and put
  // back on the last line of the test.
  TFinancialDocConfig &doc = *TFirmConfig::Instance().FinancialDocConfig;
  const bool saved = doc.FizhatTeljidoHatarozott;
  struct
  {
    bool Setting, Hatarozott;
    int TeljidoEv;
    bool Follows;
  } cases[] = {{true, true, 2024, true}, {false, true, 2024, false}, {true, false, 2024, false}};
  auto m = Module();
  NewInvoice(*m);
  for (const auto &c : cases) {
    doc.FizhatTeljidoHatarozott = c.Setting;
    m->uds_Szamla()->Edit();
    Field(*m, "SZ_TELJIDO").SetAsDateTime(d(c.TeljidoEv, 3, 1));
    Field(*m, "SZVT_TELJIDO1").SetAsDateTime(d(c.TeljidoEv, 1, 1));
    Field(*m, "SZVT_TELJIDO2").SetAsDateTime(d(c.TeljidoEv, 3, 31));
    Field(*m, "HATAROZOTT").SetAsInteger(c.Hatarozott ? 1 : 0);
    // The deadline is set last because its change is what moves the fulfilment date. Only the
    // first case has both the setting and the fixed period, so there 1 March becomes 15 April; in
    // the others the typed date stays.
    Field(*m, "SZ_FIZHAT").SetAsDateTime(d(c.TeljidoEv, 4, 15));
    EXPECT_EQ(Field(*m, "SZ_TELJIDO").AsDateTime().ToQDate(), c.Follows ? QDate(c.TeljidoEv, 4, 15) : QDate(c.TeljidoEv, 3, 1))
        << c.Setting << c.Hatarozott << c.TeljidoEv;
    EXPECT_EQ(m->TeljidoKovetiFizhatot(), c.Follows);
    m->uds_Szamla()->Cancel();
  }
  // Before 2015 the date follows the deadline whatever the setting.
  EXPECT_TRUE(TSzamlaFejlecSzabalyok::TeljidoKovetiFizhatot(true, QDate(2014, 12, 31), false));
  // The limit is exact: 31 December 2014 still follows the deadline, 1 January 2015 depends on the
  // setting. Without a fixed period neither the old date nor the setting makes it follow.
  EXPECT_FALSE(TSzamlaFejlecSzabalyok::TeljidoKovetiFizhatot(true, QDate(2015, 1, 1), false));
  EXPECT_FALSE(TSzamlaFejlecSzabalyok::TeljidoKovetiFizhatot(false, QDate(2014, 12, 31), true));
  // Switching the settlement on brings the deadline over at once.
  doc.FizhatTeljidoHatarozott = true;
  m->uds_Szamla()->Edit();
  // The switch goes off first, so the two different dates can be entered without one overwriting
  // the other. Turning it on then replaces 2 May with the deadline of 20 May.
  Field(*m, "HATAROZOTT").SetAsInteger(0);
  Field(*m, "SZ_FIZHAT").SetAsDateTime(d(2024, 5, 20));
  Field(*m, "SZ_TELJIDO").SetAsDateTime(d(2024, 5, 2));
  Field(*m, "HATAROZOTT").SetAsInteger(1);
  EXPECT_EQ(Field(*m, "SZ_TELJIDO").AsDateTime().ToQDate(), QDate(2024, 5, 20));
  m->uds_Szamla()->Cancel();
  doc.FizhatTeljidoHatarozott = saved;
}

// A typed article number must be the line's own product's number in the register.
TEST_F(DmSzamla, TypedArticleNumberMustNameTheLinesProduct)
{
  // The %1 inside each row stands for the firm. The arg call below belongs to the row text alone,
  // because it binds before the plus that joins it to the column list.
  for (const char *row : {"(77, %1, 'Csavar', 'Csavar M6', 'CS-6', 3, 12.5, 8, 1, 1)",
                          "(78, %1, 'Anya', 'Anya M6', 'AN-6', 3, 3, 2, 1, 1)"})
    Controller->ExecSQL(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, MEGNEVEZES, SZAMLANEV, CIKKSZAM, "
                                       "AFAKULCS_ID, FOGYAR, BESZAR, MEEGYS1_ID, MODOSITOTTA_ID) values ") +
                        QString::fromLatin1(row).arg(FirmID));
  auto m = Module();
  NewInvoice(*m);
  zef::TzefDataSet &t = *m->uds_TETELEK();
  t.Append();
  t.FieldByName(QStringLiteral("TERMEK_ID")).SetAsInteger(77);
  t.FieldByName(QStringLiteral("CIKKSZAM")).SetAsString(QStringLiteral("NINCS-1"));
  ExpectRefusal([&] { t.Post(); }, QStringLiteral("Ilyen cikkszámú termék nincs a terméktörzsben: NINCS-1"));
  t.FieldByName(QStringLiteral("CIKKSZAM")).SetAsString(QStringLiteral("AN-6"));
  // The number exists but belongs to product 78, so this is a different refusal from the unknown
  // number above. The message names the product found by its MEGNEVEZES and the line's own by the
  // description on the line.
  ExpectRefusal([&] { t.Post(); },
                QStringLiteral("Ezen a cikkszámon \r\n\r\n[AN-6 - Anya]\r\n\r\n nem ez a termék található a "
                               "terméktörzsben: \r\n\r\nCsavar M6"));
  t.FieldByName(QStringLiteral("CIKKSZAM")).SetAsString(QStringLiteral("CS-6"));
  EXPECT_NO_THROW(t.Post());
}

TEST_F(DmSzamla, ProductFillInTakesPriceThroughTheHook)
{
  Controller->ExecSQL(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, MEGNEVEZES, SZAMLANEV, CIKKSZAM, "
                                     "AFAKULCS_ID, FOGYAR, BESZAR, MEEGYS1_ID, MODOSITOTTA_ID) values (77, %1, 'Csavar', "
                                     "'Csavar M6', 'CS-6', 3, 12.5, 8, 1, 1)")
                          .arg(FirmID));
  auto m = Module();
  NewInvoice(*m);
  zef::TzefDataSet &t = *m->uds_TETELEK();
  t.Append();
  // Setting the product fills the line at once: the description comes from SZAMLANEV, not from
  // MEGNEVEZES, and the VAT key and the price from the product's row.
  t.FieldByName(QStringLiteral("TERMEK_ID")).SetAsInteger(77);
  EXPECT_EQ(t.FieldByName(QStringLiteral("MEGNEVEZES")).AsString(), QStringLiteral("Csavar M6"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("AFAKULCS_ID")).AsInteger(), AfaKulcs::Afa18);
  EXPECT_EQ(t.FieldByName(QStringLiteral("FOGYAR")).AsCurrency(), C("12.5"));
  t.Cancel();
  // The products module's pricing replaces the default through the one hook.
  auto old = Tdm_SZAMLA::GetAr();
  // The hook is shared by all modules, so the previous one is kept and put back at the end. It
  // gives 11 for product 77 and zero for others, which makes its price distinct from the
  // register's 12.5.
  Tdm_SZAMLA::GetAr() = [](const TSzamlaArKeres &AK) { return AK.TermekID.AsInteger() == 77 ? C("11") : Currency(); };
  t.Append();
  t.FieldByName(QStringLiteral("TERMEK_ID")).SetAsInteger(77);
  EXPECT_EQ(t.FieldByName(QStringLiteral("FOGYAR")).AsCurrency(), C("11"));
  t.Cancel();
  Tdm_SZAMLA::GetAr() = old;
}

TEST_F(DmSzamla, ProductFillInTakesTheSpecialPriceWhereOneApplies)
{
  Controller->ExecSQL(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, MEGNEVEZES, SZAMLANEV, CIKKSZAM, "
                                     "AFAKULCS_ID, FOGYAR, BESZAR, MEEGYS1_ID, MODOSITOTTA_ID) values (78, %1, 'Anya', "
                                     "'Anya M6', 'AN-6', 3, 20, 8, 1, 1)")
                          .arg(FirmID));
  // The price lookup and the firm's price settings are shared by the whole process. The old values
  // are kept here and restored at the end, so later tests price their products as before.
  const auto oldLookup = Tdm_DataCommon::EgyediAr;
  TFirmConfig &firm = TFirmConfig::Instance();
  const TPrice oldType = firm.PriceType;
  const int oldCurrency = firm.CurrentFirmCurrencyID;
  firm.PriceType = TPrice::prLowest;
  firm.CurrentFirmCurrencyID = 1;
  SetShellCommonParam(QStringLiteral("CURRENT_CEG_ID"), zef::Variant(FirmID));
  // Only adapts the call: the hook receives the request first and the transaction second, while
  // GetEgyediAr takes them the other way round. Passing the transaction on lets the lookup run
  // inside it.
  Tdm_DataCommon::EgyediAr = [](const TEgyediArRequest &ARequest, zef::TzefTransaction *ATransaction) {
    return GetEgyediAr(ATransaction, ARequest);
  };
  auto m = Module();
  NewInvoice(*m);
  zef::TzefDataSet &t = *m->uds_TETELEK();
  // No list applies yet: the product's list price.
  t.Append();
  // The lookup is already installed here, so 20 shows that finding no special price falls back to
  // the product's list price instead of zero.
  t.FieldByName(QStringLiteral("TERMEK_ID")).SetAsInteger(78);
  EXPECT_EQ(t.FieldByName(QStringLiteral("FOGYAR")).AsCurrency(), C("20"));
  t.Cancel();
  // A promotion for everybody running on the invoice's date wins over the list price.
  Controller->ExecSQL(QStringLiteral("insert into EGYEDIARAK (EGYEDIAR_ID, CEG_ID, EGYEDIARCSOPORT_ID, MEGNEVEZES, "
                                     "PARTNER_ID, DATUM, KEZDETE, VEGE) values (901, %1, 2, 'Akció', null, "
                                     "current_timestamp, '2026-06-01', '2026-06-30')")
                          .arg(FirmID));
  // The stored price agrees with its discount, 20 less 10 % = 18, and a minimum quantity of 0 lets
  // it apply to any line. The promotion runs for June 2026, so the invoice's date, 15 June of the
  // fixture's year, has to fall in that month.
  Controller->ExecSQL(QStringLiteral("insert into EGYEDIARTETELEK (EGYEDIAR_ID, TERMEK_ID, KEDVEZMENY, FOGYAR, "
                                     "MINDARABSZAM) values (901, 78, 10, 18, 0)"));
  // The price is looked up when the product is set on a line, so a new line is needed to see the
  // promotion.
  t.Append();
  t.FieldByName(QStringLiteral("TERMEK_ID")).SetAsInteger(78);
  EXPECT_EQ(t.FieldByName(QStringLiteral("FOGYAR")).AsCurrency(), C("18"));
  t.Cancel();
  Tdm_DataCommon::EgyediAr = oldLookup;
  firm.PriceType = oldType;
  firm.CurrentFirmCurrencyID = oldCurrency;
}

} // namespace
