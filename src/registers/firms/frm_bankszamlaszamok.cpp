/*
 * Describes the bank-account list in a TRegisterListSpec and lets SetupRegisterList build the
 * window from it, which yields the segment that the rest of the code works with. On top of that it
 * marks the default account's row and adds an action that makes the current account the default.
 * The constructor only wires things up; Loaded refreshes the search fields and the actions once
 * the base class has finished loading.
 */
#include "frm_bankszamlaszamok.h"

#include "dm_bankszamlaszam.h"
#include "registers/registerwindowsetup.h"
#include "registers/registerrowvalue.h"
#include "zef/ui/zefgrid.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/common/exceptiontext.h"

#include <QAction>
#include <QToolButton>

Tfrm_BANKSZAMLASZAMOK::Tfrm_BANKSZAMLASZAMOK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_BANKSZAMLASZAMOK"));
  setWindowTitle(QStringLiteral("Bankszámlaszámok"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_BANKSZAMLASZAM");
  spec.SegmentName = QStringLiteral("BANKSZAMLASZAM");
  spec.DataSourceName = QStringLiteral("ds_BANKSZAMLASZAM");
  spec.KeyFields = QStringLiteral("CEGBANKSZAMLA_ID");
  spec.Columns = {{"CEGBANKSZAMLA_ID", QStringLiteral("ID"), 60, false},
                  {"D_EFAULT", QStringLiteral("A"), 30},
                  {"BANK", QStringLiteral("Bank"), 160},
                  {"MEGNEVEZES", QStringLiteral("Megnevezés"), 160},
                  {"DEVIZANEM", QStringLiteral("Dev."), 50},
                  {"BANKSZAMLASZAM_GIRO", QStringLiteral("GIRO"), 220},
                  {"BANKSZAMLASZAM_IBAN", QStringLiteral("IBAN"), 240},
                  {"SWIFTCODE", QStringLiteral("SWIFT"), 100}};
  spec.RightCode = Tdm_BANKSZAMLASZAM::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_BANKSZAMLASZAMMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("BANKSZAMLASZAM_GIRO");
  // The same event name is sent by hand after a change of the default account; the two must stay
  // equal for listeners to notice both kinds of change.
  spec.Events = {QStringLiteral("CEGBANKSZAMLAK")};
  spec.SearchFields = {{"BANKSZAMLASZAM_GIRO", QStringLiteral("GIRO")}, {"BANK", QStringLiteral("Bank")},
                       {"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  // The dataset is asked from the grid at each call, not captured, so the callback follows a
  // replaced dataset and gives a plain row while there is none.
  SetupRegisterRowLooks(*gr_DBCLIENT, [this](int ADataIndex) {
    const zef::TzefDataSet *ds = gr_DBCLIENT->DataSet();
    if (!ds)
      return TRegisterRowStyle::Plain;
    return RegisterRowFlag(*ds, ADataIndex, "D_EFAULT") ? TRegisterRowStyle::Default : TRegisterRowStyle::Plain;
  });

  // Tied to the edit right, since choosing the default account changes stored data.
  a_DEFAULT = AddRegisterAction(*this, seg_MAIN, "a_DEFAULT", QStringLiteral("Alapértelmezett"),
                                Tdm_BANKSZAMLASZAM::RightCode, zef::TzefuiRightMask::rmEdit);
  connect(a_DEFAULT, &QAction::triggered, this, [this] {
    auto *dm = qobject_cast<Tdm_BANKSZAMLASZAM *>(DBProperties()->DataModule());
    // The handler tests the enabled state itself and leaves without touching the data when the
    // action is off or the module is missing.
    if (!dm || !a_DEFAULT->isEnabled())
      return;
    try {
      dm->SetDefault();
      // Sent only when SetDefault did not throw; after a failure the user gets the message and no
      // listener is told of a change.
      seg_MAIN->SendEvent(QStringLiteral("CEGBANKSZAMLAK"));
    } catch (const zef::Exception &e) {
      zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
    }
  });
}

void Tfrm_BANKSZAMLASZAMOK::Loaded()
{
  // The base class goes first, because the two calls below work on the grid and segment it has
  // loaded.
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
