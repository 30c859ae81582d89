/*
 * Builds the list of banknote and coin denominations from a spec that names the data module, the
 * columns, the right and the edit dialog. Beyond the segment it adds no actions or handlers of its
 * own, so the behaviour comes from the base class and the shared setup.
 */
#include "frm_cimletek.h"

#include "dm_cimlet.h"
#include "registers/registerwindowsetup.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QToolButton>

Tfrm_CIMLETEK::Tfrm_CIMLETEK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_CIMLETEK"));
  setWindowTitle(QStringLiteral("Címletek"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_CIMLET");
  spec.SegmentName = QStringLiteral("CIMLET");
  spec.DataSourceName = QStringLiteral("ds_CIMLET");
  spec.KeyFields = QStringLiteral("ID");
  spec.Columns = {
      {"DEVIZANEM", QStringLiteral("Deviza"), 70},
      {"ERTEK", QStringLiteral("Érték"), 100},
      {"CALC_TIPUS", QStringLiteral("Típus"), 100}};
  spec.RightCode = Tdm_CIMLET::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_CIMLETMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("DEVIZANEM");
  spec.Events = {QStringLiteral("CIMLET")};
  // The search fields repeat the three columns of the grid; a new column needs an entry in both
  // lists.
  spec.SearchFields = {{"DEVIZANEM", QStringLiteral("Deviza")}, {"ERTEK", QStringLiteral("Érték")}, {"CALC_TIPUS", QStringLiteral("Típus")}};
  seg_MAIN = SetupRegisterList(*this, spec);
}

// It uses seg_MAIN, so the constructor must have run SetupRegisterList before.
void Tfrm_CIMLETEK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
