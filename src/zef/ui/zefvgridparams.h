#pragma once

// A parameter editor over a vertical grid: described categories become collapsible
// category rows, described parameters become captioned editor rows (an editor class by
// name, editor settings as "Name=Value" lines, a value type, a required mark). A window
// fills Categories() and Editors(), calls Prepare, lets the user edit, calls
// CheckRequiredItem before it saves and reads each parameter's Value().

#include "zef/common/variant.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zef {

class TzefVGridCustomParamsController;
class TzefCustomControlItems;
class TzefCategoryItem;

// The grid: a caption column and a value column; category rows expand and collapse.
// Editing of a row is asked of OnEditing first (the grid's own veto).
class TzefVerticalGrid : public QTreeWidget
{
  Q_OBJECT
public:
  explicit TzefVerticalGrid(QWidget *AParent = nullptr);
  QTreeWidgetItem *AddCategoryRow(QTreeWidgetItem *AParent, const QString &AName, const QString &ACaption);
  QTreeWidgetItem *AddEditorRow(QTreeWidgetItem *AParent, const QString &AName, const QString &ACaption);
  QWidget *RowEditor(QTreeWidgetItem *ARow) const { return itemWidget(ARow, 1); }
  void SetRowEditor(QTreeWidgetItem *ARow, QWidget *AEditor);
  void ClearRows() { clear(); }
  // Whether a row may be edited now (the grid's handler and then the controller's).
  bool CanEditRow(QTreeWidgetItem *ARow);

  std::function<void(QTreeWidgetItem *ARow, bool &AAllow)> OnEditing;

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
};

// The editor classes a row may name: a maker for each class name.
using TzefVGridEditorMaker = std::function<QWidget *(QWidget *AParent)>;
void RegisterVGridEditorClass(const QString &AClassName, TzefVGridEditorMaker AMaker);
QWidget *MakeVGridEditor(const QString &AClassName, QWidget *AParent);
// The value an editor holds; Null for an empty text, an unchecked tri-state box, no date.
Variant VGridEditorValue(QWidget *AEditor);

class TzefCustomControlItem
{
public:
  explicit TzefCustomControlItem(TzefCustomControlItems &ACollection);
  virtual ~TzefCustomControlItem() = default;

  QString Name() const { return FName; }
  // Unique in its collection, letter case ignored; refused with an exception otherwise.
  void SetName(const QString &AValue);
  QString Caption() const { return FCaption; }
  void SetCaption(const QString &AValue) { FCaption = AValue; }
  bool Prepared() const { return FPrepared; }
  TzefVGridCustomParamsController &ParamController() const;
  TzefCustomControlItems &Collection() const { return FCollection; }

  virtual void NameChanged() {}
  virtual void Prepare() { FPrepared = true; }
  virtual void UnPrepare() { FPrepared = false; }

protected:
  QString FCaption;

private:
  TzefCustomControlItems &FCollection;
  QString FName;
  bool FPrepared = false;
};

class TzefCustomEditorItem : public TzefCustomControlItem
{
public:
  using TzefCustomControlItem::TzefCustomControlItem;
  QTreeWidgetItem *EditorRow() const { return FEditorRow; }
  QString Category() const { return FCategory; }
  // An empty name or the name of a category of the controller; else an exception.
  void SetCategory(const QString &AValue);
  TzefCategoryItem *CategoryParam() const { return FCategoryParam; }
  void UnPrepare() override;

protected:
  QTreeWidgetItem *FEditorRow = nullptr;
  TzefCategoryItem *FCategoryParam = nullptr;
  QString FCategory;
};

class TzefCategoryItem : public TzefCustomEditorItem
{
public:
  using TzefCustomEditorItem::TzefCustomEditorItem;
  void Prepare() override;
};

class TzefEditorItem : public TzefCustomEditorItem
{
public:
  using TzefCustomEditorItem::TzefCustomEditorItem;
  QStringList EditorProperties;
  bool Required = false;
  QString DataType;        // the row's value type ("Integer", "String", "Currency", "Date", …)
  QString EditorClassName; // a registered editor class
  // Null unless prepared with a row; otherwise the row editor's value.
  Variant Value() const;
  QWidget *Editor() const;
  void Prepare() override;
  virtual void SetEditorProperty(const QString &AName, const QString &AValue);
  virtual void EditValueChanged() {}
};

class TzefCustomControlItems
{
public:
  TzefCustomControlItems(TzefVGridCustomParamsController &AController, QString ANamePrefix)
      : FController(AController), FNamePrefix(std::move(ANamePrefix))
  {
  }
  virtual ~TzefCustomControlItems() = default;
  QString NamePrefix() const { return FNamePrefix; }
  int Count() const { return int(FItems.size()); }
  TzefCustomControlItem &Item(int AIndex) const { return *FItems.at(AIndex); }
  TzefCustomControlItem *FindByName(const QString &AName) const;
  TzefCustomControlItem *FindByRow(const QTreeWidgetItem *ARow) const;
  // The prefix with one more than the largest number after it among the names.
  QString GetNextUniqueName() const;
  TzefVGridCustomParamsController &Controller() const { return FController; }
  void Clear() { FItems.clear(); }

protected:
  TzefCustomControlItem &AddItem(std::unique_ptr<TzefCustomControlItem> AItem);

private:
  TzefVGridCustomParamsController &FController;
  QString FNamePrefix;
  std::vector<std::unique_ptr<TzefCustomControlItem>> FItems;
};

class TzefCategoryItems : public TzefCustomControlItems
{
public:
  using TzefCustomControlItems::TzefCustomControlItems;
  TzefCategoryItem &Add();
  TzefCategoryItem &Items(int AIndex) const { return static_cast<TzefCategoryItem &>(Item(AIndex)); }
  TzefCategoryItem *CategoryByName(const QString &AName) const { return static_cast<TzefCategoryItem *>(FindByName(AName)); }
  TzefCategoryItem *CategoryByRow(const QTreeWidgetItem *ARow) const { return static_cast<TzefCategoryItem *>(FindByRow(ARow)); }
};

class TzefEditorItems : public TzefCustomControlItems
{
public:
  using TzefCustomControlItems::TzefCustomControlItems;
  TzefEditorItem &Add();
  TzefEditorItem &Items(int AIndex) const { return static_cast<TzefEditorItem &>(Item(AIndex)); }
  TzefEditorItem *EditorByName(const QString &AName) const { return static_cast<TzefEditorItem *>(FindByName(AName)); }
  TzefEditorItem *EditorByRow(const QTreeWidgetItem *ARow) const { return static_cast<TzefEditorItem *>(FindByRow(ARow)); }
};

struct TzefRequiredStyle
{
  bool Bold = true;
  QColor TextColor = QColor(192, 0, 0);
};

class TzefVGridCustomParamsController
{
public:
  TzefVGridCustomParamsController();
  virtual ~TzefVGridCustomParamsController();

  TzefCategoryItems &Categories() { return *FCategories; }
  TzefEditorItems &Editors() { return *FEditors; }
  TzefVerticalGrid *VerticalGrid() const { return FVerticalGrid; }
  // Detaches from the previous grid (giving back its own editing handler) and attaches.
  void SetVerticalGrid(TzefVerticalGrid *AGrid);
  std::optional<TzefRequiredStyle> RequiredStyle;

  std::function<void(TzefEditorItem &AItem, bool &AAllow)> OnEditing;
  std::function<void(TzefCategoryItem &AItem, bool &AAllow)> OnExpandCategory;

  virtual void Prepare();
  virtual void UnPrepare();
  void GetCategoryNames(QStringList &AList) const;
  void CheckRequiredItem() const;

  TzefCustomEditorItem *CustomEditorByName(const QString &AName) const;
  TzefCategoryItem *CategoryByName(const QString &AName) const { return FCategories->CategoryByName(AName); }
  TzefEditorItem *EditorByName(const QString &AName) const { return FEditors->EditorByName(AName); }
  TzefCustomEditorItem *CustomEditorByRow(const QTreeWidgetItem *ARow) const;
  TzefCategoryItem *CategoryByRow(const QTreeWidgetItem *ARow) const { return FCategories->CategoryByRow(ARow); }
  TzefEditorItem *EditorByRow(const QTreeWidgetItem *ARow) const { return FEditors->EditorByRow(ARow); }

  // The item classes the two collections make (a descendant's own kinds).
  virtual std::unique_ptr<TzefCategoryItem> NewCategoryItem(TzefCustomControlItems &ACollection);
  virtual std::unique_ptr<TzefEditorItem> NewEditorItem(TzefCustomControlItems &ACollection);

protected:
  virtual void PrepareAll();
  virtual void UnPrepareAll();

private:
  void RequireGrid() const;
  std::unique_ptr<TzefCategoryItems> FCategories;
  std::unique_ptr<TzefEditorItems> FEditors;
  TzefVerticalGrid *FVerticalGrid = nullptr;
  std::function<void(QTreeWidgetItem *, bool &)> FOldVGridEditing;
};

} // namespace zef
