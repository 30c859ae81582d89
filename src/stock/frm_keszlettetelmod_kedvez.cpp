/*
 * Adds discounts, selectable prices and the free stock to the priced stock line. The constructor
 * inserts two rows into the inherited form and appends a third. When the base dialog has stored a
 * product it calls AfterTermekSelected, which compares the product's price list with the last one
 * seen and refreshes the document discount and free stock. The typed line discount is checked
 * separately, when its edit is finished. LastMD5 and LastTermek carry the price list memory from
 * one product choice to the next.
 */
#include "frm_keszlettetelmod_kedvez.h"

#include "keszletdialoghelpers.h"

#include "invoicing/invoices/szamladialoghelpers.h"
#include "invoicing/invoices/szamlakedvezmenylista.h"

#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"

#include <QCryptographicHash>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using keszletdialog::Guarded;
using szamladialog::Check;
using szamladialog::Edit;
using szamladialog::Gomb;
using zef::Currency;
using zef::Variant;

namespace {
const QString kOsszKedvezmeny = QStringLiteral("Az összkedvezmény nem lehet nagyobb, mint 100%!");
}

Tfrm_KESZLETTETELMOD_KEDVEZ::Tfrm_KESZLETTETELMOD_KEDVEZ(QWidget *AOwner) : Tfrm_KESZLETTETELMOD_AR(AOwner)
{
  setObjectName(QStringLiteral("frm_KESZLETTETELMOD_KEDVEZ"));
  // The base button handler reads this flag at the click, so setting it after the base constructor
  // is early enough. With false, a typed number that is found is taken without opening the picker.
  FGombKenyszerit = false;
  zef::TzefDataSource *src = FDm ? FDm->ds_TETELEK : nullptr;
  ce_SZLA_AR = keszletdialog::OsszegEdit(ts_DEFAULT, src, "SZLA_AR", "ce_SZLA_AR", keszletdialog::PenznemOf(FDm));
  btn_ARAK = Gomb(ts_DEFAULT, "btn_ARAK", QStringLiteral("▾"), QStringLiteral("Választható árak"));
  btn_ARAK->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
  connect(btn_ARAK, &QToolButton::clicked, this, [this] {
    if (!FDm || FReadOnly)
      return;
    QMenu menu(this);
    // The menu is built at each click, so it offers the prices the data module holds at that
    // moment.
    for (const Tdm_KESZLET::TTermekAr &ar : FDm->TermekArak) {
      QAction *a = menu.addAction(ar.Ar.ToString(2, QChar(u','), QChar(u' ')) + QStringLiteral("  ") + ar.Megnevezes);
      // The price is captured by value, so the action does not depend on the list element after
      // the loop.
      connect(a, &QAction::triggered, this, [this, v = ar.Ar] {
        Guarded(*FDm, [&] { FDm->uds_TETELEK()->FieldByName(QStringLiteral("SZLA_AR")).SetAsCurrency(v); });
      });
    }
    if (!menu.isEmpty())
      menu.exec(ce_SZLA_AR->mapToGlobal(QPoint(0, ce_SZLA_AR->height())));
  });
  chk_KEDVEZMENY_ADHATO = Check(ts_DEFAULT, src, "KEDVEZMENY_ADHATO", "chk_KEDVEZMENY_ADHATO",
                                QStringLiteral("Kedvezmény adható"));
  connect(chk_KEDVEZMENY_ADHATO, &QCheckBox::toggled, this, [this] { BindDokumentumKedvezmeny(); });
  me_KEDVEZMENY = Edit(ts_DEFAULT, src, "KEDVEZMENY", "me_KEDVEZMENY");
  connect(me_KEDVEZMENY, &QLineEdit::editingFinished, this, [this] { ValidateKedvezmeny(); });
  me_KEDVEZMENY_FULL = new QLineEdit(ts_DEFAULT);
  me_KEDVEZMENY_FULL->setObjectName(QStringLiteral("me_KEDVEZMENY_FULL"));
  me_KEDVEZMENY_FULL->setEnabled(false);
  ed_SZABAD = new QLineEdit(ts_DEFAULT);
  ed_SZABAD->setObjectName(QStringLiteral("ed_SZABAD"));
  ed_SZABAD->setEnabled(false);
  auto *ar = new QHBoxLayout;
  ar->addWidget(ce_SZLA_AR, 1);
  ar->addWidget(btn_ARAK);
  auto *kedv = new QHBoxLayout;
  kedv->addWidget(me_KEDVEZMENY, 1);
  kedv->addWidget(new QLabel(QStringLiteral("+"), ts_DEFAULT));
  kedv->addWidget(me_KEDVEZMENY_FULL, 1);
  kedv->addWidget(chk_KEDVEZMENY_ADHATO);
  // Row 4 is the unit price, so the discount and the discounted price go between it and the net
  // value, which moves from row 5 to 7.
  fl_TETEL->insertRow(5, QStringLiteral("Kedvezmény:"), kedv);
  fl_TETEL->insertRow(6, QStringLiteral("Kedv. ár:"), ar);
  fl_TETEL->addRow(QStringLiteral("Szabad készlet:"), ed_SZABAD);
  BindDokumentumKedvezmeny();
  resize(620, 600);
}

void Tfrm_KESZLETTETELMOD_KEDVEZ::BindDokumentumKedvezmeny()
{
  // The document's discount shows only while it applies to the line.
  if (!FDm || !FDm->uds_SzallitoLevel()->Active()) {
    me_KEDVEZMENY_FULL->clear();
    return;
  }
  // With the box unticked the field is blank rather than 0%, in line with ValidateKedvezmeny,
  // which then counts no document discount.
  me_KEDVEZMENY_FULL->setText(chk_KEDVEZMENY_ADHATO->isChecked()
                                  ? TSzamlaKedvezmenyLista::Szazalek(FDm->KedvezmenyFull()) + u'%'
                                  : QString());
  if (FDm->qry_KESZLET()->Active() && !FDm->qry_KESZLET()->IsEmpty()) {
    const zef::TzefField &sz = FDm->qry_KESZLET()->FieldByName(QStringLiteral("SZABAD"));
    ed_SZABAD->setText(sz.IsNull() ? QString() : sz.AsCurrency().ToString(QChar(u',')));
  } else
    ed_SZABAD->clear();
}

bool Tfrm_KESZLETTETELMOD_KEDVEZ::ValidateKedvezmeny()
{
  // Outside editing there is no typed value to judge, so the answer is true.
  if (!FDm || FReadOnly || !FDm->uds_TETELEK()->IsEditing())
    return true;
  zef::TzefField &k = FDm->uds_TETELEK()->FieldByName(QStringLiteral("KEDVEZMENY"));
  const Currency dok = chk_KEDVEZMENY_ADHATO->isChecked() ? FDm->KedvezmenyFull() : Currency();
  const Currency tetel = k.IsNull() ? Currency() : k.AsCurrency();
  // Exactly 100 passes. With a document discount of 15 and a line discount of 90 the sum is 105,
  // so the message appears and the line is set to 100 - 15 = 85.
  if (dok + tetel <= Currency(100))
    return true;
  FDm->Dialogs.Message(kOsszKedvezmeny);
  Guarded(*FDm, [&] { k.SetAsCurrency(MaxKedvezmeny(dok)); });
  return false;
}

QString Tfrm_KESZLETTETELMOD_KEDVEZ::ArlistaMD5(const QList<Tdm_KESZLET::TTermekAr> &AArak)
{
  // The order of the rows counts: the same prices in another order give another digest.
  QString s;
  for (const Tdm_KESZLET::TTermekAr &a : AArak)
    s += u',' + a.Ar.ToString() + u':' + a.Megnevezes;
  return QString::fromLatin1(QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Md5).toHex());
}

void Tfrm_KESZLETTETELMOD_KEDVEZ::CheckTermekArak()
{
  if (!FDm)
    return;
  const zef::Variant termek = FDm->uds_TETELEK()->FieldByName(QStringLiteral("TERMEK_ID")).Value();
  // The comparison stands first in the condition because it also stores the new list; that must
  // happen even when no Alert is set.
  if (ArlistaValtozott(termek, FDm->TermekArak) && FDm->Dialogs.Alert)
    FDm->Dialogs.Alert(QStringLiteral("Figyelem!"), QStringLiteral("Az ármenedzser módosította a választható árak listáját!"));
}

bool Tfrm_KESZLETTETELMOD_KEDVEZ::ArlistaValtozott(const zef::Variant &ATermek, const QList<Tdm_KESZLET::TTermekAr> &AArak)
{
  const QString md5 = ArlistaMD5(AArak);
  const bool same = !ATermek.IsNull() && !ATermek.IsEmpty() && !LastTermek.IsNull() && !LastTermek.IsEmpty() &&
                    ATermek.AsInteger() == LastTermek.AsInteger();
  // One list is remembered, not one per product. If product 7 is followed by 8 and then 7 again,
  // the last call returns false even if the prices of 7 changed meanwhile. A list that shrinks to
  // one price returns false too.
  const bool changed = same && AArak.size() >= 2 && !LastMD5.isEmpty() && md5 != LastMD5;
  // Stored after the comparison and on every call, so a change is reported once and the same list
  // then counts as known.
  LastMD5 = md5;
  LastTermek = ATermek;
  return changed;
}

void Tfrm_KESZLETTETELMOD_KEDVEZ::AfterTermekSelected()
{
  // SelectTermek has already written TERMEK_ID when it calls this, and the price check reads the
  // product from that field.
  CheckTermekArak();
  BindDokumentumKedvezmeny();
}
