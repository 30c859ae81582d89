/*
 * Builds the register window that lists discounts and opens their edit dialog by class name. The
 * constructor describes the list in one TRegisterListSpec, hands it to SetupRegisterList and keeps
 * the returned segment in seg_MAIN. Loaded later uses that segment to prepare the search fields
 * and the actions, so it depends on the constructor having run to its end.
 */
#include "frm_kedvezmenyek.h"

#include "dm_kedvezmenyek.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"

Tfrm_KEDVEZMENYEK::Tfrm_KEDVEZMENYEK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_KEDVEZMENYEK"));
  setWindowTitle(QStringLiteral("Kedvezmények"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_KEDVEZMENYEK");
  spec.SegmentName = QStringLiteral("KEDVEZMENYEK");
  spec.DataSourceName = QStringLiteral("ds_KEDVEZMENYEK");
  spec.KeyFields = QStringLiteral("KEDVEZMENY_ID");
  // USED is passed with false and so stays hidden; the row callback below reads it from the
  // dataset, not from the grid.
  spec.Columns = {{"MEGNEVEZES", QStringLiteral("Megnevezés"), 180},
                  {"KEDVEZMENYSZAZ", QStringLiteral("Mérték"), 80},
                  {"NYELVSZOVEGEK", QStringLiteral("Nyelvi opciók"), 220},
                  {"USED", QStringLiteral("Használt"), 50, false}};
  spec.RightCode = Tdm_KEDVEZMENYEK::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_KEDVEZMENYMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("KEDVEZMENYEK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  SetupRegisterRowLooks(*gr_DBCLIENT, [this](int ADataIndex) {
    auto *dm = qobject_cast<Tdm_KEDVEZMENYEK *>(DBProperties()->DataModule());
    zef::TzefDataSet *ds = dm ? dm->uds_KEDVEZMENYEK() : nullptr;
    const zef::TzefField *f = ds ? ds->FindField(QStringLiteral("USED")) : nullptr;
    if (!f || ADataIndex < 0)
      return TRegisterRowStyle::Plain;
    const zef::Variant v = ds->ViewValue(ADataIndex, f->Index());
    // A null, empty or non-1 USED counts as not in use: 0 gives NotUsed, 1 gives Plain. A missing
    // field or a negative row index was already answered with Plain.
    return v.IsNull() || v.IsEmpty() || v.AsInteger() != 1 ? TRegisterRowStyle::NotUsed : TRegisterRowStyle::Plain;
  });
}

void Tfrm_KEDVEZMENYEK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
