/*
 * Writes whole numbers and money amounts in words in a number of languages. A number is cut into
 * groups of three digits from the right; a language's writer turns each non-zero group into words
 * plus a group name, and the pieces are joined from the lowest group to the highest, then tidied
 * of leftover joiners and spaces. FindLanguage picks the writer with its words for zero and minus,
 * and WholeInWords adds those around it, so the writers see positive numbers only. CurrencyToStr
 * writes the whole part and the subunits as two such numbers with the money words between.
 */
#include "currencytostr.h"

#include "zef/common/zefexception.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

namespace zef::report {

namespace {

// The group-name lists below have one entry per position, up to the fifth group for fifteen
// digits. A higher digit limit needs a further name in each of them.
constexpr int kGroups = kAmountInWordsMaxDigits / 3;

// One group of three digits of a number, as the writers read it.
struct TGroup
{
  int Value = 0; // 0..999
  int Hundreds() const { return Value / 100; }
  int Tens() const { return Value / 10 % 10; }
  int Units() const { return Value % 10; }
  int BelowHundred() const { return Value % 100; }
};

// Groups from the right: 0 the units, 1 the thousands, 2 the millions, ...
std::array<TGroup, kGroups> SplitGroups(uint64_t n)
{
  // 1234567 becomes 567, 234 and 1, with the remaining groups 0. Digits above the last group are
  // dropped without notice, so callers must keep to the digit limit.
  std::array<TGroup, kGroups> groups{};
  for (TGroup &g : groups) {
    g.Value = int(n % 1000);
    n /= 1000;
  }
  return groups;
}

// The common scheme: each non-zero group's text (its words and group name) goes in
// front of the lower groups' text.
QString JoinGroups(uint64_t n, const std::function<QString(int pos, const TGroup &g)> &groupText)
{
  // For 2005000 the units group is 0 and skipped, "5 thousand" is written first and "2 million" is
  // put in front of it. A zero group leaves no group name behind, and 0 itself gives an empty
  // text, which is why WholeInWords handles zero separately.
  const auto groups = SplitGroups(n);
  QString text;
  for (int pos = 0; pos < kGroups; ++pos)
    if (groups[pos].Value != 0)
      text = groupText(pos, groups[pos]) + text;
  return text;
}

// Singular and plural group names, by position (position 0 has none).
struct TGroupNames
{
  std::array<const char *, kGroups> Singular;
  std::array<const char *, kGroups> Plural;
  // Only a group of exactly 1 takes the singular; 21 or 101 take the plural.
  QString Of(int pos, const TGroup &g) const { return QString::fromUtf8(g.Value == 1 ? Singular[pos] : Plural[pos]); }
};

QString W(const char *utf8) { return QString::fromUtf8(utf8); }

// Takes AAffix off the end (or the start) of AText when it is there.
bool ChopEnd(QString &AText, QLatin1String AAffix)
{
  // The result lets a caller act on whether something was removed, as Danish does when it turns a
  // final "et" into "en".
  if (!AText.endsWith(AAffix))
    return false;
  AText.chop(AAffix.size());
  return true;
}

bool ChopStart(QString &AText, QLatin1String AAffix)
{
  if (!AText.startsWith(AAffix))
    return false;
  AText.remove(0, AAffix.size());
  return true;
}

// Word lists indexed by digit; index 0 is the empty word.
using TDigitWords = std::array<const char *, 10>;

// ---- Hungarian -----------------------------------------------------------------------

QString Hungarian(uint64_t n)
{
  // The tens words are the joining forms: 12 is "tizen" + "kettő". The round 10 and 20 have words
  // of their own, "tíz" and "húsz", and are picked out in the lambda; from 30 on one form serves
  // both uses.
  static const TDigitWords units = {"", "egy", "kettő", "három", "négy", "öt", "hat", "hét", "nyolc", "kilenc"};
  static const TDigitWords tens = {"", "tizen", "huszon", "harminc", "negyven", "ötven", "hatvan", "hetven", "nyolcvan", "kilencven"};
  static const TDigitWords hundreds = {"",        "egyszáz",   "kettőszáz", "háromszáz",  "négyszáz",
                                       "ötszáz",  "hatszáz",   "hétszáz",   "nyolcszáz",  "kilencszáz"};
  // The hyphen after each group name is provisional: the end of the function either removes it or
  // keeps it as the separator between groups.
  static const std::array<const char *, kGroups> names = {"", "ezer-", "millió-", "milliárd-", "billió-"};
  QString text = JoinGroups(n, [&](int pos, const TGroup &g) {
    QString rest;
    if (g.Tens() == 1 && g.Units() == 0)
      rest = W("tíz");
    else if (g.Tens() == 2 && g.Units() == 0)
      rest = W("húsz");
    else
      rest = W(tens[g.Tens()]) + W(units[g.Units()]);
    return W(hundreds[g.Hundreds()]) + rest + W(names[pos]);
  });
  // Below 2000 a number is one word; above it the groups keep their hyphens.
  if (n < 2000)
    text.remove(u'-');
  else
    ChopEnd(text, QLatin1String("-"));
  return text;
}

// ---- English -------------------------------------------------------------------------

QString English(uint64_t n, bool american)
{
  // Each group is written with its "and" and the tens with their hyphen, and what turns out to be
  // superfluous is taken off again. British and American differ in the name of the fifth group and
  // in the "and" after a group name.
  static const TDigitWords units = {"", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
  static const TDigitWords teens = {"ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                    "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  static const TDigitWords tens = {"", "", "twenty-", "thirty-", "forty-", "fifty-", "sixty-", "seventy-", "eighty-", "ninety-"};
  static const TGroupNames british = {{"", " thousand, ", " million, ", " billion, ", " thousand billion, "},
                                      {"", " thousand, ", " million, ", " billion, ", " thousand billions, "}};
  static const TGroupNames us = {{"", " thousand, ", " million, ", " billion, ", " trillion, "},
                                 {"", " thousand, ", " million, ", " billion, ", " trillion, "}};
  const TGroupNames &names = american ? us : british;
  const auto groups = SplitGroups(n);
  QString text;
  // This loop does not use JoinGroups, because a group's name depends on how the text already
  // written below it begins.
  for (int pos = 0; pos < kGroups; ++pos) {
    const TGroup &g = groups[pos];
    if (g.Value == 0)
      continue;
    // A group below one hundred starts with "and" for the time being: 5 gives "and five", 205 "two
    // hundred and five".
    QString words = g.Hundreds() == 0 ? W(" and ") : W(units[g.Hundreds()]) + W(" hundred and ");
    words += g.Tens() == 1 ? W(teens[g.Units()]) : W(tens[g.Tens()]) + W(units[g.Units()]);
    // Removes the joiner that has nothing after it: 20 leaves "twenty-" and 200 leaves "two
    // hundred and ". At most one of them can be at the end.
    if (!ChopEnd(words, QLatin1String("-")))
      ChopEnd(words, QLatin1String("and "));
    words = words.trimmed();
    QString name = names.Of(pos, g);
    // The lower text begins with "and" when its group is below one hundred. The comma then goes:
    // 1005 is "one thousand and five" in British and "one thousand five" in American, whereas 1234
    // keeps it in "one thousand, two hundred and thirty-four".
    if (text.startsWith(QLatin1String("and "))) {
      name.remove(u',');
      if (american)
        text = text.mid(4);
    }
    text = words + name + text;
  }
  // The trim comes first, so that a comma left by an empty lower part is the last character: 2000
  // is "and two thousand, " at this point and ends as "two thousand". The leading "and" belongs to
  // a highest group below one hundred.
  text = text.trimmed();
  ChopStart(text, QLatin1String("and "));
  ChopEnd(text, QLatin1String(","));
  return text.trimmed();
}

// ---- German --------------------------------------------------------------------------

QString German(uint64_t n)
{
  // One is "ein" inside a number; the forms "eins" and "eine" are made afterwards where they
  // apply.
  static const TDigitWords units = {"", "ein", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun"};
  static const TDigitWords teens = {"zehn",     "elf",      "zwölf",    "dreizehn",  "vierzehn",
                                    "fünfzehn", "sechzehn", "siebzehn", "achtzehn",  "neunzehn"};
  static const TDigitWords tens = {"", "", "zwanzig", "dreißig", "vierzig", "fünfzig", "sechzig", "siebzig", "achtzig", "neunzig"};
  static const TGroupNames names = {{"", "tausend", " Million ", " Milliarde ", " Billion "},
                                    {"", "tausend", " Millionen ", " Milliarden ", " Billionen "}};
  QString text = JoinGroups(n, [&](int pos, const TGroup &g) {
    QString rest;
    if (g.Tens() == 1) {
      rest = W(teens[g.Units()]);
    } else {
      // Units come before tens. 21 is "einundzwanzig"; 5 gives "fünfund" and 20 "undzwanzig", and
      // the two chops remove the "und" without a partner. With both digits zero just "und" is
      // left, and the first chop empties it.
      rest = W(units[g.Units()]) + W("und") + W(tens[g.Tens()]);
      ChopStart(rest, QLatin1String("und"));
      ChopEnd(rest, QLatin1String("und"));
    }
    QString words = (g.Hundreds() ? W(units[g.Hundreds()]) + W("hundert") : QString()) + rest;
    // Million and the names above it are feminine: "eine Million". A thousand keeps "eintausend",
    // and a group such as 101 is not touched, as its words are more than "ein".
    if (pos >= 2 && words == QLatin1String("ein"))
      words = W("eine");
    return words + names.Of(pos, g);
  });
  text = text.trimmed();
  // Only a number that ends in one gets the s: 1 is "eins" and 101 "einhunderteins", but 1000 is
  // "eintausend".
  if (text.endsWith(QLatin1String("ein")))
    text += u's';
  return text;
}

// ---- French --------------------------------------------------------------------------

const TDigitWords kFrenchUnits = {"", "un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf"};

// Forms: 0 France, 1 Belgium and Switzerland, 2 Vaud and the south, 3 the Swiss post.
QString FrenchBelow100(int n, int form)
{
  // The entries for 70 to 90 are empty because those tens depend on the regional form and are
  // composed below.
  static const TDigitWords teens = {"dix", "onze", "douze", "treize", "quatorze", "quinze", "seize", "dix-sept", "dix-huit", "dix-neuf"};
  static const TDigitWords tens = {"", "", "vingt", "trente", "quarante", "cinquante", "soixante", "", "", ""};
  const int t = n / 10, u = n % 10;
  // A tens word joined with "et un" for 1 and a hyphen otherwise.
  const auto regular = [&](const QString &tensWord) {
    if (u == 0)
      return tensWord;
    return tensWord + (u == 1 ? W(" et un") : W("-") + W(kFrenchUnits[u]));
  };
  if (t == 0)
    return W(kFrenchUnits[u]);
  if (t == 1)
    return W(teens[u]);
  if (t <= 6)
    return regular(W(tens[t]));
  // France counts on from sixty with the teens: 71 is "soixante et onze", 72 "soixante-douze". The
  // other forms have a regular word, so 71 is "septante et un".
  if (t == 7) {
    if (form != 0)
      return regular(W("septante"));
    return W("soixante") + (u == 1 ? W(" et onze") : W("-") + W(teens[u]));
  }
  if (t == 8) {
    if (form == 2)
      return regular(W("huitante"));
    if (form == 3)
      return regular(W("octante"));
    // Eighty has its plural s only when nothing follows: 80 is "quatre-vingts", 81
    // "quatre-vingt-un" without "et".
    return u == 0 ? W("quatre-vingts") : W("quatre-vingt-") + W(kFrenchUnits[u]);
  }
  if (form != 0)
    return regular(W("nonante"));
  // Ninety in France is eighty plus the teens: 90 is "quatre-vingt-dix", 91 "quatre-vingt-onze".
  return W("quatre-vingt-") + W(teens[u]);
}

QString French(uint64_t n, int form)
{
  // The spaces around the names double up or stand at the ends; simplified() at the end reduces
  // them.
  static const TGroupNames names = {{"", " mille ", " million ", " milliard ", " billion "},
                                    {"", " mille ", " millions ", " milliards ", " billions "}};
  return JoinGroups(n, [&](int pos, const TGroup &g) {
    QString words;
    // One thousand is plain "mille", so this group contributes its name and no number word. A
    // million keeps its "un".
    if (!(pos == 1 && g.Value == 1)) {
      // "Cent" takes the plural s when it ends the number's last group: 200 is "deux cents", 201
      // "deux cent un" and 200000 "deux cent mille".
      if (g.Hundreds() == 1)
        words = W("cent ");
      else if (g.Hundreds() > 1)
        words = W(kFrenchUnits[g.Hundreds()]) + (pos == 0 && g.BelowHundred() == 0 ? W(" cents ") : W(" cent "));
      QString rest = FrenchBelow100(g.BelowHundred(), form);
      // "Mille" is an adjective: eighty stays without its plural s in front of it.
      if (pos == 1 && ChopEnd(rest, QLatin1String("vingts")))
        rest += W("vingt");
      words += rest;
    }
    return words.trimmed() + names.Of(pos, g);
  }).simplified();
}

// ---- Italian -------------------------------------------------------------------------

QString Italian(uint64_t n)
{
  // Words within a group are written together, with vowels dropped where two words meet. The
  // thousands' names carry an "e" for what follows, and the end of the function removes it if
  // nothing does.
  static const TDigitWords units = {"", "uno", "due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove"};
  static const TDigitWords teens = {"dieci",  "undici", "dodici",      "tredici",  "quattordici",
                                    "quindici", "sedici", "diciassette", "diciotto", "diciannove"};
  static const TDigitWords tens = {"", "", "venti", "trenta", "quaranta", "cinquanta", "sessanta", "settanta", "ottanta", "novanta"};
  static const TGroupNames names = {{"", "mille e ", " milione ", " miliardo ", " bilione "},
                                    {"", "mila e ", " milioni ", " miliardi ", " bilioni "}};
  QString text = JoinGroups(n, [&](int pos, const TGroup &g) {
    // 1000 uses its own word "mille" without a number, and the larger names take "un" in place of
    // "uno": "un milione".
    if (g.Value == 1 && pos >= 1)
      return (pos == 1 ? QString() : W("un")) + names.Of(pos, g);
    const int t = g.Tens(), u = g.Units();
    QString hundreds;
    if (g.Hundreds())
      hundreds = (g.Hundreds() == 1 ? QString() : W(units[g.Hundreds()])) + W("cento");
    // The final o of "cento" goes before "uno" and "otto": 101 is "centuno", 108 "centotto". With
    // a tens word between them it stays.
    if (!hundreds.isEmpty() && t == 0 && (u == 1 || u == 8))
      hundreds.chop(1);
    QString rest;
    if (t == 1) {
      rest = W(teens[u]);
    } else {
      QString tensWord = W(tens[t]);
      // The same elision for the tens: 21 is "ventuno", 28 "ventotto", but 22 "ventidue".
      if (t >= 2 && (u == 1 || u == 8))
        tensWord.chop(1);
      QString unitWord = W(units[u]);
      // Three is accented when it ends a longer word: 23 is "ventitré" and 103 "centotré", while 3
      // alone stays "tre".
      if (u == 3 && g.Value != 3)
        unitWord = W("tré");
      rest = tensWord + unitWord;
    }
    return hundreds + rest + names.Of(pos, g);
  });
  text = text.trimmed();
  // 2000 leaves "duemila e" after the trim and ends as "duemila"; 2005 keeps it in "duemila e
  // cinque".
  ChopEnd(text, QLatin1String(" e"));
  return text.trimmed();
}

// ---- Spanish -------------------------------------------------------------------------

QString Spanish(uint64_t n)
{
  // The numbers below 30 are single words and are looked up whole; from 30 on the tens and units
  // are joined with "y".
  static const std::array<const char *, 30> below30 = {
      "",           "uno",         "dos",         "tres",       "cuatro",      "cinco",       "seis",
      "siete",      "ocho",        "nueve",       "diez",       "once",        "doce",        "trece",
      "catorce",    "quince",      "dieciséis",   "diecisiete", "dieciocho",   "diecinueve",  "veinte",
      "veintiuno",  "veintidós",   "veintitrés",  "veinticuatro", "veinticinco", "veintiséis", "veintisiete",
      "veintiocho", "veintinueve"};
  static const TDigitWords tens = {"", "", "", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
  static const TDigitWords hundreds = {"",           "ciento ",     "doscientos ", "trescientos ", "cuatrocientos ",
                                       "quinientos ", "seiscientos ", "setecientos ", "ochocientos ", "novecientos "};
  static const TGroupNames names = {{"", " mil ", " millón ", " mil ", " billón "},
                                    {"", " mil ", " millones ", " mil ", " billones "}};
  // Thousands of millions count millions: "dos mil cien millones", "mil millones".
  const bool thousandMillions = n / 1000000000 % 1000 != 0;
  // Both facts are worked out before the groups are joined, because the names of the millions and
  // of the thousands of millions each depend on whether the other group is there.
  const bool millions = n / 1000000 % 1000 != 0;
  return JoinGroups(n, [&](int pos, const TGroup &g) {
    QString name = names.Of(pos, g);
    // With thousands of millions above it, even a group of one takes the plural: 2001000000 is
    // "dos mil un millones".
    if (pos == 2 && thousandMillions)
      name = W(" millones ");
    else if (pos == 3 && !millions)
      name = W(" mil millones ");
    // "Mil" stands without a number at both positions that use it; "millón" and "billón" take
    // "un".
    if (g.Value == 1 && pos >= 1)
      return (pos == 1 || pos == 3 ? QString() : W("un")) + name;
    // Exactly one hundred is "cien"; with more after it the list's "ciento" applies, as in 101,
    // "ciento uno".
    if (g.Value == 100)
      return W("cien") + name;
    const int r = g.BelowHundred();
    QString rest = r < 30 ? W(below30[r]) : W(tens[g.Tens()]) + W(" y ") + W(below30[g.Units()]);
    // 30 is first "treinta y " with no units word, and the "y " is taken off again; 31 keeps it in
    // "treinta y uno".
    ChopEnd(rest, QLatin1String("y "));
    return W(hundreds[g.Hundreds()]) + rest + name;
  }).simplified();
}

// ---- Portuguese ----------------------------------------------------------------------

QString Portuguese(uint64_t n)
{
  // Within a group the parts are joined with "e", and the groups with the comma that the group
  // names carry.
  static const TDigitWords units = {"", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove"};
  static const TDigitWords teens = {"dez",    "onze",      "doze",      "treze",  "catorze",
                                    "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
  static const TDigitWords tens = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
  static const TDigitWords hundreds = {"",           "cento",    "duzentos",  "trezentos",  "quatrocentos",
                                       "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
  static const TGroupNames names = {{"", " mil, ", " milhão, ", " bilhão, ", " trilhão, "},
                                    {"", " mil, ", " milhões, ", " bilhões, ", " trilhões, "}};
  QString text = JoinGroups(n, [&](int pos, const TGroup &g) {
    // One hundred alone in a group is "cem"; the list's "cento" is the form with something after
    // it, as in 121, "cento e vinte e um".
    if (g.Value == 100)
      return W("cem") + names.Of(pos, g);
    const int t = g.Tens(), u = g.Units(), r = g.BelowHundred();
    QString rest;
    if (t == 1)
      rest = W(teens[u]);
    else if (t >= 2)
      rest = W(tens[t]) + (u ? W(" e ") + W(units[u]) : QString());
    else
      rest = W(units[u]);
    QString words = W(hundreds[g.Hundreds()]);
    // The "e" needs a partner on both sides: 200 stays "duzentos", and a group below one hundred
    // begins with its tens or units.
    if (!words.isEmpty() && r != 0)
      words += W(" e ");
    return words + rest + names.Of(pos, g);
  }).trimmed();
  // 2000 ends as "dois mil," because no group follows; the trim before it has made the comma the
  // last character.
  ChopEnd(text, QLatin1String(","));
  return text.simplified();
}

// ---- Dutch ---------------------------------------------------------------------------

QString Dutch(uint64_t n)
{
  // Units come before tens and are written together with them; hundred and thousand drop the word
  // for one.
  static const TDigitWords units = {"", "een", "twee", "drie", "vier", "vijf", "zes", "zeven", "acht", "negen"};
  static const TDigitWords teens = {"tien",    "elf",     "twaalf",   "dertien",  "veertien",
                                    "vijftien", "zestien", "zeventien", "achttien", "negentien"};
  static const TDigitWords tens = {"", "", "twintig", "dertig", "veertig", "vijftig", "zestig", "zeventig", "tachtig", "negentig"};
  static const std::array<const char *, kGroups> names = {"", "duizend", " miljoen ", " miljard ", " biljoen "};
  return JoinGroups(n, [&](int pos, const TGroup &g) {
    // 1000 is "duizend" alone, while a million goes on to the general path and becomes "een
    // miljoen".
    if (pos == 1 && g.Value == 1)
      return W(names[pos]);
    const int t = g.Tens(), u = g.Units();
    QString words;
    if (g.Hundreds())
      words = (g.Hundreds() == 1 ? QString() : W(units[g.Hundreds()])) + W("honderd");
    if (t == 1) {
      words += W(teens[u]);
    } else if (t >= 2) {
      if (u) {
        const QString unit = W(units[u]);
        // After a final e the joining "en" needs a diaeresis: 22 is "tweeëntwintig", 25
        // "vijfentwintig".
        words += unit + (unit.endsWith(u'e') ? W("ën") : W("en"));
      }
      words += W(tens[t]);
    } else {
      words += W(units[u]);
    }
    return words + W(names[pos]);
  }).simplified();
}

// ---- Finnish, Estonian and Greek: singular names for a group of one, no number word --

// A group's digits as separate words: the hundreds, then the teens or the tens and the
// units (AUnit, when given, in place of the plain units word).
template <class TWords>
QStringList DigitWords(const TWords &w, const TGroup &g, const char *AUnit = nullptr)
{
  // Works for both word structures below, since they name their lists alike. Zero digits add no
  // part, so the caller's join leaves no double separators.
  QStringList parts;
  if (g.Hundreds())
    parts << W(w.Hundreds[g.Hundreds()]);
  // The teens take in the units digit, so the function ends here and AUnit has no effect on them:
  // 11 stays the plain teens word even in a group that asks for a special form of one.
  if (g.Tens() == 1)
    return parts << W(w.Teens[g.Units()]);
  if (g.Tens())
    parts << W(w.Tens[g.Tens()]);
  if (g.Units())
    parts << W(AUnit ? AUnit : w.Units[g.Units()]);
  return parts;
}

// The word lists of a language whose groups follow CountedGroups. An empty separator writes a
// group as one word, a space writes it as several.
struct TCountedWords
{
  TDigitWords Units, Teens, Tens, Hundreds;
  TGroupNames Names;
  const char *Separator; // between hundreds, tens and units
};

// Writes the digits' words, lets adjust change them, then adds the group name. The order matters:
// adjust sees the group's number words without the name, so its replacements cannot reach into it.
// Without an adjust function the words go in as listed.
QString CountedGroups(uint64_t n, const TCountedWords &w, const std::function<QString(int, const TGroup &, QString)> &adjust = {})
{
  return JoinGroups(n, [&](int pos, const TGroup &g) {
    // 1000 is just the group name, "tuhat" in Finnish. The units group is excluded, as it has no
    // name and 1 needs its own word there.
    if (pos >= 1 && g.Value == 1)
      return W(w.Names.Singular[pos]) + W(w.Separator);
    QString words = DigitWords(w, g).join(W(w.Separator));
    if (adjust)
      words = adjust(pos, g, words);
    return words + W(w.Names.Plural[pos]) + W(w.Separator);
  }).simplified();
}

QString Finnish(uint64_t n)
{
  // The empty separator writes 21 as "kaksikymmentäyksi"; from the millions on, the spaces in the
  // names set the groups apart.
  static const TCountedWords w = {
      {"", "yksi", "kaksi", "kolme", "neljä", "viisi", "kuusi", "seitsemän", "kahdeksan", "yhdeksän"},
      {"kymmenen", "yksitoista", "kaksitoista", "kolmetoista", "neljätoista", "viisitoista", "kuusitoista",
       "seitsemäntoista", "kahdeksantoista", "yhdeksäntoista"},
      {"", "", "kaksikymmentä", "kolmekymmentä", "neljäkymmentä", "viisikymmentä", "kuusikymmentä",
       "seitsemänkymmentä", "kahdeksankymmentä", "yhdeksänkymmentä"},
      {"", "sata", "kaksisataa", "kolmesataa", "neljäsataa", "viisisataa", "kuusisataa", "seitsemänsataa",
       "kahdeksansataa", "yhdeksänsataa"},
      {{"", "tuhat", " miljoona ", " miljardi ", " biljoona "}, {"", "tuhatta", " miljoonaa ", " miljardia ", " biljoonaa "}},
      ""};
  return CountedGroups(n, w);
}

QString Estonian(uint64_t n)
{
  // Unlike Finnish, the parts are separate words: 21 is "kakskümmend üks".
  static const TCountedWords w = {
      {"", "üks", "kaks", "kolm", "neli", "viis", "kuus", "seitse", "kaheksa", "üheksa"},
      {"kümme", "üksteist", "kaksteist", "kolmteist", "neliteist", "viisteist", "kuusteist", "seitseteist",
       "kaheksateist", "üheksateist"},
      {"", "", "kakskümmend", "kolmkümmend", "nelikümmend", "viiskümmend", "kuuskümmend", "seitsekümmend",
       "kaheksakümmend", "üheksakümmend"},
      {"", "sada", "kakssada", "kolmsada", "nelisada", "viissada", "kuussada", "seitsesada", "kaheksasada",
       "üheksasada"},
      {{"", " tuhat ", " miljon ", " miljard ", " biljon "}, {"", " tuhat ", " miljonit ", " miljardit ", " biljonit "}},
      " "};
  return CountedGroups(n, w);
}

QString Greek(uint64_t n)
{
  // The group names have no spaces of their own here, so the adjustment below adds the one between
  // the number and the name.
  static const TCountedWords w = {
      {"", "ένα", "δύο", "τρία", "τέσσερα", "πέντε", "έξι", "επτά", "οκτώ", "εννέα"},
      {"δέκα", "έντεκα", "δώδεκα", "δεκατρία", "δεκατέσσερα", "δεκαπέντε", "δεκαέξι", "δεκαεπτά", "δεκαοκτώ",
       "δεκαεννέα"},
      {"", "", "είκοσι", "τριάντα", "σαράντα", "πενήντα", "εξήντα", "εβδομήντα", "ογδόντα", "ενενήντα"},
      {"", "εκατό", "διακόσια", "τριακόσια", "τετρακόσια", "πεντακόσια", "εξακόσια", "επτακόσια", "οκτακόσια",
       "εννιακόσια"},
      {{"", "χίλια", "εκατομμύριο", "δισεκατομμύριο", "τρισεκατομμύριο"},
       {"", "χιλιάδες", "εκατομμύρια", "δισεκατομμύρια", "τρισεκατομμύρια"}},
      " "};
  return CountedGroups(n, w, [](int pos, const TGroup &g, QString words) {
    // A hundred followed by more is "εκατόν"; the thousands are feminine.
    if (g.Hundreds() == 1 && g.BelowHundred() != 0)
      words.replace(0, 5, W("εκατόν"));
    // 3000 becomes "τρεις χιλιάδες" and 200000 "διακόσιες χιλιάδες". The teens are left out of the
    // digit replacements because their words contain the plain ones: "δεκατρία" ends in "τρία". A
    // group of exactly one does not get here, since CountedGroups returns its name alone.
    if (pos == 1) {
      if (g.Units() == 1 && g.Tens() != 1)
        words.replace(W("ένα"), W("μία"));
      if (g.Units() == 3 && g.Tens() != 1)
        words.replace(W("τρία"), W("τρεις"));
      if (g.Units() == 4 && g.Tens() != 1)
        words.replace(W("τέσσερα"), W("τέσσερις"));
      words.replace(W("όσια"), W("όσιες"));
    }
    return words + u' ';
  });
}

// ---- Polish, Russian and Ukrainian: three forms of a group name ---------------------

struct TSlavicWords
{
  // The lists have the same member names as in TCountedWords, so that DigitWords can read both.
  TDigitWords Units, Teens, Tens, Hundreds;
  // Per position: the form for one, for 2-4 (not in the teens) and for the rest.
  std::array<std::array<const char *, 3>, kGroups> Names;
  const char *FeminineOne; // the thousands' forms of one and two; null: none
  const char *FeminineTwo;
};

// Chooses the index into Names from the last two digits: 1 gives 0, 22 gives 1, and 5, 12 and 20
// give 2. For 21 or 101 the languages disagree, so -1 hands the choice to SlavicGroups; it must
// not be used as an index.
int SlavicForm(const TGroup &g)
{
  if (g.Value == 1)
    return 0;
  if (g.Tens() != 1 && g.Units() == 1)
    return -1; // the caller's rule for a units digit 1 outside the teens
  if (g.Tens() != 1 && g.Units() >= 2 && g.Units() <= 4)
    return 1;
  return 2;
}

// With oneTakesSingular, a group such as 21 takes the form for one, "двадцать одна тысяча" in
// Russian; without it the form for many, "dwadzieścia jeden tysięcy" in Polish.
QString SlavicGroups(uint64_t n, const TSlavicWords &w, bool oneTakesSingular)
{
  return JoinGroups(n, [&](int pos, const TGroup &g) {
    int form = SlavicForm(g);
    if (form < 0)
      form = oneTakesSingular ? 0 : 2;
    const QString name = pos == 0 ? QString() : u' ' + W(w.Names[pos][form]);
    // One thousand or one million is written as the name without a number.
    if (pos >= 1 && g.Value == 1)
      return name.trimmed() + u' ';
    // Null keeps the plain units word. The special forms are for the thousands alone: 2000 is "две
    // тысячи" in Russian, but two million "два миллиона".
    const char *unit = nullptr;
    if (pos == 1 && g.Units() == 1)
      unit = w.FeminineOne;
    else if (pos == 1 && g.Units() == 2)
      unit = w.FeminineTwo;
    return DigitWords(w, g, unit).join(u' ') + name + u' ';
  }).simplified();
}

QString Polish(uint64_t n)
{
  // The two null pointers at the end mean that the thousands use the ordinary words for one and
  // two.
  static const TSlavicWords w = {
      {"", "jeden", "dwa", "trzy", "cztery", "pięć", "sześć", "siedem", "osiem", "dziewięć"},
      {"dziesięć", "jedenaście", "dwanaście", "trzynaście", "czternaście", "piętnaście", "szesnaście",
       "siedemnaście", "osiemnaście", "dziewiętnaście"},
      {"", "", "dwadzieścia", "trzydzieści", "czterdzieści", "pięćdziesiąt", "sześćdziesiąt", "siedemdziesiąt",
       "osiemdziesiąt", "dziewięćdziesiąt"},
      {"", "sto", "dwieście", "trzysta", "czterysta", "pięćset", "sześćset", "siedemset", "osiemset", "dziewięćset"},
      {{{"", "", ""},
        {"tysiąc", "tysiące", "tysięcy"},
        {"milion", "miliony", "milionów"},
        {"miliard", "miliardy", "miliardów"},
        {"bilion", "biliony", "bilionów"}}},
      nullptr,
      nullptr};
  return SlavicGroups(n, w, false);
}

QString Russian(uint64_t n, bool ukrainian)
{
  // Russian and Ukrainian follow the same rules and differ in their word lists alone.
  static const TSlavicWords ru = {
      {"", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"},
      {"десять", "одиннадцать", "двенадцать", "тринадцать", "четырнадцать", "пятнадцать", "шестнадцать",
       "семнадцать", "восемнадцать", "девятнадцать"},
      {"", "", "двадцать", "тридцать", "сорок", "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"},
      {"", "сто", "двести", "триста", "четыреста", "пятьсот", "шестьсот", "семьсот", "восемьсот", "девятьсот"},
      {{{"", "", ""},
        {"тысяча", "тысячи", "тысяч"},
        {"миллион", "миллиона", "миллионов"},
        {"миллиард", "миллиарда", "миллиардов"},
        {"триллион", "триллиона", "триллионов"}}},
      "одна",
      "две"};
  static const TSlavicWords uk = {
      {"", "один", "два", "три", "чотири", "п'ять", "шість", "сім", "вісім", "дев'ять"},
      {"десять", "одинадцять", "дванадцять", "тринадцять", "чотирнадцять", "п'ятнадцять", "шістнадцять",
       "сімнадцять", "вісімнадцять", "дев'ятнадцять"},
      {"", "", "двадцять", "тридцять", "сорок", "п'ятдесят", "шістдесят", "сімдесят", "вісімдесят", "дев'яносто"},
      {"", "сто", "двісті", "триста", "чотириста", "п'ятсот", "шістсот", "сімсот", "вісімсот", "дев'ятсот"},
      {{{"", "", ""},
        {"тисяча", "тисячі", "тисяч"},
        {"мільйон", "мільйони", "мільйонів"},
        {"мільярд", "мільярди", "мільярдів"},
        {"трильйон", "трильйони", "трильйонів"}}},
      "одна",
      "дві"};
  return SlavicGroups(n, ukrainian ? uk : ru, true);
}

// ---- Romanian ------------------------------------------------------------------------

QString Romanian(uint64_t n)
{
  // One and two are listed in their counting form; in front of a group name they are exchanged
  // below for the form that agrees with it.
  static const TDigitWords units = {"", "unu", "doi", "trei", "patru", "cinci", "șase", "șapte", "opt", "nouă"};
  static const TDigitWords teens = {"zece",         "unsprezece",   "doisprezece",   "treisprezece", "paisprezece",
                                    "cincisprezece", "șaisprezece", "șaptesprezece", "optsprezece",  "nouăsprezece"};
  static const TDigitWords tens = {"", "", "douăzeci", "treizeci", "patruzeci", "cincizeci", "șaizeci", "șaptezeci", "optzeci", "nouăzeci"};
  static const TDigitWords hundreds = {"",           "una sută ",   "două sute ", "trei sute ", "patru sute ",
                                       "cinci sute ", "șase sute ", "șapte sute ", "opt sute ", "nouă sute "};
  static const TGroupNames names = {{"", " mie ", " milion ", " miliard ", " bilion "},
                                    {"", " mii ", " milioane ", " miliarde ", " bilioane "}};
  return JoinGroups(n, [&](int pos, const TGroup &g) {
    QString rest = g.Tens() == 1 ? W(teens[g.Units()])
                                 : (g.Tens() ? W(tens[g.Tens()]) + W(" si ") : QString()) + W(units[g.Units()]);
    // 20 is built as "douăzeci si " and loses the joiner again. The trim has to come first, since
    // the chop looks for " si" without a space after it.
    rest = rest.trimmed();
    ChopEnd(rest, QLatin1String(" si"));
    // "unu" and "doi" both have three letters, so cutting three characters removes exactly the
    // units word: 1000 becomes "una mie", 2000 "două mii" and 1000000 "un milion". The teens are
    // words of their own and are left alone.
    if (pos >= 1 && g.Tens() != 1) {
      if (g.Units() == 1)
        rest = rest.left(rest.size() - 3) + (pos == 1 ? W("una") : W("un"));
      else if (g.Units() == 2)
        rest = rest.left(rest.size() - 3) + W("două");
    }
    return W(hundreds[g.Hundreds()]) + rest + names.Of(pos, g);
  }).simplified();
}

// ---- Danish --------------------------------------------------------------------------

QString Danish(uint64_t n)
{
  // The words and the group names are written together without spaces, units before tens.
  static const TDigitWords units = {"", "et", "to", "tre", "fire", "fem", "seks", "syv", "otte", "ni"};
  static const TDigitWords teens = {"ti", "elleve", "tolv", "tretten", "fjorten", "femten", "seksten", "sytten", "atten", "nitten"};
  static const TDigitWords tens = {"", "", "tyve", "tredive", "fyrre", "halvtreds", "tres", "halvfjerds", "firs", "halvfems"};
  static const TGroupNames names = {{"", "tusinde", "million", "milliard", "billion"},
                                    {"", "tusinde", "millioner", "milliarder", "billioner"}};
  QString text = JoinGroups(n, [&](int pos, const TGroup &g) {
    QString rest;
    if (g.Tens() == 1) {
      rest = W(teens[g.Units()]);
    } else {
      // One in front of a tens word is "en" (enogtyve).
      const QString unit = g.Tens() && g.Units() == 1 ? W("en") : W(units[g.Units()]);
      // 5 gives "femog" and 20 "ogtyve"; the chops remove the "og" that has no partner. For a full
      // hundred nothing is left at all.
      rest = unit + W("og") + W(tens[g.Tens()]);
      ChopStart(rest, QLatin1String("og"));
      ChopEnd(rest, QLatin1String("og"));
    }
    QString words = g.Hundreds() ? W(units[g.Hundreds()]) + W("hundredeog") + rest : rest;
    // 100 is "ethundredeog" up to here and loses the joiner, while 105 keeps it in
    // "ethundredeogfem".
    ChopEnd(words, QLatin1String("og"));
    // From the millions on, a final one changes gender: "et" becomes "en" in front of "million",
    // but stays in "ettusinde".
    if (pos >= 2 && ChopEnd(words, QLatin1String("et")))
      words += W("en");
    return words + names.Of(pos, g);
  });
  ChopStart(text, QLatin1String("og"));
  return text;
}

// ---- Basque --------------------------------------------------------------------------

QString Basque(uint64_t n)
{
  // The tens are counted in twenties, so there is a list of four twenties instead of one of nine
  // tens.
  static const TDigitWords units = {"", "bat", "bi", "hiru", "lau", "bost", "sei", "zazpi", "zortzi", "bederatzi"};
  static const TDigitWords teens = {"hamar",   "hamaika", "hamabi",    "hamahiru",  "hamalau",
                                    "hamabost", "hamasei", "hamazazpi", "hemezortzi", "hemeretzi"};
  static const std::array<const char *, 5> twenties = {"", "hogei", "berrogei", "hirurogei", "laurogei"};
  static const TDigitWords hundreds = {"",        "ehun",    "berrehun",   "hirurehun",   "laurehun",
                                       "bostehun", "seiehun", "zazpiehun", "zortziehun", "bederatziehun"};
  static const std::array<const char *, kGroups> names = {"", "mila ", "milioi ", "bilioi ", "trilioi "};
  return JoinGroups(n, [&](int pos, const TGroup &g) {
    if (pos >= 1 && g.Value == 1)
      return W(names[pos]);
    const int t = g.Tens(), u = g.Units();
    // Counting by twenties: 30 is "hogeita hamar", 45 "berrogeita bost".
    QString rest;
    // An odd tens digit leaves ten to nineteen over after the twenties, an even one leaves just
    // the units. 90 has t = 9: the fourth twenty plus "hamar" gives "laurogeita hamar"; 80 has
    // nothing left over and is plain "laurogei".
    const QString below20 = t % 2 ? W(teens[u]) : W(units[u]);
    if (t >= 2)
      rest = W(twenties[t / 2]) + (below20.isEmpty() ? QString() : W("ta ") + below20);
    else
      rest = below20;
    QString words = W(hundreds[g.Hundreds()]);
    // "Eta" joins the hundreds to the rest when both are there: 145 is "ehun eta berrogeita bost".
    if (!words.isEmpty() && !rest.isEmpty())
      words += W(" eta ");
    return words + rest + u' ' + W(names[pos]);
  }).simplified();
}

// ---- Esperanto -----------------------------------------------------------------------

QString Esperanto(uint64_t n)
{
  // The lists suffice without an adjustment: 21 is "dudek unu", and 1000 is "mil" without a
  // number.
  static const TCountedWords w = {
      {"", "unu", "du", "tri", "kvar", "kvin", "ses", "sep", "ok", "naŭ"},
      {"dek", "dek unu", "dek du", "dek tri", "dek kvar", "dek kvin", "dek ses", "dek sep", "dek ok", "dek naŭ"},
      {"", "", "dudek", "tridek", "kvardek", "kvindek", "sesdek", "sepdek", "okdek", "naŭdek"},
      {"", "cent", "ducent", "tricent", "kvarcent", "kvincent", "sescent", "sepcent", "okcent", "naŭcent"},
      {{"", "mil", " miliono ", " biliono ", " triliono "}, {"", " mil", " milionoj ", " bilionoj ", " trilionoj "}},
      " "};
  return CountedGroups(n, w);
}

// ---- Dispatcher ----------------------------------------------------------------------

struct TLanguage
{
  // What WholeInWords needs of a language. Minus includes the space after it, and Write is called
  // with numbers above zero, as the writers give an empty text for 0.
  QString Zero;
  QString Minus;
  std::function<QString(uint64_t)> Write;
};

// Expects both names trimmed and in lower case, since it compares them exactly. The dialect
// matters for English and French and is ignored elsewhere; one that is not known falls back to
// British or to the French of France. For an unknown language the result is false and out stays
// unchanged.
bool FindLanguage(const QString &language, const QString &dialect, TLanguage &out)
{
  const auto is = [](const QString &s, std::initializer_list<const char *> names) {
    for (const char *name : names)
      if (s == QLatin1String(name))
        return true;
    return false;
  };
  const QString &l = language;
  const QString &d = dialect;
  if (l == u"hungarian")
    out = {W("nulla"), W("mínusz "), Hungarian};
  else if (l == u"english") {
    const bool american = is(d, {"american", "united states", "us", "usa"});
    out = {W("zero"), W("minus "), [american](uint64_t n) { return English(n, american); }};
  } else if (l == u"french") {
    int form = 0;
    if (is(d, {"be", "ch", "belgian", "swiss"}))
      form = 1;
    else if (is(d, {"vaud", "south"}))
      form = 2;
    else if (is(d, {"post", "swiss post"}))
      form = 3;
    out = {W("zéro"), W("minus "), [form](uint64_t n) { return French(n, form); }};
  } else if (l == u"italian")
    out = {W("zero"), W("meno "), Italian};
  else if (l == u"german")
    out = {W("null"), W("minus "), German};
  else if (l == u"spanish")
    out = {W("cero"), W("minus "), Spanish};
  else if (l == u"finnish")
    out = {W("nolla"), W("minus "), Finnish};
  else if (l == u"danish")
    out = {W("nul"), W("minus "), Danish};
  else if (l == u"portuguese")
    out = {W("zero"), W("minus "), Portuguese};
  else if (l == u"polish")
    out = {W("zero"), W("minus "), Polish};
  else if (l == u"dutch")
    out = {W("nul"), W("min "), Dutch};
  else if (l == u"estonian")
    out = {W("null"), W("miinus "), Estonian};
  else if (l == u"greek")
    out = {W("μηδέν"), W("μείον "), Greek};
  else if (l == u"esperanto")
    out = {W("nul"), W("min "), Esperanto};
  else if (is(l, {"romanian", "rumanian"}))
    out = {W("zero"), W("minus "), Romanian};
  else if (l == u"russian")
    out = {W("ноль"), W("минус "), [](uint64_t n) { return Russian(n, false); }};
  else if (l == u"ukrainian")
    out = {W("нуль"), W("мінус "), [](uint64_t n) { return Russian(n, true); }};
  else if (is(l, {"euskera", "basque"}))
    out = {W("zero"), W("min "), Basque};
  else
    return false;
  return true;
}

// A whole number of at most fifteen digits in words, with the minus word when negative.
QString WholeInWords(const QString &ALanguage, const QString &ADialect, uint64_t magnitude, bool negative)
{
  // An unknown language gives a fixed text in place of the number and raises no error, so that
  // text ends up in the caller's output. The minus word is left out in that case.
  TLanguage language;
  if (!FindLanguage(ALanguage.trimmed().toLower(), ADialect.trimmed().toLower(), language))
    return QStringLiteral("(Unknown language)");
  const QString words = magnitude == 0 ? language.Zero : language.Write(magnitude).trimmed();
  return negative ? language.Minus + words : words;
}

} // namespace

QString AmountInWords(const QString &ALanguage, const QString &ADialect, Currency AAmount)
{
  // The fixed-point range keeps the whole part within fifteen digits, so no group is lost.
  const int64_t whole = AAmount.Trunc();
  // Negating in unsigned arithmetic is defined for the lowest int64_t as well, where a signed
  // negation would overflow.
  const uint64_t magnitude = whole < 0 ? uint64_t(0) - uint64_t(whole) : uint64_t(whole);
  // The sign comes from the raw value, because the whole part of -0.50 is 0 and has lost it; in
  // Hungarian this gives "mínusz nulla".
  return WholeInWords(ALanguage, ADialect, magnitude, AAmount.Raw() < 0);
}

// Example: 12.34 with two decimals, "forint;fillér" and Hungarian gives "tizenkettő forint
// harmincnégy fillér". The subunits and their word are left out when they come to zero, while the
// main word stays.
QString CurrencyToStr(Currency AAmount, int ADecimals, const QString &AMoneyStr, const QString &ALanguage,
                      const QString &ADialect)
{
  if (ADecimals < 0 || ADecimals > kCurrencyToStrMaxDecimals)
    ZEF_RAISE(EConvertError, QStringLiteral("Az összeg szöveges kiírásához a tizedesjegyek száma 0 és %1 között lehet, nem %2.")
                                 .arg(kCurrencyToStrMaxDecimals)
                                 .arg(ADecimals));
  // Without a semicolon the whole of AMoneyStr is the subunit word and there is no main word, so
  // the text of a whole amount then has no money word.
  const qsizetype semicolon = AMoneyStr.indexOf(u';');
  const QString mainWord = semicolon < 0 ? QString() : AMoneyStr.left(semicolon);
  const QString subWord = (semicolon < 0 ? AMoneyStr : AMoneyStr.mid(semicolon + 1)).left(255);

  QStringList parts{AmountInWords(ALanguage, ADialect, AAmount)};
  if (!mainWord.isEmpty())
    parts << mainWord;

  // The fraction is exact in ten-thousandths; scaling it by the subunit factor and
  // truncating needs no rounding.
  int64_t fraction = AAmount.Raw() % Currency::Scale;
  // The remainder has the amount's sign, but the minus word already stands in front of the whole
  // part and must not be repeated.
  if (fraction < 0)
    fraction = -fraction;
  int64_t subunits = 0;
  if (ADecimals <= 4) {
    int64_t factor = 10;
    for (int i = 1; i < ADecimals; ++i)
      factor *= 10;
    // 12.3456 has the fraction 3456: with two decimals 3456 * 100 / 10000 gives 34, with three
    // 3456 * 1000 / 10000 gives 345.
    subunits = fraction * factor / Currency::Scale;
  } else {
    // The fraction already counts four decimals, so one zero is added for each further one: 3456
    // with six decimals is 345600.
    subunits = fraction;
    for (int i = 4; i < ADecimals; ++i)
      subunits *= 10;
  }
  if (subunits != 0) {
    parts << WholeInWords(ALanguage, ADialect, uint64_t(subunits), false).toLower();
    if (!subWord.isEmpty())
      parts << subWord;
  }
  return parts.join(u' ');
}

} // namespace zef::report
