/*
 * Lets the user pick a business year, a period and a target file, runs the audit export in the
 * background and shows its outcome. InitWizard fills the year list, and choosing a year fills in
 * the two dates. Next on the first page validates the input and stores the checked file name in
 * FFileName; DoAsyncFunction then copies the inputs into a job, runs it and leaves FErrors and
 * FFinish behind for the finish page. FFileName must therefore be set before the run starts, and
 * later it also serves the folder button and the suggested name of the saved error list.
 */
#include "frm_mkvkxmlaudit.h"

#include "common/firmconfig.h"
#include "common/zefcommonapp.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefversion.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffirebirdcontroller.h"
#include "zef/common/exceptiontext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

zef::TzefFirebirdController *mainFirebird()
{
  return dynamic_cast<zef::TzefFirebirdController *>(zef::TZefDBControllers::Instance().MainController());
}

} // namespace

Tfrm_MKVKXMLAUDIT::Tfrm_MKVKXMLAUDIT(QWidget *AOwner) : Tfrm_BASEASYNCWIZARD(AOwner)
{
  setObjectName(QStringLiteral("frm_MKVKXMLAUDIT"));
  setWindowTitle(QStringLiteral("Audit XML export (Könyvvizsgálói adatexport)"));
  auto *w = new QVBoxLayout(wcp_WELCOME);
  w->addWidget(new QLabel(QStringLiteral("<b>Audit XML export</b><br>Kérem adja meg az exportálás paramétereit!"), wcp_WELCOME));
  auto *form = new QFormLayout;
  cb_UZLETIEVEK = new QComboBox(wcp_WELCOME);
  cb_UZLETIEVEK->setObjectName(QStringLiteral("cb_UZLETIEVEK"));
  form->addRow(QStringLiteral("Üzleti év:"), cb_UZLETIEVEK);
  auto *file = new QHBoxLayout;
  be_FILENAME = new QLineEdit(wcp_WELCOME);
  be_FILENAME->setObjectName(QStringLiteral("be_FILENAME"));
  be_FILENAME->setPlaceholderText(QStringLiteral("<Nincs kiválasztott fájl>"));
  btn_FILENAME = new QPushButton(QStringLiteral("…"), wcp_WELCOME);
  btn_FILENAME->setFixedWidth(30);
  file->addWidget(be_FILENAME, 1);
  file->addWidget(btn_FILENAME);
  form->addRow(QStringLiteral("Export fájl neve:"), file);
  de_KEZDODATUM = new QDateEdit(wcp_WELCOME);
  de_KEZDODATUM->setObjectName(QStringLiteral("de_KEZDODATUM"));
  de_VEGZODATUM = new QDateEdit(wcp_WELCOME);
  de_VEGZODATUM->setObjectName(QStringLiteral("de_VEGZODATUM"));
  // The minimum date stands for an empty field: it is displayed as a blank, and Kezdete and Vege
  // turn it into an invalid QDate. Both compare against minimumDate(), so the value itself is set
  // only here.
  for (QDateEdit *e : {de_KEZDODATUM, de_VEGZODATUM}) {
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
    e->setSpecialValueText(QStringLiteral(" "));
    e->setMinimumDate(QDate(1900, 1, 1));
  }
  form->addRow(QStringLiteral("Lekérdezés kezdete:"), de_KEZDODATUM);
  form->addRow(QStringLiteral("Lekérdezés vége:"), de_VEGZODATUM);
  w->addLayout(form);
  cb_Indentation = new QCheckBox(QStringLiteral("Xml szint tagolás behúzással"), wcp_WELCOME);
  cb_Indentation->setObjectName(QStringLiteral("cb_Indentation"));
  w->addWidget(cb_Indentation);
  w->addStretch();

  auto *f = new QVBoxLayout(wcp_FINISH);
  lb_ENDINFO = new QLabel(wcp_FINISH);
  lb_ENDINFO->setObjectName(QStringLiteral("lb_ENDINFO"));
  lb_ENDINFO->setWordWrap(true);
  f->addWidget(lb_ENDINFO);
  gb_ERRORS = new QGroupBox(QStringLiteral("HIBÁK JEGYZÉKE"), wcp_FINISH);
  auto *g = new QVBoxLayout(gb_ERRORS);
  mm_ERRORS = new QPlainTextEdit(gb_ERRORS);
  mm_ERRORS->setObjectName(QStringLiteral("mm_ERRORS"));
  mm_ERRORS->setReadOnly(true);
  g->addWidget(mm_ERRORS, 1);
  btn_SAVEERRORS = new QPushButton(QStringLiteral("Hiba lista mentése Excel fájlba"), gb_ERRORS);
  btn_SAVEERRORS->setObjectName(QStringLiteral("btn_SAVEERRORS"));
  g->addWidget(btn_SAVEERRORS, 0, Qt::AlignLeft);
  f->addWidget(gb_ERRORS, 1);
  btn_INTEZO = new QPushButton(QStringLiteral("&Intéző megnyitása"), wcp_FINISH);
  btn_INTEZO->setObjectName(QStringLiteral("btn_INTEZO"));
  btn_INTEZO->hide();
  f->addWidget(btn_INTEZO, 0, Qt::AlignLeft);

  connect(cb_UZLETIEVEK, &QComboBox::currentIndexChanged, this, [this] { yearChanged(); });
  connect(btn_FILENAME, &QPushButton::clicked, this, [this] {
    const QString name = QFileDialog::getSaveFileName(this, QString(), be_FILENAME->text(), QStringLiteral("xml fájlok (*.xml)"));
    if (!name.isEmpty())
      be_FILENAME->setText(name.trimmed());
  });
  connect(btn_SAVEERRORS, &QPushButton::clicked, this, [this] { btn_SAVEERRORSClick(); });
  connect(btn_INTEZO, &QPushButton::clicked, this, [this] {
    // The folder of the file in the desktop's file manager.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(FFileName).absolutePath()));
  });
  resize(640, 480);
}

void Tfrm_MKVKXMLAUDIT::InitWizard()
{
  if (zef::TzefFirebirdController *c = mainFirebird())
    FBussinessYears = TXMLAuditExport::BusinessYears(*c, nullptr, TFirmConfig::Instance().CurrentFirmID);
  cb_UZLETIEVEK->clear();
  for (const TBussinesYear &y : FBussinessYears)
    cb_UZLETIEVEK->addItem(y.CALC_MEGNEVEZES);
  // A single year is preselected; with several, -1 leaves the choice to the user, because a combo
  // box selects its first item by itself as soon as one is added.
  cb_UZLETIEVEK->setCurrentIndex(FBussinessYears.size() == 1 ? 0 : -1);
  // Called by hand because the index may not change here: with no years it stays at -1, no signal
  // comes, and the date edits would keep their own default instead of showing blank.
  yearChanged();
  SetAutoStart(true);
  // The wizard opens on the data-entry page, which no page change has announced.
  WizardButtons();
}

// Combo rows and FBussinessYears share one order, so the row number is the vector index. The
// pointer goes into that vector and is valid only until InitWizard refills it.
const TBussinesYear *Tfrm_MKVKXMLAUDIT::SelectedBusinessYear() const
{
  const int i = cb_UZLETIEVEK->currentIndex();
  return i >= 0 && i < int(FBussinessYears.size()) ? &FBussinessYears[size_t(i)] : nullptr;
}
int Tfrm_MKVKXMLAUDIT::UzletiEvID() const { return SelectedBusinessYear() ? SelectedBusinessYear()->UZLETIEV_ID : -1; }
QString Tfrm_MKVKXMLAUDIT::Devizanem() const { return SelectedBusinessYear() ? SelectedBusinessYear()->DEVIZANEM : QString(); }
QDate Tfrm_MKVKXMLAUDIT::Kezdete() const
{
  return de_KEZDODATUM->date() == de_KEZDODATUM->minimumDate() ? QDate() : de_KEZDODATUM->date();
}
QDate Tfrm_MKVKXMLAUDIT::Vege() const
{
  return de_VEGZODATUM->date() == de_VEGZODATUM->minimumDate() ? QDate() : de_VEGZODATUM->date();
}

// Overwrites both dates, including any typed by hand, with the bounds of the chosen year, or
// blanks them when none is chosen.
void Tfrm_MKVKXMLAUDIT::yearChanged()
{
  const TBussinesYear *y = SelectedBusinessYear();
  de_KEZDODATUM->setDate(y ? y->KEZDETE : de_KEZDODATUM->minimumDate());
  de_VEGZODATUM->setDate(y ? y->VEGE : de_VEGZODATUM->minimumDate());
}

void Tfrm_MKVKXMLAUDIT::wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled)
{
  if (AKind == TzefWizardButtonKind::wcbkNext && ActivePage() == wcp_WELCOME) {
    try {
      QStringList info;
      // If CheckParams throws, the assignment does not happen and FFileName keeps its earlier
      // value. On success the returned name goes back into the edit, so the user sees the one the
      // job will get.
      FFileName = TXMLAuditExport::CheckParams(be_FILENAME->text(), SelectedBusinessYear(), Kezdete(), Vege(), &info);
      be_FILENAME->setText(FFileName);
      for (const QString &i : info)
        zef::ShowMessageOK(i, zef::TzefDialogKind::dkInformation);
    } catch (const EXMLAuditException &e) {
      zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkWarning);
      // Marking the click handled and leaving before the base handler keeps the wizard on the
      // input page.
      AHandled = true;
      return;
    }
  }
  Tfrm_BASEASYNCWIZARD::wc_ASYNCFUNCTIONButtonClick(AKind, AHandled);
}

void Tfrm_MKVKXMLAUDIT::wc_ASYNCFUNCTIONPageChanged()
{
  if (ActivePage() == wcp_FINISH) {
    // FFinish starts as success and is set only after a run returns, so a cancellation that left
    // it untouched is caught through Canceled().
    const bool cancelled = Canceled() || FFinish == TXMLAuditExport::TFinishKind::fkCancelled;
    const TXMLAuditExport::TFinishKind kind = cancelled ? TXMLAuditExport::TFinishKind::fkCancelled : FFinish;
    lb_ENDINFO->setText(TXMLAuditExport::FinishText(kind));
    const bool good = kind == TXMLAuditExport::TFinishKind::fkSuccess || kind == TXMLAuditExport::TFinishKind::fkWarnings;
    lb_ENDINFO->setStyleSheet(good ? QStringLiteral("color: #1b7a1b; font-weight: bold;")
                                   : QStringLiteral("color: #b35900; font-weight: bold;"));
    gb_ERRORS->setVisible(!FErrors.empty());
    mm_ERRORS->setPlainText(FErrors.DisplayLines().join(u'\n'));
    btn_INTEZO->setVisible(kind == TXMLAuditExport::TFinishKind::fkSuccess);
  }
  Tfrm_BASEASYNCWIZARD::wc_ASYNCFUNCTIONPageChanged();
  // Runs after the base handler so that the captions and the visibility of the Back button set
  // here have the last word.
  WizardButtons();
}

void Tfrm_MKVKXMLAUDIT::WizardButtons()
{
  if (ActivePage() == wcp_WELCOME) {
    btn_NEXT->setText(QStringLiteral("Exportálás"));
    btn_BACK->hide();
  } else if (ActivePage() != wcp_FINISH) { // the finish page keeps the base's buttons
    btn_NEXT->setText(QStringLiteral("Következő"));
    btn_BACK->show();
  }
}

bool Tfrm_MKVKXMLAUDIT::DoAsyncFunction()
{
  TXMLAuditExport job;
  job.Controller = mainFirebird();
  // Qt widgets may be used only from the GUI thread, so the inputs are collected through
  // Synchronize. The lambda fills job by reference and has to finish before Run.
  Synchronize([&] {
    job.Params.CegID = TFirmConfig::Instance().CurrentFirmID;
    if (const TBussinesYear *y = SelectedBusinessYear())
      job.Params.Year = *y;
    job.Params.Kezdete = Kezdete();
    job.Params.Vege = Vege();
    job.Params.FileName = FFileName;
    job.Params.Indentation = cb_Indentation->isChecked();
  });
  job.Params.ProgramTitle = zef::common::app::GetAppTitle();
  job.Params.ProgramVersion = zef::VersionToString(zef::ProgramVersionNumber());
  FInfoTick.start();
  job.Progress = [this](const QString &AText) {
    FInfoText = AText;
    // Texts that come too soon are not shown: with calls 100, 260 and 300 ms after the start, only
    // the second reaches the label, and the clock then starts again.
    if (FInfoTick.elapsed() >= 250) {
      ShowInfo(AText);
      FInfoTick.restart();
    }
    // Asked on each call, not just on those that refresh the label, so the throttle does not delay
    // a cancel request.
    return !Canceled();
  };
  const bool ok = job.Run();
  // Kept in members because job ends with this method, while the finish page and the Excel export
  // still need the results.
  FErrors = job.Errors();
  FFinish = job.FinishKind();
  return ok;
}

void Tfrm_MKVKXMLAUDIT::btn_SAVEERRORSClick()
{
  const QFileInfo fi(FFileName);
  // The suggestion sits beside the export and differs only in extension: audit.2.xml gives
  // audit.2.xlsx, since completeBaseName drops just the last suffix.
  QString name = QFileDialog::getSaveFileName(this, QString(), fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".xlsx")),
                                              QStringLiteral("Excel fájlok (*.xlsx)"));
  if (name.isEmpty())
    return;
  // Case is ignored, so LIST.XLSX stays as it is, while list.xls becomes list.xls.xlsx.
  if (QFileInfo(name).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0)
    name += QStringLiteral(".xlsx");
  FErrors.SaveToXlsx(name);
  if (zef::AskYesNo(QStringLiteral("Megnyitja az állományt?")))
    QDesktopServices::openUrl(QUrl::fromLocalFile(name));
}
