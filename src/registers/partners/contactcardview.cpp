#include "contactcardview.h"

#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
const char *const kCardLines[] = {"NEV", "HELYSEG", "TELEFON1", "EMAIL"};
const char *const kCardCaptions[] = {"Név:", "Helység:", "Telefon:", "E-mail:"};
constexpr int kCardMargin = 4;
constexpr int kCardCaptionWidth = 64;
constexpr int kPlaceholderWidth = 60;
} // namespace

TContactCardView::TContactCardView(QWidget *AParent) : QListView(AParent)
{
  setObjectName(QStringLiteral("cv_KAPCSOLATTARTOK"));
  setItemDelegate(new TContactCardDelegate(this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void TContactCardView::SetSourceGrid(zef::TzefGrid *AGrid)
{
  FGrid = AGrid;
  setModel(AGrid ? AGrid->Model() : nullptr);
  // The first column holds the card; the others are read by the delegate.
  setModelColumn(0);
}

int TContactCardView::Column(const char *AField) const
{
  return FGrid ? FGrid->Model()->ColumnOfField(QString::fromLatin1(AField)) : -1;
}

int TContactCardView::CardCount() const
{
  if (!model())
    return 0;
  auto *m = model();
  while (m->canFetchMore(QModelIndex()))
    m->fetchMore(QModelIndex());
  return m->rowCount();
}

QString TContactCardView::CardText(int ARow, const char *AField) const
{
  const int col = Column(AField);
  return col < 0 || !model() ? QString() : model()->index(ARow, col).data(Qt::DisplayRole).toString();
}

QByteArray TContactCardView::CardPhoto(int ARow) const
{
  const int col = Column("FENYKEP");
  return col < 0 || !model() ? QByteArray()
                             : model()->index(ARow, col).data(zef::TzefGridModel::ValueRole).toByteArray();
}

const QPixmap &TContactCardView::PlaceholderPhoto()
{
  static const QPixmap picture = [] {
    QPixmap p(60, 80);
    p.fill(QColor(0xE6, 0xE9, 0xEE));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0x9A, 0xA3, 0xB0));
    g.drawEllipse(QRectF(18, 10, 24, 26)); // head
    QPainterPath body;
    body.moveTo(6, 80);
    body.cubicTo(6, 52, 18, 42, 30, 42);
    body.cubicTo(42, 42, 54, 52, 54, 80);
    body.closeSubpath();
    g.drawPath(body);
    return p;
  }();
  return picture;
}

QPixmap TContactCardView::PhotoFor(const QByteArray &ABytes, const QRect &ACell, QRect &ATarget)
{
  QPixmap photo;
  if (!ABytes.isEmpty() && photo.loadFromData(ABytes) && !photo.isNull()) {
    const QPixmap scaled = photo.scaled(ACell.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    ATarget = QRect(ACell.topLeft(), scaled.size());
    return scaled;
  }
  ATarget = QRect(ACell.left(), ACell.top(), kPlaceholderWidth, ACell.height());
  return PlaceholderPhoto().scaled(ATarget.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

TContactCardDelegate::TContactCardDelegate(const TContactCardView *AView)
    : QStyledItemDelegate(const_cast<TContactCardView *>(AView)), FView(AView)
{
}

QSize TContactCardDelegate::sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &) const
{
  const int line = AOption.fontMetrics.height() + 2;
  return QSize(kCardCaptionWidth + 120, (PhotoLines + 4) * line + 4 * kCardMargin);
}

void TContactCardDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
{
  APainter->save();
  const QRect card = AOption.rect.adjusted(kCardMargin, kCardMargin, -kCardMargin, -kCardMargin);
  const bool selected = AOption.state & QStyle::State_Selected;
  APainter->fillRect(card, AOption.palette.color(selected ? QPalette::Highlight : QPalette::Base));
  APainter->setPen(AOption.palette.color(QPalette::Mid));
  APainter->drawRect(card.adjusted(0, 0, -1, -1));
  const int line = AOption.fontMetrics.height() + 2;
  const int left = card.left() + kCardCaptionWidth;
  const int width = card.right() - left - kCardMargin;
  const QRect cell(left, card.top() + kCardMargin, std::max(width, 1), PhotoLines * line);
  QRect target;
  const QPixmap photo = TContactCardView::PhotoFor(FView->CardPhoto(AIndex.row()), cell, target);
  APainter->drawPixmap(target, photo);
  const QColor text = AOption.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
  for (int i = 0; i < 4; ++i) {
    const int top = cell.bottom() + kCardMargin + i * line;
    APainter->setPen(AOption.palette.color(QPalette::PlaceholderText));
    APainter->drawText(QRect(card.left() + kCardMargin, top, kCardCaptionWidth - kCardMargin, line),
                       Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(kCardCaptions[i]));
    APainter->setPen(text);
    QFont f = AOption.font;
    f.setBold(i == 0);
    APainter->setFont(f);
    APainter->drawText(QRect(left, top, std::max(width, 1), line), Qt::AlignLeft | Qt::AlignVCenter,
                       AOption.fontMetrics.elidedText(FView->CardText(AIndex.row(), kCardLines[i]), Qt::ElideRight,
                                                      std::max(width, 1)));
    APainter->setFont(AOption.font);
  }
  APainter->restore();
}
