/*
 * Runs the list of deals, with actions to show the closed ones, to open a deal's documents and to
 * delete. The constructor builds the list through SetupRegisterList and then hooks its own
 * callbacks into the returned segment. Validation and deletion pass through these callbacks:
 * OnValidateAction sets the states and the delete caption, and OnActionDelete leads to DeleteDeal.
 * The CLOSED field of the row drives both the row's look and that caption.
 */
#include "frm_ugyletek.h"

#include "dm_ugylet.h"
#include "registers/registerwindowsetup.h"
#include "registers/registerrowvalue.h"
#include "zef/ui/zefgrid.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>

Tfrm_UGYLETEK::Tfrm_UGYLETEK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_UGYLETEK"));
  setWindowTitle(QStringLiteral("Ügyletek"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_UGYLET");
  spec.SegmentName = QStringLiteral("UGYLETEK");
  spec.DataSourceName = QStringLiteral("ds_UGYLET");
  spec.KeyFields = QStringLiteral("UGYLET_ID");
  spec.Columns = {
      {"UGYLETSZAM", QStringLiteral("Ügyletszám"), 120},
      {"MEGNEVEZES", QStringLiteral("Megnevezés"), 220},
      {"DARAB", QStringLiteral("Bizonylatok"), 90},
      {"CLOSED", QStringLiteral("T"), 30}};
  spec.RightCode = Tdm_UGYLET::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_UGYLETMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("UGYLETSZAM");
  spec.Events = {QStringLiteral("UGYLETEK")};
  spec.SearchFields = {{"UGYLETSZAM", QStringLiteral("Ügyletszám")}, {"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  // Called with a data index, so the flag is read for the row being drawn, not for the current
  // one. Rows with CLOSED set get the Deleted look; with no dataset attached the look is Plain.
  SetupRegisterRowLooks(*gr_DBCLIENT, [this](int ADataIndex) {
    const zef::TzefDataSet *ds = gr_DBCLIENT->DataSet();
    if (!ds)
      return TRegisterRowStyle::Plain;
    return RegisterRowFlag(*ds, ADataIndex, "CLOSED") ? TRegisterRowStyle::Deleted : TRegisterRowStyle::Plain;
  });
  a_CLOSED = new QAction(QStringLiteral("A törölt ügyletek megjelenítését is kérem"), this);
  a_CLOSED->setObjectName(QStringLiteral("a_CLOSED"));
  a_CLOSED->setCheckable(true);
  AddLeftButton(a_CLOSED)->setObjectName(QStringLiteral("btn_CLOSED"));
  // The signal comes on both ticking and unticking, so AOn carries the new state to the module.
  // The actions are validated afterwards because the change can alter which row is current.
  connect(a_CLOSED, &QAction::toggled, this, [this](bool AOn) {
    if (Tdm_UGYLET *dm = Module())
      dm->SetCLOSED(AOn);
    seg_MAIN->ValidateActions();
  });
  // "Bizonylatok": the documents of the row in the document search.
  a_BIZONYLATOK = AddRegisterAction(*this, seg_MAIN, "a_BIZONYLATOK", QStringLiteral("Bizonylatok"), [this] {
    const zef::TzefDataSet *ds = seg_MAIN->DataSet();
    // An empty dataset has no row to take MEGNEVEZES and UGYLET_ID from, so the command is not
    // run.
    if (ds && !ds->IsEmpty())
      RunRegisterCommand(QStringLiteral("Tfrm_BIZONYLATKERES.DoSearch"),
                         {zef::Variant(QStringLiteral("Ügylet")), zef::Variant(QStringLiteral("BIZ_UGYLET")), zef::Variant(DBProperties()->SelectionMode()),
                          ds->FieldByName(QStringLiteral("MEGNEVEZES")).Value(), ds->FieldByName(QStringLiteral("UGYLET_ID")).Value()});
  });
  seg_MAIN->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    const zef::TzefDataSet *ds = seg_MAIN->DataSet();
    // The test is for NULL, not for a number: a row whose DARAB is NULL closes the action. Active
    // and IsEmpty are checked before the field is read.
    if (AAction == a_BIZONYLATOK)
      AEnabled = ds && ds->Active() && !ds->IsEmpty() && !ds->FieldByName(QStringLiteral("DARAB")).IsNull();
    else if (AAction == a_DB_DELETE && ds && ds->Active())
      a_DB_DELETE->setText(Tdm_UGYLET::DeleteCaption(!ds->IsEmpty() && ds->FieldByName(QStringLiteral("CLOSED")).AsInteger() == 1));
  };
  seg_MAIN->OnActionDelete = [this](QAction *, bool &AHandled) {
    // Set before the question is asked, so the delete counts as handled even when the user answers
    // no.
    AHandled = true;
    DeleteDeal();
  };
}

// Gives null when the data module is missing or of another class; callers test for that.
Tdm_UGYLET *Tfrm_UGYLETEK::Module() const { return qobject_cast<Tdm_UGYLET *>(DBProperties()->DataModule()); }

void Tfrm_UGYLETEK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}

void Tfrm_UGYLETEK::DeleteDeal()
{
  Tdm_UGYLET *dm = Module();
  // The question stands last, so the user is not asked when there is nothing to delete.
  if (!dm || dm->uds_UGYLET()->IsEmpty() || !zef::AskYesNo(seg_MAIN->DeleteQuestion()))
    return;
  dm->DeleteCurrent();
  // DeleteCurrent may change the row's CLOSED state or remove the row, and the caption and states
  // depend on both.
  seg_MAIN->ValidateActions();
}
