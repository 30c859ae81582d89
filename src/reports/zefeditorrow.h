#pragma once

// The rows of the report parameter grid: category rows (one per report, one per parameter
// group) and editor rows (one per parameter). An editor row keeps its value as a Variant;
// its editor kind and settings come from the catalogue's Editor element.

#include "zef/common/variant.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace zef {
class TzefDataSet;
}

namespace zef::report {

class TzefCategoryRow;

class TzefCustomRow
{
public:
  virtual ~TzefCustomRow() = default;
  virtual bool IsCategory() const = 0;

  QString Name;     // editor rows: the parameter name
  QString Caption;
  bool Visible = true;
  TzefCategoryRow *Parent = nullptr;
};

class TzefCategoryRow : public TzefCustomRow
{
public:
  bool IsCategory() const override { return true; }
  bool ShowExpandButton = true;
  bool Expanded = true;
  bool IsGroup = false;  // a parameter group, not a report row
  std::vector<std::unique_ptr<TzefCustomRow>> Children;
};

// The editors the grid offers, named after the catalogue's editor classes.
enum class TzefEditorKind { ekText, ekNumber, ekDate, ekCombo, ekLookup, ekCheckBox, ekRadioGroup, ekCheckGroup };

class TzefEditorRow : public TzefCustomRow
{
public:
  enum class TFilterText { ftNull, ftFalse, ftTrue, ftText, ftIfFalse, ftIfTrue, ftIfNotFirst };

  bool IsCategory() const override { return false; }

  QString ReportName;
  QString ParamComment;
  TFilterText InFilterText = TFilterText::ftNull;
  QString TextParamName;
  QString DefaultValue;   // the catalogue's default text; emptied when a handler supplied it
  bool Required = false;  // shown in the required style; must have a value to prepare
  QString ValueType = QStringLiteral("String");
  Variant Value = Variant::Null();

  // Editor
  QString EditorClassName;
  TzefEditorKind EditorKind() const;
  bool IsLookupEditor() const;
  // Settings by upper-cased property path ("PROPERTIES.ITEMS"); objects apart.
  QMap<QString, QString> Settings;
  QMap<QString, QPointer<QObject>> ObjectSettings;
  QString Setting(const QString &APath) const { return Settings.value(APath.toUpper()); }
  QObject *ObjectSetting(const QString &APath) const { return ObjectSettings.value(APath.toUpper()).data(); }
  void SetSetting(const QString &APath, const QString &AValue) { Settings.insert(APath.toUpper(), AValue); }
  void SetObjectSetting(const QString &APath, QObject *AValue) { ObjectSettings.insert(APath.toUpper(), AValue); }

  // Items of radio groups, combos and check groups: "Properties.Items", one per line,
  // "Caption=Value" (the caption alone stands for itself; check groups use captions).
  struct TItem
  {
    QString Caption;
    QString Value;
  };
  std::vector<TItem> Items() const;
  // The lookup list: "Properties.ListSource" (a data source), its key and list fields.
  TzefDataSet *ListDataSet() const;
  QString KeyFieldName() const;
  QString ListFieldName() const;

  // The text the editor shows for AValue: the lookup's list field, the radio item's
  // caption, the check group's "caption:Checked;caption:Unchecked" items, or the text.
  QString DisplayTextOf(const Variant &AValue) const;
  QString DisplayText() const { return DisplayTextOf(Value); }
  // The value of the first radio item (Null when there is none).
  Variant FirstItemValue() const;
  // The check group's text: the captions of the checked items, joined by ", ".
  QString CheckGroupText(const Variant &AValue) const;
};

}  // namespace zef::report
