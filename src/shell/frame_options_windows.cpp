/*
 * Edits the user's window, confirmation and menu options. Each control is bound in the constructor
 * to the window configuration in the user's working copy; loading and saving run those bindings.
 * Most fields map straight to a control, but one switch stands for a member of an option set and
 * the zoom is converted between number types, so these two have their own load and save functions.
 */
#include "frame_options_windows.h"

#include "optionsworkcopies.h"

#include "common/appconfig.h"

#include <QFormLayout>

Tframe_OPTIONS_WINDOWS::Tframe_OPTIONS_WINDOWS(QWidget *AParent) : Tframe_OPTIONSBASE(AParent)
{
  // Fetches the window configuration anew for each access, so a binding does not depend on the
  // object that existed when the page was built.
  auto w = []() -> TWindowConfig & { return *Work().WorkAppConfig().WindowConfig; };
  chk_SAVEWINDOWPARAMS = AddCheck("chk_SAVEWINDOWPARAMS", QStringLiteral("Ablak paraméterek mentése"));
  BindCheck(chk_SAVEWINDOWPARAMS, [w]() -> bool & { return w().SaveWindowParams; });
  chk_SHOWWELCOMESCREEN =
    AddCheck("chk_SHOWWELCOMESCREEN", QStringLiteral("Üdvözlő képernyő megjelenítése indításkor"));
  BindCheck(chk_SHOWWELCOMESCREEN, [w]() -> bool & { return w().ShowWelcomeScreen; });
  chk_SHOWREPORTBROWSER = AddCheck("chk_SHOWREPORTBROWSER", QStringLiteral("Jelentés tallózó megjelenítése indításkor"));
  BindCheck(chk_SHOWREPORTBROWSER, [w]() -> bool & { return w().ShowReportBrowser; });
  chk_SHOWDASHBOARD = AddCheck("chk_SHOWDASHBOARD", QStringLiteral("Dashboard képernyő megjelenítése indításkor"));
  BindCheck(chk_SHOWDASHBOARD, [w]() -> bool & { return w().ShowDashBoard; });
  chk_MULTIPAGEWINDOW = AddCheck("chk_MULTIPAGEWINDOW",
                                 QStringLiteral("Ablaklapok több sorban történő megjelenítésének engedélyezése"));
  BindCheck(chk_MULTIPAGEWINDOW, [w]() -> bool & { return w().MultiLinePages; });
  chk_MOVETABS = AddCheck("chk_MOVETABS", QStringLiteral("Ablaklapok mozgatásának engedélyezése"));
  BindCheck(chk_MOVETABS, [w]() -> bool & { return w().MoveablePages; });
  // BindCheck needs a bool to refer to, and a member of a set has none, so this switch is bound by
  // hand.
  chk_QUESTIONONCLOSE = AddCheck("chk_QUESTIONONCLOSE", QStringLiteral("Ablaklapok bezárásának megerősítése"));
  // One member of the window options; the others stay as they are.
  Bind([this, w] { chk_QUESTIONONCLOSE->setChecked(w().FormOptions.Contains(TzefuiOption::doQuestionOnClose)); },
       [this, w] {
         // Both branches are needed: with Include alone, clearing the box would leave the
         // confirmation in the set.
         if (chk_QUESTIONONCLOSE->isChecked())
           w().FormOptions.Include(TzefuiOption::doQuestionOnClose);
         else
           w().FormOptions.Exclude(TzefuiOption::doQuestionOnClose);
       });
  chk_QUESTIONONPOST = AddCheck("chk_QUESTIONONPOST", QStringLiteral("Adatok mentésének megerősítése"));
  BindCheck(chk_QUESTIONONPOST, [w]() -> bool & { return w().ConfirmPost; });
  chk_QUESTIONONCANCEL = AddCheck("chk_QUESTIONONCANCEL", QStringLiteral("Adatok elvetésének megerősítése"));
  BindCheck(chk_QUESTIONONCANCEL, [w]() -> bool & { return w().ConfirmCancel; });

  QFormLayout *form = AddForm();
  // The entry's position is what links it to the enum, so these texts must stay in the order of
  // TzefModuleDockOption; the same holds for the two menu combos below.
  cb_HOSTFORMMODE = AddCombo(form, "cb_HOSTFORMMODE", QStringLiteral("Hány ablak jeleníthető meg egyszerre:"),
                             {QStringLiteral("Mindig csak egy ablak"), QStringLiteral("Akarhány ablak"),
                              QStringLiteral("Ablaktípusonként egy")});
  BindCombo(cb_HOSTFORMMODE, [w]() -> TzefModuleDockOption & { return w().ModuleDockOptions; });
  // The field is an integer while the box works with doubles. A stored -5 is shown as 0 and saved
  // as 0, and the box's upper limit of 40 keeps the value well inside int16_t.
  spe_FULLSCREENZOOM =
    AddDoubleSpin(form, "spe_FULLSCREENZOOM", QStringLiteral("Teljes képernyős üzemmódban nagyítás növelése"), 0, 40);
  spe_FULLSCREENZOOM->setSuffix(QStringLiteral(" %"));
  spe_FULLSCREENZOOM->setDecimals(2);
  // An empty or negative zoom is 0 (the box's minimum).
  Bind([this, w] { spe_FULLSCREENZOOM->setValue(std::max<int>(0, w().ZoomOnFullScreen)); },
       [this, w] { w().ZoomOnFullScreen = static_cast<int16_t>(std::max(0.0, spe_FULLSCREENZOOM->value())); });
  cb_MenuBoldText = AddCombo(form, "cb_MenuBoldText", QStringLiteral("Főmenü szövegrészek vastagítása"),
                             {QStringLiteral("Soha"), QStringLiteral("Csoportokat"), QStringLiteral("Menüpontokat"),
                              QStringLiteral("Mindent")});
  BindCombo(cb_MenuBoldText, [w]() -> TMenuBoldText & { return w().MenuBoldText; });
  chk_ReportExcelExportAutoOpen =
    AddCheck("chk_ReportExcelExportAutoOpen", QStringLiteral("Riport excel export automatikus megnyitása"));
  BindCheck(chk_ReportExcelExportAutoOpen, [w]() -> bool & { return w().ReportExcelExportAutoOpen; });
  chk_WindowHeaderHide = AddCheck("chk_WindowHeaderHide", QStringLiteral("Ablaklapok feletti fejlécsáv elrejtése"));
  BindCheck(chk_WindowHeaderHide, [w]() -> bool & { return w().WindowHeaderHide; });
  // A second form, because the first one already has its place above the two switches just added;
  // a row added to that form would appear there.
  QFormLayout *form2 = AddForm();
  cb_MenuPartsShow = AddCombo(form2, "cb_MenuPartsShow", QStringLiteral("Menürészek megjelenítése indításkor"),
                              {QStringLiteral("Oldalsávmenü"), QStringLiteral("Gyorsmenü"), QStringLiteral("Mindkettő")});
  BindCombo(cb_MenuPartsShow, [w]() -> TMenuPartsShow & { return w().MenuPartsShow; });
  Finish();
}

void Tframe_OPTIONS_WINDOWS::LoadParameters()
{
  LoadBindings();
}

void Tframe_OPTIONS_WINDOWS::SaveParameters()
{
  SaveBindings();
}
