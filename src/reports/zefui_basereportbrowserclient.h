#pragma once

// The report browser's base window: a tree of the catalogue's public reports grouped by
// their Path, bound to a report manager grid that shows the focused report's parameters.
// The properties object reads the catalogue files and builds the tree.

#include "zef/ui/zefui_frm_base.h"
#include "zef/ui/zefuiproperties.h"
#include "zefreportmanager.h"

#include <QHash>
#include <QPointer>
#include <QTreeWidget>
#include <QStringList>
#include <functional>
#include <vector>


namespace zef::report {


struct TNodeApperance
{
  bool Bold = false;
  int ImageIndex = -1; // negative: no image
};

// One offered report.
struct TPublicReportData
{
  QString ReportName, Caption, Path, Comment;
};

class TzefuiReportBrowserClientProperties : public TzefuiClientProperties
{
  Q_OBJECT
  ZEF_RTTI_CLASS(TzefuiReportBrowserClientProperties, TzefuiClientProperties)
public:
  using TzefuiClientProperties::TzefuiClientProperties;

  TNodeApperance PathApperance;
  TNodeApperance ReportApperance;
  QStringList VisibledReports;
  bool UseVisibledReports = false;
  // Raised when a report node gets the focus, before the grid gets the report.
  std::function<void(QObject *ASender, const TPublicReportData &AReport)> OnSelectReport;
  // The images of the nodes by index; none: no images.
  std::function<QIcon(int AIndex)> NodeImage;

  QTreeWidget *PublicReportTree() const { return FTree; }
  void SetPublicReportTree(QTreeWidget *ATree); // rebuilds the tree
  TzefReportManager *ReportManager() const { return FManager; }
  void SetReportManager(TzefReportManager *AManager) { FManager = AManager; }
  QString ReportConfigFile() const { return FConfigFile; }
  void SetReportConfigFile(const QString &AFileName); // a new value reloads and rebuilds
  QString CustomReportConfigFile() const { return FCustomConfigFile; }
  void SetCustomReportConfigFile(const QString &AFileName);

  const std::vector<TPublicReportData> &Reports() const { return FReports; }
  // The report of a node; null for a group node.
  const TPublicReportData *ReportOf(const QTreeWidgetItem *AItem) const;
  QTreeWidgetItem *FirstReportNode() const { return FFirstReportNode; }

  // Reads the public reports of both files again (ERMException when a file that exists
  // does not load; the reports read before it stay listed) and rebuilds the tree.
  void LoadReports();
  void BuildTree();

private:
  void ReadFile(const QString &AFileName);
  void FocusChanged(QTreeWidgetItem *ACurrent);
  void Decorate(QTreeWidgetItem *AItem, const TNodeApperance &AApperance);

  QPointer<QTreeWidget> FTree;
  QPointer<TzefReportManager> FManager;
  QString FConfigFile, FCustomConfigFile;
  std::vector<TPublicReportData> FReports;
  QHash<QString, QTreeWidgetItem *> FGroups;
  QTreeWidgetItem *FFirstReportNode = nullptr;
  QMetaObject::Connection FFocusConnection;
};

class Tzefui_frm_BASEREPORTBROWSERCLIENT : public Tzefui_frm_BASECLIENT
{
  Q_OBJECT
public:
  explicit Tzefui_frm_BASEREPORTBROWSERCLIENT(QWidget *AOwner = nullptr);

  TzefuiReportBrowserClientProperties *ZEFProperties() const
  {
    return ZEFPropertiesAs<TzefuiReportBrowserClientProperties>();
  }
};

} // namespace zef::report
