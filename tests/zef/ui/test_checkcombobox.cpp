// The check combo box editor: ticking items in its list changes the edit value (a bit mask)
// and the shown text by the display rules; the list stays open while ticking.
#include "zef/ui/zefcheckcombobox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace zef;

namespace {
const QStringList Kinds{QStringLiteral("Bejövő"), QStringLiteral("Kimenő"), QStringLiteral("Storno")};
} // namespace

TEST(CheckCombo_Editor, TickingChangesTheValueAndTheTextByTheDisplayRules)
{
  TzefCheckCombobox edit;
  edit.Properties()->SetItems(Kinds);
  ASSERT_EQ(edit.count(), 3);
  EXPECT_EQ(edit.EditValue().AsInt64(), 0);
  EXPECT_EQ(edit.DisplayText(), QStringLiteral("Nincs kiválasztva"));
  EXPECT_FALSE(edit.ModifiedAfterEnter());

  QSignalSpy changed(&edit, &TzefCheckCombobox::EditValueChanged);
  struct Step { int toggle; int64_t value; const char *text; };
  const Step steps[] = {
    {2, 0b100, "Storno"},
    {0, 0b101, "Bejövő;Storno"},
    {1, 0b111, "Bejövő;Kimenő;Storno"}, // all ticked: every text, in item order
    {2, 0b011, "Bejövő;Kimenő"},
    {0, 0b010, "Kimenő"},
    {1, 0b000, "Nincs kiválasztva"},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.text);
    edit.ToggleItem(s.toggle);
    EXPECT_EQ(edit.EditValue().AsInt64(), s.value);
    EXPECT_EQ(edit.DisplayText(), QString::fromUtf8(s.text));
  }
  EXPECT_EQ(changed.count(), 6);
  EXPECT_TRUE(edit.ModifiedAfterEnter());

  // Setting the value from outside is no user change; it is remembered as the previous one.
  edit.SetEditValue(Variant(int64_t(0b110)));
  EXPECT_FALSE(edit.ModifiedAfterEnter());
  EXPECT_EQ(edit.PrevEditValue().AsInt64(), 0b110);
  EXPECT_EQ(edit.States(), (TcxCheckStates{TcxCheckBoxState::cbsUnchecked, TcxCheckBoxState::cbsChecked,
                                           TcxCheckBoxState::cbsChecked}));
  EXPECT_EQ(edit.DisplayText(), QStringLiteral("Kimenő;Storno"));
  edit.SetEditValue(Variant::Null());
  EXPECT_EQ(edit.EditValue().AsInt64(), 0);

  // A fixed text wins over everything; a handler over the item texts, and the editor asks
  // it with no states.
  edit.SetEditValue(Variant(int64_t(0b001)));
  edit.Properties()->EmptySelectionText = QStringLiteral("(egyik sem)");
  TcxCheckStates asked{TcxCheckBoxState::cbsGrayed};
  edit.Properties()->OnGetDisplayValue = [&asked](QObject *, const TcxCheckStates &AStates) {
    asked = AStates;
    return QStringLiteral("saját");
  };
  EXPECT_EQ(edit.DisplayText(), QStringLiteral("saját"));
  EXPECT_TRUE(asked.isEmpty());
  edit.Properties()->SetCustomDisplayValue(QStringLiteral("Mind"));
  EXPECT_EQ(edit.DisplayText(), QStringLiteral("Mind"));
  edit.Properties()->SetCustomDisplayValue(QString());
  edit.Properties()->OnGetDisplayValue = {};
  edit.SetEditValue(Variant(int64_t(0)));
  EXPECT_EQ(edit.DisplayText(), QStringLiteral("(egyik sem)"));
}

TEST(CheckCombo_Editor, NewItemsKeepTheStatesOfThePlacesThatRemainAndReadOnlyRefusesTicks)
{
  TzefCheckCombobox edit;
  edit.Properties()->SetItems(Kinds);
  edit.SetEditValue(Variant(int64_t(0b101)));
  edit.Properties()->SetItems({QStringLiteral("Bejövő"), QStringLiteral("Kimenő")});
  EXPECT_EQ(edit.EditValue().AsInt64(), 0b001);
  edit.Properties()->SetItems(Kinds);
  EXPECT_EQ(edit.EditValue().AsInt64(), 0b001); // the dropped place comes back unticked

  edit.Properties()->SetReadOnly(true);
  edit.ToggleItem(1);
  EXPECT_EQ(edit.EditValue().AsInt64(), 0b001);
  EXPECT_FALSE(edit.isEnabled());
}

TEST(CheckCombo_Editor, AClickInTheOpenListTicksAndTheListStaysOpen)
{
  QWidget window;
  auto *edit = new TzefCheckCombobox(&window);
  edit->resize(200, 24);
  edit->Properties()->SetItems(Kinds);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  edit->showPopup();
  QAbstractItemView *list = edit->view();
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
  const QRect second = list->visualRect(list->model()->index(1, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(edit->EditValue().AsInt64(), 0b010);
  EXPECT_TRUE(list->isVisible());
  list->setCurrentIndex(list->model()->index(0, 0));
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(edit->EditValue().AsInt64(), 0b011);
  EXPECT_EQ(edit->DisplayText(), QStringLiteral("Bejövő;Kimenő"));
  edit->hidePopup();
}
