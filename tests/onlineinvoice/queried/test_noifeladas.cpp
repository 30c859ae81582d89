// The posting of queried invoices on the embedded database: a small set of invoices of
// both directions golden-tested as the rows the ledger holds afterwards, the existence
// check, re-posting, an invoice without data, the partner and payment method, and an
// invoice that fails half-way, which goes whole with the partner it would have made.
#include "noiinvoicexml.h"
#include "posting/postingtestdb.h"

#include "common/firmconfig.h"
#include "onlineinvoice/noixmldocument.h"
#include "onlineinvoice/queried/custominvoicereader.h"
#include "onlineinvoice/queried/noifeladas.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

using namespace postingtest;
using zef::Variant;

namespace {

// Posts invoices through TNOIFeladas and checks what reaches the ledger and the log. A test fills
// the fixture's List with Add, takes a prepared posting from Posting, adjusts it where needed and
// runs Execute. The outcome is then read back from the database with Ledger or with counts, and
// from the posting's log. List is shared: the posting holds a pointer to it, so whatever a test
// changes there is what the next Execute works on. SetUp also changes a setting of the TFirmConfig
// singleton, which TearDown puts back.
class NOIFeladasTest : public PostingDbTest
{
protected:
  TOrvenaImportInvoiceList List;
  Variant OldAfaFizmod;

  void SetUp() override
  {
    // The base set-up comes first, because the update below needs the open database and partner
    // 900 in it.
    PostingDbTest::SetUp();
    OldAfaFizmod = TFirmConfig::Instance().CurrentFirmAFAFIZMOD_ID;
    // TFirmConfig is one object for the whole process, so the old value is kept and restored.
    // Otherwise this setting would leak into tests of other fixtures.
    TFirmConfig::Instance().CurrentFirmAFAFIZMOD_ID = Variant(1);
    // The tax number begins with 87654321, the number the reverse-charge invoice IN-1 gives for
    // its supplier.
    Exec("update PARTNEREK set ADOSZAM = '87654321-2-41', FIZETESIMOD_ID = 2 where PARTNER_ID = 900");
  }
  void TearDown() override
  {
    TFirmConfig::Instance().CurrentFirmAFAFIZMOD_ID = OldAfaFizmod;
    PostingDbTest::TearDown();
  }

  // An invoice read from its data, with the accounts the dialog would leave on it:
  // gross, then per line net, payable, reclaimable, reverse.
  TOrvenaImportInvoice &Add(const noitest::TXmlInvoice &AX, TInvoiceDirection ADir, const char *AGross,
                            std::vector<std::array<const char *, 4>> AAccounts, int ACustomerID = 0)
  {
    // The invoice is built and filled on its own and joins List only at the end, when its number,
    // data and accounts are in place.
    auto inv = std::make_unique<TOrvenaImportInvoice>(&List);
    inv->InvoiceNumber = AX.Number;
    inv->Direction = ADir;
    TNOIXMLDocument doc(nullptr);
    doc.LoadFromXML(noitest::InvoiceXml(AX));
    std::vector<TNOIErrorRecord> errors;
    // An EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a reference.
    EXPECT_TRUE(NOIReadImportInvoice(*inv, doc, errors));
    // Accounts can be set only after the reading, since it is the reading that creates the lines
    // they belong to.
    inv->GrossAccountNumber = Variant(QString::fromLatin1(AGross));
    // The loop stops at the shorter of the two lists, so an empty account list leaves the lines as
    // they were read. A nullptr becomes a null account: {"911", "467", nullptr, nullptr} gives net
    // 911, payable 467 and no reclaimable or reverse account.
    for (size_t i = 0; i < AAccounts.size() && i < inv->Lines().size(); ++i)
      for (int c = 0; c < 4; ++c)
        inv->Lines()[i]->AccountNumber(c) =
            AAccounts[i][size_t(c)] ? Variant(QString::fromLatin1(AAccounts[i][size_t(c)])) : Variant::Null();
    inv->CustomerID = ACustomerID;
    return *List.Add(std::move(inv));
  }

  // Returns a posting that is ready but not yet run, so a test can still switch an option or
  // replace a lookup before Execute. The lookups are stubs, which makes the result depend only on
  // the invoice and the database rows.
  std::unique_ptr<TNOIFeladas> Posting(bool AVevo)
  {
    auto p = std::make_unique<TNOIFeladas>(Controller.get());
    p->SetUzletievID(UzletievID);
    // Outgoing invoices go to Naplo[1] and incoming ones to Naplo[2]. Ledger prints the first as
    // "vevo" and anything else as "mas".
    p->SetNaploID(Naplo[AVevo ? 1 : 2]);
    p->VevoSzamlak = AVevo;
    p->Szamlak = &List;
    p->EmptyAsFizmodID = 1;
    p->AfaBontasLookup = [](int, int, int, int, const QString &, const QString &) { return Variant::Null(); };
    // The stub gives rate 1 for any currency and day. The euro invoice OUT-3 is still expected at
    // 390.5, so that figure can only come from its own data.
    p->ArfolyamLookup = [](int, zef::TDateTime) { return Variant(1); };
    p->FirmPenzforgalmi = [] { return Variant::Null(); };
    return p;
  }

  // Every line of the ledger: entry, group, debit, credit, key, amounts; and per item
  // group its partner, nature, VAT kind, payment method and currencies.
  QString Ledger()
  {
    QStringList out;
    // The partner and payment method are left joins, so an item group lacking either still
    // appears, with "-" in its place. Sorting by document number keeps the text independent of the
    // order in which invoices were posted.
    zef::TzefDataSetPtr g = Controller->ExecSQLResult(
        QStringLiteral("select K.BIZONYLATSZAM, K.MEGNEVEZES, K.NAPLO_ID, C.MEGNEVEZES as CS, C.FSZJELLEG, C.AFATIPUS, "
                       "P.NEV, F.MEGNEVEZES as FIZMOD, C.KONYVELPENZNEM_ID, C.BASEPENZNEM_ID, C.SZ_FIZHAT, "
                       "C.KONYVELESTETELCSOPORT_ID from KONYVELESEK K join KONYVELESTETELCSOPORTOK C on "
                       "C.KONYVELES_ID = K.KONYVELES_ID left join PARTNEREK P on P.PARTNER_ID = C.PARTNER_ID left join "
                       "FIZETESIMODOK F on F.FIZETESIMOD_ID = C.FIZETESIMOD_ID where K.ELOROGZITES = 1 order by "
                       "K.BIZONYLATSZAM"),
        {}, {});
    for (g->First(); !g->Eof(); g->Next()) {
      auto t = [&](const char *F) {
        const zef::TzefField &f = g->FieldByName(QString::fromLatin1(F));
        return f.IsNull() ? QStringLiteral("-") : f.AsString().trimmed();
      };
      // The first call fills %1 to %9 together. The second takes the lowest markers left, %10 and
      // %11.
      out << QStringLiteral("%1 | %2 | naplo %3 | %4 | jelleg %5 afatipus %6 | %7 | %8 | penznem %9/%10 | fizhat %11")
                 .arg(t("BIZONYLATSZAM"), t("MEGNEVEZES"),
                      g->FieldByName(QStringLiteral("NAPLO_ID")).AsInteger() == Naplo[1] ? QStringLiteral("vevo")
                                                                                          : QStringLiteral("mas"),
                      t("CS"), t("FSZJELLEG"), t("AFATIPUS"), t("NEV"), t("FIZMOD"), t("KONYVELPENZNEM_ID"))
                 .arg(t("BASEPENZNEM_ID"), g->FieldByName(QStringLiteral("SZ_FIZHAT")).IsNull()
                                               ? QStringLiteral("-")
                                               : g->FieldByName(QStringLiteral("SZ_FIZHAT")).AsDateTime().ToQDate().toString(Qt::ISODate));
      // Items come by event group key and then item key, so the golden text also fixes the order
      // in which the rows were numbered.
      zef::TzefDataSetPtr l = Controller->ExecSQLResult(
          QStringLiteral("select G.CSOP_MEGNEVEZES, G.ARFOLYAM_KONYVEL, G.ARFOLYAM_BASE, T.T_FKVSZ, T.K_FKVSZ, "
                         "T.AFAKULCS_ID, T.OSSZEG_KONYVEL, T.OSSZEG_BASE from KTETELGAZDESEMCSOPORTOK G join "
                         "KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID where "
                         "G.KONYVELESTETELCSOPORT_ID = :ID order by G.KTETELGAZDESEMCSOPORT_ID, T.KONYVELESTETEL_ID"),
          {QStringLiteral("ID")}, {g->FieldByName(QStringLiteral("KONYVELESTETELCSOPORT_ID")).Value()});
      for (l->First(); !l->Eof(); l->Next()) {
        auto u = [&](const char *F) {
          const zef::TzefField &f = l->FieldByName(QString::fromLatin1(F));
          return f.IsNull() ? QStringLiteral("-") : f.AsString().trimmed();
        };
        // Amounts are written with four decimals and a null as "-", so a missing exchange rate
        // cannot be mistaken for a rate of 0.0000.
        auto m = [&](const char *F) {
          const zef::TzefField &f = l->FieldByName(QString::fromLatin1(F));
          return f.IsNull() ? QStringLiteral("-") : QString::number(double(f.Value().AsCurrency().ToLongDouble()), 'f', 4);
        };
        out << QStringLiteral("  %1 | arf %2/%3 | T %4 K %5 | kulcs %6 | %7 / %8")
                   .arg(u("CSOP_MEGNEVEZES"), m("ARFOLYAM_KONYVEL"), m("ARFOLYAM_BASE"), u("T_FKVSZ"), u("K_FKVSZ"),
                        u("AFAKULCS_ID"), m("OSSZEG_KONYVEL"), m("OSSZEG_BASE"));
      }
    }
    return out.join(u'\n');
  }
};

TEST_F(NOIFeladasTest, OutgoingInvoicesArePostedAsGolden)
{
  noitest::TXmlInvoice a; // 27 % of 100, to partner 900
  a.Number = QStringLiteral("OUT-1");
  Add(a, TInvoiceDirection::idOutbound, "311", {{"911", "467", nullptr, nullptr}}, 900);
  // This second invoice is read from the same data as OUT-1, then renamed and marked as having no
  // data. It therefore has lines, and the flag alone must keep it out of the ledger.
  TOrvenaImportInvoice &none = Add(a, TInvoiceDirection::idOutbound, "311", {});
  none.InvoiceNumber = QStringLiteral("OUT-2");
  none.NoData = true;
  noitest::TXmlInvoice c; // a euro invoice to a new partner, two lines, one on its VAT account
  c.Number = QStringLiteral("OUT-3");
  c.Currency = QStringLiteral("EUR");
  c.Rate = QStringLiteral("390.5");
  c.PaymentMethod = QStringLiteral("CASH");
  c.CustomerTaxNumber = QStringLiteral("11112222");
  c.CustomerName = QStringLiteral("Új Vevő Kft");
  c.Lines = {noitest::TXmlLine{QStringLiteral("Szolgáltatás"), QStringLiteral("<vatPercentage>0.27</vatPercentage>"),
                               QStringLiteral("10"), QStringLiteral("2.7"), QStringLiteral("12.7")},
             noitest::TXmlLine{QStringLiteral("Díj"), QStringLiteral("<vatPercentage>0.27</vatPercentage>"),
                               QStringLiteral("20"), QStringLiteral("5.4"), QStringLiteral("25.4")}};
  // No partner is passed, so the customer has to be made from the name and tax number in the data.
  // On the second line the net account equals the payable account 467. Such a line posts its gross
  // in one item, 20 + 5.4 = 25.4 with key 14, and has no separate VAT item.
  Add(c, TInvoiceDirection::idOutbound, "311", {{"911", "467", nullptr, nullptr}, {"467", "467", nullptr, nullptr}});

  auto p = Posting(true);
  p->Execute();
  // The base amounts are whole numbers: 12.7 * 390.5 = 4959.35 becomes 4959 and 25.4 * 390.5 =
  // 9918.7 becomes 9919. The parts of the first line still add up, 3905 + 1054 = 4959, which the
  // balance check below relies on.
  const char *expected =
      "OUT-1 | Feladás NAV online számla (OUT-1) | naplo vevo | Előírás | jelleg 1 afatipus 1 | Vevő Kft. | Átutalás | "
      "penznem 1/1 | fizhat 2024-03-20\n"
      "  Áru | arf -/- | T 311 K - | kulcs - | 127.0000 / 127.0000\n"
      "  Áru | arf -/- | T - K 911 | kulcs 11 | 100.0000 / 100.0000\n"
      "  Áru | arf -/- | T - K 467 | kulcs 11 | 27.0000 / 27.0000\n"
      "OUT-3 | Feladás NAV online számla (OUT-3) | naplo vevo | Előírás | jelleg 1 afatipus 1 | Új Vevő Kft | Készpénz | "
      "penznem 2/1 | fizhat 2024-03-20\n"
      "  Szolgáltatás | arf 390.5000/1.0000 | T 311 K - | kulcs - | 12.7000 / 4959.0000\n"
      "  Szolgáltatás | arf 390.5000/1.0000 | T - K 911 | kulcs 11 | 10.0000 / 3905.0000\n"
      "  Szolgáltatás | arf 390.5000/1.0000 | T - K 467 | kulcs 11 | 2.7000 / 1054.0000\n"
      "  Díj | arf 390.5000/1.0000 | T 311 K - | kulcs - | 25.4000 / 9919.0000\n"
      "  Díj | arf 390.5000/1.0000 | T - K 467 | kulcs 14 | 25.4000 / 9919.0000";
  EXPECT_EQ(Ledger().toStdString(), std::string(expected));
  // The invoice without data ends in an error of its own, while those before and after it are
  // posted in the same run.
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("OUT-2")), TLogStatus::lsError);
  EXPECT_EQ(p->Log().InfoOf(QStringLiteral("OUT-2")), QStringLiteral("A NAV nem adta vissza a számla adatait!"));
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("OUT-1")), TLogStatus::lsProcessed);
  EXPECT_EQ(UnbalancedEntries(), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PARTNEREK where NEV = 'Új Vevő Kft'")), 1);

  // A second run finds both in the ledger; asked to post again, it posts them again.
  auto again = Posting(true);
  // This is a new posting object, so it can know of the earlier run only from the database. The
  // invoices are skipped with a warning, not an error, and the entry count stays at 2.
  again->Execute();
  EXPECT_EQ(again->Log().StatusOf(QStringLiteral("OUT-1")), TLogStatus::lsProcessedWarning);
  EXPECT_EQ(again->Log().InfoOf(QStringLiteral("OUT-3")),
            QStringLiteral("A számla nem került újra feladásra, mert megtalálható a könyvelésben!"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 2);
  again->UjraFelad = true;
  again->Execute();
  // Posting again adds entries beside the old ones: 2 + 2 = 4. The partner made in the first run
  // is found again, so there is still one.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 4);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PARTNEREK where NEV = 'Új Vevő Kft'")), 1);
}

TEST_F(NOIFeladasTest, IncomingInvoicesArePostedAsGolden)
{
  noitest::TXmlInvoice fad; // reverse charge, no rate named: the default 27 %
  fad.Number = QStringLiteral("IN-1");
  fad.SupplierTaxNumber = QStringLiteral("87654321");
  fad.SupplierName = QStringLiteral("Vevő Kft.");
  // The line carries no VAT amount, so the tax has to be computed from the net: 1000 * 0.27 = 270.
  fad.Lines[0] = noitest::TXmlLine{QStringLiteral("Építés"), QStringLiteral("<vatDomesticReverseCharge>true</vatDomesticReverseCharge>"),
                                   QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral("1000")};
  // All four accounts are needed here: 511 net, 467 payable, 466 reclaimable and 4791 as the
  // reverse account between the two VAT items.
  Add(fad, TInvoiceDirection::idInBound, "454", {{"511", "467", "466", "4791"}}, 900);
  noitest::TXmlInvoice plain; // 27 %, the payment method missing: the partner's
  plain.Number = QStringLiteral("IN-2");
  plain.PaymentMethod.clear();
  TOrvenaImportInvoice &b = Add(plain, TInvoiceDirection::idInBound, "454", {{"511", nullptr, "466", nullptr}}, 900);
  b.PaymentMethodInvalid = true;
  // The entry's key is the customer ID given to Add, 900, and it holds payment method 2. The
  // golden row shows this as Átutalás although the invoice itself names no method.
  List.KnowPartners()[900] = std::make_unique<TKnowPartner>(900, Variant::Null(), Variant::Null(), Variant::Null(),
                                                            Variant::Null(), Variant(2), QString());

  auto p = Posting(false);
  p->Execute();
  // The sides are the mirror of an outgoing invoice: gross on credit, net and reclaimable VAT on
  // debit. For IN-1 the supplier is owed only 1000. The 270 passes through 4791 once on credit and
  // once on debit, so that account ends at zero, and each side totals 1540.
  const char *expected =
      "IN-1 | Feladás NAV online számla (IN-1) | naplo mas | Előírás | jelleg 2 afatipus 4 | Vevő Kft. | Átutalás | "
      "penznem 1/1 | fizhat 2024-03-20\n"
      "  Építés | arf -/- | T - K 454 | kulcs - | 1000.0000 / 1000.0000\n"
      "  Építés | arf -/- | T 511 K - | kulcs 11 | 1000.0000 / 1000.0000\n"
      "  Építés | arf -/- | T 466 K 4791 | kulcs 11 | 270.0000 / 270.0000\n"
      "  Építés | arf -/- | T 4791 K 467 | kulcs 11 | 270.0000 / 270.0000\n"
      "IN-2 | Feladás NAV online számla (IN-2) | naplo mas | Előírás | jelleg 2 afatipus 1 | Vevő Kft. | Átutalás | "
      "penznem 1/1 | fizhat 2024-03-20\n"
      "  Áru | arf -/- | T - K 454 | kulcs - | 127.0000 / 127.0000\n"
      "  Áru | arf -/- | T 511 K - | kulcs 11 | 100.0000 / 100.0000\n"
      "  Áru | arf -/- | T 466 K - | kulcs 11 | 27.0000 / 27.0000";
  EXPECT_EQ(Ledger().toStdString(), std::string(expected));
  EXPECT_EQ(UnbalancedEntries(), 0);
}

TEST_F(NOIFeladasTest, GroupLinesArePostedOneEventGroupEach)
{
  noitest::TXmlInvoice x;
  x.Number = QStringLiteral("G-1");
  // The first line keeps the defaults, 100 net and 27 VAT, and shares its rate with the second.
  // The third is exempt and so cannot be merged with them.
  x.Lines = {noitest::TXmlLine(), noitest::TXmlLine{QStringLiteral("Másik"), QStringLiteral("<vatPercentage>0.27</vatPercentage>"),
                                                     QStringLiteral("200"), QStringLiteral("54"), QStringLiteral("254")},
             noitest::TXmlLine{QStringLiteral("Mentes"), QStringLiteral("<vatExemption><case>TAM</case><reason>t</reason></vatExemption>"),
                               QStringLiteral("50"), QStringLiteral("0"), QStringLiteral("50")}};
  TOrvenaImportInvoice &inv =
      Add(x, TInvoiceDirection::idOutbound, "311",
          {{"911", "467", nullptr, nullptr}, {"911", "467", nullptr, nullptr}, {"911", nullptr, nullptr, nullptr}}, 900);
  auto p = Posting(true);
  // The option has to be set before Execute, which then posts merged lines instead of single ones.
  p->OsszevontTetel = true;
  p->Execute();
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("G-1")), TLogStatus::lsProcessed) << p->Log().InfoOf(QStringLiteral("G-1")).toStdString();
  // The two 27 % lines make one group line; the exempt one its own.
  const std::vector<TCustomImportInvoiceLine *> groups = inv.GetLines(true);
  // The size is asserted, not just expected, because groups[0] is read below and would be out of
  // range in an empty list.
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KTETELGAZDESEMCSOPORTOK")), 2);
  // The event group with the lowest key must bear the first group line's description, so posting
  // follows the order of GetLines.
  EXPECT_EQ(Value(QStringLiteral("select first 1 CSOP_MEGNEVEZES from KTETELGAZDESEMCSOPORTOK order by "
                                 "KTETELGAZDESEMCSOPORT_ID").toUtf8().constData())
                .AsString(),
            groups[0]->LineDescription);
  // The merged net is one item, 100 + 200 = 300. The exempt 50 goes to the same account 911 but
  // stays an item of its own.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK where K_FKVSZ = '911' and OSSZEG_KONYVEL = 300")), 1);
  EXPECT_EQ(UnbalancedEntries(), 0);
}

TEST_F(NOIFeladasTest, AnInvoiceThatFailsHalfWayGoesWholeWithTheRowsItWouldHaveMade)
{
  noitest::TXmlInvoice x;
  x.CustomerTaxNumber = QStringLiteral("33334444");
  x.CustomerName = QStringLiteral("Bukott Kft");
  x.PaymentMethod = QStringLiteral("CARD"); // a payment method the firm does not have yet
  x.Number = QStringLiteral("F-1");
  // Add reads the data at once, so x can be given a new number and used again. Both invoices then
  // name the same new partner and the same new payment method.
  Add(x, TInvoiceDirection::idOutbound, "311", {{"911", "467", nullptr, nullptr}});
  x.Number = QStringLiteral("F-2");
  Add(x, TInvoiceDirection::idOutbound, "311", {{"911", "467", nullptr, nullptr}});
  // Counted before the run, so the later check does not depend on how many payment methods the
  // test database starts with.
  const int fizmodok = Int(QStringLiteral("select count(*) from FIZETESIMODOK"));

  auto p = Posting(true);
  int calls = 0;
  // The first invoice's VAT breakdown fails after its partner and payment method were made.
  p->AfaBontasLookup = [&calls](int, int, int, int, const QString &, const QString &) -> Variant {
    // Only the first call throws. F-1 has a single line and is hit by it, while F-2 and any later
    // run get the same null answer as from the stub in Posting.
    if (++calls == 1)
      ZEF_RAISE(zef::EZEFException, QStringLiteral("Bontás\r\nhiba\n!"));
    return Variant::Null();
  };
  p->Execute();
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("F-1")), TLogStatus::lsError);
  // The log keeps a message on one line: the CR LF pair and the lone LF of the exception text each
  // become one blank.
  EXPECT_EQ(p->Log().InfoOf(QStringLiteral("F-1")), QStringLiteral("Bontás hiba !"));
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("F-2")), TLogStatus::lsProcessed);
  // The second invoice made the partner and the payment method in its own block.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PARTNEREK where NEV = 'Bukott Kft'")), 1);
  // One more method than before: F-1 leaves none behind and F-2 adds its own.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from FIZETESIMODOK")), fizmodok + 1);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 1);
  EXPECT_EQ(Value("select BIZONYLATSZAM from KONYVELESEK").AsString(), QStringLiteral("F-2"));

  // The next run posts the first one.
  List.Items().erase(List.Items().begin() + 1);
  // F-2 has been taken off the list, so only F-1 is left to post. The same posting object sees
  // this through its pointer, and its lookup no longer throws because the call counter is past 1.
  p->Execute();
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("F-1")), TLogStatus::lsProcessed)
      << p->Log().InfoOf(QStringLiteral("F-1")).toStdString();
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 2);
  // F-1 now finds the partner that F-2 created and does not add a second one.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PARTNEREK where NEV = 'Bukott Kft'")), 1);
}

} // namespace
