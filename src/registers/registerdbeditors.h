#pragma once
// Data-aware editors the money registers' dialogs need beside the framework's line,
// currency and lookup editors: a date edit, a fixed-list combo whose item index is the
// field's value, and a spin edit. Each carries a "DataBinding" child naming its field, so
// the dialogs' required-field marker and read-only switch find it as they find the
// framework's own editors.
#include "zef/ui/zefcombobox.h"
#include "zef/ui/zefdateedit.h"
#include "zef/ui/zefdbedit.h"

#include <QSpinBox>
#include <functional>

// The field side shared by the editors: follows the bound field and writes into it.
class TRegisterFieldBinding : public zef::TzefDataBinding, private zef::IzefDataSetObserver
{
  Q_OBJECT
public:
  // AShow puts a field value (Null when there is no record) into the editor.
  TRegisterFieldBinding(QObject *AEditor, std::function<void(const zef::Variant &)> AShow);
  // Writes a value into the field, the data set going into edit state; a refused value
  // (the field raises) is shown back as the field holds it.
  void Write(const zef::Variant &AValue);
  void UpdateFromField();
  // True while the field's value is being shown, so the editor's change signals are ours.
  bool Updating() const { return FUpdating; }

private:
  void DataEvent(zef::TzefDataEvent AEvent, int ARow) override;
  std::function<void(const zef::Variant &)> FShow;
  zef::TzefFieldObserverLink FObserved{this};
  bool FUpdating = false;
};

// A date editor bound to a date field; the value is written when the editor is left.
class TRegisterDBDateEdit : public zef::TzefDateEdit
{
  Q_OBJECT
public:
  explicit TRegisterDBDateEdit(QWidget *AParent = nullptr);
  TRegisterFieldBinding *DataBinding() const { return FBinding; }
  void Bind(zef::TzefDataSource *ASource, const QString &AFieldName) { FBinding->Bind(ASource, AFieldName); }
  void PostEditValue() override;

private:
  TRegisterFieldBinding *FBinding;
};

// A fixed-list combo bound to an integer field: the field holds the chosen item's index.
// A field value outside the list shows no item; choosing writes at once.
class TRegisterDBIndexComboBox : public zef::TzefCombobox
{
  Q_OBJECT
public:
  explicit TRegisterDBIndexComboBox(const QStringList &AItems, QWidget *AParent = nullptr);
  TRegisterFieldBinding *DataBinding() const { return FBinding; }
  void Bind(zef::TzefDataSource *ASource, const QString &AFieldName) { FBinding->Bind(ASource, AFieldName); }
  bool isReadOnly() const { return FReadOnly; }
  void setReadOnly(bool AValue);
  // After the user's choice was written (its index).
  std::function<void(int AIndex)> OnChosen;

private:
  TRegisterFieldBinding *FBinding;
  bool FReadOnly = false;
};

// A spin edit bound to an integer field, written at each step the user makes.
class TRegisterDBSpinEdit : public QSpinBox
{
  Q_OBJECT
public:
  TRegisterDBSpinEdit(int AMinimum, int AMaximum, QWidget *AParent = nullptr);
  TRegisterFieldBinding *DataBinding() const { return FBinding; }
  void Bind(zef::TzefDataSource *ASource, const QString &AFieldName) { FBinding->Bind(ASource, AFieldName); }

private:
  TRegisterFieldBinding *FBinding;
};
