/*
 * Lays out the editing form of one classification code and binds its editors to the data source of
 * the data module. All the work is done in the constructor; the returned editors are kept in a
 * member.
 */
#include "frm_besorolasirendmod.h"

#include "dm_besorolasirend.h"
#include "besrendtipus.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefdbedit.h"

Tfrm_BESOROLASIRENDMOD::Tfrm_BESOROLASIRENDMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_BESOROLASIRENDMOD"));
  setWindowTitle(QStringLiteral("Besorolási rend (VTSZ, SZJ, TESZOR) adatainak megadása"));
  // The cast gives null for a missing or different module, and the form is then built without a
  // data source.
  auto *dm = qobject_cast<Tdm_BESOROLASIREND *>(DBProperties()->DataModule());
  // The type texts are listed for 0, 1 and 2 in that order, so each item's position equals its
  // type number; reordering them would break the match.
  Editors = SetupRegisterForm(*this, dm ? dm->ds_BESOROLASIREND : nullptr, {
      FormCombo("TIPUS", QStringLiteral("Típus:"), TRegisterDBComboBox::ItemsOfIndex({TBesrendTipus::GetDisplayText(0),
                                                                                  TBesrendTipus::GetDisplayText(1),
                                                                                  TBesrendTipus::GetDisplayText(2)})),
      FormEdit("AZONOSITO", QStringLiteral("Azonosító:"), 20),
      FormEdit("MEGNEVEZES_HU", QStringLiteral("Megnevezés (HU):"), 300),
      FormEdit("MEGNEVEZES_EN", QStringLiteral("Megnevezés (EN):"), 300),
      FormEdit("KEZDETE", QStringLiteral("Érvényesség kezdete:")),
      FormEdit("VEGE", QStringLiteral("Érvényesség kége:")),
      FormMemo("MEGNEVEZES_INFO", QStringLiteral("Info:"))}, 560);
}
