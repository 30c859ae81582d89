#pragma once

// Ties reporting into the program: the report objects' "ITP:" translations through the
// language file, the report service module (the preview's exports, the scripts' mail
// parameters) made with the program's modules, and the commands through which the main
// window and the registers open reports (the window has checked the execute right before
// it runs them); a firm change empties the remembered parameter values.
class TReportsModules
{
public:
  TReportsModules() = delete;
  // Once, before the shell's modules are made (the program entry's caller).
  static void Install();
  // The module windows of reporting in the module registry (Install runs it once).
  static void RegisterModules();
};
