/*
 * Builds the form on which one cash desk is edited, straight from a list of field descriptions
 * bound to the data module's source. The editors come back in the order of that list, and the
 * constructor then uses their positions to lock some of them when the desk already has closed
 * vouchers.
 */
#include "frm_penztarmod.h"

#include "dm_penztar.h"

#include "registers/registerwindowsetup.h"

#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"

Tfrm_PENZTARMOD::Tfrm_PENZTARMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_PENZTARMOD"));
  setWindowTitle(QStringLiteral("Pénztár adatainak megadása"));
  // Null when the module is missing or of another class; the form is then built without a data
  // source and the locking at the end is skipped.
  auto *dm = qobject_cast<Tdm_PENZTAR *>(DBProperties()->DataModule());
  // The order of this list matters, because the locking below goes by position, counted from 0: 3
  // is the currency, 4 the opening date, 5 the opening rate, 6 the opening balance and 14 the
  // strict-accounting flag. A field inserted before one of these shifts the numbers, so they have
  // to be changed with it. The locking applies only to a row in edit state; for a new desk the
  // count of vouchers is not even asked for.
  Editors = SetupRegisterForm(
      *this, dm ? dm->ds_PENZTAR : nullptr,
      {FormEdit("PENZTARKOD", QStringLiteral("Kód:"), 2), FormEdit("MEGNEVEZES", QStringLiteral("Pénztár:"), 40),
       FormComboSQL("TELEPHELY_ID", QStringLiteral("Telephely:"),
                    QStringLiteral("select T.TELEPHELY_ID, T.MEGNEVEZES from TELEPHELYEK T where T.CEG_ID = "
                                   ":CURRENT_CEG_ID order by T.MEGNEVEZES")),
       FormComboSQL("PENZNEM_ID", QStringLiteral("Pénznem:"),
                    QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK order by PENZNEM_ID")),
       FormEdit("PENZTAR_NYITASA", QStringLiteral("Pénztár nyitása:")),
       FormEdit("NYITO_ARFOLYAM", QStringLiteral("Nyitó árfolyam:")),
       FormEdit("NYITOEGYENLEG", QStringLiteral("Nyitó egyenleg:")),
       FormEdit("MINIMUM_PENZKESZLET", QStringLiteral("Minimum pénzkészlet:")),
       FormEdit("MAXIMUM_PENZKESZLET", QStringLiteral("Maximum pénzkészlet:")),
       FormEdit("FOKONYVISZAM", QStringLiteral("Főkönyvi szám:"), 15),
       FormComboSQL("PENZTAROS_ID", QStringLiteral("Pénztáros:"),
                    QStringLiteral("select SZEMELY_ID, NEV from SZEMELYEK_OLD where CEG_ID = :CURRENT_CEG_ID order "
                                   "by NEV"),
                    true),
       FormComboSQL("UTALVANYOZO_ID", QStringLiteral("Utalványozó:"),
                    QStringLiteral("select SZEMELY_ID, NEV from SZEMELYEK_OLD where CEG_ID = :CURRENT_CEG_ID order "
                                   "by NEV"),
                    true),
       FormCombo("KEREKITES", QStringLiteral("Kerekítés:"),
                 {{zef::Variant(0), QStringLiteral("Tételenként")}, {zef::Variant(1), QStringLiteral("Végösszesen")}}),
       FormCombo("KESZLETERTEK_MOD", QStringLiteral("Készletérték:"),
                 {{zef::Variant(0), QStringLiteral("Nincs")}, {zef::Variant(1), QStringLiteral("FIFO")},
                  {zef::Variant(2), QStringLiteral("Súlyozott átlagár")}}),
       FormCheck("SZIGORU_SZAMADASU", QStringLiteral("Szigorú számadású")),
       FormCheck("LEZARVA", QStringLiteral("Lezárt, archivált"))},
      460);
  // Once the desk has a closed voucher its opening data stay as they were.
  if (dm && dm->uds_PENZTAR()->State() == zef::TDataSetState::dsEdit && dm->GetPBCount() > 0)
    for (size_t i : {size_t(3), size_t(4), size_t(5), size_t(6), size_t(14)})
      if (i < Editors.size())
        Editors[i]->setEnabled(false);
}
