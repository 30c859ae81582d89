/*
 * Builds a wizard window with a caption bar, a page area and three buttons, and keeps at most one
 * page alive. Loaded shows page 0; after that Back and Next save the page, ask it whether it may
 * be left, and move through SetPageIndex, which destroys the old page before it creates the new
 * one. Because pages are made afresh, whatever must survive a move has to be stored by SaveParams
 * and picked up by the LoadParams call inside Create.
 */
#include "ebase_wizard.h"

#include "commonformhelpers.h"

#include "zef/common/modalresults.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace zef;

TEBase_WIZARD::TEBase_WIZARD(QWidget *AOwner) : Tzefui_frm_BASE(AOwner)
{
  QFont f = font();
  f.setFamily(QStringLiteral("Tahoma"));
  setFont(f);
  ZEFProperties()->Options = {};
  ZEFProperties()->ParamOptions = {};

  auto *layout = new QVBoxLayout(this);
  pnl_HOST = new QWidget(this);
  pnl_HOST->setObjectName(QStringLiteral("pnl_HOST"));
  auto *host = new QVBoxLayout(pnl_HOST);
  host->setContentsMargins(0, 0, 0, 0);
  pnl_CAPTION = new QLabel(QStringLiteral("Wizard Page"), pnl_HOST);
  pnl_CAPTION->setObjectName(QStringLiteral("pnl_CAPTION"));
  QFont bold = pnl_CAPTION->font();
  bold.setBold(true);
  pnl_CAPTION->setFont(bold);
  QPalette pal = pnl_CAPTION->palette();
  pal.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80)); // navy
  pal.setColor(QPalette::WindowText, Qt::white);
  pnl_CAPTION->setPalette(pal);
  pnl_CAPTION->setAutoFillBackground(true);
  host->addWidget(pnl_CAPTION);
  FPageArea = new QWidget(pnl_HOST);
  auto *pageLayout = new QVBoxLayout(FPageArea);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  host->addWidget(FPageArea, 1);
  layout->addWidget(pnl_HOST, 1);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btn_BACK = new QPushButton(QStringLiteral("<   Előző"), this);
  btn_BACK->setObjectName(QStringLiteral("btn_BACK"));
  btn_NEXT = new QPushButton(QStringLiteral("Következő   >"), this);
  btn_NEXT->setObjectName(QStringLiteral("btn_NEXT"));
  btn_CANCEL = new QPushButton(QStringLiteral("Mégsem"), this);
  btn_CANCEL->setObjectName(QStringLiteral("btn_CANCEL"));
  for (QPushButton *b : {btn_BACK, btn_NEXT, btn_CANCEL}) {
    // An auto-default button in a dialog reacts to Enter typed in a field, which would turn the
    // page.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  connect(btn_BACK, &QPushButton::clicked, this, &TEBase_WIZARD::btn_BACKClick);
  connect(btn_NEXT, &QPushButton::clicked, this, &TEBase_WIZARD::btn_NEXTClick);
  connect(btn_CANCEL, &QPushButton::clicked, this, &TEBase_WIZARD::btn_CANCELClick);
}

// The page has both a unique_ptr and a Qt parent. Deleting it here takes it out of the parent's
// children, so the parent does not delete it again.
TEBase_WIZARD::~TEBase_WIZARD() { FActivePage.reset(); }

void TEBase_WIZARD::RegisterWizardPage(const TWizardPageClass &APageClass)
{
  for (const TWizardPageClass &c : FWizardPages)
    if (c.Meta == APageClass.Meta)
      return;
  FWizardPages.push_back(APageClass);
}

void TEBase_WIZARD::SetPageIndex(int AValue)
{
  if (AValue == FPageIndex)
    return;
  // An index past the last page leaves the current page in place; a negative one removes the page
  // and shows none.
  if (AValue < PageCount()) {
    FActivePage.reset(); // not saved here: the buttons save before they move
    FPageIndex = AValue;
    if (AValue >= 0) {
      FActivePage = FWizardPages.at(size_t(AValue)).Create();
      FActivePage->setParent(FPageArea);
      FPageArea->layout()->addWidget(FActivePage.get());
      FActivePage->show();
    }
  }
  UpdateFromPage();
}

void TEBase_WIZARD::UpdateFromPage()
{
  if (FActivePage) {
    pnl_CAPTION->setText(FActivePage->GetCaption());
    btn_BACK->setText(FActivePage->GetBackButtonCaption());
    btn_NEXT->setText(FActivePage->GetNextButtonCaption());
    btn_CANCEL->setText(FActivePage->GetFinishButtonCaption());
  }
  // With three pages, index 0 disables Back and index 2 disables Next.
  btn_BACK->setEnabled(FPageIndex > 0);
  btn_NEXT->setEnabled(FPageIndex < PageCount() - 1);
}

void TEBase_WIZARD::btn_BACKClick()
{
  if (!FActivePage)
    return;
  // Saved before the question, so the page's check can rely on stored values; they stay stored
  // even when the move is refused.
  FActivePage->SaveParams();
  bool accept = true;
  FActivePage->CanBack(accept);
  if (accept)
    SetPageIndex(FPageIndex - 1);
}

void TEBase_WIZARD::btn_NEXTClick()
{
  if (!FActivePage)
    return;
  FActivePage->SaveParams();
  bool accept = true;
  FActivePage->CanNext(accept);
  if (accept)
    SetPageIndex(FPageIndex + 1);
}

void TEBase_WIZARD::btn_CANCELClick()
{
  if (FActivePage)
    FActivePage->SaveParams();
  // The result is mrCancel even when the page has given this button a finish caption.
  done(mrCancel);
}

void TEBase_WIZARD::zef_frm_BASECreate() { SetPageIndex(0); }

void TEBase_WIZARD::Loaded()
{
  Tzefui_frm_BASE::Loaded();
  zef_frm_BASECreate();
  CenterOnMainForm(this);
}
