#pragma once

// Routes the execution of a window's actions to registered notification routines: each
// registered action runs the controller's one handler, which finds the action's
// registration and calls its routine. List windows keep their segments' standard actions
// and their grid actions this way; a derived controller may do more after each run.

#include <QAction>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

namespace zef {

using TzefuiActionNotification = std::function<void(QAction *AAction)>;

class TzefuiActionsController : public QObject
{
  Q_OBJECT
public:
  explicit TzefuiActionsController(QObject *AOwner = nullptr);
  ~TzefuiActionsController() override;

  // No action: ignored. Otherwise a registration is added and the action's execution
  // handler becomes this controller's (an action belongs to the controller that
  // registered it last, as an assigned execute handler would).
  void RegisterAction(QAction *AAction, TzefuiActionNotification ANotification);
  // The first registration of the executed action calls its routine with the action.
  virtual void ActionExecute(QAction *ASender);

  int Count() const { return int(FRegistrations.size()); }
  bool IsRegistered(const QAction *AAction) const;
  QObject *Owner() const { return parent(); }

private:
  struct Registration
  {
    QPointer<QAction> Action;
    TzefuiActionNotification Notification;
  };
  std::vector<Registration> FRegistrations;
};

} // namespace zef
