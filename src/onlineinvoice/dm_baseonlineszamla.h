#pragma once
// The queue operations other subsystems call: whether this workstation's sending agent
// runs (and starting and stopping it), send now, an invoice marked as reported by hand,
// whether every queued invoice is finished, a taxpayer query and a credentials test
// against the service. Descendants give the generator class, the queue view and the
// agent itself.

#include "invoiceagent.h"
#include "restparams.h"

#include "zef/common/variant.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace zef {
class TzefDatabaseController;
class TzefDataSet;
class TzefFiredacQuery;
} // namespace zef
class TNOITaxpayerDataType;

class Tdm_BASEONLINESZAMLA : public QObject
{
  Q_OBJECT
public:
  // AController null: the main connection.
  explicit Tdm_BASEONLINESZAMLA(zef::TzefDatabaseController *AController = nullptr, QObject *AOwner = nullptr);
  ~Tdm_BASEONLINESZAMLA() override;

  bool InvoiceAgentActive() const { return FInvoiceAgentThread != nullptr; }
  void SetInvoiceAgentActive(bool AValue);
  void StartInvoiceAgent();
  // Waits for a running pass to end, then ends the agent.
  void StopInvoiceAgent();
  TCustomInvoiceAgentThread *Agent() const { return FInvoiceAgentThread.get(); }

  // True when a pass was started; false without an agent or while a pass runs.
  bool SendNow();
  // The queue row as reported by hand (status 6, the database's time); the view refreshed.
  void ManualSend(const zef::Variant &ANAVOnlineInvoiceID);
  // No queue row of any firm is unfinished (the database's error reaches the caller).
  bool IsAllInvoiceDoneOrManulSend();
  // The taxpayer of a tax number with the current firm's credentials; false with the
  // reason in AErrorLog ("Nem létező adószám!", the service's messages or the log).
  bool GetTaxNumberInfo(const QString &ATaxNumber, std::shared_ptr<TNOITaxpayerDataType> &ATaxPayer,
                        QString &AErrorLog);
  // Whether the service accepts these credentials (a token exchange); never raises.
  bool TestNAVRegistration(const TRestParams &ARestParams, QString &AErrorLog);

  const QString &ProcessItemsSQL() const { return FProcessItemsSQL; }
  const QString &ProcessItemSQL() const { return FProcessItemSQL; }
  const QString &RestParamsSQL() const { return FRestParamsSQL; }
  zef::TzefDatabaseController *Controller() const { return FController; }

  // The agent's last pass error (empty when it went well), told in this module's thread.
  std::function<void(const QString &ALastError)> OnAgentStateChanged;
  QString AgentLastError() const { return FAgentLastError; }

  virtual TInvoiceGeneratorClass GetInvoiceGeneratorClass() const = 0;
  virtual zef::TzefDataSet *OnlineInvoiceDataSet() const = 0;
  virtual void RefreshOnlineInvoiceDataSet();

protected:
  virtual std::unique_ptr<TCustomInvoiceAgentThread> InternalCreateOnlineInvoiceAgent() = 0;
  virtual void GetRestParams(TRestParams &ARestParams) = 0;
  void LogCommunication(TNOIRestLogType AType, const QString &AText);

  zef::TzefDatabaseController *FController;
  QString FProcessItemSQL, FRestParamsSQL, FProcessItemsSQL;
  QString FExceptionLog;

private:
  std::unique_ptr<TCustomInvoiceAgentThread> FInvoiceAgentThread;
  QString FAgentLastError;
};
