#pragma once

// The button strips of the base windows (the callers lay the buttons out). Under a skin a
// flow panel is painted like a skinned panel (the skin rule of TDevTools).

#include <QLayout>
#include <QList>
#include <QWidget>

class TFlowPanel : public QWidget
{
  Q_OBJECT
public:
  explicit TFlowPanel(QWidget *AParent = nullptr);
};

// Lays its widgets out left to right and wraps to a new row when the width runs out, so
// a long button strip never makes its window wider than the screen.
class TFlowLayout : public QLayout
{
public:
  explicit TFlowLayout(QWidget *AParent = nullptr, int ASpacing = 6);
  ~TFlowLayout() override;

  void addItem(QLayoutItem *AItem) override;
  // Puts the widget before the item at AIndex (at the end when AIndex is out of range).
  void insertWidget(int AIndex, QWidget *AWidget);
  int count() const override { return int(FItems.size()); }
  QLayoutItem *itemAt(int AIndex) const override;
  QLayoutItem *takeAt(int AIndex) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int AWidth) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect &ARect) override;

private:
  int DoLayout(const QRect &ARect, bool AApply) const;
  QList<QLayoutItem *> FItems;
};
