/*
 * Describes the country list in a spec and lets SetupRegisterList build the window from it. Rows
 * come from Tdm_ORSZAG and are edited in Tfrm_ORSZAGMOD, both given by class name.
 */
#include "frm_orszagok.h"

#include "dm_orszag.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefuidatasegment.h"

Tfrm_ORSZAGOK::Tfrm_ORSZAGOK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_ORSZAGOK"));
  setWindowTitle(QStringLiteral("Országok"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_ORSZAG");
  spec.SegmentName = QStringLiteral("ORSZAGOK");
  spec.DataSourceName = QStringLiteral("ds_ORSZAG");
  // The key identifies rows without being one of the columns shown, so the query must go on
  // returning it.
  spec.KeyFields = QStringLiteral("ORSZAG_ID");
  spec.Columns = {
      {"ORSZAG_KOD", QStringLiteral("Kód"), 50},
      {"MEGNEVEZES", QStringLiteral("Megnevezés"), 220},
      {"EU", QStringLiteral("EU-tag"), 50, false},
      {"ALLAMPOLGARSAG", QStringLiteral("Állampolgárság"), 140},
      {"NYELVSZOVEGEK", QStringLiteral("Nyelvi opciók"), 220}};
  spec.RightCode = Tdm_ORSZAG::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_ORSZAGMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("ORSZAGOK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}, {"ORSZAG_KOD", QStringLiteral("Kód")}};
  seg_MAIN = SetupRegisterList(*this, spec);
}

// The base class loads first, then the search fields are updated from the grid and the actions
// validated.
void Tfrm_ORSZAGOK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
