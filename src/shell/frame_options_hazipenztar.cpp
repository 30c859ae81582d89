/*
 * Edits the petty-cash printers and the firm's petty-cash options, which live in three working
 * copies: installation, user and firm. The printer boxes are loaded and saved by hand, while the
 * firm's options go through the bindings made in the constructor. The override switch decides what
 * the user's printer box shows: its own values, or a disabled mirror of the installation's.
 * Because of that mirror, loading and saving must both take the switch into account.
 */
#include "frame_options_hazipenztar.h"

#include "optionsprinterbox.h"
#include "optionsworkcopies.h"

#include "common/appconfig.h"
#include "common/common_consts.h"
#include "common/firmconfig.h"
#include "common/globalconfig.h"

#include <QFormLayout>
#include <QGroupBox>

using namespace common_consts;

Tframe_OPTIONS_HAZIPENZTAR::Tframe_OPTIONS_HAZIPENZTAR(QWidget *AParent) : Tframe_OPTIONSBASE(AParent)
{
  QGroupBox *firm = AddGroup(QStringLiteral("gb_HPFIRM"), QStringLiteral("Nyomtatási beállítások"));
  FirmPrinter = new TOptionsPrinterBox(AddForm(firm), QStringLiteral("HPFIRM"), 5, firm);
  FirmPrinter->Copy->setObjectName(QStringLiteral("ed_FirmBizonylatPeldanyszam"));
  QGroupBox *user = AddGroup(QStringLiteral("gb_HPUSER"), QStringLiteral("Felhasználói felülbírálat"));
  chk_USERINV_OVERRIDE =
    AddCheck("chk_USERINV_OVERRIDE", QStringLiteral("Felhasználói felülbírálat engedélyezése"), user);
  UserPrinter = new TOptionsPrinterBox(AddForm(user), QStringLiteral("HPUSER"), 5, user);
  UserPrinter->Copy->setObjectName(QStringLiteral("ed_UserBizonylatPeldanyszam"));

  auto cash = []() -> TPettyCashConfig & { return Work().WorkFirmConfig().PettyCashConfig(); };
  chk_ENABLE_NEGATIVPENZTAR =
    AddCheck("chk_ENABLE_NEGATIVPENZTAR", QStringLiteral("Negatív értékű pénztár engedélyezése"));
  BindCheck(chk_ENABLE_NEGATIVPENZTAR, [cash]() -> bool & { return cash().NegativErtekuPenztar; });
  chk_ENABLE_AZONNALIPENZTARBIZPRINT =
    AddCheck("chk_ENABLE_AZONNALIPENZTARBIZPRINT",
             QStringLiteral("Azonnali pénztárbizonylat nyomtatás  (csak szigorú számadású pénztárnál)"));
  BindCheck(chk_ENABLE_AZONNALIPENZTARBIZPRINT,
            [cash]() -> bool & { return cash().AzonnaliPenztarBizonylatNyomtatas; });
  chk_ENABLE_PENZTARBIZKONTIR =
    AddCheck("chk_ENABLE_PENZTARBIZKONTIR", QStringLiteral("Kontírozás megjelenítése a pénztárbizonylaton"));
  BindCheck(chk_ENABLE_PENZTARBIZKONTIR, [cash]() -> bool & { return cash().KontirozasMegjelenitese; });
  QFormLayout *form = AddForm();
  // The binding gets only the combo and the enum field, so the order of the texts has to match the
  // order of the enum's values.
  cb_KEREKITESMOD = AddCombo(form, "cb_KEREKITESMOD", QStringLiteral("Kerekítés módja:"), KerekitesiModTexts());
  BindCombo(cb_KEREKITESMOD, [cash]() -> TKerekitesiMod & { return cash().KerekitesModja; });
  cb_PENZESZKOZ_ERTEKELESIMOD =
    AddCombo(form, "cb_PENZESZKOZ_ERTEKELESIMOD", QStringLiteral("Pénzeszközök értékelési módszere:"),
             PenzeszkozErtekelesiModTexts());
  BindCombo(cb_PENZESZKOZ_ERTEKELESIMOD,
            [cash]() -> TPenzeszkozErtekelesiMod & { return cash().PenzeszkozokErtekesiModszere; });
  Finish();

  connect(chk_USERINV_OVERRIDE, &QCheckBox::toggled, this, &Tframe_OPTIONS_HAZIPENZTAR::OverrideChanged);
  // While the override is off, each edit of the installation's printer is copied to the user's
  // box, which keeps the mirror current.
  connect(FirmPrinter, &TOptionsPrinterBox::Changed, this, [this] {
    if (!chk_USERINV_OVERRIDE->isChecked())
      UserPrinter->ShowAs(*FirmPrinter);
  });
}

void Tframe_OPTIONS_HAZIPENZTAR::OverrideChanged()
{
  // Switching on only enables the boxes: they start from the installation's values shown until
  // then, and the stored user printer is not read again here.
  const bool on = chk_USERINV_OVERRIDE->isChecked();
  UserPrinter->SetEnabled(on);
  if (!on)
    UserPrinter->ShowAs(*FirmPrinter);
}

void Tframe_OPTIONS_HAZIPENZTAR::LoadParameters()
{
  FirmPrinter->Load(*Work().WorkGlobalConfig().PettyCashPrinterConfig().PettyCashPrinter);
  const TUserPettyCashPrinterConfig &user = *Work().WorkAppConfig().PettyCashPrinterConfig;
  // This emits toggled only if the state changes, so OverrideChanged may or may not run at this
  // point, before the user's values are loaded.
  chk_USERINV_OVERRIDE->setChecked(user.PettyCashPrinterOverride);
  UserPrinter->Load(*user.PettyCashPrinter);
  LoadBindings();
  // Called explicitly and last: with the override off, it replaces the user's values just loaded
  // with the installation's, even when setChecked emitted nothing.
  OverrideChanged();
}

void Tframe_OPTIONS_HAZIPENZTAR::SaveParameters()
{
  FirmPrinter->Save(*Work().WorkGlobalConfig().PettyCashPrinterConfig().PettyCashPrinter);
  TUserPettyCashPrinterConfig &user = *Work().WorkAppConfig().PettyCashPrinterConfig;
  // Stored first because the test below reads it. With the override off, the user's box holds the
  // installation's values, and saving them would overwrite the user's own printer.
  user.PettyCashPrinterOverride = chk_USERINV_OVERRIDE->isChecked();
  // The user's own printer is kept unless the override is on.
  if (user.PettyCashPrinterOverride)
    UserPrinter->Save(*user.PettyCashPrinter);
  SaveBindings();
}
