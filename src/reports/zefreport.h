#pragma once

// The report object the program prepares reports in: a template, its variables, the
// free-form Params scripts read, the language settings of translated texts and the one
// hook through which names the engine does not know are resolved. Preparing lays the
// template out into PreparedPages(); printing, the PDF writer and the preview paint them.

#include "preparedreport.h"
#include "reportpdfwriter.h"
#include "reporttemplate.h"

#include "zef/common/variant.h"

#include <QIODevice>
#include <QObject>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QPrinter;
class QWidget;

namespace zef {
class TzefDataSet;
class TzefDatabaseController;
}

namespace zef::report {

class TzefFRXMemTable;

struct TReportEngineOptions
{
  bool SilentMode = false;  // errors are collected in Errors() instead of thrown
  QString PrinterName;      // empty: the system's default printer
  int Copies = 1;
};

class TzefReport : public QObject
{
  Q_OBJECT

public:
  // (AVarName, AValue, ALanguage): translates a text into a language; leaves AValue Empty
  // when it has no translation.
  using TInterpreterEvent = std::function<void(const QString &AVarName, Variant &AValue, int ALanguage)>;
  // (sender, name, value): resolves the other names the engine does not know.
  using TGetValueEvent = std::function<void(TzefReport *ASender, const QString &AName, Variant &AValue)>;
  // (sender, report name): raised just before the engine prepares the report.
  using TPrepareReportEvent = std::function<void(TzefReport *ASender, const QString &AName)>;

  explicit TzefReport(QObject *AOwner = nullptr);
  ~TzefReport() override;

  QStringList Params;  // free-form parameters of the report
  int DefaultLanguage = -1;
  int SecondLanguage = -1;
  int AppDefaultLanguage = 0;
  TInterpreterEvent OnInterpreter;
  TGetValueEvent OnGetReportValue;
  TPrepareReportEvent OnPrepareReport;

  // Class-level: copied into the next report object made; the languages fall back to -1
  // once one object took them.
  static void SetLanguageOptions(int AFirst, int ASecond);
  static void SetAppLanguage(int AAppLanguage);
  // Gives back the handler it replaces, so that whoever sets one for a while can put the
  // earlier one back.
  static TInterpreterEvent SetClassInterpreter(TInterpreterEvent AHandler);

  // The hook for names the engine does not know ("ITP:" translations, then
  // OnGetReportValue). AValue stays Empty when nobody resolved the name.
  void GetUnknownValue(const QString &AName, Variant &AValue);

  // The template
  TReportTemplate &Template() { return FTemplate; }
  const TReportTemplate &Template() const { return FTemplate; }
  // True when loaded; in silent mode a bad file is recorded in Errors() and gives false.
  bool LoadFromFile(const QString &AFileName);
  QString Name() const { return FTemplate.Name; }
  QString FileName() const { return FTemplate.FileName; }

  // Variables: name -> expression (texts quoted with apostrophes).
  QString Variable(const QString &AName) const;  // "" when not declared
  bool HasVariable(const QString &AName) const;
  void SetVariable(const QString &AName, const QString &AExpression);  // declares when missing
  QStringList VariableNames() const;

  // Data sets the template names without SQL (memory tables, a module's data set); not owned.
  void RegisterDataSet(const QString &AName, TzefDataSet *ADataSet);
  // The controller the template's SQL runs on; null = the program's main controller.
  TzefDatabaseController *DatabaseController = nullptr;

  TReportEngineOptions EngineOptions;
  TPdfExportOptions PdfOptions;

  // Lays the template out. With AClearLast false the new pages follow the pages prepared
  // before (copies, several reports in one document). Raises OnPrepareReport first.
  // Returns false when an error stopped it (silent mode; otherwise the error is thrown).
  bool PrepareReport(bool AClearLast = true);
  TPreparedReport &PreparedPages() { return FPrepared; }
  const TPreparedReport &PreparedPages() const { return FPrepared; }
  QStringList Errors() const { return FErrors; }
  void ClearErrors() { FErrors.clear(); }

  // Evaluates one expression of the engine's language with the current data (the report
  // need not be prepared; field names need their data sets open).
  Variant Calc(const QString &AExpression);

  // Outputs. Print: to APrinterName (empty: EngineOptions.PrinterName, then the default),
  // asking with the print dialog when AShowDialog; false when cancelled or failed.
  bool Print(const QString &APrinterName = {}, bool AShowDialog = false, QWidget *AParent = nullptr);
  // Paints the prepared pages (the printer's page range, when it has one) on a set-up printer.
  bool PrintTo(QPrinter &APrinter);
  // PDF: title, author, subject and creator from PreparedPages().Info; passwords and
  // permissions from PdfOptions. EReportError when the file cannot be written.
  void ExportToPdf(const QString &AFileName);
  void ExportToPdf(QIODevice &ADevice);

signals:
  // After each prepared page (1-based within this preparation).
  void Progress(int APage);

private:
  friend class TReportEngine;
  void Fail(const QString &AMessage);  // silent: record; otherwise throw
  // The template's memory tables, loaded anew and registered before each preparation
  // (a data set the program registered under the same name wins).
  void LoadMemTables();
  TReportTemplate FTemplate;
  std::map<QString, std::unique_ptr<TzefFRXMemTable>> FMemTables;  // upper-cased names
  TPreparedReport FPrepared;
  QStringList FErrors;
  std::map<QString, TzefDataSet *> FExternalDataSets;  // upper-cased names
};

}  // namespace zef::report
