#pragma once

// The program's crash reporter: an exception that no code handled, a call of
// std::terminate and a fatal signal each leave a report file with what happened and the
// call stack, and (except for a signal) the user is told where the report is.
//
// The stack of an exception is the one at the throw: every throw of the process is
// recorded cheaply (frame addresses only) per thread, and only a report turns them into
// names. The file and line come from ZEF_RAISE.

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

using TCrashReportFields = QList<QPair<QString, QString>>;

struct TCrashReport
{
  enum class TKind { Exception, Terminate, Signal };
  TKind Kind = TKind::Exception;
  QDateTime Time;
  QString ExceptionClass;
  QString Message;
  QString SourceFile; // where ZEF_RAISE raised it; empty for other exceptions
  int SourceLine = 0;
  QStringList ThrowStack;   // at the throw
  QStringList HandlerStack; // where the reporter was reached
  TCrashReportFields CustomData; // "State" and what else the program adds
  TCrashReportFields WebFields;  // "E-mail"
};

class TCrashReporter
{
public:
  static TCrashReporter &Instance();

  // Takes over the framework's unhandled-exception handler, std::terminate and the fatal
  // signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT). Idempotent.
  void Install();
  // Gives them back.
  void Uninstall();
  bool Installed() const { return FInstalled; }

  // Where reports go; default the user's data folder, subfolder "CrashReports".
  QString ReportFolder() const;
  void SetReportFolder(const QString &AFolder);
  // A picture of the active window beside the report (the installation's setting).
  bool SendScreenShot = false;

  // The exception filter of the main data module: true means it dealt with the exception
  // itself (a plain message) and no report is made.
  std::function<bool(std::exception_ptr AException)> OnExceptionNotify;
  // Values the program adds to every report; by default "State" (StateText).
  std::function<void(TCrashReportFields &AData)> OnCustomData;
  // The database summary line of the main data module, carried in "State".
  std::function<QString()> OnDbGensInfo;
  // "ProcessMemory " + the working set + CR LF + the database summary line; the memory
  // part stays empty when it cannot be read.
  QString StateText() const;
  // The fields of the issue-tracker form ("E-mail").
  std::function<void(TCrashReportFields &AFields)> OnCustomWebFields;
  // Tells the user; default the framework's error message box.
  std::function<void(const TCrashReport &AReport, const QString &AFileName)> OnShowReport;

  // The whole path for one exception: filter, report file, message. Returns the report
  // file's name, empty when the filter handled the exception or nothing could be written.
  QString HandleException(std::exception_ptr AException);
  // The report of an exception (its class, text, source and stacks) with the custom data.
  TCrashReport BuildReport(std::exception_ptr AException, TCrashReport::TKind AKind);
  TCrashReport BuildReport(std::exception_ptr AException, TCrashReport::TKind AKind, const QStringList &AThrowStack);
  // Writes the report (owner-only, UTF-8) and returns the file name; empty on failure.
  QString WriteReport(const TCrashReport &AReport);
  static QString FormatReport(const TCrashReport &AReport);

  // The symbolised stack of the caller, without the innermost ASkip frames.
  static QStringList CurrentStack(int ASkip = 0);
  // The stack of the last exception this thread threw.
  static QStringList LastThrowStack();
  // The text of the message box that reports a crash.
  static QString DialogText(const TCrashReport &AReport, const QString &AFileName);

private:
  TCrashReporter() = default;
  void PrepareSignalReport();

  bool FInstalled = false;
  QString FReportFolder;
};
