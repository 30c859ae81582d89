#pragma once

// The list window with a browse page (the grid, "Tallóz") and a detail page
// ("Részletek"), its ready form, and the cell-drawing routines list windows use.

#include "frm_basedbclient.h"

#include <QImage>
#include <QTabWidget>
#include <functional>

class QPainter;

class Tfrm_BASEDBCLIENTMULTI : public Tfrm_BASEDBCLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_BASEDBCLIENTMULTI(QWidget *AOwner = nullptr,
                                  std::unique_ptr<zef::TzefuiDBClientProperties> AProperties = nullptr);
  QTabWidget *pc_DBCLIENT;
  QWidget *ts_BROWSE;
  QWidget *ts_DETAIL;
  zef::TzefGrid *gr_DBCLIENT;
  zef::TzefGrid *tv_DBCLIENT;
};

class Tfrm_EBASEDBCLIENTMULTI : public Tfrm_BASEDBCLIENTMULTI
{
  Q_OBJECT
public:
  explicit Tfrm_EBASEDBCLIENTMULTI(QWidget *AOwner = nullptr,
                                   std::unique_ptr<zef::TzefuiDBClientProperties> AProperties = nullptr);
};

// An image list: images of one size, by index.
struct TCellImageList
{
  QSize Size{16, 16};
  QList<QImage> Images;
};

// Cell drawing. ABounds and ABackground describe the cell.
// A 16-pixel image (index −1: only the background); without text centred, with text 4
// pixels from the left and the text at left + 24, top + 2.
void DrawIconCell(QPainter &ACanvas, const QRect &ABounds, const QColor &ABackground, int AImageIndex,
                  const TCellImageList &AImageList, const QString &AText);
// The same scaled by a zoom percentage; the text at left + scaled width + 8, top + 2.
void DrawIconCell(QPainter &ACanvas, const QRect &ABounds, const QColor &ABackground, int AImageIndex, int AZoomPercent,
                  const TCellImageList &AImageList, const QString &AText);
// The image's rectangle in a cell (what DrawIconCell uses).
QRect IconCellImageRect(const QRect &ABounds, QSize AImageSize, bool AHasText);
// A grey (#808080) forward-diagonal hatch over the background colour.
void DrawHatchedCell(QPainter &ACanvas, const QRect &ABounds, const QColor &ABackground);
// Calls AProc with the column's value of every selected record (Null values skipped).
void CollectSelectedValues(const zef::TzefGrid &AView, const QString &AColumn,
                           const std::function<void(const zef::Variant &)> &AProc);
