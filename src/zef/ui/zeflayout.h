#pragma once

// Two plain containers for laying out controls: TzefLayout shows its parent's background
// and takes no focus by default; TzefLayoutPanel is a panel without border or caption.

#include <QFrame>
#include <QWidget>

namespace zef {

class TzefLayout : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
public:
  explicit TzefLayout(QWidget *AParent = nullptr);
  bool TabStop() const { return focusPolicy() & Qt::TabFocus; }
  void SetTabStop(bool AValue) { setFocusPolicy(AValue ? Qt::TabFocus : Qt::NoFocus); }
  // Design-time aid: a dashed grey frame one pixel inside the client area.
  bool DesignFrame = false;

protected:
  void paintEvent(QPaintEvent *AEvent) override;
};

class TzefLayoutPanel : public QFrame
{
  Q_OBJECT
public:
  explicit TzefLayoutPanel(QWidget *AParent = nullptr);
};

} // namespace zef
