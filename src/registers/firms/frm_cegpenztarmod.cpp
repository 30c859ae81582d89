/*
 * Builds the editing panel for one cash desk: six editors set out as labelled rows over the
 * PENZTARAK source of the firm's data module. The constructor does all the work in sequence: it
 * finds the module, fills the two choice lists, binds the editors, lays out the rows and then
 * locks some of them. Without a Tdm_CEG the rows are still laid out, but the site list is empty
 * and the combos, date and check box stay unbound.
 */
#include "frm_cegpenztarmod.h"

#include "cegsubdialog.h"
#include "dm_ceg.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefdbedit.h"

Tfrm_CEGPENZTARMOD::Tfrm_CEGPENZTARMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_CEGPENZTARMOD"));
  setWindowTitle(QStringLiteral("Pénztár adatainak megadása"));
  auto *dm = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
  zef::TzefDataSource *src = dm ? dm->ds_PENZTARAK : nullptr;
  QWidget *panel = pnl_DBDIALOG;
  auto *site = new TRegisterDBComboBox(panel);
  site->SetItems(dm ? CegChoiceItems(dm->SiteChoices()) : TRegisterDBComboBox::TItems{}, false);
  // A long site address must not widen the dialog past its edge.
  site->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // Under this policy the combo's width hint comes from these 20 characters plus the icon, not
  // from the longest item.
  site->setMinimumContentsLength(20);
  auto *opening = new TRegisterDBDateEdit(panel);
  auto *currency = new TRegisterDBComboBox(panel);
  // The key column is the field bound below, while the currency code sets the order of the list.
  currency->SetItems(TRegisterDBComboBox::ItemsOfSQL(QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK order by DEVIZANEM")),
                     false);
  auto *strict = new TRegisterDBCheckBox(QStringLiteral("Szigorú számadású"), panel);
  zef::TzefDBEdit *code = RegisterTextEdit(panel, src, "PENZTARKOD", 2);
  zef::TzefDBEdit *name = RegisterTextEdit(panel, src, "MEGNEVEZES", 40);
  site->setObjectName(QStringLiteral("cb_TELEPHELY_ID"));
  opening->setObjectName(QStringLiteral("de_PENZTAR_NYITASA"));
  currency->setObjectName(QStringLiteral("cb_PENZNEM_ID"));
  strict->setObjectName(QStringLiteral("cb_SZIGORU_SZAMADASU"));
  if (src) {
    site->Bind(src, QStringLiteral("TELEPHELY_ID"));
    opening->Bind(src, QStringLiteral("PENZTAR_NYITASA"));
    currency->Bind(src, QStringLiteral("PENZNEM_ID"));
    strict->Bind(src, QStringLiteral("SZIGORU_SZAMADASU"));
  }
  SetupRegisterDialog(*this, {{QStringLiteral("Kód:"), code, QString()},
                              {QStringLiteral("Megnevezés:"), name, QString()},
                              {QStringLiteral("Központ/Telephely:"), site, QString()},
                              {QStringLiteral("Nyitás dátuma:"), opening, QString()},
                              {QStringLiteral("Pénznem:"), currency, QString()},
                              {QString(), strict, QString()}});
  // The lock below is tested once, during construction, and leaves code, name and currency as they
  // are.
  Editors = {code, name, site, opening, currency, strict};
  // A cash desk whose vouchers already name its site and dates keeps them.
  if (dm && dm->PenztarLocked())
    for (QWidget *w : {static_cast<QWidget *>(site), static_cast<QWidget *>(opening), static_cast<QWidget *>(strict)})
      w->setEnabled(false);
}
