/*
 * Gives a view its own parameter set below the main one and reloads the view when something it
 * reads changes. Reload has three triggers: unfolding, an announced change event, and a change of
 * the period or of the main parameters; the last two count only while the view is active. A view
 * that wants the period choice creates the period row in its constructor, and ApplyPeriod then
 * keeps DATUM1 and DATUM2 in step with it.
 */
#include "frame_tiledockbase.h"

#include "common/appconfig.h"
#include "shell/dm_main.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {
// Created on first use, so views may register from static initialisers in any order.
std::map<int, Tframe_TILEDOCKBASE::TFactory> &Registry()
{
  static std::map<int, Tframe_TILEDOCKBASE::TFactory> r;
  return r;
}
} // namespace

// Hears the changes of the view's set, those ApplyPeriod writes included; FApplying stops these
// from coming round again. With a period row the period is recomputed, as the year filter decides
// which periods are possible.
struct Tframe_TILEDOCKBASE::ParamWatch : zef::IZefParamChange
{
  explicit ParamWatch(Tframe_TILEDOCKBASE &AOwner) : Owner(AOwner) {}
  void ParamsChanged(zef::TzefSQLCommonParams *) override
  {
    if (Owner.cb_PERIOD)
      Owner.ApplyPeriod(false);
    else if (Owner.IsActive() && !Owner.FApplying)
      Owner.Reload(); // a view without a period follows the year filter itself
  }
  void ParamsDestroyed(zef::TzefSQLCommonParams *) override {}
  Tframe_TILEDOCKBASE &Owner;
};

Tframe_TILEDOCKBASE::Tframe_TILEDOCKBASE(QWidget *AOwner)
  : QFrame(AOwner), FParams(std::make_unique<zef::TzefSQLCommonParams>()), FWatch(std::make_unique<ParamWatch>(*this))
{
  // Read once, here: setting MainParams later does not reach a view that already exists.
  zef::TzefSQLCommonParams *main = MainParams() ? MainParams() : (dm_MAIN ? &dm_MAIN->cp_MAIN() : nullptr);
  FParams->SetMasterParams(main);
  // ApplyPeriod looks both up by name and uses the result untested, so they must exist from the
  // start.
  FParams->Parameters().Add(QStringLiteral("DATUM1"), zef::Variant::Null());
  FParams->Parameters().Add(QStringLiteral("DATUM2"), zef::Variant::Null());
  // Told through the view's own set, which hears its master's changes: the main set may
  // go first at the program's end without leaving this view a dangling registration.
  FParams->AddNotifyObject(FWatch.get());
  FRefresh = std::make_unique<zef::TZefDBRefreshClient>(dm_MAIN ? &dm_MAIN->rm_MAIN() : nullptr);
  FRefresh->SetSuspended(true);
}

Tframe_TILEDOCKBASE::~Tframe_TILEDOCKBASE()
{
  // The watch is destroyed before the parameters, as members go in reverse order, so it must be
  // taken off their list first.
  FParams->RemoveNotifyObject(FWatch.get());
}

zef::TzefDatabaseController *&Tframe_TILEDOCKBASE::Controller()
{
  static zef::TzefDatabaseController *c = nullptr;
  return c;
}

zef::TzefSQLCommonParams *&Tframe_TILEDOCKBASE::MainParams()
{
  static zef::TzefSQLCommonParams *p = nullptr;
  return p;
}

std::function<int()> &Tframe_TILEDOCKBASE::CurrentYear()
{
  static std::function<int()> f = [] { return TAppconfig::Instance().CurrentAppYear; };
  return f;
}

std::function<void(const QString &)> &Tframe_TILEDOCKBASE::ShowMessage()
{
  static std::function<void(const QString &)> f;
  return f;
}

TDashBoardData Tframe_TILEDOCKBASE::Data() const
{
  // Chosen at each call, so a controller set later serves the next query.
  zef::TzefDatabaseController *c = Controller() ? Controller() : (dm_MAIN ? &dm_MAIN->fdc_MAIN() : nullptr);
  if (!c)
    ZEF_RAISE(EORVENAException, QStringLiteral("Nincs adatbázis kapcsolat!"));
  return TDashBoardData(*c, *FParams);
}

void Tframe_TILEDOCKBASE::RegisterDetailControlClass(int ACode, TFactory AFactory)
{
  Registry()[ACode] = std::move(AFactory);
}

Tframe_TILEDOCKBASE::TFactory Tframe_TILEDOCKBASE::GetDetailControlClass(int ACode)
{
  // Searched with find, because the index operator would add an empty entry for an unknown code.
  const auto it = Registry().find(ACode);
  return it == Registry().end() ? TFactory() : it->second;
}

void Tframe_TILEDOCKBASE::Activate()
{
  FActive = true;
  FRefresh->SetSuspended(false);
  // Reloads on every unfolding, since changes announced while folded were not followed.
  Reload();
}

void Tframe_TILEDOCKBASE::Deactivate()
{
  FActive = false;
  FRefresh->SetSuspended(true);
}

void Tframe_TILEDOCKBASE::ListenTo(const QString &AEventName)
{
  zef::TzefRefreshCollectionItem &item = FRefresh->RefreshCollection().Add();
  item.EventName = AEventName;
  item.OnRefresh = [this](zef::TzefRefreshCollectionItem &) {
    if (FActive)
      Reload();
  };
  // Without the main data module's hub (a view on a connection of its own) nothing is
  // announced, so there is nothing to listen to.
  if (FRefresh->Manager(false))
    FRefresh->RegisterEvents();
}

QWidget *Tframe_TILEDOCKBASE::CreatePeriodRow(QWidget *AParent)
{
  auto *row = new QWidget(AParent);
  auto *l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new QLabel(QStringLiteral("Időszak:"), row));
  cb_PERIOD = new QComboBox(row);
  cb_PERIOD->setObjectName(QStringLiteral("cb_PERIOD"));
  cb_PERIOD->addItems(TDashBoardPeriod::Items());
  l->addWidget(cb_PERIOD);
  l->addSpacing(16);
  l->addWidget(new QLabel(QStringLiteral("Vizsgált év(ek):"), row));
  lb_YEARS = new QLabel(row);
  lb_YEARS->setObjectName(QStringLiteral("lb_YEARS"));
  QFont bold = lb_YEARS->font();
  bold.setBold(true);
  lb_YEARS->setFont(bold);
  l->addWidget(lb_YEARS);
  l->addStretch(1);
  connect(cb_PERIOD, &QComboBox::activated, this, [this](int) { ApplyPeriod(true); });
  // Comes after lb_YEARS is made, because ApplyPeriod writes the years into it.
  ApplyPeriod(false);
  return row;
}

bool Tframe_TILEDOCKBASE::ConditionActive(const char *AName) const
{
  // Starts above the view's own set; the nearest set that has the parameter decides, even if its
  // condition is off.
  for (zef::TzefSQLCommonParams *p = FParams->MasterParams(); p; p = p->MasterParams())
    if (const zef::TzefSQLParam *param = p->Parameters().GetitemByname(QString::fromLatin1(AName)))
      return param->ConditionActive();
  return false;
}

void Tframe_TILEDOCKBASE::ApplyPeriod(bool AUserChoice)
{
  if (FApplying || !cb_PERIOD)
    return;
  // Each SetValue below notifies the watch, which calls back here. The flag ends that at once, so
  // the view reloads a single time, after both dates are set.
  FApplying = true;
  const TDashBoardPeriod period = TDashBoardPeriod::Compute(cb_PERIOD->currentIndex(), CurrentYear()(),
                                                           ConditionActive("CURRENT_YEAR"), ConditionActive("CURRENTANDPREV_YEAR"));
  // The choice returns to the first item in any case, but the message is for the user's own choice
  // only, and needs a ShowMessage function to be set.
  if (period.FellBack) {
    if (AUserChoice && ShowMessage())
      ShowMessage()(dashboard::SingleYearOnlyMessage());
    cb_PERIOD->setCurrentIndex(0);
  }
  FParams->Parameters().GetitemByname(QStringLiteral("DATUM1"))->SetValue(zef::TDateTime::FromQDate(period.From));
  FParams->Parameters().GetitemByname(QStringLiteral("DATUM2"))->SetValue(zef::TDateTime::FromQDate(period.To));
  lb_YEARS->setText(period.Label);
  FApplying = false;
  if (FActive)
    Reload();
}
