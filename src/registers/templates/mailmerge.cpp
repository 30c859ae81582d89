/*
 * Finds the field marks of a template and replaces them with the values of a data set's current
 * row. MarkedFields and Merge share one pattern, so what is listed as a field is exactly what can
 * be replaced; Merge gets its texts from FieldText and adds the escaping itself.
 */
#include "mailmerge.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QRegularExpression>

namespace {

const QRegularExpression &markPattern()
{
  // Matches {{PARTNERNEV}} but not {{partnernev}} or a mark with spaces inside; those stay
  // ordinary text. Static, so the pattern is compiled once.
  static const QRegularExpression re(QStringLiteral("\\{\\{([A-Z0-9_]+)\\}\\}"));
  return re;
}

} // namespace

QStringList TMailMerge::MarkedFields(const QString &ATemplate)
{
  QStringList names;
  auto it = markPattern().globalMatch(ATemplate);
  while (it.hasNext()) {
    const QString name = it.next().captured(1);
    if (!names.contains(name))
      names << name;
  }
  return names;
}

QString TMailMerge::FieldText(const zef::TzefDataSet &ARow, const QString &AFieldName)
{
  const zef::TzefField *f = ARow.FindField(AFieldName);
  // A missing field, an empty data set and a null value all give an empty text; Merge tells the
  // missing field apart beforehand.
  if (!f || ARow.IsEmpty() || f->IsNull())
    return QString();
  switch (f->DataType()) {
  case zef::TzefFieldType::ftDate:
  case zef::TzefFieldType::ftDateTime:
    return f->AsDateTime().ToQDate().toString(QStringLiteral("yyyy.MM.dd."));
  default:
    return f->AsString();
  }
}

QString TMailMerge::Merge(const QString &ATemplate, const zef::TzefDataSet &ARow, TMailMergeFormat AFormat)
{
  QString out;
  out.reserve(ATemplate.size());
  // The end of the last mark handled. For "Kedves {{PARTNERNEV}}!" the loop copies "Kedves ", then
  // the value, and the "!" is added after the loop. The search runs over the template and not the
  // output, so a value that itself looks like a mark is not replaced again.
  qsizetype at = 0;
  auto it = markPattern().globalMatch(ATemplate);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(ATemplate).mid(at, m.capturedStart() - at);
    const QString name = m.captured(1);
    // A known field without a value removes its mark; an unknown field keeps the mark as written.
    if (ARow.FindField(name)) {
      const QString value = FieldText(ARow, name);
      out += AFormat == TMailMergeFormat::mfHtml ? value.toHtmlEscaped() : value;
    } else {
      out += m.captured(0);
    }
    at = m.capturedEnd();
  }
  out += QStringView(ATemplate).mid(at);
  return out;
}
