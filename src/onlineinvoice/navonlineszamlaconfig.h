#pragma once
// This workstation's online-invoice sender settings, in "orvenaonlineszamla.cfg" of the
// application-data folder: whether it runs the sending agent, the agent's interval and
// whether invoices recorded afterwards are reported too. ServiceURL and CAFile, when
// given, point this workstation at a test service (its base address and the roots its
// certificate is checked against); they are never needed for the real service.

#include "common/customconfig.h"

#include <QString>

class TNAVOnlineSzamlaConfig : public TCustomConfig
{
  ZEF_RTTI_CLASS(TNAVOnlineSzamlaConfig, TCustomConfig)
public:
  static constexpr const char *FileBaseName = "orvenaonlineszamla.cfg";

  TNAVOnlineSzamlaConfig();

  bool IsApplicationNAVSender() const { return FIsApplicationNAVSender; }
  void SetIsApplicationNAVSender(bool AValue);
  unsigned SendTimer() const { return FSendTimer; }
  void SetSendTimer(unsigned AValue);
  // The interval the agent uses: the setting kept between 1 and 30 minutes.
  int EffectiveSendTimer() const;
  bool SendUtolagos() const { return FSendUtolagos; }
  void SetSendUtolagos(bool AValue);
  const QString &ServiceURL() const { return FServiceURL; }
  const QString &CAFile() const { return FCAFile; }
  void SetTestService(const QString &AURL, const QString &ACAFile);
  bool Changed() const { return FChanged; }

  void Assign(const TCustomConfig &ASourceConfig) override;
  // A missing file leaves the defaults; a file that cannot be read raises.
  void Load() override;
  void Save() override;

  QString FileName;

  static TNAVOnlineSzamlaConfig &Instance();

private:
  bool FIsApplicationNAVSender = true;
  unsigned FSendTimer = 4;
  bool FSendUtolagos = false;
  QString FServiceURL;
  QString FCAFile;
  bool FChanged = false;
};
