#include "frame_options_secretkey.h"

#include "common/firmsecretcipher.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"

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
  ShowState();
}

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
    stored = registry.StoredKeyId ? registry.StoredKeyId() : QString();
  } catch (const zef::Exception &e) {
    stored = e.Message();
  }
  lbl_WORKSTATIONKEY->setText(own.isEmpty() ? QStringLiteral("nincs") : own);
  lbl_DATABASEKEY->setText(stored.isEmpty() ? QStringLiteral("még nincs") : stored);
  btn_EXPORT->setEnabled(cipher.HasKey());
}

void Tframe_OPTIONS_SECRETKEY::ExportKey()
{
  const QString file = FileChooser()(this, true);
  if (file.isEmpty())
    return;
  try {
    TFirmSecretCipher().ExportKey(file);
    zef::ShowMessageOK(QStringLiteral("A kulcsfájl elkészült: %1\nCsak a tulajdonosa olvashatja; vigye át biztonságos "
                                 "úton a másik munkaállomásra, és ott importálja.")
                      .arg(file));
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(e.Message(), zef::TzefDialogKind::dkError);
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
    zef::ShowMessageOK(e.Message(), zef::TzefDialogKind::dkError);
  }
  ShowState();
}
