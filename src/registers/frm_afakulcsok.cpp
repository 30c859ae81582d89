/*
 * Sets up the register window that lists the VAT rates. The constructor describes the list in a
 * TRegisterListSpec, SetupRegisterList builds the segment seg_MAIN from it, and the handlers are
 * hung on that segment afterwards. They leave the rule for editing and deleting, and the work
 * after a change, to Tdm_AFAKULCS.
 */
#include "frm_afakulcsok.h"

#include "dm_afakulcs.h"
#include "registerwindowsetup.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QToolButton>

Tfrm_AFAKULCSOK::Tfrm_AFAKULCSOK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_AFAKULCSOK"));
  setWindowTitle(QStringLiteral("ÁFA kulcsok"));
  TRegisterListSpec spec;
  // The data module and the edit dialog are given by class name as text, so renaming either class
  // has to be repeated here.
  spec.DataModuleClass = QStringLiteral("Tdm_AFAKULCS");
  spec.SegmentName = QStringLiteral("AFAKULCSOK");
  spec.DataSourceName = QStringLiteral("ds_AFAKULCS");
  spec.KeyFields = QStringLiteral("AFAKULCS_ID");
  spec.Columns = {
      {"ORSZAG", QStringLiteral("Ország"), 120},
      {"KEZDETE", QStringLiteral("Kezdete"), 90},
      {"VEGE", QStringLiteral("Vége"), 90},
      {"MEGNEVEZES", QStringLiteral("Megnevezés"), 160},
      {"SZAMLARA", QStringLiteral("Számlán megjelenő szöveg"), 160},
      {"KULCS", QStringLiteral("Kulcs"), 70},
      {"AFKM_KOD", QStringLiteral("Mentesség"), 80}};
  spec.RightCode = Tdm_AFAKULCS::SegmentRightCode;
  spec.DialogClass = QStringLiteral("Tfrm_AFAKULCSMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("AFAKULCSOK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}, {"KULCS", QStringLiteral("Kulcs")}, {"SZAMLARA", QStringLiteral("Számlán megjelenő szöveg")}};
  seg_MAIN = SetupRegisterList(*this, spec);

  // The home country's rates come with the schema: no edit, no delete on them.
  seg_MAIN->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    // Other actions, inserting among them, keep the state they arrive with.
    if (AAction != a_DB_EDIT && AAction != a_DB_DELETE)
      return;
    zef::TzefDataSet *ds = seg_MAIN->DataSet();
    // f stays null without an open dataset, a current row or the field itself.
    const zef::TzefField *f = ds && ds->Active() && !ds->IsEmpty() ? ds->FindField(QStringLiteral("ORSZAG_ID")) : nullptr;
    // A missing or NULL country is passed as 0, and AEnabled goes in as well, so the state decided
    // so far counts in the result.
    AEnabled = Tdm_AFAKULCS::EditEnabled(AEnabled, f && !f->IsNull() ? f->AsInteger() : 0);
  };
  // One handler serves insert, edit and delete; a call with AModified false does nothing.
  auto committed = [](zef::TzefuiDataSegment *, bool AModified) {
    if (AModified)
      Tdm_AFAKULCS::Committed();
  };
  seg_MAIN->OnAfterInsert = committed;
  seg_MAIN->OnAFterEdit = committed;
  seg_MAIN->OnAfterDelete = committed;
}

void Tfrm_AFAKULCSOK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
