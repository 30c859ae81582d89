/*
 * Builds the currency list from a spec and reports its committed changes to Tdm_PENZNEM. The
 * constructor sets up the segment first, because the handlers for insert, edit and delete are
 * attached to it. Loaded later completes the search fields and the state of the actions.
 */
#include "frm_penznemek.h"

#include "dm_penznem.h"
#include "registers/registerwindowsetup.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QToolButton>

Tfrm_PENZNEMEK::Tfrm_PENZNEMEK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_PENZNEMEK"));
  setWindowTitle(QStringLiteral("Pénznemek"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_PENZNEM");
  spec.SegmentName = QStringLiteral("PENZNEMEK");
  spec.DataSourceName = QStringLiteral("ds_PENZNEM");
  spec.KeyFields = QStringLiteral("PENZNEM_ID");
  spec.Columns = {
      {"DEVIZANEM", QStringLiteral("Dev."), 60, true, QStringLiteral("Deviza")},
      {"PENZEGYSEG_NEVE", QStringLiteral("Pénzegység"), 140},
      {"PENZEGYSEG_ROVID", QStringLiteral("Jel"), 60, true, QStringLiteral("Jel vagy rövidítés")},
      {"VALTOEGYSEG_NEVE", QStringLiteral("Váltóegység"), 110},
      {"VALTOEGYSEG_DSP", QStringLiteral("Váltó"), 70, true, QStringLiteral("Váltó (főkönyv) tizedes")},
      {"TETELTIZEDES", QStringLiteral("Számla"), 70, true, QStringLiteral("Számla tizedes")},
      {"TORZSTIZEDES", QStringLiteral("Termék"), 70, true, QStringLiteral("Termék tizedes")}};
  spec.RightCode = Tdm_PENZNEM::SegmentRightCode;
  spec.DialogClass = QStringLiteral("Tfrm_PENZNEMMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("DEVIZANEM");
  // Besides its own event the list names two more, so a change to this set reaches beyond the
  // currency register.
  spec.Events = {QStringLiteral("PENZNEMEK"), QStringLiteral("EGYEDIARAK"), QStringLiteral("EGYEDIARTETELEK")};
  spec.SearchFields = {{"DEVIZANEM", QStringLiteral("Deviza")}};
  seg_MAIN = SetupRegisterList(*this, spec);

  // The lambda captures nothing, so the same one can be given to all three events. It calls
  // Committed only for a real modification.
  auto committed = [](zef::TzefuiDataSegment *, bool AModified) {
    if (AModified)
      Tdm_PENZNEM::Committed();
  };
  seg_MAIN->OnAfterInsert = committed;
  seg_MAIN->OnAFterEdit = committed;
  seg_MAIN->OnAfterDelete = committed;
}

// The search fields are updated from the grid after the base class has loaded, and the actions are
// validated at the end.
void Tfrm_PENZNEMEK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
