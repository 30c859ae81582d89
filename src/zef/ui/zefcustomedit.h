#pragma once

// The framework's editor family: a properties object (child "Properties", so property
// paths such as "Properties.EditMask" reach it) and the edit-value protocol that the
// validators, IsEditModified and the control helpers use on any of our editors.

#include "zef/common/variant.h"
#include "zef/common/zefexception.h"
#include "zefeditorbuttons.h"

#include <QLineEdit>
#include <QObject>
#include <functional>
#include <memory>

class QMenu;

namespace zef {

ZEF_DECLARE_EXCEPTION(EzefEditValidateError, EZEFException)

class TzefCustomEditProperties;

// (Sender, display value in and out, error text in and out, error flag in and out).
using TzefEditValidateEvent = std::function<void(QObject *Sender, Variant &DisplayValue, QString &ErrorText, bool &Error)>;

// What every framework editor answers, whatever widget it is built on.
class IzefEdit
{
public:
  virtual ~IzefEdit() = default;
  virtual TzefCustomEditProperties *EditProperties() const = 0;
  virtual Variant EditValue() const = 0;
  virtual void SetEditValue(const Variant &AValue) = 0;
  // The value the editor held before the user started changing it.
  virtual Variant PrevEditValue() const = 0;
  virtual void SetPrevEditValue(const Variant &AValue) = 0;
  // The user changed the value since the editor was entered or last loaded.
  virtual bool ModifiedAfterEnter() const = 0;
  virtual void SetModifiedAfterEnter(bool AValue) = 0;
  virtual bool IsProcessingValidationError() const = 0;
  // Writes the value where it belongs (a data-aware editor: into its field).
  virtual void PostEditValue() = 0;
  virtual QWidget *Widget() = 0;
};

// The value bookkeeping the simple editors share: the value held before the user's change,
// whether the user changed it since entering, and no validation or posting of their own.
class TzefSimpleEditState : public IzefEdit
{
public:
  Variant PrevEditValue() const override { return FPrevEditValue; }
  void SetPrevEditValue(const Variant &AValue) override { FPrevEditValue = AValue; }
  bool ModifiedAfterEnter() const override { return FModified; }
  void SetModifiedAfterEnter(bool AValue) override { FModified = AValue; }
  bool IsProcessingValidationError() const override { return false; }
  void PostEditValue() override {}

protected:
  Variant FPrevEditValue;
  bool FModified = false;
};

// The editor seen through the interface, or null for any other object.
IzefEdit *AsZefEdit(QObject *AObject);

class TzefCustomEditProperties : public QObject
{
  Q_OBJECT
  Q_PROPERTY(TzefEditMaskKind MaskKind READ MaskKind WRITE SetMaskKind)
  Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
  Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
  Q_PROPERTY(bool ImmediateDropDownWhenKeyPressed READ ImmediateDropDownWhenKeyPressed WRITE
                 SetImmediateDropDownWhenKeyPressed)
public:
  enum TzefEditMaskKind { emkStandard, emkRegExpr, emkRegExprEx };
  Q_ENUM(TzefEditMaskKind)
  enum TzefValidationOption { evoRaiseException = 1, evoShowErrorIcon = 2, evoAllowLoseFocus = 4 };

  explicit TzefCustomEditProperties(QObject *AParent = nullptr);
  ~TzefCustomEditProperties() override;

  TzefEditMaskKind MaskKind() const { return FMaskKind; }
  void SetMaskKind(TzefEditMaskKind AValue);
  QString EditMask() const { return FEditMask; }
  void SetEditMask(const QString &AValue);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool AValue);
  bool ImmediateDropDownWhenKeyPressed() const { return FImmediateDropDown; }
  void SetImmediateDropDownWhenKeyPressed(bool AValue);
  int ValidationOptions = evoShowErrorIcon | evoAllowLoseFocus;

  TzefEditorButtons *Buttons() const { return FButtons; }
  TzefEditValidateEvent OnValidate;

  // Changes between BeginUpdate and EndUpdate are announced once, at the last EndUpdate.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }
  // Copies the settings (not the buttons' actions) from another properties object.
  virtual void Assign(const TzefCustomEditProperties &ASource);

signals:
  void PropertiesChanged();

protected:
  void Changed();

private:
  TzefEditMaskKind FMaskKind = emkStandard;
  QString FEditMask;
  bool FReadOnly = false;
  bool FImmediateDropDown = true;
  TzefEditorButtons *FButtons; // child
  int FUpdateCount = 0;
  bool FChangedWhileUpdating = false;
};

// The editors' context menu: the line editor's own menu with the control pack's texts for
// cut, copy, paste and delete (the rest stays as Qt's translation words it). The caller
// owns the menu.
QMenu *CreateEditorContextMenu(QLineEdit &AEdit);

// A one-line text editor of the family. Masks of kind emkRegExpr/emkRegExprEx only let
// through text that can still match; leaving the editor validates it.
class TzefTextEdit : public QLineEdit, public IzefEdit
{
  Q_OBJECT
public:
  explicit TzefTextEdit(QWidget *AParent = nullptr);
  ~TzefTextEdit() override;

  TzefCustomEditProperties *Properties() const { return FProperties.get(); }
  TzefCustomEditProperties *ActiveProperties() const { return FProperties.get(); }
  void SetProperties(const TzefCustomEditProperties &AValue) { FProperties->Assign(AValue); }

  // IzefEdit
  TzefCustomEditProperties *EditProperties() const override { return FProperties.get(); }
  Variant EditValue() const override;
  void SetEditValue(const Variant &AValue) override;
  Variant PrevEditValue() const override { return FPrevEditValue; }
  void SetPrevEditValue(const Variant &AValue) override { FPrevEditValue = AValue; }
  bool ModifiedAfterEnter() const override { return FModifiedAfterEnter; }
  void SetModifiedAfterEnter(bool AValue) override { FModifiedAfterEnter = AValue; }
  bool IsProcessingValidationError() const override { return FProcessingValidationError; }
  void PostEditValue() override;
  QWidget *Widget() override { return this; }

  // Runs the mask check and the properties' OnValidate. False on an error; with
  // ARaiseOnError (or evoRaiseException) the error text is raised as
  // EzefEditValidateError.
  bool ValidateEdit(bool ARaiseOnError = false);
  bool HasValidationError() const { return !FErrorText.isEmpty(); }
  QString ValidationErrorText() const { return FErrorText; }
  // Whether the current text satisfies the mask (the empty text always does).
  bool MaskAccepts(const QString &AText) const;

signals:
  void EditValueChanged();

protected:
  // Subclasses hand a properties object of their own class.
  TzefTextEdit(std::unique_ptr<TzefCustomEditProperties> AProperties, QWidget *AParent);
  void keyPressEvent(QKeyEvent *AEvent) override;
  void contextMenuEvent(QContextMenuEvent *AEvent) override;
  void focusInEvent(QFocusEvent *AEvent) override;
  void focusOutEvent(QFocusEvent *AEvent) override;
  virtual void PropertiesChanged();
  // The text the value shows while not focused / while focused.
  virtual QString DisplayTextOf(const Variant &AValue) const;
  virtual QString EditTextOf(const Variant &AValue) const { return DisplayTextOf(AValue); }
  // Reads a typed text into a value (Null for the empty text).
  virtual Variant ValueOfText(const QString &AText) const;
  // Why a typed text cannot be taken (empty when it can): by default the mask's refusal.
  virtual QString TextError(const QString &AText) const;
  void ShowValue(); // the display or edit text of the current value
  void RebuildButtons();
  Variant FValue;

private:
  void Init();
  void ApplyMask();
  void SetErrorText(const QString &AText);
  std::unique_ptr<TzefCustomEditProperties> FProperties;
  Variant FPrevEditValue;
  bool FModifiedAfterEnter = false;
  bool FProcessingValidationError = false;
  bool FInternalText = false;
  QString FErrorText;
  QList<QAction *> FButtonActions;
};

} // namespace zef
