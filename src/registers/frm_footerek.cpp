/*
 * Sets up the register window that lists the document footers. The constructor describes columns,
 * rights, dialog and search in a TRegisterListSpec, and SetupRegisterList makes seg_MAIN from it.
 * Loaded() then uses that segment, so the constructor must have set it.
 */
#include "frm_footerek.h"

#include "dm_footer.h"
#include "registerwindowsetup.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>

Tfrm_FOOTEREK::Tfrm_FOOTEREK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_FOOTEREK"));
  setWindowTitle(QStringLiteral("Bizonylat láblécek"));
  TRegisterListSpec spec;
  // Module, data source and dialog are named as text here, so the compiler does not notice when
  // one of them is renamed.
  spec.DataModuleClass = QStringLiteral("Tdm_FOOTER");
  spec.SegmentName = QStringLiteral("FOOTEREK");
  spec.DataSourceName = QStringLiteral("ds_FOOTER");
  spec.KeyFields = QStringLiteral("FOOTER_ID");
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
      {"FOOTER", QStringLiteral("Lábléc"), 300}};
  spec.RightCode = Tdm_FOOTER::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_FOOTERMOD");
  // MEGNEVEZES is also the search and the sort field below, so a renamed column has to be changed
  // in all these places.
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("FOOTEREK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  spec.SortField = QStringLiteral("MEGNEVEZES");
  seg_MAIN = SetupRegisterList(*this, spec);
}

// Gives null when the window's module is not a Tdm_FOOTER, so callers must test the result.
Tdm_FOOTER *Tfrm_FOOTEREK::Module() const { return qobject_cast<Tdm_FOOTER *>(DBProperties()->DataModule()); }

void Tfrm_FOOTEREK::Loaded()
{
  // The base class goes first; the search fields and the action states are then brought up to
  // date.
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
