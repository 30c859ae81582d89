#pragma once
// "Termékek": the product list over Tdm_TERMEK with the firm's group tree beside the grid.
// Groups are made, renamed, moved (dragged in the tree) and deleted from the tree's menu;
// products are dragged from the grid onto a group to move them there.
#include "common/frm_basedbclientsimple.h"

#include "zef/common/variant.h"
#include "zef/ui/zefbarcodereader.h"

class QAction;
class QCheckBox;
class QSplitter;
class TTermekCsoportTree;
class Tdm_TERMEK;

class Tfrm_TERMEKEK : public Tfrm_EBASEDBCLIENTSIMPLE, public zef::IzefuiBarCodeModule
{
  Q_OBJECT
public:
  explicit Tfrm_TERMEKEK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  TTermekCsoportTree *tl_TERMCSOP = nullptr;
  QSplitter *spl_MAIN = nullptr;
  QCheckBox *cb_TOROLT = nullptr;
  QAction *a_TCS_INSERT_SIMPLE, *a_TCS_INSERT_CHILD, *a_TCS_INSERT, *a_TCS_EDIT, *a_TCS_DELETE, *a_T_InsertCopy,
      *a_T_Group_Delete, *a_TERMEKBIZONYLATOK, *a_TERMEKMEGFELELTETES;
  void Loaded() override;
  Tdm_TERMEK *DataModule() const;

  // As if the window's barcode reader had read ABarcode: the product with that barcode
  // becomes the only selected row (a picker returns it); none leaves no row selected.
  void SelectTermekByBarcode(const QString &ABarcode);
  // A code the main window's reader received while this list is its active module.
  void BarCodeReceived(const QString &ABarCode) override { SelectTermekByBarcode(ABarCode); }
  // The window's own reader ("!" before and after the code), listening while it is a picker.
  zef::TzefWedgeBarCodeReader *bc_VONALKOD = nullptr;
  // The tree again from the groups' rows, keeping the focused group.
  void ReloadTree();
  // A new group: its name is asked by the group dialog (tests answer it).
  static std::function<bool(QString &AName)> AskGroupName;

protected:
  void showEvent(QShowEvent *AEvent) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void GroupFocused();
  void InsertGroup(const zef::Variant &AParent);
  void EditGroup();
  void DeleteGroup();
  void InsertCopy();
  void BulkDelete();
  void ToggleDeleted(bool AOn);
  void UpdateCaption();
  void ValidateOwnActions(QAction *AAction, bool &AEnabled);
  QPoint FDragStart;
};
