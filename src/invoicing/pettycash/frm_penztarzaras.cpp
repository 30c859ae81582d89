/*
 * Lets the user close the open period of a cash desk. Zaras holds the open periods and the closing
 * rules, and the dialog only shows what it returns. Reload fills the desk list from it,
 * PenztarValasztas shows the chosen desk's data, and ZarasInditasa runs the closing and loads the
 * list again until no period is left.
 */
#include "frm_penztarzaras.h"

#include "shell/dm_main.h"
#include "zef/common/dialogs.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using zef::TDateTime;
using zef::Variant;

Tfrm_PENZTARZARAS::Tfrm_PENZTARZARAS(QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_PENZTARZARAS"));
  setWindowTitle(QStringLiteral("Pénztár zárása"));
  auto *root = new QVBoxLayout(pnl_DIALOG);
  auto *form = new QFormLayout;
  root->addLayout(form);
  cb_PENZTARAK = new QComboBox(pnl_DIALOG);
  cb_PENZTARAK->setObjectName(QStringLiteral("cb_PENZTARAK"));
  form->addRow(QStringLiteral("Pénztár kiválasztása:"), cb_PENZTARAK);
  de_ZARAS_DATUM = new QDateEdit(pnl_DIALOG);
  de_ZARAS_DATUM->setObjectName(QStringLiteral("de_ZARAS_DATUM"));
  de_ZARAS_DATUM->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  de_ZARAS_DATUM->setCalendarPopup(true);
  form->addRow(QStringLiteral("Zárás dátuma:"), de_ZARAS_DATUM);
  pnl_MAX_ZARASDATUMA = new QLabel(pnl_DIALOG);
  form->addRow(QStringLiteral("Utolsó zárás dátuma:"), pnl_MAX_ZARASDATUMA);
  pnl_MAX_ZARTBIZDATUM = new QLabel(pnl_DIALOG);
  form->addRow(QStringLiteral("Utolsó lezárt bizonylat dátuma:"), pnl_MAX_ZARTBIZDATUM);
  auto *gb = new QGroupBox(QStringLiteral("Pénzárzárás alá tartozó pénztárbizonylatok"), pnl_DIALOG);
  auto *gf = new QFormLayout(gb);
  pnl_CountClosed = new QLabel(gb);
  pnl_CountOpen = new QLabel(gb);
  gf->addRow(QStringLiteral("Lezárt darabszám:"), pnl_CountClosed);
  gf->addRow(QStringLiteral("Nyitott darabszám:"), pnl_CountOpen);
  root->addWidget(gb);
  root->addWidget(new QLabel(QStringLiteral("Nyitott bizonylatok adatai:"), pnl_DIALOG));
  gr_NYITOTT_BIZONYLATOK = new QTableWidget(0, 5, pnl_DIALOG);
  gr_NYITOTT_BIZONYLATOK->setObjectName(QStringLiteral("gr_NYITOTT_BIZONYLATOK"));
  gr_NYITOTT_BIZONYLATOK->setHorizontalHeaderLabels(
      {QStringLiteral("Kelte"), QStringLiteral("Irány"), QStringLiteral("Utólagos"), QStringLiteral("Összeg"),
       QStringLiteral("Dev.")});
  gr_NYITOTT_BIZONYLATOK->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gr_NYITOTT_BIZONYLATOK->setSortingEnabled(false);
  root->addWidget(gr_NYITOTT_BIZONYLATOK);
  lb_INFO = new QLabel(pnl_DIALOG);
  lb_INFO->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  lb_INFO->setWordWrap(true);
  root->addWidget(lb_INFO);
  btn_CANCEL->setText(QStringLiteral("Bezár"));
  btn_OK->setText(QStringLiteral("Zárás indítása"));
  // Drops every connection made from the button so far, so a click runs only ZarasInditasa and the
  // dialog stays open until that accepts it.
  disconnect(btn_OK, nullptr, nullptr, nullptr);
  connect(btn_OK, &QPushButton::clicked, this, [this] { ZarasInditasa(); });
  connect(cb_PENZTARAK, &QComboBox::currentIndexChanged, this, [this] { PenztarValasztas(); });
  connect(de_ZARAS_DATUM, &QDateEdit::editingFinished, this, [this] {
    // When the check refuses the date, the editor takes over whatever d holds after the call.
    Variant d = Datum();
    if (!Zaras.ValidateDatum(d))
      de_ZARAS_DATUM->setDate(d.AsDateTime().ToQDate());
  });
  Zaras.SendEvent = [](const QString &AName) {
    if (dm_MAIN)
      dm_MAIN->SendEvent(AName);
  };
  Zaras.Dialogs.Message = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkInformation); };
  Zaras.Dialogs.Confirm = [](const QString &AText) { return zef::AskYesNo(AText); };
  resize(560, 480);
  // Comes last because it fills the widgets made above and already works through Zaras, whose
  // callbacks are set by now.
  Reload();
}

Variant Tfrm_PENZTARZARAS::Datum() const
{
  // A disabled editor still holds some date, so null is returned to tell that the user could not
  // choose one.
  if (!de_ZARAS_DATUM->isEnabled())
    return Variant::Null();
  return Variant(TDateTime::FromQDate(de_ZARAS_DATUM->date()));
}

void Tfrm_PENZTARZARAS::Reload()
{
  Zaras.LoadNyitottPenztarZarasok();
  // Clearing and filling the box would fire currentIndexChanged on a half-built list, so the
  // signals are held back and PenztarValasztas is called once at the end.
  const QSignalBlocker block(cb_PENZTARAK);
  cb_PENZTARAK->clear();
  // The position in the box is later passed to Valaszt as the index of the period, so the items
  // must keep the order of the array.
  for (const TNyitottPenzterzaras &e : Zaras.FNyitottPenzterzaras_Arry)
    cb_PENZTARAK->addItem(e.MEGNEVEZES);
  cb_PENZTARAK->setCurrentIndex(cb_PENZTARAK->count() > 0 ? 0 : -1);
  PenztarValasztas();
}

void Tfrm_PENZTARZARAS::PenztarValasztas()
{
  const TPenztarZaras::TInfo info = Zaras.Valaszt(cb_PENZTARAK->currentIndex());
  gr_NYITOTT_BIZONYLATOK->setRowCount(0);
  if (Zaras.PENZTARZARAS_ID == 0)
    return;
  pnl_CountClosed->setText(QString::number(info.Lezart));
  pnl_CountOpen->setText(QString::number(info.Nyitott));
  btn_OK->setEnabled(info.InditasEngedelyezett);
  gr_NYITOTT_BIZONYLATOK->horizontalHeader()->setVisible(info.Nyitott > 0);
  lb_INFO->setText(info.Info);
  pnl_MAX_ZARASDATUMA->setText(TPenztarZaras::DatumText(info.UtolsoZaras));
  pnl_MAX_ZARTBIZDATUM->setText(TPenztarZaras::DatumText(info.UtolsoLezartBizonylat));
  de_ZARAS_DATUM->setEnabled(info.DatumEngedelyezett);
  if (info.DatumEngedelyezett) {
    // The minimum goes in before the date, because QDateEdit holds a date within its limits. If
    // the previous desk left a minimum of 1 March and this one proposes 31 January, setting the
    // date first would turn it into 1 March.
    de_ZARAS_DATUM->setMinimumDate(info.MinDatum.AsDateTime().ToQDate());
    de_ZARAS_DATUM->setDate(info.Javaslat.AsDateTime().ToQDate());
  } else {
    de_ZARAS_DATUM->clearMinimumDate();
  }
  std::unique_ptr<zef::TzefDataSet> rows = Zaras.NyitottBizonylatok();
  for (rows->First(); !rows->Eof(); rows->Next()) {
    const int r = gr_NYITOTT_BIZONYLATOK->rowCount();
    gr_NYITOTT_BIZONYLATOK->insertRow(r);
    // The cells follow the order of the five header labels; a new column needs a change in both
    // places, in the column count and in the loop below.
    const QString cells[] = {
        TPenztarZaras::DatumText(rows->FieldByName(QStringLiteral("KELTE")).Value()),
        rows->FieldByName(QStringLiteral("IRANY")).AsString(), rows->FieldByName(QStringLiteral("UTOLAGOS")).AsString(),
        rows->FieldByName(QStringLiteral("OSSZEG")).AsCurrency().ToString(2, u',', QChar(0x00A0)),
        rows->FieldByName(QStringLiteral("DEVIZANEM")).AsString()};
    for (int c = 0; c < 5; ++c)
      gr_NYITOTT_BIZONYLATOK->setItem(r, c, new QTableWidgetItem(cells[c]));
  }
}

bool Tfrm_PENZTARZARAS::ZarasInditasa()
{
  // A closing that did not take place leaves the dialog and the list as they are.
  if (!Zaras.Zaras(Datum()))
    return false;
  Reload();
  // Accepts only when the reloaded list has run out; with one period left the dialog stays open
  // for the next closing.
  if (Zaras.FNyitottPenzterzaras_Arry.empty())
    accept();
  return true;
}

bool Tfrm_PENZTARZARAS::Execute()
{
  Tfrm_PENZTARZARAS d;
  // The constructor has already loaded the periods, so an empty list is noticed before the dialog
  // is shown.
  if (d.Zaras.FNyitottPenzterzaras_Arry.empty()) {
    zef::ShowMessageOK(QStringLiteral("Nincs nyított pénztáridőszak alatti pénztár, nem lehet pénztárzárást indítani!"),
                  zef::TzefDialogKind::dkInformation);
    return false;
  }
  // True only when the list ran out: a user who closes one desk and then leaves with another still
  // open gets false, although a closing was made.
  return d.exec() == QDialog::Accepted;
}
