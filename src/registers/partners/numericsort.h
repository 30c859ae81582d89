#pragma once
// Codes that are numbers in practice ("9", "10", "100") sort by their numeric twin column
// (PARTNERKOD_COMP, TCIKKSZAM_COMP) first and by the text second, while the firm asks for
// it. The register lists sort in memory, so the grid's sort is re-keyed after each change.
#include <QString>

#include <functional>

namespace zef {
class TzefGrid;
}

class TNumericSort
{
public:
  TNumericSort() = delete;
  // From now on a sort of AGrid by AField sorts by ANumericField, then AField, in the same
  // direction, whenever AEnabled says so.
  static void Install(zef::TzefGrid &AGrid, const QString &AField, const QString &ANumericField,
                      std::function<bool()> AEnabled);
  // The data set's index text for the grid's current sort ("A:A;B:D").
  static QString IndexFor(const zef::TzefGrid &AGrid, const QString &AField, const QString &ANumericField);
};
