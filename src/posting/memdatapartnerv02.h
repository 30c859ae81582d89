#pragma once
// The partner cache of spreadsheet and cash-register postings: a partner is searched in
// the database by one key chosen from what the document gives (code, else tax-authority
// identifier, else name and full address), created when missing and when the data allow,
// and kept for the rest of the run together with its bank accounts. Doubtful matches
// become warnings of the posting.
#include "memdata.h"

#include "zef/common/variant.h"

#include <QString>
#include <vector>

namespace zef {
class TzefDataSet;
}

struct TMemItem_PartnerV02_Bank
{
  int ID = 0;
  QString GIRO, IBAN, SWIFT, BANK, NEV, DEVIZA;

  // GIRO without "-", IBAN without blanks (no-break ones too), SWIFT upper-cased.
  void SetValues(const QString &AGiro, const QString &AIban, const QString &ASwift);
  void SetValues(const QString &AGiro, const QString &AIban, const QString &ASwift, const QString &ABank,
                 const QString &ANev, const QString &ADeviza);
  bool IsValid() const { return !GIRO.isEmpty() || !IBAN.isEmpty(); }
  bool IsOptionalData() const { return !SWIFT.isEmpty() || !BANK.isEmpty() || !NEV.isEmpty() || !DEVIZA.isEmpty(); }
  // A missing domestic number from a Hungarian IBAN, the number to 24 digits, a missing
  // IBAN from the domestic number.
  void Normalize();
  QString Formatted_GIRO() const; // "-" before the 9th and 17th digit; "-" when empty
  QString Formatted_IBAN() const; // groups of four, no-break spaces between
  // The form two writings of one account share: digits of the domestic number to 24,
  // the IBAN without any blank or "-", upper case; each filled from the other when it can.
  TMemItem_PartnerV02_Bank Comparable() const;
};

struct TMemItem_PartnerV02
{
  enum class TAdoHatAzon { ah_HU, ah_EU, ah_O3, ah_JEL };
  enum class TSqlWhere { sw_Kod, sw_AdoHatAzon, sw_NevCim };

  TAdoHatAzon FAdoHatAzonCase = TAdoHatAzon::ah_JEL;
  uint32_t FSearchHash_AdoHatAzon = 0, FSearchHash_KOD = 0, FSearchHash_CIM = 0;
  TSqlWhere SqlWhere = TSqlWhere::sw_NevCim;
  int SqlRecCount = 0;
  bool SqlInsGen = false;
  int ID = -1;
  QString KOD, NEV, ADOSZAMHU, ADOSZAMEU, ADOSZAM3O, ADOAZONJEL;
  bool PENZFORGALMIS = false;
  int JELLEG = -1;
  QString MAIL;
  int ADOFORMA = -1;
  bool TOROLT = false;
  QString ORSZAG, IRSZ, HELYSEG, KOZTER_NEV, KOZTER_TIP, HAZSZAM, EPULET, LEPCSOHAZ, EMELET, AJTO;
  zef::Variant FKVSZ_VEVO = zef::Variant::Null(), FKVSZ_SZALLITO = zef::Variant::Null(),
               FKVSZ_KOLTSEG = zef::Variant::Null(), FKVSZ_ARBEVETEL = zef::Variant::Null();
  std::vector<TMemItem_PartnerV02_Bank> BANKSZAMLA;

  // The keys the cache compares.
  QString KodKey() const { return KOD; }
  QString AdoHatAzonKey(); // sets FAdoHatAzonCase
  QString CimKey() const;
  void Calc_SearchHash();
  void Load(const zef::TzefDataSet &ADataSet);
  void Load_Bankszamla(zef::TzefDataSet &ADataSet);
  void Clear();
  bool IsEmpty() const;
  bool IsCanInsert() const;
  QString GetErrorInfo() const;
  void Generate_InsertSQL(TKonyvelesItem &AKonyveles, TCustomFokonyviFeladas &AFeladas);
  int IndexOf_Bankszamla(const TMemItem_PartnerV02_Bank &AData) const;
  int GetID_Bankszamla(TKonyvelesItem &AKonyveles, TCustomFokonyviFeladas &AFeladas,
                       const TMemItem_PartnerV02_Bank &AData);
};

class TMemData_PartnerV02 : public TMemData_Custom<TMemItem_PartnerV02>
{
public:
  using TMemData_Custom::TMemData_Custom;
  void DataLoad(bool AReload) override; // only empties: partners are read one by one
  int IndexOf_ID(int AID);
  int IndexOf_KOD(const QString &AText);
  int IndexOf_AdoHatAzon(const QString &AText);
  int IndexOf_NevCim(const QString &ATextCim);
  int IndexOf_NevCim(const TMemItem_PartnerV02 &AData) { return IndexOf_NevCim(AData.CimKey()); }
  int IndexOf_Data(TMemItem_PartnerV02 &AData);
  // The partner's key; the partner is searched in the database, or created in AKonyvelesItem's
  // statements ("Partner rögzítéséhez nincs elég adat! ..." when the data are too few).
  int GetID(TKonyvelesItem &AKonyvelesItem, TMemItem_PartnerV02 &AData);
  // A stored partner by its key (""%d" ID értéken nincs rögzítve partner!").
  int ReadID(int AID);
  // The partner GetID or ReadID gave last (its bank accounts are looked up on it).
  TMemItem_PartnerV02 *LastFoundItem() { return FLastFound >= 0 ? &FItems[size_t(FLastFound)] : nullptr; }

private:
  int Found(int AIndex)
  {
    FLastFound = AIndex;
    return AIndex;
  }
  void ReadRow(zef::TzefDataSet &ADataSet, TMemItem_PartnerV02 &AData);
  int FLastFound = -1;
};
