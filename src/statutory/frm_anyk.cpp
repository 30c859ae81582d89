/*
 * Runs the export of a form as a wizard: choice of the form's year, parameters, the run itself and
 * a closing page that can start the import into the form-filler. SelectYear looks up the classes
 * of the chosen form and year and builds the configuration and its view from them. CheckConfigPage
 * moves the edited values into that configuration, and DoAsyncFunction hands it to a new exporter.
 * The outcome travels in FErrorMessage and the cancel flag, which the closing page and the Finish
 * button both read.
 */
#include "frm_anyk.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefexec.h"
#include "zef/common/exceptiontext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Enlarges relative to the inherited font, so titles follow the user's settings: a 10 point font
// gives a 12 point title.
QLabel *titleLabel(QWidget *AParent, const QString &AText)
{
  auto *l = new QLabel(AText, AParent);
  QFont f = l->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.2);
  l->setFont(f);
  return l;
}

QLabel *descriptionLabel(QWidget *AParent, const QString &AText)
{
  auto *l = new QLabel(AText, AParent);
  l->setWordWrap(true);
  return l;
}

} // namespace

Tfrm_ANYK::Tfrm_ANYK(QWidget *AOwner) : Tfrm_BASEASYNCWIZARD(AOwner)
{
  setObjectName(QStringLiteral("frm_ANYK"));
  setWindowTitle(QStringLiteral("ÁNYK adatszolgáltatás"));
  // Both actions are held in replaceable functions, so the wizard's logic can run without a real
  // dialog or a started program.
  ShowMessage = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkWarning); };
  StartProgram = [](const QString &AProgram, const QStringList &AArguments, const QString &ADirectory) {
    // ExecuteProcess needs somewhere to put its code, but only its return value is passed on.
    uint32_t code = 0;
    return zef::TzefExec::ExecuteProcess(code, AProgram, AArguments, ADirectory, false);
  };

  auto *w = new QVBoxLayout(wcp_WELCOME);
  lb_WELCOMETITLE = titleLabel(wcp_WELCOME, QString());
  lb_WELCOMETITLE->setObjectName(QStringLiteral("lb_WELCOMETITLE"));
  w->addWidget(lb_WELCOMETITLE);
  w->addWidget(descriptionLabel(wcp_WELCOME, QStringLiteral("Kérem válassza ki a nyomtatvány éves verziót")));
  auto *form = new QFormLayout;
  cb_YEARS = new QComboBox(wcp_WELCOME);
  cb_YEARS->setObjectName(QStringLiteral("cb_YEARS"));
  form->addRow(QStringLiteral("Választható éves verziók:"), cb_YEARS);
  w->addLayout(form);
  lb_YEARNOTE = descriptionLabel(wcp_WELCOME, QString());
  lb_YEARNOTE->setObjectName(QStringLiteral("lb_YEARNOTE"));
  lb_YEARNOTE->hide();
  w->addWidget(lb_YEARNOTE);
  w->addStretch(1);

  wcp_CONFIG = new QWidget(wc_ASYNCFUNCTION);
  wcp_CONFIG->setObjectName(QStringLiteral("wcp_CONFIG"));
  // Inserted just before the page of the run, so Next leads from the year to the parameters and
  // only then to the export.
  wc_ASYNCFUNCTION->insertWidget(wc_ASYNCFUNCTION->indexOf(wcp_DOSTARTASYNC), wcp_CONFIG);
  FConfigLayout = new QVBoxLayout(wcp_CONFIG);
  lb_CONFIGTITLE = titleLabel(wcp_CONFIG, QString());
  lb_CONFIGTITLE->setObjectName(QStringLiteral("lb_CONFIGTITLE"));
  FConfigLayout->addWidget(lb_CONFIGTITLE);
  FConfigLayout->addWidget(
      descriptionLabel(wcp_CONFIG, QStringLiteral("Kérem adja meg a paramétereket az ÁNYK adatszolgáltatás elkészítéséhez")));

  // The page and its layout come from the base wizard, so the title and description go in at
  // positions 0 and 1, above what is already there. With another kind of layout they are left out.
  if (auto *run = qobject_cast<QVBoxLayout *>(wcp_DOSTARTASYNC->layout())) {
    run->insertWidget(0, titleLabel(wcp_DOSTARTASYNC, QStringLiteral("ÁNYK adatszolgáltatás")));
    run->insertWidget(1, descriptionLabel(wcp_DOSTARTASYNC,
                                          QStringLiteral("Kérem nyomja meg az \"Adatszolg.\" gombot az ÁNYK "
                                                         "adatszolgáltatás elkészítéséhez")));
  }

  auto *f = new QVBoxLayout(wcp_FINISH);
  f->addWidget(titleLabel(wcp_FINISH, QStringLiteral("Befejezés")));
  f->addWidget(descriptionLabel(wcp_FINISH, QStringLiteral("Az ÁNYK adatszolgáltatás befejezése")));
  lb_FINISH = new QLabel(wcp_FINISH);
  lb_FINISH->setObjectName(QStringLiteral("lb_FINISH"));
  lb_FINISH->setWordWrap(true);
  lb_FINISH->setTextInteractionFlags(Qt::TextSelectableByMouse);
  f->addWidget(lb_FINISH, 1);
  chk_IMPORTNOW = new QCheckBox(
      QStringLiteral("Kérem az elkészült adatszolgáltatás azonnali importálását a NAV ÁNYK programjába!"), wcp_FINISH);
  chk_IMPORTNOW->setObjectName(QStringLiteral("chk_IMPORTNOW"));
  chk_IMPORTNOW->setChecked(true);
  f->addWidget(chk_IMPORTNOW);
  resize(640, 460);
  // The view classes must be registered before SelectYear asks the registry for one. Repeated
  // wizards do no harm, as the registration runs once.
  RegisterAnykConfigViews();
}

// Deleting the view by hand is compatible with its Qt parent: a deleted child removes itself from
// the parent, which then does not delete it again.
Tfrm_ANYK::~Tfrm_ANYK()
{
  delete FConfigView;
}

// The central-site condition is tested before any form is created. The identifier is captured by
// value and given to the form by the callback.
bool Tfrm_ANYK::Execute(const QString &ADocIdent)
{
  if (!TFirmConfig::Instance().CurrentTHKozpont)
    ZEF_RAISE(EORVENAException, QStringLiteral("Ez a művelet csak a központi telephelyre bejelentkezve használható"));
  return Tfrm_BASEASYNCWIZARD::Execute<Tfrm_ANYK>(
      [ADocIdent](Tfrm_BASEASYNCWIZARD *AForm) { static_cast<Tfrm_ANYK *>(AForm)->SetDocIdent(ADocIdent); });
}

void Tfrm_ANYK::InitWizard()
{
  TRegisteredAnyk &r = GetRegisteredAnyk();
  lb_WELCOMETITLE->setText(r.GetAnykDocumentName(FDocIdent));
  QStringList years;
  r.GetRegisteredAnykYears(FDocIdent, years);
  cb_YEARS->clear();
  // The first entry is preselected and later read as the newest year, so this relies on the
  // registry listing the years in descending order.
  cb_YEARS->addItems(years);
  cb_YEARS->setCurrentIndex(years.isEmpty() ? -1 : 0);
  // Without a version for this year the user learns before choosing which periods the
  // newest one can fill; the parameters page then proposes one of them.
  const int newest = years.isEmpty() ? -1 : years.first().toInt();
  const int thisYear = TAnykConfig::Today().year();
  // Example: with 2024 as the newest version and a current date in 2025 the note appears and names
  // 2024.01.01 to 2024.12.31. An empty list and the year-independent -1 both fail the first
  // condition, so they show no note.
  lb_YEARNOTE->setVisible(newest > 0 && newest < thisYear);
  if (newest > 0 && newest < thisYear)
    lb_YEARNOTE->setText(QStringLiteral("A nyomtatvány legújabb verziója a %1. évre szól, %2. évi verzió még nincs. A %1. évi "
                                        "verzióval a %1.01.01. és %1.12.31. közé eső időszakok tölthetők ki; a következő "
                                        "lépés ezek közül ajánl fel egyet.")
                             .arg(newest)
                             .arg(thisYear));
  if (!years.isEmpty() && years.first() == QLatin1String("-1")) {
    // A form that does not depend on the year: no year page.
    FWelcomeVisible = false;
    // Removing the page does not delete it, so cb_YEARS still exists and SelectYear can read "-1"
    // from it.
    wc_ASYNCFUNCTION->removeWidget(wcp_WELCOME);
    wcp_WELCOME->hide();
    try {
      SelectYear();
    } catch (const zef::Exception &e) {
      // The wizard still opens on the parameters page after a failure here, but without a
      // configuration CheckConfigPage answers false and Next goes no further.
      ShowMessage(zef::UserTextOf(e));
    }
    SetActivePage(wcp_CONFIG);
  }
}

// Switches the wizard to the year in cb_YEARS. All three classes are checked before anything is
// changed, so a missing one raises an exception and leaves the earlier year's configuration and
// view in place.
void Tfrm_ANYK::SelectYear()
{
  const int year = cb_YEARS->currentText().toInt();
  // Going back and forward without changing the year keeps the parameters already entered.
  // FYearSet is separate because no year number can safely mean "nothing chosen": -1 is a valid
  // choice.
  if (FYearSet && year == FYear)
    return;
  TAnykRecord record;
  const bool found = GetRegisteredAnyk().GetRegisteredAnykRecord(FDocIdent, year, record);
  if (!found || !record.AnykClass)
    ZEF_RAISE(EORVENAException, QStringLiteral("Nem található a(z) \"%1\" ANYK osztály %2 évben!").arg(FDocIdent).arg(year));
  if (!record.AnykConfigClass)
    ZEF_RAISE(EORVENAException,
              QStringLiteral("Nem található a(z) %1 ANYK konfigurációs osztály a %2 évben!").arg(FDocIdent).arg(year));
  if (!record.AnykConfigViewClass)
    ZEF_RAISE(EORVENAException,
              QStringLiteral("Nem található a(z) %1 ANYK konfiguráció megjelenítő osztály a %2 évben!").arg(FDocIdent).arg(year));
  FYear = year;
  FYearSet = true;
  FAnykClasses = record;
  delete FConfigView;
  // Cleared at once, so that an exception from the steps below cannot leave a pointer to the
  // deleted view for the destructor.
  FConfigView = nullptr;
  FConfig = record.AnykConfigClass(FYear);
  // The period is fitted before LoadConfig, so the view shows the adjusted dates.
  if (auto *dates = dynamic_cast<TAnykDateConfig *>(FConfig.get()))
    dates->FitPeriodToYear();
  FConfigView = record.AnykConfigViewClass();
  if (auto *date = dynamic_cast<Tframe_ANYKCONFIGVIEWDATE *>(FConfigView))
    date->SetYear(FYear);
  // The function is copied here, so a ShowMessage replaced later reaches only the views created
  // after that.
  FConfigView->ShowError = ShowMessage;
  FConfigView->setParent(wcp_CONFIG);
  FConfigLayout->addWidget(FConfigView, 1);
  // Needed because QWidget::setParent hides the widget, even if it was visible before.
  FConfigView->show();
  FConfigView->LoadConfig(FConfig.get());
  lb_CONFIGTITLE->setText(FConfigView->GetCaption());
}

// Answers whether the run may start. The values are saved first because the run works from
// FConfig, while CheckConfig looks at the editors; going on needs both a configuration and its
// view.
bool Tfrm_ANYK::CheckConfigPage()
{
  if (!FConfig || !FConfigView)
    return false;
  FConfigView->SaveConfig(FConfig.get());
  if (!FConfigView->CheckConfig())
    return false;
  // The form's field identifiers come from its definitions file: without it nothing can be
  // written, so the user learns which file is missing before the run.
  std::unique_ptr<TAnyk> probe = FAnykClasses.AnykClass();
  // The definitions file's name is asked for after the form has been prepared. This exporter
  // serves only the question and is dropped on return; the run creates its own.
  probe->PrepareForm();
  const QString name = probe->DefinitionsFileName();
  const QString dir = TAppconfig::Instance().AnykDatFilesDir;
  if (!QFileInfo::exists(QDir(dir).filePath(name))) {
    ShowMessage(QStringLiteral("Hiányzik a nyomtatvány mezőazonosítóit tartalmazó \"%1\" fájl a(z) \"%2\" "
                               "könyvtárból, ezért ez az adatszolgáltatás nem készíthető el!")
                    .arg(name, QDir::toNativeSeparators(dir)));
    return false;
  }
  return true;
}

// A failed step sets AHandled and returns without reaching the base handler, so the user stays on
// the page and can correct the input. Pages not named here go straight to the base.
void Tfrm_ANYK::wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled)
{
  if (AKind == TzefWizardButtonKind::wcbkNext && ActivePage() == wcp_WELCOME) {
    try {
      SelectYear();
    } catch (const zef::Exception &e) {
      ShowMessage(zef::UserTextOf(e));
      AHandled = true;
      return;
    }
  } else if (AKind == TzefWizardButtonKind::wcbkNext && ActivePage() == wcp_CONFIG) {
    if (!CheckConfigPage()) {
      AHandled = true;
      return;
    }
  } else if (AKind == TzefWizardButtonKind::wcbkFinish) {
    // isHidden tells whether the box itself was hidden, whatever the state of its parents. The
    // import starts only after a run without error or cancelling, and before the base handler
    // deals with Finish.
    if (!Canceled() && FErrorMessage.isEmpty() && chk_IMPORTNOW->isChecked() && !chk_IMPORTNOW->isHidden())
      StartImport();
  }
  Tfrm_BASEASYNCWIZARD::wc_ASYNCFUNCTIONButtonClick(AKind, AHandled);
}

void Tfrm_ANYK::wc_ASYNCFUNCTIONPageChanged()
{
  QWidget *page = ActivePage();
  if (page == wcp_DOSTARTASYNC) {
    btn_NEXT->setText(QStringLiteral("&Adatszolg."));
    // A message left from an earlier attempt would make DoAsyncFunction report failure even after
    // a successful repeat.
    FErrorMessage.clear();
  } else if (page == wcp_WELCOME || page == wcp_CONFIG) {
    btn_NEXT->setText(QStringLiteral("&Következő"));
  } else if (page == wcp_FINISH) {
    // Hidden first and shown again only on success, so the box cannot remain from an earlier run.
    // An error takes precedence over cancelling when both occurred.
    chk_IMPORTNOW->hide();
    if (!FErrorMessage.isEmpty())
      lb_FINISH->setText(QStringLiteral("HIBA TÖRTÉNT AZ IMPORTÁLÁS SORÁN!\r\n\r\n") + FErrorMessage);
    else if (Canceled())
      lb_FINISH->setText(QStringLiteral("AZ ADATSZOLGÁLTATÁST A FELHASZNÁLÓ MEGSZAKÍTOTTA!"));
    else {
      lb_FINISH->setText(QStringLiteral("AZ ADATSZOLGÁLTATÁS SIKERESEN BEFEJEZŐDÖTT!"));
      chk_IMPORTNOW->show();
    }
  }
  // When the year page was removed, the parameters page is the first one and has nothing to go
  // back to.
  btn_BACK->setVisible(page != wcp_CONFIG || FWelcomeVisible);
  Tfrm_BASEASYNCWIZARD::wc_ASYNCFUNCTIONPageChanged();
}

// Creates and runs the exporter with the parameters saved by CheckConfigPage. Both kinds of
// exception caught here end up in FErrorMessage, whose emptiness is the result.
bool Tfrm_ANYK::DoAsyncFunction()
{
  ShowInfo(QStringLiteral("Kérem várjon türelemmel az adatszolgáltatás elkészültéig..."));
  try {
    std::unique_ptr<TAnyk> exporter = FAnykClasses.AnykClass();
    // The exporter asks through this callback whether to stop, so cancelling takes effect when it
    // next asks.
    exporter->OnCancel = [this](TAnyk *, bool &ACancel) { ACancel = Canceled(); };
    exporter->OnMessage = [this](const QString &AText) {
      // Qt widgets may be used only on the main thread, so the dialog is passed through
      // Synchronize instead of being opened directly.
      Synchronize([&] { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkWarning); });
    };
    exporter->CreateExport(FConfig->GetFileName(), FConfig.get());
  } catch (const zef::Exception &e) {
    FErrorMessage = e.Message();
  } catch (const std::exception &e) {
    FErrorMessage = QString::fromLocal8Bit(e.what());
  }
  return FErrorMessage.isEmpty();
}

// Starts the form-filler with the finished file. Without its folder the user gets a message and
// the export file remains for a manual import.
void Tfrm_ANYK::StartImport()
{
  const QString folder = FindFormFillerFolder();
  if (folder.isEmpty()) {
    ShowMessage(QStringLiteral("Az azonnali importálás nem lehetséges az ÁNYK programba,mert nem azonosítható be, hogy "
                               "hol található az ABEVJAVA program!\r\nHiányzik a gépről az \"abevjavapath.cfg\" fájl!"));
    return;
  }
  // The form-filler's start script takes the command as one argument.
  const QString script = QFileInfo::exists(QDir(folder).filePath(QStringLiteral("abevjava_start")))
                             ? QStringLiteral("abevjava_start")
                             : QStringLiteral("abevjava_start.bat");
  // Command and file name form one list item, so a path with spaces, such as "/home/x/my
  // files/a.xml", is not split into several arguments. The form-filler's folder is also the
  // working directory.
  StartProgram(QDir(folder).filePath(script),
               {QStringLiteral("cmd:file.import ") + (FConfig ? FConfig->GetFileName() : QString())}, folder);
}
