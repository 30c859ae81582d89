/*
 * Builds the register window for warehouses and marks the default one. The constructor passes the
 * list description to SetupRegisterList, sorts by name and installs a callback that chooses a
 * style per row. The callback fetches the data module anew on each call, and Loaded finishes the
 * search fields and actions.
 */
#include "frm_raktarak.h"

#include "dm_raktar.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"

Tfrm_RAKTARAK::Tfrm_RAKTARAK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_RAKTARAK"));
  setWindowTitle(QStringLiteral("Raktárak"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_RAKTAR");
  spec.SegmentName = QStringLiteral("RAKTARAK");
  spec.DataSourceName = QStringLiteral("ds_RAKTAR");
  spec.KeyFields = QStringLiteral("RAKTAR_ID");
  // The hidden key column is what a multiple pick reads its keys from.
  spec.Columns = {{"RAKTAR_ID", QStringLiteral("ID"), 60, false},
                  {"MEGNEVEZES", QStringLiteral("Raktár megnevezés"), 180},
                  {"TELEPHELY", QStringLiteral("Központ/Telephely"), 160},
                  {"CIM", QStringLiteral("Telephely címe"), 220},
                  {"SZLACIM", QStringLiteral("Székhely címe"), 220},
                  {"ALAPERTELMEZETT", QStringLiteral("A"), 24, false},
                  {"TOROLT", QStringLiteral("Törölt"), 40, false}};
  spec.RightCode = Tdm_RAKTAR::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_RAKTARMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("RAKTARAK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Raktár megnevezés")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  gr_DBCLIENT->SortByColumn(gr_DBCLIENT->ColumnByName(QStringLiteral("MEGNEVEZES")), zef::TzefSortOrder::soAscending);
  // The firm's default warehouse in the default style.
  SetupRegisterRowLooks(*gr_DBCLIENT, [this](int ADataIndex) {
    // The data module is looked up at call time, and a missing one ends in the Plain style through
    // the null checks that follow.
    auto *dm = qobject_cast<Tdm_RAKTAR *>(DBProperties()->DataModule());
    zef::TzefDataSet *ds = dm ? dm->uds_RAKTAR() : nullptr;
    const zef::TzefField *f = ds ? ds->FindField(QStringLiteral("ALAPERTELMEZETT")) : nullptr;
    // Both the missing field and a negative row index must be caught before ViewValue, which needs
    // a real field and row.
    if (!f || ADataIndex < 0)
      return TRegisterRowStyle::Plain;
    const zef::Variant v = ds->ViewValue(ADataIndex, f->Index());
    // Only the value 1 marks the default: null, empty and 0 all give Plain. The null and empty
    // tests come first so that AsInteger is not called on a blank value.
    return !v.IsNull() && !v.IsEmpty() && v.AsInteger() == 1 ? TRegisterRowStyle::Default : TRegisterRowStyle::Plain;
  });
}

void Tfrm_RAKTARAK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  // seg_MAIN comes from the constructor; the inherited Loaded runs before it is used here.
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
