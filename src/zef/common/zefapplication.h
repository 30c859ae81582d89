#pragma once

#include <QString>
#include <QStringList>

namespace zef {

// Restarting and ending the running program.
class TzefApplication
{
public:
  TzefApplication() = delete;

  // Starts a new instance with `AParams` followed by every parameter of the current
  // command line, then ends this one with exit code 0. The parameters travel as a list,
  // so a value with blanks (a "/DB" profile path) reaches the new instance whole.
  static void Restart();
  static void Restart(const QStringList &AParams);
  // The parameter list Restart hands to the new instance.
  static QStringList RestartArguments(const QStringList &AParams, const QStringList &ACurrentParams);

  // Asks the application to quit and ends the process at once with `AExitCode`; no
  // static destructor or shutdown code runs (settings such code would save stay unsaved).
  [[noreturn]] static void Terminate(int AExitCode);
};

} // namespace zef
