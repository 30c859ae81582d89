#include "frm_kozterjellegek.h"

#include "dm_kozterjellegek.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefuidatasegment.h"

Tfrm_KOZTERJELLEGEK::Tfrm_KOZTERJELLEGEK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_KOZTERJELLEGEK"));
  setWindowTitle(QStringLiteral("Közterület jellegek"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_KOZTERJELLEGEK");
  spec.SegmentName = QStringLiteral("KOZTERJELLEGEK");
  spec.DataSourceName = QStringLiteral("ds_KOZTERJELLEGEK");
  spec.KeyFields = QStringLiteral("KOZTERJELLEG_ID");
  spec.Columns = {
      {"KOZTERJELLEG_ID", QStringLiteral("Kód"), 60, false},
      {"MEGNEVEZES", QStringLiteral("Megnevezés"), 220}};
  spec.RightCode = Tdm_KOZTERJELLEGEK::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_KOZTERJELLEGMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("KOZTERJELLEGEK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  seg_MAIN = SetupRegisterList(*this, spec);
}

void Tfrm_KOZTERJELLEGEK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
