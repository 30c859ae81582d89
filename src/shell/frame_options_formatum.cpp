/*
 * Builds the page for phone, item-number and customer-code formats, where a mask can be tried out
 * before it is saved. One local function makes the controls for both item numbers and customer
 * codes, and bindings tie the masks and switches to the firm configuration. When a try-out box of
 * these two gets the focus, eventFilter builds its validator from the mask as typed at that
 * moment, so unsaved edits count. LoadParameters disables the controls of a code that is numbered
 * automatically.
 */
#include "frame_options_formatum.h"

#include "optionsworkcopies.h"

#include "common/editvalidator.h"
#include "common/firmconfig.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Input is turned into capitals before the mask checks it.
class TUpperMaskValidator : public QRegularExpressionValidator
{
public:
  using QRegularExpressionValidator::QRegularExpressionValidator;
  void fixup(QString &AInput) const override { AInput = AInput.toUpper(); }
  State validate(QString &AInput, int &APos) const override
  {
    // AInput is a reference, so the line edit takes over the capitals. A mask with only lower-case
    // letters therefore fails: for [a-z]{2} the input ab is checked as AB and refused.
    AInput = AInput.toUpper();
    return QRegularExpressionValidator::validate(AInput, APos);
  }
};

// UTF-8 text, decoded with fromUtf8 when it is set. Backslashes are doubled for the C++ literal,
// so the reader sees \d{5} with a single one.
const char *kHelp =
  "<p><b>Automatikus kódok</b><br>Javasolt az automatikus partnerkód és cikkszám használata: ezek 1001-től "
  "indulnak, és számként rendeződnek.</p>"
  "<p><b>Formátumok</b><br>A formátumok csak akkor érvényesek, ha a \"Sorszámozás\" lapon az automatikus "
  "generálás ki van kapcsolva. A számként rendezés csak legfeljebb 18 karakter hosszú, csak számjegyekből "
  "álló kódoknál működik.</p>"
  "<p><b>Nagybetűk</b><br>A bevitt szöveg nagybetűssé alakul, ezért a betűosztályokban mindkét esetet "
  "érdemes felsorolni, kivéve a választható értékek listáit.</p>"
  "<p><b>Példák</b><br><code>\\d{1,18}</code> – 1-18 számjegy<br><code>\\d{5}</code> – pontosan 5 "
  "számjegy<br><code>[A-Za-z]{2}\\d{4}</code> – két betű, majd négy számjegy<br><code>(AB|CD)-\\d+</code> – "
  "\"AB-\" vagy \"CD-\", majd számjegyek</p>";

} // namespace

Tframe_OPTIONS_FORMATUM::Tframe_OPTIONS_FORMATUM(QWidget *AParent) : Tframe_OPTIONSBASE(AParent)
{
  auto firm = []() -> TFirmConfig & { return Work().WorkFirmConfig(); };
  cb_FixTelFormat = AddCheck("cb_FixTelFormat", QStringLiteral("Telefonszám csak szám és tagoló karakter."));
  BindCheck(cb_FixTelFormat, [firm]() -> bool & { return firm().TelFixFormat; });
  QFormLayout *tel = AddForm();
  ed_Telefon_Test = AddEdit(tel, "ed_Telefon_Test", QStringLiteral("Próba:"));
  // The phone rule of the input validator.
  ed_Telefon_Test->setValidator(new QRegularExpressionValidator(
    QRegularExpression(QStringLiteral("^(?:%1)$").arg(TEditValidator::ValidatorMask(TValidatorType::vtTEL))),
    ed_Telefon_Test));

  // The reference parameters hand the new widgets back to the members. The lambda captures by
  // reference, which holds because it is called only inside this constructor.
  auto section = [&](const char *AFormatName, const QString &ALabel, const QString &AHint, const char *ATestName,
                     const char *ASortName, QLineEdit *&AFormat, QLineEdit *&ATest, QCheckBox *&ASort,
                     QList<QWidget *> &AControls) {
    QFormLayout *form = AddForm();
    AFormat = AddEdit(form, AFormatName, ALabel);
    AFormat->setToolTip(AHint);
    ATest = AddEdit(form, ATestName, QStringLiteral("Próba:"));
    ATest->installEventFilter(this);
    ASort = AddCheck(ASortName, QStringLiteral("Rendezés számként"));
    // The labels are kept with their boxes so that LoadParameters can grey out the whole section
    // at once.
    AControls = {form->labelForField(AFormat), AFormat, form->labelForField(ATest), ATest, ASort};
  };
  section("ed_CikkszamFormat", QStringLiteral("Cikkszám formátum:"),
          QStringLiteral("Terméktörzs cikkszámának formátuma!\r\nCsak akkor van használva, ha a cikkszám nem "
                         "automatikus létrehozású. Lásd: Sorszámozás lap."),
          "ed_CikkszamFormat_Test", "cb_Cikkszam_NumericSort", ed_CikkszamFormat, ed_CikkszamFormat_Test,
          cb_Cikkszam_NumericSort, FItemNumberControls);
  BindText(ed_CikkszamFormat, [firm]() -> QString & { return firm().ItemNumberFormat; });
  BindCheck(cb_Cikkszam_NumericSort, [firm]() -> bool & { return firm().ItemNumber_SortByNumber; });
  section("ed_PartnerkodFormat", QStringLiteral("Partnerkód formátum:"),
          QStringLiteral("Partnertörzs partnerkód formátuma!\r\nCsak akkor van használva, ha a partnerkód nem "
                         "automatikus létrehozású. Lásd: Sorszámozás lap."),
          "ed_PartnerkodFormat_Test", "cb_Partnerkod_NumericSort", ed_PartnerkodFormat, ed_PartnerkodFormat_Test,
          cb_Partnerkod_NumericSort, FCustomerCodeControls);
  BindText(ed_PartnerkodFormat, [firm]() -> QString & { return firm().CustomerCodeFormat; });
  BindCheck(cb_Partnerkod_NumericSort, [firm]() -> bool & { return firm().CustomerCode_SortByNumber; });

  QGroupBox *info = AddGroup(QStringLiteral("gb_RichInfo"), QStringLiteral("Formátum leírás"));
  ed_RichInfo = new QTextBrowser(info);
  ed_RichInfo->setObjectName(QStringLiteral("ed_RichInfo"));
  ed_RichInfo->setHtml(QString::fromUtf8(kHelp));
  ed_RichInfo->setMinimumHeight(220);
  info->layout()->addWidget(ed_RichInfo);

  // The sample is cleared whichever way the switch goes; loading fires this too when it changes
  // the check box.
  connect(cb_FixTelFormat, &QCheckBox::toggled, this, [this](bool AOn) {
    ed_Telefon_Test->setEnabled(AOn);
    ed_Telefon_Test->clear();
  });
}

void Tframe_OPTIONS_FORMATUM::ApplyTestMask(QLineEdit *ATest, const QString &AMask)
{
  // setValidator does not delete the validator it replaces, and the old one is a child of ATest,
  // so it would stay until the box is destroyed. On first use the pointer is null and delete does
  // nothing.
  delete ATest->validator();
  // An empty mask removes the validator, and the box then takes any text. The group keeps the
  // anchors around all alternatives: AB|CD becomes ^(?:AB|CD)$, which matches AB or CD but not
  // ABCD.
  ATest->setValidator(AMask.isEmpty() ? nullptr
                                      : new TUpperMaskValidator(QRegularExpression(QStringLiteral("^(?:%1)$").arg(AMask)),
                                                                ATest));
}

bool Tframe_OPTIONS_FORMATUM::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AEvent->type() == QEvent::FocusIn) {
    if (AWatched == ed_CikkszamFormat_Test)
      ApplyTestMask(ed_CikkszamFormat_Test, ed_CikkszamFormat->text());
    else if (AWatched == ed_PartnerkodFormat_Test)
      ApplyTestMask(ed_PartnerkodFormat_Test, ed_PartnerkodFormat->text());
    // Selecting the old sample lets the next typing replace it; the event itself still goes on
    // through the base call.
    if (auto *edit = qobject_cast<QLineEdit *>(AWatched))
      edit->selectAll();
  }
  return Tframe_OPTIONSBASE::eventFilter(AWatched, AEvent);
}

void Tframe_OPTIONS_FORMATUM::LoadParameters()
{
  LoadBindings();
  // toggled does not fire when loading leaves the check box unchanged, so the state is set here
  // too.
  ed_Telefon_Test->setEnabled(cb_FixTelFormat->isChecked());
  const TFirmConfig &firm = Work().WorkFirmConfig();
  // With AutoItemNumber on, the mask box, the try-out box, their labels and the sort switch are
  // all disabled. labelForField can return null, hence the test. The state is read only at
  // loading.
  for (QWidget *w : std::as_const(FItemNumberControls))
    if (w)
      w->setEnabled(!firm.AutoItemNumber);
  for (QWidget *w : std::as_const(FCustomerCodeControls))
    if (w)
      w->setEnabled(!firm.AutoCustomerCode);
}

void Tframe_OPTIONS_FORMATUM::SaveParameters()
{
  SaveBindings();
}
