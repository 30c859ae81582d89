// The VAT return "65" without the database: the distribution by rate, the reverse-charge
// product codes and sheets' rows, and the partners' M forms from the partner rows.
#include "anykfixture.h"

#include "statutory/anykxx65.h"

#include <gtest/gtest.h>

using zef::Currency;

namespace {

// An exporter whose build is the test's own body over the "A" form.
template <class TBase>
class TProbe : public TBase
{
public:
  // Partner rows for BuildMSheets. They are used only while Body is unset, so a test fills one or
  // the other.
  std::vector<TAnyk65MRow> Rows;
  // Receives the probe itself, so a test can call the exporter's methods in the middle of a build,
  // when the "A" form already exists.
  std::function<void(TProbe &)> Body;
  bool CancelAfterRows = false;
  using TBase::CreateAForm;

protected:
  void BuildForms() override
  {
    // Both ways start with the identifiers and the "A" form. The base class depends on a template
    // parameter, so its members are not found by their bare names and need "this->"; CreateAForm
    // does without it because the using declaration above names it.
    this->SetFormIdents();
    CreateAForm();
    // A body replaces the sheets instead of adding to them. An empty lambda is therefore a way to
    // build the "A" form alone.
    if (Body)
      Body(*this);
    else
      this->BuildMSheets(Rows);
  }
};

// Holds the settings and the exporter of one run together, so the Config whose address Build
// passes on lives as long as the exporter. The order is fixed: construct, fill Rows or Body, call
// Build, then ask. Field, Forms and Pages read the export, which is there only once Build has run.
template <class TBase, class TConfig>
struct TRun
{
  TConfig Config;
  TProbe<TBase> E;
  // The settings take their year from the period, not from the class, so an exporter of one year
  // can be run over a period of another.
  TRun(const QDate &ABegin, const QDate &AEnd, bool AArt31B = false) : Config(ABegin.year(), 1)
  {
    Config.SetPeriodBegin(ABegin);
    Config.SetPeriodEnd(AEnd);
    Config.SetArt31B(AArt31B);
    E.Firm = anyktest::Firm(1);
  }
  void Build() { E.Build(&Config); }
  // A field of a page copy of the first form with that identifier (empty when missing).
  TAnykValue Field(const QString &AForm, const QString &APage, int APageNumber, int ACode) const
  {
    // Every step that finds nothing leaves v empty. An empty result can thus mean no form, no page
    // or no field, and a test that has to tell them apart needs Forms or Pages as well.
    TAnykValue v;
    if (TanykForm *f = E.Exporter()->GetForm(AForm, QString()))
      if (TanykPage *p = f->GetPage(APage, APageNumber, false))
        p->GetFieldValue(ACode, v);
    return v;
  }
  // Counts over the whole export. Each listed partner gets an M form of its own, so for those the
  // result is the number of partners written.
  int Forms(const QString &AIdent) const
  {
    int n = 0;
    for (int i = 0; i < E.Exporter()->ObjectCount(); ++i)
      n += E.Exporter()->GetObject(i)->FormIdent() == AIdent;
    return n;
  }
  // Looks only into the first form with that identifier; the pages of later partners are not
  // counted.
  int Pages(const QString &AForm, const QString &APage) const
  {
    int n = 0;
    if (TanykForm *f = E.Exporter()->GetForm(AForm, QString()))
      for (int i = 0; i < f->ObjectCount(); ++i)
        n += f->GetObject(i)->PageIdent() == APage;
    return n;
  }
};

// Makes one partner row with its invoice. AFsz is 1 in the sales rows and 2 in the purchase rows
// of these tests. The amounts are texts in whole currency units and have to be valid numbers,
// since the parsed result is used without a check.
TAnyk65MRow row(const char *APartner, int AFsz, const char *ASzam, const char *AEredeti, const QDate &AAfa, const char *ANetto,
                const char *AAfaOsszeg, const char *AElolegNetto = "0", const char *AElolegAfa = "0")
{
  TAnyk65MRow r;
  r.PartnerAdoszam = QString::fromLatin1(APartner);
  // The id comes from the first three digits of the tax number, so "11111111-2-41" gives 111. Rows
  // with the same number thus share a partner, but two test numbers that begin with the same three
  // digits would share the id too.
  r.PartnerID = QString::fromLatin1(APartner).left(3).toInt();
  r.PartnerNev = QStringLiteral("Partner %1").arg(QString::fromLatin1(APartner));
  r.Invoice.FSZJelleg = int16_t(AFsz);
  r.Invoice.SzamlaSzam = QString::fromLatin1(ASzam);
  // A null original leaves the field empty, which marks a plain invoice; any text makes the row a
  // correction of that invoice.
  r.Invoice.EredetiSzamla_Szama = AEredeti ? QString::fromLatin1(AEredeti) : QString();
  r.Invoice.AfaDatum = AAfa;
  // The three dates are kept a day apart so that using the wrong one can show: a VAT date of 2
  // October gives 1 October here and 30 September for Kelte, which falls in the month before.
  r.Invoice.EftDatum = AAfa.addDays(-1);
  r.Invoice.Kelte = AAfa.addDays(-2);
  r.Invoice.Netto = *Currency::Parse(QString::fromLatin1(ANetto));
  r.Invoice.Afa = *Currency::Parse(QString::fromLatin1(AAfaOsszeg));
  r.Invoice.Eloleg_Netto = *Currency::Parse(QString::fromLatin1(AElolegNetto));
  r.Invoice.Eloleg_Afa = *Currency::Parse(QString::fromLatin1(AElolegAfa));
  return r;
}

// Expected amount on an M form, given in thousands. Those amounts are compared as Float, while the
// fields of the "A" form are compared as Integer.
TAnykValue thousands(int AValue) { return TAnykValue::Float(Currency(AValue)); }

} // namespace

TEST(Anyk65Distribution, ByRateAndTheErrorOfAnUnknownRate)
{
  // Each row sends a base and a VAT amount to a code and a rate and names the fields that must
  // receive them. Some lines take only the base: for 7852 the VAT of 2 has no field. Others, such
  // as 23871, choose the field by the rate: 24054 for rate 10 and 24057 for rate 4.
  struct
  {
    int Code, Rate, Base, Vat;
    const char *Page;
    // An empty list means that the code belongs to no field. Such a line is passed over without an
    // error, and not even its page is created.
    std::vector<std::pair<int, int>> Fields; // field, value
  } cases[] = {
      {7849, 4, 100, 5, "01-01", {{24058, 100}, {24059, 5}}},   // 5 %
      {7849, 3, 100, 18, "01-01", {{24060, 100}, {24061, 18}}}, // 18 %
      {8296, 11, 10, 3, "01-01", {{24062, 10}, {24063, 3}}},
      {7852, 4, 7, 2, "01-01", {{24069, 7}}},
      {7959, 0, 9, 2, "01-01", {{24091, 9}, {24092, 2}}},
      {7977, 11, 5, 1, "01-01", {{24095, 5}, {24096, 1}}},
      {17116, 0, 4, 1, "01-01", {{24093, 4}, {24094, 1}}},
      {7989, 3, 50, 3, "01-02", {{17122, 50}, {17119, 3}}},
      {8378, 4, 50, 9, "01-02", {{7965, 50}, {7966, 9}}},
      {8293, 0, 6, 0, "01-03", {{8289, 6}}},
      {17277, 0, 6, 0, "01-03", {{8290, 6}}},
      {23871, 10, 8, 0, "01-01", {{24054, 8}}},
      {23871, 4, 8, 0, "01-01", {{24057, 8}}},
      {28035, -1, 12, 3, "01-01", {{24101, 12}, {24102, 3}}},
      {12345, 4, 12, 3, "01-01", {}},
  };
  for (const auto &c : cases) {
    TRun<TAnyk2365, TAnyk2365Config> r(QDate(2023, 1, 1), QDate(2023, 1, 31));
    r.E.Body = [&](TProbe<TAnyk2365> &E) {
      E.DistributeVatLine(c.Code, c.Rate, c.Base, c.Vat);
      E.DistributeVatLine(c.Code, c.Rate, c.Base, c.Vat); // the fields add up
    };
    r.Build();
    // The line was distributed twice, so each field holds double the amount: 7849 with rate 4
    // leaves 200 in 24058 and 10 in 24059.
    for (const auto &[field, value] : c.Fields)
      EXPECT_EQ(r.Field(QStringLiteral("2365A"), QString::fromLatin1(c.Page), 1, field), TAnykValue::Integer(2 * value))
          << c.Code << " " << field;
    if (c.Fields.empty()) {
      EXPECT_EQ(r.Pages(QStringLiteral("2365A"), QString::fromLatin1(c.Page)), 0);
    }
  }
  // These codes are known but do not accept the rate, which is an error and not silently skipped,
  // since the amount would otherwise be lost from the return. The message names the rate's kind,
  // its id and the line.
  const struct
  {
    int Code, Rate;
    const char *Message;
  } errors[] = {
      {7849, 5, "A(z) termékimport áfakulcs (azonosító: 5) nem található a 7849 azonosítójú sorhoz!"},
      {7977, 0, "A(z) termékimport áfakulcs (azonosító: 0) nem található a 7977 azonosítójú sorhoz!"},
      {7995, 10, "A(z) tárgyieszköz áfakulcs (azonosító: 10) nem található a 7995 azonosítójú sorhoz!"},
      // Before 2024 the rate -24 has no field of its own.
      {7849, -24, "A(z) termékimport áfakulcs (azonosító: -24) nem található a 7849 azonosítójú sorhoz!"},
  };
  for (const auto &e : errors) {
    TRun<TAnyk2365, TAnyk2365Config> r(QDate(2023, 1, 1), QDate(2023, 1, 31));
    r.E.Body = [&](TProbe<TAnyk2365> &E) { E.DistributeVatLine(e.Code, e.Rate, 1, 1); };
    // The exception is thrown inside BuildForms and has to pass through Build to the caller.
    // Reaching the line after Build means that the rate was accepted.
    try {
      r.Build();
      ADD_FAILURE() << e.Code << "/" << e.Rate << " was accepted";
    } catch (const EANYKException &x) {
      EXPECT_EQ(x.Message(), QString::fromUtf8(e.Message));
    }
  }
}

// The distribution knows the rates by their percentage: a register's own keys for 5, 18 and
// 27 % are taken as those rates.
TEST(Anyk65Distribution, RatesByTheirPercentage)
{
  const Currency p5(5), p18(18), p27(27), p0(0);
  // For country 14 the percentage decides: key 9 with 27 % becomes 11, and key 11 with 0 % becomes
  // 0 in spite of its id. The ids -24 and 10 are kept although their percentage is 0 too. With
  // another country, such as 20, or without a percentage the id comes back unchanged.
  const struct
  {
    int Id;
    const Currency *Kulcs;
    int Orszag, Rate;
  } cases[] = {{9, &p27, 14, 11},  {6, &p5, 14, 4},   {7, &p18, 14, 3},    {11, &p27, 14, 11}, {4, &p0, 14, 0},
               {11, &p0, 14, 0},   {9, &p27, 20, 9},  {-24, &p0, 14, -24}, {10, &p0, 14, 10},  {5000, nullptr, 0, 5000},
               {0, nullptr, 0, 0}};
  for (const auto &c : cases)
    EXPECT_EQ(TAnykxx65::DistributionRate(c.Id, c.Kulcs, c.Orszag), c.Rate) << c.Id;
}

// In 2024 the rate -24 has its own fields, taken before the rate check that refused it.
TEST(Anyk65Distribution, TheRateOf2024)
{
  // Three lines that meet the rate -24, each with a field of its own. Code 7977 shows that the
  // field depends on the line as well as on the rate.
  const struct
  {
    int Code;
    const char *Page;
    int Field;
  } cases[] = {{7853, "01-01", 29009}, {7977, "01-01", 29014}, {7991, "01-02", 29010}};
  for (const auto &c : cases) {
    TRun<TAnyk2465, TAnyk2465Config> r(QDate(2024, 1, 1), QDate(2024, 1, 31));
    r.E.Body = [&](TProbe<TAnyk2465> &E) { E.DistributeVatLine(c.Code, -24, 40, 0); };
    r.Build();
    EXPECT_EQ(r.Field(QStringLiteral("2465A"), QString::fromLatin1(c.Page), 1, c.Field), TAnykValue::Integer(40)) << c.Code;
  }
  // The other rates of those lines go the common way.
  TRun<TAnyk2465, TAnyk2465Config> r(QDate(2024, 1, 1), QDate(2024, 1, 31));
  // Code 7853 with rate 4 fills 24058, the field that 7849 uses for the same rate in the table of
  // 2023. The check on 29009 makes sure that the special field stays untouched.
  r.E.Body = [](TProbe<TAnyk2465> &E) { E.DistributeVatLine(7853, 4, 40, 11); };
  r.Build();
  EXPECT_EQ(r.Field(QStringLiteral("2465A"), QStringLiteral("01-01"), 1, 24058), TAnykValue::Integer(40));
  EXPECT_TRUE(r.Field(QStringLiteral("2465A"), QStringLiteral("01-01"), 1, 29009).IsEmpty());
}

TEST(Anyk65Products, CodesRowsAndSheetBounds)
{
  TAnyk1565 y15;
  TAnyk1665 y16;
  TAnyk1765 y17;
  TAnyk2465 y24;
  // The lookups below need a prepared exporter but no export, so PrepareForm is enough and Build
  // is not called.
  for (TAnykxx65 *e : std::initializer_list<TAnykxx65 *>{&y15, &y16, &y17, &y24})
    e->PrepareForm();
  QString prefix, name;
  // Blanks are ignored, and a product is accepted when a listed code is the beginning of its own:
  // "12060091" falls under "1206 00". It does not work the other way round, so the bare "1008" is
  // refused although a longer code starting with it is listed. The listed form comes back in
  // prefix.
  ASSERT_TRUE(y24.FindAcceptedVTSZ(QStringLiteral("1008 90 10 99"), prefix, name));
  EXPECT_EQ(prefix, QStringLiteral("1008 90 10"));
  EXPECT_EQ(name, QStringLiteral("Triticale"));
  ASSERT_TRUE(y24.FindAcceptedVTSZ(QStringLiteral("12060091"), prefix, name));
  EXPECT_EQ(prefix, QStringLiteral("1206 00"));
  EXPECT_FALSE(y24.IsAcceptedVTSZ(QStringLiteral("1008")));
  EXPECT_FALSE(y24.IsAcceptedVTSZ(QString()));
  EXPECT_TRUE(y24.IsAcceptedVTSZ(QStringLiteral("73142000")));
  // The same code is written plainly in 2015 but with a Hungarian ending in 2016. The ending
  // follows the vowels of the spoken number, hence "-ből" for 7304 and "-ból" for 7306. A
  // six-digit code gets a blank after its fourth digit.
  EXPECT_EQ(y15.FormatVTSZ(QStringLiteral("7304")), QStringLiteral("7304"));
  EXPECT_EQ(y16.FormatVTSZ(QStringLiteral("7304")), QStringLiteral("7304-ből"));
  EXPECT_EQ(y24.FormatVTSZ(QStringLiteral("7306")), QStringLiteral("7306-ból"));
  EXPECT_EQ(y24.FormatVTSZ(QStringLiteral("731420")), QStringLiteral("7314 20"));
  // The rows of a sheet lie 6 field codes apart. In 2016 and 2024 the row at 25814 is followed by
  // 25868, a jump of 54, after which the step is 6 again; in 2015 there is no jump.
  const struct
  {
    TAnykxx65 *E;
    int From, Next;
  } next[] = {{&y15, 25814, 25820}, {&y16, 25814, 25868}, {&y24, 25814, 25868}, {&y24, 25868, 25874}};
  for (const auto &n : next) {
    // NextVTSZRow changes its argument, so it works on a copy and leaves the table as it was.
    int f = n.From;
    n.E->NextVTSZRow(f);
    EXPECT_EQ(f, n.Next) << n.E->FormBaseIdent().toStdString();
  }
  // The bound is inclusive. For 2017 and 2024 it is 5 higher than the start of the last row, which
  // changes nothing for a loop in steps of 6: 25982 is within 25987 and the next row, 25988, is
  // not. The 2015 sheet holds 36 rows as well: (25934 - 25724) / 6 + 1.
  const struct
  {
    TAnykxx65 *E;
    int First, Last;
  } last[] = {{&y15, 25724, 25934}, {&y16, 25724, 25982}, {&y16, 25995, 26205}, {&y17, 25724, 25987}, {&y24, 25995, 26210}};
  for (const auto &l : last)
    EXPECT_EQ(l.E->GetVTSZLastRow(l.First), l.Last) << l.E->FormBaseIdent().toStdString();
  // 36 rows fit a sheet from 2016 on: 16 up to the jump, 20 after it.
  int f = 25724, rows = 0;
  while (f <= y16.GetVTSZLastRow(25724)) {
    ++rows;
    y16.NextVTSZRow(f);
  }
  EXPECT_EQ(rows, 36);
}

TEST(Anyk65PartnerLists, ValueLimits)
{
  TRun<TAnyk1865, TAnyk1865Config> r(QDate(2018, 6, 1), QDate(2018, 6, 30));
  // A body that does nothing keeps BuildMSheets from running. The limits need only the period of a
  // finished build.
  r.E.Body = [](TProbe<TAnyk1865> &) {};
  r.Build();
  // Without an argument the limit is that of the period. A given date takes its place, so even the
  // 2018 exporter knows the later limits: 1000000 up to June 2018, 100000 from July 2018 and 0
  // from July 2020.
  EXPECT_EQ(r.E.GetErtekHatar(), Currency(1000000));
  EXPECT_EQ(r.E.GetErtekHatar(QDate(2018, 7, 1)), Currency(100000));
  EXPECT_EQ(r.E.GetErtekHatar(QDate(2020, 6, 30)), Currency(100000));
  EXPECT_EQ(r.E.GetErtekHatar(QDate(2020, 7, 1)), Currency(0));
}

TEST(Anyk65PartnerLists, SmallPurchasesAreSummedNotListed)
{
  TRun<TAnyk1965, TAnyk1965Config> r(QDate(2019, 3, 1), QDate(2019, 3, 31));
  // The VAT is measured against the limit, not the net amount: 90000 is under 100000, while the
  // net of 333333 would be over it. The VAT goes into the running total and the invoice is on no
  // list, so the partner gets no form.
  r.E.Rows = {row("11111111-2-41", 2, "P-1", nullptr, QDate(2019, 3, 10), "333333", "90000")};
  r.Build();
  EXPECT_EQ(r.E.AnykData().FData06Line, Currency(90000));
  EXPECT_TRUE(r.E.AnykData().FData02.empty());
  EXPECT_EQ(r.Forms(QStringLiteral("1965M")), 0) << "nothing to list from July 2018 on";
  // Over the limit it is listed.
  TRun<TAnyk1965, TAnyk1965Config> big(QDate(2019, 3, 1), QDate(2019, 3, 31));
  // A VAT of 108000 passes the limit of 100000. The invoice fills the first row of page 02 in
  // thousands, 400 and 108, and the form's own page carries the first eight digits of the
  // partner's tax number.
  big.E.Rows = {row("11111111-2-41", 2, "P-1", nullptr, QDate(2019, 3, 10), "400000", "108000")};
  big.Build();
  EXPECT_EQ(big.Forms(QStringLiteral("1965M")), 1);
  EXPECT_EQ(big.Field(QStringLiteral("1965M"), QStringLiteral("02"), 1, 27042), TAnykValue::Text(QStringLiteral("P-1")));
  EXPECT_EQ(big.Field(QStringLiteral("1965M"), QStringLiteral("02"), 1, 27047), thousands(400));
  EXPECT_EQ(big.Field(QStringLiteral("1965M"), QStringLiteral("02"), 1, 27258), thousands(108));
  EXPECT_EQ(big.Field(QStringLiteral("1965M"), QStringLiteral("1965M"), 1, 26416), TAnykValue::Text(QStringLiteral("11111111")));
  // With the choice of the act's 31/B. § (10) every invoice is listed, whatever its VAT.
  TRun<TAnyk1965, TAnyk1965Config> art(QDate(2019, 3, 1), QDate(2019, 3, 31), true);
  art.E.Rows = {row("11111111-2-41", 2, "P-1", nullptr, QDate(2019, 3, 10), "1000", "270"),
                row("22222222-2-42", 1, "S-1", nullptr, QDate(2019, 3, 10), "1000", "270")};
  art.Build();
  EXPECT_EQ(art.Forms(QStringLiteral("1965M")), 2);
  // The VAT of 270 is below half a thousand and is written as 0. The row is still there, because
  // the choice lists invoices without regard to the rounded amount.
  EXPECT_EQ(art.Field(QStringLiteral("1965M"), QStringLiteral("02"), 1, 27258), thousands(0));
}

TEST(Anyk65PartnerLists, CorrectionsAndTheirOriginals)
{
  TRun<TAnyk2065, TAnyk2065Config> r(QDate(2020, 9, 1), QDate(2020, 9, 30));
  r.E.Rows = {row("11111111-2-41", 2, "P-1", nullptr, QDate(2020, 9, 5), "1000000", "270000"),
              row("11111111-2-41", 2, "P-1K", "P-1", QDate(2020, 9, 20), "-100000", "-27000")};
  r.Build();
  const TAnykDataCollection &d = r.E.AnykData();
  // The correction brings its original onto the 02-K list, the original first. The original's own
  // VAT date is in the period, so it is on the list of page 02 as well, there without a correction
  // type.
  ASSERT_EQ(d.FData02K.size(), 2u);
  EXPECT_EQ(d.FData02K[0].InvoiceType, TAnykInvoiceType::itOriginal);
  EXPECT_EQ(d.FData02K[1].InvoiceType, TAnykInvoiceType::itCorrention);
  ASSERT_EQ(d.FData02.size(), 1u) << "the original in its period is on the plain list too";
  EXPECT_EQ(d.FData02[0].InvoiceType, TAnykInvoiceType::itNone);
  // With the original in the same period the mark is "KT". Field 28488 gives the original's
  // number, while 28697 holds the VAT of the correction: -27000 as -27.
  EXPECT_EQ(r.Field(QStringLiteral("2065M"), QStringLiteral("02-K"), 1, 28487), TAnykValue::Text(QStringLiteral("KT")));
  EXPECT_EQ(r.Field(QStringLiteral("2065M"), QStringLiteral("02-K"), 1, 28488), TAnykValue::Text(QStringLiteral("P-1")));
  EXPECT_EQ(r.Field(QStringLiteral("2065M"), QStringLiteral("02-K"), 1, 28697), thousands(-27));

  // A correction whose VAT date is outside the period: "K" up to 2020, dropped from 2021.
  for (const int year : {2020, 2021}) {
    // The 2021 exporter runs in both rounds, so the difference between them comes from the year of
    // the period and not from the class.
    TRun<TAnyk2165, TAnyk2165Config> o(QDate(year, 9, 1), QDate(year, 9, 30));
    o.E.Rows = {row("11111111-2-41", 2, "P-1", nullptr, QDate(year, 9, 5), "1000000", "270000"),
                row("11111111-2-41", 2, "P-1K", "P-1", QDate(year, 10, 2), "-100000", "-27000")};
    o.Build();
    const auto &k = o.E.AnykData().FData02K;
    // The list is searched by invoice number because its length alone would not tell the
    // correction from its original.
    const bool listed = std::any_of(k.begin(), k.end(), [](const TAnyk65Data &D) { return D.InvoiceNumber == QLatin1String("P-1K"); });
    EXPECT_EQ(listed, year == 2020) << year;
    if (year == 2020) {
      EXPECT_EQ(o.Field(QStringLiteral("2165M"), QStringLiteral("02-K"), 1, 28487), TAnykValue::Text(QStringLiteral("K")));
    }
  }
}

TEST(Anyk65PartnerLists, TwoGroupsOfOneInvoiceAreOneRow)
{
  TRun<TAnyk2065, TAnyk2065Config> r(QDate(2020, 9, 1), QDate(2020, 9, 30));
  // The first two rows differ only in their amounts and stand for one invoice with two groups.
  // They are added up to 3000 and 810, written as 3 and 1. From July 2020 the limit is 0, so such
  // small amounts are listed too.
  r.E.Rows = {row("11111111-2-41", 2, "P-1", nullptr, QDate(2020, 9, 5), "1000", "270"),
              row("11111111-2-41", 2, "P-1", nullptr, QDate(2020, 9, 5), "2000", "540"),
              row("11111111-2-41", 2, "P-2", nullptr, QDate(2020, 9, 5), "500", "135")};
  r.Build();
  EXPECT_EQ(r.Field(QStringLiteral("2065M"), QStringLiteral("02"), 1, 27042), TAnykValue::Text(QStringLiteral("P-1")));
  EXPECT_EQ(r.Field(QStringLiteral("2065M"), QStringLiteral("02"), 1, 27047), thousands(3));
  EXPECT_EQ(r.Field(QStringLiteral("2065M"), QStringLiteral("02"), 1, 27258), thousands(1));
  EXPECT_EQ(r.Field(QStringLiteral("2065M"), QStringLiteral("02"), 1, 27048), TAnykValue::Text(QStringLiteral("P-2")));
  // Rows on page 02 start 6 codes apart: 27042, 27048 and then 27054. With that third row empty,
  // the second group of P-1 cannot have got a row of its own.
  EXPECT_TRUE(r.Field(QStringLiteral("2065M"), QStringLiteral("02"), 1, 27054).IsEmpty());
}

TEST(Anyk65PartnerLists, SheetPagesAndTheAdvanceRowsOf2021)
{
  TRun<TAnyk2165, TAnyk2165Config> r(QDate(2021, 9, 1), QDate(2021, 9, 30));
  // One invoice more than the 36 rows of a page. The numbers are padded to two digits so that
  // their order as text is also their numeric order, and P-36 and P-37 land where the checks below
  // look.
  for (int i = 1; i <= 37; ++i)
    r.E.Rows.push_back(row("11111111-2-41", 2, QStringLiteral("P-%1").arg(i, 2, 10, QChar(u'0')).toLatin1().constData(), nullptr,
                           QDate(2021, 9, 5), "1000", "270"));
  // An invoice that settles an advance, with the advance as negative amounts. It belongs to
  // another partner and so opens a second form. In 2021 it takes two rows: the difference, marked
  // "KÜL", and the full amount, marked "V".
  r.E.Rows.push_back(row("22222222-2-42", 2, "E-1", nullptr, QDate(2021, 9, 5), "700000", "189000", "-300000", "-81000"));
  r.Build();
  EXPECT_EQ(r.Pages(QStringLiteral("2165M"), QStringLiteral("02")), 2);
  TanykForm *first = r.E.Exporter()->GetForm(QStringLiteral("2165M"), 1);
  ASSERT_NE(first, nullptr);
  TanykPage *p2 = first->GetPage(QStringLiteral("02"), 2, false);
  ASSERT_NE(p2, nullptr) << "the 37th invoice starts a second page";
  TAnykValue v;
  ASSERT_TRUE(p2->GetFieldValue(27042, v));
  EXPECT_EQ(v, TAnykValue::Text(QStringLiteral("P-37")));
  // The 36th row starts at 27042 + 35 * 6 = 27252, the last one of the first page.
  ASSERT_TRUE(first->GetPage(QStringLiteral("02"), 1, false)->GetFieldValue(27252, v));
  EXPECT_EQ(v, TAnykValue::Text(QStringLiteral("P-36")));

  TanykForm *second = r.E.Exporter()->GetForm(QStringLiteral("2165M"), 2);
  ASSERT_NE(second, nullptr);
  TanykPage *p = second->GetPage(QStringLiteral("02"), 1, false);
  // Reads a field of the second partner's page; Field cannot be used here, because it only looks
  // at the first form with an identifier.
  const auto at = [&](int ACode) {
    TAnykValue x;
    p->GetFieldValue(ACode, x);
    return x;
  };
  EXPECT_EQ(at(27042), TAnykValue::Text(QStringLiteral("E-1")));
  EXPECT_EQ(at(27047), thousands(700));
  EXPECT_EQ(at(27258), thousands(189));
  EXPECT_EQ(at(29149), TAnykValue::Text(QStringLiteral("KÜL")));
  EXPECT_EQ(at(27048), TAnykValue::Text(QStringLiteral("E-1")));
  // The negative advance is taken off the remaining amount, which gives back the whole: 700000 +
  // 300000 is 1000 in thousands, and 189000 + 81000 is 270.
  EXPECT_EQ(at(27053), thousands(1000));
  EXPECT_EQ(at(27259), thousands(270));
  EXPECT_EQ(at(29150), TAnykValue::Text(QStringLiteral("V")));
  // Up to 2020 there is no such column.
  TRun<TAnyk2065, TAnyk2065Config> old(QDate(2020, 9, 1), QDate(2020, 9, 30));
  // The same invoice in 2020 takes a single row, so the second row's number field is empty as well
  // as the mark.
  old.E.Rows = {row("22222222-2-42", 2, "E-1", nullptr, QDate(2020, 9, 5), "700000", "189000", "-300000", "-81000")};
  old.Build();
  EXPECT_TRUE(old.Field(QStringLiteral("2065M"), QStringLiteral("02"), 1, 29149).IsEmpty());
  EXPECT_TRUE(old.Field(QStringLiteral("2065M"), QStringLiteral("02"), 1, 27048).IsEmpty());
}

TEST(Anyk65PartnerLists, BeforeJuly2018SalesAndTheSmallPurchasesTotal)
{
  TRun<TAnyk1865, TAnyk1865Config> r(QDate(2018, 6, 1), QDate(2018, 6, 30));
  // At a limit of 1000000 the two invoices with a VAT of 1080000 are listed, the sale on page 01
  // and the purchase on page 02. P-2 and P-3 stay below it.
  r.E.Rows = {row("11111111-2-41", 1, "S-1", nullptr, QDate(2018, 6, 5), "4000000", "1080000"),
              row("11111111-2-41", 2, "P-1", nullptr, QDate(2018, 6, 5), "4000000", "1080000"),
              row("11111111-2-41", 2, "P-2", nullptr, QDate(2018, 6, 6), "100000", "27000"),
              row("22222222-2-42", 2, "P-3", nullptr, QDate(2018, 6, 6), "100000", "27000")};
  r.Build();
  EXPECT_EQ(r.Forms(QStringLiteral("1865M")), 1) << "the second partner's small purchases stay under the limit";
  EXPECT_EQ(r.Field(QStringLiteral("1865M"), QStringLiteral("01"), 1, 27648), TAnykValue::Text(QStringLiteral("S-1")));
  EXPECT_EQ(r.Field(QStringLiteral("1865M"), QStringLiteral("01"), 1, 27864), thousands(1080));
  EXPECT_EQ(r.Field(QStringLiteral("1865M"), QStringLiteral("02"), 1, 27042), TAnykValue::Text(QStringLiteral("P-1")));
  // Before July 2018 the small purchases are totalled per partner on the form's own page. The 27
  // is the VAT of P-2 alone; that of P-3 belongs to the other partner, whose total is too small to
  // give him a form.
  EXPECT_EQ(r.Field(QStringLiteral("1865M"), QStringLiteral("1865M"), 1, 28746), thousands(27));
}

TEST(Anyk65PartnerLists, CancellingStopsWithoutTheCurrentPartner)
{
  TRun<TAnyk2065, TAnyk2065Config> r(QDate(2020, 9, 1), QDate(2020, 9, 30));
  r.E.Rows = {row("11111111-2-41", 2, "P-1", nullptr, QDate(2020, 9, 5), "1000", "270"),
              row("22222222-2-42", 2, "P-2", nullptr, QDate(2020, 9, 5), "1000", "270"),
              row("33333333-2-42", 2, "P-3", nullptr, QDate(2020, 9, 5), "1000", "270")};
  // The first four questions are answered with no, the fifth and all later ones with yes. The
  // number depends on how often a build asks, so it has to be adjusted if the exporter asks at
  // more or fewer places.
  int asked = 0;
  // The first partner is written whole; the cancel comes at the third row, so the second
  // partner, the current one, is not flushed.
  r.E.OnCancel = [&asked](TAnyk *, bool &ACancel) { ACancel = ++asked > 4; };
  // A cancel is not an error here: Build returns normally and the export keeps what was written up
  // to then, so the forms can still be counted.
  r.Build();
  EXPECT_EQ(r.Forms(QStringLiteral("2065M")), 1);
  EXPECT_EQ(r.Field(QStringLiteral("2065M"), QStringLiteral("02"), 1, 27042), TAnykValue::Text(QStringLiteral("P-1")));
}
