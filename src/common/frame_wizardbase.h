#pragma once

// A page of the simple wizard host (TEBase_WIZARD): decides whether the user may go on or
// back, names its caption and the host's button texts, and loads and saves its own
// parameters.

#include <QFrame>

class Tframe_WIZARDBASE : public QFrame
{
  Q_OBJECT
public:
  explicit Tframe_WIZARDBASE(QWidget *AOwner = nullptr);

  virtual void CanNext(bool &Accept) { Accept = true; }
  virtual void CanBack(bool &Accept) { Accept = true; }
  virtual QString GetBackButtonCaption() { return QStringLiteral("<   Előző"); }
  // The caption of the host's btn_CANCEL.
  virtual QString GetFinishButtonCaption() { return QStringLiteral("Mégsem"); }
  virtual QString GetNextButtonCaption() { return QStringLiteral("Következő   >"); }
  virtual QString GetCaption() { return QStringLiteral("Wizard Page"); }
  virtual void SaveParams() {}
  // Run right after construction by the page factory (a constructor cannot call the
  // page class's own override).
  virtual void LoadParams() {}
};
