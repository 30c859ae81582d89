// The petty-cash voucher of a cash invoice: the statement block's amounts, currencies and
// accounts, and the voucher made and closed by the invoice closing.
#include "invoicing/penztartestdb.h"
#include "registers/money/afakulcsok.h"

#include "invoicing/pettycash/penztarsql.h"
#include "zef/database/zeffiredacquery.h"

using invoicingtest::PenztarDbTest;
using zef::Currency;
using zef::Variant;

namespace {

// Supplies invoices written straight into the tables, so the voucher statement can be tested
// without running the invoice closing. The tests of the closing itself build their invoice through
// the module instead.
class PenztarSzamla : public PenztarDbTest
{
protected:
  // A closed invoice written directly: one line of the gross amount, paid in cash through
  // the desk.
  int AddSzamla(int AIrany, int APenznem, const char *AArfolyam, const char *ABrutto, int APenztar)
  {
    const int id = Value("select gen_id(GEN_SZAMLA_ID, 1) from RDB$DATABASE").AsInteger();
    // Partner 900, payment method 1 and a single date for issue, due and fulfilment are fixed;
    // direction, currency, rate and desk are what the cases vary.
    Controller->ExecSQL(
        QStringLiteral("insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, IRANY, SZAMLACSOPORT_ID, SZAMLATIPUS_ID, PENZNEM_ID, ARFOLYAM, "
                       "PARTNER_ID, PARTNERVALTOZAT_ID, PCIM_ID, PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, "
                       "SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, TELEPHELY_ID, PENZTAR_ID, SZAMLASZAM, USER_ID) values "
                       "(:ID, :CEG, :EV, :IRANY, 1, 1, :PN, :ARF, 900, 0, 900, 0, 1, :D, :D, :D, 1, 1, :TH, :P, 'SZ-1', 1)"),
        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("IRANY"), QStringLiteral("PN"),
         QStringLiteral("ARF"), QStringLiteral("D"), QStringLiteral("TH"), QStringLiteral("P")},
        {Variant(id), Variant(FirmID), Variant(Year), Variant(int16_t(AIrany)), Variant(APenznem),
         Variant(C(AArfolyam)), Variant(zef::TDateTime::FromQDate(QDate(Year, 6, 15))), Variant(TelephelyID),
         Variant(APenztar)});
    // Quantity 1 and tax 0 make unit price, net and gross the same amount, so the voucher's total
    // can be compared directly with the figure in the table.
    Controller->ExecSQL(QStringLiteral("insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, MEGNEVEZES, AFAKULCS_ID, "
                                       "FOGYAR, SZLA_AR, MENNYISEG, MEEGYS_ID, NETTO, AFA, BRUTTO) values "
                                       "(gen_id(GEN_SZAMLATETEL_ID, 1), :ID, 'Áru', 9, :B, :B, 1, 1, :B, 0, :B)"),
                        {QStringLiteral("ID"), QStringLiteral("B")}, {Variant(id), Variant(C(ABrutto))});
    return id;
  }
};

// Runs the stored statement block once per row and compares the voucher, its accounting line and
// its link to the invoice with the row. The block only makes the voucher; closing is a separate
// step.
TEST_F(PenztarSzamla, StatementBlockAmountsCurrenciesAndAccounts)
{
  // The last case needs a foreign currency, so the currencies must exist before its invoice is
  // written.
  AddCurrencies();
  // One desk carries its own ledger account and the other has none, which is what separates the
  // first row from the rest.
  const int sajatSzamlas = AddPenztar(QStringLiteral("01"), 1, "0", false, QStringLiteral("3811"));
  const int szamlaNelkul = AddPenztar(QStringLiteral("02"));
  struct Case {
    int irany, penznem; const char *arf, *brutto; int penztar; const char *cfgPenztar, *vevo, *szallito;
    // The voucher's direction is the opposite of the invoice's: an outgoing invoice is -1 and
    // brings a receipt, 1; an incoming one is 1 and brings a payment, -1. The accounts t and k are
    // compared with T_FKVSZ and K_FKVSZ.
    int hpIrany; const char *konyvel, *base, *kiegy, *t, *k; const char *why;
  };
  // The cash account is the desk's own, else the configured one, else 381; the partner's side
  // falls back to 311 for a customer and 454 for a supplier. A receipt has cash in t, a payment
  // has it in k. In the last row 100 EUR at 400 become 40 000 in the booking and base amounts,
  // while the settled amount stays 100.
  const Case cases[] = {
      {-1, 1, "1", "12700", sajatSzamlas, "", "", "", 1, "12700", "12700", "12700", "3811", "311",
       "outgoing HUF: a receipt, the desk's own account, the default customer account"},
      {-1, 1, "1", "12700", szamlaNelkul, "3812", "3111", "", 1, "12700", "12700", "12700", "3812", "3111",
       "the configured cash and customer accounts"},
      {-1, 1, "1", "12700", szamlaNelkul, "", "", "", 1, "12700", "12700", "12700", "381", "311",
       "nothing configured: 381 and 311"},
      {1, 2, "400", "100", szamlaNelkul, "", "", "", -1, "40000", "40000", "100", "454", "381",
       "incoming EUR from a forint desk: a payment converted at the invoice rate"},
  };
  for (const Case &c : cases) {
    const int szamla = AddSzamla(c.irany, c.penznem, c.arf, c.brutto, c.penztar);
    // The block is looked up by its name and returns the key of the voucher it made. The account
    // settings are passed in as parameters, so the cases need not touch the configuration.
    const Variant id = TPenztarSQL::Value(
        Controller.get(), nullptr, QStringLiteral("Penztarbizonylat\\makepenztarbizonylat"),
        QStringLiteral("OUT_PENZTARBIZONYLAT_ID"),
        {QStringLiteral("SZAMLA_ID"), QStringLiteral("UZLETIEV_ID"), QStringLiteral("FKVSZ_PENZTAR"),
         QStringLiteral("FKVSZ_VEVO"), QStringLiteral("FKVSZ_SZALLITO")},
        {Variant(szamla), Variant(UzletievID), Variant(QString::fromLatin1(c.cfgPenztar)),
         Variant(QString::fromLatin1(c.vevo)), Variant(QString::fromLatin1(c.szallito))});
    // The key goes into the queries below, so a null must stop the test here.
    ASSERT_FALSE(id.IsNull()) << c.why;
    const QString w = QStringLiteral(" from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = %1").arg(id.AsInteger());
    EXPECT_EQ(Int(QStringLiteral("select IRANY") + w), c.hpIrany) << c.why;
    EXPECT_EQ(Money(QStringLiteral("select OSSZEG_KONYVEL") + w), C(c.konyvel)) << c.why;
    // The rounded amount equals the booked one in these rows because 12 700 and 40 000 need no
    // rounding.
    EXPECT_EQ(Money(QStringLiteral("select OSSZEG_KEREKITVE") + w), C(c.konyvel)) << c.why;
    EXPECT_EQ(Money(QStringLiteral("select OSSZEG_BASE") + w), C(c.base)) << c.why;
    EXPECT_EQ(Money(QStringLiteral("select OSSZEG_KIEGY") + w), C(c.kiegy)) << c.why;
    // The voucher is booked in the desk's forint even for the euro invoice; only the settling
    // currency follows the invoice.
    EXPECT_EQ(Int(QStringLiteral("select KONYVELPENZNEM_ID") + w), 1) << c.why;
    EXPECT_EQ(Int(QStringLiteral("select KIEGYPENZNEM_ID") + w), c.penznem) << c.why;
    // The voucher has to be left open and marked as made from an invoice, with the invoice's
    // partner copied into it.
    EXPECT_EQ(Int(QStringLiteral("select count(*)") + w + QStringLiteral(" and INFROM = 1 and LEZARVA = 0 and "
                                                                          "TIPUS = 2 and T_PARTNER_ID = 900")),
              1)
        << c.why;
    const QString l = QStringLiteral(" from PENZTARBIZONYLATTETELEK where PENZTARBIZONYLAT_ID = %1").arg(id.AsInteger());
    EXPECT_EQ(Value(("select T_FKVSZ" + l).toUtf8().constData()).AsString(), QString::fromLatin1(c.t)) << c.why;
    EXPECT_EQ(Value(("select K_FKVSZ" + l).toUtf8().constData()).AsString(), QString::fromLatin1(c.k)) << c.why;
    EXPECT_EQ(Money(QStringLiteral("select OSSZEG_KIEGY") + l), C(c.kiegy)) << c.why;
    // The item group carries the invoice key and no economic event. The closing test finds an
    // invoice's voucher through this same link.
    EXPECT_EQ(Int(QStringLiteral("select count(*) from HPTETELGAZDESEMCSOPORTOK where PENZTARBIZONYLAT_ID = %1 and "
                                 "SZAMLA_ID = %2 and GAZDASAGIESEMENY_ID is null")
                      .arg(id.AsInteger())
                      .arg(szamla)),
              1)
        << c.why;
  }
}

// Follows one cash invoice through the module: closing the invoice must make the voucher, number
// it, close it and move the desk's balance, without a further call.
TEST_F(PenztarSzamla, ClosingACashInvoiceMakesAndClosesItsVoucher)
{
  const int penztar = AddPenztar(QStringLiteral("01"), 1, "1000");
  // A customer account unlike the default 311, set before the closing, so that the check of
  // K_FKVSZ below shows the configured account reached the voucher.
  TFeladasConfigCache::Instance().Get(UzletievID).Partner->Vevo->Belfoldi->FkvszHUF = QStringLiteral("3112");
  std::unique_ptr<Tdm_SZAMLA> m = Module();
  NewInvoice(*m);
  // 10 000 net with 27% tax makes 12 700 gross, the amount expected on the voucher.
  AddLine(*m, "10000", "0", "1", AfaKulcs::Afa27);
  // The header goes back into edit mode to take the payment method and the desk. Both have to be
  // posted before the closing, which decides from them whether and where a voucher is made.
  m->uds_Szamla()->Edit();
  Field(*m, "FIZMOD_ID").SetAsInteger(1);
  Field(*m, "PENZTAR_ID").SetAsInteger(penztar);
  m->PostSzamla(true, false);
  QStringList events;
  m->SendEvent = [&](const QString &AName) { events << AName; };
  QString info, message;
  const TSzamlaCloseResult r = m->SzamlaLezar(info, message, nullptr);
  EXPECT_TRUE(r == TSzamlaCloseResult::scrSuccess || r == TSzamlaCloseResult::scrSuccessWarning) << message.toStdString();
  const int szamla = Field(*m, "SZAMLA_ID").AsInteger();
  // The voucher is reached from the invoice through its item group. The count of exactly 1 is
  // asserted first, because the single-value queries after it rely on one row.
  const QString w = QStringLiteral(" from PENZTARBIZONYLATOK B join HPTETELGAZDESEMCSOPORTOK H on "
                                   "H.PENZTARBIZONYLAT_ID = B.PENZTARBIZONYLAT_ID where H.SZAMLA_ID = %1")
                        .arg(szamla);
  ASSERT_EQ(Int(QStringLiteral("select count(*)") + w), 1);
  EXPECT_EQ(Int(QStringLiteral("select B.LEZARVA") + w), 1);
  EXPECT_EQ(Value(("select B.BIZONYLATSZAM" + w).toUtf8().constData()).AsString(), QStringLiteral("B-01-00001/%1").arg(Year));
  EXPECT_EQ(Money(QStringLiteral("select B.OSSZEG_KEREKITVE") + w), C("12700"));
  EXPECT_EQ(Money(QStringLiteral("select B.NYITOEGYENLEG") + w), C("1000"));
  // Opening 1 000 plus the receipt of 12 700. The voucher itself keeps the 1 000 as the balance
  // before it.
  EXPECT_EQ(Egyenleg(penztar), C("13700"));
  EXPECT_EQ(Value(("select K_FKVSZ from PENZTARBIZONYLATTETELEK L where L.HPTETELGAZDESEMCSOPORT_ID = (select H.HPTETELGAZDESEMCSOPORT_ID" +
                   w + ")")
                      .toUtf8()
                      .constData())
                .AsString(),
            QStringLiteral("3112"));
  EXPECT_TRUE(events.contains(QStringLiteral("PENZTARBIZONYLATOK")));
  EXPECT_TRUE(HpPrintJobs.isEmpty()); // the firm does not print vouchers at once
  // Jobs for the invoice itself may be in the list; what must not appear is the voucher's report.
  // Taking the first name with value(0) also copes with a job that has no reports.
  for (const TSzamlaPrintJob &j : PrintJobs)
    EXPECT_NE(j.Reports.value(0), QStringLiteral("HP_PENZTARBIZONYLAT"));
}

TEST_F(PenztarSzamla, PrintedAtOnceWithTheCallersPrinter)
{
  const int penztar = AddPenztar(QStringLiteral("01"));
  // This switch makes the closing print the voucher straight away; the preceding test runs without
  // it and expects no voucher job.
  TFirmConfig::Instance().PettyCashConfig().AzonnaliPenztarBizonylatNyomtatas = true;
  std::unique_ptr<Tdm_SZAMLA> m = Module();
  // With the invoice's own printing hook removed, the one job expected in the list is the
  // voucher's.
  m->Print = nullptr;
  NewInvoice(*m);
  AddLine(*m, "1000", "0", "1", AfaKulcs::Afa27);
  m->uds_Szamla()->Edit();
  Field(*m, "FIZMOD_ID").SetAsInteger(1);
  Field(*m, "PENZTAR_ID").SetAsInteger(penztar);
  m->PostSzamla(true, false);
  // The 2 is the number of copies and must arrive in the report as IN_PLD, next to the printer's
  // name.
  TPrinterParams printer{QStringLiteral("Pénztár nyomtató"), 2};
  QString info, message;
  m->SzamlaLezar(info, message, &printer);
  ASSERT_EQ(PrintJobs.size(), 1);
  const TSzamlaPrintJob &j = PrintJobs[0];
  EXPECT_EQ(j.Reports, QStringList{QStringLiteral("HP_PENZTARBIZONYLAT")});
  EXPECT_EQ(j.Caption, QStringLiteral("B-01-00001/%1").arg(Year));
  EXPECT_EQ(j.Printer, QStringLiteral("Pénztár nyomtató"));
  EXPECT_EQ(j.Value(QStringLiteral("IN_PLD")).AsInteger(), 2);
  EXPECT_EQ(j.Mode, zef::report::TReportMode::rmPrint);
  EXPECT_EQ(j.Value(QStringLiteral("IN_FKVSZ_NYERESEG")).AsString(), QStringLiteral("969"));
}

// Making and closing the voucher are two steps with separate outcomes: when the closing meets a
// lock, the voucher already made has to survive and the caller has to be told.
TEST_F(PenztarSzamla, BusyClosingLeavesTheVoucherOpenAndSaysSo)
{
  const int penztar = AddPenztar(QStringLiteral("01"));
  std::unique_ptr<Tdm_SZAMLA> m = Module();
  const int szamla = AddSzamla(-1, 1, "1", "5000", penztar);
  // The module is opened after the invoice has been inserted, so that Locate can find the row.
  m->Open();
  ASSERT_TRUE(m->uds_Szamla()->Locate(QStringLiteral("SZAMLA_ID"), Variant(szamla)));
  // Throwing from this hook simulates a lock conflict during the closing without a second
  // connection. The code is set on the exception because a busy database has to be told from other
  // failures to get the message below.
  m->SendOuterEvent = [](zef::TzefTransaction *) {
    zef::EzefFirebirdException e(QStringLiteral("lock time-out"));
    e.Codes = {335544510};
    throw e;
  };
  QString message;
  EXPECT_FALSE(m->MakePenztarbizonylat(szamla, message, nullptr));
  EXPECT_EQ(message, QStringLiteral("A pénztárbizonylatot nem lehet lezárni, mert a rendszer foglalt! Kérem próbálja "
                                    "meg újra!"));
  // The failed closing does not undo the making: one open voucher marked as coming from an invoice
  // remains.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARBIZONYLATOK where LEZARVA = 0 and INFROM = 1")), 1);
  // An open voucher does not count in the desk's balance, so it is still zero.
  EXPECT_EQ(Egyenleg(penztar), Currency());
}

} // namespace
