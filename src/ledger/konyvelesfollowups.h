#pragma once
// What follows the post of an entry for good: the realised exchange-rate differences of
// its settlements and the cash settlement of a cash-paid charge, each in a transaction of
// its own and only when the year's posting settings ask for it. Both are idempotent: the
// database books a difference or a cash settlement of a charge once, however often the
// entry is posted again.
#include "bl_konyveles.h"

#include <functional>

class TFeladasConfig;

class TKonyvelesFollowUps : public IKonyvelesFollowUps
{
public:
  TKonyvelesFollowUps();
  void CalcArfolyamKulonbozet(Tbl_KONYVELES &ASender, int AKonyvelesID, bool AShowNaploSorszam) override;
  void MakeKPKiegyenlites(Tbl_KONYVELES &ASender, int AKonyvelesID, bool AShowNaploSorszam) override;

  // The posting settings of a business year. None (the default): the business object's
  // own settings of the entry's year (Tbl_KONYVELES::FeladasConfig).
  std::function<const TFeladasConfig &(int AUzletievID)> Config;
  void SetConfig(std::function<const TFeladasConfig &(int AUzletievID)> AConfig) { Config = std::move(AConfig); }
  // The announcements (defaults: the ledger's serial-number and custom alerts).
  std::function<void(const QString &ACaption, const QString &ANaploNev, const QString &ASorszamok)> OnShowSorszam;
  std::function<void(const QString &ACaption, const QString &AText)> OnShowCustom;

  // The follow-ups every ledger business object gets unless it is given others.
  static TKonyvelesFollowUps &Default();

private:
  // Without a store of the posting settings (a program part that keeps none) nothing
  // follows a post; a Config given by the caller is always used.
  bool HasConfig(const Tbl_KONYVELES &ASender) const;
  const TFeladasConfig &ConfigOf(Tbl_KONYVELES &ASender, int AUzletievID) const;
  static int UzletievOf(Tbl_KONYVELES &ASender, int AKonyvelesID);
};
