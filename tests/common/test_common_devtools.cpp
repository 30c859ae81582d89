// Control helpers: the exchange-rate key filter, keys in popup windows, the read-only
// switch, date-part selection and unselectable group rows.
#include "common/devdbtableview.h"
#include "common/devtools.h"

#include "zef/database/zefmemtable.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zeflookupcombobox.h"
#include "zef/ui/zefpopupedit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zef;

namespace {

TEST(DevTools_Arfolyam, KeyFilter)
{
  // Result is what should reach the editor: the key itself, a replacement for it, or 0 when the
  // key is swallowed. The caret and selection are passed in because the limit is judged on the
  // text as it would stand after the key.
  struct C { const char *Text; int SelStart; int SelLength; char16_t Key; char16_t Result; };
  const C cases[] = {
    {"999", 3, 0, u'1', u'1'},    // 9991
    {"9991", 4, 0, u'0', 0},      // 99910 exceeds 9999
    {"9999", 0, 4, u'9', u'9'},   // the selection is replaced: 9
    {"12", 2, 0, u'.', u','},     // a full stop is entered as the decimal comma
    {"12", 2, 0, u',', u','},
    {"12", 2, 0, u'a', 0},        // letters are refused
    {"12", 2, 0, u'\b', u'\b'},   // control characters pass
    {"9999,", 5, 0, u'9', 0},     // 9999,9 exceeds 9999 too
    {"abc", 3, 0, u'5', u'5'},    // an unreadable text counts as 0
  };
  for (const C &c : cases) {
    const QChar got = TDevTools::ArfolyamKey(QString::fromLatin1(c.Text), c.SelStart, c.SelLength, QChar(c.Key));
    EXPECT_EQ(got, QChar(c.Result)) << c.Text << " + " << char(c.Key);
  }
}

TEST(DevTools_Arfolyam, OnAnEditor)
{
  QLineEdit edit;
  TDevTools::InstallArfolyamKeyFilter(&edit);
  edit.show();
  edit.setFocus();
  QTest::keyClicks(&edit, QStringLiteral("38x5.2"));
  EXPECT_EQ(edit.text(), QStringLiteral("385,2"));
  edit.setText(QStringLiteral("999"));
  edit.setCursorPosition(3);
  // The 1 gives 9991 and is taken; the 0 would give 99910 and is dropped.
  QTest::keyClicks(&edit, QStringLiteral("10"));
  EXPECT_EQ(edit.text(), QStringLiteral("9991"));
}

// Builds a drop-down editor whose popup holds a combo box and a line edit, so a key can belong to
// the combo's list, to the popup or to the step between its editors. SetUp leaves the popup open
// with the focus on the combo.
class DevTools_Popup : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // FormOptions hands out a reference to one shared function, so it is kept here and put back in
    // TearDown; otherwise later tests would run with this fixture's options.
    Saved = TDevTools::FormOptions();
    TDevTools::FormOptions() = [] { return ::TzefuiOptions{::TzefuiOption::doESCToClose, ::TzefuiOption::doEnterToNextControl}; };
    auto *layout = new QVBoxLayout(&Window);
    Edit = new TzefPopupEdit(&Window);
    layout->addWidget(Edit);
    Content = new QWidget;
    auto *cl = new QVBoxLayout(Content);
    Combo = new QComboBox(Content);
    Combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    Next = new QLineEdit(Content);
    cl->addWidget(Combo);
    cl->addWidget(Next);
    Edit->Properties()->SetPopupControl(Content);
    TDevTools::PopupEdit_InitPopupWindowOnKeyPress(Edit);
    Window.show();
    QApplication::setActiveWindow(&Window);
    Edit->DropDown();
    // Comes after DropDown because a widget that is not yet visible cannot take the focus at once.
    Combo->setFocus();
  }
  void TearDown() override { TDevTools::FormOptions() = Saved; }
  std::function<::TzefuiOptions()> Saved;
  QWidget Window;
  TzefPopupEdit *Edit;
  QWidget *Content;
  QComboBox *Combo;
  QLineEdit *Next;
};

TEST_F(DevTools_Popup, EscClosesTheInnerListFirst)
{
  ASSERT_TRUE(Edit->DroppedDown());
  Combo->showPopup();
  ASSERT_TRUE(Combo->view()->isVisible());
  // The first Escape may close only the combo's list; the popup has to wait for the second.
  QTest::keyClick(Combo, Qt::Key_Escape);
  EXPECT_FALSE(Combo->view()->isVisible());
  EXPECT_TRUE(Edit->DroppedDown());
  QTest::keyClick(Combo, Qt::Key_Escape);
  EXPECT_FALSE(Edit->DroppedDown());
}

TEST_F(DevTools_Popup, EnterTakesTheComboChoiceAndMovesOn)
{
  Combo->showPopup();
  // This only highlights the third row in the open list; the combo's own index stays 0 until Enter
  // commits it.
  Combo->view()->setCurrentIndex(Combo->model()->index(2, 0));
  QTest::keyClick(Combo, Qt::Key_Return);
  EXPECT_EQ(Combo->currentIndex(), 2);
  EXPECT_FALSE(Combo->view()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), Next);
}

TEST_F(DevTools_Popup, WithoutTheOptionsKeysPassOn)
{
  // Set after SetUp installed the key handling, so the options must be read at the key press and
  // not once at installation.
  TDevTools::FormOptions() = [] { return ::TzefuiOptions{}; };
  Next->setFocus();
  QTest::keyClick(Next, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), Next);
}

TEST(DevTools_ReadOnly, SwitchKeepsOrChangesTheTabStop)
{
  TzefPopupEdit edit;
  edit.Properties()->Buttons()->Add();
  // The second argument is the read-only state, the third says whether the tab stop follows it.
  // With false the editor is disabled yet keeps its focus policy; the later call with true, true
  // takes it away.
  TDevTools::SetReadOnly(edit.Properties(), true, false);
  EXPECT_TRUE(edit.Properties()->ReadOnly());
  EXPECT_TRUE(edit.isReadOnly());
  EXPECT_FALSE(edit.isEnabled());
  EXPECT_EQ(edit.focusPolicy(), Qt::StrongFocus); // tab stop kept
  for (int i = 0; i < edit.Properties()->Buttons()->Count(); ++i)
    EXPECT_FALSE(edit.Properties()->Buttons()->Items(i)->Visible);
  EXPECT_FALSE(edit.Properties()->ImmediateDropDownWhenKeyPressed());

  TDevTools::SetReadOnly(edit.Properties(), false, true);
  EXPECT_TRUE(edit.isEnabled());
  EXPECT_TRUE(edit.Properties()->Buttons()->Items(0)->Visible);
  EXPECT_TRUE(edit.Properties()->ImmediateDropDownWhenKeyPressed());
  TDevTools::SetReadOnly(edit.Properties(), true, true);
  EXPECT_EQ(edit.focusPolicy(), Qt::NoFocus);

  TzefTextEdit plain; // not a drop-down editor: the immediate drop-down is left alone
  TDevTools::SetReadOnly(plain.Properties(), true, false);
  EXPECT_TRUE(plain.Properties()->ImmediateDropDownWhenKeyPressed());
}

TEST(DevTools_DateParts, CaretTable)
{
  // Offsets belong to the layout yyyy.mm.dd., with parts at 0, 5 and 8. A caret right behind a
  // part still counts to it, so 4 gives the year and 7 the month; 11, behind the closing full
  // stop, gives the day.
  struct C { int Caret; int Start; int Length; };
  const C cases[] = {{0, 0, 4}, {4, 0, 4}, {5, 5, 2}, {7, 5, 2}, {8, 8, 2}, {10, 8, 2}, {11, 8, 2}};
  for (const C &c : cases) {
    int s = -1, l = -1;
    ASSERT_TRUE(TDevTools::DatePartAt(c.Caret, s, l));
    EXPECT_EQ(s, c.Start) << c.Caret;
    EXPECT_EQ(l, c.Length) << c.Caret;
  }
  int s = 0, l = 0;
  EXPECT_FALSE(TDevTools::DatePartAt(-1, s, l));
}

TEST(DevTools_DateParts, WheelSteps)
{
  // A step changes the one part given by start and length, with true for up, and is refused when
  // the result is no date. Nothing is carried over: December plus one month does not become
  // January of the next year.
  QString out;
  EXPECT_TRUE(TDevTools::DatePartStep(QStringLiteral("2023.12.30."), 8, 2, true, out));
  EXPECT_EQ(out, QStringLiteral("2023.12.31."));
  EXPECT_FALSE(TDevTools::DatePartStep(QStringLiteral("2023.12.31."), 5, 2, true, out)); // no month 13
  EXPECT_TRUE(TDevTools::DatePartStep(QStringLiteral("2023.02.01."), 5, 2, false, out));
  EXPECT_EQ(out, QStringLiteral("2023.01.01."));
  EXPECT_FALSE(TDevTools::DatePartStep(QStringLiteral("2023.01.01."), 5, 2, false, out)); // 00
  EXPECT_TRUE(TDevTools::DatePartStep(QStringLiteral("2023.12.31."), 0, 4, true, out));
  EXPECT_EQ(out, QStringLiteral("2024.12.31."));

  QLineEdit edit(QStringLiteral("2023.12.31."));
  TDevTools::cxDateEdit_SelParts_SetFunction(&edit, true);
  edit.setSelection(5, 2);
  EXPECT_FALSE(TDevTools::cxDateEdit_SelParts_MouseWheel(&edit, true));
  EXPECT_EQ(edit.text(), QStringLiteral("2023.12.31."));
  EXPECT_FALSE(TDevTools::cxDateEdit_SelParts_MouseWheel(&edit, false));
  EXPECT_EQ(edit.text(), QStringLiteral("2023.12.31.")); // 2023.11.31. is no date either
  edit.setText(QStringLiteral("2023.12.15."));
  // Caret 6 is inside the month, so the part found is start 5, length 2. Without Ctrl the call
  // must leave the selection alone.
  edit.setCursorPosition(6);
  TDevTools::cxDateEdit_SelParts_MouseUpOrDown(&edit, Qt::NoModifier);
  EXPECT_FALSE(edit.hasSelectedText());
  TDevTools::cxDateEdit_SelParts_MouseUpOrDown(&edit, Qt::ControlModifier);
  EXPECT_EQ(edit.selectedText(), QStringLiteral("12"));
}

TEST(DevTools_GroupRows, OnlyDataRowsAreSelectableWhenGrouped)
{
  // Declared before the grid, which is given its address, so that it is destroyed after it.
  TzefMemTable t;
  t.AddField(QStringLiteral("CSOPORT"), TzefFieldType::ftString, 10);
  t.AddField(QStringLiteral("NEV"), TzefFieldType::ftString, 10);
  t.Open();
  t.AppendRecord({Variant(QStringLiteral("A")), Variant(QStringLiteral("egy"))});
  t.AppendRecord({Variant(QStringLiteral("B")), Variant(QStringLiteral("kettő"))});
  TzefGrid grid;
  grid.SetDataSet(&t);
  grid.AddFieldColumns();
  TDevDBTableView *guard = TDevDBTableView::Install(&grid);
  EXPECT_TRUE(guard->CanSelectRecord(0)); // ungrouped
  grid.GroupByFields({QStringLiteral("CSOPORT")});
  TzefGridModel *m = grid.Model();
  // The loop keeps the last row of each sort; a -1 left over means that sort is missing and stops
  // the test.
  int groupRow = -1, dataRow = -1;
  for (int r = 0; r < m->rowCount(); ++r)
    (m->IsGroupRow(r) ? groupRow : dataRow) = r;
  ASSERT_GE(groupRow, 0);
  ASSERT_GE(dataRow, 0);
  EXPECT_FALSE(guard->CanSelectRecord(groupRow));
  EXPECT_TRUE(guard->CanSelectRecord(dataRow));
  EXPECT_TRUE(guard->CanSelectRecord(-1)); // a missing row counts as selectable
  // Selecting through the selection model itself shows that the rule holds for selection from code
  // too, not just for the mouse.
  guard->select(m->index(groupRow, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_FALSE(guard->isRowSelected(groupRow));
  guard->select(m->index(dataRow, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_TRUE(guard->isRowSelected(dataRow));
  // The view's own event decides afterwards.
  guard->OnCanSelectRecord = [](int, bool &AAllow) { AAllow = false; };
  // The data row is still selected from the step above; without clearing it the last check would
  // see that old selection.
  guard->clearSelection();
  guard->select(m->index(dataRow, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_FALSE(guard->isRowSelected(dataRow));
}

} // namespace
