#pragma once

#include <functional>
#include <memory>
#include <vector>

class Tdm_MAIN;
class Tdm_DataCommon;
class Tdm_Skins;

// The shell's data modules, created in the program's order (main, common, skins) and tied
// together: the schema check runs the upgrade dialogs, crash reports carry the database
// summary and pass the database-error filter, the login units use the main module's
// statements, a chosen firm initialises the common module, and the business year reloads
// from the common module's list; the shell's windows (users register, firm selection)
// are registered in the module registry. The program entry owns one; tests can make their own.
class TShellModules
{
public:
  TShellModules();
  ~TShellModules();
  TShellModules(const TShellModules &) = delete;
  TShellModules &operator=(const TShellModules &) = delete;

  Tdm_MAIN &Main() const { return *FMain; }
  Tdm_DataCommon &DataCommon() const { return *FDataCommon; }
  Tdm_Skins &Skins() const { return *FSkins; }

  // Later subsystems tie themselves to the modules through installers added before the
  // modules are made; each runs at the end of construction and returns what undoes its
  // ties (run first at destruction, in reverse order).
  using TInstaller = std::function<std::function<void()>(TShellModules &)>;
  static void AddInstaller(TInstaller AInstaller);

private:
  std::unique_ptr<Tdm_MAIN> FMain;
  std::unique_ptr<Tdm_DataCommon> FDataCommon;
  std::unique_ptr<Tdm_Skins> FSkins;
  std::vector<std::function<void()>> FUninstallers;
  static std::vector<TInstaller> &Installers();
};
