#include "dm_orszag.h"

#include "registers/simpleregister.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_ORSZAG = nullptr;

namespace {
const char *const kSelect = "select ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, ALLAMPOLGARSAG, EU from ORSZAGOK order by MEGNEVEZES";
}

Tdm_ORSZAG::Tdm_ORSZAG(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_ORSZAG"), QStringLiteral("uds_ORSZAG"), QString::fromUtf8(kSelect),
                              QStringLiteral("ORSZAG_ID"))
{
  Build();
}

Tdm_ORSZAG::Tdm_ORSZAG(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_ORSZAG"), QStringLiteral("uds_ORSZAG"), QString::fromUtf8(kSelect),
                              QStringLiteral("ORSZAG_ID"), AController)
{
  Build();
}

Tdm_ORSZAG::~Tdm_ORSZAG()
{
  if (dm_ORSZAG == this)
    dm_ORSZAG = nullptr;
}

bool Tdm_ORSZAG::EditEnabled(const Variant &AOrszagID)
{
  return AOrszagID.IsNull() || AOrszagID.IsEmpty() || AOrszagID.AsInteger() != ProtectedID;
}

void Tdm_ORSZAG::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  SetupSimpleRegister(q, {QStringLiteral("ORSZAGOK"), {QStringLiteral("ORSZAG_ID"), QStringLiteral("ORSZAG_KOD"), QStringLiteral("MEGNEVEZES"), QStringLiteral("ALLAMPOLGARSAG"), QStringLiteral("EU")}, {QStringLiteral("ORSZAG_ID")},
                          QStringLiteral("GEN_ORSZAG_ID"), false});
  const auto refuse = [](zef::TzefDataSet &ADS) {
    if (!EditEnabled(ADS.FieldByName(QStringLiteral("ORSZAG_ID")).Value()))
      ZEF_RAISE(EORVENAException, QStringLiteral("Ez az ország nem módosítható és nem törölhető!"));
  };
  q.BeforeEdit = refuse;
  q.BeforeDelete = refuse;
  ds_ORSZAG = new zef::TzefDataSource(&q, this);
  ds_ORSZAG->setObjectName(QStringLiteral("ds_ORSZAG"));
  if (!dm_ORSZAG)
    dm_ORSZAG = this;
}
