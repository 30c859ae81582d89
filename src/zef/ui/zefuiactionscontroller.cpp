/*
 * Keeps a list of actions with their handlers and, when one is triggered, looks up its handler by
 * the action's address and runs it.
 */
#include "zefuiactionscontroller.h"

namespace zef {

TzefuiActionsController::TzefuiActionsController(QObject *AOwner) : QObject(AOwner) {}

TzefuiActionsController::~TzefuiActionsController()
{
  // Cut by hand, because the handlers read FItems, which is destroyed before the QObject base
  // would drop the connections.
  for (auto &r : FItems)
    QObject::disconnect(r.Link);
}

void TzefuiActionsController::RegisterAction(QAction *AAction, TzefuiActionNotification ANotification)
{
  if (!AAction)
    return;
  TRegistration r;
  r.Action = AAction;
  r.Notification = std::move(ANotification);
  r.Link = connect(AAction, &QAction::triggered, this, [this, AAction] { ActionExecute(AAction); });
  FItems.push_back(std::move(r));
}

bool TzefuiActionsController::IsRegistered(const QAction *AAction) const
{
  for (const auto &r : FItems)
    if (r.Action == AAction)
      return true;
  return false;
}

void TzefuiActionsController::ActionExecute(QAction *ASender)
{
  for (const auto &r : FItems)
    if (r.Action == ASender) {
      if (r.Notification)
        r.Notification(ASender);
      return;
    }
}

} // namespace zef
