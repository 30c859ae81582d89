/*
 * Copies the configured window settings into the properties of a list window or an edit dialog.
 * Both setters get them through WindowConfig, which asks the replaceable source first and the
 * application configuration otherwise, so a changed source affects only forms set up afterwards.
 */
#include "moduleconfig.h"

#include "zef/ui/zefui_frm_basedbclient.h"
#include "zef/ui/zefui_frm_basedbdialog.h"

using namespace zef;

namespace {
TModuleConfig::TWindowConfigSource &Source()
{
  static TModuleConfig::TWindowConfigSource source;
  return source;
}

// Works both ways: a setting that is off also removes an option the form already had.
template <class S, class E>
void SetIf(S &ASet, E AItem, bool AOn)
{
  if (AOn)
    ASet.Include(AItem);
  else
    ASet.Exclude(AItem);
}
} // namespace

const TWindowConfig &TModuleConfig::WindowConfig()
{
  if (Source())
    return Source()();
  return *TAppconfig::Instance().WindowConfig;
}

TModuleConfig::TWindowConfigSource TModuleConfig::SetWindowConfigSource(TWindowConfigSource ASource)
{
  TWindowConfigSource old = std::move(Source());
  Source() = std::move(ASource);
  return old;
}

// The raw bits are carried over, so an item added or moved in only one enumeration would switch
// the wrong options.
zef::TzefuiOptions TModuleConfig::FormOptions()
{
  // The configuration keeps its own copy of the option enumeration, in the same order.
  return zef::TzefuiOptions::FromBits(WindowConfig().FormOptions.Bits());
}

void TModuleConfig::SetDBClientConfig(Tzefui_frm_BASE *AForm)
{
  if (!AForm)
    return;
  const TWindowConfig &config = WindowConfig();
  TzefuiProperties *p = AForm->ZEFProperties();
  SetIf(p->Options, zef::TzefuiOption::doQuestionOnClose, FormOptions().Contains(zef::TzefuiOption::doQuestionOnClose));
  SetIf(p->ParamOptions, TzefuiParamOption::dupActive, config.SaveWindowParams);
  // Esc is only ever added here; outside selection mode the form keeps its own doESCToClose.
  if (auto *db = dynamic_cast<TzefuiDBClientProperties *>(p); db && db->SelectionMode())
    p->Options.Include(zef::TzefuiOption::doESCToClose);
}

void TModuleConfig::SetDBDialogConfig(Tzefui_frm_BASEDBDIALOG *AForm)
{
  if (!AForm)
    return;
  const TWindowConfig &config = WindowConfig();
  TzefuiDBDialogProperties *p = AForm->DBProperties();
  const zef::TzefuiOptions formOptions = FormOptions();
  SetIf(p->Options, zef::TzefuiOption::doESCToClose, formOptions.Contains(zef::TzefuiOption::doESCToClose));
  SetIf(p->Options, zef::TzefuiOption::doEnterToNextControl, formOptions.Contains(zef::TzefuiOption::doEnterToNextControl));
  // Both questions are changed in a local copy, which takes effect only through the setter call
  // below.
  TzefuiDBOptions db = p->DBOptions();
  SetIf(db, TzefuiDBOption::dudQuestionOnPost, config.ConfirmPost);
  SetIf(db, TzefuiDBOption::dudQuestionOnCancel, config.ConfirmCancel);
  p->SetDBOptions(db); // the setter ignores it for a loaded dialog with DBOptionsActive
}
