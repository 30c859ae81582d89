#pragma once
// Ties the statutory exchanges to the program: the cash-register register's data module,
// list window and editor in the module registry, and the commands of the statutory
// wizards (the form-filler exports among them).
class TStatutoryModules
{
public:
  static void Install();
};
