/*
 * Builds the page of ledger settings, which come from three places: the firm's ledger section, the
 * global ledger section and the application configuration. The combo and check boxes use the
 * ready-made bindings, while the multi-line text registers its own pair of load and store
 * functions through Bind. LoadParameters and SaveParameters run them all together. An event filter
 * on the text editor handles Ctrl+Enter.
 */
#include "frame_options_fokonyv.h"

#include "optionsworkcopies.h"

#include "common/appconfig.h"
#include "common/common_consts.h"
#include "common/firmconfig.h"
#include "common/globalconfig.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

using namespace common_consts;

Tframe_OPTIONS_FOKONYV::Tframe_OPTIONS_FOKONYV(QWidget *AParent) : Tframe_OPTIONSBASE(AParent)
{
  // Both accessors fetch their section anew at each call and are copied into the bindings, which
  // run after the constructor has ended. The global LedgerConfig is a pointer and must be set by
  // then.
  auto ledger = []() -> TLedgerConfig & { return Work().WorkFirmConfig().LedgerConfig(); };
  auto global = []() -> TGlobalLedgerConfig & { return *Work().WorkGlobalConfig().LedgerConfig; };
  QFormLayout *form = AddForm();
  cb_AFAKEREKITES = AddCombo(form, "cb_AFAKEREKITES", QStringLiteral("Kerekítés hibás áfa bontás esetén:"),
                             KerekitesHibasAfaEsetenTexts());
  BindCombo(cb_AFAKEREKITES, [ledger]() -> TKerekitesHibasAfaEseten & { return ledger().KerekitesHibasAfaEseten; });
  cb_KONYVELESDATUMA =
    AddCombo(form, "cb_KONYVELESDATUMA", QStringLiteral("Könyvelés dátuma:"), KonyvelesDatumaTexts());
  BindCombo(cb_KONYVELESDATUMA, [ledger]() -> TKonyvelesDatuma & { return ledger().KonyvelesDatuma; });
  chk_BalancesVisibleDefault = AddCheck("chk_BalancesVisibleDefault",
                                        QStringLiteral("Főkönyvi számok egyenlegének láthatóságának alapértéke"));
  BindCheck(chk_BalancesVisibleDefault, [ledger]() -> bool & { return ledger().EgyenlegLathato; });

  auto *textRow = new QWidget(this);
  auto *textLayout = new QHBoxLayout(textRow);
  textLayout->setContentsMargins(0, 0, 0, 0);
  ed_AdditionalText = new QPlainTextEdit(textRow);
  ed_AdditionalText->setObjectName(QStringLiteral("ed_AdditionalText"));
  ed_AdditionalText->setMinimumHeight(110);
  // Lets eventFilter see a key before the editor does; the pointer compared there is already set
  // at this point.
  ed_AdditionalText->installEventFilter(this);
  textLayout->addWidget(ed_AdditionalText, 3);
  auto *help = new QLabel(textRow);
  // Forced to plain text because the help shows the tags themselves; Qt's automatic detection
  // could take it for rich text and render them.
  help->setTextFormat(Qt::PlainText);
  help->setText(QStringLiteral("Sortörés: [Crtl]+[Enter]\nFormázási lehetőségek:\n"
                               "<b>félkövér szöveg</b>\n<i>dőlt szöveg</i>\n<u>aláhúzott szöveg</u>\n"
                               "Szöveg<sup>alsó index</sup>\nSzöveg<sub>felső index</sub>\n"
                               "<font color=\"#6A5ACD\">RRGGBB formában megadott palakék szöveg</font>"));
  help->setWordWrap(true);
  textLayout->addWidget(help, 2);
  PageLayout()->addWidget(new QLabel(QStringLiteral("Főkönyvi egyenleg kiegészítő szöveg:"), this));
  PageLayout()->addWidget(textRow);
  // setPlainText and toPlainText treat formatting tags as ordinary characters, so the markup
  // survives loading and saving as typed.
  Bind([this, ledger] { ed_AdditionalText->setPlainText(ledger().FkEgyenleg_AdditionalText); },
       [this, ledger] { ledger().FkEgyenleg_AdditionalText = ed_AdditionalText->toPlainText(); });

  chk_COPYBIZONYLATSZAM = AddCheck("chk_COPYBIZONYLATSZAM",
                                   QStringLiteral("Bizonylatszám megtartása a Könyvel és MÁSOL gomb megnyomásra"));
  BindCheck(chk_COPYBIZONYLATSZAM, [global]() -> bool & { return global().CopyBizonylatszam; });
  chk_KEEPBIZONYLATSZAMONNEW = AddCheck("chk_KEEPBIZONYLATSZAMONNEW",
                                        QStringLiteral("Bizonylatszám megtartása Könyvel és Új gomb megnyomására"));
  BindCheck(chk_KEEPBIZONYLATSZAMONNEW, [global]() -> bool & { return global().KeepBizonylatszamOnNew; });
  chk_DATEINCURRENCYWINDOW =
    AddCheck("chk_DATEINCURRENCYWINDOW", QStringLiteral("Dátum megadása az összeg bekérő ablakban"));
  BindCheck(chk_DATEINCURRENCYWINDOW, []() -> bool & { return Work().WorkAppConfig().DateInCurrencyWindow; });
  Finish();
}

bool Tframe_OPTIONS_FOKONYV::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Ctrl+Enter breaks the line and does not reach the dialog.
  if (AWatched == ed_AdditionalText && AEvent->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(AEvent);
    // Key_Return is the main key and Key_Enter the one on the keypad. Ctrl may be held together
    // with other modifiers; Enter without Ctrl falls through to the base filter.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() & Qt::ControlModifier) {
      // Goes in at the cursor and replaces a selection if there is one.
      ed_AdditionalText->insertPlainText(QStringLiteral("\n"));
      return true;
    }
  }
  return Tframe_OPTIONSBASE::eventFilter(AWatched, AEvent);
}

void Tframe_OPTIONS_FOKONYV::LoadParameters()
{
  LoadBindings();
}

void Tframe_OPTIONS_FOKONYV::SaveParameters()
{
  SaveBindings();
}
