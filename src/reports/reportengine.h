#pragma once

// Lays a report object's template out into its prepared pages: bands in order per page,
// page header and footer on every page, data bands per row with their groups and details,
// stretching memos, aggregates, page breaks and page numbers (two passes when the total
// page count is shown). Used by TzefReport; not a public interface of its own.

#include "reportexpression.h"
#include "reporttemplate.h"

#include <QHash>
#include <QVariant>

#include <memory>
#include <vector>

namespace zef {
class TzefDataSet;
}

namespace zef::report {

class TzefReport;

class TReportEngine : public IReportExpressionContext
{
public:
  explicit TReportEngine(TzefReport &AReport);
  ~TReportEngine() override;

  // Appends the laid-out pages to the report's prepared pages; throws EReportError.
  void Run();
  // One expression with what is at hand (variables, names, registered data sets).
  Variant Calc(const QString &AExpression);

  Variant NameValue(const QString &AName) override;
  Variant FieldValue(const QString &ADataSet, const QString &AField) override;
  Variant CallFunction(const QString &AName, const QList<Variant> &AArgs) override;
  Variant AggregateValue(const TReportExprNode &ANode) override;

  // The shown text of a value by a display format.
  static QString FormatValue(const TDisplayFormat &AFormat, const Variant &AValue);

private:
  struct TSegment;
  struct TObject;
  struct TBand;
  struct TAggregate;
  struct TDataPlan;

  void OpenDataSets();
  zef::TzefDataSet *DataSet(const QString &AName) const;
  void Compile();
  void Pass(std::vector<TPreparedPage> &AOut);
  void LayoutPage(const TReportPage &APage, std::vector<TPreparedPage> &AOut);
  void RunPlan(const TDataPlan &APlan);
  void RunDetails(const TDataPlan &APlan);
  void NewPage(TBand *ATitle = nullptr);
  void EndPage();
  void PrintBand(TBand &ABand, int ARow);
  // Appends the band's items laid out at top 0; gives the band's height.
  qreal Layout(TBand &ABand, int ARow, std::vector<TPreparedItem> &AItems);
  QString MemoText(TObject &AObject, Variant &ARawValue, bool &ASingleValue);
  // The raw value an item keeps beside its text.
  QVariant ItemValue(const Variant &AValue);
  void Accumulate(const QString &ADataBand);
  void ResetAggregates(const TBand *AOwner);

  TzefReport &FReport;
  std::vector<std::unique_ptr<zef::TzefDataSet>> FOwnedDataSets;
  QHash<QString, zef::TzefDataSet *> FDataSets;  // upper-cased names
  mutable QHash<QString, zef::TzefDataSet *> FDataSetAsWritten;  // DataSet's finds by the names asked
  std::vector<std::unique_ptr<TBand>> FBands;
  QHash<const TReportBand *, TBand *> FBandOf;
  std::vector<std::unique_ptr<TAggregate>> FAggregates;
  QHash<const TReportExprNode *, TAggregate *> FAggregateOf;
  QHash<QString, std::shared_ptr<TReportExpression>> FVariableExprs;  // upper-cased
  int FVariableDepth = 0;
  bool FUsesTotalPages = false;
  QHash<double, QVariant> FDateValues;  // ItemValue's dates, by their day number

  // Pass state
  const TReportPage *FPage = nullptr;
  std::vector<TPreparedPage> *FOut = nullptr;
  TPreparedPage *FCurrent = nullptr;
  TBand *FPageHeader = nullptr, *FColumnHeader = nullptr, *FPageFooter = nullptr;
  qreal FCursor = 0;
  bool FPageHasBody = false;
  int FPageNo = 0;
  int FTotalPages = 0;
  int FLine = 0;
  bool FFinalPass = true;
};

}  // namespace zef::report
