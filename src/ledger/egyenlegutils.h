#pragma once
// Account balances kept as a non-negative amount with a nature (debit or credit), the
// nature of an account by the first digit of its number, and the exact value of the VAT
// shares that two decimals cannot hold.
#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <QString>

// The nature of an account or of a balance.
enum class TFKVSZJelleg { ejNone, ejTartozik, ejKovetel };
// The side of a posting; corresponds to TFKVSZJelleg member by member.
enum class TKonyvelSide { ksBoth, ksTartozik, ksKovetel };

// A balance: its nature and its amount (never negative when AddTo made it).
struct TOsszegInfo
{
  TFKVSZJelleg FJelleg = TFKVSZJelleg::ejNone;
  zef::Currency FOsszeg;

  void Clear()
  {
    FJelleg = TFKVSZJelleg::ejNone;
    FOsszeg = zef::Currency();
  }
  static TOsszegInfo Create(TFKVSZJelleg AJelleg, zef::Currency AOsszeg) { return TOsszegInfo{AJelleg, AOsszeg}; }
};

class TEgyenlegutils
{
public:
  TEgyenlegutils() = delete;

  // None for a Null, Empty or blank number; credit when it starts with "4" or "9"; else debit.
  static TFKVSZJelleg GetFokonyviszamJelleg(const zef::Variant &AFokonyviszam);
  static TFKVSZJelleg GetFokonyviszamJelleg(const QString &AFokonyviszam);
  // " ", "T" or "K".
  static QString GetFokonyviszamJellegAsString(TFKVSZJelleg AJelleg);
  static TKonyvelSide JellegAsSide(TFKVSZJelleg AJelleg);
  static TFKVSZJelleg SideAsJelleg(TKonyvelSide ASide);
  static TFKVSZJelleg ReverseFokonyviszamjelleg(TFKVSZJelleg AJelleg);
  // Adds an amount posted on a side to a balance of the account, keeping the balance
  // non-negative and its nature right. A zero amount changes nothing.
  static void AddTo(const QString &AFokonyviszam, zef::Currency &ABaseOsszeg, TFKVSZJelleg &AOsszegJelleg,
                    zef::Currency AModifierOsszeg, TKonyvelSide AModifierSide);
};

// The exact value of a VAT share of a gross amount (or of the net share) given rounded to
// two decimals (21.26 gives 2700/127); any other percentage unchanged.
long double PontosSzazalek(zef::Currency APercent);
