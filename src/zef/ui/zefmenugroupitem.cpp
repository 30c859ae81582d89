/*
 * The action holds the caption, and each call of createWidget makes a new band that paints itself
 * from its own copy of that text.
 */
#include "zefmenugroupitem.h"

#include <QMenu>
#include <QPainter>

namespace zef {

namespace {
class TBand : public QWidget
{
public:
  TBand(const QString &ACaption, QWidget *AParent) : QWidget(AParent), FCaption(ACaption)
  {
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override
  {
    const QFontMetrics fm = fontMetrics();
    // A caption 50 pixels wide asks for 50 + 2 * 3 + 8 = 64.
    return QSize(fm.horizontalAdvance(FCaption) + 2 * TzefMenuGroupItem::TextIndent + 8, fm.height() + 4);
  }

protected:
  void paintEvent(QPaintEvent *) override
  {
    QPainter p(this);
    p.fillRect(rect(), QColor(TzefMenuGroupItem::BandColor));
    p.setPen(Qt::white);
    p.drawText(rect().adjusted(TzefMenuGroupItem::TextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, FCaption);
  }

private:
  QString FCaption;
};
} // namespace

TzefMenuGroupItem::TzefMenuGroupItem(const QString &ACaption, QObject *AParent) : QWidgetAction(AParent)
{
  setText(ACaption);
  // A disabled action does not trigger, so clicking the heading chooses nothing.
  setEnabled(false);
}

TzefMenuGroupItem *TzefMenuGroupItem::AddTo(QMenu *AMenu, const QString &ACaption)
{
  // addAction takes no ownership; the menu deletes the item because it is the parent.
  auto *item = new TzefMenuGroupItem(ACaption, AMenu);
  AMenu->addAction(item);
  return item;
}

QWidget *TzefMenuGroupItem::createWidget(QWidget *AParent) { return new TBand(text(), AParent); }

} // namespace zef
