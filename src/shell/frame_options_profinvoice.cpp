/*
 * Edits the pro-forma printer of the installation and the user's override. It has no bindings:
 * LoadParameters and SaveParameters move the values between the controls and the working copies
 * directly.
 */
#include "frame_options_profinvoice.h"

#include "optionsprinterbox.h"
#include "optionsworkcopies.h"

#include "common/appconfig.h"
#include "common/globalconfig.h"

#include <QFormLayout>
#include <QGroupBox>

Tframe_OPTIONS_PROFINVOICE::Tframe_OPTIONS_PROFINVOICE(QWidget *AParent) : Tframe_OPTIONSBASE(AParent)
{
  // These object names are also used on the invoice page, so a lookup by name has to start from
  // the page wanted.
  QGroupBox *firm = AddGroup(QStringLiteral("gb_FIRMINV"), QStringLiteral("Nyomtatási beállítások"));
  FirmPrinter = new TOptionsPrinterBox(AddForm(firm), QStringLiteral("FIRMINV"), 100, firm);
  QGroupBox *user = AddGroup(QStringLiteral("gb_USERINV"), QStringLiteral("Felhasználói felülbírálat"));
  chk_USERINV_OVERRIDE =
    AddCheck("chk_USERINV_OVERRIDE", QStringLiteral("Felhasználói felülbírálat engedélyezése"), user);
  UserPrinter = new TOptionsPrinterBox(AddForm(user), QStringLiteral("USERINV"), 100, user);
  Finish();
}

void Tframe_OPTIONS_PROFINVOICE::LoadParameters()
{
  FirmPrinter->Load(*Work().WorkGlobalConfig().InvoiceConfig->InvoicePrinterConfig->ProInvoicePrinter);
  // The same user record holds the invoice printer's settings too; this page touches only the
  // ProInvoice members.
  const TUserInvoicePrinterConfig &user = *Work().WorkAppConfig().InvoicePrinterConfig;
  chk_USERINV_OVERRIDE->setChecked(user.ProInvoicePrinterOverride);
  UserPrinter->Load(*user.ProInvoicePrinter);
}

void Tframe_OPTIONS_PROFINVOICE::SaveParameters()
{
  FirmPrinter->Save(*Work().WorkGlobalConfig().InvoiceConfig->InvoicePrinterConfig->ProInvoicePrinter);
  TUserInvoicePrinterConfig &user = *Work().WorkAppConfig().InvoicePrinterConfig;
  // The switch and the printer are stored separately, so turning the override off does not lose
  // the user's printer.
  user.ProInvoicePrinterOverride = chk_USERINV_OVERRIDE->isChecked();
  // The user's values are kept whether the override is on or not.
  UserPrinter->Save(*user.ProInvoicePrinter);
}
