#pragma once
// The economic-event groups of a ledger entry made in the database: a group and its lines
// from a business-event template (or one empty line), the settlement of chosen open items,
// the VAT split of a gross line, the move of VAT lines into a group of their own and the
// recomputation of a group after one line's amount was edited. Everything is written in
// the business object's transaction on stored rows and committed, or rolled back, with
// the entry; the editor re-reads its data sets afterwards.
#include "kiegyrecord.h"
#include "konyvelesosszeg.h"

#include "common/feladasconfig.h"

#include "zef/common/variant.h"
#include "zef/database/zefdatabasecontroller.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class TGazdEsemKeszito
{
public:
  TGazdEsemKeszito(zef::TzefDatabaseController &AController, zef::TzefTransaction &ATransaction);

  // The rate of a currency on a day (HUF value of one unit; none when unknown). Default:
  // the firm's stored rates of kind ArfolyamDevKerID: the latest on or before the day.
  std::function<std::optional<TRate>(int APenznemID, zef::TDateTime ADatum)> GetArfolyam;
  int CegID = 0;           // 0: the current firm
  int ArfolyamDevKerID = -1; // below 0: the current firm's rate kind
  // The posting settings of a business year: the VAT accounts of a split come from the
  // entry's year. Default: the process's per-year cache.
  std::function<const TFeladasConfig &(int AUzletievID)> Config;
  // The VAT breakdown of a supplier's split line (GetAfaBontasIDFromFkvsz); none: Null.
  std::function<zef::Variant(int AUzletievID, int AAfakulcsID, int AFszJelleg, int AAfatipus, const QString &AT,
                             const QString &AK)>
      GetAfaBontas;

  // What the caller hands to the group-and-lines insert.
  struct TReszletek
  {
    zef::Variant GazdEsemID = zef::Variant::Null();   // Null: one line without template
    zef::Variant GazdEsemText = zef::Variant::Null(); // the group's name (manual groups)
    zef::Variant GazdEsemPenznemID = zef::Variant::Null();
    zef::Currency Osszeg_Konyvel;
    std::optional<zef::Currency> Osszeg_Base, Osszeg_Kiegy;
    std::optional<TRate> Arfolyam_Konyvel, Arfolyam_Base, Arfolyam_Kiegy;
    bool PercentMode = true;
    zef::Variant PartnerFKSZ = zef::Variant::Null();
    bool PartnerFKVSZ_Overwrite = false;
    zef::Variant GYKOD_Munkaszam = zef::Variant::Null(), GYKOD_Koltseghely = zef::Variant::Null(),
                 GYKOD_Koltsegviselo = zef::Variant::Null();
    bool GyujtokodToAll = false;
  };
  // Inserts an economic-event group with its lines into item group AKTCsoportID; the new
  // group's key.
  int MakeGazdEsemDetailsNew(int AKTCsoportID, const TReszletek &AReszletek);

  // The settlement of the chosen items with business event AGazdEsemID in the entry.
  // AModosit: a settlement generated again replaces the current group's lines first
  // (general, bank and cash journals).
  void MakeGazdEsemKiegyenlites(int AKonyvelesID, int AKTCsoportID, int AGazdEsemID,
                                const QList<TKiegyRecord> &AKiegyList, bool AModosit, const zef::Variant &ATelephelyID);

  // Splits the gross line ALineID into partner, net and VAT lines; false when it is not
  // one to split (nothing changes then).
  bool MakeAfaKonyveles(int ALineID);
  // Moves the VAT lines of the line's group into a new group "ÁFA csoport" when the
  // group has some and not only such lines (ATotalRowCountInGroup: its line count).
  void MakeAfaSzetbontas(int ALineID, int ATotalRowCountInGroup);
  // The group's other lines after line ALineID's entry amount was edited.
  void GazdEsemRecalc(int ALineID);
  // The book-amount correction of an economic-event group.
  void BaseOsszegKorrekcio(int AKTetelGazdEsemCsoportID);

  // The rate of a currency on a day (1 for HUF; none when unknown).
  std::optional<TRate> Arfolyam(int APenznemID, zef::TDateTime ADatum) { return Rate(APenznemID, ADatum); }
  // The account type and VAT kind of an account of the year (0: none or unknown).
  std::pair<int, int> SzamlaTipus(int AUzletievID, const QString &AFkvsz)
  {
    const TSzamla s = Szamla(AUzletievID, AFkvsz);
    return {s.Tipus, s.Afatipus};
  }
  // The currencies, decimals and rates of an economic-event group as stored.
  TDevizaKor DevizaKor(int AKTetelGazdEsemCsoportID);

private:
  struct TSzamla
  {
    int Tipus = 0, Afatipus = 0;
    bool Letezik = false;
  };
  TSzamla Szamla(int AUzletievID, const QString &AFkvsz);
  zef::TzefDataSetPtr Sql(const QString &ASQL, const QStringList &ANames, const QList<zef::Variant> &AValues);
  zef::TzefDataSetPtr Named(const QString &AName, const QStringList &ANames, const QList<zef::Variant> &AValues);
  void Exec(const QString &ASQL, const QStringList &ANames, const QList<zef::Variant> &AValues);
  void UpdateLine(int AID, const TSorOsszeg &AOsszeg);
  std::optional<TRate> Rate(int APenznemID, zef::TDateTime ADatum);

  zef::TzefDatabaseController &FController;
  zef::TzefTransaction &FTr;
};
