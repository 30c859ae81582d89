#pragma once

// The main window's document manager: docked in its own side-bar group on first need and
// bound to the record of the active module's first data segment.

#include "docmanagerwindow.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace zef {
class TzefNavBarMenuControl;
class TzefNavBarGroup;
class TzefDataSource;
class TzefuiDataSegment;
class TzefuiDocManagerInfo;
} // namespace zef

class TDocManagerBinding : public QObject
{
  Q_OBJECT
public:
  using TFactory = std::function<std::unique_ptr<IDocManagerWindow>()>;
  // How the document subsystem makes its manager window; empty: no manager is made.
  static TFactory &Factory();

  static constexpr const char *GroupCaption = "Dokumentum menedzser";
  static constexpr const char *GroupName = "dmc_NAVBARGROUP";
  static const QString &NotAvailableText();   // "Nem elérhető"
  static const QString &NoRootFolderText();   // "Nincs a könyvtár beállítva"

  explicit TDocManagerBinding(zef::TzefNavBarMenuControl *ASideBar, QObject *AParent = nullptr);
  ~TDocManagerBinding() override;

  // The host's document event: the active module's binding and data source (both may be
  // null). AInfoOwner, when given, guards AInfo: a sort change is written back only while
  // it lives.
  void Bind(zef::TzefuiDocManagerInfo *AInfo, zef::TzefDataSource *ADataSource, QObject *AInfoOwner = nullptr);
  // The same for a data segment (its document settings and data source); null unbinds.
  void BindSegment(zef::TzefuiDataSegment *ASegment);

  // The binding of the active module; null while there is none.
  zef::TzefuiDocManagerInfo *CurrentDocInfo() const;
  IDocManagerWindow *Manager() const { return FManager.get(); }
  zef::TzefNavBarGroup *Group() const { return FGroup; }
  // The group's own text, shown while the manager is hidden.
  QLabel *GroupLabel() const { return FLabel; }
  bool ManagerShown() const;

  // While the program ends, a binding only clears the current binding.
  void SetClosing(bool AValue) { FClosing = AValue; }
  // The manager is enabled exactly while its group is the active one.
  void ActiveGroupChanged(zef::TzefNavBarGroup *AActive);
  // The group's colours from the skin, or the system's without one; after every skin change.
  void ApplyColors();

  // Where the installation's documents live (TGlobalConfig::DocManagerRootPath by default)
  // and the logged-in user (TAppconfig::CurrentUserID by default).
  std::function<QString()> RootPath;
  std::function<int()> UserID;

  // "Class(name).source", with the first link the manager lacks on a new line.
  static QString DescribeDataSource(const zef::TzefDataSource *ADataSource, const IDocManagerWindow *AManager);

private:
  void CreateManager();
  void UpdateGroupText();
  void SortChanged(int ADocSort, int ADocSortDirection);

  QPointer<zef::TzefNavBarMenuControl> FSideBar;
  std::unique_ptr<IDocManagerWindow> FManager;
  QPointer<zef::TzefNavBarGroup> FGroup;
  QPointer<QLabel> FLabel;
  zef::TzefuiDocManagerInfo *FCurrentDocInfo = nullptr;
  QPointer<QObject> FInfoOwner;
  bool FGuarded = false;
  bool FClosing = false;
};
