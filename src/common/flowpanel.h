#pragma once

// The button strips of the base windows (the callers lay the buttons out). Under a skin a
// flow panel is painted like a skinned panel (the skin rule of TDevTools).

#include <QWidget>

class TFlowPanel : public QWidget
{
  Q_OBJECT
public:
  explicit TFlowPanel(QWidget *AParent = nullptr);
};
