#pragma once

// Popup editors: a text editor whose drop-down button opens a window holding any control
// (PopupControl). The data-aware form adds key options in the popup, a modal result and a
// close check.

#include "zefcustomedit.h"
#include "zefdbedit.h"

#include "zef/common/rtti.h"

#include <QFrame>
#include <QPointer>

namespace zef {

enum class TzefPopupOptions { dpoEscToClose, dpoEnterToNext, dpoF10ToOk };
using TzefPopupOption = TSet<TzefPopupOptions>;

class TzefPopupEdit;

// The properties of the plain popup edit: the control shown and the buttons.
class TzefPopupEditPopupProperties : public TzefCustomEditProperties
{
  Q_OBJECT
public:
  explicit TzefPopupEditPopupProperties(QObject *AParent = nullptr);
  QWidget *PopupControl() const { return FPopupControl; }
  void SetPopupControl(QWidget *AControl);
  void Assign(const TzefCustomEditProperties &ASource) override;

private:
  QPointer<QWidget> FPopupControl;
};

class TzefPopupEditProperties : public TzefPopupEditPopupProperties
{
  Q_OBJECT
public:
  using TzefPopupEditPopupProperties::TzefPopupEditPopupProperties;
  TzefPopupOption PopupOptions;
  void Assign(const TzefCustomEditProperties &ASource) override;
};

// The drop-down window. Keys of any of its controls pass its key handler first.
class TzefPopupEditPopupWindow : public QFrame
{
  Q_OBJECT
public:
  explicit TzefPopupEditPopupWindow(TzefPopupEdit *AEdit);
  ~TzefPopupEditPopupWindow() override;
  TzefPopupOption PopupOptions; // copied from the editor's properties at each opening
  TzefPopupEdit *Edit() const { return FEdit; }
  // Key handler for the children's keys; true when the key was consumed.
  std::function<bool(QKeyEvent *AEvent)> OnChildKey;

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  void showEvent(QShowEvent *AEvent) override;
  void hideEvent(QHideEvent *AEvent) override;

private:
  TzefPopupEdit *FEdit;
  bool FFiltering = false;
};

class TzefPopupEdit : public TzefTextEdit
{
  Q_OBJECT
public:
  explicit TzefPopupEdit(QWidget *AParent = nullptr);
  ~TzefPopupEdit() override;

  TzefPopupEditPopupProperties *Properties() const;
  TzefPopupEditPopupProperties *ActiveProperties() const { return Properties(); }

  void DropDown();
  void ClosePopup();
  bool DroppedDown() const;
  TzefPopupEditPopupWindow *PopupWindow() const { return FPopupWindow; }
  // The drop-down button among the editor's buttons (the first marked Default).
  TzefEditorButton *DropDownButton() const;

signals:
  void PopupOpened();
  void PopupClosed();

protected:
  TzefPopupEdit(std::unique_ptr<TzefPopupEditPopupProperties> AProperties, QWidget *AParent);
  void PropertiesChanged() override;
  virtual void DoInitPopup() {}
  virtual void DoClosePopup() { emit PopupClosed(); }
  friend class TzefPopupEditPopupWindow;

private:
  void Init();
  TzefPopupEditPopupWindow *FPopupWindow; // child
};

using TOnCanClosePopup = std::function<void(QObject *Sender, bool &ACanClose)>;

class TzefDBPopupEdit : public TzefPopupEdit
{
  Q_OBJECT
public:
  explicit TzefDBPopupEdit(QWidget *AParent = nullptr);
  ~TzefDBPopupEdit() override;

  TzefPopupEditProperties *Properties() const;
  TzefPopupEditProperties *ActiveProperties() const { return Properties(); }

  int ModalResult() const { return FModalResult; }
  // A new value asks OnCanClosePopup (allowed without a handler): allowed closes the
  // popup, refused puts the modal result back to none.
  void SetModalResult(int AValue);
  TOnCanClosePopup OnCanClosePopup;

  TzefDataBinding *DataBinding() const { return FBinding; }
  void Bind(TzefDataSource *ASource, const QString &AFieldName);
  void PostEditValue() override;

protected:
  void DoInitPopup() override;
  bool PopupKey(QKeyEvent *AEvent);

private:
  void Attach();
  void UpdateFromField();
  int FModalResult = 0;
  TzefDataBinding *FBinding;
  class TFieldObserver;
  std::unique_ptr<TFieldObserver> FObserver;
};

} // namespace zef
