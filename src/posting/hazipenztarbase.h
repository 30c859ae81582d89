#pragma once
// Petty-cash vouchers built in memory and written one voucher per statement block: the
// voucher, its link to the ledger entry it came from, its groups and lines, then the
// petty-cash closing that numbers it. Values are typed and travel as parameters of the
// block, so no text of a ledger item ever becomes part of the compiled statement.
#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/common/variant.h"
#include "zef/common/zefcollection.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// An "execute block" with its input parameters.
struct THpBlock
{
  QString SQL;
  QStringList Names;
  QList<zef::Variant> Values;
};

// A key or code that may be missing (null in the statement), and an amount that may be:
// typed values the framework's serializer writes (it leaves variants out).
struct THpID
{
  ZEF_RTTI_RECORD(THpID)
  bool Null = true;
  int Value = 0;
  THpID() = default;
  THpID(const zef::Variant &AValue) : Null(AValue.IsNull() || AValue.IsEmpty()), Value(Null ? 0 : AValue.AsInteger()) {}
  operator zef::Variant() const { return Null ? zef::Variant::Null() : zef::Variant(Value); }
  bool IsNull() const { return Null; }
  int AsInteger() const { return Value; }
};

struct THpAmount
{
  ZEF_RTTI_RECORD(THpAmount)
  bool Null = true;
  zef::Currency Value;
  THpAmount() = default;
  THpAmount(const zef::Variant &AValue)
      : Null(AValue.IsNull() || AValue.IsEmpty()), Value(Null ? zef::Currency() : AValue.AsCurrency())
  {
  }
  operator zef::Variant() const { return Null ? zef::Variant::Null() : zef::Variant(Value); }
  bool IsNull() const { return Null; }
};

// The tree is reflected, so the framework's XML serializer writes it and reads it back
// (the XML form of a run's vouchers).
class TPenztarbizonylattetelekItem : public zef::TCollectionItem
{
  ZEF_RTTI_CLASS(TPenztarbizonylattetelekItem, zef::TCollectionItem)
public:
  TPenztarbizonylattetelekItem() = default;
  explicit TPenztarbizonylattetelekItem(zef::TCollection *ACollection) : zef::TCollectionItem(ACollection) {}
  THpID GazdasagiesemenytetelID;
  QString T_fkvsz, K_fkvsz; // at most 14 characters are written
  THpID AfakulcsID, AfabontasID;
  zef::Currency Osszeg_base, Osszeg_konyvel, Osszeg_kiegy;
  int Kerekito_tetel = 0;
  THpID GyKod_MunkaszamID, GyKod_KoltseghelyID,
               GyKod_KoltsegviseloID;
};

class TPenztarbizonylattetelek : public zef::TzefCollection<TPenztarbizonylattetelekItem>
{
  ZEF_RTTI_CLASS(TPenztarbizonylattetelek, zef::TCollection)
};

class THptetelgazdesemcsoportokItem : public zef::TCollectionItem
{
  ZEF_RTTI_CLASS(THptetelgazdesemcsoportokItem, zef::TCollectionItem)
public:
  THptetelgazdesemcsoportokItem() = default;
  explicit THptetelgazdesemcsoportokItem(zef::TCollection *ACollection) : zef::TCollectionItem(ACollection) {}
  THpID GazdasagiesemenyID;
  QString Csop_megnevezes; // 59
  zef::Currency Osszeg_base, Osszeg_konyvel, Osszeg_kiegy, Osszeg_kerekitve, Arfolyam_base, Arfolyam_konyvel;
  THpAmount Arfolyam_kiegy; // null: none
  THpID SzamlaID;
  QString Szamlaszam, Szoveg; // 29, 59
  std::unique_ptr<TPenztarbizonylattetelek> Penztarbizonylattetelek = std::make_unique<TPenztarbizonylattetelek>();
  TPenztarbizonylattetelekItem &Add() { return *Penztarbizonylattetelek->Add(); }
};

class THptetelgazdesemcsoportok : public zef::TzefCollection<THptetelgazdesemcsoportokItem>
{
  ZEF_RTTI_CLASS(THptetelgazdesemcsoportok, zef::TCollection)
public:
  // The group of the event (the last one when several); null when none.
  THptetelgazdesemcsoportokItem *GetByGazdEsemID(const zef::Variant &AGazdasagiEsemenyID) const;
};

class TPenztarbizonylatokItems : public zef::TCollectionItem
{
  ZEF_RTTI_CLASS(TPenztarbizonylatokItems, zef::TCollectionItem)
public:
  TPenztarbizonylatokItems() = default;
  explicit TPenztarbizonylatokItems(zef::TCollection *ACollection) : zef::TCollectionItem(ACollection) {}
  THpID CegID, TelephelyID, UzletievID,
               PenztarID, Utolagos, Irany;
  zef::TDateTime Kelte; // 0: none
  QString Bizonylatszam; // 29
  THpID Sorszam;
  zef::Currency Osszeg_base, Osszeg_konyvel, Osszeg_kiegy, Osszeg_kerekitve, Nyitoegyenleg;
  THpID Melleklet, Lezarva, Sorrend,
               KiallitoID, UtalvanyozoID,
               HPElszamBizszamID;
  int BasePenznemID = 0, KonyvelPenznemID = 0;
  THpID KiegyPenznemID;
  int Kerekites_HUF = 0, Kerekites_Base = 0, Kerekites_Konyvel = 0;
  THpID Kerekites_Kiegy;
  THpID Tipus;
  QString T_Megnevezes; // 99
  THpID T_SzemelyID, T_PartnerID,
               T_CegbakszamlaID, T_PenztarID,
               InFrom;
  int Storno = 0, Stornozott = 0;
  THpID KonyvelesID;
  std::unique_ptr<THptetelgazdesemcsoportok> Hptetelgazdesemcsoportok = std::make_unique<THptetelgazdesemcsoportok>();

  THptetelgazdesemcsoportokItem &Add() { return *Hptetelgazdesemcsoportok->Add(); }
  THptetelgazdesemcsoportokItem *GetByGazdEsemID(const zef::Variant &AGazdasagiEsemenyID) const
  {
    return Hptetelgazdesemcsoportok->GetByGazdEsemID(AGazdasagiEsemenyID);
  }
  // The whole voucher as one block; "A pénztárbizonylat kelte hiányzik!" without a date.
  THpBlock GetExecuteBlockSQL() const;
};

class TPenztarbizonylatok : public zef::TzefCollection<TPenztarbizonylatokItems>
{
  ZEF_RTTI_CLASS(TPenztarbizonylatok, zef::TCollection)
};

class THazipenztarBase : public zef::TObject
{
  ZEF_RTTI_CLASS(THazipenztarBase, zef::TObject)
public:
  std::unique_ptr<TPenztarbizonylatok> Penztarbizonylatok = std::make_unique<TPenztarbizonylatok>();
  TPenztarbizonylatokItems &Add() { return *Penztarbizonylatok->Add(); }

  // The framework's XML form of the voucher set (settings as the serializer takes them).
  QString XMLSerialize(bool AFormated = true, bool ACrypt = false,
                       const QString &AEncoding = QStringLiteral("utf-8"));
  void XMLSerializeToStream(QIODevice *AStream, bool AFormated = true, bool ACrypt = false,
                            const QString &AEncoding = QStringLiteral("utf-8"));
  void XMLSerializeToFile(const QString &AFileName, bool AFormated = true, bool ACrypt = false,
                          const QString &AEncoding = QStringLiteral("utf-8"));
  void XMLDeserialize(const QString &AXML);
  void XMLDeserializeFromStream(QIODevice *AStream);
  void XMLDeserializeFromFile(const QString &AFileName);
};

class TKonyvelesTipus
{
public:
  enum class TKonyvelesTipusTypes { kttEloiras, kttKiegy };
  // True for the VAT type 20 (a settlement group).
  static bool GetEloirasOrKiegy(int AAfatipus) { return AAfatipus == 20; }
};
