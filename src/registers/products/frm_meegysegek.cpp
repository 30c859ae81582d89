/*
 * Builds the register window for units of measure. The constructor passes a filled
 * TRegisterListSpec to SetupRegisterList, stores the segment it returns and sorts the grid by
 * name. Loaded finishes the work on that segment.
 */
#include "frm_meegysegek.h"

#include "dm_meegyseg.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"

Tfrm_MEEGYSEGEK::Tfrm_MEEGYSEGEK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_MEEGYSEGEK"));
  setWindowTitle(QStringLiteral("Mennyiségi egységek"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_MEEGYSEG");
  spec.SegmentName = QStringLiteral("MEEGYSEGEK");
  spec.DataSourceName = QStringLiteral("ds_MEEGYSEG");
  spec.KeyFields = QStringLiteral("MEEGYSEG_ID");
  spec.Columns = {{"MEGNEVEZES", QStringLiteral("Megnevezés"), 160},
                  {"MEEGYS_ROVID", QStringLiteral("R.név"), 60, true, QStringLiteral("Rövidnév vagy jel")},
                  {"MEGNEVEZES_NAV", QStringLiteral("NAV típus"), 140},
                  {"NYELVSZOVEGEK", QStringLiteral("Nyelvi opciók"), 200}};
  // The right code comes from the data module class, so the window holds no number of its own that
  // could drift from it.
  spec.RightCode = Tdm_MEEGYSEG::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_MEEGYSEGMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("MEEGYSEGEK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  // The column is looked up by name, so this has to follow SetupRegisterList, which receives the
  // column list.
  gr_DBCLIENT->SortByColumn(gr_DBCLIENT->ColumnByName(QStringLiteral("MEGNEVEZES")), zef::TzefSortOrder::soAscending);
}

void Tfrm_MEEGYSEGEK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
