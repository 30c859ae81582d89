/*
 * Fills a combo box with the public reports of the main and custom catalogues and keeps a report
 * manager in step with the chosen entry. Each selection made through SetItemIndex ends in
 * LoadSelected, which clears the manager and adds the chosen report. The manager has to be set
 * before the list can be filled, because RefreshReports stops early without one.
 */
#include "zefpublicreports.h"

#include "reportcatalogue.h"
#include "zefreportmanager.h"

#include "zef/ui/zefreportdrag.h"

#include <QCollator>
#include <QFileInfo>

#include <algorithm>

namespace zef::report {

namespace {
// Holds the report name apart from the display text, as two entries may show the same title.
constexpr int NameRole = Qt::UserRole + 1;
}

TzefPublicReports::TzefPublicReports(QWidget *AParent) : QComboBox(AParent)
{
  setEditable(false);  // a fixed list, no free text
  setPlaceholderText(QStringLiteral("<Válasszon jelentést>"));
  // QComboBox sends activated for choices by the user, not for setCurrentIndex, so selections made
  // by code don't save parameters. The save has to come first, because SetItemIndex clears the
  // manager's reports.
  connect(this, &QComboBox::activated, this, [this](int AIndex) {
    // The user picked another entry: remember the values of the one left.
    if (FReportManager)
      FReportManager->SaveParams();
    SetItemIndex(AIndex);
  });
  // The chosen entry can be dragged onto the dashboard; a click without a drag opens the
  // list as before.
  auto *drag = new zef::TzefReportDragSource(this, [this](const QPoint &) -> std::optional<zef::TzefReportDragItem> {
    if (currentIndex() < 0)
      return std::nullopt;
    return zef::TzefReportDragItem{currentText(), ReportNameAt(currentIndex())};
  });
  drag->OnClick = [this] { showPopup(); };
}

void TzefPublicReports::SetReportManager(TzefReportManager *AManager)
{
  FReportManager = AManager;
  // Loads the entry already chosen, if there is one, but does not build the list; that takes
  // SetReportConfigFile or RefreshReports.
  LoadSelected();
}

void TzefPublicReports::SetReportConfigFile(const QString &AFileName)
{
  FReportConfigFile = AFileName;
  RefreshReports();
}

QString TzefPublicReports::ReportNameAt(int AIndex) const { return itemData(AIndex, NameRole).toString(); }

void TzefPublicReports::SetItemIndex(int AIndex)
{
  setCurrentIndex(AIndex);
  LoadSelected();
}

void TzefPublicReports::RefreshReports()
{
  clear();
  if (!FReportManager)
    return;
  FReportManager->ClearReports();
  TReportCatalogue::CheckMainFile(FReportConfigFile);
  std::vector<std::pair<QString, QString>> entries;  // display text, report name
  const auto add = [&](const TReportCatalogue &ACatalogue, bool AWithPath) {
    for (const TCatalogueReport &r : ACatalogue.Reports()) {
      // The list of visible names counts only while UseVisibledReports is set; an empty list then
      // hides every report.
      if (!r.IsPublic() || (UseVisibledReports && !VisibledReports.contains(r.Name)))
        continue;
      QString text = r.Title;
      if (AWithPath && r.Path)
        text += QStringLiteral(" (") + *r.Path + QLatin1Char(')');
      entries.emplace_back(text, r.Name);
    }
  };
  TReportCatalogue main;
  main.LoadFromFile(FReportConfigFile);
  add(main, true);
  if (!CustomReportConfigFile.isEmpty() && QFileInfo::exists(CustomReportConfigFile)) {
    TReportCatalogue custom;
    custom.LoadFromFile(CustomReportConfigFile);
    add(custom, false);
  }
  QCollator collator(QLocale(QLocale::Hungarian, QLocale::Hungary));
  // Titles are ordered by Hungarian rules rather than by character code. The sort is stable, so
  // equal texts keep their order, main catalogue before custom.
  std::stable_sort(entries.begin(), entries.end(), [&](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
  for (const auto &[text, name] : entries) {
    addItem(text);
    setItemData(count() - 1, name, NameRole);
  }
  // Starts with no choice, so the placeholder shows unless SetDefaultReport picks the first entry
  // of the sorted list.
  setCurrentIndex(-1);
  if (SetDefaultReport && count() > 0)
    SetItemIndex(0);
}

void TzefPublicReports::RefreshCurrent() { LoadSelected(); }

void TzefPublicReports::SelectReport(const QString &AReportName)
{
  // Takes the first entry with this name; a name that is not listed leaves the selection and the
  // manager as they are.
  for (int i = 0; i < count(); ++i)
    if (ReportNameAt(i) == AReportName) {
      SetItemIndex(i);
      return;
    }
}

void TzefPublicReports::LoadSelected()
{
  if (!FReportManager || currentIndex() < 0 || FLoading)
    return;
  FLoading = true;
  // A manager that already has a main catalogue keeps its own two paths; both are set together
  // only when the main one is empty.
  if (FReportManager->ReportConfigFile.isEmpty()) {
    FReportManager->ReportConfigFile = FReportConfigFile;
    FReportManager->CustomReportConfigFile = CustomReportConfigFile;
  }
  try {
    FReportManager->ClearReports();
    FReportManager->AddReport(ReportNameAt(currentIndex()));
  } catch (...) {
    // The flag turns away calls that arrive during a load. It must be cleared on an exception too,
    // or no later selection would load.
    FLoading = false;
    throw;
  }
  FLoading = false;
}

}  // namespace zef::report
