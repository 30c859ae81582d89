/*
 * Turns the stored settings of a parameter row into what its editor works with: the kind of
 * editor, the items or lookup list to choose from, and the text shown for a value. The editor
 * class name decides the kind, and DisplayTextOf branches on that kind to read either the items or
 * the lookup data set. CheckGroupText parses the text that DisplayTextOf builds, so the two must
 * agree on its form.
 */
#include "zefeditorrow.h"

#include "zef/database/zefdataset.h"
#include "zef/ui/zefdbedit.h"

#include <QRegularExpression>

namespace zef::report {

TzefEditorKind TzefEditorRow::EditorKind() const
{
  const QString c = EditorClassName;
  if (IsLookupEditor())
    return TzefEditorKind::ekLookup;
  if (c == QLatin1String("TcxRadioGroupProperties"))
    return TzefEditorKind::ekRadioGroup;
  if (c == QLatin1String("TcxCheckGroupProperties"))
    return TzefEditorKind::ekCheckGroup;
  if (c == QLatin1String("TcxCheckBoxProperties"))
    return TzefEditorKind::ekCheckBox;
  if (c == QLatin1String("TcxDateEditProperties"))
    return TzefEditorKind::ekDate;
  if (c == QLatin1String("TcxComboBoxProperties"))
    return TzefEditorKind::ekCombo;
  if (c == QLatin1String("TcxSpinEditProperties") || c == QLatin1String("TcxCurrencyEditProperties") ||
      c == QLatin1String("TcxCalcEditProperties"))
    return TzefEditorKind::ekNumber;
  // An empty or unlisted class name ends here and is edited as plain text. The names above are
  // compared exactly, case included.
  return TzefEditorKind::ekText;
}

bool TzefEditorRow::IsLookupEditor() const
{
  return EditorClassName == QLatin1String("TcxLookupComboBoxProperties") ||
         EditorClassName == QLatin1String("TzefButtonLookupComboBoxProperties");
}

std::vector<TzefEditorRow::TItem> TzefEditorRow::Items() const
{
  // Each line is split at its first "=" only, so "A=B=C" gives the caption "A" and the value
  // "B=C". Blank lines are dropped, and a row without the setting has no items.
  std::vector<TItem> items;
  const QStringList lines = Setting(QStringLiteral("Properties.Items")).split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts);
  for (const QString &line : lines) {
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
      items.push_back({line, line});
    else
      items.push_back({line.left(eq), line.mid(eq + 1)});
  }
  return items;
}

TzefDataSet *TzefEditorRow::ListDataSet() const
{
  // The cast gives null both for a missing object and for one of another class, so callers must be
  // ready for a null data set.
  auto *source = qobject_cast<TzefDataSource *>(ObjectSetting(QStringLiteral("Properties.ListSource")));
  return source ? source->DataSet() : nullptr;
}

QString TzefEditorRow::KeyFieldName() const { return Setting(QStringLiteral("Properties.KeyFieldNames")); }

QString TzefEditorRow::ListFieldName() const
{
  // The first of the list fields is the one the closed editor shows.
  return Setting(QStringLiteral("Properties.ListFieldNames")).section(QLatin1Char(';'), 0, 0);
}

QString TzefEditorRow::DisplayTextOf(const Variant &AValue) const
{
  if (AValue.IsNull() || AValue.IsEmpty())
    return {};
  switch (EditorKind()) {
    case TzefEditorKind::ekLookup: {
      TzefDataSet *ds = ListDataSet();
      if (!ds || !ds->Active() || KeyFieldName().isEmpty() || ListFieldName().isEmpty())
        return {};
      for (int i = 0; i < ds->RecordCount(); ++i) {
        const int keyIndex = ds->FieldByName(KeyFieldName()).Index();
        // The typed comparison is tried first; comparing as text as well lets a value kept as "5"
        // find a numeric key 5.
        if (Variant::SameValue(ds->ViewValue(i, keyIndex), AValue) ||
            ds->ViewValue(i, keyIndex).AsString() == AValue.AsString())
          return ds->ViewValue(i, ds->FieldByName(ListFieldName()).Index()).AsString();
      }
      return {};
    }
    case TzefEditorKind::ekRadioGroup:
    case TzefEditorKind::ekCombo:
      for (const TItem &item : Items())
        if (item.Value == AValue.AsString())
          return item.Caption;
      // A combo may hold a value outside its list, which is then shown as it stands; a radio group
      // shows nothing for such a value.
      return EditorKind() == TzefEditorKind::ekCombo ? AValue.AsString() : QString();
    case TzefEditorKind::ekCheckGroup: {
      // The value holds one state per item, ";"-separated: 1 checked, anything else not.
      const QStringList states = AValue.AsString().split(QLatin1Char(';'));
      QStringList parts;
      const std::vector<TItem> items = Items();
      for (size_t i = 0; i < items.size(); ++i) {
        // States pair with items by position. "1;0" over the items A, B and C gives
        // "A:Checked;B:Unchecked;C:Unchecked", as an item without a state counts as unchecked.
        const bool checked = int(i) < states.size() && states.at(int(i)).trimmed() == QLatin1String("1");
        parts << items[i].Caption + (checked ? QStringLiteral(":Checked") : QStringLiteral(":Unchecked"));
      }
      return parts.join(QLatin1Char(';'));
    }
    default:
      return AValue.AsString();
  }
}

Variant TzefEditorRow::FirstItemValue() const
{
  const std::vector<TItem> items = Items();
  return items.empty() ? Variant::Null() : Variant(items.front().Value);
}

QString TzefEditorRow::CheckGroupText(const Variant &AValue) const
{
  QStringList checked;
  // The test looks for "UNCHECKED" because "CHECKED" occurs in both marks. "A:Checked;B:Unchecked"
  // leaves "A".
  for (const QString &item : DisplayTextOf(AValue).split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (!item.toUpper().contains(QLatin1String("UNCHECKED")))
      checked << item.section(QLatin1Char(':'), 0, 0).trimmed();
  return checked.join(QStringLiteral(", "));
}

}  // namespace zef::report
