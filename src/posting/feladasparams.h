#pragma once
// Plain value records the posting kinds fill and hand around: the parameters of one line
// to generate, an account pair, and the amounts of one VAT group.
#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include <QString>

struct TSzamlaTetelParams
{
  zef::Variant FOsszeg = zef::Variant::Null(), FOsszeg_Abs = zef::Variant::Null();
  zef::TDateTime Kelte;
  int PenznemID = 0;
  zef::Variant T_FKVSZ = zef::Variant::Null(), K_FKVSZ = zef::Variant::Null(), AFAKulcsID = zef::Variant::Null(),
               AFABontasID = zef::Variant::Null(), Arfolyam = zef::Variant::Null();
  bool KellAFA = false;
  zef::Variant GYKOD_MUNKASZAM_ID = zef::Variant::Null(), GYKOD_KOLTSEGHELY_ID = zef::Variant::Null(),
               GYKOD_KOLTSEGVISELO_ID = zef::Variant::Null();

  TSzamlaTetelParams() = default; // zero date and currency, everything else null
  TSzamlaTetelParams(zef::TDateTime AKelte, int APenznemID, const zef::Variant &AT_FKVSZ, const zef::Variant &AK_FKVSZ,
                     const zef::Variant &AAFAKulcsID, const zef::Variant &AAFABontasID, const zef::Variant &AOsszeg,
                     const zef::Variant &AArfolyam, bool AKellAFA);
  void SetOsszeg(const zef::Variant &AValue) { FOsszeg = AValue; }
  void Command_FKSZ_felcserel(bool AEnabled);
  void Command_SetABSOsszeg(bool AEnabled);
  void Clear_Gyujtokodok();
};

struct TFokonyviszamDATA
{
  zef::Variant T_FKVSZ = zef::Variant::Null(), K_FKVSZ = zef::Variant::Null();
  TFokonyviszamDATA() = default;
  TFokonyviszamDATA(const zef::Variant &AT_FKVSZ, const zef::Variant &AK_FKVSZ) : T_FKVSZ(AT_FKVSZ), K_FKVSZ(AK_FKVSZ) {}
};

struct TOsszegDATA
{
  bool IsHUF = false;
  zef::Currency Brutto, Netto, AFA, DevAFA, AFAKulcs;
  bool IsAFAKulcs = false;
  TOsszegDATA() = default;
  TOsszegDATA(bool AIsHUF, zef::Currency ABrutto, zef::Currency ANetto, zef::Currency AAFA, zef::Currency ADevAFA)
      : IsHUF(AIsHUF), Brutto(ABrutto), Netto(ANetto), AFA(AAFA), DevAFA(ADevAFA)
  {
  }
  void PlusValue(const TOsszegDATA &AValue);
  // The VAT rate as text (the group's key) when set, else "FALSE".
  QString GetGrupIdent() const;
};
