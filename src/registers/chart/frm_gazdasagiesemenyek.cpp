/*
 * Shows the business events in a register list, docks the event editor read-only in the detail
 * page, and adds copy and import actions. The constructor puts the columns, rights and key of the
 * list into a spec and gets back seg_MAIN, on which everything later works. Loaded() then moves
 * the docked editor's control into the panel made by the constructor. Both actions reach the data
 * module through DBProperties() and do nothing if it isn't a Tdm_GAZDASAGIESEMENY.
 */
#include "frm_gazdasagiesemenyek.h"

#include "dm_gazdasagiesemeny.h"
#include "frm_gazdasagiesemenymod.h"
#include "registers/registerwindowsetup.h"

#include "common/dokkoltnezet.h"

#include "shell/mainactions.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefui_frm_basedbclient.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QToolButton>

Tfrm_GAZDASAGIESEMENYEK::Tfrm_GAZDASAGIESEMENYEK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTMULTI(AOwner)
{
  setObjectName(QStringLiteral("frm_GAZDASAGIESEMENYEK"));
  // Opened from petty cash: the module lists the petty-cash events only.
  const bool penztar = TMainOneShotRequests::GazdEsemPenztar();
  // The request counts once: left set, it would turn the next opening from elsewhere into a
  // petty-cash list too.
  TMainOneShotRequests::GazdEsemPenztar() = false;
  // The spec names the data module only by its class name, so the petty-cash choice travels in a
  // static flag that has to be set before SetupRegisterList() is called.
  if (penztar)
    Tdm_GAZDASAGIESEMENY::NextPenztar_Type = true;
  setWindowTitle(penztar ? QStringLiteral("Gazdasági események pénztárban") : QStringLiteral("Gazdasági események"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_GAZDASAGIESEMENY");
  spec.SegmentName = QStringLiteral("GAZDASAGIESEMENYEK");
  spec.DataSourceName = QStringLiteral("ds_GAZDESEM");
  spec.KeyFields = QStringLiteral("GAZDASAGIESEMENY_ID");
  spec.Columns = {{"MEGNEVEZES", QStringLiteral("Megnevezés"), 220},
                  {"FSZJELLEGNEV", QStringLiteral("Jelleg"), 110},
                  {"NAPLOMEGNEV", QStringLiteral("Napló"), 140},
                  {"NAPLOTIPUSMEGNEV", QStringLiteral("Napló típus"), 110},
                  {"TETELEK_T", QStringLiteral("Tartozik"), 200},
                  {"TETELEK_K", QStringLiteral("Követel"), 200},
                  {"LEIRAS", QStringLiteral("Leírás"), 200, false},
                  {"PERCENTMODE", QStringLiteral("Százalékos"), 70, false}};
  spec.RightCode = Tdm_GAZDASAGIESEMENY::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_GAZDASAGIESEMENYMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.SortField = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("GAZDASAGIESEMENYEK"), QStringLiteral("GAZDASAGIESEMENYTETELEK"),
                 QStringLiteral("NAPLOK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  seg_MAIN = SetupRegisterList(*this, gr_DBCLIENT, spec);
  // The detail page: the editor docked read-only on the current event (a picker only picks).
  pnl_DETAIL = DokkoltPanel(ts_DETAIL);
  seg_MAIN->OnGetDialogDockSite = [this](zef::TzefuiDataSegment *, QWidget *&ASite) {
    // The mode is read when the segment asks, not when the lambda is set. With no site there is no
    // docked editor, so DockedDialog() gives null and Loaded() skips the docking.
    ASite = DBProperties()->SelectionMode() ? nullptr : pnl_DETAIL;
  };

  a_COPY = new QAction(QStringLiteral("Másolat"), this);
  a_COPY->setObjectName(QStringLiteral("a_COPY"));
  a_COPY->setProperty("Category", QStringLiteral("CAT_VALIDATEACTIONS"));
  seg_MAIN->ActionList.append(a_COPY);
  // Copying has a right code of its own, apart from the one the list got in the spec.
  seg_MAIN->AddCustomRight(a_COPY, Tdm_GAZDASAGIESEMENY::CopyRightCode, zef::TzefuiRightMask::rmExecute);
  connect(a_COPY, &QAction::triggered, this, [this] { Copy(); });
  AddLeftButton(a_COPY)->setObjectName(QStringLiteral("btn_COPY"));
  // "Import": the business events of another year (or the default ones) into this year.
  a_IMPORT = new QAction(QStringLiteral("Import"), this);
  a_IMPORT->setObjectName(QStringLiteral("a_IMPORT"));
  a_IMPORT->setProperty("Category", QStringLiteral("CAT_VALIDATEACTIONS"));
  seg_MAIN->ActionList.append(a_IMPORT);
  seg_MAIN->AddCustomRight(a_IMPORT, Tdm_GAZDASAGIESEMENY::ImportRightCode, zef::TzefuiRightMask::rmExecute);
  connect(a_IMPORT, &QAction::triggered, this, [this] {
    auto *dm = qobject_cast<Tdm_GAZDASAGIESEMENY *>(DBProperties()->DataModule());
    // The year's id is the first argument of the command, so without a year nothing is started.
    if (!dm || dm->UzletiEvID().IsNull())
      return;
    RunRegisterCommand(QStringLiteral("Tfrm_ADATATEMELES"), {dm->UzletiEvID(), zef::Variant(QStringLiteral("idtGazdEsem"))});
    // The command's outcome isn't looked at here; the list is read again in either case.
    seg_MAIN->RefreshKeepingPosition();
  });
  AddLeftButton(a_IMPORT)->setObjectName(QStringLiteral("btn_IMPORT"));
  // The incoming value is part of the condition, so this handler can only narrow it: a copy
  // already ruled out stays disabled even with a row to copy.
  seg_MAIN->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    if (AAction != a_COPY)
      return;
    zef::TzefDataSet *ds = seg_MAIN->DataSet();
    AEnabled = AEnabled && ds && ds->Active() && !ds->IsEmpty();
  };
}

Tfrm_GAZDASAGIESEMENYMOD *Tfrm_GAZDASAGIESEMENYEK::DockedDialog() const
{
  // Null when nothing is docked or the docked dialog is of another class, so callers must test it.
  return qobject_cast<Tfrm_GAZDASAGIESEMENYMOD *>(seg_MAIN->DockDialog());
}

void Tfrm_GAZDASAGIESEMENYEK::Loaded()
{
  Tfrm_EBASEDBCLIENTMULTI::Loaded();
  // The docked editor fills the detail page (it scrolls when the page is short) and
  // follows the current event.
  if (Tfrm_GAZDASAGIESEMENYMOD *docked = DockedDialog())
    if (auto *props = docked->ZEFPropertiesAs<zef::TzefuiDBDialogProperties>(); props && props->DockableControl) {
      // Adding the control to the layout also makes pnl_DETAIL its parent. Dokkol() comes after
      // that and has an effect only in view mode.
      pnl_DETAIL->layout()->addWidget(props->DockableControl);
      docked->Dokkol();
    }
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}

// Asks with the event's name, lets the data module make the copy, then opens the editor through
// the ordinary edit action. The dataset is tested again here, as reading the name and the id needs
// a current row.
void Tfrm_GAZDASAGIESEMENYEK::Copy()
{
  auto *dm = qobject_cast<Tdm_GAZDASAGIESEMENY *>(DBProperties()->DataModule());
  zef::TzefDataSet *ds = seg_MAIN->DataSet();
  if (!dm || !ds || !ds->Active() || ds->IsEmpty())
    return;
  if (!zef::AskYesNo(QStringLiteral("Lemásolja a(z) „%1” gazdasági eseményt?")
                         .arg(ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString().trimmed())))
    return;
  // The edit action takes no id and works on the row that is current after the copy. It is
  // triggered only if CopyGazdesem() returns true and the action exists.
  if (dm->CopyGazdesem(ds->FieldByName(QStringLiteral("GAZDASAGIESEMENY_ID")).AsInteger(), true) && a_DB_EDIT)
    a_DB_EDIT->trigger();
}
