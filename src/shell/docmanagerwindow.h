#pragma once

// What the main window's document binding needs of the document manager window: the
// document subsystem implements it and registers its factory (TDocManagerBinding::Factory).

#include <QString>
#include <functional>

class QWidget;

namespace zef {
class TzefDataSource;
}

class IDocManagerWindow
{
public:
  virtual ~IDocManagerWindow() = default;

  // The window as it is docked into its side-bar group.
  virtual QWidget *Widget() = 0;
  virtual void SetUserID(int AUserID) = 0;
  // Creates the document tables when they are missing.
  virtual void PrepareDocManager() = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void Clear() = 0;
  virtual void SetDataSource(zef::TzefDataSource *ADataSource) = 0;
  virtual void SetKeyFields(const QString &AKeyFieldNames) = 0;
  virtual void SetTableName(const QString &ATableName) = 0;
  // Both in one sort update of the control.
  virtual void SetSort(int ADocSort, int ADocSortDirection) = 0;

  // The links a binding needs, for the diagnostic text of a failed binding: the control
  // (dm_CLIENT), its store (DocManager) and the store's data source.
  virtual bool HasClient() const = 0;
  virtual bool HasStore() const = 0;
  virtual bool HasStoreDataSource() const = 0;

  // Set by the binding: told of every sort change the user makes in the manager.
  std::function<void(int ADocSort, int ADocSortDirection)> OnSortChanged;
};
