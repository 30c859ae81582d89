#include "frm_about.h"

#include "common/appconfig.h"
#include "common/zefcommonapp.h"
#include "zef/ui/zefuimodules.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The logo: the program's name on its colour, drawn here so no picture file is needed.
QPixmap Logo()
{
  QFont f = QApplication::font();
  f.setPointSize(22);
  f.setBold(true);
  const QString title = zef::common::app::GetAppTitle();
  const QSize text = QFontMetrics(f).size(Qt::TextSingleLine, title);
  // Leaves 24 pixels on each side of the title, but is never narrower than 320: a text of 400
  // gives 448, one of 100 gives 320.
  QPixmap pm(std::max(320, text.width() + 48), 90);
  pm.fill(QColor(128, 0, 0));
  QPainter p(&pm);
  p.setPen(Qt::white);
  p.setFont(f);
  p.drawText(pm.rect(), Qt::AlignCenter, title);
  return pm;
}
} // namespace

Tfrm_ABOUT::Tfrm_ABOUT(QWidget *AOwner) : zef::Tzefui_frm_BASE(AOwner)
{
  setObjectName(QStringLiteral("frm_ABOUT"));
  SetCaption(QStringLiteral("Program névjegy"));
  // Without a frame there is no close box, which is why the form has a button of its own.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  auto *l = new QVBoxLayout(this);
  img_LOGO = new QLabel(this);
  img_LOGO->setObjectName(QStringLiteral("img_LOGO"));
  img_LOGO->setPixmap(Logo());
  img_LOGO->setFrameShape(QFrame::Box);
  img_LOGO->setContextMenuPolicy(Qt::NoContextMenu);
  l->addWidget(img_LOGO);
  lb_VERSIONINFO = new QLabel(QStringLiteral("%1 verzió").arg(TAppconfig::Instance().AppFullVersion), this);
  lb_VERSIONINFO->setObjectName(QStringLiteral("lb_VERSIONINFO"));
  lb_VERSIONINFO->setAlignment(Qt::AlignRight);
  QFont bold = lb_VERSIONINFO->font();
  bold.setBold(true);
  lb_VERSIONINFO->setFont(bold);
  l->addWidget(lb_VERSIONINFO);
  lb_COPYRIGHT = new QLabel(zef::common::app::GetAppCopyright(), this);
  lb_COPYRIGHT->setObjectName(QStringLiteral("lb_COPYRIGHT"));
  l->addWidget(lb_COPYRIGHT);
  btn_CLOSE = new QPushButton(QStringLiteral("&Rendben"), this);
  btn_CLOSE->setObjectName(QStringLiteral("btn_CLOSE"));
  btn_CLOSE->setDefault(true);
  l->addWidget(btn_CLOSE, 0, Qt::AlignRight);
  connect(btn_CLOSE, &QPushButton::clicked, this, &QDialog::accept);
  // The dialog takes the size its contents ask for and cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // The class name in the selector keeps the border off the labels and the button.
  setStyleSheet(QStringLiteral("Tfrm_ABOUT { border: 1px solid #808080; }"));
}

void Tfrm_ABOUT::RegisterModule()
{
  zef::zefuiModules().RegisterModule<Tfrm_ABOUT>(QStringLiteral("a_HLP_ABOUT"), -7000, QString(), true);
}

void Tfrm_ABOUT::showEvent(QShowEvent *AEvent)
{
  zef::Tzefui_frm_BASE::showEvent(AEvent);
  // Centred on the main window (its owner), else on the screen.
  const QRect host = parentWidget() ? parentWidget()->window()->frameGeometry()
                                    : (screen() ? screen()->availableGeometry() : QRect());
  // Move takes the top left corner, so half the dialog's size is subtracted: a host centre of
  // (500, 400) and a dialog of 320 by 200, whose own centre is (159, 99), give (341, 301).
  if (host.isValid())
    move(host.center() - rect().center());
}
