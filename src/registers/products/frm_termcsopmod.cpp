/*
 * Asks for a product group name in a small modal dialog that touches no database. Ask is the entry
 * point: it creates the dialog on the stack, runs it and hands the name back through its reference
 * parameter, leaving the saving to the caller.
 */
#include "frm_termcsopmod.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

Tfrm_TERMCSOPMOD::Tfrm_TERMCSOPMOD(QWidget *AOwner) : QDialog(AOwner)
{
  setObjectName(QStringLiteral("frm_TERMCSOPMOD"));
  setWindowTitle(QStringLiteral("Termékcsoport adatainak megadása"));
  auto *form = new QFormLayout(this);
  ed_MEGNEVEZES = new QLineEdit(this);
  ed_MEGNEVEZES->setObjectName(QStringLiteral("ed_MEGNEVEZES"));
  // The limit counts typed characters, including outer spaces that Ask trims off afterwards.
  ed_MEGNEVEZES->setMaxLength(40);
  ed_MEGNEVEZES->setMinimumWidth(280);
  form->addRow(QStringLiteral("Megnevezés:"), ed_MEGNEVEZES);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Rendben"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Mégsem"));
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool Tfrm_TERMCSOPMOD::Ask(QWidget *AOwner, QString &AName)
{
  Tfrm_TERMCSOPMOD d(AOwner);
  d.ed_MEGNEVEZES->setText(AName);
  // A name of spaces only counts as empty. On false AName keeps its old value; on success " Italok
  // " comes back as "Italok".
  if (d.exec() != QDialog::Accepted || d.ed_MEGNEVEZES->text().trimmed().isEmpty())
    return false;
  AName = d.ed_MEGNEVEZES->text().trimmed();
  return true;
}
