#pragma once

// The report manager: a parameter grid that reads reports from the catalogue, shows one
// category row per report and one editor row per parameter, remembers the values between
// uses, checks the required ones and prepares the reports into one report object with the
// values as report variables (texts quoted, apostrophes doubled) and the filter text
// "IN_FILTER_TEXT". Catalogue SQL runs in data sets created by OnCreateDataSet with its
// ":NAME" parameters bound; a parameter value only ever reaches them as a bound value.

#include "reportcatalogue.h"
#include "zefeditorrow.h"

#include "zef/common/propertypath.h"
#include "zef/common/variant.h"

#include <QColor>
#include <QDate>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QKeyEvent;
class QTreeWidget;
class QTreeWidgetItem;

namespace zef {
class TzefDataSet;
class TzefDataSource;
}  // namespace zef

namespace zef::report {

class TzefReport;
class TParamRowDelegate;

class TzefReportManager : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(QString ReportConfigFile MEMBER ReportConfigFile)
  Q_PROPERTY(QString CustomReportConfigFile MEMBER CustomReportConfigFile)
  Q_PROPERTY(QString ReportsDirectory MEMBER ReportsDirectory)
  Q_PROPERTY(QString FileName MEMBER FileName)
  Q_PROPERTY(QString Printer MEMBER Printer)
  Q_PROPERTY(bool ShowDialog MEMBER ShowDialog)
  Q_PROPERTY(bool FilterTextInverzFormat MEMBER FilterTextInverzFormat)
  Q_PROPERTY(int RowHeaderWidth READ RowHeaderWidth WRITE SetRowHeaderWidth)

public:
  explicit TzefReportManager(QWidget *AParent = nullptr);
  ~TzefReportManager() override;

  QString ReportConfigFile;
  QString CustomReportConfigFile;
  QString ReportsDirectory;
  QString Caption;  // title of the last report read
  QString FileName;
  QString Printer;
  bool ShowDialog = false;
  bool ExcelEnabled = false;
  bool PartnerSelect = false;
  bool DisableParentFormControl = false;
  bool NoSetRowHeaderWidth = false;
  bool FilterTextInverzFormat = false;
  // The required style is assigned (without it no row counts as required at preparation).
  bool RequiredStyleAssigned = true;
  // How required rows' captions and the report and group rows look; an invalid colour
  // leaves the grid's own.
  struct TRowStyle
  {
    QColor Background;
    QColor Text;
    bool Bold = false;
  };
  TRowStyle RequiredStyle{QColor(), QColor(0x80, 0, 0), true};
  TRowStyle HeaderStyle{QColor(), QColor(), true};
  QObject *CustomMethods = nullptr;  // catalogue Method elements bind to its slots
  QStringList Errors;                // lines of the last failed preparation
  // "Today" of the default macros; the current date unless a test fixes it.
  std::function<QDate()> Today;

  // Events
  std::function<void(TzefReportManager *)> OnAddReport;
  std::function<void(TzefReportManager *, const QString &)> OnChangeComment;
  std::function<void(const QString &AParamName, Variant &AValue)> OnGetDefaultParamValue;
  std::function<void(TzefReport *, const QString &AVarName, Variant &AValue)> OnGetRepVarValue;
  std::function<void(TzefReport *)> OnInitReport;
  std::function<void(TzefReportManager *, const QString &AReportName)> OnPrepareReport;
  std::function<std::unique_ptr<TzefDataSet>(TzefReportManager *, const QString &AName, const QString &ASQL)> OnCreateDataSet;
  std::function<std::unique_ptr<TzefDataSource>(TzefReportManager *, const QString &AName, TzefDataSet *)> OnCreateDataSource;
  std::function<QObject *(TzefReportManager *, const QString &AName)> OnGetOuterComponent;
  std::function<void(TzefReportManager *, TzefEditorRow *, const Variant &)> OnChangeData;
  std::function<void(TzefReportManager *)> OnBeforePrepareReports, OnAfterPrepareReports;
  std::function<void(TzefReportManager *, TzefEditorRow *)> OnSelectFirstData;
  std::function<void(TzefReport *)> OnProgressStart, OnProgressEnd;
  std::function<void(TzefReport *, int APage)> OnProgress;
  // The window's own key handler, after the clear key: true when it consumed the key.
  std::function<bool(QKeyEvent *)> OnKeyDown;

  // Definition side
  void AddReport(const QString &AName, int AReperater = 1);
  QString DefineParameters(const QString &AReportName);
  void DefineParameter(const QString &AReportName, const TCatalogueParameter &AParam, TzefCategoryRow *AReportRow);
  void ClearReports();
  int ReportCount() const { return int(FReportList.size()); }
  QString GetReportName(int AIndex) const { return FReportList.at(size_t(AIndex)).first; }
  QString GetReportFile(int AIndex) const { return FReportList.at(size_t(AIndex)).second; }
  Variant GetRepVarValue(const QString &AName) const;
  // The clear list of a row: the names cleared with it.
  QStringList ClearList(const QString &ARowName) const;

  // Rows in row order (depth first); editor rows only; by name (exact).
  std::vector<TzefCustomRow *> Rows() const;
  std::vector<TzefEditorRow *> EditorRows() const;
  TzefEditorRow *FindRow(const QString &AName) const;
  TzefCustomRow *FindRowByCaption(const QString &ACaption) const;
  TzefEditorRow *FocusedRow() const;
  void SetFocusedRow(TzefCustomRow *ARow);

  // Data components of the reports read
  TzefDataSet *DataSet(const QString &AName) const;
  TzefDataSource *DataSource(const QString &AName) const;
  QObject *OuterComponent(const QString &AName);

  // Value side
  void RowDefaultValueSetting(TzefEditorRow &ARow);
  void SetParamValue(TzefEditorRow &ARow, const Variant &AValue);
  void SetParamValue(const QString &AParamName, const Variant &AValue);
  void ClearParams(bool AAll);
  void ClearRow(TzefEditorRow &ARow);
  void ClearFocusedRow();
  void SaveParams();
  // Sets a row's value without dependent queries or events (its shown text follows).
  void SetRowValueDirect(TzefEditorRow &ARow, const Variant &AValue);
  // Button editors: a row bound to an "…OnButtonClick" method shows buttons (the setting
  // "Properties.Buttons", comma-separated captions, "…" and "×" by default); a click calls
  // the methods with the manager, the row's name and the button's index.
  bool HasButtons(const TzefEditorRow &ARow) const;
  QStringList ButtonCaptions(const TzefEditorRow &ARow) const;
  void ButtonClick(TzefEditorRow &ARow, int AButton);
  // Closes the in-place editor of the row, if one is open.
  void CloseEditor(TzefEditorRow &ARow);

  // Prepares every report of the report list into AReport (its design cleared, its pages
  // kept): false with Errors filled when the engine failed; ERMException for a required
  // row without value or a template that does not load.
  bool PrepareReport(TzefReport &AReport, bool APrint, bool AExcel);
  // The same into a new report object; null when the engine failed.
  std::unique_ptr<TzefReport> PrepareReport(bool APrint, bool AExcel);
  void ShowReport(bool APrint);
  void Print() { ShowReport(true); }

  // A text as an expression of the report engine: in apostrophes, inner ones doubled.
  static QString QuotedStr(const QString &AText);
  // A value as an expression: texts quoted, numbers with a decimal point, Null as Null.
  static QString VariableExpression(const Variant &AValue);
  // Converts an entered text to the row's value type (Null for an empty text).
  static Variant ValueFromText(const QString &AText, const QString &AValueType);

  QTreeWidget *Grid() const { return FGrid; }
  int RowHeaderWidth() const;
  void SetRowHeaderWidth(int AWidth);

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void ApplyManagerProperty(const TCatalogueProperty &AProperty);
  void ApplyEditorProperty(TzefEditorRow &ARow, const TCatalogueProperty &AProperty);
  void RefreshDependentQueries(const QString &AParamName, const Variant &AValue);
  void PassRowValue(TzefReport &AReport, TzefEditorRow &ARow, QString &AFilterText);
  QString FilterPart(const TzefEditorRow &ARow, const Variant &AValue) const;
  void ClearRowRecursive(TzefEditorRow &ARow, QStringList &ADone);
  void InvokeRowMethods(TzefEditorRow &ARow, const QStringList &AEventSuffixes, int AButton = -1);
  TzefCategoryRow *AddCategoryRow(TzefCategoryRow *AParent, const QString &ACaption, bool AGroup);
  void AddRowToGrid(TzefCustomRow *ARow);
  void UpdateRowItem(TzefCustomRow *ARow);
  QTreeWidgetItem *ItemOf(const TzefCustomRow *ARow) const;
  void FocusChanged();
  void FreeDataComponents();

  QTreeWidget *FGrid = nullptr;
  TParamRowDelegate *FDelegate = nullptr;
  std::vector<std::unique_ptr<TzefCategoryRow>> FReportRows;
  std::vector<std::pair<QString, QString>> FReportList;  // name, template file
  std::vector<std::pair<QString, QString>> FClearParams;  // row name, comma-separated names
  std::vector<std::pair<QString, Variant>> FReportProperties;
  std::map<QString, std::unique_ptr<TzefDataSet>> FDataSets;         // upper-cased name
  std::map<QString, std::unique_ptr<TzefDataSource>> FDataSources;   // upper-cased name
  std::map<QString, QObject *> FOuterComps;                          // upper-cased name
  std::vector<std::unique_ptr<QObject>> FOwnedOuterComps;
  std::map<const TzefCustomRow *, QTreeWidgetItem *> FItems;
  std::map<const TzefEditorRow *, std::vector<std::pair<QString, TzefEventMethod>>> FRowMethods;
  QString FLastComment;

  friend class TParamRowDelegate;
};

}  // namespace zef::report
