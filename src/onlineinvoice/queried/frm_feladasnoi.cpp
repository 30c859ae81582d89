/*
 * Leads the user through fetching invoices for a period, choosing among them, reading the chosen
 * ones in full and posting them to the ledger. SetActivePage drives it: entering a job page starts
 * that page's job, and the job's end callback opens the next page, the error page or the finish
 * page. PageChanging stands before the steps the user takes and collects what the next job needs.
 * FQueries holds the query parameters and the digest rows, FInvoices the chosen invoices, and
 * FFokonyviFeladas does the posting. Jobs call back into the window, so the destructor cancels
 * them and waits before it sends the collected refresh events.
 */
#include "frm_feladasnoi.h"

#include "common/common_selector.h"
#include "common/firmconfig.h"
#include "common/frm_baseasyncwizard.h"
#include "posting/feladaslogwindow.h"
#include "posting/frm_feladas.h"
#include "posting/memdatapartner.h"
#include "posting/partnerdata.h"
#include "shell/dm_datacommon.h"
#include "shell/shellsql.h"
#include "zef/common/dialogs.h"
#include "zef/common/unhandledexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

using zef::Variant;

namespace {

const QString &CancelledText()
{
  static const QString t = QStringLiteral("A folyamatot a felhasználó megszakította!");
  return t;
}

QString SuccessText() { return QStringLiteral("Az adatok lekérdezése és feladása a főkönyvbe sikeresen megtörtént!"); }

// Year first with padded month and day, so sorting the grid cells as text also sorts them by time:
// "2024.02.01." comes before "2024.10.01.". An unset date gives an empty cell.
QString DateText(zef::TDateTime ADate)
{
  return NOIDateIsSet(ADate) ? ADate.ToQDate().toString(QStringLiteral("yyyy.MM.dd.")) : QString();
}

// The order is that of the header labels in BuildPages; pcColumns is the number of columns and has
// to stay last.
enum TPreloadColumn { pcSzamlaszam, pcKelte, pcFizhat, pcTeljido, pcPartner, pcAdoszam, pcFizmod, pcNetto, pcColumns };

} // namespace

// ---- the wait indicator -----------------------------------------------------------------------

Tframe_NOIWAIT::Tframe_NOIWAIT(QWidget *AParent) : QWidget(AParent)
{
  auto *l = new QVBoxLayout(this);
  l->addStretch(1);
  FBar = new QProgressBar(this);
  FBar->setRange(0, 1);
  FBar->setTextVisible(false);
  l->addWidget(FBar);
  FInfo = new QLabel(this);
  FInfo->setAlignment(Qt::AlignCenter);
  l->addWidget(FInfo);
  l->addStretch(1);
}

void Tframe_NOIWAIT::SetActive(bool AValue)
{
  FActive = AValue;
  // In Qt a range of 0 to 0 shows the moving busy bar; 0 to 1 puts it back to rest.
  FBar->setRange(0, AValue ? 0 : 1);
  // A text still set keeps the frame visible after the job, so a caller that wants it gone has to
  // hide it.
  setVisible(AValue || !FInfo->text().isEmpty());
}

void Tframe_NOIWAIT::SetInfo(const QString &AText) { FInfo->setText(AText); }
QString Tframe_NOIWAIT::Info() const { return FInfo->text(); }

// ---- Tfrm_FELADASNOI ------------------------------------------------------------------------------

Tfrm_FELADASNOI::Tfrm_FELADASNOI(QWidget *AOwner, zef::TzefDatabaseController *AController)
    : QDialog(AOwner), FDb(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  setObjectName(QStringLiteral("frm_FELADASNOI"));
  setWindowTitle(QStringLiteral("Számlák importálása a NAV online számla adatbázisból"));
  // The dialogs are reached through these function members, so a hook set in OnBeforeShow can put
  // others in their place before the window runs.
  KontirDialog = &Tfrm_KONTIR::Execute;
  ShowLog = [](const QString &ACaption, zef::TzefDataSet *ALog) { ShowFeladasLogWindow(ACaption, ALog); };
  ShowError = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkError); };
  BuildPages();
  // The posting object and its caches live with the window.
  FFokonyviFeladas = std::make_unique<TNOIFeladas>(Db());
  FFokonyviFeladas->FeladasType = TFokonyviFeladasType::ffNOI;
  DataRefreshEventName = QStringLiteral("ELOROGZITES;KONYVELESTETELCSOPORTOK;KTETELGAZDESEMCSOPORTOK;KONYVELESTETELEK");
  // Partner lookups of the queries go to the posting object's partner cache, so FFokonyviFeladas
  // has to exist before a query job starts.
  FQueries.PartnerLookup = [this](TPartnerDATA &AData) { return FFokonyviFeladas->MemData_Partner().GetID(nullptr, AData); };
  // Years come first, because LoadNaplok lists the journals of the selected year, and
  // LoadBusinessYears blocks the signal that would otherwise load them.
  LoadBusinessYears();
  LoadNaplok();
  // The payment methods with their online-invoice codes.
  zef::TzefDataSetPtr fm = Db()->ExecSQLResult(
      QStringLiteral("select F.FIZETESIMOD_ID, F.MEGNEVEZES, T.NAVKOD from FIZETESIMODOK F left join FIZETESIMODTIPUSOK "
                     "T on T.FIZETESIMODTIPUS_ID = F.FIZETESIMODTIPUS_ID order by F.MEGNEVEZES"),
      {}, {});
  // Each item carries the list {id, code} that DoConvert takes apart again: a method with id 3 and
  // code TRANSFER shows "Átutalás (TRANSFER)" and carries {3, "TRANSFER"}; without a code it shows
  // "Átutalás ()" and carries an empty text.
  for (fm->First(); !fm->Eof(); fm->Next()) {
    const zef::TzefField &nav = fm->FieldByName(QStringLiteral("NAVKOD"));
    cb_DefaultFizMod->addItem(fm->FieldByName(QStringLiteral("MEGNEVEZES")).AsString().trimmed() + QStringLiteral(" (") +
                                  (nav.IsNull() ? QString() : nav.AsString().trimmed()) + u')',
                              QVariantList{fm->FieldByName(QStringLiteral("FIZETESIMOD_ID")).AsInteger(),
                                           nav.IsNull() ? QString() : nav.AsString().trimmed()});
  }
  // A configured method that fails the check gives way to the cash method, and that to 1 when it
  // is not a number. Without dm_DataCommon the configured one is kept unchecked.
  int fizmod = TFirmConfig::Instance().DefaultFIZMOD_ID();
  if (dm_DataCommon && !dm_DataCommon->CheckFizetesiMod(fizmod)) {
    const Variant kp = dm_DataCommon->GetKpFizetesiModID();
    fizmod = kp.IsNumeric() ? kp.AsInteger() : 1;
  }
  // When no item has the id, the combo box keeps the item it already showed.
  for (int i = 0; i < cb_DefaultFizMod->count(); ++i)
    if (cb_DefaultFizMod->itemData(i).toList().value(0).toInt() == fizmod)
      cb_DefaultFizMod->setCurrentIndex(i);
  // The month before this one.
  const QDate first = QDate::currentDate().addMonths(-1);
  // addMonths shortens the day where needed, so 31 March 2023 gives 28 February, and the period
  // becomes 1 to 28 February. Just the year and month of that date are used.
  de_KEZDETE->setDate(QDate(first.year(), first.month(), 1));
  de_VEGE->setDate(QDate(first.year(), first.month(), first.daysInMonth()));
  SetActivePage(wcp_WELCOME);
  // The window starts fully transparent; event() makes it visible once it is activated or, failing
  // that, shortly after it is shown.
  setWindowOpacity(0.0);
}

bool Tfrm_FELADASNOI::event(QEvent *AEvent)
{
  // Both the activation and the 500 ms fallback may arrive; the flag lets the first one through.
  // The zero timer delays the change until the current event has been handled.
  const auto fadeIn = [this] {
    if (!FFadedIn) {
      FFadedIn = true;
      QTimer::singleShot(0, this, [this] { setWindowOpacity(1.0); });
    }
  };
  if (AEvent->type() == QEvent::WindowActivate)
    fadeIn();
  else if (AEvent->type() == QEvent::Show && !FFadedIn)
    // A window the system never activates (no window manager) is not left invisible.
    QTimer::singleShot(500, this, fadeIn);
  return QDialog::event(AEvent);
}

Tfrm_FELADASNOI::~Tfrm_FELADASNOI()
{
  // Both kinds of job are asked to stop before the wait, otherwise the loop below would sit
  // through their full work.
  FQueries.Cancel();
  if (FConvertTask)
    FConvertTask->Cancel();
  // The jobs talk to this object: it goes only once they ended.
  for (int i = 0; i < 6000 && JobRunning(); ++i) {
    // Pending events are handled in each round, so callbacks queued for this thread can run and
    // report the end. With 6000 rounds of 10 ms sleep the wait is bounded at a little over a
    // minute or two.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
  // The refresh events of successful postings are sent when the window goes, not after each round.
  if (zef::TzefDBRefreshManager *m = zef::RefreshManager())
    for (const QString &name : FEvents.split(u';', Qt::SkipEmptyParts)) {
      // An exception must not leave a destructor, and one event that fails does not keep the
      // others from being sent.
      try {
        m->SendEvent(nullptr, name, false);
      } catch (...) {
        zef::HandleUnhandledException(std::current_exception());
      }
    }
}

// One hook for the whole program, handed out by reference so that it can be assigned; it is empty
// until then.
std::function<void(Tfrm_FELADASNOI &)> &Tfrm_FELADASNOI::OnBeforeShow()
{
  static std::function<void(Tfrm_FELADASNOI &)> hook;
  return hook;
}

void Tfrm_FELADASNOI::Execute()
{
  zef::TzefDBRefreshManager *m = zef::RefreshManager();
  if (m)
    m->SuspendRemoteRefresh();
  // Resumes on an exception too. It is declared before the form, so the form is destroyed first
  // and its events go out while remote refreshes are still suspended.
  struct TResume
  {
    zef::TzefDBRefreshManager *M;
    ~TResume()
    {
      if (M)
        M->ResumeRemoteRefresh();
    }
  } resume{m};
  Tfrm_FELADASNOI f;
  if (OnBeforeShow())
    OnBeforeShow()(f);
  f.exec();
}

void Tfrm_FELADASNOI::BuildPages()
{
  auto *main = new QVBoxLayout(this);
  lb_TITLE = new QLabel(this);
  lb_TITLE->setObjectName(QStringLiteral("lb_TITLE"));
  QFont bold = lb_TITLE->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  lb_TITLE->setFont(bold);
  lb_DESCRIPTION = new QLabel(this);
  lb_DESCRIPTION->setObjectName(QStringLiteral("lb_DESCRIPTION"));
  lb_DESCRIPTION->setWordWrap(true);
  main->addWidget(lb_TITLE);
  main->addWidget(lb_DESCRIPTION);
  wc_FELADASNOI = new QStackedWidget(this);
  wc_FELADASNOI->setObjectName(QStringLiteral("wc_FELADASNOI"));
  main->addWidget(wc_FELADASNOI, 1);
  // Title and description are stored as properties of the page, where SetActivePage reads them
  // whenever the page is opened.
  auto page = [&](const char *AName, const char *ATitle, const char *ADescription) {
    auto *p = new QWidget(wc_FELADASNOI);
    p->setObjectName(QString::fromLatin1(AName));
    p->setProperty("title", QString::fromUtf8(ATitle));
    p->setProperty("description", QString::fromUtf8(ADescription));
    wc_FELADASNOI->addWidget(p);
    return p;
  };
  wcp_WELCOME = page("wcp_WELCOME", "Alap beállítások", "Kérem, végezze el a főkönyvi beállításokat...");
  wcp_PRELOAD = page("wcp_PRELOAD", "Számlák előzetes áttekintése",
                     "Kérem válassza ki azokat a számlákat, amelyeket importálni szeretne!");
  wcp_IMPORT = page("wcp_IMPORT", "Számlák lekérdezése", "A számlák tételes lekérdezése");
  wcp_CONVERT = page("wcp_CONVERT", "Feladás", "Számlák importálása a főkönyvbe");
  wcp_ERRORS = page("wcp_ERRORS", "Hiba", "A számlák lekérdezése során az alábbi hibák jelentkeztek");
  wcp_FINISH = page("wcp_FINISH", "Befejezés", "Az importált adatokat megtekintheti a főkönyv modulban...");

  // Welcome: the ledger group and the query group.
  auto *wl = new QVBoxLayout(wcp_WELCOME);
  auto *g1 = new QGroupBox(QStringLiteral("OrvenaFŐKÖNYV beállítások"), wcp_WELCOME);
  auto *f1 = new QFormLayout(g1);
  cb_UZLETIEVEK = new QComboBox(g1);
  cb_UZLETIEVEK->setObjectName(QStringLiteral("cb_UZLETIEVEK"));
  cb_NAPLOK = new QComboBox(g1);
  cb_NAPLOK->setObjectName(QStringLiteral("cb_NAPLOK"));
  cb_NAPLOK->setMaxVisibleItems(15);
  cb_UJRAFELAD = new QCheckBox(QStringLiteral("Tételek újrafeladása"), g1);
  cb_UJRAFELAD->setObjectName(QStringLiteral("cb_UJRAFELAD"));
  cb_KPSZAMLAK_KULON = new QCheckBox(QStringLiteral("Készpénzes számlák feladása pénztár típusú naplóba"), g1);
  cb_KPSZAMLAK_KULON->setObjectName(QStringLiteral("cb_KPSZAMLAK_KULON"));
  cb_NAPLOK_KP = new QComboBox(g1);
  cb_NAPLOK_KP->setObjectName(QStringLiteral("cb_NAPLOK_KP"));
  cb_NAPLOK_KP->setEnabled(false);
  cb_OnlyBankTypeDiary = new QCheckBox(QStringLiteral("Bank típusú naplót akarok választani"), g1);
  cb_OnlyBankTypeDiary->setObjectName(QStringLiteral("cb_OnlyBankTypeDiary"));
  f1->addRow(QStringLiteral("Üzleti év:"), cb_UZLETIEVEK);
  f1->addRow(QStringLiteral("Napló:"), cb_NAPLOK);
  f1->addRow(QString(), cb_OnlyBankTypeDiary);
  f1->addRow(QString(), cb_UJRAFELAD);
  f1->addRow(QString(), cb_KPSZAMLAK_KULON);
  lb_NAPLOK_KP = new QLabel(QStringLiteral("Kp napló:"), g1);
  lb_NAPLOK_KP->setEnabled(false);
  f1->addRow(lb_NAPLOK_KP, cb_NAPLOK_KP);
  wl->addWidget(g1);
  auto *g2 = new QGroupBox(QStringLiteral("Lekérdezés beállítások"), wcp_WELCOME);
  auto *f2 = new QFormLayout(g2);
  rb_VEVO = new QRadioButton(QStringLiteral("Vevő számlák importálása"), g2);
  rb_VEVO->setObjectName(QStringLiteral("rb_VEVO"));
  rb_VEVO->setChecked(true);
  rb_SZALLITO = new QRadioButton(QStringLiteral("Szállító számlák importálása"), g2);
  rb_SZALLITO->setObjectName(QStringLiteral("rb_SZALLITO"));
  auto *dir = new QHBoxLayout;
  dir->addWidget(rb_VEVO);
  dir->addWidget(rb_SZALLITO);
  f2->addRow(dir);
  de_KEZDETE = new QDateEdit(g2);
  de_KEZDETE->setObjectName(QStringLiteral("de_KEZDETE"));
  de_VEGE = new QDateEdit(g2);
  de_VEGE->setObjectName(QStringLiteral("de_VEGE"));
  for (QDateEdit *d : {de_KEZDETE, de_VEGE}) {
    d->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
    d->setCalendarPopup(true);
  }
  auto *period = new QHBoxLayout;
  period->addWidget(new QLabel(QStringLiteral("Kezdete"), g2));
  period->addWidget(de_KEZDETE);
  period->addWidget(new QLabel(QStringLiteral("Vége"), g2));
  period->addWidget(de_VEGE);
  f2->addRow(period);
  cb_DATETYPE = new QComboBox(g2);
  cb_DATETYPE->setObjectName(QStringLiteral("cb_DATETYPE"));
  // The position matters: FillPreloadParams takes index 0 as the insertion date and any other as
  // the issue date.
  cb_DATETYPE->addItems({QStringLiteral("NAV-hoz bekerülés dátuma"), QStringLiteral("Számla kelte")});
  cb_DATETYPE->setCurrentIndex(1);
  f2->addRow(QStringLiteral("Lekérdezési dátum típusa"), cb_DATETYPE);
  chk_GROUP = new QCheckBox(QStringLiteral("Áfakulcsonként és főkönyvi számonként összevonva"), g2);
  chk_GROUP->setObjectName(QStringLiteral("chk_GROUP"));
  f2->addRow(QString(), chk_GROUP);
  cb_DefaultFizMod = new QComboBox(g2);
  cb_DefaultFizMod->setObjectName(QStringLiteral("cb_DefaultFizMod"));
  cb_DefaultFizMod->setToolTip(QStringLiteral("Hiányos adat esetén a fizetési mód mi legyen."));
  auto *fizmod = new QHBoxLayout;
  fizmod->addWidget(cb_DefaultFizMod, 1);
  btn_DefaultFizMod = new QPushButton(QStringLiteral("..."), g2);
  btn_DefaultFizMod->setObjectName(QStringLiteral("btn_DefaultFizMod"));
  btn_DefaultFizMod->setFixedWidth(28);
  fizmod->addWidget(btn_DefaultFizMod);
  f2->addRow(QStringLiteral("Alap fizetési mód:"), fizmod);
  // The record picker of payment methods on the editor.
  connect(btn_DefaultFizMod, &QPushButton::clicked, this, [this] {
    Variant chosen;
    bool changed = false;
    const Variant current(cb_DefaultFizMod->currentData().toList().value(0).toInt());
    // A cancelled selection or one that is not a number leaves the combo box as it was, and so
    // does an id that is not in its list.
    if (!TCommon_Selector::SelectForm(TKnowSelectorForm::ksfFizmod, false, chosen, changed, current) || !chosen.IsNumeric())
      return;
    for (int i = 0; i < cb_DefaultFizMod->count(); ++i)
      if (cb_DefaultFizMod->itemData(i).toList().value(0).toInt() == chosen.AsInteger())
        cb_DefaultFizMod->setCurrentIndex(i);
  });
  wl->addWidget(g2);
  wl->addStretch(1);

  // Preload: the digest grid.
  auto *pl = new QVBoxLayout(wcp_PRELOAD);
  tv_PRELOAD = new QTableWidget(0, pcColumns, wcp_PRELOAD);
  tv_PRELOAD->setObjectName(QStringLiteral("tv_PRELOAD"));
  tv_PRELOAD->setHorizontalHeaderLabels({QStringLiteral("Számlaszám"), QStringLiteral("Kelte"),
                                         QStringLiteral("Fiz. határidő"), QStringLiteral("Teljesítés"),
                                         QStringLiteral("Partner"), QStringLiteral("Adószám"), QStringLiteral("Fiz. mód"),
                                         QStringLiteral("Nettó")});
  tv_PRELOAD->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tv_PRELOAD->setSelectionBehavior(QAbstractItemView::SelectRows);
  tv_PRELOAD->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tv_PRELOAD->verticalHeader()->setVisible(false);
  // The user may reorder the rows, so a row number says nothing about the position in
  // FQueries.Rows(); what the import needs travels with the cell instead.
  tv_PRELOAD->setSortingEnabled(true);
  pl->addWidget(tv_PRELOAD, 1);
  frame_PRELOAD = new Tframe_NOIWAIT(wcp_PRELOAD);
  pl->addWidget(frame_PRELOAD);
  frame_IMPORT = new Tframe_NOIWAIT(wcp_IMPORT);
  (new QVBoxLayout(wcp_IMPORT))->addWidget(frame_IMPORT);
  frame_CONVERT = new Tframe_NOIWAIT(wcp_CONVERT);
  (new QVBoxLayout(wcp_CONVERT))->addWidget(frame_CONVERT);
  auto *el = new QVBoxLayout(wcp_ERRORS);
  tv_ERRORS = new QTableWidget(0, 3, wcp_ERRORS);
  tv_ERRORS->setObjectName(QStringLiteral("tv_ERRORS"));
  tv_ERRORS->setHorizontalHeaderLabels({QStringLiteral("Végeredmény"), QStringLiteral("Hibakód"), QStringLiteral("Hibaüzenet")});
  tv_ERRORS->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tv_ERRORS->horizontalHeader()->setStretchLastSection(true);
  tv_ERRORS->verticalHeader()->setVisible(false);
  el->addWidget(tv_ERRORS);
  auto *fl = new QVBoxLayout(wcp_FINISH);
  lb_FINISH = new QLabel(wcp_FINISH);
  lb_FINISH->setObjectName(QStringLiteral("lb_FINISH"));
  lb_FINISH->setAlignment(Qt::AlignCenter);
  lb_FINISH->setWordWrap(true);
  QFont fb = lb_FINISH->font();
  fb.setBold(true);
  lb_FINISH->setFont(fb);
  fl->addWidget(lb_FINISH, 1);

  auto *buttons = new QHBoxLayout;
  btn_HELP = new QPushButton(QStringLiteral("Súgó"), this);
  btn_BACK = new QPushButton(QStringLiteral("<   Előző"), this);
  btn_NEXT = new QPushButton(QStringLiteral("Következő   >"), this);
  btn_CANCEL = new QPushButton(QStringLiteral("Mégsem"), this);
  btn_FINISH = new QPushButton(QStringLiteral("Befejezés"), this);
  btn_HELP->setObjectName(QStringLiteral("btn_HELP"));
  btn_BACK->setObjectName(QStringLiteral("btn_BACK"));
  btn_NEXT->setObjectName(QStringLiteral("btn_NEXT"));
  btn_CANCEL->setObjectName(QStringLiteral("btn_CANCEL"));
  btn_FINISH->setObjectName(QStringLiteral("btn_FINISH"));
  buttons->addWidget(btn_HELP);
  buttons->addStretch(1);
  for (QPushButton *b : {btn_BACK, btn_NEXT, btn_CANCEL, btn_FINISH})
    buttons->addWidget(b);
  // Enter posts the edited value (below), it does not press a button.
  for (QPushButton *b : {btn_HELP, btn_BACK, btn_NEXT, btn_CANCEL, btn_FINISH}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  main->addLayout(buttons);
  connect(btn_BACK, &QPushButton::clicked, this, [this] { ButtonClick(TButton::Back); });
  connect(btn_NEXT, &QPushButton::clicked, this, [this] { ButtonClick(TButton::Next); });
  connect(btn_CANCEL, &QPushButton::clicked, this, [this] { ButtonClick(TButton::Cancel); });
  connect(btn_FINISH, &QPushButton::clicked, this, [this] { ButtonClick(TButton::Finish); });
  btn_HELP->setVisible(false);

  // Journals belong to a year, so a new year loads them afresh and does not try to keep the old
  // choice.
  connect(cb_UZLETIEVEK, &QComboBox::currentIndexChanged, this, [this] { LoadNaplok(); });
  // Rebuilding the lists loses the selection, so it is looked up again by name. A journal no
  // longer listed leaves the first item chosen.
  auto reloadKeeping = [this] {
    const QString n = cb_NAPLOK->currentText(), k = cb_NAPLOK_KP->currentText();
    LoadNaplok();
    if (const int i = cb_NAPLOK->findText(n); i >= 0)
      cb_NAPLOK->setCurrentIndex(i);
    if (const int i = cb_NAPLOK_KP->findText(k); i >= 0)
      cb_NAPLOK_KP->setCurrentIndex(i);
  };
  // The two radio buttons exclude each other within their group box, so this one signal covers a
  // change in either direction.
  connect(rb_VEVO, &QRadioButton::toggled, this, reloadKeeping);
  connect(cb_OnlyBankTypeDiary, &QCheckBox::toggled, this, reloadKeeping);
  // LoadNaplok reads the box itself to decide which list gets the type 6 journals, so the lists
  // are rebuilt before the second one is enabled.
  connect(cb_KPSZAMLAK_KULON, &QCheckBox::toggled, this, [this, reloadKeeping](bool AOn) {
    reloadKeeping();
    cb_NAPLOK_KP->setEnabled(AOn);
    lb_NAPLOK_KP->setEnabled(AOn);
  });
  connect(de_KEZDETE, &QDateEdit::dateChanged, this, [this](const QDate &ADate) {
    // A start on the first of a month pulls the end along: 2024.02.01. gives 2024.02.29. as the
    // end. Any other start day leaves the end date alone.
    if (ADate.day() == 1)
      de_VEGE->setDate(QDate(ADate.year(), ADate.month(), ADate.daysInMonth()));
  });
  connect(tv_PRELOAD, &QTableWidget::itemSelectionChanged, this, [this] { UpdatePreloadDescription(); });
}

void Tfrm_FELADASNOI::LoadBusinessYears()
{
  // Without the blocker, filling the box would load the journals at each change of the current
  // item.
  const QSignalBlocker block(cb_UZLETIEVEK);
  cb_UZLETIEVEK->clear();
  Tfrm_Feladas::FillOpenBusinessYears(cb_UZLETIEVEK, *Db(), TFirmConfig::Instance().CurrentFirmID);
  // The last year listed becomes the current one. With no open year the index is -1, which
  // LoadNaplok takes as nothing to list.
  cb_UZLETIEVEK->setCurrentIndex(cb_UZLETIEVEK->count() - 1);
}

void Tfrm_FELADASNOI::LoadNaplok()
{
  const QSignalBlocker b1(cb_NAPLOK), b2(cb_NAPLOK_KP);
  cb_NAPLOK->clear();
  cb_NAPLOK_KP->clear();
  if (cb_UZLETIEVEK->currentIndex() < 0)
    return;
  // The stored SQL names the firm parameter differently, so it is renamed to match the list passed
  // with it. The journal type goes in as null, and the selection by type is made in the loop
  // below.
  QString sql = ShellSQLStore().GetSQL(QStringLiteral("Feladas\\naplok_sel"));
  zef::TzefDataSetPtr ds = Db()->ExecSQLResult(
      sql.replace(QStringLiteral(":CURRENT_CEG_ID"), QStringLiteral(":CEG_ID")),
      {QStringLiteral("CEG_ID"), QStringLiteral("UZLETIEV_ID"), QStringLiteral("NAPLOTIPUS_ID")},
      {Variant(TFirmConfig::Instance().CurrentFirmID), Variant(cb_UZLETIEVEK->currentData().toInt()), Variant::Null()});
  const bool bankOnly = cb_OnlyBankTypeDiary->isChecked(), kp = cb_KPSZAMLAK_KULON->isChecked();
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const zef::TzefField &t = ds->FieldByName(QStringLiteral("NAPLOTIPUS_ID"));
    // A journal without a type gets -1, falls to the default branch and is not offered.
    const int tipus = t.IsNull() ? -1 : t.AsInteger();
    const QString name = ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
    const int id = ds->FieldByName(QStringLiteral("NAPLO_ID")).AsInteger();
    bool list = false;
    // With the bank box ticked the main list takes type 5 alone. Otherwise it takes type 0 in both
    // directions, type 1 for customer and type 2 for supplier invoices. Type 6 goes to the cash
    // list when cash invoices are posted separately, whatever the bank box says, and to the main
    // list when they are not.
    switch (tipus) {
    case 0: list = !bankOnly; break;
    case 1: list = rb_VEVO->isChecked() && !bankOnly; break;
    case 2: list = rb_SZALLITO->isChecked() && !bankOnly; break;
    case 5: list = bankOnly; break;
    case 6:
      if (kp)
        cb_NAPLOK_KP->addItem(name, id);
      else
        list = !bankOnly;
      break;
    default: break;
    }
    if (list)
      cb_NAPLOK->addItem(name, id);
  }
}

QWidget *Tfrm_FELADASNOI::ActivePage() const { return wc_FELADASNOI->currentWidget(); }

void Tfrm_FELADASNOI::SetClientWidth(int AWidth)
{
  // Keeps the horizontal middle in place: growing from 640 to 872 moves the left edge about 116
  // pixels to the left. The actual width is used after the resize, as the layout may not allow the
  // requested one.
  const QPoint centre = geometry().center();
  resize(AWidth, height());
  if (isVisible())
    move(centre.x() - width() / 2, y());
}

void Tfrm_FELADASNOI::SetButtons(std::initializer_list<TButton> AButtons)
{
  // Everything is hidden first, so the list passed in is the complete set of buttons on view.
  for (QPushButton *b : {btn_BACK, btn_NEXT, btn_CANCEL, btn_HELP, btn_FINISH})
    b->setVisible(false);
  for (TButton b : AButtons)
    switch (b) {
    case TButton::Back: btn_BACK->setVisible(true); break;
    case TButton::Next: btn_NEXT->setVisible(true); break;
    case TButton::Cancel: btn_CANCEL->setVisible(true); break;
    case TButton::Help: btn_HELP->setVisible(true); break;
    case TButton::Finish: btn_FINISH->setVisible(true); break;
    }
}

void Tfrm_FELADASNOI::SetActivePage(QWidget *APage)
{
  wc_FELADASNOI->setCurrentWidget(APage);
  lb_TITLE->setText(APage->property("title").toString());
  lb_DESCRIPTION->setText(APage->property("description").toString());
  // Undoes the widening that the digest grid brings once it is filled.
  SetClientWidth(640);
  // Job pages offer Cancel alone; their end callback puts up other buttons or opens another page.
  if (APage == wcp_WELCOME)
    SetButtons({TButton::Next});
  else if (APage == wcp_ERRORS || APage == wcp_FINISH)
    SetButtons({TButton::Back, TButton::Finish});
  else
    SetButtons({TButton::Cancel});
  // Comes last, because a job may open another page from within this call, as DoConvert does when
  // the account dialog is refused; setting title or buttons afterwards would overwrite that
  // page's.
  if (APage == wcp_PRELOAD)
    DoPreload();
  else if (APage == wcp_IMPORT)
    DoImport();
  else if (APage == wcp_CONVERT)
    DoConvert();
}

void Tfrm_FELADASNOI::UpdatePreloadDescription()
{
  QString d = wcp_PRELOAD->property("description").toString();
  // The no-break space marks where the variable part begins; the text is cut there before a new
  // count is appended.
  d = d.left(d.indexOf(QChar(0x00A0)) < 0 ? d.size() : d.indexOf(QChar(0x00A0)));
  if (tv_PRELOAD->isVisible() || !frame_PRELOAD->Active()) {
    const int n = int(tv_PRELOAD->selectionModel()->selectedRows().size());
    d += QChar(0x00A0) + QStringLiteral("Kiválasztva összesen: ") + QString::number(n < 2 ? 1 : n) +
         QStringLiteral(" számla.");
  } else
    d += QChar(0x00A0);
  // The preload callback calls this even after it has opened the error or finish page, whose own
  // description must stay.
  if (ActivePage() == wcp_PRELOAD)
    lb_DESCRIPTION->setText(d);
}

void Tfrm_FELADASNOI::FillPreloadParams()
{
  TPreloadParams &p = FQueries.Params;
  // Starting from cleared parameters leaves an invalid date unset instead of keeping the one from
  // the previous round.
  p.Clear();
  const TNOSInfo &nos = TFirmConfig::Instance().CurrentFirmNOSInfo;
  p.RestParams.UserName = nos.NAVUSERLOGIN;
  p.RestParams.UserPassword = nos.NAVUSERPASSWORD;
  p.RestParams.UserSignKey = nos.NAVUSERSIGNPASS;
  p.RestParams.UserExchangeKey = nos.NAVUSEREXCHANGEPASS;
  p.RestParams.UserTAXNumber = nos.NAVADOSZAM;
  // The direction is fixed here for the whole round; BuildInvoiceList later takes it from the
  // parameters, not from the radio buttons.
  p.Direction = rb_VEVO->isChecked() ? TInvoiceDirection::idOutbound : TInvoiceDirection::idInBound;
  if (de_KEZDETE->date().isValid())
    p.BeginDate = zef::TDateTime::FromQDate(de_KEZDETE->date());
  if (de_VEGE->date().isValid())
    p.EndDate = zef::TDateTime::FromQDate(de_VEGE->date());
  FQueries.DateType = cb_DATETYPE->currentIndex() == 0 ? TNOIQueryInvoiceDigestOperationType::optInsertDate
                                                       : TNOIQueryInvoiceDigestOperationType::optIssueDate;
}

// Says whether the page may be opened and prepares it on the way, so it has to run right before
// SetActivePage. The pages reached from job callbacks do not pass through it.
bool Tfrm_FELADASNOI::PageChanging(QWidget *ANewPage)
{
  if (ANewPage == wcp_PRELOAD) {
    FillPreloadParams();
    QString errors;
    const bool valid = FQueries.Params.IsValid(errors);
    // The cash journal is required just when cash invoices go to a journal of their own. If a
    // combo box is the only thing missing, the message has no details after its first line.
    const bool ok = valid && cb_UZLETIEVEK->currentIndex() >= 0 && cb_NAPLOK->currentIndex() >= 0 &&
                    (!cb_KPSZAMLAK_KULON->isChecked() || cb_NAPLOK_KP->currentIndex() >= 0);
    if (!ok)
      ShowError(QStringLiteral("A művelet nem folytatódhat, mert hiányosak az adatok!") + QStringLiteral("\r\n\r\n") +
                errors);
    return ok;
  }
  if (ANewPage == wcp_IMPORT) {
    // The list is built from the selection as it stands now; an empty selection leaves FInvoices
    // null and the user stays on the grid.
    BuildInvoiceList();
    if (!FInvoices || FInvoices->Count() == 0) {
      ShowError(QStringLiteral("A művelet nem folytatódhat, mert nem választott ki számlát!"));
      return false;
    }
    return true;
  }
  // Before another round the partner cache is loaded again if partner data was flagged as changed;
  // clearing the flag first limits this to one reload per change.
  if (ANewPage == wcp_WELCOME && (ActivePage() == wcp_FINISH || ActivePage() == wcp_ERRORS) && PartnerParamsChanged) {
    PartnerParamsChanged = false;
    FFokonyviFeladas->MemData_Partner().DataLoad(true);
  }
  return true;
}

void Tfrm_FELADASNOI::ButtonClick(TButton AButton)
{
  QWidget *page = ActivePage();
  switch (AButton) {
  case TButton::Back:
    // From the end pages the way back leads to the settings, not to the grid, so a new round
    // begins with a new query.
    if (page == wcp_FINISH || page == wcp_ERRORS) {
      if (PageChanging(wcp_WELCOME))
        SetActivePage(wcp_WELCOME);
    } else if (page == wcp_PRELOAD && PageChanging(wcp_WELCOME))
      SetActivePage(wcp_WELCOME);
    break;
  case TButton::Finish:
    accept();
    break;
  case TButton::Cancel:
    // Cancel just asks the job to stop and leaves the page open; the finish page with the
    // cancelled text comes from the job's end callback.
    if ((page == wcp_PRELOAD || page == wcp_IMPORT) && FQueries.Running())
      FQueries.Cancel();
    else if (page == wcp_CONVERT && FConvertTask) {
      // The task and the posting object are both told, as the posting runs inside the task and
      // keeps a cancelled state of its own, which the end callback also checks.
      FConvertTask->Cancel();
      FFokonyviFeladas->Cancel();
    }
    break;
  case TButton::Next: {
    // Next works from two pages; from the import on, the jobs lead from page to page by
    // themselves.
    QWidget *next = page == wcp_WELCOME ? wcp_PRELOAD : page == wcp_PRELOAD ? wcp_IMPORT : nullptr;
    if (next && PageChanging(next))
      SetActivePage(next);
    break;
  }
  case TButton::Help:
    break;
  }
}

void Tfrm_FELADASNOI::DoPreload()
{
  tv_PRELOAD->clearSelection();
  tv_PRELOAD->setRowCount(0);
  // Hidden until the rows are complete, so the wait indicator has the page to itself.
  tv_PRELOAD->setVisible(false);
  FPreloadErrors.clear();
  frame_PRELOAD->SetInfo(QString());
  frame_PRELOAD->SetActive(true);
  UpdatePreloadDescription();
  FQueries.OnInfo = [this](const QString &AText) { frame_PRELOAD->SetInfo(AText); };
  // Paired with the false in the callback, which comes first there so that the mark is gone before
  // any page is opened.
  Tfrm_BASEASYNCWIZARD::MarkJobRunning(true);
  FQueries.StartPreload([this](zef::TzefTaskStatus AStatus) {
    Tfrm_BASEASYNCWIZARD::MarkJobRunning(false);
    frame_PRELOAD->SetActive(false);
    // SetActive(false) leaves the frame on view while it holds a text, so it is hidden explicitly
    // to make room for the grid.
    frame_PRELOAD->setVisible(false);
    SetClientWidth(872);
    // With sorting on, setting a cell may move the row at once, and the following cells would land
    // in a different one.
    tv_PRELOAD->setSortingEnabled(false);
    for (const TPreloadRow &r : FQueries.Rows()) {
      const int row = tv_PRELOAD->rowCount();
      tv_PRELOAD->insertRow(row);
      auto *num = new QTableWidgetItem(r.SZAMLASZAM);
      // BuildInvoiceList reads these by position: 0 batch index, 1 insertion date as a number, 2
      // the partner's tax number. The number cell carries them so that they follow the row when it
      // is sorted.
      num->setData(Qt::UserRole, QVariantList{r.BATCHINDEX, r.INSDATE.Value(), r.PADOSZAM, r.DEVIZANEM});
      tv_PRELOAD->setItem(row, pcSzamlaszam, num);
      tv_PRELOAD->setItem(row, pcKelte, new QTableWidgetItem(DateText(r.KELTE)));
      tv_PRELOAD->setItem(row, pcFizhat, new QTableWidgetItem(DateText(r.FIZHAT)));
      tv_PRELOAD->setItem(row, pcTeljido, new QTableWidgetItem(DateText(r.TELJIDO)));
      tv_PRELOAD->setItem(row, pcPartner, new QTableWidgetItem(r.PARTNERNEV));
      tv_PRELOAD->setItem(row, pcAdoszam, new QTableWidgetItem(r.PADOSZAM));
      tv_PRELOAD->setItem(row, pcFizmod, new QTableWidgetItem(r.FIZMOD));
      // Set to Hungarian instead of the system's locale, so the decimal comma is the same on every
      // machine.
      QLocale hu(QLocale::Hungarian, QLocale::Hungary);
      auto *net = new QTableWidgetItem(hu.toString(double(r.NETTO.ToLongDouble()), 'f', 2) + u' ' + r.DEVIZANEM);
      net->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      tv_PRELOAD->setItem(row, pcNetto, net);
    }
    tv_PRELOAD->setSortingEnabled(true);
    tv_PRELOAD->resizeColumnsToContents();
    tv_PRELOAD->setVisible(true);
    FPreloadErrors = FQueries.Errors();
    // Errors come before the cancelled state: a run that was stopped but had already collected an
    // error shows the error page, and so does one that did deliver rows.
    if (AStatus == zef::TzefTaskStatus::tsExcepted || !FPreloadErrors.empty())
      ShowErrors();
    else if (AStatus == zef::TzefTaskStatus::tsCancelled)
      ShowFinish(CancelledText());
    else {
      SetButtons({TButton::Back, TButton::Next});
      tv_PRELOAD->setFocus();
      // All rows start out selected, so the user removes what is not wanted.
      SelectAllPreload();
    }
    UpdatePreloadDescription();
  });
}

void Tfrm_FELADASNOI::SelectAllPreload()
{
  tv_PRELOAD->selectAll();
  UpdatePreloadDescription();
}

void Tfrm_FELADASNOI::BuildInvoiceList()
{
  // The old list goes first, so with nothing selected the caller finds null and not the invoices
  // of an earlier round.
  FInvoices.reset();
  const QModelIndexList rows = tv_PRELOAD->selectionModel()->selectedRows();
  if (rows.isEmpty())
    return;
  FInvoices = std::make_unique<TOrvenaImportInvoiceList>();
  // The partner is the other side of the invoice: the supplier of an inbound one, the customer of
  // an outbound one. That side receives the tax number.
  const bool in = FQueries.Params.Direction == TInvoiceDirection::idInBound;
  std::vector<int> ordered;
  for (const QModelIndex &i : rows)
    ordered.push_back(i.row());
  // The selection model does not promise row order; sorting makes the import follow the order seen
  // in the grid, so rows picked as 7, 2, 5 are imported as 2, 5, 7.
  std::sort(ordered.begin(), ordered.end());
  for (int row : ordered) {
    const QTableWidgetItem *num = tv_PRELOAD->item(row, pcSzamlaszam);
    const QVariantList d = num->data(Qt::UserRole).toList();
    auto inv = std::make_unique<TOrvenaImportInvoice>(FInvoices.get());
    inv->InvoiceNumber = num->text();
    inv->BatchIndex = d.value(0).toInt();
    inv->Direction = FQueries.Params.Direction;
    inv->InsDate = zef::TDateTime(d.value(1).toDouble());
    (in ? inv->Supplier() : inv->Customer()).TaxNumber = d.value(2).toString();
    FInvoices->Add(std::move(inv));
  }
}

// Reads from the digest grid, which keeps its rows until the next preload and so can still answer
// while accounts are being assigned. The first row with the number is used; an unknown number
// gives the empty text.
QString Tfrm_FELADASNOI::PreloadInvoiceInfo(const QString &AInvoiceNumber) const
{
  for (int r = 0; r < tv_PRELOAD->rowCount(); ++r) {
    if (tv_PRELOAD->item(r, pcSzamlaszam)->text() != AInvoiceNumber)
      continue;
    auto t = [&](int C) { return tv_PRELOAD->item(r, C) ? tv_PRELOAD->item(r, C)->text() : QString(); };
    return QStringLiteral("Az előbeolvasásból ismert adatok:\r\n  Számlaszám: ") + AInvoiceNumber +
           QStringLiteral("\r\n  Partner: ") + t(pcPartner) + QStringLiteral(";  Adószám: ") + t(pcAdoszam) +
           QStringLiteral("\r\n  Kelte: ") + t(pcKelte) + QStringLiteral(";  Telj.idő: ") + t(pcTeljido) +
           QStringLiteral(";  Fiz.határidő: ") + t(pcFizhat) + QStringLiteral("\r\n  Nettó: ") + t(pcNetto) +
           QStringLiteral(";  Fiz.mód: ") + t(pcFizmod);
  }
  return QString();
}

void Tfrm_FELADASNOI::DoImport()
{
  FPreloadErrors.clear();
  frame_IMPORT->SetInfo(QString());
  frame_IMPORT->SetActive(true);
  FQueries.OnInfo = [this](const QString &AText) { frame_IMPORT->SetInfo(AText); };
  Tfrm_BASEASYNCWIZARD::MarkJobRunning(true);
  // The job works on the list owned by FInvoices, so that list must not be replaced before the
  // callback has run.
  FQueries.StartImport(*FInvoices, [this](zef::TzefTaskStatus AStatus) {
    Tfrm_BASEASYNCWIZARD::MarkJobRunning(false);
    frame_IMPORT->SetActive(false);
    FPreloadErrors = FQueries.Errors();
    // A single error stops the way to posting, even if other invoices were read; a clean run moves
    // on without a button press.
    if (AStatus == zef::TzefTaskStatus::tsExcepted || !FPreloadErrors.empty())
      ShowErrors();
    else if (AStatus == zef::TzefTaskStatus::tsCancelled)
      ShowFinish(CancelledText());
    else
      SetActivePage(wcp_CONVERT);
  });
}

// Null stands for "no account": no such journal, no number, a blank number or a failed query.
// Callers then use a fallback or pass the null on.
Variant Tfrm_FELADASNOI::NaploFkvsz(const Variant &ANaplo)
{
  try {
    zef::TzefDataSetPtr ds =
        Db()->ExecSQLResult(QStringLiteral("select FOKONYVISZAM from NAPLOK where NAPLO_ID = :NAPLO_ID"),
                            {QStringLiteral("NAPLO_ID")}, {ANaplo});
    ds->First();
    if (ds->Eof() || ds->FieldByName(QStringLiteral("FOKONYVISZAM")).IsNull())
      return Variant::Null();
    const QString t = ds->FieldByName(QStringLiteral("FOKONYVISZAM")).AsString().trimmed();
    return t.isEmpty() ? Variant::Null() : Variant(t);
  } catch (const std::exception &) {
    return Variant::Null();
  }
}

void Tfrm_FELADASNOI::DoConvert()
{
  TNOIFeladas &p = *FFokonyviFeladas;
  p.SetUzletievID(cb_UZLETIEVEK->currentData().toInt());
  p.SetNaploID(cb_NAPLOK->currentData().toInt());
  p.UjraFelad = cb_UJRAFELAD->isChecked();
  p.VevoSzamlak = rb_VEVO->isChecked();
  p.OsszevontTetel = chk_GROUP->isChecked();
  // Just lent: FInvoices stays the owner and has to live until the posting is over.
  p.Szamlak = FInvoices.get();
  const QVariantList fm = cb_DefaultFizMod->currentData().toList();
  p.EmptyAsFizmodID = fm.value(0).toInt();
  if (cb_KPSZAMLAK_KULON->isChecked()) {
    p.KPNaploID = Variant(cb_NAPLOK_KP->currentData().toInt());
    p.KPNAPLOFkvsz = NaploFkvsz(p.KPNaploID);
    // A cash journal without an account number falls back to the configured cash account; if that
    // is empty too, the value stays null.
    if (p.KPNAPLOFkvsz.IsNull()) {
      const QString cash = p.FeladasConfig().Penzeszkozok->Penztar;
      p.KPNAPLOFkvsz = cash.isEmpty() ? Variant::Null() : Variant(cash);
    }
  } else {
    p.KPNaploID = Variant::Null();
    p.KPNAPLOFkvsz = Variant::Null();
  }
  p.NaploFKvsz = NaploFkvsz(Variant(p.NaploID()));
  // The list gets the same year, direction and grouping as the posting object, before the account
  // dialog receives it.
  FInvoices->UzletievID = p.UzletievID();
  FInvoices->VevoSzamlak = p.VevoSzamlak;
  FInvoices->OsszevontTetel = p.OsszevontTetel;
  // The position in this list is cast to TPaymentMethod, so its order has to be that of the enum:
  // "CARD" is at 2 and becomes TPaymentMethod(2). An empty or unknown code gives -1 and falls back
  // to transfer.
  static const QStringList codes{QStringLiteral("TRANSFER"), QStringLiteral("CASH"), QStringLiteral("CARD"),
                                 QStringLiteral("VOUCHER"), QStringLiteral("OTHER")};
  const int code = int(codes.indexOf(fm.value(1).toString()));
  const TPaymentMethod empty = code < 0 ? TPaymentMethod::pmTransfer : TPaymentMethod(code);
  bool go = false;
  try {
    // Runs before any posting starts; a refusal, an exception or an unset function ends the round
    // as cancelled. The callback supplies the digest data of an invoice number on request.
    go = KontirDialog && KontirDialog(FInvoices.get(), p.KPNAPLOFkvsz, p.NaploFKvsz, empty,
                                      [this](Tfrm_KONTIR *, const QString &ANumber, QString &AText) {
                                        AText = PreloadInvoiceInfo(ANumber);
                                      });
  } catch (...) {
    zef::HandleUnhandledException(std::current_exception());
    go = false;
  }
  if (!go) {
    ShowFinish(CancelledText());
    return;
  }
  FPreloadErrors.clear();
  frame_CONVERT->SetInfo(QString());
  frame_CONVERT->SetActive(true);
  // Set before the task starts, so the window counts as busy from the first moment on.
  FConvertRunning = true;
  Tfrm_BASEASYNCWIZARD::MarkJobRunning(true);
  FConvertTask = zef::CreateTaskManager(1);
  FConvertTask->OnEnd([this](zef::IzefTaskManager &AManager, const zef::EAggregateException *AException) {
    Tfrm_BASEASYNCWIZARD::MarkJobRunning(false);
    FConvertRunning = false;
    frame_CONVERT->SetActive(false);
    const zef::TzefTaskStatus status = AManager.Status();
    // Holds the manager until the callback returns; resetting the member could otherwise destroy
    // the object whose callback is running.
    const zef::IzefTaskManagerPtr keep = FConvertTask;
    FConvertTask.reset();
    if (status == zef::TzefTaskStatus::tsExcepted) {
      AddNOIAggregateErrors(FPreloadErrors, AException);
      ShowErrors();
    } else if (status == zef::TzefTaskStatus::tsCancelled || FFokonyviFeladas->WizardCancelled())
      ShowFinish(CancelledText());
    else {
      ShowFinish(SuccessText());
      zef::TzefDataSet &log = FFokonyviFeladas->Log().DataSet();
      if (!log.IsEmpty() && ShowLog)
        ShowLog(windowTitle() + QStringLiteral(" - feldolgozott tételek"), &log);
      QStringList events = FFokonyviFeladas->GetSendEventNames().split(u';', Qt::SkipEmptyParts);
      if (!DataRefreshEventName.isEmpty())
        events << DataRefreshEventName.split(u';', Qt::SkipEmptyParts);
      // Events of earlier rounds are kept in front: "A" from before and "B", "C" from now give
      // "A;B;C". The destructor sends them.
      if (!FEvents.isEmpty())
        events.prepend(FEvents);
      FEvents = events.join(u';');
    }
  });
  FConvertTask->Start([this](zef::IzefTaskManager &AManager, zef::TzefPoolTask &, int) {
    FFokonyviFeladas->Execute([this, &AManager](const QString &AText) {
      // The posting runs in the task, while Qt widgets may be touched from the GUI thread alone,
      // so the text is passed on through the manager.
      AManager.VCL([this, AText] { frame_CONVERT->SetInfo(AText); });
      QThread::msleep(5);
    });
  });
}

void Tfrm_FELADASNOI::ShowFinish(const QString &AText)
{
  // An empty text stands for success.
  lb_FINISH->setText(AText.isEmpty() ? SuccessText() : AText);
  SetActivePage(wcp_FINISH);
}

void Tfrm_FELADASNOI::ShowErrors()
{
  tv_ERRORS->setRowCount(0);
  for (const TNOIErrorRecord &e : FPreloadErrors) {
    const int row = tv_ERRORS->rowCount();
    tv_ERRORS->insertRow(row);
    tv_ERRORS->setItem(row, 0, new QTableWidgetItem(e.ResultCode));
    tv_ERRORS->setItem(row, 1, new QTableWidgetItem(e.ErrorCode));
    tv_ERRORS->setItem(row, 2, new QTableWidgetItem(e.ErrorMessage));
  }
  tv_ERRORS->resizeColumnsToContents();
  // Set before the page is opened, since SetActivePage copies the properties into the labels. The
  // page serves posting errors as well as query errors.
  wcp_ERRORS->setProperty("title", QStringLiteral("HIBA"));
  wcp_ERRORS->setProperty("description", QStringLiteral("A számlák lekérdezése során az alábbi problémák jelentkeztek"));
  SetActivePage(wcp_ERRORS);
}

void Tfrm_FELADASNOI::keyPressEvent(QKeyEvent *AEvent)
{
  // Enter in a child control: the focus moves on and back, so the edited value is posted.
  if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) && !qobject_cast<QPushButton *>(focusWidget())) {
    // Editors take over their typed text when they lose the focus. The key is accepted here so
    // that QDialog does not act on Enter; on a push button it goes to the base class.
    focusNextChild();
    focusPreviousChild();
    AEvent->accept();
    return;
  }
  QDialog::keyPressEvent(AEvent);
}

void Tfrm_FELADASNOI::closeEvent(QCloseEvent *AEvent)
{
  // Without a running job, or on a page without Cancel, the window closes directly.
  if (!btn_CANCEL->isVisible() || !JobRunning()) {
    QDialog::closeEvent(AEvent);
    return;
  }
  // The closing waits here until the job has ended; events have to be handled meanwhile, because
  // the end callback needs them to run. That callback may change the page before the message
  // appears.
  ButtonClick(TButton::Cancel);
  while (JobRunning())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  zef::ShowMessageOK(CancelledText(), zef::TzefDialogKind::dkInformation);
  QDialog::closeEvent(AEvent);
}
