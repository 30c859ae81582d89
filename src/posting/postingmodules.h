#pragma once
// Ties the internal postings to the program: the invoice posting wizard as the main
// window's command "Tfrm_FeladasSzamla".
class TPostingModules
{
public:
  static void Install();
};
