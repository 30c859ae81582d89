/*
 * Shows the picture held in a data set field and lets the user replace it from a context menu. The
 * display follows the field: binding changes and data events lead to UpdateFromField, which
 * decodes the bytes into FPicture for paintEvent. Menu commands that change the picture go the
 * other way through WriteToField, which puts the data set into edit state first. When there is no
 * picture, a blank image from the properties may be drawn instead.
 */
#include "zefdbimage.h"

#include "zefcontrolpacktexts.h"
#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/common/exceptiontext.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <memory>

namespace zef {

QIcon TzefImageProperites::BlankImage() const
{
  // Without a collection, or with an index outside it, the result is a null icon, which paintEvent
  // takes as nothing to draw.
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
  // The binding reports the source and the field separately, so Attach runs twice, first with the
  // new source and the old field name.
  FBinding->Bind(ASource, AFieldName);
}

void TzefDBImage::SetPicture(const QPixmap &APicture)
{
  FPicture = APicture;
  update();
}

void TzefDBImage::Attach()
{
  // Must come first, because UpdateFromField takes its data set from FObserved.
  FObserved.Observe(FBinding->DataSet());
  UpdateFromField();
}

void TzefDBImage::UpdateFromField()
{
  TzefField *f = FBinding->Field();
  // Stays null if there is no record, no value or no decodable image, so the previous record's
  // picture is cleared.
  QPixmap p;
  TzefDataSet *ds = FObserved.DataSet();
  if (f && ds && ds->Active() && !ds->IsEmpty() && !f->IsNull())
    p.loadFromData(f->AsBytes());
  SetPicture(p);
}

void TzefDBImage::DataEvent(TzefDataEvent, int) { UpdateFromField(); }

// Null empties the field. Edit and SetValue share one try block, as either may refuse; the field's
// actual content is then shown again.
void TzefDBImage::WriteToField(const Variant &AValue)
{
  TzefField *f = FBinding->Field();
  TzefDataSet *ds = FObserved.DataSet();
  if (!f || !ds || !ds->Active())
    return;
  try {
    if (!ds->IsEditing())
      ds->Edit();
    f->SetValue(AValue);
  } catch (const Exception &e) {
    // A menu command must not throw: the user sees why the picture was refused.
    ShowMessageOK(zef::UserTextOf(e));
    UpdateFromField();
  }
}

// The enabled states are fixed when the menu is built, so a new one is made for each use. The
// caller deletes it.
QMenu *TzefDBImage::CreateContextMenu()
{
  auto *menu = new QMenu(this);
  const bool bound = FBinding->Field() && FObserved.DataSet() && FObserved.DataSet()->Active();
  const bool picture = !FPicture.isNull();
  const auto pictureBytes = [](const QImage &AImage) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, "PNG");
    return bytes;
  };
  QAction *cut = menu->addAction(ZefuiText("editor", "Cu&t"), this, [this] {
    // The copy comes first, since clearing the field can reload FPicture as empty.
    QApplication::clipboard()->setPixmap(FPicture);
    WriteToField(Variant::Null());
  });
  cut->setEnabled(bound && picture);
  menu->addAction(ZefuiText("editor", "&Copy"), this, [this] { QApplication::clipboard()->setPixmap(FPicture); })
      ->setEnabled(picture);
  QAction *paste = menu->addAction(ZefuiText("editor", "&Paste"), this, [this, pictureBytes] {
    // The clipboard is read again when the command runs, and the image is stored as PNG whatever
    // its source format.
    WriteToField(Variant(pictureBytes(QApplication::clipboard()->image())));
  });
  paste->setEnabled(bound && !QApplication::clipboard()->image().isNull());
  menu->addAction(ZefuiText("editor", "&Delete"), this, [this] { WriteToField(Variant::Null()); })
      ->setEnabled(bound && picture);
  menu->addSeparator();
  menu->addAction(ZefuiText("editor", "&Load..."), this, [this] {
    QString name;
    if (!OpenFileDialog(true, name, QStringLiteral("Képek (*.png;*.jpg;*.jpeg;*.bmp;*.gif)|*.png;*.jpg;*.jpeg;*.bmp;*.gif")))
      return;
    QFile file(name);
    QImage image;
    // Decoding only proves that the file is an image; the decoded result is not stored.
    if (!file.open(QIODevice::ReadOnly) || !image.loadFromData(file.readAll())) {
      ShowMessageOK(QStringLiteral("A(z) \"%1\" fájl nem olvasható kép.").arg(name));
      return;
    }
    // The check has read to the end, so without this the second readAll would return nothing. The
    // file's own bytes are stored, so a JPEG stays a JPEG.
    file.seek(0);
    WriteToField(Variant(file.readAll()));
  })->setEnabled(bound);
  menu->addAction(ZefuiText("editor", "Save &As..."), this, [this] {
    QString name;
    if (SaveFileDialog(true, name, QStringLiteral("png"), QStringLiteral("PNG kép (*.png)|*.png")) && !FPicture.save(name, "PNG"))
      ShowMessageOK(QStringLiteral("A kép nem menthető: %1").arg(name));
  })->setEnabled(picture);
  return menu;
}

void TzefDBImage::contextMenuEvent(QContextMenuEvent *AEvent)
{
  std::unique_ptr<QMenu> menu(CreateContextMenu());
  menu->exec(AEvent->globalPos());
}

void TzefDBImage::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  FBlankShown = false;
  if (!FPicture.isNull()) {
    // The picture is stretched to the whole widget, without keeping its proportions.
    painter.drawPixmap(rect(), FPicture);
    return;
  }
  const QIcon blank = FProperties->BlankImage();
  if (!blank.isNull()) {
    // An icon may supply a smaller pixmap than requested, so it is drawn stretched to the widget
    // as well.
    painter.drawPixmap(rect(), blank.pixmap(size()));
    FBlankShown = true;
  }
}

} // namespace zef
