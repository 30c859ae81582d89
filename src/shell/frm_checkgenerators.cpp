/*
 * Drives a check of the database generators from a progress page and shows the outcome on a finish
 * page. Execute opens the wizard only if CanStart finds no other connected users. NextClicked
 * fetches two SQL texts through Host(), runs a TGeneratorCheck over them in the same thread, and
 * copies its counts to the finish page. The check object stays in FCheck afterwards, because
 * ShowList reads its lists when a view button is pressed.
 */
#include "frm_checkgenerators.h"

#include "dm_main.h"
#include "generatorcheck.h"
#include "shellsql.h"

#include "common/frm_stringlistviewer.h"

#include "zef/common/dialogs.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/common/exceptiontext.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zef;

namespace {

QString U(const char *AText) { return QString::fromUtf8(AText); }

} // namespace

// Built on the first call and shared by every instance. The reference lets a caller replace single
// members, which then applies to all later calls. dm_MAIN is tested at each call, not when the
// host is built; without it the user count is 0, so CanStart lets the check begin.
Tfrm_CHECKGENERATORS::THost &Tfrm_CHECKGENERATORS::Host()
{
  static THost host = [] {
    THost h;
    h.ConnectedUsers = [](QString &ANames) { return dm_MAIN ? dm_MAIN->ConnectedUsers(ANames) : 0; };
    h.ShowMessage = [](const QString &AText) { ShowMessageOK(AText, TzefDialogKind::dkCustom); };
    h.GetSQL = [](const QString &AName) { return ShellSQLStore().GetSQL(AName); };
    return h;
  }();
  return host;
}

Tfrm_CHECKGENERATORS::Tfrm_CHECKGENERATORS(TzefDatabaseController *AController, QWidget *AOwner)
    : TMaintenanceWizard(AOwner), FController(ControllerOrMain(AController))
{
  setObjectName(QStringLiteral("frm_CHECKGENERATORS"));
  SetCaption(U("Generátorok ellenőrzése"));
  resize(520, 340);

  AddProgressPage(U("Ellenőrzés"), U("Itt végezheti el a tábla generátorok ellenőrzését"),
                  U("Nyomja meg az \"Ellenőrzés\" gombot a folytatáshoz"), "pb_CHECKGENERATORS", pb_CHECKGENERATORS,
                  lb_PROGRESSINFO);

  auto *finish = new QWidget(this);
  auto *finishLayout = new QVBoxLayout(finish);
  finishLayout->addWidget(new QLabel(U("A generátorok ellenőrzése és korrekciója befejeződött."), finish));
  auto *stats = new QGroupBox(U("Statisztika"), finish);
  QFont bold = stats->font();
  bold.setBold(true);
  stats->setFont(bold);
  auto *grid = new QGridLayout(stats);
  auto number = [stats](const char *AName) {
    auto *e = new QLineEdit(stats);
    e->setObjectName(QLatin1String(AName));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
  };
  // ATag selects the list that ShowList opens: 0 errors, 1 bugs, 2 SQL errors. The button starts
  // disabled, as there is nothing to view until NextClicked has results, and without autoDefault
  // it does not become the dialog's default button for Enter.
  auto button = [this, stats](const char *AName, int ATag) {
    auto *b = new QPushButton(U("Megtekint"), stats);
    b->setObjectName(QLatin1String(AName));
    b->setEnabled(false);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, ATag] { ShowList(ATag); });
    return b;
  };
  ed_GENERATORCOUNT = number("ed_GENERATORCOUNT");
  ed_ERRORCOUNT = number("ed_ERRORCOUNT");
  ed_BUGCOUNT = number("ed_BUGCOUNT");
  ed_SQLERRORS = number("ed_SQLERRORS");
  btn_SHOWERRORS = button("btn_SHOWERRORS", 0);
  btn_SHOWBUGS = button("btn_SHOWBUGS", 1);
  btn_SHOWSQLERRORS = button("btn_SHOWSQLERRORS", 2);
  grid->addWidget(new QLabel(U("Ellenőrzött generátorok száma:"), stats), 0, 0);
  grid->addWidget(ed_GENERATORCOUNT, 0, 1);
  grid->addWidget(new QLabel(U("Hibás generátorok száma (kritikus):"), stats), 1, 0);
  grid->addWidget(ed_ERRORCOUNT, 1, 1);
  grid->addWidget(btn_SHOWERRORS, 1, 2);
  grid->addWidget(new QLabel(U("Nem illeszkedő generátor érték:"), stats), 2, 0);
  grid->addWidget(ed_BUGCOUNT, 2, 1);
  grid->addWidget(btn_SHOWBUGS, 2, 2);
  grid->addWidget(new QLabel(U("SQL hibák száma:"), stats), 3, 0);
  grid->addWidget(ed_SQLERRORS, 3, 1);
  grid->addWidget(btn_SHOWSQLERRORS, 3, 2);
  finishLayout->addWidget(stats);
  finishLayout->addStretch(1);
  AddPage(finish, U("Ellenőrzés befejezése"), U("Nyomja meg a \"Kész\" gombot a bejezéshez"));
  // Sets up the buttons for the first page; inside the constructor the call reaches this class's
  // own PageShown.
  PageShown(wcp_CHECKGENERATOR);
}

Tfrm_CHECKGENERATORS::~Tfrm_CHECKGENERATORS() = default;

// Returns false after showing the names of the other users when there are any. A host without
// ConnectedUsers skips the test and counts as free to start.
bool Tfrm_CHECKGENERATORS::CanStart()
{
  QString names;
  if (Host().ConnectedUsers && Host().ConnectedUsers(names) > 0) {
    if (Host().ShowMessage)
      Host().ShowMessage(U("Az ellenőrzést nem lehet elkezdeni, mert más felhasználók is csatlakoznak az "
                           "adatbázishoz!\r\n\r\n%1\r\nLéptesse ki a felhasználókat, majd próbálja újra")
                           .arg(names));
    return false;
  }
  return true;
}

void Tfrm_CHECKGENERATORS::Execute()
{
  if (!CanStart())
    return;
  auto form = ZefuiCreateForm<Tfrm_CHECKGENERATORS>();
  form->exec();
}

void Tfrm_CHECKGENERATORS::PageShown(int APage)
{
  ShowOneStepButtons(APage, wcp_FINISH, U("&Ellenőrzés"));
}

// Acts only on the check page. A failure in loading the SQL or in the run shows its text and
// leaves the wizard on that page, so the button can be pressed again. Host().GetSQL has to be set,
// as it is called without a test.
void Tfrm_CHECKGENERATORS::NextClicked()
{
  if (PageIndex() != wcp_CHECKGENERATOR)
    return;
  pb_CHECKGENERATORS->setValue(0);
  lb_PROGRESSINFO->clear();
  QString listSQL, block;
  try {
    block = Host().GetSQL(QStringLiteral("DBCheck\\Base_SetGenerator"));
    listSQL = Host().GetSQL(QStringLiteral("DBCheck\\GeneratorList"));
    // Both texts are needed. Raising here sends a missing one through the same handler as a failed
    // load, before FCheck is replaced.
    if (block.isEmpty() || listSQL.isEmpty())
      ZEF_RAISE(EORVENAException, U("A generátor ellenőrző SQL utasítás nem található!"));
  } catch (const Exception &e) {
    if (Host().ShowMessage)
      Host().ShowMessage(zef::UserTextOf(e));
    return;
  }
  FCheck = std::make_unique<TGeneratorCheck>(FController, listSQL, block);
  FCheck->OnProgress = [this](int AIndex, int ACount, const QString &AGenerator) {
    // A range of 0 to 0 would turn the bar into a busy indicator, hence the minimum of 1. With
    // ACount 40, AIndex 0 sets the bar to 1 and AIndex 39 fills it.
    pb_CHECKGENERATORS->setRange(0, std::max(1, ACount));
    pb_CHECKGENERATORS->setValue(AIndex + 1);
    lb_PROGRESSINFO->setText(AGenerator + U(" generátor ellenőrzése"));
    // Run blocks this thread, so the bar and label are repainted only because events are handled
    // here. That also delivers clicks, which is why the buttons and closing are disabled before
    // Run starts.
    QApplication::processEvents();
  };
  SetButtonsEnabled(false);
  SetDisableClose(true);
  try {
    FCheck->Run();
  } catch (const Exception &e) {
    // The locks are lifted on this path as well, and before the message; otherwise the wizard
    // would stay disabled after a failed run.
    SetDisableClose(false);
    SetButtonsEnabled(true);
    if (Host().ShowMessage)
      Host().ShowMessage(zef::UserTextOf(e));
    return;
  }
  SetDisableClose(false);
  SetButtonsEnabled(true);
  ed_GENERATORCOUNT->setText(QString::number(FCheck->AllCount()));
  ed_ERRORCOUNT->setText(QString::number(FCheck->ErrorList().size()));
  ed_BUGCOUNT->setText(QString::number(FCheck->BugList().size()));
  ed_SQLERRORS->setText(QString::number(FCheck->SQLErrorMessages().size()));
  btn_SHOWERRORS->setEnabled(!FCheck->ErrorList().isEmpty());
  btn_SHOWBUGS->setEnabled(!FCheck->BugList().isEmpty());
  btn_SHOWSQLERRORS->setEnabled(!FCheck->SQLErrorMessages().isEmpty());
  // Comes last, so the finish page appears with its counts and buttons already set.
  SetPageIndex(wcp_FINISH);
}

// Does nothing before a check object exists. Tags other than 0 and 1 give the SQL error messages.
void Tfrm_CHECKGENERATORS::ShowList(int ATag)
{
  if (!FCheck)
    return;
  const QStringList &lines =
    ATag == 0 ? FCheck->ErrorList() : (ATag == 1 ? FCheck->BugList() : FCheck->SQLErrorMessages());
  Tfrm_StringListViewer::ShowStrings(U("Az ellenőrzés SQL hibái"), lines);
}
