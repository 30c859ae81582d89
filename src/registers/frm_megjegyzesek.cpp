/*
 * Sets up the register window that lists the reusable document remarks. A TRegisterListSpec filled
 * in the constructor is turned by SetupRegisterList into seg_MAIN, which Loaded() later refreshes.
 * The module and the dialog are tied to the window only by the names in that description.
 */
#include "frm_megjegyzesek.h"

#include "dm_megjegyzes.h"
#include "registerwindowsetup.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>

Tfrm_MEGJEGYZESEK::Tfrm_MEGJEGYZESEK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_MEGJEGYZESEK"));
  setWindowTitle(QStringLiteral("Megjegyzések"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_MEGJEGYZES");
  spec.SegmentName = QStringLiteral("MEGJEGYZESEK");
  spec.DataSourceName = QStringLiteral("ds_MEGJEGYZES");
  spec.KeyFields = QStringLiteral("MEGJEGYZES_ID");
  // The columns up to BT_SZALLITO show the document kinds one by one, while the edit dialog keeps
  // them as bits of BIZONYLATRA and BIZTIPUS. A new kind therefore needs a column here and a check
  // box there.
  spec.Columns = {
      {"KP", QStringLiteral("Kp-s"), 45},
      {"UTALASOS", QStringLiteral("Utalásos"), 60},
      {"PROFORMA", QStringLiteral("Proforma"), 65},
      {"EU", QStringLiteral("EU-s"), 40},
      {"EXPORT", QStringLiteral("Export"), 50},
      {"FAD", QStringLiteral("Fordított ÁFÁ-s"), 95},
      {"BT_SZAMLA", QStringLiteral("Számla"), 55},
      {"BT_SZALLITO", QStringLiteral("Szállító"), 60},
      {"MEGNEVEZES", QStringLiteral("Megnevezés"), 180},
      {"MEGJEGYZES", QStringLiteral("Megjegyzés"), 300}};
  spec.RightCode = Tdm_MEGJEGYZES::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_MEGJEGYZESMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("MEGJEGYZESEK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  spec.SortField = QStringLiteral("MEGNEVEZES");
  seg_MAIN = SetupRegisterList(*this, spec);
}

// The result is null if the window has a module of another class.
Tdm_MEGJEGYZES *Tfrm_MEGJEGYZESEK::Module() const { return qobject_cast<Tdm_MEGJEGYZES *>(DBProperties()->DataModule()); }

void Tfrm_MEGJEGYZESEK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  // Both calls need seg_MAIN, which the constructor has set, and they come after the base class
  // has finished its own loading.
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
