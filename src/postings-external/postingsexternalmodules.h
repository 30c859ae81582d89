#pragma once
// Ties the outside postings and exports to the program: the invoice-data export wizard as
// the main window's command "Tfrm_FeladasSzlaData_Export".
class TPostingsExternalModules
{
public:
  static void Install();
};
