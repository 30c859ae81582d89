/*
 * Builds the exchange rate list and offers the download of the central bank's rates from it. The
 * constructor sets up the segment from a spec, then adds the download action and a handler that
 * positions the list once its data set is open. Both the download and the positioning go to the
 * Tdm_ARFOLYAM behind the window, found anew at each use.
 */
#include "frm_arfolyamok.h"

#include "dm_arfolyam.h"
#include "registers/registerwindowsetup.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QToolButton>

Tfrm_ARFOLYAMOK::Tfrm_ARFOLYAMOK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_ARFOLYAMOK"));
  setWindowTitle(QStringLiteral("Árfolyamok"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_ARFOLYAM");
  spec.SegmentName = QStringLiteral("ARFOLYAMOK");
  spec.DataSourceName = QStringLiteral("ds_ARFOLYAM");
  // Four fields together identify a rate, so one currency can have several rows for the same day,
  // one for each bank.
  spec.KeyFields = QStringLiteral("CEG_ID;PENZNEM_ID;DATUM;DEVKER_ID");
  spec.Columns = {
      {"DEVIZANEM", QStringLiteral("Deviza"), 70},
      {"DATUM", QStringLiteral("Dátum"), 100},
      {"ARFOLYAM", QStringLiteral("Árfolyam"), 120},
      {"MEGNEVEZES", QStringLiteral("Bank"), 180}};
  spec.RightCode = Tdm_ARFOLYAM::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_ARFOLYAMMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("DEVIZANEM");
  spec.Events = {QStringLiteral("ARFOLYAMOK")};
  spec.SearchFields = {{"DATUM", QStringLiteral("Dátum")}, {"DEVIZANEM", QStringLiteral("Deviza")}, {"ARFOLYAM", QStringLiteral("Árfolyam")}, {"MEGNEVEZES", QStringLiteral("Bank")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  // Today's rates in the default-row style.
  SetupRegisterRowLooks(*gr_DBCLIENT, [this](int ADataIndex) {
    zef::TzefDataSet *ds = gr_DBCLIENT->DataSet();
    return ds && Tdm_ARFOLYAM::IsTodaysRate(*ds, ADataIndex) ? TRegisterRowStyle::Default : TRegisterRowStyle::Plain;
  });

  // The download is tied to DownloadRightCode, not to the RightCode that the spec gives the list.
  a_MNB_ARFOLYAM = AddRegisterAction(*this, seg_MAIN, "a_MNB_ARFOLYAM", QStringLiteral("MNB árfolyamok letöltése"),
                                     Tdm_ARFOLYAM::DownloadRightCode, zef::TzefuiRightMask::rmExecute);
  connect(a_MNB_ARFOLYAM, &QAction::triggered, this, [this] { DownloadRates(); });
  // Opened as a rate picker: placed on the rate asked for.
  seg_MAIN->OnAfterOpenDataSet = [this](zef::TzefuiDataSegment *, zef::TzefDataSet *) {
    if (auto *dm = qobject_cast<Tdm_ARFOLYAM *>(DBProperties()->DataModule()))
      dm->GoToPickedRate();
  };
}

void Tfrm_ARFOLYAMOK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}

// It is a public method, so it can be called without the action being triggered; that is why it
// tests the action's enabled state itself. Without the right kind of data module it returns
// silently.
void Tfrm_ARFOLYAMOK::DownloadRates()
{
  auto *dm = qobject_cast<Tdm_ARFOLYAM *>(DBProperties()->DataModule());
  if (!dm || !a_MNB_ARFOLYAM->isEnabled())
    return;
  // The data module fills in the text, and an empty one means that no message box appears.
  QString message;
  dm->MNB_Arfolyamok(message);
  if (!message.isEmpty())
    zef::ShowMessageOK(message, zef::TzefDialogKind::dkInformation);
}
