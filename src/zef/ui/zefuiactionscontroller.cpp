#include "zefuiactionscontroller.h"

#include <QAction>
#include <algorithm>

namespace zef {

namespace {
// The action's current execution handler: the controller that registered it last.
constexpr const char *ControllerProperty = "zefActionsController";
} // namespace

TzefuiActionsController::TzefuiActionsController(QObject *AOwner) : QObject(AOwner) {}

TzefuiActionsController::~TzefuiActionsController()
{
  for (const Registration &r : FRegistrations)
    if (r.Action && r.Action->property(ControllerProperty).value<QObject *>() == this)
      r.Action->setProperty(ControllerProperty, QVariant());
}

void TzefuiActionsController::RegisterAction(QAction *AAction, TzefuiActionNotification ANotification)
{
  if (!AAction)
    return;
  const bool known = IsRegistered(AAction);
  FRegistrations.push_back({AAction, std::move(ANotification)});
  AAction->setProperty(ControllerProperty, QVariant::fromValue<QObject *>(this));
  if (!known)
    connect(AAction, &QAction::triggered, this, [this, AAction] {
      if (AAction->property(ControllerProperty).value<QObject *>() == this)
        ActionExecute(AAction);
    });
}

bool TzefuiActionsController::IsRegistered(const QAction *AAction) const
{
  return std::any_of(FRegistrations.begin(), FRegistrations.end(),
                     [AAction](const Registration &r) { return r.Action == AAction; });
}

void TzefuiActionsController::ActionExecute(QAction *ASender)
{
  for (const Registration &r : FRegistrations)
    if (r.Action && r.Action == ASender) {
      // The routine may register more actions; call a copy.
      const TzefuiActionNotification n = r.Notification;
      if (n)
        n(r.Action);
      return;
    }
}

} // namespace zef
