#pragma once

// Adds one button to a framework editor, with a click handler that receives the editor
// and an optional short cut caught while the editor has the focus. The helper is a child
// of the editor: it goes when the editor goes, with its action.

#include "zefbuttonface.h"
#include "zefcustomedit.h"

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;

namespace zef {

using TzefButtonClickHandler = std::function<void(QWidget *AEditor)>;

class TzefCustomButtonHelper : public QObject
{
  Q_OBJECT
public:
  ~TzefCustomButtonHelper() override;
  TzefEditorButton *EditButton() const { return FEditButton; }
  QWidget *Control() const { return FControl; }
  QKeySequence ShortCut() const { return FShortCut; }
  QAction *Action() const { return FAction; }

protected:
  TzefCustomButtonHelper(TzefCustomEditProperties *AProperties, const QKeySequence &AShortCut, const QString &AHint,
                         TzefButtonClickHandler AButtonClickHandler);
  // Hooks the editor's keys.
  virtual void HookKeys() = 0;
  // The widget that receives the editor's keys.
  virtual QWidget *EditorWindow() const = 0;
  // Runs the handler when the key with the modifiers forms the short cut.
  bool HandleKey(int AKey, Qt::KeyboardModifiers AModifiers);
  void Setup();

  QPointer<QWidget> FControl;
  QAction *FAction = nullptr; // child
  TzefButtonClickHandler FButtonClickHandler;
  QKeySequence FShortCut;
  QPointer<TzefEditorButton> FEditButton;
  TzefCustomEditProperties *FProperties;
  QString FHint;
};

// The variant whose short cut is caught through the editor's key presses; other keys go
// on to the editor as before.
class TzefEditButtonHelper : public TzefCustomButtonHelper
{
  Q_OBJECT
public:
  static TzefEditButtonHelper *CreateTextButton(TzefCustomEditProperties *AProperties, const QKeySequence &AShortCut,
                                                const QString &AHint, TzefButtonClickHandler AHandler,
                                                const QString &ACaption);
  // The picture of the image list at AImageIndex (when a list is given and the index is 0 or more).
  static TzefEditButtonHelper *CreateImageButton(TzefCustomEditProperties *AProperties, const QKeySequence &AShortCut,
                                                 const QString &AHint, TzefButtonClickHandler AHandler,
                                                 const QList<QIcon> *AImageList, int AImageIndex);
  // A 16×16 face painted by DrawButtonFace; a kind outside the style raises and no
  // button is made.
  static TzefEditButtonHelper *CreateFacedButton(TzefCustomEditProperties *AProperties, const QKeySequence &AShortCut,
                                                 const QString &AHint, TzefButtonClickHandler AHandler,
                                                 TzefDrawStyle ADrawStale, TzefButtonKind AButtonKind);

protected:
  TzefEditButtonHelper(TzefCustomEditProperties *AProperties, const QKeySequence &AShortCut, const QString &AHint,
                       TzefButtonClickHandler AHandler);
  void HookKeys() override;
  QWidget *EditorWindow() const override { return FControl; }
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
};

} // namespace zef
