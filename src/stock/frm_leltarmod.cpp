/*
 * Builds the dialog that asks for the date, the warehouse and two options of a new inventory
 * count. LoadRaktarak has to fill the warehouse list before the dialog is run, because the
 * constructor adds just an empty entry. OK ends the dialog with result 1 once Ellenoriz accepts
 * the input, and the getters then read the answers straight from the widgets. Refusals go through
 * the replaceable Hiba callback, and nothing is written to the database here.
 */
#include "frm_leltarmod.h"

#include "common/firmconfig.h"

#include "zef/common/dialogs.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

using zef::Variant;

Tfrm_LELTARMOD::Tfrm_LELTARMOD(QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_LELTARMOD"));
  setWindowTitle(QStringLiteral("Új leltár készítése"));
  Hiba = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkError); };
  auto *l = new QVBoxLayout(pnl_DIALOG);
  auto *f = new QFormLayout;
  de_DATUM = new QDateEdit(QDate::currentDate(), pnl_DIALOG);
  de_DATUM->setObjectName(QStringLiteral("de_DATUM"));
  de_DATUM->setCalendarPopup(true);
  de_DATUM->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
  lcb_RAKTAR = new QComboBox(pnl_DIALOG);
  lcb_RAKTAR->setObjectName(QStringLiteral("lcb_RAKTAR"));
  // The empty entry is the preselected one and carries an invalid QVariant, which RAKTAR_ID reads
  // as 0, so OK is refused until a warehouse is picked.
  lcb_RAKTAR->addItem(QString(), QVariant());
  chk_NULLKESZLET = new QCheckBox(QStringLiteral("A fellelt készlet megegyezik a raktárkészlettel"), pnl_DIALOG);
  chk_NULLKESZLET->setObjectName(QStringLiteral("chk_NULLKESZLET"));
  chk_NULLKESZLET->setChecked(true);
  chk_NEEDNULLAKESZLET = new QCheckBox(QStringLiteral("Nullás készletek listázása"), pnl_DIALOG);
  chk_NEEDNULLAKESZLET->setObjectName(QStringLiteral("chk_NEEDNULLAKESZLET"));
  f->addRow(QStringLiteral("Dátum:"), de_DATUM);
  f->addRow(QStringLiteral("Raktár:"), lcb_RAKTAR);
  l->addLayout(f);
  l->addWidget(chk_NULLKESZLET);
  l->addWidget(chk_NEEDNULLAKESZLET);
  auto *figyelem = new QLabel(QStringLiteral("A leltár lezárásáig a leltározott raktárban készletet érintő bizonylat "
                                             "rögzítése nem lehetséges!"),
                              pnl_DIALOG);
  figyelem->setObjectName(QStringLiteral("lbl_FIGYELEM"));
  figyelem->setWordWrap(true);
  figyelem->setStyleSheet(QStringLiteral("color: red;"));
  l->addWidget(figyelem);
  // Earlier connections of the button are dropped so that a click runs only the check below; a
  // handler left in place could close the dialog on refused input.
  btn_OK->disconnect();
  connect(btn_OK, &QPushButton::clicked, this, [this] {
    if (Ellenoriz())
      done(1);
  });
  resize(460, 240);
}

// Call it once per dialog: the rows are appended after the empty entry and the list is not cleared
// first.
void Tfrm_LELTARMOD::LoadRaktarak(zef::TzefDatabaseController &AController, zef::TzefTransaction *ATransaction)
{
  // The warehouses of the current site, of every site at the head office.
  const TFirmConfig &ceg = TFirmConfig::Instance();
  // A null TELEPHELY_ID switches the site condition off. The casts give the parameter a type even
  // where it is only tested for null.
  const zef::TzefDataSetPtr ds = AController.ExecSQLResult(
      QStringLiteral("select RAKTAR_ID, MEGNEVEZES from RAKTARAK where CEG_ID = :CEG_ID and TOROLT = 0 and "
                     "(cast(:TELEPHELY_ID as integer) is null or TELEPHELY_ID = cast(:TELEPHELY_ID as integer)) "
                     "order by MEGNEVEZES"),
      {QStringLiteral("CEG_ID"), QStringLiteral("TELEPHELY_ID")},
      {Variant(ceg.CurrentFirmID), ceg.CurrentTHKozpont ? Variant::Null() : Variant(ceg.CurrentTelephelyID)},
      ATransaction);
  for (ds->First(); !ds->Eof(); ds->Next())
    lcb_RAKTAR->addItem(ds->Fields(1).AsString(), ds->Fields(0).AsInteger());
}

// Stops at the first missing value, so the user gets one message per click.
bool Tfrm_LELTARMOD::Ellenoriz()
{
  if (!de_DATUM->date().isValid()) {
    Hiba(QStringLiteral("Nincs megadva dátum!"));
    return false;
  }
  if (RAKTAR_ID() <= 0) {
    Hiba(QStringLiteral("Nincs megadva raktár!"));
    return false;
  }
  return true;
}

QDate Tfrm_LELTARMOD::DATUM() const { return de_DATUM->date(); }
// Gives 0 both for the empty entry and when the list has no current item, which is why Ellenoriz
// tests for a value above 0.
int Tfrm_LELTARMOD::RAKTAR_ID() const
{
  const QVariant v = lcb_RAKTAR->currentData();
  return v.isValid() ? v.toInt() : 0;
}
// The box says the opposite of what is returned: ticked, as the constructor leaves it, gives
// false.
bool Tfrm_LELTARMOD::NullKeszlet() const { return !chk_NULLKESZLET->isChecked(); }
bool Tfrm_LELTARMOD::NeedNullaKeszlet() const { return chk_NEEDNULLAKESZLET->isChecked(); }
