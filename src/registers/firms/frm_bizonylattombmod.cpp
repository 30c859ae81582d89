/*
 * Lets the user edit a document-number block and shows a sample number built from the values
 * entered. The tag editors upper-case and filter input as it is typed, then have the whole tag
 * checked by the data module when the editor is left. A field link on the dataset triggers
 * ChangeBizProp, which takes the text from Example and writes it into the last note of the form.
 * Editors are reached by position, so the form's order matters.
 */
#include "frm_bizonylattombmod.h"

#include "dm_bizonylattombok.h"
#include "registers/registerwindowsetup.h"
#include "common/firmconfig.h"
#include "zef/common/dialogs.h"

#include <QRegularExpressionValidator>

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QLabel>

namespace {
// Admits at most ten letters, digits or percent signs, an empty tag included. The rule that spans
// the whole tag is left to ValidateTag.
class TUpperTagValidator : public QRegularExpressionValidator
{
public:
  explicit TUpperTagValidator(QObject *AParent)
      : QRegularExpressionValidator(QRegularExpression(QStringLiteral("[%a-zA-Z0-9]{0,10}")), AParent) {}
  State validate(QString &AInput, int &APos) const override
  {
    // The text is changed in place, so the editor takes over the capitals: typing "sz%ev%" leaves
    // "SZ%EV%". Length and position stay the same for the characters admitted.
    AInput = AInput.toUpper();
    return QRegularExpressionValidator::validate(AInput, APos);
  }
};
} // namespace

Tfrm_BIZONYLATTOMBMOD::Tfrm_BIZONYLATTOMBMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_BIZONYLATTOMBMOD"));
  setWindowTitle(QStringLiteral("Bizonylattömb adatainak megadása"));
  auto *dm = qobject_cast<Tdm_BIZONYLATTOMBOK *>(DBProperties()->DataModule());
  // Positions are used below: 0 and 1 are the tags, 5 is the example note. A row inserted before
  // them needs those indexes changed.
  Editors = SetupRegisterForm(*this, dm ? dm->ds_BIZTOMB : nullptr, {
      FormEdit("ELOTAG", QStringLiteral("Előtag:"), 10),
      FormEdit("UTOTAG", QStringLiteral("Utótag:"), 10),
      FormEdit("KEZDOSORSZAM", QStringLiteral("Kezdő sorszám:")),
      FormEdit("SORSZAMHOSSZ", QStringLiteral("Sorszám hossz:")),
      FormNote(QStringLiteral("Az elő- és utótag mezőben használható a %EV% kifejezés, mely az aktuális bizonylat éve lesz.")),
      FormNote(QStringLiteral("Példa:"))}, 440);
  // Tags: letters, digits and "%", upper-cased as typed, and at least one letter.
  for (int i : {0, 1}) {
    auto *ed = static_cast<zef::TzefDBEdit *>(Editors[size_t(i)]);
    ed->setValidator(new TUpperTagValidator(ed));
    connect(ed, &QLineEdit::editingFinished, this, [this, ed] {
      const QString error = Tdm_BIZONYLATTOMBOK::ValidateTag(ed->text());
      // Leaving through "Mégsem" is no reason to complain.
      if (error.isEmpty() || btn_CANCEL->hasFocus())
        return;
      zef::ShowMessageOK(error, zef::TzefDialogKind::dkWarning);
      ed->setFocus();
    });
  }
  if (dm) {
    // The callback ignores the value it receives and rebuilds the sample from the dataset's row.
    FExample = std::make_unique<TRegisterFieldLink>(nullptr, [this](const zef::Variant &) { ChangeBizProp(); });
    FExample->Bind(dm->ds_BIZTOMB, QStringLiteral("ELOTAG"));
  }
  // Fills the note at opening, before any field has changed; without a usable row it shows just
  // "Példa: ".
  ChangeBizProp();
}


// Takes the values from the current row and the year from the current firm year, so the sample
// shows that year even for a block of another one.
QString Tfrm_BIZONYLATTOMBMOD::Example() const
{
  const zef::TzefDataSet *ds = DBProperties()->MainDataset();
  if (!ds || !ds->Active() || ds->IsEmpty())
    return QString();
  auto number = [ds](const char *AName) {
    const zef::TzefField &f = ds->FieldByName(QString::fromLatin1(AName));
    return f.IsNull() ? 0 : f.AsInteger(); // an empty spin editor counts as 0
  };
  return Tdm_BIZONYLATTOMBOK::Example(ds->FieldByName(QStringLiteral("ELOTAG")).AsString(), number("KEZDOSORSZAM"),
                                      number("SORSZAMHOSSZ"), ds->FieldByName(QStringLiteral("UTOTAG")).AsString(),
                                      TFirmConfig::Instance().CurrentFirmYear);
}

void Tfrm_BIZONYLATTOMBMOD::ChangeBizProp()
{
  static_cast<QLabel *>(Editors[5])->setText(QStringLiteral("Példa: ") + Example());
}
