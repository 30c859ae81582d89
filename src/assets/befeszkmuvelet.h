#pragma once
// What the two operation dialogs do, apart from their widgets: recording one transaction
// under one or both laws (paired, optionally posted at once), and undoing the asset's last
// operation. All writes go to the data module's transaction, which commits whole or rolls
// back whole.
#include "assets/dm_befeszkeszkoz.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// The state a kind gives the new-operation dialog.
struct TBefeszkKindState
{
  bool TarsasagiChecked = true;
  bool FeladasEnabled = false;
  QString ErtekLabel = QStringLiteral("Összeg:");
  bool ErtekVisible = false;
  bool FutamidoVisible = false;
  bool MegjegyzesRequired = false;
};

// The values of the new-operation dialog.
struct TBefeszkNewMuveletAdat
{
  int Tranzakcio = 0; // 0: none chosen
  QDate Datum;
  std::optional<zef::Currency> Ertek;
  int FutamIdo = -1; // -1 none, 0 "Ne változzon", 1 "Változhat"
  bool Tarsasagi = true, Szamviteli = true;
  QString Megjegyzes;
  bool Feladas = false;
  int UzletiEvID = 0, NaploID = 0;
  QString Bizonylatszam;
  bool Elonezet = true;
};

class TBefeszkNewMuveletLogic
{
public:
  TBefeszkNewMuveletLogic(Tdm_BefeszkEszkoz &ADM, int AInitialTorveny) : FDM(ADM), FInitialTorveny(AInitialTorveny) {}

  std::function<void(const QString &)> Error;     // an error box; the dialog stays open
  std::function<void(const QString &)> Warning;
  std::function<bool(const QString &)> Confirm;   // Yes / No

  // The kind rule: the corporate-tax box, posting, the value and useful-life panels.
  static TBefeszkKindState KindRule(int ATranzakcio, bool ASzamviteli);
  // OK. Refusals of the input raise the validation exception and change nothing; true
  // after the operation was recorded and committed, false when the user stopped it.
  bool Execute(const TBefeszkNewMuveletAdat &AAdat);
  // The operations recorded by the last successful Execute (0 where none).
  int MuveletTAO = 0, MuveletSZT = 0;

private:
  void Check(const TBefeszkNewMuveletAdat &AAdat) const;
  int Record(const TBefeszkNewMuveletAdat &AAdat, int ATorveny);
  Tdm_BefeszkEszkoz &FDM;
  int FInitialTorveny;
};

class TBefeszkDeleteMuveletLogic
{
public:
  explicit TBefeszkDeleteMuveletLogic(Tdm_BefeszkEszkoz &ADM) : FDM(ADM) {}
  // Reads the asset's last operation.
  TBefeszkMuveletInfo Open();
  // OK: undoes the accounting-law then the corporate-tax operation, each when chosen.
  void Execute(bool ATarsasagi, bool ASzamviteli);
  const TBefeszkMuveletInfo &Info() const { return FInfo; }

private:
  Tdm_BefeszkEszkoz &FDM;
  TBefeszkMuveletInfo FInfo;
};
