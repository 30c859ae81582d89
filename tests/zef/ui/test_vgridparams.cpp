// The parameter editor over the vertical grid: unique names, categories, the required
// check, the editor settings and the editing veto.
#include "zef/ui/zefvgridparams.h"

#include "zef/common/zefexception.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace zef;

namespace {

// Runs the action and hands back the message of the Exception it throws. The null string returned
// otherwise stands for "nothing was thrown", so a check can compare with QString(). Exceptions of
// another type pass through and fail the test.
QString Raised(const std::function<void()> &AAction)
{
  try {
    AAction();
  } catch (const Exception &e) {
    return e.Message();
  }
  return {};
}

TEST(VGridParams, NewNamesFollowTheHighestNumberAfterThePrefix)
{
  TzefVGridCustomParamsController c;
  EXPECT_EQ(c.Categories().Add().Name(), QStringLiteral("Category1"));
  TzefEditorItem &a = c.Editors().Add();
  EXPECT_EQ(a.Name(), QStringLiteral("Parameter1"));
  EXPECT_EQ(a.Caption(), QStringLiteral("Parameter1"));
  // The item is first given a default name and then renamed, so the highest number in use jumps
  // from 1 to 7.
  c.Editors().Add().SetName(QStringLiteral("Parameter7"));
  c.Editors().Add().SetName(QStringLiteral("ParameterX"));
  // The next number is the highest found plus one, 7 + 1 = 8. It is neither the count of items nor
  // the first gap, 2. ParameterX has no number after the prefix and does not count.
  EXPECT_EQ(c.Editors().Add().Name(), QStringLiteral("Parameter8"));
}

TEST(VGridParams, RenamingToAnotherItemsNameInOtherCaseIsRefused)
{
  TzefVGridCustomParamsController c;
  TzefEditorItem &a = c.Editors().Add();
  TzefEditorItem &b = c.Editors().Add();
  a.SetName(QStringLiteral("Datum"));
  EXPECT_EQ(Raised([&] { b.SetName(QStringLiteral("DATUM")); }),
            QStringLiteral("Name \"DATUM\" is alread exists, please choose another one!"));
  // The refused rename leaves the item with the name it had before.
  EXPECT_EQ(b.Name(), QStringLiteral("Parameter2"));
  // Lookup ignores case as well. It returns the address taken before the second Add, so a
  // reference to an item stays good while the list grows.
  EXPECT_EQ(c.EditorByName(QStringLiteral("datum")), &a);
  EXPECT_EQ(Raised([&] { b.SetCategory(QStringLiteral("Nincs")); }), QStringLiteral("Category \"Nincs\", not exists!"));
}

TEST(VGridParams, PrepareNeedsAGridAndBuildsNothingWithout)
{
  TzefVGridCustomParamsController c;
  c.Editors().Add();
  EXPECT_EQ(Raised([&] { c.Prepare(); }), QStringLiteral("Assign verticalgrid before prepare!"));
  // Prepare stops before it touches the items, so a failed call leaves none of them half built.
  EXPECT_FALSE(c.Editors().Item(0).Prepared());
}

// Fills a controller with two categories and one editor in each, but leaves Prepare to the test,
// so that the state before it can be checked too.
struct Prepared
{
  Prepared()
  {
    c.SetVerticalGrid(&grid);
    TzefCategoryItem &head = c.Categories().Add();
    head.SetCaption(QStringLiteral("Fejléc"));
    TzefCategoryItem &more = c.Categories().Add();
    more.SetCaption(QStringLiteral("Egyéb"));
    c.OnExpandCategory = [](TzefCategoryItem &AItem, bool &AAllow) { AAllow = AItem.Caption() != QStringLiteral("Egyéb"); };
    name = &c.Editors().Add();
    name->SetCaption(QStringLiteral("Partner neve"));
    // An editor is tied to its category by name, here Category1, not by the caption shown.
    // SetCategory refuses unknown names, so the category has to be added first.
    name->SetCategory(head.Name());
    name->Required = true;
    name->EditorClassName = QStringLiteral("TextEdit");
    // Each entry is a property name and a value as text. Prepare applies them to the editor
    // widget, so the names must be ones that the line edit knows.
    name->EditorProperties = {QStringLiteral("maxLength=5"), QStringLiteral("placeholderText=Név")};
    count = &c.Editors().Add();
    count->SetCaption(QStringLiteral("Darab"));
    count->DataType = QStringLiteral("Integer");
    count->SetCategory(more.Name());
    c.RequiredStyle = TzefRequiredStyle{};
    grid.show();
  }
  TzefVerticalGrid grid;
  // Declared after the grid it points to, so the controller is destroyed first and its grid is
  // still alive then.
  TzefVGridCustomParamsController c;
  // Borrowed pointers to items held by the controller; they must not be used after it is gone.
  TzefEditorItem *name, *count;
};

TEST(VGridParams, PrepareBuildsCategoryAndEditorRowsWithTheirSettings)
{
  Prepared p;
  p.c.Prepare();
  ASSERT_EQ(p.grid.topLevelItemCount(), 2);
  QTreeWidgetItem *head = p.grid.topLevelItem(0);
  EXPECT_EQ(head->text(0), QStringLiteral("Fejléc"));
  EXPECT_TRUE(head->isExpanded());
  EXPECT_FALSE(p.grid.topLevelItem(1)->isExpanded()); // the handler said no
  ASSERT_EQ(head->childCount(), 1);
  EXPECT_EQ(p.name->EditorRow(), head->child(0));
  EXPECT_TRUE(head->child(0)->font(0).bold()); // required style
  auto *edit = qobject_cast<QLineEdit *>(p.name->Editor());
  // The cast gives null for any other widget class, so the test has to stop here before the
  // pointer is used.
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->maxLength(), 5);
  EXPECT_EQ(edit->placeholderText(), QStringLiteral("Név"));
  EXPECT_EQ(p.c.EditorByRow(head->child(0)), p.name);
  // The picture is saved only when the variable names a folder; an ordinary run skips this block.
  if (const QString screens = qEnvironmentVariable("ORVENA_SCREENS"); !screens.isEmpty()) {
    p.grid.resize(360, 160);
    p.grid.grab().save(screens + QStringLiteral("/vgridparams.png"));
  }
  EXPECT_EQ(p.c.CategoryByRow(head), &p.c.Categories().Items(0));
  QStringList names;
  p.c.GetCategoryNames(names);
  EXPECT_EQ(names, QStringList({QStringLiteral("Category1"), QStringLiteral("Category2")}));
  // Prepare again rebuilds from scratch.
  p.c.Prepare();
  EXPECT_EQ(p.grid.topLevelItemCount(), 2);
}

TEST(VGridParams, ARequiredEmptyOrUnpreparedEditorBlocksTheCheckWithItsCaption)
{
  Prepared p;
  const QString message = QStringLiteral("A(z) \"Partner neve\" paramétert kötelező megadni!");
  EXPECT_EQ(Raised([&] { p.c.CheckRequiredItem(); }), message); // not prepared yet: empty
  p.c.Prepare();
  // Now the editor exists, but its text is still empty, which counts as missing just like no
  // editor at all.
  EXPECT_EQ(Raised([&] { p.c.CheckRequiredItem(); }), message);
  auto *edit = qobject_cast<QLineEdit *>(p.name->Editor());
  edit->setText(QStringLiteral("Kft"));
  EXPECT_EQ(Raised([&] { p.c.CheckRequiredItem(); }), QString());
  EXPECT_EQ(p.name->Value().AsString(), QStringLiteral("Kft"));
  p.c.UnPrepare();
  EXPECT_EQ(p.grid.topLevelItemCount(), 0);
  EXPECT_TRUE(p.name->Value().IsNull());
}

TEST(VGridParams, TheGridsOwnVetoDecidesFirstAndTheControllersLast)
{
  TzefVerticalGrid grid;
  bool gridAllows = true;
  // Set before the controller is attached, because SetVerticalGrid puts the controller's own check
  // into the grid and keeps this handler to be asked first.
  grid.OnEditing = [&gridAllows](QTreeWidgetItem *, bool &AAllow) { AAllow = gridAllows; };
  TzefVGridCustomParamsController c;
  c.SetVerticalGrid(&grid);
  TzefEditorItem &e = c.Editors().Add();
  int asked = 0;
  c.OnEditing = [&asked](TzefEditorItem &, bool &AAllow) {
    ++asked;
    AAllow = false;
  };
  c.Prepare();
  EXPECT_FALSE(grid.CanEditRow(e.EditorRow()));
  // The grid allowed the row, so the question went on to the controller, whose refusal is final.
  EXPECT_EQ(asked, 1);
  gridAllows = false;
  EXPECT_FALSE(grid.CanEditRow(e.EditorRow()));
  EXPECT_EQ(asked, 1); // the grid said no: the controller is not asked
  grid.show();
  auto *edit = qobject_cast<QLineEdit *>(e.Editor());
  QTest::keyClicks(edit, QStringLiteral("x"));
  EXPECT_TRUE(edit->text().isEmpty()); // vetoed keys do not reach the editor
  c.SetVerticalGrid(nullptr); // the grid's own handler comes back
  gridAllows = true;
  // A null row will do, since the lambda ignores its item. The answer is true although the
  // controller's handler still refuses, so that handler is no longer asked.
  EXPECT_TRUE(grid.CanEditRow(nullptr));
}

} // namespace
