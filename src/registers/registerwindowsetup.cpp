/*
 * Turns plain descriptions of columns, editors and rows into working list windows and edit
 * dialogs. A list window goes through SetupRegisterList first, and the segment it returns is what
 * the action helpers attach their buttons, rights and enabling rules to. Dialogs go from form
 * items to widgets and then to layOutRows, which sets the layout, tab order, first focus and size
 * in one place. Row looks and column texts are callbacks asked with a row's data index while the
 * grid draws. The editors accept a null data source and then stay unbound.
 */
#include "registerwindowsetup.h"

#include "common/frm_basedbdialog.h"
#include "common/frm_basedbpaneldialog.h"
#include "common/moduleconfig.h"
#include "shell/dm_datacommon.h"
#include "shell/mainactions.h"
#include "zef/common/dialogs.h"
#include "zef/database/zefdbrefreshclient.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zeffield.h"
#include "shell/dm_skins.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zeflookupcombobox.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/common/exceptiontext.h"

#include <QAction>
#include <QBrush>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

using namespace zef;

TzefuiDataSegment *SetupRegisterList(Tfrm_EBASEDBCLIENTSIMPLE &AWindow, const TRegisterListSpec &ASpec)
{
  return SetupRegisterList(AWindow, AWindow.gr_DBCLIENT, ASpec);
}

// Fills the grid first and hands it to the segment afterwards, so the segment gets a grid whose
// columns are already there. Each call adds columns and one more segment, so a grid is set up
// once.
TzefuiDataSegment *SetupRegisterList(Tfrm_BASEDBCLIENT &AWindow, TzefGrid *AGrid, const TRegisterListSpec &ASpec)
{
  TzefuiDBClientProperties *p = AWindow.DBProperties();
  p->DataModuleClassName = ASpec.DataModuleClass;
  TzefGrid *grid = AGrid;
  grid->KeyFieldNames = ASpec.KeyFields;
  for (const TRegisterColumn &c : ASpec.Columns) {
    TzefGridColumn &col = grid->AddColumn(QString::fromLatin1(c.Field), c.Caption);
    col.Width = c.Width;
    col.Visible = c.Visible;
    col.AlternateCaption = c.AlternateCaption;
    // The hint falls back to the short caption, so the header has a hint even where no longer
    // caption was given.
    col.HeaderHint = c.AlternateCaption.isEmpty() ? c.Caption : c.AlternateCaption;
  }
  // Announced once, after the loop has set the width, visibility and captions of the new columns.
  // The sort below looks its column up by name, so it has to come after the columns are added.
  grid->ColumnsChanged();
  if (ASpec.Preview.Visible)
    grid->SetPreview(ASpec.Preview);
  if (!ASpec.SortField.isEmpty())
    grid->SortByColumn(grid->ColumnByName(ASpec.SortField), TzefSortOrder::soAscending);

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
  // The list follows its events sent elsewhere (another window's save, a closing that
  // changes the years): the segment refreshes as for its own events, its echo skipped,
  // kept back while its dialog is open, and on return to a tab that was hidden meanwhile.
  // A window that installs its own client later keeps this one quiet. Without the
  // program's hub (a test of the window alone) there is nothing to follow.
  if (!ASpec.Events.isEmpty() && RefreshManager()) {
    auto *client = new TZefDBRefreshClient();
    for (const QString &name : ASpec.Events) {
      TzefRefreshCollectionItem &item = client->RefreshCollection().Add();
      item.EventName = name;
      // The callback compares the segment's present client with the one it belongs to. Once a
      // window has put another client on the segment, this one still receives its events but no
      // longer refreshes, so the list does not react twice.
      item.OnRefresh = [s, client](TzefRefreshCollectionItem &AItem) {
        if (s->DBRefreshClient == client)
          s->OnAlert(AItem.EventName);
      };
    }
    client->Loaded();
    s->DBRefreshClient = client;
    // The client has no owner object; this connection frees it when the window is destroyed, even
    // if the segment uses another client by then. Code that replaces the client must therefore not
    // delete this one.
    QObject::connect(&AWindow, &QObject::destroyed, [client] { delete client; });
  }
  TzefBasicSearchProperties &search = s->SearchProperties();
  // The caption is set through the index i, which is the item just added because the new segment's
  // search fields are filled here from the start, in the order of the specification.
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

// The window is the context object of the connection, so Qt drops the callback together with the
// window and it can capture the window by reference. No right code is attached here.
QAction *AddRegisterAction(Tfrm_BASEDBCLIENT &AWindow, TzefuiDataSegment *ASegment, const char *AName,
                           const QString &ACaption, std::function<void()> AOnTrigger)
{
  QAction *action = AddRegisterAction(AWindow, ASegment, AName, ACaption);
  QObject::connect(action, &QAction::triggered, &AWindow, std::move(AOnTrigger));
  return action;
}

// The lambda copies the two field names as pointers, not as text, so they must stay valid as long
// as the window does; string literals do. The row is read when the action is triggered, not when
// it is added.
QAction *AddDocumentSearchAction(Tfrm_EBASEDBCLIENTSIMPLE &AWindow, TzefuiDataSegment *ASegment,
                                 const QString &ACaption, const QString &AKind, const char *AKeyField,
                                 const char *ANameField, bool ALines)
{
  QAction *action = AddRegisterAction(AWindow, ASegment, "a_BIZONYLATOK", QStringLiteral("Bizonylatok"));
  QObject::connect(action, &QAction::triggered, &AWindow, [&AWindow, ASegment, ACaption, AKind, AKeyField, ANameField, ALines] {
    const TzefDataSet *ds = ASegment->DataSet();
    // Repeats the test that enables the action, because the row may have gone since the last
    // validation, and reading a field needs a current row.
    if (!ds || !ds->Active() || ds->IsEmpty())
      return;
    // The command receives its values by position: caption, kind, selection mode, the row's name
    // and the row's key. Both searches get the same list, so a change of the order concerns both.
    RunRegisterCommand(ALines ? QStringLiteral("Tfrm_BIZONYLATKERESTETEL.DoSearch") : QStringLiteral("Tfrm_BIZONYLATKERES.DoSearch"),
                       {Variant(ACaption), Variant(AKind), Variant(AWindow.DBProperties()->SelectionMode()),
                        ds->FieldByName(QString::fromLatin1(ANameField)).Value(),
                        ds->FieldByName(QString::fromLatin1(AKeyField)).Value()});
  });
  EnableRegisterActionWithRow(ASegment, action);
  return action;
}

// Wraps the segment's present handler instead of replacing it, so several actions can be added one
// after another. With A added first and then B, a question about A reaches B's handler, does not
// match and is passed on to A's. Assigning OnValidateAction directly afterwards would drop the
// whole chain, so a window sets its own handler before calling this.
void EnableRegisterActionWithRow(TzefuiDataSegment *ASegment, QAction *AAction)
{
  auto previous = ASegment->OnValidateAction;
  ASegment->OnValidateAction = [previous, AAction, ASegment](TzefuiDataSegment *ASeg, QAction *AAct, bool &AEnabled) {
    if (AAct == AAction) {
      const TzefDataSet *ds = ASegment->DataSet();
      // Decides alone for its own action: the earlier handlers are not asked, and the value
      // AEnabled came in with is overwritten.
      AEnabled = ds && ds->Active() && !ds->IsEmpty();
    } else if (previous)
      previous(ASeg, AAct, AEnabled);
  };
}

TRegisterTextDelegate::TRegisterTextDelegate(std::function<QString(int, const QString &)> AText, QObject *AParent)
    : QStyledItemDelegate(AParent), FText(std::move(AText))
{
}

// Group rows stand for no single data row, so they keep the grid's own text, as do cells of
// another model and a delegate without a function. For the rest, the view row is turned into the
// data index first, since the callback reads the data set by that index.
QString TRegisterTextDelegate::TextOf(const QModelIndex &AIndex) const
{
  const QString shown = AIndex.data(Qt::DisplayRole).toString();
  const auto *model = qobject_cast<const TzefGridModel *>(AIndex.model());
  const QVariant group = AIndex.data(TzefGridModel::GroupRowRole);
  if (!model || !FText || (group.isValid() && group.toBool()))
    return shown;
  return FText(model->DataIndex(AIndex.row()), shown);
}

void TRegisterTextDelegate::initStyleOption(QStyleOptionViewItem *AOption, const QModelIndex &AIndex) const
{
  // The base call fills the text from the model, so the replacement has to follow it; the other
  // way round it would be overwritten. Only the drawn text changes, not the model's data.
  QStyledItemDelegate::initStyleOption(AOption, AIndex);
  AOption->text = TextOf(AIndex);
}

void SetupRegisterColumnText(TzefGrid &AGrid, const QString &AFieldName,
                             std::function<QString(int ADataIndex, const QString &AShown)> AText)
{
  const int col = AGrid.ColumnByName(AFieldName);
  // The view does not take ownership of a column delegate, so the view is also made its parent and
  // frees it. The column is looked up now, which means the grid's columns must have been added
  // before.
  if (col >= 0)
    AGrid.View()->setItemDelegateForColumn(col, new TRegisterTextDelegate(std::move(AText), AGrid.View()));
}

// The result is returned in either case, so a caller cannot tell from it whether the command was
// registered; the user learns that from the message.
Variant RunRegisterCommand(const QString &AName, QList<Variant> AArgs)
{
  bool found = false;
  const Variant result = TMainCommandRegistry::Instance().Run(AName, AArgs, found);
  if (!found)
    ShowMessageOK(QString::fromUtf8(TMainActions::SNotAvailable), TzefDialogKind::dkInformation);
  return result;
}

// The editors are passed on as Edit items, for which SetupRegisterForm creates a TzefDBEdit
// through RegisterTextEdit. The static_cast below relies on that: if FormEdit gave another kind of
// widget, it would be undefined behaviour.
std::vector<TzefDBEdit *> SetupRegisterDialog(Tfrm_BASEDBDIALOG &ADialog, TzefDataSource *ASource,
                                              const std::vector<TRegisterEditor> &AEditors)
{
  std::vector<TRegisterFormItem> items;
  for (const TRegisterEditor &e : AEditors)
    items.push_back(FormEdit(e.Field, e.Label, e.MaxLength));
  std::vector<TzefDBEdit *> edits;
  for (QWidget *w : SetupRegisterForm(ADialog, ASource, items))
    edits.push_back(static_cast<TzefDBEdit *>(w));
  return edits;
}

namespace {
// Keeps the field name as a pointer, so the text must live until SetupRegisterForm has built the
// form.
TRegisterFormItem formItem(TRegisterFormItem::TKind AKind, const char *AField, const QString &ALabel)
{
  TRegisterFormItem item;
  item.Kind = AKind;
  item.Field = AField;
  item.Label = ALabel;
  return item;
}
} // namespace

TRegisterFormItem FormEdit(const char *AField, const QString &ALabel, int AMaxLength)
{
  TRegisterFormItem item = formItem(TRegisterFormItem::TKind::Edit, AField, ALabel);
  item.MaxLength = AMaxLength;
  return item;
}

TRegisterFormItem FormCheck(const char *AField, const QString &ACaption, int AMask)
{
  TRegisterFormItem item = formItem(TRegisterFormItem::TKind::Check, AField, ACaption);
  item.Mask = AMask;
  return item;
}

TRegisterFormItem FormCombo(const char *AField, const QString &ALabel, const TRegisterDBComboBox::TItems &AItems,
                            bool AAllowEmpty)
{
  TRegisterFormItem item = formItem(TRegisterFormItem::TKind::Combo, AField, ALabel);
  item.Items = AItems;
  item.AllowEmpty = AAllowEmpty;
  return item;
}

// The statement is only stored here; it is read when SetupRegisterForm builds the combo box. An
// empty ASQL leaves the item with its empty list of choices.
TRegisterFormItem FormComboSQL(const char *AField, const QString &ALabel, const QString &ASQL, bool AAllowEmpty)
{
  TRegisterFormItem item = formItem(TRegisterFormItem::TKind::Combo, AField, ALabel);
  item.ItemsSQL = ASQL;
  item.AllowEmpty = AAllowEmpty;
  return item;
}

TRegisterFormItem FormMemo(const char *AField, const QString &ALabel)
{
  return formItem(TRegisterFormItem::TKind::Memo, AField, ALabel);
}

TRegisterFormItem FormNote(const QString &AText) { return formItem(TRegisterFormItem::TKind::Note, nullptr, AText); }

namespace {
// A panel dialog's client already holds its group box: the rows go into that box.
QWidget *dialogHost(Tfrm_BASEDBDIALOG &ADialog)
{
  auto *panel = qobject_cast<Tfrm_BASEDBPANELDIALOG *>(&ADialog);
  return panel ? panel->pnl_DBDIALOG : ADialog.pnl_CLIENT;
}

// The one layout of a dialog's rows: a row without a label spans the form; notes take no
// focus; the editors' order is the tab order, ending with OK and Cancel.
QFormLayout *layOutRows(Tfrm_BASEDBDIALOG &ADialog, const std::vector<TRegisterDialogRow> &ARows, int AWidth)
{
  QWidget *host = dialogHost(ADialog);
  // The constructor installs the form as the host's layout, and Qt refuses a second layout on the
  // same widget, so a dialog's rows are laid out once.
  auto *form = new QFormLayout(host);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  QWidget *previous = nullptr, *first = nullptr;
  for (const TRegisterDialogRow &r : ARows) {
    if (!r.Hint.isEmpty())
      r.Editor->setToolTip(r.Hint);
    if (r.Label.isEmpty())
      form->addRow(r.Editor);
    else
      form->addRow(r.Label, r.Editor);
    // Labels are left out of the tab chain: the rows edit, note, check box give edit, check box,
    // OK, Cancel. With nothing but notes, both pointers stay null and the tab order and the
    // starting control are left alone.
    if (qobject_cast<QLabel *>(r.Editor))
      continue;
    if (previous)
      QWidget::setTabOrder(previous, r.Editor);
    previous = r.Editor;
    if (!first)
      first = r.Editor;
  }
  if (previous) {
    QWidget::setTabOrder(previous, ADialog.btn_OK);
    QWidget::setTabOrder(ADialog.btn_OK, ADialog.btn_CANCEL);
  }
  TzefuiDBDialogProperties *p = ADialog.DBProperties();
  if (first)
    p->ActiveControl = first;
  p->DockableControl = host;
  TModuleConfig::SetDBDialogConfig(&ADialog);
  // Tall enough for every row, so that nothing hides below the scroll edge.
  const int rows = form->hasHeightForWidth() ? form->heightForWidth(AWidth - 40) : form->sizeHint().height();
  const int needed = rows + ADialog.pnl_ButtonBase->sizeHint().height() + 60;
  // The height is kept between 200 and 760. With a button panel of 50, rows of 300 give 410, rows
  // of 60 would give 170 and become 200, and rows of 700 would give 810 and become 760.
  ADialog.resize(AWidth, std::clamp(needed, 200, 760));
  return form;
}
} // namespace

// Creates one widget per item, so the returned list has the same indexes as AItems, notes
// included. Callers can pick an editor by its place in their list.
std::vector<QWidget *> SetupRegisterForm(Tfrm_BASEDBDIALOG &ADialog, TzefDataSource *ASource,
                                         const std::vector<TRegisterFormItem> &AItems, int AWidth)
{
  QWidget *host = dialogHost(ADialog);
  std::vector<TRegisterDialogRow> rows;
  std::vector<QWidget *> widgets;
  for (const TRegisterFormItem &e : AItems) {
    const QString field = e.Field ? QString::fromLatin1(e.Field) : QString();
    QWidget *w = nullptr;
    QString label = e.Label;
    switch (e.Kind) {
    case TRegisterFormItem::TKind::Edit: w = RegisterTextEdit(host, ASource, e.Field, e.MaxLength); break;
    case TRegisterFormItem::TKind::Check: {
      auto *cb = new TRegisterDBCheckBox(e.Label, host, e.Mask);
      if (ASource)
        cb->Bind(ASource, field);
      w = cb;
      // The check box shows the caption itself; an empty label makes its row span the form instead
      // of showing the text twice.
      label.clear();
      break;
    }
    case TRegisterFormItem::TKind::Combo: {
      auto *cb = new TRegisterDBComboBox(host);
      // A statement takes precedence over the fixed choices and is run now, while the dialog is
      // being built. The choices are in place before Bind connects the box to its field.
      cb->SetItems(e.ItemsSQL.isEmpty() ? e.Items : TRegisterDBComboBox::ItemsOfSQL(e.ItemsSQL), e.AllowEmpty);
      if (ASource)
        cb->Bind(ASource, field);
      w = cb;
      break;
    }
    case TRegisterFormItem::TKind::Memo: {
      auto *m = new TRegisterDBMemo(host);
      m->setMinimumHeight(60);
      m->setMaximumHeight(110);
      if (ASource)
        m->Bind(ASource, field);
      w = m;
      break;
    }
    case TRegisterFormItem::TKind::Note: {
      auto *l = new QLabel(e.Label, host);
      l->setWordWrap(true);
      w = l;
      label.clear();
      break;
    }
    }
    // The names let code find a widget by its field: NAME becomes ed_NAME, and a check box on
    // FLAGS with mask 4 becomes ed_FLAGS4, which keeps several boxes on one column apart. A widget
    // without a field takes its position, so a note in third place is lbl_2.
    w->setObjectName((e.Kind == TRegisterFormItem::TKind::Note ? QStringLiteral("lbl_") : QStringLiteral("ed_")) +
                     (field.isEmpty() ? QString::number(widgets.size()) : field + (e.Mask ? QString::number(e.Mask) : QString())));
    rows.push_back({label, w, QString()});
    widgets.push_back(w);
  }
  layOutRows(ADialog, rows, AWidth);
  return widgets;
}

// The action is a child of the window and joins the segment's list, which gets it validated. The
// button's name drops the first two characters whatever they are: a_BIZONYLATOK gives
// btn_BIZONYLATOK, so AName has to start with such a prefix.
QAction *AddRegisterAction(Tfrm_BASEDBCLIENT &AWindow, TzefuiDataSegment *ASegment, const char *AName,
                           const QString &ACaption)
{
  auto *a = new QAction(ACaption, &AWindow);
  const QString name = QString::fromLatin1(AName);
  a->setObjectName(name);
  a->setProperty("Category", QStringLiteral("CAT_VALIDATEACTIONS"));
  ASegment->ActionList.append(a);
  AWindow.AddLeftButton(a)->setObjectName(QStringLiteral("btn_") + name.mid(2));
  return a;
}

QAction *AddRegisterAction(Tfrm_BASEDBCLIENT &AWindow, TzefuiDataSegment *ASegment, const char *AName,
                           const QString &ACaption, int ARightCode, TzefuiRightMask AMask)
{
  QAction *a = AddRegisterAction(AWindow, ASegment, AName, ACaption);
  ASegment->AddCustomRight(a, ARightCode, AMask);
  return a;
}

// The model holds one look callback, so a second call replaces the styles and the hints of the
// first. AStyle runs anew for each role asked of a cell, apart from the tooltip, so it should be
// cheap and without side effects.
void SetupRegisterRowLooks(TzefGrid &AGrid, std::function<TRegisterRowStyle(int ADataIndex)> AStyle,
                           std::function<QString(int ADataIndex, const QString &AFieldName)> AHint)
{
  TzefGridModel *model = AGrid.Model();
  model->OnGetCellLook = [model, AStyle = std::move(AStyle), AHint = std::move(AHint)](int ADataIndex, int AColumn,
                                                                                       int ARole) -> QVariant {
    // Hints are answered before the style is looked at, so a plain row can have one too. The
    // column is checked against the model's columns before it is used as an index.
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
    } else if (kind == TRegisterRowStyle::Deleted) {
      QFont struck;
      struck.setStrikeOut(true);
      fallback.Font = struck;
      fallback.TextColor = QColor(Qt::gray);
    } else if (kind == TRegisterRowStyle::RedText)
      fallback.TextColor = QColor(Qt::red);
    else
      fallback.TextColor = QColor(Qt::gray);
    // The skins module is looked up at each call, so the skin's styles apply as soon as the module
    // exists. A style not named in this chain gets the look of st_Grid_NotUsed; a new one needs a
    // branch here and in the fallback above.
    const TSkinStyle &style = !dm_Skins                                ? fallback
                              : kind == TRegisterRowStyle::Default ? dm_Skins->st_Grid_Default
                              : kind == TRegisterRowStyle::Deleted ? dm_Skins->st_Grid_Deleted
                              : kind == TRegisterRowStyle::RedText ? dm_Skins->st_Grid_RedText
                                                                   : dm_Skins->st_Grid_NotUsed;
    switch (ARole) {
    // A font or colour the style leaves unset gives an empty value, so the style overrides just
    // the roles it defines.
    case Qt::FontRole: return style.Font ? QVariant(*style.Font) : QVariant();
    case Qt::ForegroundRole: return style.TextColor.isValid() ? QVariant(QBrush(style.TextColor)) : QVariant();
    case Qt::BackgroundRole: return style.Color.isValid() ? QVariant(QBrush(style.Color)) : QVariant();
    default: return {};
    }
  };
}

QFormLayout *SetupRegisterDialog(Tfrm_BASEDBPANELDIALOG &ADialog, const std::vector<TRegisterDialogRow> &ARows)
{
  return layOutRows(ADialog, ARows, 460);
}

// A length of 0 or less sets no limit of its own on the editor.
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

// Without a controller there is no query, and the source is made over a null data set, so a dialog
// can still be built without a connection. DataSet() then returns null, which callers have to
// expect.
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

// AField serves as the bound column, the key of the list and the end of the object names. ASQL
// must therefore return a column of that same name beside AListField. The list is attached before
// Bind connects the lookup to its field.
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

QFormLayout *RegisterPageForm(QWidget *AParent)
{
  auto *f = new QFormLayout(AParent);
  f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  f->setLabelAlignment(Qt::AlignLeft);
  return f;
}

// The scroll area takes ownership of AContent but has no parent itself, so the caller must put it
// into a window. Being resizable, it lets the page follow its width.
QWidget *RegisterScrolledPage(QWidget *AContent)
{
  auto *s = new QScrollArea;
  s->setWidgetResizable(true);
  s->setFrameShape(QFrame::NoFrame);
  s->setWidget(AContent);
  return s;
}

void ShowEUVatCheck(const QString &AVatNumber)
{
  const QString v = AVatNumber.trimmed();
  // Two characters of country prefix and at least one of the number are needed. Only the ends are
  // trimmed: " HU12345678 " is sent as HU and 12345678, while spaces inside the number are passed
  // on.
  if (v.size() < 3) {
    ShowMessageOK(QStringLiteral("Adja meg az EU adószámot!"), TzefDialogKind::dkWarning);
    return;
  }
  if (!Tdm_DataCommon::EUVatCheck) {
    ShowMessageOK(QStringLiteral("Az EU adószám ellenőrzés nem érhető el."), TzefDialogKind::dkWarning);
    return;
  }
  // Only the framework's exceptions become a message here; any other type goes on to the caller.
  try {
    const TEUVatCheckAnswer a = Tdm_DataCommon::EUVatCheck(v.left(2), v.mid(2));
    ShowMessageOK(a.Valid ? QStringLiteral("Érvényes EU adószám.") + u'\n' + a.Name : QStringLiteral("Érvénytelen EU adószám!"),
                  a.Valid ? TzefDialogKind::dkInformation : TzefDialogKind::dkWarning);
  } catch (const zef::Exception &e) {
    ShowMessageOK(zef::UserTextOf(e), TzefDialogKind::dkError);
  }
}

// Moves AEdit into the new row and hands the button back through AButton. Nothing is connected to
// the button here, so the caller has to attach the picker to its click.
QWidget *RegisterPickerRow(QWidget *AParent, zef::TzefDBEdit *AEdit, QToolButton *&AButton, const QString &AName,
                           const QString &AHint)
{
  auto *w = new QWidget(AParent);
  auto *h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  AEdit->setParent(w);
  AEdit->setReadOnly(true);
  h->addWidget(AEdit, 1);
  AButton = new QToolButton(w);
  AButton->setObjectName(AName);
  AButton->setText(QStringLiteral("..."));
  AButton->setToolTip(AHint);
  // Has to follow setText, which resets a button's shortcut. The key works in the whole window,
  // also while the focus is in the edit, so two such rows in one window would make F2 ambiguous.
  AButton->setShortcut(QKeySequence(Qt::Key_F2));
  h->addWidget(AButton);
  w->setFocusProxy(AEdit);
  return w;
}
