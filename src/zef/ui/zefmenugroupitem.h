#pragma once

// A group heading inside a popup menu: its caption in white bold text on a grey band,
// 3 pixels from the left and centred vertically. It cannot be chosen.

#include <QWidgetAction>

class QMenu;

namespace zef {

class TzefMenuGroupItem : public QWidgetAction
{
  Q_OBJECT
public:
  TzefMenuGroupItem(const QString &ACaption, QObject *AParent);

  static constexpr QRgb BandColor = 0x808080;
  static constexpr int TextIndent = 3;

  // Appends a heading to the menu and returns it.
  static TzefMenuGroupItem *AddTo(QMenu *AMenu, const QString &ACaption);

protected:
  QWidget *createWidget(QWidget *AParent) override;
};

} // namespace zef
