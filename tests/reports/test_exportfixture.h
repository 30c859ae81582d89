#pragma once

// A small prepared report the export tests read back: two A4 pages, each with a page
// header, three data rows (name, amount, date) and a page footer; page one also holds a
// line, a filled box and a picture.

#include "reports/preparedreport.h"

#include <QDate>
#include <QProcess>
#include <QStringList>

namespace exporttest {

using namespace zef::report;

inline TPreparedItem TextItem(const QString &AText, qreal ALeft, qreal ATop, qreal AWidth, TPreparedBandKind ABand,
                              qreal ABandTop, const QVariant &AValue = QVariant())
{
  TPreparedItem i;
  i.Kind = TPreparedItemKind::Text;
  i.Rect = QRectF(ALeft, ATop, AWidth, 5);
  i.Text = AText;
  i.Value = AValue;
  i.Font = QFont(QStringLiteral("DejaVu Sans"));
  i.Font.setPointSizeF(10);
  i.BandKind = ABand;
  i.BandTop = ABandTop;
  return i;
}

struct TRow
{
  QString Name;
  double Amount;
  QString Shown;
  QDate Date;
};

// Page p (0-based) holds the rows p*3 .. p*3+2.
inline const std::vector<TRow> &Rows()
{
  static const std::vector<TRow> rows = {
      {QStringLiteral("Alma"), 1234.5, QStringLiteral("1\u00A0234,50"), QDate(2025, 2, 3)},
      {QStringLiteral("Körte"), 20, QStringLiteral("20,00"), QDate(2025, 2, 4)},
      {QStringLiteral("Szilva; \"érett\""), -7.25, QStringLiteral("-7,25"), QDate(2025, 2, 5)},
      {QStringLiteral("Barack"), 1, QStringLiteral("1,00"), QDate(2025, 3, 1)},
      {QStringLiteral("Cseresznye"), 2, QStringLiteral("2,00"), QDate(2025, 3, 2)},
      {QStringLiteral("Őszibarack"), 3, QStringLiteral("3,00"), QDate(2025, 3, 3)},
  };
  return rows;
}

inline TPreparedReport TwoPageReport()
{
  TPreparedReport r;
  r.Info.Title = QStringLiteral("Gyümölcsök");
  for (int p = 0; p < 2; ++p) {
    TPreparedPage page;
    page.Items.push_back(TextItem(QStringLiteral("Fejléc %1").arg(p + 1), 10, 10, 100, TPreparedBandKind::PageHeader, 10));
    for (int k = 0; k < 3; ++k) {
      const TRow &row = Rows()[size_t(p * 3 + k)];
      const qreal top = 30 + k * 6;
      page.Items.push_back(TextItem(row.Name, 10, top, 60, TPreparedBandKind::MasterData, top, row.Name));
      TPreparedItem amount = TextItem(row.Shown, 80, top, 30, TPreparedBandKind::MasterData, top, row.Amount);
      amount.Alignment = Qt::AlignRight | Qt::AlignTop;
      page.Items.push_back(amount);
      page.Items.push_back(TextItem(row.Date.toString(QStringLiteral("yyyy.MM.dd.")), 120, top, 30,
                                    TPreparedBandKind::MasterData, top, row.Date));
    }
    page.Items.push_back(TextItem(QStringLiteral("%1. oldal").arg(p + 1), 10, 280, 50, TPreparedBandKind::PageFooter, 280));
    if (p == 0) {
      TPreparedItem line;
      line.Kind = TPreparedItemKind::Line;
      line.Rect = QRectF(QPointF(10, 25), QPointF(200, 25));
      line.FrameWidth = 0.5;
      page.Items.push_back(line);
      TPreparedItem box;
      box.Kind = TPreparedItemKind::Rect;
      box.Rect = QRectF(10, 60, 40, 20);
      box.FillColor = QColor(200, 0, 0);
      page.Items.push_back(box);
      TPreparedItem pic;
      pic.Kind = TPreparedItemKind::Image;
      pic.Rect = QRectF(60, 60, 20, 20);
      pic.Image = QImage(8, 8, QImage::Format_RGB32);
      pic.Image.fill(QColor(0, 0, 200));
      page.Items.push_back(pic);
    }
    r.Pages.push_back(std::move(page));
  }
  return r;
}

// One entry of a zip file as text (unzip -p), or the entry names (unzip -Z1).
inline QByteArray RunUnzip(const QStringList &AArgs)
{
  QProcess p;
  p.start(QStringLiteral("unzip"), AArgs);
  if (!p.waitForFinished(30000))
    return QByteArray();
  return p.readAllStandardOutput();
}

inline QByteArray ZipEntry(const QString &AZip, const QString &AEntry)
{
  return RunUnzip({QStringLiteral("-p"), AZip, AEntry});
}

inline QStringList ZipEntries(const QString &AZip)
{
  return QString::fromUtf8(RunUnzip({QStringLiteral("-Z1"), AZip})).split(u'\n', Qt::SkipEmptyParts);
}

// True when the texts occur in the document in this order.
inline bool InOrder(const QString &ADocument, const QStringList &ATexts)
{
  qsizetype at = 0;
  for (const QString &t : ATexts) {
    at = ADocument.indexOf(t, at);
    if (at < 0)
      return false;
    at += t.size();
  }
  return true;
}

} // namespace exporttest
