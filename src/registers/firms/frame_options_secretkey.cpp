/*
 * Shows which secret key the workstation and the database have, and moves the workstation's key
 * out to a file or in from one. The cipher does the key work; the page picks files, reports
 * results and refreshes its labels through ShowState. OfferImport is separate from the page: a
 * static question that can be asked without creating the frame. File choice, question and messages
 * go through replaceable functions held in static variables, so a replacement stays in force for
 * every later call.
 */
#include "frame_options_secretkey.h"

#include "common/firmsecretcipher.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/common/exceptiontext.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

Tframe_OPTIONS_SECRETKEY::Tframe_OPTIONS_SECRETKEY(QWidget *AParent) : Tframe_OPTIONSBASE(AParent)
{
  QFormLayout *form = AddForm();
  lbl_WORKSTATIONKEY = new QLabel(this);
  lbl_WORKSTATIONKEY->setObjectName(QStringLiteral("lbl_WORKSTATIONKEY"));
  lbl_DATABASEKEY = new QLabel(this);
  lbl_DATABASEKEY->setObjectName(QStringLiteral("lbl_DATABASEKEY"));
  form->addRow(QStringLiteral("A munkaállomás kulcsa:"), lbl_WORKSTATIONKEY);
  form->addRow(QStringLiteral("Az adatbázis kulcsa:"), lbl_DATABASEKEY);
  auto *buttons = new QHBoxLayout;
  btn_EXPORT = new QPushButton(QStringLiteral("Kulcsfájl exportálása..."), this);
  btn_EXPORT->setObjectName(QStringLiteral("btn_EXPORT"));
  btn_IMPORT = new QPushButton(QStringLiteral("Kulcsfájl importálása..."), this);
  btn_IMPORT->setObjectName(QStringLiteral("btn_IMPORT"));
  buttons->addWidget(btn_EXPORT);
  buttons->addWidget(btn_IMPORT);
  buttons->addStretch();
  form->addRow(buttons);
  connect(btn_EXPORT, &QPushButton::clicked, this, &Tframe_OPTIONS_SECRETKEY::ExportKey);
  connect(btn_IMPORT, &QPushButton::clicked, this, &Tframe_OPTIONS_SECRETKEY::ImportKey);
  Finish();
  // Must come last: it writes to the labels and the export button created above.
  ShowState();
}

// Returns a reference to the stored function, so assigning to the result swaps the chooser for the
// page's buttons and for OfferImport together.
std::function<QString(QWidget *, bool)> &Tframe_OPTIONS_SECRETKEY::FileChooser()
{
  static std::function<QString(QWidget *, bool)> chooser = [](QWidget *AParent, bool AExport) {
    const QString filter = QStringLiteral("Kulcsfájl (*.key);;Minden fájl (*)");
    return AExport ? QFileDialog::getSaveFileName(AParent, QStringLiteral("Kulcsfájl exportálása"),
                                                  QStringLiteral("orvena_secret.key"), filter)
                   : QFileDialog::getOpenFileName(AParent, QStringLiteral("Kulcsfájl importálása"), QString(), filter);
  };
  return chooser;
}

namespace {
// One flag for the whole process, not one per database: once set, OfferImport returns at once
// until ResetOffer clears it.
bool &Offered()
{
  static bool offered = false;
  return offered;
}
} // namespace

void Tframe_OPTIONS_SECRETKEY::ResetOffer() { Offered() = false; }

std::function<bool(const QString &)> &Tframe_OPTIONS_SECRETKEY::OfferAsk()
{
  static std::function<bool(const QString &)> ask = [](const QString &AText) { return zef::AskYesNo(AText); };
  return ask;
}

std::function<void(const QString &, bool)> &Tframe_OPTIONS_SECRETKEY::OfferTell()
{
  static std::function<void(const QString &, bool)> tell = [](const QString &AText, bool AError) {
    zef::ShowMessageOK(AText, AError ? zef::TzefDialogKind::dkError : zef::TzefDialogKind::dkInformation);
  };
  return tell;
}

bool Tframe_OPTIONS_SECRETKEY::OfferImport(QWidget *AParent, const QString &AKeyFileName)
{
  if (Offered())
    return false;
  // An empty name means the default key file. The page's own methods construct the cipher without
  // a name, so another file given here affects this offer alone.
  const TFirmSecretCipher cipher(AKeyFileName.isEmpty() ? TFirmSecretCipher::DefaultKeyFileName() : AKeyFileName);
  QString reason;
  // When no key is missing the flag stays unset, so a later call, perhaps with another database
  // connected, can still make the offer. The reason filled in here becomes the start of the
  // question.
  if (!cipher.KeyMissingForDatabase(&reason))
    return false;
  // Set before the question, so a "no", a cancelled file choice and a failed import all use up the
  // offer.
  Offered() = true;
  if (!OfferAsk()(reason + QStringLiteral("\r\n\r\nImportálja most a kulcsfájlt? (Később a Beállítások ablak "
                                             "\"Titkos adatok kulcsa\" oldalán is megteheti.)")))
    return false;
  const QString file = FileChooser()(AParent, false);
  if (file.isEmpty())
    return false;
  try {
    cipher.ImportKey(file);
  } catch (const zef::Exception &e) {
    // A failed import is reported and returns false, the same result as a refusal; the caller
    // cannot tell them apart.
    OfferTell()(e.Message(), true);
    return false;
  }
  OfferTell()(QStringLiteral("A kulcsfájl importálása sikerült, a titkos adatok ezen a munkaállomáson is olvashatók."),
              false);
  return true;
}

// Reads the two keys in separate try blocks, so a failure of one still lets the other show. The
// message of a failure takes the place of the key in its label.
void Tframe_OPTIONS_SECRETKEY::ShowState()
{
  const TFirmSecretCipher cipher;
  QString own, stored;
  try {
    own = cipher.KeyId();
  } catch (const zef::Exception &e) {
    own = e.Message();
  }
  const TFirmSecretKeyRegistry &registry = TFirmSecretCipher::KeyRegistry();
  try {
    // The registry's function is empty when nothing is installed. Calling it then would throw
    // std::bad_function_call, so an empty text is used, which is shown as "még nincs".
    stored = registry.StoredKeyId ? registry.StoredKeyId() : QString();
  } catch (const zef::Exception &e) {
    stored = e.Message();
  }
  lbl_WORKSTATIONKEY->setText(own.isEmpty() ? QStringLiteral("nincs") : own);
  lbl_DATABASEKEY->setText(stored.isEmpty() ? QStringLiteral("még nincs") : stored);
  // Export is possible only while the workstation has a key; a successful import turns the button
  // on through ShowState.
  btn_EXPORT->setEnabled(cipher.HasKey());
}

void Tframe_OPTIONS_SECRETKEY::ExportKey()
{
  const QString file = FileChooser()(this, true);
  if (file.isEmpty())
    return;
  try {
    // The success message is inside the try block, so it appears only if the export did not throw.
    TFirmSecretCipher().ExportKey(file);
    zef::ShowMessageOK(QStringLiteral("A kulcsfájl elkészült: %1\nCsak a tulajdonosa olvashatja; vigye át biztonságos "
                                 "úton a másik munkaállomásra, és ott importálja.")
                      .arg(file));
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
  }
}

void Tframe_OPTIONS_SECRETKEY::ImportKey()
{
  const QString file = FileChooser()(this, false);
  if (file.isEmpty())
    return;
  try {
    TFirmSecretCipher().ImportKey(file);
    zef::ShowMessageOK(QStringLiteral("A kulcsfájl importálása sikerült, a titkos adatok ezen a munkaállomáson is "
                                 "olvashatók."));
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
  }
  // Runs after a failed import as well, so the labels show the state that is really in force. A
  // cancelled choice has returned earlier and changes nothing.
  ShowState();
}
