/*
 * Caches the line data set as grid rows and writes edits back through the same data set. Reload
 * fills FRows and FValues in parallel, with an empty value vector under each group heading, so a
 * row must be checked for Group before its values are read. An edit runs from setData through
 * flags and CellEditable to LocateRow, which moves the shared cursor to the line; then the field
 * is written, OnCellChanged runs and the row is read back. Lines added or removed elsewhere appear
 * after the next Reload.
 */
#include "konyvelestetelmodel.h"
#include "ledgervalues.h"

#include "registers/money/afakulcsok.h"

#include "zef/common/currency.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QFont>
#include <iterator>

using zef::Variant;

namespace {
using ledgervalues::isNull;
// Two nulls are equal and a null differs from a value. Values that Compare rejects by throwing are
// compared by their texts instead.
bool same(const Variant &A, const Variant &B)
{
  if (isNull(A) || isNull(B))
    return isNull(A) && isNull(B);
  try {
    return Variant::Compare(A, B) == 0;
  } catch (...) {
    return A.AsString() == B.AsString();
  }
}
// Indexed by TColumn, so the order here, in the captions and in the hints must follow the enum.
// The static_assert below checks the lengths, not the order.
const char *const kFields[] = {"T_FKVSZ",           "K_FKVSZ",         "AFAKULCS_ID",          "AFABONTAS_ID",
                               "OSSZEG_KONYVEL",    "OSSZEG_BASE",     "OSSZEG_KIEGY",         "BESOROLASIREND_ID",
                               "SULYKG",            "GYKOD_MUNKASZAM_ID", "GYKOD_KOLTSEGHELY_ID", "GYKOD_KOLTSEGVISELO_ID"};
const char *const kCaptions[] = {"Tartozik", "Követel", "Áfa", "Áfa bontás", "Összeg", "Könyvvezetés összege",
                                 "Kiegyenlítés összeg", "VTSZ.", "Súly", "Munkaszám", "Költséghely", "Költségviselő"};
const char *const kHints[] = {"Tartozik főkönyvi szám", "Követel főkönyvi szám", "", "", "", "Könyvvezetés összege",
                              "Kiegyenlítés összeg", "Besorolási rend", "", "", "", ""};
// Per amount column (entry, book, settlement): the line's decimals and currency fields.
const char *const kKerekites[] = {"KEREKITES_KONYVEL", "KEREKITES_BASE", "KEREKITES_KIEGY"};
const char *const kPenznem[] = {"KONYVELPENZNEM_ID", "BASEPENZNEM_ID", "KIEGYPENZNEM_ID"};
// Gives the index into kKerekites, kPenznem and a row's two arrays; data must test for -1 before
// it indexes with the result.
int amountIndex(int AColumn)
{
  return AColumn == TKonyvelesTetelModel::colOSSZEG_KONYVEL ? 0
         : AColumn == TKonyvelesTetelModel::colOSSZEG_BASE  ? 1
         : AColumn == TKonyvelesTetelModel::colOSSZEG_KIEGY ? 2
                                                            : -1;
}
static_assert(std::size(kFields) == TKonyvelesTetelModel::colCount && std::size(kCaptions) == std::size(kFields) &&
              std::size(kHints) == std::size(kFields));
} // namespace

TKonyvelesTetelModel::TKonyvelesTetelModel(zef::TzefDataSet *ALines, QObject *AParent)
  : QAbstractTableModel(AParent), FLines(ALines)
{
}

QString TKonyvelesTetelModel::FieldOfColumn(int AColumn)
{
  return AColumn >= 0 && AColumn < colCount ? QString::fromLatin1(kFields[AColumn]) : QString();
}

bool TKonyvelesTetelModel::IsLookup(int AColumn)
{
  return AColumn == colAFAKULCS || AColumn == colAFABONTAS || AColumn == colVTSZ || GyujtokodTipus(AColumn) > 0;
}

int TKonyvelesTetelModel::GyujtokodTipus(int AColumn)
{
  // Relies on the three code columns standing next to each other in the enum: the cost centre is
  // column 10 and the first code column 9, so its kind is 10 - 9 + 1 = 2.
  return AColumn >= colGYKOD_MUNKASZAM && AColumn <= colGYKOD_KOLTSEGVISELO ? AColumn - colGYKOD_MUNKASZAM + 1 : 0;
}

bool TKonyvelesTetelModel::Editable(int AColumn) const
{
  return !ReadOnly && (AColumn == colT_FKVSZ || AColumn == colK_FKVSZ || AColumn == colOSSZEG_KONYVEL ||
                       AColumn == colSULY || IsLookup(AColumn));
}

Variant TKonyvelesTetelModel::CellValue(int ARow, int AColumn) const
{
  if (ARow < 0 || size_t(ARow) >= FRows.size() || FRows[size_t(ARow)].Group || AColumn < 0 || AColumn >= colCount)
    return Variant::Null();
  return FValues[size_t(ARow)][size_t(AColumn)];
}

bool TKonyvelesTetelModel::CellEditable(int ARow, int AColumn) const
{
  if (ARow < 0 || size_t(ARow) >= FRows.size() || FRows[size_t(ARow)].Group || !Editable(AColumn))
    return false;
  if (AColumn == colAFAKULCS || AColumn == colAFABONTAS) {
    if (AfaReadOnly)
      return false;
    if (AColumn == colAFABONTAS) {
      // Without a key, or under the key NI, there is no breakdown to choose;
      // TKTCsoportSzabalyok::AfakulcsBontas gives Null for the same two cases.
      const Variant kulcs = CellValue(ARow, colAFAKULCS);
      return !isNull(kulcs) && kulcs.AsInteger() != AfaKulcs::NI;
    }
  }
  if (AColumn == colOSSZEG_KONYVEL && AmountByPopup && AmountByPopup(FRows[size_t(ARow)].LineID))
    return false;
  return true;
}

void TKonyvelesTetelModel::Reload()
{
  beginResetModel();
  FRows.clear();
  FValues.clear();
  zef::TzefDataSet &t = *FLines;
  if (t.Active() && !t.IsEmpty()) {
    // The walk below moves the cursor that the rest of the editor shares, so the current line is
    // remembered here and located again at the end.
    const Variant current = t.FieldByName(QStringLiteral("KONYVELESTETEL_ID")).Value();
    Variant last = Variant::Null();
    bool first = true;
    for (t.First(); !t.Eof(); t.Next()) {
      const Variant ge = t.FieldByName(QStringLiteral("KTETELGAZDESEMCSOPORT_ID")).Value();
      // The first flag forces a heading when the first line has a null group, since same would
      // find it equal to the initial last. A heading is added at each change of group, so lines of
      // one group must be adjacent to share one.
      if (first || !same(ge, last)) {
        TRow g;
        g.Group = true;
        g.GroupID = ge;
        const Variant csop = t.FieldByName(QStringLiteral("CSOP_MEGNEVEZES")).Value();
        if (!isNull(csop))
          g.Text = csop.AsString();
        else if (!isNull(t.FieldByName(QStringLiteral("GAZDASAGIESEMENY_ID")).Value()))
          g.Text = t.FieldByName(QStringLiteral("GAZDESEMMEGNEV")).AsString();
        FRows.push_back(g);
        // The empty vector keeps the indexes of FValues and FRows equal.
        FValues.emplace_back();
        last = ge;
        first = false;
      }
      TRow r;
      r.LineID = t.FieldByName(QStringLiteral("KONYVELESTETEL_ID")).Value();
      r.GroupID = ge;
      for (int i = 0; i < 3; ++i) {
        // The decimals and currency fields may be absent from the data set: decimals then count as
        // 0 and the currency as Null.
        const zef::TzefField *k = t.FindField(QString::fromLatin1(kKerekites[i]));
        r.Kerekites[i] = k && !isNull(k->Value()) ? k->Value().AsInteger() : 0;
        const zef::TzefField *p = t.FindField(QString::fromLatin1(kPenznem[i]));
        r.Penznem[i] = p ? p->Value() : Variant::Null();
      }
      FRows.push_back(r);
      std::vector<Variant> values;
      for (int c = 0; c < colCount; ++c) {
        const zef::TzefField *f = t.FindField(FieldOfColumn(c));
        values.push_back(f ? f->Value() : Variant::Null());
      }
      FValues.push_back(std::move(values));
    }
    if (!isNull(current))
      t.Locate(QStringLiteral("KONYVELESTETEL_ID"), current);
  }
  endResetModel();
}

int TKonyvelesTetelModel::RowOfLine(const Variant &ALineID) const
{
  if (isNull(ALineID))
    return -1;
  for (size_t i = 0; i < FRows.size(); ++i)
    if (!FRows[i].Group && same(FRows[i].LineID, ALineID))
      return int(i);
  return -1;
}

// If the cursor already stands on the line, an edit in progress stays open. Otherwise a pending
// edit is posted before the cursor moves. Since setData calls this before it parses the input,
// even a text it then refuses can post another line's edit.
bool TKonyvelesTetelModel::LocateRow(int ARow) const
{
  if (ARow < 0 || size_t(ARow) >= FRows.size() || FRows[size_t(ARow)].Group)
    return false;
  zef::TzefDataSet &t = *FLines;
  const Variant id = FRows[size_t(ARow)].LineID;
  if (!t.IsEmpty() && same(t.FieldByName(QStringLiteral("KONYVELESTETEL_ID")).Value(), id))
    return true;
  if (t.State() == zef::TDataSetState::dsEdit || t.State() == zef::TDataSetState::dsInsert)
    t.Post();
  return t.Locate(QStringLiteral("KONYVELESTETEL_ID"), id);
}

int TKonyvelesTetelModel::rowCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : int(FRows.size()); }

int TKonyvelesTetelModel::columnCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : colCount; }

QVariant TKonyvelesTetelModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid() || size_t(AIndex.row()) >= FRows.size())
    return {};
  const TRow &r = FRows[size_t(AIndex.row())];
  // Asks Editable and not CellEditable, so an amount that is edited in its pop-up still counts as
  // a stop although its cell refuses typing.
  if (ARole == StopRole)
    return !r.Group && Editable(AIndex.column()) && !IsLookup(AIndex.column());
  if (r.Group) {
    if (ARole == Qt::DisplayRole && AIndex.column() == 0)
      return r.Text;
    if (ARole == Qt::FontRole) {
      QFont f;
      f.setBold(true);
      f.setPointSizeF(f.pointSizeF() + 1);
      return f;
    }
    return {};
  }
  const Variant &v = FValues[size_t(AIndex.row())][size_t(AIndex.column())];
  const int c = AIndex.column();
  const int amountAt = amountIndex(c);
  const bool amount = amountAt >= 0;
  const bool lookup = IsLookup(c);
  switch (ARole) {
  case Qt::DisplayRole:
    // AmountText also receives null values and must cope with them, while LookupText is called
    // with non-null keys.
    if (amount && AmountText)
      return AmountText(v, r.Kerekites[amountAt], r.Penznem[amountAt]);
    if (lookup && LookupText)
      return isNull(v) ? QString() : LookupText(c, v, false);
    return isNull(v) ? QString() : v.AsString();
  case Qt::ToolTipRole:
    if (lookup && LookupText && !isNull(v))
      return LookupText(c, v, true);
    return {};
  case Qt::EditRole:
    if (lookup)
      return isNull(v) ? QVariant() : QVariant(v.AsInteger());
    if (isNull(v))
      return QString();
    return amount || c == colSULY ? v.AsCurrency().ToString(u',') : v.AsString();
  case Qt::TextAlignmentRole:
    return int((amount || c == colSULY ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  default:
    return {};
  }
}

bool TKonyvelesTetelModel::setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole)
{
  // The flags are tested before LocateRow, so an attempt on a cell that cannot be edited neither
  // moves the cursor nor posts anything.
  if (ARole != Qt::EditRole || !(flags(AIndex) & Qt::ItemIsEditable) || !LocateRow(AIndex.row()))
    return false;
  const int c = AIndex.column();
  zef::TzefDataSet &t = *FLines;
  const QString text = AValue.toString().trimmed();
  Variant value = Variant::Null();
  if (IsLookup(c)) {
    bool ok = false;
    const int key = AValue.toInt(&ok);
    // An invalid, empty or non-numeric value leaves the key Null, which means no choice.
    if (AValue.isValid() && !text.isEmpty() && ok)
      value = Variant(key);
  } else if (c == colOSSZEG_KONYVEL || c == colSULY) {
    // Plain and non-breaking spaces are dropped as digit grouping, and a comma, if present, is
    // taken as the decimal separator: "1 234,5" is parsed as "1234,5" with a comma, "1234.5" with
    // a point. An emptied entry amount becomes zero, while an emptied weight becomes Null.
    QString n = text;
    n.remove(QChar(0x00A0));
    n.remove(u' ');
    if (!n.isEmpty()) {
      const auto parsed = zef::Currency::Parse(n, n.contains(u',') ? u',' : u'.');
      if (!parsed) {
        if (OnRefused)
          OnRefused(text);
        return false;
      }
      value = Variant(*parsed);
    } else if (c == colOSSZEG_KONYVEL)
      value = Variant(zef::Currency());
  } else if (!text.isEmpty())
    value = Variant(text);
  const Variant old = FValues[size_t(AIndex.row())][size_t(c)];
  // An unchanged value counts as success but opens no edit and does not run OnCellChanged, so
  // leaving a cell untouched recomputes nothing.
  if (same(old, value))
    return true;
  if (t.State() != zef::TDataSetState::dsEdit && t.State() != zef::TDataSetState::dsInsert)
    t.Edit();
  t.FieldByName(FieldOfColumn(c)).SetValue(value);
  // The cache is updated before the handler runs, so a handler that calls CellValue sees the new
  // value. The handler may also reload the rows or move the cursor, which is why the row and the
  // cursor are checked again afterwards.
  FValues[size_t(AIndex.row())][size_t(c)] = value;
  if (OnCellChanged)
    OnCellChanged(c);
  // The handlers may have recomputed the line's other amounts.
  if (size_t(AIndex.row()) < FRows.size() && LocateRow(AIndex.row())) {
    for (int col = 0; col < colCount; ++col) {
      const zef::TzefField *f = t.FindField(FieldOfColumn(col));
      FValues[size_t(AIndex.row())][size_t(col)] = f ? f->Value() : Variant::Null();
    }
    emit dataChanged(index(AIndex.row(), 0), index(AIndex.row(), colCount - 1));
  }
  return true;
}

Qt::ItemFlags TKonyvelesTetelModel::flags(const QModelIndex &AIndex) const
{
  if (!AIndex.isValid() || size_t(AIndex.row()) >= FRows.size())
    return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (CellEditable(AIndex.row(), AIndex.column()))
    f |= Qt::ItemIsEditable;
  return f;
}

QVariant TKonyvelesTetelModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (AOrientation != Qt::Horizontal || ASection < 0 || ASection >= colCount)
    return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
  if (ARole == Qt::DisplayRole)
    return QString::fromUtf8(kCaptions[ASection]);
  if (ARole == Qt::ToolTipRole && *kHints[ASection])
    return QString::fromUtf8(kHints[ASection]);
  return {};
}
