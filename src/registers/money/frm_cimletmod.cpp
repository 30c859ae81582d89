/*
 * Builds the edit dialog of one denomination: its currency, face value and kind. The three
 * controls are tied to the data source of Tdm_CIMLET and then laid out by SetupRegisterDialog in
 * the order given there.
 */
#include "frm_cimletmod.h"

#include "dm_cimlet.h"
#include "registers/registerdbcontrols.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefcurrencyedit.h"
#include "zef/ui/zeflookupcombobox.h"

Tfrm_CIMLETMOD::Tfrm_CIMLETMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_CIMLETMOD"));
  setWindowTitle(QStringLiteral("Címlet adatainak megadása"));
  auto *dm = qobject_cast<Tdm_CIMLET *>(DBProperties()->DataModule());
  // Null without the right data module; the controls are then made but not bound. In the lookup's
  // query below, decode gives 0 for currency id 1 and 1 for the rest, so id 1 heads the list and
  // the others follow by code.
  zef::TzefDataSource *src = dm ? dm->ds_CIMLET : nullptr;
  // The lookup shows only codes, so its text is always the code of the chosen currency.
  lcb_PENZNEM_ID = RegisterLookup(pnl_DBDIALOG, src, "PENZNEM_ID", dm ? dm->uds_CIMLET()->Controller() : nullptr,
                                  QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK "
                                                 "order by decode(PENZNEM_ID, 1, 0, 1), DEVIZANEM"),
                                  QStringLiteral("DEVIZANEM"));
  ce_ERTEK = new zef::TzefDBCurrencyEdit(pnl_DBDIALOG);
  ce_ERTEK->setObjectName(QStringLiteral("ce_ERTEK"));
  // Face values are whole numbers.
  ce_ERTEK->Properties()->SetFormats(0, QStringLiteral("0"), QStringLiteral("0,"));
  ce_ERTEK->setAlignment(Qt::AlignRight);
  // The position of an item is the value stored in TIPUS, so the order of these two must not
  // change and a new kind can only go at the end.
  cb_TIPUS = new TRegisterDBComboBox({QStringLiteral("Bankjegy"), QStringLiteral("Érme")}, pnl_DBDIALOG);
  cb_TIPUS->setObjectName(QStringLiteral("cb_TIPUS"));
  if (src) {
    ce_ERTEK->Bind(src, QStringLiteral("ERTEK"));
    cb_TIPUS->Bind(src, QStringLiteral("TIPUS"));
  }
  SetupRegisterDialog(*this, {{QStringLiteral("Deviza:"), lcb_PENZNEM_ID, QStringLiteral("A címlet pénzneme")},
                              {QStringLiteral("Érték:"), ce_ERTEK, QStringLiteral("A címlet névértéke")},
                              {QStringLiteral("Típus:"), cb_TIPUS, QStringLiteral("Bankjegy vagy érme")}});
}
