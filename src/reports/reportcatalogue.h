#pragma once

// The report catalogue: one XML file (root "Reports", one "Report" element per report) that
// names each report's template, title and visibility, the properties set on the report
// object and on the parameter grid, the data sets and data sources its editors use, and
// one row per parameter. reports/README.md describes the format. Reading is plain: the
// catalogue's values are taken as text, the manager gives them meaning.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zef::report {

struct TCatalogueProperty
{
  QString Name;   // a property path
  QString Value;  // the element's text
};

struct TCatalogueDataSet
{
  QString Name;
  QString SQL;
};

struct TCatalogueDataSource
{
  QString Name;
  QString Dataset;  // a data set of the same report (compared without regard to case)
};

struct TCatalogueMethod
{
  QString Name;    // the event's path on the row
  QString Method;  // the handler's name on the manager's CustomMethods
};

struct TCatalogueEditor
{
  QString ClassName;
  std::vector<TCatalogueProperty> Properties;
  QString SelectFirstData;                 // boolean text
  std::optional<QString> ClearParameters;  // comma-separated row names
  std::vector<TCatalogueMethod> Methods;
};

struct TCatalogueParameter
{
  QString Name;
  QString Required;       // boolean text
  QString InFilterText;   // "False" ... "IfNotFirst"
  QString TextParamName;
  QString Visible;        // boolean text
  std::optional<QString> Group, Displaylabel, Comment, Datatype;
  std::optional<TCatalogueEditor> Editor;
  QString DefaultValue;
};

struct TCatalogueReport
{
  QString Name, Title, File;
  QString Public;  // only exactly "True" lists the report
  QString ExcelEnabled, PartnerSelect;
  std::optional<QString> Path;
  QString Comment;
  std::vector<TCatalogueProperty> ReportProperties;
  std::vector<TCatalogueProperty> ManagerProperties;
  std::vector<TCatalogueDataSet> DataSets;
  std::vector<TCatalogueDataSource> DataSources;
  std::vector<TCatalogueParameter> Parameters;

  bool IsPublic() const { return Public == QLatin1String("True"); }
  bool IsExcelEnabled() const { return ExcelEnabled.toUpper() == QLatin1String("TRUE"); }
  bool IsPartnerSelect() const { return PartnerSelect.toUpper() == QLatin1String("TRUE"); }
};

class TReportCatalogue
{
public:
  // Reads one catalogue file: ERMException "Nem található ..." when it is missing and
  // "A konfigurációs állomány ... nem tölthető be!" when it is not a catalogue.
  void LoadFromFile(const QString &AFileName);
  void LoadFromXml(const QByteArray &AXml, const QString &AFileNameForMessages);

  const std::vector<TCatalogueReport> &Reports() const { return FReports; }
  // Exact (case-sensitive) match of Name; nullptr when absent.
  const TCatalogueReport *Find(const QString &AName) const;

  // The entry of AName from the main file, else from the custom file (when one is set):
  // the messages of a catalogue without that report name the file or both files.
  static TCatalogueReport ReadReport(const QString &AMainFile, const QString &ACustomFile, const QString &AName);

  // Messages shared by every reader of catalogues.
  static QString NotSetMessage();
  static QString MissingMessage(const QString &AFileName);
  static QString LoadMessage(const QString &AFileName);
  // Checks that AFileName is set and exists (the two first messages).
  static void CheckMainFile(const QString &AFileName);

private:
  std::vector<TCatalogueReport> FReports;
};

}  // namespace zef::report
