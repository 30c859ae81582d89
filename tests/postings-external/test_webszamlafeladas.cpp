// The online invoicing service's CSV export: rows grouped into invoices by their identity,
// lines summarised by VAT key when asked, and the posting of the invoices by the
// account-assignment rows of each line's kind.
#include "kulsofeladasfixture.h"

#include "postings-external/webszamlafeladas.h"
#include "zef/common/ansicodepage.h"

#include <map>

using namespace kulsotest;
using zef::Currency;
using zef::Variant;

namespace {

using TCells = std::map<int, QString>;

// Turns rows of cells into a posting ready to run: Row fills in a complete line, File writes the
// lines under a header, and Posting points a new TWebSzamlaFeladas at that file. Nothing is read
// until the test calls ReadWebSzamlaCSV or Execute.
class WebSzamlaTest : public KulsoDbTest
{
protected:
  // One line of an invoice: the defaults, then the given cells.
  static QString Row(TCells ACells)
  {
    // Keys are column positions. The tests mostly change 0 for the invoice number, 3 to 5 for the
    // issue, delivery and payment dates, 9 and 11 for currency and rate, 34 for the VAT text, and
    // 35 to 37 for net, VAT and gross.
    TCells c = {{0, "W-1"}, {1, "NS"}, {3, "2026.03.10."}, {4, "2026.03.10."}, {5, "2026.03.18."}, {6, "Átutalás"},
                {9, "HUF"}, {12, "Vevő Egy Kft."}, {15, "1011"}, {16, "Budapest"}, {17, "Fő utca 1."},
                {18, "87654321-2-41"}, {29, "Áru"}, {31, "1"}, {34, "27"}, {35, "100"}, {36, "27"}, {37, "127"}};
    for (const auto &[k, v] : ACells)
      c[k] = v;
    QStringList l;
    // Every row gets 40 cells, with empty ones for columns not given, so positions never shift.
    // Cells are not quoted, so a value must not contain a semicolon.
    for (int i = 0; i < 40; ++i)
      l << (c.count(i) ? c[i] : QString());
    return l.join(u';');
  }
  QString File(const QStringList &ARows)
  {
    // The export is in the code page of the system.
    return WriteFile(QStringLiteral("web.csv"),
                     zef::StringToAnsi(QStringLiteral("fejléc\r\n") + ARows.join(QStringLiteral("\r\n"))));
  }
  std::unique_ptr<TWebSzamlaFeladas> Posting(const QStringList &ARows, bool AVevo = true, bool AOsszevont = false)
  {
    auto p = std::make_unique<TWebSzamlaFeladas>(Controller.get());
    p->SetUzletievID(UzletievID);
    p->SetNaploID(Naplo[AVevo ? 1 : 2]);
    p->VevoSzamlak = AVevo;
    p->OsszevontTetel = AOsszevont;
    p->AfaFizmod = [] { return 0; };
    p->CSVFile = File(ARows);
    return p;
  }
};

TEST_F(WebSzamlaTest, RowsFormInvoicesByTheirIdentity)
{
  // Six rows make five invoices. The first two agree in every identifying cell and are merged, 127
  // + 63.5 = 190.5 gross. The next two keep the number W-1 but differ in street or VAT type, so
  // the number alone does not identify an invoice.
  auto p = Posting({Row({}), Row({{35, "50"}, {36, "13,5"}, {37, "63,5"}}), Row({{17, "Mellék utca 2."}}),
                    Row({{34, "EU"}}), Row({{0, "W-2"}, {1, "VS"}, {2, "W-0"}, {9, "ft"}, {3, ""}, {4, "2026.02.30."}}),
                    Row({{0, "W-3"}, {9, "eur"}, {11, "0"}})},
                   true, true);
  p->ReadWebSzamlaCSV();
  ASSERT_EQ(p->Szamlak.size(), 5u);
  const TWebSzamla &a = *p->Szamlak[0].second;
  ASSERT_EQ(a.Tetelek.size(), 1u) << "summarised by VAT key";
  EXPECT_EQ(a.Tetelek[0].second->Brutto, *Currency::Parse(QStringLiteral("190.5")));
  EXPECT_EQ(p->Szamlak[1].second->Utca, QStringLiteral("Mellék utca 2.")) << "another street, another invoice";
  EXPECT_EQ(p->Szamlak[2].second->AfaTipus, 3) << "another VAT type, another invoice";
  const TWebSzamla &vs = *p->Szamlak[3].second;
  EXPECT_EQ(vs.Deviza, QStringLiteral("HUF"));
  // A missing rate stays without a value, while the rate 0 of W-3 below is kept as a zero.
  EXPECT_FALSE(vs.Arfolyam.has_value());
  EXPECT_EQ(vs.EredetiSzamlaSzama, QString()) << "a final invoice keeps no original number";
  EXPECT_EQ(vs.Kelte.Value(), 0.0) << "an empty date is the zero date";
  // 30 February does not exist. Such a date gets its own marker, so that it can be told from an
  // empty cell, which gives the zero date.
  EXPECT_EQ(vs.Teljido.Value(), TWebSzamla::UnknownDate);
  EXPECT_EQ(p->Szamlak[4].second->Deviza, QStringLiteral("EUR"));
  EXPECT_EQ(p->Szamlak[4].second->Arfolyam, Currency());

  auto bad = Posting({Row({{35, "sok"}})});
  try {
    bad->ReadWebSzamlaCSV();
    FAIL();
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Nem megfelelő adatforma: sok"));
  }
}

TEST_F(WebSzamlaTest, AdvanceDeductionOfAFinalInvoiceIsALineOfItsOwn)
{
  // Both lines have the same VAT key and summarising is on, so they would normally merge. The
  // negative line of a VS invoice has to stay separate, because it is posted as a returned
  // advance.
  auto p = Posting({Row({{1, "VS"}}), Row({{1, "VS"}, {31, "-1"}, {35, "-20"}, {36, "-5,4"}, {37, "-25,4"}})}, true, true);
  p->ReadWebSzamlaCSV();
  ASSERT_EQ(p->Szamlak.size(), 1u);
  ASSERT_EQ(p->Szamlak[0].second->Tetelek.size(), 2u);
  EXPECT_TRUE(p->Szamlak[0].second->Tetelek[1].second->ElolegVissza);
  EXPECT_EQ(p->GetWebKontirType(*p->Szamlak[0].second, *p->Szamlak[0].second->Tetelek[1].second),
            TKontirType::ktKapottElolegVissza);
}

TEST_F(WebSzamlaTest, CustomerInvoiceGivesThreeOneSidedLinesAndItsStornoTheSameSwapped)
{
  // The second invoice has negative amounts. They are posted as positive ones with debit and
  // credit exchanged, so no line has a negative amount.
  auto p = Posting({Row({}), Row({{0, "W-S"}, {1, "SS"}, {35, "-100"}, {36, "-27"}, {37, "-127"}})});
  p->Execute();
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("W-1")), TLogStatus::lsProcessed) << p->Log().InfoOf(QStringLiteral("W-1")).toStdString();
  EXPECT_EQ(Lines(QStringLiteral("W-1")), (QStringList{"311/- 127.00", "-/911 100.00", "-/467 27.00"}));
  EXPECT_EQ(Lines(QStringLiteral("W-S")), (QStringList{"-/311 127.00", "911/- 100.00", "467/- 27.00"}));
  // Of the three lines of each invoice two carry the 27% key and one has none, which gives 4 and 2
  // for both invoices together.
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELEK T join AFAKULCSOK A on A.AFAKULCS_ID = T.AFAKULCS_ID where "
                "A.KULCS = 27"),
            4);
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELEK where AFAKULCS_ID is null"), 2);
  ExpectNoDanglingKeys();
}

TEST_F(WebSzamlaTest, ExemptFirmPostsSupplierInvoicesGrossWithTheExemptKey)
{
  auto p = Posting({Row({})}, false);
  // With mode 4 the VAT is not split off: the cost line takes the full 127 and there is no
  // separate VAT line.
  p->AfaFizmod = [] { return 4; };
  p->Execute();
  EXPECT_EQ(Lines(QStringLiteral("W-1")), (QStringList{"-/454 127.00", "511/- 127.00"}));
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELEK where AFAKULCS_ID = 5"), 1); // AfaKulcs::NI: mode 4 + 1
}

// The service's VAT texts give the key ids of the register as the exchange files number them,
// each a row of the seeded register; a rate falls to the register's key of that rate.
TEST_F(WebSzamlaTest, VatTextsGiveTheRegistersKeyIds)
{
  // Customer and supplier keys differ only for F.AFA and EU. A rate may come with or without a
  // percent sign, and negative ids are valid keys of the register.
  const struct
  {
    const char *Kod;
    int Vevo, Szallito;
  } cases[] = {{"TAM", 7, 7},    {"MAA", 7, 7},      {"AAM", 6, 6},    {"F.AFA", 7, 11}, {"EU", 7, 11},
               {"EUK", 10, 10},  {"K.AFA", 14, 14},  {"TAHK", -19, -19}, {"TEHK", 10, 10}, {"EUKT", -17, -17},
               {"EUT", -21, -21}, {"ÁKK", 5, 5},      {"0", 5, 5},      {"27", 11, 11},   {"18%", 3, 3}};
  const zef::TDateTime day = zef::TDateTime::FromQDate(QDate(2026, 3, 10));
  for (const bool vevo : {true, false}) {
    auto p = Posting({Row({})}, vevo);
    for (const auto &c : cases) {
      const int expected = vevo ? c.Vevo : c.Szallito;
      EXPECT_EQ(p->GetAfaKulcsFromKod(QString::fromUtf8(c.Kod), day).AsInteger(), expected) << c.Kod << " " << vevo;
      // Checks the expected id against the register itself, so a wrong number in the table above
      // can't pass just because the mapping agrees with it.
      EXPECT_EQ(Int(QStringLiteral("select count(*) from AFAKULCSOK where AFAKULCS_ID = %1").arg(expected)), 1)
          << c.Kod;
    }
  }
}

TEST_F(WebSzamlaTest, IssueDateAndForeignRateAreNeverMadeUp)
{
  // Three gaps with different outcomes: no issue date and a foreign currency without a rate stop
  // their invoice, while an unreadable payment deadline is replaced by the issue date and only
  // gives a warning.
  auto p = Posting({Row({{3, ""}}), Row({{0, "W-E"}, {9, "EUR"}, {11, "0"}}), Row({{0, "W-F"}, {5, "x"}})});
  p->Execute();
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("W-1")), TLogStatus::lsError);
  EXPECT_EQ(p->Log().InfoOf(QStringLiteral("W-1")), QStringLiteral("A számla kelte nincs megadva!"));
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("W-E")), TLogStatus::lsError);
  EXPECT_TRUE(p->Log().InfoOf(QStringLiteral("W-E")).startsWith(QStringLiteral("Nincs rögzített árfolyam: EUR")));
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("W-F")), TLogStatus::lsProcessedWarning);
  EXPECT_EQ(p->Log().InfoOf(QStringLiteral("W-F")),
            QStringLiteral("A fizetési határidő nem ismert, ezért a számla kelte dátumával kerül importálásra!"));
  // The rate of 1 March also serves the invoice of 10 March. At 400, the amounts 127, 100 and 27
  // become 50800, 40000 and 10800, and the customer account is 312 instead of the 311 used for
  // forint.
  AddRate(2, "2026-03-01", "400");
  auto q = Posting({Row({{0, "W-G"}, {9, "EUR"}, {11, "0"}})});
  q->Execute();
  EXPECT_EQ(Lines(QStringLiteral("W-G"), "OSSZEG_BASE"), (QStringList{"312/- 50800.00", "-/911 40000.00", "-/467 10800.00"}));
}

} // namespace
