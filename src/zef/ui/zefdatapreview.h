#pragma once

#include "zef/common/rtti.h"
#include "zef/database/zeffield.h"

#include <QAction>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

namespace zef {

class TzefGrid;
class TzefMemTable;
class TzefDataPreview;

// Names the preview column of a record field whose own name differs.
class DataPreviewColumnNameAttribute : public TCustomAttribute
{
public:
  explicit DataPreviewColumnNameAttribute(QString AColumnName) : ColumnName(std::move(AColumnName)) {}
  QString ColumnName;
};

// One column of the preview's table view; record fields are matched to it by name.
struct TzefDataPreviewColumn
{
  QString Name;
  QString Caption;
  TzefFieldType DataType = TzefFieldType::ftString;
  QString DisplayFormat;
  int Width = 100;
};

// The preview window's actions: close, the save menu and the four save formats.
class TzefDataPreviewStandardActions : public QObject
{
  Q_OBJECT
public:
  explicit TzefDataPreviewStandardActions(TzefDataPreview *AOwner);
  QAction *CLoseAction;
  QAction *FunctionAction;
  QAction *SaveToExcelAction;
  QAction *SaveToXMLAction;
  QAction *SaveToHTMLAction;
  QAction *SaveToTextAction;
  QList<QAction *> Actions() const;
};

enum class TzefDataPreviewFormat { Excel, Text, HTML, XML };
enum class TzefFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum class TzefFormPosition { poDesigned, poScreenCenter, poOwnerFormCenter };

// Shows an array of records in a modal grid window, filling the caller's columns by
// field name, and saves the grid as a spreadsheet (xlsx), text, HTML or XML file.
class TzefDataPreview : public QObject
{
  Q_OBJECT
public:
  explicit TzefDataPreview(QObject *AOwner = nullptr);
  ~TzefDataPreview() override;

  uint32_t Width = 300;
  uint32_t Height = 300;
  TzefFormBorderStyle BorderStyle = TzefFormBorderStyle::bsSizeable;
  Qt::WindowState WindowsState = Qt::WindowNoState;
  TzefFormPosition Position = TzefFormPosition::poScreenCenter;
  QString Caption;
  QString FormClassName = QStringLiteral("TForm");
  std::vector<TzefDataPreviewColumn> TableView;
  TzefDataPreviewStandardActions *Actions() const { return FActions; }

  // During Preview: the window and its grid.
  QDialog *PreviewForm() const { return FForm; }
  TzefGrid *Grid() const { return FGrid; }
  int CurrentRow() const { return FCurrentRow; }
  int CurrentColumn() const { return FCurrentColumn; }

  // Shows the records and returns when the window is closed.
  template <class T>
  void Preview(const std::vector<T> &ARecords)
  {
    PreviewValue(TypeInfo<std::vector<T>>(), &ARecords);
  }
  void PreviewValue(const TTypeInfo *AType, const void *AData);
  void BuildForm();
  // Fills a value into the current cell, descending into arrays and records.
  void SetCellValue(const TTypeInfo *AType, const void *AData);
  // Asks for a file and saves the grid in the format (the window must be shown).
  void Save(TzefDataPreviewFormat AFormat);

  // Window classes by name for FormClassName (an unregistered name gives a plain window).
  static void RegisterFormClass(const QString &AName, std::function<QDialog *(QWidget *AParent)> AFactory);

private:
  void SetCell(const Variant &AValue);
  void LoadGrid();

  TzefDataPreviewStandardActions *FActions;
  QPointer<QDialog> FForm;
  TzefGrid *FGrid = nullptr;
  std::unique_ptr<TzefMemTable> FTable;
  std::vector<std::vector<Variant>> FRows;
  int FCurrentRow = -1;
  int FCurrentColumn = -1;
};

} // namespace zef
