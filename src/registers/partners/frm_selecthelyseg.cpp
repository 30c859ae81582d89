/*
 * Shows the given rows in a modal list and hands back the text of the chosen one. Pick builds the
 * dialog, runs it and reads Selected after acceptance; typing in the search box moves the same
 * current row that Selected reads.
 */
#include "frm_selecthelyseg.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

Tfrm_SELECTHELYSEG::Tfrm_SELECTHELYSEG(TKind AKind, const QStringList &ARows, QWidget *AParent) : QDialog(AParent)
{
  const bool place = AKind == TKind::Helyseg;
  setObjectName(place ? QStringLiteral("frm_SELECTHELYSEG") : QStringLiteral("frm_SELECTIRSZAM"));
  setWindowTitle(place ? QStringLiteral("Helység választás") : QStringLiteral("Irányítószám választás"));
  setWindowFlag(Qt::Tool);
  auto *v = new QVBoxLayout(this);
  v->addWidget(new QLabel(place ? QStringLiteral("Helység") : QStringLiteral("Irányítószám"), this));
  ed_SEARCH = new QLineEdit(this);
  ed_SEARCH->setObjectName(QStringLiteral("ed_SEARCH"));
  v->addWidget(ed_SEARCH);
  lv_ROWS = new QListWidget(this);
  lv_ROWS->setObjectName(QStringLiteral("lv_ROWS"));
  lv_ROWS->addItems(ARows);
  // The first row is preselected, so OK without a choice returns it; with no rows there is no
  // current item and Selected gives an empty text.
  lv_ROWS->setCurrentRow(0);
  v->addWidget(lv_ROWS);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  v->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(lv_ROWS, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  // Incremental search: the first row starting with the typed text becomes current.
  connect(ed_SEARCH, &QLineEdit::textEdited, this, [this](const QString &AText) {
    // A cleared search box goes back to the first row, since every text starts with an empty one;
    // a text that matches nothing leaves the current row alone.
    for (int i = 0; i < lv_ROWS->count(); ++i)
      if (lv_ROWS->item(i)->text().startsWith(AText, Qt::CaseInsensitive)) {
        lv_ROWS->setCurrentRow(i);
        return;
      }
  });
  resize(260, 300);
}

QString Tfrm_SELECTHELYSEG::Selected() const
{
  return lv_ROWS->currentItem() ? lv_ROWS->currentItem()->text() : QString();
}

QString Tfrm_SELECTHELYSEG::Pick(TKind AKind, const QStringList &ARows, QWidget *AParent)
{
  Tfrm_SELECTHELYSEG d(AKind, ARows, AParent);
  return d.exec() == QDialog::Accepted ? d.Selected() : QString();
}
