/*
 * Sets up the list of users: the grid, one data segment that ties it to ds_USERS, the actions and
 * the edit dialog, and an action for changing the own password. Action states come in two steps:
 * OnValidateAction adjusts delete and password change, then ValidateUserActions may switch editing
 * on for the own row. RegisterModules enters the window, its dialog and its data module in the
 * registry, where the constructor's class name strings refer to them.
 */
#include "frm_users.h"

#include "dm_users.h"
#include "frm_changepassword.h"
#include "frm_usermod.h"

#include "common/appconfig.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefuimodules.h"

#include <QHeaderView>
#include <QToolButton>

using namespace zef;

Tfrm_USERS::Tfrm_USERS(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_USERS"));
  setWindowTitle(QStringLiteral("Felhasználók definiálása"));
  TzefuiDBClientProperties *p = DBProperties();
  p->DataModuleClassName = QStringLiteral("Tdm_USERS");

  // The key column is part of the grid but hidden, and it is not offered for customization either.
  gr_DBCLIENT->KeyFieldNames = QStringLiteral("USER_ID");
  TzefGridColumn &id = gr_DBCLIENT->AddColumn(QStringLiteral("USER_ID"));
  id.Visible = false;
  id.VisibleForCustomization = false;
  gr_DBCLIENT->AddColumn(QStringLiteral("NEV"), QStringLiteral("Név")).Width = 220;
  gr_DBCLIENT->AddColumn(QStringLiteral("LOGIN_NAME"), QStringLiteral("Bejelentkezési azonosító")).Width = 160;
  gr_DBCLIENT->AddColumn(QStringLiteral("LASTPWDCHG"), QStringLiteral("Utolsó jelszó változtatás")).Width = 150;
  gr_DBCLIENT->ColumnsChanged();

  seg_USERS = p->DataSegments().Add();
  TzefuiDataSegment *s = seg_USERS;
  s->Name = QStringLiteral("USERS");
  s->DataSourceName = QStringLiteral("ds_USERS");
  s->SetGrid(gr_DBCLIENT);
  s->OpenMainDataSet = true;
  s->Action_Insert = a_DB_INSERT;
  s->Action_Edit = a_DB_EDIT;
  s->Action_Delete = a_DB_DELETE;
  s->Action_Select = a_DB_SELECT;
  s->ActionOptions.Include(TzefuiActionOption::aoAutoDeleteTransaction);
  s->SetActionsRightCode(QString::number(Tdm_USERS::RightCode));
  // The dialog is named by string; RegisterModules registers it under the same name, so a renamed
  // class has to be changed in both places.
  s->DialogClassName = QStringLiteral("Tfrm_USERMOD");
  s->DisplayFieldOnEdit = QStringLiteral("NEV");
  s->ExportableData = true;
  s->SetCommonEventNames({QStringLiteral("USERS")});
  TzefBasicSearchProperties &search = s->SearchProperties();
  search.SearchFields().Add().SetFieldName(QStringLiteral("NEV"));
  search.SearchFields().GetItem(0).Caption = QStringLiteral("Név");
  search.SetSearchFieldName(QStringLiteral("NEV"));
  search.SetSearchOperator(TzefSearchOperator::dsoStartingWith);
  search.SetLocalSearch(true);

  a_CHANGEPASSWORD = new QAction(QStringLiteral("Jelszó változtatás"), this);
  a_CHANGEPASSWORD->setObjectName(QStringLiteral("a_CHANGEPASSWORD"));
  // Validated with the segment's actions: enabled by its right, narrowed to the own row.
  a_CHANGEPASSWORD->setProperty("Category", QStringLiteral("CAT_VALIDATEACTIONS"));
  s->ActionList.append(a_CHANGEPASSWORD);
  s->AddCustomRight(a_CHANGEPASSWORD, Tdm_USERS::ChangePasswordRight, TzefuiRightMask::rmExecute);
  connect(a_CHANGEPASSWORD, &QAction::triggered, this, [this] { ChangePassword(); });
  btn_CHANGEPASSWORD = AddLeftButton(a_CHANGEPASSWORD);
  btn_CHANGEPASSWORD->setObjectName(QStringLiteral("btn_CHANGEPASSWORD"));

  // AEnabled is input and output: the rule gets the state found so far and returns the new one.
  // Actions other than these two keep their state. The row is 0 when no user is focused.
  s->OnValidateAction = [this](TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    const int row = FocusedUserID();
    if (AAction == a_DB_DELETE)
      AEnabled = Tdm_USERS::DeleteEnabled(AEnabled, row);
    else if (AAction == a_CHANGEPASSWORD)
      AEnabled = Tdm_USERS::ChangePasswordEnabled(AEnabled, row, TAppconfig::Instance().CurrentUserID);
  };
  // The own row stays editable even without the edit right: widened after every
  // validation of the segment.
  s->OnDataSegmentDataChange = [this](TzefuiDataSegment *) { ValidateUserActions(); };
  // Runs after the dataset is opened, so the list starts sorted by name. Columns are looked up by
  // name, and a negative index means the column is missing and is skipped.
  s->OnAfterOpenDataSet = [this](TzefuiDataSegment *, TzefDataSet *) {
    const int nev = gr_DBCLIENT->ColumnByName(QStringLiteral("NEV"));
    if (nev >= 0)
      gr_DBCLIENT->SortByColumn(nev, TzefSortOrder::soAscending);
    const int changed = gr_DBCLIENT->ColumnByName(QStringLiteral("LASTPWDCHG"));
    if (changed >= 0 && gr_DBCLIENT->View())
      gr_DBCLIENT->View()->horizontalHeader()->setSectionResizeMode(changed, QHeaderView::Fixed);
  };
  // One handler serves insert, edit and delete; UsersChanged is called only when AModified says
  // that something was changed.
  auto changed = [](TzefuiDataSegment *, bool AModified) {
    if (AModified)
      Tdm_USERS::UsersChanged();
  };
  s->OnAfterInsert = changed;
  s->OnAFterEdit = changed;
  s->OnAfterDelete = changed;
}

Tdm_USERS *Tfrm_USERS::DataModule() const
{
  return qobject_cast<Tdm_USERS *>(DBProperties()->DataModule());
}

void Tfrm_USERS::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_USERS->UpdateSearchFieldsFromGrid(true);
  if (TzefBarSearchEdit *box = DBProperties()->SearchEdit())
    box->SearchProperties().SetSearchFieldName(QStringLiteral("NEV"));
  // The order matters: ValidateActions sets the states from the rights, then the own row rule
  // widens them. The other way round, the edit action could be switched off again.
  seg_USERS->ValidateActions();
  ValidateUserActions();
}

// Returns 0 for "no user": no segment, a closed or empty dataset, a missing field or a null ID.
int Tfrm_USERS::FocusedUserID() const
{
  TzefDataSet *ds = seg_USERS ? seg_USERS->DataSet() : nullptr;
  if (!ds || !ds->Active() || ds->IsEmpty())
    return 0;
  const TzefField *f = ds->FindField(QStringLiteral("USER_ID"));
  return f && !f->IsNull() ? f->AsInteger() : 0;
}

void Tfrm_USERS::ValidateUserActions()
{
  // Guards against re-entry, as this method is also the segment's data change handler and changes
  // an action itself.
  if (FValidating)
    return;
  FValidating = true;
  TzefDataSet *ds = seg_USERS->DataSet();
  const bool browsing = ds && ds->Active() && !ds->IsEmpty() && !seg_USERS->ReadOnly();
  // False is passed as the current state, so the answer rests on the row and the current user, not
  // on the edit right.
  const bool own = browsing && Tdm_USERS::EditEnabled(false, FocusedUserID(), TAppconfig::Instance().CurrentUserID);
  // The action is only ever switched on here; a state granted by the segment is not taken away.
  if (own && !a_DB_EDIT->isEnabled())
    a_DB_EDIT->setEnabled(true);
  FValidating = false;
}

// The action's state is tested again because the method is public and can be called without the
// action. When the password dialog returns false, nothing is stored; otherwise its encoded result
// goes to the data module.
void Tfrm_USERS::ChangePassword()
{
  Tdm_USERS *dm = DataModule();
  if (!dm || !a_CHANGEPASSWORD->isEnabled())
    return;
  QString encoded;
  if (!Tfrm_CHANGEPASSWORD::Execute(TChangeMode::cmSimple, QString(), QString(), encoded))
    return;
  dm->ChangeOwnPassword(encoded);
}

// Each name is looked up first, so a second call registers nothing twice.
void Tfrm_USERS::RegisterModules()
{
  TzefuiModules &modules = zefuiModules();
  if (!modules.GetItemByName(QStringLiteral("Tdm_USERS")))
    modules.RegisterDataModule(ZefuiDataModuleClassOf<Tdm_USERS>(), &dm_USERS);
  if (!modules.GetItemByName(QStringLiteral("Tfrm_USERS")))
    modules.RegisterModule<Tfrm_USERS>(QStringLiteral("a_SYS_USERS"), Tdm_USERS::RightCode);
  // The dialog has no action name and no right check of its own. The segment's actions carry the
  // right code, and a user without the edit right must still be able to open the own row.
  if (!modules.GetItemByName(QStringLiteral("Tfrm_USERMOD")))
    modules.RegisterModule<Tfrm_USERMOD>(QString(), ZefuiNoRightCheck);
}
