#pragma once
// Ties stock management into the program: its data modules in the module registry.
class TStockModules
{
public:
  TStockModules() = delete;
  // Once, before the shell's modules are made (the program entry's caller).
  static void Install();
};
