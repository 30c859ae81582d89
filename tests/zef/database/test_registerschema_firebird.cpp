// The register tables of the schema on a real embedded database brought up from the
// packed upgrade file: their keys, generators and unique indexes exist under the names
// the program and its error messages use, the fixed reference rows are there, the keys
// refuse what they must, and the demo script adds its firm on top.
#include "firebirdschematarget.h"
#include "registers/money/afakulcsok.h"
#include "support/fbtestdatabase.h"
#include "support/testsupport.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabaseupdate.h"
#include "zef/database/zefdberror.h"
#include "zef/database/zeffirebirdcontroller.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace zef;
using orvena::test::FirebirdSchemaTarget;

namespace {

class Firebird_RegisterSchema : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("orvena.fdb");
    {
      FirebirdSchemaTarget target(path);
      try {
        target.Create();
      } catch (const Exception &e) {
        GTEST_SKIP() << "embedded Firebird is not usable here: " << e.Message().toStdString();
      }
      TzefDatabaseUpdate update;
      update.SetDatabaseController(&target);
      update.MultiScript().SetFileName(orvena::test::FbTestDatabase::SchemaFile());
      QString dbVersion, scriptVersion;
      ASSERT_EQ(update.Execute(dbVersion, scriptVersion, true), TzefUpdateResult::urUpdated)
          << update.ErrorMsg().toStdString() << "\n" << update.ErrorCommand().toStdString();
      target.Detach();
    }
    c = std::make_unique<TzefFirebirdController>();
    c->ConnectDatabase({QStringLiteral("CONNECT"), path, QStringLiteral("USER"), QStringLiteral("SYSDBA")});
  }
  QString value(const QString &sql)
  {
    return c->ExecSQLResult(sql, QStringList{QStringLiteral("V")}).AsString();
  }
  int count(const QString &sql) { return value(sql).toInt(); }

  QTemporaryDir dir;
  QString path;
  std::unique_ptr<TzefFirebirdController> c;
};

} // namespace

TEST_F(Firebird_RegisterSchema, TablesKeysSeedRowsAndTheDemoFirm)
{
  // Tables, each with its primary key and (where keys come from one) its generator.
  struct Table { const char *name, *generator; };
  const Table tables[] = {
      {"CEGEK", "GEN_CEG_ID"},           {"TELEPHELYEK", "GEN_TELEPHELY_ID"},
      {"TELEPHELYVALTOZATOK", "GEN_TELEPHELYVALTOZAT_ID"},
      {"CEGBANKSZAMLAK", "GEN_CEGBANKSZAMLA_ID"}, {"CEGUGYINTEZOK", "GEN_CEGUGYINTEZO_ID"},
      {"UZLETIEVEK", "GEN_UZLETIEV_ID"}, {"NAPLOTIPUSOK", nullptr},
      {"PENZNEMEK", "GEN_PENZNEM_ID"},   {"AFAKULCSOK", "GEN_AFAKULCS_ID"},
      {"ORSZAGOK", "GEN_ORSZAG_ID"},     {"FIZETESIMODOK", "GEN_FIZETESIMOD_ID"},
      {"PARTNEREK", "GEN_PARTNER_ID"},   {"PARTNERVALTOZATOK", "GEN_PARTNERVALTOZAT_ID"},
      {"TERMEKEK", "GEN_TERMEK_ID"},     {"NAPLOK", "GEN_NAPLO_ID"},
      {"GAZDASAGIESEMENYEK", "GEN_GAZDASAGIESEMENY_ID"}, {"BIZONYLATSZAMOK", "GEN_BIZONYLATSZAM_ID"},
      {"SZAMLAK", "GEN_SZAMLA_ID"},      {"SZAMLATETELEK", "GEN_SZAMLATETEL_ID"},
      {"KIEGYENLITESEK", "GEN_KIEGYENLITES_ID"},
  };
  for (const Table &t : tables) {
    const QString name = QString::fromLatin1(t.name);
    EXPECT_EQ(count("select count(*) as V from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = '" + name +
                    "' and RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"), 1) << t.name;
    if (t.generator) {
      EXPECT_EQ(count(QStringLiteral("select count(*) as V from RDB$GENERATORS where RDB$GENERATOR_NAME = '%1'")
                          .arg(QString::fromLatin1(t.generator))), 1) << t.generator;
    }
    EXPECT_EQ(value("select PRIMARYKEYS as V from ORVENA_TABLEMETAINFO where TABLE_NAME = '" + name + "'").isEmpty(),
              false) << t.name;
  }
  // The unique indexes the error handler maps to its messages.
  for (const char *index : {"IDX_CEGEK_ADOSZAM", "IDX_UZLETIEVEK_MEGNEVEZES", "IDX_PNZNEMEK_DEVIZANEM",
                            "IDX_PARTNEREK_PARTNERKOD2", "IDX_TERMEKEK_CIKKSZAM", "IDX_NAPLO_MEGNEVEZES"})
    EXPECT_EQ(count(QStringLiteral("select count(*) as V from RDB$INDICES where RDB$INDEX_NAME = '%1' "
                                   "and RDB$UNIQUE_FLAG = 1").arg(QString::fromLatin1(index))), 1) << index;

  // Fixed reference rows.
  EXPECT_EQ(value("select DEVIZANEM as V from PENZNEMEK where PENZNEM_ID = 1"), QStringLiteral("HUF"));
  EXPECT_EQ(value("select ORSZAG_KOD as V from ORSZAGOK where ORSZAG_ID = 14"), QStringLiteral("HU"));
  EXPECT_EQ(value("select KP as V from FIZETESIMODOK where FIZETESIMOD_ID = 1"), QStringLiteral("1"));
  EXPECT_EQ(value("select KP as V from FIZETESIMODOK where FIZETESIMOD_ID = 2"), QStringLiteral("0"));
  EXPECT_EQ(count("select count(*) as V from AFAKULCSOK where AFAKULCS_ID in (-20, -23, 11, 10)"), 4);
  EXPECT_EQ(value("select AFAKULCS_ID as V from AFAKULCSOK where D_EFAULT = 1"), QString::number(AfaKulcs::Afa27));
  EXPECT_EQ(count("select count(*) as V from NAPLOTIPUSOK where NAPLOTIPUS_ID between 0 and 6"), 7);
  EXPECT_EQ(value("select MEGNEVEZES as V from NAPLOTIPUSOK where NAPLOTIPUS_ID = 2"), QStringLiteral("SZÁLLÍTÓ"));
  // Keys handed out later never meet a fixed row.
  EXPECT_GT(c->GetNextGeneratorValue(QStringLiteral("GEN_PENZNEM_ID")), 1);
  EXPECT_GT(c->GetNextGeneratorValue(QStringLiteral("GEN_AFAKULCS_ID")), 10);

  // The demo script (never packed) adds one firm with its head office and this year.
  QFile demo(orvena::test::sourceDir() + QStringLiteral("/db/demo/030_demo_firm.sql"));
  ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
  // Its one statement is the block between "set term ^ ;" and "end^", as isql runs it.
  const QString demoScript = QString::fromUtf8(demo.readAll());
  const qsizetype from = demoScript.indexOf(QStringLiteral("execute block"));
  const qsizetype to = demoScript.indexOf(QStringLiteral("end^"), from);
  ASSERT_TRUE(from >= 0 && to > from);
  const QString block = demoScript.mid(from, to + 3 - from);
  c->ExecSQL(block);
  c->ExecSQL(block); // a second run adds nothing
  EXPECT_EQ(count("select count(*) as V from CEGEK"), 1);
  EXPECT_EQ(value("select t.HELYSEG as V from TELEPHELYEK t join CEGEK c on c.CEG_ID = t.CEG_ID "
                  "where t.KOZPONT = 1"), QStringLiteral("Budapest"));
  EXPECT_EQ(count("select count(*) as V from TELEPHELYVALTOZATOK"), 1);
  EXPECT_EQ(value("select MEGNEVEZES as V from UZLETIEVEK where KEZDETE = cast(extract(year from current_date) "
                  "|| '-01-01' as date)"),
            QString::number(QDate::currentDate().year()));

  // The keys refuse a second firm of the same tax number and a site of no firm.
  EXPECT_THROW(c->ExecSQL(QStringLiteral("insert into CEGEK (CEG_ID, CEGNEV, ADOSZAM, BIZONYLAT_EV) "
                                         "values (gen_id(GEN_CEG_ID, 1), 'Másik', '12345676-2-41', 2026)")),
               EzefFirebirdException);
  EXPECT_THROW(c->ExecSQL(QStringLiteral("insert into TELEPHELYEK (TELEPHELY_ID, CEG_ID, MEGNEVEZES, IRSZAM, "
                                         "HELYSEG, UTCA, KOZTERJELLEG_ID, HAZSZAM) values (gen_id(GEN_TELEPHELY_ID, 1), "
                                         "-99, 'X', '1000', 'Budapest', 'Fő', 1, '1')")),
               EzefFirebirdException);
}
