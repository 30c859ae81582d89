#pragma once

// "Program paraméterek": the program's settings on pages chosen in a tree. Pages come
// from a process-wide registry that each unit (the shell's own, and later subsystems'
// module installs) fills with RegisterPage; the pages edit only the working copies.

#include "optionsworkcopies.h"

#include "common/frm_ebasebuttondialog.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class Tframe_OPTIONSBASE;

// Makes a new page of one class; empty for a node that only groups others.
using TOptionFrameClass = std::function<std::unique_ptr<Tframe_OPTIONSBASE>()>;

struct TPage
{
  int ID = 0;
  int ParentID = 0;
  QString Caption;
  TOptionFrameClass PageClass;
};

class Tfrm_OPTIONS : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_OPTIONS(QWidget *AOwner = nullptr);
  ~Tfrm_OPTIONS() override;

  // Appends a page to the registry; an ID registered already is ignored.
  static void RegisterPage(int AID, int AParentID, const QString &ACaption, TOptionFrameClass APageClass = {});
  template <class T>
  static void RegisterPageClass(int AID, int AParentID, const QString &ACaption)
  {
    RegisterPage(AID, AParentID, ACaption, [] { return std::unique_ptr<Tframe_OPTIONSBASE>(new T()); });
  }
  // Takes a page out again (a subsystem that is uninstalled).
  static void UnregisterPage(int AID);
  static const std::vector<TPage> &Pages();

  // Selects the node of the page; no node is selected when the ID is not in the tree.
  void SelectPage(int AID);
  Tframe_OPTIONSBASE *CurrentPage() const { return FPage; }
  QTreeWidgetItem *NodeOf(int AID) const;

  QSplitter *spl_OPTIONS;
  QTreeWidget *tv_OPTIONS;
  QTabWidget *pc_OPTIONS;
  QWidget *ts_DEFAULT;
  QScrollArea *sb_PAGE;
  QLabel *lb_NOPAGE;

  // The shown page saves and goes, then the dialog ends with OK; a page that refuses
  // keeps the dialog open.
  void oe_OK();

private:
  void BuildTree();
  QTreeWidgetItem *NodeFor(const TPage &APage, std::vector<QTreeWidgetItem *> &ANodes);
  void NodeChanged(QTreeWidgetItem *ACurrent, QTreeWidgetItem *APrevious);
  void ShowNode(QTreeWidgetItem *ANode);
  // False when the shown page refused to save (the error is reported).
  bool SaveAndFreePage();
  void FreePage();

  Tframe_OPTIONSBASE *FPage = nullptr;
  bool FReselecting = false;
};

// The dialog over the live objects: snapshot, modal dialog, on OK the copies assigned
// back. True when it ended with OK; saving the live objects is the caller's step.
bool ShowOptionsDialog(int APageID, bool AHideTree,
                       const TOptionsLiveObjects &ALive = TOptionsLiveObjects::ProcessWide());
