// Finding a field by name, and the field change watcher that keeps the field it found:
// names compare ignoring case, and a field removed or renamed is no longer found.
#include "zef/database/zeffieldchange.h"
#include "zef/database/zefmemtable.h"

#include <gtest/gtest.h>

using namespace zef;

namespace {

TzefField *FindByScan(const TzefDataSet &ds, const QString &name)
{
  for (int i = 0; i < ds.FieldCount(); ++i)
    if (ds.Fields(i).FieldName().compare(name, Qt::CaseInsensitive) == 0)
      return &ds.Fields(i);
  return nullptr;
}

TEST(Db_FindField, FindsWhatACaseInsensitiveComparisonFinds)
{
  TzefMemTable t(QStringLiteral("t"));
  const QString defined[] = {
    QStringLiteral("ID"), QStringLiteral("ÁR"), QStringLiteral("ŐSSZEG"), QStringLiteral("KOD"),
    QStringLiteral("MASS"), QStringLiteral("NÉV_1"), QString::fromUtf8("X\xF0\x9D\x90\x80Y"), // a letter outside the BMP
  };
  for (const QString &n : defined)
    t.AddField(n, TzefFieldType::ftString, 10);
  const QString probes[] = {
    QStringLiteral("id"), QStringLiteral("Id"), QStringLiteral("ár"), QStringLiteral("AR"), QStringLiteral("ősszeg"),
    QStringLiteral("ÖSSZEG"), QString::fromUtf8("\xE2\x84\xAA" "OD"), // KELVIN SIGN folds to k
    QString::fromUtf8("MA\xC5\xBF" "S"),                              // LONG S folds to s
    QStringLiteral("név_1"), QStringLiteral("NEV_1"), QString::fromUtf8("x\xF0\x9D\x90\x80y"),
    QString::fromUtf8("X\xF0\x9D\x90\x81Y"), QStringLiteral("I"), QStringLiteral("IDX"), QString(),
  };
  for (const QString &p : probes) {
    SCOPED_TRACE(p.toStdString());
    EXPECT_EQ(t.FindField(p), FindByScan(t, p));
  }
  // The ones that must match, so that the table above is not all misses.
  EXPECT_EQ(t.FindField(QStringLiteral("ősszeg")), &t.Fields(2));
  EXPECT_EQ(t.FindField(QString::fromUtf8("\xE2\x84\xAA" "od")), &t.Fields(3));
  EXPECT_EQ(t.FindField(QStringLiteral("AR")), nullptr);
  EXPECT_THROW(t.AddField(QStringLiteral("kod"), TzefFieldType::ftString, 10), EDatabaseError);
}

TEST(Db_FindField, AFieldRemovedOrRenamedIsNotFound)
{
  TzefMemTable t(QStringLiteral("t"));
  t.AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
  t.AddField(QStringLiteral("NEV"), TzefFieldType::ftString, 10);
  const uint64_t before = t.FieldsVersion();
  t.ClearFields();
  EXPECT_NE(t.FieldsVersion(), before);
  EXPECT_EQ(t.FindField(QStringLiteral("ID")), nullptr);
  EXPECT_THROW(t.FieldByName(QStringLiteral("nev")), EDatabaseError);

  // The same names again, as another definition: "NEV" is now "NEV2", ID moved.
  t.AddField(QStringLiteral("NEV2"), TzefFieldType::ftString, 10);
  t.AddField(QStringLiteral("id"), TzefFieldType::ftInteger);
  EXPECT_EQ(t.FindField(QStringLiteral("NEV")), nullptr);
  ASSERT_NE(t.FindField(QStringLiteral("Id")), nullptr);
  EXPECT_EQ(t.FindField(QStringLiteral("Id"))->Index(), 1);
  EXPECT_EQ(t.FindField(QStringLiteral("nev2"))->Index(), 0);
}

// A watcher keeps the field it found; the fields defined again must be found again.
class Db_FieldWatcher : public ::testing::Test
{
protected:
  TzefMemTable t{QStringLiteral("t")};
  TzefFieldChange fc;
  std::vector<std::tuple<QString, QString, QString>> calls;

  void SetUp() override
  {
    t.AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
    t.AddField(QStringLiteral("AR"), TzefFieldType::ftString, 10);
    t.CreateDataSet();
    t.AppendRecord({Variant(1), Variant(QStringLiteral("egy"))});
    fc.DataSource = &t;
    fc.AddField(QStringLiteral("ar"), [this](const QString &n, const Variant &o, const Variant &v) {
      calls.emplace_back(n, o.IsNull() ? QStringLiteral("<null>") : o.AsString(),
                         v.IsNull() ? QStringLiteral("<null>") : v.AsString());
    });
    fc.Loaded();
  }
  // Defines the fields again (closing and reopening with one row).
  void Redefine(const QStringList &names, const QList<Variant> &row)
  {
    t.Close();
    t.ClearFields();
    for (const QString &n : names)
      t.AddField(n, TzefFieldType::ftString, 10);
    t.CreateDataSet();
    t.AppendRecord(row);
    calls.clear(); // the row just added is not an edit under test
  }
  void SetAndPost(const QString &field, const QString &value)
  {
    t.Edit();
    t.FieldByName(field).SetAsString(value);
    t.Post();
  }
  using Call = std::tuple<QString, QString, QString>;
};

TEST_F(Db_FieldWatcher, FollowsTheFieldAfterTheFieldsAreDefinedAgain)
{
  SetAndPost(QStringLiteral("AR"), QStringLiteral("kettő"));
  ASSERT_EQ(calls, (std::vector<Call>{{"ar", "egy", "kettő"}}));

  // AR now in another column, with other fields before it.
  Redefine({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Ar")},
           {Variant(QStringLiteral("x")), Variant(QStringLiteral("y")), Variant(QStringLiteral("három"))});
  SetAndPost(QStringLiteral("X"), QStringLiteral("x2")); // not watched
  EXPECT_TRUE(calls.empty());
  SetAndPost(QStringLiteral("AR"), QStringLiteral("négy"));
  EXPECT_EQ(calls, (std::vector<Call>{{"ar", "három", "négy"}}));

  // The field renamed: the watcher sees no value and no change any more.
  Redefine({QStringLiteral("AR2")}, {Variant(QStringLiteral("öt"))});
  SetAndPost(QStringLiteral("AR2"), QStringLiteral("hat"));
  EXPECT_TRUE(calls.empty());
  fc.ProcessAll();
  EXPECT_EQ(calls, (std::vector<Call>{{"ar", "<null>", "<null>"}}));

  // And back: found again.
  Redefine({QStringLiteral("AR")}, {Variant(QStringLiteral("hét"))});
  SetAndPost(QStringLiteral("AR"), QStringLiteral("nyolc"));
  EXPECT_EQ(calls, (std::vector<Call>{{"ar", "hét", "nyolc"}}));
}

} // namespace
