#pragma once
// Stock-handling checks of document items: a document must not move the stock of a
// warehouse before that warehouse's last closed inventory. Per warehouse the answer
// (true = no stock handling) is decided once, asking the user when the document falls on
// the inventory day, and written into the rows' NINCS_KESZLETKEZELES; the database books
// stock only for rows without the flag. While the stock subsystem's tables (LELTARAK) do
// not exist every warehouse answers "no stock handling".
#include "szamladialogs.h"

#include "zef/common/datetime.h"
#include "zef/common/variant.h"
#include "zef/database/zefdataset.h"

#include <QHash>
#include <memory>
#include <optional>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

class TKeszletkezeles
{
public:
  TKeszletkezeles(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATransaction);
  ~TKeszletkezeles();
  TKeszletkezeles(const TKeszletkezeles &) = delete;
  TKeszletkezeles &operator=(const TKeszletkezeles &) = delete;

  // No decision is made and no flag written while true.
  bool Tiltva = false;
  bool ShowAlerter = true;
  // The message and the question; none: no message, and the question counts as No.
  TSzamlaDialogs *Dialogs = nullptr;

  zef::TDateTime Datum() const { return FDatum; }
  void SetDatum(zef::TDateTime ADatum);
  // The header and item data sets whose posts are checked: attaching one puts this class's
  // before-post handler in place of the data set's (which still runs first); nullptr only
  // detaches. Both need RAKTAR_ID and NINCS_KESZLETKEZELES.
  zef::TzefDataSet *BizFejDS() const { return FBizFej; }
  void SetBizFejDS(zef::TzefDataSet *ADataSet);
  zef::TzefDataSet *TetelDS() const { return FTetel; }
  void SetTetelDS(zef::TzefDataSet *ADataSet);

  // Empties the cache and decides every warehouse of the item rows (no row changes).
  void LoadItems();
  // Writes the decision into every item row that has a warehouse.
  void SetTetelek_NINCS_KESZLETKEZELES_Field();
  // The decision for one warehouse: from the cache, else decided (and cached).
  bool NincsKeszletkezeles(const zef::Variant &ARaktarID);

  // The rule without the database: how a document date stands to the last closed
  // inventory's date (none: no inventory).
  enum class TLeltarHelyzet { lhNincsLeltar, lhLeltarUtan, lhLeltarElott, lhLeltarNapjan };
  static TLeltarHelyzet Helyzet(zef::TDateTime ADatum, const std::optional<zef::TDateTime> &ALeltarDatum);

  // Whether the stock tables exist in this database (read once per instance).
  bool KeszletTablakLeteznek();

private:
  void Attach(zef::TzefDataSet *&ASlot, zef::TzefDataSet::Notify &ASaved, zef::TzefDataSet *ANew, bool AFej);
  void OwnBeforePost(zef::TzefDataSet &ADS, bool AFej);
  bool Dont(int ARaktarID);
  std::unique_ptr<zef::TzefDataSet> Named(const QString &AName, const QString &AParam, const zef::Variant &AValue);

  zef::TzefDatabaseController *FController;
  zef::TzefTransaction *FTransaction;
  zef::TDateTime FDatum;
  zef::TzefDataSet *FBizFej = nullptr, *FTetel = nullptr;
  zef::TzefDataSet::Notify FBizFejSaved, FTetelSaved;
  bool FInnerPost = false;
  int FTablak = -1; // -1 unknown, 0 no, 1 yes
  QHash<int, bool> FCache;
};
