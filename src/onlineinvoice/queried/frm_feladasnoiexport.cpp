/*
 * Asks how the queried invoices are to be written to Excel and where, then runs the export.
 * SetKind keeps the radio buttons, the grouping box and the name field in step with FKind, which
 * decides whether the field holds a file or a folder. The export button checks the name, asks
 * before writing over a file or into a filled folder, and hands the settings to TNOIExport; the
 * dialog is accepted only after the export has finished. Execute has to set Invoices before
 * showing the dialog, because the export reads that list.
 */
#include "frm_feladasnoiexport.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/common/exceptiontext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The name without blanks at its ends and without characters a file name may not hold.
QString ExportDialogCleanName(const QString &AName)
{
  // Path separators and the colon are not in the set, so a full path comes through whole.
  static const QString forbidden = QStringLiteral("<>\"|?*");
  QString result;
  for (QChar c : AName.trimmed())
    if (c.unicode() >= 32 && !forbidden.contains(c))
      result += c;
  // Dropping a character can uncover a blank: "a ?" becomes "a " and needs this second trim to
  // give "a".
  return result.trimmed();
}

} // namespace

// The function sits in a static, so a replacement stays in force for later dialogs; an empty one
// turns the opening off.
std::function<void(const QString &)> &Tfrm_FELADASNOIEXPORT::OpenFile()
{
  static std::function<void(const QString &)> f = [](const QString &AFileName) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(AFileName));
  };
  return f;
}

Tfrm_FELADASNOIEXPORT::Tfrm_FELADASNOIEXPORT(QWidget *AOwner) : Tfrm_EBASEDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_FELADASNOIEXPORT"));
  setWindowTitle(QStringLiteral("Számlák exportálása Excel formátumban"));
  auto *root = new QVBoxLayout(this);
  auto *group = new QGroupBox(QStringLiteral("Exportálás módja"), this);
  auto *groupLayout = new QVBoxLayout(group);
  rg_Kind = new QButtonGroup(this);
  const QString texts[4] = {QStringLiteral("Csak számlafej adatok"),
                            QStringLiteral("Részletes (fej és tétel adatok együtt)"),
                            QStringLiteral("Fej és tétel adatok külön lapon"),
                            QStringLiteral("Minden számla külön fájlba")};
  // The button id doubles as the numeric value of the kind: idClicked hands it back and SetKind
  // indexes rb_Kind with it, so the order of the texts has to follow TNOIExportKind.
  for (int i = 0; i < 4; ++i) {
    rb_Kind[i] = new QRadioButton(texts[i], group);
    rb_Kind[i]->setObjectName(QStringLiteral("rb_Kind%1").arg(i));
    rg_Kind->addButton(rb_Kind[i], i);
    groupLayout->addWidget(rb_Kind[i]);
  }
  root->addWidget(group);
  cb_Grouped = new QCheckBox(QStringLiteral("Tétel adatok összevonva áfa és főkönyvi szám szerint"), this);
  cb_Grouped->setObjectName(QStringLiteral("cb_Grouped"));
  root->addWidget(cb_Grouped);
  lb_FileName = new QLabel(QStringLiteral("Export fájl neve"), this);
  root->addWidget(lb_FileName);
  auto *nameRow = new QHBoxLayout;
  ed_FileName = new QLineEdit(this);
  ed_FileName->setObjectName(QStringLiteral("ed_FileName"));
  ed_FileName->setMinimumWidth(360);
  btn_FileName = new QPushButton(QStringLiteral("..."), this);
  btn_FileName->setObjectName(QStringLiteral("btn_FileName"));
  nameRow->addWidget(ed_FileName);
  nameRow->addWidget(btn_FileName);
  root->addLayout(nameRow);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  btn_EXPORT = new QPushButton(QStringLiteral("Exportálás"), this);
  btn_EXPORT->setObjectName(QStringLiteral("btn_EXPORT"));
  btn_CANCEL = new QPushButton(QStringLiteral("Mégse"), this);
  btn_CANCEL->setObjectName(QStringLiteral("btn_CANCEL"));
  buttons->addWidget(btn_EXPORT);
  buttons->addWidget(btn_CANCEL);
  root->addLayout(buttons);

  rb_Kind[1]->setChecked(true);
  SetKind(TNOIExportKind::ekOnlyDetails);
  // idClicked is sent for user clicks but not for setChecked, so SetKind can check a button
  // without being called again.
  connect(rg_Kind, &QButtonGroup::idClicked, this, [this](int AId) { SetKind(TNOIExportKind(AId)); });
  connect(btn_FileName, &QPushButton::clicked, this, [this] { SelectTarget(); });
  connect(btn_EXPORT, &QPushButton::clicked, this, [this] {
    // When the export throws, accept is skipped: the message is shown and the dialog stays open
    // with its settings.
    try {
      if (btn_EXPORTClick())
        accept();
    } catch (const zef::Exception &e) {
      zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
    }
  });
  connect(btn_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_FELADASNOIEXPORT::SetKind(TNOIExportKind AKind)
{
  const bool separated = AKind == TNOIExportKind::ekAllSeparated;
  const bool wasSeparated = FKind == TNOIExportKind::ekAllSeparated;
  cb_Grouped->setEnabled(AKind != TNOIExportKind::ekOnlyHeader);
  lb_FileName->setText(separated ? QStringLiteral("Exportálási könyvtár") : QStringLiteral("Export fájl neve"));
  // The text is dropped only when the field changes between file and folder. Going from the
  // detailed kind to the header-only kind keeps the name already typed.
  if (!ed_FileName->text().isEmpty() && separated != wasSeparated)
    ed_FileName->clear();
  FKind = AKind;
  if (!rb_Kind[int(AKind)]->isChecked())
    rb_Kind[int(AKind)]->setChecked(true);
}

void Tfrm_FELADASNOIEXPORT::SelectTarget()
{
  QString name = ed_FileName->text();
  if (FKind == TNOIExportKind::ekAllSeparated) {
    if (zef::SelectDirectoryDialog(name, QStringLiteral("Export állományok helye")))
      ed_FileName->setText(name);
  } else if (zef::SaveFileDialog(false, name, QStringLiteral("*.xlsx"), QStringLiteral("Excel fájlok (*.xlsx)|*.xlsx"))) {
    ed_FileName->setText(name);
  }
}

bool Tfrm_FELADASNOIEXPORT::btn_EXPORTClick()
{
  // The cleaned name serves this check alone: "?*" counts as empty and is refused, while the
  // exporter gets the text as typed.
  if (ExportDialogCleanName(ed_FileName->text()).isEmpty()) {
    zef::ShowMessageOK(QStringLiteral("A fájl vagy könyvtár nevét meg kell adni!"), zef::TzefDialogKind::dkWarning);
    return false;
  }
  const QString name = ed_FileName->text();
  const bool separated = FKind == TNOIExportKind::ekAllSeparated;
  // The overwrite question and the later opening both use the name made by ExportFileName instead
  // of the raw text.
  const QString target = separated ? name : TNOIExport::ExportFileName(name);
  if (separated) {
    const QDir dir(name);
    // Hidden and system entries also make a folder count as filled. A folder that does not exist
    // yet raises no question.
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System) &&
        !zef::AskYesNo(QStringLiteral("A megadott könyvtár \"%1\" nem üres. Biztos, hogy ide szeretné menteni az "
                                      "állományokat?")
                           .arg(name)))
      return false;
  } else if (QFileInfo::exists(target) &&
             !zef::AskYesNo(QStringLiteral("A fájls \"%1\" létezik! Felülírja?").arg(target))) {
    return false;
  }
  TNOIExport exp;
  exp.ExportKind = FKind;
  exp.GroupedLines = cb_Grouped->isChecked();
  exp.FileNameOrPath = name;
  exp.Execute(Invoices);
  if (separated) {
    zef::ShowMessageOK(QStringLiteral("Az exportálás sikeresen befejeződött!"), zef::TzefDialogKind::dkInformation);
  } else if (zef::AskYesNo(QStringLiteral("Az exportálás sikeresen befejeződött!\r\nMegnyitja az exportált állományt?"))) {
    if (OpenFile())
      OpenFile()(target);
  }
  return true;
}

void Tfrm_FELADASNOIEXPORT::Execute(const std::vector<TImportInvoice *> &AInvoices, bool AGrouped)
{
  Tfrm_FELADASNOIEXPORT dlg;
  dlg.Invoices = AInvoices;
  dlg.cb_Grouped->setChecked(AGrouped);
  dlg.SetKind(TNOIExportKind::ekOnlyDetails);
  dlg.exec();
}
