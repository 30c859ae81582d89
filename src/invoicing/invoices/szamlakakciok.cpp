/*
 * Decides what an invoice list offers and how it words its values, from a row snapshot
 * (TSzamlaSor) or plain values, without touching a window or the database. WindowMode turns the
 * kind of list into a number that Visible tests, Jogok gives the list's right codes, and the row
 * predicates judge the current row. These three are separate answers: none of them looks at the
 * others, so a caller has to combine them. The rest builds texts for columns, hints, totals and
 * errors.
 */
#include "szamlakakciok.h"

#include <QStringList>
#include <algorithm>

using zef::Currency;

int TSzamlakAkciok::WindowMode(bool APicker, bool ABejovo, TSzamlaClass AClass)
{
  // The picker wins over the direction, and an incoming list ignores AClass.
  if (APicker)
    return 6;
  if (ABejovo)
    return 1;
  // The mode hangs on the order of TSzamlaClass: moving a value there changes which actions
  // Visible shows.
  return int(AClass) + 2;
}

bool TSzamlakAkciok::Visible(const QString &AAction, int AMode)
{
  // The picker shows this one action and hides even the names the lists below do not know.
  if (AMode == 6)
    return AAction == QStringLiteral("a_DB_SELECT");
  static const QStringList inOneTwo = {QStringLiteral("a_HELYESBIT"), QStringLiteral("a_INSERTELOLEG")};
  static const QStringList inTwo = {QStringLiteral("a_SZAMLAFROMPROFORMA"), QStringLiteral("a_SZAMLAFROMVISZARU")};
  static const QStringList inTwoThree = {QStringLiteral("a_SZAMLAFROMSZALLITO"), QStringLiteral("a_SZAMLAFROMRENDELES"),
                                         QStringLiteral("a_SZAMLAFROMAJANLAT"), QStringLiteral("a_ETIKETT"),
                                         QStringLiteral("a_Szamla_SaveToPDF"), QStringLiteral("a_Szamla_SaveToPDF_ActualPartner"),
                                         QStringLiteral("a_Szamla_SaveToPDF_PartnerSelect"), QStringLiteral("a_SENDEMAIL"),
                                         QStringLiteral("a_SENDGROUPEDEMAIL")};
  static const QStringList inOne = {QStringLiteral("a_SZAMLAFROMBEVETELEZES"), QStringLiteral("a_SZAMLAFROMSZALLRENDELES")};
  if (inOneTwo.contains(AAction))
    return AMode == 1 || AMode == 2;
  if (inTwo.contains(AAction))
    return AMode == 2;
  if (inTwoThree.contains(AAction))
    return AMode == 2 || AMode == 3;
  if (inOne.contains(AAction))
    return AMode == 1;
  // An action in none of the lists shows in every mode but the picker, so a new action is visible
  // until it is entered above. Modes 4 and 5 appear in no condition, so there every listed action
  // is hidden.
  return true;
}

TSzamlakJogok TSzamlakAkciok::Jogok(bool ABejovo, TSzamlaClass AClass)
{
  // Codes not set below stay 0; an incoming list, for example, has no printing code.
  TSzamlakJogok j;
  if (ABejovo) {
    j.Szegmens = 201;
    j.Lezaras = 203;
    j.Kiegyenlites = 202;
    j.Eloleg = 204;
    j.Masolas = 205;
    j.Bevetelezesbol = 206;
    j.Helyesbites = 209;
    return j;
  }
  switch (AClass) {
  case TSzamlaClass::scProforma:
    j.Szegmens = j.Nyomtatas = 130;
    j.Lezaras = 132;
    j.Masolas = 133;
    j.Arajanlatbol = 134;
    j.Rendelesbol = 135;
    j.Szallitobol = 136;
    break;
  case TSzamlaClass::scMinta:
    j.Szegmens = j.Nyomtatas = 150;
    j.Lezaras = 152;
    break;
  // Codes 111 and 114 are absent from this series because TSzamlaJogok checks them itself.
  default: // invoices; the advance list has no rights of its own
    j.Szegmens = j.Nyomtatas = 110;
    j.Lezaras = 112;
    j.Masolas = 117;
    j.Kiegyenlites = 113;
    j.Eloleg = 115;
    j.Helyesbites = 116;
    j.Proformabol = 118;
    j.Arajanlatbol = 119;
    j.Rendelesbol = 120;
    j.Szallitobol = 121;
    j.Visszarubol = 122;
    break;
  }
  return j;
}

bool TSzamlakAkciok::CurrentClosure(const TSzamlaSor &ASor) { return ASor.Van && !ASor.Lezarva; }

bool TSzamlakAkciok::Edit(const TSzamlaSor &ASor)
{
  if (!ASor.Van)
    return false;
  // Only group 2 is restricted: a row already invoiced, cancelled or itself a storno (character 2)
  // cannot be edited. Closure plays no part in the answer.
  if (ASor.Csoport == 2)
    return !ASor.ProformaSzamlazva && ASor.Jelleg != 2 && !ASor.Stornozott;
  return true;
}

bool TSzamlakAkciok::Kiegyenlites(const TSzamlaSor &ASor)
{
  // Sizes are compared without sign so that negative invoices work too: -5000 payable with -2000
  // settled is still open, while -5000 with -5000 is not.
  const auto abs = [](Currency c) { return c < Currency() ? -c : c; };
  return ASor.Van && !ASor.ProformaBol && ASor.Lezarva && abs(ASor.Fizetendo) > abs(ASor.Kiegyenlitve) &&
         (ASor.Jelleg == 2 || !ASor.Stornozott);
}

bool TSzamlakAkciok::Delete(const TSzamlaSor &ASor)
{
  if (!ASor.Van)
    return false;
  // An open row can always go. A closed one must be neither cancelled, nor a storno (2), nor a
  // correction (3). Whether the step is a cancellation or a deletion is decided by Sztornozando.
  return !ASor.Lezarva || (!ASor.Stornozott && ASor.Jelleg != 2 && ASor.Jelleg != 3);
}

bool TSzamlakAkciok::Copy(const TSzamlaSor &ASor)
{
  // A correction can never be copied, a storno only in group 2.
  return ASor.Van && ASor.Jelleg != 3 && (ASor.Jelleg != 2 || ASor.Csoport == 2);
}

bool TSzamlakAkciok::Helyesbit(const TSzamlaSor &ASor)
{
  // Only a closed, uncancelled row that is not itself a storno or correction can be corrected.
  // Incoming rows qualify only as Onszamla.
  return ASor.Van && ASor.Csoport != 2 && ASor.Lezarva && !ASor.Stornozott && ASor.Jelleg != 2 && ASor.Jelleg != 3 &&
         (ASor.Irany == -1 || ASor.Onszamla);
}

// Without a current row the answer is true; only a current row with direction 1 turns it off.
bool TSzamlakAkciok::Etikett(const TSzamlaSor &ASor) { return !(ASor.Van && ASor.Irany == 1); }

bool TSzamlakAkciok::Sztornozando(const TSzamlaSor &ASor) { return ASor.Van && ASor.Lezarva && !ASor.Utolagos; }

QString TSzamlakAkciok::DeleteCaption(const TSzamlaSor &ASor)
{
  return Sztornozando(ASor) ? QStringLiteral("Sztornó") : QStringLiteral("Töröl");
}

bool TSzamlakAkciok::Szurke(int AJelleg, bool AStornozott, bool AEllenszamlaStornozott)
{
  // A storno stays ungreyed even when its counterpart is cancelled, and a character of 0 or less
  // is never greyed.
  return AJelleg > 0 && AJelleg != 2 && (AStornozott || AEllenszamlaStornozott);
}

namespace {
// The type and character columns' codes and names by id (1 to 4).
struct TKodSor
{
  const char *TipusKod, *TipusNev, *JellegKod, *JellegNev;
};
// An id's row is id - 1. The type half and the character half only share the id and are otherwise
// unrelated: id 2 is "EU" as a type and "ST" as a character.
const TKodSor kKodok[] = {{"SZ", "Számla", "", "Normál"},
                          {"EU", "EU számla", "ST", "Stornó"},
                          {"EX", "Export számla", "HE", "Helyesbítő"},
                          {"TV", "Távolról nyújtható szolg.", "VA", "Visszárú"}};
QString kod(int AId, const char *TKodSor::*AMember)
{
  // The member pointer picks the column. The bounds must follow the table's length; an id outside
  // them gives an empty text, as does the code of character 1, which is empty in the table.
  return AId >= 1 && AId <= 4 ? QString::fromUtf8(kKodok[AId - 1].*AMember) : QString();
}
} // namespace

QString TSzamlakAkciok::TipusKod(int AId) { return kod(AId, &TKodSor::TipusKod); }
QString TSzamlakAkciok::TipusNev(int AId) { return kod(AId, &TKodSor::TipusNev); }
QString TSzamlakAkciok::JellegKod(int AId) { return kod(AId, &TKodSor::JellegKod); }
QString TSzamlakAkciok::JellegNev(int AId) { return kod(AId, &TKodSor::JellegNev); }

QString TSzamlakAkciok::KodFejlecHint(bool AJelleg)
{
  QString s = AJelleg ? QStringLiteral("Számla jelleg:") : QStringLiteral("Számla típus:");
  for (int id = 1; id <= 4; ++id) {
    const QString kod = AJelleg ? JellegKod(id) : TipusKod(id);
    // Character 1 has an empty code, so its line reads "<üres> - Normál".
    s += QStringLiteral("\n") + (kod.isEmpty() ? QStringLiteral("<üres>") : kod) + QStringLiteral(" - ") +
         (AJelleg ? JellegNev(id) : TipusNev(id));
  }
  return s;
}

QString TSzamlakAkciok::NavAllapot(bool ANull, int AStatus)
{
  if (ANull)
    return QStringLiteral("Nem beküldendő");
  static const char *const k[] = {"Érkeztetve", "Feldolgozás alatt", "Mentve", "Befogadva",
                                  "Elutasítva", "Nincs elküldve", "Kézzel beküldve (felhasználó)"};
  // The status is the index into the list, so 0 is "Érkeztetve" and 6 the last; the bound must
  // grow with the list. Other values give an empty text.
  return AStatus >= 0 && AStatus <= 6 ? QString::fromUtf8(k[AStatus]) : QString();
}

QString TSzamlakAkciok::FormatExceptionMessage(const QString &AMessage, bool AIsConvertToLine)
{
  // One character stands for every kind of line break, so the searches below can tie a word to the
  // start of a line. For example "x", "-EXP_A", "-Hiba" and "At procedure P" on four lines end as
  // "Hiba".
  const QChar marker(16);
  QString s = AMessage;
  // CR LF has to go first, or each pair would become two markers and leave an empty line.
  s.replace(QStringLiteral("\r\n"), QString(marker));
  s.replace(QChar(u'\r'), marker);
  s.replace(QChar(u'\n'), marker);
  // The database client starts each further line of its status text with a dash.
  s.replace(QString(marker) + u'-', QString(marker));
  // The line naming the database exception goes, up to and including its line break.
  if (const qsizetype exp = s.indexOf(QString(marker) + QStringLiteral("EXP_")); exp >= 0) {
    // Everything before the exception's line goes with it. If no line follows it, the result is
    // empty.
    const qsizetype end = s.indexOf(marker, exp + 1);
    s.remove(0, end >= 0 ? end + 1 : s.size());
  }
  // The trail is cut at the first line starting with either phrase; a phrase inside a line or at
  // the very start of the text is left alone.
  for (const QString &trail : {QStringLiteral("At procedure"), QStringLiteral("At trigger")})
    if (const qsizetype at = s.indexOf(QString(marker) + trail); at >= 0)
      s.truncate(at);
  s.replace(marker, AIsConvertToLine ? QStringLiteral(" ") : QStringLiteral("\r\n"));
  return s;
}

QString TSzamlakAkciok::PenznemOsszesites(const std::vector<std::pair<QString, zef::Currency>> &ASorok)
{
  // A vector with a linear search keeps the order in which currencies first come, which a sorted
  // map would lose. Rows of 1000 HUF, 5 EUR and 234 HUF give 1234 HUF, then 5 EUR.
  std::vector<std::pair<QString, zef::Currency>> sums;
  for (const auto &[penznem, osszeg] : ASorok) {
    auto it = std::find_if(sums.begin(), sums.end(), [&](const auto &ASum) { return ASum.first == penznem; });
    if (it == sums.end())
      sums.emplace_back(penznem, osszeg);
    else
      it->second = it->second + osszeg;
  }
  QStringList parts;
  // Thousands are grouped with a no-break space, so an amount does not wrap in the middle.
  // Trimming drops the space left by an empty currency code.
  for (const auto &[penznem, osszeg] : sums)
    parts << QStringLiteral("Fizetendő: %1 %2").arg(osszeg.ToString(2, QLatin1Char(','), QChar(0x00A0)), penznem).trimmed();
  return parts.join(QStringLiteral("   "));
}

QString TSzamlakAkciok::EmailKuldesIdeje(zef::TDateTime AIdo)
{
  // In Qt's format "MM" is the month and "mm" the minute, so the case matters.
  return AIdo.ToQDateTime().toString(QStringLiteral("yyyy.MM.dd. HH:mm:ss"));
}
