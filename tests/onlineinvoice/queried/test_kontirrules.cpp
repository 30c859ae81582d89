// The account assignment of queried invoices on the embedded database: where each row
// of the assignment types lands, the non-VAT rewrite, the precedence of partner, scheme
// and default, where an entered value came from, the partner parameters written to the
// register and the schemes applied again.
#include "noiinvoicexml.h"
#include "registers/registerstestdb.h"

#include "common/feladasconfig.h"
#include "onlineinvoice/noixmldocument.h"
#include "onlineinvoice/queried/custominvoicereader.h"
#include "onlineinvoice/queried/kontirrules.h"
#include "zef/database/zefdatabasecontroller.h"

namespace {

using zef::Variant;
using S = TAccNumSource;

// Schemes of a table: the longest text that occurs in the description, of equal lengths
// the alphabetically first.
class TTableSemak : public INoiSemaSource
{
public:
  // Open to the tests, which change it between calls to stand for edited or deleted schemes.
  std::vector<TNoiSema> Rows;
  int Reloads = 0;
  std::optional<TNoiSema> Find(const QString &ADescription) override
  {
    // Sorts a copy on each call, so Rows keeps its order and a change to it counts at once.
    // Upper-casing both sides makes the match independent of case. No match gives nullopt, which
    // leaves a line to the partner or the default.
    std::vector<TNoiSema> sorted = Rows;
    std::sort(sorted.begin(), sorted.end(), [](const TNoiSema &A, const TNoiSema &B) {
      return A.Szoveg.size() != B.Szoveg.size() ? A.Szoveg.size() > B.Szoveg.size() : A.Szoveg < B.Szoveg;
    });
    for (const TNoiSema &s : sorted)
      if (ADescription.toUpper().contains(s.Szoveg.toUpper()))
        return s;
    return std::nullopt;
  }
  // There is nothing to load, as Find reads Rows directly. The counter shows that the rules asked
  // for fresh schemes.
  void Reload() override { ++Reloads; }
};

// Builds a scheme with a net account in Fkvsz[0] and, if AVissza is given, an input VAT account in
// Fkvsz[2]. The indexes are the line account columns used throughout: 0 net, 1 payable, 2
// reclaimable, 3 reverse. A column left out here does not override the default.
TNoiSema Sema(int AID, const char *AText, const char *ANet, const char *AVissza = nullptr)
{
  TNoiSema s;
  s.NoiKnowItemID = Variant(AID);
  s.Szoveg = QString::fromUtf8(AText);
  s.Fkvsz[0] = Variant(QString::fromLatin1(ANet));
  if (AVissza)
    s.Fkvsz[2] = Variant(QString::fromLatin1(AVissza));
  return s;
}

// Shows a null account as "-", so an expected row of accounts can be written as one string without
// gaps.
QString T(const Variant &V) { return V.IsNull() ? QStringLiteral("-") : V.AsString(); }

class KontirRulesTest : public registerstest::RegistersDbTest
{
protected:
  TFeladasConfig Cfg;
  TOrvenaImportInvoiceList List;
  TTableSemak Semak;
  // The kind of VAT payment handed to the rules. It is read through a callback when needed, so a
  // test can change it without a new fixture.
  Variant AfaFizmod = Variant(1);

  void SetUp() override
  {
    // The base has to be set up first, since the insert uses its Controller and FirmID. Partner
    // 900 must exist in the table, because the partner parameters are written to its row.
    RegistersDbTest::SetUp();
    Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (900, %1, 'Szállító Kft.')")
                            .arg(FirmID));
    // Cleared so that a true value seen later comes from a write of the test itself.
    PartnerParamsChanged = false;
  }

  // Builds an invoice from XML with the real reader, so the rules get the same data as in use, and
  // hands it to List. The returned reference points into the list and ends with
  // List.Items().clear(). Partner 900 is the one with a register row; tests pass 4711 for a
  // partner without known parameters.
  TOrvenaImportInvoice &Add(const noitest::TXmlInvoice &AX, TInvoiceDirection ADir, int APartner = 900)
  {
    auto inv = std::make_unique<TOrvenaImportInvoice>(&List);
    inv->Direction = ADir;
    TNOIXMLDocument doc(nullptr);
    doc.LoadFromXML(noitest::InvoiceXml(AX));
    std::vector<TNOIErrorRecord> errors;
    EXPECT_TRUE(NOIReadImportInvoice(*inv, doc, errors));
    inv->CustomerID = APartner;
    return *List.Add(std::move(inv));
  }
  // Sets the supplier account and the cost account of partner 900 in memory only, replacing an
  // earlier entry. A null pointer means that the partner has no such account. The database row is
  // not touched.
  void Know(const char *ASzallito, const char *AKoltseg)
  {
    auto v = [](const char *A) { return A ? Variant(QString::fromLatin1(A)) : Variant::Null(); };
    List.KnowPartners()[900] =
        std::make_unique<TKnowPartner>(900, Variant::Null(), v(ASzallito), v(AKoltseg), Variant::Null(), QString());
  }
  // AKP is the account of the cash journal and ANaplo that of the journal; null means there is
  // none. The lambda returns Cfg by reference through this, so the result must not outlive the
  // fixture.
  std::unique_ptr<TKontirUtils> Utils(const Variant &AKP = Variant::Null(), const Variant &ANaplo = Variant::Null())
  {
    return std::make_unique<TKontirUtils>(AKP, ANaplo, Controller.get(),
                                          [this]() -> const TFeladasConfig & { return Cfg; });
  }
  // Joins the list, the scheme table and the writer that stores partner parameters in the test
  // database. AUtils is passed by reference, and the callers keep it alive next to the rules.
  std::unique_ptr<TKontirRules> Rules(TKontirUtils &AUtils)
  {
    auto r = std::make_unique<TKontirRules>(List, AUtils, &Semak, NOIPartnerParamWriter(Controller.get()));
    r->FirmAfaFizmod = [this] { return AfaFizmod; };
    return r;
  }
  // Joins the accounts of one line in a fixed order: gross, net, payable, reclaimable and reverse
  // VAT. "454 511 - 466 -" is a purchase with input VAT and no other VAT account. The gross
  // account belongs to the invoice and is the same for each of its lines.
  QString Accounts(const TOrvenaImportInvoice &AInv, size_t ALine = 0)
  {
    const TImportInvoiceLine &l = *AInv.Lines()[ALine];
    return QStringList{T(AInv.GrossAccountNumber), T(l.LineNetAccountNumber), T(l.LineVatAccountNumberPayable),
                       T(l.LineVatAccountNumberReclaimable), T(l.LineVatAccountNumberReverse)}
        .join(u' ');
  }
  // Reads the column back from the table, so it shows what was really stored and not the copy in
  // KnowPartners. Trimming keeps padding out of the comparison.
  QString Column(const char *AColumn)
  {
    const Variant v = Value(QStringLiteral("select %1 from PARTNEREK where PARTNER_ID = 900").arg(QLatin1String(AColumn)).toUtf8().constData());
    return v.IsNull() ? QStringLiteral("-") : v.AsString().trimmed();
  }
};

// Partner 4711 has no parameters and the scheme table is empty, so only the default assignment is
// at work. Sales get at most a payable VAT account; reverse-charge and EU purchases fill all three
// VAT columns, because the buyer accounts for the tax itself.
TEST_F(KontirRulesTest, WhereTheRowsOfEachTypeLand)
{
  const TInvoiceDirection out = TInvoiceDirection::idOutbound, in = TInvoiceDirection::idInBound;
  struct TCase
  {
    const char *What;
    TInvoiceDirection Dir;
    const char *Rate, *Vat;
    bool EU;
    const char *Expected; // gross, net, payable, reclaimable, reverse
  };
  const std::vector<TCase> cases = {
      {"sale at 27 %", out, "<vatPercentage>0.27</vatPercentage>", "27", false, "311 911 467 - -"},
      {"exempt sale", out, "<vatExemption><case>AAM</case><reason>a</reason></vatExemption>", "0", false, "311 911 - - -"},
      {"reverse-charge sale", out, "<vatDomesticReverseCharge>true</vatDomesticReverseCharge>", "0", false,
       "311 911 - - -"},
      {"purchase at 27 %", in, "<vatPercentage>0.27</vatPercentage>", "27", false, "454 511 - 466 -"},
      {"exempt purchase", in, "<vatExemption><case>TAM</case><reason>t</reason></vatExemption>", "0", false,
       "454 511 - - -"},
      {"reverse-charge purchase", in, "<vatDomesticReverseCharge>true</vatDomesticReverseCharge>", "0", false,
       "454 511 467 466 368"},
      {"EU purchase", in, "<vatOutOfScope><case>EUFAD37</case><reason>e</reason></vatOutOfScope>", "0", true,
       "454 511 467 466 368"},
      {"EU sale", out, "<vatExemption><case>KBAET</case><reason>e</reason></vatExemption>", "0", true, "311 911 - - -"},
  };
  auto u = Utils();
  for (const TCase &c : cases) {
    // Destroys the invoice of the previous case, so the counts and accounts below belong to the
    // new one alone.
    List.Items().clear();
    noitest::TXmlInvoice x;
    x.Lines[0].Rate = QString::fromLatin1(c.Rate);
    x.Lines[0].Vat = QString::fromLatin1(c.Vat);
    // The net amount stays 100, so the gross is 127 at 27 % and 100 where no VAT is charged.
    x.Lines[0].Gross = QString::number(100 + QString::fromLatin1(c.Vat).toInt());
    if (c.EU) {
      x.SupplierEU = QStringLiteral("DE123456789");
      x.CustomerEU = QStringLiteral("HU87654321");
    }
    TOrvenaImportInvoice &inv = Add(x, c.Dir, 4711);
    // The list's kind has to agree with the direction of its invoices, and it has to be set before
    // Prepare assigns the accounts.
    List.VevoSzamlak = c.Dir == out;
    auto r = Rules(*u);
    r->Prepare();
    EXPECT_EQ(Accounts(inv).toStdString(), std::string(c.Expected)) << c.What;
    ASSERT_EQ(inv.ExtLines().size(), 1u);
    const TImportInvoiceExtLine &e = *inv.ExtLines().begin()->second;
    // All four columns report the default as source, also those without an account. There the
    // stored default and the line's account are both null.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(e.GetAccNumSources(i), S::accDefault) << c.What;
      EXPECT_EQ(T(e.GetAccNumValuesDefault(i)), T(inv.Lines()[0]->AccountNumber(i))) << c.What;
    }
  }
}

TEST_F(KontirRulesTest, AFirmWithoutVatRewritesItsPurchasesAsExempt)
{
  // The first invoice has an ordinary 27 % line and a second-hand margin scheme line; the other
  // one is under domestic reverse charge. Only the ordinary line is to be rewritten.
  noitest::TXmlInvoice x;
  x.Lines = {noitest::TXmlLine(),
             noitest::TXmlLine{QStringLiteral("Használt autó"), QStringLiteral("<marginSchemeIndicator>SECOND_HAND</marginSchemeIndicator>"),
                               QStringLiteral("500"), QStringLiteral("0"), QStringLiteral("500")}};
  TOrvenaImportInvoice &inv = Add(x, TInvoiceDirection::idInBound);
  noitest::TXmlInvoice fad;
  fad.Lines[0] = noitest::TXmlLine{QStringLiteral("Építés"), QStringLiteral("<vatDomesticReverseCharge>true</vatDomesticReverseCharge>"),
                                   QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral("1000")};
  TOrvenaImportInvoice &kept = Add(fad, TInvoiceDirection::idInBound);
  // Both kinds run on the same invoices, so the second pass meets lines that the first has already
  // rewritten. It has to replace the exemption by the out-of-scope case and not leave both set.
  for (const int mode : {5, 4}) {
    AfaFizmod = Variant(mode);
    auto u = Utils();
    auto r = Rules(*u);
    r->AssignInvoice(inv);
    r->AssignInvoice(kept);
    const TImportInvoiceLine &l = *inv.Lines()[0];
    EXPECT_EQ(l.VatPercentage, 0);
    EXPECT_EQ(l.LineVatAmount, zef::Currency());
    // The VAT that cannot be reclaimed becomes part of the cost: 100 + 27 = 127. In the second
    // pass the VAT is already zero, so the net stays at 127 and does not grow again.
    EXPECT_EQ(l.LineNetAmount, zef::Currency(127));
    if (mode == 5) {
      EXPECT_EQ(l.VatExemption_Case(), TVatExemption::veAAM);
      EXPECT_EQ(l.VatOutofScope_Case(), TVatOutOfScope::vosNONE);
    } else {
      // Kind 4 is out of scope, not an exemption.
      EXPECT_EQ(l.VatOutofScope_Case(), TVatOutOfScope::vosATK);
      EXPECT_EQ(l.VatExemption_Case(), TVatExemption::veNONE);
    }
    EXPECT_EQ(T(l.LineVatAccountNumberReclaimable), QStringLiteral("-")) << "no VAT left to reclaim";
    EXPECT_EQ(inv.Lines()[1]->MarginSchemeIndicator, TMarginSchemeIndicator::miSecondHand);
    EXPECT_TRUE(kept.Lines()[0]->VatDomesticReverseCharge) << "a reverse-charge invoice keeps its VAT data";
  }
}

TEST_F(KontirRulesTest, PrecedenceOfPartnerSchemeAndDefault)
{
  Know("4549", "5299");
  noitest::TXmlInvoice x;
  x.Lines = {noitest::TXmlLine{QStringLiteral("Irodaszer papír"), QStringLiteral("<vatPercentage>0.27</vatPercentage>"),
                               QStringLiteral("100"), QStringLiteral("27"), QStringLiteral("127")},
             noitest::TXmlLine{QStringLiteral("Posta"), QStringLiteral("<vatExemption><case>TAM</case><reason>t</reason></vatExemption>"),
                               QStringLiteral("50"), QStringLiteral("0"), QStringLiteral("50")},
             noitest::TXmlLine{QStringLiteral("Egyéb"), QStringLiteral("<vatPercentage>0.27</vatPercentage>"),
                               QStringLiteral("10"), QStringLiteral("2.7"), QStringLiteral("12.7")}};
  TOrvenaImportInvoice &inv = Add(x, TInvoiceDirection::idInBound);
  // Changes only the description x. The first invoice has already been read from it and stays a
  // non-cash invoice, while the next one is paid in cash.
  x.PaymentMethod = QStringLiteral("CASH");
  TOrvenaImportInvoice &cash = Add(x, TInvoiceDirection::idInBound);
  // "papír" and "irodaszer" both match the first line: the longer text wins; the second
  // scheme's input-VAT account reaches only a line the default gave one.
  Semak.Rows = {Sema(1, "papír", "5111"), Sema(2, "irodaszer", "5112", "4661"), Sema(3, "posta", "5113", "4662")};

  {
    auto u = Utils();
    auto r = Rules(*u);
    r->Prepare();
    // The scheme gives net and input VAT, and the partner only the gross account: its cost account
    // 5299 loses to the scheme's 5112.
    EXPECT_EQ(Accounts(inv, 0), QStringLiteral("4549 5112 - 4661 -"));
    EXPECT_EQ(inv.GrossAccNumSource, S::accPartner) << "no journal account: the partner's";
    // The default is kept beside the account in use, so the invoice can go back to it when the
    // partner's account is removed.
    EXPECT_EQ(T(inv.BaseGrossAccountNumber), QStringLiteral("454"));
    EXPECT_EQ(Accounts(inv, 1), QStringLiteral("4549 5113 - - -")) << "no input VAT on an exempt line";
    EXPECT_EQ(Accounts(inv, 2), QStringLiteral("4549 5299 - 466 -")) << "no scheme: the partner's cost account";
    const TImportInvoiceExtLine &e0 = inv.ExtLine(inv.Lines()[0].get());
    EXPECT_EQ(e0.GetAccNumSources(0), S::accSchema);
    EXPECT_EQ(e0.GetAccNumSources(2), S::accSchema);
    // The default of the column survives the scheme's 4661 and is what the line returns to when a
    // scheme no longer names a VAT account.
    EXPECT_EQ(T(e0.GetAccNumValuesDefault(2)), QStringLiteral("466"));
    EXPECT_EQ(e0.Schema, QStringLiteral("irodaszer"));
    EXPECT_EQ(inv.ExtLine(inv.Lines()[2].get()).GetAccNumSources(0), S::accPartner);
  }
  {
    // The journal has an account of its own: the default stays.
    auto u = Utils(Variant::Null(), Variant(QStringLiteral("3842")));
    auto r = Rules(*u);
    // Prepare works on the invoices the first block has already assigned and starts over: the
    // partner's 4549 does not survive as if it had been entered.
    r->Prepare();
    EXPECT_EQ(T(inv.GrossAccountNumber), QStringLiteral("3842"));
    EXPECT_EQ(inv.GrossAccNumSource, S::accDefault);
    // Where the gross account comes from the journal it is locked; the partner's account, as in
    // the next block, is not.
    EXPECT_TRUE(r->IsGrossLocked(inv));
  }
  {
    // A cash invoice while a cash journal with its account is used keeps the default.
    auto u = Utils(Variant(QStringLiteral("3811")));
    auto r = Rules(*u);
    r->Prepare();
    // The partner's 4549 would apply to this invoice too, but the cash account comes first.
    EXPECT_EQ(T(cash.GrossAccountNumber), QStringLiteral("3811"));
    EXPECT_EQ(cash.GrossAccNumSource, S::accDefault);
    EXPECT_TRUE(r->IsGrossLocked(cash));
    // The cash journal concerns cash invoices only, so the transfer invoice of the same partner
    // still gets the partner's account.
    EXPECT_EQ(inv.GrossAccNumSource, S::accPartner);
    EXPECT_FALSE(r->IsGrossLocked(inv));
    // Transfer to cash: the cash journal's account.
    EXPECT_TRUE(r->SetPaymentMethod(inv, QStringLiteral("CASH")));
    EXPECT_EQ(T(inv.GrossAccountNumber), QStringLiteral("3811"));
    // A blank code is refused and reported with false. The later change back to TRANSFER assigns
    // the gross account anew and finds the partner's 4549 again.
    EXPECT_FALSE(r->SetPaymentMethod(inv, QStringLiteral("  ")));
    EXPECT_TRUE(r->SetPaymentMethod(inv, QStringLiteral("TRANSFER")));
    EXPECT_EQ(T(inv.GrossAccountNumber), QStringLiteral("4549"));
    EXPECT_TRUE(r->SetPaymentMethod(inv, QStringLiteral("Kártya?")));
    EXPECT_EQ(inv.PaymentMethod, TPaymentMethod::pmCash) << "an unknown code";
  }
}

TEST_F(KontirRulesTest, EnteredValuesAndWhatMayBeEdited)
{
  Know("4549", "5299");
  Semak.Rows = {Sema(1, "papír", "5111")};
  noitest::TXmlInvoice x;
  x.Lines[0].Description = QStringLiteral("papír");
  TOrvenaImportInvoice &inv = Add(x, TInvoiceDirection::idInBound);
  auto u = Utils();
  auto r = Rules(*u);
  r->Prepare();
  TImportInvoiceLine &l = *inv.Lines()[0];
  // A reference to the live data, so each SetLineAccount in the loop can be checked through it.
  const TImportInvoiceExtLine &e = inv.ExtLine(&l);
  struct TCase
  {
    int Column;
    const char *Value;
    S Expected;
  };
  // The source is found by comparing the entered value with the known ones, and it is accUser if
  // none fits. So typing 5111 counts as the scheme and 511 as the default, however the value got
  // there. The partner's cost account is recognised in column 2 as well: 5299 gives accPartner.
  for (const TCase &c : std::vector<TCase>{{0, "5111", S::accSchema}, {0, "5299", S::accPartner}, {0, "511", S::accDefault},
                                           {0, "5999", S::accUser}, {2, "466", S::accDefault}, {2, "5299", S::accPartner},
                                           {2, "4669", S::accUser}}) {
    EXPECT_TRUE(r->SetLineAccount(inv, l, c.Column, Variant(QString::fromLatin1(c.Value))));
    EXPECT_EQ(e.GetAccNumSources(c.Column), c.Expected) << c.Column << " " << c.Value;
  }
  // Refused with false; the 5999 entered last for this column in the loop stays.
  EXPECT_FALSE(r->SetLineAccount(inv, l, 0, Variant(QString())));
  EXPECT_EQ(T(l.LineNetAccountNumber), QStringLiteral("5999")) << "an empty value changes nothing";
  // The same comparison for the gross side, which has no scheme: default 454, partner 4549, and
  // anything else is the user's.
  for (const auto &[value, source] : std::vector<std::pair<const char *, S>>{
           {"454", S::accDefault}, {"4549", S::accPartner}, {"4548", S::accUser}}) {
    EXPECT_TRUE(r->SetGrossAccount(inv, Variant(QString::fromLatin1(value))));
    EXPECT_EQ(inv.GrossAccNumSource, source) << value;
  }
  EXPECT_FALSE(r->SetGrossAccount(inv, Variant(QString())));

  // A customer invoice: a 0 % line without reverse charge gets no payable VAT account.
  List.VevoSzamlak = true;
  // These lines are tied to the invoice but not added to its list. A fresh line has 0 % and no
  // reverse charge, so zero needs no settings.
  TImportInvoiceLine zero(&inv), reverse(&inv), rated(&inv);
  reverse.VatDomesticReverseCharge = true;
  rated.VatPercentage = 27;
  EXPECT_FALSE(r->CanEditLineAccount(zero, 1));
  EXPECT_TRUE(r->CanEditLineAccount(reverse, 1));
  EXPECT_TRUE(r->CanEditLineAccount(rated, 1));
  EXPECT_FALSE(r->CanEditLineAccount(rated, 2)) << "customer invoices have no input VAT";
  List.VevoSzamlak = false;
  // On a supplier invoice a line without VAT has nothing to reclaim. The reverse VAT column is
  // open only for a line under reverse charge.
  EXPECT_FALSE(r->CanEditLineAccount(zero, 2));
  EXPECT_TRUE(r->CanEditLineAccount(rated, 2));
  EXPECT_TRUE(r->CanEditLineAccount(reverse, 3));
  EXPECT_FALSE(r->CanEditLineAccount(rated, 3));

  // Going on needs a deadline on every invoice with data.
  QString error;
  EXPECT_TRUE(r->CanContinue(error));
  inv.PaymentDate = NOIUnsetDate;
  EXPECT_FALSE(r->CanContinue(error));
  EXPECT_EQ(error, QStringLiteral("Az importálást nem lehet folytatni, mert van olyan számla, amelynek a fizetési "
                                  "határideje nem kitöltött!"));
  // An invoice without data cannot be given a deadline, so it does not hold up the import although
  // its date is still unset.
  inv.NoData = true;
  EXPECT_TRUE(r->CanContinue(error));
}

TEST_F(KontirRulesTest, PartnerParametersAreWrittenAndMoveTheInvoices)
{
  // The partner is known but has no accounts yet. All invoices therefore start from the defaults,
  // and the writes below fill in this entry.
  Know(nullptr, nullptr);
  Semak.Rows = {Sema(1, "papír", "5111")};
  noitest::TXmlInvoice x;
  x.Lines = {noitest::TXmlLine(), noitest::TXmlLine{QStringLiteral("papír"), QStringLiteral("<vatPercentage>0.27</vatPercentage>"),
                                                     QStringLiteral("10"), QStringLiteral("2.7"), QStringLiteral("12.7")}};
  TOrvenaImportInvoice &a = Add(x, TInvoiceDirection::idInBound);
  TOrvenaImportInvoice &b = Add(x, TInvoiceDirection::idInBound);
  // Belongs to another partner and must stay as it is through all changes made for partner 900.
  TOrvenaImportInvoice &other = Add(x, TInvoiceDirection::idInBound, 4711);
  auto u = Utils();
  auto r = Rules(*u);
  r->Prepare();

  // The gross side: stored, every default-sourced invoice of the partner moves.
  ASSERT_TRUE(r->SetGrossAccount(a, Variant(QStringLiteral("4540"))));
  r->Gross_PartnerChange(a);
  EXPECT_EQ(Column("FKVSZ_SZALLITO"), QStringLiteral("4540"));
  EXPECT_TRUE(PartnerParamsChanged);
  EXPECT_EQ(T(b.GrossAccountNumber), QStringLiteral("4540"));
  EXPECT_EQ(b.GrossAccNumSource, S::accPartner);
  EXPECT_EQ(T(other.GrossAccountNumber), QStringLiteral("454"));
  // Clears the column in the register and takes the partner's invoices back to the base account,
  // including the one on which 4540 had been entered.
  r->Gross_PartnerDelete(a);
  EXPECT_EQ(Column("FKVSZ_SZALLITO"), QStringLiteral("-"));
  EXPECT_EQ(T(a.GrossAccountNumber), QStringLiteral("454"));
  EXPECT_EQ(a.GrossAccNumSource, S::accDefault);

  // The net side: a new cost account moves the default, scheme-free lines only.
  TImportInvoiceLine &l0 = *a.Lines()[0];
  ASSERT_TRUE(r->SetLineAccount(a, l0, 0, Variant(QStringLiteral("5200"))));
  r->Line_PartnerChange(a, l0);
  EXPECT_EQ(Column("FKVSZ_KOLTSEG"), QStringLiteral("5200"));
  EXPECT_EQ(T(b.Lines()[0]->LineNetAccountNumber), QStringLiteral("5200"));
  EXPECT_EQ(T(b.Lines()[1]->LineNetAccountNumber), QStringLiteral("5111")) << "a scheme line keeps its scheme";
  EXPECT_EQ(T(other.Lines()[0]->LineNetAccountNumber), QStringLiteral("511"));
  // Deleting it moves them back, a scheme line to its scheme value.
  r->Line_SetPartnerDefault(b, *b.Lines()[1]);
  // Asked for on a single line, the partner's account may replace the scheme's. The bulk change
  // above left the same line alone.
  EXPECT_EQ(T(b.Lines()[1]->LineNetAccountNumber), QStringLiteral("5200"));
  r->Line_PartnerDelete(a);
  EXPECT_EQ(Column("FKVSZ_KOLTSEG"), QStringLiteral("-"));
  EXPECT_EQ(T(b.Lines()[0]->LineNetAccountNumber), QStringLiteral("511"));
  EXPECT_EQ(T(b.Lines()[1]->LineNetAccountNumber), QStringLiteral("5111"));
  // Not only the account but also its source is restored, so the line again counts as one assigned
  // by a scheme.
  EXPECT_EQ(b.ExtLine(b.Lines()[1].get()).GetAccNumSources(0), S::accSchema);

  // A failing write leaves the dialog's data as it was.
  auto failing = std::make_unique<TKontirRules>(List, *u, &Semak, [](int, const QString &, const Variant &) {
    ZEF_RAISE(zef::EZEFException, QStringLiteral("nincs kapcsolat"));
  });
  ASSERT_TRUE(failing->SetGrossAccount(a, Variant(QStringLiteral("4541"))));
  // Still true from the writes that succeeded above; without the reset the last check would say
  // nothing about the failing one.
  PartnerParamsChanged = false;
  EXPECT_THROW(failing->Gross_PartnerChange(a), zef::EZEFException);
  // The supplier account was deleted earlier in the test and is still null, so the register is
  // written before the copy in memory. The exception itself reaches the caller.
  EXPECT_TRUE(List.KnowPartners()[900]->FKVSZ_Szallito.IsNull());
  EXPECT_FALSE(PartnerParamsChanged);
}

TEST_F(KontirRulesTest, SchemesAppliedAgain)
{
  // This scheme names both a net and an input VAT account; its later form names only the net one.
  Semak.Rows = {Sema(1, "papír", "5111", "4661")};
  noitest::TXmlInvoice x;
  x.Lines[0].Description = QStringLiteral("papír");
  TOrvenaImportInvoice &inv = Add(x, TInvoiceDirection::idInBound);
  auto u = Utils();
  auto r = Rules(*u);
  r->Prepare();
  EXPECT_EQ(Accounts(inv), QStringLiteral("454 5111 - 4661 -"));
  // The scheme changes its accounts.
  Semak.Rows = {Sema(1, "papír", "5112")};
  // Reloads the schemes and assigns the lines anew, without another Prepare.
  r->ReapplySchemes();
  EXPECT_EQ(Semak.Reloads, 1);
  EXPECT_EQ(Accounts(inv), QStringLiteral("454 5112 - 466 -")) << "the VAT column goes back to its default";
  // Deleted: the partner's cost account when it has one, else the default.
  Know(nullptr, "5299");
  Semak.Rows.clear();
  // The partner's cost account was set after Prepare and is still found, so it is looked up at the
  // time of the call.
  r->ReapplySchemes();
  EXPECT_EQ(Accounts(inv), QStringLiteral("454 5299 - 466 -"));
  // The name of the scheme goes too; otherwise the line would still appear to be assigned by a
  // deleted one.
  EXPECT_TRUE(inv.ExtLine(inv.Lines()[0].get()).Schema.isEmpty());
  Semak.Rows = {Sema(1, "papír", "5112")};
  // Puts the line back under a scheme, so the next removal starts from a scheme line again, this
  // time with no partner entry to fall back on.
  r->ReapplySchemes();
  List.KnowPartners().clear();
  Semak.Rows.clear();
  r->ReapplySchemes();
  EXPECT_EQ(Accounts(inv), QStringLiteral("454 511 - 466 -"));
}

} // namespace
