#pragma once

// Routes the execution of actions to registered notifications: list windows register their
// segments' standard actions and their grid actions here, so one shared handler runs them.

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

  // Ignored for no action; otherwise the action's execution runs ActionExecute.
  void RegisterAction(QAction *AAction, TzefuiActionNotification ANotification);
  int Count() const { return int(FItems.size()); }
  bool IsRegistered(const QAction *AAction) const;

  // Runs the notification of the first registration of the action.
  virtual void ActionExecute(QAction *ASender);

private:
  struct TRegistration
  {
    QPointer<QAction> Action;
    TzefuiActionNotification Notification;
    QMetaObject::Connection Link;
  };
  std::vector<TRegistration> FItems;
};

} // namespace zef
