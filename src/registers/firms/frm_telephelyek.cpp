/*
 * Sets up a read-only list of sites, meant for choosing a record. The constructor describes the
 * list in a TRegisterListSpec, lets SetupRegisterList build it, and then takes the editing actions
 * away again. Loaded finishes the work once the base class has loaded, by filling the search
 * fields from the grid and validating the actions.
 */
#include "frm_telephelyek.h"

#include "dm_telephely.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefuidatasegment.h"

#include <QAction>

Tfrm_TELEPHELYEK::Tfrm_TELEPHELYEK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_TELEPHELYEK"));
  setWindowTitle(QStringLiteral("Telephelyek"));
  // Which sites are offered is the caller's preset (Tdm_TELEPHELY::NextKozpont).
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_TELEPHELY");
  spec.SegmentName = QStringLiteral("TELEPHELYEK");
  spec.DataSourceName = QStringLiteral("ds_TELEPHELY");
  spec.KeyFields = QStringLiteral("TELEPHELY_ID");
  // The hidden key column is what a multiple pick reads its keys from.
  spec.Columns = {{"TELEPHELY_ID", QStringLiteral("ID"), 60, false},
                  {"MEGNEVEZES", QStringLiteral("Megnevezés"), 260}};
  spec.RightCode = RightCode;
  spec.Events = {QStringLiteral("TELEPHELYEK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  spec.SortField = QStringLiteral("MEGNEVEZES");
  seg_MAIN = SetupRegisterList(*this, spec);
  // This can be done only after the setup, which supplies seg_MAIN. Clearing the segment's
  // pointers detaches the actions from it but leaves the QAction objects alive, so the loop below
  // has to hide them as well.
  seg_MAIN->Action_Insert = nullptr;
  seg_MAIN->Action_Edit = nullptr;
  seg_MAIN->Action_Delete = nullptr;
  for (QAction *a : {a_DB_INSERT, a_DB_EDIT, a_DB_DELETE})
    a->setVisible(false);
}

void Tfrm_TELEPHELYEK::Loaded()
{
  // The base class goes first; the search fields and action states are worked out on the loaded
  // window.
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
