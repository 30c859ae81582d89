#pragma once

// The page wizard of the maintenance windows (backup and restore, index statistics,
// generator check): a header with the page's title and description, one page at a time,
// and the buttons Back, Cancel, Finish and Next. The windows decide which page may be
// entered and what each button does; closing is refused while an operation runs.

#include "common/frm_ebasedialog.h"

#include <QString>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace zef {
class TzefDatabaseController;
}

class TMaintenanceWizard : public Tfrm_EBASEDIALOG
{
  Q_OBJECT
public:
  explicit TMaintenanceWizard(QWidget *AOwner = nullptr);

  // Adds a page with its header texts; returns its index.
  int AddPage(QWidget *APage, const QString &ATitle, const QString &ADescription);
  int PageIndex() const;
  int PageCount() const;
  // Moves to APage when CanShowPage allows it; true when the page is shown.
  bool SetPageIndex(int APage);
  void SetPageTitle(int APage, const QString &ATitle);
  void SetPageDescription(int APage, const QString &ADescription); // empty: hidden

  // Set while an operation runs: the window refuses to close.
  bool DisableClose() const { return FDisableClose; }
  void SetDisableClose(bool AValue) { FDisableClose = AValue; }
  // All four buttons at once (an operation runs with them disabled).
  void SetButtonsEnabled(bool AEnabled);

  // A start page of a one-step wizard: the prompt, "Folyamat:", a progress bar named
  // ABarName and a one-line progress text lb_PROGRESSINFO.
  QWidget *AddProgressPage(const QString &ATitle, const QString &ADescription, const QString &APrompt,
                           const char *ABarName, QProgressBar *&ABar, QLabel *&AInfo);
  // The buttons of a one-step wizard (start page, then finish page): Back never, Next
  // (ANextCaption) on the start page, "Kész" and no Cancel on the finish page.
  void ShowOneStepButtons(int APage, int AFinishPage, const QString &ANextCaption);
  // AController, or the main data module's when null (raises without a connection).
  static zef::TzefDatabaseController &ControllerOrMain(zef::TzefDatabaseController *AController);

  QLabel *lb_TITLE;
  QLabel *lb_DESCRIPTION;
  QStackedWidget *wc_MAIN;
  QPushButton *btn_BACK;
  QPushButton *btn_CANCEL;
  QPushButton *btn_FINISH;
  QPushButton *btn_NEXT;

protected:
  // Before a page change: false keeps the current page.
  virtual bool CanShowPage(int AFrom, int ATo);
  // After a page change: captions and visibility of the new page.
  virtual void PageShown(int APage);
  // The buttons; the defaults move one page and close the window.
  virtual void NextClicked();
  virtual void BackClicked();
  virtual void CancelClicked();
  virtual void FinishClicked();
  bool CloseQuery() override;

private:
  struct TPageTexts
  {
    QString Title, Description;
  };
  void ShowHeader();
  std::vector<TPageTexts> FTexts;
  bool FDisableClose = false;
};
