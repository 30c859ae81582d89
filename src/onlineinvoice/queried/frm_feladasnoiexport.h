#pragma once
// "Számlák exportálása Excel formátumban": the kind of export and the file or folder for
// the queried invoices of the posting wizard.

#include "common/frm_ebasedialog.h"
#include "noiexport.h"

#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Tfrm_FELADASNOIEXPORT : public Tfrm_EBASEDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_FELADASNOIEXPORT(QWidget *AOwner = nullptr);

  // Shows the dialog modally over the invoices; the grouped box starts as AGrouped.
  static void Execute(const std::vector<TImportInvoice *> &AInvoices, bool AGrouped);
  // Opens a written file with the desktop's program; tests put their own in.
  static std::function<void(const QString &AFileName)> &OpenFile();

  std::vector<TImportInvoice *> Invoices;

  TNOIExportKind Kind() const { return FKind; }
  void SetKind(TNOIExportKind AKind);
  // "Exportálás": the checks, the questions and the export; true when it was written.
  bool btn_EXPORTClick();
  // The button of the name field.
  void SelectTarget();

  QRadioButton *rb_Kind[4];
  QButtonGroup *rg_Kind;
  QCheckBox *cb_Grouped;
  QLabel *lb_FileName;
  QLineEdit *ed_FileName;
  QPushButton *btn_FileName;
  QPushButton *btn_EXPORT;
  QPushButton *btn_CANCEL;

private:
  TNOIExportKind FKind = TNOIExportKind::ekOnlyDetails;
};
