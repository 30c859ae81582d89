#pragma once
// Texts of a laid-out report that do not fit their boxes, measured the way the painter lays
// text out: a line (or, with word wrap, a word) wider than the box, or wrapped text taller
// than it. A template is checked filled with the longest texts its columns allow and the
// largest amounts an invoice or voucher of this program prints.
#include "reports/preparedreport.h"
#include "reports/reportpainter.h"
#include "reports/zefreport.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefmemtable.h"

#include <QRegularExpression>
#include <memory>
#include <vector>

namespace invoicingtest {

struct TTextOverflow
{
  QString Object;
  QString Text;
  QString Why;
};

inline std::vector<TTextOverflow> TextsThatDoNotFit(const zef::report::TPreparedReport &AReport)
{
  using zef::report::TReportPainter;
  constexpr qreal kTolerance = 0.05; // mm
  std::vector<TTextOverflow> found;
  for (const zef::report::TPreparedPage &page : AReport.Pages)
    for (const zef::report::TPreparedItem &item : page.Items) {
      if (item.Kind != zef::report::TPreparedItemKind::Text || item.Text.trimmed().isEmpty())
        continue;
      const QRectF box = TReportPainter::TextRect(item);
      QString why;
      if (!item.WordWrap) {
        if (TReportPainter::TextWidth(item.Font, item.Text) > box.width() + kTolerance)
          why = QStringLiteral("wider than its box");
      } else {
        for (const QString &line : item.Text.split(u'\n'))
          for (const QString &word : line.split(u' ', Qt::SkipEmptyParts))
            if (TReportPainter::TextWidth(item.Font, word) > box.width() + kTolerance)
              why = QStringLiteral("a word wider than its box: ") + word;
      }
      if (why.isEmpty() &&
          TReportPainter::TextHeight(item.Font, item.Text, box.width(), item.WordWrap) > box.height() + kTolerance)
        why = QStringLiteral("taller than its box");
      if (!why.isEmpty())
        found.push_back({item.BandName + u'.' + item.ObjectName, item.Text, why});
    }
  return found;
}

// Whether a numeric column holds a percentage (a VAT rate, a discount), which never goes
// beyond a hundred.
inline bool IsPercentageField(const QString &AFieldName)
{
  const QString n = AFieldName.toUpper();
  return n == QLatin1String("KULCS") || n.endsWith(QLatin1String("_KULCS")) || n == QLatin1String("KEDVEZMENY") ||
         n.endsWith(QLatin1String("SZAZ")) || n.endsWith(QLatin1String("SZAZALEK"));
}

// The largest value a field of this type prints: texts as long as the column allows, made
// of words; amounts of nine whole digits with the column's decimals, negative (a storno's),
// percentages -100 with theirs; dates at the year's end; whole numbers 1, so that links and
// switches hold.
inline zef::Variant LargestValue(const zef::TzefField &AField)
{
  using zef::TzefFieldType;
  switch (AField.DataType()) {
  case TzefFieldType::ftString:
  case TzefFieldType::ftMemo: {
    // A memo, or a computed text of a few thousand characters, at the length a printed
    // remark or reason has at most.
    const int size = AField.DataType() == TzefFieldType::ftMemo ? 200 : std::clamp(AField.Size(), 1, 200);
    QString s;
    while (s.size() < size)
      s += QStringLiteral("Hosszúnév ");
    return zef::Variant(s.left(size));
  }
  case TzefFieldType::ftCurrency:
  case TzefFieldType::ftFMTBcd:
  case TzefFieldType::ftFloat: {
    // Nine nines before the decimal point and two after it, so that a shorter format does not
    // round it up to a tenth digit.
    const int scale = std::clamp(AField.Scale, 0, 4);
    const bool percentage = IsPercentageField(AField.FieldName());
    QString text = percentage ? QStringLiteral("-100") : QStringLiteral("-999999999");
    if (scale > 0)
      text += (percentage ? QStringLiteral(".00") : QStringLiteral(".99")) + QString(std::max(0, scale - 2), u'0');
    return zef::Variant(*zef::Currency::Parse(text));
  }
  case TzefFieldType::ftDate:
  case TzefFieldType::ftDateTime:
    return zef::Variant(zef::TDateTime::FromQDate(QDate(2026, 12, 31)));
  case TzefFieldType::ftBoolean:
    return zef::Variant(true);
  case TzefFieldType::ftSmallint:
  case TzefFieldType::ftInteger:
  case TzefFieldType::ftLargeint:
    return zef::Variant(1);
  default:
    return zef::Variant::Null();
  }
}

// Replaces every SQL data set of the loaded template by a memory table of the same columns
// (their types as the database describes them) holding three rows of the largest values.
// False when the template has a data set the program registers (its columns are unknown).
inline bool FillWithLargestValues(zef::report::TzefReport &AReport, zef::TzefDatabaseController &AController,
                                  std::vector<std::unique_ptr<zef::TzefMemTable>> &ATables)
{
  static const QRegularExpression param(QStringLiteral(":([A-Za-z_][A-Za-z0-9_$]*)"));
  for (zef::report::TReportDataSetDef &def : AReport.Template().DataSets) {
    if (def.SQL.trimmed().isEmpty() || def.MemTable)
      return false;
    QStringList names;
    QList<zef::Variant> values;
    for (auto it = param.globalMatch(def.SQL); it.hasNext();) {
      const QString name = it.next().captured(1);
      if (!names.contains(name, Qt::CaseInsensitive)) {
        names << name;
        values << zef::Variant::Null();
      }
    }
    zef::TzefDataSetPtr shape = AController.ExecSQLResult(def.SQL, names, values);
    auto table = std::make_unique<zef::TzefMemTable>(def.Name);
    for (int i = 0; i < shape->FieldCount(); ++i)
      zef::CloneField(shape->Fields(i), *table);
    std::vector<zef::TzefDataSet::Row> rows;
    // Only the first row carries the largest amounts, so that a total over the rows is the
    // largest amount too; every row has the longest texts.
    for (int r = 0; r < 3; ++r) {
      zef::TzefDataSet::Row row;
      for (int i = 0; i < shape->FieldCount(); ++i) {
        const zef::TzefFieldType type = shape->Fields(i).DataType();
        const bool amount = type == zef::TzefFieldType::ftCurrency || type == zef::TzefFieldType::ftFMTBcd ||
                            type == zef::TzefFieldType::ftFloat;
        row.push_back(r > 0 && amount ? zef::Variant(zef::Currency()) : LargestValue(shape->Fields(i)));
      }
      rows.push_back(std::move(row));
    }
    table->LoadRows(std::move(rows));
    def.SQL.clear();
    def.Params.clear();
    def.Master.clear(); // every master row gets all three detail rows
    def.MasterFields.clear();
    def.DetailFields.clear();
    AReport.RegisterDataSet(def.Name, table.get());
    ATables.push_back(std::move(table));
  }
  return true;
}

} // namespace invoicingtest
