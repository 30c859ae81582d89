#pragma once

// The report list: a combo of the reports the user may choose (the catalogue's public
// reports, then the custom catalogue's), sorted by display text; choosing one has the
// manager remember the current values and load the chosen report.

#include <QComboBox>
#include <QPointer>
#include <QStringList>

namespace zef::report {

class TzefReportManager;

class TzefPublicReports : public QComboBox
{
  Q_OBJECT

public:
  explicit TzefPublicReports(QWidget *AParent = nullptr);

  TzefReportManager *ReportManager() const { return FReportManager; }
  void SetReportManager(TzefReportManager *AManager);
  QString ReportConfigFile() const { return FReportConfigFile; }
  void SetReportConfigFile(const QString &AFileName);  // reloads the list
  QString CustomReportConfigFile;
  QStringList VisibledReports;
  bool UseVisibledReports = false;
  bool SetDefaultReport = true;
  int DropDownRows() const { return maxVisibleItems(); }
  void SetDropDownRows(int ARows) { setMaxVisibleItems(ARows); }

  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int AIndex);  // loads that report into the manager
  QString ReportNameAt(int AIndex) const;

  void RefreshReports();
  void RefreshCurrent();
  void SelectReport(const QString &AReportName);

private:
  void LoadSelected();
  QPointer<TzefReportManager> FReportManager;
  QString FReportConfigFile;
  bool FLoading = false;
};

}  // namespace zef::report
