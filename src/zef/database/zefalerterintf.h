#pragma once

#include <QString>
#include <memory>

namespace zef {

// A receiver of named database alerts (list windows' data segments implement it).
// {56D0B523-8014-4E90-AB5D-BBF380EF19A1}
class IzefAlerterObject
{
public:
  virtual ~IzefAlerterObject() = default;
  virtual void FreeNotifyer() = 0;                // the alert source is going away
  virtual void OnAlert(const QString &AName) = 0; // an alert of that name arrived
};

// An installed source of database alerts: receivers register their names with it and
// tell it before and after they send an alert themselves.
class IzefDBAlerter
{
public:
  virtual ~IzefDBAlerter() = default;
  virtual void RegisterAlert(const QString &AName, IzefAlerterObject *AReceiver) = 0;
  virtual void UnRegisterAlert(const QString &AName, IzefAlerterObject *AReceiver) = 0;
  virtual void BeforeSendAlert(const QString &AName) = 0;
  virtual void AfterSendAlert(const QString &AName) = 0;
};

// The process's alerter. Nothing installs one, so database alerts stay inactive and the
// change events carry every change notification.
inline std::shared_ptr<IzefDBAlerter> &DBAlerter()
{
  static std::shared_ptr<IzefDBAlerter> alerter;
  return alerter;
}

} // namespace zef
