/*
 * A wait panel with an animated indicator, a fixed text asking for patience and a free info line,
 * which its owner shows or hides with SetActive and updates with SetInfo.
 */
#include "frm_basewaitindicator.h"

#include "zefactivityindicator.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zef {

Tfrm_BASEWAITINDICATOR::Tfrm_BASEWAITINDICATOR(QWidget *AParent) : QWidget(AParent)
{
  setFont(QFont(QStringLiteral("Tahoma"), font().pointSize()));
  setAttribute(Qt::WA_TranslucentBackground);
  auto *layout = new QVBoxLayout(this);
  ai_PRELOAD = new TzefActivityIndicatorControl(this);
  ai_PRELOAD->SetStyleClassName(TzefCircularDotsIndicatorProperties::StaticClassName());
  lb_WAIT = new QLabel(QStringLiteral("Kérem várjon türelemmel ..."), this);
  lb_INFO = new QLabel(this);
  for (QLabel *l : {lb_WAIT, lb_INFO}) {
    l->setAlignment(Qt::AlignCenter);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setWordWrap(true);
  }
  // The indicator takes the spare height; the labels keep what their text needs.
  layout->addWidget(ai_PRELOAD, 1);
  layout->addWidget(lb_WAIT);
  layout->addWidget(lb_INFO);
  // An explicit hide keeps the panel from appearing together with its parent; it stays hidden
  // until SetActive(true).
  hide();
}

void Tfrm_BASEWAITINDICATOR::SetActive(bool AValue)
{
  try {
    setVisible(AValue);
    ai_PRELOAD->SetActive(AValue);
  } catch (...) {
    // a wait area must never break the work it accompanies
  }
}

QString Tfrm_BASEWAITINDICATOR::Info() const { return lb_INFO->text(); }

void Tfrm_BASEWAITINDICATOR::SetInfo(const QString &AValue)
{
  lb_INFO->setText(AValue);
  // Paints at once, since work that blocks the event loop would hold back an ordinary update.
  lb_INFO->repaint();
}

} // namespace zef
