#pragma once
// How an invoice of the online invoice data is assigned to ledger accounts: the
// assignment type of a line, the debit/credit roles, amount kinds and VAT-return sides
// that type produces, and the ledger account standing for each role.
#include "zef/common/variant.h"

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <vector>

class TImportInvoice;
class TImportInvoiceLine;
class TFeladasConfig;
namespace zef {
class TzefDatabaseController;
}

enum class TFKVSZType : uint8_t {
  fkvnull, fkvVevo, fkvSzallito, fkvArbevetel, fkvKoltseg, fkvFizAfa, fkvVisszAfa, fkvKapottEloleg, fkvAdottEloleg,
  fkvForditottAfa
};
enum class TCurrencyType : uint8_t { ctBrutto, ctNetto, ctAfa };
enum class TAfaSor : uint8_t { asNone, asFizetendo, asVisszaigenylendo };
enum class TKontirType : uint8_t {
  ktErtekesites, ktBeszerzes, ktEUErtekesites, ktEUBeszerzes, ktKapottEloleg, ktFizetettEloleg, ktKapottElolegVissza,
  ktFizetettElolegVissza, ktFADErtekesites, ktFADBeszerzes
};
constexpr int KontirTypeCount = 10;
extern const std::array<const char *, KontirTypeCount> KontirTypeNames;
QString KontirTypeName(TKontirType AType);

struct TKontirRecord
{
  TFKVSZType Tartozik = TFKVSZType::fkvnull;
  TFKVSZType Kovetel = TFKVSZType::fkvnull;
  TCurrencyType CurrencyType = TCurrencyType::ctBrutto;
  TAfaSor AfaSor = TAfaSor::asNone;
  static TKontirRecord Create(TFKVSZType ATartozik, TFKVSZType AKovetel, TCurrencyType ACurrencyType, TAfaSor AAfaSor)
  {
    return TKontirRecord{ATartozik, AKovetel, ACurrencyType, AAfaSor};
  }
  bool operator==(const TKontirRecord &) const = default;
};
using TKontir = std::array<std::vector<TKontirRecord>, KontirTypeCount>;

struct TPartnerFKVSZRecord
{
  zef::Variant FKVSZ_VEVO = zef::Variant::Null();
  zef::Variant FKVSZ_SZALLITO = zef::Variant::Null();
};

class TKontirUtils
{
public:
  // AConfig gives the posting settings of the loaded year at each call.
  TKontirUtils(const zef::Variant &AKPNaploFkvsz, const zef::Variant &ANaploFkvsz, zef::TzefDatabaseController *AController,
               std::function<const TFeladasConfig &()> AConfig);
  TKontirType GetKontirType(const TImportInvoice &ASzamla, const TImportInvoiceLine &ATetel) const;
  static TKontir GetKontir(bool AAFAMentes);
  // Null for fkvnull; the customer and supplier roles need a program-side invoice
  // (its CustomerID is the partner).
  zef::Variant GetFokonyviSzam(TFKVSZType AType, const TImportInvoice &ASzamla, const TImportInvoiceLine &ALine);

  const zef::Variant &KPNaploFkvsz() const { return FKPNaploFkvsz; }
  const zef::Variant &NaploFkvsz() const { return FNaploFKvsz; }
  int PartnerReads() const { return FPartnerReads; }

private:
  void LoadPartnerFkvsz(int APartnerID, TPartnerFKVSZRecord &ARecord);
  zef::Variant FKPNaploFkvsz, FNaploFKvsz;
  zef::TzefDatabaseController *FController;
  std::function<const TFeladasConfig &()> FConfig;
  std::map<int, TPartnerFKVSZRecord> FPartnerFkvsz;
  int FPartnerReads = 0;
};
