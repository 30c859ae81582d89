#pragma once
// Closing a cash desk's open period up to a day: the open periods offered, the counts and
// dates shown for the chosen one, and the closing itself. The window binds to it; the
// rules run without one.
#include "invoicing/invoices/szamladialogs.h"

#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
class TzefDataSet;
} // namespace zef

struct TNyitottPenzterzaras
{
  QString MEGNEVEZES;
  int PENZTARZARAS_ID = 0;
  int PENZTAR_ID = 0;
};

class TPenztarZaras
{
public:
  // AController null: the main connection.
  explicit TPenztarZaras(zef::TzefDatabaseController *AController = nullptr);
  ~TPenztarZaras();

  // What is shown for the chosen period.
  struct TInfo
  {
    int Lezart = 0, Nyitott = 0;
    zef::Variant UtolsoZaras, UtolsoLezartBizonylat; // dates; Null: "nincs"
    zef::Variant MinDatum, Javaslat;                 // the earliest day allowed and the day proposed
    bool DatumEngedelyezett = false;
    bool InditasEngedelyezett = false;
    QString Info;
  };

  TSzamlaDialogs Dialogs = TSzamlaDialogs::Default();
  // Change events after the closing ("PENZTARAK", "PENZTARBIZONYLATOK"); none: not sent.
  std::function<void(const QString &)> SendEvent;

  std::vector<TNyitottPenzterzaras> FNyitottPenzterzaras_Arry;
  int PENZTAR_ID = 0;
  int PENZTARZARAS_ID = 0;

  // The open periods of the current firm's desks without strict numbering: every site's
  // at the head office, else the current site's.
  void LoadNyitottPenztarZarasok();
  // Chooses the entry (-1: none) and reads what is shown for it.
  TInfo Valaszt(int AIndex);
  // The open vouchers of the chosen period (KELTE, IRANY, UTOLAGOS, OSSZEG, DEVIZANEM).
  std::unique_ptr<zef::TzefDataSet> NyitottBizonylatok() const;
  // A closing day before the desk's latest closed voucher goes back to that day, with
  // the error; true when the day stands.
  bool ValidateDatum(zef::Variant &ADatum);
  // Asks, closes the period on the day, sends the events and says so; true when closed.
  // Refused with a message (nothing changes) without a day or while vouchers are open.
  bool Zaras(const zef::Variant &ADatum);

  static QString DatumText(const zef::Variant &ADatum);

private:
  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> FTr;
  TInfo FInfo;
  int FIndex = -1;
};
