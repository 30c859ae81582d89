#pragma once

#include <QAbstractItemDelegate>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace zef {

class TzefGrid;

// The preview line of a grid: the text of one column drawn under each data row across
// the row's width, that column not shown among the others.
struct TzefGridPreview
{
  bool Visible = false;
  QString Column;       // the column's component name or field name
  int MaxLineCount = 3; // 0: without line limit
  friend bool operator==(const TzefGridPreview &, const TzefGridPreview &) = default;
};

// How one preview line is drawn: the row's own look (selected, its data's style).
struct TzefGridPreviewLook
{
  QBrush Background;
  QColor TextColor;
  QFont Font;
};

// The lines a preview text takes at a width: paragraphs wrapped at word boundaries (a
// word wider than the line is broken); with AMaxLines above 0 the lines beyond it are cut
// and the last one kept ends in "…". Trailing line breaks and blanks take no line.
QStringList GridPreviewLines(const QString &AText, const QFont &AFont, int AWidth, int AMaxLines);

// Stands before the view's own delegate of a cell while the grid shows preview lines: the
// cell gets the row's upper band only (drawing, editing, check-box clicks, hints), so the
// band under it stays the preview line's.
class TzefGridPreviewDelegate : public QAbstractItemDelegate
{
public:
  TzefGridPreviewDelegate(TzefGrid *AGrid, QAbstractItemDelegate *AInner, QObject *AParent);
  QAbstractItemDelegate *Inner() const { return FInner; }

  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
  QWidget *createEditor(QWidget *AParent, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
  void destroyEditor(QWidget *AEditor, const QModelIndex &AIndex) const override;
  void setEditorData(QWidget *AEditor, const QModelIndex &AIndex) const override;
  void setModelData(QWidget *AEditor, QAbstractItemModel *AModel, const QModelIndex &AIndex) const override;
  void updateEditorGeometry(QWidget *AEditor, const QStyleOptionViewItem &AOption,
                            const QModelIndex &AIndex) const override;
  bool editorEvent(QEvent *AEvent, QAbstractItemModel *AModel, const QStyleOptionViewItem &AOption,
                   const QModelIndex &AIndex) override;
  bool helpEvent(QHelpEvent *AEvent, QAbstractItemView *AView, const QStyleOptionViewItem &AOption,
                 const QModelIndex &AIndex) override;
  QList<int> paintingRoles() const override;

protected:
  // The view puts the delegate it asked for on the editor as its event filter.
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  QStyleOptionViewItem CellOption(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const;
  QPointer<TzefGrid> FGrid;
  QPointer<QAbstractItemDelegate> FInner;
};

} // namespace zef
