#pragma once
// The rules that keep an item group of a ledger entry consistent when one of its decisive
// fields changes (journal, nature, VAT type, partner, payment method, dates, document and
// settled invoice numbers, tax-scheme flags) and the defaults of a new group. They work
// on the group's field values by column name; what they need of the database (default
// date, payment deadlines, partner data, the settled invoice's currency, the duplicate
// warning, the currency consequences) comes through the callbacks, so the business object
// binds them to its data sets and the tests to tables.
#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

// A currency column of an entry.
enum class TKonyvelDevType { kdtARFOLYAM, kdtHUF, kdtBASE, kdtKONYVELES, kdtKIEGYENLITES };

struct TPartnerInfo
{
  zef::Variant Penzforgalmi, AdozasiFormaID, FizetesimodID;
};

class TKTCsoportSzabalyok
{
public:
  // The item group's fields by column name (absent counts as Null).
  QHash<QString, zef::Variant> Csoport;
  // The fields that are required now ("SZ_FIZHAT", "FIZETESIMOD_ID").
  QSet<QString> Required;

  // The entry and the firm.
  zef::Variant NaploID;              // the entry's journal (Null: none)
  int NaploTipus = -1;               // -1: no journal or an unknown one
  zef::Variant NaploPenznemID;       // the journal's own currency (Null or 0: none)
  zef::Variant Bizonylatszam;        // the entry's document number
  bool AfaKoros = false;             // the firm is VAT-registered
  bool CegPenzforgalmi = false;      // the firm's cash-basis VAT flag
  int BaseCurrencyID = 1;            // the business year's book currency
  zef::Variant TelephelyID;          // the current site
  bool Inserting = false;            // the group is being inserted (not stored yet)

  // Memory between calls (the business object keeps it).
  zef::Variant LastNaploID = zef::Variant::Null();
  zef::Variant PrewValue_Bizonylatszam = zef::Variant::Null();
  zef::Variant SelectedPartner_FizmodID = zef::Variant::Null();
  // The groups whose cash-basis flag the user fixed by hand; exists only for a new entry.
  std::optional<QSet<int>> DisabledPenzForgalmi;

  std::function<zef::TDateTime()> DefaultDatum;
  std::function<std::optional<int>(int AFizmodID)> FizhatNapok;      // none: unknown method
  std::function<std::optional<TPartnerInfo>(int APartnerID)> PartnerInfo;
  std::function<zef::Variant(const QString &AKotesszam, int APartnerID, int AFszJelleg)> KiegyPenznem;
  std::function<void(TKonyvelDevType)> CurrencyChange;
  std::function<void()> UpdateKerekitesek;
  std::function<void()> CheckSzamlaszamExists;
  std::function<void()> ClearAfakulcsAndBontas;
  // Puts the entry on a journal (the binding reads its type and currency); none: NaploID only.
  std::function<void(const zef::Variant &ANaploID)> SetNaplo;

  // The VAT breakdown of a line after its VAT rate changed: Null for no rate or rate 5;
  // else the breakdown of the rate (the lookup signs a supplier's foreign VAT types) for the
  // group's nature and VAT type; AUnchanged when the lookup finds none.
  static zef::Variant AfakulcsBontas(const zef::Variant &AAfakulcsID, const zef::Variant &AFszJelleg,
                                     const zef::Variant &AAfatipus, const zef::Variant &AUnchanged,
                                     const std::function<std::optional<zef::Variant>(int ASignedKulcs)> &ALookup);

  zef::Variant Get(const QString &AName) const;
  void Set(const QString &AName, const zef::Variant &AValue);
  bool IsNull(const QString &AName) const;
  int Int(const QString &AName, int ADefault = 0) const;

  bool IsEloiras() const;      // a charge: nature 1 or 2, VAT type above 0 and not 20
  bool IsKiegyenlites() const; // a settlement: nature 1 or 2, VAT type 20

  void DefaultDataKTCSoport();
  void NaploChange();
  void FSZJellegChange();
  void AFATipusChange();
  void PartnerChange();
  void FizmodChange();
  void KotesszamChange() { UpdateKiegyPenznem(); }
  void BizonylatszamChange();
  void SZKelteDatumChange();
  void EFTDatumChange();
  void KATAAdozoChange();
  void EVAAdozoChange();
  void CalculatePenzForgalmi();
  void DisableCalculatePenzForgalmi();
  void UpdateKiegyPenznem();
  void DefaultFizmod();

private:
  void SetDates(const zef::Variant &ADatum);
};
