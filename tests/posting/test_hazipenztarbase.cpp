// The petty-cash voucher block: what it inserts in which order, and that every value is a
// typed parameter of the block (empty keys null, empty amounts 0, texts cut, never
// spliced into the statement).
#include "posting/customfokonyvifeladas.h"
#include "posting/hazipenztarbase.h"

#include <gtest/gtest.h>

namespace {

using zef::Currency;
using zef::Variant;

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
  v.Kelte = QDate(2024, 3, 5);
  v.CegID = Variant(1);
  v.KonyvelesID = Variant(77);
  const THpBlock b = v.GetExecuteBlockSQL();
  EXPECT_EQ(b.SQL.count(QStringLiteral("insert into")), 2);
  EXPECT_TRUE(b.SQL.contains(QStringLiteral("insert into FELADAS_HP")));
  EXPECT_TRUE(b.SQL.endsWith(QStringLiteral(
      "  execute procedure SP_PENZTARBIZONYLATLEZAR(:V_PENZTARBIZONYLAT_ID) returning_values :V_OUT_BIZONYLATSZAM;\r\nend")));
  // Keys not given are null in the statement, integers given as 0 stay 0.
  EXPECT_TRUE(b.SQL.contains(QStringLiteral("gen_id(GEN_PENZTARBIZONYLAT_ID, 1), :P1, null, null")));
  EXPECT_EQ(b.Names.size(), b.Values.size());
  EXPECT_EQ(b.Values[0].AsInteger(), 1);
  v.Kelte = QDate();
  EXPECT_THROW(v.GetExecuteBlockSQL(), EFeladasException);
}

TEST(HazipenztarBase, ValuesAreTypedParameters)
{
  TPenztarbizonylatokItems v;
  v.Kelte = QDate(2024, 3, 5);
  v.Bizonylatszam = QString(35, u'B');
  v.T_Megnevezes = QStringLiteral("O'Neil :OSSZEG_BASE");
  v.Osszeg_base = *Currency::Parse(QStringLiteral("1234.56"));
  THptetelgazdesemcsoportokItem &g = v.Add();
  g.GazdasagiesemenyID = Variant(5);
  THptetelgazdesemcsoportokItem &g2 = v.Add();
  g2.GazdasagiesemenyID = Variant(5);
  TPenztarbizonylattetelekItem &t = g2.Add();
  t.T_fkvsz = QStringLiteral("123456789012345");
  EXPECT_EQ(v.GetByGazdEsemID(Variant(5)), &g2) << "the last of several";
  EXPECT_EQ(v.GetByGazdEsemID(Variant::Null()), nullptr);
  const THpBlock b = v.GetExecuteBlockSQL();
  EXPECT_FALSE(b.SQL.contains(QStringLiteral("O'Neil")));
  EXPECT_FALSE(b.SQL.contains(QStringLiteral("1234")));
  EXPECT_GE(Index(b, Variant(QStringLiteral("O'Neil :OSSZEG_BASE"))), 0);
  EXPECT_GE(Index(b, Variant(QString(29, u'B'))), 0);
  EXPECT_GE(Index(b, Variant(QStringLiteral("12345678901234"))), 0);
  const int amount = Index(b, Variant(*Currency::Parse(QStringLiteral("1234.56"))));
  ASSERT_GE(amount, 0);
  EXPECT_TRUE(b.SQL.contains(QStringLiteral("  %1 numeric(18,4) = :%1").arg(b.Names[amount])));
  // An empty settlement rate is null, an empty entry rate 0.
  EXPECT_TRUE(b.SQL.contains(QStringLiteral(", null, null, :"))) << b.SQL.toStdString();
  EXPECT_EQ(b.SQL.count(QStringLiteral("insert into HPTETELGAZDESEMCSOPORTOK")), 2);
  EXPECT_EQ(b.SQL.count(QStringLiteral("insert into PENZTARBIZONYLATTETELEK")), 1);
  EXPECT_TRUE(TKonyvelesTipus::GetEloirasOrKiegy(20));
  EXPECT_FALSE(TKonyvelesTipus::GetEloirasOrKiegy(1));
}

} // namespace
