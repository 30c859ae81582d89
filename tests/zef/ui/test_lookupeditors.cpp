// Lookup, popup and combo editors, their buttons and the zoom track bar (offscreen).
#include "zef/common/modalresults.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefbuttonface.h"
#include "zef/ui/zefbuttonhelper.h"
#include "zef/ui/zefcheckcombobox.h"
#include "zef/ui/zefcombobox.h"
#include "zef/ui/zefdbimage.h"
#include "zef/ui/zefeditformats.h"
#include "zef/ui/zeflookupcombobox.h"
#include "zef/ui/zefpopupedit.h"
#include "zef/ui/zefzoomtrackbar.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zef;

namespace {

// ---------------------------------------------------------------- lookup combo boxes

class Lookup_Combo : public ::testing::Test
{
protected:
  // Two in-memory tables: List is the lookup list with keys 1 to 4, and Data has a single record
  // whose PENZNEM_ID is 1. Both cursors are left on the first record, and tests depend on it:
  // binding shows HUF, and switching lookup sync on yields key 1.
  void SetUp() override
  {
    List.AddField(QStringLiteral("PENZNEM_ID"), TzefFieldType::ftInteger);
    List.AddField(QStringLiteral("DEVIZANEM"), TzefFieldType::ftString, 3);
    List.AddField(QStringLiteral("MEGNEVEZES"), TzefFieldType::ftString, 40);
    List.Open();
    List.AppendRecord({Variant(1), Variant(QStringLiteral("HUF")), Variant(QStringLiteral("Forint"))});
    List.AppendRecord({Variant(2), Variant(QStringLiteral("EUR")), Variant(QStringLiteral("Euró"))});
    List.AppendRecord({Variant(3), Variant(QStringLiteral("USD")), Variant(QStringLiteral("Amerikai dollár"))});
    List.AppendRecord({Variant(4), Variant(QStringLiteral("CHF")), Variant(QStringLiteral("Svájci frank"))});
    List.First();
    ListSource.SetDataSet(&List);

    Data.AddField(QStringLiteral("SZAMLA_ID"), TzefFieldType::ftInteger);
    Data.AddField(QStringLiteral("PENZNEM_ID"), TzefFieldType::ftInteger);
    Data.Open();
    Data.AppendRecord({Variant(10), Variant(1)});
    Data.First();
    DataSource.SetDataSet(&Data);
  }
  // Sets the list source, key field and list fields as one batch between BeginUpdate and
  // EndUpdate. DEVIZANEM comes first among the list fields and is what currentText() shows, so key
  // 2 reads EUR. The key field is not among the list fields.
  void Configure(TzefLookupCombobox &ACombo)
  {
    ACombo.Properties()->BeginUpdate();
    ACombo.Properties()->SetListSource(&ListSource);
    ACombo.Properties()->SetKeyFieldNames(QStringLiteral("PENZNEM_ID"));
    ACombo.Properties()->SetListFieldNames(QStringLiteral("DEVIZANEM;MEGNEVEZES"));
    ACombo.Properties()->EndUpdate();
  }
  // The tables and sources are fixture members, so they outlive the combos, which are locals of
  // the test bodies. The sources are declared after the tables they point to and are therefore
  // destroyed before them.
  TzefMemTable List, Data;
  TzefDataSource ListSource, DataSource;
};

TEST_F(Lookup_Combo, ChoosingARowReturnsItsKey)
{
  TzefLookupCombobox combo;
  Configure(combo);
  // The start value is set before the handler is connected, so the counter sees just the change
  // made by the key press.
  combo.SetEditValue(Variant(2));
  EXPECT_EQ(combo.currentText(), QStringLiteral("EUR"));
  int changes = 0;
  QObject::connect(&combo, &TzefLookupCombobox::EditValueChanged, [&changes] { ++changes; });
  combo.show();
  combo.setFocus();
  // Key 2 is the second list row, so one step down lands on the third, key 3 (USD). The value left
  // behind, 2, must then be found in PrevEditValue().
  QTest::keyClick(&combo, Qt::Key_Down); // the next row, as the user picks it
  EXPECT_EQ(combo.EditValue().AsInteger(), 3);
  EXPECT_EQ(combo.currentText(), QStringLiteral("USD"));
  EXPECT_TRUE(combo.ModifiedAfterEnter());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(combo.PrevEditValue().AsInteger(), 2);
  // The drop-down shows only the list fields.
  EXPECT_TRUE(combo.ListView()->isColumnHidden(0));
  // Column numbers follow the field order of the list table and not the order of the list fields:
  // 0 is the key PENZNEM_ID, 2 is MEGNEVEZES.
  EXPECT_FALSE(combo.ListView()->isColumnHidden(2));
}

TEST_F(Lookup_Combo, UnknownKeyShowsNothing)
{
  TzefLookupCombobox combo;
  Configure(combo);
  // No list row has key 99, so there is nothing to select, yet the edit value keeps 99. A key
  // missing from the list must not be turned into null.
  combo.SetEditValue(Variant(99));
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_EQ(combo.EditValue().AsInteger(), 99);
}

TEST_F(Lookup_Combo, DataAwareEditorWritesTheKeyIntoTheField)
{
  TzefDBLookupCombobox combo;
  Configure(combo);
  // Binding loads the current record at once: its key 1 is looked up in the list and shown as HUF.
  combo.Bind(&DataSource, QStringLiteral("PENZNEM_ID"));
  EXPECT_EQ(combo.currentText(), QStringLiteral("HUF"));
  // Rows count from zero, so row 3 is the fourth record, CHF with key 4. The selection puts the
  // dataset into edit state by itself and writes the key into the field; posting is left to the
  // caller.
  combo.SelectListRow(3);
  EXPECT_EQ(Data.State(), TDataSetState::dsEdit);
  EXPECT_EQ(Data.FieldByName(QStringLiteral("PENZNEM_ID")).AsInteger(), 4);
  Data.Post();
  // The field moves the editor.
  Data.Edit();
  // The field change reaches the editor before any Post: key 2 is already displayed as EUR.
  Data.FieldByName(QStringLiteral("PENZNEM_ID")).SetAsInteger(2);
  EXPECT_EQ(combo.currentText(), QStringLiteral("EUR"));
  EXPECT_EQ(combo.EditValue().AsInteger(), 2);
}

TEST_F(Lookup_Combo, FocusedValueOfAFilteredListIsTheVisibleRow)
{
  TzefLookupCombobox combo;
  Configure(combo);
  EXPECT_TRUE(combo.FocusedRowValue(QStringLiteral("DEVIZANEM")).IsNull()); // nothing focused
  // With the filter on, USD is row 0 of the view but still the third record of the list. Code that
  // took the view row for a record position would read HUF, so the row has to be mapped back to
  // its record.
  combo.SetListFilter(QStringLiteral("SD")); // only USD stays
  combo.ListView()->setCurrentIndex(combo.ListView()->model()->index(0, 1));
  Variant v;
  GetLookupComboValue(combo, QStringLiteral("DEVIZANEM"), v);
  EXPECT_EQ(v.AsString(), QStringLiteral("USD"));
  // The key can be read by field name although it is not one of the list fields.
  GetLookupComboValue(combo, QStringLiteral("PENZNEM_ID"), v);
  EXPECT_EQ(v.AsInteger(), 3);
}

TEST_F(Lookup_Combo, LookupSyncFollowsTheListRecord)
{
  TzefLookupCombobox combo;
  Configure(combo);
  auto *p = static_cast<TzefLookupComboBoxProperties *>(combo.Properties());
  EXPECT_EQ(p->LookupComboBox(), &combo);
  // Key 3 is set first so that switching on has a value to overwrite: the list cursor still stands
  // on its first record.
  combo.SetEditValue(Variant(3));
  p->SetLookupSync(true); // once on switching on: the list's current record (HUF)
  EXPECT_TRUE(combo.HasLookupDataLink());
  EXPECT_EQ(combo.EditValue().AsInteger(), 1);
  // Moving the list cursor alone is enough now: the last record has key 4, and the combo takes it
  // over with its text.
  List.Last();
  EXPECT_EQ(combo.EditValue().AsInteger(), 4);
  EXPECT_EQ(combo.currentText(), QStringLiteral("CHF"));
  p->SetLookupSync(false);
  EXPECT_FALSE(combo.HasLookupDataLink());
  // With the link gone the cursor goes back to key 1, but the combo keeps the last synced value,
  // 4.
  List.First();
  EXPECT_EQ(combo.EditValue().AsInteger(), 4);

  // Only stored on another owner.
  TzefLookupComboBoxProperties loose;
  loose.SetLookupSync(true);
  EXPECT_TRUE(loose.LookupSync());
  EXPECT_EQ(loose.LookupComboBox(), nullptr);
}

// ---------------------------------------------------------------- combo box

TEST(Combo_AutoSelect, ModesAfterItemChanges)
{
  // The mode is applied again after each item change. One item is selected as the sole choice;
  // when a second arrives the choice is no longer clear, and the selection falls back to -1.
  TzefCombobox combo;
  combo.Properties()->SetAutoSelectMode(TzefComboboxAutoSelectMode::asmFirstWhenOne);
  combo.Properties()->AddItem(QStringLiteral("egy"));
  EXPECT_EQ(combo.currentIndex(), 0);
  combo.Properties()->AddItem(QStringLiteral("kettő"));
  EXPECT_EQ(combo.currentIndex(), -1);

  TzefCombobox last;
  last.Properties()->SetAutoSelectMode(TzefComboboxAutoSelectMode::asmLast);
  // Three items put the selection on index 2. Clearing them has to bring it back to -1, since no
  // last item exists any more.
  last.Properties()->SetItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  EXPECT_EQ(last.currentIndex(), 2);
  last.Properties()->ClearItems();
  EXPECT_EQ(last.currentIndex(), -1);

  TzefCombobox first;
  // Here the items come before the mode. Nothing is selected by default, and setting the mode
  // later acts on the items already present.
  first.Properties()->SetItems({QStringLiteral("a"), QStringLiteral("b")});
  EXPECT_EQ(first.currentIndex(), -1); // asmNone
  first.Properties()->SetAutoSelectMode(TzefComboboxAutoSelectMode::asmFirst);
  EXPECT_EQ(first.currentIndex(), 0);
}

TEST(Combo_CheckDisplay, CustomTextHandlerThenItems)
{
  TzefCheckComboboxProperties p;
  p.Items = {QStringLiteral("Bejövő"), QStringLiteral("Kimenő"), QStringLiteral("Storno")};
  // States belong to the items by position: the first and third are checked, so their texts are
  // joined with a semicolon. An empty state list gives the text for no selection.
  const TcxCheckStates states{TcxCheckBoxState::cbsChecked, TcxCheckBoxState::cbsUnchecked, TcxCheckBoxState::cbsChecked};
  EXPECT_EQ(p.GetDisplayText(states), QStringLiteral("Bejövő;Storno"));
  EXPECT_EQ(p.GetDisplayText({}), QStringLiteral("Nincs kiválasztva"));
  int calls = 0;
  // The handler replaces the built-in text. GetDisplayText passes the states on, and the handler
  // counts all of them, checked or not, hence 3. DisplayValue calls it with an empty list even
  // though it was given three states, hence the other branch.
  p.OnGetDisplayValue = [&calls](QObject *, const TcxCheckStates &AStates) {
    ++calls;
    return AStates.isEmpty() ? QStringLiteral("(saját)") : QStringLiteral("%1 db").arg(AStates.size());
  };
  EXPECT_EQ(p.GetDisplayText(states), QStringLiteral("3 db"));
  EXPECT_EQ(p.DisplayValue(states), QStringLiteral("(saját)"));
  // A fixed display value ranks above the handler in both methods. The handler is not even asked,
  // which is why the call count stays at 2.
  p.SetCustomDisplayValue(QStringLiteral("Mind"));
  EXPECT_EQ(p.GetDisplayText(states), QStringLiteral("Mind"));
  EXPECT_EQ(p.DisplayValue(states), QStringLiteral("Mind"));
  EXPECT_EQ(calls, 2);
}

// ---------------------------------------------------------------- popup edit

class Popup_Edit : public ::testing::Test
{
protected:
  // Builds a window with one popup edit, plus a separate content widget holding two line edits and
  // a button, which becomes the popup control. The window is shown and activated because Qt
  // reports a focus widget just for an active window, and the Enter test compares focus widgets.
  void SetUp() override
  {
    Window.resize(300, 100);
    auto *layout = new QVBoxLayout(&Window);
    Edit = new TzefDBPopupEdit(&Window);
    layout->addWidget(Edit);
    Content = new QWidget;
    auto *cl = new QVBoxLayout(Content);
    First = new QLineEdit(Content);
    Second = new QLineEdit(Content);
    Button = new QPushButton(QStringLiteral("OK"), Content);
    cl->addWidget(First);
    cl->addWidget(Second);
    cl->addWidget(Button);
    Edit->Properties()->SetPopupControl(Content);
    Edit->Properties()->PopupOptions = {TzefPopupOptions::dpoEscToClose, TzefPopupOptions::dpoEnterToNext,
                                        TzefPopupOptions::dpoF10ToOk};
    Window.show();
    QApplication::setActiveWindow(&Window);
  }
  // Opens the popup and puts the focus on the first line edit. A failed ASSERT leaves this helper
  // alone, not the calling test, which would carry on with its own checks.
  void Open()
  {
    Edit->DropDown();
    ASSERT_TRUE(Edit->DroppedDown());
    First->setFocus();
  }
  QWidget Window;
  // Edit is a child of Window, so it is freed together with it.
  TzefDBPopupEdit *Edit;
  QWidget *Content;
  QLineEdit *First, *Second;
  QPushButton *Button;
};

TEST_F(Popup_Edit, KeysSetTheModalResultAndClose)
{
  Open();
  EXPECT_EQ(Edit->ModalResult(), mrNone);
  // The key goes to a line edit inside the content, not to the popup edit itself: the popup has to
  // catch keys pressed in its child controls. F10 ends with mrOk, Escape with mrCancel.
  QTest::keyClick(First, Qt::Key_F10);
  EXPECT_EQ(Edit->ModalResult(), mrOk);
  EXPECT_FALSE(Edit->DroppedDown());
  Open();
  EXPECT_EQ(Edit->ModalResult(), mrNone); // reset at each opening
  QTest::keyClick(First, Qt::Key_Escape);
  EXPECT_EQ(Edit->ModalResult(), mrCancel);
  EXPECT_FALSE(Edit->DroppedDown());
}

TEST_F(Popup_Edit, EnterMovesTheFocusExceptOnAButton)
{
  Open();
  // Enter walks through the controls in the order they were added, and Shift+Enter walks back.
  QTest::keyClick(First, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), Second);
  QTest::keyClick(Second, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), First);
  int clicks = 0;
  QObject::connect(Button, &QPushButton::clicked, [&clicks] { ++clicks; });
  // On a push button Enter belongs to the button, so the popup must neither move the focus nor
  // close.
  Button->setFocus();
  QTest::keyClick(Button, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), Button); // not consumed by the popup
  EXPECT_TRUE(Edit->DroppedDown());
}

TEST_F(Popup_Edit, RefusedCloseKeepsThePopupOpen)
{
  bool allow = false;
  // The flag is captured by reference, so one handler first refuses the close and later lets it
  // through.
  Edit->OnCanClosePopup = [&allow](QObject *, bool &ACanClose) { ACanClose = allow; };
  Open();
  // A refused close takes the modal result back to mrNone. Otherwise an open popup would already
  // report mrOk.
  QTest::keyClick(First, Qt::Key_F10);
  EXPECT_TRUE(Edit->DroppedDown());
  EXPECT_EQ(Edit->ModalResult(), mrNone);
  allow = true;
  QTest::keyClick(First, Qt::Key_F10); // the same key again
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Edit->ModalResult(), mrOk);
}

TEST_F(Popup_Edit, EscWithoutTheOptionLeavesTheModalResult)
{
  // Without dpoEscToClose, Escape is not translated into mrCancel, and the result keeps the mrNone
  // it got at opening.
  Edit->Properties()->PopupOptions = {};
  Open();
  QTest::keyClick(First, Qt::Key_Escape);
  EXPECT_EQ(Edit->ModalResult(), mrNone);
}

TEST(Popup_Glyph, DropDownButtonFollowsItsPicture)
{
  TzefPopupEdit edit;
  TzefEditorButton *b = edit.DropDownButton();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Kind, TzefEditorButtonKind::bkDown);
  // Setting the index is followed by Changed() on the button collection, which derives the kind
  // anew: picture 3 makes it bkGlyph, and -1, no picture, restores bkDown.
  b->ImageIndex = 3;
  edit.Properties()->Buttons()->Changed();
  EXPECT_EQ(b->Kind, TzefEditorButtonKind::bkGlyph);
  b->ImageIndex = -1;
  edit.Properties()->Buttons()->Changed();
  EXPECT_EQ(b->Kind, TzefEditorButtonKind::bkDown);
}

// ---------------------------------------------------------------- buttons

TEST(EditButtons_ShortCut, ActionOrClickEventAndTheKeyIsConsumed)
{
  TzefEditorButtons buttons;
  // The buttons get indexes 0 and 1 in the order of Add(), and the click event reports that index.
  buttons.Add()->ShortCut = QKeySequence(Qt::Key_F2);
  buttons.Add()->ShortCut = QKeySequence(Qt::CTRL | Qt::Key_Delete);
  int clicked = -1;
  buttons.OnButtonClick = [&clicked](QObject *, int AIndex) { clicked = AIndex; };
  // The key is passed by reference: a button that takes it sets it to 0, so the editor has nothing
  // left to process. Ctrl+Delete matches button 1.
  int key = Qt::Key_Delete;
  buttons.DoEditKeyDown(key, Qt::ControlModifier);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(clicked, 1);
  // Modifiers are part of the match. Delete without Ctrl fits neither button, so the key must come
  // back untouched for the editor.
  key = Qt::Key_Delete;
  buttons.DoEditKeyDown(key, Qt::NoModifier);
  EXPECT_EQ(key, int(Qt::Key_Delete));
  QAction action;
  int triggered = 0;
  QObject::connect(&action, &QAction::triggered, [&triggered] { ++triggered; });
  // A button with an action triggers it in place of the click event. The index is reset to -1
  // first, so a stray click event would show.
  buttons.Items(0)->Action = &action;
  key = Qt::Key_F2;
  clicked = -1;
  buttons.DoEditKeyDown(key, Qt::NoModifier);
  EXPECT_EQ(triggered, 1);
  EXPECT_EQ(clicked, -1);
}

TEST(EditButtons_Helper, ShortCutDoesNotTypeItsCharacter)
{
  TzefTextEdit edit;
  QWidget *received = nullptr;
  auto *helper = TzefEditButtonHelper::CreateTextButton(
    edit.Properties(), QKeySequence(Qt::Key_Plus), QStringLiteral("Új"), [&received](QWidget *AEditor) { received = AEditor; },
    QStringLiteral("+"));
  EXPECT_EQ(edit.Properties()->Buttons()->Count(), 1);
  EXPECT_EQ(helper->EditButton()->Caption, QStringLiteral("+"));
  edit.show();
  edit.setFocus();
  // The plus is the shortcut of the button, so it runs the handler and is swallowed; the digits
  // around it are typed, leaving "12".
  QTest::keyClicks(&edit, QStringLiteral("1+2"));
  EXPECT_EQ(edit.text(), QStringLiteral("12"));
  EXPECT_EQ(received, &edit);
  // Cleared so that the direct click has to deliver the editor again; both routes end in the same
  // handler with the same argument.
  received = nullptr;
  edit.Properties()->Buttons()->Click(0); // the button itself
  EXPECT_EQ(received, &edit);
  QPointer<TzefCustomButtonHelper> watch(helper);
  {
    // Created on the heap so that it can be deleted while its helper is watched. QPointer turns
    // null when its object dies, which shows that the helper is gone with this editor, while the
    // helper of the first editor lives on.
    auto *e = new TzefTextEdit;
    QPointer<TzefCustomButtonHelper> h(TzefEditButtonHelper::CreateImageButton(e->Properties(), {}, {}, {}, nullptr, 0));
    EXPECT_TRUE(h->EditButton()->Glyph.isNull());
    delete e;
    EXPECT_TRUE(h.isNull()); // goes with its editor
  }
  EXPECT_FALSE(watch.isNull());
}

TEST(EditButtons_Face, KindOutsideTheStyleRaises)
{
  QImage image(16, 16, QImage::Format_ARGB32);
  QPainter p(&image);
  // Caught by hand rather than with EXPECT_THROW because the text matters too: it names the kind,
  // the style and the prefix that the style expects.
  try {
    DrawButtonFace(p, image.rect(), QColor(), TzefButtonKind::bnkNext, TzefDrawStyle::dsPin);
    FAIL() << "no error";
  } catch (const EZEFStyleIndexException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The ButtonKind parameter \"bnkNext\" is not valid for \"Pin\" style!. "
                                          "Use the Buttonkind starting with \"bpi\"!"));
  }
  // Every style paints each of its own kinds.
  for (int s = 0; s <= int(TzefDrawStyle::dsSlider); ++s) {
    for (int k = 0; k <= int(TzefButtonKind::bsfSmartTag); ++k) {
      if (DrawStyleAccepts(TzefDrawStyle(s), TzefButtonKind(k))) {
        EXPECT_NO_THROW(DrawButtonFace(p, image.rect(), Qt::black, TzefButtonKind(k), TzefDrawStyle(s), Qt::white));
      }
    }
  }
  TzefTextEdit edit;
  // The helper refuses a kind of another style and leaves the button list of the editor as it was.
  EXPECT_THROW(TzefEditButtonHelper::CreateFacedButton(edit.Properties(), {}, {}, {}, TzefDrawStyle::dsExpand,
                                                        TzefButtonKind::bsoAscending),
               EZEFStyleIndexException);
  EXPECT_EQ(edit.Properties()->Buttons()->Count(), 0); // no button then
}

// ---------------------------------------------------------------- zoom

TEST(Zoom_Positions, ClosestAndNext)
{
  TzefZoomTrackBarProperties p;
  p.SetAvailablePositions(TzefZoomTrackBarProperties::MainZoomPositions());
  // Pos is the input, Closed the nearest listed position, Up and Down the results of a step in
  // that direction.
  struct C { int Pos; int Closed; int Up; int Down; };
  // 135 is 5 away from 130 and 15 from 150, so it goes to 130. 140 is exactly halfway and a tie
  // goes up, to 150; 160 goes to 170 likewise. A listed position such as 130 is returned as it is
  // in both directions, not moved to its neighbour.
  const C cases[] = {{135, 130, 150, 130}, {140, 150, 150, 130}, {130, 130, 130, 130}, {45, 45, 45, 45},
                     {210, 210, 210, 210}, {155, 150, 170, 150}, {160, 170, 170, 150}};
  for (const C &c : cases) {
    EXPECT_EQ(p.GetClosedValue(c.Pos), c.Closed) << c.Pos;
    EXPECT_EQ(p.GetNextValue(c.Pos, true), c.Up) << c.Pos;
    EXPECT_EQ(p.GetNextValue(c.Pos, false), c.Down) << c.Pos;
  }
  TzefZoomTrackBarProperties empty;
  // Without a position list there is nothing to snap to, and the value passes through.
  EXPECT_EQ(empty.GetClosedValue(77), 77);
}

TEST(Zoom_TrackBar, StepsAndDragsStopAtListedPositions)
{
  TzefZoomTrackBar bar;
  bar.Properties()->SetAvailablePositions(TzefZoomTrackBarProperties::MainZoomPositions());
  EXPECT_EQ(bar.LastSteppedPosition(), 100);
  bar.setValue(130);
  bar.triggerAction(QAbstractSlider::SliderSingleStepAdd); // 140 is no position
  EXPECT_EQ(bar.value(), 150);
  EXPECT_EQ(bar.LastSteppedPosition(), 150);
  // From 150 the bar passes 140 again, but a downward step takes the lower neighbour. Rounding to
  // the nearest would send it back to 150 and the bar would stay where it was.
  bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(bar.value(), 130);
}

// ---------------------------------------------------------------- image

TEST(DBImage_Blank, StandsInUntilAPictureIsLoaded)
{
  TzefMemTable t;
  t.AddField(QStringLiteral("KEP"), TzefFieldType::ftBlob);
  t.Open();
  // The blob is null, so the bound image has no picture of its own at first.
  t.AppendRecord({Variant::Null()});
  t.First();
  TzefDataSource src(&t);
  QPixmap blankPixmap(8, 8);
  blankPixmap.fill(Qt::red);
  // Index 0 holds an empty icon, so the blank picture has to be taken by its index, 1. The control
  // gets the address of this list, which is therefore declared before it and destroyed after it.
  const QList<QIcon> images{QIcon(), QIcon(blankPixmap)};
  TzefDBImage image;
  image.resize(32, 32);
  image.Properties()->SetBlankImageCollection(&images);
  image.Properties()->SetBlankImageIndex(1);
  image.Bind(&src, QStringLiteral("KEP"));
  // grab() makes the widget paint without a screen. BlankShown() is read after a paint both here
  // and once the picture is stored.
  image.grab();
  EXPECT_TRUE(image.BlankShown());
  QImage photo(4, 4, QImage::Format_RGB32);
  photo.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The picture is encoded as PNG into a byte array in memory, so the blob field receives real
  // image data without a file.
  buffer.open(QIODevice::WriteOnly);
  photo.save(&buffer, "PNG");
  t.Edit();
  t.FieldByName(QStringLiteral("KEP")).SetValue(Variant(bytes));
  t.Post();
  image.grab();
  EXPECT_FALSE(image.BlankShown());
  EXPECT_FALSE(image.Picture().isNull());
}

} // namespace
