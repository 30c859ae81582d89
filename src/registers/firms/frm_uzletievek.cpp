/*
 * Runs the list of business years, with deletion and a command that carries data over into a year.
 * The constructor builds the list and attaches callbacks to its segment for row looks, validation,
 * insertion and deletion. The carry-over command can start in two ways, from its own action or
 * from the offer made after a new year is recorded. A year with LEZARVA set cannot be deleted from
 * here: OnValidateAction closes the action, and otherwise OnActionDelete leads to DeleteYear.
 */
#include "frm_uzletievek.h"

#include "dm_uzletiev.h"
#include "registers/registerwindowsetup.h"
#include "registers/registerrowvalue.h"
#include "zef/ui/zefgrid.h"
#include "zef/common/zefexception.h"

#include "shell/mainactions.h"
#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/common/exceptiontext.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>

Tfrm_UZLETIEVEK::Tfrm_UZLETIEVEK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_UZLETIEVEK"));
  setWindowTitle(QStringLiteral("Üzleti évek"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_UZLETIEV");
  spec.SegmentName = QStringLiteral("UZLETIEVEK");
  spec.DataSourceName = QStringLiteral("ds_UZLETIEV");
  spec.KeyFields = QStringLiteral("UZLETIEV_ID");
  spec.Columns = {
      {"MEGNEVEZES", QStringLiteral("Megnevezés"), 160},
      {"DEVIZANEM", QStringLiteral("Dev."), 60},
      {"KEZDETE", QStringLiteral("Kezdete"), 100},
      {"VEGE", QStringLiteral("Vége"), 100},
      {"LEZARVA", QStringLiteral("Lezárva"), 60, false}};
  spec.RightCode = Tdm_UZLETIEV::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_UZLETIEVMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("UZLETIEVEK"), QStringLiteral("PENZNEMEK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  // Closed years get the Plain look and open ones the Default look, so the flag works the other
  // way round from a "deleted" mark. Without a dataset the result is Plain too.
  SetupRegisterRowLooks(*gr_DBCLIENT, [this](int ADataIndex) {
    const zef::TzefDataSet *ds = gr_DBCLIENT->DataSet();
    if (!ds)
      return TRegisterRowStyle::Plain;
    return RegisterRowFlag(*ds, ADataIndex, "LEZARVA") ? TRegisterRowStyle::Plain : TRegisterRowStyle::Default;
  });
  // "Adatok átemelése": the carry-over into the focused year, every data kind.
  a_ATEMELES = AddRegisterAction(*this, seg_MAIN, "a_ATEMELES", QStringLiteral("Adatok átemelése"), [this] {
    const zef::TzefDataSet *ds = seg_MAIN->DataSet();
    // The year's key is read from the current row, so there must be one.
    if (ds && !ds->IsEmpty())
      RunRegisterCommand(QStringLiteral("Tfrm_ADATATEMELES"), {ds->FieldByName(QStringLiteral("UZLETIEV_ID")).Value(),
                                                              zef::Variant(QStringLiteral("*"))});
  });
  // A year just recorded may be filled from another year at once (where the carry-over is
  // part of the program).
  seg_MAIN->OnAfterInsert = [this](zef::TzefuiDataSegment *, bool AModified) {
    const zef::TzefDataSet *ds = seg_MAIN->DataSet();
    // The question is the last condition: it appears only if the insert was really saved, a row is
    // present and the command is registered. Answering yes starts the same command as the action
    // above, with the new row's UZLETIEV_ID.
    if (AModified && ds && !ds->IsEmpty() && TMainCommandRegistry::Instance().IsRegistered(QStringLiteral("Tfrm_ADATATEMELES")) &&
        zef::AskYesNo(QStringLiteral("Szeretne adatokat importálni az új üzleti évbe?")))
      RunRegisterCommand(QStringLiteral("Tfrm_ADATATEMELES"), {ds->FieldByName(QStringLiteral("UZLETIEV_ID")).Value(),
                                                              zef::Variant(QStringLiteral("*"))});
  };
  seg_MAIN->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    const zef::TzefDataSet *ds = seg_MAIN->DataSet();
    // AEnabled is part of the condition, so this branch can only narrow the state: a delete
    // already disabled for another reason stays disabled. An enabled one turns off when LEZARVA is
    // 1.
    if (AAction == a_DB_DELETE && AEnabled && ds && !ds->IsEmpty())
      AEnabled = ds->FieldByName(QStringLiteral("LEZARVA")).AsInteger() != 1;
    else if (AAction == a_ATEMELES)
      AEnabled = ds && ds->Active() && !ds->IsEmpty();
  };
  seg_MAIN->OnActionDelete = [this](QAction *, bool &AHandled) {
    // Marked as handled first, so a refusal or a failed delete inside DeleteYear does not leave
    // the action open to other handling.
    AHandled = true;
    DeleteYear();
  };
}

// A module of another class comes back as null, which DeleteYear checks.
Tdm_UZLETIEV *Tfrm_UZLETIEVEK::Module() const { return qobject_cast<Tdm_UZLETIEV *>(DBProperties()->DataModule()); }

void Tfrm_UZLETIEVEK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}

void Tfrm_UZLETIEVEK::DeleteYear()
{
  Tdm_UZLETIEV *dm = Module();
  // The module and the row are checked before the question, so the user is asked only about a year
  // that exists.
  if (!dm || dm->uds_UZLETIEV()->IsEmpty() || !zef::AskYesNo(seg_MAIN->DeleteQuestion()))
    return;
  // An EORVENAException from the delete is turned into a warning and the window carries on;
  // exceptions of other types pass to the caller. The validation below runs after a success and
  // after a caught failure alike.
  try {
    dm->DeleteCurrent();
  } catch (const EORVENAException &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkWarning);
  }
  seg_MAIN->ValidateActions();
}
