/*
 * Builds the contact dialog by hand, because a photo and an address frame stand beside the plain
 * text fields. Everything is bound to the ds_KAPCSOLATTARTO source of the partner data module, and
 * the address frame reads its lists through the controller of the same query. The data set is then
 * registered with the dialog's properties.
 */
#include "frm_kapcsolattartomod.h"

#include "contactphotoedit.h"
#include "dm_partner.h"
#include "frame_cim.h"
#include "registers/registerwindowsetup.h"

#include "common/editvalidator.h"
#include "common/firmconfig.h"

#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace zef;

// Without a Tdm_PARTNER the source and the controller are both null; the controls are still
// created, but the photo stays unbound and no data set is registered.
Tfrm_KAPCSOLATTARTOMOD::Tfrm_KAPCSOLATTARTOMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_KAPCSOLATTARTOMOD"));
  setWindowTitle(QStringLiteral("Kapcsolattartó adatainak megadása"));
  auto *dm = qobject_cast<Tdm_PARTNER *>(DBProperties()->DataModule());
  TzefDataSource *src = dm ? dm->ds_KAPCSOLATTARTO : nullptr;
  TzefDatabaseController *c = dm ? dm->uds_KAPCSOLATTARTO()->Controller() : nullptr;
  // Reuses the panel's layout if it is a vertical box, and otherwise creates one on the panel.
  auto *v = qobject_cast<QVBoxLayout *>(pnl_DBDIALOG->layout());
  if (!v)
    v = new QVBoxLayout(pnl_DBDIALOG);
  auto *top = new QHBoxLayout;
  v->addLayout(top);
  auto *f = new QFormLayout;
  top->addLayout(f, 1);
  // The photo beside the fields.
  im_FENYKEP = new TContactPhotoEdit(pnl_DBDIALOG);
  im_FENYKEP->setObjectName(QStringLiteral("im_FENYKEP"));
  im_FENYKEP->setFixedSize(120, 160);
  if (src)
    im_FENYKEP->Bind(src, QStringLiteral("FENYKEP"));
  top->addWidget(im_FENYKEP, 0, Qt::AlignTop);
  TzefDBEdit *name = RegisterTextEdit(pnl_DBDIALOG, src, "NEV", 60);
  TzefDBEdit *greeting = RegisterTextEdit(pnl_DBDIALOG, src, "MEGSZOLITAS", 30);
  f->addRow(QStringLiteral("Név:"), name);
  f->addRow(QStringLiteral("Megszólítás:"), greeting);
  TzefDBEdit *email = RegisterTextEdit(pnl_DBDIALOG, src, "EMAIL", 100);
  f->addRow(QStringLiteral("Email:"), email);
  f->addRow(QStringLiteral("Web:"), RegisterTextEdit(pnl_DBDIALOG, src, "WEB", 100));
  // The address is checked as an e-mail whatever the firm's settings are, unlike the phone numbers
  // below.
  EditValidator().Add(email, TValidatorType::vtEMAIL);
  // The label comes from the column name: TELEFON2 gives "Telefon (2):" and TELEFAX3 gives
  // "Telefax (3):". The last character is used as the number, so a column added here must end in a
  // single digit.
  for (const char *phone : {"TELEFON1", "TELEFON2", "TELEFON3", "TELEFAX1", "TELEFAX2", "TELEFAX3"}) {
    const QString n = QString::fromLatin1(phone);
    TzefDBEdit *e = RegisterTextEdit(pnl_DBDIALOG, src, phone, 50);
    f->addRow((n.startsWith(QLatin1String("TELEFON")) ? QStringLiteral("Telefon (%1):") : QStringLiteral("Telefax (%1):"))
                  .arg(n.right(1)),
              e);
    // Phone numbers take any form unless the firm fixes their format.
    if (TFirmConfig::Instance().TelFixFormat)
      EditValidator().Add(e, TValidatorType::vtTEL);
  }
  auto *cim = new QGroupBox(QStringLiteral("Cím:"), pnl_DBDIALOG);
  auto *cl = new QVBoxLayout(cim);
  frame_CIM = new Tframe_CIM(cim);
  // The lists are supplied before the record is bound, so the lookups have rows to match its keys
  // against.
  frame_CIM->UseOwnLists(c);
  frame_CIM->SetDataSource(src);
  cl->addWidget(frame_CIM);
  v->addWidget(cim);
  if (dm)
    DBProperties()->AddDataSet(dm->uds_KAPCSOLATTARTO());
  DBProperties()->ActiveControl = greeting;
  // Tall enough for the whole address frame under the photo and the fields.
  resize(600, std::max(height(), pnl_DBDIALOG->sizeHint().height() + pnl_ButtonBase->sizeHint().height() + 60));
}
