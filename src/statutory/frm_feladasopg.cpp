/*
 * Leads the user from choosing a cash register and a range of closings to the ledger posting.
 * LoadPenztargepek matches the stored registers with NAV's status list, ChooseRegister reads one
 * register's files, FillClosings offers its closings, DoPreProcess prepares the data and
 * PreProcessDone leads to the editor, whose acceptance starts the posting. Slow reading runs on
 * the task pool with copied or shared data, and its result is put into the window's members in the
 * window's thread. The day tables are built from pointers into FPenztargepArry and FPtgDataList,
 * so those lists must stay unchanged while the tables are in use.
 */
#include "frm_feladasopg.h"

#include "frm_dataeditoropg.h"
#include "opgreminder.h"
#include "opgdataeditor.h"

#include "common/appconfig.h"
#include "shell/shellsql.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/common/zeftaskmanager.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/common/exceptiontext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <atomic>
#include <cxxabi.h>
#include <typeinfo>

using zef::Variant;

namespace {

const QString kRunning = QStringLiteral("Végrehajtás folyamatban...");

const QString kNoConnection =
    QStringLiteral("Nincsenek megadva a NAV csatlakozási adatok, ezért új naplófájl nem tölthető le. A már letöltött "
                   "(a mentési könyvtárban lévő) naplófájlok zárásai így is feladhatók. A csatlakozási adatokat a "
                   "„Cégek karbantartása” ablak „Online számla” lapján adhatja meg.");

// The message with line breaks as blanks; the user reads the sentence, the class name goes to the log.
QString errorText(const std::exception &E)
{
  // The demangled name is allocated with malloc and so has to be released with free, which accepts
  // null too. When demangling fails, the raw type name is logged instead.
  int status = 0;
  char *name = abi::__cxa_demangle(typeid(E).name(), nullptr, nullptr, &status);
  const QString cls = QString::fromLatin1(status == 0 && name ? name : typeid(E).name());
  std::free(name);
  QString msg = QString::fromUtf8(E.what());
  qWarning().noquote() << "Pénztárgép adatlekérdezés:" << cls << msg;
  // Each of the two characters becomes a blank of its own, so a Windows line break leaves two
  // blanks.
  msg.replace(QLatin1Char('\r'), QLatin1Char(' '));
  msg.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return msg;
}

QLabel *header(const QString &AText, QWidget *AParent)
{
  auto *l = new QLabel(AText, AParent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

// Reads the number before the first blank: "0042 2024.03.01" gives 42. An empty text or a first
// word that is not a number gives ADefault, which callers choose so that it suits their
// comparison.
int leadingNumber(const QString &AText, int ADefault)
{
  bool ok = false;
  const int n = AText.section(QLatin1Char(' '), 0, 0).toInt(&ok);
  return ok ? n : ADefault;
}

// Runs AJob on the task pool (not Qt's global one, which painting waits for); its end, when the window still lives, in the window's thread.
template <class TJob, class TEnd>
void runInBackground(QObject *AWindow, std::atomic<int> &ARunning, TJob AJob, TEnd AEnd)
{
  ++ARunning;
  QPointer<QObject> window(AWindow);
  std::atomic<int> *running = &ARunning;
  zef::TaskPool().start([window, running, job = std::move(AJob), end = std::move(AEnd)]() mutable {
    auto result = job();
    --*running;
    // The end part touches widgets, so it is queued to the application object, which lives in the
    // main thread, instead of being run by the worker.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [window, end = std::move(end), result = std::move(result)]() mutable {
          // Tested here and not in the worker, because the window is destroyed in this same thread
          // and cannot vanish between the test and the call.
          if (window)
            end(std::move(result));
        },
        Qt::QueuedConnection);
  });
}

} // namespace

// What the background tasks share with the window; it outlives a window closed meanwhile.
struct Tfrm_FeladasOPG::TShared
{
  // Counts jobs from the moment they are handed to the pool, so a job still waiting for a thread
  // counts too. It goes down when the job returns, before its end part has run in the window's
  // thread.
  std::atomic<int> Running{0};
};

Tfrm_FeladasOPG::Tfrm_FeladasOPG(QWidget *AOwner, zef::TzefDatabaseController *AController)
    : Tfrm_Feladas(AOwner), FTables(std::make_unique<TOPGDayTables>()), FShared(std::make_shared<TShared>())
{
  // A controller given by the caller replaces the way the base class finds its database.
  if (AController)
    Database = [AController] { return AController; };
  setWindowTitle(QStringLiteral("Pénztárgép adatok importálása NAV online adatbázisból"));
  // Later steps go through these function members for registers, files, messages and the editor. A
  // background job takes a copy of the function it needs when it is started.
  LoadRegisters = [](QList<TPenztargep> &AArry) { TPenztargepArry_Helper::LoadForDb(AArry); };
  ReadStatusList = [] { return Tdm_Penztargep::ReadNavOPGStatusList(); };
  ReadFiles = [](TPtgData &AData, QString &AMessage) { return Tdm_Penztargep::ReadNavOPGFiles(AData, AMessage); };
  ShowErrorText = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkError); };
  ShowWarningText = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkWarning); };
  HasConnection = [] { return Tdm_Penztargep::HasNavConnection(); };
  ReadSavedFiles = [](TPtgData &AData, QString &AMessage) { return Tdm_Penztargep::ReadSavedOPGFiles(AData, AMessage); };
  OpenEditor = [this](TOPGDayTables &ATables) {
    // Looked up each time the editor opens, so a changed configuration counts. With a blank path
    // the editor gets no XML event and hides that button; the export is offered in either case.
    const QString savePath = FokonyviFeladas()->FeladasConfig().Penztargep().SavePath;
    return Tfrm_DataEditorOPG::Execute(ATables, savePath.trimmed().isEmpty() ? Tfrm_DataEditorOPG::TButtonEvent()
                                                                             : [this] { SaveNavXmlFiles(); },
                                       [this] { SaveXlsxFiles(); });
  };

  auto *page = qobject_cast<QVBoxLayout *>(wcp_WELCOME->layout());
  auto *grid = new QGridLayout;
  ed_APNumber = new QComboBox(wcp_WELCOME);
  ed_APNumber->setObjectName(QStringLiteral("ed_APNumber"));
  // The three combos stay disabled until registers and closings have been read.
  ed_APNumber->setEnabled(false);
  ed_ZarasTol = new QComboBox(wcp_WELCOME);
  ed_ZarasTol->setObjectName(QStringLiteral("ed_ZarasTol"));
  ed_ZarasTol->setEnabled(false);
  ed_ZarasIg = new QComboBox(wcp_WELCOME);
  ed_ZarasIg->setObjectName(QStringLiteral("ed_ZarasIg"));
  ed_ZarasIg->setEnabled(false);
  lb_PNG_Info = new QLabel(QStringLiteral("Ha nincs pénztárgép kiválasztva, akkor feldolgozza az összes pénztárgép online "
                                          "elérhető  naplófájl adatát, mely még nem került feldolgozásra."),
                           wcp_WELCOME);
  lb_PNG_Info->setObjectName(QStringLiteral("lb_PNG_Info"));
  lb_PNG_Info->setWordWrap(true);
  grid->addWidget(header(QStringLiteral("OPG lekérdezés beállításai"), wcp_WELCOME), 0, 0, 1, 4);
  grid->addWidget(new QLabel(QStringLiteral("Pénztárgép:"), wcp_WELCOME), 1, 0);
  grid->addWidget(ed_APNumber, 1, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Zárástól:"), wcp_WELCOME), 2, 0);
  grid->addWidget(ed_ZarasTol, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Zárásig:"), wcp_WELCOME), 2, 2);
  grid->addWidget(ed_ZarasIg, 2, 3);
  grid->addWidget(lb_PNG_Info, 3, 0, 1, 4);
  grid->addWidget(header(QStringLiteral("Nyugtákon felül kért adatok"), wcp_WELCOME), 4, 0, 1, 4);
  auto *note = new QLabel(QStringLiteral("Nyugták és a göngyölegjegyeken túl mi kerüljön még feladásra. A partnerrel "
                                         "rendelkező bizonylatok szerepelhetnek az Online Számla lekérdezésében!"),
                          wcp_WELCOME);
  note->setWordWrap(true);
  grid->addWidget(note, 5, 0, 1, 4);
  cb_Esn = new QCheckBox(QStringLiteral("Egyszerűsített számlák"), wcp_WELCOME);
  cb_Esn->setObjectName(QStringLiteral("cb_Esn"));
  cb_SznVbn = new QCheckBox(QStringLiteral("Sztornó és Visszárú bizonylatok"), wcp_WELCOME);
  cb_SznVbn->setObjectName(QStringLiteral("cb_SznVbn"));
  grid->addWidget(cb_Esn, 6, 0, 1, 2);
  grid->addWidget(cb_SznVbn, 6, 2, 1, 2);
  grid->addWidget(header(QStringLiteral("Emlékeztető beállítása saját naptárba"), wcp_WELCOME), 7, 0, 1, 4);
  cb_AlarmDateFrom = new QDateEdit(wcp_WELCOME);
  cb_AlarmDateFrom->setObjectName(QStringLiteral("cb_AlarmDateFrom"));
  cb_AlarmDateFrom->setCalendarPopup(true);
  cb_AlarmDateFrom->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  cb_AlarmRepeatDays = new QComboBox(wcp_WELCOME);
  cb_AlarmRepeatDays->setObjectName(QStringLiteral("cb_AlarmRepeatDays"));
  // The repeat is offered from 3 to 10 days. It is later chosen by its text, so a value outside
  // this range selects nothing.
  for (int d = 3; d <= 10; ++d)
    cb_AlarmRepeatDays->addItem(QString::number(d));
  btn_AlarmCreate = new QPushButton(QStringLiteral("Létrehozás"), wcp_WELCOME);
  btn_AlarmCreate->setObjectName(QStringLiteral("btn_AlarmCreate"));
  btn_AlarmCreate->setAutoDefault(false);
  auto *alarm = new QHBoxLayout;
  alarm->addWidget(cb_AlarmRepeatDays);
  alarm->addWidget(new QLabel(QStringLiteral("naponta"), wcp_WELCOME));
  alarm->addStretch(1);
  alarm->addWidget(btn_AlarmCreate);
  grid->addWidget(new QLabel(QStringLiteral("Dátumtól:"), wcp_WELCOME), 8, 0);
  grid->addWidget(cb_AlarmDateFrom, 8, 1);
  grid->addWidget(new QLabel(QStringLiteral("Ismétlés:"), wcp_WELCOME), 8, 2);
  grid->addLayout(alarm, 8, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  // Inserted one place before the end, so the page layout's last item stays last.
  page->insertLayout(page->count() - 1, grid);
  connect(btn_AlarmCreate, &QPushButton::clicked, this, [this] { btn_AlarmCreateClick(); });
  CurrentUserID = [] { return TAppconfig::Instance().CurrentUserID; };
  Today = [] { return QDate::currentDate(); };

  wcp_PreProcess = new QWidget;
  wcp_PreProcess->setObjectName(QStringLiteral("wcp_PreProcess"));
  auto *pre = new QVBoxLayout(wcp_PreProcess);
  pre->addWidget(header(QStringLiteral("NAV adatlekérés"), wcp_PreProcess));
  pre->addWidget(new QLabel(QStringLiteral("Pénztárgép adatok lekérdezése és megjelenítése..."), wcp_PreProcess));
  lb_PreProc_Info = new QLabel(kRunning, wcp_PreProcess);
  lb_PreProc_Info->setObjectName(QStringLiteral("lb_PreProc_Info"));
  lb_PreProc_Info->setAlignment(Qt::AlignCenter);
  lb_PreProc_Info->setWordWrap(true);
  pre->addWidget(lb_PreProc_Info, 1);
  // Placed directly before the posting page, so the data is read and edited before the wizard gets
  // there.
  wc_ASYNCFUNCTION->insertWidget(wc_ASYNCFUNCTION->indexOf(wcp_DOSTARTASYNC), wcp_PreProcess);

  tmr_ReadInfoAPN = new QTimer(this);
  // Every change of the register starts the wait again. Someone stepping quickly through the list
  // causes a single read, 700 ms after the last step.
  tmr_ReadInfoAPN->setInterval(700);
  tmr_ReadInfoAPN->setSingleShot(true);
  connect(tmr_ReadInfoAPN, &QTimer::timeout, this, [this] { ChooseRegister(); });
  connect(ed_APNumber, &QComboBox::currentIndexChanged, this, [this] {
    // The closings on show belong to the previous register, so they are emptied and Next is locked
    // until ChooseRegister has dealt with the new choice.
    tmr_ReadInfoAPN->start();
    for (QComboBox *c : {ed_ZarasTol, ed_ZarasIg}) {
      c->clear();
      c->setEnabled(false);
    }
    lb_PNG_Info->setText(kRunning);
    btn_NEXT->setEnabled(false);
  });
  connect(ed_ZarasTol, &QComboBox::currentIndexChanged, this, [this] {
    // The end of the range is kept if it is still offered. With closings 0010 to 0014 and the end
    // at 0012, a start of 0011 keeps 0012, while a start of 0013 moves the end to 0013, the first
    // one left.
    const QString keep = ed_ZarasIg->currentText();
    const QSignalBlocker block(ed_ZarasIg);
    ed_ZarasIg->clear();
    // The end can't lie before the start, so the list begins at the chosen line. With no start
    // chosen the loop adds nothing and the end combo is disabled below.
    for (int i = std::max(0, ed_ZarasTol->currentIndex()); i < FNFNList.size() && ed_ZarasTol->currentIndex() >= 0; ++i)
      ed_ZarasIg->addItem(FNFNList[i], FNFNFiles.value(i));
    const int at = ed_ZarasIg->findText(keep);
    ed_ZarasIg->setCurrentIndex(at >= 0 ? at : (ed_ZarasIg->count() ? 0 : -1));
    ed_ZarasIg->setEnabled(ed_ZarasIg->currentIndex() >= 0);
  });

  AfterConstruction();
  SetCheckRequiredCallPage(wcp_PreProcess);
  // Page changes are judged by the page left behind, so the starting page has to be known before
  // the first one.
  FPreviousPage = ActivePage();
  TPtgData::RefreshPXDataClassVariant(FokonyviFeladas()->FeladasConfig().Penztargep().SavePath);
  cb_Esn->setChecked(FokonyviFeladas()->FeladasConfig().Penztargep().FDefaultFeladParamESN);
  cb_SznVbn->setChecked(FokonyviFeladas()->FeladasConfig().Penztargep().FDefaultFeladParamSZNVBN);
  try {
    FCollectorKeys = TOPGCollectorKeys::Read(*Database());
  } catch (const std::exception &) {
    FCollectorKeys = TOPGCollectorKeys(); // every collector without a key: id 0, rate 0
  }
  // Nothing can be processed until the registers are loaded; LoadPenztargepek runs after the
  // window is first shown.
  btn_NEXT->setEnabled(false);
  ShowReminder();
}

Tfrm_FeladasOPG::~Tfrm_FeladasOPG() = default;

// ---- the reminder ------------------------------------------------------------------------------

void Tfrm_FeladasOPG::ShowReminder()
{
  TOPGReminder r;
  try {
    r = TOPGReminder::Read(*Database(), CurrentUserID());
  } catch (const std::exception &) {
    r = TOPGReminder(); // no calendar: the controls offer a new reminder
  }
  FReminderID = r.NaptarID;
  // A negative id means that there is no reminder. The same button then creates one and the fields
  // can be edited; with a reminder present the fields show it, locked, and the button withdraws
  // it.
  const bool none = FReminderID < 0;
  btn_AlarmCreate->setText(none ? QStringLiteral("Létrehozás") : QStringLiteral("Visszavonás"));
  cb_AlarmDateFrom->setDate(none ? Today() : r.Start);
  // A new reminder starts with 7 days. A stored repeat that the combo does not list leaves it
  // without a selection.
  cb_AlarmRepeatDays->setCurrentIndex(cb_AlarmRepeatDays->findText(QString::number(none ? 7 : r.Every)));
  cb_AlarmDateFrom->setEnabled(none);
  cb_AlarmRepeatDays->setEnabled(none);
}

// Creates or withdraws the reminder, depending on whether one was found. Except after a rejected
// entry, the controls are then set again from the database, so they show what is really stored.
void Tfrm_FeladasOPG::btn_AlarmCreateClick()
{
  try {
    if (FReminderID >= 0)
      TOPGReminder::Delete(*Database(), FReminderID);
    else {
      // No selection is passed on as 0.
      const int every = cb_AlarmRepeatDays->currentIndex() < 0 ? 0 : cb_AlarmRepeatDays->currentText().toInt();
      const QDate start = cb_AlarmDateFrom->date();
      try {
        TOPGReminder::Create(*Database(), CurrentUserID(), start, every, Today());
      } catch (const EORVENAException &e) {
        ShowErrorText(zef::UserTextOf(e));
        // The exception does not tell which field was refused, so a start before today is put
        // right first and otherwise the repeat goes back to 7. The early return skips
        // ShowReminder, which would overwrite the user's other entry.
        if (start < Today()) {
          cb_AlarmDateFrom->setDate(Today());
          cb_AlarmDateFrom->setFocus();
        } else {
          cb_AlarmRepeatDays->setCurrentIndex(cb_AlarmRepeatDays->findText(QStringLiteral("7")));
          cb_AlarmRepeatDays->setFocus();
        }
        return;
      }
    }
  } catch (const std::exception &e) {
    ShowErrorText(QString::fromUtf8(e.what()));
  }
  ShowReminder();
}

bool Tfrm_FeladasOPG::BackgroundRunning() const { return FShared->Running.load() > 0; }

std::unique_ptr<TCustomFokonyviFeladas> Tfrm_FeladasOPG::GetFeladasClass()
{
  return std::make_unique<TFokonyviFeladasOPG>(Database());
}

// ---- journals --------------------------------------------------------------------------------

void Tfrm_FeladasOPG::AddNaploItem(zef::TzefDataSet &ADataSet)
{
  TRecordNaplo n;
  auto value = [&](const char *AName) { return ADataSet.FieldByName(QString::fromLatin1(AName)).Value(); };
  n.NAPLO_ID = ADataSet.FieldByName(QStringLiteral("NAPLO_ID")).AsInteger();
  n.MEGNEVEZES = ADataSet.FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
  const Variant tipus = value("NAPLOTIPUS_ID");
  // A journal without a type counts as type 0 and so passes the test below: types 0, 1 and 6 are
  // kept, 2 to 5 and 7 upwards are left out, and an FSZJELLEG of 2 excludes a journal of any type.
  n.NAPLOTIPUS_ID = tipus.IsNull() ? 0 : tipus.AsInteger();
  n.FOKONYVISZAM = value("FOKONYVISZAM");
  n.FSZJELLEG = value("FSZJELLEG");
  n.PARTNER_ID = value("PARTNER_ID");
  // The general, type-1 and cash journals; never a supplier-side one.
  if ((n.NAPLOTIPUS_ID >= 2 && n.NAPLOTIPUS_ID != 6) || (!n.FSZJELLEG.IsNull() && n.FSZJELLEG.AsInteger() == 2))
    return;
  // A journal goes into this list and to the base class together or not at all. LoadNaplok uses a
  // position in this list as the position in the combo, so the two must not drift apart.
  FRecordNaploArry << n;
  Tfrm_Feladas::AddNaploItem(ADataSet);
}

void Tfrm_FeladasOPG::LoadNaplok()
{
  // Emptied before the base class loads, since AddNaploItem appends and a second load would double
  // the entries.
  FRecordNaploArry.clear();
  Tfrm_Feladas::LoadNaplok();
  // The first journal is the default and one of type 6 takes precedence. The loop does not stop at
  // a match, so with several of type 6 the last is chosen; an empty list gives -1.
  int chosen = FRecordNaploArry.isEmpty() ? -1 : 0;
  for (int i = 0; i < FRecordNaploArry.size(); ++i)
    if (FRecordNaploArry[i].NAPLOTIPUS_ID == 6)
      chosen = i;
  cb_NAPLOK->setCurrentIndex(chosen);
}

// ---- registers ---------------------------------------------------------------------------------

void Tfrm_FeladasOPG::showEvent(QShowEvent *AEvent)
{
  Tfrm_Feladas::showEvent(AEvent);
  if (!FActivated) {
    // Loading belongs to the first showing only. It is put off to the event loop so that this
    // event is finished before the database or NAV is asked.
    FActivated = true;
    QTimer::singleShot(0, this, [this] { LoadPenztargepek(); });
  }
}

// Online the combo's first line is "every register", offline there is none.
bool Tfrm_FeladasOPG::HasRegisters() const { return ed_APNumber->count() > (FOffline ? 0 : 1); }

// The combo's data is the register's index in FPenztargepArry, not its row, since some registers
// are not offered. If the second of three is left out, the third is on row 2 online and row 1
// offline, with data 2 in both cases. The result is null for the line that stands for every
// register, and the pointer holds only until the list is loaded again.
const TPenztargep *Tfrm_FeladasOPG::ChosenRegister() const
{
  const int i = ed_APNumber->currentIndex() < 0 ? -1 : ed_APNumber->currentData().toInt();
  return i >= 0 && i < FPenztargepArry.size() ? &FPenztargepArry[i] : nullptr;
}

// Loads the registers from the database first, then fills the combo from NAV's answer or, without
// connection data, from the database alone.
void Tfrm_FeladasOPG::LoadPenztargepek()
{
  {
    // Clearing would otherwise signal a new choice and start the timer for a register that is no
    // longer there.
    const QSignalBlocker block(ed_APNumber);
    ed_APNumber->clear();
  }
  FPenztargepArry.clear();
  try {
    LoadRegisters(FPenztargepArry);
  } catch (const std::exception &e) {
    ShowErrorText(QString::fromUtf8(e.what()));
    return;
  }
  lb_PNG_Info->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Without a function to ask, the window counts as online.
  FOffline = HasConnection && !HasConnection();
  if (FOffline) {
    LoadOfflineRegisters();
    return;
  }
  lb_PNG_Info->setText(kRunning);
  // Carries everything the worker has to say, an error included, as the worker itself must not
  // touch the window.
  struct TResult
  {
    QList<TPTGCashRegisterStatus> List;
    QString Error;
    bool Aborted = false;
  };
  runInBackground(
      this, FShared->Running,
      [read = ReadStatusList] {
        TResult r;
        try {
          r.List = read();
        } catch (const zef::EAbort &) {
          // Caught ahead of the general case: an abort ends the reading without an error text.
          r.Aborted = true;
        } catch (const std::exception &e) {
          r.Error = QStringLiteral("NAV adatlekérdezés hiba:\r\n- ") + errorText(e);
        }
        return r;
      },
      [this](TResult AResult) {
        if (!AResult.Error.isEmpty()) {
          lb_PNG_Info->clear();
          ShowErrorText(AResult.Error);
          return;
        }
        if (AResult.Aborted)
          return;
        // Stored before the registers are matched, because each StatusListID set below is an index
        // into this very list and is used again when files are read.
        FStatusList = AResult.List;
        // Filling the combo must not start the timer; ChooseRegister is called directly once the
        // list is complete.
        const QSignalBlocker block(ed_APNumber);
        ed_APNumber->addItem(QString(), -1); // no register: every listed one
        for (int i = 0; i < FPenztargepArry.size(); ++i) {
          TPenztargep &p = FPenztargepArry[i];
          int at = -1;
          // A register is offered only if its NATSTATUS is not 'U' and its APN is found in NAV's
          // list. Registers passed over here don't get a combo line, so they are left out of the
          // run over all registers as well.
          if (p.NATSTATUS == QLatin1Char('U') || !TPTGCashRegisterStatusList_Helper::BinarySearch(FStatusList, p.APN, at))
            continue;
          p.StatusListID = at;
          ed_APNumber->addItem(p.GetComboName(), i);
        }
        ed_APNumber->setEnabled(ed_APNumber->count() > 1);
        ed_APNumber->setCurrentIndex(0);
        // The empty first line is always there, so a count of 1 means that no register matched.
        if (ed_APNumber->count() <= 1) {
          lb_PNG_Info->clear();
          zef::ShowMessageOK(QStringLiteral("NAV adatlekérdezés sikeres, de nincs egyetlen egyezés sem az adatbázisban "
                                            "tárolt pénztárgép törzzsel!"),
                             zef::TzefDialogKind::dkWarning);
          return;
        }
        ChooseRegister();
      });
}

void Tfrm_FeladasOPG::LoadOfflineRegisters()
{
  // An empty list together with a StatusListID of -1 below makes ChooseRegister skip the range NAV
  // would have given.
  FStatusList.clear();
  const QSignalBlocker block(ed_APNumber);
  // No "every register" line: that one downloads from each register's last closing on.
  for (int i = 0; i < FPenztargepArry.size(); ++i) {
    TPenztargep &p = FPenztargepArry[i];
    if (p.NATSTATUS == QLatin1Char('U'))
      continue;
    p.StatusListID = -1;
    ed_APNumber->addItem(p.GetComboName(), i);
  }
  ed_APNumber->setEnabled(HasRegisters());
  // Offline the first entry is a real register, so it is chosen at once; -1 stands for an empty
  // combo.
  ed_APNumber->setCurrentIndex(ed_APNumber->count() ? 0 : -1);
  lb_PNG_Info->setText(QStringLiteral("Nincsenek megadva a NAV csatlakozási adatok: csak a már letöltött naplófájlok "
                                      "zárásai adhatók fel."));
  ShowWarningText(ed_APNumber->count() ? kNoConnection
                                       : kNoConnection + QStringLiteral("\n\nAz adatbázisban nincs pénztárgép rögzítve."));
  // Called directly because the signals are blocked here and the timer was not started.
  if (ed_APNumber->count())
    ChooseRegister();
}

// Reads the chosen register's closings in the background, or allows Next at once when the choice
// stands for every register. It is reached from the timer and directly after the combo has been
// filled.
void Tfrm_FeladasOPG::ChooseRegister()
{
  // After a direct call a pending timeout would read the same register twice. The welcome page
  // also takes an active timer to mean that a choice is still waiting.
  tmr_ReadInfoAPN->stop();
  ed_APNumber->setEnabled(HasRegisters());
  const TPenztargep *reg = ChosenRegister();
  if (!reg) {
    ed_ZarasTol->setEnabled(false);
    ed_ZarasIg->setEnabled(false);
    lb_PNG_Info->setAlignment(Qt::AlignCenter);
    lb_PNG_Info->setText(QStringLiteral("Ha nincs kiválasztva pénztárgép, akkor az összes pénztárgép adata feldolgozásra "
                                        "kerül az utolsónak feldolgozott zárás sorszámától."));
    btn_NEXT->setEnabled(HasRegisters());
    return;
  }
  // DoPreProcess takes a single entry here for the chosen register's data, so the previous
  // register's entry must go before the new read starts.
  FPtgDataList.clear();
  // Shared because the worker fills it and the end part, run later in another thread, reads it.
  auto data = std::make_shared<TPtgData>();
  data->APN = reg->APN;
  // Without an entry in the status list the file range keeps the defaults of TPtgData.
  if (reg->StatusListID >= 0 && reg->StatusListID < FStatusList.size()) {
    const TPTGCashRegisterStatus &s = FStatusList[reg->StatusListID];
    data->FSN_From = s.MinAvailableFileNumber;
    data->FSN_To = s.MaxAvailableFileNumber;
  }
  struct TResult
  {
    QStringList Lines;
    QList<int> Files;
    QString Error;
  };
  // Copied by value: the end part compares it with the choice of that moment and drops an answer
  // that comes too late for it.
  const QString apn = reg->APN;
  runInBackground(
      this, FShared->Running,
      [read = FOffline ? ReadSavedFiles : ReadFiles, data] {
        TResult r;
        try {
          QString msg;
          // A refusal with a message is turned into an exception, so both kinds of failure end up
          // in the same error text.
          if (!read(*data, msg))
            throw zef::Exception(msg);
          data->GetTaxDayList(r.Lines, r.Files);
        } catch (const std::exception &e) {
          r.Error = errorText(e);
        }
        return r;
      },
      [this, data, apn](TResult AResult) {
        // A later choice has taken over.
        if (!ChosenRegister() || ChosenRegister()->APN != apn)
          return;
        // A failed read leaves no closings and returns without enabling Next. The message itself
        // stays on the page as well as being shown.
        if (!AResult.Error.isEmpty()) {
          ed_ZarasTol->clear();
          lb_PNG_Info->setText(AResult.Error);
          if (FOffline)
            ShowWarningText(AResult.Error);
          else
            ShowErrorText(QStringLiteral("NAV adatlekérdezés hiba:\r\n- ") + AResult.Error);
          return;
        }
        FPtgDataList.clear();
        // The window keeps its own copy; the shared one goes away with the finished task.
        FPtgDataList.push_back(std::make_unique<TPtgData>(*data));
        // Each line starts with the closing's number on four digits and a blank.
        FNFNList.clear();
        for (const QString &line : AResult.Lines) {
          const int blank = int(line.indexOf(QLatin1Char(' ')));
          // The number is written anew by OPGClosingText while the rest of the line, its blank
          // included, stays as it came. A line without a blank keeps its number alone.
          FNFNList << OPGClosingText(leadingNumber(line, 0)) + (blank >= 0 ? line.mid(blank) : QString());
        }
        // Parallel to FNFNList: the file number at an index belongs to the closing text at the
        // same index, so the two must be replaced together.
        FNFNFiles = AResult.Files;
        FillClosings();
      });
}

// Fills both closing combos for the chosen register, from its first unposted closing to the last
// one available, and enables Next.
void Tfrm_FeladasOPG::FillClosings()
{
  const TPenztargep *reg = ChosenRegister();
  if (!reg)
    return;
  {
    // The start combo's handler would refill the end combo and pick its first line, whereas here
    // the last one is wanted.
    const QSignalBlocker block(ed_ZarasTol);
    ed_ZarasTol->clear();
    for (int i = 0; i < FNFNList.size(); ++i)
      ed_ZarasTol->addItem(FNFNList[i], FNFNFiles.value(i));
    // The line after the register's last recorded closing (the first when none matches).
    int from = 0;
    for (int i = 0; i < FNFNList.size(); ++i)
      if (leadingNumber(FNFNList[i], -1) == reg->UTOLSO_ZARAS)
        from = i + 1;
    ed_ZarasTol->setCurrentIndex(FNFNList.isEmpty() ? -1 : std::min(from, int(FNFNList.size()) - 1));
  }
  {
    const QSignalBlocker block(ed_ZarasIg);
    ed_ZarasIg->clear();
    // Begins at the chosen start, so the range can't run backwards, and ends up on the newest
    // closing.
    for (int i = std::max(0, ed_ZarasTol->currentIndex()); i < FNFNList.size(); ++i)
      ed_ZarasIg->addItem(FNFNList[i], FNFNFiles.value(i));
    ed_ZarasIg->setCurrentIndex(ed_ZarasIg->count() - 1);
  }
  ed_ZarasTol->setEnabled(ed_ZarasTol->currentIndex() >= 0);
  ed_ZarasIg->setEnabled(ed_ZarasIg->currentIndex() >= 0);
  QString address = reg->FORMATED_CIM;
  address.replace(QStringLiteral(":  "), QStringLiteral("\n"));
  lb_PNG_Info->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The four texts are put in by one call, so a percent sign in the address is not taken for
  // another placeholder. The first four characters of a line are its closing number; brackets
  // stand in for them when there are no closings. The label breaks lines at a line feed, hence the
  // replacement at the end.
  lb_PNG_Info->setText((FOffline ? QStringLiteral("%1\rPénztárgép APN: %2\rUtolsó rögzített zárás: %3\rLetöltve: %4 - %5")
                                 : QStringLiteral("%1\rPénztárgép APN: %2\rUtolsó rögzített zárás: %3\rOnline elérhető: %4 - %5"))
                           .arg(address, reg->APN, OPGClosingText(reg->UTOLSO_ZARAS),
                                FNFNList.isEmpty() ? QStringLiteral("[") : FNFNList.first().left(4),
                                FNFNList.isEmpty() ? QStringLiteral("]") : FNFNList.last().left(4))
                           .replace(QLatin1Char('\r'), QLatin1Char('\n')));
  btn_NEXT->setEnabled(true);
}

// ---- pages ------------------------------------------------------------------------------------

void Tfrm_FeladasOPG::CheckRequiredFeladasParams(QStringList &AErrors)
{
  // Adds to the base class's findings and does not replace them, so the user sees them together.
  Tfrm_Feladas::CheckRequiredFeladasParams(AErrors);
  if (!HasRegisters())
    AErrors << QStringLiteral(" - Nincs pénztárgép adat!");
}

void Tfrm_FeladasOPG::SetFeladasParams()
{
  Tfrm_Feladas::SetFeladasParams();
  // The cast holds because GetFeladasClass creates this very type.
  auto *p = static_cast<TFokonyviFeladasOPG *>(FokonyviFeladas());
  // A plain pointer: the window keeps owning the tables, so it has to live until the posting has
  // finished with them.
  p->Tables = FTables.get();
  p->CollectorKeys = FCollectorKeys;
  // Reset first, so that an id not found in the list leaves an empty journal and not the one from
  // an earlier run.
  p->Naplo = TRecordNaplo();
  for (const TRecordNaplo &n : FRecordNaploArry)
    if (n.NAPLO_ID == p->NaploID())
      p->Naplo = n;
}

void Tfrm_FeladasOPG::wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled)
{
  if (ActivePage() == wcp_PreProcess && AKind == TzefWizardButtonKind::wcbkNext) {
    // Once an error has been shown, Next reads the data again.
    AHandled = true;
    // The click is marked as handled even while a job runs, so the wizard can't move on without
    // data, and a second run is not started beside the first.
    if (!BackgroundRunning())
      DoPreProcess();
    return;
  }
  // Back from the posting page goes straight to the welcome page. The page in between would be
  // entered with its data already processed.
  if (ActivePage() == wcp_DOSTARTASYNC && AKind == TzefWizardButtonKind::wcbkBack && !InProgress()) {
    AHandled = true;
    SetActivePage(wcp_WELCOME);
    return;
  }
  Tfrm_Feladas::wc_ASYNCFUNCTIONButtonClick(AKind, AHandled);
}

void Tfrm_FeladasOPG::wc_ASYNCFUNCTIONPageChanged()
{
  Tfrm_Feladas::wc_ASYNCFUNCTIONPageChanged();
  QWidget *previous = FPreviousPage;
  // Updated before the branches below, so that page changes caused by them already see the right
  // predecessor.
  FPreviousPage = ActivePage();
  // Coming from the welcome page is what starts the reading; entering from elsewhere does not
  // repeat it. On the welcome page Next depends on there being registers and no choice still
  // waiting for the timer.
  if (ActivePage() == wcp_PreProcess && previous == wcp_WELCOME) {
    lb_PreProc_Info->setText(kRunning);
    DoPreProcess();
  } else if (ActivePage() == wcp_WELCOME)
    btn_NEXT->setEnabled(HasRegisters() && !tmr_ReadInfoAPN->isActive());
}

// Collects what the run needs from the controls, processes one register or all those offered in
// the background, and builds the day tables from the result in the window's thread.
void Tfrm_FeladasOPG::DoPreProcess()
{
  // Both buttons stay locked until PreProcessDone, so the pages can't be changed by them while the
  // job is working.
  btn_BACK->setEnabled(false);
  btn_NEXT->setEnabled(false);
  lb_PreProc_Info->setText(kRunning);
  // Everything the run reads and produces. The registers and the data are copied in, so the worker
  // does not reach into the window's lists; the end part takes the results out again.
  struct TJob
  {
    bool Single = false;
    TPenztargep Register;
    TPtgData Data;
    // The closing range starts out open on both sides: from 0 up to the largest int.
    int FileFrom = 0, FileTo = 0, CloseFrom = 0, CloseTo = 2147483647;
    QList<TOPGPreProcessor::TRegister> Registers;
    std::vector<std::unique_ptr<TPtgData>> List;
    QString Error;
  };
  auto job = std::make_shared<TJob>();
  const TTaxDayReceipts kinds = OPGRequestedKinds(cb_Esn->isChecked(), cb_SznVbn->isChecked());
  const TPenztargep *reg = ChosenRegister();
  // A chosen register with exactly one entry read by ChooseRegister goes the single way; otherwise
  // the registers in the combo are processed.
  if (reg && FPtgDataList.size() == 1) {
    const bool known = reg->StatusListID >= 0 && reg->StatusListID < FStatusList.size();
    // Stands in for an end of the range that has no selection: NAV's file range if the register
    // has an entry there, otherwise the range noted in the data already read.
    const int minFile = known ? FStatusList[reg->StatusListID].MinAvailableFileNumber : FPtgDataList.front()->FSN_From;
    const int maxFile = known ? FStatusList[reg->StatusListID].MaxAvailableFileNumber : FPtgDataList.front()->FSN_To;
    job->Single = true;
    job->Register = *reg;
    job->Data = *FPtgDataList.front();
    const bool from = ed_ZarasTol->currentIndex() >= 0, to = ed_ZarasIg->currentIndex() >= 0;
    // A closing's combo line carries two numbers. Its data is the file and its text begins with
    // the closing, so a line "0012 ..." with data 345 gives file 345 and closing 12.
    job->FileFrom = from ? ed_ZarasTol->currentData().toInt() : minFile;
    job->CloseFrom = from ? leadingNumber(ed_ZarasTol->currentText(), 0) : 0;
    job->FileTo = to ? ed_ZarasIg->currentData().toInt() : maxFile;
    job->CloseTo = to ? leadingNumber(ed_ZarasIg->currentText(), 2147483647) : 2147483647;
  } else {
    for (int i = 0; i < ed_APNumber->count(); ++i) {
      const int at = ed_APNumber->itemData(i).toInt();
      // Passes over the line for every register, whose data is -1.
      if (at < 0 || at >= FPenztargepArry.size())
        continue;
      TOPGPreProcessor::TRegister r;
      r.Penztargep = FPenztargepArry[at];
      r.MinAvailableFileNumber = FStatusList[r.Penztargep.StatusListID].MinAvailableFileNumber;
      r.MaxAvailableFileNumber = FStatusList[r.Penztargep.StatusListID].MaxAvailableFileNumber;
      job->Registers << r;
    }
  }
  // The label may be gone by the time a message arrives; the guarded pointer is tested in the main
  // thread right before the text is set.
  QPointer<QLabel> info(lb_PreProc_Info);
  runInBackground(
      this, FShared->Running,
      [job, kinds, read = ReadFiles, info] {
        TOPGPreProcessor pre;
        pre.Kinds = kinds;
        pre.Download = read;
        pre.ShowInfo = [info](const QString &AText) {
          // Progress comes from the worker, so setting the label's text is queued to the main
          // thread.
          QMetaObject::invokeMethod(
              QCoreApplication::instance(), [info, AText] { if (info) info->setText(AText); }, Qt::QueuedConnection);
        };
        // Holds up the worker's thread for a third of a second; the window goes on reacting.
        pre.Pause = [] { QThread::msleep(333); };
        // Nothing escapes the task: whatever goes wrong becomes the run's error text.
        try {
          if (job->Single)
            pre.RunSingle(job->Register, job->Data, job->FileFrom, job->FileTo, job->CloseFrom, job->CloseTo);
          else
            pre.RunAll(job->Registers, job->List);
        } catch (const std::exception &e) {
          // Appended, so errors gathered before the exception are kept. The two line breaks in
          // front are the four characters PreProcessDone cuts off.
          pre.Error += QStringLiteral("\r\n\r\n") + QString::fromUtf8(e.what());
        } catch (...) {
          pre.Error += QStringLiteral("\r\n\r\nIsmeretlen hiba az adatfeldolgozás közben.");
        }
        job->Error = pre.Error;
        return job;
      },
      [this](std::shared_ptr<TJob> AJob) {
        lb_PreProc_Info->setText(kRunning);
        // A single run gives back its one data object, a full run its whole list. Either way the
        // former contents of FPtgDataList are replaced before the tables are built again.
        if (AJob->Single) {
          FPtgDataList.clear();
          FPtgDataList.push_back(std::make_unique<TPtgData>(std::move(AJob->Data)));
        } else
          FPtgDataList = std::move(AJob->List);
        std::vector<TOPGDayTables::TSource> sources;
        // Pairs each data object with the stored register of the same APN. The addresses passed on
        // point into the window's own lists and not into the job, which is released after this.
        for (const std::unique_ptr<TPtgData> &d : FPtgDataList)
          for (const TPenztargep &p : FPenztargepArry)
            if (p.APN == d->APN)
              sources.push_back({&p, d.get()});
        try {
          FTables->Build(sources);
        } catch (const std::exception &e) {
          // A failed build is added to the run's errors, so the editor is not opened on incomplete
          // tables.
          AJob->Error += QStringLiteral("\r\n\r\n") + QString::fromUtf8(e.what());
        }
        PreProcessDone(AJob->Error);
      });
}

// The end of a run, good or bad: unlocks the buttons and either opens the editor or shows the
// error and stays on the page, where Next reads again.
void Tfrm_FeladasOPG::PreProcessDone(const QString &AError)
{
  btn_BACK->setEnabled(true);
  btn_NEXT->setEnabled(true);
  if (AError.isEmpty()) {
    lb_PreProc_Info->setText(QStringLiteral("Adatfeldolgozás kész."));
    // The editor is modal and would hold up the end part of the job for as long as it is open, so
    // it is opened from the event loop afterwards.
    QTimer::singleShot(0, this, [this] { OpenEditorNow(); });
    return;
  }
  // Drops the leading line breaks: "\r\n\r\nHiba" becomes "Hiba".
  lb_PreProc_Info->setText(AError.mid(4));
  ShowErrorText(AError.mid(4));
}

void Tfrm_FeladasOPG::OpenEditorNow()
{
  // Back is already enabled when this call is waiting, so the user may have left the page
  // meanwhile.
  if (ActivePage() != wcp_PreProcess)
    return;
  lb_PreProc_Info->setText(QStringLiteral("Adatfeldolgozás kész."));
  // Accepting the editor starts the posting without another click. The page is changed first, as
  // progress belongs to the posting page; closing the editor any other way returns to the welcome
  // page.
  if (OpenEditor && OpenEditor(*FTables)) {
    SetActivePage(wcp_DOSTARTASYNC);
    DoProgress();
  } else
    SetActivePage(wcp_WELCOME);
}

// Asks before closing while a job is running or waiting. A refusal ignores the event and the
// window stays open; the base class still gets its own say otherwise.
void Tfrm_FeladasOPG::closeEvent(QCloseEvent *AEvent)
{
  if (BackgroundRunning() &&
      !zef::AskYesNo(QStringLiteral("Háttérben be nem fejezett NAV szerver adatlekérés van folyamatban!\rMegszakítja a "
                                    "folyamatot és bezárja ablakot?"))) {
    AEvent->ignore();
    return;
  }
  Tfrm_Feladas::closeEvent(AEvent);
}

// ---- the editor's buttons --------------------------------------------------------------------

void Tfrm_FeladasOPG::SaveXlsxFiles()
{
  if (FTables->DayInvoice.IsEmpty())
    return;
  // Without a configured folder the dialog starts in the user's home directory. The suggested name
  // is made from the present date and time.
  const QString folder = FokonyviFeladas()->FeladasConfig().Penztargep().SavePath;
  QString file = QDir(folder.isEmpty() ? QDir::homePath() : folder)
                     .filePath(TOPGExport::DefaultFileName(QDateTime::currentDateTime()) + QStringLiteral(".xlsx"));
  if (!zef::SaveFileDialog(false, file, QStringLiteral("xlsx"), QStringLiteral("Excel files (*.xlsx)")))
    return;
  try {
    // Filled by Rows and handed on to SaveXlsx, so the two calls must stay in this order.
    QStringList apns;
    const QList<TOPGPrintRow> rows = TOPGExport::Rows(*FTables, apns);
    // One flag for each amount field, in the order of AmountFields. They come from the record
    // table's visibility, so hiding the zero columns in the editor affects the exported file too.
    QList<bool> visible;
    for (const QString &f : TOPGDayTables::AmountFields())
      visible << FTables->DayInvoice.FieldByName(f).Visible;
    TOPGExport::SaveXlsx(file, rows, apns, visible);
  } catch (const std::exception &e) {
    ShowErrorText(QString::fromUtf8(e.what()));
    // After an error there is no finished file, so the offer to open the folder is skipped.
    return;
  }
  if (zef::AskYesNo(QStringLiteral("Mentés befejezve.\rMentési könyvtár megnyitása windows intézőben?")))
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

// Saves the XML data of every register held since the last run. The editor offers this button only
// when a save path is configured.
void Tfrm_FeladasOPG::SaveNavXmlFiles()
{
  if (!zef::AskYesNo(QStringLiteral("NAV online lekérdezés pénztárgép adatainak xml fájlba mentése?")))
    return;
  for (const std::unique_ptr<TPtgData> &d : FPtgDataList)
    d->NavXMLDatas_SaveToFile();
  if (zef::AskYesNo(QStringLiteral("Mentés befejezve.\rMentési könyvtár megnyitása windows intézőben?")))
    QDesktopServices::openUrl(QUrl::fromLocalFile(TPtgData::SaveFolder()));
}
