/*
 * Shows real task dialogs and checks their layout, their results and the values they hand back. A
 * test fills a TzefTaskDialog and passes it to RunDialog, which blocks in Execute while a timer
 * calls the test's callback with the live TzefMessageForm. The callback measures and clicks, and
 * has to close the window itself, usually through a button. Controls exist only while the window
 * does, so sizes are checked or copied inside the callback, while user input is read from the
 * content properties after the run. Expected captions are Hungarian and distances are in pixels.
 */
#include "zef/ui/zefdrawing.h"
#include "zef/ui/zefmessageform.h"
#include "zef/ui/zeftaskdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace zef;

namespace {

// Executes the dialog and, once its window is on screen, runs AAct on it. A window still
// open after the deadline is closed, so a fault cannot hang the suite.
int RunDialog(TzefCustomTaskDialog &ADialog, const std::function<void(TzefMessageForm &)> &AAct)
{
  // The timer callback captures these locals by reference. That holds because Execute returns only
  // when the dialog is over, and the timer is destroyed with this frame.
  bool acted = false;
  QElapsedTimer clock;
  clock.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // There is no form before Execute has built it, so early ticks find null or a hidden window
    // and simply wait for the next one.
    TzefMessageForm *f = ADialog.DialogForm();
    if (!f || !f->isVisible())
      return;
    if (!acted) {
      // Set before the call so that AAct runs once per dialog; later ticks only watch the
      // deadline.
      acted = true;
      AAct(*f);
    } else if (clock.elapsed() > 5000) {
      ADD_FAILURE() << "dialog still open";
      // The qualified call goes straight to QDialog and skips an override of done in the form, so
      // the window closes even when a close check would refuse.
      f->QDialog::done(-1);
    }
  });
  // Started before Execute, because that call does not return until the window is closed; its
  // event loop is what makes the timer tick.
  poll.start(5);
  const int r = ADialog.Execute();
  // Without this, a dialog that returned before its window was seen would pass with none of the
  // callback's checks run.
  EXPECT_TRUE(acted);
  return r;
}

// Sends the key to the focused child, as a real keyboard would, or to the form when nothing has
// focus. A key the child ignores travels up to its parents in Qt, which is how Escape can reach
// the window.
void PressKey(TzefMessageForm &AForm, Qt::Key AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier)
{
  QWidget *target = AForm.focusWidget() ? AForm.focusWidget() : &AForm;
  QTest::keyClick(target, AKey, AMods);
}

// Searches all levels below AParent for an exact text match, hidden labels included. A null parent
// gives an empty list, so a band that was not built can be asked too.
QList<QLabel *> LabelsWithText(QWidget *AParent, const QString &AText)
{
  QList<QLabel *> out;
  if (!AParent)
    return out;
  for (QLabel *l : AParent->findChildren<QLabel *>())
    if (l->text() == AText)
      out << l;
  return out;
}

} // namespace

TEST(TaskDialog_Buttons, YesNoRightAlignedAndEveryWayOfClosing)
{
  // One row for each way of closing. Escape and the close box both give 2, although this dialog
  // has no Cancel button.
  struct TCase
  {
    const char *Name;
    std::function<void(TzefMessageForm &)> Act;
    int Expected;
  };
  const TCase cases[] = {
      {"yes", [](TzefMessageForm &f) { f.Button(TzefCommonButton::cbYes)->click(); }, 6},
      {"no", [](TzefMessageForm &f) { f.Button(TzefCommonButton::cbNo)->click(); }, 7},
      {"esc", [](TzefMessageForm &f) { PressKey(f, Qt::Key_Escape); }, 2},
      {"close box", [](TzefMessageForm &f) { f.close(); }, 2},
  };
  for (const TCase &c : cases) {
    TzefTaskDialog d;
    d.Title = "Kérdés";
    d.CommonButtons = {TzefCommonButton::cbYes, TzefCommonButton::cbNo};
    // Filled inside the callback and compared after it, because the form is gone once Execute has
    // returned.
    QString yes, no;
    int gap = 0, rightGap = 0, count = 0;
    const int r = RunDialog(d, [&](TzefMessageForm &f) {
      QPushButton *y = f.Button(TzefCommonButton::cbYes), *n = f.Button(TzefCommonButton::cbNo);
      yes = y->text();
      no = n->text();
      gap = n->x() - (y->x() + y->width());
      rightGap = f.width() - (n->x() + n->width());
      count = int(f.ButtonBand()->findChildren<QPushButton *>().size());
      EXPECT_EQ(f.windowTitle(), "Kérdés");
      EXPECT_EQ(d.DialogForm(), &f);
      c.Act(f);
    });
    EXPECT_EQ(r, c.Expected) << c.Name;
    EXPECT_EQ(yes, "Igen");
    EXPECT_EQ(no, "Nem");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(gap, 6);
    // For two buttons with widths adding up to S, the row starts at width - (S + 18) and is S + 6
    // long, which leaves 12 on the right.
    EXPECT_EQ(rightGap, 12); // the first starts at width - (sum + 6 * (n + 1))
    EXPECT_EQ(d.DialogForm(), nullptr) << c.Name;
    // The result is handed over by the return value alone; the dialog's own field is back at 0
    // after the run.
    EXPECT_EQ(d.ModalResult(), 0);
  }
}

TEST(TaskDialog_Buttons, ButtonTableWidthsAndResults)
{
  // These lines ask the button table directly, with no window. The run below then shows that a
  // built button takes its width from it and returns its result.
  EXPECT_EQ(CommonButtonInfo(TzefCommonButton::cbIgnore).Caption, "Figyelmen kívűl hagy");
  EXPECT_EQ(CommonButtonInfo(TzefCommonButton::cbIgnore).Width, 120);
  EXPECT_EQ(CommonButtonInfo(TzefCommonButton::cbNotToAll).ModalResult, 13);
  EXPECT_EQ(CommonButtonInfo(TzefCommonButton::cbYesToAll).ModalResult, 14);
  EXPECT_EQ(CommonButtonInfo(TzefCommonButton::cbCancel).Caption, "Mégsem");

  TzefTaskDialog d;
  d.CommonButtons = {TzefCommonButton::cbIgnore};
  int width = 0, formWidth = 0;
  const int r = RunDialog(d, [&](TzefMessageForm &f) {
    width = f.Button(TzefCommonButton::cbIgnore)->width();
    formWidth = f.width();
    f.Button(TzefCommonButton::cbIgnore)->click();
  });
  EXPECT_EQ(r, 5);
  EXPECT_EQ(width, 120);
  // The 126 is the button's 120 plus a gap of 6, so the window is 168 wide.
  EXPECT_EQ(formWidth, 42 + 126); // no details: minimum 42 plus each button and its gap
}

// A part that was not filled in has no band at all: its getter returns null rather than an empty
// widget. The title goes to the window caption and takes no room, so the button band starts at 0.
// No buttons were chosen, yet an OK button appears.
TEST(TaskDialog_Layout, TitleOnlyGivesASingleOkBand)
{
  TzefTaskDialog d;
  d.Title = "Csak cím";
  const int r = RunDialog(d, [&](TzefMessageForm &f) {
    EXPECT_EQ(f.HeaderBand(), nullptr);
    EXPECT_EQ(f.InstructionBand(), nullptr);
    EXPECT_EQ(f.ContentBand(), nullptr);
    EXPECT_EQ(f.FooterBand(), nullptr);
    ASSERT_NE(f.ButtonBand(), nullptr);
    EXPECT_EQ(f.ButtonBand()->y(), 0);
    EXPECT_EQ(f.height(), 35); // running top 30 + 5
    EXPECT_EQ(f.Button(TzefCommonButton::cbOK)->text(), "Ok");
    EXPECT_EQ(f.DetailImage(), nullptr);
    EXPECT_EQ(f.VerificationBox(), nullptr);
    PressKey(f, Qt::Key_Return); // the one button takes Enter
  });
  EXPECT_EQ(r, 1);
}

TEST(TaskDialog_Layout, BandsStackTwoPixelsApartAndTheWindowOnlyWidens)
{
  TzefTaskDialog d;
  d.Header = "Fejléc";
  d.HeaderIcon = TzefTaskDialogIcon::tdiWarning;
  d.Instruction = "Egy nagyon hosszú utasítás szövege, amely sokkal szélesebb, mint a gombok sora";
  d.Footer = "Lábléc";
  d.Contents().Add<TzefTextContentProperties>("T")->Text = "Szöveg";
  RunDialog(d, [&](TzefMessageForm &f) {
    EXPECT_EQ(f.HeaderBand()->y(), 0);
    // QRect::bottom() is the last row inside the band, so + 1 gives the first row below it and + 2
    // the space between bands. A band at 0 with height 42 has bottom 41, and the next one starts
    // at 44.
    EXPECT_EQ(f.InstructionBand()->y(), f.HeaderBand()->geometry().bottom() + 1 + 2);
    EXPECT_EQ(f.ContentBand()->y(), f.InstructionBand()->geometry().bottom() + 1 + 2);
    EXPECT_EQ(f.ButtonBand()->y(), f.ContentBand()->geometry().bottom() + 1 + 2);
    EXPECT_EQ(f.FooterBand()->y(), f.ButtonBand()->geometry().bottom() + 1 + 2);
    EXPECT_EQ(f.height(), f.FooterBand()->geometry().bottom() + 1);
    EXPECT_GE(f.HeaderBand()->height(), 32 + 10); // the icon's height at least
    // Measured with the dialog's own instruction font, so the expected width follows whatever
    // fonts the machine has.
    const QSize text = TzefMessageForm::MeasureText(d.Appearance().GetInstructionFont().Font, d.Instruction);
    // The wider one wins: the instruction with 5 on each side, or the minimum for a lone OK
    // button, 42 + 81 = 123.
    EXPECT_EQ(f.width(), std::max(5 + text.width() + 5, 42 + 81));
    for (QWidget *band : {f.HeaderBand(), f.ContentBand(), f.ButtonBand(), f.FooterBand()})
      EXPECT_EQ(band->width(), f.width());
    // the button stays anchored to the right edge after the window widened
    QPushButton *ok = f.Button(TzefCommonButton::cbOK);
    EXPECT_EQ(f.width() - (ok->x() + ok->width()), 12);
    EXPECT_EQ(f.HeaderBand()->palette().color(QPalette::Window), QColor(0x80, 0, 0));
    f.Button(TzefCommonButton::cbOK)->click();
  });
}

TEST(TaskDialog_Layout, DetailsToggleGrowsAndShrinksTheButtonBand)
{
  TzefTaskDialog d;
  d.Details = "Részletes leírás\nmásodik sor";
  d.Footer = "Lábléc";
  RunDialog(d, [&](TzefMessageForm &f) {
    ASSERT_NE(f.DetailImage(), nullptr);
    EXPECT_EQ(f.DetailImageLabel()->text(), "Részletek");
    // Sizes of the collapsed state, taken before the first click; both the growth and the return
    // are measured against them.
    const int band = f.ButtonBand()->height(), height = f.height(), footer = f.FooterBand()->y();
    // The toggle label and the button share one row, so the window must fit the label, a space of
    // 10 and the OK button's 81.
    EXPECT_GE(f.width(), f.DetailImageLabel()->geometry().right() + 1 + 10 + 81);
    QTest::mouseClick(f.DetailImage(), Qt::LeftButton);
    EXPECT_TRUE(f.Detailed());
    EXPECT_EQ(f.DetailImageLabel()->text(), "Részletek elrejtése");
    ASSERT_NE(f.DetailLabel(), nullptr);
    EXPECT_TRUE(f.DetailLabel()->isVisible());
    // One amount is expected three times: the band grows by it, the window grows by it, and the
    // footer moves down by it.
    const int grow = f.ButtonBand()->height() - band;
    EXPECT_GT(grow, 10);
    EXPECT_EQ(f.height(), height + grow);
    EXPECT_EQ(f.FooterBand()->y(), footer + grow);
    // The second click must restore the exact sizes, otherwise repeated toggling would make the
    // window drift. The detail label still exists afterwards but is hidden.
    QTest::mouseClick(f.DetailImage(), Qt::LeftButton);
    EXPECT_FALSE(f.Detailed());
    EXPECT_EQ(f.ButtonBand()->height(), band);
    EXPECT_EQ(f.height(), height);
    EXPECT_FALSE(f.DetailLabel()->isVisible());
    f.Button(TzefCommonButton::cbOK)->click();
  });
}

TEST(TaskDialog_Texts, ToggleTextsDefaultsAreNeverStored)
{
  TzefTaskDialog d;
  // Seen through the getters: the default text is there before anything is set, and setting it
  // again gives the same text, even after a custom one.
  EXPECT_EQ(d.CollapsedControlText(), "Részletek");
  d.SetCollapsedControlText("Részletek");
  EXPECT_EQ(d.CollapsedControlText(), "Részletek");
  d.SetExpandedControlText("Kevesebb");
  EXPECT_EQ(d.ExpandedControlText(), "Kevesebb");
  d.SetExpandedControlText("Részletek elrejtése");
  EXPECT_EQ(d.ExpandedControlText(), "Részletek elrejtése");
}

TEST(TaskDialog_Contents, ByNameAndTheClassRegistry)
{
  TzefTaskDialog d;
  d.Contents().Add<TzefInputMemoContentProperties>("STORNOZASOKA");
  d.Contents().Add<TzefTextContentProperties>("Info");
  // Lookup by name ignores case and returns the content itself, not a copy. Items are numbered in
  // the order they were added, and an unknown name gives null.
  EXPECT_EQ(d.Contents().ByName("stornozasoka"), &d.Contents().Items(0));
  EXPECT_EQ(d.Contents().ByName("INFO"), &d.Contents().Items(1));
  EXPECT_EQ(d.Contents().ByName("nincs"), nullptr);

  // Add without a type makes a content that has no properties yet; setting the class name builds
  // them. The name is matched without regard to case and read back in its registered spelling.
  TzefTaskContent &c = d.Contents().Add();
  c.SetContentPropertiesClassName("tzefcxcheckboxcontentproperties");
  ASSERT_NE(c.Properties<TzefcxCheckBoxContentProperties>(), nullptr);
  EXPECT_EQ(c.ContentPropertiesClassName(), "TzefcxCheckBoxContentProperties");
  // Kept to compare addresses: setting the class that is already there must not build a new
  // object, which would lose the values set on the old one.
  TzefContentProperties *same = c.ContentProperties();
  c.SetContentPropertiesClassName("TzefcxCheckBoxContentProperties");
  EXPECT_EQ(c.ContentProperties(), same); // the same class keeps its object
  // An unknown name does not leave the former class in place: the content ends up with no
  // properties and an empty class name.
  c.SetContentPropertiesClassName("TzefNoSuchContentProperties");
  EXPECT_EQ(c.ContentProperties(), nullptr);
  EXPECT_EQ(c.ContentPropertiesClassName(), "");
  // Classes are found by string, so one that is not registered under its name compiles without
  // complaint and shows up only here.
  for (const char *name : {"TzefTextContentProperties", "TzefLinkContentProperties", "TzefInputContentProperties",
                           "TzefcxMaskEditContentProperties", "TzefInputPasswordContentProperties",
                           "TzefInputMemoContentProperties", "TzefInputCurrencyContentProperties",
                           "TzefComboContentProperties", "TzefRadioContentProperties",
                           "TzefDateTimeContentProperties", "TzefDateContentProperties",
                           "TzefCalendarContentProperties", "TzefButtonContentProperties",
                           "TzefcxButtonContentProperties", "TzefcxCheckBoxContentProperties",
                           "TzefcxListViewContentProperties"})
    EXPECT_TRUE(FindContentPropertiesClass(name).IsValid()) << name;
}

TEST(TaskDialog_Contents, HiddenAndPropertyLessContentsBuildNothing)
{
  TzefTaskDialog d;
  d.Contents().Add<TzefTextContentProperties>("A")->Text = "rejtett";
  d.Contents().Items(0).Visible = false;
  // The only content is hidden, so the whole band is left out.
  RunDialog(d, [&](TzefMessageForm &f) {
    EXPECT_EQ(f.ContentBand(), nullptr);
    f.Button(TzefCommonButton::cbOK)->click();
  });
  // The same dialog is run again with two more contents. The hidden one and the one without
  // properties are skipped, and "B" alone is enough to bring the band back.
  d.Contents().Add().Name = "NOPROPS";
  d.Contents().Add<TzefTextContentProperties>("B")->Text = "látható";
  RunDialog(d, [&](TzefMessageForm &f) {
    ASSERT_NE(f.ContentBand(), nullptr);
    EXPECT_EQ(LabelsWithText(f.ContentBand(), "rejtett").size(), 0);
    EXPECT_EQ(LabelsWithText(f.ContentBand(), "látható").size(), 1);
    f.Button(TzefCommonButton::cbOK)->click();
  });
}

TEST(TaskDialog_Contents, RadioGroupCaptionAndNoSelection)
{
  TzefTaskDialog d;
  auto *radio = d.Contents().Add<TzefRadioContentProperties>("EV");
  radio->Text = "Melyik év?";
  radio->Items = {"2025", "2026"};
  auto *check = d.Contents().Add<TzefcxCheckBoxContentProperties>("CB");
  check->Caption = "Megjegyzés";
  RunDialog(d, [&](TzefMessageForm &f) {
    auto *group = qobject_cast<QGroupBox *>(radio->Control());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "Melyik év?");
    EXPECT_EQ(group->size(), QSize(200, 60));
    // The question is drawn as the title of the group, so it must not appear a second time as a
    // label.
    EXPECT_TRUE(LabelsWithText(f.ContentBand(), "Melyik év?").isEmpty());
    const auto buttons = group->findChildren<QRadioButton *>();
    ASSERT_EQ(buttons.size(), 2);
    // Nothing is preselected until the user picks an entry.
    for (QRadioButton *b : buttons)
      EXPECT_FALSE(b->isChecked());
    auto *box = qobject_cast<QCheckBox *>(check->Control());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->width(), box->fontMetrics().horizontalAdvance("Megjegyzés") + 30);
    // The second button has index 1, which is the ItemIndex expected after the window has closed.
    buttons.at(1)->click();
    QTest::mouseClick(box, Qt::LeftButton);
    f.Button(TzefCommonButton::cbOK)->click();
  });
  EXPECT_EQ(radio->ItemIndex, 1);
  EXPECT_TRUE(check->Checked);
}

// A storno dialog: the reason is required; the close check keeps the window open while it is empty.
TEST(TaskDialog_Contents, MemoValueOutlivesTheWindowAndTheCloseCheckVetoes)
{
  TzefTaskDialog d;
  d.CommonButtons = {TzefCommonButton::cbOK, TzefCommonButton::cbCancel};
  auto *memo = d.Contents().Add<TzefInputMemoContentProperties>("STORNOZASOKA");
  memo->Text = "A sztornózás oka:";
  memo->Value = "régi szöveg";
  // The edit must start from the value as it stands when the dialog is run, so the earlier text
  // may not show up.
  memo->Value.clear();
  int vetoes = 0;
  std::vector<int> seenResults;
  // During the check ModalResult already holds the result being asked for, and Value already holds
  // the typed text; otherwise the second OK would be refused too. Only result 1 is tested, so
  // Cancel could leave with an empty reason.
  d.OnCanCloseDialog = [&](TzefCustomTaskDialog *ASender, bool &ACanClose) {
    seenResults.push_back(ASender->ModalResult());
    auto *p = ASender->Contents().ByName("stornozasoka")->Properties<TzefInputMemoContentProperties>();
    if (ASender->ModalResult() == 1 && p->Value.trimmed().isEmpty()) {
      ACanClose = false;
      ++vetoes;
    }
  };
  bool stillOpen = false;
  const int r = RunDialog(d, [&](TzefMessageForm &f) {
    auto *edit = qobject_cast<QPlainTextEdit *>(memo->Control());
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->toPlainText().isEmpty());
    f.Button(TzefCommonButton::cbOK)->click();
    // click() runs its handlers before it returns, so the refusal can be seen at once. The form's
    // result must be back at 0, as no choice has been accepted.
    stillOpen = f.isVisible();
    EXPECT_EQ(f.ModalResult(), 0);
    QTest::keyClicks(edit, "Hib");
    edit->insertPlainText("ás tétel"); // typed keys are ASCII only in the test driver
    f.Button(TzefCommonButton::cbOK)->click();
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(vetoes, 1);
  EXPECT_EQ(r, 1);
  // Both OK clicks reached the check with result 1: the first was refused for the empty memo, the
  // second passed with the text filled in.
  EXPECT_EQ(seenResults, (std::vector<int>{1, 1}));
  EXPECT_EQ(d.Contents().ByName("STORNOZASOKA")->Properties<TzefInputMemoContentProperties>()->Value, "Hibás tétel");
}

TEST(TaskDialog_Contents, EditsWriteBackTheirValues)
{
  TzefTaskDialog d;
  auto *input = d.Contents().Add<TzefInputContentProperties>("SZAM");
  input->NumbersOnly = true;
  auto *password = d.Contents().Add<TzefInputPasswordContentProperties>("JELSZO");
  auto *money = d.Contents().Add<TzefInputCurrencyContentProperties>("OSSZEG");
  // The raw number counts ten-thousandths, so 15000 is shown as 1,50 and the 1234,56 typed below
  // comes back as 12345600.
  money->Value = Currency::FromRaw(15000);
  RunDialog(d, [&](TzefMessageForm &f) {
    auto *num = qobject_cast<QLineEdit *>(input->Control());
    auto *pw = qobject_cast<QLineEdit *>(password->Control());
    auto *cur = qobject_cast<QLineEdit *>(money->Control());
    ASSERT_TRUE(num && pw && cur);
    EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
    EXPECT_EQ(cur->text(), "1,50");
    EXPECT_TRUE(cur->alignment() & Qt::AlignRight);
    // The field takes digits only, so the letters are dropped and 123 remains.
    QTest::keyClicks(num, "12ab3");
    QTest::keyClicks(pw, "titok");
    // Emptied first, so that the typed amount replaces the 1,50 instead of being added to it.
    cur->clear();
    QTest::keyClicks(cur, "1234,56");
    f.Button(TzefCommonButton::cbOK)->click();
  });
  EXPECT_EQ(input->Value, "123");
  EXPECT_EQ(password->Value, "titok");
  EXPECT_EQ(money->Value, Currency::FromRaw(12345600));
}

TEST(TaskDialog_Events, ButtonLinkAndListViewContentsRaiseTheirEvents)
{
  TzefTaskDialog d;
  auto *link = d.Contents().Add<TzefLinkContentProperties>("LINK");
  // Two kinds of link in one text: the first has an address, the second only an id. The event must
  // tell them apart by its link type.
  link->Text = "Lásd <a href=\"https://example.org/\">itt</a> vagy <a id=\"help\">súgó</a>";
  d.Contents().Add<TzefcxButtonContentProperties>("GOMB");
  auto *list = d.Contents().Add<TzefcxListViewContentProperties>("LISTA");
  list->ListColumns = {{"Név", 80}, {"Érték", 60}};
  QStringList clicks;
  std::vector<TSysLinkType> types;
  int listCalls = 0;
  d.OnButtonClick = [&](const QString &n) { clicks << "button:" + n; };
  d.OnLinkContentClick = [&](const QString &n, const QString &l, TSysLinkType t) {
    clicks << n + ":" + l;
    types.push_back(t);
  };
  // The list is filled by the caller while the window is being built, so the row is already there
  // when the callback looks. The tree widget takes ownership of the new item.
  d.OnAddListViewItems = [&](const QString &n, QTreeWidget *v) {
    ++listCalls;
    EXPECT_EQ(n, "LISTA");
    v->addTopLevelItem(new QTreeWidgetItem(QStringList{"a", "1"}));
  };
  RunDialog(d, [&](TzefMessageForm &f) {
    auto *label = qobject_cast<QLabel *>(link->Control());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->size(), QSize(200, 30));
    emit label->linkActivated("https://example.org/");
    // Splitting the text at the quotes puts the second link's target in field 3. The test thus
    // sends back whatever the label holds for it, and the event must still report plain "help".
    emit label->linkActivated(label->text().section('"', 3, 3)); // the id link as the label reports it
    // Found by its name in lower case, yet the click is reported with the name as it was given,
    // "GOMB".
    auto *button = qobject_cast<QPushButton *>(d.Contents().ByName("gomb")->ContentProperties()->Control());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Click mee");
    button->click();
    auto *view = qobject_cast<QTreeWidget *>(list->Control());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->columnCount(), 2);
    EXPECT_EQ(view->topLevelItemCount(), 1);
    EXPECT_EQ(view->width(), 190);
    f.Button(TzefCommonButton::cbOK)->click();
  });
  EXPECT_EQ(clicks, (QStringList{"LINK:https://example.org/", "LINK:help", "button:GOMB"}));
  EXPECT_EQ(types, (std::vector<TSysLinkType>{TSysLinkType::sltURL, TSysLinkType::sltID}));
  EXPECT_EQ(listCalls, 1);
}

TEST(TaskDialog_Layout, AWideListViewWidensTheWindow)
{
  TzefTaskDialog d;
  // Kept short so that the list, not the instruction, decides the width.
  d.Instruction = "Rövid";
  auto *list = d.Contents().Add<TzefcxListViewContentProperties>("LISTA");
  list->ListColumns = {{"Név", 400}, {"Érték", 400}};
  list->Width = 900;
  RunDialog(d, [&](TzefMessageForm &f) {
    QWidget *view = list->Control();
    ASSERT_NE(view, nullptr);
    // The control is 10 narrower than the Width that was set.
    EXPECT_EQ(view->width(), 890);
    // The view sits inside other widgets, so its right edge is first converted to the form's
    // coordinates.
    EXPECT_GE(f.width(), view->mapTo(&f, QPoint(view->width(), 0)).x());
    f.Button(TzefCommonButton::cbOK)->click();
  });
}

TEST(TaskDialog_Keys, EnterMovesTheFocusWhenAsked)
{
  TzefTaskDialog d;
  d.EnterToNextControl = true;
  auto *a = d.Contents().Add<TzefInputContentProperties>("A");
  auto *b = d.Contents().Add<TzefInputContentProperties>("B");
  const int r = RunDialog(d, [&](TzefMessageForm &f) {
    a->Control()->setFocus();
    // Focus may arrive only once the window is active, so the test waits for it. If the wait
    // fails, the ASSERT leaves just this callback, and RunDialog closes the window at its
    // deadline.
    ASSERT_TRUE(QTest::qWaitFor([&] { return a->Control()->hasFocus(); }, 2000));
    QTest::keyClick(a->Control(), Qt::Key_Return);
    EXPECT_TRUE(b->Control()->hasFocus());
    // Shift with Enter goes the other way, back to the first edit.
    QTest::keyClick(b->Control(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(a->Control()->hasFocus());
    EXPECT_TRUE(f.isVisible()); // Enter did not act on a button
    QTest::keyClick(a->Control(), Qt::Key_Escape);
  });
  EXPECT_EQ(r, 2);
}

TEST(TaskDialog_Verification, ClickFlipsTheValue)
{
  TzefTaskDialog d;
  d.Verification = "Ne kérdezze többé";
  RunDialog(d, [&](TzefMessageForm &f) {
    ASSERT_NE(f.VerificationBox(), nullptr);
    EXPECT_FALSE(f.VerificationBox()->isChecked());
    // The box is placed at 30, the top at which the next item goes below the buttons.
    EXPECT_EQ(f.VerificationBox()->y(), 30);
    f.VerificationBox()->click();
    f.Button(TzefCommonButton::cbOK)->click();
  });
  // The tick is read from the dialog after the window has gone, so it must have been copied out of
  // the box.
  EXPECT_TRUE(d.VerificationValue);
}

TEST(TaskDialog_Appearance, SharedAppearanceGivesColoursButOwnEventsStillRun)
{
  TzefTaskDialog d;
  d.Header = "Fej";
  d.Footer = "Láb";
  // The default footer colour is worked out from the application's palette, so the expected value
  // is computed rather than fixed.
  const QColor buttonFace = QApplication::palette().color(QPalette::Button);
  EXPECT_EQ(d.Appearance().FooterColor, DarkenColor(buttonFace, 10));
  EXPECT_EQ(d.Appearance().GetHeaderColor(), QColor(0x80, 0, 0));
  {
    // Creating a stand-alone appearance is enough to make it the shared one, and destroying it at
    // the end of the block takes it away again.
    TzefTaskDialogAppearance shared; // stand-alone, as on a data module
    shared.HeaderColor = QColor(0, 0, 200);
    shared.FooterFont.Color = QColor(10, 20, 30);
    EXPECT_EQ(TzefTaskDialogAppearance::SharedAppearance(), &shared);
    int ownEvents = 0;
    // Set on the dialog's own appearance, not on the shared one. The handler gets the colour by
    // reference and its answer wins for the footer band, while the header and the footer font
    // still follow the shared object.
    d.Appearance().OnGetFooterColor = [&](QColor &c) {
      ++ownEvents;
      c = QColor(1, 2, 3);
    };
    RunDialog(d, [&](TzefMessageForm &f) {
      EXPECT_EQ(f.HeaderBand()->palette().color(QPalette::Window), QColor(0, 0, 200));
      EXPECT_EQ(f.FooterBand()->palette().color(QPalette::Window), QColor(1, 2, 3));
      EXPECT_EQ(LabelsWithText(f.FooterBand(), "Láb").value(0)->palette().color(QPalette::WindowText),
                QColor(10, 20, 30));
      f.Button(TzefCommonButton::cbOK)->click();
    });
    EXPECT_EQ(ownEvents, 1);
  }
  EXPECT_EQ(TzefTaskDialogAppearance::SharedAppearance(), nullptr);
  // The handler holds a reference to ownEvents, which ended with the block above, so it is removed
  // before the dialog can ask for the colour again.
  d.Appearance().OnGetFooterColor = nullptr;
  EXPECT_EQ(d.Appearance().GetHeaderColor(), QColor(0x80, 0, 0));
}

TEST(TaskDialog_Message, ShowTaskMessageBoldFirstLine)
{
  QString title;
  QList<bool> bold;
  // ShowTaskMessage makes its own dialog, so there is no object to hand to RunDialog. The timer
  // finds the window as the active modal widget instead.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto *f = qobject_cast<TzefMessageForm *>(QApplication::activeModalWidget());
    if (!f || !f->isVisible())
      return;
    // Stopped before anything is read, so the texts are collected once.
    poll.stop();
    title = f->windowTitle();
    // Asking for the texts in a fixed order makes the list read first line, then second. A missing
    // or doubled label would change its length and fail the comparison.
    for (const QString &t : {QString("Első"), QString("Második")})
      for (QLabel *l : LabelsWithText(f->ContentBand(), t))
        bold << l->font().bold();
    f->Button(TzefCommonButton::cbOK)->click();
  });
  poll.start(5);
  ShowTaskMessage("Első", "Második");
  EXPECT_EQ(title, "Üzenet");
  EXPECT_EQ(bold, (QList<bool>{true, false}));
}
