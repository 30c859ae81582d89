#pragma once
// The amount arithmetic of ledger lines: the three-currency conversions of a line, the
// amounts of an economic-event group made from a business-event template (percentage
// completion per side), the recomputation of a group after one line's amount was edited
// and the net / VAT / gross classification of the entry totals. Plain values in and out;
// every result is computed exactly in decimal (no binary floating point) and rounded half
// away from zero to the decimals of its column.
#include "registers/money/rate.h"
#include "zef/common/currency.h"

#include <QString>
#include <optional>
#include <vector>

// The currencies, decimals and rates of one economic-event group.
struct TDevizaKor
{
  int KonyvelPenznemID = 1;               // entry currency
  int BasePenznemID = 1;                  // book currency
  std::optional<int> KiegyPenznemID;      // settlement currency (none: not a settlement)
  int KerekitesKonyvel = 0, KerekitesBase = 0, KerekitesHuf = 0;
  std::optional<int> KerekitesKiegy;      // none: the entry decimals
  TRate ArfolyamKonyvel, ArfolyamBase, ArfolyamKiegy; // HUF value of one unit; <= 0 counts as 1
};

// The three amounts of a line.
struct TSorOsszeg
{
  zef::Currency Konyvel, Base;
  std::optional<zef::Currency> Kiegy;
  friend bool operator==(const TSorOsszeg &, const TSorOsszeg &) = default;
};

// One template line as the amount rules see it.
struct TSablonSor
{
  QString T_FKVSZ, K_FKVSZ;
  zef::Currency Ertek; // a percentage in percentage mode, an amount in the template's currency otherwise
};

// The role of a line in a VAT group: the larger VAT kind of its two accounts.
enum class TSorSzerep { srBrutto, srAlap, srAfa };

// One line of a group being recomputed.
struct TRecalcSor
{
  int ID = 0;
  TSorSzerep Szerep = TSorSzerep::srBrutto;
  zef::Currency Osszeg;   // entry amount
  zef::Currency Kulcs;    // VAT percentage of the line (0: none)
};

// The class of an account in the entry's invoice summary.
enum class TSumOsztaly { soNetto, soAfa, soBrutto };

class TKonyvelesOsszeg
{
public:
  TKonyvelesOsszeg() = delete;

  // AValue at ADecimals, a half away from zero (exact).
  static zef::Currency Round(zef::Currency AValue, int ADecimals);
  // AValue x ANum / ADen at ADecimals (exact until the one rounding).
  static zef::Currency MulDiv(zef::Currency AValue, zef::Currency ANum, zef::Currency ADen, int ADecimals);
  // AOsszeg x AFrom / ATo at ADecimals; a rate that is not positive counts as 1.
  static zef::Currency Convert(zef::Currency AOsszeg, TRate AFrom, TRate ATo, int ADecimals);
  // The book amount of an entry amount (the entry amount itself in the same currency).
  static zef::Currency BaseOsszeg(const TDevizaKor &AKor, zef::Currency AKonyvel);
  // The settlement amount (none without a settlement currency).
  static std::optional<zef::Currency> KiegyOsszeg(const TDevizaKor &AKor, zef::Currency AKonyvel);
  static zef::Currency HufOsszeg(const TDevizaKor &AKor, zef::Currency AKonyvel);
  static TSorOsszeg Sor(const TDevizaKor &AKor, zef::Currency AKonyvel);

  // The amounts of the lines of a template applied with the total ATotal (percentage
  // mode) or as its own amounts in ASablonPenznemID (amount mode, converted with
  // ASablonArfolyam to the entry currency). In percentage mode the line that brings a
  // side to exactly 100 % takes the rest of the total. In amount mode a template whose
  // sides balance is stored balanced: each side's total is converted once and its last
  // line takes what the others leave. ATotalBase: the caller's book total.
  static std::vector<TSorOsszeg> SablonOsszegek(const std::vector<TSablonSor> &ASorok, bool APercentMode,
                                                zef::Currency ATotal, const TDevizaKor &AKor, int ASablonPenznemID,
                                                TRate ASablonArfolyam,
                                                std::optional<zef::Currency> ATotalBase = std::nullopt);

  // A VAT triple (base, VAT, gross) after the edited line got AUj: the other lines' new
  // entry amounts, by id, rounded to ADecimals. AKulcs: the VAT percentage of the lines.
  static std::vector<std::pair<int, zef::Currency>> LocalRecalc(const std::vector<TRecalcSor> &ASorok, int AEditedID,
                                                                zef::Currency AUj, int ADecimals);
  // A group of any shape with one VAT rate (not 0 and not 100): the edited line's role
  // total gives the new gross, net and VAT; every line of the two other roles gets its
  // share of its role's new total (the whole total when the role was 0). None when the
  // group has no usable rate or the edited line is a VAT-type line on both sides.
  static std::optional<std::vector<std::pair<int, zef::Currency>>>
  NativeRecalc(const std::vector<TRecalcSor> &ASorok, int AEditedID, zef::Currency AUj, int ADecimals);
  // Percentage-mode template lines (id, template percentage) after the edited line got AUj.
  static std::vector<std::pair<int, zef::Currency>>
  SablonRecalc(const std::vector<std::pair<int, zef::Currency>> &ASorok, int AEditedID, zef::Currency AUj, int ADecimals);

  // The class of an account and the sign its amount is added with (0: not counted).
  // ATipus / AAfatipus: the chart row's account type and VAT kind (0: none); AOldal: +1
  // debit, -1 credit; AFszJelleg: the group's nature.
  static TSumOsztaly SumOsztaly(int ATipus, int AAfatipus);
  static int SumElojel(int ATipus, int AAfatipus, int AOldal, int AFszJelleg);
};
