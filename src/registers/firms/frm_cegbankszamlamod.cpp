/*
 * Builds the form that edits one bank account of a firm. All of the work is in the constructor: it
 * takes the Tdm_CEG from the dialog properties, asks it for the site choices and passes a list of
 * row descriptions to SetupRegisterForm, which returns the editors. Without a Tdm_CEG the form is
 * still built, with no data source and an empty site list.
 */
#include "frm_cegbankszamlamod.h"

#include "cegsubdialog.h"
#include "dm_ceg.h"
#include "registers/registerwindowsetup.h"

#include <QComboBox>

Tfrm_CEGBANKSZAMLAMOD::Tfrm_CEGBANKSZAMLAMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_CEGBANKSZAMLAMOD"));
  setWindowTitle(QStringLiteral("Bankszámlaszám adatainak megadása"));
  auto *dm = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
  TRegisterFormItem site = FormCombo("TELEPHELY_ID", QStringLiteral("Központ/Telephely:"),
                                     dm ? CegChoiceItems(dm->SiteChoices()) : TRegisterDBComboBox::TItems{}, true);
  Editors = SetupRegisterForm(*this, dm ? dm->ds_CEGBANKSZAMLAK : nullptr,
                              {FormEdit("BANK", QStringLiteral("Bank neve:"), 70),
                               FormEdit("MEGNEVEZES", QStringLiteral("Bankszámla elnevezése:"), 40),
                               FormEdit("BANKSZAMLASZAM_GIRO", QStringLiteral("Bankszámlaszám (GIRO):"), 26),
                               FormEdit("BANKSZAMLASZAM_IBAN", QStringLiteral("Bankszámlaszám (IBAN):"), 40),
                               FormEdit("SWIFTCODE", QStringLiteral("SWIFT kód:"), 11),
                               FormComboSQL("PENZNEM_ID", QStringLiteral("Deviza:"),
                                            QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK order by DEVIZANEM"), true),
                               site, FormNote(QStringLiteral("(ha nincs kitöltve, akkor mindenhol kiválasztható)"))},
                              480);
  // A long site address must not widen the dialog past its edge.
  if (auto *combo = qobject_cast<QComboBox *>(Editors[6])) {
    // The index counts the rows passed to SetupRegisterForm: BANK is 0, PENZNEM_ID is 5 and
    // TELEPHELY_ID is 6. A row inserted before the site needs a new index here.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(20);
  }
}
