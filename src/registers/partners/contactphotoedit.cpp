#include "contactphotoedit.h"

#include "contactcardview.h"

#include "zef/database/zeffield.h"

#include <QKeyEvent>
#include <QPainter>

TContactPhotoEdit::TContactPhotoEdit(QWidget *AParent) : zef::TzefDBImage(AParent)
{
  setFocusPolicy(Qt::ClickFocus);
  setMinimumSize(90, 120);
}

QRect TContactPhotoEdit::FitRect(const QSize &APicture, const QRect &ABounds)
{
  if (APicture.isEmpty())
    return {};
  const QSize s = APicture.scaled(ABounds.size(), Qt::KeepAspectRatio);
  return QRect(ABounds.left() + (ABounds.width() - s.width()) / 2, ABounds.top() + (ABounds.height() - s.height()) / 2,
               s.width(), s.height());
}

void TContactPhotoEdit::ClearPhoto()
{
  zef::TzefDataBinding *b = DataBinding();
  zef::TzefDataSet *ds = b && b->DataSource() ? b->DataSource()->DataSet() : nullptr;
  if (!ds || !ds->Active() || !ds->FindField(b->DataField()))
    return;
  if (!ds->IsEditing())
    ds->Edit();
  ds->FieldByName(b->DataField()).SetValue(zef::Variant::Null());
}

void TContactPhotoEdit::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  const QPixmap &picture = Picture().isNull() ? TContactCardView::PlaceholderPhoto() : Picture();
  painter.drawPixmap(FitRect(picture.size(), rect()), picture);
  if (hasFocus()) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void TContactPhotoEdit::keyPressEvent(QKeyEvent *AEvent)
{
  if (AEvent->key() == Qt::Key_Delete && AEvent->modifiers() == Qt::NoModifier) {
    ClearPhoto();
    AEvent->accept();
    return;
  }
  zef::TzefDBImage::keyPressEvent(AEvent);
}
