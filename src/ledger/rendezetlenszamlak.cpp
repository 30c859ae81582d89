/*
 * Keeps the selection state of open items and derives the rates and settlement amounts of a ticked
 * row. Tick fills the rates first, then the entry-currency amount, and from these the
 * charge-currency amount; later edits re-enter the same chain of SetArfolyamKonyvel,
 * SetArfolyamEloir and CalcOsszegEloir at the point they touch. Rates given by the user are kept
 * per KonyvelesTetelCsoportID in FRecords_UserArfolyam and go before the daily rate. Forint (1)
 * carries an empty rate, which the conversions count as 1.
 */
#include "rendezetlenszamlak.h"

#include "konyvelesosszeg.h"

using zef::Currency;

namespace {

TRate One() { return TRate::FromRaw(TRate::Scale); }

} // namespace

QString TRendezetlenSzamlak::Tick(TRendezetlenSor &ASor)
{
  // Has to be stored before SetArfolyamKonyvel runs below, because that method takes the rate from
  // the map and not from the tool bar.
  if (ToolbarArfolyam)
    FRecords_UserArfolyam.insert(ASor.KonyvelesTetelCsoportID, *ToolbarArfolyam);
  // SelectedCount does not include this row yet, so 1 already means that another row is ticked.
  if ((Modosit || !MultipleSelection) && SelectedCount >= 1) {
    ASor.Checked = false;
    return Modosit ? QStringLiteral("Kiegyenlítés módosításakor csak egy előírást lehet kiválasztani!")
                   : QStringLiteral("Vegyes naplóban történő kiegyenlítés esetén csak egy előírást lehet választani!");
  }
  // A charge in currency 2 whose remainder stands in forint (1) passes only when the entry is in
  // forint too.
  if (ASor.EloirPenznemID != ASor.DiffPenznemID && ASor.DiffPenznemID != KonyvelPenznemID) {
    ASor.Checked = false;
    return QStringLiteral("A fenmaradó összeget csak %1 devizanemű könyvelésben lehet kiegyenlíteni!")
        .arg(Devizanem ? Devizanem(ASor.DiffPenznemID) : QString::number(ASor.DiffPenznemID));
  }
  ASor.Checked = true;
  ++SelectedCount;
  ASor.KiegyenlitesDatuma = LastTeljido;
  // Fills the charge rate as well, since it ends in SetArfolyamEloir; the conversion below needs
  // both.
  SetArfolyamKonyvel(ASor);
  if (ASor.EloirPenznemID == ASor.DiffPenznemID) {
    if (ASor.EloirPenznemID == KonyvelPenznemID)
      ASor.OsszegKonyvel = ASor.Tartozas;
    else {
      // Settling a charge at rate 400 from a forint entry converts with from = 400 and to = 1.
      const TRate from = ASor.EloirPenznemID == 1 ? One() : ASor.ArfolyamEloir.value_or(One());
      const TRate to = KonyvelPenznemID == 1 ? One() : ASor.ArfolyamKonyvel.value_or(One());
      ASor.OsszegKonyvel = TKonyvelesOsszeg::Convert(ASor.Tartozas, from, to, KonyvelKerekites);
    }
    CalcOsszegEloir(ASor);
  } else {
    // Only a remainder in the entry's own currency gets this far, so it is taken over unconverted.
    // The charge-currency amount becomes an explicit 0 and not empty, because Validate refuses an
    // empty one.
    ASor.OsszegKonyvel = ASor.Tartozas;
    ASor.OsszegEloir = Currency();
  }
  return QString();
}

void TRendezetlenSzamlak::Untick(TRendezetlenSor &ASor)
{
  // The floor of 0 keeps the count usable when a row is unticked that was not counted.
  SelectedCount = std::max(0, SelectedCount - 1);
  ASor.Checked = false;
  ASor.KiegyenlitesDatuma.reset();
  ASor.OsszegKonyvel.reset();
  ASor.OsszegEloir.reset();
  ASor.ArfolyamKonyvel.reset();
  // Must be emptied: SetArfolyamEloir looks up a daily rate only for a row without one, so a
  // leftover would return at the next tick.
  ASor.ArfolyamEloir.reset();
  FRecords_UserArfolyam.remove(ASor.KonyvelesTetelCsoportID);
}

void TRendezetlenSzamlak::SetArfolyamKonyvel(TRendezetlenSor &ASor) const
{
  // Order of precedence: no rate for a forint entry, then the user's rate for the item group, then
  // the daily rate of LastTeljido, and 1 when no lookup is set.
  if (KonyvelPenznemID == 1)
    ASor.ArfolyamKonyvel.reset();
  else if (FRecords_UserArfolyam.contains(ASor.KonyvelesTetelCsoportID))
    ASor.ArfolyamKonyvel = FRecords_UserArfolyam.value(ASor.KonyvelesTetelCsoportID);
  else
    ASor.ArfolyamKonyvel = GetArfolyam ? GetArfolyam(KonyvelPenznemID, LastTeljido) : One();
  // Comes last because a charge in the entry currency copies the rate just set.
  SetArfolyamEloir(ASor);
}

void TRendezetlenSzamlak::SetArfolyamEloir(TRendezetlenSor &ASor) const
{
  // The daily rate is fetched only while the row has none, so a rate already there survives
  // repeated calls. The user's rate applies to the charge only from a forint entry; otherwise it
  // belongs to the entry currency.
  if (ASor.EloirPenznemID == 1)
    ASor.ArfolyamEloir.reset();
  else if (ASor.EloirPenznemID == KonyvelPenznemID)
    ASor.ArfolyamEloir = ASor.ArfolyamKonyvel;
  else if (KonyvelPenznemID == 1 && FRecords_UserArfolyam.contains(ASor.KonyvelesTetelCsoportID))
    ASor.ArfolyamEloir = FRecords_UserArfolyam.value(ASor.KonyvelesTetelCsoportID);
  else if (!ASor.ArfolyamEloir)
    ASor.ArfolyamEloir = GetArfolyam ? GetArfolyam(ASor.EloirPenznemID, LastTeljido) : One();
}

void TRendezetlenSzamlak::CalcOsszegEloir(TRendezetlenSor &ASor) const
{
  // An empty or zero entry amount clears the charge amount, which Validate then reports as
  // missing.
  if (ASor.OsszegKonyvel && ASor.OsszegKonyvel->Raw() != 0)
    ASor.OsszegEloir = TKonyvelesOsszeg::Convert(*ASor.OsszegKonyvel, ASor.ArfolyamKonyvel.value_or(One()),
                                                 ASor.ArfolyamEloir.value_or(One()), ASor.KerekitesEloirNew);
  else
    ASor.OsszegEloir.reset();
}

void TRendezetlenSzamlak::SetKiegyenlitesDatuma(TRendezetlenSor &ASor, zef::TDateTime ADatum)
{
  ASor.KiegyenlitesDatuma = ADatum;
  LastTeljido = ADatum;
  SetArfolyamKonyvel(ASor);
}

void TRendezetlenSzamlak::SetOsszegKonyvel(TRendezetlenSor &ASor, Currency AOsszeg) const
{
  ASor.OsszegKonyvel = AOsszeg;
  SetArfolyamEloir(ASor);
  CalcOsszegEloir(ASor);
}

void TRendezetlenSzamlak::SetPopupArfolyamKonyvel(TRendezetlenSor &ASor, TRate ARate) const
{
  ASor.ArfolyamKonyvel = ARate;
  SetArfolyamEloir(ASor);
  CalcOsszegEloir(ASor);
}

void TRendezetlenSzamlak::SetPopupArfolyamEloir(TRendezetlenSor &ASor, TRate ARate)
{
  ASor.ArfolyamEloir = ARate;
  // The map has to change before SetArfolyamEloir runs, which would otherwise put the earlier
  // stored rate back over ARate.
  if (KonyvelPenznemID == 1 && FRecords_UserArfolyam.contains(ASor.KonyvelesTetelCsoportID))
    FRecords_UserArfolyam.insert(ASor.KonyvelesTetelCsoportID, ARate);
  SetArfolyamEloir(ASor);
  CalcOsszegEloir(ASor);
}

int TRendezetlenSzamlak::KerekitesKonyvel(const TRendezetlenSor &ASor) const
{
  // The finer precision wins when the open amount is in the entry currency: 2 decimals on the row
  // and 0 on the entry give 2.
  return ASor.DiffPenznemID == KonyvelPenznemID ? std::max(ASor.Kerekites, KonyvelKerekites) : KonyvelKerekites;
}

QString TRendezetlenSzamlak::Validate(const std::vector<const TRendezetlenSor *> &ASelected, bool AGazdEsemenyMegadva,
                                      bool AEsemenyOK, int AKonyvelPenznemID,
                                      const std::optional<Currency> &AEllenorzoOsszeg, int AUresJelleg)
{
  if (!AGazdEsemenyMegadva && AUresJelleg != 0)
    return QStringLiteral("A gazdasági eseményt meg kell adni! Az üzleti évben nincs %1 folyószámla jellegű, "
                          "„Kiegyenlítés” áfa típusú gazdasági esemény: vegyen fel egyet a Gazdasági események "
                          "között.")
        .arg(AUresJelleg == 2 ? QStringLiteral("szállító") : QStringLiteral("vevő"));
  if (!AGazdEsemenyMegadva)
    return QStringLiteral("A gazdasági eseményt meg kell adni!");
  if (!AEsemenyOK)
    return QStringLiteral("A választott gazdasági eseményre nem lehet kiegyenlítést könyvelni, mert a \r\nfolyószámla "
                          "jellege nem vevő vagy szállító és az áfa nem \"Kiegyenlít\" típusú a gazdasági eseményben!");
  Currency sum;
  // The first incomplete row ends the check with its message, so the sum compared below covers
  // complete rows only.
  for (const TRendezetlenSor *s : ASelected) {
    if (!s->OsszegKonyvel)
      return QStringLiteral("A kiegyenlítés összegét meg kell adni!");
    if (!s->OsszegEloir)
      return QStringLiteral("A kiegyenlítés összegét az előírás pénznemében is meg kell adni!");
    if (AKonyvelPenznemID != 1 && !s->ArfolyamKonyvel)
      return QStringLiteral("Az árfolyamot meg kell adni!!");
    if (s->EloirPenznemID != 1 && !s->ArfolyamEloir)
      return QStringLiteral("Az árfolyamot a kiegynltés pénzneében is meg kell adni!!");
    sum += *s->OsszegKonyvel;
  }
  if (ASelected.empty())
    return QStringLiteral("Nem választott kiegyenlítendő számlát!");
  // Without a control amount the sum is not compared; with one it must match exactly.
  if (AEllenorzoOsszeg && *AEllenorzoOsszeg != sum)
    return QStringLiteral("A kiválasztott számlák kiegyenlítésének összeg nem egyezik meg az ellenőrző összeggel!");
  return QString();
}

TKiegyRecord TRendezetlenSzamlak::ToKiegyRecord(const TRendezetlenSor &ASor, int AKerekitKonyvel)
{
  TKiegyRecord r;
  r.KonyvelesTetelCsoportID = ASor.KonyvelesTetelCsoportID;
  r.Kotesszam = ASor.Szamlaszam;
  r.Osszeg_Konyvel = ASor.OsszegKonyvel.value_or(Currency());
  r.Osszeg_Eloir = ASor.OsszegEloir.value_or(Currency());
  r.PartnerID = ASor.PartnerID;
  r.EloirDevizanemID = ASor.EloirPenznemID;
  // An empty rate, as forint has, is handed over as a zero rate and not as 1; the same goes for
  // the charge rate.
  r.Arfolyam_Konyvel = ASor.ArfolyamKonyvel.value_or(TRate());
  r.Arfolyam_Eloir = ASor.ArfolyamEloir.value_or(TRate());
  r.TeljDatum = ASor.KiegyenlitesDatuma.value_or(zef::TDateTime());
  r.Kata_Adozo = ASor.KataAdozo;
  r.Kerekit_Eloir = ASor.KerekitesEloirNew;
  r.Kerekit_Konyvel = AKerekitKonyvel;
  return r;
}
