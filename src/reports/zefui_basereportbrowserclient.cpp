/*
 * Reads the public reports of up to two catalogue files into a list, shows them as a tree grouped
 * by path and passes the focused report to the report manager. Report nodes hold just an index
 * into FReports, so a reload of that list ends in BuildTree. Both a focus change and the end of
 * BuildTree lead to FocusChanged, which raises OnSelectReport and then refills the manager.
 * Setting the manager or the visible-report filter triggers nothing by itself: assign them before
 * the tree and the file names, or load again afterwards.
 */
#include "zefui_basereportbrowserclient.h"

#include "ermexception.h"
#include "reportcatalogue.h"
#include "zefreportmanager.h"

#include <QCollator>
#include <QFileInfo>
#include <QTreeWidget>

namespace zef::report {

namespace {

// Set on report nodes alone; a group node has no value here, which is how ReportOf tells the two
// apart.
constexpr int ReportIndexRole = Qt::UserRole + 1;

// Sorting compares the node texts without regard to case, in the user's locale.
class TReportTreeItem : public QTreeWidgetItem
{
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem &AOther) const override
  {
    static const QCollator collator = [] {
      QCollator c;
      c.setCaseSensitivity(Qt::CaseInsensitive);
      return c;
    }();
    return collator.compare(text(0), AOther.text(0)) < 0;
  }
};

} // namespace

ZEF_RTTI_DEFINE_CLASS(TzefuiReportBrowserClientProperties, "zef.ui.basereportbrowserclient")
{
  constexpr auto p = ::zef::TMemberVisibility::mvPublished;
  b.Field("UseVisibledReports", &Self::UseVisibledReports, p);
}

void TzefuiReportBrowserClientProperties::SetPublicReportTree(QTreeWidget *ATree)
{
  if (FTree)
    QObject::disconnect(FFocusConnection);
  FTree = ATree;
  if (FTree)
    FFocusConnection = QObject::connect(FTree, &QTreeWidget::currentItemChanged, this,
                                        [this](QTreeWidgetItem *ACurrent, QTreeWidgetItem *) { FocusChanged(ACurrent); });
  BuildTree();
}

void TzefuiReportBrowserClientProperties::SetReportConfigFile(const QString &AFileName)
{
  // An unchanged name reads nothing, so a file edited on disk needs a direct LoadReports().
  if (AFileName == FConfigFile)
    return;
  FConfigFile = AFileName;
  LoadReports();
}

void TzefuiReportBrowserClientProperties::SetCustomReportConfigFile(const QString &AFileName)
{
  if (AFileName == FCustomConfigFile)
    return;
  FCustomConfigFile = AFileName;
  LoadReports();
}

void TzefuiReportBrowserClientProperties::LoadReports()
{
  if (FConfigFile.isEmpty() && FCustomConfigFile.isEmpty())
    return;
  FReports.clear();
  // The tree is rebuilt even when a file fails, so that it shows what was read.
  struct TRebuild
  {
    TzefuiReportBrowserClientProperties *Self;
    ~TRebuild() { Self->BuildTree(); }
  } rebuild{this};
  ReadFile(FConfigFile);
  ReadFile(FCustomConfigFile);
}

void TzefuiReportBrowserClientProperties::ReadFile(const QString &AFileName)
{
  // A missing file counts as having no reports, while one that fails to load throws before any of
  // its reports is added.
  if (AFileName.isEmpty() || !QFileInfo::exists(AFileName))
    return;
  TReportCatalogue catalogue;
  catalogue.LoadFromFile(AFileName);
  for (const TCatalogueReport &r : catalogue.Reports()) {
    if (!r.IsPublic() || (UseVisibledReports && !VisibledReports.contains(r.Name)))
      continue;
    // The second file's reports are appended, not merged: a name found in both is listed twice.
    FReports.push_back({r.Name, r.Title, r.Path.value_or(QString()), r.Comment});
  }
}

void TzefuiReportBrowserClientProperties::Decorate(QTreeWidgetItem *AItem, const TNodeApperance &AApperance)
{
  QFont font = AItem->font(0);
  font.setBold(AApperance.Bold);
  AItem->setFont(0, font);
  if (AApperance.ImageIndex >= 0 && NodeImage)
    AItem->setIcon(0, NodeImage(AApperance.ImageIndex));
}

void TzefuiReportBrowserClientProperties::BuildTree()
{
  // These point to items owned by the tree, so they are dropped before clear() deletes the items,
  // and also when the tree is gone.
  FGroups.clear();
  FFirstReportNode = nullptr;
  if (!FTree)
    return;
  // Unblocked, clear() and setCurrentItem() could run FocusChanged in the middle of the build, and
  // again at its end.
  const QSignalBlocker block(FTree);
  FTree->clear();
  FTree->setHeaderHidden(true);
  for (size_t i = 0; i < FReports.size(); ++i) {
    const TPublicReportData &r = FReports[i];
    // Paths "Sales", "" and "Sales" give a group "Sales" with reports 0 and 2 and a group "-" with
    // report 1.
    QTreeWidgetItem *group = FGroups.value(r.Path);
    if (!group) {
      group = new TReportTreeItem(FTree);
      group->setText(0, r.Path.isEmpty() ? QStringLiteral("-") : r.Path);
      Decorate(group, PathApperance);
      FGroups.insert(r.Path, group);
    }
    auto *node = new TReportTreeItem(group);
    node->setText(0, r.Caption);
    node->setData(0, ReportIndexRole, int(i));
    Decorate(node, ReportApperance);
    if (!FFirstReportNode)
      FFirstReportNode = node;
  }
  if (FFirstReportNode) {
    FTree->setCurrentItem(FFirstReportNode);
    FFirstReportNode->setSelected(true);
  }
  // The focus moved while the signals were blocked: the grid follows now.
  FocusChanged(FTree->currentItem());
}

// The result points into FReports and is valid until the next load.
const TPublicReportData *TzefuiReportBrowserClientProperties::ReportOf(const QTreeWidgetItem *AItem) const
{
  if (!AItem)
    return nullptr;
  const QVariant v = AItem->data(0, ReportIndexRole);
  if (!v.isValid())
    return nullptr;
  const int i = v.toInt();
  return i >= 0 && size_t(i) < FReports.size() ? &FReports[size_t(i)] : nullptr;
}

void TzefuiReportBrowserClientProperties::FocusChanged(QTreeWidgetItem *ACurrent)
{
  const TPublicReportData *report = ReportOf(ACurrent);
  if (!report || ACurrent->isDisabled() || !FManager)
    return;
  const TPublicReportData copy = *report; // the handler may reload the list
  if (OnSelectReport)
    OnSelectReport(this, copy);
  // The manager can hold several reports, so the previous one is removed first.
  FManager->ClearReports();
  FManager->AddReport(copy.ReportName, 1);
}

Tzefui_frm_BASEREPORTBROWSERCLIENT::Tzefui_frm_BASEREPORTBROWSERCLIENT(QWidget *AOwner)
    : Tzefui_frm_BASECLIENT(AOwner, std::make_unique<TzefuiReportBrowserClientProperties>(this))
{
}

} // namespace zef::report
