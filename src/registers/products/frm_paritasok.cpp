/*
 * Builds the register window for delivery terms. The constructor turns a TRegisterListSpec into
 * the grid and the segment kept in seg_MAIN, then sorts by the Hungarian name; Loaded completes
 * the search fields and actions.
 */
#include "frm_paritasok.h"

#include "dm_paritas.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"

Tfrm_PARITASOK::Tfrm_PARITASOK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_PARITASOK"));
  setWindowTitle(QStringLiteral("Paritások"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_PARITAS");
  spec.SegmentName = QStringLiteral("PARITASOK");
  spec.DataSourceName = QStringLiteral("ds_PARITAS");
  // The key is also a visible column and a search field, since it is the code users know the term
  // by, not an internal number.
  spec.KeyFields = QStringLiteral("PARITAS_ID");
  spec.Columns = {{"PARITAS_ID", QStringLiteral("Jele"), 50},
                  {"MEGNEVEZES", QStringLiteral("Magyar megnevezés"), 200},
                  {"MEGNEVEZES_IDEGEN", QStringLiteral("Nemzetközi megnevezés"), 200},
                  {"MEGJEGYZES", QStringLiteral("Megjegyzés"), 200}};
  spec.RightCode = Tdm_PARITAS::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_PARITASMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("PARITASOK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Magyar megnevezés")}, {"PARITAS_ID", QStringLiteral("Jele")}};
  // MEGJEGYZES is named here as the preview field and is a column of its own as well.
  spec.Preview = {true, QStringLiteral("MEGJEGYZES")};
  seg_MAIN = SetupRegisterList(*this, spec);
  gr_DBCLIENT->SortByColumn(gr_DBCLIENT->ColumnByName(QStringLiteral("MEGNEVEZES")), zef::TzefSortOrder::soAscending);
}

void Tfrm_PARITASOK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  // Runs after the inherited Loaded and needs the seg_MAIN that the constructor stored.
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
