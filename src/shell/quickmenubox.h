#pragma once

// The quick menu of the menu bar: an editable box whose sorted list holds one command per
// action; Enter or the box's button runs the action whose caption is exactly the text.

#include <QAction>
#include <QComboBox>
#include <QPointer>

class TQuickMenuBox : public QComboBox
{
  Q_OBJECT
public:
  explicit TQuickMenuBox(QWidget *AParent = nullptr);

  // Replaces the list: one item per action, sorted by caption (the locale's order).
  void SetActions(const QList<QAction *> &AActions);
  QAction *ItemAction(int AIndex) const;
  // The item whose text equals the box's text exactly; -1 when none.
  int MatchingIndex() const;
  // Runs the matching item's action when it is enabled; true when one ran.
  bool ExecuteText();
  // The box's button.
  QAction *ButtonAction() const { return FButton; }

protected:
  void keyPressEvent(QKeyEvent *AEvent) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void MoveTo(int AIndex);
  QAction *FButton;
};
