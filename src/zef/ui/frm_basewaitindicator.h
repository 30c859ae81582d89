#pragma once

// A waiting area any window can carry: a running indicator, the fixed waiting text and an
// information line under it, shown while the window loads or converts.

#include <QWidget>

class QLabel;

namespace zef {

class TzefActivityIndicatorControl;

class Tfrm_BASEWAITINDICATOR : public QWidget
{
  Q_OBJECT
public:
  explicit Tfrm_BASEWAITINDICATOR(QWidget *AParent = nullptr);

  bool Active() const { return !isHidden(); }
  // Shows or hides the area and starts or stops the indicator; never raises.
  void SetActive(bool AValue);
  QString Info() const;
  // Repainted at once, so the text shows while the caller is still busy.
  void SetInfo(const QString &AValue);

  TzefActivityIndicatorControl *ai_PRELOAD;
  QLabel *lb_WAIT;
  QLabel *lb_INFO;
};

} // namespace zef
