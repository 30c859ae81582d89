/*
 * Wraps a grid's preview text into lines and keeps each cell's own delegate inside the upper band
 * of its row. The text function depends only on its arguments. The delegate is a thin proxy: calls
 * that carry a cell rectangle, except the size hint, first pass through CellOption, which asks the
 * grid for the band, and then go to the inner delegate. Grid and inner delegate are held by
 * guarded pointers, so once either is destroyed the calls fall back to the full rectangle or to
 * doing nothing.
 */
#include "zefgridpreview.h"

#include "zefgrid.h"

#include <QFontMetrics>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <QTextOption>

namespace zef {

QStringList GridPreviewLines(const QString &AText, const QFont &AFont, int AWidth, int AMaxLines)
{
  QString text = AText;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  // Trimmed before the split, so trailing blank lines can't use up the line limit or cause an
  // ellipsis; blank lines inside the text still count.
  while (!text.isEmpty() && text.back().isSpace())
    text.chop(1);
  QStringList out;
  if (text.isEmpty())
    return out;
  const int width = std::max(AWidth, 1);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  const QStringList paragraphs = text.split(u'\n');
  bool cut = false;
  for (const QString &para : paragraphs) {
    // Reaching this point with the limit used up means a further paragraph is left: with a limit
    // of 3, "a\nb\nc\nd" stops at "d" and the last line becomes "c…".
    if (AMaxLines > 0 && out.size() >= AMaxLines) {
      cut = true;
      break;
    }
    if (para.isEmpty()) {
      out << QString();
      continue;
    }
    QTextLayout layout(para, AFont);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // The width has to be set before the line's length is read, because this is what breaks the
      // text; the next createLine goes on from there.
      line.setLineWidth(width);
      // Tested only after a valid line was created, so text that fills the limit exactly isn't
      // marked as cut.
      if (AMaxLines > 0 && out.size() >= AMaxLines) {
        cut = true;
        break;
      }
      out << para.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
  }
  if (cut && !out.isEmpty()) {
    const QFontMetrics fm(AFont);
    // The ellipsis is appended first: if the line still fits it stays as it is, otherwise
    // elidedText shortens the line and puts its own at the end.
    out.back() = fm.elidedText(out.back() + QChar(0x2026), Qt::ElideRight, width);
  }
  return out;
}

TzefGridPreviewDelegate::TzefGridPreviewDelegate(TzefGrid *AGrid, QAbstractItemDelegate *AInner, QObject *AParent)
    : QAbstractItemDelegate(AParent), FGrid(AGrid), FInner(AInner)
{
}

QStyleOptionViewItem TzefGridPreviewDelegate::CellOption(const QStyleOptionViewItem &AOption,
                                                         const QModelIndex &AIndex) const
{
  QStyleOptionViewItem o(AOption);
  if (FGrid)
    o.rect = FGrid->CellRectOf(AIndex.row(), AOption.rect);
  return o;
}

void TzefGridPreviewDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
                                    const QModelIndex &AIndex) const
{
  if (FInner)
    FInner->paint(APainter, CellOption(AOption, AIndex), AIndex);
}

QSize TzefGridPreviewDelegate::sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
{
  // Gets the option unchanged, so the hint is for the cell alone, without the preview band.
  return FInner ? FInner->sizeHint(AOption, AIndex) : QSize();
}

QWidget *TzefGridPreviewDelegate::createEditor(QWidget *AParent, const QStyleOptionViewItem &AOption,
                                               const QModelIndex &AIndex) const
{
  return FInner ? FInner->createEditor(AParent, CellOption(AOption, AIndex), AIndex) : nullptr;
}

void TzefGridPreviewDelegate::destroyEditor(QWidget *AEditor, const QModelIndex &AIndex) const
{
  if (FInner)
    FInner->destroyEditor(AEditor, AIndex);
  else
    QAbstractItemDelegate::destroyEditor(AEditor, AIndex);
}

void TzefGridPreviewDelegate::setEditorData(QWidget *AEditor, const QModelIndex &AIndex) const
{
  if (FInner)
    FInner->setEditorData(AEditor, AIndex);
}

void TzefGridPreviewDelegate::setModelData(QWidget *AEditor, QAbstractItemModel *AModel, const QModelIndex &AIndex) const
{
  if (FInner)
    FInner->setModelData(AEditor, AModel, AIndex);
}

void TzefGridPreviewDelegate::updateEditorGeometry(QWidget *AEditor, const QStyleOptionViewItem &AOption,
                                                   const QModelIndex &AIndex) const
{
  if (FInner)
    FInner->updateEditorGeometry(AEditor, CellOption(AOption, AIndex), AIndex);
}

bool TzefGridPreviewDelegate::editorEvent(QEvent *AEvent, QAbstractItemModel *AModel,
                                          const QStyleOptionViewItem &AOption, const QModelIndex &AIndex)
{
  return FInner && FInner->editorEvent(AEvent, AModel, CellOption(AOption, AIndex), AIndex);
}

bool TzefGridPreviewDelegate::helpEvent(QHelpEvent *AEvent, QAbstractItemView *AView,
                                        const QStyleOptionViewItem &AOption, const QModelIndex &AIndex)
{
  return FInner && FInner->helpEvent(AEvent, AView, CellOption(AOption, AIndex), AIndex);
}

QList<int> TzefGridPreviewDelegate::paintingRoles() const
{
  return FInner ? FInner->paintingRoles() : QList<int>();
}

bool TzefGridPreviewDelegate::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  QObject *inner = FInner.data();
  // False without an inner delegate, which lets the event go on to the editor.
  return inner && inner->eventFilter(AWatched, AEvent);
}

} // namespace zef
