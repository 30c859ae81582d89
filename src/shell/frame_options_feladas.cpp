/*
 * Builds three pages of ledger account numbers from short tables of property names and captions.
 * AddAccounts looks each name up in TSarvoFeladasConfig::Accounts, makes a digits-only box for it
 * and records the box with the matching member pointer in FBoxes. Loading and saving walk FBoxes
 * and copy between box and member, so a derived page only lists its rows and has no load or save
 * code. The optional account picker is one function shared by the pages.
 */
#include "frame_options_feladas.h"

#include "optionsworkcopies.h"

#include "common/firmconfig.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>

Tframe_OPTIONS_FELADASBASE::Tframe_OPTIONS_FELADASBASE(QWidget *AParent) : Tframe_OPTIONSBASE(AParent)
{
}

// The function-local static gives one picker for the whole program, returned by reference so that
// it can be assigned. It has to be set before a page is built, because AddAccounts creates the
// buttons only when it finds a picker.
std::function<bool(QString &)> &Tframe_OPTIONS_FELADASBASE::AccountPicker()
{
  static std::function<bool(QString &)> picker;
  return picker;
}

void Tframe_OPTIONS_FELADASBASE::AddAccounts(const QString &AGroup, std::initializer_list<TAccountRow> ARows)
{
  // An empty group name makes no group box, and the form gets no parent of its own.
  QWidget *parent = AGroup.isEmpty() ? nullptr : AddGroup(QStringLiteral("gb_") + AGroup, AGroup);
  QFormLayout *form = AddForm(parent);
  const auto &accounts = TSarvoFeladasConfig::Accounts();
  for (const TAccountRow &r : ARows) {
    // Names are compared exactly, case included. A row whose name is not in the table is skipped
    // without a message, so a misspelt property shows only as a missing row.
    auto member = std::find_if(accounts.begin(), accounts.end(),
                               [&](const auto &AAccount) { return qstrcmp(AAccount.first, r.Property) == 0; });
    if (member == accounts.end())
      continue;
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *box = new QLineEdit(row);
    box->setObjectName(QStringLiteral("be_") + QString::fromLatin1(r.Property));
    // The validator limits typing only; setText bypasses it, so a stored account with other
    // characters is still shown.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), box));
    box->setMaximumWidth(160);
    box->installEventFilter(this);
    layout->addWidget(box);
    if (AccountPicker()) {
      auto *pick = new QToolButton(row);
      pick->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
      pick->setToolTip(QStringLiteral("Főkönyvi szám választása"));
      connect(pick, &QToolButton::clicked, this, [box] {
        // The picker works on a copy, and the box changes only after a true result with a
        // non-empty account; otherwise the old number stays. The box and the button share the
        // parent row, so the captured pointer lasts as long as the button can be clicked.
        QString account = box->text();
        if (AccountPicker() && AccountPicker()(account) && !account.isEmpty())
          box->setText(account);
      });
      layout->addWidget(pick);
    }
    layout->addStretch(1);
    form->addRow(QString::fromUtf8(r.Caption), row);
    FBoxes.emplace_back(box, member->second);
  }
}

// Searches by object name: for KK_KP_BEVETELE it looks for be_KK_KP_BEVETELE, the name AddAccounts
// gave the box.
QLineEdit *Tframe_OPTIONS_FELADASBASE::Box(const QString &AProperty) const
{
  for (const auto &[box, member] : FBoxes)
    if (box->objectName() == QStringLiteral("be_") + AProperty)
      return box;
  return nullptr;
}

// Delete empties the whole box instead of removing one character: with 1234 and the cursor after
// the 2, nothing is left. Returning true keeps the key from the line edit.
bool Tframe_OPTIONS_FELADASBASE::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Delete)
    if (auto *box = qobject_cast<QLineEdit *>(AWatched)) {
      box->clear();
      return true;
    }
  return Tframe_OPTIONSBASE::eventFilter(AWatched, AEvent);
}

void Tframe_OPTIONS_FELADASBASE::LoadParameters()
{
  const TSarvoFeladasConfig &config = Work().WorkFirmConfig().SarvoFeladasConfig();
  for (const auto &[box, member] : FBoxes)
    box->setText(config.*member);
}

void Tframe_OPTIONS_FELADASBASE::SaveParameters()
{
  TSarvoFeladasConfig &config = Work().WorkFirmConfig().SarvoFeladasConfig();
  // Members without a box on this page keep their values, so the pages can save one after another
  // into the same configuration. An emptied box writes an empty string.
  for (const auto &[box, member] : FBoxes)
    config.*member = box->text();
}

Tframe_OPTIONS_FELADAS::Tframe_OPTIONS_FELADAS(QWidget *AParent) : Tframe_OPTIONS_FELADASBASE(AParent)
{
  AddAccounts(QStringLiteral("Alapérték"), {{"ALAP_VEVO_SZAMLA", "Árbevétel számla:"},
                                             {"ALAP_VEVO_SZAMLA_ELOLEG", "Árbevétel számla (előleg):"},
                                             {"ALAP_SZALL_SZAMLA", "Költség számla:"},
                                             {"ALAP_SZALL_SZAMLA_ELOLEG", "Költség számla (előleg):"},
                                             {"ALAP_AFA_VEVO_SZAMLA", "Árbevétel ÁFA:"},
                                             {"ALAP_AFA_SZALL_SZAMLA", "Költség ÁFA:"}});
  AddAccounts(QStringLiteral("Pénztár"), {{"ALAP_PENZTARSZAMLA", "Árbevétel számla:"}});
  AddAccounts(QStringLiteral("Banki kiegyenlítés"), {{"KIEGY_FOKONYVISZAMLA", "Főkönyvi számla:"},
                                                      {"KIEGY_VEVOI_SZAMLA_K", "Vevői főkönyvi számla (K):"},
                                                      {"KIEGY_SZALL_SZAMLA_T", "Szállítói főkönyvi számla (T):"}});
  Finish();
}

Tframe_OPTIONS_FELADAS_FA::Tframe_OPTIONS_FELADAS_FA(QWidget *AParent) : Tframe_OPTIONS_FELADASBASE(AParent)
{
  AddAccounts(QString(), {{"FA_SZALL_SZAMLA_T", "Szállítói számla (T):"},
                          {"FA_SZALL_SZAMLA_K", "Szállítói számla (K):"},
                          {"FA_SZALL_SZAMLA_K_KP", "Szállítói számla (K - kp):"},
                          {"FA_FIZETENDO_AFA_K", "Fizetendő ÁFA (K):"},
                          {"FA_VISSZA_AFA_T", "Visszaigényelhető ÁFA (T):"},
                          {"FA_TECHNIKAI_SZAMLA", "Technikai számla:"}});
  Finish();
}

Tframe_OPTIONS_FELADAS_KK::Tframe_OPTIONS_FELADAS_KK(QWidget *AParent) : Tframe_OPTIONS_FELADASBASE(AParent)
{
  AddAccounts(QStringLiteral("Készpénzes számla"), {{"KK_KP_RAFORDITASA", "Ráfordítása:"},
                                                     {"KK_KP_BEVETELE", "Bevétele:"},
                                                     {"KK_KP_ATVEZETESI_SZLASZAM", "Pénztár főkönyvi szám:"}});
  AddAccounts(QStringLiteral("Kimenő számla"), {{"KK_KI_RAFORDITASA", "Ráfordítása:"},
                                                 {"KK_KI_BEVETELE", "Bevétele:"},
                                                 {"KK_KI_VEVO_SZLASZAM", "Vevő főkönyvi szám:"}});
  AddAccounts(QStringLiteral("Bejövő számla"), {{"KK_BE_RAFORDITASA", "Ráfordítása:"},
                                                 {"KK_BE_BEVETELE", "Bevétele:"},
                                                 {"KK_BE_SZALL_SZLASZAM", "Szállító főkönyvi szám:"}});
  Finish();
}
