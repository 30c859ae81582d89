/*
 * Exports invoices to an XML file, chosen either by date range or by number range, with a progress
 * bar and a way to stop. The two check boxes act as one switch and enable the matching group.
 * oe_EXPORT checks the parameters, asks for a file and calls RunExport, which keeps the window
 * alive by processing events from the progress callback. While it runs, the export button turns
 * into the cancel button, the inputs are locked and the window refuses to close; FRunning, FCancel
 * and EnableChange carry that state.
 */
#include "frm_xmlexport.h"

#include "common/firmconfig.h"
#include "zef/common/datetime.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/ui/zefuimodules.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

QDate dateOf(const QDateEdit *AEdit)
{
  return AEdit->date() == AEdit->minimumDate() ? QDate() : AEdit->date();
}

} // namespace

Tfrm_XMLEXPORT::Tfrm_XMLEXPORT(QWidget *AOwner) : zef::Tzefui_frm_BASE(AOwner)
{
  setObjectName(QStringLiteral("frm_XMLEXPORT"));
  setWindowTitle(QStringLiteral("Számla adatainak exportálása XML formátumba"));
  auto *l = new QVBoxLayout(this);

  cb_DATEINTERVAL = new QCheckBox(QStringLiteral("Dátum intervallum alapján"), this);
  cb_DATEINTERVAL->setObjectName(QStringLiteral("cb_DATEINTERVAL"));
  cb_DATEINTERVAL->setChecked(true);
  l->addWidget(cb_DATEINTERVAL);
  gb_DATEINTERVAL = new QGroupBox(this);
  gb_DATEINTERVAL->setObjectName(QStringLiteral("gb_DATEINTERVAL"));
  auto *df = new QFormLayout(gb_DATEINTERVAL);
  de_KEZDODATUM = new QDateEdit(gb_DATEINTERVAL);
  de_KEZDODATUM->setObjectName(QStringLiteral("de_KEZDODATUM"));
  de_VEGZODATUM = new QDateEdit(gb_DATEINTERVAL);
  de_VEGZODATUM->setObjectName(QStringLiteral("de_VEGZODATUM"));
  for (QDateEdit *e : {de_KEZDODATUM, de_VEGZODATUM}) {
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
    e->setMinimumDate(QDate(1900, 1, 1));
    e->setSpecialValueText(QStringLiteral(" ")); // the minimum shows empty: no bound
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00.")) + 60);
  }
  df->addRow(QStringLiteral("Lekérdezés kezdeti dátuma:"), de_KEZDODATUM);
  df->addRow(QStringLiteral("Lekérdezés végső dátuma:"), de_VEGZODATUM);
  l->addWidget(gb_DATEINTERVAL);

  cb_NUMBERINTERVAL = new QCheckBox(QStringLiteral("Sorszám intervallum alapján"), this);
  cb_NUMBERINTERVAL->setObjectName(QStringLiteral("cb_NUMBERINTERVAL"));
  l->addWidget(cb_NUMBERINTERVAL);
  gb_NUMBERINTERVAL = new QGroupBox(this);
  gb_NUMBERINTERVAL->setObjectName(QStringLiteral("gb_NUMBERINTERVAL"));
  gb_NUMBERINTERVAL->setEnabled(false);
  auto *nl = new QVBoxLayout(gb_NUMBERINTERVAL);
  rg_SZLATIP = new QGroupBox(QStringLiteral("   Számla típusa   "), gb_NUMBERINTERVAL);
  rg_SZLATIP->setObjectName(QStringLiteral("rg_SZLATIP"));
  auto *rl = new QVBoxLayout(rg_SZLATIP);
  const QString types[] = {QStringLiteral("Normal"), QStringLiteral("EU"), QStringLiteral("Export"),
                           QStringLiteral("Távolról nyújtható. szolg."), QStringLiteral("Önszámla")};
  for (int i = 0; i < 5; ++i) {
    rb_SZLATIP[i] = new QRadioButton(types[i], rg_SZLATIP);
    rl->addWidget(rb_SZLATIP[i]);
  }
  rb_SZLATIP[0]->setChecked(true);
  nl->addWidget(rg_SZLATIP);
  auto *nf = new QFormLayout;
  se_KEZDOSORSZAM = new QSpinBox(gb_NUMBERINTERVAL);
  se_KEZDOSORSZAM->setObjectName(QStringLiteral("se_KEZDOSORSZAM"));
  se_VEGZOSORSZAM = new QSpinBox(gb_NUMBERINTERVAL);
  se_VEGZOSORSZAM->setObjectName(QStringLiteral("se_VEGZOSORSZAM"));
  for (QSpinBox *s : {se_KEZDOSORSZAM, se_VEGZOSORSZAM}) {
    s->setRange(1, 999999999);
    s->setValue(1);
  }
  nf->addRow(QStringLiteral("Lekérdezés kezdeti sorszáma:"), se_KEZDOSORSZAM);
  nf->addRow(QStringLiteral("Lekérdezés végső sorszáma:"), se_VEGZOSORSZAM);
  nl->addLayout(nf);
  l->addWidget(gb_NUMBERINTERVAL);

  pb_EXPORT = new QProgressBar(this);
  pb_EXPORT->setObjectName(QStringLiteral("pb_EXPORT"));
  pb_EXPORT->setValue(0);
  l->addWidget(pb_EXPORT);
  lb_INFO = new QLabel(QStringLiteral("Információ"), this);
  lb_INFO->setObjectName(QStringLiteral("lb_INFO"));
  l->addWidget(lb_INFO);
  btn_EXPORT = new QPushButton(QStringLiteral("Exportálás"), this);
  btn_EXPORT->setObjectName(QStringLiteral("btn_EXPORT"));
  l->addWidget(btn_EXPORT, 0, Qt::AlignRight);

  // The current month, not before 2016.
  const QDate today = QDate::currentDate();
  QDate start(today.year(), today.month(), 1);
  if (start < QDate(2016, 1, 1))
    start = QDate(2016, 1, 1);
  QDate end(today.year(), today.month(), today.daysInMonth());
  // With a clock in March 2015 the start moves up to 1 January 2016, past the end of 31 March
  // 2015, so the end becomes 31 January 2016.
  if (start > end)
    end = QDate(start.year(), start.month(), start.daysInMonth());
  de_KEZDODATUM->setDate(start);
  de_VEGZODATUM->setDate(end);
  KezdoIdo = ZaroIdo = KezdoSzlaszam = ZaroSzlaszam = zef::Variant::Null();

  setMinimumWidth(440);
  connect(cb_DATEINTERVAL, &QCheckBox::clicked, this, [this] { intervalClicked(1); });
  connect(cb_NUMBERINTERVAL, &QCheckBox::clicked, this, [this] { intervalClicked(2); });
  connect(btn_EXPORT, &QPushButton::clicked, this, [this] {
    if (FRunning)
      oe_CANCEL();
    else
      oe_EXPORT();
  });
}

void Tfrm_XMLEXPORT::RegisterModule()
{
  zef::zefuiModules().RegisterModule<Tfrm_XMLEXPORT>(QStringLiteral("a_SZAMLA_ASZ_XMLEXPORT"), -7000, QString(), true);
}

// There is no separate flag: the enabled state of the date check box tells whether the inputs are
// open. RunExport closes them through SetEnableChange, and closeEvent and reject rely on the
// answer.
bool Tfrm_XMLEXPORT::EnableChange() const
{
  return cb_DATEINTERVAL->isEnabled();
}

void Tfrm_XMLEXPORT::SetEnableChange(bool AValue)
{
  if (AValue == EnableChange())
    return;
  cb_DATEINTERVAL->setEnabled(AValue);
  cb_NUMBERINTERVAL->setEnabled(AValue);
  // The group of the chosen mode only.
  gb_DATEINTERVAL->setEnabled(AValue && cb_DATEINTERVAL->isChecked());
  gb_NUMBERINTERVAL->setEnabled(AValue && cb_NUMBERINTERVAL->isChecked());
}

// A click on the box already chosen would clear it, so the clicked one is set again and the other
// cleared. setChecked emits no clicked signal, so these calls do not come back here.
void Tfrm_XMLEXPORT::intervalClicked(int ATag)
{
  if (FInChange)
    return;
  FInChange = true;
  QCheckBox *own = ATag == 1 ? cb_DATEINTERVAL : cb_NUMBERINTERVAL;
  QCheckBox *other = ATag == 1 ? cb_NUMBERINTERVAL : cb_DATEINTERVAL;
  // Exactly one mode is always chosen.
  own->setChecked(true);
  other->setChecked(false);
  gb_DATEINTERVAL->setEnabled(cb_DATEINTERVAL->isChecked());
  gb_NUMBERINTERVAL->setEnabled(cb_NUMBERINTERVAL->isChecked());
  FInChange = false;
}

TSzamlaXmlExportParams Tfrm_XMLEXPORT::Params() const
{
  TSzamlaXmlExportParams p;
  p.ByNumber = cb_NUMBERINTERVAL->isChecked();
  p.Datum1 = dateOf(de_KEZDODATUM);
  p.Datum2 = dateOf(de_VEGZODATUM);
  // Type numbers start at 1, so EU, the second button, gives 2. The buttons share a parent, which
  // makes them exclusive, and the constructor checks the first, so one is set at all times.
  for (int i = 0; i < 5; ++i)
    if (rb_SZLATIP[i]->isChecked())
      p.SzamlaTipus = i + 1;
  p.Sorszam1 = se_KEZDOSORSZAM->value();
  p.Sorszam2 = se_VEGZOSORSZAM->value();
  p.CegID = TFirmConfig::Instance().CurrentFirmID;
  p.CurrentYear = TFirmConfig::Instance().CurrentFirmYear;
  p.ExportDate = QDate::currentDate();
  return p;
}

bool Tfrm_XMLEXPORT::RunExport(const QString &AFileName)
{
  TSzamlaXmlExport x(*zef::TZefDBControllers::Instance().MainController());
  FRunning = true;
  FCancel = false;
  btn_EXPORT->setText(QStringLiteral("Megszakít"));
  // Locks the inputs and, through EnableChange, the closing of the window, which event processing
  // would otherwise let through in the middle of the run.
  SetEnableChange(false);
  bool done = false;
  try {
    done = x.Export(Params(), AFileName, [this](const QString &ANumber, int ARecNo, int ACount) {
      if (ARecNo <= 1) {
        // A maximum of 0 would turn the bar into Qt's busy indicator, so an empty count is raised
        // to 1.
        pb_EXPORT->setMaximum(std::max(1, ACount));
        pb_EXPORT->setValue(0);
      }
      lb_INFO->setText(QStringLiteral("Számlaszám: %1").arg(ANumber));
      pb_EXPORT->setValue(ARecNo);
      // Lets the window repaint and delivers a click on the cancel button, which can set FCancel
      // before the next line reads it. Without this call the user could not stop the run.
      QApplication::processEvents();
      return !FCancel;
    });
  } catch (...) {
    // A failed run has to unlock the window too, or it could not be closed any more. The four
    // result fields keep their earlier values, as they are copied only after a normal return.
    FRunning = false;
    btn_EXPORT->setText(QStringLiteral("Exportálás"));
    SetEnableChange(true);
    throw;
  }
  KezdoIdo = x.KezdoIdo;
  ZaroIdo = x.ZaroIdo;
  KezdoSzlaszam = x.KezdoSzlaszam;
  ZaroSzlaszam = x.ZaroSzlaszam;
  FRunning = false;
  btn_EXPORT->setText(QStringLiteral("Exportálás"));
  SetEnableChange(true);
  return done;
}

// Returning a reference to the static lets the caller assign to it. The folder is shared by all
// windows of this class and lasts until the program ends.
QString &Tfrm_XMLEXPORT::LastFolder()
{
  static QString folder;
  return folder;
}

QString Tfrm_XMLEXPORT::DefaultFileName(const TSzamlaXmlExportParams &AParams, const QString &ATaxBase)
{
  QString name = QStringLiteral("szamlak");
  QString base = ATaxBase;
  // Only digits remain and the first eight are used: 12345678-2-41 gives 12345678. With the
  // numbers 5 to 20 the file name becomes szamlak_12345678_5-20.xml.
  base.remove(QRegularExpression(QStringLiteral("[^0-9]")));
  if (!base.left(8).isEmpty())
    name += u'_' + base.left(8);
  const auto day = [](const QDate &D) { return D.isValid() ? D.toString(QStringLiteral("yyyyMMdd")) : QString(); };
  const QString interval = AParams.ByNumber ? QStringLiteral("%1-%2").arg(AParams.Sorszam1).arg(AParams.Sorszam2)
                                            : day(AParams.Datum1) + u'-' + day(AParams.Datum2);
  // Two missing dates leave just the hyphen, which is dropped; with one date missing, the hyphen
  // stays on the open side.
  if (interval != QLatin1String("-"))
    name += u'_' + interval;
  QString folder = LastFolder();
  // The remembered folder may have disappeared since, so its existence is tested; the documents
  // folder and then the home folder step in.
  if (folder.isEmpty() || !QDir(folder).exists())
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty())
    folder = QDir::homePath();
  return QDir(folder).filePath(name + QStringLiteral(".xml"));
}

void Tfrm_XMLEXPORT::oe_EXPORT()
{
  // The result is not used, so only an exception from Check can stop the export here, and it does
  // so before a file name is asked for.
  TSzamlaXmlExport::Check(Params());
  QString fileName = DefaultFileName(Params(), TFirmConfig::Instance().CurrentFirmVATNumber);
  if (!zef::SaveFileDialog(false, fileName, QStringLiteral("*.xml"), QStringLiteral("xml fájlok (*.xml)|*.xml")))
    return;
  LastFolder() = QFileInfo(fileName).absolutePath();
  if (RunExport(fileName))
    zef::ShowMessageOK(QStringLiteral("Az exportálás befejeződött!"), zef::TzefDialogKind::dkInformation);
  else
    zef::ShowMessageOK(QStringLiteral("Az exportálást megszakították!"), zef::TzefDialogKind::dkWarning);
  // Closes the window after complete and interrupted runs alike; an exception from RunExport skips
  // this line and leaves it open.
  accept();
}

void Tfrm_XMLEXPORT::oe_CANCEL()
{
  // The export stands still while the question is open, because the click that leads here is
  // handled inside its progress callback.
  if (zef::AskYesNo(QStringLiteral("Megszakítja?")))
    FCancel = true;
}

void Tfrm_XMLEXPORT::closeEvent(QCloseEvent *AEvent)
{
  // Not while the export runs.
  if (!EnableChange()) {
    AEvent->ignore();
    return;
  }
  zef::Tzefui_frm_BASE::closeEvent(AEvent);
}

// Escape ends a Qt dialog through reject rather than closeEvent, so the same lock is needed here.
void Tfrm_XMLEXPORT::reject()
{
  if (EnableChange())
    zef::Tzefui_frm_BASE::reject();
}
