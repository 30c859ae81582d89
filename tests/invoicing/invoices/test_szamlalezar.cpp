// Closing an invoice: the ordered checks and questions with their texts, the numbering from
// the document block, the queue row, the retries on lock conflicts and a failing last step.
#include "invoicing/invoicetestdb.h"
#include "registers/money/afakulcsok.h"

#include "registers/money/afa.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdberror.h"

#include <atomic>
#include <set>
#include <thread>

using invoicingtest::InvoiceDbTest;
using zef::Currency;

namespace {

// Each test starts with one open invoice in the module M, with a single line of 1000 net at 27%,
// so 1270 gross. The questions the closing asks are recorded in Questions and answered from
// Answers, both kept by the base fixture; Info and Message take what the last closing gave back.
class SzamlaLezar : public InvoiceDbTest
{
protected:
  std::unique_ptr<Tdm_SZAMLA> M;
  QString Info, Message;

  void SetUp() override
  {
    InvoiceDbTest::SetUp();
    // Without a ready invoice database there is no module to make. M then stays null, and
    // TearDown's reset does nothing with it.
    if (!FInvoiceReady)
      return;
    M = Module();
    NewInvoice(*M);
    AddLine(*M, "1000", "0", "1", AfaKulcs::Afa27);
    M->PostSzamla(true, false);
  }
  void TearDown() override
  {
    M.reset();
    InvoiceDbTest::TearDown();
  }
  // Changes one field of the invoice header the way the user would, through an edit and a post.
  // The field rules therefore run, unlike with the direct SQL updates used elsewhere in these
  // tests.
  void Set(const char *AField, const zef::Variant &AValue)
  {
    M->uds_Szamla()->Edit();
    Field(*M, AField).SetValue(AValue);
    M->PostSzamla(true, false);
  }
  // The days are counted from 15 June of the fixture's year, which the closing takes for the
  // current date: with 0 it asks nothing, with -1 it finds the invoice dated before today.
  void SetDate(const char *AField, int ADaysFromToday) { Set(AField, zef::Variant(zef::TDateTime::FromQDate(QDate(Year, 6, 15).addDays(ADaysFromToday)))); }
  TSzamlaCloseResult Close() { return M->SzamlaLezar(Info, Message, nullptr); }
  // Reads the header's current record, so after another NewInvoice the checks built on Id and
  // Where look at the new invoice.
  int Id() { return Field(*M, "SZAMLA_ID").AsInteger(); }
  QString Where() { return QStringLiteral(" from SZAMLAK where SZAMLA_ID = %1").arg(Id()); }
  void CloseConcurrently(int kConnections, int kPerConnection);
  // Checks that a closing that did not succeed left nothing behind: the invoice is open and
  // without a number, no queue row was written, and the block still gives 1 next. The last check
  // holds only while no invoice of the block has been closed in the test.
  void ExpectOpenAndUnnumbered()
  {
    EXPECT_EQ(Int(QStringLiteral("select LEZARVA") + Where()), 0);
    EXPECT_EQ(Int(QStringLiteral("select count(*)") + Where() + QStringLiteral(" and SZAMLASZAM is null")), 1);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from NAVONLINEINVOICE where SZAMLA_ID = %1").arg(Id())), 0);
    EXPECT_EQ(Int(QStringLiteral("select SORSZAM from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = %1").arg(BlockID)), 1);
  }
};

TEST_F(SzamlaLezar, PlainInvoiceClosesWithoutQuestionAndIsNumberedAndQueued)
{
  int events = 0;
  // The hook is called from within the closing; exactly one call is expected for one closed
  // invoice.
  M->SendOuterEvent = [&](zef::TzefTransaction *) { ++events; };
  EXPECT_EQ(Close(), TSzamlaCloseResult::scrSuccessWarning); // the firm has no online-invoice parameters
  EXPECT_TRUE(Questions.isEmpty());
  EXPECT_EQ(events, 1);
  EXPECT_EQ(Field(*M, "LEZARVA").AsInteger(), 1);
  EXPECT_EQ(Field(*M, "SZAMLASZAM").AsString(), QStringLiteral("SZ-00001/%1").arg(Year));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from NAVONLINEINVOICE where SZAMLA_ID = %1").arg(Id())), 1);
  // SORSZAM holds the next number to give, so it goes from 1 to 2 when the invoice takes 1.
  EXPECT_EQ(Int(QStringLiteral("select SORSZAM from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = %1").arg(BlockID)), 2);
  EXPECT_TRUE(Message.startsWith(QStringLiteral("Nincsenek kitöltve az online számla paraméterek")));
  // Closed lines stay as they are.
  EXPECT_THROW(Exec("update SZAMLATETELEK set NETTO = 1"), zef::Exception);
}

// The closing's transaction gets the draft committed, whoever wrote it in the module's
// transaction after the module's own last commit, and closes it with that line.
TEST_F(SzamlaLezar, ClosesWhatWasWrittenInTheModulesTransactionSinceItsLastCommit)
{
  // With deNone the insert stays uncommitted in the module's own transaction. A closing that runs
  // in another transaction would not see the line unless this one is committed first.
  Controller->ExecSQL(QStringLiteral("insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, MEGNEVEZES, AFAKULCS_ID, "
                                     "MEEGYS_ID, MENNYISEG, MENNYISEG_ALAP, FOGYAR, SZLA_AR, NETTO, BRUTTO) values "
                                     "(gen_id(GEN_SZAMLATETEL_ID, 1), :ID, 'Mellé írva', 9, 1, 1, 1, 10, 10, 10, 10)"),
                      {QStringLiteral("ID")}, {zef::Variant(Id())}, M->tr_SZAMLA(), zef::TzefTransactionEnd::deNone);
  EXPECT_EQ(Close(), TSzamlaCloseResult::scrSuccessWarning) << Message.toStdString();
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA") + Where()), 1);
  // Both lines have got their line number, the one added through the module and the one written
  // beside it.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLATETELEK where SZAMLA_ID = %1 and NOS_LINE_NUMBER is not null")
                    .arg(Id())),
            2);
  // Nothing written since: the next invoice closes as well.
  NewInvoice(*M);
  AddLine(*M, "500", "0", "1", AfaKulcs::Afa27);
  M->PostSzamla(true, false);
  EXPECT_EQ(Close(), TSzamlaCloseResult::scrSuccessWarning) << Message.toStdString();
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA") + Where()), 1);
}

TEST_F(SzamlaLezar, QuestionsInOrderWithTheirTexts)
{
  const QString tail = QStringLiteral("\r\nEnnek ellenére lezárja a bizonylatot?");
  struct Case
  {
    const char *Name;
    int Kelte, Teljido; // days from today
    const char *Question; // null: no question
    const char *Short;
  } cases[] = {
      {"yesterday", -1, -1, "Figyelem! A számla kelte kisebb, mint az aktuális dátum!",
       "Figyelem! A számla kelte kisebb, mint az aktuális dátum!"},
      {"tomorrow", 1, 1,
       "Figyelem! A számla kelte nagyobb, mint az aktuális dátum. Amennyiben lezárja a bizonylatot, akkor korábbi "
       "dátumra már nem fog tudni készíteni másik bizonylatot!",
       "Figyelem! A számla kelte nagyobb, mint az aktuális dátum."},
      {"fulfilment 16 days before", 0, -16,
       "Figyelem! A számla kelte és a teljesítés ideje között több, mint 15 nap telt el! ",
       "Figyelem! A számla kelte és a teljesítés ideje között több, mint 15 nap telt el! "},
  };
  for (const Case &c : cases) {
    // Both dates are set in every case, so that only one question can come up: in the first two
    // they move together and no days lie between them, in the third the issue date is today.
    SetDate("SZ_KELTE", c.Kelte);
    SetDate("SZ_TELJIDO", c.Teljido);
    Questions.clear();
    // The one answer is No. It stops the closing and leaves the invoice open, so the next case can
    // use the same invoice.
    Answers = {false};
    EXPECT_EQ(Close(), TSzamlaCloseResult::scrUserBreak) << c.Name;
    ASSERT_EQ(Questions.size(), 1) << c.Name;
    // The question shown begins with the invoice's identifier and ends with the request to
    // confirm; the message given back holds only the short text.
    EXPECT_EQ(Questions[0], M->GetSzamlaAzonosito() + QStringLiteral("\r\n\r\n") + QString::fromUtf8(c.Question) + tail)
        << c.Name;
    EXPECT_EQ(Message, QString::fromUtf8(c.Short)) << c.Name;
    ExpectOpenAndUnnumbered();
  }
  // Neither exactly 15 days nor a fulfilment after the issue date is asked about.
  for (int teljido : {-15, 20}) {
    NewInvoice(*M);
    AddLine(*M, "10", "0", "1", AfaKulcs::Afa27);
    SetDate("SZ_KELTE", 0);
    SetDate("SZ_TELJIDO", teljido);
    Questions.clear();
    EXPECT_NE(Close(), TSzamlaCloseResult::scrUserBreak) << teljido;
    EXPECT_TRUE(Questions.isEmpty()) << teljido;
    EXPECT_EQ(Field(*M, "LEZARVA").AsInteger(), 1) << teljido;
  }
}

TEST_F(SzamlaLezar, ForeignCurrencyWithoutRateAsks)
{
  AddCurrencies();
  Set("PENZNEM_ID", zef::Variant(2));
  // A rate of 1 on an invoice in a foreign currency counts as a rate not given.
  Set("ARFOLYAM", zef::Variant(Currency(1)));
  Answers = {false};
  EXPECT_EQ(Close(), TSzamlaCloseResult::scrUserBreak);
  EXPECT_EQ(Message, QStringLiteral("Figyelem! Az árfolyam nincs megadva!"));
  // Yes goes on to the close.
  Questions.clear();
  Answers = {true};
  EXPECT_NE(Close(), TSzamlaCloseResult::scrUserBreak);
  EXPECT_EQ(Questions.size(), 1);
  EXPECT_EQ(Field(*M, "LEZARVA").AsInteger(), 1);
}

// The cases build on one another: each arrangement starts from the state the earlier ones left, so
// their order matters. The bad postcode of the first case stays in place until the cash desk case
// corrects it, which means that the two tax number checks answer before the address check does.
TEST_F(SzamlaLezar, Refusals)
{
  const QString euText =
      QStringLiteral("EU mentes értékesítés esetén a kibocsátó cég és a partner közösségi adószámát is meg kell adni!");
  struct Case
  {
    const char *Name;
    std::function<void()> Arrange;
    QString Text;
  } cases[] = {
      {"partner address the validator refuses",
       [&] {
         // The update goes past the header, so the record is refreshed to bring in the changed
         // address.
         Exec("update PCIMEK set IRSZAM = '12' where PCIM_ID = 900");
         M->uds_Szamla()->RefreshRecord();
       },
       QStringLiteral("Az irányítószám minimális hossza 3!")},
      {"reverse charge without partner tax number",
       [&] {
         Exec("update PARTNEREK set ADOSZAM = null where PARTNER_ID = 900");
         Set("FORDITOTTAFA", zef::Variant(1));
       },
       QStringLiteral("Fordított adózás esetén az üzleti partner adószámát meg kell adni!")},
      {"EU-exempt without EU tax numbers", [&] { Set("FORDITOTTAFA", zef::Variant(0)); Set("SZAMLATIPUS_ID", zef::Variant(2)); },
       euText},
      {"cash desk below its minimum",
       [&] {
         // Back to the first invoice type, since the EU-exempt one would be refused again before
         // the cash desk is looked at.
         Set("SZAMLATIPUS_ID", zef::Variant(1));
         // The postcode is made valid again, or the address check would answer here.
         Exec("update PCIMEK set IRSZAM = '1011' where PCIM_ID = 900");
         Controller->ExecSQL(QStringLiteral("insert into PENZTARAK (PENZTAR_ID, CEG_ID, TELEPHELY_ID, MEGNEVEZES, "
                                            "PENZNEM_ID, ZAROEGYENLEG, MINIMUM_PENZKESZLET, PENZTAR_NYITASA) values "
                                            "(40, %1, %2, 'Házipénztár', 1, 1300, 50, '%3-01-01')")
                                 .arg(FirmID).arg(TelephelyID).arg(Year));
         // The payment method is set to cash, because the desk matters only for an invoice paid
         // from it.
         Set("FIZMOD_ID", zef::Variant(1));
         Set("PENZTAR_ID", zef::Variant(40));
         // An incoming invoice takes the payment out of the desk: 1300 - 1270 = 30 < 50.
         Set("IRANY", zef::Variant(1));
         Set("SZAMLASZAM", zef::Variant(QStringLiteral("B-1")));
       },
       QStringLiteral("A pénztár minimum pénzkészlete alá csökkent az egyenleg!")},
      {"cash desk closed on the issue date",
       [&] {
         // Without a minimum the balance of 30 is accepted, and the closing gets as far as the
         // desk's closing date.
         Exec("update PENZTARAK set MINIMUM_PENZKESZLET = null where PENZTAR_ID = 40");
         // The desk was closed on 15 June, the invoice's own issue date, and the same day is
         // enough for a refusal.
         Controller->ExecSQL(QStringLiteral("insert into PENZTARZARASOK (PENZTARZARAS_ID, PENZTAR_ID, ZARAS) values "
                                            "(1, 40, '%1-06-15')").arg(Year));
       },
       QStringLiteral("A bizonylatot nem lehet lezárni, mert a kiállítás dátuma nem lehet kisebb mint a pénztár "
                      "zárási dátuma [%1.06.15]!").arg(Year)},
  };
  // Nothing is closed in any of the cases, so one invoice serves for all of them. Info carries the
  // invoice's identifier along with each refusal.
  for (const Case &c : cases) {
    c.Arrange();
    EXPECT_EQ(Close(), TSzamlaCloseResult::scrProblem) << c.Name;
    EXPECT_EQ(Message, c.Text) << c.Name;
    EXPECT_EQ(Info, M->GetSzamlaAzonosito()) << c.Name;
    EXPECT_EQ(Int(QStringLiteral("select LEZARVA") + Where()), 0) << c.Name;
  }
}

// The two line checks (read together): an own line on another site's warehouse, and an own
// goods line without a warehouse that moves stock. A line the database holds but the list
// never read counts as well; a service, a line moving no stock, or one not of the invoice's
// own (a corrected invoice's) passes.
TEST_F(SzamlaLezar, LinesOnAnotherSitesWarehouseOrGoodsWithoutWarehouseAreRefused)
{
  // A second site of the firm, so that warehouse 711 belongs to the invoice's site and warehouse
  // 712 to the other one.
  const int fiok = AddFiok();
  Controller->ExecSQL(QStringLiteral("insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TELEPHELY_ID) values (711, 'Helyi', %1, %2)")
           .arg(FirmID)
           .arg(TelephelyID));
  Controller->ExecSQL(QStringLiteral("insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TELEPHELY_ID) values (712, 'Fióké', %1, %2)")
           .arg(FirmID)
           .arg(fiok));
  // Product 83 is goods and product 84 below is a service; the flag is the only difference that
  // matters to the warehouse check.
  Controller->ExecSQL(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, MEGNEVEZES, CIKKSZAM, AFAKULCS_ID, FOGYAR, SZOLGALTATAS, "
                      "MEEGYS1_ID, MODOSITOTTA_ID) values (83, %1, 'Áru', 'A-83', 9, 100, 0, 1, 1)")
           .arg(FirmID));
  Controller->ExecSQL(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, MEGNEVEZES, CIKKSZAM, AFAKULCS_ID, FOGYAR, SZOLGALTATAS, "
                      "MEEGYS1_ID, MODOSITOTTA_ID) values (84, %1, 'Munka', 'M-84', 9, 100, 1, 1, 1)")
           .arg(FirmID));
  // A second line written beside the list, committed: the checks read the stored lines. Each
  // case sets every column the checks look at (a post of the header may write the list's
  // lines back).
  const int sor = Int(QStringLiteral("select gen_id(GEN_SZAMLATETEL_ID, 1) from RDB$DATABASE"));
  Controller->ExecSQL(QStringLiteral("insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, SAJAT, MEGNEVEZES, AFAKULCS_ID, MEEGYS_ID, "
                      "MENNYISEG, MENNYISEG_ALAP, FOGYAR, SZLA_AR, NETTO, AFA, BRUTTO, NINCS_KESZLETKEZELES) values "
                      "(%1, %2, 1, 'Mellé', 9, 1, 1, 1, 10, 10, 10, 2.7, 12.7, 1)")
           .arg(sor)
           .arg(Id()));
  const QString masikTelephely = QStringLiteral("A bizonylat nem zárható le, mert vannak olyan tételei, melyek nem a "
                                                "megadott telephely raktáraihoz vannak csatolva!");
  const QString raktarNelkul = QStringLiteral("A bizonylat nem zárható le, mert vannak olyan tételei, melyeknek nem "
                                              "szolgáltatások, és nem lett megadva raktár!");
  const struct
  {
    const char *Name, *Set;
    QString Text; // empty: the checks pass
  } cases[] = {
      {"another site's warehouse", "SAJAT = 1, RAKTAR_ID = 712, TERMEK_ID = null", masikTelephely},
      {"another site's warehouse on a line not of its own", "SAJAT = 0, RAKTAR_ID = 712, TERMEK_ID = null", QString()},
      {"the invoice's site", "SAJAT = 1, RAKTAR_ID = 711, TERMEK_ID = null", QString()},
      {"goods without a warehouse", "SAJAT = 1, RAKTAR_ID = null, TERMEK_ID = 83, NINCS_KESZLETKEZELES = 0", raktarNelkul},
      {"both: the site is told first", "SAJAT = 1, RAKTAR_ID = 712, TERMEK_ID = 83, NINCS_KESZLETKEZELES = 0", masikTelephely},
      {"goods without a warehouse moving no stock", "SAJAT = 1, RAKTAR_ID = null, TERMEK_ID = 83, NINCS_KESZLETKEZELES = 1", QString()},
      {"a service without a warehouse", "SAJAT = 1, RAKTAR_ID = null, TERMEK_ID = 84, NINCS_KESZLETKEZELES = 0", QString()},
  };
  // No case closes the invoice, whether the line checks refuse it or let it pass, so the cases can
  // share it and its added line.
  for (const auto &c : cases) {
    Controller->ExecSQL(QStringLiteral("update SZAMLATETELEK set %1 where SZAMLATETEL_ID = %2").arg(QLatin1String(c.Set)).arg(sor));
    if (c.Text.isEmpty()) {
      // Passing them, the closing stops at the next question, which is answered No.
      Answers = {false};
      SetDate("SZ_KELTE", -1);
      EXPECT_EQ(Close(), TSzamlaCloseResult::scrUserBreak) << c.Name;
      EXPECT_EQ(Questions.size(), 1) << c.Name;
      Questions.clear();
      // The date goes back to today, so that a following refused case has no date question that
      // could come up.
      SetDate("SZ_KELTE", 0);
    } else {
      EXPECT_EQ(Close(), TSzamlaCloseResult::scrProblem) << c.Name;
      EXPECT_EQ(Message, c.Text) << c.Name;
      // A refusal comes without any question put to the user.
      EXPECT_TRUE(Questions.isEmpty()) << c.Name;
    }
    EXPECT_EQ(Int(QStringLiteral("select LEZARVA") + Where()), 0) << c.Name;
  }
}

// After the closing the header holds the row as stored, every column the list reads (the
// number, the queue status, the joined ones) as a read of it gives.
TEST_F(SzamlaLezar, TheClosedHeaderShowsTheRowAsStored)
{
  ASSERT_EQ(Close(), TSzamlaCloseResult::scrSuccessWarning) << Message.toStdString();
  zef::TzefDataSet &h = *M->uds_Szamla();
  // The values are copied out first, because the refresh below overwrites the record they are
  // compared with.
  QList<zef::Variant> shown;
  for (int f = 0; f < h.FieldCount(); ++f)
    shown << h.Fields(f).Value();
  EXPECT_EQ(Field(*M, "SZAMLASZAM").AsString(), QStringLiteral("SZ-00001/%1").arg(Year));
  EXPECT_FALSE(Field(*M, "NOI_STATUS").IsNull()); // the queue row the closing wrote
  // A second read of the row gives the expected values, so the comparison covers every column of
  // the list without naming them.
  h.RefreshRecord();
  for (int f = 0; f < h.FieldCount(); ++f)
    EXPECT_TRUE(zef::Variant::SameValue(shown[f], h.Fields(f).Value())) << h.Fields(f).FieldName().toStdString();
}

// A VAT group: another firm with the same group tax number numbers an open block with the
// same prefix.
TEST_F(SzamlaLezar, GroupTaxNumberBlocks)
{
  // The firm of the invoice and the other firm below get the same group tax number, which is what
  // makes their number ranges clash.
  Controller->ExecSQL(QStringLiteral("update CEGEK set CSOPADOSZAM = '17781774-5-44' where CEG_ID = %1").arg(FirmID));
  const int other = Value("select gen_id(GEN_CEG_ID, 1) from RDB$DATABASE").AsInteger();
  Controller->ExecSQL(QStringLiteral("insert into CEGEK (CEG_ID, CEGNEV, JELLEG, BIZONYLAT_EV, AKTIV, PENZNEM_ID, "
                                     "AFAFIZETESIMOD_ID, KONYVELESIFORMA_ID, ADOZASIFORMA_ID, PENZFORGALMI, "
                                     "NEMFOLYOSZAMLASTIZEDES, NAVALLINVOICESEND, CSOPADOSZAM) values (%1, 'Testvér Kft.', "
                                     "3, %2, 1, 1, 1, 1, 1, 0, 0, 0, '17781774-5-44')")
                          .arg(other).arg(Year));
  // The other block differs from the invoice's own in the case of its prefix, and still clashes.
  // Its next number 7, written in five digits, and the year in place of the suffix's %EV% give the
  // pattern "SZ-00007/year" of the message.
  Controller->ExecSQL(QStringLiteral("insert into BIZONYLATSZAMOK (BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, "
                                     "KEZDOSORSZAM, SORSZAM, SORSZAMHOSSZ, ELOTAG, UTOTAG, FOLYAMATOS, PLD, LEZARVA) values "
                                     "(gen_id(GEN_BIZONYLATSZAM_ID, 1), %1, %2, 1, 1, 7, 5, 'sz', '%EV%', 0, 1, 0)")
                          .arg(other).arg(Year));
  // The invoice's own open block clashes: refused, naming the other firm and its next number.
  EXPECT_EQ(Close(), TSzamlaCloseResult::scrProblem);
  EXPECT_EQ(Message, QStringLiteral("A bizonylat nem zárható le, mert csoportos adószámmal van rögzítve olyan cég, "
                                    "aminek azonos a bizonylattömb sorszámtartománya!\rCég neve: \"Testvér Kft.\". "
                                    "Bizonylatszám minta: \"SZ-00007/%1\".\rMódosítsa, vagy hozzon létre eltérő "
                                    "sorszámtartománnyal új bizonylattömböt a \"Rendszer/Bizonylattömbök\" menüpontban.")
                         .arg(Year));
  ExpectOpenAndUnnumbered();
  // Its block closed meanwhile: the invoice moves to the firm's next open block and closes.
  Controller->ExecSQL(QStringLiteral("update BIZONYLATSZAMOK set LEZARVA = 1 where BIZONYLATSZAM_ID = %1").arg(BlockID));
  // The new block's prefix differs from the other firm's, so its numbers clash with nothing. The
  // invoice takes the first one although it was made while the old block was open.
  AddBlock(QStringLiteral("XX"), 1);
  EXPECT_NE(Close(), TSzamlaCloseResult::scrProblem) << Message.toStdString();
  EXPECT_EQ(Field(*M, "SZAMLASZAM").AsString(), QStringLiteral("XX-00001/%1").arg(Year));
}

TEST_F(SzamlaLezar, ProformaPaidInCashIsRefused)
{
  // The class of invoice has to be set before the module is created; M was made earlier by SetUp
  // and is not used here.
  SzamlaCreateParams.SzamlaClass = TSzamlaClass::scProforma;
  auto p = Module();
  NewInvoice(*p);
  // The field rule refuses the cash method on a pro-forma ...
  p->uds_Szamla()->Edit();
  EXPECT_THROW(Field(*p, "FIZMOD_ID").SetAsInteger(1), EORVENAException);
  // The refused value did not get in: the field still holds 2, the method it had before.
  EXPECT_EQ(Field(*p, "FIZMOD_ID").AsInteger(), 2);
  // Drops the edit that the refused value left open, so that the record can be refreshed below.
  p->uds_Szamla()->Cancel();
  // ... and so does closing when one got there another way.
  Controller->ExecSQL(QStringLiteral("update SZAMLAK set FIZMOD_ID = 1 where SZAMLA_ID = %1").arg(Field(*p, "SZAMLA_ID").AsInteger()));
  // The header must read the value written beside it, or the closing would still see the old
  // payment method.
  p->uds_Szamla()->RefreshRecord();
  EXPECT_EQ(p->SzamlaLezar(Info, Message, nullptr), TSzamlaCloseResult::scrProblem);
  EXPECT_EQ(Message, QStringLiteral("A proforma bizonylat csak átutalásos lehet!"));
}

TEST_F(SzamlaLezar, CloseQuestionText)
{
  EXPECT_EQ(M->GetCloseQuestion(), QStringLiteral("Valóban lezárja?"));
  // Without its only line the invoice totals zero, which puts the warning in front of the
  // question. The commit and the refresh bring the new total into the header the text is made
  // from.
  M->uds_TETELEK()->Delete();
  M->Commit();
  M->uds_Szamla()->RefreshRecord();
  EXPECT_EQ(M->GetCloseQuestion(), QStringLiteral("A bizonylat végösszege nulla!\r\n\r\nValóban lezárja?"));
}

// Makes the exception of a lock conflict, with the error code Firebird gives for a deadlock.
// Thrown from the SendOuterEvent hook, it fails a closing at a point where the number has already
// been taken.
zef::EzefFirebirdException Deadlock()
{
  zef::EzefFirebirdException e(QStringLiteral("deadlock"));
  e.Codes = {335544336};
  return e;
}

TEST_F(SzamlaLezar, LockConflictsRetriedThenReportedAsBusy)
{
  int attempts = 0;
  M->SendOuterEvent = [&](zef::TzefTransaction *) {
    // The first two attempts fail and the third goes through, all within a single call of the
    // closing.
    if (++attempts < 3)
      throw Deadlock();
  };
  EXPECT_NE(Close(), TSzamlaCloseResult::scrError);
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(Field(*M, "SZAMLASZAM").AsString(), QStringLiteral("SZ-00001/%1").arg(Year)); // one number, not three
  // The failed attempts gave their number back when they were rolled back: the block moved on by
  // one, not by three.
  EXPECT_EQ(Int(QStringLiteral("select SORSZAM from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = %1").arg(BlockID)), 2);

  auto other = Module();
  NewInvoice(*other);
  attempts = 0;
  // This hook fails every time, so the closing gives up after its fixed number of attempts and
  // returns the busy text instead of letting the exception out.
  other->SendOuterEvent = [&](zef::TzefTransaction *) {
    ++attempts;
    throw Deadlock();
  };
  EXPECT_EQ(other->SzamlaLezar(Info, Message, nullptr), TSzamlaCloseResult::scrError);
  EXPECT_EQ(attempts, Tdm_SZAMLA::MaxLezarasKiserlet);
  EXPECT_EQ(Message, QStringLiteral("A számlát nem lehet lezárni, mert a rendszer foglalt! Kérem próbálja meg újra!"));
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA from SZAMLAK where SZAMLA_ID = %1").arg(Field(*other, "SZAMLA_ID").AsInteger())), 0);
  // Still 2, as after the first invoice: the attempts that ran out used up no number.
  EXPECT_EQ(Int(QStringLiteral("select SORSZAM from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = %1").arg(BlockID)), 2);
}

// A closing whose procedure came back without an error and without having closed the
// invoice (as the server now and then answers the call after one that failed on a lock
// conflict: with no output, or with an earlier call's number) is never taken for done. The
// procedure here answers so for its first calls, then closes as the real one does.
TEST_F(SzamlaLezar, AClosingThatCameBackUnrunIsRunAgainAndThenFailsLoudly)
{
  // The real procedure's source is read from the system tables and stored under a second name, so
  // that the replacement below can hand the call on to it.
  const QString body =
      Value("select RDB$PROCEDURE_SOURCE from RDB$PROCEDURES where RDB$PROCEDURE_NAME = 'SP_SZAMLALEZAR'").AsString();
  ASSERT_FALSE(body.isEmpty());
  // The stored source holds only what follows "as", so the parameters are written out here. The
  // copy and the replacement share them, since callers must find the same signature.
  const QString head = QStringLiteral("(IN_SZAMLA_ID integer, IN_SENDUTOLAGOS smallint) returns (OUT_BIZONYLATSZAM "
                                      "varchar(30)) as ");
  Controller->ExecSQL(QStringLiteral("create procedure SP_T_SZAMLALEZAR ") + head + body);
  // Generators are used as counters because their changes are not undone by a rollback.
  // GEN_T_UNRUN holds how many calls are still to come back unrun, GEN_T_HIVAS how many calls were
  // made, failed attempts included.
  Exec("create generator GEN_T_UNRUN");
  Exec("create generator GEN_T_HIVAS");
  // The number the second case gives out. The third case's procedure answers with it while its own
  // invoice is still without a number, so a returned number alone cannot prove that the closing
  // was done.
  const QString elso = QStringLiteral("SZ-00001/%1").arg(Year);
  const struct
  {
    const char *Name;
    int Unrun;       // how many calls come back unrun first
    QString Output;  // what they answer
    bool Closes;
  } cases[] = {
      {"never runs", 100, QString(), false},
      {"once, no output", 1, QString(), true},
      {"twice, an earlier call's number", 2, elso, true},
  };
  int closed = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // Each call raises the call counter; while unrun calls remain it takes one off, sets the
    // output and leaves. Starting from 2, the first call brings the counter to 1 and the second to
    // 0, both leaving early, and the third finds 0 and runs the real procedure.
    Controller->ExecSQL(QStringLiteral("create or alter procedure SP_SZAMLALEZAR ") + head +
                        QStringLiteral("begin if (gen_id(GEN_T_HIVAS, 1) > 0 and gen_id(GEN_T_UNRUN, 0) > 0) then begin "
                                       "OUT_BIZONYLATSZAM = %1; if (gen_id(GEN_T_UNRUN, -1) >= 0) then exit; end "
                                       "execute procedure SP_T_SZAMLALEZAR(:IN_SZAMLA_ID, :IN_SENDUTOLAGOS) "
                                       "returning_values :OUT_BIZONYLATSZAM; end")
                            .arg(c.Output.isEmpty() ? QStringLiteral("null") : u'\'' + c.Output + u'\''));
    // Both counters are set anew for each case, as generator values last beyond the case.
    Controller->ExecSQL(QStringLiteral("set generator GEN_T_UNRUN to %1").arg(c.Unrun));
    Controller->ExecSQL(QStringLiteral("set generator GEN_T_HIVAS to 0"));
    // The first case leaves its invoice open and the second closes it, so a new one is needed only
    // after a case that closed.
    if (closed > 0) {
      NewInvoice(*M);
      AddLine(*M, "1000", "0", "1", AfaKulcs::Afa27);
      M->PostSzamla(true, false);
    }
    int events = 0;
    M->SendOuterEvent = [&](zef::TzefTransaction *) { ++events; };
    const TSzamlaCloseResult r = Close();
    if (!c.Closes) {
      EXPECT_EQ(r, TSzamlaCloseResult::scrError);
      EXPECT_EQ(Message, QStringLiteral("A számla lezárása nem sikerült: a számla nem kapott sorszámot, ezért nyitva "
                                        "maradt. Kérem próbálja meg újra!"));
      // The calls stop at the limit of attempts, well before the 100 unrun answers are used up.
      EXPECT_EQ(Value("select gen_id(GEN_T_HIVAS, 0) from RDB$DATABASE").AsInteger(), Tdm_SZAMLA::MaxLezarasKiserlet);
      EXPECT_EQ(events, 0); // nothing announced
      ExpectOpenAndUnnumbered();
      continue;
    }
    ++closed;
    EXPECT_TRUE(r == TSzamlaCloseResult::scrSuccess || r == TSzamlaCloseResult::scrSuccessWarning) << Message.toStdString();
    // One more call than came back unrun: the closing is repeated until the invoice is really
    // closed, and not after that.
    EXPECT_EQ(Value("select gen_id(GEN_T_HIVAS, 0) from RDB$DATABASE").AsInteger(), c.Unrun + 1);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(Int(QStringLiteral("select LEZARVA") + Where()), 1);
    // Only closed invoices count in the number, padded to five digits: the second one closed here
    // is SZ-00002, although its procedure first answered with SZ-00001.
    EXPECT_EQ(Field(*M, "SZAMLASZAM").AsString(), QStringLiteral("SZ-%1/%2").arg(closed, 5, 10, QChar(u'0')).arg(Year));
    EXPECT_EQ(Int(QStringLiteral("select count(*) from NAVONLINEINVOICE where SZAMLA_ID = %1").arg(Id())), 1);
    EXPECT_EQ(Int(QStringLiteral("select SORSZAM from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = %1").arg(BlockID)), closed + 1);
  }
}

TEST_F(SzamlaLezar, FailingLastStepLeavesInvoiceOpenUnnumberedUnqueued)
{
  Exec("create exception EXP_TEST_QUEUE 'queue is down'");
  // The queue row is written at the end of the closing, so a trigger refusing it fails the closing
  // after the number was given. The other terminator lets the trigger's own semicolons through the
  // script.
  Controller->ExecScriptSQL(QStringLiteral("set term ^ ;\ncreate trigger NAVONLINEINVOICE_BI_TEST for NAVONLINEINVOICE "
                                           "before insert as begin exception EXP_TEST_QUEUE; end^\nset term ; ^\n"),
                            nullptr, true);
  // An error that is not a lock conflict comes out as the exception it is, not as a result with
  // the busy text.
  EXPECT_THROW(Close(), zef::EzefFirebirdException);
  ExpectOpenAndUnnumbered();
  // The module's header is read again to show that it, too, finds the invoice open.
  M->uds_Szamla()->RefreshRecord();
  EXPECT_EQ(Field(*M, "LEZARVA").AsInteger(), 0);
}

TEST_F(SzamlaLezar, PrintErrorStillMakesThePettyCashVoucher)
{
  Controller->ExecSQL(QStringLiteral("insert into PENZTARAK (PENZTAR_ID, CEG_ID, TELEPHELY_ID, MEGNEVEZES, PENZNEM_ID, "
                                     "ZAROEGYENLEG, PENZTAR_NYITASA) values (41, %1, %2, 'Pénztár', 1, 0, '%3-01-01')")
                          .arg(FirmID).arg(TelephelyID).arg(Year));
  // Cash payment at a desk is what calls for a voucher; the desk above has no minimum, so its
  // balance is no obstacle.
  Set("FIZMOD_ID", zef::Variant(1));
  Set("PENZTAR_ID", zef::Variant(41));
  QList<int> vouchers;
  // The printing fails every time, after the closing has been committed.
  M->Print = [](int, const QString &, TPPrinterParams) { ZEF_RAISE(EORVENAException, QStringLiteral("Nincs nyomtató!")); };
  M->MakePenztarbizonylat = [&](int AId, QString &, TPPrinterParams) {
    vouchers << AId;
    return true;
  };
  ExpectRefusal([&] { Close(); },
                QStringLiteral("Nincs nyomtató!"));
  // The voucher was made for the invoice even though the printing error still reaches the caller,
  // and the invoice stays closed.
  EXPECT_EQ(vouchers, QList<int>{Id()});
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA") + Where()), 1);
}

// Several workstations closing invoices of one block at once: consecutive numbers, none
// twice, none left out; a busy answer is the module's own text and the user tries again.
TEST_F(SzamlaLezar, ConcurrentClosingNumbersWithoutGaps)
{
  CloseConcurrently(4, 50);
}

// The same on the Firebird server: 8 workstations (ORVENA_TEST_NUMBERING_CONNECTIONS) x 250
// invoices of one block.
class SzamlaLezarServer : public SzamlaLezar
{
protected:
  // Set for the whole suite and not in SetUp, because the base fixture's SetUp already connects
  // and has to know the kind of connection by then.
  static void SetUpTestSuite() { ThroughServer = true; }
  // Put back, so that suites running later in the same process connect in the usual way.
  static void TearDownTestSuite() { ThroughServer = false; }
};

TEST_F(SzamlaLezarServer, WorkstationsTimesTwoHundredFiftyInOneBlockNumberWithoutGaps)
{
  CloseConcurrently(orvena::test::FbTestDatabase::NumberingConnections(), 250);
}

// Has several threads close invoices of one block at the same time, each with its own connection
// and module and its own share of the invoices, and then checks that the numbers are consecutive.
// A question would have nobody to answer it, so the invoices are made so that none comes up.
void SzamlaLezar::CloseConcurrently(int kConnections, int kPerConnection)
{
  // The fixture's own connection and the workstations' are of one kind: embedded
  // attachments of this process, or connections through the test server.
  std::vector<std::unique_ptr<zef::TzefFirebirdController>> controllers;
  // Declared after the controllers they run on, so that on leaving early the modules are destroyed
  // first.
  std::vector<std::unique_ptr<Tdm_SZAMLA>> modules;
  std::vector<std::vector<int>> ids(kConnections);
  TAFA::KulcsCurrency(9, false); // the rate list is loaded once, before the threads
  // The invoices and their lines in one statement: one commit instead of hundreds.
  const int first = Value("select gen_id(GEN_SZAMLA_ID, 0) from RDB$DATABASE").AsInteger() + 1;
  // The keys are taken from the generator one after another, so they run from first without a gap
  // as long as nothing else draws from it meanwhile. Each invoice has one line of 10 net and 2.7
  // tax, 12.7 gross, and is dated 15 June, which raises no date question.
  Controller->ExecScriptSQL(QStringLiteral(
      "set term ^ ;\nexecute block as declare i integer = 0; declare id integer; begin\n"
      "while (i < %1) do begin\n"
      "  id = gen_id(GEN_SZAMLA_ID, 1);\n"
      "  insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLATIPUS_ID, PENZNEM_ID, PARTNER_ID, PARTNERVALTOZAT_ID, PCIM_ID, "
      "PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, TELEPHELY_ID) values (:id, %2, "
      "%3, 1, 1, 900, 0, 900, 0, 2, '%3-06-15', '%3-06-15', '%3-06-15', 1, 1, %4);\n"
      "  insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, MEGNEVEZES, AFAKULCS_ID, FOGYAR, SZLA_AR, MENNYISEG, "
      "MEEGYS_ID, NETTO, AFA, BRUTTO) values (gen_id(GEN_SZAMLATETEL_ID, 1), :id, 'Áru', 9, 10, 10, 1, 1, 10, 2.7, 12.7);\n"
      "  i = i + 1;\nend\nend^\nset term ; ^\n")
                                .arg(kConnections * kPerConnection).arg(FirmID).arg(Year).arg(TelephelyID),
                            nullptr, true);
  for (int c = 0; c < kConnections; ++c) {
    controllers.push_back(ConnectAgain());
    // Each connection gets its own run of keys: with 50 for each, the second one takes first + 50
    // to first + 99, and no invoice is closed by two threads.
    for (int i = 0; i < kPerConnection; ++i)
      ids[size_t(c)].push_back(first + c * kPerConnection + i);
    modules.push_back(Module(controllers.back().get()));
    // Opened here, before any thread starts and after the invoices were committed, so that each
    // module's list contains them.
    modules.back()->Open();
  }
  // Written by all the threads at once, hence atomic.
  std::atomic<int> busy{0}, failures{0};
  std::vector<std::thread> threads;
  // The index is captured by value, since the loop changes it while the threads already run; the
  // vectors are taken by reference and do not change until the join.
  for (int c = 0; c < kConnections; ++c)
    threads.emplace_back([&, c] {
      Tdm_SZAMLA &m = *modules[size_t(c)];
      for (int id : ids[size_t(c)]) {
        try {
          // Moves the module's header to the invoice, as the closing works on the current record.
          // An invoice that is not found is counted and the thread goes on to the next.
          if (!m.uds_Szamla()->Locate(QStringLiteral("SZAMLA_ID"), zef::Variant(id))) {
            ++failures;
            continue;
          }
          QString info, message;
          TSzamlaCloseResult r;
          // Only a busy answer is expected to repeat, and it is tried again without a limit, as a
          // user would. Any other error text counts as a failure as well.
          while ((r = m.SzamlaLezar(info, message, nullptr)) == TSzamlaCloseResult::scrError) {
            if (message != QStringLiteral("A számlát nem lehet lezárni, mert a rendszer foglalt! Kérem próbálja meg újra!"))
              ++failures;
            ++busy;
          }
          if (r != TSzamlaCloseResult::scrSuccess && r != TSzamlaCloseResult::scrSuccessWarning)
            ++failures;
        } catch (...) {
          // An exception leaving a thread's function would end the whole process, so it is counted
          // here and reported after the join.
          ++failures;
        }
      }
    });
  for (std::thread &t : threads)
    t.join();
  EXPECT_EQ(failures.load(), 0);
  const int total = kConnections * kPerConnection;
  // The invoice made by SetUp is still open, so only those of the threads are counted.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLAK where LEZARVA = 1 and SORSZAM is not null")), total);
  // As many different numbers as invoices, the lowest 1 and the highest equal to the total:
  // together these leave no room for a gap or a repeat. For 4 x 50 that means 1 to 200, with 201
  // next in the block.
  EXPECT_EQ(Int(QStringLiteral("select count(distinct SORSZAM) from SZAMLAK where LEZARVA = 1")), total);
  EXPECT_EQ(Int(QStringLiteral("select min(SORSZAM) from SZAMLAK where LEZARVA = 1")), 1);
  EXPECT_EQ(Int(QStringLiteral("select max(SORSZAM) from SZAMLAK where LEZARVA = 1")), total);
  EXPECT_EQ(Int(QStringLiteral("select SORSZAM from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = %1").arg(BlockID)), total + 1);
  // Zero-row checks: every closed invoice has a number and one queue row; totals are the lines' sums.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLAK S where S.LEZARVA = 1 and (S.SZAMLASZAM is null or "
                               "(select count(*) from NAVONLINEINVOICE N where N.SZAMLA_ID = S.SZAMLA_ID) <> 1)")),
            0);
  // Only the invoice's own lines count into its total, and an invoice without any such line has to
  // total zero.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLAK S where S.BRUTTO <> (select coalesce(sum(T.BRUTTO), 0) "
                               "from SZAMLATETELEK T where T.SZAMLA_ID = S.SZAMLA_ID and T.SAJAT = 1)")),
            0);
  // The modules go before the controllers, whose connections they use.
  modules.clear();
  // Kept in the test's report only; how many times the threads met a busy answer varies from run
  // to run and is not checked.
  RecordProperty("busy_retries", busy.load());
}

} // namespace
