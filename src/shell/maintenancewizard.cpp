/*
 * Common frame of the maintenance wizards: a header with title and description, a stack of pages
 * and a row of four buttons. Pages come in through AddPage, which keeps their texts in FTexts
 * under the same index as in the stack. Next and Back go through SetPageIndex, which asks
 * CanShowPage, switches the page, refreshes the header and then calls PageShown. Finish and Cancel
 * end the dialog with mrOk and mrCancel.
 */
#include "maintenancewizard.h"

#include "dm_main.h"

#include "zef/common/modalresults.h"
#include "zef/common/zefexception.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TMaintenanceWizard::TMaintenanceWizard(QWidget *AOwner) : Tfrm_EBASEDIALOG(AOwner)
{
  auto *layout = new QVBoxLayout(this);
  auto *header = new QFrame(this);
  header->setObjectName(QStringLiteral("pnl_HEADER"));
  header->setFrameShape(QFrame::StyledPanel);
  auto *headerLayout = new QVBoxLayout(header);
  lb_TITLE = new QLabel(header);
  lb_TITLE->setObjectName(QStringLiteral("lb_TITLE"));
  QFont bold = lb_TITLE->font();
  bold.setBold(true);
  lb_TITLE->setFont(bold);
  lb_DESCRIPTION = new QLabel(header);
  lb_DESCRIPTION->setObjectName(QStringLiteral("lb_DESCRIPTION"));
  lb_DESCRIPTION->setWordWrap(true);
  headerLayout->addWidget(lb_TITLE);
  headerLayout->addWidget(lb_DESCRIPTION);
  layout->addWidget(header);

  wc_MAIN = new QStackedWidget(this);
  wc_MAIN->setObjectName(QStringLiteral("wc_MAIN"));
  layout->addWidget(wc_MAIN, 1);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto button = [this, buttons](const char *AName, const QString &AText) {
    auto *b = new QPushButton(AText, this);
    b->setObjectName(QLatin1String(AName));
    // Keeps Enter in an input field from pressing one of these buttons.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  btn_BACK = button("btn_BACK", QStringLiteral("< &Vissza"));
  btn_NEXT = button("btn_NEXT", QStringLiteral("&Következő"));
  btn_FINISH = button("btn_FINISH", QStringLiteral("&Befejezés"));
  btn_CANCEL = button("btn_CANCEL", QStringLiteral("&Mégsem"));
  layout->addLayout(buttons);

  connect(btn_BACK, &QPushButton::clicked, this, [this] { BackClicked(); });
  connect(btn_NEXT, &QPushButton::clicked, this, [this] { NextClicked(); });
  connect(btn_FINISH, &QPushButton::clicked, this, [this] { FinishClicked(); });
  connect(btn_CANCEL, &QPushButton::clicked, this, [this] { CancelClicked(); });
}

// Returns the new page's index, which SetPageIndex, SetPageTitle and SetPageDescription take.
int TMaintenanceWizard::AddPage(QWidget *APage, const QString &ATitle, const QString &ADescription)
{
  // The texts go in before the widget: the first page added becomes current at once, and
  // ShowHeader would find no texts for page 0 if they came later.
  FTexts.push_back({ATitle, ADescription});
  const int index = wc_MAIN->addWidget(APage);
  if (index == 0)
    ShowHeader();
  return index;
}

int TMaintenanceWizard::PageIndex() const { return wc_MAIN->currentIndex(); }

int TMaintenanceWizard::PageCount() const { return wc_MAIN->count(); }

// Returns false and leaves the page as it is when the index is out of range or CanShowPage
// refuses. With three pages, Next on page 2 asks for 3 and Back on page 0 asks for -1; both are
// turned down here, so the click handlers need no range check.
bool TMaintenanceWizard::SetPageIndex(int APage)
{
  if (APage < 0 || APage >= PageCount() || !CanShowPage(PageIndex(), APage))
    return false;
  wc_MAIN->setCurrentIndex(APage);
  ShowHeader();
  // Runs last, so PageShown already finds the new page current and can change its title or the
  // buttons.
  PageShown(APage);
  return true;
}

// APage must be the index of an added page. The header is redrawn just for the current page; the
// text of another one waits in FTexts until that page is shown.
void TMaintenanceWizard::SetPageTitle(int APage, const QString &ATitle)
{
  FTexts.at(size_t(APage)).Title = ATitle;
  if (APage == PageIndex())
    ShowHeader();
}

void TMaintenanceWizard::SetPageDescription(int APage, const QString &ADescription)
{
  FTexts.at(size_t(APage)).Description = ADescription;
  if (APage == PageIndex())
    ShowHeader();
}

void TMaintenanceWizard::ShowHeader()
{
  const int page = PageIndex();
  // The index is -1 while the stack has no pages.
  if (page < 0 || size_t(page) >= FTexts.size())
    return;
  lb_TITLE->setText(FTexts[size_t(page)].Title);
  lb_DESCRIPTION->setText(FTexts[size_t(page)].Description);
  // An empty description hides its label, so it takes no room under the title.
  lb_DESCRIPTION->setVisible(!FTexts[size_t(page)].Description.isEmpty());
}

void TMaintenanceWizard::SetButtonsEnabled(bool AEnabled)
{
  for (QPushButton *b : {btn_BACK, btn_CANCEL, btn_FINISH, btn_NEXT})
    b->setEnabled(AEnabled);
}

// Asked with the current and the wanted index before the switch; this default agrees to any move.
bool TMaintenanceWizard::CanShowPage(int, int) { return true; }

void TMaintenanceWizard::PageShown(int) {}

void TMaintenanceWizard::NextClicked() { SetPageIndex(PageIndex() + 1); }

void TMaintenanceWizard::BackClicked() { SetPageIndex(PageIndex() - 1); }

void TMaintenanceWizard::CancelClicked() { done(zef::mrCancel); }

void TMaintenanceWizard::FinishClicked() { done(zef::mrOk); }

// FDisableClose blocks closing before the base dialog is asked. It does not grey out the buttons;
// SetButtonsEnabled does that.
bool TMaintenanceWizard::CloseQuery()
{
  if (FDisableClose)
    return false;
  return Tfrm_EBASEDIALOG::CloseQuery();
}

// Builds a page with a prompt, a progress bar and an info line, and adds it after the existing
// pages. The bar and the label are handed back through ABar and AInfo; the page owns both, so the
// caller must not delete them.
QWidget *TMaintenanceWizard::AddProgressPage(const QString &ATitle, const QString &ADescription,
                                             const QString &APrompt, const char *ABarName, QProgressBar *&ABar,
                                             QLabel *&AInfo)
{
  auto *page = new QWidget(this);
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(APrompt, page));
  layout->addWidget(new QLabel(QStringLiteral("Folyamat:"), page));
  ABar = new QProgressBar(page);
  ABar->setObjectName(QLatin1String(ABarName));
  ABar->setValue(0);
  layout->addWidget(ABar);
  AInfo = new QLabel(page);
  AInfo->setObjectName(QStringLiteral("lb_PROGRESSINFO"));
  layout->addWidget(AInfo);
  layout->addStretch(1);
  AddPage(page, ATitle, ADescription);
  return page;
}

// For wizards that run in one direction: Back stays visible but disabled. With AFinishPage 2, page
// 1 offers Next and Cancel, while page 2 shows Finish in their place.
void TMaintenanceWizard::ShowOneStepButtons(int APage, int AFinishPage, const QString &ANextCaption)
{
  btn_BACK->setEnabled(false);
  btn_NEXT->setVisible(APage != AFinishPage);
  btn_NEXT->setText(ANextCaption);
  btn_FINISH->setVisible(APage == AFinishPage);
  btn_FINISH->setText(QString::fromUtf8("Kész"));
  btn_CANCEL->setVisible(APage != AFinishPage);
}

// A given controller wins over the main one. With neither a controller nor dm_MAIN it raises
// EORVENAException, so a caller that gets a reference back needs no null check.
zef::TzefDatabaseController &TMaintenanceWizard::ControllerOrMain(zef::TzefDatabaseController *AController)
{
  if (AController)
    return *AController;
  if (!dm_MAIN)
    ZEF_RAISE(EORVENAException, QString::fromUtf8("Nincs adatbázis kapcsolat!"));
  return dm_MAIN->fdc_MAIN();
}
