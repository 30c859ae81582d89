// The Firebird controller against real databases (a copy of the template per test).
#include "support/fbtestdatabase.h"
#include "zef/database/zefdberror.h"
#include "zef/database/zeffirebirdcontroller.h"
#include "zef/database/zefquery.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef;
using orvena::test::FbTestDatabase;

namespace {

class Db_Controller : public ::testing::Test
{
protected:
  FbTestDatabase db;
  std::unique_ptr<TzefFirebirdController> c = db.Connect();

  void AddPartner(int id, const QString &code, TzefTransaction *tr = nullptr,
                  TzefTransactionEnd end = TzefTransactionEnd::deCommit)
  {
    c->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) values (:ID, :KOD, :NEV)"),
               {QStringLiteral("ID"), QStringLiteral("KOD"), QStringLiteral("NEV")},
               {Variant(id), Variant(code), Variant(QStringLiteral("Partner ") + code)}, tr, end);
  }
  int Count(const QString &table = QStringLiteral("PARTNEREK"))
  {
    auto other = db.Connect(); // sees committed rows only
    return other->ExecSQLResult(QStringLiteral("select count(*) as N from ") + table, QStringList{QStringLiteral("N")})
      .AsInteger();
  }
};

TEST_F(Db_Controller, DatabaseIsCreatedWithHungarianCollation)
{
  const Variant v = c->ExecSQLResult(
    QStringLiteral("select trim(RDB$CHARACTER_SET_NAME) as CS from RDB$DATABASE"), QStringList{QStringLiteral("CS")});
  EXPECT_EQ(v.AsString(), QStringLiteral("WIN1250"));
  const Variant coll = c->ExecSQLResult(
    QStringLiteral("select trim(RDB$DEFAULT_COLLATE_NAME) as C from RDB$CHARACTER_SETS where RDB$CHARACTER_SET_NAME = 'WIN1250'"),
    QStringList{QStringLiteral("C")});
  EXPECT_EQ(coll.AsString(), QStringLiteral("PXW_HUN"));
}

TEST_F(Db_Controller, ValuesRoundTripExactly)
{
  c->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, NEV, EGYENLEG, KEREKITETT, ARFOLYAM, SZULETETT, "
                            "MODOSITVA, AKTIV, MEGJEGYZES, KEP, KOD) values (1, :NEV, :EGY, :KER, :ARF, :SZ, :MOD, "
                            ":AKT, :MEGJ, :KEP, :KOD)"),
             {QStringLiteral("NEV"), QStringLiteral("EGY"), QStringLiteral("KER"), QStringLiteral("ARF"),
              QStringLiteral("SZ"), QStringLiteral("MOD"), QStringLiteral("AKT"), QStringLiteral("MEGJ"),
              QStringLiteral("KEP"), QStringLiteral("KOD")},
             {Variant(QStringLiteral("Árvíztűrő tükörfúrógép")), Variant(*Currency::Parse(u"-1234567890.1234")),
              Variant(*Currency::Parse(u"10.125")), Variant(*Currency::Parse(u"384.1234")),
              Variant(EncodeDate(2024, 2, 29)), Variant(TDateTime(EncodeDate(1890, 5, 1).Value() - 0.75)), Variant(true),
              Variant(QStringLiteral("hosszú szöveg ő")), Variant(QByteArray("\x00\x01\xff", 3)), Variant(QStringLiteral("AB"))});
  auto ds = c->ExecSQLResult(QStringLiteral("select * from PARTNEREK"));
  ASSERT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("NEV")).AsString(), QStringLiteral("Árvíztűrő tükörfúrógép"));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("EGYENLEG")).Value().Type(), varCurrency);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("EGYENLEG")).AsCurrency(), *Currency::Parse(u"-1234567890.1234"));
  // NUMERIC(15,2) rounds a half away from zero on the way in.
  EXPECT_EQ(ds->FieldByName(QStringLiteral("KEREKITETT")).AsCurrency(), *Currency::Parse(u"10.13"));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("ARFOLYAM")).Value().Type(), varCurrency);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("ARFOLYAM")).AsCurrency(), *Currency::Parse(u"384.1234"));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("SZULETETT")).AsDateTime(), EncodeDate(2024, 2, 29));
  EXPECT_DOUBLE_EQ(ds->FieldByName(QStringLiteral("MODOSITVA")).AsDateTime().Value(),
                   EncodeDate(1890, 5, 1).Value() - 0.75);
  EXPECT_TRUE(ds->FieldByName(QStringLiteral("AKTIV")).AsBoolean());
  EXPECT_EQ(ds->FieldByName(QStringLiteral("MEGJEGYZES")).AsString(), QStringLiteral("hosszú szöveg ő"));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("KEP")).AsBytes(), QByteArray("\x00\x01\xff", 3));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("KOD")).AsString(), QStringLiteral("AB")); // CHAR padding trimmed
  EXPECT_EQ(ds->FieldByName(QStringLiteral("NEV")).Size(), 100);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("PARTNER_ID")).Required, true);
}

TEST_F(Db_Controller, FileMarkerIsOrdinaryText)
{
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/x.pdf");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("secret file");
  f.close();
  const QString text = QStringLiteral("%FILE%:") + path;
  c->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, MEGJEGYZES, KEP) values (1, :M, :K)"),
             {QStringLiteral("M"), QStringLiteral("K")}, {Variant(text), Variant(text)});
  auto ds = c->ExecSQLResult(QStringLiteral("select MEGJEGYZES, KEP from PARTNEREK"));
  EXPECT_EQ(ds->Fields(0).AsString(), text);
  EXPECT_EQ(ds->Fields(1).AsBytes(), text.toUtf8());
  // Loading a file is its own call.
  c->ExecSQL(QStringLiteral("update PARTNEREK set KEP = :K"), {QStringLiteral("K")},
             {TzefDatabaseController::LoadBlobFromFile(path)});
  auto ds2 = c->ExecSQLResult(QStringLiteral("select KEP from PARTNEREK"));
  EXPECT_EQ(ds2->Fields(0).AsBytes(), QByteArray("secret file"));
}

} // namespace
