/*
 * Edits one learned bank rule: direction, kind, pattern text and ledger account. The constructor
 * builds the bound editors and wires their change signals. Any change of the account runs
 * CheckFkvsz, which shows the account's name or an error and then calls UpdateOK, while a change
 * of the pattern text calls UpdateOK directly. The error label is shared state, because its text
 * helps decide whether OK is enabled.
 */
#include "frm_bankitetelmod.h"

#include "bankruleaccount.h"
#include "dm_bankitetelek.h"
#include "knownbankitems.h"

#include "common/common_selector.h"
#include "common/editvalidator.h"
#include "registers/chart/common_szamlatukor.h"
#include "registers/registerdbcontrols.h"
#include "registers/registerwindowsetup.h"
#include "shell/shellsql.h"

#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QAction>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

using zef::Variant;

namespace {
// Gives 0 when the parameter is missing, Null or empty; the account check and the selector both
// receive that value as the year.
int currentUzletiEvID()
{
  zef::TzefSQLCommonParams *params = ShellSQLStore().CommonParams();
  const zef::TzefSQLParam *p = params ? params->GetitemByname(QStringLiteral("CURRENT_UZLETIEV_ID")) : nullptr;
  return p && !p->Value().IsNull() && !p->Value().IsEmpty() ? p->Value().AsInteger() : 0;
}
} // namespace

Tfrm_BANKITETELMOD::Tfrm_BANKITETELMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_BANKITETELMOD"));
  setWindowTitle(QStringLiteral("Ismétlődő banki tétel módosítása"));
  auto *dm = qobject_cast<Tdm_BANKITETELEK *>(DBProperties()->DataModule());
  // The editors are used below by position, 0 to 3 in the order of this list, so reordering the
  // fields means changing those indexes too. Without the expected data module the form gets a null
  // data source.
  const std::vector<QWidget *> editors = SetupRegisterForm(
    *this, dm ? dm->ds_BANKITETEL : nullptr,
    {FormCombo("TERHELES", QStringLiteral("Jelleg:"),
               TRegisterDBComboBox::ItemsOfIndex({KnownTerhelesTypeName(thJovairas), KnownTerhelesTypeName(thTerheles)})),
     FormCombo("ITEMTYPE", QStringLiteral("Séma típus:"),
               TRegisterDBComboBox::ItemsOfIndex({KnownBankItemKindName(kiInfo), KnownBankItemKindName(kiKozlemeny),
                                                  KnownBankItemKindName(kiBankszamaszam)})),
     FormEdit("ITEMTEXT", QStringLiteral("Séma szöveg:"), 125),
     FormEdit("FKVSZ", QStringLiteral("Főkönyvi szám:"), 15)},
    480);
  cb_TERHELES = qobject_cast<TRegisterDBComboBox *>(editors[0]);
  cb_ITEMTYPE = qobject_cast<TRegisterDBComboBox *>(editors[1]);
  ed_TEXT = qobject_cast<QLineEdit *>(editors[2]);
  be_FKVSZ = qobject_cast<QLineEdit *>(editors[3]);
  if (cb_TERHELES)
    cb_TERHELES->setObjectName(QStringLiteral("cb_TERHELES"));
  if (cb_ITEMTYPE)
    cb_ITEMTYPE->setObjectName(QStringLiteral("cb_ITEMTYPE"));
  lb_FKVSZINFO = new QLabel(this);
  lb_FKVSZINFO->setObjectName(QStringLiteral("lb_FKVSZINFO"));
  QFont bold = lb_FKVSZINFO->font();
  bold.setBold(true);
  lb_FKVSZINFO->setFont(bold);
  lb_ErrorInfo = new QLabel(this);
  lb_ErrorInfo->setObjectName(QStringLiteral("lb_ErrorInfo"));
  lb_ErrorInfo->setStyleSheet(QStringLiteral("color: red;"));
  // The labels join the form layout that holds the account editor, which places them as extra rows
  // at its end.
  if (auto *form = qobject_cast<QFormLayout *>(editors[3]->parentWidget()->layout())) {
    form->addRow(QString(), lb_FKVSZINFO);
    form->addRow(QString(), lb_ErrorInfo);
  }
  btn_OK->setText(QStringLiteral("Rögzít"));
  if (ed_TEXT) {
    ed_TEXT->setObjectName(QStringLiteral("ed_TEXT"));
    connect(ed_TEXT, &QLineEdit::textChanged, this, [this] { UpdateOK(); });
  }
  if (be_FKVSZ) {
    be_FKVSZ->setObjectName(QStringLiteral("be_FKVSZ"));
    QAction *pick =
      be_FKVSZ->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("Főkönyvi szám kiválasztása (F2)"));
    connect(pick, &QAction::triggered, this, [this] { SelectFkvsz(); });
    be_FKVSZ->installEventFilter(this);
    TEditValidator::AddDef(be_FKVSZ, TValidatorType::vtFKSZ);
    // textChanged also fires when the text is set by code, so a value loaded from the record is
    // checked like a typed one.
    connect(be_FKVSZ, &QLineEdit::textChanged, this, [this] { CheckFkvsz(); });
  }
}

void Tfrm_BANKITETELMOD::DoShow()
{
  Tfrm_EBASEDBPANELDIALOG::DoShow();
  if (cb_TERHELES)
    cb_TERHELES->setFocus();
  // Checked explicitly because an account that is empty from the start sends no textChanged, and
  // the OK button would keep its initial state.
  CheckFkvsz();
}

void Tfrm_BANKITETELMOD::CheckFkvsz()
{
  if (!be_FKVSZ)
    return;
  const TBankRuleAccountState s = TBankRuleAccount::Check(currentUzletiEvID(), be_FKVSZ->text(), true);
  // The name label is replaced only when the check asks for it; otherwise the previous name stays
  // visible.
  if (s.SetName)
    lb_FKVSZINFO->setText(s.Name);
  // The error must be written before UpdateOK, which reads it back from the label.
  lb_ErrorInfo->setText(s.Error);
  UpdateOK();
}

void Tfrm_BANKITETELMOD::UpdateOK()
{
  btn_OK->setEnabled(ed_TEXT && be_FKVSZ &&
                     TBankRuleAccount::CanConfirm(ed_TEXT->text(), be_FKVSZ->text(), lb_ErrorInfo->text()));
}

void Tfrm_BANKITETELMOD::SelectFkvsz()
{
  // The trailing icon and F2 both arrive here, so a read-only account is protected on either
  // route.
  if (!be_FKVSZ || be_FKVSZ->isReadOnly())
    return;
  if (TCommon_Szamlatukor::SelectFrom(TKnowSelectorForm::ksfFokonyviszam, be_FKVSZ, currentUzletiEvID())) {
    be_FKVSZ->setCursorPosition(int(be_FKVSZ->text().size()));
    CheckFkvsz();
  }
}

bool Tfrm_BANKITETELMOD::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == be_FKVSZ && AEvent->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_F2) {
    SelectFkvsz();
    // Returning true consumes the F2 key press, so the edit box does not handle it as well.
    return true;
  }
  return Tfrm_EBASEDBPANELDIALOG::eventFilter(AWatched, AEvent);
}
