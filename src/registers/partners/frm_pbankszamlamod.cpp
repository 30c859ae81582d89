/*
 * Puts the shared bank account frame into the dialog's panel and binds it to the partner data
 * module's account source, with a currency lookup beside it. The account data set is also
 * registered with the dialog properties, so the dialog handles it along with its own work.
 */
#include "frm_pbankszamlamod.h"

#include "dm_partner.h"
#include "registers/firms/frame_bankszamla.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefdbedit.h"

#include <QVBoxLayout>

using namespace zef;

Tfrm_PBANKSZAMLAMOD::Tfrm_PBANKSZAMLAMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_PBANKSZAMLAMOD"));
  setWindowTitle(QStringLiteral("Bankszámla adatainak megadása"));
  TzefuiDBDialogProperties *p = DBProperties();
  TzefuiDBOptions db = p->DBOptions();
  // Include adds to the options already set, so the base dialog's other options stay on.
  for (TzefuiDBOption o : {TzefuiDBOption::dudQuestionOnPost, TzefuiDBOption::dudQuestionOnCancel,
                           TzefuiDBOption::dudRefreshAfterCommit})
    db.Include(o);
  p->SetDBOptions(db);
  auto *dm = qobject_cast<Tdm_PARTNER *>(p->DataModule());
  frame_BANKSZAMLA = new Tframe_BANKSZAMLA(pnl_DBDIALOG);
  // A widget holds one layout, so a vertical layout already on the panel is reused.
  auto *v = qobject_cast<QVBoxLayout *>(pnl_DBDIALOG->layout());
  if (!v)
    v = new QVBoxLayout(pnl_DBDIALOG);
  v->addWidget(frame_BANKSZAMLA);
  if (dm) {
    auto *list = new TRegisterLookupList(dm->uds_BANKSZAMLA()->Controller(), QStringLiteral("PENZNEM"),
                                         QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK order by DEVIZANEM"),
                                         QStringLiteral("PENZNEM_ID"), this);
    frame_BANKSZAMLA->Bind(dm->ds_BANKSZAMLA, list->Source());
    p->AddDataSet(dm->uds_BANKSZAMLA());
  }
  QWidget::setTabOrder(frame_BANKSZAMLA->ed_BANK, btn_OK);
  frame_BANKSZAMLA->ed_BANK->setFocus();
  resize(480, height());
}
