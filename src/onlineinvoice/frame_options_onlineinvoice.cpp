/*
 * Lays out one spin box and two check boxes with explanatory notes, and moves their values to and
 * from a settings object. The constructor only builds the controls; LoadParameters has to fill
 * them before SaveParameters writes them back, or the widgets' start values would replace the
 * stored settings. Both reach the settings through Config(): the object passed in or, for null,
 * the shared instance.
 */
#include "frame_options_onlineinvoice.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The parent owns the label, so callers need not delete it. Word wrap lets the long texts break
// instead of widening the page.
QLabel *Note(QWidget *AParent, const QString &AText, const char *AName)
{
  auto *l = new QLabel(AText, AParent);
  l->setObjectName(QString::fromLatin1(AName));
  l->setWordWrap(true);
  return l;
}
} // namespace

Tframe_OPTIONS_ONLINEINVOICE::Tframe_OPTIONS_ONLINEINVOICE(QWidget *AParent, TNAVOnlineSzamlaConfig *AConfig)
    : Tframe_OPTIONSBASE(AParent), FConfig(AConfig)
{
  setObjectName(QStringLiteral("frame_OPTIONS_ONLINEINVOICE"));
  QFormLayout *form = AddForm();
  // The range 1 to 30 also bounds what is saved: setValue pulls 45 down to 30, and SaveParameters
  // then writes that 30.
  spe_ONLINETIMER = AddSpin(form, "spe_ONLINETIMER", QStringLiteral("Online számla időzítő:"), 1, 30);
  spe_ONLINETIMER->setSuffix(QStringLiteral(" perc"));
  PageLayout()->addWidget(Note(this,
                               QStringLiteral("Az itt beállított érték azt határozza meg, hogy a program milyen "
                                              "időközönként végzi az új számlák elküldését, illetve az elküldött, de még "
                                              "be nem fogadott számlák ellenőrzését."),
                               "lbl_ONLINETIMERNOTE"));
  chk_ONLINESENDER =
      AddCheck("chk_ONLINESENDER", QStringLiteral("Ez a gép számla küldésére alkalmas interneteléréssel rendelkezik"));
  PageLayout()->addWidget(Note(this,
                               QStringLiteral("Az itt beállított érték azt határozza meg, hogy a gép számla küldésére "
                                              "alkalmas internet eléréssel rendelkezik-e vagy sem. Több gépet is "
                                              "kijelölhet számla küldésre."),
                               "lbl_ONLINESENDERNOTE"));
  QLabel *warning = Note(this,
                         QStringLiteral("FIGYELEM! Amennyiben egyetlen gépet sem állít be számla küldésre, akkor nem "
                                        "biztosított a törvényben előírt kötelezettség és mulasztási bírságra "
                                        "számíthat! Kéren, hogy elővigyázatosan kezelje az itt lévő paramétereket!"),
                         "lbl_ONLINESENDERWARNING");
  warning->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
  PageLayout()->addWidget(warning);
  chk_SENDUTOLAGOS = AddCheck("chk_SENDUTOLAGOS", QStringLiteral("Utólagos számlák küldése a NAV felé."));
  Finish();
}

void Tframe_OPTIONS_ONLINEINVOICE::LoadParameters()
{
  spe_ONLINETIMER->setValue(Config().EffectiveSendTimer());
  chk_ONLINESENDER->setChecked(Config().IsApplicationNAVSender());
  chk_SENDUTOLAGOS->setChecked(Config().SendUtolagos());
}

void Tframe_OPTIONS_ONLINEINVOICE::SaveParameters()
{
  Config().SetSendTimer(unsigned(spe_ONLINETIMER->value()));
  Config().SetIsApplicationNAVSender(chk_ONLINESENDER->isChecked());
  Config().SetSendUtolagos(chk_SENDUTOLAGOS->isChecked());
  // The setters change the object in memory; the file is written only when it reports a change.
  if (Config().Changed())
    Config().Save();
}
