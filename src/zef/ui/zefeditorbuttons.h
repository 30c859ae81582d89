#pragma once

// The buttons of the framework's editors. Each button may carry a short cut that works
// while its editor has the focus, and an action that runs instead of the editor's
// button-click event.

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;

class QKeyEvent;

namespace zef {

enum class TzefEditorButtonKind { bkDown, bkEllipsis, bkGlyph, bkText };

class TzefEditorButton : public QObject
{
  Q_OBJECT
public:
  explicit TzefEditorButton(QObject *AParent = nullptr) : QObject(AParent) {}
  TzefEditorButtonKind Kind = TzefEditorButtonKind::bkEllipsis;
  QString Caption;
  QString Hint;
  QIcon Glyph;
  int ImageIndex = -1;
  bool Stretchable = false;
  bool Visible = true;
  bool Default = false; // the drop-down button of a drop-down editor
  QKeySequence ShortCut;
  QPointer<QAction> Action;
};

class TzefEditorButtons : public QObject
{
  Q_OBJECT
public:
  using TButtonClickEvent = std::function<void(QObject *Sender, int AButtonIndex)>;

  explicit TzefEditorButtons(QObject *AParent = nullptr) : QObject(AParent) {}

  TzefEditorButton *Add();
  int Count() const { return int(FItems.size()); }
  TzefEditorButton *Items(int AIndex) const { return FItems.value(AIndex); }
  int IndexOf(const TzefEditorButton *AButton) const;
  void Clear();
  // Call after changing a button's fields, so editors rebuild their button faces.
  void Changed() { emit ButtonsChanged(); }

  // The editor whose events a click raises (the sender of OnButtonClick).
  QObject *Editor = nullptr;
  TButtonClickEvent OnButtonClick;

  // Runs button AIndex: its action when it has one, else OnButtonClick.
  void Click(int AIndex);
  // Key 0 does nothing. Otherwise the first button whose short cut is the key with the
  // modifiers runs (its action, else OnButtonClick) and the key becomes 0 (consumed).
  void DoEditKeyDown(int &AKey, Qt::KeyboardModifiers AShift);
  // An editor's key press seen by the buttons first: true (and the event accepted) when a
  // button's short cut took it, so the editor never types its character.
  bool TakeKeyPress(QKeyEvent *AEvent);

signals:
  void ButtonsChanged();

private:
  QList<TzefEditorButton *> FItems; // children
};

} // namespace zef
