/*
 * Sets up the remarks list from MegjegyzesRegisterSpec through the shared template helper, then
 * readies its search fields and actions in Loaded.
 */
#include "frm_megjegyzesek.h"

#include "dm_megjegyzes.h"
#include "registers/templates/templatewindowsetup.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>

Tfrm_MEGJEGYZESEK::Tfrm_MEGJEGYZESEK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_MEGJEGYZESEK"));
  setWindowTitle(QStringLiteral("Megjegyzések"));
  // Columns and texts belong to the shared spec, which the edit dialog uses too; only the right
  // code is chosen here.
  seg_MAIN = SetupRegisterList(*this, TemplateListSpec(MegjegyzesRegisterSpec(), Tdm_MEGJEGYZES::RightCode));
}

Tdm_MEGJEGYZES *Tfrm_MEGJEGYZESEK::Module() const { return qobject_cast<Tdm_MEGJEGYZES *>(DBProperties()->DataModule()); }

void Tfrm_MEGJEGYZESEK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
