#pragma once
// The rules of choosing open items for a settlement, on plain rows: ticking and unticking
// (one item only when modifying or when several are not allowed; a balance left only in
// the book currency only from an entry in that currency), the rates and the settlement
// amounts in the entry and in the charge's currency, and the checks before the choice is
// returned. The open-items window shows the rows and calls these.
#include "kiegyrecord.h"

#include <QMap>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// One open item (a row of "Konyveles\rendezetlen_sel" and what the window adds to it).
struct TRendezetlenSor
{
  int KonyvelesTetelCsoportID = 0;
  int KonyvelesID = 0;
  zef::Variant PartnerID = zef::Variant::Null();
  QString PartnerNev, Szamlaszam, Bizonylatszam;
  zef::Currency Brutto, Kiegyenlitve, Tartozas;
  int EloirPenznemID = 1;   // the charge's currency
  int DiffPenznemID = 1;    // the currency the open amount stands in
  int KerekitesEloirNew = 0; // decimals of charge-currency amounts
  int Kerekites = 0;         // decimals of the open amount
  bool KataAdozo = false;
  // Shown and handed back as read.
  zef::Variant FizHat = zef::Variant::Null(), Kelte = zef::Variant::Null();
  QString Devizanem, Penznem; // the item group's entry currency, the charge's currency
  int PenznemID = 1;          // the item group's entry currency
  zef::Currency Osszeg;       // the open amount in the charge's currency

  bool Checked = false;
  std::optional<zef::Currency> OsszegKonyvel, OsszegEloir;
  std::optional<TRate> ArfolyamKonyvel, ArfolyamEloir;
  std::optional<zef::TDateTime> KiegyenlitesDatuma;
};

class TRendezetlenSzamlak
{
public:
  // The entry currency (the bank, cash or general entry that settles) and its decimals.
  int KonyvelPenznemID = 1;
  int KonyvelKerekites = 0;
  bool Modosit = false;
  bool MultipleSelection = true;
  int SelectedCount = 0;
  // The settlement date given to the next ticked row.
  zef::TDateTime LastTeljido;
  // The tool-bar rate (none: empty).
  std::optional<TRate> ToolbarArfolyam;
  // The daily rate of a currency on a day (1 when none is stored).
  std::function<TRate(int APenznemID, zef::TDateTime ADatum)> GetArfolyam;
  // The code of a currency (the currency message).
  std::function<QString(int APenznemID)> Devizanem;

  // Ticks a row; an empty text when it was ticked, else the message (the row stays
  // unticked).
  QString Tick(TRendezetlenSor &ASor);
  void Untick(TRendezetlenSor &ASor);
  void SetArfolyamKonyvel(TRendezetlenSor &ASor) const;
  void SetArfolyamEloir(TRendezetlenSor &ASor) const;
  void CalcOsszegEloir(TRendezetlenSor &ASor) const;
  // A settlement date typed for a ticked row: it becomes the next rows' date and the rates
  // are filled again; the amounts stay.
  void SetKiegyenlitesDatuma(TRendezetlenSor &ASor, zef::TDateTime ADatum);
  // The row's amount in the entry currency typed: the charge-currency amount follows.
  void SetOsszegKonyvel(TRendezetlenSor &ASor, zef::Currency AOsszeg) const;

  // The amount pop-up of a ticked row. A rate typed there makes the charge-currency amount
  // follow; the charge-currency amount typed by hand is kept as typed. A charge rate typed
  // from a forint entry replaces the tool-bar rate the row was ticked with, so later
  // refills keep it.
  void SetPopupArfolyamKonyvel(TRendezetlenSor &ASor, TRate ARate) const;
  void SetPopupArfolyamEloir(TRendezetlenSor &ASor, TRate ARate);
  static void SetOsszegEloir(TRendezetlenSor &ASor, zef::Currency AOsszeg) { ASor.OsszegEloir = AOsszeg; }
  // The entry-currency amount is typed in its cell when both the entry and the open amount
  // are in forint, otherwise in the pop-up.
  bool OsszegInPopup(const TRendezetlenSor &ASor) const { return KonyvelPenznemID != 1 || ASor.DiffPenznemID != 1; }
  // The pop-up's rows: the entry currency's rate unless it is forint; the charge-currency
  // part unless the charge is in the entry currency; its rate unless the charge is in forint.
  bool PopupArfolyamKonyvelVisible() const { return KonyvelPenznemID != 1; }
  bool PopupEloirVisible(const TRendezetlenSor &ASor) const { return ASor.EloirPenznemID != KonyvelPenznemID; }
  static bool PopupArfolyamEloirVisible(const TRendezetlenSor &ASor) { return ASor.EloirPenznemID != 1; }

  // The checks of OK in full mode, in order; an empty text when the choice may be
  // returned. AEsemenyOK: the business event may carry a settlement.
  // AUresJelleg: the account type (1 customer, 2 supplier) whose list of settlement
  // events is empty (0: the list has some), named in the message.
  static QString Validate(const std::vector<const TRendezetlenSor *> &ASelected, bool AGazdEsemenyMegadva,
                          bool AEsemenyOK, int AKonyvelPenznemID, const std::optional<zef::Currency> &AEllenorzoOsszeg,
                          int AUresJelleg = 0);
  static TKiegyRecord ToKiegyRecord(const TRendezetlenSor &ASor, int AKerekitKonyvel);
  // Decimals of the entry-currency amount of a row.
  int KerekitesKonyvel(const TRendezetlenSor &ASor) const;

private:
  QMap<int, TRate> FRecords_UserArfolyam;
};
