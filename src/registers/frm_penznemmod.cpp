/*
 * Edits a currency row and warns that its decimal settings reach other firms. The constructor
 * builds the editors in a fixed order, and DoShow() depends on that order when it locks the
 * leading ones for the rows that Tdm_PENZNEM::HufFieldReadOnly() names.
 */
#include "frm_penznemmod.h"

#include "dm_penznem.h"
#include "registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QFormLayout>
#include <QLabel>

Tfrm_PENZNEMMOD::Tfrm_PENZNEMMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_PENZNEMMOD"));
  setWindowTitle(QStringLiteral("Pénznem adatainak megadása"));
  auto *dm = qobject_cast<Tdm_PENZNEM *>(DBProperties()->DataModule());
  // The order matters: DoShow() locks by position, so a field added or moved among the first five
  // changes what gets locked.
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_PENZNEM : nullptr,
                                {
      {"DEVIZANEM", QStringLiteral("Deviza:"), 3},
      {"PENZEGYSEG_NEVE", QStringLiteral("Pénzegység:"), 15},
      {"PENZEGYSEG_ROVID", QStringLiteral("Rövidítés, jel:"), 15},
      {"VALTOEGYSEG_NEVE", QStringLiteral("Váltóegység:"), 15},
      {"VALTOEGYSEG", QStringLiteral("Váltóérték (tizedes): "), 1},
      {"TETELTIZEDES", QStringLiteral("Számla tizedes:"), 1},
      {"TORZSTIZEDES", QStringLiteral("Termék tizedes:"), 1}});
  auto *check = new QLabel(QStringLiteral("Kérjük ellenőrizzék!"), pnl_CLIENT);
  check->setObjectName(QStringLiteral("lb_ELLENORIZZEK"));
  auto *note = new QLabel(QStringLiteral("A beállítások hatással vannak minden olyan cégre, amelyek nem rendelkeznek "
                                         "egyedi pénznemmel. Cégek karbantartása/Pénzügy fülön lehetőség van "
                                         "beállítani a cégben egyedileg használt pénznemek tizedes értékeket."),
                          pnl_CLIENT);
  note->setObjectName(QStringLiteral("lb_FIGYELMEZTETES"));
  note->setWordWrap(true);
  if (auto *form = qobject_cast<QFormLayout *>(pnl_CLIENT->layout())) {
    form->addRow(check);
    form->addRow(note);
  }
}

// The lock is worked out at show time from the data set's state and the row's currency code.
// Without a data set the row counts as not being edited.
void Tfrm_PENZNEMMOD::DoShow()
{
  Tfrm_EBASEDBPANELDIALOG::DoShow();
  const zef::TzefDataSet *ds = DBProperties()->MainDataset();
  const bool editing = ds && ds->State() == zef::TDataSetState::dsEdit;
  const zef::TzefField *code = ds ? ds->FindField(QStringLiteral("DEVIZANEM")) : nullptr;
  const bool locked = Tdm_PENZNEM::HufFieldReadOnly(editing, code ? code->AsString() : QString());
  // Indexes 0 to 4 are DEVIZANEM to VALTOEGYSEG. TETELTIZEDES and TORZSTIZEDES, at 5 and 6, are
  // left alone and stay editable on a locked row.
  for (size_t i = 0; i < 5 && i < Editors.size(); ++i)
    Editors[i]->setReadOnly(locked);
}
