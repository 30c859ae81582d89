#pragma once
// One invoice item as the invoice posting sees it: amounts, VAT key and rate, the account
// of its product, the flags that decide the sides, and what a merge compares.
#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <QString>

struct TFeladasTetel
{
  int FID = 0;
  zef::Currency FBrutto, FNetto, FAfa;
  zef::Variant FAfaKulcs_ID = zef::Variant::Null();
  zef::Currency FAfaKulcs;
  bool FAfaKulcs_IsNotNulla = false;
  bool FIsElolegFelhasznalas = false;
  bool FIsForditaniKellAzFKSZt = false;
  bool FIsSzolgaltatas = false;
  QString FTermek_FKSZ;
  zef::Variant FBesorolasiRend_ID = zef::Variant::Null(), FBSuly = zef::Variant::Null(), FNSuly = zef::Variant::Null();
  QString FMegnevezes;
  zef::Currency FAfa_Calc;
  zef::Variant FGYKOD_MUNKASZAM_ID = zef::Variant::Null(), FGYKOD_KOLTSEGHELY_ID = zef::Variant::Null(),
               FGYKOD_KOLTSEGVISELO_ID = zef::Variant::Null();
};
