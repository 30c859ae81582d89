#pragma once

#include "frm_zefmessageform.h"
#include "zefdialoglayout.h"

#include <QList>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace zef {

// What the dialog functions need of a dialog form, so that any form class that
// implements it (a skinned subclass, for instance) can stand in for the standard one.
class IZefDialogForm
{
public:
  virtual ~IZefDialogForm() = default;
  // The form's key handler: Ctrl+C copies the dialog's text; a handled key is set to 0.
  virtual void DoKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) = 0;
  // EZEFException "Nem lehet megnyitni a vágólapot: %s" when there is no clipboard.
  virtual void CopyToClipboard(const QString &AText) = 0;
  virtual QString GetFormText() const = 0;
  virtual QLabel *GetMessageLabel() const = 0;
  virtual void HelpButtonClick(QObject *Sender) = 0;
  virtual QWidget *GetForm() = 0;
  virtual int ShowModal() = 0;
};

// The message dialog: a label with the text, an optional icon and a row of buttons that
// CreateDialogForm lays out. Escape presses the cancel button; closing the window gives
// Cancel.
class TzefDialogForm : public Tfrm_ZEFMESSAGEFORM, public IZefDialogForm
{
  Q_OBJECT

public:
  // Built without the base form's designed look: the font is the system's message font.
  explicit TzefDialogForm(QWidget *AOwner = nullptr);

  QLabel *Message = nullptr;

  void DoKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) override;
  void CopyToClipboard(const QString &AText) override;
  QString GetFormText() const override;
  QLabel *GetMessageLabel() const override { return Message; }
  void HelpButtonClick(QObject *Sender) override;
  QWidget *GetForm() override { return this; }
  int ShowModal() override;

  // The builder registers the buttons it creates, in creation order, for the copy text
  // and for Escape.
  void AddDialogButton(QPushButton *AButton, bool AIsCancel);
  QList<QPushButton *> Buttons() const { return FButtons; }

  void reject() override;

protected:
  void keyPressEvent(QKeyEvent *AEvent) override;

private:
  QList<QPushButton *> FButtons;
  QPushButton *FCancelButton = nullptr;
};

// The class of dialog forms: every dialog is created through it, so a skin can put its
// own subclass in place. At start it makes TzefDialogForm.
using TzefDialogFormClass = std::function<std::unique_ptr<Tfrm_ZEFMESSAGEFORM>(QWidget *AOwner)>;
TzefDialogFormClass &DialogFormClass();

// What the Help button does with the form's help context and help file. By default it
// opens the help file, when there is one, with the desktop's viewer.
using TzefDialogHelpHandler = std::function<void(int AHelpContext, const QString &AHelpFile)>;
TzefDialogHelpHandler &DialogHelpHandler();

} // namespace zef
