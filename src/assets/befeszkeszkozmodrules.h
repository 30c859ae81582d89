#pragma once
// The asset editor's rules apart from its widgets: what may be edited in each stage of the
// asset's life (not activated, activated, with posted items), what the depreciation pages
// allow for a law, the copy of a definition between the two laws, and the activation step.
#include "assets/dm_befeszkeszkoz.h"

#include <QDate>
#include <QString>

#include <array>

// The main editability of the asset record.
struct TBefeszkEszkozModState
{
  bool Aktivalt = false;
  // Single/group, quantity, unit, acquisition date and currency, "Áthozott eszköz", the
  // inventory prefix, the acquisition value, machine hours.
  bool FoAdatEditable = true;
  bool ArfolyamEditable = false;
  bool BasePenznemEditable = true;
  bool FkszFrissitVisible = false; // refresh of the asset's accounts from its group
  bool BeruhazasGombokVisible = true;
  bool AktivalasGombVisible = true; // else the activation date shows
  QString AktivalasCaption = QStringLiteral("&Aktiválás:");
};

// What one law's definition page allows.
struct TBefeszkEcsState
{
  bool Editable = false; // activated and nothing posted
  bool AktivalasUtanLabelVisible = true;
  bool AzonosVisible = false, AzonosEditable = false;
  bool GyakorisagEditable = false;
  bool IgazitasEditable = false;
  bool TipusGroupEnabled = false;
  std::array<bool, 5> TipusEnabled{};  // by TecsTipus
  std::array<bool, 5> ValueEditable{}; // years, end date, amount, percentage, hours a year
  bool TervezesVisible = false;
  bool AthozottVisible = false;
  bool GeporaColumnVisible = false;
};

class TBefeszkEszkozModRules
{
public:
  // AEditExisting: an existing asset is edited (not a new one).
  static TBefeszkEszkozModState EszkozState(const Tdm_BefeszkEszkoz &ADM, bool AEditExisting);
  static TBefeszkEcsState EcsState(const Tdm_BefeszkEszkoz &ADM, int ATorveny);
  // A plan row may be edited: the law's method is individual and the row planned.
  static bool TervRowEditable(const Tdm_BefeszkEszkoz &ADM, int ATorveny, const TEcsTervSor &ARow);
  // The method a choice becomes on the law's row: an asset of type 3 only writes off at once.
  static int ModszerForTipus(int ATipus, int AModszer);
  // Copies the definition of ASource to the other law (the twelve fields; not the residual
  // value nor the development reserve) while both laws are treated alike; true when copied.
  static bool CopyTervParam(Tdm_BefeszkEszkoz &ADM, int ASource);
  // The activation's checks: the date not before the minimum, the required fields, the
  // data module's checks; the date is set when all pass, the reason is raised otherwise.
  static void Aktival(Tdm_BefeszkEszkoz &ADM, const QDate &ADatum);
  static QString AktivalasDateWarning(const QDate &AMinDate);
};
