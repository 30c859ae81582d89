// Settlements over all invoices: the proposal of a new settlement from the invoice's open
// remainder, in another currency through the rates, the refusals, and the settled amount
// the database keeps.
#include "invoicing/invoicelisttestdb.h"

#include "invoicing/invoices/dm_kiegyenlites.h"
#include "invoicing/invoices/dm_szamla.h"
#include "invoicing/invoices/frm_kiegyenlitesmod.h"
#include "invoicing/invoices/szamlaeditors.h"

#include "support/modaldialogs.h"
#include "zef/common/modalresults.h"

#include "zef/database/zeffiredacquery.h"

#include <QLineEdit>

using invoicingtest::InvoiceListDbTest;
using zef::Currency;
using zef::Variant;

namespace {

// Fixture for settlement tests that work on the data set of Tdm_KIEGYENLITES. Values are set on
// the record being edited, and the module's reaction is read back from the same record before
// anything is posted.
class Kiegyenlites : public InvoiceListDbTest
{
protected:
  // The direction reaches the module through the global KiegyenlitesCreateIrany, so it has to be
  // set before the constructor runs. SendEvent is attached before Open, so events sent while
  // opening would be recorded too. The handler captures the fixture, so the module must not
  // outlive it.
  std::unique_ptr<Tdm_KIEGYENLITES> Module(int AIrany = -1)
  {
    KiegyenlitesCreateIrany = AIrany;
    auto m = std::make_unique<Tdm_KIEGYENLITES>(Controller.get());
    m->SendEvent = [this](const QString &AName) { Events << AName; };
    m->Open();
    return m;
  }
  // Returns the field of whatever record is current, so the same call reads another settlement
  // after an Append, Cancel or Locate.
  static zef::TzefField &K(Tdm_KIEGYENLITES &AM, const char *AName)
  {
    return AM.uds_KIEGYENLITESEK()->FieldByName(QString::fromLatin1(AName));
  }
  // A new settlement of the invoice, as the dialog's invoice choice makes it.
  static void NewFor(Tdm_KIEGYENLITES &AM, int ASzamlaID)
  {
    // The order matters: the invoice number is assigned to the freshly appended record, and that
    // assignment brings up the proposal. The record stays unposted, so the caller ends it with
    // Post or Cancel.
    AM.uds_KIEGYENLITESEK()->Append();
    K(AM, "SZAMLA_ID").SetAsInteger(ASzamlaID);
  }
  // Event names in the order they were sent. The list is never cleared, so comparing it as a whole
  // also proves that opening and proposing sent nothing.
  QStringList Events;
};

TEST_F(Kiegyenlites, ProposesTheRemainderAndSettlesTheInvoice)
{
  AddInvoice({.Id = 700, .Fizetendo = "10000"});
  AddSettlement(700, "4000");
  auto m = Module();
  EXPECT_EQ(m->uds_KIEGYENLITESEK()->RecordCount(), 1);
  NewFor(*m, 700);
  // 10 000 payable less the 4 000 already settled leaves 6 000, proposed before any Post.
  EXPECT_EQ(K(*m, "OSSZEG").AsCurrency(), C("6000"));
  EXPECT_EQ(K(*m, "PARTNER_ID").AsInteger(), PartnerID);
  EXPECT_EQ(K(*m, "PENZNEM_ID").AsInteger(), 1);
  EXPECT_EQ(K(*m, "IRANY").AsInteger(), -1);
  EXPECT_EQ(m->PartnerNev(), QStringLiteral("Vevő Kft."));
  m->uds_KIEGYENLITESEK()->Post();
  // The stored settled amount now holds both settlements: 4 000 + 6 000 = 10 000.
  EXPECT_EQ(Money(QStringLiteral("select KIEGYENLITVE from SZAMLAK where SZAMLA_ID = 700")), C("10000"));
  EXPECT_EQ(m->uds_KIEGYENLITESEK()->RecordCount(), 2);
  // The lists hear of it: first the settlements, then the invoices.
  EXPECT_EQ(Events, (QStringList{QStringLiteral("KIEGYENLITESEK"), QStringLiteral("SZAMLAK")}));
}

TEST_F(Kiegyenlites, ConvertsTheRemainderThroughTheRates)
{
  AddCurrencies();
  AddRate(2, "400");
  // A forint invoice settled in euro at 400: 15 euro.
  AddInvoice({.Id = 701, .Fizetendo = "10000"});
  AddSettlement(701, "4000");
  auto m = Module();
  NewFor(*m, 701);
  // Changing the currency of a new settlement fills in the rate and recalculates the amount: the
  // open 6 000 forints / 400 = 15 euro.
  K(*m, "PENZNEM_ID").SetAsInteger(2);
  EXPECT_EQ(K(*m, "ARFOLYAM").AsCurrency(), C("400"));
  EXPECT_EQ(K(*m, "OSSZEG").AsCurrency(), C("15"));
  // Dropping the unsaved record leaves invoice 701 as it was and frees the data set for the next
  // Append.
  m->uds_KIEGYENLITESEK()->Cancel();
  // A euro invoice with 100 open at the invoice rate of 390 settled in forints: 39 000.
  Exec("delete from ARFOLYAMOK");
  // The 400 rate was deleted first, so 390 is the one euro rate left and equals the invoice's own
  // rate; 100 x 390 = 39 000 holds by either.
  AddRate(2, "390");
  AddInvoice({.Id = 702, .Penznem = 2, .Fizetendo = "100", .Arfolyam = "390"});
  NewFor(*m, 702);
  EXPECT_EQ(K(*m, "OSSZEG").AsCurrency(), C("100"));
  EXPECT_EQ(K(*m, "SZAMLAARFOLYAM").AsCurrency(), C("390"));
  K(*m, "PENZNEM_ID").SetAsInteger(1);
  EXPECT_EQ(K(*m, "OSSZEG").AsCurrency(), C("39000"));
  m->uds_KIEGYENLITESEK()->Post();
  // The settled amount is kept in the invoice's currency: 39 000 forints / 390 = 100 euro.
  EXPECT_EQ(Money(QStringLiteral("select KIEGYENLITVE from SZAMLAK where SZAMLA_ID = 702")), C("100"));
  // Editing it later only refreshes the rate; the amount stays as stored.
  ASSERT_TRUE(m->uds_KIEGYENLITESEK()->Locate(QStringLiteral("SZAMLA_ID"), Variant(702)));
  // Edit on a stored record, unlike Append, must not bring a new proposal. The currency becomes
  // euro, yet 39 000 is not divided by 390.
  m->uds_KIEGYENLITESEK()->Edit();
  K(*m, "PENZNEM_ID").SetAsInteger(2);
  EXPECT_EQ(K(*m, "OSSZEG").AsCurrency(), C("39000"));
  EXPECT_EQ(K(*m, "ARFOLYAM").AsCurrency(), C("390"));
  m->uds_KIEGYENLITESEK()->Cancel();
}

TEST_F(Kiegyenlites, WithoutARateNothingIsProposed)
{
  AddCurrencies(); // no euro rate at all
  AddInvoice({.Id = 703, .Fizetendo = "10000"});
  auto m = Module();
  NewFor(*m, 703);
  K(*m, "PENZNEM_ID").SetAsInteger(2);
  EXPECT_TRUE(K(*m, "ARFOLYAM").IsNull());
  // Not 10 000 "euro": the user types the amount.
  EXPECT_TRUE(K(*m, "OSSZEG").IsNull());
  // An empty amount is refused with the same message as a zero one. The record stays in edit after
  // the refusal, so the amount and rate can be typed into it below.
  ExpectRefusal([&] { m->uds_KIEGYENLITESEK()->Post(); }, QStringLiteral("A kiegyenlítés összege nem lehet nulla!"));
  K(*m, "OSSZEG").SetAsCurrency(C("25"));
  K(*m, "ARFOLYAM").SetAsCurrency(C("400"));
  m->uds_KIEGYENLITESEK()->Post();
  // The typed rate is the one used for the conversion: 25 euro x 400 = 10 000 forints, the whole
  // invoice.
  EXPECT_EQ(Money(QStringLiteral("select KIEGYENLITVE from SZAMLAK where SZAMLA_ID = 703")), C("10000"));
}

TEST_F(Kiegyenlites, RefusesZeroWrongSignAndSettledInvoices)
{
  AddInvoice({.Id = 704, .Fizetendo = "-5000"}); // a credit note
  AddInvoice({.Id = 705, .Fizetendo = "3000"});
  AddSettlement(705, "3000");
  auto m = Module();
  NewFor(*m, 704);
  // The proposal keeps the sign of the payable amount, so a credit note is settled with a negative
  // sum.
  EXPECT_EQ(K(*m, "OSSZEG").AsCurrency(), C("-5000"));
  const struct
  {
    const char *Osszeg;
    QString Hiba;
  } cases[] = {
      {"0", QStringLiteral("A kiegyenlítés összege nem lehet nulla!")},
      {"5000", QStringLiteral("A kiegyenlítés előjelének meg kell egyeznie a számla fizetendő előjelével!")},
  };
  // Both cases reuse the one appended record, which works because a refused Post leaves it open.
  for (const auto &c : cases) {
    K(*m, "OSSZEG").SetAsCurrency(C(c.Osszeg));
    ExpectRefusal([&] { m->uds_KIEGYENLITESEK()->Post(); }, c.Hiba);
    EXPECT_TRUE(m->uds_KIEGYENLITESEK()->IsEditing()); // stays in edit
  }
  m->uds_KIEGYENLITESEK()->Cancel();
  // Nothing left open: said so, whatever amount is typed.
  NewFor(*m, 705);
  // For this positive invoice -100 also has the wrong sign, yet the message is about the missing
  // remainder: that check takes precedence over the sign check.
  for (const char *osszeg : {"100", "-100"}) {
    K(*m, "OSSZEG").SetAsCurrency(C(osszeg));
    ExpectRefusal([&] { m->uds_KIEGYENLITESEK()->Post(); },
                  QStringLiteral("A számlának nincs kiegyenlítetlen része, ezért kiegyenlítés nem rögzíthető hozzá!"));
  }
  m->uds_KIEGYENLITESEK()->Cancel();
  // The one row is the settlement of 705 added at the start; none of the refused posts left
  // anything behind.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KIEGYENLITESEK")), 1);
}

TEST_F(Kiegyenlites, DirectionAndSiteNarrowTheList)
{
  AddInvoice({.Id = 706, .Fizetendo = "1000"});
  AddSettlement(706, "500");
  // A second settlement of the same invoice in direction 1, so the two lists can differ by the
  // settlement's own IRANY alone.
  Exec("insert into KIEGYENLITESEK (KIEGYENLITES_ID, CEG_ID, IRANY, SZAMLA_ID, DATUM, ATUTALAS, OSSZEG, PENZNEM_ID) "
       "values (gen_id(GEN_KIEGYENLITES_ID, 1), (select CEG_ID from CEGEK), 1, 706, current_date, 1, 100, 1)");
  EXPECT_EQ(Module(-1)->uds_KIEGYENLITESEK()->RecordCount(), 1);
  auto be = Module(1);
  EXPECT_EQ(be->FIrany, 1);
  EXPECT_EQ(be->uds_KIEGYENLITESEK()->RecordCount(), 1);
  // The direction holds for one creation only.
  EXPECT_EQ(KiegyenlitesCreateIrany, -1);
  // A branch site sees only its own invoices' settlements.
  Exec("update TELEPHELYEK set KOZPONT = 0");
  // The site is switched to one that invoice 706 does not belong to, and a new module is opened
  // afterwards to list under it.
  Params.Parameters().GetitemByname(QStringLiteral("CURRENT_TELEPHELY_ID"))->SetValue(Variant(-5));
  EXPECT_EQ(Module(-1)->uds_KIEGYENLITESEK()->RecordCount(), 0);
}

TEST_F(Kiegyenlites, TheInvoiceModuleRefusesASettlementOfASettledInvoice)
{
  AddInvoice({.Id = 707, .Fizetendo = "3000"});
  AddSettlement(707, "3000");
  // The qualified name is needed: the fixture's own Module hides this one and would create the
  // settlements module instead of the invoice module.
  auto m = InvoiceDbTest::Module();
  m->Open();
  // The settlement appended below is never given an invoice number; it belongs to the invoice the
  // module stands on, so the Locate has to come first.
  ASSERT_TRUE(m->uds_Szamla()->Locate(QStringLiteral("SZAMLA_ID"), Variant(707)));
  zef::TzefDataSet &k = *m->uds_KIEGYENLITESEK();
  k.Append();
  k.FieldByName(QStringLiteral("OSSZEG")).SetAsCurrency(C("100"));
  ExpectRefusal([&] { k.Post(); },
                QStringLiteral("A számlának nincs kiegyenlítetlen része, ezért kiegyenlítés nem rögzíthető hozzá!"));
  k.Cancel();
}

TEST_F(Kiegyenlites, TheSettlementHookOfTheInvoiceDialogSavesOne)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // Asserted rather than expected, so the test stops here instead of calling a hook that is not
  // set.
  ASSERT_TRUE(bool(TSzamlaEditors::Instance().Settlements));
  AddInvoice({.Id = 708, .Fizetendo = "2500"});
  auto m = InvoiceDbTest::Module();
  m->Open();
  ASSERT_TRUE(m->uds_Szamla()->Locate(QStringLiteral("SZAMLA_ID"), Variant(708)));
  // The handler is registered before the hook is called, because the call does not return until
  // its modal dialog is closed.
  orvena::test::onModal([](QDialog *ADialog) {
    auto *d = qobject_cast<Tfrm_KIEGYENLITESMOD *>(ADialog);
    // An unexpected dialog is rejected as well as reported; left open, it would block the test.
    if (!d) {
      ADD_FAILURE() << "unexpected dialog " << ADialog->metaObject()->className();
      ADialog->reject();
      return;
    }
    EXPECT_EQ(d->be_SZAMLASZAM->text(), QStringLiteral("SZ-708"));
    // Accepting raises a question, so its answer is registered before accept is called.
    orvena::test::onModal([](QDialog *AQuestion) { AQuestion->done(zef::mrYes); });
    d->accept();
  });
  TSzamlaEditors::Instance().Settlements(nullptr, *m);
  // No amount was typed in the dialog, so the proposed remainder of 2 500 is what got saved.
  EXPECT_EQ(Money(QStringLiteral("select KIEGYENLITVE from SZAMLAK where SZAMLA_ID = 708")), C("2500"));
}

} // namespace

#include "common/commonwindowtest.h"
#include "common/gridpreviewtest.h"
#include "invoicing/invoices/frm_kiegyenlites.h"
#include "zef/ui/zefui_frm_base_create.h"

namespace {

// Both settlement lists show the whole remark under each row.
TEST_F(Kiegyenlites, TheSettlementListsShowTheRemarkUnderEachRow)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  orvena::test::TestWindowConfig config;
  AddInvoice({.Id = 790, .Fizetendo = "5000"});
  // The second invoice has direction 1, as has its settlement below, so the outgoing and the
  // incoming list get one row each.
  AddInvoice({.Id = 791, .Fizetendo = "5000", .Irany = 1});
  AddSettlement(790, "1000");
  Exec("update KIEGYENLITESEK set MEGJEGYZES = 'első sor\nmásodik sor\nharmadik sor' where SZAMLA_ID = 790");
  Controller->ExecSQL(QStringLiteral("insert into KIEGYENLITESEK (KIEGYENLITES_ID, CEG_ID, IRANY, SZAMLA_ID, PARTNER_ID, "
                                     "DATUM, ATUTALAS, OSSZEG, PENZNEM_ID, ARFOLYAM, SZAMLAARFOLYAM, MEGJEGYZES) values "
                                     "(7911, %1, 1, 791, 900, current_date, 1, 500, 1, 1, 1, 'Egy sor')")
                          .arg(FirmID));
  // The id of the settlement made by AddSettlement is read back to find its row in the grid; the
  // other row was inserted with the fixed id 7911.
  const int kimeno = Int("select KIEGYENLITES_ID from KIEGYENLITESEK where SZAMLA_ID = 790");
  std::unique_ptr<Tfrm_KIEGYENLITES> out = zef::ZefuiCreateForm<Tfrm_KIEGYENLITES>();
  std::unique_ptr<Tfrm_KIEGYENLITESBE> in = zef::ZefuiCreateForm<Tfrm_KIEGYENLITESBE>();
  // The last number follows the lines of the remark: 3 for the text with two line breaks, 1 for
  // the single line.
  const orvena::test::TPreviewCase cases[] = {
      {out->gr_DBCLIENT, "KIEGYENLITES_ID", QString::number(kimeno), "MEGJEGYZES", 0, 3},
      {in->gr_DBCLIENT, "KIEGYENLITES_ID", QStringLiteral("7911"), "MEGJEGYZES", 0, 1},
  };
  for (const auto &c : cases)
    orvena::test::ExpectPreviewLine(c);
}

} // namespace
