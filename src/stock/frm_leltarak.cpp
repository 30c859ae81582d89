/*
 * Shows the stock counts as a register list, with the lines of the current count in a second grid
 * on the detail page. The constructor sets up both segments and wires the actions; each action's
 * work goes through one wrapper that reports errors and refreshes the action states. The handlers
 * fetch the data module anew, check the current count where needed, and leave the database work to
 * the module. Loaded must have opened the module before the line grid has data.
 */
#include "frm_leltarak.h"

#include "dm_leltarak.h"
#include "frm_leltarmod.h"
#include "frm_leltartetelmod.h"

#include "registers/registerwindowsetup.h"
#include "shell/userrights.h"

#include "zef/common/dialogs.h"
#include "zef/common/exceptiontext.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuirightscontroller.h"

#include <QAction>
#include <QVBoxLayout>

Tfrm_LELTARAK::Tfrm_LELTARAK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTMULTI(AOwner)
{
  setObjectName(QStringLiteral("frm_LELTARAK"));
  setWindowTitle(QStringLiteral("Leltárak"));
  // Both dialogs are run through replaceable functions, so the handlers can be used without a
  // modal window. UjLeltar goes on only when its function returns true, here for a dialog result
  // of 1.
  UjLeltarDialog = [](Tfrm_LELTARMOD &AD) { return AD.exec() == 1; };
  TetelDialog = [](Tfrm_LELTARTETELMOD &AD) { AD.exec(); };
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_LELTARAK");
  spec.SegmentName = QStringLiteral("LELTARAK");
  spec.DataSourceName = QStringLiteral("ds_LELTARAK");
  spec.KeyFields = QStringLiteral("LELTAR_ID");
  spec.Columns = {{"DATUM", QStringLiteral("Dátum"), 120},
                  {"RAKTAR", QStringLiteral("Raktár"), 220},
                  {"LEZARVA", QStringLiteral("Lezárva"), 60, false},
                  {"LELTAR_ID", QStringLiteral("LELTAR_ID"), 60, false}};
  spec.RightCode = Tdm_LELTARAK::RightCode;
  spec.Events = {QStringLiteral("LELTARAK"), QStringLiteral("RAKTARAK")};
  spec.SearchFields = {{"RAKTAR", QStringLiteral("Raktár")}};
  seg_LELTARAK = SetupRegisterList(*this, gr_DBCLIENT, spec);
  // The lines of the current count on the detail page.
  gr_TETELEK = new zef::TzefGrid(ts_DETAIL);
  gr_TETELEK->setObjectName(QStringLiteral("gr_TETELEK"));
  gr_TETELEK->KeyFieldNames = QStringLiteral("LELTARTETEL_ID");
  Tfrm_LELTARTETELMOD::TetelOszlopok(*gr_TETELEK);
  // A widget can hold only one layout, so a new one is made just when the page has none.
  if (!ts_DETAIL->layout())
    new QVBoxLayout(ts_DETAIL);
  ts_DETAIL->layout()->addWidget(gr_TETELEK);
  seg_TETELEK = DBProperties()->DataSegments().Add();
  seg_TETELEK->Name = QStringLiteral("LELTARTETELEK");
  seg_TETELEK->DataSourceName = QStringLiteral("ds_LELTARTETELEK");
  seg_TETELEK->SetGrid(gr_TETELEK);
  // The data module opens the lines together with the counts; Loaded then connects the grid to
  // them.
  seg_TETELEK->OpenMainDataSet = false;
  seg_TETELEK->SetReadOnly(true);
  seg_TETELEK->SetCommonEventNames({QStringLiteral("LELTARTETELEK")});

  // Wraps an action so that an EAbort ends it silently, while other zef exceptions are shown as
  // user text through the module's dialogs. The EAbort handler has to stand first to keep such
  // stops silent. After success or a caught exception the action states are refreshed. AAction is
  // captured by copy because the wrapper outlives the constructor.
  const auto guarded = [this](std::function<void()> AAction) {
    return [this, AAction] {
      try {
        AAction();
      } catch (const zef::EAbort &) {
      } catch (const zef::Exception &e) {
        if (Tdm_LELTARAK *dm = DataModule())
          dm->Dialogs.Message(zef::UserTextOf(e));
      }
      UpdateActions();
    };
  };
  a_PRINT = AddRegisterAction(*this, seg_LELTARAK, "a_PRINT", QStringLiteral("Nyomtatás"), Tdm_LELTARAK::RightCode,
                              zef::TzefuiRightMask::rmPrint);
  connect(a_PRINT, &QAction::triggered, this, guarded([this] {
            if (Tdm_LELTARAK *dm = DataModule())
              dm->PrintLeltar();
          }));
  a_CLOSE = AddRegisterAction(*this, seg_LELTARAK, "a_CLOSE", QStringLiteral("Lezár"), Tdm_LELTARAK::LezarasRightCode,
                              zef::TzefuiRightMask::rmExecute);
  connect(a_CLOSE, &QAction::triggered, this, guarded([this] { Lezar(); }));
  a_LELTARIV = AddRegisterAction(*this, seg_LELTARAK, "a_LELTARIV", QStringLiteral("Leltárív"),
                                 Tdm_LELTARAK::LeltarivRightCode, zef::TzefuiRightMask::rmExecute);
  connect(a_LELTARIV, &QAction::triggered, this, guarded([this] {
            if (Tdm_LELTARAK *dm = DataModule(); dm && !dm->Lezart())
              dm->PrintLeltariv();
          }));
  a_DB_EDIT->setText(QStringLiteral("Leltári tételek"));
  // Insert and edit keep their own handlers: the new-count dialog and the counted quantities.
  seg_LELTARAK->OnActionInsert = [](QAction *, bool &AHandled) { AHandled = true; };
  seg_LELTARAK->OnActionEdit = [](QAction *, bool &AHandled) { AHandled = true; };
  connect(a_DB_INSERT, &QAction::triggered, this, guarded([this] { UjLeltar(); }));
  connect(a_DB_EDIT, &QAction::triggered, this, guarded([this] { Tetelek(); }));
  // Unlike insert and edit, delete does its work inside the segment's handler, so the wrapper is
  // built and called at once. guarded is captured by value, since the local variable is gone by
  // the time this runs.
  seg_LELTARAK->OnActionDelete = [this, guarded](QAction *, bool &AHandled) {
    AHandled = true;
    guarded([this] { Torol(); })();
  };
  // Narrows the state passed in by the current count. Without one, these five actions are off. An
  // open count leaves them to their rights. For a closed one, van is true and nyitott false, so
  // closing, deleting and the count sheet are off while printing and viewing the lines stay
  // possible.
  seg_LELTARAK->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    Tdm_LELTARAK *dm = DataModule();
    const bool van = dm && dm->Aktualis();
    const bool nyitott = van && !dm->Lezart();
    if (AAction == a_CLOSE || AAction == a_DB_DELETE || AAction == a_LELTARIV)
      AEnabled = AEnabled && nyitott;
    else if (AAction == a_PRINT)
      AEnabled = AEnabled && van;
    else if (AAction == a_DB_EDIT) {
      // Replaces the incoming state instead of narrowing it, because the lines have their own
      // right, separate from that of the list. Without a rights controller the right counts as
      // given.
      zef::TzefuiRightsController *r = zef::zefuiRightsController();
      AEnabled = van && (!r || r->CheckRight(Tdm_LELTARAK::TetelRightCode, TUserRights::rmExecute));
    }
  };
}

// Null when there is no data module or it is of another class, so callers test the result before
// using it.
Tdm_LELTARAK *Tfrm_LELTARAK::DataModule() const { return qobject_cast<Tdm_LELTARAK *>(DBProperties()->DataModule()); }

void Tfrm_LELTARAK::Loaded()
{
  Tfrm_EBASEDBCLIENTMULTI::Loaded();
  if (Tdm_LELTARAK *dm = DataModule()) {
    dm->Open();
    // The lines are opened with the counts by the data module, not by their segment,
    // so the segment never hands them to the details page's grid.
    if (gr_TETELEK->DataSet() != dm->uds_LELTARTETELEK())
      gr_TETELEK->SetDataSet(dm->uds_LELTARTETELEK());
  }
  // Needed after opening, since the action states depend on whether there is a current count and
  // whether it is closed.
  UpdateActions();
}

void Tfrm_LELTARAK::UpdateActions() { seg_LELTARAK->ValidateActions(); }

void Tfrm_LELTARAK::UjLeltar()
{
  Tdm_LELTARAK *dm = DataModule();
  if (!dm)
    return;
  std::unique_ptr<Tfrm_LELTARMOD> d = zef::ZefuiCreateForm<Tfrm_LELTARMOD>(this);
  // The warehouses are loaded before the dialog is shown, so the user has them to choose from.
  d->LoadRaktarak(*dm->Controller(), dm->tr_LELTARAK());
  if (!UjLeltarDialog(*d))
    return;
  dm->UjLeltar(d->RAKTAR_ID(), d->DATUM(), d->NullKeszlet(), d->NeedNullaKeszlet());
}

void Tfrm_LELTARAK::Tetelek()
{
  Tdm_LELTARAK *dm = DataModule();
  if (!dm || !dm->Aktualis())
    return;
  std::unique_ptr<Tfrm_LELTARTETELMOD> d = zef::ZefuiCreateForm<Tfrm_LELTARTETELMOD>(this);
  d->SetModule(dm);
  TetelDialog(*d);
}

void Tfrm_LELTARAK::Lezar()
{
  if (Tdm_LELTARAK *dm = DataModule())
    dm->Lezaras();
}

void Tfrm_LELTARAK::Torol()
{
  // The question comes last in the condition, so the user is asked only about a count that exists
  // and is still open.
  Tdm_LELTARAK *dm = DataModule();
  if (!dm || !dm->Aktualis() || dm->Lezart() || !dm->Dialogs.Confirm(seg_LELTARAK->DeleteQuestion()))
    return;
  dm->Torles();
}
