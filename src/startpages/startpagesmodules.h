#pragma once
// Ties the start pages into the program: the dashboard with its information views, the
// user calendar, the version history, the version-change notices and the about box, in
// the module registry under the main window's action names.
class TStartPagesModules
{
public:
  TStartPagesModules() = delete;
  // Once, before the shell's modules are made (the program entry's caller).
  static void Install();
};
