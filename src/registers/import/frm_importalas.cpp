/*
 * Runs a register import from a chosen file and shows its progress and result. Execute() checks
 * the input, makes a reader, checks its header and then hands reader, parameters and transaction
 * to TRegisterImport::Run(). The run stays on the window's own thread, and its progress callback
 * processes events, so the buttons work meanwhile. FRunning and FCancel connect the two sides: the
 * first blocks a second start and closing, the second asks the run to stop. Messages, questions
 * and parameters go through the replaceable functions of Dialogs().
 */
#include "frm_importalas.h"

#include "dataimport.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "common/frm_stringlistviewer.h"
#include "shell/dm_main.h"
#include "shell/shellsql.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/common/exceptiontext.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

using zef::Variant;

// One set of functions shared by all windows of this class. It is returned by reference, so
// replacing a member changes it for later runs too. The initialisers fill the struct by position
// and have to follow the order of its members.
Tfrm_IMPORTALAS::TDialogs &Tfrm_IMPORTALAS::Dialogs()
{
  static TDialogs d{
      [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkInformation); },
      [](const QString &AText, const QStringList &ALog) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Importálás"), QStringLiteral("Figyelem"), QMessageBox::Ok);
        box.setInformativeText(AText + QStringLiteral("\n\nVálassza a megtekint gombot az importálás során felfedett hibák megtekintéséhez."));
        QPushButton *view = box.addButton(QStringLiteral("Megtekint"), QMessageBox::ActionRole);
        box.exec();
        if (box.clickedButton() == view)
          Tfrm_StringListViewer::ShowStrings(QStringLiteral("Importálás során felfedett hibák!"), ALog);
      },
      [](const QString &AText) { return zef::AskYesNo(AText); },
      [] {
        TRegisterImportParams p;
        p.CegID = TFirmConfig::Instance().CurrentFirmID;
        const Variant year = ShellSQLStore().CommonParams() ? ShellSQLStore().CommonParams()->GetParamValue(QStringLiteral("CURRENT_UZLETIEV_ID"))
                                                             : Variant::Null();
        // No parameter store, no value or an empty value all give 0, which Execute() refuses for
        // the chart of accounts.
        p.UzletievID = year.IsNull() || year.IsEmpty() ? 0 : year.AsInteger();
        p.UserID = TAppconfig::Instance().CurrentUserID;
        return p;
      },
      [](const QString &AName) {
        if (dm_MAIN)
          dm_MAIN->SendEvent(AName);
      }};
  return d;
}

Tfrm_IMPORTALAS::Tfrm_IMPORTALAS(QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_IMPORTALAS"));
  setWindowTitle(QStringLiteral("Adatok importálás"));
  auto *root = new QVBoxLayout(pnl_DIALOG);
  auto *kinds = new QGroupBox(QStringLiteral("Mit importál"), pnl_DIALOG);
  kinds->setObjectName(QStringLiteral("rg_MIT"));
  auto *kl = new QHBoxLayout(kinds);
  FKinds = new QButtonGroup(this);
  // The enum value serves as the button id. Kind() casts the id back and SetKind() looks the
  // button up by it, so each kind that may be selected needs a button here.
  for (TRegisterImportKind k : {TRegisterImportKind::Szamlatukor, TRegisterImportKind::Partnerek, TRegisterImportKind::Termekek}) {
    auto *rb = new QRadioButton(TRegisterImport::KindCaption(k), kinds);
    rb->setObjectName(QStringLiteral("rb_KIND%1").arg(int(k)));
    FKinds->addButton(rb, int(k));
    kl->addWidget(rb);
  }
  FKinds->button(0)->setChecked(true);
  root->addWidget(kinds);
  auto *form = new QFormLayout;
  root->addLayout(form);
  ed_FILENAME = new QLineEdit(pnl_DIALOG);
  ed_FILENAME->setObjectName(QStringLiteral("ed_FILENAME"));
  auto *browse = ed_FILENAME->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
  browse->setToolTip(QStringLiteral("Fájl kiválasztása (F2)"));
  connect(browse, &QAction::triggered, this, &Tfrm_IMPORTALAS::BrowseFile);
  form->addRow(QStringLiteral("Fájl név:"), ed_FILENAME);
  auto *progress = new QWidget(pnl_DIALOG);
  auto *pl = new QVBoxLayout(progress);
  pl->setContentsMargins(0, 0, 0, 0);
  pb_FELDOLGOZAS = new QProgressBar(progress);
  pb_FELDOLGOZAS->setObjectName(QStringLiteral("pb_FELDOLGOZAS"));
  lbl_FELDOLGOZAS = new QLabel(progress);
  lbl_FELDOLGOZAS->setObjectName(QStringLiteral("lbl_FELDOLGOZAS"));
  pl->addWidget(pb_FELDOLGOZAS);
  pl->addWidget(lbl_FELDOLGOZAS);
  form->addRow(QStringLiteral("Feldolgozás:"), progress);
  root->addWidget(new QLabel(QStringLiteral("Oszlop információk:"), pnl_DIALOG));
  mm_OSZLOPINFO = new QTextEdit(pnl_DIALOG);
  mm_OSZLOPINFO->setObjectName(QStringLiteral("mm_OSZLOPINFO"));
  mm_OSZLOPINFO->setReadOnly(true);
  root->addWidget(mm_OSZLOPINFO, 1);
  connect(FKinds, &QButtonGroup::idClicked, this, [this](int) { KindChanged(); });
  // OK runs the import; during a run "Mégsem" stops it.
  disconnect(btn_OK, nullptr, nullptr, nullptr);
  connect(btn_OK, &QPushButton::clicked, this, &Tfrm_IMPORTALAS::Execute);
  // Removes what the base class connected to the button; otherwise a click would run that as well
  // as the handler below. It has to come before the new connect(), which it would remove too.
  disconnect(btn_CANCEL, nullptr, nullptr, nullptr);
  connect(btn_CANCEL, &QPushButton::clicked, this, [this] {
    if (FRunning)
      FCancel = true;
    else
      reject();
  });
  // Fills the column guide for the kind preselected above, as no click has happened yet.
  KindChanged();
  resize(640, 520);
}

TRegisterImportKind Tfrm_IMPORTALAS::Kind() const
{
  // checkedId() is -1 when no button is checked; that falls back to the kind with value 0.
  return TRegisterImportKind(std::max(0, FKinds->checkedId()));
}

void Tfrm_IMPORTALAS::SetKind(TRegisterImportKind AKind)
{
  FKinds->button(int(AKind))->setChecked(true);
  // Checking a button from code does not emit idClicked, so the column guide is refreshed by hand.
  KindChanged();
}

void Tfrm_IMPORTALAS::KindChanged()
{
  mm_OSZLOPINFO->setHtml(TRegisterImport::ColumnGuide(Kind()));
}

void Tfrm_IMPORTALAS::BrowseFile()
{
  QString name = ed_FILENAME->text();
  if (zef::OpenFileDialog(false, name, FileFilter()))
    ed_FILENAME->setText(name);
}

// F2 and Delete are special only while the file name has the focus. Delete without modifiers
// clears the field when its whole text is selected; other keys go on to the base class.
void Tfrm_IMPORTALAS::keyPressEvent(QKeyEvent *AEvent)
{
  if (ed_FILENAME->hasFocus() && AEvent->key() == Qt::Key_F2) {
    BrowseFile();
    return;
  }
  if (ed_FILENAME->hasFocus() && AEvent->key() == Qt::Key_Delete && AEvent->modifiers() == Qt::NoModifier &&
      ed_FILENAME->selectedText() == ed_FILENAME->text()) {
    ed_FILENAME->clear();
    return;
  }
  // Esc does not close the window while a run goes on.
  if (FRunning && AEvent->key() == Qt::Key_Escape) {
    // Only sets the flag; the run ends when it next asks for it.
    FCancel = true;
    return;
  }
  Tfrm_EBASEBUTTONDIALOG::keyPressEvent(AEvent);
}

// During a run the close request is dropped without asking the run to stop, because Execute() is
// still on the stack and uses this window.
void Tfrm_IMPORTALAS::closeEvent(QCloseEvent *AEvent)
{
  if (FRunning) {
    AEvent->ignore();
    return;
  }
  Tfrm_EBASEBUTTONDIALOG::closeEvent(AEvent);
}

// The checks go from cheap to costly: name, existence, extension, business year, then reading the
// file. Each failure shows its message and returns before FRunning is set, so there is nothing to
// undo.
void Tfrm_IMPORTALAS::Execute()
{
  if (FRunning)
    return;
  TDialogs &d = Dialogs();
  const QString file = ed_FILENAME->text().trimmed();
  if (file.isEmpty()) {
    d.Message(QStringLiteral("Nem adott meg fájlt!"));
    return;
  }
  if (!QFileInfo::exists(file)) {
    d.Message(QStringLiteral("Nem létezik a fájl %1!").arg(file));
    return;
  }
  const QString ext = QFileInfo(file).suffix().toUpper();
  // These are the extensions ForFile() knows, so the reader used below is not null. The two lists
  // have to change together.
  if (ext != u"CSV" && ext != u"XLS" && ext != u"XLSX") {
    d.Message(QStringLiteral("Nem megfelelő formátumú fájlt nyitott meg! (XLS, XLSX, CSV)"));
    return;
  }
  const TRegisterImportKind kind = Kind();
  const TRegisterImportParams params = d.Params ? d.Params() : TRegisterImportParams{};
  // Only the chart of accounts needs a business year; partners and products go on with 0.
  if (kind == TRegisterImportKind::Szamlatukor && params.UzletievID <= 0) {
    d.Message(QStringLiteral("A %1 megkezdéséhez létre kell hoznia legalább egy üzleti évet!").arg(QStringLiteral("számlatükör importálás")));
    return;
  }
  std::unique_ptr<TDataImport> reader;
  try {
    // The whole file is read here, so a file that cannot be opened or has no data rows is reported
    // before a transaction exists.
    reader = TDataImport::ForFile(file);
  } catch (const zef::Exception &e) {
    d.Message(zef::UserTextOf(e));
    return;
  }
  // A file of another layout is refused before anything is staged.
  if (const QString why = TRegisterImport::CheckLayout(kind, reader->Header()); !why.isEmpty()) {
    d.Message(why);
    return;
  }
  zef::TzefDatabaseController *c = zef::TZefDBControllers::Instance().MainController();
  if (!c)
    return;
  // Set before the run starts, because events processed during it can bring another call, which
  // the test at the top then turns away.
  FRunning = true;
  FCancel = false;
  btn_OK->setEnabled(false);
  // With 200 rows the range is 0 to 199. The lower limit of 1 avoids a range of 0 to 0, which Qt
  // draws as a busy indicator.
  pb_FELDOLGOZAS->setRange(0, std::max(1, reader->RowCount() - 1));
  pb_FELDOLGOZAS->setValue(0);
  lbl_FELDOLGOZAS->clear();
  std::unique_ptr<zef::TzefTransaction> tr = c->CreateTransaction(QStringLiteral("tr_IMPORTALAS"), zef::TzefTransactionKind::tkWrite);
  try {
    FLast = TRegisterImport::Run(
        *reader, kind, params, c, tr.get(),
        [this](int ARow, const QString &AName, bool AFinishing) {
          // QProgressBar ignores a value outside its range, so a row past the maximum is cut back
          // to it and the bar can fill up.
          pb_FELDOLGOZAS->setValue(std::min(ARow, pb_FELDOLGOZAS->maximum()));
          lbl_FELDOLGOZAS->setText(AFinishing ? QStringLiteral("Az adatok véglegesítése folyik, kérem várjon türelemmel!") : AName);
          // The run is on this thread: "Mégsem" and the progress get their turn here.
          QApplication::processEvents();
        },
        [this] { return FCancel; });
  } catch (const std::exception &e) {
    // A failed run is turned into the same kind of result as a finished one, with the exception
    // text as its log, so the reporting below needs no separate branch.
    FLast = TRegisterImport::Interpret(7, reader->RowCount(), 0, {QString::fromUtf8(e.what())});
    // The run may have ended the transaction itself before it threw, so it is rolled back only
    // while still active.
    if (c->IsTransactionActive(tr.get()))
      c->RollbackTransaction(tr.get(), false);
  }
  // Cleared before the result is shown, so that the window can be closed again from here on.
  FRunning = false;
  btn_OK->setEnabled(true);
  ed_FILENAME->setFocus();
  if (FLast.ShowLog && !FLast.Log.isEmpty())
    d.ResultWithLog(FLast.Message, FLast.Log);
  else
    d.Message(FLast.Message);
  // With nothing imported there is no event and no question, and the window stays open. Otherwise
  // the event goes out first, so other windows are told whether or not the user closes this one.
  if (FLast.ImportedCount > 0) {
    if (d.SendEvent)
      d.SendEvent(TRegisterImport::EventName(kind));
    if (d.Ask && d.Ask(QStringLiteral("Bezárjam az ablakot?")))
      accept();
  }
}
