/*
 * Edits one warehouse: its name and the site it belongs to. The constructor builds both editors
 * and locks the site when the list was opened for a single one.
 */
#include "frm_raktarmod.h"

#include "dm_raktar.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefdbedit.h"

Tfrm_RAKTARMOD::Tfrm_RAKTARMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_RAKTARMOD"));
  setWindowTitle(QStringLiteral("Raktár adatainak megadása"));
  auto *dm = qobject_cast<Tdm_RAKTAR *>(DBProperties()->DataModule());
  // The site choices are limited to the firm in :CURRENT_CEG_ID. The site combo must stay at index
  // 1, because the lock below finds it by position.
  Editors = SetupRegisterForm(*this, dm ? dm->ds_RAKTAR : nullptr, {
      FormEdit("MEGNEVEZES", QStringLiteral("Raktár megnevezés:"), 48),
      FormComboSQL("TELEPHELY_ID", QStringLiteral("Központ / Telephely:"),
                   QStringLiteral("select T.TELEPHELY_ID, T.MEGNEVEZES from TELEPHELYEK T "
                                  "where T.CEG_ID = :CURRENT_CEG_ID order by T.MEGNEVEZES"))}, 440);
  // A list opened for one site keeps its warehouses there.
  if (dm && dm->HasTelephelyFilter() && Editors.size() > 1)
    Editors[1]->setEnabled(false);
}
