#pragma once
// The line grid of the statement wizard over the rows of its line editing: the columns
// of the two bands, the cells the rules let the user edit, the state markers and hints.
#include "bandedtableview.h"
#include "utalaseditor.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QStyledItemDelegate>
#include <functional>

class TUtalasModel : public QAbstractTableModel
{
  Q_OBJECT
public:
  enum TCol {
    colSORSZAM, colERTEKNAP, colPARTNER_ID, colTIPUS, colT_FKVSZ, colK_FKVSZ, colKOTESSZAM, colBIZONYLATSZAM,
    colKIEGY_OSSZEG, colINFO, colNEV, colBANKSZAMLA, colEMAIL, colKOZLEMENY, colB_OSSZEG, colB_ARFOLYAM, colCount
  };
  explicit TUtalasModel(TUtalasEditor &AEditor, QObject *AParent = nullptr);

  // The partners of the lookup: id -> name; and their code and first tax identifier.
  QMap<int, QString> PartnerNames;
  struct TPartnerDetail
  {
    QString Kod, NavAzonosito;
  };
  QMap<int, TPartnerDetail> PartnerDetails;
  // A partner picked by hand (the wizard then offers the learning actions).
  std::function<void(int ARow)> OnPartnerChanged;

  int rowCount(const QModelIndex &AParent = {}) const override;
  int columnCount(const QModelIndex &AParent = {}) const override;
  QVariant data(const QModelIndex &AIndex, int ARole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override;
  bool setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole) override;

  void Reload();
  void RowChanged(int ARow);
  static QString TipusText(int ATipus);
  // The columns whose cells the editing rules open or keep closed row by row.
  static bool IsRuledColumn(int AColumn);
  static QString MoneyText(zef::Currency AValue);

private:
  TUtalasEditor &FEditor;
};

// The editors of the partner and line-kind cells (lists; the partners with their name,
// code and tax identifier, by name), the others as text; the cell buttons the wizard
// gives.
class TUtalasDelegate : public TCellButtonDelegate
{
  Q_OBJECT
public:
  TUtalasDelegate(TUtalasModel &AModel, QObject *AParent = nullptr) : TCellButtonDelegate(AParent), FModel(AModel) {}
  QWidget *createEditor(QWidget *AParent, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
  void setEditorData(QWidget *AEditor, const QModelIndex &AIndex) const override;
  void setModelData(QWidget *AEditor, QAbstractItemModel *AModel, const QModelIndex &AIndex) const override;

private:
  TUtalasModel &FModel;
};
