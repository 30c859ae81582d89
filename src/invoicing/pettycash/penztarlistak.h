#pragma once
// The small lists of the petty-cash vouchers: directions, counterparty kinds and the
// accounts of the cash rounding.
#include "zef/common/variant.h"

#include <QString>
#include <utility>
#include <vector>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

class THPIrany
{
public:
  THPIrany() = delete;
  using TItem = std::pair<QString, int>;
  // "Kiadási" (-1) and "Bevételi" (1).
  static void LoadItems(std::vector<TItem> &AItems);
  // The text of -1 or 1; "-" for 0; empty otherwise.
  static QString GetDisplayText(int AIrany);
};

class THPTipus
{
public:
  THPTipus() = delete;
  using TItem = std::pair<QString, int>;
  // "Személy" (1), "Partner" (2), "Bankszámla" (3), "Pénztár" (4).
  static void LoadItems(std::vector<TItem> &AItems);
  static QString GetDisplayText(int ATipus);
};

// The cash, rounding-gain and rounding-loss accounts of a cash rounding line.
class THPFokonyviszamok
{
public:
  THPFokonyviszamok() = delete;
  // The business year's posting settings: cash account, rounding gain, rounding loss.
  static void KerekitesFokonyviszamok(int AUzletievID, QString &AFkvszPenztar, QString &AFkvszNyereseg,
                                      QString &AFkvszVeszteseg);
  // The same, with the cash desk's own ledger account in place of the cash account when
  // it has one ("Penztar\penztarinfo_sel").
  static void KerekitesFokonyviszamok(int AUzletievID, const zef::Variant &APENZTAR_ID, QString &AFkvszPenztar,
                                      QString &AFkvszNyereseg, QString &AFkvszVeszteseg,
                                      zef::TzefDatabaseController *AController = nullptr,
                                      zef::TzefTransaction *ATransaction = nullptr);
};
