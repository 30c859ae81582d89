/*
 * Builds a read-only list of classification codes from a specification of columns, search fields
 * and data source. The constructor sets up the list, then takes the insert, edit and delete
 * actions out of use and adds a row style that greys codes not valid. Loading finishes the search
 * fields and refreshes the actions.
 */
#include "frm_besorolasirendek.h"

#include "dm_besorolasirend.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>

Tfrm_BESOROLASIRENDEK::Tfrm_BESOROLASIRENDEK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_BESOROLASIRENDEK"));
  setWindowTitle(QStringLiteral("Besorolási rendek"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_BESOROLASIREND");
  spec.SegmentName = QStringLiteral("BESOROLASIRENDEK");
  spec.DataSourceName = QStringLiteral("ds_BESOROLASIREND");
  spec.KeyFields = QStringLiteral("BESOROLASIREND_ID");
  spec.Columns = {{"TIPUSNEV", QStringLiteral("Típus"), 70},
                  {"AZONOSITO", QStringLiteral("Azonosító"), 90},
                  {"MEGNEVEZES_HU", QStringLiteral("Megnevezés (HU)"), 320},
                  {"MEGNEVEZES_EN", QStringLiteral("Megnevezés (EN)"), 260, false},
                  {"KEZDETE", QStringLiteral("Érv. kezdete"), 90},
                  {"VEGE", QStringLiteral("Érv. vége"), 90},
                  {"ERVENYES", QStringLiteral("Érv."), 40, false}};
  spec.RightCode = Tdm_BESOROLASIREND::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_BESOROLASIRENDMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("TIPUSNEV");
  spec.Events = {QStringLiteral("BESOROLASIRENDEK")};
  spec.SearchFields = {{"MEGNEVEZES_HU", QStringLiteral("Megnevezés (HU)")}, {"TIPUSNEV", QStringLiteral("Típus")}, {"AZONOSITO", QStringLiteral("Azonosító")}, {"MEGNEVEZES_EN", QStringLiteral("Megnevezés (EN)")}, {"KEZDETE", QStringLiteral("Érvényesség kezdete")}, {"VEGE", QStringLiteral("Érvényesség vége")}};
  // The specification must be complete by this call, and the returned segment is needed by all the
  // steps below and by Loaded.
  seg_MAIN = SetupRegisterList(*this, spec);
  // A viewer and picker: the codes come with the database.
  seg_MAIN->Action_Insert = nullptr;
  seg_MAIN->Action_Edit = nullptr;
  seg_MAIN->Action_Delete = nullptr;
  // Clearing the segment's links does not touch the form's own actions, so these are disabled
  // separately.
  for (QAction *a : {a_DB_INSERT, a_DB_EDIT, a_DB_DELETE})
    a->setEnabled(false);
  // Validation may run again later, so the hook forces the three actions off each time; other
  // actions keep the state they came with.
  seg_MAIN->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    if (AAction == a_DB_INSERT || AAction == a_DB_EDIT || AAction == a_DB_DELETE)
      AEnabled = false;
  };
  // The data module is looked up at each call, and a missing module, data set or field, or a
  // negative index, gives a plain row.
  SetupRegisterRowLooks(*gr_DBCLIENT, [this](int ADataIndex) {
    auto *dm = qobject_cast<Tdm_BESOROLASIREND *>(DBProperties()->DataModule());
    zef::TzefDataSet *ds = dm ? dm->uds_BESOROLASIREND() : nullptr;
    const zef::TzefField *f = ds ? ds->FindField(QStringLiteral("ERVENYES")) : nullptr;
    if (!f || ADataIndex < 0)
      return TRegisterRowStyle::Plain;
    // The value is read by row index, because the style belongs to that row and not necessarily to
    // the current record.
    const zef::Variant v = ds->ViewValue(ADataIndex, f->Index());
    // Only the value 1 counts as valid; null, empty and any other number grey the row.
    return v.IsNull() || v.IsEmpty() || v.AsInteger() != 1 ? TRegisterRowStyle::NotUsed : TRegisterRowStyle::Plain;
  });
}

void Tfrm_BESOROLASIRENDEK::Loaded()
{
  // The inherited loading runs first, then the search fields are updated from the grid and the
  // actions validated.
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
