#pragma once

// Reports dragged onto the dashboard: the drag's format ("application/x-orvena-report",
// the caption and the report name, one line each) and a helper that starts such drags
// from a report list.

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class QWidget;

namespace zef {

struct TzefReportDragItem
{
  QString Caption, ReportName;
};

const char *ReportMimeType();
std::unique_ptr<QMimeData> ReportMimeData(const TzefReportDragItem &AItem);
// The report a drag carries; none when it carries no report.
std::optional<TzefReportDragItem> ReadReportMimeData(const QMimeData *AData);

// Watches a widget (a list's viewport, a combo) and starts a report drag when the left
// button is pressed on a report and moved beyond the drag distance. With OnClick set, the
// press is kept from the widget and a release without a drag calls OnClick (a combo opens
// its list then).
class TzefReportDragSource : public QObject
{
  Q_OBJECT
public:
  using TItemAt = std::function<std::optional<TzefReportDragItem>(const QPoint &APos)>;
  TzefReportDragSource(QWidget *AWidget, TItemAt AItemAt);

  std::function<void()> OnClick;
  // Runs the drag; the default is a QDrag of the widget with a copy action. Tests replace it.
  std::function<void(QWidget *ASource, std::unique_ptr<QMimeData> AData)> StartDrag;

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  QWidget *FWidget;
  TItemAt FItemAt;
  QPoint FPressPos;
  bool FPressed = false;
};

} // namespace zef
