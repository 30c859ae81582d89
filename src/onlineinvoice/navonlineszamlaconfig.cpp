/*
 * Keeps the sender settings in memory and moves them to and from an XML file through the field
 * table registered here. The setters raise the changed flag when a value really differs, while
 * Load and Save clear it. Construction sets just the file name, so stored values arrive with a
 * call to Load.
 */
#include "navonlineszamlaconfig.h"

#include "common/appconfig.h"
#include "common/configstore.h"
#include "zef/common/serializerattr.h"
#include "zef/common/serializerxml.h"

#include <QFileInfo>
#include <algorithm>

ZEF_RTTI_DEFINE_CLASS(TNAVOnlineSzamlaConfig, "common_navconfig")
{
  b.Field("IsApplicationNAVSender", &Self::FIsApplicationNAVSender);
  b.Field("SendTimer", &Self::FSendTimer);
  b.Field("SendUtolagos", &Self::FSendUtolagos);
  b.Field("ServiceURL", &Self::FServiceURL);
  b.Field("CAFile", &Self::FCAFile);
  b.Field("FileName", &Self::FileName).Attr<zef::NonSerialized>();
  b.Field("FChanged", &Self::FChanged).Attr<zef::NonSerialized>();
}

TNAVOnlineSzamlaConfig::TNAVOnlineSzamlaConfig()
{
  FileName = TAppconfig::Instance().UserAppDataDir + QString::fromLatin1(FileBaseName);
}

void TNAVOnlineSzamlaConfig::SetIsApplicationNAVSender(bool AValue)
{
  if (AValue != FIsApplicationNAVSender) {
    FIsApplicationNAVSender = AValue;
    FChanged = true;
  }
}

void TNAVOnlineSzamlaConfig::SetSendTimer(unsigned AValue)
{
  if (AValue != FSendTimer) {
    FSendTimer = AValue;
    FChanged = true;
  }
}

// Clamps on reading and leaves the stored setting as it is: 0 gives 1, 4 stays 4, 45 gives 30.
int TNAVOnlineSzamlaConfig::EffectiveSendTimer() const
{
  return int(std::clamp<unsigned>(FSendTimer, 1, 30));
}

void TNAVOnlineSzamlaConfig::SetSendUtolagos(bool AValue)
{
  if (AValue != FSendUtolagos) {
    FSendUtolagos = AValue;
    FChanged = true;
  }
}

void TNAVOnlineSzamlaConfig::SetTestService(const QString &AURL, const QString &ACAFile)
{
  if (AURL != FServiceURL || ACAFile != FCAFile) {
    FServiceURL = AURL;
    FCAFile = ACAFile;
    FChanged = true;
  }
}

// Another kind of config is ignored. Copying through the setters marks a change if a value
// differs; ServiceURL and CAFile keep this object's values.
void TNAVOnlineSzamlaConfig::Assign(const TCustomConfig &ASourceConfig)
{
  const auto *s = dynamic_cast<const TNAVOnlineSzamlaConfig *>(&ASourceConfig);
  if (!s)
    return;
  SetSendTimer(s->FSendTimer);
  SetIsApplicationNAVSender(s->FIsApplicationNAVSender);
  SetSendUtolagos(s->FSendUtolagos);
}

void TNAVOnlineSzamlaConfig::Load()
{
  if (QFileInfo::exists(FileName))
    zef::XMLDeserializeFromFile(this, FileName);
  // Cleared even when there is no file and the current values stay.
  FChanged = false;
}

void TNAVOnlineSzamlaConfig::Save()
{
  configstore::WriteOwnerOnlyFile(FileName, configstore::ToBytes(this, true, false));
  // Comes after the write, so an exception there leaves the change marked as unsaved.
  FChanged = false;
}

TNAVOnlineSzamlaConfig &TNAVOnlineSzamlaConfig::Instance()
{
  static TNAVOnlineSzamlaConfig config;
  return config;
}
