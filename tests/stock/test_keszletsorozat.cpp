// Stock where documents meet, run as sequences on one database: foreign-currency invoices,
// stock documents made from open invoices, invoiced delivery notes, transfers, returns and
// counts. After every sequence the stock checks of db/consistency must find nothing and
// each of the eight valuation methods must give the value worked out by hand from the lots.
#include "stocktestdb.h"

#include "stock/keszletertekeles.h"
#include "support/consistencychecks.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

using stocktest::StockDbTest;
using zef::Currency;
using zef::Variant;

namespace {

// The value of one product in one warehouse by the methods 1 to 8 (FIFO, LIFO, HIFO, LOFO,
// weighted average, moving average, last purchase price, the product's purchase price).
using TErtekek = std::array<QString, 8>;

// What the pieces left are worth, each a quantity at a unit price: the value worked out by
// hand from the lots a method leaves.
Currency Ertek(std::initializer_list<std::pair<int, Currency>> ADarabok)
{
  Currency ertek;
  for (const auto &[mennyiseg, ar] : ADarabok)
    ertek += Currency(mennyiseg) * ar;
  return ertek;
}
QString L(std::initializer_list<std::pair<int, Currency>> ADarabok)
{
  return Ertek(ADarabok).ToString(4);
}
// The part AQ / AOssz of the receipts' value AErtek, rounded once: what the weighted
// average leaves of AOssz pieces received when AQ are left.
QString Resz(Currency AErtek, int AQ, int AOssz)
{
  const int64_t n = AErtek.Raw() * AQ;
  return Currency::FromRaw((2 * n + AOssz) / (2 * AOssz)).ToString(4);
}

class KeszletSorozatTest : public StockDbTest
{
protected:
  int Afa27 = 0;
  int Eur = 0;

  void SetUp() override
  {
    StockDbTest::SetUp();
    Afa27 = Value("select first 1 AFAKULCS_ID from AFAKULCSOK where KULCS = 27 and ORSZAG_ID = 14 "
                  "order by AFAKULCS_ID").AsInteger();
    Exec("update or insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE, PENZEGYSEG_ROVID, "
         "VALTOEGYSEG_NEVE, VALTOEGYSEG, TETELTIZEDES, TORZSTIZEDES, FOKONYVTIZEDES) values (2, 'EUR', 'euró', "
         "'EUR', 'cent', 2, 2, 2, 2) matching (PENZNEM_ID)");
    Eur = 2;
  }

  // A line at the unit price AAr with the 27 % key looked up by its rate.
  int Line(int ADoc, int ARaktar, int ATermek, const char *AMennyiseg, const char *AAr)
  {
    const int id = AddLine(ADoc, ARaktar, ATermek, AMennyiseg, AAr);
    Controller->ExecSQL(QStringLiteral("update SZALLITOTETELEK set AFAKULCS_ID = %1 where SZALLITOTETEL_ID = %2")
                            .arg(Afa27).arg(id));
    return id;
  }
  // A closed document of the type with one line; the line's key.
  int Doc(int ATipus, int ARaktar, int ATermek, const char *AMennyiseg, const char *AAr, int AFejRaktar = 0,
          int AForras = 0)
  {
    const int doc = NewDoc(ATipus, AFejRaktar);
    const int line = Line(doc, ARaktar, ATermek, AMennyiseg, AAr);
    if (AForras)
      Controller->ExecSQL(QStringLiteral("update SZALLITOTETELEK set PSZALLITOTETEL_ID = %1, PSZALLITOTETEL_MENNY = "
                                         "MENNYISEG where SZALLITOTETEL_ID = %2").arg(AForras).arg(line));
    EXPECT_EQ(Close(doc), QString()) << "document type " << ATipus;
    return line;
  }
  // An open invoice (ADirection -1 outgoing, 1 incoming) in the currency at the rate with one
  // own line of AMennyiseg at the unit price AAr.
  int Invoice(int AIrany, int APenznem, const char *AArfolyam, int ARaktar, int ATermek, const char *AMennyiseg,
              const char *AAr)
  {
    PrepareInvoices();
    const int szamla = Value("select gen_id(GEN_SZAMLA_ID, 1) from RDB$DATABASE").AsInteger();
    Controller->ExecSQL(QStringLiteral(
        "insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, IRANY, SZAMLACSOPORT_ID, SZAMLATIPUS_ID, SZAMLAJELLEG_ID, "
        "BIZONYLATSZAM_ID, PENZNEM_ID, ARFOLYAM, PARTNER_ID, PARTNERVALTOZAT_ID, PCIM_ID, PCIMVALTOZAT_ID, FIZMOD_ID, "
        "SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, USER_ID, TELEPHELY_ID) values (%1, %2, %3, %4, 1, "
        "1, 1, %5, %6, %7, 900, 0, 900, 0, 1, current_date, current_date, current_date, 1, 1, 1, %8)")
                            .arg(szamla).arg(FirmID).arg(Year).arg(AIrany).arg(FSzamlaBlokk).arg(APenznem)
                            .arg(QString::fromLatin1(AArfolyam)).arg(TelephelyID));
    Controller->ExecSQL(QStringLiteral("insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, SAJAT, TERMEK_ID, "
                                       "MEGNEVEZES, RAKTAR_ID, AFAKULCS_ID, FOGYAR, SZLA_AR, MENNYISEG, MEEGYS_ID, "
                                       "MENNYISEG_ALAP, NETTO, NINCS_KESZLETKEZELES) values (gen_id(GEN_SZAMLATETEL_ID, "
                                       "1), %1, 1, %2, 'X', %3, %4, %5, %5, %6, 1, %6, %5 * %6, 0)")
                            .arg(szamla).arg(ATermek).arg(ARaktar).arg(Afa27).arg(QString::fromLatin1(AAr))
                            .arg(QString::fromLatin1(AMennyiseg)));
    return szamla;
  }
  // A stock document made from the invoice (SP_SZALLITOFROMSZAMLA): its key, or the refusal.
  std::pair<int, QString> FromInvoice(int ASzamla)
  {
    try {
      zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
          QStringLiteral("select OUT_SZALLITOLEVEL_ID from SP_SZALLITOFROMSZAMLA(%1, %2, null, 0)").arg(ASzamla).arg(Year));
      ds->First();
      return {ds->Fields(0).AsInteger(), QString()};
    } catch (const zef::EzefFirebirdException &e) {
      return {0, e.ExceptionText.isEmpty() ? e.Message() : e.ExceptionText};
    }
  }
  // The invoice made of a closed stock document (SP_SZAMLAFROMSZALLITO).
  int InvoiceFrom(int ADoc)
  {
    PrepareInvoices();
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select OUT_SZAMLA_ID from SP_SZAMLAFROMSZALLITO(null, %1, 1, %2)").arg(ADoc).arg(Year));
    ds->First();
    return ds->Fields(0).AsInteger();
  }
  void Storno(int ASzamla)
  {
    Controller->ExecSQL(QStringLiteral("select OUT_SZAMLA_ID from SP_STORNOSZAMLA(%1, null, 0)").arg(ASzamla));
  }
  // 10 bought at 100 and 10 at 150, AMennyiseg sold on an invoice, AKozben, then the sale's storno.
  void TwoLotsSoldThenCancelled(int ATermek, const char *AMennyiseg, const std::function<void()> &AKozben = {})
  {
    Doc(7, Raktar1, ATermek, "10", "100");
    Doc(7, Raktar1, ATermek, "10", "150");
    const int szamla = Invoice(-1, 1, "1", Raktar1, ATermek, AMennyiseg, "400");
    CloseInvoice(szamla);
    if (AKozben)
      AKozben();
    Storno(szamla);
  }
  int DocOf(int ALine)
  {
    return Value(QStringLiteral("select SZALLITOLEVEL_ID from SZALLITOTETELEK where SZALLITOTETEL_ID = %1")
                     .arg(ALine).toUtf8().constData()).AsInteger();
  }

  // A transaction of the controller that fails at once on a row another one holds.
  static std::unique_ptr<zef::TzefTransaction> NoWait(zef::TzefDatabaseController &AC)
  {
    auto tr = AC.CreateTransaction(QStringLiteral("tr_NOWAIT"), zef::TzefTransactionKind::tkWait);
    tr->Params = {QStringLiteral("write"), QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                  QStringLiteral("nowait")};
    AC.StartTransaction(tr.get());
    return tr;
  }
  // Runs the statement in the transaction: empty text, or the error.
  static QString Run(zef::TzefDatabaseController &AC, zef::TzefTransaction *ATr, const QString &ASQL)
  {
    try {
      AC.ExecSQL(ASQL, {}, {}, ATr, zef::TzefTransactionEnd::deNone);
      return QString();
    } catch (const zef::EzefFirebirdException &e) {
      return e.ExceptionText.isEmpty() ? e.Message() : e.ExceptionText;
    }
  }
  int OpenCount(zef::TzefDatabaseController &AC, zef::TzefTransaction *ATr, int ARaktar)
  {
    zef::TzefDataSetPtr ds = AC.ExecSQLResult(
        QStringLiteral("select OUT_LELTAR_ID from SP_NEWLELTAR(%1, %2, 0, current_date, 1)").arg(FirmID).arg(ARaktar),
        ATr);
    ds->First();
    return ds->Fields(0).AsInteger();
  }

  // The stock checks; empty when the books are right.
  QString Checks()
  {
    return orvena::test::DescribeConsistencyFailures(orvena::test::RunConsistencyChecks(
        *Controller, {QStringLiteral("stock_equals_movements"), QStringLiteral("stock_no_line_moved_twice")}));
  }
  // Every valuation method, run as the valuation report runs it, against the expected
  // values of each product and warehouse, for every warehouse of the firm and for each
  // warehouse alone. A product without a row is worth nothing.
  void ExpectValues(const std::map<std::pair<int, int>, TErtekek> &AExpected)
  {
    const auto ertek = [this](int ARaktar, int ATermek) {
      const QString v = Str(QStringLiteral("select cast(ERTEK as varchar(30)) from KESZLETERTEKELES where CONNECTION_ID "
                                           "= current_connection and RAKTAR_ID = %1 and TERMEK_ID = %2")
                                .arg(ARaktar).arg(ATermek));
      return v.isEmpty() ? L({}) : v;
    };
    const Variant ma(zef::TDateTime::FromQDate(QDate::currentDate()));
    for (int method = 1; method <= TKeszletErtekeles::MethodCount; ++method) {
      TKeszletErtekeles::Run(*Controller, FirmID, Variant::Null(), ma, Variant(method));
      for (const auto &[key, values] : AExpected) {
        const auto [raktar, termek] = key;
        EXPECT_EQ(ertek(raktar, termek), values[size_t(method - 1)])
            << "method " << method << ", warehouse " << raktar << ", product " << termek;
      }
      for (const auto &[key, values] : AExpected) {
        const auto [raktar, termek] = key;
        TKeszletErtekeles::Run(*Controller, FirmID, Variant(raktar), ma, Variant(method));
        EXPECT_EQ(ertek(raktar, termek), values[size_t(method - 1)])
            << "method " << method << ", warehouse " << raktar << " alone, product " << termek;
      }
    }
  }
};

TEST_F(KeszletSorozatTest, ForeignCurrencyPurchasesEnterStockInForintsAtTheirRate)
{
  Doc(7, Raktar1, Termek, "10", "3000");
  const int szamla = Invoice(1, Eur, "390", Raktar1, Termek, "10", "10");
  CloseInvoice(szamla);
  EXPECT_EQ(Str(QStringLiteral("select cast(AR as varchar(30)) from KESZLETMOZGASOK where SZAMLATETEL_ID is not null")),
            QStringLiteral("3900.0000"));
  Doc(4, Raktar1, Termek, "5", "5000");
  // A euro receipt books at its rate in the same way: 2 at 10.0125 EUR at 400.
  const int receipt = NewDoc(7);
  const int line = Line(receipt, Raktar1, Termek, "2", "10.0125");
  Controller->ExecSQL(QStringLiteral("update SZALLITOLEVELEK set PENZNEM_ID = %1, ARFOLYAM = 400 where SZALLITOLEVEL_ID "
                                     "= %2").arg(Eur).arg(receipt));
  ASSERT_EQ(Close(receipt), QString());
  EXPECT_EQ(Str(QStringLiteral("select cast(AR as varchar(30)) from KESZLETMOZGASOK where SZALLITOTETEL_ID = %1").arg(line)),
            QStringLiteral("4005.0000"));
  EXPECT_EQ(Szabad(Termek, Raktar1), 17.0);
  EXPECT_EQ(Checks(), QString());
  // 5 issued of 10 at 3000 and 10 at 3900, then 2 at 4005 came in. The weighted average
  // leaves 17 / 22 of the receipts' value; the moving one issued 5 at 3450. The product's
  // purchase price is 100.
  ExpectValues({{{Raktar1, Termek},
                 {L({{5, 3000}, {10, 3900}, {2, 4005}}), L({{10, 3000}, {5, 3900}, {2, 4005}}),
                  L({{10, 3000}, {5, 3900}, {2, 4005}}), L({{5, 3000}, {10, 3900}, {2, 4005}}),
                  Resz(Ertek({{10, 3000}, {10, 3900}, {2, 4005}}), 17, 22), L({{15, 3450}, {2, 4005}}), L({{17, 4005}}),
                  L({{17, 100}})}}});
}

TEST_F(KeszletSorozatTest, AnInvoiceLinesGoodsMoveOnceWhicheverDocumentClosesFirst)
{
  struct Case
  {
    const char *Name;
    bool InvoiceFirst;
  };
  for (const Case &c : {Case{"the receipt closes first", false}, Case{"the invoice closes first", true}}) {
    SCOPED_TRACE(c.Name);
    const int termek = AddTermek(c.InvoiceFirst ? "T-B" : "T-A", 0, "100");
    Doc(7, Raktar1, termek, "5", "100");
    const int szamla = Invoice(1, 1, "1", Raktar1, termek, "10", "200");
    const auto [doc, error] = FromInvoice(szamla);
    ASSERT_EQ(error, QString());
    // The same invoice again: nothing is left to take over.
    const auto [again, refusal] = FromInvoice(szamla);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(refusal, QStringLiteral("A számla tételei már készletbizonylatra kerültek, újra nem vehetők át!"));
    if (c.InvoiceFirst) {
      CloseInvoice(szamla);
      EXPECT_EQ(Close(doc), QString());
    } else {
      EXPECT_EQ(Close(doc), QString());
      CloseInvoice(szamla);
    }
    EXPECT_EQ(Szabad(termek, Raktar1), 15.0);
    EXPECT_EQ(Num(QStringLiteral("select count(*) from KESZLETMOZGASOK where TERMEK_ID = %1").arg(termek)), 2.0);
    EXPECT_EQ(Checks(), QString());
    // 5 at 100 and 10 at 200, nothing issued: the averages keep the receipts' value; the last
    // purchase was at 200.
    ExpectValues({{{Raktar1, termek},
                   {L({{5, 100}, {10, 200}}), L({{5, 100}, {10, 200}}), L({{5, 100}, {10, 200}}),
                    L({{5, 100}, {10, 200}}), L({{5, 100}, {10, 200}}), L({{5, 100}, {10, 200}}), L({{15, 200}}),
                    L({{15, 100}})}}});
    // A storno of the invoice leaves the goods the receipt stands for.
    Storno(szamla);
    EXPECT_EQ(Szabad(termek, Raktar1), 15.0);
    EXPECT_EQ(Checks(), QString());
  }
  // A closed invoice's conversion moves nothing again, even when the line's flag says so.
  const int termek = AddTermek("T-C", 0, "100");
  const int szamla = Invoice(1, 1, "1", Raktar1, termek, "4", "100");
  CloseInvoice(szamla);
  const auto [doc, error] = FromInvoice(szamla);
  ASSERT_EQ(error, QString());
  Controller->ExecSQL(QStringLiteral("update SZALLITOTETELEK set NINCS_KESZLETKEZELES = 0 where SZALLITOLEVEL_ID = %1")
                          .arg(doc));
  EXPECT_EQ(Close(doc), QString());
  EXPECT_EQ(Szabad(termek, Raktar1), 4.0);
  EXPECT_EQ(Checks(), QString());
}

TEST_F(KeszletSorozatTest, AnInvoiceAndTheReceiptMadeFromItClosingAtOnceMoveItsGoodsOnce)
{
  // The receipt's line names another warehouse than the invoice's, so no warehouse lock
  // keeps the two closings apart.
  struct Case
  {
    const char *Name;
    bool InvoiceInFlight;
  };
  for (const Case &c : {Case{"the invoice closes first", true}, Case{"the receipt closes first", false}}) {
    SCOPED_TRACE(c.Name);
    const int termek = AddTermek(c.InvoiceInFlight ? "P-A" : "P-B", 0, "100");
    const int szamla = Invoice(1, 1, "1", Raktar1, termek, "5", "120");
    const auto [doc, error] = FromInvoice(szamla);
    ASSERT_EQ(error, QString());
    Controller->ExecSQL(QStringLiteral("update SZALLITOTETELEK set RAKTAR_ID = %1 where SZALLITOLEVEL_ID = %2")
                            .arg(Raktar2).arg(doc));
    const QString invoiceClose = QStringLiteral("execute procedure SP_SZAMLALEZAR(%1, 0)").arg(szamla);
    const QString docClose = QStringLiteral("select OUT_BIZONYLATSZAM from SP_SZALLITOLEZAR(%1)").arg(doc);
    std::unique_ptr<zef::TzefFirebirdController> other = Db.Connect();
    auto trFirst = other->CreateTransaction(QStringLiteral("tr_FIRST"), zef::TzefTransactionKind::tkWait);
    other->StartTransaction(trFirst.get());
    ASSERT_EQ(Run(*other, trFirst.get(), c.InvoiceInFlight ? invoiceClose : docClose), QString());
    // The second closing cannot go past the first while it is in flight ...
    auto tr = NoWait(*Controller);
    EXPECT_NE(Run(*Controller, tr.get(), c.InvoiceInFlight ? docClose : invoiceClose), QString());
    Controller->RollbackTransaction(tr.get(), false);
    other->CommitTransaction(trFirst.get(), false);
    // ... and once it has committed, it closes and moves nothing again.
    if (c.InvoiceInFlight)
      EXPECT_EQ(Close(doc), QString());
    else
      CloseInvoice(szamla);
    EXPECT_EQ(Num(QStringLiteral("select count(*) from KESZLETMOZGASOK where TERMEK_ID = %1").arg(termek)), 1.0);
    const int raktar = c.InvoiceInFlight ? Raktar1 : Raktar2;
    EXPECT_EQ(Szabad(termek, raktar), 5.0);
    EXPECT_EQ(Checks(), QString());
    // 5 at 120 where the first closing put them; the product's purchase price is 100.
    ExpectValues({{{raktar, termek},
                   {L({{5, 120}}), L({{5, 120}}), L({{5, 120}}), L({{5, 120}}), L({{5, 120}}), L({{5, 120}}),
                    L({{5, 120}}), L({{5, 100}})}}});
  }
}

TEST_F(KeszletSorozatTest, TransfersReturnsAndCountsMoveGoodsAtTheirCost)
{
  struct Case
  {
    const char *Name;
    std::function<void(int ATermek, int ATermek2, int ATermek3)> Sequence;
    // Per (warehouse, product index 0 to 2) the values by the eight methods.
    std::vector<std::tuple<int, int, TErtekek>> Expected;
  };
  const std::vector<Case> cases = {
      {"transfer: 10 at 100 and 10 at 150, 12 to the second warehouse at the list price of 150, 5 issued there",
       [this](int ATermek, int, int) {
         Doc(7, Raktar1, ATermek, "10", "100");
         Doc(7, Raktar1, ATermek, "10", "150");
         Doc(11, Raktar2, ATermek, "12", "150", Raktar1);
         Doc(4, Raktar2, ATermek, "5", "500");
       },
       // FIFO takes 10 at 100 and 2 at 150 along, LIFO and HIFO 10 at 150 and 2 at 100; the
       // averages move at 125; the last purchase was at 150, the purchase price is 100.
       {{1, 0, {L({{8, 150}}), L({{8, 100}}), L({{8, 100}}), L({{8, 150}}), L({{8, 125}}), L({{8, 125}}),
                L({{8, 150}}), L({{8, 100}})}},
        {2, 0, {L({{5, 100}, {2, 150}}), L({{5, 150}, {2, 100}}), L({{5, 150}, {2, 100}}), L({{5, 100}, {2, 150}}),
                L({{7, 125}}), L({{7, 125}}), L({{7, 150}}), L({{7, 100}})}}}},
      {"returns: 10 at 100 and 10 at 130, 5 back to the supplier of the 130 lot, 10 delivered, 2 of them returned",
       [this](int ATermek, int, int) {
         Doc(7, Raktar1, ATermek, "10", "100");
         const int second = Doc(7, Raktar1, ATermek, "10", "130");
         Doc(22, Raktar1, ATermek, "5", "100", 0, second);
         const int note = Doc(4, Raktar1, ATermek, "10", "300");
         Doc(16, Raktar1, ATermek, "2", "100", 0, note);
       },
       // The note left at 100 under FIFO and LOFO, at 115 under LIFO and HIFO (5 at 130 and
       // 5 at 100), at 110 under the averages; the return comes back at that cost.
       {{1, 0, {L({{5, 130}, {2, 100}}), L({{5, 100}, {2, 115}}), L({{5, 100}, {2, 115}}), L({{5, 130}, {2, 100}}),
                L({{7, 110}}), L({{7, 110}}), L({{7, 130}}), L({{7, 100}})}}}},
      {"storno: 10 at 120, then 10 bought at 200 on an invoice that its storno cancels",
       [this](int ATermek, int, int) {
         Doc(7, Raktar1, ATermek, "10", "120");
         const int szamla = Invoice(1, 1, "1", Raktar1, ATermek, "10", "200");
         CloseInvoice(szamla);
         Storno(szamla);
       },
       // The storno takes back the invoice's own lot under every method, and the receipts'
       // value with it; the last purchase is the receipt's again.
       {{1, 0, {L({{10, 120}}), L({{10, 120}}), L({{10, 120}}), L({{10, 120}}), L({{10, 120}}), L({{10, 120}}),
                L({{10, 120}}), L({{10, 100}})}}}},
      {"sales storno: 10 at 100 and 10 at 150, 12 sold on an invoice that its storno cancels",
       [this](int ATermek, int, int) { TwoLotsSoldThenCancelled(ATermek, "12"); },
       // The storno brings back the lots the sale took (not a lot at what is left: 150 under
       // FIFO, 100 under LIFO), the averages' 12 at the 125 they left with.
       {{1, 0, {L({{10, 100}, {10, 150}}), L({{10, 100}, {10, 150}}), L({{10, 100}, {10, 150}}),
                L({{10, 100}, {10, 150}}), Resz(Ertek({{10, 100}, {10, 150}, {12, 125}}), 20, 32),
                L({{10, 100}, {10, 150}}), L({{20, 150}}), L({{20, 100}})}}}},
      {"sales storno after a receipt: 10 at 100 and 10 at 150, 12 sold, 5 bought at 200, the sale cancelled",
       [this](int ATermek, int, int) {
         TwoLotsSoldThenCancelled(ATermek, "12", [&] { Doc(7, Raktar1, ATermek, "5", "200"); });
       },
       // The current cost (what is left with the 200 lot) is not the cost the sale left with:
       // the lot methods get the sale's lots back, the weighted average counts the 12 as
       // received at 125, the moving one re-averages them in at 125.
       {{1, 0, {L({{10, 100}, {10, 150}, {5, 200}}), L({{10, 100}, {10, 150}, {5, 200}}),
                L({{10, 100}, {10, 150}, {5, 200}}), L({{10, 100}, {10, 150}, {5, 200}}),
                Resz(Ertek({{10, 100}, {10, 150}, {5, 200}, {12, 125}}), 25, 37),
                L({{10, 100}, {10, 150}, {5, 200}}), L({{25, 200}}), L({{25, 100}})}}}},
      {"sales storno of a sale beyond the stock: 10 at 100 and 10 at 150, 25 sold, the sale cancelled",
       [this](int ATermek, int, int) { TwoLotsSoldThenCancelled(ATermek, "25"); },
       // The 5 the sale was short cancel the shortfall they made; the lots come back whole.
       {{1, 0, {L({{10, 100}, {10, 150}}), L({{10, 100}, {10, 150}}), L({{10, 100}, {10, 150}}),
                L({{10, 100}, {10, 150}}), Resz(Ertek({{10, 100}, {10, 150}, {25, 125}}), 20, 45),
                L({{10, 100}, {10, 150}}), L({{20, 150}}), L({{20, 100}})}}}},
      {"count: 5 short of 10 at 100 and 10 at 130; 2 over of 3 at 60; 4 of a product that never moved, at 70",
       [this](int ATermek, int ATermek2, int ATermek3) {
         Doc(7, Raktar1, ATermek, "10", "100");
         Doc(7, Raktar1, ATermek, "10", "130");
         Doc(7, Raktar1, ATermek2, "3", "60");
         zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
             QStringLiteral("select OUT_LELTAR_ID from SP_NEWLELTAR(%1, %2, 0, current_date, 1)").arg(FirmID).arg(Raktar1));
         ds->First();
         const int leltar = ds->Fields(0).AsInteger();
         for (const auto &[termek, counted, price] : {std::tuple{ATermek, "15", "null"}, std::tuple{ATermek2, "5", "999"},
                                                      std::tuple{ATermek3, "4", "null"}})
           Controller->ExecSQL(QStringLiteral("update LELTARTETELEK set LELTARKESZLET = %1, ELSZAMOLOAR = "
                                                "coalesce(%2, ELSZAMOLOAR) where LELTAR_ID = %3 and TERMEK_ID = %4")
                                     .arg(QString::fromLatin1(counted)).arg(QString::fromLatin1(price)).arg(leltar).arg(termek));
         Controller->ExecSQL(QStringLiteral("execute procedure SP_CLOSELELTAR(%1)").arg(leltar));
       },
       // The shortage leaves by the method; the surplus of a product with a history comes at its
       // cost, not at the settlement price of 999; only the new product takes its 70. It was
       // never purchased, so the last purchase price values it at nothing.
       {{1, 0, {L({{5, 100}, {10, 130}}), L({{10, 100}, {5, 130}}), L({{10, 100}, {5, 130}}),
                L({{5, 100}, {10, 130}}), L({{15, 115}}), L({{15, 115}}), L({{15, 130}}), L({{15, 100}})}},
        {1, 1, {L({{5, 60}}), L({{5, 60}}), L({{5, 60}}), L({{5, 60}}), L({{5, 60}}), L({{5, 60}}), L({{5, 60}}),
                L({{5, 50}})}},
        {1, 2, {L({{4, 70}}), L({{4, 70}}), L({{4, 70}}), L({{4, 70}}), L({{4, 70}}), L({{4, 70}}), L({}),
                L({{4, 70}})}}}},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Products of their own, so the sequences do not meet.
    const QString k = QString::number(++n);
    const int termekek[] = {AddTermek(("S" + k + "-1").toLatin1().constData(), 0, "100"),
                            AddTermek(("S" + k + "-2").toLatin1().constData(), 0, "50"),
                            AddTermek(("S" + k + "-3").toLatin1().constData(), 0, "70")};
    c.Sequence(termekek[0], termekek[1], termekek[2]);
    EXPECT_EQ(Checks(), QString());
    std::map<std::pair<int, int>, TErtekek> expected;
    for (const auto &[raktar, index, values] : c.Expected)
      expected[{raktar == 1 ? Raktar1 : Raktar2, termekek[index]}] = values;
    ExpectValues(expected);
  }
}

TEST_F(KeszletSorozatTest, ADocumentWhoseGoodsAnInvoiceStandsOnIsNotDeleted)
{
  Doc(7, Raktar1, Termek, "10", "100");
  Doc(7, Raktar1, Termek, "10", "150");
  const int note = DocOf(Doc(4, Raktar1, Termek, "4", "300"));
  const int szamla = InvoiceFrom(note);
  const QString torol = QStringLiteral("update SZALLITOLEVELEK set TOROLT = 1 where SZALLITOLEVEL_ID = %1").arg(note);
  EXPECT_EQ(Fails(torol), QStringLiteral("A bizonylat nem törölhető, mert számla készült belőle: nyitott számla!"));
  CloseInvoice(szamla);
  const QString szam = Str(QStringLiteral("select SZAMLASZAM from SZAMLAK where SZAMLA_ID = %1").arg(szamla));
  ASSERT_FALSE(szam.isEmpty());
  EXPECT_EQ(Fails(torol), QStringLiteral("A bizonylat nem törölhető, mert számla készült belőle: %1!").arg(szam));
  EXPECT_EQ(Num(QStringLiteral("select TOROLT from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(note)), 0.0);
  // The invoice moved nothing of its own: 16 left of the two lots.
  EXPECT_EQ(Szabad(Termek, Raktar1), 16.0);
  EXPECT_EQ(Checks(), QString());
  ExpectValues({{{Raktar1, Termek},
                 {L({{6, 100}, {10, 150}}), L({{10, 100}, {6, 150}}), L({{10, 100}, {6, 150}}),
                  L({{6, 100}, {10, 150}}), L({{16, 125}}), L({{16, 125}}), L({{16, 150}}), L({{16, 100}})}}});

  // A receipt made from a purchase invoice that moved the invoice's goods.
  const int bejovo = Invoice(1, 1, "1", Raktar1, Termek2, "6", "40");
  const auto [receipt, error] = FromInvoice(bejovo);
  ASSERT_EQ(error, QString());
  ASSERT_EQ(Close(receipt), QString());
  Controller->ExecSQL(QStringLiteral("update SZAMLAK set SZAMLASZAM = 'BE-7/2026' where SZAMLA_ID = %1").arg(bejovo));
  CloseInvoice(bejovo);
  EXPECT_EQ(Fails(QStringLiteral("update SZALLITOLEVELEK set TOROLT = 1 where SZALLITOLEVEL_ID = %1").arg(receipt)),
            QStringLiteral("A bizonylat nem törölhető, mert a(z) BE-7/2026 számla készletmozgását könyvelte!"));
  EXPECT_EQ(Szabad(Termek2, Raktar1), 6.0);
  // A document no invoice stands on is still deleted, and its movements reversed.
  const int other = DocOf(Doc(4, Raktar1, Termek, "1", "300"));
  EXPECT_EQ(Fails(QStringLiteral("update SZALLITOLEVELEK set TOROLT = 1 where SZALLITOLEVEL_ID = %1").arg(other)), QString());
  EXPECT_EQ(Szabad(Termek, Raktar1), 16.0);
  EXPECT_EQ(Checks(), QString());
}

TEST_F(KeszletSorozatTest, AClosedCountsLinesNoLongerChange)
{
  Doc(7, Raktar1, Termek, "10", "100");
  auto tr = Controller->CreateTransaction(QStringLiteral("tr_LELTAR"), zef::TzefTransactionKind::tkWait);
  Controller->StartTransaction(tr.get());
  const int leltar = OpenCount(*Controller, tr.get(), Raktar1);
  Controller->CommitTransaction(tr.get(), false);
  const auto szamol = [&](int AMennyiseg) {
    return QStringLiteral("update LELTARTETELEK set LELTARKESZLET = %1 where LELTAR_ID = %2 and TERMEK_ID = %3")
        .arg(AMennyiseg).arg(leltar).arg(Termek);
  };
  // A second workstation's change in flight: the closing waits for it and settles what it counted.
  std::unique_ptr<zef::TzefFirebirdController> other = Db.Connect();
  auto trOther = other->CreateTransaction(QStringLiteral("tr_OTHER"), zef::TzefTransactionKind::tkWait);
  other->StartTransaction(trOther.get());
  ASSERT_EQ(Run(*other, trOther.get(), szamol(8)), QString());
  auto trClose = NoWait(*Controller);
  EXPECT_NE(Run(*Controller, trClose.get(), QStringLiteral("execute procedure SP_CLOSELELTAR(%1)").arg(leltar)), QString());
  Controller->RollbackTransaction(trClose.get(), false);
  other->CommitTransaction(trOther.get(), false);
  Controller->ExecSQL(QStringLiteral("execute procedure SP_CLOSELELTAR(%1)").arg(leltar));
  EXPECT_EQ(Szabad(Termek, Raktar1), 8.0);
  // A workstation that opened the count before the closing posts after it: refused.
  for (const QString &sql : {szamol(9), QStringLiteral("delete from LELTARTETELEK where LELTAR_ID = %1").arg(leltar),
                             QStringLiteral("insert into LELTARTETELEK (LELTARTETEL_ID, LELTAR_ID, TERMEK_ID) values "
                                            "(gen_id(GEN_LELTARTETEL_ID, 1), %1, %2)").arg(leltar).arg(Termek2)}) {
    other->StartTransaction(trOther.get());
    EXPECT_EQ(Run(*other, trOther.get(), sql), QStringLiteral("Lezárt leltár tétele nem módosítható!")) << sql.toStdString();
    other->RollbackTransaction(trOther.get(), false);
  }
  EXPECT_EQ(Num(QStringLiteral("select LELTARKESZLET from LELTARTETELEK where LELTAR_ID = %1 and TERMEK_ID = %2")
                    .arg(leltar).arg(Termek)), 8.0);
  EXPECT_EQ(Checks(), QString());
  // 2 short of one lot at 100.
  ExpectValues({{{Raktar1, Termek},
                 {L({{8, 100}}), L({{8, 100}}), L({{8, 100}}), L({{8, 100}}), L({{8, 100}}), L({{8, 100}}),
                  L({{8, 100}}), L({{8, 100}})}}});
}

TEST_F(KeszletSorozatTest, ClosingAndCountOpeningWaitForEachOther)
{
  // A purchase invoice is not among the open documents a count opening looks for, so only
  // the warehouse's row keeps its closing and a count opening apart.
  Doc(7, Raktar1, Termek, "10", "100");
  const int szamla = Invoice(1, 1, "1", Raktar1, Termek, "3", "100");
  const QString lezar = QStringLiteral("execute procedure SP_SZAMLALEZAR(%1, 0)").arg(szamla);
  std::unique_ptr<zef::TzefFirebirdController> other = Db.Connect();
  // A count opening in flight: the closing cannot go past it ...
  auto trCount = other->CreateTransaction(QStringLiteral("tr_COUNT"), zef::TzefTransactionKind::tkWait);
  other->StartTransaction(trCount.get());
  const int leltar = OpenCount(*other, trCount.get(), Raktar1);
  auto tr = NoWait(*Controller);
  EXPECT_NE(Run(*Controller, tr.get(), lezar), QString());
  Controller->RollbackTransaction(tr.get(), false);
  // ... and once the count is open, it meets it.
  other->CommitTransaction(trCount.get(), false);
  EXPECT_TRUE(Fails(lezar).startsWith(QStringLiteral("A raktárban (Főraktár) leltár van folyamatban"))) << Fails(lezar).toStdString();
  Controller->ExecSQL(QStringLiteral("delete from LELTARAK where LELTAR_ID = %1").arg(leltar));
  EXPECT_EQ(Szabad(Termek, Raktar1), 10.0);

  // A closing in flight: the count opening cannot go past it, and then counts its movement.
  auto trClose = Controller->CreateTransaction(QStringLiteral("tr_CLOSE"), zef::TzefTransactionKind::tkWait);
  Controller->StartTransaction(trClose.get());
  ASSERT_EQ(Run(*Controller, trClose.get(), lezar), QString());
  auto trOther = NoWait(*other);
  EXPECT_NE(Run(*other, trOther.get(),
                QStringLiteral("select OUT_LELTAR_ID from SP_NEWLELTAR(%1, %2, 0, current_date, 1)").arg(FirmID).arg(Raktar1)),
            QString());
  other->RollbackTransaction(trOther.get(), false);
  Controller->CommitTransaction(trClose.get(), false);
  other->StartTransaction(trCount.get());
  const int second = OpenCount(*other, trCount.get(), Raktar1);
  other->CommitTransaction(trCount.get(), false);
  EXPECT_EQ(Num(QStringLiteral("select KESZLET from LELTARTETELEK where LELTAR_ID = %1 and TERMEK_ID = %2")
                    .arg(second).arg(Termek)), 13.0);
  EXPECT_EQ(Checks(), QString());
  ExpectValues({{{Raktar1, Termek},
                 {L({{13, 100}}), L({{13, 100}}), L({{13, 100}}), L({{13, 100}}), L({{13, 100}}), L({{13, 100}}),
                  L({{13, 100}}), L({{13, 100}})}}});
}

TEST_F(KeszletSorozatTest, AReceiptClosedWhileACountOpensWaitsForItAndThenMeetsIt)
{
  Doc(7, Raktar1, Termek, "10", "100");
  // A receipt written and closed in one transaction that the count opening cannot see yet.
  auto tr = NoWait(*Controller);
  const int doc = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_SZALLITOLEVEL_ID")));
  ASSERT_EQ(Run(*Controller, tr.get(),
                QStringLiteral("insert into SZALLITOLEVELEK (SZALLITOLEVEL_ID, CEG_ID, EV, IRANY, BIZONYLATTIPUS_ID, "
                               "TELEPHELY_ID, PARTNER_ID, SZ_KELTE, USER_ID) values (%1, %2, %3, 1, 7, %4, 900, "
                               "current_date, 1)").arg(doc).arg(FirmID).arg(Year).arg(TelephelyID)),
            QString());
  ASSERT_EQ(Run(*Controller, tr.get(),
                QStringLiteral("insert into SZALLITOTETELEK (SZALLITOLEVEL_ID, RAKTAR_ID, TERMEK_ID, CIKKSZAM, MEGNEVEZES, "
                               "AFAKULCS_ID, FOGYAR, SZLA_AR, MENNYISEG, MEEGYS_ID, MENNYISEG_ALAP, MEEGYSALAP_ID, NETTO, "
                               "AFA, BRUTTO) select %1, %2, TERMEK_ID, CIKKSZAM, MEGNEVEZES, %3, 130, 130, 4, 1, 4, 1, 520, "
                               "140.4, 660.4 from TERMEKEK where TERMEK_ID = %4").arg(doc).arg(Raktar1).arg(Afa27).arg(Termek)),
            QString());
  std::unique_ptr<zef::TzefFirebirdController> other = Db.Connect();
  auto trCount = other->CreateTransaction(QStringLiteral("tr_COUNT"), zef::TzefTransactionKind::tkWait);
  other->StartTransaction(trCount.get());
  const int leltar = OpenCount(*other, trCount.get(), Raktar1);
  // The closing cannot go past the opening in flight ...
  const QString lezar = QStringLiteral("select OUT_BIZONYLATSZAM from SP_SZALLITOLEZAR(%1)").arg(doc);
  EXPECT_NE(Run(*Controller, tr.get(), lezar), QString());
  other->CommitTransaction(trCount.get(), false);
  // ... and once the count is open, it meets it.
  const QString refusal = Run(*Controller, tr.get(), lezar);
  EXPECT_TRUE(refusal.startsWith(QStringLiteral("A raktárban (Főraktár) leltár van folyamatban"))) << refusal.toStdString();
  Controller->CommitTransaction(tr.get(), false);
  EXPECT_EQ(Num(QStringLiteral("select KESZLET from LELTARTETELEK where LELTAR_ID = %1 and TERMEK_ID = %2")
                    .arg(leltar).arg(Termek)), 10.0);
  // Once the count is closed the receipt books after it.
  Controller->ExecSQL(QStringLiteral("execute procedure SP_CLOSELELTAR(%1)").arg(leltar));
  ASSERT_EQ(Close(doc), QString());
  EXPECT_EQ(Szabad(Termek, Raktar1), 14.0);
  EXPECT_EQ(Checks(), QString());
  // 10 at 100 and 4 at 130; the last purchase was at 130, the purchase price is 100.
  ExpectValues({{{Raktar1, Termek},
                 {L({{10, 100}, {4, 130}}), L({{10, 100}, {4, 130}}), L({{10, 100}, {4, 130}}),
                  L({{10, 100}, {4, 130}}), L({{10, 100}, {4, 130}}), L({{10, 100}, {4, 130}}), L({{14, 130}}),
                  L({{14, 100}})}}});
}

TEST_F(KeszletSorozatTest, TwoConversionsOfOneSourceTakeItsOpenQuantityOnce)
{
  // The source's second line is invoiced, so its delivered status is "partly" from the
  // first step on and stays so: no conversion rewrites its header, only the source lock
  // keeps two of them apart.
  struct Case
  {
    const char *Name;
    int Forras, Cel, Irany;
  };
  int n = 0;
  for (const Case &c : {Case{"a quote into customer orders", 12, 6, -1}, Case{"a supplier order into receipts", 5, 7, 1}}) {
    SCOPED_TRACE(c.Name);
    const QString k = QString::number(++n);
    const int termek = AddTermek(("K" + k + "-1").toLatin1().constData(), 0, "100");
    const int termek2 = AddTermek(("K" + k + "-2").toLatin1().constData(), 0, "50");
    const int source = NewDoc(c.Forras);
    const int line = Line(source, Raktar1, termek, "10", "100");
    const int line2 = Line(source, Raktar1, termek2, "1", "50");
    ASSERT_EQ(Close(source), QString());
    const int szamla = Invoice(c.Irany, 1, "1", Raktar1, termek2, "1", "50");
    Controller->ExecSQL(QStringLiteral("update SZAMLATETELEK set SZALLITOTETEL_ID = %1, SZALLITOTETEL_MENNY = 1 where "
                                       "SZAMLA_ID = %2").arg(line2).arg(szamla));
    const int first = NewDoc(c.Cel);
    Controller->ExecSQL(QStringLiteral("select OUT_NEW_SZALLITOLEVEL_ID from SP_SZALLITO_WIZARD(%1, 2, %2, %3)")
                            .arg(line).arg(first).arg(c.Cel));
    const QString status = QStringLiteral("select SZALLITVA_STATUS || '|' || SZAMLA_STATUS from SZALLITOLEVELEK "
                                          "where SZALLITOLEVEL_ID = %1").arg(source);
    ASSERT_EQ(Str(status), QStringLiteral("1|1"));
    std::unique_ptr<zef::TzefFirebirdController> other = Db.Connect();
    auto trOther = other->CreateTransaction(QStringLiteral("tr_CONVERT"), zef::TzefTransactionKind::tkWait);
    other->StartTransaction(trOther.get());
    const QString convert = QStringLiteral("select OUT_SZALLITOLEVEL_ID from SP_SZALLITOFROMSZALLITO(%1, %2, null, %3, 0)")
                                .arg(source).arg(Year).arg(c.Cel);
    ASSERT_EQ(Run(*other, trOther.get(), convert), QString());
    const QString wizard =
        QStringLiteral("select OUT_NEW_SZALLITOLEVEL_ID from SP_SZALLITO_WIZARD(%1, 8, null, %2)").arg(line).arg(c.Cel);
    for (const QString &sql : {convert, wizard}) {
      auto tr = NoWait(*Controller);
      EXPECT_NE(Run(*Controller, tr.get(), sql), QString()) << sql.toStdString();
      Controller->RollbackTransaction(tr.get(), false);
    }
    other->CommitTransaction(trOther.get(), false);
    EXPECT_EQ(Str(status), QStringLiteral("1|1"));
    // Once the first has committed nothing is left open: the wizard's 8 is refused.
    EXPECT_EQ(Fails(wizard), QStringLiteral("Az átvett mennyiség nem lehet több a tétel nyitott mennyiségénél!"));
    EXPECT_EQ(Num(QStringLiteral("select sum(PSZALLITOTETEL_MENNY) from SZALLITOTETELEK where PSZALLITOTETEL_ID = %1")
                      .arg(line)), 10.0);
    EXPECT_EQ(Num(QStringLiteral("select count(*) from SZALLITOTETELEK where PSZALLITOTETEL_ID = %1").arg(line2)), 0.0);
  }
}

TEST_F(KeszletSorozatTest, TheChecksFindABrokenLedger)
{
  const int line = Doc(7, Raktar1, Termek, "10", "100");
  ASSERT_EQ(Checks(), QString());
  // A stock row off its movements, and a second movement of the same line.
  Exec("update KESZLETEK set SZABAD = SZABAD + 1");
  Controller->ExecSQL(QStringLiteral("insert into KESZLETMOZGASOK (CEG_ID, TERMEK_ID, RAKTAR_ID, MENNYISEG, AR, DATUM, "
                                     "SZALLITOTETEL_ID) values (%1, %2, %3, 10, 100, current_date, %4)")
                          .arg(FirmID).arg(Termek).arg(Raktar1).arg(line));
  const auto failures = orvena::test::RunConsistencyChecks(*Controller, {QStringLiteral("stock_equals_movements"),
                                                                          QStringLiteral("stock_no_line_moved_twice")});
  ASSERT_EQ(failures.size(), 2u) << orvena::test::DescribeConsistencyFailures(failures).toStdString();
  EXPECT_EQ(failures[0].Check, QStringLiteral("stock_equals_movements"));
  EXPECT_EQ(failures[1].Check, QStringLiteral("stock_no_line_moved_twice"));
  EXPECT_TRUE(failures[1].Row.contains(QStringLiteral("TETEL_ID=%1").arg(line))) << failures[1].Row.toStdString();
}

} // namespace
