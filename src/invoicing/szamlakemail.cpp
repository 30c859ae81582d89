/*
 * Sends the current invoice of a list by e-mail as a one-element id list, and quietly does nothing
 * without an open data set, a row or an id.
 */
#include "szamlakemail.h"

#include "dm_szamla.h"
#include "frm_szamlak.h"
#include "szamlaemailcontroller.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"

void SendCurrentEmail(Tfrm_SZAMLAK &AList)
{
  Tdm_SZAMLA *dm = AList.DataModule();
  zef::TzefDataSet *h = dm ? dm->uds_Szamla() : nullptr;
  if (!h || !h->Active() || h->IsEmpty())
    return;
  const zef::Variant id = h->FieldByName(QStringLiteral("SZAMLA_ID")).Value();
  if (id.IsNull() || id.IsEmpty())
    return;
  try {
    SendSzamlakEmail({id.AsInteger()});
  } catch (const zef::Exception &e) {
    // Only zef::Exception ends in a message; other exceptions reach the caller.
    zef::ShowMessageOK(e.Message(), zef::TzefDialogKind::dkError);
  }
}
