/*
 * Provides a read-only list of the firm's sites, narrowed to the current site unless NextKozpont
 * was set before construction. Both constructors end in Build, which takes the preset, sets the
 * condition accordingly and creates the data source.
 */
#include "dm_telephely.h"

#include "zef/ui/zefdbedit.h"

QObject *dm_TELEPHELY = nullptr;
bool Tdm_TELEPHELY::NextKozpont = false;

namespace {
QString listSQL()
{
  return QStringLiteral("select t.TELEPHELY_ID, t.CEG_ID, t.KOZPONT, t.MEGNEVEZES from TELEPHELYEK t "
                        "where t.CEG_ID = :CURRENT_CEG_ID order by t.MEGNEVEZES");
}
} // namespace

Tdm_TELEPHELY::Tdm_TELEPHELY(QObject *AOwner)
    : QObject(AOwner),
      FQuery(QStringLiteral("tr_TELEPHELY"), QStringLiteral("uds_TELEPHELY"), listSQL(), QStringLiteral("TELEPHELY_ID"))
{
  Build();
}

Tdm_TELEPHELY::Tdm_TELEPHELY(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_TELEPHELY"), QStringLiteral("uds_TELEPHELY"), listSQL(),
                              QStringLiteral("TELEPHELY_ID"), AController)
{
  Build();
}

Tdm_TELEPHELY::~Tdm_TELEPHELY() = default;

void Tdm_TELEPHELY::Build()
{
  // The preset is copied before it is cleared, so it widens this one list and the next module is
  // narrowed again.
  FKozpont = NextKozpont;
  NextKozpont = false;
  // The condition is active exactly when FKozpont is false.
  FQuery.Query->Conditions().Add(QStringLiteral("CURRENT_TELEPHELY_ID"),
                                 QStringLiteral("t.TELEPHELY_ID = :CURRENT_TELEPHELY_ID"), !FKozpont);
  FQuery.Query->Conditions().GetItemByName(QStringLiteral("CURRENT_TELEPHELY_ID"))->SetDisableAutoControl(true);
  FQuery.Query->ReadOnly = true;
  ds_TELEPHELY = new zef::TzefDataSource(FQuery.Query.get(), this);
  ds_TELEPHELY->setObjectName(QStringLiteral("ds_TELEPHELY"));
}
