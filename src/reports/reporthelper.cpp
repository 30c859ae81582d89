/*
 * Collects templates and variables first and does no report work until an export. The Export
 * overloads all go through Run, which chooses the report object, has Prepare load and prepare the
 * templates into one set of pages, and then passes those pages to the filter. The helper's state
 * is one dictionary in registration order, keyed by upper-cased names, where the empty key holds
 * the common variables. A named report must be registered before its variables are set, or the
 * values are dropped.
 */
#include "reporthelper.h"

#include "zefreport.h"

#include "zef/common/currency.h"
#include "zef/common/datetime.h"

#include <QBuffer>

namespace zef::report {

// The pointer is kept but not owned, so a report object given here must outlive the helper's
// exports.
TReportHelper::TReportHelper(TzefReport *AReport) : FReport(AReport) {}

TReportHelper::~TReportHelper() = default;

std::shared_ptr<TReportHelper> CreateReportHelper(TzefReport *AReport)
{
  return std::make_shared<TReportHelper>(AReport);
}

TReportHelper &TReportHelper::Report(const QString &AName, const QString &AFileName)
{
  const QString key = AName.toUpper();
  if (!FReports.ContainsKey(key))
    FReports.Add(key, TzefReportItem{AFileName, {}});
  return *this;
}

TReportHelper &TReportHelper::Variable(const QString &AName, const QString &AVariableName, const Variant &AValue)
{
  const QString key = AName.toUpper();
  // The common holder needs no registration: its first variable creates it, with an empty file
  // name.
  if (key.isEmpty() && !FReports.ContainsKey(key))
    FReports.Add(key, TzefReportItem{});
  if (TzefReportItem *item = FReports.Find(key))
    item->Params.AddOrSetValue(AVariableName.toUpper(), AValue);
  return *this;
}

TReportHelper &TReportHelper::Variable(const QString &AVariableName, const Variant &AValue)
{
  return Variable(QString(), AVariableName, AValue);
}

QString TReportHelper::ValueExpression(const Variant &AValue)
{
  if (AValue.IsNull() || AValue.IsEmpty())
    return QStringLiteral("Null");
  if (AValue.IsStr()) {
    QString s = AValue.AsString();
    // Doubling keeps an inner apostrophe from ending the literal: O'Neil becomes 'O''Neil'.
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
  }
  if (AValue.Type() == varBoolean)
    return AValue.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
  // Seventeen significant digits are enough to read back the same double, so no part of the time
  // is lost.
  if (AValue.Type() == varDate)
    return QStringLiteral("DateTimeOf(%1)").arg(QString::number(AValue.AsDateTime().Value(), 'g', 17));
  if (AValue.IsOrdinal())
    return QString::number(AValue.AsInt64());
  if (AValue.Type() == varCurrency || AValue.Type() == varFMTBcd) {
    // Exact digits with a decimal point, as the engine reads them.
    const Currency c = AValue.AsCurrency();
    const int64_t raw = c.Raw();
    // Adding 1 before negating keeps the smallest int64 from overflowing. A raw value of -500
    // gives the magnitude 500 and the text "0.0500"; the sign has to come from raw, as the whole
    // part 0 carries none.
    const uint64_t mag = raw < 0 ? uint64_t(-(raw + 1)) + 1 : uint64_t(raw);
    QString text = QStringLiteral("%1.%2").arg(mag / 10000).arg(mag % 10000, 4, 10, QChar(u'0'));
    return raw < 0 ? u'-' + text : text;
  }
  return QString::number(AValue.AsDouble(), 'g', 17);
}

// Leaves its mark on the report object: one supplied by the caller keeps the last loaded template
// and the prepared pages afterwards.
void TReportHelper::Prepare(TzefReport &AReport)
{
  const TzefReportItem *common = FReports.Find(QString());
  // Each export makes its document anew, so a second export does not repeat the first's pages.
  AReport.PreparedPages().Clear();
  for (int i = 0; i < FReports.Count(); ++i) {
    const QString &name = FReports.GetOrderKey(i);
    const TzefReportItem &item = FReports.GetOrderItem(i);
    if (name.isEmpty() || item.FileName.isEmpty())
      continue;
    AReport.Template().LoadFromFile(item.FileName);
    // The common variables go first, so a report's own value of the same name replaces the common
    // one.
    for (const TzefReportItem *source : {common, &item}) {
      if (!source)
        continue;
      for (int v = 0; v < source->Params.Count(); ++v) {
        const QString &var = source->Params.GetOrderKey(v);
        // Asked after the template is loaded; a variable the report object does not know is passed
        // over.
        if (AReport.HasVariable(var))
          AReport.SetVariable(var, ValueExpression(source->Params.GetOrderItem(v)));
      }
    }
    const bool silent = AReport.EngineOptions.SilentMode;
    AReport.EngineOptions.SilentMode = false;  // a failed preparation must not export as success
    try {
      // The pages were cleared once before the loop, so this call has to keep those of the
      // templates already prepared.
      AReport.PrepareReport(false);
    } catch (...) {
      AReport.EngineOptions.SilentMode = silent;
      throw;
    }
    AReport.EngineOptions.SilentMode = silent;
  }
}

void TReportHelper::Run(const TExportFilterFactory &AFilter, const TzefExportSettings &ASettings,
                        const std::function<void(TExportFilter &, const TPreparedReport &)> &AWrite)
{
  // Declared outside the branch so that the temporary report, which holds the pages, lives until
  // AWrite is done.
  std::unique_ptr<TzefReport> temporary;
  TzefReport *report = FReport;
  if (!report) {
    temporary = std::make_unique<TzefReport>();
    report = temporary.get();
  }
  std::unique_ptr<TExportFilter> filter = AFilter();
  Prepare(*report);
  if (ASettings)
    ASettings(*filter);
  // Nothing prepared: nothing written.
  if (!report->PreparedPages().IsEmpty())
    AWrite(*filter, report->PreparedPages());
}

void TReportHelper::Export(const TExportFilterFactory &AFilter, const QString &AFileName,
                           const TzefExportSettings &ASettings)
{
  // The filter writes its files whole (some formats write several), so a failed run leaves none.
  Run(AFilter, ASettings,
      [&](TExportFilter &F, const TPreparedReport &R) { F.ExportToFile(R, AFileName); });
}

void TReportHelper::Export(const TExportFilterFactory &AFilter, QIODevice &AStream,
                           const TzefExportSettings &ASettings)
{
  Run(AFilter, ASettings, [&](TExportFilter &F, const TPreparedReport &R) { F.ExportToDevice(R, AStream); });
}

void TReportHelper::Export(const TExportFilterFactory &AFilter, QByteArray &AData,
                           const TzefExportSettings &ASettings)
{
  // AData is assigned only after the export returns, so an exception leaves the caller's bytes as
  // they were; a document without pages makes them empty.
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  Export(AFilter, buffer, ASettings);
  AData = data;
}

}  // namespace zef::report
