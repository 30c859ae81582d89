#pragma once
// The enable, visible and required rules of the ledger entry editor, and the predicates
// they rest on, as one table over the state of the current entry and item group. The
// business object fills the state from its data sets; the windows read the rules.
#include "zef/common/variant.h"

struct TKonyvelesState
{
  bool Elorogzites = false;      // the module holds pre-recorded entries
  bool Deleted = false;          // the entry's TOROLT
  bool Locked = false;           // another workstation holds the entry (during the notice)
  bool HasSerial = false;        // NAPLOSORSZAM set
  bool HasLines = false;         // the line data set is not empty
  bool HasGroup = true;          // the item-group data set is not empty
  int NaploTipus = -1;           // -1: no journal or an unknown one
  zef::Variant NaploPenznemID;   // the journal's own currency (Null or 0: none)
  zef::Variant FszJelleg;        // the group's nature
  zef::Variant AfaTipus;         // the group's VAT type
  zef::Variant FizmodID;         // the group's payment method
  bool FizmodKeszpenzes = false; // that payment method is a cash one
  bool AnyKiegyenlites = false;  // some group of the entry is a settlement
  int KonyvelPenznemID = 1;      // entry currency
  int BasePenznemID = 1;         // book currency of the business year
  zef::Variant KiegyPenznemID;   // settlement currency
  bool HasKotesszam = false;     // the group names the settled document (KOTESSZAM)
  bool MoreTelephely = false;    // the firm has several sites
};

class TKonyvelesRules
{
public:
  explicit TKonyvelesRules(TKonyvelesState AState) : S(std::move(AState)) {}

  // predicates
  bool IsElorogzites() const { return S.Elorogzites; }
  bool IsDeleted() const { return S.Deleted; }
  bool IsLocked() const { return S.Locked; }
  bool IsMoreTelephely() const { return S.MoreTelephely; }
  bool IsEloiras() const;
  bool IsKiegyenlites() const;
  bool IsContainingKiegyenlites() const { return S.AnyKiegyenlites; }
  bool IsElteroDevizaBase() const { return S.KonyvelPenznemID != S.BasePenznemID; }
  bool IsOnlyKP() const { return S.NaploTipus == 6; }
  bool IsKPEloiras() const;
  bool Is65MKonyveles() const;

  // enable rules
  bool EnableDialog() const { return !S.Locked && !S.Deleted; }
  bool EnableButtonOk() const { return EnableDialog(); }
  bool EnableButtonOkAnd() const { return EnableDialog(); }
  bool EnableButtonOkAndNew() const { return EnableDialog(); }
  bool EnableButtonOkAndCopy() const { return EnableDialog(); }
  bool EnableAddItem() const { return EnableDialog(); }
  bool EnableNewGazdEsem() const { return EnableDialog(); }
  bool EnableNewKeziGazdEsem() const { return EnableDialog(); }
  bool EnableEditGroup() const { return EnableDialog() && S.HasLines; }
  bool EnableRecalc() const { return EnableEditGroup(); }
  bool EnableRemoveItem() const { return EnableEditGroup(); }
  bool EnableStorno() const { return EnableEditGroup(); }
  bool EnableStornoAll() const { return EnableEditGroup(); }
  bool EnableDevEgyenleg() const { return EnableEditGroup(); }
  bool EnableUzletiEvChange() const { return !S.HasSerial && !S.HasLines; }
  bool EnableNaploChange() const { return S.Elorogzites || (!S.HasSerial && !S.HasLines); }
  bool EnableFizetesimodChange() const { return IsEloiras(); }
  bool EnableFizhatChange() const { return IsEloiras(); }
  bool EnableAFATipusChange() const { return !OpeningOrClosing(); }
  bool EnableAFADateChange() const { return !OpeningOrClosing(); }
  bool EnableEFTDateChange() const { return !OpeningOrClosing(); }
  bool EnableSZVTTeljido1Change() const { return !OpeningOrClosing(); }
  bool EnableSZVTTeljido2Change() const { return !OpeningOrClosing(); }
  bool EnableFSZJellegChange() const { return S.NaploTipus < 1 || S.NaploTipus > 4; }
  bool EnableKotesszamChange() const;
  bool EnablePartnerChange() const;
  bool EnablePenznemChange() const;
  bool EnablePenznemChangeGazdEsem() const { return !S.HasLines && EnablePenznemChange(); }
  // required rules
  bool RequiredEFTDate() const { return S.NaploTipus == 1 || S.NaploTipus == 2; }
  bool RequiredFIZHat() const { return IsEloiras(); }
  bool RequiredSzamlaszam() const { return IsEloiras(); }
  // A settlement that names the settled document must say the currency it was settled in.
  bool RequiredKiegyPenznem() const { return IsKiegyenlites() && S.HasKotesszam; }
  // visible rules
  bool VisibleArfolyamKonyvel() const { return S.KonyvelPenznemID != 1; }
  bool VisibleArfolyamBase() const { return S.BasePenznemID != 1; }
  bool VisibleArfolyamKiegy() const;
  bool VisibleCategoryBase() const { return S.BasePenznemID != S.KonyvelPenznemID; }
  bool VisibleCategoryKiegy() const;
  bool VisibleKiegyenlitButton() const { return S.NaploTipus == 0 || S.NaploTipus == 5 || S.NaploTipus == 6; }

  const TKonyvelesState &State() const { return S; }

private:
  bool OpeningOrClosing() const { return S.NaploTipus == 3 || S.NaploTipus == 4; }
  int Fsz() const;
  TKonyvelesState S;
};
