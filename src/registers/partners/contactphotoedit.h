#pragma once
// The contact's photo in its dialog: the stored picture scaled into the control keeping
// its proportions (the person placeholder while there is none); its menu deletes, loads
// and saves, and Delete clears it. It takes the focus by a click only, never by TAB.
#include "zef/ui/zefdbimage.h"

class TContactPhotoEdit : public zef::TzefDBImage
{
  Q_OBJECT
public:
  explicit TContactPhotoEdit(QWidget *AParent = nullptr);
  // Empties the bound field (the data set is put into edit first).
  void ClearPhoto();
  // Where the picture is drawn in ABounds: centred, scaled keeping its proportions.
  static QRect FitRect(const QSize &APicture, const QRect &ABounds);

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;
};
