/*
 * Edits two firm switches, automatic partner codes and automatic item numbers. Both are bound in
 * the constructor to the firm's working copy, which loading reads and saving writes.
 */
#include "frame_options_sorszamozas.h"

#include "optionsworkcopies.h"

#include "common/firmconfig.h"

Tframe_OPTIONS_SORSZAMOZAS::Tframe_OPTIONS_SORSZAMOZAS(QWidget *AParent) : Tframe_OPTIONSBASE(AParent)
{
  chk_AUTOPARTNERKOD = AddCheck("chk_AUTOPARTNERKOD", QStringLiteral("Partnerkód, automatikus  generálás"));
  BindCheck(chk_AUTOPARTNERKOD, []() -> bool & { return Work().WorkFirmConfig().AutoCustomerCode; });
  chk_AUTOCIKKSZAM = AddCheck("chk_AUTOCIKKSZAM", QStringLiteral("Cikkszám, automatikus  generálás"));
  BindCheck(chk_AUTOCIKKSZAM, []() -> bool & { return Work().WorkFirmConfig().AutoItemNumber; });
  Finish();
}

void Tframe_OPTIONS_SORSZAMOZAS::LoadParameters()
{
  LoadBindings();
}

void Tframe_OPTIONS_SORSZAMOZAS::SaveParameters()
{
  SaveBindings();
}
