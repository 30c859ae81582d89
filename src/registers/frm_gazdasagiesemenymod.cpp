/*
 * Builds the dialog for the header of one economic event. The choices for account nature and VAT
 * type come from code lists, those for the journal type from a query. SetupRegisterForm returns
 * the widgets as one vector, which is then shared out to typed members.
 */
#include "frm_gazdasagiesemenymod.h"

#include "afatipus.h"
#include "dm_gazdasagiesemeny.h"
#include "fszjelleg.h"

#include "zef/ui/zefdbedit.h"

Tfrm_GAZDASAGIESEMENYMOD::Tfrm_GAZDASAGIESEMENYMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_GAZDASAGIESEMENYMOD"));
  setWindowTitle(QStringLiteral("Gazdasági esemény adatainak megadása"));
  auto *dm = qobject_cast<Tdm_GAZDASAGIESEMENY *>(DBProperties()->DataModule());
  TRegisterDBComboBox::TItems jellegek, afatipusok;
  std::vector<TFszJelleg::TItem> j;
  TFszJelleg::LoadItems(j);
  // LoadItems gives text before code, while the combo box wants the stored value first, so each
  // pair is turned round.
  for (const auto &[text, code] : j)
    jellegek.emplace_back(zef::Variant(code), text);
  std::vector<TAFATipus::TItem> a;
  TAFATipus::LoadItems(a);
  for (const auto &[text, code] : a)
    afatipusok.emplace_back(zef::Variant(code), text);
  const std::vector<QWidget *> w = SetupRegisterForm(
      *this, dm ? dm->ds_GAZDESEM : nullptr,
      {FormEdit("MEGNEVEZES", QStringLiteral("Megnevezés:"), 60),
       FormComboSQL("NAPLOTIPUS_ID", QStringLiteral("Napló típus:"),
                    QStringLiteral("select NAPLOTIPUS_ID, MEGNEVEZES from NAPLOTIPUSOK order by NAPLOTIPUS_ID")),
       FormCombo("FSZJELLEG", QStringLiteral("Főkönyvi jelleg:"), jellegek),
       FormCombo("AFATIPUS", QStringLiteral("ÁFA típus:"), afatipusok, true),
       FormCheck("PERCENTMODE", QStringLiteral("Százalékos értékek")), FormEdit("LEIRAS", QStringLiteral("Leírás:"))},
      480);
  // The indexes follow the order of the field list above: 0 is the name, 1 to 3 the combo boxes, 4
  // the check box, 5 the description. static_cast checks nothing at run time, so a field inserted
  // or moved there needs these numbers changed too.
  Editors = {static_cast<zef::TzefDBEdit *>(w[0]), static_cast<zef::TzefDBEdit *>(w[5])};
  cb_NAPLOTIPUS = static_cast<TRegisterDBComboBox *>(w[1]);
  cb_FSZJELLEG = static_cast<TRegisterDBComboBox *>(w[2]);
  cb_AFATIPUS = static_cast<TRegisterDBComboBox *>(w[3]);
  chk_PERCENTMODE = static_cast<TRegisterDBCheckBox *>(w[4]);
}
