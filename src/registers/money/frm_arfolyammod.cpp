/*
 * Builds the edit dialog of one exchange rate. The controls are created on the dialog's panel,
 * tied to the data source of Tdm_ARFOLYAM, and finally handed to SetupRegisterDialog with their
 * captions and hints. The lookups receive the source when they are created, while the date and the
 * amount are bound in a separate step.
 */
#include "frm_arfolyammod.h"

#include "dm_arfolyam.h"
#include "registers/registerdbcontrols.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefcurrencyedit.h"
#include "zef/ui/zeflookupcombobox.h"

Tfrm_ARFOLYAMMOD::Tfrm_ARFOLYAMMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_ARFOLYAMMOD"));
  setWindowTitle(QStringLiteral("Árfolyam adatainak megadása"));
  // If the dialog's data module is not a Tdm_ARFOLYAM, the cast gives null and so do source and
  // controller. The controls are still created, so the member pointers are set either way.
  auto *dm = qobject_cast<Tdm_ARFOLYAM *>(DBProperties()->DataModule());
  zef::TzefDataSource *src = dm ? dm->ds_ARFOLYAM : nullptr;
  zef::TzefDatabaseController *controller = dm ? dm->uds_ARFOLYAM()->Controller() : nullptr;
  QWidget *panel = pnl_DBDIALOG;
  // The lookup shows only codes, so its text is always the code of the chosen currency.
  lcb_PENZNEM_ID = RegisterLookup(panel, src, "PENZNEM_ID", controller,
                                  QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK where PENZNEM_ID <> 1 "
                                                 "order by DEVIZANEM"),
                                  QStringLiteral("DEVIZANEM"));
  de_DATUM = new TRegisterDBDateEdit(panel);
  de_DATUM->setObjectName(QStringLiteral("de_DATUM"));
  // The banks are listed by id, not by name, unlike the currencies above, which go by code.
  lcb_DEVKER_ID = RegisterLookup(panel, src, "DEVKER_ID", controller,
                                 QStringLiteral("select DEVKER_ID, MEGNEVEZES from DEVIZA_KERESKEDOK order by DEVKER_ID"),
                                 QStringLiteral("MEGNEVEZES"));
  ce_ARFOLYAM = new zef::TzefDBCurrencyEdit(panel);
  ce_ARFOLYAM->setObjectName(QStringLiteral("ce_ARFOLYAM"));
  ce_ARFOLYAM->setAlignment(Qt::AlignRight);
  // Bind is skipped without a source; the date and amount fields then stay unbound.
  if (src) {
    de_DATUM->Bind(src, QStringLiteral("DATUM"));
    // Takes the rate column's shared amount formats.
    ce_ARFOLYAM->Bind(src, QStringLiteral("ARFOLYAM"));
  }
  SetupRegisterDialog(*this, {{QStringLiteral("Deviza:"), lcb_PENZNEM_ID, QStringLiteral("A deviza, amelynek árfolyama")},
                              {QStringLiteral("Dátum:"), de_DATUM, QStringLiteral("Az árfolyam napja")},
                              {QStringLiteral("Bank:"), lcb_DEVKER_ID,
                               QStringLiteral("Az árfolyamot jegyző bank (az MNB a jegybanki árfolyam)")},
                              {QStringLiteral("Árfolyam:"), ce_ARFOLYAM,
                               QStringLiteral("Egy egység deviza értéke forintban")}});
}
