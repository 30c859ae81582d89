/*
 * Edits one accessory row of an asset. The constructor adds editors for quantity, unit and
 * identifier to the base dialog's form and fills all editors from FRow, which a new row has filled
 * in by the data module first. ReadOwn takes the added fields back into a row, and RateRule passes
 * the currency rule on to the data module.
 */
#include "frm_tartozekmod.h"

#include "befeszkwidgets.h"

#include "zef/common/zefexception.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

Tfrm_TartozekMod::Tfrm_TartozekMod(Tdm_BefeszkEszkoz *ADM, int AMode, int AIndex, QWidget *AOwner)
    : Tfrm_BefeszkErtekMod(ADM, &ADM->Tartozekok, AMode, AIndex, AOwner)
{
  setObjectName(QStringLiteral("frm_TartozekMod"));
  setWindowTitle(QStringLiteral("Tartozékok"));
  // A negative index means a new accessory. NewTartozek has to run before the editors are filled,
  // because they take their first values from FRow.
  if (FIndex < 0)
    ADM->NewTartozek(FRow);
  edt_Mennyiseg = new QLineEdit(this);
  edt_Mennyiseg->setObjectName(QStringLiteral("edt_Mennyiseg"));
  edt_Mennyiseg->setAlignment(Qt::AlignRight);
  lcb_Meegyseg = new QComboBox(this);
  lcb_Meegyseg->setObjectName(QStringLiteral("lcb_Meegyseg"));
  BefeszkFillCombo(lcb_Meegyseg, ADM->Controller(), ADM->tr_Local(),
                   QStringLiteral("select MEEGYSEG_ID, MEGNEVEZES from MEEGYSEGEK order by MEGNEVEZES"), {}, {}, false);
  edt_Azonosito = new QLineEdit(this);
  edt_Azonosito->setObjectName(QStringLiteral("edt_Azonosito"));
  edt_Azonosito->setMaxLength(40);
  Form()->addRow(QStringLiteral("Mennyiség:"), edt_Mennyiseg);
  Form()->addRow(QStringLiteral("Menny. egység:"), lcb_Meegyseg);
  Form()->addRow(QStringLiteral("Megnevezés: "), edt_Megnevezes);
  Form()->addRow(QStringLiteral("Azonosító:"), edt_Azonosito);
  Form()->addRow(QStringLiteral("Megjegyzés: "), mem_Megjegyzes);
  FinishLayout();

  edt_Mennyiseg->setText(BefeszkQuantityText(FRow.Mennyiseg));
  BefeszkSetComboValue(lcb_Meegyseg, FRow.MeegysegID);
  edt_Megnevezes->setText(FRow.Megnevezes);
  edt_Azonosito->setText(FRow.Azonosito);
  mem_Megjegyzes->setPlainText(FRow.Megjegyzes);
  // The stored currency is put in with signals off, so that loading it is not taken for a new
  // choice.
  lcb_Penznem->blockSignals(true);
  BefeszkSetComboValue(lcb_Penznem, FRow.PenznemID);
  lcb_Penznem->blockSignals(false);
  BefeszkSetComboValue(lcb_BasePenznem, FRow.BasePenznemID);
  // The value keeps four decimals until a currency is chosen.
  FErtekTizedes = 4;
  CurrencyRule(false, true);
  ShowRow();
}

void Tfrm_TartozekMod::RateRule()
{
  FDMBefeszkoz->TartozekPenznemChanged(FRow);
}

bool Tfrm_TartozekMod::ReadOwn(TBefeszkErtekSor &ARow)
{
  // Text that cannot be parsed, zero and negative amounts all raise here, before ARow is touched.
  const auto menny = BefeszkParseMoney(edt_Mennyiseg->text());
  if (!menny || *menny <= 0)
    ZEF_RAISE(EORVENAException, QStringLiteral("A mennyiség megadása kötelező"));
  ARow.Mennyiseg = *menny;
  ARow.MeegysegID = BefeszkComboValue(lcb_Meegyseg);
  ARow.Azonosito = edt_Azonosito->text().trimmed();
  return true;
}
