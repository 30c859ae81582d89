#pragma once

// Ties reporting into the program: the main window's report commands open their reports
// through the report manager (the window has checked the execute right before it runs
// them), and a firm change empties the remembered parameter values.
class TReportsModules
{
public:
  TReportsModules() = delete;
  // Once, before the shell's modules are made (the program entry's caller).
  static void Install();
};
