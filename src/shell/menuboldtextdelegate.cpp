/*
 * Sets a tree node's font to bold or normal each time Qt prepares its style option, by asking the
 * model whether the node has children and testing that against the current rule.
 */
#include "menuboldtextdelegate.h"

#include "common/appconfig.h"

TMenuBoldTextDelegate::TMenuBoldTextDelegate(const int &ARule, QObject *AParent) : QStyledItemDelegate(AParent), FRule(ARule)
{
}

bool TMenuBoldTextDelegate::IsBold(const QModelIndex &AIndex) const
{
  const bool folder = AIndex.model() && AIndex.model()->hasChildren(AIndex); // a node with children
  switch (TMenuBoldText(FRule)) {
  case TMenuBoldText::GroupOnly: return folder;
  case TMenuBoldText::ItemOnly: return !folder;
  case TMenuBoldText::Always: return true;
  case TMenuBoldText::None: return false;
  }
  return false;
}

void TMenuBoldTextDelegate::initStyleOption(QStyleOptionViewItem *AOption, const QModelIndex &AIndex) const
{
  // The base call must come first: it fills the font from the model and would otherwise overwrite
  // the bold flag.
  QStyledItemDelegate::initStyleOption(AOption, AIndex);
  AOption->font.setBold(IsBold(AIndex));
}
