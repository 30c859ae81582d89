/*
 * Sets up the payment method list from a declarative spec: the data module class, the columns, the
 * right, the edit dialog and the search fields are handed to SetupRegisterList, which returns the
 * segment. A row look callback then tells cash methods from the others. Loaded completes the start
 * by filling the search fields from the grid and validating the actions.
 */
#include "frm_fizetesimodok.h"

#include "dm_fizetesimod.h"
#include "registers/registerwindowsetup.h"
#include "registers/registerrowvalue.h"
#include "zef/ui/zefgrid.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>

Tfrm_FIZETESIMODOK::Tfrm_FIZETESIMODOK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_FIZETESIMODOK"));
  setWindowTitle(QStringLiteral("Fizetési módok"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_FIZETESIMOD");
  spec.SegmentName = QStringLiteral("FIZETESIMODOK");
  spec.DataSourceName = QStringLiteral("ds_FIZETESIMOD");
  spec.KeyFields = QStringLiteral("FIZETESIMOD_ID");
  // The field names must match those of the data source. KP is hidden as a column, and its value
  // shows through the row style instead.
  spec.Columns = {
      {"MEGNEVEZES", QStringLiteral("Megnevezés"), 160},
      {"SZAMLARA", QStringLiteral("Számlára"), 140},
      {"FIZHAT", QStringLiteral("Fizetési határidő (nap)"), 140},
      {"KEDVEZMENY", QStringLiteral("Kedv."), 60},
      {"FIZMODTIPUS_MEGNEV", QStringLiteral("Típus"), 120},
      {"NYELVSZOVEGEK", QStringLiteral("Nyelvi opciók"), 200},
      {"KP", QStringLiteral("Kp."), 40, false}};
  spec.RightCode = Tdm_FIZETESIMOD::RightCode;
  // The edit dialog is given by its class name as text, so renaming Tfrm_FIZETESIMODMOD means
  // changing this string too; the compiler does not catch a mismatch.
  spec.DialogClass = QStringLiteral("Tfrm_FIZETESIMODMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("FIZETESIMODOK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}, {"SZAMLARA", QStringLiteral("Számlára")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  SetupRegisterRowLooks(*gr_DBCLIENT, [this](int ADataIndex) {
    // The data set is fetched again on each call, and a grid without one gives the plain look. A
    // row with KP set gets the Default style, the others Plain.
    const zef::TzefDataSet *ds = gr_DBCLIENT->DataSet();
    if (!ds)
      return TRegisterRowStyle::Plain;
    return RegisterRowFlag(*ds, ADataIndex, "KP") ? TRegisterRowStyle::Default : TRegisterRowStyle::Plain;
  });
}

Tdm_FIZETESIMOD *Tfrm_FIZETESIMODOK::Module() const { return qobject_cast<Tdm_FIZETESIMOD *>(DBProperties()->DataModule()); }

void Tfrm_FIZETESIMODOK::Loaded()
{
  // The base class goes first. The calls after it need seg_MAIN, which is null until the
  // constructor has assigned it.
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
