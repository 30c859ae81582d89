/*
 * Creates three controls, adds them as rows to the caller's form and moves their values to and
 * from a TPrinterConfig with Load and Save. ShowAs copies the values from another box instead.
 * Changed is emitted when a control's value changes, also when Load or ShowAs causes it, so a
 * listener can't take it as proof of user input.
 */
#include "optionsprinterbox.h"

#include "common/printerconfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QPrinterInfo>
#include <QSpinBox>

QStringList TOptionsPrinterBox::PrinterNames()
{
  QStringList names{QStringLiteral("Default")};
  names << QPrinterInfo::availablePrinterNames();
  return names;
}

TOptionsPrinterBox::TOptionsPrinterBox(QFormLayout *AForm, const QString &APrefix, int AMaxCopies, QWidget *AParent)
    : QObject(AParent), Printer(new QComboBox(AParent)), Copy(new QSpinBox(AParent)),
      ShowDialog(new QCheckBox(QStringLiteral("Nyomtatási paraméterek állítása nyomtatáskor"), AParent)), FForm(AForm)
{
  Printer->setObjectName(QStringLiteral("cb_%1_PRINTER").arg(APrefix));
  Printer->addItems(PrinterNames());
  Copy->setObjectName(QStringLiteral("spe_%1_COPY").arg(APrefix));
  Copy->setRange(1, AMaxCopies);
  ShowDialog->setObjectName(QStringLiteral("chk_%1_SHOWDIALOG").arg(APrefix));
  AForm->addRow(QStringLiteral("Nyomtató:"), Printer);
  AForm->addRow(QStringLiteral("Nyomtatási példányszám:"), Copy);
  AForm->addRow(QString(), ShowDialog);
  connect(Printer, &QComboBox::currentIndexChanged, this, &TOptionsPrinterBox::Changed);
  connect(Copy, &QSpinBox::valueChanged, this, &TOptionsPrinterBox::Changed);
  connect(ShowDialog, &QCheckBox::toggled, this, &TOptionsPrinterBox::Changed);
}

void TOptionsPrinterBox::Load(const TPrinterConfig &AConfig)
{
  int index = Printer->findText(AConfig.Printer);
  if (index < 0 && !AConfig.Printer.isEmpty()) {
    // A printer of another workstation: kept, shown as it is stored.
    Printer->addItem(AConfig.Printer);
    // The added entry is the last one: with three entries before, count is now 4 and the index 3.
    // A later Load of the same name finds it in the list.
    index = Printer->count() - 1;
  }
  Printer->setCurrentIndex(index);
  // The spin box clamps to its range: with AMaxCopies 5 a stored 9 shows as 5, and Save then
  // writes 5.
  Copy->setValue(AConfig.Copy);
  ShowDialog->setChecked(AConfig.ShowPrintDialog);
}

void TOptionsPrinterBox::Save(TPrinterConfig &AConfig) const
{
  // With nothing selected the configuration keeps the printer name it had.
  if (Printer->currentIndex() >= 0)
    AConfig.Printer = Printer->currentText();
  AConfig.Copy = Copy->value();
  AConfig.ShowPrintDialog = ShowDialog->isChecked();
}

void TOptionsPrinterBox::ShowAs(const TOptionsPrinterBox &ASource)
{
  // A printer missing from this list gives -1 and shows as no selection; unlike Load, nothing is
  // added.
  const int index = Printer->findText(ASource.Printer->currentText());
  Printer->setCurrentIndex(index);
  Copy->setValue(ASource.Copy->value());
  ShowDialog->setChecked(ASource.ShowDialog->isChecked());
}

void TOptionsPrinterBox::SetEnabled(bool AEnabled)
{
  for (QWidget *w : {static_cast<QWidget *>(Printer), static_cast<QWidget *>(Copy), static_cast<QWidget *>(ShowDialog)}) {
    w->setEnabled(AEnabled);
    // The check box row was added with an empty text and has no label, hence the null test.
    if (QWidget *label = FForm->labelForField(w))
      label->setEnabled(AEnabled);
  }
}
