/*
 * Builds three edit dialogs, each over one detail data source of the employees data module. The
 * constructors follow the same path: find the module through DBProperties, create the editors for
 * the detail's fields, and register the detail's dataset with the dialog. Without a module the
 * constructors pass on no data source and register no dataset.
 */
#include "frm_szemelydetailmod.h"

#include "dm_szemelyek.h"
#include "registers/firms/frame_bankszamla.h"
#include "registers/registerdbcontrols.h"
#include "registers/registerwindowsetup.h"

#include <QBoxLayout>
#include <QFormLayout>

#include "zef/database/zeffiredacquery.h"

namespace {

// Gives null when the dialog has no data module or one of another class, so each constructor tests
// the result before using it.
Tdm_SZEMELYEK *DataModuleOf(Tfrm_BASEDBDIALOG &ADialog)
{
  return qobject_cast<Tdm_SZEMELYEK *>(ADialog.DBProperties()->DataModule());
}

} // namespace

Tfrm_SZEMELYBANKSZAMLAMOD::Tfrm_SZEMELYBANKSZAMLAMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_SZEMELYBANKSZAMLAMOD"));
  setWindowTitle(QStringLiteral("Bankszámla adatainak megadása"));
  Tdm_SZEMELYEK *dm = DataModuleOf(*this);
  zef::TzefDataSource *src = dm ? dm->ds_BANKSZAMLAK : nullptr;
  // A widget takes only one layout, so an existing vertical layout is reused and a new one is made
  // only when there is none of that kind.
  auto *v = qobject_cast<QVBoxLayout *>(pnl_DBDIALOG->layout());
  if (!v)
    v = new QVBoxLayout(pnl_DBDIALOG);
  // The account editors the partner and firm dialogs use, without the currency.
  auto *frame = new Tframe_BANKSZAMLA(pnl_DBDIALOG);
  if (src)
    frame->Bind(src, nullptr);
  v->addWidget(frame);
  auto *dates = new QFormLayout;
  // The field name serves twice: it binds the editor to the column of the bank account query and
  // forms the object name, as in "de_KEZDETE". Changing it affects both.
  for (const auto &[field, label] : {std::pair{"KEZDETE", "Kezdete:"}, std::pair{"VEGE", "Vége:"}}) {
    auto *d = new TRegisterDBDateEdit(pnl_DBDIALOG);
    d->setObjectName(QStringLiteral("de_") + QString::fromLatin1(field));
    if (src)
      d->Bind(src, QString::fromLatin1(field));
    dates->addRow(QString::fromUtf8(label), d);
  }
  v->addLayout(dates);
  if (dm)
    DBProperties()->AddDataSet(dm->uds_BANKSZAMLAK());
}

Tfrm_NYELVISMERETMOD::Tfrm_NYELVISMERETMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_NYELVISMERETMOD"));
  setWindowTitle(QStringLiteral("Nyelvvizsga adatainak megadása"));
  Tdm_SZEMELYEK *dm = DataModuleOf(*this);
  // The two combos store an id and show MEGNEVEZES. Only the degree gets the closing true, as it
  // may stay empty; the detail query's left join still lists such an exam.
  SetupRegisterForm(*this, dm ? dm->ds_NYELVVIZSGAK : nullptr,
                    {FormEdit("VIZSGADATUM", QStringLiteral("Vizsga dátuma:")),
                     FormComboSQL("NYELV_ID", QStringLiteral("Nyelv:"),
                                  QStringLiteral("select NYELV_ID, MEGNEVEZES from NYELVEK order by MEGNEVEZES")),
                     FormComboSQL("NYELVFOKOZAT_ID", QStringLiteral("Nyelvfokozat:"),
                                  QStringLiteral("select NYELVFOKOZAT_ID, MEGNEVEZES from NYELVFOKOZATOK order by MEGNEVEZES"), true),
                     FormEdit("BIZONYITVANYSZAM", QStringLiteral("Bizonyítvány száma:"), 40)});
  if (dm)
    DBProperties()->AddDataSet(dm->uds_NYELVVIZSGAK());
}

Tfrm_OKTATASMOD::Tfrm_OKTATASMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_OKTATASMOD"));
  setWindowTitle(QStringLiteral("Végzettség adatainak megadása"));
  Tdm_SZEMELYEK *dm = DataModuleOf(*this);
  // TIPUS is stored as 1, 2 or 3 and shown as text. The three id combos carry the same closing
  // true, in line with the left joins of the detail query. SZAKKEPESITES_ID takes its values from
  // OKJKEPESITES_ID, the key that query joins it to.
  SetupRegisterForm(*this, dm ? dm->ds_OKTATAS : nullptr,
                    {FormCombo("TIPUS", QStringLiteral("Típus:"),
                               {{zef::Variant(int16_t(1)), QStringLiteral("Iskolai végzettség")},
                                {zef::Variant(int16_t(2)), QStringLiteral("Szakképesítés")},
                                {zef::Variant(int16_t(3)), QStringLiteral("Egyéb képzés")}}),
                     FormEdit("ISKOLA", QStringLiteral("Iskola:"), 60), FormEdit("KEZDETE", QStringLiteral("Kezdete:")),
                     FormEdit("VEGE", QStringLiteral("Vége:")),
                     FormEdit("BIZONYITVANYSZAMA", QStringLiteral("Bizonyítvány száma:"), 40),
                     FormEdit("BIZDATUM", QStringLiteral("Bizonyítvány dátuma:")),
                     FormComboSQL("ISKVEGZETTSEG_ID", QStringLiteral("Végzettség:"),
                                  QStringLiteral("select ISKVEGZETTSEG_ID, MEGNEVEZES from ISKVEGZETTSEGEK order by MEGNEVEZES"), true),
                     FormComboSQL("TAGOZAT_ID", QStringLiteral("Tagozat:"),
                                  QStringLiteral("select TAGOZAT_ID, MEGNEVEZES from TAGOZATOK order by MEGNEVEZES"), true),
                     FormComboSQL("SZAKKEPESITES_ID", QStringLiteral("Szakképesítés:"),
                                  QStringLiteral("select OKJKEPESITES_ID, MEGNEVEZES from OKJKEPESITESEK order by MEGNEVEZES"), true)});
  if (dm)
    DBProperties()->AddDataSet(dm->uds_OKTATAS());
}
