/*
 * Builds the dialog base in two steps, window flag first, then font and background, so that a
 * subclass can stop after the first.
 */
#include "frm_zefmessageform.h"

#include <QFont>
#include <QPalette>

namespace zef {

Tfrm_ZEFMESSAGEFORM::Tfrm_ZEFMESSAGEFORM(QWidget *AOwner) : Tfrm_ZEFMESSAGEFORM(AOwner, TCreateNew{})
{
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(8);
  setFont(f);
  QPalette p = palette();
  // Taken from the current palette, so the background follows the active style.
  p.setColor(QPalette::Window, p.color(QPalette::Button));
  setPalette(p);
  setAutoFillBackground(true);
}

Tfrm_ZEFMESSAGEFORM::Tfrm_ZEFMESSAGEFORM(QWidget *AOwner, TCreateNew) : QDialog(AOwner)
{
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

} // namespace zef
