#pragma once
// Ties the open-item windows to the program: the cash settlement and the two
// exchange-difference windows in the module registry (the main window's actions open
// them by name).
class TOpenItemsModules
{
public:
  static void Install();
};
