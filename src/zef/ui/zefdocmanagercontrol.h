#pragma once

// The document store's control: the bound record's folders and documents as a tree, a
// button bar and a context menu with the document actions, and below them the selected
// entry's data and its version history. Whatever needs the user's input (names,
// comments, confirmations, file choices) is asked through events.

#include "zefdocmanager.h"

#include <QAction>
#include <QTreeWidget>
#include <QWidget>
#include <functional>

class QTabWidget;
class QTableWidget;
class QSplitter;
class QToolBar;
class QMenu;

namespace zef {

enum class TDocSort { dsNone, dsName, dsFileName, dsOriginalFileName, dsCreationDate, dsCreator };
enum class TDocSortDirection { sdAscending, sdDescending };

class TzefDocManagerControl;

// The tree: drags move entries between folders.
class TzefDockTree : public QTreeWidget
{
  Q_OBJECT
public:
  explicit TzefDockTree(TzefDocManagerControl *AOwner);

protected:
  void dragMoveEvent(QDragMoveEvent *AEvent) override;
  void dropEvent(QDropEvent *AEvent) override;

private:
  // The folder a drop at APos goes into: null for the top level; false when not allowed.
  bool DropTarget(const QPoint &APos, TzefDocumentData *&AFolder) const;
  TzefDocManagerControl *FOwner;
};

class TzefDocManagerControl : public QWidget
{
  Q_OBJECT
public:
  explicit TzefDocManagerControl(QWidget *AParent = nullptr);
  ~TzefDocManagerControl() override;

  TzefDocManager *DocManager() const { return FDocManager; }
  TzefDockTree *DocTree() const { return FTree; }
  QTableWidget *DocInfo() const { return FInfo; }
  QTreeWidget *HistoryList() const { return FHistory; }
  QTabWidget *PageControl() const { return FPages; }
  QWidget *BottomPanel() const { return FBottom; }
  QToolBar *ButtonBar() const { return FButtons; }
  QMenu *ContextMenu() const { return FMenu; }

  QAction *Action_NewItem, *Action_NewFolder, *Action_Edit, *Action_Delete, *Action_View, *Action_Save,
    *Action_Print, *Action_CheckOut, *Action_CheckIn, *Action_SimpleCheckIn;
  QAction *Action_Sort_Name, *Action_Sort_FileName, *Action_Sort_OriginalFileName, *Action_Sort_CreationDate,
    *Action_Sort_Creator, *Action_Sort_Asc, *Action_Sort_Desc;

  TDocSort DocSort() const { return FDocSort; }
  void SetDocSort(TDocSort AValue);
  TDocSortDirection DocSortDirection() const { return FDocSortDirection; }
  void SetDocSortDirection(TDocSortDirection AValue);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool AValue);
  bool UseNativeIcons() const { return FUseNativeIcons; }
  void SetUseNativeIcons(bool AValue);

  // ---- events
  std::function<void(QString &AFolderName, bool &ADone)> OnGetFolderData;
  std::function<void(bool ANew, QString &AName, QString &AFileName, QString &AComment, QString &AVersion, bool &ADone)>
    OnGetItemData;
  std::function<void(const QString &Aname, bool AIsDirectory, bool &ADone)> OnAllowDelete;
  std::function<void(const QString &AFileName, bool &ADone)> OnOpenFile;
  std::function<void()> OnChangeSortParams;
  // The file choices and the plain message box; the standard dialogs when not set.
  std::function<bool(QString &AFileName)> OnAskSaveFile;
  std::function<bool(QString &AFileName)> OnAskOpenFile;
  std::function<void(const QString &AText)> OnShowMessage;

  // ---- operations
  void EditFolderOrItem(bool AIsFolder, bool ANew);
  void CheckOutFocused();
  void CheckInFocused();
  void CancelCheckOutFocused();
  void SaveFocused();
  void DeleteFocused();
  void ViewFocused();
  void PrintFocused();

  TzefDocumentData *FocusedData() const;
  void FocusData(TzefDocumentData *AData);
  // Whether AEntry may go into AFolder (null: the top level), and the move itself.
  bool CanMove(TzefDocumentData *AEntry, TzefDocumentData *AFolder) const;
  bool MoveEntry(TzefDocumentData *AEntry, TzefDocumentData *AFolder);

  void BeginSortUpdate() { ++FSortUpdate; }
  void EndSortUpdate();
  bool IsSortUpdating() const { return FSortUpdate > 0; }
  void SortTree();
  // Negative when A comes before B.
  int CompareNodes(const TzefDocumentData *A, const TzefDocumentData *B) const;

  void UpdateActions();
  void RebuildTree();
  void ShowData(TzefDocumentData *AData);
  void LoadHistory();

  static constexpr int DataRole = Qt::UserRole + 1;

private:
  QAction *MakeAction(const char *AName, const QString &ACaption, const QString &AIcon);
  QTreeWidgetItem *AddItem(QTreeWidgetItem *AParent, TzefDocumentData *AData);
  QTreeWidgetItem *ItemOf(const TzefDocumentData *AData) const;
  void UpdateItem(QTreeWidgetItem *AItem);
  QIcon IconFor(const TzefDocumentData *AData) const;
  void SortChildren(QTreeWidgetItem *AParent);
  void ShowError(const QString &AText);
  bool AskSaveFile(QString &AFileName);
  bool AskOpenFile(QString &AFileName);
  void OfferOpen(const QString &AFileName);
  // Runs AWork; on a failure the entry is read again and the error raised again; the
  // data grid shows the entry in every case.
  void Guarded(TzefDocumentData *AData, const std::function<void()> &AWork);
  TzefDocumentData *FolderForNew() const;

  TzefDocManager *FDocManager;
  TzefDockTree *FTree;
  QSplitter *FSplitter;
  QWidget *FBottom;
  QToolBar *FButtons;
  QTabWidget *FPages;
  QTableWidget *FInfo;
  QTreeWidget *FHistory;
  QMenu *FMenu;
  TDocSort FDocSort = TDocSort::dsName;
  TDocSortDirection FDocSortDirection = TDocSortDirection::sdAscending;
  bool FReadOnly = false;
  bool FUseNativeIcons = false;
  int FSortUpdate = 0;
};

} // namespace zef
