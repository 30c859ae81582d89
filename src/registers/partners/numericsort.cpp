/*
 * Listens to a grid's sort changes and replaces the data set's index with one that puts the
 * numeric column ahead of the text column.
 */
#include "numericsort.h"

#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"

#include <QStringList>

QString TNumericSort::IndexFor(const zef::TzefGrid &AGrid, const QString &AField, const QString &ANumericField)
{
  QStringList parts;
  for (const zef::TzefGridSortItem &s : AGrid.SortItems()) {
    if (s.Column < 0 || s.Column >= int(AGrid.Model()->Columns().size()) || s.Order == zef::TzefSortOrder::soNone)
      continue;
    const QString field = AGrid.Model()->Columns()[size_t(s.Column)].FieldName;
    const QString dir = s.Order == zef::TzefSortOrder::soDescending ? QStringLiteral(":D") : QStringLiteral(":A");
    // A descending sort by PARTNERKOD thus gives "PARTNERKOD_COMP:D;PARTNERKOD:D"; the text part
    // settles rows whose numbers are equal.
    if (field.compare(AField, Qt::CaseInsensitive) == 0)
      parts << ANumericField + dir;
    parts << field + dir;
  }
  return parts.join(u';');
}

void TNumericSort::Install(zef::TzefGrid &AGrid, const QString &AField, const QString &ANumericField,
                           std::function<bool()> AEnabled)
{
  zef::TzefGrid *grid = &AGrid;
  QObject::connect(grid, &zef::TzefGrid::SortChanged, grid, [grid, AField, ANumericField, AEnabled = std::move(AEnabled)] {
    zef::TzefDataSet *ds = grid->DataSet();
    if (!ds || !grid->IsLocalSort() || !AEnabled() || !ds->FindField(ANumericField))
      return;
    const QString index = IndexFor(*grid, AField, ANumericField);
    // The index is touched only when the numeric column got into it, so sorts by other columns
    // stay as the grid made them.
    if (index.contains(ANumericField + u':'))
      ds->SetIndexFieldNames(index);
  });
}
