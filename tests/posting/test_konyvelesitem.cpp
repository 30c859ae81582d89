// The record tree without a database: the insert texts as golden lines, the literal
// rules, truncation, the gross-to-lines generator, the rounding check and merging.
#include "posting/konyvelesitem.h"
#include "registers/money/afakulcsok.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

namespace {

using zef::Currency;
using zef::Variant;

// Only text that parses may be given, since the optional is dereferenced at once. Going through
// text keeps the expected amounts exact decimals, with no binary fraction in between.
Currency C(const char *AText) { return *Currency::Parse(QString::fromLatin1(AText)); }

// Gives every record test a context that answers from fixed numbers and callbacks, so keys, dates
// and decimals in the expected texts are the same on each run. GoogleTest builds the fixture anew
// for each test, so the key counter starts from 100 every time.
class RecordTreeTest : public ::testing::Test
{
protected:
  int64_t FNextKey = 100;
  TFeladasContext Ctx;
  void SetUp() override
  {
    Ctx.NextKey = [this](const QString &) { return FNextKey++; };
    Ctx.CegID = 3;
    Ctx.UserID = 7;
    Ctx.TelephelyID = Variant(11);
    Ctx.UzletievPenznemID = 1;
    // Currency 2 has two decimals and any other currency none. The contrast lets a test see from a
    // stored 2 or 0 which currency the decimals were taken from.
    Ctx.FokonyvTizedes = [](int APenznem, int) { return APenznem == 2 ? 2 : 0; };
    Ctx.ValtoTizedes = [](int APenznem) { return APenznem == 2 ? 2 : 0; };
    // A clock with a time of day after midnight, so that the golden texts prove that the date
    // columns drop it: 13:45 on this day is written as '2024-05-06'.
    Ctx.Now = [] { return zef::TDateTime::FromQDateTime(QDateTime(QDate(2024, 5, 6), QTime(13, 45))); };
  }
  // Returns the literal form of the insert alone. The warning text and the status end here, so a
  // test that cares about a cut value has to call MakeInsertSQL itself, as the truncation test
  // does.
  static QString Text(const TFieldItem &AItem)
  {
    QString w;
    TSQLGenStatus s = TSQLGenStatus::gsOK;
    return AItem.MakeInsertSQL(QString(), nullptr, w, s).Text;
  }
};

// Builds one record of each level, entry, group, inner group and line, and compares the complete
// statements. A new column, a changed default or a different column order shows up here first. The
// second value of each lower record is its parent's key, so 103 points to 102, 102 to 101 and 101
// to 100.
TEST_F(RecordTreeTest, InsertTextsOfTheFourRecordsAreGolden)
{
  TKonyvelesItem k(Ctx);
  k.Set(u"UZLETIEV_ID", Variant(5));
  k.Set(u"NAPLO_ID", Variant(9));
  k.Set(u"BIZONYLATSZAM", Variant(QStringLiteral("SZ-1")));
  // An apostrophe, a tab and an accented letter in one text. In the literal form the apostrophe is
  // doubled, the tab leaves the quotes as ASCII_CHAR(9) and the accented letter stays as it is.
  k.Set(u"MEGNEVEZES", Variant(QStringLiteral("Teszt'\tvevő")));
  TKonyvelesTetelCsoportItem &cs = k.AddTetelCsoport();
  cs.Set(u"SZ_KELTE", Variant(zef::TDateTime::FromQDate(QDate(2024, 2, 29))));
  cs.Set(u"KONYVELPENZNEM_ID", Variant(2));
  cs.Set(u"SZAMLA_BRUTTO", Variant(C("127.5")));
  TKTetelGazdesemCsoportItem &g = cs.AddGazdesemCsoport();
  g.Set(u"ARFOLYAM_KONYVEL", Variant(C("390.12")));
  TKonyvelestetelItem &t = g.AddTetel();
  t.Set(u"T_FKVSZ", Variant(QStringLiteral("311")));
  t.Set(u"OSSZEG_KONYVEL", Variant(C("10.5")));
  t.Set(u"OSSZEG_BASE", Variant(C("4096.26")));

  EXPECT_EQ(Text(k).toStdString(),
            "  insert into KONYVELESEK (KONYVELES_ID, CEG_ID, CREATED, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, NAPLOSORSZAM, "
            "KONYVELESDATUMA, BIZONYLATSZAM, TOROLT, TORLOUSER_ID, TORLESOKA, MEGNEVEZES, UTOLSOMODUSER_ID, "
            "UTOLSOMODTIME) values (100, 3, '2024-05-06', 5, 1, 9, null, '2024-05-06', 'SZ-1', 0, null, null, "
            "'Teszt'''||ASCII_CHAR(9)||'vevő', 7, '2024-05-06');");
  // The group takes the decimals of its currencies when they are set: EUR 2, HUF 0.
  EXPECT_EQ(Text(cs).toStdString(),
            "  insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, MEGNEVEZES, "
            "EFTDATUM, AFADATUM, ELKESETTSZAMLA, SZVT_TELJIDO1, SZVT_TELJIDO2, FSZJELLEG, FIZETESIMOD_ID, PARTNER_ID, "
            "PBANKSZAMLA_ID, KATA_ADOZO, EVA_ADOZO, PENZFORGALMI, EREDETISZAMLA_SZAMA, KOTESSZAM, SZAMLASZAM, SZ_KELTE, "
            "SZ_FIZHAT, MEGJEGYZES, AFATIPUS, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KIEGYPENZNEM_ID, KEREKITES_HUF, "
            "KEREKITES_BASE, KEREKITES_KONYVEL, KEREKITES_KIEGY, KONTIR, BRUTTO, SZAMLA_65M, SZAMLA_NETTO, SZAMLA_AFA, "
            "SZAMLA_BRUTTO) values (101, 100, 11, null, null, null, 0, null, null, 3, null, null, null, 0, 0, 0, null, "
            "null, null, '2024-02-29', null, null, null, 1, 2, null, 0, 0, 2, null, null, null, null, null, null, 127.5);");
  EXPECT_EQ(Text(g).toStdString(),
            "  insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID, "
            "GAZDASAGIESEMENY_ID, CSOP_MEGNEVEZES, ARFOLYAM_BASE, ARFOLYAM_KONYVEL, ARFOLYAM_KIEGY) values (102, 101, "
            "null, null, null, 390.12, null);");
  EXPECT_EQ(Text(t).toStdString(),
            "  insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, GAZDASAGIESEMENYTETEL_ID, "
            "T_FKVSZ, K_FKVSZ, AFAKULCS_ID, AFABONTAS_ID, OSSZEG_BASE, OSSZEG_KONYVEL, OSSZEG_KIEGY, SULYKG, "
            "BESOROLASIREND_ID, GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID) values (103, 102, "
            "null, '311', null, null, null, 4096.26, 10.5, null, null, null, null, null, null);");
  // The bound form has one parameter a column, texts never inside the statement.
  QString w;
  TSQLGenStatus s = TSQLGenStatus::gsOK;
  // The entry has 15 columns, and NAPLOSORSZAM, TORLOUSER_ID and TORLESOKA are null, which leaves
  // 12 parameters. Nulls take no parameter, so an index into Params counts the values that are not
  // null and not the columns: MEGNEVEZES is the thirteenth column but stands at index 9.
  const TFeladasSQL b = k.MakeInsertSQL(QString(), nullptr, w, s);
  EXPECT_EQ(b.Params.size(), 12u); // the three nulls stay words of the statement
  EXPECT_EQ(b.Bound.count(QStringLiteral("null")), 3);
  EXPECT_FALSE(b.Bound.contains(QStringLiteral("Teszt")));
  // The parameter carries the raw text, with a single apostrophe and a real tab. Escaping belongs
  // to the literal form only; done here as well, it would end up in the stored data.
  EXPECT_EQ(b.Params[9].Value.AsString(), QStringLiteral("Teszt'\tvevő"));
  EXPECT_EQ(b.Params[9].SQLType, QStringLiteral("varchar(150)"));
  EXPECT_EQ(b.Params[7].SQLType, QStringLiteral("varchar(30)"));
}

// Each case sets one field on a fresh entry and reads that field's literal back out of the value
// list. The second half gives a text one character longer than its column and follows what happens
// to the statement, the key, the warning and the status.
TEST_F(RecordTreeTest, LiteralRulesAndTruncation)
{
  struct Case
  {
    const char16_t *Field;
    Variant Value;
    // A null pointer stands for the memo case, where only the length is compared: 300 characters
    // and the two quotes make 302.
    const char *Literal;
  };
  const Case cases[] = {
      {u"ELOROGZITES", Variant(true), "1"},
      {u"ELOROGZITES", Variant(int16_t(0)), "0"},
      {u"ELOROGZITES", Variant(QStringLiteral("x")), "null"}, // a Boolean column takes no text
      {u"NAPLOSORSZAM", Variant(int64_t(42)), "42"},
      {u"KONYVELESDATUMA", Variant(zef::TDateTime::FromQDateTime(QDateTime(QDate(2024, 5, 6), QTime(13, 45)))),
       "'2024-05-06'"},
      {u"BIZONYLATSZAM", Variant(QStringLiteral("a\r\n")), "'a'||ASCII_CHAR(13)||ASCII_CHAR(10)"},
      {u"BIZONYLATSZAM", Variant::Null(), "null"},
      {u"TORLESOKA", Variant(QString(300, u'x')), nullptr}, // a memo is never cut
  };
  for (const Case &c : cases) {
    TKonyvelesItem k(Ctx);
    k.Set(c.Field, c.Value);
    const TTableAttribute &t = k.Table();
    const QString text = Text(k);
    // The 8 is the length of "values (", and the 2 taken off at the end is the closing ");".
    // Splitting at a comma and a space works only while no literal holds that pair itself, so a
    // new case must not contain it. The column's index in the table then picks the matching part.
    const QString values = text.mid(text.indexOf(QStringLiteral("values (")) + 8);
    QStringList parts = values.left(values.size() - 2).split(QStringLiteral(", "));
    const QString got = parts.value(t.IndexOf(c.Field));
    if (c.Literal)
      EXPECT_EQ(got.toStdString(), c.Literal) << QString::fromUtf16(c.Field).toStdString();
    else
      EXPECT_EQ(got.size(), 302);
  }

  TKonyvelesItem k(Ctx);
  // 31 characters for a column of 30, so exactly one has to go and the last digit tells the cut
  // text from the full one.
  const QString full = QStringLiteral("1234567890123456789012345678901");
  k.Set(u"BIZONYLATSZAM", Variant(full));
  QString w, key;
  TSQLGenStatus s = TSQLGenStatus::gsOK;
  // Naming a field and passing a pointer asks for that field's value along with the statement. The
  // cut applies to the literal and to the parameter, while the returned key and the warning hold
  // all 31 characters.
  const TFeladasSQL sql = k.MakeInsertSQL(QStringLiteral("BIZONYLATSZAM"), &key, w, s);
  EXPECT_TRUE(sql.Text.contains(QStringLiteral("'") + full.left(30) + QStringLiteral("'")));
  EXPECT_EQ(w, QStringLiteral("; csonkolt adat (): ") + full);
  EXPECT_EQ(s, TSQLGenStatus::gsTrunc);
  EXPECT_EQ(key, full); // the key comes back before the cut
  EXPECT_EQ(sql.Params[5].Value.AsString(), full.left(30)); // the sixth value that is not null
}

// The KEREKITES_ fields are derived: setting a currency fills in its decimals, but only while
// FSZJELLEG has a value. The steps below go through clearing it, changing a currency meanwhile and
// setting it again.
TEST_F(RecordTreeTest, CurrencySettersKeepTheDecimals)
{
  TKonyvelesItem k(Ctx);
  TKonyvelesTetelCsoportItem &cs = k.AddTetelCsoport();
  cs.Set(u"KIEGYPENZNEM_ID", Variant(2));
  EXPECT_EQ(cs.Get(u"KEREKITES_KIEGY").AsInteger(), 2);
  // Clearing the nature clears all four decimals, yet the currencies stay in the record. That is
  // why setting FSZJELLEG again further down can bring back 2 for both the booking and the
  // settlement currency.
  cs.Set(u"FSZJELLEG", Variant::Null());
  for (const char16_t *f : {u"KEREKITES_HUF", u"KEREKITES_BASE", u"KEREKITES_KONYVEL", u"KEREKITES_KIEGY"})
    EXPECT_TRUE(cs.Get(f).IsNull());
  cs.Set(u"KONYVELPENZNEM_ID", Variant(2));
  EXPECT_TRUE(cs.Get(u"KEREKITES_KONYVEL").IsNull()); // no nature, no decimals
  cs.Set(u"FSZJELLEG", Variant(1));
  EXPECT_EQ(cs.Get(u"KEREKITES_KONYVEL").AsInteger(), 2);
  EXPECT_EQ(cs.Get(u"KEREKITES_KIEGY").AsInteger(), 2);
  // The lookup answers -1, meaning that the currency text is unknown. The call reports false and
  // still changes the field, from 2 to 1, so a caller can't take false to mean that nothing was
  // touched.
  EXPECT_FALSE(cs.UpdateWithText_KONYVELPENZNEM_ID(QStringLiteral("XYZ"), [](const QString &) { return -1; }));
  EXPECT_EQ(cs.Get(u"KONYVELPENZNEM_ID").AsInteger(), 1);
}

// Splits a gross amount into its gross, net and VAT lines. With 27 percent, 100 / 1.27 gives
// 78.7402 at four decimals, and the VAT is the remainder, 21.2598, so the two add up to the gross
// again.
TEST_F(RecordTreeTest, GrossIntoLines)
{
  struct Case
  {
    const char *Value;
    bool Bevetel;
  };
  // -100 of an income and +100 of an expense land on the same sides.
  for (const Case &c : {Case{"-100", true}, Case{"100", false}}) {
    TKonyvelesItem k(Ctx);
    TKTetelGazdesemCsoportItem &g = k.AddTetelCsoport().AddGazdesemCsoport();
    g.Set(u"ARFOLYAM_KONYVEL", Variant(2));
    // The accounts are passed in the order gross, net, VAT, and the lines come back in that order
    // too. Sign and direction together choose the side, while the stored amounts are positive:
    // here 311 goes to K and the other two to T.
    const auto lines = g.GenerateTetelsFromBrutto(C(c.Value), QStringLiteral("311"), QStringLiteral("911"),
                                                  QStringLiteral("467"), Variant(AfaKulcs::Afa27), Variant(27), c.Bevetel);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->Get(u"K_FKVSZ").AsString(), QStringLiteral("311"));
    EXPECT_TRUE(lines[0]->Get(u"T_FKVSZ").IsNull());
    EXPECT_TRUE(lines[0]->Get(u"AFAKULCS_ID").IsNull());
    EXPECT_EQ(lines[0]->Get(u"OSSZEG_KONYVEL").AsCurrency(), C("100"));
    EXPECT_EQ(lines[1]->Get(u"T_FKVSZ").AsString(), QStringLiteral("911"));
    EXPECT_EQ(lines[1]->Get(u"OSSZEG_KONYVEL").AsCurrency(), C("78.7402"));
    EXPECT_EQ(lines[1]->Get(u"AFAKULCS_ID").AsInteger(), AfaKulcs::Afa27);
    EXPECT_EQ(lines[2]->Get(u"T_FKVSZ").AsString(), QStringLiteral("467"));
    EXPECT_EQ(lines[2]->Get(u"OSSZEG_KONYVEL").AsCurrency(), C("21.2598"));
    // base amount = entry amount × rate ÷ book rate (missing: 1)
    EXPECT_EQ(lines[1]->Get(u"OSSZEG_BASE").AsCurrency(), C("157.4804"));
  }
  TKonyvelesItem k(Ctx);
  TKTetelGazdesemCsoportItem &g = k.AddTetelCsoport().AddGazdesemCsoport();
  // The shorter overload knows no VAT and makes a single line. Empty account texts become null, so
  // the line does not carry an empty account number.
  const auto one = g.GenerateTetelsFromBrutto(C("50"), QString(), QString(), false);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(one[0]->Get(u"T_FKVSZ").IsNull());
  EXPECT_TRUE(one[0]->Get(u"K_FKVSZ").IsNull());
  EXPECT_EQ(one[0]->Get(u"OSSZEG_BASE").AsCurrency(), C("0")); // no rate: 0
}

TEST_F(RecordTreeTest, RoundingCheckCorrectsTheNetLineOfAThreeLineGroup)
{
  const QMap<QString, TFeladasAccountKind> chart{
      {QStringLiteral("311"), {true, Variant(1), Variant::Null()}},
      {QStringLiteral("911"), {true, Variant::Null(), Variant(1)}},
      {QStringLiteral("467"), {true, Variant::Null(), Variant(3)}}};
  Ctx.AccountKind = [&](int, const QString &A) { return chart.value(A); };
  // Selects the net line as the one that takes up the rounding difference, which is why 911
  // changes below while the gross and VAT lines keep their own rounding.
  Ctx.KerekitesHibasAfa = TKerekitesHibasAfaEseten::khaNetto;
  TKonyvelesItem k(Ctx);
  TKonyvelesTetelCsoportItem &cs = k.AddTetelCsoport();
  TKTetelGazdesemCsoportItem &g = cs.AddGazdesemCsoport();
  g.Set(u"ARFOLYAM_KONYVEL", Variant(1));
  g.GenerateTetelsFromBrutto(C("100.6"), QStringLiteral("311"), QStringLiteral("911"), QStringLiteral("467"), Variant(4),
                             Variant(27), true);
  TRoundData rd;
  rd.UpdateValues(cs);
  TSQLGenStatus s = TSQLGenStatus::gsOK;
  QString errors;
  g.RoundingCheck(5, rd, s, errors);
  // 100.6 -> 101, net 79.2126 -> 79, VAT 21.3874 -> 21; the net becomes 101 - 21 = 80
  EXPECT_EQ(g.Konyvelestetelek[0].Get(u"OSSZEG_KONYVEL").AsCurrency(), C("101"));
  // Rounded one by one, 79 + 21 gives 100 and misses the gross of 101 by one. The net takes that
  // one, and its base amount follows at the rate of 1.
  EXPECT_EQ(g.Konyvelestetelek[1].Get(u"OSSZEG_KONYVEL").AsCurrency(), C("80"));
  EXPECT_EQ(g.Konyvelestetelek[1].Get(u"OSSZEG_BASE").AsCurrency(), C("80"));
  EXPECT_EQ(g.Konyvelestetelek[2].Get(u"OSSZEG_KONYVEL").AsCurrency(), C("21"));
  EXPECT_NEAR(double(rd.SumKonyvel), 100.6, 1e-9);
  EXPECT_EQ(double(rd.SumRoundKonyvel), 101.0);
  EXPECT_EQ(rd.FBrutto_T_FKVSZ.AsString(), QStringLiteral("311"));
  EXPECT_EQ(s, TSQLGenStatus::gsOK);

  // An account outside the chart: the correction is skipped with its warning.
  TKTetelGazdesemCsoportItem &g2 = cs.AddGazdesemCsoport();
  // 999 is missing from the chart, so the lookup returns a default-made value and the account
  // can't be classified. The status becomes gsTrunc, the same value a cut text gives.
  g2.GenerateTetelsFromBrutto(C("10"), QStringLiteral("311"), QStringLiteral("999"), QStringLiteral("467"), Variant(4),
                              Variant(27), true);
  g2.RoundingCheck(5, rd, s, errors);
  EXPECT_EQ(errors, QStringLiteral("; Nem létező vagy nem megfelelő típusú FKSZ: 999! Kerekítés (nettóra) hibás ÁFA "
                                   "esetén nem történt meg!"));
  EXPECT_EQ(s, TSQLGenStatus::gsTrunc);
  EXPECT_NEAR(double(rd.SumKonyvel), 100.6, 1e-9); // unchanged

  // Two lines: no classification, no sums.
  Ctx.AccountKind = [](int, const QString &) -> TFeladasAccountKind { ADD_FAILURE() << "classified"; return {}; };
  TKTetelGazdesemCsoportItem &g3 = cs.AddGazdesemCsoport();
  g3.AddTetel().Set(u"T_FKVSZ", Variant(QStringLiteral("311")));
  g3.AddTetel().Set(u"K_FKVSZ", Variant(QStringLiteral("911")));
  g3.RoundingCheck(5, rd, s, errors);
  EXPECT_NEAR(double(rd.SumKonyvel), 100.6, 1e-9);
}

// Groups with equal content are folded into the earliest one, their amounts added: 10 and 5 on
// account 311 make 15. The group on 454 has no equal and keeps its place, amount and name.
TEST_F(RecordTreeTest, MergeKeepsTheFirstOfEqualGroups)
{
  TKonyvelesItem k(Ctx);
  TKonyvelesTetelCsoportItem &cs = k.AddTetelCsoport();
  // Names each group after its account, so a name that has changed afterwards marks a group that
  // took another one in. It returns the address because the test also checks that the surviving
  // groups are the same objects as before.
  const auto group = [&](const char *AAccount, const char *AAmount) {
    TKTetelGazdesemCsoportItem &g = cs.AddGazdesemCsoport();
    g.Set(u"CSOP_MEGNEVEZES", Variant(QString::fromLatin1(AAccount)));
    TKonyvelestetelItem &t = g.AddTetel();
    t.Set(u"T_FKVSZ", Variant(QString::fromLatin1(AAccount)));
    t.Set(u"OSSZEG_KONYVEL", Variant(C(AAmount)));
    t.Set(u"OSSZEG_BASE", Variant(C(AAmount)));
    return &g;
  };
  TKTetelGazdesemCsoportItem *a = group("311", "10");
  TKTetelGazdesemCsoportItem *b = group("454", "20");
  group("311", "5");
  cs.Data_Merge(QStringLiteral("Összevont"));
  ASSERT_EQ(cs.KTetelGazdesemCsoportok.Count(), 2);
  EXPECT_EQ(&cs.KTetelGazdesemCsoportok[0], a);
  EXPECT_EQ(&cs.KTetelGazdesemCsoportok[1], b);
  EXPECT_EQ(a->Get(u"CSOP_MEGNEVEZES").AsString(), QStringLiteral("Összevont"));
  EXPECT_EQ(a->Konyvelestetelek[0].Get(u"OSSZEG_KONYVEL").AsCurrency(), C("15"));
  EXPECT_EQ(b->Get(u"CSOP_MEGNEVEZES").AsString(), QStringLiteral("454"));
  // a weight keeps lines apart
  TKonyvelestetelItem &x = b->AddTetel(), &y = b->AddTetel();
  // Both lines are blank but for this one value, so the weight alone has to keep them from
  // counting as equal.
  x.Set(u"SULYKG", Variant(1));
  EXPECT_FALSE(x.IsMerged(y));
}

// The second argument is a power of ten: 0 rounds to units, 2 to hundreds and -2 to hundredths.
// 1250 is 12.5 hundreds and goes to the even 12, giving 1200. The inputs have exact binary forms,
// so they are true halves and not values lying just beside one.
TEST(FeladasRoundTo, HalvesGoToTheEvenNeighbour)
{
  EXPECT_EQ(double(FeladasRoundTo(2.5L, 0)), 2.0);
  EXPECT_EQ(double(FeladasRoundTo(3.5L, 0)), 4.0);
  EXPECT_EQ(double(FeladasRoundTo(-2.5L, 0)), -2.0);
  EXPECT_EQ(double(FeladasRoundTo(1250.0L, 2)), 1200.0);
  EXPECT_EQ(double(FeladasRoundTo(1.125L, -2)), 1.12);
  EXPECT_THROW(FeladasRoundTo(1.0L, 21), zef::EArgumentOutOfRangeException);
}

} // namespace

#include "posting/feladasparams.h"

namespace {

// Covers two plain carriers: the parameters of one invoice line, with the commands that rearrange
// them, and the amounts summed by VAT group.
TEST(FeladasParams, LineParametersAndVatGroupAmounts)
{
  TSzamlaTetelParams p(zef::TDateTime::FromQDate(QDate(2024, 1, 2)), 2, Variant(QStringLiteral("311")),
                       Variant(QStringLiteral("911")), Variant(4), Variant::Null(), Variant(C("-12.5")), Variant(C("390")),
                       true);
  EXPECT_TRUE(p.GYKOD_MUNKASZAM_ID.IsNull());
  // The flag decides whether the sides change places. With false 311 stays on T, with true the
  // accounts swap, so a caller can pass its condition straight in.
  p.Command_FKSZ_felcserel(false);
  EXPECT_EQ(p.T_FKVSZ.AsString(), QStringLiteral("311"));
  p.Command_FKSZ_felcserel(true);
  EXPECT_EQ(p.T_FKVSZ.AsString(), QStringLiteral("911"));
  EXPECT_EQ(p.K_FKVSZ.AsString(), QStringLiteral("311"));
  p.Command_SetABSOsszeg(true);
  EXPECT_EQ(p.FOsszeg.AsCurrency(), C("12.5"));
  p.GYKOD_KOLTSEGHELY_ID = Variant(3);
  p.Clear_Gyujtokodok();
  EXPECT_TRUE(p.GYKOD_KOLTSEGHELY_ID.IsNull());
  const TSzamlaTetelParams empty;
  EXPECT_EQ(empty.PenznemID, 0);
  EXPECT_TRUE(empty.FOsszeg.IsNull() && empty.T_FKVSZ.IsNull() && !empty.KellAFA);

  TOsszegDATA a(true, C("127"), C("100"), C("27"), C("0"));
  // Adds member by member: 127 + 12.7 makes 139.7, 27 + 2.7 makes 29.7, and the last amount goes
  // from 0 to 1.
  a.PlusValue(TOsszegDATA(true, C("12.7"), C("10"), C("2.7"), C("1")));
  EXPECT_EQ(a.Brutto, C("139.7"));
  EXPECT_EQ(a.AFA, C("29.7"));
  EXPECT_EQ(a.DevAFA, C("1"));
  // Until IsAFAKulcs is set the group is identified by the text FALSE, afterwards by the rate
  // itself, here 27.
  EXPECT_EQ(a.GetGrupIdent(), QStringLiteral("FALSE"));
  a.AFAKulcs = C("27");
  a.IsAFAKulcs = true;
  EXPECT_EQ(a.GetGrupIdent(), QStringLiteral("27"));
  const TFokonyviszamDATA f(Variant(QStringLiteral("5")), Variant::Null());
  EXPECT_EQ(f.T_FKVSZ.AsString(), QStringLiteral("5"));
}

} // namespace
