// Storno, correction, copy and the invoice of a pro-forma through the invoice module and
// their database procedures; the duplicate-number checks and the record-year rules.
#include "invoicing/penztartestdb.h"
#include "registers/money/afakulcsok.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdberror.h"

using invoicingtest::PenztarDbTest;
using zef::Currency;
using zef::Variant;

namespace {

// Runs the invoice module against a test database and checks both what the module reports and what
// the tables hold afterwards. SetUp leaves one closed invoice of 3175 gross, whose id is in
// Eredeti, so the document number block has already given out its first number when a test body
// starts. The operations act on the module's current row and, when they succeed, move it to the
// new invoice, so tests read the result through Current() and must Locate the source again before
// the next operation. Rows changed by direct SQL are refreshed in the module before it uses them.
// The record-year rules are tested apart, without this fixture.
class SzamlaMuveletek : public PenztarDbTest
{
protected:
  // Owned by the fixture and released before the base TearDown, the reverse of the order in SetUp.
  // Further modules made in a test body are locals, so they are gone by then too.
  std::unique_ptr<Tdm_SZAMLA> M;
  int Eredeti = 0;

  void SetUp() override
  {
    PenztarDbTest::SetUp();
    M = Module();
    Eredeti = ClosedInvoice(*M);
  }
  void TearDown() override
  {
    M.reset();
    PenztarDbTest::TearDown();
  }
  // A closed invoice of two lines (1000 × 2 at 27 %, 500 × 1 at 27 %).
  int ClosedInvoice(Tdm_SZAMLA &AM)
  {
    NewInvoice(AM);
    AddLine(AM, "1000", "0", "2", AfaKulcs::Afa27);
    AddLine(AM, "500", "0", "1", AfaKulcs::Afa27);
    // The invoice is saved with its lines before it is closed.
    AM.PostSzamla(true, false);
    QString info, message;
    const TSzamlaCloseResult r = AM.SzamlaLezar(info, message, nullptr);
    // A close with a warning still counts as closed. EXPECT is used because a fatal ASSERT cannot
    // stand in a function that returns a value.
    EXPECT_TRUE(r == TSzamlaCloseResult::scrSuccess || r == TSzamlaCloseResult::scrSuccessWarning)
        << message.toStdString();
    return Field(AM, "SZAMLA_ID").AsInteger();
  }
  // Gives the pro-forma class its own number block, starting at 1, which must exist before a
  // pro-forma is closed. The text %EV% survives the arg() calls because only a percent sign
  // followed by digits is a placeholder; it ends up as the year, as in PRO-00002/year.
  void ProformaBlock()
  {
    Exec("update or insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES) values (2, 'Proforma számla') "
         "matching (BIZONYLATTIPUS_ID)");
    Exec(QStringLiteral("insert into BIZONYLATSZAMOK (BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, KEZDOSORSZAM, "
                        "SORSZAM, SORSZAMHOSSZ, ELOTAG, UTOTAG, FOLYAMATOS, PLD, LEZARVA) values "
                        "(gen_id(GEN_BIZONYLATSZAM_ID, 1), %1, %2, 2, 1, 1, 5, 'PRO', '%EV%', 0, 1, 0)")
             .arg(FirmID)
             .arg(Year)
             .toUtf8()
             .constData());
  }
  int Current() { return Field(*M, "SZAMLA_ID").AsInteger(); }
  // SQL NULL comes back as the text <null>, so a test can tell it from an empty string.
  QString Str(const QString &ASQL)
  {
    const Variant v = Value(ASQL.toUtf8().constData());
    return v.IsNull() ? QStringLiteral("<null>") : v.AsString();
  }
  // Starts with a space because it is appended directly to "select COLUMN".
  QString Of(int AId) { return QStringLiteral(" from SZAMLAK where SZAMLA_ID = %1").arg(AId); }
  // SORSZAM is the next number to give out, not the last one used: 2 after SetUp, 3 after one more
  // closed document. An unchanged value proves that a refused or still open document took no
  // number.
  int Serial() { return Int(QStringLiteral("select SORSZAM from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = %1").arg(BlockID)); }
};

TEST_F(SzamlaMuveletek, StornoMirrorsLinesAndTotalsIsClosedWithTheNextNumberAndPrinted)
{
  // Emptied so that the single job expected below can only be the storno's.
  PrintJobs.clear();
  QStringList events;
  M->SendEvent = [&](const QString &AName) { events << AName; };
  // The blanks around the reason are trimmed before it is stored, as the STORNOZASOKA check shows.
  M->Sztorno(QStringLiteral("  Hibás ár  "));
  const int storno = Current();
  ASSERT_NE(storno, Eredeti) << "the storno becomes the current row";
  EXPECT_EQ(Int(QStringLiteral("select SZAMLAJELLEG_ID") + Of(storno)), 2);
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA") + Of(storno)), 1);
  // The storno points back at its source through ELLENSZAMLA_ID, while the STORNOZOTT flag is set
  // on the source and not on the storno.
  EXPECT_EQ(Int(QStringLiteral("select ELLENSZAMLA_ID") + Of(storno)), Eredeti);
  EXPECT_EQ(Str(QStringLiteral("select SZAMLASZAM") + Of(storno)), QStringLiteral("SZ-00002/%1").arg(Year));
  EXPECT_EQ(Str(QStringLiteral("select STORNOZASOKA") + Of(storno)), QStringLiteral("Hibás ár"));
  EXPECT_EQ(Int(QStringLiteral("select STORNOZOTT") + Of(Eredeti)), 1);
  EXPECT_EQ(Int(QStringLiteral("select STORNOZOTT") + Of(storno)), 0);
  // Each total is compared with the negated total of the source: 2500 net and 675 VAT give 3175,
  // so the storno's gross is -3175.
  for (const char *col : {"NETTO", "AFA", "BRUTTO", "FIZETENDO"})
    EXPECT_EQ(Money(QStringLiteral("select %1").arg(QLatin1String(col)) + Of(storno)),
              -Money(QStringLiteral("select %1").arg(QLatin1String(col)) + Of(Eredeti)))
        << col;
  EXPECT_EQ(Money(QStringLiteral("select BRUTTO") + Of(storno)), C("-3175"));
  // Line by line: quantity and amounts negated, the price kept, pointing at its source.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLATETELEK S join SZAMLATETELEK O on O.SZAMLATETEL_ID = "
                               "S.ELLENTETEL_ID where S.SZAMLA_ID = %1 and O.SZAMLA_ID = %2 and S.MENNYISEG = "
                               "-O.MENNYISEG and S.NETTO = -O.NETTO and S.BRUTTO = -O.BRUTTO and S.SZLA_AR = O.SZLA_AR")
                    .arg(storno)
                    .arg(Eredeti)),
            2);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from NAVONLINEINVOICE where SZAMLA_ID = %1").arg(storno)), 1);
  EXPECT_EQ(Serial(), 3);
  EXPECT_TRUE(events.contains(QStringLiteral("KESZLETEK")));
  ASSERT_EQ(PrintJobs.size(), 1);
  EXPECT_EQ(PrintJobs[0].Caption, QStringLiteral("Számla SZ-00002/%1").arg(Year));

  // A cancelled invoice is not cancelled twice: the refusal rolls back, no number is used.
  M->uds_Szamla()->Locate(QStringLiteral("SZAMLA_ID"), Variant(Eredeti));
  EXPECT_THROW(M->Sztorno(QString());, zef::Exception);
  // Still 3: number 1 went to the original and 2 to its storno, and the refused attempt used none.
  EXPECT_EQ(Serial(), 3);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLAK where ELLENSZAMLA_ID = %1").arg(Eredeti)), 1);
}

TEST_F(SzamlaMuveletek, StornoReasonOfBlanksIsNullAndAProformaStornoIsNotPrinted)
{
  M->Sztorno(QStringLiteral("   "));
  EXPECT_EQ(Str(QStringLiteral("select STORNOZASOKA") + Of(Current())), QStringLiteral("<null>"));

  // The class has to be set before Module() builds the pro-forma module.
  SzamlaCreateParams.SzamlaClass = TSzamlaClass::scProforma;
  std::unique_ptr<Tdm_SZAMLA> p = Module();
  ProformaBlock();
  const int proforma = ClosedInvoice(*p);
  // Cleared after the pro-forma is closed, so the empty list at the end speaks of the storno
  // alone.
  PrintJobs.clear();
  p->Sztorno(QString());
  EXPECT_EQ(Int(QStringLiteral("select STORNOZOTT") + Of(proforma)), 1);
  // The storno is looked up by its source. It takes its number from the pro-forma block, where the
  // closed pro-forma already holds 00001.
  EXPECT_EQ(Str(QStringLiteral("select SZAMLASZAM from SZAMLAK where ELLENSZAMLA_ID = %1").arg(proforma)),
            QStringLiteral("PRO-00002/%1").arg(Year));
  EXPECT_TRUE(PrintJobs.isEmpty());
}

// The used part of the advance is rounded before it is tested: 0.40 becomes 0 and the storno goes
// through, 0.60 becomes 1 and it is refused. This refusal arrives as a message, not as an
// exception, so the test looks at Messages and at the STORNOZOTT flag.
TEST_F(SzamlaMuveletek, UsedAdvanceIsRoundedToAWholeNumberBeforeTheStornoIsRefused)
{
  struct Case
  {
    const char *Felhasznalt;
    bool Sztornozhato;
  } cases[] = {{"0.40", true}, {"0.60", false}, {"0", true}};
  for (const Case &c : cases) {
    // A new invoice for each case, since a successful storno marks its source as cancelled.
    const int id = ClosedInvoice(*M);
    Exec(QStringLiteral("update SZAMLAK set ELOLEG = 1, FELHASZNALTELOLEG = %1 where SZAMLA_ID = %2")
             .arg(QLatin1String(c.Felhasznalt))
             .arg(id)
             .toUtf8()
             .constData());
    // The advance was written by SQL behind the module's back; without the refresh its current row
    // would still hold the old values.
    M->uds_Szamla()->RefreshRecord();
    Messages.clear();
    M->Sztorno(QString());
    EXPECT_EQ(Int(QStringLiteral("select STORNOZOTT") + Of(id)), c.Sztornozhato ? 1 : 0) << c.Felhasznalt;
    EXPECT_EQ(Messages.contains(QStringLiteral("Az előlegszámla nem sztornózható, mert már felhasználásra került!")),
              !c.Sztornozhato)
        << c.Felhasznalt;
  }
}

TEST_F(SzamlaMuveletek, StornoOfACashInvoiceSettledByItsVoucherGetsAVoucherToo)
{
  const int penztar = AddPenztar(QStringLiteral("01"), 1, "10000");
  NewInvoice(*M);
  AddLine(*M, "1000", "0", "1", AfaKulcs::Afa27);
  M->uds_Szamla()->Edit();
  Field(*M, "FIZMOD_ID").SetAsInteger(1);
  Field(*M, "PENZTAR_ID").SetAsInteger(penztar);
  M->PostSzamla(true, false);
  QString info, message;
  M->SzamlaLezar(info, message, nullptr);
  const int kp = Current();
  // Counts the vouchers tied to an invoice through HPTETELGAZDESEMCSOPORTOK. The %1 is left open
  // so the same query serves the invoice, its storno and the transfer case.
  const QString w = QStringLiteral("select count(*) from PENZTARBIZONYLATOK B join HPTETELGAZDESEMCSOPORTOK H on "
                                   "H.PENZTARBIZONYLAT_ID = B.PENZTARBIZONYLAT_ID where H.SZAMLA_ID = %1");
  // Fatal on purpose: without a voucher on the invoice itself, the check on the storno would mean
  // nothing.
  ASSERT_EQ(Int(w.arg(kp)), 1);
  M->Sztorno(QString());
  const int storno = Current();
  ASSERT_NE(storno, kp);
  EXPECT_EQ(Int(w.arg(storno)), 1);
  EXPECT_EQ(Egyenleg(penztar), C("10000")); // the receipt and its reversal cancel out

  // An invoice paid by transfer gets no voucher for its storno.
  M->uds_Szamla()->Locate(QStringLiteral("SZAMLA_ID"), Variant(Eredeti));
  M->Sztorno(QString());
  EXPECT_EQ(Int(w.arg(Current())), 0);
}

TEST_F(SzamlaMuveletek, CorrectionListsTheOriginalLinesAndIsNumberedWhenClosed)
{
  int uj = 0;
  // The id of the new correction comes back in uj, and the correction becomes the current row.
  M->Helyesbitoszamla(uj);
  ASSERT_GT(uj, 0);
  EXPECT_EQ(Current(), uj);
  EXPECT_EQ(Int(QStringLiteral("select SZAMLAJELLEG_ID") + Of(uj)), 3);
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA") + Of(uj)), 0);
  EXPECT_EQ(Str(QStringLiteral("select SZAMLASZAM") + Of(uj)), QStringLiteral("<null>"));
  EXPECT_EQ(Int(QStringLiteral("select ELLENSZAMLA_ID") + Of(uj)), Eredeti);
  // The original lines are listed with SAJAT = 0 and keep their own net amounts, yet they do not
  // count in the total, so a fresh correction stands at zero.
  EXPECT_EQ(Money(QStringLiteral("select BRUTTO") + Of(uj)), Currency());
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLATETELEK T join SZAMLATETELEK O on O.SZAMLATETEL_ID = "
                               "T.ELLENTETEL_ID where T.SZAMLA_ID = %1 and T.SAJAT = 0 and T.NETTO = O.NETTO")
                    .arg(uj)),
            2);
  EXPECT_EQ(Serial(), 2) << "an open correction takes no number";
  // A second correction waits until this one is closed or deleted.
  M->uds_Szamla()->Locate(QStringLiteral("SZAMLA_ID"), Variant(Eredeti));
  int masik = 0;
  EXPECT_THROW(M->Helyesbitoszamla(masik);, zef::Exception);

  // Taking back the first line and closing: mirrored amounts of that line, the next number.
  const int sor = Int(QStringLiteral("select first 1 SZAMLATETEL_ID from SZAMLATETELEK where SZAMLA_ID = %1 and "
                                     "SAJAT = 0 order by SZAMLATETEL_ID")
                          .arg(uj));
  // Selecting from the procedure is what runs it. It changes the correction in the database only,
  // hence the Locate and RefreshRecord before closing.
  Exec(QStringLiteral("select OUT_SZAMLATETEL_ID from SP_HELYESBITOTETEL_MOD(%1, 1)").arg(sor).toUtf8().constData());
  M->uds_Szamla()->Locate(QStringLiteral("SZAMLA_ID"), Variant(uj));
  M->uds_Szamla()->RefreshRecord();
  QString info, message;
  Answers = {true, true, true}; // the correction is dated on the database's today
  const TSzamlaCloseResult r = M->SzamlaLezar(info, message, nullptr);
  EXPECT_TRUE(r == TSzamlaCloseResult::scrSuccess || r == TSzamlaCloseResult::scrSuccessWarning) << message.toStdString();
  EXPECT_EQ(Str(QStringLiteral("select SZAMLASZAM") + Of(uj)), QStringLiteral("SZ-00002/%1").arg(Year));
  // Only the first line is taken back: 1000 × 2 = 2000 net, 2540 with 27 % VAT, negated. The
  // second line stays out of the total.
  EXPECT_EQ(Money(QStringLiteral("select BRUTTO") + Of(uj)), C("-2540"));
}

TEST_F(SzamlaMuveletek, RefusalsOfTheProceduresLeaveNothingBehind)
{
  int uj = 0;
  // The open correction serves as the bad input of three cases: it is not closed, and it is a
  // correction.
  M->Helyesbitoszamla(uj);
  const int helyesbito = uj;
  struct Case
  {
    const char *Sql;
    int Id;
    const char *Text;
  } cases[] = {
      {"select OUT_SZAMLA_ID from SP_HELYESBITOSZAMLA(%1)", helyesbito, "Csak lezárt számla helyesbíthető!"},
      {"select OUT_SZAMLA_ID from SP_COPYSZAMLA(%1, 2026, 0, 0, 0, 0, 0, 0)", helyesbito,
       "Helyesbítő számla nem másolható!"},
      {"select OUT_SZAMLA_ID from SP_STORNOSZAMLA(%1, null, 0)", helyesbito, "Csak lezárt számla sztornózható!"},
      {"select OUT_SZAMLA_ID from SP_SZAMLAFROMPROFORMA(%1, 0, 0, 0, 0, 0, 0)", Eredeti,
       "A kiválasztott bizonylat nem proforma számla!"},
      {"select OUT_SZAMLA_ID from SP_STORNOSZAMLA(%1, null, 0)", -5, "A számla nem található!"},
  };
  // Counted after the correction was made, so the comparison at the end covers only what the
  // refused calls might have left.
  const int szamlak = Int(QStringLiteral("select count(*) from SZAMLAK"));
  for (const Case &c : cases) {
    try {
      Exec(QString::fromLatin1(c.Sql).arg(c.Id).toUtf8().constData());
      // Reached only when the procedure did not refuse.
      ADD_FAILURE() << c.Sql;
    } catch (const zef::Exception &e) {
      // The refusal text is searched for within the message, which may carry more than that. It is
      // read as UTF-8 because of its accented letters.
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Text))) << e.Message().toStdString();
    }
  }
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLAK")), szamlak);
}

TEST_F(SzamlaMuveletek, CopyIsAnOpenDraftDatedAsAsked)
{
  // The due date is set 8 days after the issue date, the term that the copy dated today has to
  // keep.
  Exec(QStringLiteral("update SZAMLAK set SZ_KELTE = '%1-06-01', SZ_TELJIDO = '%1-06-01', SZ_FIZHAT = '%1-06-09' "
                      "where SZAMLA_ID = %2")
           .arg(Year)
           .arg(Eredeti)
           .toUtf8()
           .constData());
  M->uds_Szamla()->RefreshRecord();
  int kerdes = 0;
  // Returns false on the first call (1 > 1) and true on later ones, so the same handler lets both
  // following copies through.
  M->HitelKeret = [&](int) { return ++kerdes > 1; }; // the first copy is refused at the credit limit
  EXPECT_FALSE(M->CopySzamla(false));
  EXPECT_EQ(Current(), Eredeti);

  // With false the copy keeps the issue date of its source; with true, further down, it is dated
  // today.
  ASSERT_TRUE(M->CopySzamla(false));
  const int masolat = Current();
  EXPECT_NE(masolat, Eredeti);
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA") + Of(masolat)), 0);
  EXPECT_EQ(Int(QStringLiteral("select SZAMLAJELLEG_ID") + Of(masolat)), 1);
  EXPECT_EQ(Str(QStringLiteral("select SZAMLASZAM") + Of(masolat)), QStringLiteral("<null>"));
  EXPECT_EQ(Int(QStringLiteral("select EV") + Of(masolat)), Year);
  EXPECT_EQ(Str(QStringLiteral("select SZ_KELTE") + Of(masolat)), Str(QStringLiteral("select SZ_KELTE") + Of(Eredeti)));
  EXPECT_EQ(Money(QStringLiteral("select BRUTTO") + Of(masolat)), C("3175"));
  // Unlike storno and correction lines, copied lines do not point at a source line.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLATETELEK where SZAMLA_ID = %1 and ELLENTETEL_ID is null").arg(masolat)), 2);

  M->uds_Szamla()->Locate(QStringLiteral("SZAMLA_ID"), Variant(Eredeti));
  ASSERT_TRUE(M->CopySzamla(true));
  const int mai = Current();
  const QDate ma = QDate::currentDate();
  EXPECT_EQ(Field(*M, "SZ_KELTE").AsDateTime().ToQDate(), ma);
  EXPECT_EQ(Field(*M, "SZ_TELJIDO").AsDateTime().ToQDate(), ma);
  EXPECT_EQ(Field(*M, "SZ_FIZHAT").AsDateTime().ToQDate(), ma.addDays(8)) << "the payment term is kept";
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA") + Of(mai)), 0);
}

TEST_F(SzamlaMuveletek, InvoiceOfAProformaOnceOnly)
{
  SzamlaCreateParams.SzamlaClass = TSzamlaClass::scProforma;
  std::unique_ptr<Tdm_SZAMLA> p = Module();
  ProformaBlock();
  const int proforma = ClosedInvoice(*p);
  zef::TzefDatabaseController &c = *Controller;
  // The caller starts and ends the transaction around SzamlaFromProforma. The commit comes before
  // the checks and before the pro-forma's row is refreshed.
  c.StartTransaction(M->tr_WAIT());
  const int szamla = M->SzamlaFromProforma(proforma, false);
  c.CommitTransaction(M->tr_WAIT(), true);
  ASSERT_GT(szamla, 0);
  EXPECT_EQ(Int(QStringLiteral("select SZAMLACSOPORT_ID") + Of(szamla)), 1);
  EXPECT_EQ(Int(QStringLiteral("select PROFORMASZAMLA_ID") + Of(szamla)), proforma);
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA") + Of(szamla)), 0);
  EXPECT_EQ(Money(QStringLiteral("select BRUTTO") + Of(szamla)), C("3175"));
  EXPECT_EQ(Int(QStringLiteral("select BIZONYLATSZAM_ID") + Of(szamla)), BlockID) << "the invoice block, not the pro-forma's";
  // The list sees the pro-forma as invoiced; a second invoice is refused.
  p->uds_Szamla()->RefreshRecord();
  EXPECT_FALSE(Field(*p, "PROFORMASZAMLAZVA").IsNull());
  c.StartTransaction(M->tr_WAIT());
  EXPECT_THROW(M->SzamlaFromProforma(proforma, false);, zef::Exception);
  // The refused call leaves the transaction to the caller, so it has to be rolled back here.
  c.RollbackTransaction(M->tr_WAIT(), true);
}

TEST_F(SzamlaMuveletek, DuplicateNumbers)
{
  // Eredeti is "SZ-00001/<year>", outgoing.
  const QString szam = QStringLiteral("SZ-00001/%1").arg(Year);
  // The first argument is the invoice to leave out of the search; Null leaves none out.
  EXPECT_TRUE(M->UtolagosSzamlaExists(Variant::Null(), szam));
  EXPECT_FALSE(M->UtolagosSzamlaExists(Variant(Eredeti), szam)) << "the invoice itself does not count";
  EXPECT_FALSE(M->UtolagosSzamlaExists(Variant::Null(), QStringLiteral("X-1")));

  // An afterwards recorded outgoing invoice with that number is refused on closing.
  NewInvoice(*M);
  AddLine(*M, "100", "0", "1", AfaKulcs::Afa27);
  M->uds_Szamla()->Edit();
  Field(*M, "UTOLAGOSROGZITES").SetAsInteger(1);
  Field(*M, "SZAMLASZAM").SetAsString(szam);
  M->PostSzamla(true, false);
  EXPECT_FALSE(M->CheckUtolagosSzamlaSzam());
  QString info, message;
  // Closing reports the duplicate through its result and the message text, without an exception.
  EXPECT_EQ(M->SzamlaLezar(info, message, nullptr), TSzamlaCloseResult::scrProblem);
  EXPECT_EQ(message, QStringLiteral("Ez az utólagos számla már rögzítve van!"));

  // Incoming numbers are per partner.
  Exec(("update SZAMLAK set IRANY = 1, SZAMLASZAM = 'B-7' where SZAMLA_ID = " + QByteArray::number(Eredeti)).constData());
  EXPECT_TRUE(M->SzamlaszamExists(PartnerID, Variant::Null(), QStringLiteral("B-7")));
  EXPECT_FALSE(M->SzamlaszamExists(PartnerID, Variant(Eredeti), QStringLiteral("B-7")));
  EXPECT_FALSE(M->SzamlaszamExists(PartnerID + 1, Variant::Null(), QStringLiteral("B-7")));
}

// Needs no database, as both functions are static and work from their arguments alone.
TEST(SzamlaEv, RecordYearFollowsTheIssueDate)
{
  // In these cases the year follows the issue date for an invoice recorded afterwards, whatever
  // the other two values, and otherwise only when it is not an own invoice and its direction is 1,
  // incoming.
  struct Case
  {
    bool Utolagos, Onszamla;
    int Irany;
    bool Kovet;
  } cases[] = {{true, true, -1, true}, {true, false, 1, true}, {false, true, 1, false},
               {false, false, 1, true}, {false, false, -1, false}};
  for (const Case &c : cases)
    EXPECT_EQ(Tdm_SZAMLA::IsSzamlaYearModify(c.Utolagos, c.Onszamla, c.Irany), c.Kovet)
        << c.Utolagos << c.Onszamla << c.Irany;

  const auto d = [](int y, int m, int dd) { return Variant(zef::TDateTime::FromQDate(QDate(y, m, dd))); };
  // Each year is listed once, in the order of the arguments and not sorted: 2024, 2025, 2024 gives
  // 2024, 2025, while the next case gives 2025 before 2024. Null dates are skipped.
  EXPECT_EQ(Tdm_SZAMLA::BejovoSzamlaEvek(d(2024, 12, 30), d(2025, 1, 15), d(2024, 12, 30)), (QList<int>{2024, 2025}));
  EXPECT_EQ(Tdm_SZAMLA::BejovoSzamlaEvek(d(2025, 1, 2), Variant::Null(), d(2024, 12, 30)), (QList<int>{2025, 2024}));
  EXPECT_TRUE(Tdm_SZAMLA::BejovoSzamlaEvek(Variant::Null(), Variant::Null(), Variant::Null()).isEmpty());
}

TEST_F(SzamlaMuveletek, IncomingInvoiceAsksForItsYearOnlyWhenItsDatesDisagree)
{
  SzamlaCreateParams.Bejovo = true;
  std::unique_ptr<Tdm_SZAMLA> b = Module();
  NewInvoice(*b);
  QList<QList<int>> kerdesek;
  // Records the years offered and picks the last one. That differs from the year of the issue
  // date, so the EV check proves that the answer was used.
  b->EvValasztas = [&](const QList<int> &AEvek) {
    kerdesek << AEvek;
    return AEvek.last();
  };
  b->uds_Szamla()->Edit();
  Field(*b, "SZ_KELTE").SetAsDateTime(zef::TDateTime::FromQDate(QDate(Year - 1, 12, 30)));
  Field(*b, "SZ_TELJIDO").SetAsDateTime(zef::TDateTime::FromQDate(QDate(Year - 1, 12, 30)));
  Field(*b, "SZ_FIZHAT").SetAsDateTime(zef::TDateTime::FromQDate(QDate(Year, 1, 15)));
  b->CheckBejovoSzamlaYear();
  ASSERT_EQ(kerdesek.size(), 1);
  EXPECT_EQ(kerdesek[0], (QList<int>{Year - 1, Year}));
  EXPECT_EQ(Field(*b, "EV").AsInteger(), Year);

  // The chosen year stays when the invoice is saved, until its issue date changes.
  Field(*b, "SZAMLASZAM").SetAsString(QStringLiteral("B-1"));
  b->PostSzamla(true, false);
  EXPECT_EQ(Int(QStringLiteral("select EV from SZAMLAK where SZAMLA_ID = %1").arg(Field(*b, "SZAMLA_ID").AsInteger())), Year);
  b->uds_Szamla()->Edit();
  // Moved by a single day within the same year, yet enough to drop the chosen year and return EV
  // to the year of the issue date.
  Field(*b, "SZ_KELTE").SetAsDateTime(zef::TDateTime::FromQDate(QDate(Year - 1, 12, 29)));
  b->PostSzamla(true, false);
  EXPECT_EQ(Field(*b, "EV").AsInteger(), Year - 1) << "a new issue date: its year again";

  b->uds_Szamla()->Edit();
  // Now all three dates fall in Year - 1, so there is nothing to choose and the handler is not
  // called again.
  Field(*b, "SZ_FIZHAT").SetAsDateTime(zef::TDateTime::FromQDate(QDate(Year - 1, 12, 31)));
  b->CheckBejovoSzamlaYear();
  EXPECT_EQ(kerdesek.size(), 1) << "one year: no question";
  EXPECT_EQ(Field(*b, "EV").AsInteger(), Year - 1);
}

} // namespace
