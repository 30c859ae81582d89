#pragma once

// The base of every window of the program: module windows, dialogs, list windows and the
// main window. Behaviour lives in the properties object (ZEFProperties).

#include "zefui_frm_base_create.h"
#include "zefuiproperties.h"

#include <QDialog>
#include <QLayout>
#include <memory>

namespace zef {

class Tzefui_frm_BASE : public QDialog
{
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
  // AProperties: the branch's properties object (made by its constructor); a plain
  // TzefuiProperties when none is given.
  explicit Tzefui_frm_BASE(QWidget *AOwner = nullptr, std::unique_ptr<TzefuiProperties> AProperties = nullptr);
  ~Tzefui_frm_BASE() override;

  TzefuiProperties *ZEFProperties() const { return FProperties.get(); }
  template <class P>
  P *ZEFPropertiesAs() const { return dynamic_cast<P *>(FProperties.get()); }

  QString Caption() const { return windowTitle(); }
  void SetCaption(const QString &AValue);

  // After the constructors: properties DoLoaded (parameters), host zoom. Run once by
  // ZefuiCreateForm.
  virtual void Loaded();
  bool IsLoaded() const { return FLoaded; }
  // The window's class name without namespace, kept from Loaded on, so that the auto-save
  // in the destructor still names the parameter file after the real class.
  QString FormClassName() const;
  // Auto-save of the parameters; run by the destructor when nobody ran it before.
  virtual void BeforeDestruction();
  // Whether the window may close (the close question with doQuestionOnClose).
  virtual bool CloseQuery();
  virtual void ChildKeyDown(int AKey, Qt::KeyboardModifiers AShift, bool &AHandled);
  // Rescales the window to a pixel density (96 = unzoomed): the fonts follow the zoom.
  virtual void ScaleForPPI(int APPI);
  int CurrentPPI() const { return FCurrentPPI; }

  bool SetWindowState = false;
  TFocusChangeOrder FocusChangeOrder = TFocusChangeOrder::foNone;

  // The key handling of the form (Esc, Enter, then ChildKeyDown); true when handled.
  bool HandleChildKey(int AKey, Qt::KeyboardModifiers AShift);

  // A result closes the window only when the close query allows it.
  void done(int AResult) override;
  void reject() override; // Cancel (2), as the modal results count

protected:
  void showEvent(QShowEvent *AEvent) override;
  void closeEvent(QCloseEvent *AEvent) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  virtual void DoShow();

private:
  void FocusChanged(QWidget *AOld, QWidget *ANew);
  std::unique_ptr<TzefuiProperties> FProperties;
  bool FLoaded = false;
  QString FClassName;
  bool FBeforeDestructionDone = false;
  bool FInDone = false;
  int FCurrentPPI = 96;
  QFont FDesignFont;
};

// The client window: a module window that lives in the host.
class Tzefui_frm_BASECLIENT : public Tzefui_frm_BASE
{
  Q_OBJECT
public:
  explicit Tzefui_frm_BASECLIENT(QWidget *AOwner = nullptr, std::unique_ptr<TzefuiProperties> AProperties = nullptr);
};

// Puts a window of the framework (a dialog of its own) into ALayout as a plain child
// widget and shows it there: a dialog kept as a window of its own would stay hidden
// behind the empty window around it.
void ZefuiEmbedForm(QWidget &AForm, QLayout &ALayout);

// Whether ARect (a window's frame-less geometry) lies on a screen that is there now.
bool ZefuiOnAScreen(const QRect &ARect);
// Makes a window no larger than the free area of its screen and moves it inside it, so
// its buttons stay reachable.
void ZefuiFitToScreen(QWidget &AWindow);

} // namespace zef
