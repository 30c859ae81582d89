#pragma once
// Ties the bank statements to the program: the recurring bank items register under its
// menu action, the learned-rule store on the program's database, and the statement
// lines' exchange rates from the currency cache and the common data module.

class TBankModules
{
public:
  static void Install();
};
