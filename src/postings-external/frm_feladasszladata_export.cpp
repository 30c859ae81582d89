/*
 * Wizard that saves invoice data to a file: the first page collects the selection and the file
 * name, the next shows a summary, and the last shows the result. Params() is the one place where
 * the widgets become parameters; the summary, the default file name, the remembered settings and
 * the export job are all built from it. Until the user gives a file name, paramsChanged()
 * regenerates it whenever a setting changes. DoAsyncFunction() runs the job and leaves the message
 * and the written file's name for the finish page.
 */
#include "frm_feladasszladata_export.h"

#include "common/firmconfig.h"
#include "common/zefcommonapp.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefversion.h"
#include "zef/database/zefdatabasecontroller.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QCheckBox *check(const QString &ACaption, const char *AName, QWidget *AParent)
{
  auto *c = new QCheckBox(ACaption, AParent);
  c->setObjectName(QString::fromLatin1(AName));
  return c;
}

QLabel *heading(const QString &ATitle, const QString &AText, QWidget *AParent, QVBoxLayout *ALayout)
{
  // Both texts are escaped because the label is rich text; a plain "<" or "&" would otherwise be
  // read as markup.
  auto *t = new QLabel(QStringLiteral("<b>%1</b><br>%2").arg(ATitle.toHtmlEscaped(), AText.toHtmlEscaped()), AParent);
  ALayout->addWidget(t);
  return t;
}

bool validFileName(const QString &AText)
{
  // Only the last part of the path is checked, so the colon of a drive letter does no harm:
  // "C:/ki/a.xml" passes, "C:/ki/a?.xml" does not. An empty name passes too.
  const QString name = QFileInfo(AText).fileName();
  for (QChar c : name)
    if (QStringLiteral("<>:\"|?*").contains(c) || c.unicode() < 32)
      return false;
  return true;
}

} // namespace

Tfrm_FeladasSzlaData_Export::Tfrm_FeladasSzlaData_Export(QWidget *AOwner) : Tfrm_BASEASYNCWIZARD(AOwner)
{
  setObjectName(QStringLiteral("frm_FeladasSzlaData_Export"));
  setWindowTitle(QStringLiteral("Számla adatok fájlba mentése könyveléshez"));
  FCurrentFirmName = TFirmConfig::Instance().CurrentFirmName;

  auto *w = new QVBoxLayout(wcp_WELCOME);
  heading(QStringLiteral("Paraméterek megadása"), QStringLiteral("Kérem adja meg a szükséges adatokat!"), wcp_WELCOME, w);
  auto *dirs = new QHBoxLayout;
  cb_Bejovo = check(QStringLiteral("Bejövő számlák "), "cb_Bejovo", wcp_WELCOME);
  cb_Kimeno = check(QStringLiteral("Kimenő számlák "), "cb_Kimeno", wcp_WELCOME);
  dirs->addWidget(cb_Bejovo);
  dirs->addWidget(cb_Kimeno);
  dirs->addStretch();
  w->addLayout(dirs);
  auto *types = new QGroupBox(QStringLiteral("  Számla típusok  "), wcp_WELCOME);
  auto *tg = new QGridLayout(types);
  cb_Normal = check(QStringLiteral("Normál"), "cb_Normal", types);
  cb_EUMentes = check(QStringLiteral("EU mentes"), "cb_EUMentes", types);
  cb_Export = check(QStringLiteral("Export"), "cb_Export", types);
  cb_Tavoli = check(QStringLiteral("Távolról nyújtható szolg."), "cb_Tavoli", types);
  tg->addWidget(cb_Normal, 0, 0);
  tg->addWidget(cb_EUMentes, 0, 1);
  tg->addWidget(cb_Export, 0, 2);
  tg->addWidget(cb_Tavoli, 1, 0);
  w->addWidget(types);
  auto *period = new QGroupBox(QStringLiteral("  Időszak lekérdezése  "), wcp_WELCOME);
  auto *pg = new QHBoxLayout(period);
  rb_Kelte = new QRadioButton(QStringLiteral("Kelte szerint"), period);
  rb_Kelte->setObjectName(QStringLiteral("rb_Kelte"));
  rb_Teljesites = new QRadioButton(QStringLiteral("Teljesítés szerint"), period);
  rb_Teljesites->setObjectName(QStringLiteral("rb_Teljesites"));
  pg->addWidget(rb_Kelte);
  pg->addWidget(rb_Teljesites);
  pg->addStretch();
  w->addWidget(period);
  auto *form = new QFormLayout;
  auto *dates = new QHBoxLayout;
  ed_Tol = new QDateEdit(wcp_WELCOME);
  ed_Tol->setObjectName(QStringLiteral("ed_Tol"));
  ed_Ig = new QDateEdit(wcp_WELCOME);
  ed_Ig->setObjectName(QStringLiteral("ed_Ig"));
  for (QDateEdit *e : {ed_Tol, ed_Ig}) {
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  }
  dates->addWidget(ed_Tol);
  dates->addWidget(new QLabel(QStringLiteral("-tól"), wcp_WELCOME));
  dates->addWidget(ed_Ig);
  dates->addWidget(new QLabel(QStringLiteral("-ig"), wcp_WELCOME));
  dates->addStretch();
  form->addRow(QStringLiteral("Időszak:"), dates);
  auto *file = new QHBoxLayout;
  ed_FileName = new QLineEdit(wcp_WELCOME);
  ed_FileName->setObjectName(QStringLiteral("ed_FileName"));
  btn_Browse = new QPushButton(QStringLiteral("…"), wcp_WELCOME);
  btn_Browse->setObjectName(QStringLiteral("btn_Browse"));
  btn_Browse->setFixedWidth(30);
  file->addWidget(ed_FileName, 1);
  file->addWidget(btn_Browse);
  form->addRow(QStringLiteral("Mentet fájl:"), file);
  w->addLayout(form);
  cb_Felulir = check(QStringLiteral("Ha létezik a fájl, akkor felülírja"), "cb_Felulir", wcp_WELCOME);
  cb_Tomoritett = check(QStringLiteral("Tömörített adatfájl"), "cb_Tomoritett", wcp_WELCOME);
  w->addWidget(cb_Felulir);
  w->addWidget(cb_Tomoritett);
  w->addStretch();

  // The run page: the summary above the progress line.
  if (auto *ly = qobject_cast<QVBoxLayout *>(wcp_DOSTARTASYNC->layout())) {
    auto *top = new QVBoxLayout;
    heading(QStringLiteral("Művelet végrehajtása"), QStringLiteral("Adatok fájlba írásának jóváhagyása!"), wcp_DOSTARTASYNC, top);
    auto *sum = new QHBoxLayout;
    lbl_SummaryCaptions = new QLabel(TSzlaDataExportParams::SummaryCaptions(), wcp_DOSTARTASYNC);
    lbl_SummaryValues = new QLabel(wcp_DOSTARTASYNC);
    lbl_SummaryValues->setObjectName(QStringLiteral("lbl_SummaryValues"));
    lbl_SummaryValues->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sum->addWidget(lbl_SummaryCaptions);
    sum->addWidget(lbl_SummaryValues, 1);
    top->addLayout(sum);
    // Index 0 puts the summary above what the base class has already placed on this page.
    ly->insertLayout(0, top);
  }
  auto *f = new QVBoxLayout(wcp_FINISH);
  heading(QStringLiteral("Művelet befejezése"), QStringLiteral("A folyamat végrehajtás eredményének megtekintése..."), wcp_FINISH, f);
  lbl_Finish = new QLabel(wcp_FINISH);
  lbl_Finish->setObjectName(QStringLiteral("lbl_Finish"));
  lbl_Finish->setWordWrap(true);
  lbl_Finish->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  f->addWidget(lbl_Finish, 1);
  btn_Intezo = new QPushButton(QStringLiteral("&Intéző megnyitása"), wcp_FINISH);
  btn_Intezo->setObjectName(QStringLiteral("btn_Intezo"));
  btn_Intezo->hide();
  f->addWidget(btn_Intezo, 0, Qt::AlignLeft);
  connect(btn_Intezo, &QPushButton::clicked, this, [this] {
    // The folder of the written file in the desktop's file manager.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(FWrittenFile).absolutePath()));
  });

  // The remembered settings.
  const TSzlaDataExportParams &r = TSzlaDataExportParams::Remembered();
  FSetting = true;
  cb_Bejovo->setChecked(r.Selection.Incoming);
  cb_Kimeno->setChecked(r.Selection.Outgoing);
  cb_Normal->setChecked(r.Selection.Normal);
  cb_EUMentes->setChecked(r.Selection.EUFree);
  cb_Export->setChecked(r.Selection.Export);
  cb_Tavoli->setChecked(r.Selection.Tavoli);
  (r.Selection.ByDelivery ? rb_Teljesites : rb_Kelte)->setChecked(true);
  ed_Tol->setDate(r.Selection.From);
  ed_Ig->setDate(r.Selection.To);
  cb_Felulir->setChecked(r.Overwrite);
  cb_Tomoritett->setChecked(r.Compressed);
  ed_FileName->setText(r.FileName);
  FSetting = false;
  // Called directly, because the change handlers are connected further down and setting the
  // widgets has not triggered them.
  paramsChanged();

  // These rules are connected after the remembered values are in place; otherwise a box restored
  // as unchecked could switch on its neighbour halfway through.
  connect(cb_Bejovo, &QCheckBox::toggled, this, [this](bool on) {
    // One direction has to stay selected. With only incoming checked, unchecking it checks
    // outgoing, whose own handler then runs with on = true and changes nothing further.
    if (!on && !cb_Kimeno->isChecked())
      cb_Kimeno->setChecked(true);
    paramsChanged();
  });
  connect(cb_Kimeno, &QCheckBox::toggled, this, [this](bool on) {
    if (!on && !cb_Bejovo->isChecked())
      cb_Bejovo->setChecked(true);
    paramsChanged();
  });
  for (QCheckBox *c : {cb_Normal, cb_EUMentes, cb_Export, cb_Tavoli})
    connect(c, &QCheckBox::toggled, this, [this] {
      // An empty type selection falls back to normal, so unchecking normal as the last one checks
      // it again at once.
      if (!cb_Normal->isChecked() && !cb_EUMentes->isChecked() && !cb_Export->isChecked() && !cb_Tavoli->isChecked())
        cb_Normal->setChecked(true);
      paramsChanged();
    });
  // One connection covers both buttons: they exclude each other within the same group box, so
  // choosing either one toggles rb_Kelte.
  connect(rb_Kelte, &QRadioButton::toggled, this, [this] { paramsChanged(); });
  for (QDateEdit *e : {ed_Tol, ed_Ig})
    connect(e, &QDateEdit::editingFinished, this, [this] {
      if (ed_Tol->date() > ed_Ig->date()) {
        const QDate a = ed_Tol->date();
        ed_Tol->setDate(ed_Ig->date());
        ed_Ig->setDate(a);
      }
      paramsChanged();
    });
  connect(cb_Tomoritett, &QCheckBox::toggled, this, [this](bool on) {
    QFileInfo fi(ed_FileName->text());
    if (!ed_FileName->text().isEmpty()) {
      FSetting = true;
      // completeBaseName() drops just the last suffix, so "ki.2.xml" becomes "ki.2.zxml" and not
      // "ki.zxml".
      ed_FileName->setText(QDir(fi.path()).filePath(fi.completeBaseName() + (on ? QStringLiteral(".zxml") : QStringLiteral(".xml"))));
      FSetting = false;
    }
    paramsChanged();
  });
  // textEdited comes from the user's typing and not from setText(), so names generated by the
  // program are not taken for the user's own.
  connect(ed_FileName, &QLineEdit::textEdited, this, [this](const QString &t) { fileNameEdited(t); });
  connect(ed_FileName, &QLineEdit::editingFinished, this, [this] { fileNameLeft(); });
  connect(btn_Browse, &QPushButton::clicked, this, [this] {
    QString filter = cb_Tomoritett->isChecked() ? QStringLiteral("Tömörített XML fájl (*.zxml)") : QStringLiteral("XML fájl (*.xml)");
    // The dialog leaves out its overwrite question, because that is handled by the overwrite box
    // and the job's AskOverwrite. The selected filter is not used afterwards; the suffix of the
    // name decides the format.
    const QString name = QFileDialog::getSaveFileName(this, QString(), ed_FileName->text(),
                                                      QStringLiteral("XML fájl (*.xml);;Tömörített XML fájl (*.zxml);;Minden fájl (*)"),
                                                      &filter, QFileDialog::DontConfirmOverwrite);
    // Picking the name already shown counts as no change, so a generated name goes on following
    // the settings.
    if (name.isEmpty() || name == ed_FileName->text())
      return;
    // Set before the name is processed, as a change of format there calls paramsChanged(), which
    // would otherwise generate a name again.
    FChangedFilename = true;
    ed_FileName->setText(name);
    fileNameLeft();
  });
  resize(620, 520);
}

Tfrm_FeladasSzlaData_Export::~Tfrm_FeladasSzlaData_Export()
{
  // The settings stay for the next export until the program ends.
  TSzlaDataExportParams p = Params();
  // Has to be a reference: the assignments below must reach the shared object and not a copy.
  TSzlaDataExportParams &r = TSzlaDataExportParams::Remembered();
  const QString folder = QFileInfo(p.FileName).absolutePath();
  r.Selection = p.Selection;
  r.Overwrite = p.Overwrite;
  r.Compressed = p.Compressed;
  if (QDir(folder).exists())
    r.FileName = QDir(folder).filePath(QString());
}

// Reads widgets, so it belongs to the GUI thread; the worker calls it through Synchronize. The
// company is the one current at the moment of the call.
TSzlaDataExportParams Tfrm_FeladasSzlaData_Export::Params() const
{
  TSzlaDataExportParams p;
  p.Selection.CegID = TFirmConfig::Instance().CurrentFirmID;
  p.Selection.From = ed_Tol->date();
  p.Selection.To = ed_Ig->date();
  p.Selection.ByDelivery = rb_Teljesites->isChecked();
  p.Selection.Incoming = cb_Bejovo->isChecked();
  p.Selection.Outgoing = cb_Kimeno->isChecked();
  p.Selection.Normal = cb_Normal->isChecked();
  p.Selection.EUFree = cb_EUMentes->isChecked();
  p.Selection.Export = cb_Export->isChecked();
  p.Selection.Tavoli = cb_Tavoli->isChecked();
  p.Overwrite = cb_Felulir->isChecked();
  p.Compressed = cb_Tomoritett->isChecked();
  p.FileName = ed_FileName->text().trimmed();
  return p;
}

void Tfrm_FeladasSzlaData_Export::paramsChanged()
{
  // FSetting marks changes made by the program itself; without it, filling the widgets could lead
  // back here.
  if (FSetting)
    return;
  if (!FChangedFilename) {
    const TSzlaDataExportParams p = Params();
    FSetting = true;
    // Only the folder of the present name is kept, so "/ki/regi.xml" passes on "/ki". With an
    // empty field the home folder is used: the "x" is a dummy file name that absolutePath() cuts
    // off again.
    ed_FileName->setText(p.DefaultFileName(FCurrentFirmName, QFileInfo(p.FileName.isEmpty() ? QDir::homePath() + QStringLiteral("/x")
                                                                                              : p.FileName)
                                                                  .absolutePath()));
    FSetting = false;
  }
  updateNext();
}

void Tfrm_FeladasSzlaData_Export::updateNext()
{
  // On the other pages the button's state is not touched here.
  if (ActivePage() == wcp_WELCOME)
    btn_NEXT->setEnabled(ed_Tol->date().isValid() && ed_Ig->date().isValid() && !ed_FileName->text().trimmed().isEmpty());
}

void Tfrm_FeladasSzlaData_Export::fileNameEdited(const QString &AText)
{
  static QString lastValid;
  if (!validFileName(AText)) {
    ed_FileName->setText(lastValid);
    return;
  }
  lastValid = AText;
  FChangedFilename = true;
  updateNext();
}

void Tfrm_FeladasSzlaData_Export::fileNameLeft()
{
  // The name is read before the box below is set, because the box's handler may rewrite the field;
  // the final setText() puts this name back.
  QString t = ed_FileName->text().trimmed();
  if (t.isEmpty())
    return;
  const QString suffix = QFileInfo(t).suffix().toLower();
  FSetting = true;
  // A known suffix in the name overrides the compression box, in upper or lower case; in the other
  // branch the box chooses the suffix.
  if (suffix == QLatin1String("zxml"))
    cb_Tomoritett->setChecked(true);
  else if (suffix == QLatin1String("xml"))
    cb_Tomoritett->setChecked(false);
  else {
    const QFileInfo fi(t);
    // A foreign suffix is replaced and a missing one added: without compression "/ki/a.txt" and
    // "/ki/a" both become "/ki/a.xml".
    const QString base = suffix.isEmpty() ? t : QDir(fi.path()).filePath(fi.completeBaseName());
    t = base + (cb_Tomoritett->isChecked() ? QStringLiteral(".zxml") : QStringLiteral(".xml"));
  }
  ed_FileName->setText(t);
  FSetting = false;
  updateNext();
}

void Tfrm_FeladasSzlaData_Export::wc_ASYNCFUNCTIONPageChanged()
{
  if (ActivePage() == wcp_DOSTARTASYNC) {
    // Built anew on arrival, so the summary follows changes made after stepping back to the first
    // page.
    lbl_SummaryValues->setText(Params().SummaryValues());
    btn_NEXT->setText(QStringLiteral("&Indítás"));
  } else if (ActivePage() == wcp_FINISH) {
    lbl_Finish->setText(FFinishMessage);
    // Shown only when the last run wrote a file, since the button opens that file's folder.
    btn_Intezo->setVisible(!FWrittenFile.isEmpty());
  } else if (ActivePage() == wcp_WELCOME) {
    btn_Intezo->hide();
    updateNext();
  }
  Tfrm_BASEASYNCWIZARD::wc_ASYNCFUNCTIONPageChanged();
}

void Tfrm_FeladasSzlaData_Export::wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled)
{
  Tfrm_BASEASYNCWIZARD::wc_ASYNCFUNCTIONButtonClick(AKind, AHandled);
}

bool Tfrm_FeladasSzlaData_Export::DoAsyncFunction()
{
  TSzlaDataExportJob job;
  job.Controller = zef::TZefDBControllers::Instance().MainController();
  // The widgets may be read only on the GUI thread. The lambda fills the local job by reference,
  // so it has to finish before Run() starts.
  Synchronize([&] { job.Params = Params(); });
  const TFirmConfig &firm = TFirmConfig::Instance();
  job.Company = firm.CurrentFirmName;
  job.VATNumber = firm.CurrentFirmVATNumber;
  job.PrgName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  job.PrgVersion = zef::VersionToString(zef::ProgramVersionNumber());
  // The result tells the job whether to go on: it turns false once the user has cancelled.
  job.Progress = [this](const QString &AText) {
    ShowInfo(AText);
    return !Canceled();
  };
  job.AskOverwrite = [this](const QString &AText) {
    // Only answer 6 permits overwriting; any other result counts as a refusal.
    return AskUser(AText, zef::TzefDialogKind::dkConfirmation, zef::TzefDialogButtons::FromBits(3)) == 6;
  };
  const bool ok = job.Run();
  FFinishMessage = job.FinishMessage;
  // Cleared when nothing was written, so a failed repeat does not leave the finish page pointing
  // at the file of an earlier run. The name comes from the job's own parameters, not from the edit
  // field.
  FWrittenFile = job.Written ? job.Params.FileName : QString();
  return ok;
}
