/*
 * Shows the settings of an e-mail export in a form and copies them back when the user confirms.
 * The constructor builds the controls and fills them from the export, ShowModal runs the dialog,
 * and Apply does the copying after an accepted close. The dialog works on the caller's export
 * through a reference, so cancelling needs no undo. The order of the format list ties the combo
 * box to the export filters in both directions.
 */
#include "frxmailexportdialog.h"

#include "zef/common/zefexception.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zef::report {

namespace {

// Accepts 0 to 65535 after trimming: " 25 " gives 25, while an empty field, "2.5", "-1" and
// "70000" raise the error with the field's caption. Port and time-out share this range.
int WholeNumber(const QLineEdit &AEdit, const QString &ACaption)
{
  bool ok = false;
  const int v = AEdit.text().trimmed().toInt(&ok);
  if (!ok || v < 0 || v > 65535)
    ZEF_RAISE(::zef::EConvertError,
              QStringLiteral("A(z) \"%1\" mező értéke (\"%2\") nem egész szám!").arg(ACaption, AEdit.text()));
  return v;
}

} // namespace

// Keeps a reference to the export, which must outlive the dialog. The filters in AFormats are
// likewise borrowed and are not deleted here.
TfrxMailExportDialog::TfrxMailExportDialog(TExportEMAIL &AExport, std::vector<TExportFilter *> AFormats,
                                           QWidget *AParent)
    : QDialog(AParent), FExport(AExport), FFormats(std::move(AFormats))
{
  setObjectName(QStringLiteral("frxMailExport"));
  setWindowTitle(QStringLiteral("Küldés e-mailben"));
  auto *top = new QVBoxLayout(this);

  // The message and its attachment.
  auto *gbMail = new QGroupBox(QStringLiteral("Levél"), this);
  auto *mail = new QFormLayout(gbMail);
  cb_ADDRESS = new QComboBox(gbMail);
  // Editable, so an address outside the list can be typed; Apply reads the text and not the index.
  cb_ADDRESS->setEditable(true);
  cb_ADDRESS->setMinimumWidth(320);
  ed_SUBJECT = new QLineEdit(gbMail);
  mm_MESSAGE = new QPlainTextEdit(gbMail);
  mm_MESSAGE->setMinimumHeight(90);
  mm_MESSAGE->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chk_READRECEIPT = new QCheckBox(QStringLiteral("Olvasási visszaigazolás kérése"), gbMail);
  mail->addRow(QStringLiteral("Címzett:"), cb_ADDRESS);
  mail->addRow(QStringLiteral("Tárgy:"), ed_SUBJECT);
  mail->addRow(QStringLiteral("Üzenet:"), mm_MESSAGE);
  mail->addRow(QString(), chk_READRECEIPT);
  top->addWidget(gbMail);

  gb_ATTACHMENT = new QGroupBox(QStringLiteral("Melléklet"), this);
  auto *att = new QFormLayout(gb_ATTACHMENT);
  cb_FORMAT = new QComboBox(gb_ATTACHMENT);
  chk_SHOWEXPORTDIALOG = new QCheckBox(QStringLiteral("A formátum beállításainak megjelenítése"), gb_ATTACHMENT);
  att->addRow(QStringLiteral("Formátum:"), cb_FORMAT);
  att->addRow(QString(), chk_SHOWEXPORTDIALOG);
  top->addWidget(gb_ATTACHMENT);

  // Sender and server side by side.
  auto *row = new QHBoxLayout();
  auto *gbSender = new QGroupBox(QStringLiteral("Feladó"), this);
  auto *sender = new QFormLayout(gbSender);
  ed_FROMNAME = new QLineEdit(gbSender);
  ed_FROMADDRESS = new QLineEdit(gbSender);
  ed_ORGANIZATION = new QLineEdit(gbSender);
  mm_SIGNATURE = new QPlainTextEdit(gbSender);
  mm_SIGNATURE->setMinimumHeight(60);
  // The list type is spelled out because the controls are of different classes and their common
  // base would not be deduced.
  for (QWidget *w : std::initializer_list<QWidget *>{ed_FROMNAME, ed_FROMADDRESS, ed_ORGANIZATION, mm_SIGNATURE})
    w->setMinimumWidth(220);
  sender->addRow(QStringLiteral("Név:"), ed_FROMNAME);
  sender->addRow(QStringLiteral("E-mail cím:"), ed_FROMADDRESS);
  sender->addRow(QStringLiteral("Szervezet:"), ed_ORGANIZATION);
  sender->addRow(QStringLiteral("Aláírás:"), mm_SIGNATURE);
  row->addWidget(gbSender);

  auto *gbServer = new QGroupBox(QStringLiteral("Kiszolgáló"), this);
  auto *server = new QFormLayout(gbServer);
  auto *transport = new QHBoxLayout();
  // The three buttons share one parent, which makes Qt treat them as mutually exclusive.
  rb_SMTP = new QRadioButton(QStringLiteral("SMTP"), gbServer);
  rb_MAPI = new QRadioButton(QStringLiteral("MAPI"), gbServer);
  rb_OUTLOOK = new QRadioButton(QStringLiteral("MS Outlook"), gbServer);
  // This workstation has no mail program the export could hand the message to: only
  // SMTP sends.
  rb_MAPI->setEnabled(false);
  rb_OUTLOOK->setEnabled(false);
  transport->addWidget(rb_SMTP);
  transport->addWidget(rb_MAPI);
  transport->addWidget(rb_OUTLOOK);
  ed_HOST = new QLineEdit(gbServer);
  ed_PORT = new QLineEdit(gbServer);
  ed_LOGIN = new QLineEdit(gbServer);
  ed_PASSWORD = new QLineEdit(gbServer);
  ed_PASSWORD->setEchoMode(QLineEdit::Password);
  ed_TIMEOUT = new QLineEdit(gbServer);
  server->addRow(QStringLiteral("Küldés:"), transport);
  server->addRow(QStringLiteral("SMTP kiszolgáló:"), ed_HOST);
  server->addRow(QStringLiteral("Port:"), ed_PORT);
  server->addRow(QStringLiteral("Felhasználó:"), ed_LOGIN);
  server->addRow(QStringLiteral("Jelszó:"), ed_PASSWORD);
  server->addRow(QStringLiteral("Időtúllépés (mp):"), ed_TIMEOUT);
  row->addWidget(gbServer);
  top->addLayout(row);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Küldés"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Mégsem"));
  // OK merely closes the dialog with Accepted. Writing back is left to ShowModal, so code that
  // calls exec directly has to call Apply itself.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  top->addWidget(buttons);

  // The fields from the export.
  rb_SMTP->setChecked(FExport.UseMAPI == TMailTransport::SMTP);
  rb_MAPI->setChecked(FExport.UseMAPI == TMailTransport::MAPI);
  rb_OUTLOOK->setChecked(FExport.UseMAPI == TMailTransport::MSOutlook);
  // If the export's current filter is not among the formats, the first one is preselected. With no
  // formats the index is -1.
  int selected = 0;
  for (size_t i = 0; i < FFormats.size(); ++i) {
    // Items are added in the order of FFormats, so a combo index is also an index into that
    // vector. Sorting the combo box would break Apply.
    cb_FORMAT->addItem(FFormats[i]->Description());
    if (FFormats[i] == FExport.ExportFilter)
      selected = int(i);
  }
  cb_FORMAT->setCurrentIndex(FFormats.empty() ? -1 : selected);
  chk_SHOWEXPORTDIALOG->setChecked(FExport.ShowExportDialog);
  // Address holds one address per line, with any style of line break, and empty lines are dropped.
  // The first address is preselected; with none the field starts empty.
  for (const QString &a : FExport.Address.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts))
    cb_ADDRESS->addItem(a);
  cb_ADDRESS->setCurrentIndex(cb_ADDRESS->count() > 0 ? 0 : -1);
  ed_SUBJECT->setText(FExport.Subject);
  mm_MESSAGE->setPlainText(FExport.Lines.join(u'\n'));
  chk_READRECEIPT->setChecked(FExport.ConfurmReading);
  ed_FROMNAME->setText(FExport.FromName);
  ed_FROMADDRESS->setText(FExport.FromMail);
  ed_ORGANIZATION->setText(FExport.FromCompany);
  mm_SIGNATURE->setPlainText(FExport.Signature.join(u'\n'));
  ed_HOST->setText(FExport.SmtpHost);
  ed_PORT->setText(QString::number(FExport.SmtpPort));
  ed_LOGIN->setText(FExport.Login);
  ed_PASSWORD->setText(FExport.Password);
  ed_TIMEOUT->setText(QString::number(FExport.TimeOut));
}

// Hiding the group does not take its controls out of use: Apply still writes the format and the
// check box from the values loaded by the constructor.
void TfrxMailExportDialog::SetAttachmentGroupVisible(bool AVisible)
{
  gb_ATTACHMENT->setVisible(AVisible);
}

// The number check in Apply runs once the dialog has closed, so its exception reaches the caller
// in place of a result.
int TfrxMailExportDialog::ShowModal()
{
  const int result = exec();
  if (result == QDialog::Accepted)
    Apply();
  return result;
}

void TfrxMailExportDialog::Apply()
{
  // Both numbers first: a bad one leaves the export as it was.
  const int port = WholeNumber(*ed_PORT, QStringLiteral("Port"));
  // Parsed before the first assignment to FExport; moving it further down would let a bad time-out
  // leave the export half changed.
  const int timeOut = WholeNumber(*ed_TIMEOUT, QStringLiteral("Időtúllépés"));
  // Replaces the whole address list with the one text in the field. If three addresses were
  // offered and the second was chosen, the export then holds just the second.
  FExport.Address = cb_ADDRESS->currentText().trimmed();
  FExport.FromName = ed_FROMNAME->text();
  FExport.FromMail = ed_FROMADDRESS->text().trimmed();
  FExport.FromCompany = ed_ORGANIZATION->text();
  // Splitting an empty text yields a list with one empty string. That case is turned into an empty
  // list, so a blank signature does not count as one blank line; "A\nB" gives two entries. The
  // message lines below are treated the same way.
  FExport.Signature = mm_SIGNATURE->toPlainText().split(u'\n');
  if (FExport.Signature == QStringList{QString()})
    FExport.Signature.clear();
  FExport.SmtpHost = ed_HOST->text().trimmed();
  FExport.SmtpPort = port;
  // Login and password are taken exactly as typed, since blanks may belong to them, whereas host
  // and addresses are trimmed.
  FExport.Login = ed_LOGIN->text();
  FExport.Password = ed_PASSWORD->text();
  FExport.Subject = ed_SUBJECT->text();
  FExport.Lines = mm_MESSAGE->toPlainText().split(u'\n');
  if (FExport.Lines == QStringList{QString()})
    FExport.Lines.clear();
  FExport.TimeOut = timeOut;
  FExport.ConfurmReading = chk_READRECEIPT->isChecked();
  // SMTP is the fallback when neither of the other two buttons is checked.
  FExport.UseMAPI = rb_MAPI->isChecked()      ? TMailTransport::MAPI
                    : rb_OUTLOOK->isChecked() ? TMailTransport::MSOutlook
                                              : TMailTransport::SMTP;
  FExport.ShowExportDialog = chk_SHOWEXPORTDIALOG->isChecked();
  const int f = cb_FORMAT->currentIndex();
  // An index of -1, as with an empty format list, gives a null filter, so code that uses the
  // export must allow for null.
  FExport.ExportFilter = f >= 0 && f < int(FFormats.size()) ? FFormats[size_t(f)] : nullptr;
}

} // namespace zef::report
