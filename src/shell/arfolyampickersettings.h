#pragma once
// The one-shot settings of the exchange-rate register opened as a rate picker: a caller
// sets them just before the picker opens; the register's data module copies them when
// it is created and resets them, so they hold for exactly one opening.
#include "zef/common/datetime.h"

struct TArfolyamPickerSettings
{
  // Move to the rate of the current firm's rate source for this currency and day.
  static inline bool GoToArfolyam = false;
  static inline zef::TDateTime Datum = zef::Date();
  static inline int PenznemID = 0;

  static void Reset()
  {
    GoToArfolyam = false;
    Datum = zef::Date();
    PenznemID = 0;
  }
  // The settings for one new instance; the neutral values stay behind.
  static void Take(bool &AGoToArfolyam, zef::TDateTime &ADatum, int &APenznemID)
  {
    AGoToArfolyam = GoToArfolyam;
    ADatum = Datum;
    APenznemID = PenznemID;
    Reset();
  }
};
