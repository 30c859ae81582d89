#pragma once

// Draws the node texts of a side-bar tree bold by the window setting MenuBoldText:
// folders only, commands only, all or none.

#include <QStyledItemDelegate>

class TMenuBoldTextDelegate : public QStyledItemDelegate
{
  Q_OBJECT
public:
  // ARule (a TMenuBoldText value) is read at every paint, so a changed setting shows at
  // the next repaint.
  TMenuBoldTextDelegate(const int &ARule, QObject *AParent);
  bool IsBold(const QModelIndex &AIndex) const;

protected:
  void initStyleOption(QStyleOptionViewItem *AOption, const QModelIndex &AIndex) const override;

private:
  const int &FRule;
};
