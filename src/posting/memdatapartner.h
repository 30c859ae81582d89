#pragma once
// The partner cache of the postings that read documents from outside: a partner given as
// loose data (TPartnerDATA) becomes a PARTNEREK key, found by a tax identifier, else by
// name and address, else created in the block of the entry being built and remembered for
// the rest of the run. Both sub-caches read the firm's partners once.
#include "memdata.h"
#include "partnerdata.h"

#include <memory>

namespace zef {
class TzefDataSet;
}

struct TMemItem_PartnerForAdoszam
{
  int FPartner_id = 0;
  QString FAdoszam, FEUadoszam, FAdoszamIdegen, FCsopAdoszam, FAdoAzonosito, FNev, FIrsz, FHelyseg, FUtca;
  zef::Variant FAdozasiforma_id, FPenzforgalmi, FFkvsz_Szallito, FFkvsz_Vevo, FFkvsz_Koltseg, FFkvsz_Arbevetel,
      FFizetesimod_id;
  QString FPartnerkod;
  std::vector<uint32_t> FSearchHashs;

  void Load(const zef::TzefDataSet &ADataSet);
  void Calc_SearchHash();
  void Clear() { *this = TMemItem_PartnerForAdoszam(); }
  bool IsEqualHashs(const TMemItem_PartnerForAdoszam &ASource) const;
  TPartnerEqualCase IsEqualCase(const TMemItem_PartnerForAdoszam &ASource) const;

  void SetNev(const QString &A) { FNev = Windows1250Text(A.trimmed().left(100)); }
  void SetIrsz(const QString &A) { FIrsz = A.trimmed().left(10); }
  void SetHelyseg(const QString &A) { FHelyseg = Windows1250Text(A.trimmed().left(50)); }
  void SetUtca(const QString &A) { FUtca = Windows1250Text(A.trimmed().left(50)); }
  void SetAdoszam(const QString &A) { FAdoszam = A.trimmed().left(13); }
  void SetEUadoszam(const QString &A) { FEUadoszam = A.trimmed().toUpper(); }
  void SetAdoszamIdegen(const QString &A) { FAdoszamIdegen = A.trimmed(); }
  void SetCsopAdoszam(const QString &A) { FCsopAdoszam = A.trimmed(); }
  void SetAdoAzonosito(const QString &A) { FAdoAzonosito = A.trimmed(); }
};

class TMemData_PartnerForAdoszam : public TMemData_Custom<TMemItem_PartnerForAdoszam>
{
public:
  using TMemData_Custom::TMemData_Custom;
  void Clear();
  void DataLoad(bool AReload) override;
  int IndexOf_Data(const TMemItem_PartnerForAdoszam &AData);
  TPartnerEqualCase LastEqualCase() const { return FLast_IndexOData_EqualCase; }
  void Add(const TMemItem_PartnerForAdoszam &AItem) { FItems.push_back(AItem); }

private:
  int FLast_IndexOData_Result = -1;
  TPartnerEqualCase FLast_IndexOData_EqualCase = TPartnerEqualCase::ecNone;
};

struct TMemItem_PartnerForNevCim
{
  int FPartner_id = 0;
  QString FNev, FIrsz, FHelyseg, FUtca;
  zef::Variant FAdozasiforma_id, FPenzforgalmi, FFkvsz_Szallito, FFkvsz_Vevo, FFkvsz_Koltseg, FFkvsz_Arbevetel,
      FFizetesimod_id;
  QString FPartnerkod;
  uint32_t FSearchHash = 0;

  void Load(const zef::TzefDataSet &ADataSet);
  void Calc_SearchHash();
  void Clear() { *this = TMemItem_PartnerForNevCim(); }
  void SetNev(const QString &A) { FNev = Windows1250Text(A.trimmed().left(100)); }
  void SetIrsz(const QString &A) { FIrsz = A.trimmed().left(10); }
  void SetHelyseg(const QString &A) { FHelyseg = Windows1250Text(A.trimmed().left(50)); }
  void SetUtca(const QString &A) { FUtca = Windows1250Text(A.trimmed().left(50)); }
};

class TMemData_PartnerForNevCim : public TMemData_Custom<TMemItem_PartnerForNevCim>
{
public:
  using TMemData_Custom::TMemData_Custom;
  void DataLoad(bool AReload) override;
  int IndexOf_Data(const TMemItem_PartnerForNevCim &AData);
  void Add(const TMemItem_PartnerForNevCim &AItem) { FItems.push_back(AItem); }
};

class TMemData_Partner
{
public:
  explicit TMemData_Partner(TCustomFokonyviFeladas &AOwner);
  ~TMemData_Partner();
  void DataLoad(bool AReload);
  // The partner's key, filling Data with what the stored partner says; a partner not
  // found is created in AKonyvelesItem's statements, or 0 is given without an entry.
  int GetID(TKonyvelesItem *AKonyvelesItem, TPartnerDATA &AData);
  // The sizes of the sub-caches, and the rollback to them when a document is dropped: the
  // partners (and their public-space kinds) made for it are forgotten with it.
  struct TMark
  {
    int Adoszam = 0, NevCim = 0, KozterJelleg = 0;
  };
  TMark Mark() const;
  void Rollback(const TMark &AMark);

  TMemData_PartnerForAdoszam &ForAdoszam() { return *FMemData_PartnerForAdoszam; }
  TMemData_PartnerForNevCim &ForNevCim() { return *FMemData_PartnerForNevCim; }

private:
  TCustomFokonyviFeladas &FOwner;
  std::unique_ptr<TMemData_PartnerForAdoszam> FMemData_PartnerForAdoszam;
  std::unique_ptr<TMemData_PartnerForNevCim> FMemData_PartnerForNevCim;
  std::unique_ptr<TMemData_Orszag> FMemData_Orszag;
  std::unique_ptr<TMemData_KozterJelleg> FMemData_KozterJelleg;
};
