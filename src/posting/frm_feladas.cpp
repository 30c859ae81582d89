/*
 * Builds the pages of a posting wizard and drives one run of the posting object that the subclass
 * supplies. The constructor sets replaceable hooks and lays out the controls, but the lists stay
 * empty until AfterConstruction has created the posting object, because their queries take the
 * firm from its context. Entering the checked page validates the choices; the worker validates
 * them again, copies them into the posting object and executes it. The outcome comes back through
 * the object's log, FErrorMessage and the cancelled state, which FinishText turns into the closing
 * text. The worker reads controls and opens the log window through Synchronize.
 */
#include "frm_feladas.h"

#include "feladaslogwindow.h"

#include "shell/businessyear.h"
#include "shell/shellsql.h"
#include "zef/common/dialogs.h"
#include "zef/common/unhandledexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/common/exceptiontext.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using zef::Variant;

namespace {
// A null date becomes an empty string, so a year without an end is listed like "2024 (2024.01.01 -
// )".
QString DateText(const zef::TzefField &AField)
{
  return AField.IsNull() ? QString() : AField.AsDateTime().ToQDate().toString(QStringLiteral("yyyy.MM.dd"));
}
} // namespace

// GetFeladasClass cannot reach the subclass during this constructor, so whatever needs the posting
// object waits for AfterConstruction. The hooks are set here so that a subclass can replace them
// in its own constructor before the lists are loaded.
Tfrm_Feladas::Tfrm_Feladas(QWidget *AOwner) : Tfrm_BASEASYNCWIZARD(AOwner)
{
  setWindowTitle(QStringLiteral("Főkönyvi feladás"));
  Database = [] { return zef::TZefDBControllers::Instance().MainController(); };
  CurrentBusinessYearID = [] { return BusinessYear().ID(); };
  ShowLog = [](const QString &ACaption, zef::TzefDataSet *ALog) { ShowFeladasLogWindow(ACaption, ALog); };
  ShowError = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkError); };
  DataRefreshEventName =
      QStringLiteral("ELOROGZITES;KONYVELESTETELCSOPORTOK;KTETELGAZDESEMCSOPORTOK;KONYVELESTETELEK");
  BuildPages();
}

Tfrm_Feladas::~Tfrm_Feladas() = default;

void Tfrm_Feladas::BuildPages()
{
  auto *w = new QVBoxLayout(wcp_WELCOME);
  auto *title = new QLabel(QStringLiteral("<b>Alap beállítások</b><br>Kérem, végezze el a főkönyvi beállításokat..."),
                           wcp_WELCOME);
  w->addWidget(title);
  lb_FK_HEADER = new QLabel(QStringLiteral("OrvenaFŐKÖNYV beállítások"), wcp_WELCOME);
  lb_FK_HEADER->setObjectName(QStringLiteral("lb_FK_HEADER"));
  QFont bold = lb_FK_HEADER->font();
  bold.setBold(true);
  lb_FK_HEADER->setFont(bold);
  w->addWidget(lb_FK_HEADER);
  auto *form = new QFormLayout;
  cb_UZLETIEVEK = new QComboBox(wcp_WELCOME);
  cb_UZLETIEVEK->setObjectName(QStringLiteral("cb_UZLETIEVEK"));
  cb_NAPLOK = new QComboBox(wcp_WELCOME);
  cb_NAPLOK->setObjectName(QStringLiteral("cb_NAPLOK"));
  cb_NAPLOK->setMaxVisibleItems(15);
  form->addRow(QStringLiteral("Üzleti év:"), cb_UZLETIEVEK);
  form->addRow(QStringLiteral("Napló:"), cb_NAPLOK);
  w->addLayout(form);
  cb_UJRAFELAD = new QCheckBox(QStringLiteral("Tételek újrafeladása"), wcp_WELCOME);
  cb_UJRAFELAD->setObjectName(QStringLiteral("cb_UJRAFELAD"));
  cb_REPORT = new QCheckBox(QStringLiteral("Információs ablak megjelenítése"), wcp_WELCOME);
  cb_REPORT->setObjectName(QStringLiteral("cb_REPORT"));
  cb_REPORT->setChecked(true);
  w->addWidget(cb_UJRAFELAD);
  w->addWidget(cb_REPORT);
  w->addStretch(1);

  // The page already has its layout from the base, so the caption goes above the existing widgets
  // and a stretch on either side keeps those centred.
  if (auto *ly = qobject_cast<QVBoxLayout *>(wcp_DOSTARTASYNC->layout())) {
    ly->insertWidget(0, new QLabel(QStringLiteral("<b>Feladás főkönyvbe</b><br>Az adatok feladása a főkönyvbe "
                                                  "folyamatban..."),
                                   wcp_DOSTARTASYNC));
    ly->insertStretch(1, 1);
    ly->addStretch(1);
  }

  auto *f = new QVBoxLayout(wcp_FINISH);
  f->addWidget(new QLabel(QStringLiteral("<b>A feladás elkészült!</b><br>A feladott adatokat megtekintheti a "
                                         "főkönyv modulban..."),
                          wcp_FINISH));
  lb_FINISH = new QLabel(wcp_FINISH);
  lb_FINISH->setObjectName(QStringLiteral("lb_FINISH"));
  lb_FINISH->setAlignment(Qt::AlignCenter);
  lb_FINISH->setWordWrap(true);
  f->addWidget(lb_FINISH, 1);
  auto *row = new QHBoxLayout;
  btn_INFO = new QPushButton(QStringLiteral("Információs ablak"), wcp_FINISH);
  btn_INFO->setObjectName(QStringLiteral("btn_INFO"));
  btn_INFO->setFixedWidth(120);
  btn_INFO->setVisible(false);
  row->addWidget(btn_INFO);
  row->addStretch(1);
  f->addLayout(row);
  connect(btn_INFO, &QPushButton::clicked, this, [this] { ShowReport(); });
  // A change of year is ignored until AfterConstruction has finished, because LoadNaplok reads the
  // firm from FFokonyviFeladas, which is null at first.
  connect(cb_UZLETIEVEK, &QComboBox::currentIndexChanged, this, [this] {
    if (FConstructed)
      BusinessYearChanged();
  });
  FCheckRequiredCallPage = wcp_DOSTARTASYNC;
}

// The order matters: both loaders need the posting object's firm, and LoadNaplok needs the year
// that LoadBusinessYears has selected. The type is reset to ffNoneType here, so a subclass sets
// its own after this call.
void Tfrm_Feladas::AfterConstruction()
{
  FFokonyviFeladas = GetFeladasClass();
  FFokonyviFeladas->FeladasType = TFokonyviFeladasType::ffNoneType;
  LoadBusinessYears();
  LoadNaplok();
  FConstructed = true;
}

void Tfrm_Feladas::LoadBusinessYears()
{
  const QSignalBlocker block(cb_UZLETIEVEK);
  cb_UZLETIEVEK->clear();
  FillOpenBusinessYears(cb_UZLETIEVEK, *Database(), FFokonyviFeladas->Context().CegID);
  // A current year that is closed is not in the list, which gives -1 and no selection; if exactly
  // one open year is listed, that one is taken instead.
  cb_UZLETIEVEK->setCurrentIndex(IndexOfObjectID(cb_UZLETIEVEK, CurrentBusinessYearID ? CurrentBusinessYearID() : -1));
  if (cb_UZLETIEVEK->currentIndex() < 0 && cb_UZLETIEVEK->count() == 1)
    cb_UZLETIEVEK->setCurrentIndex(0);
}

void Tfrm_Feladas::FillOpenBusinessYears(QComboBox *ACombo, zef::TzefDatabaseController &ADb, int ACegID)
{
  // The store's statements run on the caller's controller, so the firm that the store
  // would bind from its shared parameters is bound here by name.
  QString sql = ShellSQLStore().GetSQL(QStringLiteral("Ceg\\allbusinessyear"));
  zef::TzefDataSetPtr ds = ADb.ExecSQLResult(sql.replace(QStringLiteral(":CURRENT_CEG_ID"), QStringLiteral(":CEG_ID")),
                                             {QStringLiteral("CEG_ID")}, {Variant(ACegID)});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    // Null and 0 both count as open; any other value leaves the year out.
    const zef::TzefField &closed = ds->FieldByName(QStringLiteral("LEZARVA"));
    if (!closed.IsNull() && closed.AsInteger() != 0)
      continue;
    ACombo->addItem(QStringLiteral("%1 (%2 - %3)")
                        .arg(ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString(),
                             DateText(ds->FieldByName(QStringLiteral("KEZDETE"))),
                             DateText(ds->FieldByName(QStringLiteral("VEGE")))),
                    ds->FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger());
  }
}

void Tfrm_Feladas::BusinessYearChanged() { LoadNaplok(); }

// The list is emptied before the year is tested, so without a year no journal of an earlier choice
// remains. A sole journal is selected at once. With several, -1 undoes the selection a combo box
// makes on its first item, so the user has to choose.
void Tfrm_Feladas::LoadNaplok()
{
  cb_NAPLOK->clear();
  if (cb_UZLETIEVEK->currentIndex() < 0)
    return;
  QString sql = ShellSQLStore().GetSQL(QStringLiteral("Feladas\\naplok_sel"));
  zef::TzefDataSetPtr ds =
      Database()->ExecSQLResult(sql.replace(QStringLiteral(":CURRENT_CEG_ID"), QStringLiteral(":CEG_ID")),
                                {QStringLiteral("CEG_ID"), QStringLiteral("UZLETIEV_ID"), QStringLiteral("NAPLOTIPUS_ID")},
                                {Variant(FFokonyviFeladas->Context().CegID), Variant(cb_UZLETIEVEK->currentData().toInt()),
                                 Variant::Null()});
  // Each row goes through the virtual AddNaploItem, where a subclass may drop it or send it
  // elsewhere; the count below covers just what reached cb_NAPLOK.
  for (ds->First(); !ds->Eof(); ds->Next())
    AddNaploItem(*ds);
  cb_NAPLOK->setCurrentIndex(cb_NAPLOK->count() == 1 ? 0 : -1);
}

// Reloading loses the selection, so the shown name is looked up again by its text. If it is gone,
// findText gives -1 and the list ends unselected, even when LoadNaplok had just picked a sole
// journal.
void Tfrm_Feladas::ReloadNaplok()
{
  const QString shown = cb_NAPLOK->currentText();
  LoadNaplok();
  if (!shown.isEmpty())
    cb_NAPLOK->setCurrentIndex(cb_NAPLOK->findText(shown));
}

void Tfrm_Feladas::AddNaploItem(zef::TzefDataSet &ADataSet) { AddNaploComboItem(cb_NAPLOK, ADataSet); }

void Tfrm_Feladas::AddNaploComboItem(QComboBox *ACombo, zef::TzefDataSet &ADataSet)
{
  const zef::TzefField &name = ADataSet.FieldByName(QStringLiteral("MEGNEVEZES"));
  const zef::TzefField &id = ADataSet.FieldByName(QStringLiteral("NAPLO_ID"));
  ACombo->addItem(name.IsNull() ? QString() : name.AsString(), id.IsNull() ? 0 : id.AsInteger());
}

// Item data that is not a number reads as 0, and AddNaploComboItem stores 0 for a missing id, so a
// search for 0 can find such an item. Of duplicates the first wins.
int Tfrm_Feladas::IndexOfObjectID(const QComboBox *ACombo, int AID)
{
  for (int i = 0; i < ACombo->count(); ++i)
    if (ACombo->itemData(i).toInt() == AID)
      return i;
  return -1;
}

// ---- validation ---------------------------------------------------------------------------

void Tfrm_Feladas::CheckRequiredFeladasParams(QStringList &AErrors)
{
  // isHidden is true when the control itself was hidden, as a subclass does with those it has no
  // use for. isVisible would not do: it is also false while another page is in front, as in the
  // second check made by the run.
  if (!cb_UZLETIEVEK->isHidden() && cb_UZLETIEVEK->currentIndex() < 0)
    AErrors << QStringLiteral(" - Nem választott üzleti évet!");
  if (!cb_NAPLOK->isHidden() && cb_NAPLOK->currentIndex() < 0)
    AErrors << QStringLiteral(" - Nem választott naplót!");
}

// The faults are gathered first, so the user gets them in one message. The exception keeps the
// caller from its next step: the page change in the button handler, SetFeladasParams in the run.
void Tfrm_Feladas::ValidateFeladasParams()
{
  QStringList errors;
  CheckRequiredFeladasParams(errors);
  if (errors.isEmpty())
    return;
  QString kind = FokonyviFeladasTypeText(FFokonyviFeladas->FeladasType);
  kind.replace(u' ', QChar(0x00A0)); // the kind's name never wraps
  QString text = QStringLiteral("Az alábbi hibák miatt nem indítható a %1 feladása: \r\n").arg(kind) +
                 QStringLiteral("\r\n");
  for (const QString &e : errors)
    text += e + QStringLiteral("\r\n");
  ZEF_RAISE(EFeladasException, text);
}

// A hidden control is not copied, so the posting object keeps the value it had for that parameter.
void Tfrm_Feladas::SetFeladasParams()
{
  if (!cb_UZLETIEVEK->isHidden())
    FFokonyviFeladas->SetUzletievID(cb_UZLETIEVEK->currentData().toInt());
  if (!cb_NAPLOK->isHidden())
    FFokonyviFeladas->SetNaploID(cb_NAPLOK->currentData().toInt());
  if (!cb_UJRAFELAD->isHidden())
    FFokonyviFeladas->UjraFelad = cb_UJRAFELAD->isChecked();
}

// ---- pages ---------------------------------------------------------------------------------

void Tfrm_Feladas::wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled)
{
  if (AKind == TzefWizardButtonKind::wcbkNext) {
    const int next = wc_ASYNCFUNCTION->currentIndex() + 1;
    // The check is tied to the page about to be entered, not the one being left, so a subclass can
    // add pages and move the check with SetCheckRequiredCallPage.
    if (next < wc_ASYNCFUNCTION->count() && wc_ASYNCFUNCTION->widget(next) == FCheckRequiredCallPage) {
      try {
        ValidateFeladasParams();
      } catch (const zef::Exception &e) {
        AHandled = true; // the page stays
        if (ShowError)
          ShowError(zef::UserTextOf(e));
        return;
      }
    }
  }
  Tfrm_BASEASYNCWIZARD::wc_ASYNCFUNCTIONButtonClick(AKind, AHandled);
}

void Tfrm_Feladas::wc_ASYNCFUNCTIONPageChanged()
{
  Tfrm_BASEASYNCWIZARD::wc_ASYNCFUNCTIONPageChanged();
  btn_INFO->setVisible(false);
  if (ActivePage() == wcp_DOSTARTASYNC) {
    btn_NEXT->setText(QStringLiteral("&Feladás"));
  } else if (ActivePage() == wcp_FINISH) {
    btn_BACK->setEnabled(GetRestartable());
    btn_INFO->setVisible(!Canceled());
    lb_FINISH->setText(FinishText());
  } else {
    btn_NEXT->setText(QStringLiteral("&Következő"));
  }
}

// The first state that applies wins: error, cancellation, empty log, then the counts. The
// processed count is shown even at 0, the other two from 1 up: with 3 processed, no warnings and 1
// error the text has lines for 3 and 1 and none for warnings.
QString Tfrm_Feladas::FinishText() const
{
  if (!FErrorMessage.isEmpty())
    return QStringLiteral("Hiba történt a feladás során:\r\n\r\n") + FErrorMessage;
  if (Canceled())
    return QStringLiteral("Feladást a felhasználó megszakította.");
  TFeladasLog &log = FFokonyviFeladas->Log();
  if (log.Count() == 0)
    return QStringLiteral("A megadott paraméterekkel nem található feladható tétel.");
  QString text = QStringLiteral("A feladás befejeződött!\r\n\r\n- Sikeresen rögzítve: ") +
                 QString::number(log.CountOf(TLogStatus::lsProcessed));
  if (const int w = log.CountOf(TLogStatus::lsProcessedWarning); w >= 1)
    text += QStringLiteral("\r\n- Figyelmeztetéssel: ") + QString::number(w);
  if (const int e = log.CountOf(TLogStatus::lsError); e >= 1)
    text += QStringLiteral("\r\n- Hibás, sikertelen: ") + QString::number(e);
  return text;
}

// ---- the run ----------------------------------------------------------------------------------

bool Tfrm_Feladas::DoAsyncFunction()
{
  // A message left from an earlier run would win in FinishText and hide the new result.
  FErrorMessage.clear();
  // The parameters are read in the window's thread; the run then needs no control.
  Synchronize([this] {
    ValidateFeladasParams();
    SetFeladasParams();
  });
  FFokonyviFeladas->Execute([this](const QString &AInfo) { ExternalShowInfo(AInfo); });
  // A cancelled run ends here, before the report and the change events. The wizard and the posting
  // object each have their own flag, so both are asked.
  if (Canceled() || FFokonyviFeladas->WizardCancelled())
    return true;
  bool report = false;
  Synchronize([this, &report] { report = cb_REPORT->isChecked(); });
  // An unchecked box does not keep the log window closed when something was not processed cleanly.
  if (report || !FFokonyviFeladas->Log().AllProcessed())
    Synchronize([this] { ShowReport(); });
  const QString events = FFokonyviFeladas->GetSendEventNames();
  Synchronize([this, &events] {
    if (!events.isEmpty())
      AddEvent(events);
    if (!DataRefreshEventName.trimmed().isEmpty())
      AddEvent(DataRefreshEventName);
  });
  return true;
}

// The user's interruption is caught ahead of the general types, so it counts as a cancellation and
// not as an error. The flag or the message must be set before the page handler is called, as
// FinishText reads both.
void Tfrm_Feladas::DoAsyncException(std::exception_ptr E)
{
  try {
    std::rethrow_exception(E);
  } catch (const EFeladasUserInterrupt &) {
    SetCanceled(true);
  } catch (const zef::Exception &e) {
    FErrorMessage = e.Message();
  } catch (const std::exception &e) {
    FErrorMessage = QString::fromUtf8(e.what());
  }
  SetActivePage(wcp_FINISH);
  wc_ASYNCFUNCTIONPageChanged();
}

void Tfrm_Feladas::DoCancel()
{
  // The base goes first because it settles whether the wizard counts as cancelled; if it does not,
  // the posting object runs on.
  Tfrm_BASEASYNCWIZARD::DoCancel();
  if (Canceled())
    FFokonyviFeladas->Cancel(); // only this wizard's run stops
}

void Tfrm_Feladas::ShowReport()
{
  if (ShowLog)
    ShowLog(windowTitle(), &FFokonyviFeladas->Log().DataSet());
}

// ---- file helpers ------------------------------------------------------------------------------

QString Tfrm_Feladas::OpenProcessedFile(const QString &APrevFilePath, const QString &AFilter)
{
  QString file = APrevFilePath;
  const QString folder = APrevFilePath.isEmpty() ? QString() : QFileInfo(APrevFilePath).absolutePath();
  if (!zef::OpenFileDialog(false, file, QString(), folder, AFilter))
    return QString();
  return file;
}

// Measures with the label's own font; at a width of 500 pixels the limit is 400.
QString Tfrm_Feladas::FitAsyncInfoText(const QString &AText) const
{
  const QFontMetrics fm(lb_ASYNCINFO->font());
  return FitPath(AText, [&fm](const QString &A) { return fm.horizontalAdvance(A); }, lb_ASYNCINFO->width() * 8 / 10);
}

// With "\" as separator, "C:\a\b\c.txt" shrinks step by step to "C:\...\b\c.txt", "C:\...\c.txt",
// "...\c.txt" and "c.txt", stopping at the first that fits. A text without a separator counts
// wholly as file name and comes back unchanged.
QString Tfrm_Feladas::FitPath(const QString &AText, const std::function<int(const QString &)> &AWidth, int AMaxWidth)
{
  const QString sep(QDir::separator());
  const QString dots = QStringLiteral("...") + sep;
  const int cut = AText.lastIndexOf(sep);
  const QString file = AText.mid(cut + 1);
  QString folder = cut >= 0 ? AText.left(cut + 1) : QString();
  QString drive;
  if (folder.size() >= 2 && folder[0].isLetter() && folder[1] == u':') {
    drive = folder.left(2);
    folder.remove(0, 2);
  }
  // Each round takes away a leading folder, the drive or the dots, so the loop ends at the latest
  // with the bare file name, which is returned even if it is too wide.
  while (AWidth(drive + folder + file) > AMaxWidth && (!drive.isEmpty() || !folder.isEmpty())) {
    if (folder == sep + dots) {
      folder = dots;
      drive.clear();
    } else if (!folder.isEmpty()) {
      const QString lead = folder.startsWith(sep) ? sep : QString();
      QString rest = folder.mid(lead.size());
      // The dots of the previous round are removed before the next folder is cut; otherwise they
      // would be taken for a folder and the path would stop shrinking.
      if (rest.startsWith(dots))
        rest.remove(0, dots.size());
      const int i = rest.indexOf(sep);
      folder = i < 0 ? QString() : lead + dots + rest.mid(i + 1);
    } else {
      drive.clear();
    }
  }
  return drive + folder + file;
}
