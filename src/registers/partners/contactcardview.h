#pragma once
// Read-only cards of a partner's contacts: photo (five lines high), name, place, phone and
// e-mail, one card a row, over the model of a grid bound to the contacts. A contact
// without a photo shows the built-in picture of a person, 60 pixels wide.
#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace zef {
class TzefGrid;
}

class TContactCardView : public QListView
{
  Q_OBJECT
public:
  explicit TContactCardView(QWidget *AParent = nullptr);
  // The rows come from AGrid's model; it needs the columns FENYKEP, NEV, HELYSEG,
  // TELEFON1 and EMAIL.
  void SetSourceGrid(zef::TzefGrid *AGrid);
  int CardCount() const;
  // Text of a card's line (NEV, HELYSEG, TELEFON1, EMAIL) and its photo's stored bytes.
  QString CardText(int ARow, const char *AField) const;
  QByteArray CardPhoto(int ARow) const;

  // The placeholder person, drawn once.
  static const QPixmap &PlaceholderPhoto();
  // What a photo cell of ACell shows and where: the stored picture scaled into the cell
  // keeping its proportions, or, without one, the placeholder stretched to 60 pixels
  // wide and the cell's height at the cell's left.
  static QPixmap PhotoFor(const QByteArray &ABytes, const QRect &ACell, QRect &ATarget);

private:
  zef::TzefGrid *FGrid = nullptr;
  int Column(const char *AField) const;
};

// Paints one card; its lines read the other columns of the row.
class TContactCardDelegate : public QStyledItemDelegate
{
  Q_OBJECT
public:
  explicit TContactCardDelegate(const TContactCardView *AView);
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
  static constexpr int PhotoLines = 5;

private:
  const TContactCardView *FView;
};
