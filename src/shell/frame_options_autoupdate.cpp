/*
 * An options page for the download folder and the update check at program start, edited in the
 * working copy of the settings. The folder is copied by hand in both directions, the check box
 * through the base class's bindings.
 */
#include "frame_options_autoupdate.h"

#include "optionsfolderbox.h"
#include "optionsworkcopies.h"

#include "common/appconfig.h"

#include <QFormLayout>
#include <QLabel>

Tframe_OPTIONS_AUTOUPDATE::Tframe_OPTIONS_AUTOUPDATE(QWidget *AParent) : Tframe_OPTIONSBASE(AParent)
{
  AddSeparator(QStringLiteral("Frissítési paraméterek"));
  QFormLayout *form = AddForm();
  auto *label = new QLabel(QStringLiteral("Letöltés helye:"), this);
  ed_DOWNLOADDIR = new TOptionsFolderBox(QStringLiteral("ed_DOWNLOADDIR"), label,
                                         [] { return Work().WorkAppConfig().DownloadDirDefault; }, this);
  form->addRow(label, ed_DOWNLOADDIR);
  chk_AUTOCHECK = AddCheck("chk_AUTOCHECK", QStringLiteral("Frissítések automatikus keresése program indításkor"));
  // Returns a reference, so the one binding serves both for reading the setting and for writing
  // it.
  BindCheck(chk_AUTOCHECK, []() -> bool & { return Work().WorkAppConfig().AutoCheckOnStart; });
  Finish();
}

void Tframe_OPTIONS_AUTOUPDATE::LoadParameters()
{
  ed_DOWNLOADDIR->SetText(Work().WorkAppConfig().DownloadDir);
  LoadBindings();
}

void Tframe_OPTIONS_AUTOUPDATE::SaveParameters()
{
  Work().WorkAppConfig().DownloadDir = ed_DOWNLOADDIR->Text();
  SaveBindings();
}
