#pragma once

#include "zef/ui/zefimagelist.h"

#include <QPointer>
#include <QWidget>

namespace zef {

enum class TzefHeaderVertAlignment { vaTop, vaBottom, vaCenter };
enum class TzefHeaderHorzAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TzefHeaderImagePosition { ipLeft, ipRight };
// Gradient: the native look; Section: a header section of the style in force (skins).
enum class TzefHeaderPaintStyle { hpsGradient, hpsSection };

// A one-line caption header with an optional image.
class TzefHeader : public QWidget
{
  Q_OBJECT
public:
  explicit TzefHeader(QWidget *AOwner = nullptr);

  QString Caption() const { return FCaption; }
  void SetCaption(const QString &AValue);
  TzefImageList *Images() const { return FImages; }
  void SetImages(TzefImageList *AValue);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValue);
  TzefHeaderVertAlignment AAlignmentVert() const { return FAlignmentVert; }
  void SetAAlignmentVert(TzefHeaderVertAlignment AValue);
  TzefHeaderHorzAlignment AlignmentHorz() const { return FAlignmentHorz; }
  void SetAlignmentHorz(TzefHeaderHorzAlignment AValue);
  TzefHeaderImagePosition ImagePosition() const { return FImagePosition; }
  void SetImagePosition(TzefHeaderImagePosition AValue);
  TzefHeaderPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TzefHeaderPaintStyle AValue);

  // Where the caption goes in the gradient style; empty when narrower than 10 pixels.
  QRect GradientTextRect() const;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *AEvent) override;

private:
  bool HasImage() const;
  QSize ImageSize() const;

  QPointer<TzefImageList> FImages;
  QString FCaption;
  int FImageIndex = -1;
  TzefHeaderVertAlignment FAlignmentVert = TzefHeaderVertAlignment::vaCenter;
  TzefHeaderHorzAlignment FAlignmentHorz = TzefHeaderHorzAlignment::taLeftJustify;
  TzefHeaderImagePosition FImagePosition = TzefHeaderImagePosition::ipLeft;
  TzefHeaderPaintStyle FPaintStyle = TzefHeaderPaintStyle::hpsGradient;
};

} // namespace zef
