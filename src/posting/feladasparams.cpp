/*
 * Implements the operations on the posting value records: conditional changes to a line's
 * parameters, and the summing and keying of VAT groups.
 */
#include "feladasparams.h"

#include <QLocale>

TSzamlaTetelParams::TSzamlaTetelParams(zef::TDateTime AKelte, int APenznemID, const zef::Variant &AT_FKVSZ,
                                       const zef::Variant &AK_FKVSZ, const zef::Variant &AAFAKulcsID,
                                       const zef::Variant &AAFABontasID, const zef::Variant &AOsszeg,
                                       const zef::Variant &AArfolyam, bool AKellAFA)
    : Kelte(AKelte), PenznemID(APenznemID), T_FKVSZ(AT_FKVSZ), K_FKVSZ(AK_FKVSZ), AFAKulcsID(AAFAKulcsID),
      AFABontasID(AAFABontasID), Arfolyam(AArfolyam), KellAFA(AKellAFA)
{
  SetOsszeg(AOsszeg);
}

void TSzamlaTetelParams::Command_FKSZ_felcserel(bool AEnabled)
{
  if (AEnabled)
    std::swap(T_FKVSZ, K_FKVSZ);
}

void TSzamlaTetelParams::Command_SetABSOsszeg(bool AEnabled)
{
  // Overwrites the amount itself, so the sign is lost: -12.5 becomes 12.5. A value that is not
  // numeric stays as it is.
  if (AEnabled && FOsszeg.IsNumeric()) {
    const zef::Currency v = FOsszeg.AsCurrency();
    FOsszeg = zef::Variant(v < zef::Currency() ? -v : v);
  }
}

void TSzamlaTetelParams::Clear_Gyujtokodok()
{
  GYKOD_MUNKASZAM_ID = GYKOD_KOLTSEGHELY_ID = GYKOD_KOLTSEGVISELO_ID = zef::Variant::Null();
}

// Adds the amounts only; IsHUF and the VAT rate of the receiving record stay unchanged.
void TOsszegDATA::PlusValue(const TOsszegDATA &AValue)
{
  Brutto += AValue.Brutto;
  Netto += AValue.Netto;
  AFA += AValue.AFA;
  DevAFA += AValue.DevAFA;
}

QString TOsszegDATA::GetGrupIdent() const
{
  // The text follows the default locale, so a rate of 5.5 reads "5,5" under a Hungarian one. Keys
  // compare only while that locale stays the same.
  return IsAFAKulcs ? QLocale().toString(double(AFAKulcs.ToLongDouble()), 'g', 15) : QStringLiteral("FALSE");
}
