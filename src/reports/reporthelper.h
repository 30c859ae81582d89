#pragma once

// Prepares one or more templates into one report object and exports the result without
// any window: into a file, a stream or bytes. Calls chain: name the templates, set their
// variables, export. Report and variable names match without regard to letter case; the
// report name "" holds the common variables, which apply to every report.

#include "exportfilter.h"
#include "zeforderdictionary.h"

#include "zef/common/variant.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

namespace zef::report {

class TzefReport;

struct TzefReportItem
{
  QString FileName;
  TzefOrderDictionary<QString, Variant> Params;  // upper-cased variable names
};

// Receives the export filter just before the export, to change its settings.
using TzefExportSettings = std::function<void(TExportFilter &AFilter)>;

class TReportHelper
{
public:
  // AReport: the report object to prepare in (the caller's; may be null: each export then
  // uses a temporary one).
  explicit TReportHelper(TzefReport *AReport = nullptr);
  ~TReportHelper();

  // Registers a template under a name; a name already registered keeps its first file.
  TReportHelper &Report(const QString &AName, const QString &AFileName);
  // Sets a variable of a registered report (ignored for a name not registered); the empty
  // name is the common holder.
  TReportHelper &Variable(const QString &AName, const QString &AVariableName, const Variant &AValue);
  TReportHelper &Variable(const QString &AVariableName, const Variant &AValue);

  // Each export prepares the registered reports, in registration order, into one document
  // and writes it through a new filter from AFilter (any format). EReportError when a
  // template does not load or prepare, EReportExportError (one of them) when the
  // destination cannot be written.
  void Export(const TExportFilterFactory &AFilter, const QString &AFileName,
              const TzefExportSettings &ASettings = {});
  void Export(const TExportFilterFactory &AFilter, QIODevice &AStream, const TzefExportSettings &ASettings = {});
  void Export(const TExportFilterFactory &AFilter, QByteArray &AData, const TzefExportSettings &ASettings = {});

  const TzefOrderDictionary<QString, TzefReportItem> &Reports() const { return FReports; }

  // The expression a variable gets for a value: texts quoted with apostrophes (each inner
  // apostrophe doubled), numbers, dates and Booleans as literals of the engine.
  static QString ValueExpression(const Variant &AValue);

private:
  void Prepare(TzefReport &AReport);
  void Run(const TExportFilterFactory &AFilter, const TzefExportSettings &ASettings,
           const std::function<void(TExportFilter &, const TPreparedReport &)> &AWrite);

  TzefReport *FReport = nullptr;
  TzefOrderDictionary<QString, TzefReportItem> FReports;  // upper-cased names
};

std::shared_ptr<TReportHelper> CreateReportHelper(TzefReport *AReport);

}  // namespace zef::report
