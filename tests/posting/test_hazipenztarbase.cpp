// The petty-cash voucher block: what it inserts in which order, and that every value is a
// typed parameter of the block (empty keys null, empty amounts 0, texts cut, never
// spliced into the statement).
#include "posting/customfokonyvifeladas.h"
#include "posting/hazipenztarbase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using zef::Currency;
using zef::Variant;

// Builds petty-cash vouchers in memory and checks the statement block made from them, without a
// database. A voucher holds event groups and a group holds lines; GetExecuteBlockSQL turns one
// voucher into SQL text with parallel lists of parameter names and values. Index finds a value by
// its text form, or gives -1, and that position leads to the parameter's name in the statement.
// The last case sends a set through XML and compares the blocks before and after.
int Index(const THpBlock &B, const Variant &AValue)
{
  for (int i = 0; i < B.Values.size(); ++i)
    if (B.Values[i].AsString() == AValue.AsString())
      return i;
  return -1;
}

TEST(HazipenztarBase, VoucherWithoutGroups)
{
  THazipenztarBase set;
  TPenztarbizonylatokItems &v = set.Add();
  v.Kelte = zef::TDateTime::FromQDate(QDate(2024, 3, 5));
  v.CegID = Variant(1);
  v.KonyvelesID = Variant(77);
  const THpBlock b = v.GetExecuteBlockSQL();
  // With no groups there are just two inserts, the voucher and its FELADAS_HP row.
  EXPECT_EQ(b.SQL.count(QStringLiteral("insert into")), 2);
  EXPECT_TRUE(b.SQL.contains(QStringLiteral("insert into FELADAS_HP")));
  // Closing has to be the last statement, after everything that belongs to the voucher has been
  // inserted.
  EXPECT_TRUE(b.SQL.endsWith(QStringLiteral(
      "  execute procedure SP_PENZTARBIZONYLATLEZAR(:V_PENZTARBIZONYLAT_ID) returning_values :V_OUT_BIZONYLATSZAM;\r\nend")));
  // Keys not given are null in the statement, integers given as 0 stay 0.
  EXPECT_TRUE(b.SQL.contains(QStringLiteral("gen_id(GEN_PENZTARBIZONYLAT_ID, 1), :P1, null, null")));
  EXPECT_EQ(b.Names.size(), b.Values.size());
  EXPECT_EQ(b.Values[0].AsInteger(), 1);
  // The reference still points at the voucher inside the set. Without a date no block may be
  // built.
  v.Kelte = zef::TDateTime();
  EXPECT_THROW(v.GetExecuteBlockSQL(), EFeladasException);
}

TEST(HazipenztarBase, ValuesAreTypedParameters)
{
  TPenztarbizonylatokItems v;
  v.Kelte = zef::TDateTime::FromQDate(QDate(2024, 3, 5));
  // 35 characters, of which 29 must arrive as the parameter.
  v.Bizonylatszam = QString(35, u'B');
  // The quote and the colon name would change the statement if the text were spliced into it.
  v.T_Megnevezes = QStringLiteral("O'Neil :OSSZEG_BASE");
  v.Osszeg_base = *Currency::Parse(QStringLiteral("1234.56"));
  THptetelgazdesemcsoportokItem &g = v.Add();
  g.GazdasagiesemenyID = Variant(5);
  // Two groups share event 5 on purpose, so the lookup has to decide between them.
  THptetelgazdesemcsoportokItem &g2 = v.Add();
  g2.GazdasagiesemenyID = Variant(5);
  TPenztarbizonylattetelekItem &t = g2.Add();
  // 15 digits, expected back as the first 14.
  t.T_fkvsz = QStringLiteral("123456789012345");
  EXPECT_EQ(v.GetByGazdEsemID(Variant(5)), &g2) << "the last of several";
  EXPECT_EQ(v.GetByGazdEsemID(Variant::Null()), nullptr);
  const THpBlock b = v.GetExecuteBlockSQL();
  EXPECT_FALSE(b.SQL.contains(QStringLiteral("O'Neil")));
  EXPECT_FALSE(b.SQL.contains(QStringLiteral("1234")));
  EXPECT_GE(Index(b, Variant(QStringLiteral("O'Neil :OSSZEG_BASE"))), 0);
  EXPECT_GE(Index(b, Variant(QString(29, u'B'))), 0);
  EXPECT_GE(Index(b, Variant(QStringLiteral("12345678901234"))), 0);
  // The position found here picks the parameter name, whose declaration must carry the numeric
  // type.
  const int amount = Index(b, Variant(*Currency::Parse(QStringLiteral("1234.56"))));
  ASSERT_GE(amount, 0);
  EXPECT_TRUE(b.SQL.contains(QStringLiteral("  %1 numeric(18,4) = :%1").arg(b.Names[amount])));
  // An empty settlement rate is null, an empty entry rate 0.
  EXPECT_TRUE(b.SQL.contains(QStringLiteral(", null, null, :"))) << b.SQL.toStdString();
  // Two groups but one line, because the first group was left empty.
  EXPECT_EQ(b.SQL.count(QStringLiteral("insert into HPTETELGAZDESEMCSOPORTOK")), 2);
  EXPECT_EQ(b.SQL.count(QStringLiteral("insert into PENZTARBIZONYLATTETELEK")), 1);
  EXPECT_TRUE(TKonyvelesTipus::GetEloirasOrKiegy(20));
  EXPECT_FALSE(TKonyvelesTipus::GetEloirasOrKiegy(1));
}

// The XML form: a voucher set written by the framework's serializer and read back gives
// the same blocks, through text and through a file.
TEST(HazipenztarBase, XmlFormReadsBackToTheSameBlocks)
{
  THazipenztarBase set;
  // The two vouchers differ in date, direction and entry ID (71 and 72), so a mix-up in reading
  // back would show.
  for (int n = 1; n <= 2; ++n) {
    TPenztarbizonylatokItems &v = set.Add();
    v.Kelte = zef::TDateTime::FromQDate(QDate(2024, 3, n));
    v.CegID = Variant(1);
    v.PenztarID = Variant(3);
    v.Irany = Variant(n == 1 ? 1 : -1);
    v.KonyvelesID = Variant(70 + n);
    // Contains characters that XML has to escape, beside the ones that are risky in SQL.
    v.T_Megnevezes = QStringLiteral("O'Neil & <Társa> :OSSZEG_BASE");
    v.BasePenznemID = 1;
    v.Kerekites_Kiegy = Variant(2);
    THptetelgazdesemcsoportokItem &g = v.Add();
    g.GazdasagiesemenyID = Variant(5);
    g.Csop_megnevezes = QStringLiteral("Eladás");
    g.Osszeg_konyvel = *Currency::Parse(QStringLiteral("1234.56"));
    g.Arfolyam_kiegy = Variant(*Currency::Parse(QStringLiteral("401.5")));
    TPenztarbizonylattetelekItem &t = g.Add();
    t.T_fkvsz = QStringLiteral("381");
    t.K_fkvsz = QStringLiteral("911,467");
    t.Osszeg_konyvel = *Currency::Parse(QStringLiteral("-7.25"));
    t.GyKod_MunkaszamID = Variant(12);
    v.Add(); // a group without lines
  }
  const QString xml = set.XMLSerialize();
  EXPECT_TRUE(xml.contains(QStringLiteral("Penztarbizonylatok"))) << xml.toStdString();
  auto same = [&](THazipenztarBase &ARead) {
    // The count is asserted before the items are indexed; a failure leaves only the lambda.
    ASSERT_EQ(ARead.Penztarbizonylatok->Count(), 2);
    for (int i = 0; i < 2; ++i) {
      const THpBlock a = set.Penztarbizonylatok->Items(i)->GetExecuteBlockSQL();
      const THpBlock b = ARead.Penztarbizonylatok->Items(i)->GetExecuteBlockSQL();
      EXPECT_EQ(b.SQL, a.SQL);
      // Equal lengths are required first, since the loop indexes both lists by the same number.
      ASSERT_EQ(b.Values.size(), a.Values.size());
      for (int j = 0; j < a.Values.size(); ++j)
        EXPECT_EQ(b.Values[j].AsString(), a.Values[j].AsString()) << a.Names[j].toStdString();
    }
  };
  THazipenztarBase read;
  read.XMLDeserialize(xml);
  same(read);
  // The directory and the file in it are removed when this object goes out of scope.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("hazipenztar.xml"));
  set.XMLSerializeToFile(file);
  // A second, fresh set, so nothing from the text round can make the file round pass.
  THazipenztarBase fromFile;
  fromFile.XMLDeserializeFromFile(file);
  same(fromFile);
}

} // namespace
