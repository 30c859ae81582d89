#pragma once
// Ties the closing to the program: the list window "Tfrm_Zaras" under its action.
class TZarasModules
{
public:
  static void Install();
};
