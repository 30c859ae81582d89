/*
 * Sets up the journal list, optionally limited to one kind of journal. The constructor first
 * passes the requested kind to Tdm_NAPLO through a static member, then builds the list from a
 * spec, and afterwards reads the kind back from the module for the title. Row callbacks mark
 * locked journals and tell who holds them. A validation hook limits deletion and import, and
 * Loaded validates the actions once the hook is set.
 */
#include "frm_naplok.h"

#include "dm_naplo.h"
#include "registers/registerwindowsetup.h"
#include "registers/registerrowvalue.h"
#include "zef/ui/zefgrid.h"
#include "shell/mainactions.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>

Tfrm_NAPLOK::Tfrm_NAPLOK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_NAPLOK"));
  setWindowTitle(QStringLiteral("Naplók"));
  // The main window's petty-cash and asset-journal entries ask for one kind of journal.
  const int kind = TMainOneShotRequests::NaploTipus();
  // NextDataType is set before SetupRegisterList receives the module class, so the choice is in
  // place when the list is built. Kind 1 asks for OnlyPenztar and 2 for OnlyVegyes; another value
  // leaves NextDataType as it is.
  if (kind == 1)
    Tdm_NAPLO::NextDataType = Tdm_NAPLO::TDataType::OnlyPenztar;
  else if (kind == 2)
    Tdm_NAPLO::NextDataType = Tdm_NAPLO::TDataType::OnlyVegyes;
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_NAPLO");
  spec.SegmentName = QStringLiteral("NAPLOK");
  spec.DataSourceName = QStringLiteral("ds_NAPLO");
  spec.KeyFields = QStringLiteral("NAPLO_ID");
  // The four LOCK_ columns are hidden; the row callbacks below read these fields to draw the lock
  // and to word its hint.
  spec.Columns = {
      {"ARFOLYAMDIFFELSZAMOLAS", QStringLiteral("A"), 30},
      {"KPKIEGYENLITES", QStringLiteral("AKP"), 40},
      {"ATLAGAR", QStringLiteral("ÁSZ"), 40},
      {"NAPLOTIPUS", QStringLiteral("Típus"), 90},
      {"MEGNEVEZES", QStringLiteral("Megnevezés"), 180},
      {"MEGJEGYZES", QStringLiteral("Megjegyzés"), 160},
      {"SORSZAM", QStringLiteral("Sorszám"), 70},
      {"FOKONYVISZAM", QStringLiteral("Főkönyvi szám"), 100},
      {"DEVIZANEM", QStringLiteral("Dev."), 50},
      {"FSZJELLEGNEV", QStringLiteral("Jelleg"), 110},
      {"NEV", QStringLiteral("Partner"), 160},
      {"LOCK_START", QStringLiteral("Zárolva"), 120, false},
      {"LOCK_USER", QStringLiteral("Zároló"), 100, false},
      {"LOCK_COMPUTER", QStringLiteral("Gép"), 100, false},
      {"LOCK_WINUSER", QStringLiteral("Felhasználó"), 100, false}};
  spec.RightCode = Tdm_NAPLO::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_NAPLOMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  // Besides its own event the list names those of currencies and partners, whose data it shows
  // under "Dev." and "Partner".
  spec.Events = {QStringLiteral("NAPLOK"), QStringLiteral("PENZNEMEK"), QStringLiteral("PARTNEREK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  spec.SortField = QStringLiteral("MEGNEVEZES");
  seg_MAIN = SetupRegisterList(*this, spec);
  // A journal under a posting lock is drawn as the default row; its name tells who holds it.
  SetupRegisterRowLooks(
    *gr_DBCLIENT,
    [this](int ADataIndex) {
      const zef::TzefDataSet *ds = gr_DBCLIENT->DataSet();
      // A row counts as locked when LOCK_START is not null; the other LOCK_ fields do not affect
      // the style.
      return ds && !RegisterRowValue(*ds, ADataIndex, "LOCK_START").IsNull() ? TRegisterRowStyle::Default
                                                                             : TRegisterRowStyle::Plain;
    },
    [this](int ADataIndex, const QString &AFieldName) {
      const zef::TzefDataSet *ds = gr_DBCLIENT->DataSet();
      // The hint belongs to the name cell of a locked row. Another column, an unlocked row or a
      // grid without a data set gives an empty string.
      if (!ds || AFieldName != u"MEGNEVEZES" || RegisterRowValue(*ds, ADataIndex, "LOCK_START").IsNull())
        return QString();
      // The argument order is user, computer, Windows user and start, which is not the order of
      // the columns above.
      return Tdm_NAPLO::LockHint(RegisterRowValue(*ds, ADataIndex, "LOCK_USER"), RegisterRowValue(*ds, ADataIndex, "LOCK_COMPUTER"),
                                 RegisterRowValue(*ds, ADataIndex, "LOCK_WINUSER"),
                                 RegisterRowValue(*ds, ADataIndex, "LOCK_START"));
    });
  // The caption is extended from the title set at the top, by the kind the module reports and not
  // by the local variable. Without a module the plain title stays.
  if (Tdm_NAPLO *dm = Module())
    setWindowTitle(Tdm_NAPLO::CaptionFor(windowTitle(), dm->DataType(), false));
  // "Importálás": the carry-over of the journals into the year, while the year has none.
  a_IMPORT = AddRegisterAction(*this, seg_MAIN, "a_IMPORT", QStringLiteral("Importálás"), [this] {
    // The command gets the id of the module's business year and the text that selects journals.
    // Without a module it is not run, but the list is still refreshed.
    if (Tdm_NAPLO *dm = Module())
      RunRegisterCommand(QStringLiteral("Tfrm_ADATATEMELES"), {zef::Variant(dm->UzletiEvID()), zef::Variant(QStringLiteral("idtNaplo"))});
    seg_MAIN->RefreshKeepingPosition();
  });
  // Delete only while nothing was posted into the journal.
  seg_MAIN->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    const zef::TzefDataSet *ds = seg_MAIN->DataSet();
    // The hook can only narrow the delete action: it asks DeleteEnabled when AEnabled is already
    // true, so a delete refused earlier stays refused.
    if (AAction == a_DB_DELETE && AEnabled) {
      if (Tdm_NAPLO *dm = Module())
        AEnabled = dm->DeleteEnabled();
    } else if (AAction == a_IMPORT) {
      // Import replaces the incoming value: it is enabled for an open, empty data set and goes off
      // as soon as the list has a row.
      AEnabled = ds && ds->Active() && ds->IsEmpty();
    }
  };
}

Tdm_NAPLO *Tfrm_NAPLOK::Module() const { return qobject_cast<Tdm_NAPLO *>(DBProperties()->DataModule()); }

void Tfrm_NAPLOK::Loaded()
{
  // ValidateActions calls the hook from the constructor, so deletion and import get their first
  // states here.
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
