/*
 * Runs the report window modally over a log data set, returning silently when it is null, closed
 * or empty.
 */
#include "commonlog.h"

#include "frm_showreport.h"

#include "zef/ui/zefui_frm_base_create.h"

void TCommonLog::ShowModal(const QString &ACaption, zef::TzefDataSet *ALogData)
{
  if (!ALogData || !ALogData->Active() || ALogData->IsEmpty())
    return;
  auto form = zef::ZefuiCreateForm<TFrm_ShowReport>();
  form->SetLogData(ACaption, ALogData);
  form->exec();
}
