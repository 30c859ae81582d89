/*
 * Connects the start pages to the rest of the program. Install() registers the window modules and
 * the dashboard's detail views at once, and leaves an installer that connects the calendar data,
 * its refreshing and the reminders when the shell's modules are there. The installer returns a
 * function that undoes those connections, which must run while the main data module still exists.
 */
#include "startpagesmodules.h"

#include "dm_calendar.h"
#include "frame_dbr_ertekesites.h"
#include "frame_dbr_loginlog.h"
#include "frame_dbr_penzugy.h"
#include "frm_about.h"
#include "frm_dashboard.h"
#include "frm_reminders.h"
#include "frm_usercalendar.h"
#include "frm_versionchangeread.h"
#include "frm_versionhistory.h"

#include "common/appconfig.h"
#include "shell/dm_main.h"
#include "shell/mainwindowhooks.h"
#include "shell/shellmodules.h"
#include "zef/database/zefdbrefreshclient.h"
#include "zef/ui/zefschedulertexts.h"

#include <memory>

// A second call returns at once, so the installer is not added twice.
void TStartPagesModules::Install()
{
  static bool done = false;
  if (done)
    return;
  done = true;
  zef::ApplySchedulerTexts();
  Tframe_TILEDOCKBASE::RegisterDetailControlClass(1, [](QWidget *AOwner) { return new Tframe_DBR_PENZUGY(AOwner); });
  Tframe_TILEDOCKBASE::RegisterDetailControlClass(2, [](QWidget *AOwner) { return new Tframe_DBR_ERTEKESITES(AOwner); });
  Tframe_TILEDOCKBASE::RegisterDetailControlClass(4, [](QWidget *AOwner) { return new Tframe_DBR_LOGINLOG(AOwner); });
  Tfrm_DASHBOARD::RegisterModule();
  Tfrm_USERCALENDAR::RegisterModule();
  Tfrm_VERSIONHISTORY::RegisterModule();
  Tfrm_VersionChangeRead::RegisterModule();
  Tfrm_ABOUT::RegisterModule();
  MainWindowHooks().SetVersionHistoryStartup = [] { Tfrm_VERSIONHISTORY::SetStartupRequest(); };

  // The calendar reads through the main connection, for the user logged in, and refreshes
  // on "NAPTARAK" from any workstation.
  TShellModules::AddInstaller([](TShellModules &AModules) -> std::function<void()> {
    Tdm_MAIN &main = AModules.Main();
    Tdm_CALENDAR &calendar = dm_CALENDAR();
    calendar.Controller = &main.fdc_MAIN();
    // Asks for the user at each call instead of storing the id, so a later login is followed.
    calendar.CurrentUserID = [] { return TAppconfig::Instance().CurrentUserID; };
    // Holds a reference to main, as does the refresh client; the function returned below therefore
    // clears SendEvent and releases the client.
    calendar.SendEvent = [&main](const QString &AEvent) { main.SendEvent(AEvent); };
    auto refresh = std::make_shared<zef::TZefDBRefreshClient>(&main.rm_MAIN());
    zef::TzefRefreshCollectionItem &item = refresh->RefreshCollection().Add();
    // Name and handler are set before RegisterEvents(). The handler reads again only if the
    // calendar is already active, so an event from elsewhere does not open an unused one.
    item.EventName = QStringLiteral("NAPTARAK");
    item.OnRefresh = [](zef::TzefRefreshCollectionItem &) {
      if (dm_CALENDAR().Active())
        dm_CALENDAR().Open();
    };
    refresh->RegisterEvents();
    // The reminders fall due whether or not the calendar window is open.
    auto reminders = std::make_shared<TCalendarReminderWatch>();
    // The instance is a plain pointer; the object itself is kept alive by the shared pointer
    // captured in the function returned below.
    TCalendarReminderWatch::SetInstance(reminders.get());
    main.OnOpenCalendar = [] {
      dm_CALENDAR().Open();
      if (TCalendarReminderWatch *watch = TCalendarReminderWatch::Instance())
        watch->Check();
    };
    // The captured shared pointers own the refresh client and the reminder watch for as long as
    // this function exists; they are shared because std::function needs a copyable callable. The
    // open callback goes first, then the two objects, and the calendar's links to the main module
    // last.
    return [refresh, reminders, &main]() mutable {
      main.OnOpenCalendar = {};
      reminders.reset();
      refresh.reset();
      Tdm_CALENDAR &c = dm_CALENDAR();
      c.Controller = nullptr;
      c.SendEvent = {};
    };
  });
}
