#pragma once
// What the crash reporter is told for sending reports to the maker's issue tracker.
// The tracker's address, account and assignee are installation settings (the
// "CRASHREPORT" section of "orvena.ini"; the password in the scrambled hex form);
// the screenshot and proxy settings come from the installation's MantisConfig.
#include <QString>

struct TCrashReportTrackerSettings
{
  QString Server;   // host name of the issue tracker
  int Port = 80;
  QString User;
  QString Password; // plain, in memory only
  QString Assignee;

  // Reads the section "CRASHREPORT" (TrackerServer, TrackerPort, TrackerUser,
  // TrackerPassword as scrambled hex, TrackerAssignee); a missing file or key keeps
  // the defaults (empty: reports are not sent).
  static TCrashReportTrackerSettings Load(const QString &AIniFile);
};

struct TCrashReportSettings
{
  bool ShowDetailsButton = true;
  bool SendReportChecked = false;
  bool SendByEmail = true;
  QString WebSendMethod;
  QString WebServer;
  int WebPort = 80;
  QString WebUser, WebPassword;
  QString TrackerUser, TrackerPassword;
  QString TrackerAssignee;
  QString TrackerProject;
  QString TrackerCategory;
  bool AttachScreenshot = false;
  bool AttachScreenshotChecked = false;
  bool ProxyActive = false;
  QString ProxyServer, ProxyUser, ProxyPassword;
  int ProxyPort = 0;
  bool Configured = false; // SetupEurekaLog has run

  static constexpr const char *kReporterName = "Orvena hibajelentő";
  static constexpr const char *kProject = "RazozoRIV";
  static constexpr const char *kMantisSender = "TELTrackerMantisSender";

  // The process-wide settings the crash reporter reads.
  static TCrashReportSettings &Instance();
};
