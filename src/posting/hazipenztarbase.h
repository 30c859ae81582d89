#pragma once
// Petty-cash vouchers built in memory and written one voucher per statement block: the
// voucher, its link to the ledger entry it came from, its groups and lines, then the
// petty-cash closing that numbers it. Values are typed and travel as parameters of the
// block, so no text of a ledger item ever becomes part of the compiled statement.
#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <QDate>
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

struct TPenztarbizonylattetelekItem
{
  zef::Variant GazdasagiesemenytetelID = zef::Variant::Null(), AfakulcsID = zef::Variant::Null(),
               AfabontasID = zef::Variant::Null();
  QString T_fkvsz, K_fkvsz; // at most 14 characters are written
  zef::Currency Osszeg_base, Osszeg_konyvel, Osszeg_kiegy;
  int Kerekito_tetel = 0;
  zef::Variant GyKod_MunkaszamID = zef::Variant::Null(), GyKod_KoltseghelyID = zef::Variant::Null(),
               GyKod_KoltsegviseloID = zef::Variant::Null();
};

struct THptetelgazdesemcsoportokItem
{
  zef::Variant GazdasagiesemenyID = zef::Variant::Null();
  QString Csop_megnevezes; // 59
  zef::Currency Osszeg_base, Osszeg_konyvel, Osszeg_kiegy, Osszeg_kerekitve, Arfolyam_base, Arfolyam_konyvel;
  zef::Variant Arfolyam_kiegy = zef::Variant::Null(); // a Currency or null
  zef::Variant SzamlaID = zef::Variant::Null();
  QString Szamlaszam, Szoveg; // 29, 59
  std::vector<std::unique_ptr<TPenztarbizonylattetelekItem>> Penztarbizonylattetelek;
  TPenztarbizonylattetelekItem &Add();
};

struct TPenztarbizonylatokItems
{
  zef::Variant CegID = zef::Variant::Null(), TelephelyID = zef::Variant::Null(), UzletievID = zef::Variant::Null(),
               PenztarID = zef::Variant::Null(), Utolagos = zef::Variant::Null(), Irany = zef::Variant::Null();
  QDate Kelte;
  QString Bizonylatszam; // 29
  zef::Variant Sorszam = zef::Variant::Null();
  zef::Currency Osszeg_base, Osszeg_konyvel, Osszeg_kiegy, Osszeg_kerekitve, Nyitoegyenleg;
  zef::Variant Melleklet = zef::Variant::Null(), Lezarva = zef::Variant::Null(), Sorrend = zef::Variant::Null(),
               KiallitoID = zef::Variant::Null(), UtalvanyozoID = zef::Variant::Null(),
               HPElszamBizszamID = zef::Variant::Null();
  int BasePenznemID = 0, KonyvelPenznemID = 0;
  zef::Variant KiegyPenznemID = zef::Variant::Null();
  int Kerekites_HUF = 0, Kerekites_Base = 0, Kerekites_Konyvel = 0;
  zef::Variant Kerekites_Kiegy = zef::Variant::Null();
  zef::Variant Tipus = zef::Variant::Null();
  QString T_Megnevezes; // 99
  zef::Variant T_SzemelyID = zef::Variant::Null(), T_PartnerID = zef::Variant::Null(),
               T_CegbakszamlaID = zef::Variant::Null(), T_PenztarID = zef::Variant::Null(),
               InFrom = zef::Variant::Null();
  int Storno = 0, Stornozott = 0;
  zef::Variant KonyvelesID = zef::Variant::Null();
  std::vector<std::unique_ptr<THptetelgazdesemcsoportokItem>> Hptetelgazdesemcsoportok;

  THptetelgazdesemcsoportokItem &Add();
  // The group of the event (the last one when several); null when none.
  THptetelgazdesemcsoportokItem *GetByGazdEsemID(const zef::Variant &AGazdasagiEsemenyID);
  // The whole voucher as one block; "A pénztárbizonylat kelte hiányzik!" without a date.
  THpBlock GetExecuteBlockSQL() const;
};

struct THazipenztarBase
{
  std::vector<std::unique_ptr<TPenztarbizonylatokItems>> Penztarbizonylatok;
  TPenztarbizonylatokItems &Add();
};

class TKonyvelesTipus
{
public:
  enum class TKonyvelesTipusTypes { kttEloiras, kttKiegy };
  // True for the VAT type 20 (a settlement group).
  static bool GetEloirasOrKiegy(int AAfatipus) { return AAfatipus == 20; }
};
