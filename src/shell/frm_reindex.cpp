/*
 * A two-page wizard that runs the index statements over the database and reports the outcome. The
 * constructor loads the statement list into the TIndexStatistics object and hooks its progress to
 * the first page; NextClicked then runs it and moves to the finish page, whether it succeeded or
 * failed.
 */
#include "frm_reindex.h"

#include "dm_main.h"
#include "indexstatistics.h"
#include "shellsql.h"

#include "zef/common/dialogs.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zef;

namespace {

QString U(const char *AText) { return QString::fromUtf8(AText); }

} // namespace

Tfrm_REINDEX::Tfrm_REINDEX(TzefDatabaseController *AController, QWidget *AOwner)
    : TMaintenanceWizard(AOwner), FStatistics(std::make_unique<TIndexStatistics>(ControllerOrMain(AController)))
{
  setObjectName(QStringLiteral("frm_REINDEX"));
  SetCaption(U("Adatbázis táblák újra indexelése"));
  resize(520, 340);

  AddProgressPage(U("Indexelés"), U("Itt végezheti el az adatbázis táblák újbóli indexelését"),
                  U("Nyomja meg az \"Indexelés\" gombot a folytatáshoz"), "pb_UPDATE", pb_UPDATE, lb_PROGRESSINFO);

  auto *finish = new QWidget(this);
  auto *finishLayout = new QVBoxLayout(finish);
  auto *restart = new QLabel(U("KÉREM INDÍTSA ÚJRA A PROGRAMOT!"), finish);
  restart->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
  finishLayout->addWidget(restart);
  lb_FINSHINFO = new QLabel(U("A program befejezte az adatbázi újra indexelését"), finish);
  lb_FINSHINFO->setObjectName(QStringLiteral("lb_FINSHINFO"));
  lb_FINSHINFO->setStyleSheet(QStringLiteral("color: green;"));
  finishLayout->addWidget(lb_FINSHINFO);
  mm_FINSHERRORMESSAGE = new QPlainTextEdit(finish);
  mm_FINSHERRORMESSAGE->setObjectName(QStringLiteral("mm_FINSHERRORMESSAGE"));
  mm_FINSHERRORMESSAGE->setReadOnly(true);
  mm_FINSHERRORMESSAGE->hide();
  finishLayout->addWidget(mm_FINSHERRORMESSAGE, 1);
  AddPage(finish, U("Indexelés befejezése"), U("Az indexelés befejeződött nyomja meg a \"Kész\" gombot a befejezéshez"));

  FStatistics->OnProgress = [this](int AIndex, int ACount, const QString &AStatement) {
    // The range is set while the bar still stands at 0, when the number of statements is first
    // known. At least 1 is used because Qt shows a range of 0 to 0 as a busy indicator.
    if (pb_UPDATE->value() == 0)
      pb_UPDATE->setRange(0, std::max(1, ACount));
    pb_UPDATE->setValue(AIndex);
    lb_PROGRESSINFO->setText(AStatement);
    // Run works inside the click handler, so repaint draws at once instead of waiting for control
    // to return to the event loop.
    pb_UPDATE->repaint();
    lb_PROGRESSINFO->repaint();
  };
  FStatistics->Load(ShellSQLStore().GetSQL(QStringLiteral("DBCheck\\IndexList")));
  btn_BACK->setEnabled(false);
  // Called by hand to set up the buttons for the page the wizard opens on.
  PageShown(wcp_REINDEX);
}

// Defined here, where TIndexStatistics is a complete type that the unique_ptr can delete.
Tfrm_REINDEX::~Tfrm_REINDEX() = default;

void Tfrm_REINDEX::Execute()
{
  auto form = ZefuiCreateForm<Tfrm_REINDEX>();
  form->exec();
}

void Tfrm_REINDEX::PageShown(int APage)
{
  ShowOneStepButtons(APage, wcp_FINISH, U("Indexelés"));
}

void Tfrm_REINDEX::NextClicked()
{
  if (PageIndex() != wcp_REINDEX)
    return;
  SetButtonsEnabled(false);
  // Closing is blocked for the length of the run, because the window owns the object that is
  // running and the controls its progress writes to.
  SetDisableClose(true);
  const bool ok = FStatistics->Run();
  SetDisableClose(false);
  SetButtonsEnabled(true);
  FErrorMessage = FStatistics->ErrorMessage();
  // On failure the finish page, built with the success text, is changed to show the error and the
  // statement that failed.
  if (!ok) {
    mm_FINSHERRORMESSAGE->setPlainText(FErrorMessage + QStringLiteral("\n\nSQL:\n") + FStatistics->FailedStatement());
    lb_FINSHINFO->setText(U("Az adatbázis indexelése során hiba keletkezett!"));
    lb_FINSHINFO->setStyleSheet(QStringLiteral("color: red;"));
    mm_FINSHERRORMESSAGE->show();
  }
  SetPageIndex(wcp_FINISH);
}
