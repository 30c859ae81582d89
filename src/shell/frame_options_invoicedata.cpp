/*
 * Edits what an invoice shows and the default payment method. The settings come from two places:
 * the first four switches belong to the installation's invoice configuration, the rest of the page
 * to the firm's. The constructor binds the controls to these working copies, and loading and
 * saving only run the bindings. The payment method has its own pair of functions because its list
 * is filled at load time and may lack the stored key.
 */
#include "frame_options_invoicedata.h"

#include "optionslookups.h"
#include "optionsworkcopies.h"

#include "common/firmconfig.h"
#include "common/globalconfig.h"

#include <QFormLayout>
#include <QLabel>

Tframe_OPTIONS_INVOICEDATA::Tframe_OPTIONS_INVOICEDATA(QWidget *AParent) : Tframe_OPTIONSBASE(AParent)
{
  // Two accessors, one per configuration. Picking the wrong one for a new switch would change
  // whether it applies to the installation or to one firm.
  auto inv = []() -> TGlobalInvoiceConfig & { return *Work().WorkGlobalConfig().InvoiceConfig; };
  auto firm = []() -> TFirmConfig & { return Work().WorkFirmConfig(); };
  chk_ShowTermekCikkszam =
    AddCheck("chk_ShowTermekCikkszam", QStringLiteral("Termék esetén cikkszám megjelenítése (árajánlatnál is)"));
  BindCheck(chk_ShowTermekCikkszam, [inv]() -> bool & { return inv().ShowTermekCikkszam; });
  chk_SHOWSZOLGCIKKSZAM = AddCheck("chk_SHOWSZOLGCIKKSZAM",
                                   QStringLiteral("Szolgáltatás esetén cikkszám megjelenítése (árajánlatnál is)"));
  BindCheck(chk_SHOWSZOLGCIKKSZAM, [inv]() -> bool & { return inv().ShowSzolgCikkszam; });
  chk_SHOWEAN = AddCheck("chk_SHOWEAN", QStringLiteral("EAN vonalkód meglenítése a számlán"));
  BindCheck(chk_SHOWEAN, [inv]() -> bool & { return inv().ShowEanCode; });
  chk_SHOWLINENUMBER = AddCheck("chk_SHOWLINENUMBER", QStringLiteral("Sorszámozás megjelenítése a számlán"));
  BindCheck(chk_SHOWLINENUMBER, [inv]() -> bool & { return inv().ShowLineNumber; });
  chk_SHOWUSER = AddCheck("chk_SHOWUSER", QStringLiteral("Kiállító és Átvevő feltüntetése a számlán"));
  BindCheck(chk_SHOWUSER, [firm]() -> bool & { return firm().ShowUser; });
  chk_SHOWDISCOUNT = AddCheck("chk_SHOWDISCOUNT", QStringLiteral("A számlán lévő kedvezmények megjelenítése"));
  BindCheck(chk_SHOWDISCOUNT, [firm]() -> bool & { return firm().ShowDiscount; });
  // Adds an indented, wrapping explanation at the end of the page layout. Its place depends on the
  // order of the calls, so each note has to come right after the switch it explains.
  auto note = [this](const QString &AText) {
    auto *l = new QLabel(AText, this);
    l->setWordWrap(true);
    l->setContentsMargins(22, 0, 0, 4);
    PageLayout()->addWidget(l);
  };
  note(QStringLiteral("A tétel eredeti egységára, kedvezménye és kedvezményes egységára is  feltüntetésre kerül a "
                      "számlán."));
  chk_SHOWMEGRENDELES =
    AddCheck("chk_SHOWMEGRENDELES", QStringLiteral("A megrendelés száma feltüntetésre kerül a számlán."));
  BindCheck(chk_SHOWMEGRENDELES, [firm]() -> bool & { return firm().ShowMegrendeles; });
  chk_USEIBAN = AddCheck("chk_USEIBAN",
                         QStringLiteral("IBAN formátum használata belföldi számlán, amennyiben ki van töltve"));
  BindCheck(chk_USEIBAN, [firm]() -> bool & { return firm().UseIBANWhenExists; });
  chk_FIZHATWORKDAY =
    AddCheck("chk_FIZHATWORKDAY", QStringLiteral("Fizetési határidő ne essen hétvégre vagy nemzeti ünnepre."));
  BindCheck(chk_FIZHATWORKDAY, [firm]() -> bool & { return firm().FizhatWorkDay; });
  chk_SHOWVATSUMMARY = AddCheck("chk_SHOWVATSUMMARY", QStringLiteral("Az ÁFA bontás minden számlára felkerüljön"));
  BindCheck(chk_SHOWVATSUMMARY, [firm]() -> bool & { return firm().ShowVatSummaryOnAllInvoice; });
  note(QStringLiteral("EU és Export számla esetén is felkerül az ÁFA bontás a számlára"));
  QFormLayout *form = AddForm();
  // Starts empty, since the entries are read on each load.
  lcb_DEFFIZMOD = AddCombo(form, "lcb_DEFFIZMOD", QStringLiteral("Alapértelmezett fizetési mód:"), {});
  // The stored key is passed along with the combo so that filling can select it. On saving, an
  // index of -1 means nothing is selected, and writing then would replace a valid key merely
  // because the list could not be read.
  Bind([this, firm] { TOptionsLookups::FillPaymentMethods(lcb_DEFFIZMOD, firm().FDefaultFIZMOD_ID); },
       [this, firm] {
         // A key the list does not hold (no connection) stays as stored.
         if (lcb_DEFFIZMOD->currentIndex() >= 0)
           firm().FDefaultFIZMOD_ID = TOptionsLookups::SelectedPaymentMethod(lcb_DEFFIZMOD);
       });
  Finish();
}

void Tframe_OPTIONS_INVOICEDATA::LoadParameters()
{
  LoadBindings();
}

void Tframe_OPTIONS_INVOICEDATA::SaveParameters()
{
  SaveBindings();
}
