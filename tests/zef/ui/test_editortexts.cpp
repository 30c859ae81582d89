// The control pack's Hungarian texts where the editors show them: the line editors'
// context menu, Boolean values and the date editor.
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefcustomedit.h"
#include "zef/ui/zefdateedit.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefdbimage.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace zef;

namespace {

// Opens the editor's context menu the way a right click does and returns the texts of
// its entries (without the short cuts), closing the menu again.
QStringList ContextMenuTexts(QLineEdit &AEdit)
{
  QStringList texts;
  QDeadlineTimer deadline(5000);
  QTimer poll;
  // The texts are returned right after sendEvent, so they have to be gathered while it is still
  // running: the editor's handler has to run the menu in its own event loop, and this timer reads
  // and closes the menu from inside that loop.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    // Until the popup is there the timer tries again every 10 ms; after 5 seconds it gives up and
    // the list stays empty.
    if (!menu && !deadline.hasExpired())
      return;
    poll.stop();
    if (!menu)
      return;
    // The short cut follows a tab in the entry's text, so the part before the first tab is kept.
    for (QAction *a : menu->actions())
      if (!a->isSeparator())
        texts << a->text().section(u'\t', 0, 0);
    // Closing the menu ends its loop and lets sendEvent return.
    menu->close();
  });
  // Started before the event is sent, since nothing after sendEvent runs while the menu is open.
  poll.start(10);
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), AEdit.mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(&AEdit, &event);
  return texts;
}

} // namespace

TEST(EditorTexts_ContextMenu, LineEditorsShowTheHungarianClipboardCommands)
{
  QWidget window;
  auto *plain = new TzefTextEdit(&window);
  auto *bound = new TzefDBEdit(&window);
  window.show();
  for (QLineEdit *edit : {static_cast<QLineEdit *>(plain), static_cast<QLineEdit *>(bound)}) {
    SCOPED_TRACE(edit->metaObject()->className());
    edit->setText(QStringLiteral("szöveg"));
    edit->selectAll();
    const QStringList texts = ContextMenuTexts(*edit);
    for (const char *hungarian : {"Kivág", "Másol", "Beilleszt", "Töröl"})
      EXPECT_TRUE(texts.contains(QString::fromUtf8(hungarian))) << hungarian << " in " << texts.join(u',').toStdString();
    // These are Qt's own English entries, which must be replaced and not merely joined by the
    // Hungarian ones.
    EXPECT_FALSE(texts.contains(QStringLiteral("Cu&t")));
    EXPECT_FALSE(texts.contains(QStringLiteral("&Copy")));
  }
}

TEST(EditorTexts_ContextMenu, ImageEditorMenuWorksOnTheBoundPicture)
{
  QImage red(4, 3, QImage::Format_RGB32);
  red.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // PNG keeps pixels exactly, so the colour can still be compared after the trip through field and
  // clipboard.
  red.save(&buffer, "PNG");
  TzefMemTable table;
  table.AddField(QStringLiteral("KEP"), TzefFieldType::ftBlob);
  table.Open();
  table.AppendRecord({Variant(png)});
  table.First();
  TzefDataSource source;
  source.SetDataSet(&table);
  TzefDBImage image;
  image.Bind(&source, QStringLiteral("KEP"));
  ASSERT_FALSE(image.Picture().isNull());

  // CreateContextMenu hands over a menu that the caller has to delete, hence the unique_ptr.
  const auto entries = [&image] {
    std::unique_ptr<QMenu> menu(image.CreateContextMenu());
    QStringList texts;
    for (QAction *a : menu->actions())
      if (!a->isSeparator())
        texts << a->text();
    return texts;
  };
  EXPECT_EQ(entries(), (QStringList{"Kivág", "Másol", "Beilleszt", "Töröl", "Betölt", "Másként ment"}));
  // Asks for the menu anew for each command, so the enabled states can follow the field's present
  // content. A disabled or missing entry is passed over silently; the checks after the call notice
  // it.
  const auto run = [&image](const QString &AText) {
    std::unique_ptr<QMenu> menu(image.CreateContextMenu());
    for (QAction *a : menu->actions())
      if (a->text() == AText && a->isEnabled())
        a->trigger();
  };
  run(QStringLiteral("Kivág")); // into the clipboard, out of the field
  EXPECT_TRUE(table.FieldByName(QStringLiteral("KEP")).IsNull());
  EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(4, 3));
  // The pasted image must be stored as encoded bytes that QImage can load again, with size and
  // colour unchanged.
  run(QStringLiteral("Beilleszt"));
  QImage back;
  ASSERT_TRUE(back.loadFromData(table.FieldByName(QStringLiteral("KEP")).AsBytes()));
  EXPECT_EQ(back.size(), QSize(4, 3));
  EXPECT_EQ(back.pixelColor(1, 1), QColor(Qt::red));
  run(QStringLiteral("Töröl"));
  EXPECT_TRUE(table.FieldByName(QStringLiteral("KEP")).IsNull());
}

TEST(EditorTexts_Boolean, FieldsShowYesAndNoAndReadThemBack)
{
  TzefMemTable table;
  table.AddField(QStringLiteral("AKTIV"), TzefFieldType::ftBoolean);
  table.Open();
  table.AppendRecord({Variant(true)});
  table.AppendRecord({Variant(false)});
  table.AppendRecord({Variant::Null()});
  // The reference is taken once and reads the current record, so its text changes with First and
  // Next; the null record gives an empty text, not "Nem".
  TzefField &f = table.FieldByName(QStringLiteral("AKTIV"));
  table.First();
  EXPECT_EQ(f.DisplayText(), QStringLiteral("Igen"));
  table.Next();
  EXPECT_EQ(f.DisplayText(), QStringLiteral("Nem"));
  table.Next();
  EXPECT_EQ(f.DisplayText(), QString());
  // What the user reads can be typed back, as can the invariant forms.
  struct Case { const char *text; bool value; };
  for (const Case &c : {Case{"Igen", true}, Case{"nem", false}, Case{"True", true}, Case{"0", false}}) {
    SCOPED_TRACE(c.text);
    // Each case gets its own edit, and Cancel drops what was entered before the next one starts.
    table.Edit();
    f.SetEditText(QString::fromUtf8(c.text));
    EXPECT_EQ(f.AsBoolean(), c.value);
    table.Cancel();
  }
  table.Edit();
  EXPECT_THROW(f.SetEditText(QStringLiteral("talán")), EConvertError);
  table.Cancel();
}

class DateEdit_Popup : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Edit = new TzefDateEdit(&Window);
    Window.show();
    QApplication::setActiveWindow(&Window);
    Edit->SetEditValue(Variant(EncodeDate(2024, 2, 29)));
  }
  QWidget Window;
  TzefDateEdit *Edit;
};

TEST_F(DateEdit_Popup, ButtonsSpeakHungarianAndSetTheValue)
{
  EXPECT_EQ(Edit->text(), QStringLiteral("2024.02.29."));
  Edit->DropDown();
  ASSERT_TRUE(Edit->DroppedDown());
  EXPECT_EQ(Edit->TodayButton()->text(), QStringLiteral("Ma"));
  EXPECT_EQ(Edit->ClearButton()->text(), QStringLiteral("Töröl"));
  EXPECT_EQ(Edit->OkButton()->text(), QStringLiteral("OK"));
  EXPECT_EQ(Edit->NowButton()->text(), QStringLiteral("Most"));
  EXPECT_FALSE(Edit->NowButton()->isVisible()); // a date without time has no "now"
  EXPECT_EQ(Edit->Calendar()->selectedDate(), QDate(2024, 2, 29));

  Edit->TodayButton()->click();
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Edit->EditValue().AsDateTime(), Date());
  EXPECT_TRUE(Edit->ModifiedAfterEnter());

  // The Today button has closed the popup, so it is dropped down again; the day chosen in the
  // calendar becomes the value through OK.
  Edit->DropDown();
  Edit->Calendar()->setSelectedDate(QDate(2023, 12, 24));
  Edit->OkButton()->click();
  EXPECT_EQ(Edit->EditValue().AsDateTime(), EncodeDate(2023, 12, 24));
  EXPECT_EQ(Edit->text(), QStringLiteral("2023.12.24."));

  Edit->DropDown();
  Edit->ClearButton()->click();
  EXPECT_TRUE(Edit->EditValue().IsNull());
  EXPECT_EQ(Edit->text(), QString());

  Edit->SetShowTime(true);
  Edit->DropDown();
  EXPECT_TRUE(Edit->NowButton()->isVisible());
  Edit->NowButton()->click();
  EXPECT_FALSE(Edit->EditValue().IsNull());
  // Date-times count in days, so the tolerance of 1/24 is one hour.
  EXPECT_NEAR(Edit->EditValue().AsDateTime().Value(), Now().Value(), 1.0 / 24);
}

TEST_F(DateEdit_Popup, TextThatIsNoDateIsRefusedWithTheHungarianMessage)
{
  struct Case { const char *text; bool accepted; };
  // An empty text is accepted as no date. The valid date comes after two refused texts, so the
  // error message must also be cleared by a successful check.
  for (const Case &c : {Case{"2024.13.45.", false}, Case{"tegnap", false}, Case{"2025.03.15.", true}, Case{"", true}}) {
    SCOPED_TRACE(c.text);
    Edit->setText(QString::fromUtf8(c.text));
    EXPECT_EQ(Edit->ValidateEdit(false), c.accepted);
    EXPECT_EQ(Edit->ValidationErrorText(), c.accepted ? QString() : QStringLiteral("Hibás dátum"));
  }
  Edit->setText(QStringLiteral("2025.03.15."));
  // setText does not emit textEdited, so the signal is raised by hand to stand in for typing; the
  // editor has to take the value from it without a call to ValidateEdit.
  Q_EMIT Edit->textEdited(Edit->text());
  EXPECT_EQ(Edit->EditValue().AsDateTime(), EncodeDate(2025, 3, 15));
}
