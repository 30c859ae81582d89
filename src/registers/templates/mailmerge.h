#pragma once
// Mail merge of the e-mail templates. A template is HTML in which a merge field stands as
// the mark "{{" + field name + "}}" (the name in upper case, letters, digits and "_";
// e.g. {{PARTNERNEV}}). Merging puts the value of the field of the data set's current row
// in place of each mark: texts as they are, dates as "yyyy.mm.dd.", in HTML output with
// the HTML characters escaped. A mark of a field the data set lacks stays as written.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace zef {
class TzefDataSet;
}

// What the rich-text frame asks of the one who owns the merge data.
class IMailMergeController
{
public:
  virtual ~IMailMergeController() = default;
  // A new data set of the merge fields (its ownership passes to the frame); none when the
  // template has no merge fields.
  virtual std::unique_ptr<zef::TzefDataSet> CreateMailMergeDataSet() = 0;
  // Appends and posts the current values into the (open, empty) data set.
  virtual void FillMailMergeData(zef::TzefDataSet &ADataSet) = 0;
};

enum class TMailMergeFormat { mfHtml, mfPlainText };

// (index, data set, var template text, var abort): fills the row of merge i; a non-empty
// template text replaces the frame's template for that merge.
using TMailMergeSetupProc = std::function<void(int AIndex, zef::TzefDataSet &ADataSet, QString &ATemplate, bool &AAbort)>;
// (index, merged text, var abort).
using TMailMergeResultProc = std::function<void(int AIndex, const QString &AText, bool &AAbort)>;

class TMailMerge
{
public:
  TMailMerge() = delete;
  static QString FieldMark(const QString &AFieldName) { return QStringLiteral("{{") + AFieldName + QStringLiteral("}}"); }
  // The field names marked in a template, in order of first appearance.
  static QStringList MarkedFields(const QString &ATemplate);
  // The template with every mark of a field of ARow replaced by its value.
  static QString Merge(const QString &ATemplate, const zef::TzefDataSet &ARow, TMailMergeFormat AFormat);
  // The value of one field as merged (no escaping).
  static QString FieldText(const zef::TzefDataSet &ARow, const QString &AFieldName);
};
