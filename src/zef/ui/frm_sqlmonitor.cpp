/*
 * Opens a window around one SQL trace frame and keeps a Firebird connection's tracing flag on from
 * construction to destruction.
 */
#include "frm_sqlmonitor.h"

#include "zef/database/zeffirebirdcontroller.h"

#include <QVBoxLayout>

namespace zef {

Tfrm_SQLMONITOR::Tfrm_SQLMONITOR(QWidget *parent, TzefFirebirdController *AController) : QWidget(parent)
{
  setObjectName(QStringLiteral("frm_SQLMONITOR"));
  setWindowTitle(QStringLiteral("SQL Monitor"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FFrame = new Tframe_SQLMONITOR(this);
  layout->addWidget(FFrame);
  FController = AController ? AController
                            : dynamic_cast<TzefFirebirdController *>(TZefDBControllers::Instance().MainController());
  if (FController)
    FController->Connection().Tracing = true;
  resize(800, 500);
}

Tfrm_SQLMONITOR::~Tfrm_SQLMONITOR()
{
  // The window does not own the controller, which has to outlive it because the connection is used
  // again here.
  if (FController)
    FController->Connection().Tracing = false;
}

} // namespace zef
