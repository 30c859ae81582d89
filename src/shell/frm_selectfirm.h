#pragma once

#include "common/frm_ebasebuttondialog.h"

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace zef {
class TzefDataSet;
}

// "Cég választás": decides the firm and site to work in after the login and at every
// firm change. It chooses without asking when there is only one choice, shows the
// dialog otherwise, and offers to create the first firm of an empty database. The
// choice goes into the firm configuration's current-firm fields (LoadFirmData) and is
// remembered as the last used firm and site; then the shared SQL parameters of the firm
// are set and the caches emptied (ApplyCurrentFirm).
class Tfrm_SELECTFIRM : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  // Opens the firm register's edit window in insert mode; true when a firm was saved.
  // Wired when the firm register module is registered; while it is not, an empty
  // database only gets the message that no firm exists.
  static std::function<bool()> OnNewFirm;
  // Run after every successful choice, once the shared parameters are set (the common
  // data module's firm initialisation).
  static std::function<void()> OnFirmSelected;
  // Empty the process's caches at a firm choice (the chart-of-accounts cache by default).
  static std::vector<std::function<void()>> &ClearCacheProcs();

  static bool Execute();
  static void RealoadFirmData();
  static void LoadFirmData(zef::TzefDataSet &ADSFirm, zef::TzefDataSet &ADSTelephely,
                           zef::TzefDataSet &ADSCegbankszamla);
  static bool NewFirm();
  // CURRENT_CEG_ID, CURRENT_TELEPHELY_ID, CURRENT_YEAR, CURRENTANDPREV_YEAR and
  // CURRENT_BIZ_YEAR from the firm configuration; the caches emptied.
  static void ApplyCurrentFirm();

  // The dialog for the user of the rights object (as the module registry makes it), or
  // for AUserID.
  explicit Tfrm_SELECTFIRM(QWidget *AParent = nullptr);
  explicit Tfrm_SELECTFIRM(int AUserID, QWidget *AParent = nullptr);
  ~Tfrm_SELECTFIRM() override;

  // The focused rows; 0 when none.
  int FocusedFirmID() const;
  int FocusedTelephelyID() const;
  bool FocusedTHKozpont() const;
  int TelephelyCount() const;
  void LocateFirm(int ACegID);
  void LocateTelephely(int ATelephelyID);
  // The OK check: the rights of the focused firm and site; false (message shown) when
  // one is refused.
  bool ConfirmChoice();
  // OK closes only after ConfirmChoice; Enter anywhere in the dialog means OK.
  bool CloseQuery() override;
  void ChildKeyDown(int AKey, Qt::KeyboardModifiers AShift, bool &AHandled) override;

  // Registers the dialog in the module registry (no action name, no right check), once.
  static void RegisterModule();

  QTableWidget *gr_FIRMS = nullptr;
  QTableWidget *gr_TELEPHELY = nullptr;
  QLabel *lbl_TELEPHELYEK = nullptr;
  bool FFirmDblClick = false;

private:
  void openFirms();
  void openTelephelyek();

  int FUserID;
  std::unique_ptr<zef::TzefDataSet> uds_CEGEK;
  std::unique_ptr<zef::TzefDataSet> uds_TELEPHELYEK;
};
