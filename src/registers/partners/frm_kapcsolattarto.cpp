/*
 * Sets up a list of contacts over the ds_ALLCONTACTS source of Tdm_PARTNER, meant for choosing
 * only. The list is built from a spec like the other registers, and its insert, edit and delete
 * actions are then taken away. The spec names no edit dialog.
 */
#include "frm_kapcsolattarto.h"

#include "registers/registerwindowsetup.h"

#include "zef/ui/zefuidatasegment.h"

#include <QAction>

Tfrm_KAPCSOLATTARTO::Tfrm_KAPCSOLATTARTO(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_KAPCSOLATTARTO"));
  setWindowTitle(QStringLiteral("Kapcsolattartó"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_PARTNER");
  spec.SegmentName = QStringLiteral("KAPCSOLATTARTO");
  spec.DataSourceName = QStringLiteral("ds_ALLCONTACTS");
  spec.KeyFields = QStringLiteral("PKAPCSOLATTARTO_ID");
  spec.Columns = {{"PKAPCSOLATTARTO_ID", QStringLiteral("Kód"), 60, false},
                  {"PARTNER_ID", QStringLiteral("Partner kód"), 60, false},
                  {"NEV", QStringLiteral("Név"), 180},
                  {"PNEV", QStringLiteral("Partner"), 200},
                  {"HELYSEG", QStringLiteral("Helység"), 120},
                  {"TELEFON", QStringLiteral("Telefon"), 140},
                  {"EMAIL", QStringLiteral("E-mail"), 160}};
  spec.SearchFields = {{"NEV", QStringLiteral("Név")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  // Only choosing is offered here; contacts are edited with their partner.
  for (QAction *a : {a_DB_INSERT, a_DB_EDIT, a_DB_DELETE})
    a->setVisible(false);
  // Hiding only removes the actions from view; clearing these pointers leaves the segment itself
  // without an insert, edit or delete to run. It has to come after SetupRegisterList, which
  // supplies seg_MAIN.
  seg_MAIN->Action_Insert = nullptr;
  seg_MAIN->Action_Edit = nullptr;
  seg_MAIN->Action_Delete = nullptr;
}

// The base class loads first; after that the search fields are updated from the grid and the
// actions validated.
void Tfrm_KAPCSOLATTARTO::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
