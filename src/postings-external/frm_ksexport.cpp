/*
 * Builds the window that gathers the settings of the dBASE export, runs it and shows its result.
 * The constructor lays out the widgets, sets the defaults and connects the signals. Params() turns
 * the widget state and the current firm's configuration into a TKSExportParams, which
 * btn_STARTClick() gives to a TKSExport job that blocks until it ends. While it runs, the job
 * reports through a progress callback, and afterwards its counters are copied into the window. A
 * failure leaves btn_STARTClick() as an exception and is shown by the start button's handler.
 */
#include "frm_ksexport.h"

#include "common/firmconfig.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/common/exceptiontext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using zef::Variant;

namespace {

// The id of a button is its index in AItems, and Params() passes checkedId() on unchanged, so
// reordering the texts changes what the export does. No button is checked here: until the caller
// checks one, checkedId() is -1. The group is a child of the box and is deleted with it.
QButtonGroup *radios(const QString &ATitle, const QStringList &AItems, QWidget *AParent, QVBoxLayout *ALayout,
                     const char *AName)
{
  auto *box = new QGroupBox(ATitle, AParent);
  box->setObjectName(QString::fromLatin1(AName));
  auto *l = new QVBoxLayout(box);
  auto *g = new QButtonGroup(box);
  for (int i = 0; i < AItems.size(); ++i) {
    auto *r = new QRadioButton(AItems[i], box);
    g->addButton(r, i);
    l->addWidget(r);
  }
  ALayout->addWidget(box);
  return g;
}

} // namespace

Tfrm_KSEXPORT::Tfrm_KSEXPORT(QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_KSEXPORT"));
  setWindowTitle(QStringLiteral("Feladás a KestilSARVO könyvelőprogram felé"));
  auto *root = new QVBoxLayout(pnl_DIALOG);
  auto *form = new QFormLayout;
  root->addLayout(form);
  auto *dates = new QHBoxLayout;
  de_METTOL = new QDateEdit(pnl_DIALOG);
  de_METTOL->setObjectName(QStringLiteral("de_METTOL"));
  de_MEDDIG = new QDateEdit(pnl_DIALOG);
  de_MEDDIG->setObjectName(QStringLiteral("de_MEDDIG"));
  for (QDateEdit *e : {de_METTOL, de_MEDDIG}) {
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
    e->setMinimumWidth(120);
  }
  ab_COPYDATUM = new QPushButton(QStringLiteral(">>"), pnl_DIALOG);
  ab_COPYDATUM->setObjectName(QStringLiteral("ab_COPYDATUM"));
  ab_COPYDATUM->setFixedWidth(36);
  dates->addWidget(de_METTOL);
  dates->addWidget(ab_COPYDATUM);
  dates->addWidget(new QLabel(QStringLiteral("Meddig:"), pnl_DIALOG));
  dates->addWidget(de_MEDDIG);
  dates->addStretch();
  form->addRow(QStringLiteral("Mettől:"), dates);
  auto *path = new QHBoxLayout;
  be_PATH = new QLineEdit(pnl_DIALOG);
  be_PATH->setObjectName(QStringLiteral("be_PATH"));
  btn_PATH = new QPushButton(QStringLiteral("…"), pnl_DIALOG);
  btn_PATH->setObjectName(QStringLiteral("btn_PATH"));
  btn_PATH->setFixedWidth(30);
  path->addWidget(be_PATH, 1);
  path->addWidget(btn_PATH);
  form->addRow(QStringLiteral("Feladás helye:"), path);

  auto *types = new QGroupBox(QStringLiteral(" Feladandó típusok "), pnl_DIALOG);
  types->setObjectName(QStringLiteral("cgb_TETELEK"));
  auto *tg = new QGridLayout(types);
  cb_Vevok = new QCheckBox(QStringLiteral("Vevők (kimenő számlák)"), types);
  cb_Szallitok = new QCheckBox(QStringLiteral("Szállítók (bejövő számlák)"), types);
  cb_Kiegyenlitesek = new QCheckBox(QStringLiteral("Banki kiegyenlítések"), types);
  cb_Penztar = new QCheckBox(QStringLiteral("Pénztár tételek"), types);
  cb_Keszlet = new QCheckBox(QStringLiteral("Készlet felhasználás"), types);
  cb_Ber = new QCheckBox(QStringLiteral("Bér feladás"), types);
  const QList<QCheckBox *> checks = {cb_Vevok, cb_Szallitok, cb_Kiegyenlitesek, cb_Penztar, cb_Keszlet, cb_Ber};
  for (int i = 0; i < checks.size(); ++i) {
    // Fills column by column with three rows: index 4 lands in row 1, column 1.
    tg->addWidget(checks[i], i % 3, i / 3);
    checks[i]->setChecked(i < 3);
    // The last three kinds stay greyed out and unchecked; Params() does not read them.
    checks[i]->setEnabled(i < 3);
  }
  root->addWidget(types);
  auto *row = new QHBoxLayout;
  auto *left = new QVBoxLayout, *right = new QVBoxLayout;
  rg_GETDATUM = radios(QStringLiteral(" Dátumok bekérése "), {QStringLiteral("Teljesítés szerint"), QStringLiteral("Kelte szerint")},
                       pnl_DIALOG, left, "rg_GETDATUM");
  rg_RENDEZES = radios(QStringLiteral(" Sorrend "),
                       {QStringLiteral("Számlaszám szerint"), QStringLiteral("Teljesítés szerint"), QStringLiteral("Számla kelte szerint")},
                       pnl_DIALOG, right, "rg_RENDEZES");
  left->addStretch();
  row->addLayout(left);
  row->addLayout(right);
  root->addLayout(row);
  chb_FELADATLAN = new QCheckBox(QStringLiteral("Csak a még feladatlan tételek feladása"), pnl_DIALOG);
  chb_FELADATLAN->setObjectName(QStringLiteral("chb_FELADATLAN"));
  chb_REPORT = new QCheckBox(QStringLiteral("Jelentés készítése a feladott tételekről"), pnl_DIALOG);
  chb_REPORT->setObjectName(QStringLiteral("chb_REPORT"));
  root->addWidget(chb_FELADATLAN);
  root->addWidget(chb_REPORT);
  lb_STATUSZ = new QLabel(pnl_DIALOG);
  lb_STATUSZ->setObjectName(QStringLiteral("lb_STATUSZ"));
  root->addWidget(lb_STATUSZ);
  pb_SZAZALEK = new QProgressBar(pnl_DIALOG);
  pb_SZAZALEK->setObjectName(QStringLiteral("pb_SZAZALEK"));
  pb_SZAZALEK->setValue(0);
  root->addWidget(pb_SZAZALEK);
  root->addStretch();
  btn_START = AddLeftButton(QStringLiteral("Feladás indítása"));
  btn_START->setObjectName(QStringLiteral("btn_START"));
  btn_OK->hide();
  btn_CANCEL->setText(QStringLiteral("Bezár"));

  SetMettol(QDate::currentDate());
  SetMeddig(QDate::currentDate());
  SetUtvonal(QDir(QDir::homePath()).filePath(QStringLiteral("OERP_KSExport")));
  const Variant forma = TFirmConfig::Instance().CurrentFirmKONYVFORMA_ID;
  // Bookkeeping form 1 preselects the first date choice (id 0); another form, or a missing one,
  // preselects the second (id 1).
  const bool kettos = !forma.IsNull() && !forma.IsEmpty() && forma.AsInteger() == 1;
  rg_GETDATUM->button(kettos ? 0 : 1)->setChecked(true);
  rg_RENDEZES->button(0)->setChecked(true);

  connect(ab_COPYDATUM, &QPushButton::clicked, this, [this] { SetMeddig(Mettol()); });
  // FUtvonal follows typed text when the editing ends, while Params() reads the edit itself.
  connect(be_PATH, &QLineEdit::editingFinished, this, [this] { FUtvonal = be_PATH->text().trimmed(); });
  connect(btn_PATH, &QPushButton::clicked, this, [this] {
    // The dialog gets the current folder as its start and writes the choice back into the same
    // variable; a cancelled dialog leaves the path as it was.
    QString folder = FUtvonal;
    if (zef::SelectDirectoryDialog(folder, QStringLiteral("Kérem válasszon könyvtárat")))
      SetUtvonal(folder);
  });
  // The message appears after btn_STARTClick() has returned or thrown, so by then the controls are
  // enabled again.
  connect(btn_START, &QPushButton::clicked, this, [this] {
    try {
      const QString message = btn_STARTClick();
      zef::ShowMessageOK(message, zef::TzefDialogKind::dkInformation);
    } catch (const zef::Exception &e) {
      zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
    }
  });
  // The default route of the list. Whoever replaces it may also leave it empty, as
  // btn_STARTClick() tests it before the call.
  PrintReport = [](const TRegisterReportRequest &ARequest) { TRegisterReport::ShowReportDirect(ARequest); };
  resize(560, 520);
}

QDate Tfrm_KSEXPORT::Mettol() const { return de_METTOL->date(); }
void Tfrm_KSEXPORT::SetMettol(const QDate &AValue) { de_METTOL->setDate(AValue); }
QDate Tfrm_KSEXPORT::Meddig() const { return de_MEDDIG->date(); }
void Tfrm_KSEXPORT::SetMeddig(const QDate &AValue) { de_MEDDIG->setDate(AValue); }
// Sets both copies of the path, because setText() does not emit editingFinished and FUtvonal would
// otherwise keep the old folder.
void Tfrm_KSEXPORT::SetUtvonal(const QString &AValue)
{
  FUtvonal = AValue;
  be_PATH->setText(AValue);
}

// Takes a snapshot of the settings, so a change in the window during a run does not reach the job.
// Config is a plain pointer to the configuration held by TFirmConfig; the parameters do not own
// it.
TKSExportParams Tfrm_KSEXPORT::Params() const
{
  const TFirmConfig &firm = TFirmConfig::Instance();
  // A null or empty value gives the default; a stored zero is kept as zero.
  auto intOf = [](const Variant &AValue, int ADefault) { return AValue.IsNull() || AValue.IsEmpty() ? ADefault : AValue.AsInteger(); };
  TKSExportParams p;
  p.CegID = firm.CurrentFirmID;
  p.Mettol = Mettol();
  p.Meddig = Meddig();
  p.Utvonal = be_PATH->text().trimmed();
  p.Vevok = cb_Vevok->isChecked();
  p.Szallitok = cb_Szallitok->isChecked();
  p.Kiegyenlitesek = cb_Kiegyenlitesek->isChecked();
  p.GetDatum = rg_GETDATUM->checkedId();
  p.Rendezes = rg_RENDEZES->checkedId();
  p.CsakFeladatlan = chb_FELADATLAN->isChecked();
  p.KonyvForma = intOf(firm.CurrentFirmKONYVFORMA_ID, 1);
  p.AfaFizMod = intOf(firm.CurrentFirmAFAFIZMOD_ID, 1);
  p.Config = &firm.SarvoFeladasConfig();
  return p;
}

// Locks the start button and the path, runs the job and returns its closing message. An exception
// from the job passes through to the caller, and the counters of the window then keep their
// earlier values.
QString Tfrm_KSEXPORT::btn_STARTClick()
{
  btn_START->setEnabled(false);
  btn_PATH->setEnabled(false);
  be_PATH->setReadOnly(true);
  pb_SZAZALEK->setValue(0);
  // A finished run leaves the bar full; a failed one empty.
  struct TRestore {
    Tfrm_KSEXPORT *F;
    bool Done = false;
    // Runs on a normal return and on an exception alike. The range is set to 1 first, so that the
    // value 1 means a full bar whatever range the job used. On success it runs after the report
    // call, so the controls stay locked until that call returns.
    ~TRestore()
    {
      F->be_PATH->setReadOnly(false);
      F->btn_START->setEnabled(true);
      F->btn_PATH->setEnabled(true);
      F->pb_SZAZALEK->setMaximum(1);
      F->pb_SZAZALEK->setValue(Done ? 1 : 0);
      F->lb_STATUSZ->clear();
    }
  } restore{this};
  TKSExport job;
  job.Controller = zef::TZefDBControllers::Instance().MainController();
  job.Params = Params();
  job.Progress = [this](const QString &AStatus, int APos, int AMax) {
    lb_STATUSZ->setText(AStatus);
    // A QProgressBar with the range 0 to 0 shows a busy animation; the lower limit of 1 makes the
    // job's closing call (0, 0) an empty bar instead.
    pb_SZAZALEK->setMaximum(std::max(1, AMax));
    pb_SZAZALEK->setValue(APos);
    // Repaints the window while Run() holds the thread. It also delivers clicks, which is why the
    // start button is disabled beforehand: a second run could otherwise begin inside the first.
    QCoreApplication::processEvents();
  };
  job.Run();
  // Reached only when Run() did not throw, so it decides between the full and the empty bar.
  restore.Done = true;
  CegDB = job.CegDB;
  AktCeg = job.AktCeg;
  SorSzam = job.SorSzam;
  // FaFileName() contains the firm's number that Run() has found, so the report can be asked for
  // only after the run. A run that wrote no invoice and no settlement opens no list.
  if (chb_REPORT->isChecked() && (job.InvoiceCount > 0 || job.SettlementCount > 0) && PrintReport)
    PrintReport(ListReport(job.FaFileName()));
  return job.ResultMessage();
}

// Splits the path for the report: "/out/FA2.DBF" gives the folder "/out" and the table name
// "FA2.DBF".
TRegisterReportRequest Tfrm_KSEXPORT::ListReport(const QString &AFaFileName)
{
  const QFileInfo fi(AFaFileName);
  TRegisterReportRequest r;
  r.Name = QStringLiteral("FELADAS");
  r.Mode = TRegisterReport::rmBrowse;
  r.Caption = QStringLiteral("Feladás lista");
  r.Variables << qMakePair(QStringLiteral("IN_DBNAME"), zef::Variant(fi.absolutePath()))
              << qMakePair(QStringLiteral("IN_TABLENAME"), zef::Variant(fi.fileName()));
  return r;
}
