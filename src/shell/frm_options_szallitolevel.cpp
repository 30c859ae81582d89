/*
 * Settings page for delivery notes, moving values between its controls and the working copies of
 * three configurations. The display options and the default payment method go through bindings to
 * the firm configuration. The printer, line number and language settings of the installation, and
 * the user's override, are copied by hand in LoadParameters and SaveParameters. A control added to
 * the unbound part therefore needs a line in both methods.
 */
#include "frm_options_szallitolevel.h"

#include "optionslookups.h"
#include "optionsprinterbox.h"
#include "optionsworkcopies.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "common/globalconfig.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>

// Turns a stored language into a box position: 1, 2 and 3 give 0, 1 and 2, while anything else,
// such as 0 or 7, gives -1, which leaves the box without a choice.
int Tfrm_OPTIONS_SZALLITOLEVEL::LanguageIndex(int ALanguage)
{
  return ALanguage >= 1 && ALanguage <= 3 ? ALanguage - 1 : -1;
}

// The reverse of LanguageIndex: position 2 gives 3, while -1 (no choice) and positions from 3 up
// give 0.
int Tfrm_OPTIONS_SZALLITOLEVEL::LanguageOf(int AIndex)
{
  return AIndex + 1 >= 1 && AIndex + 1 <= 3 ? AIndex + 1 : 0;
}

Tfrm_OPTIONS_SZALLITOLEVEL::Tfrm_OPTIONS_SZALLITOLEVEL(QWidget *AParent) : Tframe_OPTIONSBASE(AParent)
{
  // Fetches the firm's working copy anew at each use, so the bindings hold no reference taken
  // while the page was being constructed.
  auto firm = []() -> TFirmConfig & { return Work().WorkFirmConfig(); };
  chk_DLY_SHOWPRICE = AddCheck("chk_DLY_SHOWPRICE", QStringLiteral("Szállítólevélen összegek megjelenítése"));
  BindCheck(chk_DLY_SHOWPRICE, [firm]() -> bool & { return firm().FinancialDocConfig->DeliveryShowPrice; });
  chk_SHOWKEDVEZMENY = AddCheck("chk_SHOWKEDVEZMENY", QStringLiteral("Szállítólevélen kedvezmények megjelenítése"));
  BindCheck(chk_SHOWKEDVEZMENY, [firm]() -> bool & { return firm().ShowKedvezmeny; });
  chk_SHOWWEIGHT =
    AddCheck("chk_SHOWWEIGHT", QStringLiteral("Szállítólevélen tételek súlyösszesítés megjelenítése"));
  BindCheck(chk_SHOWWEIGHT, [firm]() -> bool & { return firm().ShowWeight; });
  chk_SHOWUSERKESZLET =
    AddCheck("chk_SHOWUSERKESZLET", QStringLiteral("Kiállító és Átvevő feltüntetése a szállítólevélen"));
  BindCheck(chk_SHOWUSERKESZLET, [firm]() -> bool & { return firm().ShowUserKeszlet; });
  QFormLayout *pay = AddForm();
  lcb_DEFFIZMOD = AddCombo(pay, "lcb_DEFFIZMOD", QStringLiteral("Alapértelmezett fizetési mód:"), {});
  // Bound with a pair of functions instead of BindCheck: the first fills the list around the
  // stored payment method, the second reads the choice back.
  Bind([this, firm] { TOptionsLookups::FillPaymentMethods(lcb_DEFFIZMOD, firm().FDefaultSzallevFIZMOD_ID); },
       [this, firm] {
         // With nothing chosen the stored payment method is left as it was, not overwritten with
         // an empty one.
         if (lcb_DEFFIZMOD->currentIndex() >= 0)
           firm().FDefaultSzallevFIZMOD_ID = TOptionsLookups::SelectedPaymentMethod(lcb_DEFFIZMOD);
       });

  QGroupBox *install = AddGroup(QStringLiteral("gb_FIRMDLY"), QStringLiteral("Nyomtatási beállítások"));
  chk_FIRMDLY_AUTOPRINT = AddCheck("chk_FIRMDLY_AUTOPRINT", QStringLiteral("Szállítólevél nyomtatása lezáráskor"), install);
  QFormLayout *installForm = AddForm(install);
  FirmPrinter = new TOptionsPrinterBox(installForm, QStringLiteral("FIRMDLY"), 100, install);
  chk_ShowLineNumber =
    AddCheck("chk_ShowLineNumber", QStringLiteral("Sorszámozás megjelenítése a szállítólevélen"), install);
  QFormLayout *languages = AddForm(install);
  cb_NYELV1 = AddCombo(languages, "cb_NYELV1", QStringLiteral("Elsődleges nyelv:"), {});
  cb_NYELV2 = AddCombo(languages, "cb_NYELV2", QStringLiteral("Másodlagos nyelv:"), {});
  // Routes the box's key presses through eventFilter below; only the second language can be
  // cleared this way.
  cb_NYELV2->installEventFilter(this);

  QGroupBox *user = AddGroup(QStringLiteral("gb_USERDLY"), QStringLiteral("Felhasználói felülbírálat"));
  chk_USERDLY_OVERRIDE = AddCheck("chk_USERDLY_OVERRIDE", QStringLiteral("Felhasználói felülbírálat engedélyezése"), user);
  chk_USERDLY_AUTOPRINT = AddCheck("chk_USERDLY_AUTOPRINT", QStringLiteral("Szállítólevél nyomtatása lezáráskor"), user);
  UserPrinter = new TOptionsPrinterBox(AddForm(user), QStringLiteral("USERDLY"), 100, user);
  Finish();
}

bool Tfrm_OPTIONS_SZALLITOLEVEL::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // The Delete key clears the second language.
  if (AWatched == cb_NYELV2 && AEvent->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Delete) {
    // Position -1 is saved as 0 by LanguageOf, and 0 loads as -1 again, so a cleared language
    // stays cleared.
    cb_NYELV2->setCurrentIndex(-1);
    // True ends the handling here, so the box itself does not see the key.
    return true;
  }
  return Tframe_OPTIONSBASE::eventFilter(AWatched, AEvent);
}

void Tfrm_OPTIONS_SZALLITOLEVEL::LoadParameters()
{
  LoadBindings();
  const TDeliveryPrinterConfig &install = *Work().WorkGlobalConfig().DeliveryPrinterConfig;
  chk_FIRMDLY_AUTOPRINT->setChecked(install.DeliveryAutoPrint);
  FirmPrinter->Load(install);
  chk_ShowLineNumber->setChecked(install.ShowLineNumber);
  const QStringList names = TOptionsLookups::Languages();
  // Both boxes are emptied first, so loading again does not double the names. Adding items to an
  // empty box makes Qt select the first one, which is why the positions are set only after the
  // filling, -1 included.
  for (QComboBox *box : {cb_NYELV1, cb_NYELV2}) {
    box->clear();
    box->addItems(names);
  }
  cb_NYELV1->setCurrentIndex(LanguageIndex(install.Language1));
  cb_NYELV2->setCurrentIndex(LanguageIndex(install.Language2));
  const TUserDeliveryPrinterConfig &user = *Work().WorkAppConfig().DeliveryPrinterConfig;
  chk_USERDLY_OVERRIDE->setChecked(user.PrinterOverride);
  chk_USERDLY_AUTOPRINT->setChecked(user.DeliveryAutoPrint);
  UserPrinter->Load(user);
}

// Mirrors LoadParameters and writes to the working copies only. The user's printer settings are
// saved even when the override is unchecked, so they are kept for when it is switched on again.
void Tfrm_OPTIONS_SZALLITOLEVEL::SaveParameters()
{
  SaveBindings();
  TDeliveryPrinterConfig &install = *Work().WorkGlobalConfig().DeliveryPrinterConfig;
  install.DeliveryAutoPrint = chk_FIRMDLY_AUTOPRINT->isChecked();
  FirmPrinter->Save(install);
  install.ShowLineNumber = chk_ShowLineNumber->isChecked();
  install.Language1 = LanguageOf(cb_NYELV1->currentIndex());
  install.Language2 = LanguageOf(cb_NYELV2->currentIndex());
  TUserDeliveryPrinterConfig &user = *Work().WorkAppConfig().DeliveryPrinterConfig;
  user.PrinterOverride = chk_USERDLY_OVERRIDE->isChecked();
  user.DeliveryAutoPrint = chk_USERDLY_AUTOPRINT->isChecked();
  UserPrinter->Save(user);
}
