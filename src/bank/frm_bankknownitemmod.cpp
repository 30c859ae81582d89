/*
 * Lets the user confirm one recurring statement text together with the ledger account it stands
 * for, and stores the pair as a rule. Execute runs the whole path: Prepare fills the fields, the
 * modal loop waits for the user, then Apply checks once more and writes to the rule store. The
 * text of lb_ErrorInfo is shared state: CheckFkvsz writes it, while UpdateOK and Apply read it to
 * decide whether the values can be confirmed. CheckFkvsz therefore has to run before either of
 * them.
 */
#include "frm_bankknownitemmod.h"

#include "bankruleaccount.h"

#include "common/common_selector.h"
#include "registers/chart/common_szamlatukor.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using zef::Variant;

namespace {
// Kinds other than the two named here get the prompt for the information field.
QString instruction(TKnownBankItemKind AKind)
{
  switch (AKind) {
  case kiKozlemeny:
    return QStringLiteral("Kérem adja meg a közlemeny mező adatát vagy adatrészletét, amelyre az azonosítást "
                          "szeretné végezni!");
  case kiBankszamaszam:
    return QStringLiteral("Kérem adja meg a bankszámla mező adatát, amelyre az azonosítást szeretné végezni!");
  default:
    return QStringLiteral("Kérem adja meg az információs mező adatát vagy adatrészletét, amelyre az azonosítást "
                          "szeretné végezni!");
  }
}
} // namespace

Tfrm_BankKnownItemMod::Tfrm_BankKnownItemMod(QWidget *AOwner) : Tfrm_EBASEDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_BankKnownItemMod"));
  auto *root = new QVBoxLayout(this);
  lb_INFORMATION = new QLabel(this);
  lb_INFORMATION->setObjectName(QStringLiteral("lb_INFORMATION"));
  lb_INFORMATION->setWordWrap(true);
  root->addWidget(lb_INFORMATION);
  auto *form = new QFormLayout;
  root->addLayout(form);
  lb_TEXT = new QLabel(this);
  lb_TEXT->setObjectName(QStringLiteral("lb_TEXT"));
  ed_TEXT = new QLineEdit(this);
  ed_TEXT->setObjectName(QStringLiteral("ed_TEXT"));
  ed_TEXT->setMaxLength(125);
  ed_TEXT->setMinimumWidth(360);
  form->addRow(lb_TEXT, ed_TEXT);
  lb_FKVSZ = new QLabel(QStringLiteral("Főkönyvi szám:"), this);
  lb_FKVSZ->setObjectName(QStringLiteral("lb_FKVSZ"));
  be_FKVSZ = new QLineEdit(this);
  be_FKVSZ->setObjectName(QStringLiteral("be_FKVSZ"));
  be_FKVSZ->setMaxLength(15);
  QAction *pick = be_FKVSZ->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
  pick->setToolTip(QStringLiteral("Főkönyvi szám kiválasztása (F2)"));
  connect(pick, &QAction::triggered, this, [this] { SelectFkvsz(); });
  // Key presses in the account field pass through eventFilter first, which is how F2 opens the
  // picker.
  be_FKVSZ->installEventFilter(this);
  form->addRow(lb_FKVSZ, be_FKVSZ);
  lb_FKVSZINFO = new QLabel(this);
  lb_FKVSZINFO->setObjectName(QStringLiteral("lb_FKVSZINFO"));
  QFont bold = lb_FKVSZINFO->font();
  bold.setBold(true);
  lb_FKVSZINFO->setFont(bold);
  form->addRow(QString(), lb_FKVSZINFO);
  lb_ErrorInfo = new QLabel(this);
  lb_ErrorInfo->setObjectName(QStringLiteral("lb_ErrorInfo"));
  lb_ErrorInfo->setStyleSheet(QStringLiteral("color: red;"));
  form->addRow(QString(), lb_ErrorInfo);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  btn_OK = new QPushButton(QStringLiteral("Rögzítés"), this);
  btn_OK->setObjectName(QStringLiteral("btn_OK"));
  btn_OK->setDefault(true);
  btn_CANCEL = new QPushButton(QStringLiteral("Mégsem"), this);
  btn_CANCEL->setObjectName(QStringLiteral("btn_CANCEL"));
  buttons->addWidget(btn_OK);
  buttons->addWidget(btn_CANCEL);
  root->addLayout(buttons);
  // Accepting only closes the dialog. Nothing is stored until Execute calls Apply afterwards.
  connect(btn_OK, &QPushButton::clicked, this, [this] {
    if (btn_OK->isEnabled())
      accept();
  });
  connect(btn_CANCEL, &QPushButton::clicked, this, [this] { reject(); });
  connect(ed_TEXT, &QLineEdit::textChanged, this, [this] { UpdateOK(); });
  // The order matters: UpdateOK reads the error text that CheckFkvsz has just written.
  connect(be_FKVSZ, &QLineEdit::textChanged, this, [this] {
    CheckFkvsz();
    UpdateOK();
  });
}

void Tfrm_BankKnownItemMod::Prepare(int AUzletievID, TKnownBankItemKind AKind, const QString &AItemText,
                                    const Variant &AFkvsz)
{
  // Set before the account text, because setText fires CheckFkvsz, which looks the account up in
  // this business year.
  FUzletiEvID = AUzletievID;
  const QString kind = KnownBankItemKindName(AKind);
  setWindowTitle(QStringLiteral("Ismétlődő banki séma megadása (%1)").arg(kind));
  lb_INFORMATION->setText(instruction(AKind));
  lb_TEXT->setText(kind + u':');
  ed_TEXT->setText(AItemText);
  be_FKVSZ->setText(AFkvsz.AsString());
  // Called directly because textChanged stays silent when the text does not change, for example
  // when an empty account is put into a new dialog.
  CheckFkvsz();
  UpdateOK();
}

void Tfrm_BankKnownItemMod::CheckFkvsz()
{
  const TBankRuleAccountState s = TBankRuleAccount::Check(FUzletiEvID, be_FKVSZ->text(), false);
  // The name label changes only when the check supplies a name, but the error is always
  // overwritten, so an empty one clears the earlier message.
  if (s.SetName)
    lb_FKVSZINFO->setText(s.Name);
  lb_ErrorInfo->setText(s.Error);
}

void Tfrm_BankKnownItemMod::UpdateOK()
{
  btn_OK->setEnabled(TBankRuleAccount::CanConfirm(ed_TEXT->text(), be_FKVSZ->text(), lb_ErrorInfo->text()));
}

bool Tfrm_BankKnownItemMod::Apply(TKnownTerhelesType AType, TKnownBankItemKind AKind, QString &AItemText,
                                  Variant &AFkvsz)
{
  // Checked again here, since Apply can also follow Prepare without the dialog being shown. When
  // it returns false the caller's values are untouched.
  CheckFkvsz();
  if (!TBankRuleAccount::CanConfirm(ed_TEXT->text(), be_FKVSZ->text(), lb_ErrorInfo->text()))
    return false;
  AItemText = ed_TEXT->text().trimmed();
  AFkvsz = Variant(be_FKVSZ->text().trimmed());
  // The store receives the same trimmed values that the caller gets back.
  KnownBankItems().AddItem(AType, AKind, Variant(FUzletiEvID), AItemText, AFkvsz);
  return true;
}

void Tfrm_BankKnownItemMod::SelectFkvsz()
{
  // The explicit check also covers picking the account already in the field, where no textChanged
  // arrives.
  if (TCommon_Szamlatukor::SelectFrom(TKnowSelectorForm::ksfFokonyviszam, be_FKVSZ, FUzletiEvID))
    CheckFkvsz();
}

bool Tfrm_BankKnownItemMod::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == be_FKVSZ && AEvent->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_F2) {
    // Returning true keeps the F2 key press from going on to the edit field.
    SelectFkvsz();
    return true;
  }
  return Tfrm_EBASEDIALOG::eventFilter(AWatched, AEvent);
}

bool Tfrm_BankKnownItemMod::Execute(TKnownTerhelesType AType, int AUzletievID, TKnownBankItemKind AKind,
                                    QString &AItemText, Variant &AFkvsz)
{
  // The dialog lives on the stack until the end of the method, so Apply can still read its fields
  // after exec returns.
  Tfrm_BankKnownItemMod dlg;
  dlg.Prepare(AUzletievID, AKind, AItemText, AFkvsz);
  if (dlg.exec() != QDialog::Accepted)
    return false;
  return dlg.Apply(AType, AKind, AItemText, AFkvsz);
}
