// The message dialogs: layout arithmetic, buttons and answers, keyboard, copy text, and
// the file and folder choosers (offscreen).
#include "zef/common/dialogs.h"
#include "zef/common/zefdialogform.h"
#include "zef/common/zefdialoglayout.h"
#include "zef/common/zefexception.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "support/modaldialogs.h"

#include <gtest/gtest.h>

using namespace zef;

using orvena::test::closeIfStillOpen;
using orvena::test::onModal;

namespace {

constexpr TzefDialogButtons YesNo{TzefDialogButton::dbYes, TzefDialogButton::dbNo};
constexpr TzefDialogButtons YesNoCancel{TzefDialogButton::dbYes, TzefDialogButton::dbNo, TzefDialogButton::dbCancel};

// Sends a key press and release to the focused widget, or to the dialog when nothing has focus.
// sendEvent delivers at once, so the effect can be checked right after the call. A key the widget
// does not accept passes on to its parents, which is how Escape reaches the dialog.
void sendKey(QDialog *ADialog, int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier, const QString &AText = {})
{
  QWidget *target = ADialog->focusWidget() ? ADialog->focusWidget() : ADialog;
  QKeyEvent press(QEvent::KeyPress, AKey, AModifiers, AText);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, AKey, AModifiers, AText);
  QApplication::sendEvent(target, &release);
}

// Looks only at the dialog's direct children, which Qt lists in the order they were added, so the
// result also shows the order of the buttons.
QStringList buttonNames(QDialog *ADialog)
{
  QStringList names;
  for (QObject *child : ADialog->children())
    if (auto *b = qobject_cast<QPushButton *>(child))
      names << b->objectName();
  return names;
}

} // namespace

TEST(Dialogs_Layout, DialogUnitArithmetic)
{
  // The exact quotient is rounded to the nearest whole number, here downwards.
  EXPECT_EQ(MulDiv(10, 13, 8), 16); // 16.25
  EXPECT_EQ(MulDiv(5, 1, 2), 3);    // a half away from zero
  EXPECT_EQ(MulDiv(-5, 1, 2), -3);
  EXPECT_EQ(MulDiv(14, 13, 8), 23); // 22.75

  // cx 6, cy 13; a 100 x 26 text with an icon and two buttons whose captions need 40
  const auto l = TzefDialogLayout::Compute(6, 13, QSize(100, 26), true, 2, 40);
  EXPECT_EQ(l.HorzMargin, 12);
  EXPECT_EQ(l.VertMargin, 13);
  EXPECT_EQ(l.HorzSpacing, 15);
  // The same 16 and, for the button height, 23 as the two MulDiv results above with a character
  // height of 13.
  EXPECT_EQ(l.VertSpacing, 16);
  EXPECT_EQ(l.ButtonWidth, 75); // the minimum width wins over 40
  EXPECT_EQ(l.ButtonHeight, 23);
  EXPECT_EQ(l.ButtonSpacing, 6);
  // Icon 32 + spacing 15 + text 100.
  EXPECT_EQ(l.IconTextWidth, 147);
  // The icon, 32 high, is taller than the text of 26 and sets the height.
  EXPECT_EQ(l.IconTextHeight, 32);
  // Two buttons of 75 and one gap of 6.
  EXPECT_EQ(l.ButtonGroupWidth, 156);
  // The wider of 147 and 156, plus a margin of 12 on both sides.
  EXPECT_EQ(l.ClientWidth, 180);
  // 32 for icon and text, 16 spacing, 23 for the buttons and two margins of 13.
  EXPECT_EQ(l.ClientHeight, 97);
  // Margin 12 + icon 32 + spacing 15.
  EXPECT_EQ(l.MessageLeft, 59);
  // The button group is centred: (180 - 156) / 2.
  EXPECT_EQ(l.ButtonsLeft, 12);
  // Top margin 13 + icon row 32 + spacing 16.
  EXPECT_EQ(l.ButtonsTop, 61);
  // The last argument mirrors the row, so the text ends 59 from the right edge and starts at 21.
  EXPECT_EQ(TzefDialogLayout::Compute(6, 13, QSize(100, 26), true, 2, 40, true).MessageLeft, 180 - 59 - 100);

  // no text, no icon: only the button row; a wide caption widens every button
  const auto e = TzefDialogLayout::Compute(6, 13, QSize(0, 0), false, 1, 90);
  EXPECT_EQ(e.ButtonWidth, 90);
  EXPECT_EQ(e.ClientWidth, 90 + 24);
  // The spacing of 16 above the buttons stays even when nothing stands over them.
  EXPECT_EQ(e.ClientHeight, 23 + 16 + 26);
  // Without buttons the width must be 0; counting one gap fewer than buttons would give -6.
  EXPECT_EQ(TzefDialogLayout::Compute(6, 13, QSize(10, 10), false, 0, 0).ButtonGroupWidth, 0);
}

TEST(Dialogs_Buttons, SetsDefaultsAndCancelButtons)
{
  // Each button is one bit: Yes 1, No 2, OK 4, Cancel 8. Yes and No make 3, and with Cancel 11.
  EXPECT_EQ(YesNo.Bits(), 3);
  EXPECT_EQ(TzefDialogButtons({TzefDialogButton::dbOK}).Bits(), 4);
  EXPECT_EQ(YesNoCancel.Bits(), 11);
  EXPECT_EQ(TzefDialogButtons({TzefDialogButton::dbOK, TzefDialogButton::dbCancel}).Bits(), 12);
  EXPECT_EQ(TzefDialogButtons::FromBits(11).Count(), 3);

  struct Case { uint16_t bits; TzefDialogButton def; bool hasCancel; TzefDialogButton cancel; };
  // The cancel button is Cancel if present, else No, else OK. The last set holds Abort, Retry and
  // Ignore: Retry becomes the default and there is no cancel button, so its final value is not
  // compared.
  const Case cases[] = {
      {3, TzefDialogButton::dbYes, true, TzefDialogButton::dbNo},
      {11, TzefDialogButton::dbYes, true, TzefDialogButton::dbCancel},
      {4, TzefDialogButton::dbOK, true, TzefDialogButton::dbOK},
      {12, TzefDialogButton::dbOK, true, TzefDialogButton::dbCancel},
      {(1 << 4) | (1 << 5) | (1 << 6), TzefDialogButton::dbRetry, false, TzefDialogButton::dbCancel},
  };
  for (const auto &c : cases) {
    const auto set = TzefDialogButtons::FromBits(c.bits);
    EXPECT_EQ(DefaultDialogButton(set), c.def) << c.bits;
    // dbHelp is not expected in any case, so a match below shows that the function really wrote
    // its result.
    TzefDialogButton cancel = TzefDialogButton::dbHelp;
    EXPECT_EQ(CancelDialogButton(set, cancel), c.hasCancel) << c.bits;
    if (c.hasCancel) {
      EXPECT_EQ(cancel, c.cancel) << c.bits;
    }
  }
}

TEST(Dialogs_Buttons, HungarianCaptionsInTableOrder)
{
  std::map<QString, QString> captions;
  QStringList names;
  // The callback has to be set up before the dialog call, because that call returns only after the
  // dialog has closed.
  onModal([&](QDialog *d) {
    names = buttonNames(d);
    for (QObject *child : d->children())
      if (auto *b = qobject_cast<QPushButton *>(child))
        captions[b->objectName()] = b->text();
    // Ends the modal loop; without it ShowMessageDialog would not return.
    d->done(mrOk);
  });
  // 0x0FFF sets the lowest twelve bits, one for each button, and the names come back in bit order.
  ShowMessageDialog(QStringLiteral("minden gomb"), TzefDialogKind::dkWarning, TzefDialogButtons::FromBits(0x0FFF));
  EXPECT_EQ(names, QStringList({"Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All", "NoToAll",
                                "YesToAll", "Help", "Close"}));
  // The ampersand marks the letter that works with Alt; Mégsem and Igen mindre have none.
  EXPECT_EQ(captions[QStringLiteral("Yes")], QStringLiteral("&Igen"));
  EXPECT_EQ(captions[QStringLiteral("No")], QStringLiteral("&Nem"));
  EXPECT_EQ(captions[QStringLiteral("Cancel")], QStringLiteral("Mégsem"));
  EXPECT_EQ(captions[QStringLiteral("Retry")], QStringLiteral("&Újra"));
  EXPECT_EQ(captions[QStringLiteral("Ignore")], QStringLiteral("&Mellőz"));
  EXPECT_EQ(captions[QStringLiteral("NoToAll")], QStringLiteral("N&em mindre"));
  EXPECT_EQ(captions[QStringLiteral("YesToAll")], QStringLiteral("Igen mindre"));
  EXPECT_EQ(captions[QStringLiteral("Help")], QStringLiteral("&Segít"));
  EXPECT_EQ(captions[QStringLiteral("Close")], QStringLiteral("&Bezár"));
}

TEST(Dialogs_Answers, KeyboardAndButtonsGiveTheModalResults)
{
  // Escape presses the cancel button: No in a question, OK in a message, Cancel when present
  onModal([](QDialog *d) { sendKey(d, Qt::Key_Escape); });
  EXPECT_EQ(ShowMessageDialog(QStringLiteral("Törli?"), TzefDialogKind::dkConfirmation, YesNo), mrNo);
  onModal([](QDialog *d) { sendKey(d, Qt::Key_Escape); });
  EXPECT_FALSE(AskYesNo(QStringLiteral("Törli?")));
  onModal([](QDialog *d) { sendKey(d, Qt::Key_Escape); });
  EXPECT_EQ(ShowMessageOK(QStringLiteral("Kész")), mrOk);

  bool yesIsDefault = false;
  onModal([&](QDialog *d) {
    // Read while the dialog is open, as the form is not available after ShowMessageDialog returns.
    yesIsDefault = d->findChild<QPushButton *>(QStringLiteral("Yes"))->isDefault();
    sendKey(d, Qt::Key_Escape);
  });
  EXPECT_EQ(ShowMessageDialog(QStringLiteral("Mentse?"), TzefDialogKind::dkWarning, YesNoCancel), mrCancel);
  EXPECT_TRUE(yesIsDefault);

  // Enter takes the default button
  onModal([](QDialog *d) { sendKey(d, Qt::Key_Return); });
  EXPECT_TRUE(AskYesNo(QStringLiteral("Folytatja?")));
  onModal([](QDialog *d) { d->findChild<QPushButton *>(QStringLiteral("No"))->click(); });
  EXPECT_FALSE(AskYesNoFmt(QStringLiteral("Folytatja %d?"), {Variant(1)}));
  // the close box answers Cancel
  onModal([](QDialog *d) { d->close(); });
  // This differs from Escape, which answers No for the same set: the close box gives mrCancel even
  // though there is no Cancel button.
  EXPECT_EQ(ShowMessageDialog(QStringLiteral("?"), TzefDialogKind::dkConfirmation, YesNo), mrCancel);
  // an explicit default button
  onModal([](QDialog *d) { sendKey(d, Qt::Key_Return); });
  // Without the last argument Yes would be the default and Enter would answer mrYes.
  EXPECT_EQ(ShowDialogForm(QStringLiteral("Sérült a beállítás. Folytatja?"), TzefDialogKind::dkWarning,
                           {TzefDialogButton::dbYes, TzefDialogButton::dbClose}, 0, -1, -1, QString(),
                           TzefDialogButton::dbClose),
            mrClose);
}

TEST(Dialogs_Answers, HelpButtonDoesNotClose)
{
  // The handler is program-wide and the one set here refers to local variables, so the old one
  // must be put back before the test ends.
  const TzefDialogHelpHandler saved = DialogHelpHandler();
  int helpContext = -1;
  DialogHelpHandler() = [&](int AContext, const QString &) { helpContext = AContext; };
  bool stillOpen = false;
  onModal([&](QDialog *d) {
    d->findChild<QPushButton *>(QStringLiteral("Help"))->click();
    // Read straight after the click; a Help button that closed the dialog would already have
    // hidden it.
    stillOpen = d->isVisible();
    sendKey(d, Qt::Key_Escape);
  });
  // The set has neither Cancel nor No, so Escape presses OK and the result is mrOk.
  EXPECT_EQ(ShowMessageDialog(QStringLiteral("Súgó"), TzefDialogKind::dkInformation,
                              {TzefDialogButton::dbOK, TzefDialogButton::dbHelp}, 42),
            mrOk);
  DialogHelpHandler() = saved;
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(helpContext, 42);
}

TEST(Dialogs_Copy, CtrlCCopiesCaptionTextAndButtons)
{
  // The copied text has caption, message and buttons between dashed lines. Button captions lose
  // their ampersand, and each is followed by three spaces, the last one too.
  const QString expected = QStringLiteral(
      "---------------------------\nMegerősítés\n---------------------------\nTörli a tételt?\n"
      "---------------------------\nIgen   Nem   \n---------------------------\n");
  EXPECT_EQ(DialogFormText(QStringLiteral("Megerősítés"), QStringLiteral("Törli a tételt?"),
                           {QStringLiteral("&Igen"), QStringLiteral("&Nem")}),
            expected);

  // A known text on the clipboard makes it visible when a key combination copies nothing.
  QApplication::clipboard()->setText(QStringLiteral("előtte"));
  QString afterShift, afterCtrl;
  onModal([&](QDialog *d) {
    // Shift together with Ctrl must not copy. This has to be tried before plain Ctrl+C, which
    // replaces the known text.
    sendKey(d, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("C"));
    afterShift = QApplication::clipboard()->text();
    sendKey(d, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    afterCtrl = QApplication::clipboard()->text();
    sendKey(d, Qt::Key_Escape);
  });
  EXPECT_FALSE(AskYesNo(QStringLiteral("Törli a tételt?")));
  EXPECT_EQ(afterShift, QStringLiteral("előtte"));
  EXPECT_EQ(afterCtrl, expected);
}

TEST(Dialogs_Form, KindsCaptionsIconsAndPlainText)
{
  // The custom kind has no caption of its own and shows this name, so it must be set before the
  // forms are created.
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvena teszt"));
  struct Case { TzefDialogKind kind; const char *caption; bool icon; };
  const Case cases[] = {
      {TzefDialogKind::dkWarning, "Figyelem", true},
      {TzefDialogKind::dkError, "Hiba", true},
      {TzefDialogKind::dkInformation, "Információ", true},
      {TzefDialogKind::dkConfirmation, "Megerősítés", true},
      {TzefDialogKind::dkCustom, "Orvena teszt", false},
  };
  for (const auto &c : cases) {
    // CreateDialogForm builds the form without running it, so no callback is needed to close it.
    // The tags in the text must appear as typed, which the plain text format below ensures.
    auto form = CreateDialogForm(QStringLiteral("<b>nem félkövér</b>"), c.kind, {TzefDialogButton::dbOK});
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("Image")) != nullptr, c.icon) << c.caption;
    auto *message = form->findChild<QLabel *>(QStringLiteral("Message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  }
}

TEST(Dialogs_Form, EmptyAndLongTexts)
{
  // The message may take up at most half the width of the primary screen before it wraps.
  const int halfScreen = QGuiApplication::primaryScreen()->geometry().width() / 2;

  auto empty = CreateDialogForm(QString(), TzefDialogKind::dkError, {TzefDialogButton::dbOK});
  auto *ok = empty->findChild<QPushButton *>(QStringLiteral("OK"));
  ASSERT_NE(ok, nullptr);
  // The button needs equal room on both sides; the 1 allows for rounding when it is centred.
  EXPECT_GE(empty->width(), ok->width() + 2 * ok->x() - 1);
  EXPECT_NE(empty->findChild<QLabel *>(QStringLiteral("Image")), nullptr);

  // Serves as the height of a one-line dialog, against which the wrapped text is measured.
  auto shortForm = CreateDialogForm(QStringLiteral("Rövid."), TzefDialogKind::dkCustom, {TzefDialogButton::dbOK});
  QString longText;
  for (int i = 0; i < 200; ++i)
    longText += QStringLiteral("hosszú szöveg ");
  auto longForm = CreateDialogForm(longText, TzefDialogKind::dkCustom, {TzefDialogButton::dbOK});
  auto *message = longForm->findChild<QLabel *>(QStringLiteral("Message"));
  EXPECT_LE(message->width(), halfScreen);
  // The custom kind has no icon, so the x of the message is the left margin, and the form may add
  // that margin twice.
  EXPECT_LE(longForm->width(), halfScreen + 2 * message->x());
  EXPECT_GT(longForm->height(), 3 * shortForm->height());
  // the buttons sit below the text
  EXPECT_GE(longForm->findChild<QPushButton *>(QStringLiteral("OK"))->y(), message->y() + message->height());
}

TEST(Dialogs_Format, FmtVariantsFillTheText)
{
  QString shown;
  onModal([&](QDialog *d) {
    shown = d->findChild<QLabel *>(QStringLiteral("Message"))->text();
    d->done(mrOk);
  });
  // Eight arguments serve nine specifiers, because %0:s goes back to the first. %n groups the
  // digits with non-breaking spaces and keeps two decimals, %5s pads on the left, %-3s on the
  // right, and %.3d fills 7 up to 007.
  ShowMessageOKFmt(QStringLiteral("Önnek nincs jogosultsága %s! %d db, %.2f, %n, %5s|%-3s|, %x, %.3d, 100%%, %0:s"),
                   {Variant(QStringLiteral("törölni")), Variant(12), Variant(2.5), Variant(1234567.891),
                    Variant(QStringLiteral("ab")), Variant(QStringLiteral("c")), Variant(255), Variant(7)},
                   TzefDialogKind::dkError);
  EXPECT_EQ(shown, QStringLiteral("Önnek nincs jogosultsága törölni! 12 db, 2,50, 1\u00A0234\u00A0567,89,    ab|c  |, "
                                  "FF, 007, 100%, törölni"));
  // a format that does not fit its arguments raises before any dialog is shown
  EXPECT_THROW(ShowMessageOKFmt(QStringLiteral("%d"), {Variant(QStringLiteral("x"))}), EConvertError);
  // Too few arguments are an error as well, not only a wrong type.
  EXPECT_THROW(ShowMessageOKFmt(QStringLiteral("%s %s"), {Variant(1)}), EConvertError);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(Dialogs_Choosers, SaveSuggestsACleanNameInItsFolder)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The characters * ? < > must vanish from the name, which leaves számla1.xlsx, while the folder
  // stays as it is.
  QString fileName = dir.path() + QStringLiteral("/szá*ml?a<1>.xlsx");
  QStringList filters;
  QString folder, suggested;
  bool resultSeen = false;
  onModal([&](QDialog *d) {
    auto *fd = qobject_cast<QFileDialog *>(d);
    // A failed ASSERT leaves only this lambda, not the whole test.
    ASSERT_NE(fd, nullptr);
    folder = fd->directory().absolutePath();
    // fileNameEdit is the object name of the input field in Qt's own file dialog; a missing field
    // leaves suggested empty and the comparison below fails.
    if (auto *edit = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
      suggested = edit->text();
    d->accept(); // QFileDialog::accept, reached through the base
  });
  // The filter text alternates names and masks. Szöveg with *.txt;*.csv becomes one Qt filter with
  // its masks in brackets, and a name that already shows its mask does not get it twice. The first
  // callback sees the dialog set up, the second gets the result.
  const bool ok = SaveFileDialog(false, fileName, QStringLiteral("xlsx"),
                                 QStringLiteral("Excel fájlok (*.xlsx)|*.xlsx|Szöveg|*.txt;*.csv"),
                                 [&](QFileDialog &f) { filters = f.nameFilters(); },
                                 [&](QFileDialog &, bool r) { resultSeen = r; });
  EXPECT_TRUE(ok);
  EXPECT_TRUE(resultSeen);
  EXPECT_EQ(filters, QStringList({"Excel fájlok (*.xlsx)", "Szöveg (*.txt *.csv)"}));
  EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
  EXPECT_EQ(suggested, QStringLiteral("számla1.xlsx"));
  // The name is both input and output: after acceptance it holds the full chosen path.
  EXPECT_EQ(fileName, dir.path() + QStringLiteral("/számla1.xlsx"));
}

TEST(Dialogs_Choosers, CancelKeepsTheNameAndFolderChooserAsksInHungarian)
{
  QString fileName = QStringLiteral("/nincs/ilyen.txt");
  onModal([](QDialog *d) { d->reject(); });
  EXPECT_FALSE(OpenFileDialog(false, fileName, QStringLiteral("Szöveg|*.txt")));
  // After a cancel the caller's name must be unchanged, even if no such file exists.
  EXPECT_EQ(fileName, QStringLiteral("/nincs/ilyen.txt"));

  QTemporaryDir dir;
  // Gives the starting folder and receives the chosen one, so accepting at once must return the
  // same folder.
  QString folder = dir.path();
  QString title;
  onModal([&](QDialog *d) {
    title = d->windowTitle();
    d->accept();
  });
  EXPECT_TRUE(SelectDirectoryDialog(folder));
  EXPECT_EQ(title, QStringLiteral("Kérem adja meg a könyvtárat"));
  EXPECT_EQ(QDir(folder).absolutePath(), QDir(dir.path()).absolutePath());
}

namespace {

// A skin's dialog class: the standard form with its own text colour.
class TSkinnedDialogForm : public TzefDialogForm
{
public:
  explicit TSkinnedDialogForm(QWidget *AOwner) : TzefDialogForm(AOwner)
  {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::darkRed);
    setPalette(p);
  }
};

} // namespace

TEST(Dialogs_Form, EveryDialogIsMadeThroughTheDialogFormClass)
{
  // The factory is program-wide, so it is saved here and restored for the tests that follow.
  const TzefDialogFormClass saved = DialogFormClass();
  DialogFormClass() = [](QWidget *AOwner) { return std::make_unique<TSkinnedDialogForm>(AOwner); };
  bool skinned = false;
  onModal([&](QDialog *d) {
    // The class of the dialog is checked, not its colour. AskYesNo is called because it never
    // mentions a form class, so the skin can only arrive through the factory.
    skinned = dynamic_cast<TSkinnedDialogForm *>(d) != nullptr;
    sendKey(d, Qt::Key_Escape);
  });
  const bool answer = AskYesNo(QStringLiteral("Bőrrel?"));
  DialogFormClass() = saved;
  EXPECT_TRUE(skinned);
  EXPECT_FALSE(answer);

  // a form class without the dialog interface is refused instead of half built
  DialogFormClass() = [](QWidget *AOwner) { return std::make_unique<Tfrm_ZEFMESSAGEFORM>(AOwner); };
  EXPECT_THROW(CreateDialogForm(QStringLiteral("x"), TzefDialogKind::dkCustom, {TzefDialogButton::dbOK}), EZEFException);
  // Left in place, this factory would make later dialogs fail with the same exception.
  DialogFormClass() = saved;
}
