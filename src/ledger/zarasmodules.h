#pragma once
// Ties the year-end work to the program: the closing list "Tfrm_Zaras", the statements
// "Tfrm_MERLEGEK" and their templates "Tfrm_MERLEGSABLONOK" under their actions, and the
// carry-over wizard as the command "Tfrm_ADATATEMELES" (arguments: the target year and
// the kind by its member name, "*" for every kind).
class TZarasModules
{
public:
  static void Install();
};
