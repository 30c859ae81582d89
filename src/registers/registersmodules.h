#pragma once
// Ties the money registers into the program: the currency cache as the framework's
// currency-format cache, the VAT lists rebuilt after every connect, the background
// exchange-rate download at firm selection, the EU VAT-number check of the common data
// module, and the register windows in the module registry under their action names.
class TRegistersModules
{
public:
  TRegistersModules() = delete;
  // Once, before the shell's modules are made (the program entry's caller).
  static void Install();
  // The windows and data modules in the module registry (also called by Install).
  static void RegisterModules();
  // The document set-up registers' windows and data modules (part of RegisterModules).
  static void RegisterDocSetupModules();
  static void RegisterProductModules();
  // The employees and the older persons register (registersmodules_persons.cpp).
  static void RegisterPersonModules();
};
