#pragma once

// The base of the dashboard's information views: a frame that works only while its tile
// is unfolded (Activate / Deactivate), a registry of the view classes by tile code, and
// the period choice that the finance and sales views share.

#include "dashboardperiod.h"
#include "dashboardqueries.h"

#include "zef/database/zefdbrefreshclient.h"
#include "zef/database/zefsqlcommonparams.h"

#include <QFrame>
#include <functional>
#include <map>
#include <memory>

class QComboBox;
class QLabel;
class QHBoxLayout;

class Tframe_TILEDOCKBASE : public QFrame
{
  Q_OBJECT
public:
  using TFactory = std::function<Tframe_TILEDOCKBASE *(QWidget *AOwner)>;
  explicit Tframe_TILEDOCKBASE(QWidget *AOwner = nullptr);
  ~Tframe_TILEDOCKBASE() override;

  virtual void Activate();
  virtual void Deactivate();
  bool IsActive() const { return FActive; }

  static void RegisterDetailControlClass(int ACode, TFactory AFactory);
  // Null when the code has no view.
  static TFactory GetDetailControlClass(int ACode);

  // The connection and the main common parameters the views read through; the main data
  // module's when they are not set (tests set their own).
  static zef::TzefDatabaseController *&Controller();
  static zef::TzefSQLCommonParams *&MainParams();
  // The program's current year for the periods; the application configuration's unless set.
  static std::function<int()> &CurrentYear();
  // Messages of the views (tests record them).
  static std::function<void(const QString &)> &ShowMessage();

  zef::TzefSQLCommonParams &Params() { return *FParams; }
  TDashBoardData Data() const;

protected:
  // Refreshes the view's data sets (on opening and on a change event).
  virtual void Reload() = 0;
  // A listener of a change event while unfolded.
  void ListenTo(const QString &AEventName);
  // The period row ("Időszak:", "Vizsgált év(ek):"); the view reloads when it changes.
  QWidget *CreatePeriodRow(QWidget *AParent);
  void ApplyPeriod(bool AUserChoice);
  // Whether a common parameter's condition is switched on (the year filter's
  // "CURRENT_YEAR" and "CURRENTANDPREV_YEAR"), asked of the main parameters.
  bool ConditionActive(const char *AName) const;
  QComboBox *cb_PERIOD = nullptr;
  QLabel *lb_YEARS = nullptr;

private:
  struct ParamWatch;
  std::unique_ptr<zef::TzefSQLCommonParams> FParams;
  std::unique_ptr<ParamWatch> FWatch;
  std::unique_ptr<zef::TZefDBRefreshClient> FRefresh;
  bool FActive = false;
  bool FApplying = false;
};
