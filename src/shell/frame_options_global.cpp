/*
 * Edits the firm's defaults: three switches and a bit mask of partner kinds. The constructor
 * creates the controls and pairs them with fields of the firm's working copy. LoadParameters then
 * fills the controls through those pairs and SaveParameters writes them back, so ticking a box
 * changes no configuration by itself.
 */
#include "frame_options_global.h"

#include "optionsworkcopies.h"

#include "common/firmconfig.h"

#include <QHBoxLayout>
#include <QLabel>

Tframe_OPTIONS_GLOBAL::Tframe_OPTIONS_GLOBAL(QWidget *AParent) : Tframe_OPTIONSBASE(AParent)
{
  // Looks the configuration up on each call, so the bindings hold no reference taken at
  // construction time.
  auto firm = []() -> TFirmConfig & { return Work().WorkFirmConfig(); };
  chk_TERMEKISSERVICE = AddCheck("chk_TERMEKISSERVICE", QStringLiteral("Új termék rögzítése szolgáltatásként"));
  BindCheck(chk_TERMEKISSERVICE, [firm]() -> bool & { return firm().NewProductIsService; });
  auto *row = new QWidget(this);
  auto *rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->addWidget(new QLabel(QStringLiteral("Új partner jellege:"), row));
  const char *kinds[4] = {"Vevő", "Szállító", "Fuvarozó", "Kivitelező"};
  // Box i stands for bit 1 << i, so the order of the texts above decides which bit is stored.
  for (int i = 0; i < 4; ++i) {
    cb_CUSTOMERTYPE[i] = new QCheckBox(QString::fromUtf8(kinds[i]), row);
    cb_CUSTOMERTYPE[i]->setObjectName(QStringLiteral("cb_CUSTOMERTYPE_%1").arg(1 << i));
    rowLayout->addWidget(cb_CUSTOMERTYPE[i]);
  }
  rowLayout->addStretch(1);
  PageLayout()->addWidget(row);
  Bind(
    [this, firm] {
      for (int i = 0; i < 4; ++i)
        cb_CUSTOMERTYPE[i]->setChecked(firm().NewCustomerType & (1 << i));
    },
    [this, firm] {
      // Rebuilt from 0, so an unchecked kind loses its bit: the first and third boxes give 1 | 4 =
      // 5, no box gives 0.
      int kind = 0;
      for (int i = 0; i < 4; ++i)
        if (cb_CUSTOMERTYPE[i]->isChecked())
          kind |= 1 << i;
      firm().NewCustomerType = kind;
    });
  chk_AutoDevizaRefresh =
    AddCheck("chk_AutoDevizaRefresh", QStringLiteral("Deviza árfolyamok letöltése program induláskor"));
  BindCheck(chk_AutoDevizaRefresh, [firm]() -> bool & { return firm().AutoDevizaRefresh; });
  chk_Customer_VATNumberExistCheck =
    AddCheck("chk_Customer_VATNumberExistCheck", QStringLiteral("Adószám ellenőrzése partner rögzítésekor"));
  BindCheck(chk_Customer_VATNumberExistCheck, [firm]() -> bool & { return firm().Customer_VATNumberExistCheck; });
  Finish();
}

void Tframe_OPTIONS_GLOBAL::LoadParameters()
{
  LoadBindings();
}

void Tframe_OPTIONS_GLOBAL::SaveParameters()
{
  SaveBindings();
}
