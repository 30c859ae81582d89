/*
 * Edits one investment row of an asset, adding a date, a supplier and a document number to the
 * controls of Tfrm_BefeszkErtekMod. The constructor lays out the inherited and own controls
 * together and loads them from the working row FRow. Later date changes go back into FRow and run
 * the rate rule, while ReadOwn copies the added fields into the row it is given.
 */
#include "frm_beruhazasmod.h"

#include "befeszkwidgets.h"


#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

using zef::Variant;

Tfrm_BeruhazasMod::Tfrm_BeruhazasMod(Tdm_BefeszkEszkoz *ADM, int AMode, int AIndex, QWidget *AOwner)
    : Tfrm_BefeszkErtekMod(ADM, &ADM->Beruhazasok, AMode, AIndex, AOwner)
{
  setObjectName(QStringLiteral("frm_BeruhazasMod"));
  setWindowTitle(QStringLiteral("Beruházások"));
  // A negative index means a new row, which the data module prepares before any control reads
  // FRow.
  if (FIndex < 0)
    ADM->NewBeruhazas(FRow);
  de_Datum = new QDateEdit(this);
  de_Datum->setObjectName(QStringLiteral("de_Datum"));
  de_Datum->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  de_Datum->setCalendarPopup(true);
  lcb_Szallito = new QComboBox(this);
  lcb_Szallito->setObjectName(QStringLiteral("lcb_Szallito"));
  // Suppliers: partners not deleted with partner-type bit 2, and the current one.
  BefeszkFillCombo(lcb_Szallito, ADM->Controller(), ADM->tr_Local(),
                   QStringLiteral("select PARTNER_ID, NEV from PARTNEREK where CEG_ID = :CEG_ID and "
                                  "((TOROLT = 0 and bin_and(coalesce(PARTNERTIPUS_ID, 0), 2) = 2) or PARTNER_ID = :ID) "
                                  "order by NEV"),
                   {QStringLiteral("CEG_ID"), QStringLiteral("ID")}, {Variant(ADM->Eszkoz.CegID), Variant(FRow.SzallitoID)},
                   true);
  cb_Bizonylatszam = new QComboBox(this);
  cb_Bizonylatszam->setObjectName(QStringLiteral("cb_Bizonylatszam"));
  cb_Bizonylatszam->setEditable(true);
  cb_Bizonylatszam->lineEdit()->setMaxLength(30);
  BefeszkFillBizonylatszamok(cb_Bizonylatszam, ADM->Controller(), ADM->tr_Local(), ADM->Eszkoz.CegID);
  Form()->addRow(QStringLiteral("Megnevezés: "), edt_Megnevezes);
  Form()->addRow(QStringLiteral("Dátum: "), de_Datum);
  Form()->addRow(QStringLiteral("Szállító: "), lcb_Szallito);
  Form()->addRow(QStringLiteral("Bizonylatszám: "), cb_Bizonylatszam);
  Form()->addRow(QStringLiteral("Megjegyzés: "), mem_Megjegyzes);
  FinishLayout();

  edt_Megnevezes->setText(FRow.Megnevezes);
  de_Datum->setDate(FRow.Datum.isValid() ? FRow.Datum : QDate::currentDate());
  BefeszkSetComboValue(lcb_Szallito, FRow.SzallitoID);
  cb_Bizonylatszam->setEditText(FRow.Bizonylatszam);
  mem_Megjegyzes->setPlainText(FRow.Megjegyzes);
  // Signals are held back so that loading the stored currency is not taken for a change made by
  // the user.
  lcb_Penznem->blockSignals(true);
  BefeszkSetComboValue(lcb_Penznem, FRow.PenznemID);
  lcb_Penznem->blockSignals(false);
  BefeszkSetComboValue(lcb_BasePenznem, FRow.BasePenznemID);
  CurrencyRule(true, true);
  ShowRow();
  // Connected only after loading, so setting the stored date does not run the rate rule. FRow gets
  // the new date first because RateRule works on FRow, and ShowRow then displays the outcome.
  connect(de_Datum, &QDateEdit::dateChanged, this, [this](const QDate &ADate) {
    FRow.Datum = ADate;
    RateRule();
    ShowRow();
  });
}

void Tfrm_BeruhazasMod::RateRule()
{
  FDMBefeszkoz->BeruhazasPenznemVagyDatumChanged(FRow);
}

// Takes over only the fields this dialog adds; it has no check of its own, so it never refuses.
bool Tfrm_BeruhazasMod::ReadOwn(TBefeszkErtekSor &ARow)
{
  ARow.Datum = de_Datum->date();
  ARow.SzallitoID = BefeszkComboValue(lcb_Szallito);
  ARow.Bizonylatszam = cb_Bizonylatszam->currentText().trimmed();
  return true;
}
