/*
 * Asks for the name of an item group in a modal dialog and hands the text back only when OK is
 * pressed.
 */
#include "frm_konyvelescsopmegnev.h"

#include "zef/ui/zefmessageform.h"
#include "zef/ui/zeftaskdialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

int GazdEsemMegnevMaxLength = 0;

Tfrm_KONYVELESCSOPMEGNEV::Tfrm_KONYVELESCSOPMEGNEV(QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_KONYVELESCSOPMEGNEV"));
  setWindowTitle(QStringLiteral("Tétel megnevezésének megadása"));
  auto *form = new QFormLayout(pnl_DIALOG);
  ed_MEGNEVEZES = new QLineEdit(pnl_DIALOG);
  ed_MEGNEVEZES->setObjectName(QStringLiteral("ed_MEGNEVEZES"));
  ed_MEGNEVEZES->setMinimumWidth(320);
  // The limit is read once, while the dialog is built, so it has to be set before
  // GetCsoportMegnevezes() is called.
  if (GazdEsemMegnevMaxLength > 0)
    ed_MEGNEVEZES->setMaxLength(GazdEsemMegnevMaxLength);
  form->addRow(new QLabel(QStringLiteral("Tétel megnevezése"), pnl_DIALOG), ed_MEGNEVEZES);
  // Moving on from the text lands on OK and presses it.
  connect(ed_MEGNEVEZES, &QLineEdit::returnPressed, btn_OK, &QPushButton::click);
  setTabOrder(ed_MEGNEVEZES, btn_OK);
}

bool Tfrm_KONYVELESCSOPMEGNEV::GetCsoportMegnevezes(QString &AMegnevezes)
{
  std::unique_ptr<Tfrm_KONYVELESCSOPMEGNEV> dlg = zef::ZefuiCreateForm<Tfrm_KONYVELESCSOPMEGNEV>(nullptr);
  // QLineEdit cuts a text longer than its limit. With a limit of 40, OK on an untouched
  // 50-character name gives back its first 40 characters.
  dlg->ed_MEGNEVEZES->setText(AMegnevezes);
  // With the whole text selected, typing replaces the old name at once.
  dlg->ed_MEGNEVEZES->selectAll();
  // The name is typed at once: the text has the focus, not the first button.
  dlg->ed_MEGNEVEZES->setFocus(Qt::OtherFocusReason);
  if (dlg->exec() != zef::mr::mrOk)
    return false;
  AMegnevezes = dlg->ed_MEGNEVEZES->text();
  return true;
}
