#pragma once
// The entry editor's lines as its grid shows them: the lines of every item group grouped
// by economic-event group, each group headed by a row with the group's name (a manual
// group's own name, else the business event's), and the cells the user may edit: both
// accounts, the entry amount and the weight typed in; the VAT key, the VAT breakdown, the
// classification and the three collection codes chosen from a list (their keys are the
// values, the texts come from LookupText). A value goes into the line's field; what
// follows from it is the editor's (OnCellChanged).
#include "zef/common/variant.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <vector>

namespace zef {
class TzefDataSet;
}

class TKonyvelesTetelModel : public QAbstractTableModel
{
  Q_OBJECT
public:
  // True for the cells the cursor stops at when moving on: the ones typed into and the
  // amounts edited in their pop-up.
  static constexpr int StopRole = Qt::UserRole + 10;
  enum TColumn { colT_FKVSZ, colK_FKVSZ, colAFAKULCS, colAFABONTAS, colOSSZEG_KONYVEL, colOSSZEG_BASE, colOSSZEG_KIEGY,
                 colVTSZ, colSULY, colGYKOD_MUNKASZAM, colGYKOD_KOLTSEGHELY, colGYKOD_KOLTSEGVISELO, colCount };
  explicit TKonyvelesTetelModel(zef::TzefDataSet *ALines, QObject *AParent = nullptr);

  // Reads the rows again from the line data set (its cursor is put back).
  void Reload();
  struct TRow
  {
    bool Group = false;
    zef::Variant LineID, GroupID;
    QString Text; // a group row's name
    // A line's decimals and currency of the entry, book and settlement amounts, from its
    // own item group (an entry's groups may keep different currencies).
    int Kerekites[3] = {0, 0, 0};
    zef::Variant Penznem[3];
  };
  const std::vector<TRow> &Rows() const { return FRows; }
  // The grid row of a line, -1 when not shown.
  int RowOfLine(const zef::Variant &ALineID) const;
  // Puts the line data set's cursor on the row's line; false for a group row.
  bool LocateRow(int ARow) const;
  static QString FieldOfColumn(int AColumn);
  // The columns whose value is chosen from a list (a key, Null for none).
  static bool IsLookup(int AColumn);
  // The collection-code kind of a column (1 work number, 2 cost centre, 3 cost bearer; else 0).
  static int GyujtokodTipus(int AColumn);
  bool Editable(int AColumn) const;
  // Whether the cell of a row may be edited now (the VAT breakdown only under a VAT key
  // other than 5; the VAT columns not while AfaReadOnly).
  bool CellEditable(int ARow, int AColumn) const;
  // The value shown in a row's cell (a key for the lookup columns).
  zef::Variant CellValue(int ARow, int AColumn) const;
  bool ReadOnly = false;
  bool AfaReadOnly = false;
  // A lookup cell's shown text (AHint: its hint) for a key.
  std::function<QString(int AColumn, const zef::Variant &AKey, bool AHint)> LookupText;
  // The amount columns' texts: the value with the line's decimals and currency code.
  std::function<QString(const zef::Variant &AValue, int ADecimals, const zef::Variant &APenznemID)> AmountText;
  // After a typed value was written into the current line's field.
  std::function<void(int AColumn)> OnCellChanged;
  // True for a line whose amount is edited in the amount pop-up (its cell is not typed into).
  std::function<bool(const zef::Variant &ALineID)> AmountByPopup;
  // The text of a value typed into a cell refused (not a number): the cell stays as it was.
  std::function<void(const QString &)> OnRefused;

  int rowCount(const QModelIndex &AParent = {}) const override;
  int columnCount(const QModelIndex &AParent = {}) const override;
  QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
  bool setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

private:
  zef::TzefDataSet *FLines;
  std::vector<TRow> FRows;
  // The shown values of each line row, by column.
  std::vector<std::vector<zef::Variant>> FValues;
};
