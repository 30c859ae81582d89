// The filter builder: a nested filter built through its controls, saved and opened
// again, and nested OR / NOT filters run on the database and locally.
#include "support/fbtestdatabase.h"
#include "support/modaldialogs.h"
#include "gridtesthelpers.h"
#include "zef/database/zefmemtable.h"
#include "zef/database/zefquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridfilterdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef;
using O = TzefGridFilterOperator;

namespace {

using orvena::test::Cond;
using orvena::test::FixedToday;
using orvena::test::Money;

// ---- on the database ------------------------------------------------------------------------

// Partners with NULLs and an empty name, so a NOT over an unknown comparison shows.
class GridFilter_Database : public ::testing::Test
{
protected:
  // Opens the same select twice on one connection, so that each filter can be checked in two ways.
  // ServerGrid has the controller and grid mode and filters through SQL, which LastServerSQL
  // shows; LocalGrid has neither and narrows the rows of its own query.
  void SetUp() override
  {
    Ctl = Db.Connect();
    const char *rows[] = {
      "1, 'Alfa Kft', 150, '2024-01-02'", "2, 'Beta Bt', 50, '2023-12-28'", "3, 'Gamma Kft', null, null",
      "4, null, 120, '2024-01-05'",       "5, '', 300, '2023-06-01'",      "6, 'Delta Zrt', null, '2024-01-01'",
      "7, 'Epszilon kft.', 180, '2024-02-01'",
    };
    for (const char *r : rows)
      Ctl->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, NEV, EGYENLEG, SZULETETT) values (%1)")
                     .arg(QString::fromLatin1(r)));
    const QString sql = QStringLiteral("select p.PARTNER_ID, p.NEV, p.EGYENLEG, p.SZULETETT from T_PARTNEREK p");
    for (auto *q : {&Server, &Local}) {
      *q = std::make_unique<TzefQuery>(QStringLiteral("q_PARTNEREK"), Ctl.get());
      (*q)->SetSQL(sql);
      (*q)->Open();
    }
    ServerGrid.DatabaseController = Ctl.get();
    ServerGrid.SetDataSet(Server.get());
    ServerGrid.AddFieldColumns();
    ServerGrid.SetGridMode(true);
    LocalGrid.SetDataSet(Local.get());
    LocalGrid.AddFieldColumns();
  }
  // Reads column 0, which is PARTNER_ID in the select, from the rows left in view after filtering.
  // The select has no order by, so the ids are sorted before they are compared.
  static QList<int> Ids(TzefDataSet &ds)
  {
    QList<int> ids;
    for (int i = 0; i < ds.RecordCount(); ++i)
      ids << ds.ViewValue(i, 0).AsInteger();
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<TzefFirebirdController> Ctl;
  std::unique_ptr<TzefQuery> Server, Local;
  // Members are destroyed in reverse order: the grids go before the queries they show, the queries
  // before their controller, and the database last. Keep this order when adding members.
  TzefGrid ServerGrid, LocalGrid;
};

TEST_F(GridFilter_Database, NestedOrNotFiltersReturnExactlyTheirRows)
{
  // Fixes the date for as long as this object lives. 3 January 2024 is a Wednesday, so "this week"
  // in the second case takes in 1, 2 and 5 January and leaves out 28 December.
  const FixedToday today(EncodeDate(2024, 1, 3));
  struct Case { const char *Name; TzefGridFilter Filter; QList<int> Ids; };
  std::vector<Case> cases;
  {
    // (Név tartalmazza "Kft") vagy nem (Egyenleg között 100 és 200): a NULL balance is
    // not between, so its partner is taken.
    TzefGridFilter f;
    f.Root.Join = TzefGridFilterJoin::fjOr;
    f.Root.Add(Cond("NEV", O::foContains, Variant(QStringLiteral("Kft"))));
    f.Root.AddGroup(TzefGridFilterJoin::fjAnd, true).Add(Cond("EGYENLEG", O::foBetween, Money(100), Money(200)));
    // The name gives 1, 3 and 7, since "kft." matches whatever the case. The NOT gives 2 (50), 5
    // (300) and the two without a balance, 3 and 6. Partner 4 is left out: it has no name, and 120
    // lies in the range.
    cases.push_back({"or not", f, {1, 2, 3, 5, 6, 7}});
  }
  {
    // ((Név üres) vagy (Született ez a hét)) és (Egyenleg nincs bent a (300, 50))
    TzefGridFilter f;
    TzefGridFilterGroup &g = f.Root.AddGroup(TzefGridFilterJoin::fjOr);
    g.Add(Cond("NEV", O::foIsNull));
    g.Add(Cond("SZULETETT", O::foThisWeek));
    f.Root.Add(Cond("EGYENLEG", O::foNotInList, {}, {}, {Money(300), Money(50)}));
    // The OR group gives 4 and 5 for the blank name, as null and '' both count, and 1, 4 and 6 for
    // the week. The list then drops 5, whose balance is 300, but keeps 6, whose balance is null.
    cases.push_back({"blank, this week, not in", f, {1, 4, 6}});
  }
  {
    // nem ((Név kezdődik "a") vagy nem (Egyenleg nagyobb mint 100)) — NOT twice.
    TzefGridFilter f;
    f.Root.Negated = true;
    f.Root.Join = TzefGridFilterJoin::fjOr;
    f.Root.Add(Cond("NEV", O::foBeginsWith, Variant(QStringLiteral("a"))));
    f.Root.AddGroup(TzefGridFilterJoin::fjAnd, true).Add(Cond("EGYENLEG", O::foGreater, Money(100)));
    // This comes to: the name does not begin with "a" and the balance is above 100. The balance
    // leaves 1, 4, 5 and 7, and "Alfa Kft" goes. Under plain SQL logic the null name of 4 would
    // make the whole NOT unknown and lose the row; here it has to stay.
    cases.push_back({"double not", f, {4, 5, 7}});
  }
  {
    TzefGridFilter f;
    f.Root.Add(Cond("NEV", O::foLike, Variant(QStringLiteral("%t"))));
    f.Root.Add(Cond("SZULETETT", O::foNotBetween, Variant(EncodeDate(2024, 1, 1)), Variant(EncodeDate(2024, 1, 31))));
    // "%t" matches 1, 2, 3 and 6, but not 7, which ends in a full stop. The bounds belong to the
    // range, so 6, dated 1 January, is dropped along with 1, while 3 has no date and stays.
    cases.push_back({"like and not between", f, {2, 3}});
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    ServerGrid.SetFilter(c.Filter);
    // The value has to travel as a parameter, so its text may not turn up in the statement.
    EXPECT_FALSE(ServerGrid.LastServerSQL().contains(QStringLiteral("Kft"), Qt::CaseInsensitive))
      << ServerGrid.LastServerSQL().toStdString();
    EXPECT_EQ(Ids(*Server), c.Ids) << ServerGrid.LastServerSQL().toStdString();
    // The local evaluation is held to the same ids, so a difference in how it treats nulls, case
    // or range bounds shows up here.
    LocalGrid.SetFilter(c.Filter);
    EXPECT_EQ(Ids(*Local), c.Ids);
  }
  // An in-list binds one parameter per item.
  TzefGridFilter in;
  in.Root.Add(Cond("PARTNER_ID", O::foInList, {}, {}, {Variant(2), Variant(5), Variant(7)}));
  ServerGrid.SetFilter(in);
  EXPECT_EQ(ServerGrid.LastServerParamNames().size(), 3);
  EXPECT_EQ(Ids(*Server), (QList<int>{2, 5, 7}));
}

TEST_F(GridFilter_Database, FilterRowJoinsADialogFilterOfAnotherShape)
{
  TzefGridFilter f;
  f.Root.Join = TzefGridFilterJoin::fjOr;
  f.Root.Add(Cond("PARTNER_ID", O::foLess, Variant(3)));
  f.Root.Add(Cond("PARTNER_ID", O::foGreater, Variant(5)));
  ServerGrid.SetFilter(f);
  EXPECT_EQ(Ids(*Server), (QList<int>{1, 2, 6, 7}));
  // The typed text narrows what the OR gave instead of widening it.
  ASSERT_TRUE(ServerGrid.SetFilterRowText(ServerGrid.ColumnByName(QStringLiteral("NEV")), QStringLiteral("*kft")));
  // Only 1 and 7 meet both filters: 3 is a "Kft" but fails the OR, while 2 and 6 pass the OR with
  // other names. "Epszilon kft." matches in spite of its full stop, so the typed pattern is not
  // tied to the end of the name.
  EXPECT_EQ(Ids(*Server), (QList<int>{1, 7}));
  // An empty text takes away the filter row's condition alone; the OR filter set before it must
  // still be in force.
  ASSERT_TRUE(ServerGrid.SetFilterRowText(ServerGrid.ColumnByName(QStringLiteral("NEV")), QString()));
  EXPECT_EQ(Ids(*Server), (QList<int>{1, 2, 6, 7}));
}

// ---- the dialog -----------------------------------------------------------------------------

class GridFilter_Dialog : public ::testing::Test
{
protected:
  void SetUp() override
  {
    T.AddField(QStringLiteral("NEV"), TzefFieldType::ftString, 50).SetDisplayLabel(QStringLiteral("Név"));
    T.AddField(QStringLiteral("OSSZEG"), TzefFieldType::ftCurrency).SetDisplayLabel(QStringLiteral("Összeg"));
    T.AddField(QStringLiteral("DATUM"), TzefFieldType::ftDate).SetDisplayLabel(QStringLiteral("Dátum"));
    // This field gets no grid column below, which gives the file test a field that exists but is
    // not shown.
    T.AddField(QStringLiteral("REJTETT"), TzefFieldType::ftInteger);
    T.CreateDataSet();
    T.AppendRecord({Variant(QStringLiteral("Alfa Kft")), Money(150), Variant(EncodeDate(2024, 1, 2)), Variant(1)});
    T.AppendRecord({Variant(QStringLiteral("Beta Bt")), Money(50), Variant(EncodeDate(2023, 12, 28)), Variant(2)});
    T.AppendRecord({Variant(QStringLiteral("Gamma")), Variant::Null(), Variant::Null(), Variant(3)});
    G.SetDataSet(&T);
    for (const char *f : {"NEV", "OSSZEG", "DATUM"})
      G.AddColumn(QString::fromLatin1(f));
  }
  // Picks an entry by its data, not its caption: field names for columns, ints for joins and
  // operators, hence the casts in the tests. A failed ASSERT returns from this helper alone, and
  // the calling test runs on with the old choice.
  static void Choose(QComboBox *combo, const QVariant &data)
  {
    const int i = combo->findData(data);
    ASSERT_GE(i, 0) << data.toString().toStdString();
    combo->setCurrentIndex(i);
  }
  TzefMemTable T;
  TzefGrid G;
};

TEST_F(GridFilter_Dialog, BuildsANestedFilterThroughItsControls)
{
  TzefGridFilterDialog dlg(&G);
  TzefGridFilterDialog::GroupBox &root = dlg.RootGroup();
  Choose(root.Join, int(TzefGridFilterJoin::fjOr));
  root.AddCondition->click();
  ASSERT_EQ(dlg.ConditionCount(), 1);
  TzefGridFilterDialog::ConditionRow &name = dlg.Condition(0);
  Choose(name.Column, QStringLiteral("NEV"));
  Choose(name.Operator, int(O::foContains));
  name.Value->setText(QStringLiteral("Kft"));

  root.AddGroup->click();
  ASSERT_EQ(dlg.GroupCount(), 1);
  TzefGridFilterDialog::GroupBox &neg = dlg.Group(0);
  neg.Not->setChecked(true);
  neg.AddCondition->click();
  // Conditions are numbered through the whole dialog, not per group, so the first row of the
  // nested group is 1.
  TzefGridFilterDialog::ConditionRow &sum = dlg.Condition(1);
  Choose(sum.Column, QStringLiteral("OSSZEG"));
  // Texts-only operators leave the list of a money column, date ranges appear for dates.
  EXPECT_LT(sum.Operator->findData(int(O::foContains)), 0);
  EXPECT_LT(sum.Operator->findData(int(O::foThisWeek)), 0);
  Choose(sum.Operator, int(O::foBetween));
  // The dialog is not shown here, so isVisible would be false for every control. isVisibleTo asks
  // whether the editor would appear together with the dialog.
  EXPECT_TRUE(sum.Value2->isVisibleTo(&dlg));
  sum.Value->setText(QStringLiteral("100"));
  sum.Value2->setText(QStringLiteral("200"));
  // A row added and removed again leaves nothing behind.
  neg.AddCondition->click();
  ASSERT_EQ(dlg.ConditionCount(), 3);
  dlg.Condition(2).Remove->click();
  EXPECT_EQ(dlg.ConditionCount(), 2);

  const TzefGridFilter f = dlg.GetFilter();
  ASSERT_TRUE(dlg.Validate());
  G.SetFilter(f);
  // The grid's own model formats the bounds for column 1, Összeg, so the caption check does not
  // depend on how amounts are written.
  const QString low = G.Model()->FormatCell(1, Money(100)), high = G.Model()->FormatCell(1, Money(200));
  EXPECT_EQ(G.FilterCaption(),
            QStringLiteral("(Név tartalmazza \"Kft\") vagy nem (Összeg között %1 és %2)").arg(low, high));
  EXPECT_EQ(G.FilterPanelText(), G.FilterCaption());
  EXPECT_EQ(T.RecordCount(), 3); // Alfa Kft by name, Beta Bt and Gamma (no amount) by the NOT

  // Shown again, the dialog rebuilds the same tree.
  TzefGridFilterDialog again(&G);
  again.SetFilter(f);
  EXPECT_EQ(again.ConditionCount(), 2);
  EXPECT_EQ(again.GroupCount(), 1);
  EXPECT_TRUE(again.Group(0).Not->isChecked());
  EXPECT_EQ(FilterToJson(again.GetFilter()), FilterToJson(f));
}

TEST_F(GridFilter_Dialog, ListsShortcutsAndWrongValues)
{
  const FixedToday today(EncodeDate(2024, 1, 3));
  TzefGridFilterDialog dlg(&G);
  TzefGridFilterDialog::ConditionRow &in = dlg.AddCondition();
  Choose(in.Column, QStringLiteral("OSSZEG"));
  Choose(in.Operator, int(O::foInList));
  // The last semicolon adds no item and the blanks are dropped, so two values come out; "150,00"
  // with its decimal comma is read as 150.
  in.Value->setText(QStringLiteral("50; 150,00 ;"));
  TzefGridFilterDialog::ConditionRow &week = dlg.AddCondition();
  Choose(week.Column, QStringLiteral("DATUM"));
  Choose(week.Operator, int(O::foThisWeek));
  EXPECT_FALSE(week.Value->isVisibleTo(&dlg));
  TzefGridFilter f = dlg.GetFilter();
  const auto conds = f.AllConditions();
  ASSERT_EQ(conds.size(), size_t(2));
  ASSERT_EQ(conds[0]->Values.size(), 2);
  // Raw currency counts ten-thousandths: 150 * 10000 = 1500000.
  EXPECT_EQ(conds[0]->Values[1].AsCurrency(), Currency::FromRaw(1500000));
  // The root keeps its default join, which has to act as AND here: the 50 of Beta Bt is in the
  // list, but 28 December is not in the week, and Gamma has neither amount nor date.
  G.SetFilter(f);
  EXPECT_EQ(T.RecordCount(), 1); // Alfa Kft: 150 and born on Tuesday of this week

  // A value that does not fit its column keeps the dialog open with a Hungarian message.
  in.Value->setText(QStringLiteral("50; sok"));
  QString message;
  EXPECT_FALSE(dlg.Validate(&message));
  EXPECT_EQ(message, QStringLiteral("Hibás érték: Összeg benne van a"));
  QString shown;
  // The handler has to be in place before accept(), which does not return while the message is
  // open. The reject() inside closes the message, not dlg.
  orvena::test::onModal([&](QDialog *d) {
    if (auto *l = d->findChild<QLabel *>(QStringLiteral("Message")))
      shown = l->text();
    d->reject();
  });
  dlg.accept();
  EXPECT_EQ(shown, message);
  // Rejected is also the result a dialog starts with, so this shows that accept() did not go
  // through.
  EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
}

TEST_F(GridFilter_Dialog, SavesAndOpensFilterFilesAndRefusesBadOnes)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("sajat.flt"));
  TzefGridFilterDialog dlg(&G);
  TzefGridFilterDialog::GroupBox &g = dlg.AddGroup(dlg.RootGroup());
  Choose(g.Join, int(TzefGridFilterJoin::fjOr));
  TzefGridFilterDialog::ConditionRow &a = dlg.AddCondition(g);
  // No column is chosen for this row, so it keeps the one it was created with.
  Choose(a.Operator, int(O::foIsNull));
  TzefGridFilterDialog::ConditionRow &b = dlg.AddCondition(g);
  Choose(b.Column, QStringLiteral("DATUM"));
  Choose(b.Operator, int(O::foGreaterEqual));
  b.Value->setText(QStringLiteral("2024.01.01."));
  QString proposed;
  // Takes the place of the file chooser: name comes in as the proposal and goes out as the path to
  // write, and true means that a file was chosen.
  TzefGridFilterDialog::FileDialogHook = [&](bool save, QString &name) {
    EXPECT_TRUE(save);
    proposed = name;
    name = file;
    return true;
  };
  dlg.findChild<QPushButton *>(QStringLiteral("btn_SAVEFILTER"))->click();
  // The hook is static and the lambda refers to locals of this test, so it must not outlive them.
  TzefGridFilterDialog::FileDialogHook = nullptr;
  EXPECT_EQ(proposed, QStringLiteral("untitled.flt"));
  ASSERT_TRUE(QFile::exists(file));

  TzefGridFilterDialog other(&G);
  other.OpenFilterFile(file);
  EXPECT_EQ(FilterToJson(other.GetFilter()), FilterToJson(dlg.GetFilter()));

  // A broken file and a filter of fields this grid does not show change nothing.
  struct Case { const char *Name; QByteArray Content; const char *Why; };
  TzefGridFilter hidden;
  hidden.Root.Add(Cond("REJTETT", O::foEqual, Variant(1)));
  TzefGridFilter alien;
  alien.Root.Add(Cond("ADOSZAM", O::foIsNull));
  // Each case fails for its own reason: JSON cut off in the middle, a field without a column, and
  // a field the table does not have.
  const Case cases[] = {
    {"broken", "{\"orvenaFilter\":1,", "hibás"},
    {"hidden column", FilterToJson(hidden), "nem látható oszlopra"},
    {"unknown field", FilterToJson(alien), "nem létező mezőre"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString bad = dir.filePath(QString::fromLatin1(c.Name) + QStringLiteral(".flt"));
    QFile out(bad);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.Content);
    // Closing writes out the buffered content before the dialog reads the file.
    out.close();
    try {
      other.OpenFilterFile(bad);
      ADD_FAILURE() << "opened";
    } catch (const EzefGridFilterException &e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Why))) << e.Message().toStdString();
    }
    // The dialog still holds the two conditions of the good file; a loader that cleared the tree
    // before checking the new content would fail here.
    EXPECT_EQ(other.ConditionCount(), 2);
    EXPECT_EQ(FilterToJson(other.GetFilter()), FilterToJson(dlg.GetFilter()));
  }
}

} // namespace
