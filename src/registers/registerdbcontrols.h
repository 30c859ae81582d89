#pragma once
// The editors the registers' dialogs need besides the line editor: a check box bound to a
// yes/no column (or to one bit of an integer column), a drop-down of fixed or read choices
// bound to a key column, and a multi-line text editor. Each shows the current record of
// its data source and writes what the user changes into the field (editing the row).
#include "zef/common/variant.h"
#include "zef/ui/zefdbedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <functional>
#include <utility>
#include <vector>

// The observer and the write-back every bound editor shares.
class TRegisterFieldLink : private zef::IzefDataSetObserver
{
public:
  explicit TRegisterFieldLink(std::function<void()> AShow) : FShow(std::move(AShow)) {}
  void Bind(zef::TzefDataSource *ASource, const QString &AField);
  zef::TzefField *Field() const;
  // Writes AValue into the field; a refusal is shown and the editor shows the field again.
  void Write(const zef::Variant &AValue);
  bool Showing() const { return FShowing; }
  void Show();

private:
  void DataEvent(zef::TzefDataEvent, int) override;
  std::function<void()> FShow;
  zef::TzefFieldObserverLink FObserved{this};
  QPointer<zef::TzefDataSource> FSource;
  QString FField;
  bool FShowing = false;
};

class TRegisterDBCheckBox : public QCheckBox
{
  Q_OBJECT
public:
  // AMask 0: the column is 0/1; otherwise the box stands for that bit of the column.
  TRegisterDBCheckBox(const QString &ACaption, QWidget *AParent, int AMask = 0);
  void Bind(zef::TzefDataSource *ASource, const QString &AField) { FLink.Bind(ASource, AField); }

private:
  void ShowField();
  TRegisterFieldLink FLink;
  int FMask;
};

class TRegisterDBComboBox : public QComboBox
{
  Q_OBJECT
public:
  using TItems = std::vector<std::pair<zef::Variant, QString>>;
  explicit TRegisterDBComboBox(QWidget *AParent = nullptr);
  void Bind(zef::TzefDataSource *ASource, const QString &AField) { FLink.Bind(ASource, AField); }
  // The choices; an empty first entry lets the value be cleared when AAllowEmpty.
  void SetItems(const TItems &AItems, bool AAllowEmpty);
  // The choices of a statement's first two columns (key, text).
  static TItems ItemsOfSQL(const QString &ASQL);

private:
  void ShowField();
  TRegisterFieldLink FLink;
  TItems FItems;
  bool FAllowEmpty = false;
};

class TRegisterDBMemo : public QPlainTextEdit
{
  Q_OBJECT
public:
  explicit TRegisterDBMemo(QWidget *AParent = nullptr);
  void Bind(zef::TzefDataSource *ASource, const QString &AField) { FLink.Bind(ASource, AField); }

private:
  void ShowField();
  TRegisterFieldLink FLink;
};
