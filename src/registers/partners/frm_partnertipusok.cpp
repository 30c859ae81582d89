/*
 * Describes the list window in a spec (source, columns, rights, edit dialog, search field), from
 * which the shared register setup builds the segment; Loaded then works on that segment, so the
 * constructor must have set seg_MAIN first.
 */
#include "frm_partnertipusok.h"

#include "dm_partnertipus.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefuidatasegment.h"

Tfrm_PARTNERTIPUSOK::Tfrm_PARTNERTIPUSOK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_PARTNERTIPUSOK"));
  setWindowTitle(QStringLiteral("Partnertípusok"));
  TRegisterListSpec spec;
  // The module, segment, data source and dialog are named as text, which the compiler does not
  // check: a renamed class needs its string changed here too.
  spec.DataModuleClass = QStringLiteral("Tdm_PARTNERTIPUS");
  spec.SegmentName = QStringLiteral("PARTNERTIPUSOK");
  spec.DataSourceName = QStringLiteral("ds_PARTNERTIPUS");
  spec.KeyFields = QStringLiteral("PARTNERTIPUS_ID");
  spec.Columns = {
      {"PARTNERTIPUS_ID", QStringLiteral("Kód"), 60, false},
      {"MEGNEVEZES", QStringLiteral("Megnevezés"), 260}};
  spec.RightCode = Tdm_PARTNERTIPUS::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_PARTNERTIPUSMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("PARTNERTIPUSOK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  AddDocumentSearchAction(*this, seg_MAIN, QStringLiteral("Partnertípus"), QStringLiteral("BIZ_PARTNERTIPUS"), "PARTNERTIPUS_ID", "MEGNEVEZES", false);
}

void Tfrm_PARTNERTIPUSOK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
