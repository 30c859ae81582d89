// Database maintenance: the generator check raises a generator below its table's largest
// key and never lowers one, counts failing rows and goes on; the check window refuses to
// start while others are connected; the index statistics commit all or nothing.
#include "shelltestdb.h"

#include "shell/frm_checkgenerators.h"
#include "shell/frm_reindex.h"
#include "shell/generatorcheck.h"
#include "shell/indexstatistics.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A step of 0 makes gen_id return the current value without moving the generator. The name is put
// into the text because an identifier cannot be a statement parameter, and RDB$DATABASE supplies
// the single row.
qint64 GenValue(shelltest::ShellDatabase &ADb, const QString &AGenerator)
{
  return ADb.Value(QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE").arg(AGenerator)).AsInt64();
}

// Tables of the test's own with their generators placed where the cases need them.
class Maintenance_Generators : public ::testing::Test
{
protected:
  // GoogleTest builds a new fixture object for each test, so no test shares this member with
  // another.
  shelltest::ShellDatabase Db;

  void SetUp() override
  {
    Db.Exec(QStringLiteral("create table T_GC_LOW (ID integer not null primary key)"));
    Db.Exec(QStringLiteral("create table T_GC_EMPTY (ID integer not null primary key)"));
    Db.Exec(QStringLiteral("create table T_GC_NEG (ID integer not null primary key)"));
    Db.Exec(QStringLiteral("create generator GEN_T_GC_LOW"));
    Db.Exec(QStringLiteral("create generator GEN_T_GC_EMPTY"));
    Db.Exec(QStringLiteral("create generator GEN_T_GC_NEG"));
    // This generator exists but its table is never created, so the check fails on the table and
    // not on the generator.
    Db.Exec(QStringLiteral("create generator GEN_T_GC_MISSING"));
    // The largest key is 120 and the generator is set to 100 below, so the next generated keys
    // would run into an existing row after twenty steps.
    Db.Exec(QStringLiteral("insert into T_GC_LOW (ID) values (7)"));
    Db.Exec(QStringLiteral("insert into T_GC_LOW (ID) values (120)"));
    // The only key is negative and the generator keeps its starting value 0, the case where
    // neither side needs correction.
    Db.Exec(QStringLiteral("insert into T_GC_NEG (ID) values (-4)"));
    Db.Exec(QStringLiteral("set generator GEN_T_GC_LOW to 100"));
    // The table is empty, so its generator stands above every key; the check must report it and
    // leave it at 5.
    Db.Exec(QStringLiteral("set generator GEN_T_GC_EMPTY to 5"));
    // Each row gives the table, the generator and the key column. The last key column carries SQL
    // text, which must be refused as an identifier and never reach the server.
    const char *const rows[][3] = {
        {"T_GC_LOW", "GEN_T_GC_LOW", "ID"},
        {"T_GC_EMPTY", "GEN_T_GC_EMPTY", "ID"},
        {"T_GC_NEG", "GEN_T_GC_NEG", "ID"},
        {"T_GC_NOSUCHTABLE", "GEN_T_GC_MISSING", "ID"},
        {"T_GC_LOW", "GEN_T_GC_LOW", "ID) from RDB$DATABASE; --"},
    };
    // Counts the rows so that the fifth, n = 4, is stored as T_GC_LOW_BAD. The statement matches
    // on TABLE_NAME, so the bare name would overwrite the first row and the low generator would no
    // longer be tested.
    int n = 0;
    for (const auto &r : rows)
      Db.Controller().ExecSQL(QStringLiteral("update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, "
                                             "PRIMARYKEYS) values (:T, :G, :K) matching (TABLE_NAME)"),
                              {QStringLiteral("T"), QStringLiteral("G"), QStringLiteral("K")},
                              {zef::Variant(QString::fromLatin1(r[0]) + (n++ == 4 ? QStringLiteral("_BAD") : QString())),
                               zef::Variant(QString::fromLatin1(r[1])), zef::Variant(QString::fromLatin1(r[2]))});
  }

  // Builds a check with empty results from the two stored texts: the list of generators to visit
  // and the template that sets one.
  TGeneratorCheck Check()
  {
    return TGeneratorCheck(Db.Controller(), Db.Store().GetSQL(QStringLiteral("DBCheck\\GeneratorList")),
                           Db.Store().GetSQL(QStringLiteral("DBCheck\\Base_SetGenerator")));
  }
};

TEST_F(Maintenance_Generators, ALowGeneratorIsRaisedToTheLargestKeyAndNoneIsEverLowered)
{
  TGeneratorCheck check = Check();
  int progressed = 0;
  // Counts the calls only; the total is compared with AllCount below, which proves that failing
  // rows report progress too.
  check.OnProgress = [&](int, int, const QString &) { ++progressed; };
  check.Run();

  // The two lists differ in direction: ErrorList names generators below their largest key, which
  // are raised, and BugList those above it, which are left alone.
  EXPECT_TRUE(check.ErrorList().contains(QStringLiteral("GEN_T_GC_LOW")));
  EXPECT_EQ(GenValue(Db, QStringLiteral("GEN_T_GC_LOW")), 120) << "raised to the largest key";
  EXPECT_TRUE(check.BugList().contains(QStringLiteral("GEN_T_GC_EMPTY")));
  EXPECT_EQ(GenValue(Db, QStringLiteral("GEN_T_GC_EMPTY")), 5) << "keys up to 5 may have been handed out already";
  // The largest key -4 is taken as 0, which equals the generator, so the table is in order and
  // appears in neither list.
  EXPECT_EQ(GenValue(Db, QStringLiteral("GEN_T_GC_NEG")), 0) << "negative keys count as none";
  EXPECT_FALSE(check.ErrorList().contains(QStringLiteral("GEN_T_GC_NEG")));
  EXPECT_FALSE(check.BugList().contains(QStringLiteral("GEN_T_GC_NEG")));

  // The missing table and the spliced key column are SQL errors; the check went on.
  ASSERT_EQ(check.SQLErrorMessages().size(), 2) << check.SQLErrorMessages().join(u'\n').toStdString();
  // Either position is accepted because the test does not rely on the order in which the list
  // query returns the two bad rows.
  EXPECT_TRUE(check.SQLErrorMessages().at(1).contains(QStringLiteral("Érvénytelen azonosító")) ||
              check.SQLErrorMessages().at(0).contains(QStringLiteral("Érvénytelen azonosító")));
  EXPECT_EQ(check.AllCount(), progressed);
  // Each visited row ends in exactly one of the four groups, so the sum would differ if one were
  // skipped or counted twice.
  EXPECT_EQ(check.OkCount() + check.ErrorList().size() + check.BugList().size() + check.SQLErrorMessages().size(),
            check.AllCount());

  // Committed: a second run finds the raised generator in order.
  TGeneratorCheck again = Check();
  again.Run();
  EXPECT_FALSE(again.ErrorList().contains(QStringLiteral("GEN_T_GC_LOW")));
  EXPECT_EQ(GenValue(Db, QStringLiteral("GEN_T_GC_LOW")), 120);
}

TEST(Maintenance_GeneratorTemplate, OnlyPlainIdentifiersAreFilledIn)
{
  // The generator name stands twice to show that every occurrence of a placeholder is filled, and
  // GEN$X shows that a dollar sign is allowed inside a name.
  const QString t = QStringLiteral("%TABLE_NAME%|%TABLE_FIELD%|%GENERATOR_NAME%|%GENERATOR_NAME%");
  EXPECT_EQ(TGeneratorCheck::FillTemplate(t, QStringLiteral("A"), QStringLiteral("B_ID"), QStringLiteral("GEN$X")),
            QStringLiteral("A|B_ID|GEN$X|GEN$X"));
  // The cases are an empty name, a leading digit, a blank, a semicolon, quotes and a comma. Each
  // is put in the table's place while the other two names stay valid, so the exception can only
  // come from it.
  for (const char *bad : {"", "1A", "A B", "A;B", "\"A\"", "A,B"})
    EXPECT_THROW(TGeneratorCheck::FillTemplate(t, QString::fromLatin1(bad), QStringLiteral("ID"), QStringLiteral("G")),
                 zef::Exception)
      << bad;
}

TEST_F(Maintenance_Generators, TheWindowRefusesWhileOthersAreConnectedAndShowsTheCounts)
{
  // The host hooks are shared by all windows of this class, and the lambdas set below capture
  // locals of this test, so the saved copy must be put back before the test ends.
  Tfrm_CHECKGENERATORS::THost saved = Tfrm_CHECKGENERATORS::Host();
  QStringList messages;
  int users = 1;
  // The counter is captured by reference, so setting it to 0 later lets the same hook report that
  // nobody else is connected.
  Tfrm_CHECKGENERATORS::Host().ConnectedUsers = [&users](QString &ANames) {
    ANames = QStringLiteral("Felhasználó (1): GEP2 (anna) > anna\r\n");
    return users;
  };
  Tfrm_CHECKGENERATORS::Host().ShowMessage = [&messages](const QString &AText) { messages << AText; };
  Tfrm_CHECKGENERATORS::Host().GetSQL = [this](const QString &AName) { return Db.Store().GetSQL(AName); };

  EXPECT_FALSE(Tfrm_CHECKGENERATORS::CanStart());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Az ellenőrzést nem lehet elkezdeni")));
  EXPECT_TRUE(messages.first().contains(QStringLiteral("GEP2 (anna) > anna")));
  EXPECT_EQ(GenValue(Db, QStringLiteral("GEN_T_GC_LOW")), 100) << "nothing ran";

  users = 0;
  EXPECT_TRUE(Tfrm_CHECKGENERATORS::CanStart());
  {
    // The window lives in its own block, so it is gone before the generator is read again and the
    // hooks are restored.
    Tfrm_CHECKGENERATORS w(&Db.Controller());
    EXPECT_FALSE(w.btn_SHOWERRORS->isEnabled());
    // A click runs its handler before it returns, so the finish page can be examined on the next
    // line without an event loop.
    w.btn_NEXT->click();
    EXPECT_EQ(w.PageIndex(), Tfrm_CHECKGENERATORS::wcp_FINISH);
    EXPECT_EQ(w.ed_GENERATORCOUNT->text().toInt(), w.Check().AllCount());
    EXPECT_EQ(w.ed_ERRORCOUNT->text(), QString::number(w.Check().ErrorList().size()));
    // The two SQL errors are the missing table and the refused key column from SetUp.
    EXPECT_EQ(w.ed_SQLERRORS->text(), QStringLiteral("2"));
    EXPECT_TRUE(w.btn_SHOWERRORS->isEnabled());
    EXPECT_TRUE(w.btn_SHOWBUGS->isEnabled());
    EXPECT_TRUE(w.btn_SHOWSQLERRORS->isEnabled());
    // The window is never shown, so isVisible would be false for any child. Asking relative to the
    // window tells whether the button itself was hidden.
    EXPECT_FALSE(w.btn_CANCEL->isVisibleTo(&w));
  }
  EXPECT_EQ(GenValue(Db, QStringLiteral("GEN_T_GC_LOW")), 120);
  Tfrm_CHECKGENERATORS::Host() = saved;
}

TEST(Maintenance_IndexStatistics, AllIndexesAreRecomputedOrNoneWithTheFailingStatementKept)
{
  shelltest::ShellDatabase db;
  TIndexStatistics stats(db.Controller());
  stats.Load(db.Store().GetSQL(QStringLiteral("DBCheck\\IndexList")));
  ASSERT_GT(stats.Statements().size(), 10);
  EXPECT_TRUE(stats.Statements().first().startsWith(QStringLiteral("SET STATISTICS INDEX \"")));
  int last = 0;
  // The reported index counts from 1, so after a full run the last one equals the number of
  // statements.
  stats.OnProgress = [&last](int AIndex, int, const QString &) { last = AIndex; };
  EXPECT_TRUE(stats.Run()) << stats.ErrorMessage().toStdString();
  EXPECT_EQ(last, int(stats.Statements().size()));

  // An index that is gone by the time the statements run: the run fails on it.
  TIndexStatistics failing(db.Controller());
  // The list is the user-defined indexes plus one name that does not exist. Trimming matters
  // because the system table pads its names with blanks, which would otherwise end up inside the
  // quoted identifier.
  failing.Load(QStringLiteral("select trim(RDB$INDEX_NAME) as INDEX_NAME from RDB$INDICES "
                              "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                              "union all select 'NO_SUCH_INDEX' from RDB$DATABASE"));
  EXPECT_FALSE(failing.Run());
  // The failing statement is kept with its quotes and semicolon, so it can be shown or repeated as
  // it was run.
  EXPECT_EQ(failing.FailedStatement(), QStringLiteral("SET STATISTICS INDEX \"NO_SUCH_INDEX\";"));
  EXPECT_FALSE(failing.ErrorMessage().isEmpty());
}

TEST(Maintenance_IndexStatistics, TheWindowEndsOnTheFinishPageAskingForARestart)
{
  shelltest::ShellDatabase db;
  Tfrm_REINDEX w(&db.Controller());
  EXPECT_FALSE(w.btn_BACK->isEnabled());
  w.btn_NEXT->click();
  EXPECT_EQ(w.PageIndex(), Tfrm_REINDEX::wcp_FINISH);
  EXPECT_TRUE(w.ErrorMessage().isEmpty()) << w.ErrorMessage().toStdString();
  EXPECT_EQ(w.lb_FINSHINFO->text(), QStringLiteral("A program befejezte az adatbázi újra indexelését"));
  // Asked relative to the window for the same reason as in the generator window: nothing here is
  // ever shown on screen.
  EXPECT_FALSE(w.mm_FINSHERRORMESSAGE->isVisibleTo(&w));
  // Comparing with the bar's own maximum keeps the test independent of how many indexes the schema
  // has.
  EXPECT_EQ(w.pb_UPDATE->value(), w.pb_UPDATE->maximum());
}

} // namespace
