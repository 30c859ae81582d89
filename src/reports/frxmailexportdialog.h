#pragma once

// The e-mail export's dialog: sender, server, recipient (a list of the report's and the
// firm's addresses, or typed), subject, message and the format the report is attached
// in. Confirming writes the fields back into the export; cancelling changes nothing.

#include "exportemail.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace zef::report {

class TfrxMailExportDialog : public QDialog
{
  Q_OBJECT
public:
  // AFormats: the formats the report can be attached in, in list order.
  TfrxMailExportDialog(TExportEMAIL &AExport, std::vector<TExportFilter *> AFormats, QWidget *AParent = nullptr);

  // Runs the dialog; on OK the fields go back into the export (Apply). The modal result.
  int ShowModal();
  // The fields into the export. EConvertError (and the export unchanged) when the port or
  // the time-out is not a whole number.
  void Apply();

  // Hidden when the e-mail export runs as a part of another export.
  void SetAttachmentGroupVisible(bool AVisible);

  QRadioButton *rb_SMTP, *rb_MAPI, *rb_OUTLOOK;
  QGroupBox *gb_ATTACHMENT;
  QComboBox *cb_FORMAT;
  QCheckBox *chk_SHOWEXPORTDIALOG;
  QComboBox *cb_ADDRESS;
  QLineEdit *ed_SUBJECT;
  QPlainTextEdit *mm_MESSAGE;
  QCheckBox *chk_READRECEIPT;
  QLineEdit *ed_FROMNAME, *ed_FROMADDRESS, *ed_ORGANIZATION;
  QPlainTextEdit *mm_SIGNATURE;
  QLineEdit *ed_HOST, *ed_PORT, *ed_LOGIN, *ed_PASSWORD, *ed_TIMEOUT;

private:
  TExportEMAIL &FExport;
  std::vector<TExportFilter *> FFormats;
};

} // namespace zef::report
