#pragma once
// Ties the internal postings to the program: the invoice and petty-cash posting wizards
// and the ledger to petty-cash transfer as the main window's commands
// "Tfrm_FeladasSzamla", "Tfrm_FeladasHaziPenztar" and "Tfrm_FOKONYVHPFELADAS".
class TPostingModules
{
public:
  static void Install();
};
