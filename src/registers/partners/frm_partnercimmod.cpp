/*
 * Builds the dialog for one address of a partner: a type lookup, the shared address frame, and
 * further fields below it. All of them work on the ds_PCIM source of Tdm_PARTNER, and the lookup
 * lists are read through the controller of the same query. The dialog's options are extended
 * before any control is made.
 */
#include "frm_partnercimmod.h"

#include "dm_partner.h"
#include "frame_cim.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zeflookupcombobox.h"

#include <QFormLayout>
#include <QVBoxLayout>

using namespace zef;

Tfrm_PARTNERCIMMOD::Tfrm_PARTNERCIMMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_PARTNERCIMMOD"));
  setWindowTitle(QStringLiteral("Cím adatok megadása"));
  TzefuiDBDialogProperties *p = DBProperties();
  // This is a local copy of the options: those already set are kept, three are added, and nothing
  // takes effect until SetDBOptions() writes the set back.
  TzefuiDBOptions db = p->DBOptions();
  for (TzefuiDBOption o : {TzefuiDBOption::dudQuestionOnPost, TzefuiDBOption::dudQuestionOnCancel,
                           TzefuiDBOption::dudRefreshAfterCommit})
    db.Include(o);
  p->SetDBOptions(db);
  // Without a Tdm_PARTNER the source and the controller are null; the form is still built, but the
  // memo isn't bound and no data set is added.
  auto *dm = qobject_cast<Tdm_PARTNER *>(p->DataModule());
  TzefDataSource *src = dm ? dm->ds_PCIM : nullptr;
  TzefDatabaseController *c = dm ? dm->uds_PCIM()->Controller() : nullptr;
  auto *v = qobject_cast<QVBoxLayout *>(pnl_DBDIALOG->layout());
  if (!v)
    v = new QVBoxLayout(pnl_DBDIALOG);
  auto *top = new QFormLayout;
  v->addLayout(top);
  // The central address (type 4) has its own place in the partner dialog.
  TzefDBLookupCombobox *type = RegisterLookup(pnl_DBDIALOG, src, "CIMTIPUS_ID", c,
                                              QStringLiteral("select CIMTIPUS_ID, MEGNEVEZES from CIMTIPUSOK "
                                                             "where CIMTIPUS_ID between 3 and 6 and CIMTIPUS_ID <> 4 "
                                                             "order by MEGNEVEZES"),
                                              QStringLiteral("MEGNEVEZES"));
  // The query offers types 3, 5 and 6: the range 3 to 6 without 4.
  top->addRow(QStringLiteral("Címtípus:"), type);
  frame_CIM = new Tframe_CIM(pnl_DBDIALOG);
  frame_CIM->UseOwnLists(c);
  // No prefix is given, so the frame uses the plain column names, such as IRSZAM and HELYSEG.
  frame_CIM->SetDataSource(src);
  v->addWidget(frame_CIM);
  auto *rest = new QFormLayout;
  v->addLayout(rest);
  rest->addRow(QStringLiteral("EDI kód:"), RegisterTextEdit(pnl_DBDIALOG, src, "EDIKOD", 20));
  rest->addRow(QStringLiteral("Min. rendeles:"), RegisterTextEdit(pnl_DBDIALOG, src, "MINRENDELESERTEK", 0));
  rest->addRow(QStringLiteral("Megnevezés:"), RegisterTextEdit(pnl_DBDIALOG, src, "MEGNEVEZES", 100));
  auto *hours = new TRegisterDBMemo(pnl_DBDIALOG);
  hours->setObjectName(QStringLiteral("mm_NYITVATARTAS"));
  hours->setMaximumHeight(70);
  // The memo is created directly and not through RegisterTextEdit, so it has to be bound here.
  if (src)
    hours->Bind(src, QStringLiteral("NYITVATARTAS"));
  rest->addRow(QStringLiteral("Nyitvatartás:"), hours);
  if (dm)
    p->AddDataSet(dm->uds_PCIM());
  p->ActiveControl = type;
  // Sets the width only; the height stays as it is.
  resize(560, height());
}
