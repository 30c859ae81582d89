#pragma once

// "Verziótörténet": the change log rendered by its style sheet. Opened by start-up after
// a login (with the switch-off box and the magnifier) until the user switches it off for
// the running program version; opened from the menu it shows the page alone.

#include "common/frm_ebasebuttondialog.h"

#include <QPointer>
#include <functional>

class QCheckBox;
class QLabel;
class QTextBrowser;

class Tfrm_VERSIONHISTORY : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_VERSIONHISTORY(QWidget *AOwner = nullptr);
  ~Tfrm_VERSIONHISTORY() override;

  static void RegisterModule();
  // Start-up's one-shot request: the next window made shows the options.
  static void SetStartupRequest();
  // Where the switch-off goes (user id, program version); the main data module's unless set.
  static std::function<void(int, const QString &)> &DisableVersionHistory();
  // The change log the window shows; the program folder's "changelog.xml" unless set.
  static std::function<QString()> &ChangeLogFile();

  bool ShowOptions() const { return FShowOptions; }
  QCheckBox *chk_DISABLESHOW = nullptr;
  QLabel *lb_Error = nullptr;       // null once the page is shown
  QTextBrowser *FBrowser = nullptr; // null when the page failed
  // The magnifier's lens (windows opened by start-up only).
  QLabel *Lens() const { return FLens; }
  bool MagnifierActive() const;

  void done(int AResult) override;

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  void showEvent(QShowEvent *AEvent) override;

private:
  void LoadPage(const QString &AFileName);
  void UpdateLens(const QPoint &APos);
  bool FShowOptions = false;
  bool FClosedOnce = false;
  QLabel *FLens = nullptr;
  QSize FLimit; // 1.3 times the size at the first showing
};
