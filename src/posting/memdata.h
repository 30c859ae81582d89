#pragma once
// The master-row caches of a posting: journals, payment methods, collection codes,
// public-space kinds and countries by their texts. Each loads its table once (on the
// run's own controller) and answers from memory; payment methods, collection codes and
// public-space kinds missing from the table are made on the fly: the key is drawn at once,
// the row is remembered, and its insert goes into the statements of the entry being built,
// so it is written in that document's block and reused by every later document. Journals
// and countries are never made: a missing one is an error.
#include "zef/common/variant.h"

#include <QString>
#include <cstdint>
#include <vector>

class TCustomFokonyviFeladas;
class TKonyvelesItem;

// The pre-filter of every lookup: the upper-cased text, each character XOR-ed into the
// value rotated left by 5 bits. Equal hashes are confirmed by a case-insensitive compare.
uint32_t FeladasSearchHash(const QString &AText);

template <class T>
class TMemData_Custom
{
public:
  explicit TMemData_Custom(TCustomFokonyviFeladas &AOwner) : FOwner(AOwner) {}
  virtual ~TMemData_Custom() = default;
  // Reload: empty and read again; otherwise read only when empty.
  virtual void DataLoad(bool AReload) = 0;
  int Count() const { return int(FItems.size()); }
  const T &Item(int AIndex) const { return FItems.at(size_t(AIndex)); }
  // Forgets the rows after the first ACount (those a dropped document made; a cache
  // emptied this way reads its table again when next asked).
  void TruncateTo(int ACount)
  {
    if (ACount >= 0 && ACount < Count())
      FItems.erase(FItems.begin() + ACount, FItems.end());
  }

protected:
  TCustomFokonyviFeladas &FOwner;
  std::vector<T> FItems;
};

struct TMemItem_Naplo
{
  int FNaplo_ID = 0;
  QString FMegnevezes;
  zef::Variant FFszJelleg, FPenznem_ID, FPartner_ID, FFokonyviszam, FNaploTipus_ID;
  uint32_t FSearchHash = 0;
};

class TMemData_Naplo : public TMemData_Custom<TMemItem_Naplo>
{
public:
  using TMemData_Custom::TMemData_Custom;
  void DataLoad(bool AReload) override;
  int UzletievID() const { return FUzletievID; }
  void SetUzletievID(int AValue); // another year reloads
  int IndexOf_Data(const QString &AMegnevezes);
  // ""%s" napló nincs rögzítve!" when the year has no such journal.
  int GetID(const QString &AMegnevezes);
  TMemItem_Naplo GetItem(const QString &AMegnevezes);

private:
  int FUzletievID = 0;
};

struct TMemItem_FizMod
{
  int FFizetesimod_id = 0;
  QString FSzamlara; // trimmed, at most 20 characters
  bool FKezpenzes = false;
  uint32_t FSearchHash = 0;
};

class TMemData_FizMod : public TMemData_Custom<TMemItem_FizMod>
{
public:
  using TMemData_Custom::TMemData_Custom;
  void DataLoad(bool AReload) override;
  int IndexOf_Data(const QString &ASzamlara, bool AKezpenzes);
  // The payment method of the text and cash flag, made in the entry's block when missing.
  int GetID(TKonyvelesItem &AKonyvelesItem, const QString &ASzamlara, bool AKezpenzes);
};

enum class TGyujtokodType { gtNone, gtMunkaszam, gtKoltseghely, gtKoltsegviselo };
TGyujtokodType VariantToGyujtokodType(const zef::Variant &AValue);
QString GyujtokodTypeToStr(TGyujtokodType AType); // "None", "Munkaszam", ...

struct TMemItem_Gyujtokod
{
  int FGyujtokod_id = 0;
  TGyujtokodType FTipus = TGyujtokodType::gtNone;
  QString FGyujtokod;  // trimmed, at most 10 characters
  QString FMegnevezes; // trimmed, at most 80 characters
  uint32_t FSearchHash = 0;
  void SetGyujtokod(const QString &AValue) { FGyujtokod = AValue.trimmed().left(10); }
  void SetMegnevezes(const QString &AValue) { FMegnevezes = AValue.trimmed().left(80); }
  void Clear() { *this = TMemItem_Gyujtokod(); }
};

class TMemData_Gyujtokod : public TMemData_Custom<TMemItem_Gyujtokod>
{
public:
  using TMemData_Custom::TMemData_Custom;
  void DataLoad(bool AReload) override;
  int IndexOf_Data(const TMemItem_Gyujtokod &AData);
  int GetID(TKonyvelesItem &AKonyveles, TMemItem_Gyujtokod AData);
  int GetID(TKonyvelesItem &AKonyveles, TGyujtokodType ATipus, const QString &AGyujtokod);
};

struct TMemItem_KozterJelleg
{
  int FKozterjelleg_id = 0;
  QString FMegnevezes; // trimmed, at most 20 characters
  uint32_t FSearchHash = 0;
};

class TMemData_KozterJelleg : public TMemData_Custom<TMemItem_KozterJelleg>
{
public:
  using TMemData_Custom::TMemData_Custom;
  void DataLoad(bool AReload) override;
  int IndexOf_Data(const QString &AMegnevezes);
  int GetID(TKonyvelesItem &AKonyvelesItem, const QString &AMegnevezes);
};

struct TMemItem_Orszag
{
  int FOrszag_id = 0;
  QString FOrszag_kod; // padded with blanks and cut to 2 characters
  QString FMegnevezes; // trimmed, at most 45 characters
  bool FEu = false;
  zef::Variant FAllampolgarsag; // trimmed, at most 20 characters; null kept
  uint32_t FSearchHash = 0;
};

class TMemData_Orszag : public TMemData_Custom<TMemItem_Orszag>
{
public:
  using TMemData_Custom::TMemData_Custom;
  void DataLoad(bool AReload) override;
  int IndexOf_Data(const QString &AOrszagKod);
};

struct TMemItem_OrszagV02
{
  int ID = 0;
  QString KOD;
  uint32_t FSearchHash = 0;
};

class TMemData_OrszagV02 : public TMemData_Custom<TMemItem_OrszagV02>
{
public:
  using TMemData_Custom::TMemData_Custom;
  void DataLoad(bool AReload) override;
  // ""%s" kóddal nincs ország rögzítve!" when no country has the code.
  int GetID(const QString &AOrszagKOD);
};
