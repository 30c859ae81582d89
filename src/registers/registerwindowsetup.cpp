#include "registerwindowsetup.h"

#include "common/frm_basedbdialog.h"
#include "common/moduleconfig.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>

using namespace zef;

TzefuiDataSegment *SetupRegisterList(Tfrm_EBASEDBCLIENTSIMPLE &AWindow, const TRegisterListSpec &ASpec)
{
  TzefuiDBClientProperties *p = AWindow.DBProperties();
  p->DataModuleClassName = ASpec.DataModuleClass;
  TzefGrid *grid = AWindow.gr_DBCLIENT;
  grid->KeyFieldNames = ASpec.KeyFields;
  for (const TRegisterColumn &c : ASpec.Columns) {
    TzefGridColumn &col = grid->AddColumn(QString::fromLatin1(c.Field), c.Caption);
    col.Width = c.Width;
    col.Visible = c.Visible;
  }
  grid->ColumnsChanged();

  TzefuiDataSegment *s = p->DataSegments().Add();
  s->Name = ASpec.SegmentName;
  s->DataSourceName = ASpec.DataSourceName;
  s->SetGrid(grid);
  s->OpenMainDataSet = true;
  s->Action_Insert = AWindow.a_DB_INSERT;
  s->Action_Edit = AWindow.a_DB_EDIT;
  s->Action_Delete = AWindow.a_DB_DELETE;
  s->Action_Select = AWindow.a_DB_SELECT;
  s->ActionOptions.Include(TzefuiActionOption::aoAutoDeleteTransaction);
  s->SetActionsRightCode(QString::number(ASpec.RightCode));
  s->DialogClassName = ASpec.DialogClass;
  s->DisplayFieldOnEdit = ASpec.DisplayFieldOnEdit;
  s->ExportableData = true;
  s->SetCommonEventNames(ASpec.Events);
  TzefBasicSearchProperties &search = s->SearchProperties();
  for (size_t i = 0; i < ASpec.SearchFields.size(); ++i) {
    search.SearchFields().Add().SetFieldName(QString::fromLatin1(ASpec.SearchFields[i].Field));
    search.SearchFields().GetItem(int(i)).Caption = ASpec.SearchFields[i].Caption;
  }
  if (!ASpec.SearchFields.empty())
    search.SetSearchFieldName(QString::fromLatin1(ASpec.SearchFields.front().Field));
  search.SetSearchOperator(TzefSearchOperator::dsoStartingWith);
  search.SetLocalSearch(true);
  return s;
}

std::vector<TzefDBEdit *> SetupRegisterDialog(Tfrm_BASEDBDIALOG &ADialog, TzefDataSource *ASource,
                                              const std::vector<TRegisterEditor> &AEditors)
{
  auto *form = new QFormLayout(ADialog.pnl_CLIENT);
  std::vector<TzefDBEdit *> edits;
  QWidget *previous = nullptr;
  for (const TRegisterEditor &e : AEditors) {
    auto *ed = new TzefDBEdit(ADialog.pnl_CLIENT);
    ed->setObjectName(QStringLiteral("ed_") + QString::fromLatin1(e.Field));
    if (e.MaxLength > 0)
      ed->setMaxLength(e.MaxLength);
    if (ASource)
      ed->Bind(ASource, QString::fromLatin1(e.Field));
    form->addRow(e.Label, ed);
    if (previous)
      QWidget::setTabOrder(previous, ed);
    previous = ed;
    edits.push_back(ed);
  }
  if (previous) {
    QWidget::setTabOrder(previous, ADialog.btn_OK);
    QWidget::setTabOrder(ADialog.btn_OK, ADialog.btn_CANCEL);
  }
  TzefuiDBDialogProperties *p = ADialog.DBProperties();
  if (!edits.empty())
    p->ActiveControl = edits.front();
  p->DockableControl = ADialog.pnl_CLIENT;
  TModuleConfig::SetDBDialogConfig(&ADialog);
  ADialog.resize(440, ADialog.height());
  return edits;
}

void TRegisterChoiceBinder::Bind(QComboBox *ACombo, const QString &AField)
{
  FCombos.emplace_back(ACombo, AField);
  QObject::connect(ACombo, &QComboBox::activated, ACombo, [this, ACombo, AField] { Write(AField, ACombo->currentData()); });
}

void TRegisterChoiceBinder::Bind(QCheckBox *ABox, const QString &AField)
{
  FChecks.emplace_back(ABox, AField);
  QObject::connect(ABox, &QCheckBox::clicked, ABox, [this, AField](bool AOn) { Write(AField, AOn ? 1 : 0); });
}

void TRegisterChoiceBinder::Write(const QString &AField, const QVariant &AValue)
{
  TzefDataSet *ds = FDataSet();
  if (!ds || !ds->IsEditing())
    return;
  TzefField &f = ds->FieldByName(AField);
  if (!AValue.isValid())
    f.SetValue(Variant::Null());
  else if (f.DataType() == TzefFieldType::ftSmallint)
    f.SetValue(Variant(int16_t(AValue.toInt())));
  else
    f.SetValue(Variant(AValue.toInt()));
  Refresh();
}

void TRegisterChoiceBinder::Refresh()
{
  TzefDataSet *ds = FDataSet();
  if (!ds || !ds->Active())
    return;
  for (const auto &[combo, field] : FCombos) {
    const QSignalBlocker block(combo);
    const TzefField &f = ds->FieldByName(field);
    const int at = f.IsNull() ? combo->findData(QVariant()) : combo->findData(f.AsInteger());
    combo->setCurrentIndex(at < 0 ? 0 : at);
  }
  for (const auto &[box, field] : FChecks) {
    const QSignalBlocker block(box);
    const TzefField &f = ds->FieldByName(field);
    box->setChecked(!f.IsNull() && f.AsInteger() == 1);
  }
}
