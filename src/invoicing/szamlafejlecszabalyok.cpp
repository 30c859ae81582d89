/*
 * Decides invoice header questions from the arguments alone, with no stored state: whether the
 * year follows the invoice date, when to warn about it, and which fields and types apply. Texts
 * are returned, not shown.
 */
#include "szamlafejlecszabalyok.h"

// The order sets the priority: late entry outweighs self-billing, which outweighs incoming.
bool TSzamlaFejlecSzabalyok::EvKeltebol(bool AUtolagos, bool AOnszamla, bool ABejovo)
{
  if (AUtolagos)
    return true;
  if (AOnszamla)
    return false;
  return ABejovo;
}

bool TSzamlaFejlecSzabalyok::EvUzenetKell(int AMaxEv, bool AEvKeltebol, int AKelteEv)
{
  // A maximum of 0 turns the warning off; with 2024, a date in 2025 warns and one in 2024 does
  // not.
  return AMaxEv > 0 && AEvKeltebol && AKelteEv > AMaxEv;
}

QString TSzamlaFejlecSzabalyok::EvUzenet(bool ABejovo, int AEv)
{
  const QString elso = ABejovo ? QStringLiteral("Bejövő számla, ha nem önszámlás, a kelte szerinti év szerint lesz besorolva.")
                               : QStringLiteral("Utólagos rögzítésű kimenő számla a kelte szerinti év szerint lesz besorolva.");
  return elso + QStringLiteral("\r\n\r\n") +
         QStringLiteral("%1 év még nem nincs megnyitva! Biztosan csak \"%2\" évszűrés alatt látható!")
             .arg(AEv)
             .arg(QStringLiteral("Összes"));
}

QString TSzamlaFejlecSzabalyok::FormatumSzoveg(const QString &AFormatum, const QString &ANyelv1, const QString &ANyelv2)
{
  QString nyelvek = ANyelv1;
  // A repeated language is shown once: hu and en give "(hu, en)", hu twice gives "(hu)".
  if (!ANyelv2.isEmpty() && ANyelv2 != ANyelv1)
    nyelvek += QStringLiteral(", ") + ANyelv2;
  return QStringLiteral("%1 (%2)").arg(AFormatum, nyelvek);
}

bool TSzamlaFejlecSzabalyok::IbanLathato(bool AKimeno, int ASzamlaTipus, bool AIbanExists)
{
  return AKimeno && ASzamlaTipus == 1 && AIbanExists;
}

TSzamlaFejlecSzabalyok::TAdoszamok TSzamlaFejlecSzabalyok::KotelezoAdoszamok(int ASzamlaTipus, bool ABejovo)
{
  TAdoszamok a;
  // Type 2 asks for the EU number alone, even on incoming invoices.
  a.Eu = ASzamlaTipus == 2;
  a.Belfoldi = ABejovo && !a.Eu;
  return a;
}

QString TSzamlaFejlecSzabalyok::TipusHiba(const QString &ATipusSzoveg, int AHasznalhatoAfakulcsok)
{
  // An empty result means the type may be chosen.
  if (ATipusSzoveg.compare(QStringLiteral("Távolról nyújtható szolg."), Qt::CaseInsensitive) != 0 ||
      AHasznalhatoAfakulcsok > 0)
    return QString();
  return QStringLiteral("Ez a típus nem választható, mert nincsenek idegen országbeli áfakulcsok rögzítve!");
}
