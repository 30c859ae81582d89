// Account assignment of queried invoices: the type of a line, the rows each type
// produces, and which account stands for a role (cash journal, the partner's own, the
// posting journal, the settings, the built-in defaults, in that order).
#include "registers/registerstestdb.h"

#include "common/feladasconfig.h"
#include "onlineinvoice/queried/importinvoice.h"
#include "onlineinvoice/queried/kontirutils.h"
#include "onlineinvoice/queried/orvenaimportinvoice.h"
#include "zef/database/zefdatabasecontroller.h"

namespace {

using zef::Variant;
using F = TFKVSZType;
using C = TCurrencyType;
using A = TAfaSor;
using K = TKontirType;

// The invoice owns the new line after AddLine, so the returned reference is valid only while the
// invoice lives. ANet has to be a text that Currency::Parse accepts, because its result is
// dereferenced at once.
TImportInvoiceLine &Line(TImportInvoice &AInv, bool AAdvance = false, const char *ANet = "100")
{
  auto l = std::make_unique<TImportInvoiceLine>(&AInv);
  l->AdvanceIndicator = AAdvance;
  l->LineNetAmount = *zef::Currency::Parse(QString::fromLatin1(ANet));
  return *AInv.AddLine(std::move(l));
}

TEST(KontirUtils, PatternsOfEachType)
{
  // GetKontir returns one pattern per type, indexed by the enum value. The true argument asks for
  // the exempt variants, which have no separate VAT rows.
  const TKontir taxed = TKontirUtils::GetKontir(false), exempt = TKontirUtils::GetKontir(true);
  const std::vector<TKontirRecord> sale{TKontirRecord::Create(F::fkvVevo, F::fkvnull, C::ctBrutto, A::asNone),
                                        TKontirRecord::Create(F::fkvnull, F::fkvArbevetel, C::ctBrutto, A::asFizetendo)};
  EXPECT_EQ(exempt[size_t(K::ktErtekesites)], sale);
  // Row order counts, because vectors compare element by element. The two VAT rows meet in
  // fkvForditottAfa on opposite sides, so a VAT of 27 passes through that role and leaves zero on
  // it.
  const std::vector<TKontirRecord> eu{
      TKontirRecord::Create(F::fkvnull, F::fkvSzallito, C::ctBrutto, A::asNone),
      TKontirRecord::Create(F::fkvKoltseg, F::fkvnull, C::ctNetto, A::asFizetendo),
      TKontirRecord::Create(F::fkvVisszAfa, F::fkvForditottAfa, C::ctAfa, A::asVisszaigenylendo),
      TKontirRecord::Create(F::fkvForditottAfa, F::fkvFizAfa, C::ctAfa, A::asFizetendo)};
  EXPECT_EQ(taxed[size_t(K::ktEUBeszerzes)], eu);
  // The exempt purchase is the taxed one cut after its second row, so the supplier and cost rows
  // have to stay in front of the VAT rows.
  EXPECT_EQ(exempt[size_t(K::ktEUBeszerzes)], std::vector<TKontirRecord>(eu.begin(), eu.begin() + 2));
  // The same two VAT rows as in the EU purchase, but in reverse order: the payable one comes first
  // here.
  EXPECT_EQ(taxed[size_t(K::ktFADBeszerzes)][2], TKontirRecord::Create(F::fkvForditottAfa, F::fkvFizAfa, C::ctAfa, A::asFizetendo));
  EXPECT_EQ(taxed[size_t(K::ktFADBeszerzes)][3],
            TKontirRecord::Create(F::fkvVisszAfa, F::fkvForditottAfa, C::ctAfa, A::asVisszaigenylendo));
  // Every row has a role on one side at least, each pattern balances debit against credit rows.
  const std::array<size_t, KontirTypeCount> rows{3, 3, 2, 4, 3, 3, 3, 3, 2, 4}, rowsExempt{2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  // The row counts are matched to types by position, so inserting or reordering a TKontirType
  // value means changing both tables too.
  for (size_t t = 0; t < size_t(KontirTypeCount); ++t) {
    EXPECT_EQ(taxed[t].size(), rows[t]) << KontirTypeName(K(t)).toStdString();
    EXPECT_EQ(exempt[t].size(), rowsExempt[t]) << KontirTypeName(K(t)).toStdString();
    for (const TKontirRecord &r : taxed[t])
      EXPECT_TRUE(r.Tartozik != F::fkvnull || r.Kovetel != F::fkvnull);
  }
  EXPECT_EQ(KontirTypeName(K::ktFADBeszerzes), QStringLiteral("Fordított ÁFÁ-s beszerzés"));
}

TEST(KontirUtils, TypeOfALine)
{
  struct TCase
  {
    const char *What;
    TInvoiceDirection Dir;
    TInvoiceOperation Op;
    bool Advance;
    // The sign matters for advance lines: 100 is an advance being paid, -100 is one being settled
    // on the final invoice.
    const char *Net;
    bool Reverse, EU;
    K Expected;
  };
  const TInvoiceDirection out = TInvoiceDirection::idOutbound, in = TInvoiceDirection::idInBound;
  const TInvoiceOperation cr = TInvoiceOperation::ioCreate, mod = TInvoiceOperation::ioModify;
  // Advance lines are typed by direction and sign only on a created invoice. With ioModify the
  // same positive advance line falls through to the VAT kind, here reverse charge, and so becomes
  // ktFADErtekesites.
  const std::vector<TCase> cases = {
      {"advance invoice, advance line, out", out, cr, true, "100", false, false, K::ktKapottEloleg},
      {"advance invoice, advance line, in", in, cr, true, "100", false, false, K::ktFizetettEloleg},
      {"final invoice, advance line, out", out, cr, true, "-100", false, false, K::ktKapottElolegVissza},
      {"final invoice, advance line, in", in, cr, true, "-100", false, false, K::ktFizetettElolegVissza},
      {"advance line on a modifying invoice: by the VAT kind", out, mod, true, "100", true, false, K::ktFADErtekesites},
      {"reverse charge, in", in, cr, false, "100", true, false, K::ktFADBeszerzes},
      {"EU, out", out, cr, false, "100", false, true, K::ktEUErtekesites},
      {"EU, in", in, cr, false, "100", false, true, K::ktEUBeszerzes},
      {"ordinary, in", in, cr, false, "100", false, false, K::ktBeszerzes},
  };
  // Null journals, no database and no settings: finding the type uses only the invoice and its
  // line.
  TKontirUtils u(Variant::Null(), Variant::Null(), nullptr, nullptr);
  for (const TCase &c : cases) {
    TImportInvoice inv;
    inv.Direction = c.Dir;
    inv.InvoiceOperation = c.Op;
    // Both parties get a community number whatever the direction, so one setup serves the outgoing
    // and the incoming EU case.
    if (c.EU) {
      inv.Customer().EUTaxNumber = QStringLiteral("DE123456789");
      inv.Supplier().EUTaxNumber = QStringLiteral("HU12345678");
    }
    TImportInvoiceLine &l = Line(inv, c.Advance, c.Net);
    l.VatDomesticReverseCharge = c.Reverse;
    EXPECT_EQ(u.GetKontirType(inv, l), c.Expected) << c.What;
  }
  // A plain line on an advance invoice is typed by the VAT kind alone.
  TImportInvoice inv;
  // This first line exists only to make the invoice an advance one. The direction is left at its
  // default, and the expected ktErtekesites depends on that.
  Line(inv, true);
  TImportInvoiceLine &plain = Line(inv);
  EXPECT_EQ(u.GetKontirType(inv, plain), K::ktErtekesites);
}

class KontirAccountTest : public registerstest::RegistersDbTest
{
protected:
  // Handed out by reference through Utils, so a test can change the settings after its
  // TKontirUtils has been created.
  TFeladasConfig Cfg;
  void SetUp() override
  {
    // The base has to run first, since the insert below needs its Controller and FirmID.
    RegistersDbTest::SetUp();
    // Partner 900 gets a customer account but no supplier account, so one row serves both the case
    // where the partner's own account wins and the case where it is absent.
    Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, FKVSZ_VEVO) values (900, %1, "
                                       "'Vevő Kft.', '31101')")
                            .arg(FirmID));
    // The settings differ from the partner's 31101 and from the built-in 311 and 454, so the
    // returned number shows which source answered.
    Cfg.Partner->Vevo->Belfoldi->FkvszHUF = QStringLiteral("3111");
    Cfg.Partner->Szallito->Belfoldi->FkvszHUF = QStringLiteral("4541");
    Cfg.Termek->ExportErtekesites->FkvszSzolgaltatas = QStringLiteral("9132");
    Cfg.Termek->ExportErtekesites->FkvszTermek = QStringLiteral("9131");
  }
  TKontirUtils Utils(const Variant &AKP, const Variant &ANaplo)
  {
    // The lambda captures the fixture and returns a reference to Cfg, not a copy. The returned
    // object must therefore not outlive the test.
    return TKontirUtils(AKP, ANaplo, Controller.get(), [this]() -> const TFeladasConfig & { return Cfg; });
  }
};

TEST_F(KontirAccountTest, AccountOfARole)
{
  struct TCase
  {
    const char *What;
    Variant KP, Naplo;
    TPaymentMethod Pay;
    int Partner;
    F Role;
    // Null means that the account is not a fixed text but is worked out from the VAT settings in
    // the loop.
    const char *Expected;
  };
  const Variant kp(QStringLiteral("3811")), naplo(QStringLiteral("3842")), null = Variant::Null();
  const TPaymentMethod cash = TPaymentMethod::pmCash, transfer = TPaymentMethod::pmTransfer;
  // The rows peel off one source at a time. Role fkvSzallito of partner 900 gives 3811 with the
  // cash journal, 3842 with only the posting journal and 4541 with neither.
  const std::vector<TCase> cases = {
      {"cash invoice, cash journal: customer", kp, naplo, cash, 900, F::fkvVevo, "3811"},
      {"cash invoice, cash journal: supplier", kp, naplo, cash, 900, F::fkvSzallito, "3811"},
      {"partner's own account wins over the journal", null, naplo, cash, 900, F::fkvVevo, "31101"},
      {"no own supplier account: the journal", null, naplo, transfer, 900, F::fkvSzallito, "3842"},
      {"no own account, no journal: the settings", null, null, transfer, 900, F::fkvSzallito, "4541"},
      {"unknown partner: the settings", null, null, transfer, 4711, F::fkvVevo, "3111"},
      {"a non-partner role ignores the journals", kp, naplo, cash, 900, F::fkvFizAfa, nullptr},
  };
  for (const TCase &c : cases) {
    // A new object for each case, so that a partner remembered from one row cannot answer for the
    // next.
    TKontirUtils u = Utils(c.KP, c.Naplo);
    TOrvenaImportInvoice inv;
    inv.PaymentMethod = c.Pay;
    // The partner goes into CustomerID for the supplier role as well; the role alone selects which
    // of the partner's accounts is wanted.
    inv.CustomerID = c.Partner;
    const TImportInvoiceLine &l = Line(inv);
    const Variant r = u.GetFokonyviSzam(c.Role, inv, l);
    if (c.Expected)
      EXPECT_EQ(r.AsString(), QString::fromLatin1(c.Expected)) << c.What;
    else
      EXPECT_EQ(r.AsString(), Cfg.Afa->FkvszErtekesites.isEmpty() ? QStringLiteral("467") : Cfg.Afa->FkvszErtekesites)
          << c.What;
  }
  TKontirUtils u = Utils(Variant::Null(), Variant::Null());
  TOrvenaImportInvoice inv;
  inv.CustomerID = 4711;
  const TImportInvoiceLine &l = Line(inv);
  // An empty role gives a null Variant, not an empty text or a default account.
  EXPECT_TRUE(u.GetFokonyviSzam(F::fkvnull, inv, l).IsNull());
  // Empty settings: the built-in accounts.
  Cfg.Partner->Vevo->Belfoldi->FkvszHUF.clear();
  // Clearing the settings after u was created still takes effect, because the callback returns the
  // live Cfg.
  Cfg.Partner->Szallito->Belfoldi->FkvszHUF.clear();
  EXPECT_EQ(u.GetFokonyviSzam(F::fkvVevo, inv, l).AsString(), QStringLiteral("311"));
  EXPECT_EQ(u.GetFokonyviSzam(F::fkvSzallito, inv, l).AsString(), QStringLiteral("454"));
  // The customer and supplier lookups above share one read, so a missing partner has to be
  // remembered as missing instead of being queried again.
  EXPECT_EQ(u.PartnerReads(), 1) << "a partner without a row is read once";
}

TEST_F(KontirAccountTest, ExportServiceLineTakesTheServiceAccount)
{
  TKontirUtils u = Utils(Variant::Null(), Variant::Null());
  TOrvenaImportInvoice inv;
  TImportInvoiceLine &l = Line(inv);
  l.SetVatExemption(QStringLiteral("EAM"));
  inv.NOVersion = TNOIVersion::nv3;
  // Set again now that the version is nv3, so the export check works on a code assigned under that
  // schema.
  l.SetVatExemption(QStringLiteral("EAM"));
  // An assertion, because the accounts below mean nothing unless the invoice counts as export.
  ASSERT_TRUE(inv.IsExport());
  // With no nature given, the line takes the goods account 9131.
  EXPECT_EQ(u.GetFokonyviSzam(F::fkvArbevetel, inv, l).AsString(), QStringLiteral("9131"));
  // lniOther is booked like a service, so both values lead to 9132.
  for (const TLineNatureIndicator n : {TLineNatureIndicator::lniService, TLineNatureIndicator::lniOther}) {
    l.LineNatureIndicator = n;
    EXPECT_EQ(u.GetFokonyviSzam(F::fkvArbevetel, inv, l).AsString(), QStringLiteral("9132"));
  }
}

} // namespace
