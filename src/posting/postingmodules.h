#pragma once
// Ties the internal postings to the program: the invoice and petty-cash posting wizards
// as the main window's commands "Tfrm_FeladasSzamla" and "Tfrm_FeladasHaziPenztar".
class TPostingModules
{
public:
  static void Install();
};
