/*
 * Answers questions about the invoice header from plain values: the functions work on their
 * arguments alone, read no database and keep no state, so the calls need no order. TipusHiba and
 * OrszagKod report through an empty string, which means "no objection" in the first and "unknown"
 * in the second.
 */
#include "szamlafejlecszabalyok.h"

#include <map>

bool TSzamlaFejlecSzabalyok::EvUzenetKell(int AMaxEv, bool AEvKeltebol, int AKelteEv)
{
  // With a latest year of 2024, an issue year of 2025 gives true and 2024 gives false.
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
  if (!ANyelv2.isEmpty() && ANyelv2 != ANyelv1)
    nyelvek += QStringLiteral(", ") + ANyelv2;
  // Both values go in with a single arg call, so a "%1" or "%2" inside the format's name is not
  // taken for a placeholder.
  return QStringLiteral("%1 (%2)").arg(AFormatum, nyelvek);
}

bool TSzamlaFejlecSzabalyok::IbanLathato(bool AKimeno, int ASzamlaTipus, bool AIbanExists)
{
  return AKimeno && ASzamlaTipus == 1 && AIbanExists;
}

TSzamlaFejlecSzabalyok::TAdoszamok TSzamlaFejlecSzabalyok::KotelezoAdoszamok(int ASzamlaTipus, bool ABejovo)
{
  TAdoszamok a;
  // At most one of the two flags is set: type 2 asks for the EU number in either direction, and an
  // outgoing invoice of another type asks for neither.
  a.Eu = ASzamlaTipus == 2;
  a.Belfoldi = ABejovo && !a.Eu;
  return a;
}

QString TSzamlaFejlecSzabalyok::TipusHiba(const QString &ATipusSzoveg, int AHasznalhatoAfakulcsok)
{
  // The type is recognised by its text, so this literal must stay the same as the name of id 4 in
  // kKodok (szamlakakciok.cpp), apart from case.
  if (ATipusSzoveg.compare(QStringLiteral("Távolról nyújtható szolg."), Qt::CaseInsensitive) != 0 ||
      AHasznalhatoAfakulcsok > 0)
    return QString();
  return QStringLiteral("Ez a típus nem választható, mert nincsenek idegen országbeli áfakulcsok rögzítve!");
}

QString TSzamlaFejlecSzabalyok::OrszagKod(int ALcid)
{
  // The locales the invoice languages use, with their countries.
  static const std::map<int, const char *> orszagok{
      {1038, "HU"}, {1033, "US"}, {2057, "GB"}, {1031, "DE"}, {3079, "AT"}, {2055, "CH"}, {1036, "FR"},
      {2060, "BE"}, {1040, "IT"}, {1045, "PL"}, {1029, "CZ"}, {1051, "SK"}, {1048, "RO"}, {1050, "HR"},
      {1060, "SI"}, {2074, "RS"}, {9242, "RS"}, {1058, "UA"}, {1049, "RU"}, {1034, "ES"}, {3082, "ES"},
      {1043, "NL"}, {2067, "BE"}, {1053, "SE"}, {1030, "DK"}, {1044, "NO"}, {1035, "FI"}, {1032, "GR"},
      {1055, "TR"}, {2070, "PT"}, {1046, "BR"}, {1041, "JP"}, {2052, "CN"}, {1026, "BG"}, {1061, "EE"},
      {1062, "LV"}, {1063, "LT"}};
  // Only exact ids match; there is no fallback to the main language of a locale.
  const auto it = orszagok.find(ALcid);
  return it == orszagok.end() ? QString() : QString::fromLatin1(it->second);
}

QString TSzamlaFejlecSzabalyok::MegnevezesCimke(const QString &AOrszagKod)
{
  return QStringLiteral("Megnevezés%1:").arg(AOrszagKod.isEmpty() ? QString() : QStringLiteral(", ") + AOrszagKod);
}

bool TSzamlaFejlecSzabalyok::TeljidoKovetiFizhatot(bool AHatarozott, const QDate &ATeljido, bool AFizhatTeljidoHatarozott)
{
  // 2014-12-31 still follows the deadline, 2015-01-01 only by the firm's setting. The validity
  // test is needed because an invalid QDate compares as earlier than any real date.
  return AHatarozott && (AFizhatTeljidoHatarozott || (ATeljido.isValid() && ATeljido < QDate(2015, 1, 1)));
}
