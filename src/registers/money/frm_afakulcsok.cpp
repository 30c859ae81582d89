/*
 * Builds the VAT rate list window. The constructor fills a spec, SetupRegisterList makes the
 * grid's data segment from it, and the handlers are then hung on that segment, so everything after
 * seg_MAIN is set depends on that call. Row styles, cell hints and the rule for editing are asked
 * of Tdm_AFAKULCS; the window only finds the data set and row to ask about. Loaded uses the
 * finished segment and so must come after the constructor.
 */
#include "frm_afakulcsok.h"

#include "dm_afakulcs.h"
#include "registers/registerwindowsetup.h"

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
  spec.DataModuleClass = QStringLiteral("Tdm_AFAKULCS");
  spec.SegmentName = QStringLiteral("AFAKULCSOK");
  spec.DataSourceName = QStringLiteral("ds_AFAKULCS");
  spec.KeyFields = QStringLiteral("AFAKULCS_ID");
  spec.Columns = {
      {"ORSZAG", QStringLiteral("Ország"), 210}, // wide enough for the group caption "Ország: …"
      {"KEZDETE", QStringLiteral("Kezdete"), 90},
      {"VEGE", QStringLiteral("Vége"), 90},
      {"MEGNEVEZES", QStringLiteral("Megnevezés"), 170},
      {"SZAMLARA", QStringLiteral("Számlán megjelenő szöveg"), 180},
      {"KULCS", QStringLiteral("Kulcs"), 70},
      {"AFKM_KOD", QStringLiteral("Mentesség"), 90, true, QStringLiteral("Mentesség kódja")},
      {"AFKM_LEIRAS", QStringLiteral("Mentesség leírása"), 200, false},
      {"ERVENYES", QStringLiteral("Érvényes"), 60, false},
      {"D_EFAULT", QStringLiteral("A"), 30, false, QStringLiteral("Alapértelmezett")}};
  spec.RightCode = Tdm_AFAKULCS::SegmentRightCode;
  spec.DialogClass = QStringLiteral("Tfrm_AFAKULCSMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("AFAKULCSOK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}, {"KULCS", QStringLiteral("Kulcs")}, {"SZAMLARA", QStringLiteral("Számlán megjelenő szöveg")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  // By country, every group open; the default rate bold, rates not valid today greyed;
  // the rate and exemption cells tell the exemption.
  gr_DBCLIENT->GroupByFields({QStringLiteral("ORSZAG")});
  SetupRegisterRowLooks(
      *gr_DBCLIENT,
      [this](int ADataIndex) {
        // The data set is asked for at each call, not captured, so a grid without one gives a
        // plain row here and an empty hint below.
        zef::TzefDataSet *ds = gr_DBCLIENT->DataSet();
        return ds ? Tdm_AFAKULCS::RowStyle(*ds, ADataIndex) : TRegisterRowStyle::Plain;
      },
      [this](int ADataIndex, const QString &AFieldName) {
        zef::TzefDataSet *ds = gr_DBCLIENT->DataSet();
        return ds ? Tdm_AFAKULCS::CellHint(*ds, ADataIndex, AFieldName) : QString();
      });

  // The home country's rates come with the schema: no edit, no delete on them.
  seg_MAIN->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    // Other actions leave with the AEnabled they came with.
    if (AAction != a_DB_EDIT && AAction != a_DB_DELETE)
      return;
    zef::TzefDataSet *ds = seg_MAIN->DataSet();
    // A closed or empty data set, a missing field and a null country all end up as country id 0 in
    // the call below.
    const zef::TzefField *f = ds && ds->Active() && !ds->IsEmpty() ? ds->FindField(QStringLiteral("ORSZAG_ID")) : nullptr;
    // The incoming AEnabled is passed on too, so the rule can take account of what was decided
    // before it.
    AEnabled = Tdm_AFAKULCS::EditEnabled(AEnabled, f && !f->IsNull() ? f->AsInteger() : 0);
  };
  a_AFASOROK_LIST = new QAction(QStringLiteral("Áfasorok listázása"), this);
  a_AFASOROK_LIST->setObjectName(QStringLiteral("a_AFASOROK_LIST"));
  a_AFASOROK_LIST->setProperty("Category", QStringLiteral("CAT_VALIDATEACTIONS"));
  seg_MAIN->ActionList.append(a_AFASOROK_LIST);
  // The report has a right code of its own, separate from the SegmentRightCode given to the list.
  seg_MAIN->AddCustomRight(a_AFASOROK_LIST, Tdm_AFAKULCS::ReportRightCode, zef::TzefuiRightMask::rmExecute);
  connect(a_AFASOROK_LIST, &QAction::triggered, this, [this] {
    if (a_AFASOROK_LIST->isEnabled())
      TRegisterReport::ShowReportDirect(Tdm_AFAKULCS::AfabontasReport());
  });
  AddLeftButton(a_AFASOROK_LIST)->setObjectName(QStringLiteral("btn_AFASOROK_LIST"));

  // One handler serves insert, edit and delete. Committed runs only when the segment reports a
  // modification, so an operation that changed nothing does not trigger it.
  auto committed = [](zef::TzefuiDataSegment *, bool AModified) {
    if (AModified)
      Tdm_AFAKULCS::Committed();
  };
  seg_MAIN->OnAfterInsert = committed;
  seg_MAIN->OnAFterEdit = committed;
  seg_MAIN->OnAfterDelete = committed;
}

// The base class goes first; the search fields are then taken from the grid, and the actions are
// validated last.
void Tfrm_AFAKULCSOK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
