/*
 * Shows one partner's special prices as a flat list of items. Unlike the window for the other
 * kinds, its segment sits on the item dataset, with the partner's list only as the master behind
 * it. The constructor sets the kind and builds the list, its search fields and the print action;
 * Loaded() then makes sure that the master is open, completes the title and brings the search
 * fields and actions up to date.
 */
#include "frm_egyediarpartner.h"

#include "dm_egyediar.h"
#include "registers/registerwindowsetup.h"

#include "common/firmconfig.h"

#include "zef/database/zefdataset.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"

Tfrm_EGYEDIARPARTNER::Tfrm_EGYEDIARPARTNER(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  // The kind reaches the data module the window makes; the partner was set by the caller.
  Tdm_EGYEDIAR::Filter_Tipus = QStringLiteral("PEGYEDI");
  setObjectName(QStringLiteral("frm_EGYEDIARPARTNER"));
  setWindowTitle(QStringLiteral("Egyedi árak"));
  // Decides in one place whether the second-currency prices appear, both as columns and as search
  // fields.
  const bool second = TFirmConfig::Instance().CurrentFirmCurrencyID2 >= 1;
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_EGYEDIAR");
  spec.SegmentName = QStringLiteral("PEGYEDI");
  spec.DataSourceName = QStringLiteral("ds_EgyediArTetelek");
  spec.KeyFields = QStringLiteral("EGYEDIAR_ID;TERMEK_ID;MINDARABSZAM");
  spec.Columns = {{"CIKKSZAM", QStringLiteral("Cikkszám"), 90},
                  {"MEGNEVEZES", QStringLiteral("Megnevezés"), 240},
                  {"VONALKOD", QStringLiteral("Vonalkód"), 100, false},
                  {"TERMEKAR", QStringLiteral("Eredeti ár"), 90},
                  {"TERMEKAR2", QStringLiteral("Eredeti ár 2"), 90, second},
                  {"KEDVEZMENY", QStringLiteral("Kedv."), 60, true, QStringLiteral("Kedvezmény / felár mérték")},
                  {"FOGYAR", QStringLiteral("Kedv. ár"), 90},
                  {"FOGYAR_2", QStringLiteral("Kedv. ár 2"), 90, second}};
  spec.RightCode = 523;
  spec.DialogClass = QStringLiteral("Tfrm_EGYEDIARTETELMOD");
  spec.Events = {QStringLiteral("EGYEDIAR_PARTNER")};
  spec.SearchFields = {{"CIKKSZAM", QStringLiteral("Cikkszám")},
                       {"MEGNEVEZES", QStringLiteral("Megnevezés")},
                       {"TERMEKAR", QStringLiteral("Eredeti ár")},
                       {"KEDVEZMENY", QStringLiteral("Kedvezmény")},
                       {"FOGYAR", QStringLiteral("Kedv. ár")}};
  // Index 3 is the place right after TERMEKAR, so the order becomes CIKKSZAM, MEGNEVEZES,
  // TERMEKAR, TERMEKAR2, KEDVEZMENY, FOGYAR, FOGYAR_2. Adding or removing an entry among the first
  // three above means changing this offset.
  if (second) {
    spec.SearchFields.insert(spec.SearchFields.begin() + 3, {"TERMEKAR2", QStringLiteral("Eredeti ár 2")});
    spec.SearchFields.push_back({"FOGYAR_2", QStringLiteral("Kedv. ár 2")});
  }
  seg_MAIN = SetupRegisterList(*this, spec);
  a_PRINT = AddRegisterAction(*this, seg_MAIN, "a_PRINT", QStringLiteral("Nyomtatás"), [this] {
    if (Tdm_EGYEDIAR *dm = DataModule())
      dm->Print();
  });
  EnableRegisterActionWithRow(seg_MAIN, a_PRINT);
}

Tdm_EGYEDIAR *Tfrm_EGYEDIARPARTNER::DataModule() const
{
  return qobject_cast<Tdm_EGYEDIAR *>(DBProperties()->DataModule());
}

void Tfrm_EGYEDIARPARTNER::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  if (Tdm_EGYEDIAR *dm = DataModule()) {
    // The items follow the partner's list: reading the list opens them again on it.
    if (!dm->uds_EGYEDIARAK()->Active()) {
      // The items may already be open without their master, so they are closed before the list is
      // opened. A master that is already active is left alone, and so are its items.
      dm->uds_EgyediArTetelek()->Close();
      dm->uds_EGYEDIARAK()->Open();
    }
    if (dm->PID() > 0)
      setWindowTitle(windowTitle() + QStringLiteral(" (") + dm->PartnerNev + u')');
  }
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  // Comes last, so that the actions are judged against the datasets as they stand after the
  // opening above.
  seg_MAIN->ValidateActions();
}
