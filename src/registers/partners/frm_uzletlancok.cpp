/*
 * Fills a register spec with the chain list's source, columns, rights, edit dialog and search
 * field, and lets the shared setup build the segment from it; Loaded uses that segment, so it
 * relies on the constructor having set seg_MAIN.
 */
#include "frm_uzletlancok.h"

#include "dm_uzletlanc.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefuidatasegment.h"

Tfrm_UZLETLANCOK::Tfrm_UZLETLANCOK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_UZLETLANCOK"));
  setWindowTitle(QStringLiteral("Üzletláncok"));
  TRegisterListSpec spec;
  // These names are matched as text, not by the compiler: renaming the data module, its source or
  // the dialog class means changing the strings here as well.
  spec.DataModuleClass = QStringLiteral("Tdm_UZLETLANC");
  spec.SegmentName = QStringLiteral("UZLETLANCOK");
  spec.DataSourceName = QStringLiteral("ds_UZLETLANC");
  spec.KeyFields = QStringLiteral("UZLETLANC_ID");
  spec.Columns = {
      {"UZLETLANC_ID", QStringLiteral("Kód"), 60, false},
      {"MEGNEVEZES", QStringLiteral("Megnevezés"), 260}};
  spec.RightCode = Tdm_UZLETLANC::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_UZLETLANCMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("UZLETLANCOK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  AddDocumentSearchAction(*this, seg_MAIN, QStringLiteral("Üzletlánc"), QStringLiteral("BIZ_UZLETLANC"), "UZLETLANC_ID", "MEGNEVEZES", false);
}

void Tfrm_UZLETLANCOK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
