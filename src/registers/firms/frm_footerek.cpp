/*
 * Sets up the document footer list from the shared template spec, so its columns and texts are
 * changed in FooterRegisterSpec and not here.
 */
#include "frm_footerek.h"

#include "dm_footer.h"
#include "registers/templates/templatewindowsetup.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>

Tfrm_FOOTEREK::Tfrm_FOOTEREK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_FOOTEREK"));
  setWindowTitle(QStringLiteral("Bizonylat láblécek"));
  // The edit dialog builds its form from the same FooterRegisterSpec, so a change there reaches
  // both windows. The right code is passed separately.
  seg_MAIN = SetupRegisterList(*this, TemplateListSpec(FooterRegisterSpec(), Tdm_FOOTER::RightCode));
}

Tdm_FOOTER *Tfrm_FOOTEREK::Module() const { return qobject_cast<Tdm_FOOTER *>(DBProperties()->DataModule()); }

void Tfrm_FOOTEREK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
