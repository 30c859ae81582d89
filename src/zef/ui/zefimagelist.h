#pragma once

#include <QIcon>
#include <QList>
#include <QObject>

namespace zef {

// A shared list of images that controls refer to by number, as menus and trees do.
class TzefImageList : public QObject
{
  Q_OBJECT
public:
  using QObject::QObject;
  int Count() const { return int(FImages.size()); }
  int Add(const QIcon &AIcon)
  {
    FImages.append(AIcon);
    return int(FImages.size()) - 1;
  }
  QIcon Image(int AIndex) const { return AIndex >= 0 && AIndex < FImages.size() ? FImages.at(AIndex) : QIcon(); }
  QSize ImageSize() const { return FSize; }
  void SetImageSize(QSize ASize) { FSize = ASize; }

private:
  QList<QIcon> FImages;
  QSize FSize{16, 16};
};

} // namespace zef
