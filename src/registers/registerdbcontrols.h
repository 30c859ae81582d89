#pragma once
// The data-aware editors of the registers' dialogs besides the framework's line, currency
// and lookup editors: a check box bound to a yes/no column (or to one bit of an integer
// column), a drop-down of fixed or read choices bound to a key column, a multi-line text
// editor, a date edit and a spin edit. Each shows the current record of its data source
// and writes what the user changes into the field (editing the row).
#include "zef/common/variant.h"
#include "zef/ui/zefcombobox.h"
#include "zef/ui/zefdateedit.h"
#include "zef/ui/zefdbedit.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <functional>
#include <utility>
#include <vector>

// The field side every bound editor shares: follows the bound field and writes into it.
// A "DataBinding" child of its editor, so the dialogs' required-field marker finds it as it
// finds the framework's own editors.
class TRegisterFieldLink : public zef::TzefDataBinding, private zef::IzefDataSetObserver
{
  Q_OBJECT
public:
  // AShow puts a field value (Null when there is no record) into the editor.
  TRegisterFieldLink(QObject *AEditor, std::function<void(const zef::Variant &)> AShow);
  // The field's value on the current record; Null without a record.
  zef::Variant Value() const;
  // Writes AValue into the field, the data set going into edit state, then shows the field
  // again, since rules of the module may have changed the value. A refused value (the field
  // raises) is told and the field is shown as it holds it.
  void Write(const zef::Variant &AValue);
  void Show();
  // True while the field's value is being shown or written, so the editor's change
  // signals are ours.
  bool Showing() const { return FShowing; }

private:
  void DataEvent(zef::TzefDataEvent AEvent, int ARow) override;
  void DataSetDestroyed(zef::TzefDataSet *ADataSet) override { FObserved.Forget(ADataSet); }
  std::function<void(const zef::Variant &)> FShow;
  zef::TzefFieldObserverLink FObserved{this};
  bool FShowing = false;
};

class TRegisterDBCheckBox : public QCheckBox
{
  Q_OBJECT
public:
  // AMask 0: the column is 0/1; otherwise the box stands for that bit of the column.
  TRegisterDBCheckBox(const QString &ACaption, QWidget *AParent, int AMask = 0);
  TRegisterFieldLink *DataBinding() const { return FLink; }
  void Bind(zef::TzefDataSource *ASource, const QString &AField) { FLink->Bind(ASource, AField); }

private:
  TRegisterFieldLink *FLink;
  int FMask;
};

// A drop-down bound to a key column: each choice carries the key it stores. A field value
// outside the choices shows none (or the empty entry); choosing writes at once.
class TRegisterDBComboBox : public zef::TzefCombobox
{
  Q_OBJECT
public:
  using TItems = std::vector<std::pair<zef::Variant, QString>>;
  explicit TRegisterDBComboBox(QWidget *AParent = nullptr);
  // Fixed choices whose keys are their positions (0, 1, …).
  explicit TRegisterDBComboBox(const QStringList &AItems, QWidget *AParent = nullptr);
  TRegisterFieldLink *DataBinding() const { return FLink; }
  void Bind(zef::TzefDataSource *ASource, const QString &AField) { FLink->Bind(ASource, AField); }
  // The choices; an empty first entry lets the value be cleared when AAllowEmpty.
  void SetItems(const TItems &AItems, bool AAllowEmpty);
  // The choices of a statement's first two columns (key, text).
  static TItems ItemsOfSQL(const QString &ASQL);
  static TItems ItemsOfIndex(const QStringList &ATexts);
  bool isReadOnly() const { return FReadOnly; }
  void setReadOnly(bool AValue);
  // After the user's choice was written (the chosen entry's index).
  std::function<void(int AIndex)> OnChosen;

private:
  void ShowValue(const zef::Variant &AValue);
  TRegisterFieldLink *FLink;
  TItems FItems;
  bool FAllowEmpty = false;
  bool FReadOnly = false;
};

class TRegisterDBMemo : public QPlainTextEdit
{
  Q_OBJECT
public:
  explicit TRegisterDBMemo(QWidget *AParent = nullptr);
  TRegisterFieldLink *DataBinding() const { return FLink; }
  void Bind(zef::TzefDataSource *ASource, const QString &AField) { FLink->Bind(ASource, AField); }

private:
  TRegisterFieldLink *FLink;
};

// A date editor bound to a date field; the value is written when the editor is left.
class TRegisterDBDateEdit : public zef::TzefDateEdit
{
  Q_OBJECT
public:
  explicit TRegisterDBDateEdit(QWidget *AParent = nullptr);
  TRegisterFieldLink *DataBinding() const { return FLink; }
  void Bind(zef::TzefDataSource *ASource, const QString &AField) { FLink->Bind(ASource, AField); }
  void PostEditValue() override;

private:
  TRegisterFieldLink *FLink;
};

// A spin edit bound to an integer field, written at each step the user makes.
class TRegisterDBSpinEdit : public QSpinBox
{
  Q_OBJECT
public:
  TRegisterDBSpinEdit(int AMinimum, int AMaximum, QWidget *AParent = nullptr);
  TRegisterFieldLink *DataBinding() const { return FLink; }
  void Bind(zef::TzefDataSource *ASource, const QString &AField) { FLink->Bind(ASource, AField); }

private:
  TRegisterFieldLink *FLink;
};
