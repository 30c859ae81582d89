#pragma once

// Ties the report subsystem into the program: the report objects' "ITP:" translations
// through the language file, and the report service module (the preview's exports, the
// scripts' mail parameters) made with the program's modules.

class TReportsModule
{
public:
  TReportsModule() = delete;
  // Once, before the shell's modules are made (the program entry's caller).
  static void Install();
};
