/*
 * Runs a message dialog: it turns key presses into a copy or a cancel and gathers the dialog's
 * text for the clipboard. A key press enters keyPressEvent, goes to DoKeyDown first, and reaches
 * the base form only when neither handles it. Buttons must be registered through AddDialogButton,
 * because Escape and the copied text know no others. Two function-local statics hold the
 * replaceable form factory and help handler.
 */
#include "zefdialogform.h"

#include "modalresults.h"
#include "zefexception.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace zef {

TzefDialogForm::TzefDialogForm(QWidget *AOwner) : Tfrm_ZEFMESSAGEFORM(AOwner, TCreateNew{})
{
  setFont(QApplication::font("QMessageBox"));
  Message = new QLabel(this); // owned by the form
}

void TzefDialogForm::AddDialogButton(QPushButton *AButton, bool AIsCancel)
{
  FButtons.append(AButton);
  // When several buttons are added as cancel, the last one is what Escape clicks.
  if (AIsCancel)
    FCancelButton = AButton;
}

void TzefDialogForm::DoKeyDown(QObject *, int &Key, Qt::KeyboardModifiers Shift)
{
  // Ctrl alone: Ctrl+Shift+C and Ctrl+Alt+C are left alone.
  if (Key == Qt::Key_C && (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier) {
    QApplication::beep();
    CopyToClipboard(GetFormText());
    // Zero is the signal on which keyPressEvent accepts the event and stops.
    Key = 0;
  }
}

void TzefDialogForm::CopyToClipboard(const QString &AText)
{
  QClipboard *clipboard = QGuiApplication::clipboard();
  if (!clipboard)
    ZEF_RAISE(EZEFException, QStringLiteral("Nem lehet megnyitni a vágólapot: %1").arg(QStringLiteral("nincs vágólap")));
  clipboard->setText(AText);
}

QString TzefDialogForm::GetFormText() const
{
  QStringList captions;
  for (const QPushButton *b : FButtons)
    captions << b->text();
  return DialogFormText(windowTitle(), Message ? Message->text() : QString(), captions);
}

void TzefDialogForm::HelpButtonClick(QObject *)
{
  // Calling an empty std::function throws, so a cleared handler makes Help do nothing.
  if (DialogHelpHandler())
    DialogHelpHandler()(HelpContext(), HelpFile());
}

int TzefDialogForm::ShowModal()
{
  return exec();
}

void TzefDialogForm::reject()
{
  // The close box of a modal form answers Cancel.
  done(mrCancel);
}

void TzefDialogForm::keyPressEvent(QKeyEvent *AEvent)
{
  int key = AEvent->key();
  DoKeyDown(this, key, AEvent->modifiers());
  if (key == 0) {
    AEvent->accept();
    return;
  }
  if (key == Qt::Key_Escape && (AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // Escape presses the cancel button; without one it does nothing.
    if (FCancelButton)
      FCancelButton->click();
    AEvent->accept();
    return;
  }
  Tfrm_ZEFMESSAGEFORM::keyPressEvent(AEvent);
}

// Returned by reference, so assigning to the result replaces the factory for later dialogs.
TzefDialogFormClass &DialogFormClass()
{
  static TzefDialogFormClass cls = [](QWidget *AOwner) -> std::unique_ptr<Tfrm_ZEFMESSAGEFORM> {
    return std::make_unique<TzefDialogForm>(AOwner);
  };
  return cls;
}

TzefDialogHelpHandler &DialogHelpHandler()
{
  static TzefDialogHelpHandler handler = [](int, const QString &AHelpFile) {
    if (!AHelpFile.isEmpty())
      QDesktopServices::openUrl(QUrl::fromLocalFile(AHelpFile));
  };
  return handler;
}

} // namespace zef
