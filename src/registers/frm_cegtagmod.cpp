/*
 * Builds the dialog for one member of the firm, working on ds_CEGTAGOK. The same form serves
 * persons and companies: it offers both a personal tax identifier and a company registration
 * number, and the address labels read as home or registered seat.
 */
#include "frm_cegtagmod.h"

#include "dm_ceg.h"
#include "registerwindowsetup.h"

Tfrm_CEGTAGMOD::Tfrm_CEGTAGMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_CEGTAGMOD"));
  setWindowTitle(QStringLiteral("Tagok adatainak megadása"));
  // The test on dm below is needed because this cast gives null for any other module class.
  auto *dm = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_CEGTAGOK : nullptr,
                                {
       {"MEGNEVEZES", QStringLiteral("Név:"), 40},
       {"ADOSZAM", QStringLiteral("Adószám:"), 13},
       {"ADOAZONOSITO", QStringLiteral("Adóazonosító jel:"), 10},
       {"CEGJEGYZEKSZAM", QStringLiteral("Cégjegyzékszám:"), 12},
       {"TULAJDONI_HANYAD", QStringLiteral("Tulajdoni hányad (%):"), 0},
       {"IRSZAM", QStringLiteral("Lakóhely/Székhely – irányítószám:"), 10},
       {"HELYSEG", QStringLiteral("Lakóhely/Székhely – helység:"), 50},
       {"UTCA", QStringLiteral("Lakóhely/Székhely – közterület:"), 50},
       {"HAZSZAM", QStringLiteral("Lakóhely/Székhely – házszám:"), 10}});
}
