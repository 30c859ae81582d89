/*
 * Builds a list window with two tabs and draws cells for list windows. The first constructor puts
 * the grid on the browse tab and hands it to the inherited hooks; the derived one then sets the
 * options and passes the window to TModuleConfig. Both DrawIconCell forms take the image position
 * from IconCellImageRect but differ in image size and text offset. The drawing routines keep no
 * state of their own and work on the caller's painter.
 */
#include "frm_basedbclientmulti.h"

#include "moduleconfig.h"

#include "zef/ui/zefgridhelper.h"

#include <QPainter>
#include <QVBoxLayout>

using namespace zef;

// pnl_CLIENT must already have a layout from the base constructor, as it is used here unchecked.
// The detail page gets only an empty layout, ready for content added later.
Tfrm_BASEDBCLIENTMULTI::Tfrm_BASEDBCLIENTMULTI(QWidget *AOwner, std::unique_ptr<TzefuiDBClientProperties> AProperties)
    : Tfrm_BASEDBCLIENT(AOwner, std::move(AProperties))
{
  pc_DBCLIENT = new QTabWidget(pnl_CLIENT);
  pc_DBCLIENT->setObjectName(QStringLiteral("pc_DBCLIENT"));
  pc_DBCLIENT->setTabPosition(QTabWidget::South);
  ts_BROWSE = new QWidget(pc_DBCLIENT);
  ts_BROWSE->setObjectName(QStringLiteral("ts_BROWSE"));
  ts_DETAIL = new QWidget(pc_DBCLIENT);
  ts_DETAIL->setObjectName(QStringLiteral("ts_DETAIL"));
  pc_DBCLIENT->addTab(ts_BROWSE, QStringLiteral("Tallóz"));
  pc_DBCLIENT->addTab(ts_DETAIL, QStringLiteral("Részletek"));
  auto *browse = new QVBoxLayout(ts_BROWSE);
  browse->setContentsMargins(0, 0, 0, 0);
  gr_DBCLIENT = new TzefGrid(ts_BROWSE);
  gr_DBCLIENT->setObjectName(QStringLiteral("gr_DBCLIENT"));
  tv_DBCLIENT = gr_DBCLIENT;
  browse->addWidget(gr_DBCLIENT);
  new QVBoxLayout(ts_DETAIL);
  pnl_CLIENT->layout()->addWidget(pc_DBCLIENT);
  SetupListGrid(gr_DBCLIENT);
  InstallHeaderSearchPick(gr_DBCLIENT);
  ClearFilterOnSearchClear(gr_DBCLIENT);
}

Tfrm_EBASEDBCLIENTMULTI::Tfrm_EBASEDBCLIENTMULTI(QWidget *AOwner, std::unique_ptr<TzefuiDBClientProperties> AProperties)
    : Tfrm_BASEDBCLIENTMULTI(AOwner, std::move(AProperties))
{
  ZEFProperties()->ParamOptions = {TzefuiParamOption::dupActive, TzefuiParamOption::dupAutoLoadParameters,
                                   TzefuiParamOption::dupAutoSaveParameters};
  ZEFProperties()->Options = {zef::TzefuiOption::doEnableZoomControl};
  // Comes after the option sets are assigned, so the configuration works on their final values.
  // Constructor bodies of descendants have not run yet at this point.
  TModuleConfig::SetDBClientConfig(this);
}

// ---- cell drawing ------------------------------------------------------------------------

QRect IconCellImageRect(const QRect &ABounds, QSize AImageSize, bool AHasText)
{
  // Centring uses integer division: a 16-pixel image in a 40-pixel cell starts 12 pixels in. An
  // image wider than the cell gets a negative offset and starts left of it.
  const int left = AHasText ? ABounds.left() + 4 : ABounds.left() + (ABounds.width() - AImageSize.width()) / 2;
  const int top = ABounds.top() + (ABounds.height() - AImageSize.height()) / 2;
  return QRect(QPoint(left, top), AImageSize);
}

namespace {
void DrawIconCellSized(QPainter &ACanvas, const QRect &ABounds, const QColor &ABackground, int AImageIndex, QSize ASize,
                       const TCellImageList &AImageList, const QString &AText)
{
  ACanvas.fillRect(ABounds, ABackground);
  // A negative index suppresses the text as well, while an index past the end of the list loses
  // only the image and the text is still drawn.
  if (AImageIndex < 0)
    return;
  const QRect r = IconCellImageRect(ABounds, ASize, !AText.isEmpty());
  if (AImageIndex < AImageList.Images.size())
    ACanvas.drawImage(r, AImageList.Images.at(AImageIndex));
  if (!AText.isEmpty()) {
    // The offset 24 is the 4-pixel gap before the image, its 16 pixels and 4 more after it, so it
    // fits only a 16-pixel image.
    const QRect text(ABounds.left() + 24, ABounds.top() + 2, ABounds.width(), ABounds.height() - 2);
    ACanvas.drawText(text, Qt::AlignLeft | Qt::AlignTop, AText);
  }
}
} // namespace

void DrawIconCell(QPainter &ACanvas, const QRect &ABounds, const QColor &ABackground, int AImageIndex,
                  const TCellImageList &AImageList, const QString &AText)
{
  DrawIconCellSized(ACanvas, ABounds, ABackground, AImageIndex, QSize(16, 16), AImageList, AText);
}

void DrawIconCell(QPainter &ACanvas, const QRect &ABounds, const QColor &ABackground, int AImageIndex, int AZoomPercent,
                  const TCellImageList &AImageList, const QString &AText)
{
  // The division drops fractions: 16 pixels at 125 percent give 20, which puts the text at left +
  // 28.
  const QSize size(AImageList.Size.width() * AZoomPercent / 100, AImageList.Size.height() * AZoomPercent / 100);
  // The scaled form places the text after the scaled image, even at 16 pixels.
  ACanvas.fillRect(ABounds, ABackground);
  if (AImageIndex < 0)
    return;
  const QRect r = IconCellImageRect(ABounds, size, !AText.isEmpty());
  if (AImageIndex < AImageList.Images.size())
    ACanvas.drawImage(r, AImageList.Images.at(AImageIndex));
  if (!AText.isEmpty())
    ACanvas.drawText(QRect(ABounds.left() + size.width() + 8, ABounds.top() + 2, ABounds.width(), ABounds.height() - 2),
                     Qt::AlignLeft | Qt::AlignTop, AText);
}

void DrawHatchedCell(QPainter &ACanvas, const QRect &ABounds, const QColor &ABackground)
{
  ACanvas.fillRect(ABounds, ABackground);
  // The pattern brush paints only its lines, so the background filled before it shows between
  // them.
  ACanvas.fillRect(ABounds, QBrush(QColor(0x80, 0x80, 0x80), Qt::FDiagPattern));
  // The brush stays set on the painter after the return, so what the caller draws next is filled
  // with the background colour.
  ACanvas.setBrush(QBrush(ABackground, Qt::SolidPattern));
}

void CollectSelectedValues(const TzefGrid &AView, const QString &AColumn,
                           const std::function<void(const Variant &)> &AProc)
{
  QList<Variant> values;
  if (!TzefTableViewSelectionHelper::GetSelectedValues(AView, AColumn, values))
    return;
  // The values are all gathered before the first call of AProc. Equal values are not merged here.
  for (const Variant &v : values)
    if (!v.IsNull() && !v.IsEmpty())
      AProc(v);
}
