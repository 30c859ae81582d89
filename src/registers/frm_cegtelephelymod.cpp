/*
 * Builds the dialog for one site of the firm, bound to ds_TELEPHELYEK. Its single field list holds
 * three addresses side by side, then the contacts and the official identifiers.
 */
#include "frm_cegtelephelymod.h"

#include "dm_ceg.h"
#include "registerwindowsetup.h"

Tfrm_CEGTELEPHELYMOD::Tfrm_CEGTELEPHELYMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_CEGTELEPHELYMOD"));
  setWindowTitle(QStringLiteral("Telephely adatainak megadása"));
  // dm is null when the module is not a Tdm_CEG; the form then gets a null source.
  auto *dm = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
  // The three addresses differ only by field prefix: TH_ is the site's own, LEV_ the mailing
  // address, and the fields without a prefix are the billing address. IRSZAM is therefore the
  // billing postcode, not the site's. Only the billing address has the kind of public place in a
  // field of its own, KOZTERJELLEG_ID.
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_TELEPHELYEK : nullptr,
                                {
       {"MEGNEVEZES", QStringLiteral("Megnevezés:"), 40},
       {"TH_IRSZAM", QStringLiteral("Telephely címe – irányítószám:"), 10},
       {"TH_HELYSEG", QStringLiteral("Telephely címe – helység:"), 50},
       {"TH_UTCA", QStringLiteral("Telephely címe – közterület:"), 50},
       {"TH_HAZSZAM", QStringLiteral("Telephely címe – házszám:"), 10},
       {"IRSZAM", QStringLiteral("Számlázási cím – irányítószám:"), 10},
       {"HELYSEG", QStringLiteral("Számlázási cím – helység:"), 50},
       {"UTCA", QStringLiteral("Számlázási cím – közterület:"), 50},
       {"KOZTERJELLEG_ID", QStringLiteral("Számlázási cím – közterület jellege:"), 0},
       {"HAZSZAM", QStringLiteral("Számlázási cím – házszám:"), 10},
       {"LEV_IRSZAM", QStringLiteral("Levelezési cím – irányítószám:"), 10},
       {"LEV_HELYSEG", QStringLiteral("Levelezési cím – helység:"), 50},
       {"LEV_UTCA", QStringLiteral("Levelezési cím – közterület:"), 50},
       {"LEV_HAZSZAM", QStringLiteral("Levelezési cím – házszám:"), 10},
       {"TELEFON", QStringLiteral("Telefon:"), 50},
       {"TELEFAX", QStringLiteral("Fax:"), 50},
       {"EMAIL", QStringLiteral("E-mail:"), 60},
       {"EMAIL2", QStringLiteral("E-mail 2:"), 60},
       {"WEB", QStringLiteral("Web:"), 80},
       {"TEAOR_SZAM", QStringLiteral("TEÁOR:"), 4},
       {"ADOFSZ_SZAM", QStringLiteral("Adó folyószámla azonosító:"), 9},
       {"IPA_SZAM", QStringLiteral("IPA szám:"), 10}});
}
