#include "zefdbimage.h"

#include <QPainter>

namespace zef {

QIcon TzefImageProperites::BlankImage() const
{
  if (!FCollection || FIndex < 0 || FIndex >= FCollection->size())
    return QIcon();
  return FCollection->at(FIndex);
}

TzefDBImage::TzefDBImage(QWidget *AParent)
    : QWidget(AParent), FProperties(new TzefImageProperites(this)), FBinding(new TzefDataBinding(this))
{
  connect(FProperties, &TzefImageProperites::Changed, this, qOverload<>(&QWidget::update));
  connect(FBinding, &TzefDataBinding::Changed, this, [this] { Attach(); });
}

void TzefDBImage::Bind(TzefDataSource *ASource, const QString &AFieldName)
{
  FBinding->Bind(ASource, AFieldName);
}

void TzefDBImage::SetPicture(const QPixmap &APicture)
{
  FPicture = APicture;
  update();
}

void TzefDBImage::Attach()
{
  FObserved.Observe(FBinding->DataSet());
  UpdateFromField();
}

void TzefDBImage::UpdateFromField()
{
  TzefField *f = FBinding->Field();
  QPixmap p;
  TzefDataSet *ds = FObserved.DataSet();
  if (f && ds && ds->Active() && !ds->IsEmpty() && !f->IsNull())
    p.loadFromData(f->AsBytes());
  SetPicture(p);
}

void TzefDBImage::DataEvent(TzefDataEvent, int) { UpdateFromField(); }

void TzefDBImage::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  FBlankShown = false;
  if (!FPicture.isNull()) {
    painter.drawPixmap(rect(), FPicture);
    return;
  }
  const QIcon blank = FProperties->BlankImage();
  if (!blank.isNull()) {
    painter.drawPixmap(rect(), blank.pixmap(size()));
    FBlankShown = true;
  }
}

} // namespace zef
