/*
 * Shows the pre-recording statuses in a register list and edits a status's name in a small dialog.
 * The list window describes its columns, rights and events in a TRegisterListSpec, gets its
 * segment from SetupRegisterList() and then tightens one rule: the delete action also has to pass
 * CanDelete(), which reads the current row each time the actions are validated.
 */
#include "frm_elorogzitesstatus.h"

#include "dm_elorogzitesstatus.h"

#include "registers/registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"

#include <QTimer>

Tfrm_ElorogzitesStatus::Tfrm_ElorogzitesStatus(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_ElorogzitesStatus"));
  setWindowTitle(QStringLiteral("Előrögzítés státuszok"));
  TRegisterListSpec lista;
  lista.DataModuleClass = QStringLiteral("Tdm_ElorogzitesStatus");
  lista.SegmentName = QStringLiteral("ELOROGZITESSTATUS");
  lista.DataSourceName = QStringLiteral("ds_ElorogzitesStatus");
  lista.KeyFields = QStringLiteral("ELOROGZITESSTATUS_ID");
  lista.Columns = {{"MEGNEVEZES", QStringLiteral("Megnevezés"), 260},
                  {"USEDCOUNT", QStringLiteral("Megjelölve"), 90, true,
                   QStringLiteral("Az üzleti évben megjelöltek darabszáma ")},
                  {"ELOROGZITESSTATUS_ID", QStringLiteral("ELOROGZITESSTATUS_ID"), 60, false},
                  {"ISUSED", QStringLiteral("ISUSED"), 40, false}};
  lista.RightCode = Tdm_ElorogzitesStatus::RightCode;
  lista.DialogClass = QStringLiteral("Tfrm_ElorogzitesStatusMod");
  lista.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  lista.Events = {QStringLiteral("ElorogzitesStatus")};
  lista.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  lista.SortField = QStringLiteral("MEGNEVEZES");
  seg_MAIN = SetupRegisterList(*this, lista);
  seg_MAIN->DocManagerInfo.Enabled = false;
  // These technical columns are hidden and also kept out of the column chooser, so the user cannot
  // switch them on.
  for (const char *f : {"ELOROGZITESSTATUS_ID", "ISUSED"})
    if (const int c = gr_DBCLIENT->ColumnByName(QString::fromLatin1(f)); c >= 0)
      gr_DBCLIENT->Model()->Columns()[size_t(c)].VisibleForCustomization = false;
  gr_DBCLIENT->ColumnsChanged();
  // The handler already installed is kept and runs first. CanDelete() can then only take the
  // delete permission away, never grant what the earlier handler refused.
  auto previous = seg_MAIN->OnValidateAction;
  seg_MAIN->OnValidateAction = [this, previous](zef::TzefuiDataSegment *ASeg, QAction *AAction, bool &AEnabled) {
    if (previous)
      previous(ASeg, AAction, AEnabled);
    if (AAction == a_DB_DELETE)
      AEnabled = AEnabled && CanDelete();
  };
}

// Says no without an open data set or a row, and tests this before reading the field. ISUSED
// decides, not USEDCOUNT: by its hint that column counts the business year only, so a status
// showing 0 there may still be refused.
bool Tfrm_ElorogzitesStatus::CanDelete() const
{
  const zef::TzefDataSet *ds = seg_MAIN->DataSet();
  return ds && ds->Active() && !ds->IsEmpty() && ds->FieldByName(QStringLiteral("ISUSED")).AsInteger() == 0;
}

void Tfrm_ElorogzitesStatus::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}

Tfrm_ElorogzitesStatusMod::Tfrm_ElorogzitesStatusMod(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_ElorogzitesStatusMod"));
  setWindowTitle(QStringLiteral("Előrögzítés statusz megadás"));
  auto *dm = qobject_cast<Tdm_ElorogzitesStatus *>(DBProperties()->DataModule());
  Editors = SetupRegisterForm(*this, dm ? dm->ds_ElorogzitesStatus : nullptr,
                              {FormEdit("MEGNEVEZES", QStringLiteral("Megnevezés:"), 60)});
  // The zero timer sets the focus after the dialog has been built and the event loop runs, so
  // focus changes made during construction do not override it. With the editor as context the call
  // is dropped if the editor is gone by then.
  QTimer::singleShot(0, Editors.front(), [e = Editors.front()] { e->setFocus(); });
}
