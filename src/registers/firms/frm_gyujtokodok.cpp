/*
 * Sets up the collecting code list from a spec and adds an action that opens the document search
 * for the current row. The action's handler and its validation both look at the segment's data
 * set, so an empty list offers no search. Loaded runs after the constructor has created the
 * segment, and validates the actions with the hook in place.
 */
#include "frm_gyujtokodok.h"

#include "dm_gyujtokod.h"
#include "registers/registerwindowsetup.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>

Tfrm_GYUJTOKODOK::Tfrm_GYUJTOKODOK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_GYUJTOKODOK"));
  setWindowTitle(QStringLiteral("Gyűjtőkódok"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_GYUJTOKOD");
  spec.SegmentName = QStringLiteral("GYUJTOKODOK");
  spec.DataSourceName = QStringLiteral("ds_GYUJTOKOD");
  spec.KeyFields = QStringLiteral("GYUJTOKOD_ID");
  // The hidden key column is what a multiple pick reads its keys from.
  spec.Columns = {
      {"GYUJTOKOD_ID", QStringLiteral("ID"), 60, false},
      {"TIPUS", QStringLiteral("Típus"), 50},
      {"TIPUS_MEGNEVEZES", QStringLiteral("Típus megnevezése"), 120},
      {"GYUJTOKOD", QStringLiteral("Gyűjtőkód"), 100},
      {"MEGNEVEZES", QStringLiteral("Megnevezés"), 220}};
  spec.RightCode = Tdm_GYUJTOKOD::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_GYUJTOKODMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("GYUJTOKOD");
  spec.Events = {QStringLiteral("GYUJTOKODOK")};
  spec.SearchFields = {{"GYUJTOKOD", QStringLiteral("Gyűjtőkód")}, {"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  // "Bizonylatok": the documents of the row in the document search.
  a_BIZONYLATOK = AddRegisterAction(*this, seg_MAIN, "a_BIZONYLATOK", QStringLiteral("Bizonylatok"), [this] {
    const zef::TzefDataSet *ds = seg_MAIN->DataSet();
    // FieldByName needs a current row, hence the check for an empty set before the values are
    // read.
    if (ds && !ds->IsEmpty())
      RunRegisterCommand(QStringLiteral("Tfrm_BIZONYLATKERESTETEL.DoSearch"),
                         {zef::Variant(QStringLiteral("Gyűjtőkód")), zef::Variant(QStringLiteral("BIZ_GYKOD")), zef::Variant(DBProperties()->SelectionMode()),
                          ds->FieldByName(QStringLiteral("MEGNEVEZES")).Value(), ds->FieldByName(QStringLiteral("GYUJTOKOD_ID")).Value()});
  });
  // The hook sets the state of a_BIZONYLATOK only; for the other actions AEnabled keeps the value
  // it came with. Active is asked before IsEmpty, so a closed data set gives false at once.
  seg_MAIN->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    const zef::TzefDataSet *ds = seg_MAIN->DataSet();
    if (AAction == a_BIZONYLATOK)
      AEnabled = ds && ds->Active() && !ds->IsEmpty();
  };
}

Tdm_GYUJTOKOD *Tfrm_GYUJTOKODOK::Module() const { return qobject_cast<Tdm_GYUJTOKOD *>(DBProperties()->DataModule()); }

void Tfrm_GYUJTOKODOK::Loaded()
{
  // The base class runs first, then the search fields are taken from the grid and the action
  // states are worked out, which calls the hook set in the constructor.
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
