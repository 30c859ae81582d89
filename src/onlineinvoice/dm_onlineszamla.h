#pragma once
// The program's one queue data module: the generator class and statement texts of the
// mapping and the agent, the queue view with the validation rows of the current row (only
// firms the user may use), and the agent started and stopped with the main connection on
// a sending workstation.

#include "dm_baseonlineszamla.h"
#include "navonlineszamlaconfig.h"

namespace zef {
class TzefDataSource;
class TzefFiredacQuery;
class TzefTransaction;
} // namespace zef

class Tdm_ONLINESZAMLA : public Tdm_BASEONLINESZAMLA
{
  Q_OBJECT
public:
  static constexpr int RightCode = 900;
  static constexpr int RightManualSend = 16; // rmEdit
  static constexpr int RightDebug = 4;       // rmExecute

  explicit Tdm_ONLINESZAMLA(zef::TzefDatabaseController *AController = nullptr, QObject *AOwner = nullptr);
  ~Tdm_ONLINESZAMLA() override;

  const QString &SzamlaSQL() const { return FSzamlaSQL; }
  const QString &SzamlaTetelSQL() const { return FSzamlaTetelSQL; }
  bool DebugMode() const { return FDebugMode; }
  void SetDebugMode(bool AValue) { FDebugMode = AValue; }

  zef::TzefFiredacQuery *qry_ONLINESZAMLA() const { return FQueue.get(); }
  zef::TzefFiredacQuery *qry_VALIDATIONS() const { return FValidations.get(); }
  zef::TzefDataSource *ds_ONLINESZAMLA = nullptr;
  zef::TzefDataSource *ds_VALIDATIONS = nullptr;

  TInvoiceGeneratorClass GetInvoiceGeneratorClass() const override;
  zef::TzefDataSet *OnlineInvoiceDataSet() const override;

  void OpenViewDataSet();
  void CloseViewDataSet();
  void RefreshData();
  // The "NOTSENDED" condition (rows not accepted and not reported by hand); reopens.
  bool NotSendedActive() const;
  void SetNotSendedActive(bool AValue);

  // Where the agent's connections come from (default: the main connection's settings);
  // the settings read (default: the workstation's).
  TInvoiceAgentConnectionFactory AgentConnectionFactory;
  TNAVOnlineSzamlaConfig *Config = nullptr;

  static Tdm_ONLINESZAMLA *Instance();

protected:
  std::unique_ptr<TCustomInvoiceAgentThread> InternalCreateOnlineInvoiceAgent() override;
  void GetRestParams(TRestParams &ARestParams) override;

private:
  TNAVOnlineSzamlaConfig &Settings() const { return Config ? *Config : TNAVOnlineSzamlaConfig::Instance(); }
  QString FSzamlaSQL, FSzamlaTetelSQL;
  bool FDebugMode = false;
  std::unique_ptr<zef::TzefTransaction> FTrRead;
  std::unique_ptr<zef::TzefFiredacQuery> FQueue, FValidations;
};

extern QObject *dm_ONLINESZAMLA;
