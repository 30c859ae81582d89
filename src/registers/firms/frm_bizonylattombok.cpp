/*
 * Lists the document-number blocks and lets the user edit one or close it and continue in a new
 * one. The constructor describes the list for SetupRegisterList, then takes insertion and deletion
 * away and adds the closing action. Which actions are available is asked from the data module
 * through OnValidateAction, so the rules live there and the window only applies them. CloneBlock
 * joins the steps: check, question, clone, then editing of the new block.
 */
#include "frm_bizonylattombok.h"

#include "dm_bizonylattombok.h"
#include "registers/registerwindowsetup.h"
#include "registers/registerrowvalue.h"
#include "zef/ui/zefgrid.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>

Tfrm_BIZONYLATTOMBOK::Tfrm_BIZONYLATTOMBOK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_BIZONYLATTOMBOK"));
  setWindowTitle(QStringLiteral("Bizonylat tömbök"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_BIZONYLATTOMBOK");
  spec.SegmentName = QStringLiteral("BIZONYLATSZAMOK");
  spec.DataSourceName = QStringLiteral("ds_BIZTOMB");
  spec.KeyFields = QStringLiteral("BIZONYLATSZAM_ID");
  // LEZARVA is not shown, but it must stay among the data because the row look below is taken from
  // it.
  spec.Columns = {
      {"BIZT_MEGNEV", QStringLiteral("Bizonylattipus"), 180},
      {"ELOTAG", QStringLiteral("Előtag"), 90},
      {"KEZDOSORSZAM", QStringLiteral("Kezdő sorszám"), 100},
      {"SORSZAM", QStringLiteral("Aktuális sorszám"), 110},
      {"SORSZAMHOSSZ", QStringLiteral("Sorszám hossz"), 100},
      {"UTOTAG", QStringLiteral("Utótag"), 90},
      {"MINTA", QStringLiteral("Minta"), 160},
      {"EV", QStringLiteral("Év"), 50, false},
      {"LEZARVA", QStringLiteral("Z"), 30, false}};
  spec.RightCode = Tdm_BIZONYLATTOMBOK::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_BIZONYLATTOMBMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("BIZT_MEGNEV");
  spec.Events = {QStringLiteral("BIZONYLATSZAMOK")};
  spec.SearchFields = {{"BIZT_MEGNEV", QStringLiteral("Bizonylattipus")}, {"ELOTAG", QStringLiteral("Előtag")}, {"UTOTAG", QStringLiteral("Utótag")}, {"KEZDOSORSZAM", QStringLiteral("Kezdő sorszám")}, {"SORSZAM", QStringLiteral("Aktuális sorszám")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  // Closed blocks are drawn in the style of deleted rows; nothing has been deleted.
  SetupRegisterRowLooks(*gr_DBCLIENT, [this](int ADataIndex) {
    const zef::TzefDataSet *ds = gr_DBCLIENT->DataSet();
    if (!ds)
      return TRegisterRowStyle::Plain;
    return RegisterRowFlag(*ds, ADataIndex, "LEZARVA") ? TRegisterRowStyle::Deleted : TRegisterRowStyle::Plain;
  });
  // Blocks are made by the year opening: the list edits them and closes them, nothing else.
  seg_MAIN->Action_Insert = nullptr;
  // Clearing the segment's pointers takes the two actions out of its handling; hiding them below
  // is a separate step that removes them from the user's sight.
  seg_MAIN->Action_Delete = nullptr;
  a_DB_INSERT->setVisible(false);
  a_DB_DELETE->setVisible(false);
  a_BT_CLONE = AddRegisterAction(*this, seg_MAIN, "a_BT_CLONE", QStringLiteral("Lezár és új"), [this] { CloneBlock(); });
  a_BT_CLONE->setToolTip(QStringLiteral("Bizonylattömb lezárása és új létrehozása"));
  // Editing can only be narrowed here: if the segment has already disabled it, it stays so.
  // Cloning is decided by CloneEnabled alone, whatever the segment proposed. Without a data module
  // both are off.
  seg_MAIN->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    Tdm_BIZONYLATTOMBOK *dm = Module();
    if (AAction == a_DB_EDIT && AEnabled)
      AEnabled = dm && dm->EditEnabled();
    else if (AAction == a_BT_CLONE)
      AEnabled = dm && dm->CloneEnabled();
  };
}

// Null when the data module is absent or of another class; callers test for it.
Tdm_BIZONYLATTOMBOK *Tfrm_BIZONYLATTOMBOK::Module() const { return qobject_cast<Tdm_BIZONYLATTOMBOK *>(DBProperties()->DataModule()); }

void Tfrm_BIZONYLATTOMBOK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}

void Tfrm_BIZONYLATTOMBOK::CloneBlock()
{
  Tdm_BIZONYLATTOMBOK *dm = Module();
  // The conditions are evaluated left to right, so the question is asked only when the block can
  // be closed. CloneEnabled is tested again because the method is public and can be called without
  // the action.
  if (!dm || !dm->CloneEnabled() ||
      !zef::AskYesNo(QStringLiteral("Biztos, hogy lezárja a bizonylat tömböt és újat hoz létre?")))
    return;
  if (dm->Clone()) {
    // Closing the old block and moving to its successor changes what is allowed, so the actions
    // are refreshed before the editor opens.
    seg_MAIN->ValidateActions();
    seg_MAIN->Edit(false);
  }
  // Also runs when Clone returned false, and after the edit dialog has closed, so the buttons fit
  // the row as it is then.
  seg_MAIN->ValidateActions();
}
