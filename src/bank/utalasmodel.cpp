/*
 * Shows the statement editor's rows in a Qt table and carries the user's edits back to them. The
 * model reads the cells from the editor's rows, takes the icons from the row's status and lets the
 * editor's rules decide which cells are open. An edit runs from the delegate's control through
 * setData into the editor, and the whole row is then announced as changed. The delegate offers
 * lists for partner and line kind, and what travels between list and model is the number behind
 * the entry, not its text. Code that changes the rows outside setData has to announce it itself,
 * with RowChanged or Reload.
 */
#include "utalasmodel.h"

#include "partnerid.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QPalette>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>

using zef::Currency;

TUtalasModel::TUtalasModel(TUtalasEditor &AEditor, QObject *AParent) : QAbstractTableModel(AParent), FEditor(AEditor) {}

// The table is flat: Qt asks for children with a valid parent, and the answer must then be 0.
int TUtalasModel::rowCount(const QModelIndex &AParent) const
{
  return AParent.isValid() ? 0 : int(FEditor.Rows.size());
}

int TUtalasModel::columnCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : colCount; }

// An unknown kind gives an empty text. The delegate fills its list from the same texts, so cell
// and list agree.
QString TUtalasModel::TipusText(int ATipus)
{
  switch (ATipus) {
  case 1: return QStringLiteral("Vevő");
  case 2: return QStringLiteral("Szállító");
  case 3: return QStringLiteral("Nem fsz.");
  default: return QString();
  }
}

// Hungarian format with two decimals, so 12.5 reads "12,50". The way through double is for display
// only; the stored amount keeps its precision.
QString TUtalasModel::MoneyText(Currency AValue)
{
  return QLocale(QLocale::Hungarian).toString(double(AValue.ToLongDouble()), 'f', 2);
}

QVariant TUtalasModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
    return {};
  // The captions stand in the order of the column numbers, so a new column needs its caption at
  // the same position. A list that is too short still compiles and leaves the last headers blank.
  static const char *captions[colCount] = {
      "#.",           "Értéknap",  "Partner", "Típus",      "Tartozik fsz.", "Követel fsz.", "Kötésszám",    "Banki bizonylatszám",
      "Kiegyenlítés", "Információ", "Név",    "GIRO, IBAN vagy SwiftCode", "E-mail", "Közlemény", "Banki összeg", "Banki árfolyam"};
  return ASection >= 0 && ASection < colCount ? QVariant(QString::fromUtf8(captions[ASection])) : QVariant();
}

QVariant TUtalasModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid() || AIndex.row() >= rowCount())
    return {};
  const TUtalasRow &r = FEditor.Rows[size_t(AIndex.row())];
  const int status = FEditor.Status(r);
  // Rows of kind 3 show partner, binding number and settlement as blank even when the row still
  // holds values for them.
  const bool kind3 = r.TIPUS == 3;
  const int col = AIndex.column();
  if (ARole == Qt::DisplayRole || ARole == Qt::EditRole) {
    switch (col) {
    case colSORSZAM: return r.SORSZAM;
    case colERTEKNAP: return r.ERTEKNAP ? r.ERTEKNAP->toString(QStringLiteral("yyyy.MM.dd.")) : QString();
    case colPARTNER_ID:
      // The edit role still gives the stored partner of a kind 3 row: with partner 7 the cell is
      // blank but the edit value is 7. Without a partner both roles give an empty text, which the
      // delegate reads as 0, its blank entry.
      if (kind3 || !r.PARTNER_ID)
        return ARole == Qt::EditRole && r.PARTNER_ID ? QVariant(*r.PARTNER_ID) : QVariant(QString());
      return ARole == Qt::EditRole ? QVariant(*r.PARTNER_ID) : QVariant(PartnerNames.value(*r.PARTNER_ID));
    case colTIPUS: return ARole == Qt::EditRole ? QVariant(r.TIPUS) : QVariant(TipusText(r.TIPUS));
    case colT_FKVSZ: return r.T_FKVSZ;
    case colK_FKVSZ: return r.K_FKVSZ;
    case colKOTESSZAM: return kind3 ? QString() : r.KOTESSZAM;
    case colBIZONYLATSZAM: return r.BIZONYLATSZAM;
    case colKIEGY_OSSZEG:
      if (kind3 || !r.KIEGY_OSSZEG)
        return QString();
      return ARole == Qt::EditRole ? r.KIEGY_OSSZEG->ToString()
                                   : MoneyText(*r.KIEGY_OSSZEG) + (r.KIEGY_DEVIZANEM.isEmpty() ? QString() : u' ' + r.KIEGY_DEVIZANEM);
    case colINFO: return r.INFO;
    case colNEV: return r.NEV;
    case colBANKSZAMLA: return r.BANKSZAMLA;
    case colEMAIL: return r.EMAIL;
    case colKOZLEMENY: return r.KOZLEMENY;
    case colB_OSSZEG:
      return MoneyText(r.BANK_OSSZEG) + (r.BANK_DEVIZANEM.isEmpty() ? QString() : u' ' + r.BANK_DEVIZANEM);
    case colB_ARFOLYAM: return r.BANK_ARFOLYAM ? QVariant(r.BANK_ARFOLYAM->ToString()) : QVariant(QString());
    default: return {};
    }
  }
  if (ARole == Qt::ToolTipRole) {
    if (col == colSORSZAM)
      return UtalasStatusText(status);
    if (col == colPARTNER_ID && r.CALC_TIPUS())
      return TPartnerID::TipusToStr(*r.CALC_TIPUS());
    if (col == colKOTESSZAM)
      return QStringLiteral("Közlemény rovat másolása a kötésszámba (Ctrl+K); Rendezetlen előírás választása (F2)");
    if (col == colT_FKVSZ || col == colK_FKVSZ)
      return QStringLiteral("Fökönyvi szám választás a törzsből (F2)");
    return {};
  }
  if (ARole == Qt::DecorationRole) {
    switch (col) {
    case colSORSZAM:
      // The order matters: grey for usNemKonyvelt wins over red, even if error bits are set as
      // well. After that one bit of UtalasHibak is enough for red.
      if (status & usNemKonyvelt)
        return QColor(Qt::gray);
      return QColor(status & UtalasHibak ? Qt::red : Qt::darkGreen);
    case colERTEKNAP: return status & (usNincsErteknap | usIdoszakonKivul) ? QVariant(QColor(Qt::red)) : QVariant();
    case colPARTNER_ID:
      if (kind3)
        return {};
      // A missing partner is tested first, so red hides the orange of usNevAlapjan.
      if (status & usNincsPartner)
        return QColor(Qt::red);
      return status & usNevAlapjan ? QVariant(QColor(255, 165, 0)) : QVariant();
    case colKOTESSZAM: return !kind3 && (status & usNincsKotesszam) ? QVariant(QColor(255, 165, 0)) : QVariant();
    case colT_FKVSZ: return r.T_FKVSZ.isEmpty() ? QVariant(QColor(Qt::red)) : QVariant();
    case colK_FKVSZ: return r.K_FKVSZ.isEmpty() ? QVariant(QColor(Qt::red)) : QVariant();
    default: return {};
    }
  }
  // Only columns with an editing rule are greyed. The bank amount, for example, can never be
  // edited and keeps its normal colours, so grey always means closed for this row.
  if ((ARole == Qt::BackgroundRole || ARole == Qt::ForegroundRole) && IsRuledColumn(col) &&
      !(flags(AIndex) & Qt::ItemIsEditable)) {
    // A cell the editing rules keep closed has the colours of a disabled control.
    const QPalette p = QGuiApplication::palette();
    return ARole == Qt::BackgroundRole ? p.button() : p.buttonText();
  }
  if (ARole == Qt::TextAlignmentRole && (col == colB_OSSZEG || col == colKIEGY_OSSZEG || col == colB_ARFOLYAM))
    return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

// Has to list the same columns for which flags() asks CanEdit. One missing here would be closed
// without turning grey.
bool TUtalasModel::IsRuledColumn(int AColumn)
{
  switch (AColumn) {
  case colERTEKNAP:
  case colPARTNER_ID:
  case colT_FKVSZ:
  case colK_FKVSZ:
  case colKOTESSZAM:
  case colKIEGY_OSSZEG: return true;
  default: return false;
  }
}

// Line kind and document number are open in every row; columns not named in the switch stay
// read-only.
Qt::ItemFlags TUtalasModel::flags(const QModelIndex &AIndex) const
{
  Qt::ItemFlags f = QAbstractTableModel::flags(AIndex);
  if (!AIndex.isValid() || AIndex.row() >= rowCount())
    return f;
  const TUtalasRow &r = FEditor.Rows[size_t(AIndex.row())];
  using C = TUtalasEditor::TColumn;
  bool editable = false;
  switch (AIndex.column()) {
  case colERTEKNAP: editable = FEditor.CanEdit(r, C::Erteknap); break;
  case colPARTNER_ID: editable = FEditor.CanEdit(r, C::PartnerID); break;
  case colTIPUS: editable = true; break;
  case colT_FKVSZ: editable = FEditor.CanEdit(r, C::TFkvsz); break;
  case colK_FKVSZ: editable = FEditor.CanEdit(r, C::KFkvsz); break;
  case colKOTESSZAM: editable = FEditor.CanEdit(r, C::Kotesszam); break;
  case colBIZONYLATSZAM: editable = true; break;
  case colKIEGY_OSSZEG: editable = FEditor.CanEdit(r, C::KiegyOsszeg); break;
  default: break;
  }
  return editable ? f | Qt::ItemIsEditable : f;
}

// Returns false, with the row unchanged, for a value it cannot read. Partner, kind and binding
// number go through the editor because they affect other fields of the row; accounts and document
// number are written directly, cut to their length limit.
bool TUtalasModel::setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole)
{
  if (ARole != Qt::EditRole || !AIndex.isValid() || AIndex.row() >= rowCount())
    return false;
  TUtalasRow &r = FEditor.Rows[size_t(AIndex.row())];
  const QString text = AValue.toString().trimmed();
  switch (AIndex.column()) {
  case colERTEKNAP: {
    // The day is accepted with or without the closing dot, "2024.03.05." or "2024.03.05". An empty
    // text fits neither form, so the day cannot be cleared here.
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy.MM.dd."));
    const QDate d2 = d.isValid() ? d : QDate::fromString(text, QStringLiteral("yyyy.MM.dd"));
    if (!d2.isValid())
      return false;
    r.ERTEKNAP = d2;
    break;
  }
  case colPARTNER_ID: {
    bool ok = false;
    const int id = AValue.toInt(&ok);
    // Anything that is not a positive number clears the partner; the blank entry of the list sends
    // 0.
    FEditor.SetPartner(r, ok && id > 0 ? std::optional<int>(id) : std::nullopt);
    RowChanged(AIndex.row());
    // Runs only for a partner other than LOOK_ID: with LOOK_ID 12, choosing 12 stays silent and
    // choosing 15 calls back. The row has been announced before, so the view is already current,
    // and the row reference is not used after the call.
    if (OnPartnerChanged && r.PARTNER_ID && (!r.LOOK_ID || *r.LOOK_ID != *r.PARTNER_ID))
      OnPartnerChanged(AIndex.row());
    return true;
  }
  case colTIPUS: FEditor.SetTipus(r, AValue.toInt()); break;
  case colT_FKVSZ: r.T_FKVSZ = text.left(UtalasLimits::Fkvsz); break;
  case colK_FKVSZ: r.K_FKVSZ = text.left(UtalasLimits::Fkvsz); break;
  case colKOTESSZAM: FEditor.SetKotesszam(r, AValue.toString()); break;
  case colBIZONYLATSZAM: r.BIZONYLATSZAM = text.left(UtalasLimits::Bizonylatszam); break;
  case colKIEGY_OSSZEG: {
    std::optional<Currency> v = Currency::Parse(text, u',');
    // Text that is no amount is refused, while an emptied cell passes on and sets the settlement
    // to 0.
    if (!text.isEmpty() && !v)
      return false;
    TUtalasEditor::SetKiegyOsszeg(r, v);
    break;
  }
  default: return false;
  }
  RowChanged(AIndex.row());
  return true;
}

// Loads nothing, since the rows live in the editor; the reset makes the views ask for row count
// and cells again. It also drops selection and current cell, so RowChanged suits a single row
// better.
void TUtalasModel::Reload()
{
  beginResetModel();
  endResetModel();
}

// Announces all columns because one edit can also change the status icon, the accounts and which
// cells are closed.
void TUtalasModel::RowChanged(int ARow) { emit dataChanged(index(ARow, 0), index(ARow, colCount - 1)); }

QWidget *TUtalasDelegate::createEditor(QWidget *AParent, const QStyleOptionViewItem &AOption,
                                       const QModelIndex &AIndex) const
{
  if (AIndex.column() == TUtalasModel::colPARTNER_ID) {
    auto *c = new QComboBox(AParent);
    // Typing serves to find an entry; NoInsert keeps the typed text from becoming a new one
    // without a partner number.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    auto *m = new QStandardItemModel(0, 3, c);
    m->setHorizontalHeaderLabels({QStringLiteral("Név"), QStringLiteral("Kód"), QStringLiteral("NAV azonosító")});
    const auto addRow = [m](const QString &ANev, int AID, const TUtalasModel::TPartnerDetail &ADetail) {
      auto *name = new QStandardItem(ANev);
      // The number sits on the name item under UserRole because findData and currentData look
      // there, in the model column set below.
      name->setData(AID, Qt::UserRole);
      m->appendRow({name, new QStandardItem(ADetail.Kod), new QStandardItem(ADetail.NavAzonosito)});
    };
    // The blank entry must stay first: it clears the partner, and setEditorData falls back to
    // index 0.
    addRow(QString(), 0, {});
    std::vector<std::pair<QString, int>> byName;
    for (auto it = FModel.PartnerNames.cbegin(); it != FModel.PartnerNames.cend(); ++it)
      byName.emplace_back(it.value(), it.key());
    std::stable_sort(byName.begin(), byName.end(),
                     [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    for (const auto &[nev, id] : byName)
      addRow(nev, id, FModel.PartnerDetails.value(id));
    c->setModel(m);
    c->setModelColumn(0);
    auto *view = new QTableView(c);
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    view->horizontalHeader()->setStretchLastSection(true);
    c->setView(view);
    // The columns can be measured only now, as setView is what gives the table its model. The
    // minimum width then lets the popup grow wider than the cell.
    view->resizeColumnsToContents();
    view->setMinimumWidth(view->horizontalHeader()->length() + 24);
    return c;
  }
  if (AIndex.column() == TUtalasModel::colTIPUS) {
    auto *c = new QComboBox(AParent);
    // The kind number is stored with each entry, as setData expects the number and not the text.
    for (int t = 1; t <= 3; ++t)
      c->addItem(TUtalasModel::TipusText(t), t);
    return c;
  }
  return QStyledItemDelegate::createEditor(AParent, AOption, AIndex);
}

void TUtalasDelegate::setEditorData(QWidget *AEditor, const QModelIndex &AIndex) const
{
  if (auto *c = qobject_cast<QComboBox *>(AEditor)) {
    // A value missing from the list selects the first entry: blank for a partner, kind 1 for a
    // line kind.
    const int i = c->findData(AIndex.data(Qt::EditRole).toInt());
    c->setCurrentIndex(i < 0 ? 0 : i);
    return;
  }
  QStyledItemDelegate::setEditorData(AEditor, AIndex);
}

void TUtalasDelegate::setModelData(QWidget *AEditor, QAbstractItemModel *AModel, const QModelIndex &AIndex) const
{
  if (auto *c = qobject_cast<QComboBox *>(AEditor)) {
    // Without this the base class would hand over the combo box's text, and setData would take a
    // partner's name for no number and clear the partner.
    AModel->setData(AIndex, c->currentData(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(AEditor, AModel, AIndex);
}
