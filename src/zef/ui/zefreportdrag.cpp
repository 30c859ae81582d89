/*
 * Lets a widget's items be dragged as reports and reads such a drag back at the drop side. An
 * event filter on the widget follows the left button: a press arms it, moving far enough tries to
 * start a drag, and a release before that counts as a click. One flag carries this state, so a
 * press does not end as both.
 */
#include "zefreportdrag.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

namespace zef {

const char *ReportMimeType() { return "application/x-orvena-report"; }

std::unique_ptr<QMimeData> ReportMimeData(const TzefReportDragItem &AItem)
{
  auto data = std::make_unique<QMimeData>();
  // One line each: a caption never holds a line break of its own.
  QString caption = AItem.Caption;
  caption.replace(u'\r', u' ').replace(u'\n', u' ');
  // The caption comes first, then a line feed and the report name; plain-text targets get only the
  // caption.
  data->setData(QString::fromLatin1(ReportMimeType()), (caption + u'\n' + AItem.ReportName).toUtf8());
  data->setText(caption);
  return data;
}

std::optional<TzefReportDragItem> ReadReportMimeData(const QMimeData *AData)
{
  if (!AData || !AData->hasFormat(QString::fromLatin1(ReportMimeType())))
    return std::nullopt;
  const QStringList parts = QString::fromUtf8(AData->data(QString::fromLatin1(ReportMimeType()))).split(u'\n');
  // value() gives an empty string for a missing line, so the report name can be empty here.
  return TzefReportDragItem{parts.value(0).trimmed(), parts.value(1).trimmed()};
}

TzefReportDragSource::TzefReportDragSource(QWidget *AWidget, TItemAt AItemAt)
  : QObject(AWidget), FWidget(AWidget), FItemAt(std::move(AItemAt))
{
  setObjectName(QStringLiteral("ReportDragSource"));
  StartDrag = [](QWidget *ASource, std::unique_ptr<QMimeData> AData) {
    auto *drag = new QDrag(ASource); // owned by Qt once executed
    drag->setMimeData(AData.release());
    drag->exec(Qt::CopyAction);
  };
  AWidget->installEventFilter(this);
}

bool TzefReportDragSource::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched != FWidget)
    return false;
  switch (AEvent->type()) {
  case QEvent::MouseButtonPress: {
    auto *e = static_cast<QMouseEvent *>(AEvent);
    if (e->button() != Qt::LeftButton)
      return false;
    FPressed = true;
    FPressPos = e->position().toPoint();
    return bool(OnClick);
  }
  case QEvent::MouseMove: {
    auto *e = static_cast<QMouseEvent *>(AEvent);
    // With a drag distance of 10, moving 6 across and 3 down (9) does nothing yet; 6 and 4 goes on
    // to the drag.
    if (!FPressed || !(e->buttons() & Qt::LeftButton) ||
        (e->position().toPoint() - FPressPos).manhattanLength() < QApplication::startDragDistance())
      return false;
    // Cleared before StartDrag, whose exec() runs its own event loop, so a later release is no
    // click.
    FPressed = false;
    // The item under the press is dragged, not the one the pointer has reached since.
    const std::optional<TzefReportDragItem> item = FItemAt(FPressPos);
    if (!item || item->ReportName.isEmpty())
      return false; // a group or an empty place starts no drag
    StartDrag(FWidget, ReportMimeData(*item));
    return true;
  }
  case QEvent::MouseButtonRelease: {
    const bool clicked = FPressed && static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton;
    FPressed = false;
    if (clicked && OnClick) {
      OnClick();
      return true;
    }
    return false;
  }
  default:
    return false;
  }
}

} // namespace zef
