#include "registerwindowsetup.h"

#include "common/frm_basedbpaneldialog.h"
#include "common/moduleconfig.h"
#include "shell/dm_skins.h"

#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zeflookupcombobox.h"

#include <QBrush>
#include <QFormLayout>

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
    col.AlternateCaption = c.AlternateCaption;
    col.HeaderHint = c.AlternateCaption.isEmpty() ? c.Caption : c.AlternateCaption;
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

void SetupRegisterRowLooks(TzefGrid &AGrid, std::function<TRegisterRowStyle(int ADataIndex)> AStyle,
                           std::function<QString(int ADataIndex, const QString &AFieldName)> AHint)
{
  TzefGridModel *model = AGrid.Model();
  model->OnGetCellLook = [model, AStyle = std::move(AStyle), AHint = std::move(AHint)](int ADataIndex, int AColumn,
                                                                                       int ARole) -> QVariant {
    if (ARole == Qt::ToolTipRole) {
      if (!AHint || AColumn < 0 || AColumn >= int(model->Columns().size()))
        return {};
      const QString hint = AHint(ADataIndex, model->Columns()[size_t(AColumn)].FieldName);
      return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    const TRegisterRowStyle kind = AStyle ? AStyle(ADataIndex) : TRegisterRowStyle::Plain;
    if (kind == TRegisterRowStyle::Plain)
      return {};
    // Without the skins module (a window tested alone) the design looks: bold, grey.
    TSkinStyle fallback;
    if (kind == TRegisterRowStyle::Default) {
      QFont bold;
      bold.setBold(true);
      fallback.Font = bold;
    } else
      fallback.TextColor = QColor(Qt::gray);
    const TSkinStyle &style =
        dm_Skins ? (kind == TRegisterRowStyle::Default ? dm_Skins->st_Grid_Default : dm_Skins->st_Grid_NotUsed) : fallback;
    switch (ARole) {
    case Qt::FontRole: return style.Font ? QVariant(*style.Font) : QVariant();
    case Qt::ForegroundRole: return style.TextColor.isValid() ? QVariant(QBrush(style.TextColor)) : QVariant();
    case Qt::BackgroundRole: return style.Color.isValid() ? QVariant(QBrush(style.Color)) : QVariant();
    default: return {};
    }
  };
}

QFormLayout *SetupRegisterDialog(Tfrm_BASEDBPANELDIALOG &ADialog, const std::vector<TRegisterDialogRow> &ARows)
{
  auto *form = new QFormLayout(ADialog.pnl_DBDIALOG);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  QWidget *previous = nullptr;
  for (const TRegisterDialogRow &r : ARows) {
    if (!r.Hint.isEmpty())
      r.Editor->setToolTip(r.Hint);
    form->addRow(r.Label, r.Editor);
    if (previous)
      QWidget::setTabOrder(previous, r.Editor);
    previous = r.Editor;
  }
  if (previous) {
    QWidget::setTabOrder(previous, ADialog.btn_OK);
    QWidget::setTabOrder(ADialog.btn_OK, ADialog.btn_CANCEL);
  }
  TzefuiDBDialogProperties *p = ADialog.DBProperties();
  if (!ARows.empty())
    p->ActiveControl = ARows.front().Editor;
  TModuleConfig::SetDBDialogConfig(&ADialog);
  ADialog.resize(460, ADialog.height());
  return form;
}

TzefDBEdit *RegisterTextEdit(QWidget *AParent, TzefDataSource *ASource, const char *AField, int AMaxLength)
{
  auto *ed = new TzefDBEdit(AParent);
  ed->setObjectName(QStringLiteral("ed_") + QString::fromLatin1(AField));
  if (AMaxLength > 0)
    ed->setMaxLength(AMaxLength);
  if (ASource)
    ed->Bind(ASource, QString::fromLatin1(AField));
  return ed;
}

TRegisterLookupList::TRegisterLookupList(TzefDatabaseController *AController, const QString &AName,
                                         const QString &ASQL, const QString &AKey, QObject *AOwner)
    : QObject(AOwner)
{
  if (AController) {
    FQuery = std::make_unique<TRegisterQuery>(QStringLiteral("tr_") + AName, QStringLiteral("uds_") + AName, ASQL,
                                              AKey, AController);
    FQuery->Query->Open();
  }
  FSource = new TzefDataSource(FQuery ? FQuery->Query.get() : nullptr, this);
  FSource->setObjectName(QStringLiteral("ds_") + AName);
}

TRegisterLookupList::~TRegisterLookupList() = default;

TzefDataSet *TRegisterLookupList::DataSet() const { return FQuery ? FQuery->Query.get() : nullptr; }

TzefDBLookupCombobox *RegisterLookup(QWidget *AParent, TzefDataSource *ASource, const char *AField,
                                     TzefDatabaseController *AController, const QString &ASQL,
                                     const QString &AListField)
{
  const QString field = QString::fromLatin1(AField);
  auto *lookup = new TzefDBLookupCombobox(AParent);
  lookup->setObjectName(QStringLiteral("lcb_") + field);
  auto *list = new TRegisterLookupList(AController, field, ASQL, field, lookup);
  TzefCustomLookupComboBoxProperties *p = lookup->Properties();
  p->SetKeyFieldNames(field);
  p->SetListFieldNames(AListField);
  p->SetListSource(list->Source());
  if (ASource)
    lookup->Bind(ASource, field);
  return lookup;
}
