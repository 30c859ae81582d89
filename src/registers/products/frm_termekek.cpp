/*
 * Shows the products beside a tree of their groups and handles the work on both. The data module
 * holds the group and product datasets; focusing a tree node selects the group there, and
 * ReloadTree rebuilds the tree from the group dataset after changes. The constructor wires
 * actions, drag and drop callbacks and the barcode scanner. Loaded opens the groups before the
 * first tree load. Action states pass through ValidateOwnActions, which depends on the selected
 * group and the current product.
 */
#include "frm_termekek.h"

#include "dm_termek.h"
#include "frm_termcsopmod.h"
#include "registers/registerui.h"
#include "registers/registerwindowsetup.h"
#include "termekcsoporttree.h"

#include "common/common_selector.h"
#include "common/firmconfig.h"
#include "common/frm_logview.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>

using zef::Variant;

// When set, this replaces the name dialog in InsertGroup and EditGroup. It follows the contract of
// Tfrm_TERMCSOPMOD::Ask: false cancels, true leaves the name in the argument.
std::function<bool(QString &)> Tfrm_TERMEKEK::AskGroupName;

namespace {
// Also treats a value whose text is empty as blank. Callers test with this before AsInteger and
// mostly turn a blank id into 0, meaning no group.
bool isBlank(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() || AValue.AsString().isEmpty(); }
} // namespace

Tfrm_TERMEKEK::Tfrm_TERMEKEK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_TERMEKEK"));
  setWindowTitle(QStringLiteral("Termékek"));
  // The scanner is only created here. Loaded passes its own Loaded call on to it, and showEvent
  // decides whether it is active.
  bc_VONALKOD = zef::TzefWedgeBarCodeReader::CreateScanner(this, [this](const QString &ACode) { SelectTermekByBarcode(ACode); });
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_TERMEK");
  spec.SegmentName = QStringLiteral("Termekek");
  spec.DataSourceName = QStringLiteral("ds_TERMEK");
  spec.KeyFields = QStringLiteral("TERMEK_ID");
  // Columns given false start hidden. ToggleDeleted later shows TOROLT, and Loaded decides on the
  // second price pair.
  spec.Columns = {{"TERMEK_ID", QStringLiteral("Azonosító"), 60, false},
                  {"SZOLGALTATAS", QStringLiteral("S"), 24, true, QStringLiteral("Szolgáltatás")},
                  {"KOZV_SZOLGALTATAS", QStringLiteral("KS"), 28, true, QStringLiteral("Közvetített szolgáltatás")},
                  {"CIKKSZAM", QStringLiteral("Cikkszám"), 90},
                  {"VONALKOD", QStringLiteral("Vonalkód"), 100},
                  {"BESOROLASIREND", QStringLiteral("Besorolási rend"), 90, false},
                  {"MEGNEVEZES", QStringLiteral("Megnevezés"), 220},
                  {"ARLISTARA", QStringLiteral("Á"), 24, false, QStringLiteral("Árlistára")},
                  {"KEDVEZMENY_ADHATO", QStringLiteral("K"), 24, false, QStringLiteral("Kedvezmény adható")},
                  {"MEGJEGYZES", QStringLiteral("Megjegyzés"), 150},
                  {"AFAKULCSMEGNEV", QStringLiteral("ÁFA kulcs"), 80},
                  {"FOGYAR", QStringLiteral("Nettó ár"), 90},
                  {"FOGYAR_BR", QStringLiteral("Bruttó ár"), 90},
                  {"FOGYAR_2", QStringLiteral("Nettó ár 2"), 90},
                  {"FOGYAR_2_BR", QStringLiteral("Bruttó ár 2"), 90},
                  {"BESZAR", QStringLiteral("Beszerzési ár"), 90},
                  {"ELSZAR", QStringLiteral("Elszámoló ár"), 90},
                  {"GYKOD_MUNKASZAM_GYUJTOKOD", QStringLiteral("Munkaszám"), 80},
                  {"GYKOD_KOLTSEGHELY_GYUJTOKOD", QStringLiteral("Költséghely"), 80},
                  {"GYKOD_KOLTSEGVISELO_GYUJTOKOD", QStringLiteral("Költségviselő"), 80},
                  {"TOROLT", QStringLiteral("T"), 24, false, QStringLiteral("Törölt")}};
  spec.RightCode = Tdm_TERMEK::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_TERMEKMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("TERMEKEK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")},
                       {"VONALKOD", QStringLiteral("Vonalkód")},
                       {"CIKKSZAM", QStringLiteral("Cikkszám")}};
  spec.Preview = {true, QStringLiteral("MEGJEGYZES")};
  // Must come before the action setup below, which appends to this segment's ActionList and
  // registers rights on it.
  seg_MAIN = SetupRegisterList(*this, spec);
  seg_MAIN->DocManagerInfo.Attach(QStringLiteral("TERMEKEK"), QStringLiteral("TERMEK_ID"));

  // The tree beside the grid.
  pnl_CLIENT->layout()->removeWidget(gr_DBCLIENT);
  // The splitter takes the grid's former place in the panel. Adding the grid to it also makes the
  // splitter the grid's parent.
  spl_MAIN = new QSplitter(Qt::Horizontal, pnl_CLIENT);
  spl_MAIN->setObjectName(QStringLiteral("spl_MAIN"));
  tl_TERMCSOP = new TTermekCsoportTree(spl_MAIN);
  tl_TERMCSOP->setObjectName(QStringLiteral("tl_TERMCSOP"));
  spl_MAIN->addWidget(tl_TERMCSOP);
  spl_MAIN->addWidget(gr_DBCLIENT);
  // Index 1 is the grid, so it takes the extra width when the window grows, while the tree keeps
  // roughly its starting 220.
  spl_MAIN->setStretchFactor(1, 1);
  spl_MAIN->setSizes({220, 700});
  pnl_CLIENT->layout()->addWidget(spl_MAIN);

  // Creates an action, stores it in the given member and adds it to the segment's list. The object
  // name matters: the button names below are derived from it.
  auto action = [this](QAction *&AAction, const char *AName, const QString &ACaption) {
    AAction = new QAction(ACaption, this);
    AAction->setObjectName(QString::fromLatin1(AName));
    AAction->setProperty("Category", QStringLiteral("CAT_VALIDATEACTIONS"));
    seg_MAIN->ActionList.append(AAction);
  };
  action(a_TCS_INSERT_SIMPLE, "a_TCS_INSERT_SIMPLE", QStringLiteral("Új csoport"));
  action(a_TCS_INSERT_CHILD, "a_TCS_INSERT_CHILD", QStringLiteral("Új gyermek csoport"));
  action(a_TCS_INSERT, "a_TCS_INSERT", QStringLiteral("Új"));
  action(a_TCS_EDIT, "a_TCS_EDIT", QStringLiteral("Csoport módosítása"));
  action(a_TCS_DELETE, "a_TCS_DELETE", QStringLiteral("Csoport törlése"));
  action(a_T_InsertCopy, "a_T_InsertCopy", QStringLiteral("Termék másolat készítése"));
  action(a_T_Group_Delete, "a_T_Group_Delete", QStringLiteral("Csoportos törlés/visszaállítás"));
  action(a_TERMEKBIZONYLATOK, "a_TERMEKBIZONYLATOK", QStringLiteral("Bizonylatok"));
  action(a_TERMEKMEGFELELTETES, "a_TERMEKMEGFELELTETES", QStringLiteral("Termékek megfeleltetés"));
  a_T_InsertCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  // A shortcut works only when its action belongs to a widget, so the action is added to the
  // window itself.
  addAction(a_T_InsertCopy);
  a_TERMEKBIZONYLATOK->setToolTip(QStringLiteral("Számla és készlet modulban rögzített bizonylatok"));
  // Group actions are checked against the group right, while copying and bulk deletion need the
  // product's own insert and delete rights.
  seg_MAIN->AddCustomRight(a_TCS_INSERT_SIMPLE, Tdm_TERMEK::GroupRightCode, zef::TzefuiRightMask::rmInsert);
  seg_MAIN->AddCustomRight(a_TCS_INSERT_CHILD, Tdm_TERMEK::GroupRightCode, zef::TzefuiRightMask::rmInsert);
  seg_MAIN->AddCustomRight(a_TCS_EDIT, Tdm_TERMEK::GroupRightCode, zef::TzefuiRightMask::rmEdit);
  seg_MAIN->AddCustomRight(a_TCS_DELETE, Tdm_TERMEK::GroupRightCode, zef::TzefuiRightMask::rmDelete);
  seg_MAIN->AddCustomRight(a_T_InsertCopy, Tdm_TERMEK::RightCode, zef::TzefuiRightMask::rmInsert);
  seg_MAIN->AddCustomRight(a_T_Group_Delete, Tdm_TERMEK::RightCode, zef::TzefuiRightMask::rmDelete);
  seg_MAIN->AddCustomRight(a_TERMEKMEGFELELTETES, Tdm_TERMEK::MatchRightCode, zef::TzefuiRightMask::rmExecute);
  // Creates a sibling: the parent is taken from the current group row. With group 12 under group 5
  // the new group goes under 5, whereas the child action below puts it under 12.
  connect(a_TCS_INSERT_SIMPLE, &QAction::triggered, this, [this] {
    Tdm_TERMEK *dm = DataModule();
    if (dm && dm->uds_TERMCSOP()->Active() && !dm->uds_TERMCSOP()->IsEmpty())
      InsertGroup(dm->uds_TERMCSOP()->FieldByName(QStringLiteral("PARENT_ID")).Value());
  });
  connect(a_TCS_INSERT_CHILD, &QAction::triggered, this, [this] {
    if (Tdm_TERMEK *dm = DataModule())
      InsertGroup(dm->SelectedGroup());
  });
  // Takes its parent from the data module's PARENT_ID, not from the tree; if that is blank,
  // InsertGroup returns without asking.
  connect(a_TCS_INSERT, &QAction::triggered, this, [this] {
    if (Tdm_TERMEK *dm = DataModule())
      InsertGroup(dm->PARENT_ID);
  });
  connect(a_TCS_EDIT, &QAction::triggered, this, [this] { EditGroup(); });
  connect(a_TCS_DELETE, &QAction::triggered, this, [this] { DeleteGroup(); });
  connect(a_T_InsertCopy, &QAction::triggered, this, [this] { InsertCopy(); });
  connect(a_T_Group_Delete, &QAction::triggered, this, [this] { BulkDelete(); });
  connect(a_TERMEKBIZONYLATOK, &QAction::triggered, this, [this] {
    Tdm_TERMEK *dm = DataModule();
    if (!dm || dm->uds_Termek()->IsEmpty())
      return;
    // The arguments are matched by position, so their order is part of the command's contract. The
    // selection mode is handed on to the search.
    RunRegisterCommand(QStringLiteral("Tfrm_BIZONYLATKERESTETEL.DoSearch"),
                       {Variant(QStringLiteral("Termék")), Variant(QStringLiteral("BIZ_TERMEK")),
                        Variant(DBProperties()->SelectionMode()),
                        dm->uds_Termek()->FieldByName(QStringLiteral("MEGNEVEZES")).Value(),
                        dm->uds_Termek()->FieldByName(QStringLiteral("TERMEK_ID")).Value()});
  });
  connect(a_TERMEKMEGFELELTETES, &QAction::triggered, this, [this] {
    Tdm_TERMEK *dm = DataModule();
    if (!dm || dm->uds_Termek()->IsEmpty())
      return;
    RunRegisterCommand(QStringLiteral("Tfrm_PARTNERTERMEK_T.Open"),
                       {dm->uds_Termek()->FieldByName(QStringLiteral("TERMEK_ID")).Value(),
                        dm->uds_Termek()->FieldByName(QStringLiteral("MEGNEVEZES")).Value(),
                        dm->uds_Termek()->FieldByName(QStringLiteral("CIKKSZAM")).Value()});
  });
  // mid(2) cuts the "a_" prefix, so a_T_InsertCopy gets a button named btn_T_InsertCopy.
  for (QAction *a : {a_T_InsertCopy, a_T_Group_Delete, a_TERMEKBIZONYLATOK, a_TERMEKMEGFELELTETES})
    AddLeftButton(a)->setObjectName(QStringLiteral("btn_") + a->objectName().mid(2));

  cb_TOROLT = new QCheckBox(QStringLiteral("A törölt termékek megjelenítését is kérem"), this);
  cb_TOROLT->setObjectName(QStringLiteral("cb_TOROLT"));
  tb_GRID->addWidget(cb_TOROLT);
  connect(cb_TOROLT, &QCheckBox::toggled, this, [this](bool AOn) { ToggleDeleted(AOn); });

  // The tree's menu.
  tl_TERMCSOP->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tl_TERMCSOP, &QWidget::customContextMenuRequested, this, [this](const QPoint &APos) {
    // The entries depend on the focused group, so their states are brought up to date before the
    // menu opens.
    seg_MAIN->ValidateActions();
    QMenu menu(this);
    menu.addAction(a_TCS_INSERT_SIMPLE);
    menu.addAction(a_TCS_INSERT_CHILD);
    menu.addSeparator();
    menu.addAction(a_TCS_EDIT);
    menu.addAction(a_TCS_DELETE);
    // For a scroll area such as the tree, the requested position is in viewport coordinates, hence
    // the mapping through the viewport.
    menu.exec(tl_TERMCSOP->viewport()->mapToGlobal(APos));
  });
  connect(tl_TERMCSOP, &QTreeWidget::currentItemChanged, this, [this] { GroupFocused(); });
  // The tree itself knows no rules about groups; it asks here, and without a data module every
  // drop is refused.
  tl_TERMCSOP->CanDropGroup = [this](int ATarget, int AGroup) {
    Tdm_TERMEK *dm = DataModule();
    return dm && dm->CanDropGroup(Variant(ATarget), Variant(AGroup));
  };
  tl_TERMCSOP->CanDropProducts = [this](int ATarget, int ASource) {
    Tdm_TERMEK *dm = DataModule();
    return dm && dm->CanDropProducts(Variant(ATarget), Variant(ASource));
  };
  tl_TERMCSOP->OnDropGroup = [this](int ATarget, int AGroup) {
    Tdm_TERMEK *dm = DataModule();
    if (!dm)
      return;
    // A moved group has a new parent, so the tree is rebuilt from the dataset.
    dm->DragTermekCsoport(Variant(ATarget), Variant(AGroup));
    ReloadTree();
  };
  tl_TERMCSOP->OnDropProducts = [this](int ATarget, const std::vector<int> &AProducts) {
    Tdm_TERMEK *dm = DataModule();
    if (!dm)
      return;
    // Products are moved one by one, so an exception midway skips the rest as well as the focus
    // change and the refresh.
    for (int id : AProducts)
      dm->DragTermek(Variant(ATarget), Variant(id));
    if (QTreeWidgetItem *item = tl_TERMCSOP->ItemOf(ATarget))
      tl_TERMCSOP->setCurrentItem(item);
    // Needed even after the focus change: if the target already was the current item, Qt sends no
    // currentItemChanged and the list would keep its old rows.
    dm->uds_Termek()->Refresh();
  };
  // Mouse events of a table view arrive at its viewport, so the filter sits there and not on the
  // view.
  gr_DBCLIENT->View()->viewport()->installEventFilter(this);

  SetupRegisterRowLooks(*gr_DBCLIENT, [this](int ADataIndex) {
    Tdm_TERMEK *dm = DataModule();
    zef::TzefDataSet *ds = dm ? dm->uds_Termek() : nullptr;
    const zef::TzefField *t = ds ? ds->FindField(QStringLiteral("TOROLT")) : nullptr;
    if (!t || ADataIndex < 0)
      return TRegisterRowStyle::Plain;
    const Variant v = ds->ViewValue(ADataIndex, t->Index());
    // The preview line takes the same look as the row's cells.
    return !isBlank(v) && v.AsInteger() == 1 ? TRegisterRowStyle::Deleted : TRegisterRowStyle::Plain;
  });
  // Called for the segment's actions during validation; the enabled flag is passed by reference
  // and adjusted in ValidateOwnActions.
  seg_MAIN->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    ValidateOwnActions(AAction, AEnabled);
  };
}

// Gives null when there is no data module or it is of another class, so callers check the result
// before use.
Tdm_TERMEK *Tfrm_TERMEKEK::DataModule() const { return qobject_cast<Tdm_TERMEK *>(DBProperties()->DataModule()); }

void Tfrm_TERMEKEK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  bc_VONALKOD->Loaded();
  if (Tdm_TERMEK *dm = DataModule()) {
    // Has to precede ReloadTree, which returns at once while the group dataset is not active.
    dm->OpenGroups();
    const TFirmConfig &firm = TFirmConfig::Instance();
    for (const char *n : {"FOGYAR_2", "FOGYAR_2_BR"}) {
      const int c = gr_DBCLIENT->ColumnByName(QString::fromLatin1(n));
      // The second price pair is shown only if the firm has a second currency, that is an id of 1
      // or more: 0 hides both columns.
      if (c >= 0)
        gr_DBCLIENT->Column(c).Visible = firm.CurrentFirmCurrencyID2 >= 1;
    }
    for (const char *n : {"FOGYAR", "FOGYAR_BR", "FOGYAR_2", "FOGYAR_2_BR"}) {
      const int c = gr_DBCLIENT->ColumnByName(QString::fromLatin1(n));
      const zef::TzefField *f = dm->uds_Termek()->FindField(QString::fromLatin1(n));
      // The price headings follow the dataset's field labels and replace the captions given in the
      // constructor.
      if (c >= 0 && f)
        gr_DBCLIENT->Column(c).Caption = f->DisplayLabel();
    }
    // Visible and Caption were written directly into the columns, so the grid is told once after
    // both loops.
    gr_DBCLIENT->ColumnsChanged();
  }
  ReloadTree();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
  UpdateCaption();
}

void Tfrm_TERMEKEK::showEvent(QShowEvent *AEvent)
{
  Tfrm_EBASEDBCLIENTSIMPLE::showEvent(AEvent);
  // Scanning is switched on for picking a product and off for plain browsing. It is set at each
  // show, since the mode is known by then.
  bc_VONALKOD->SetActive(DBProperties()->SelectionMode());
  UpdateCaption();
}

void Tfrm_TERMEKEK::ReloadTree()
{
  Tdm_TERMEK *dm = DataModule();
  if (!dm || !dm->uds_TERMCSOP()->Active())
    return;
  zef::TzefDataSet &g = *dm->uds_TERMCSOP();
  // Remembered before the rebuild so that Load can put the focus back on the same group.
  const Variant focus = dm->SelectedGroup();
  std::vector<TTermekCsoportTree::TNode> nodes;
  // ViewValue addresses fields by index, so the three indexes are looked up once and not for each
  // row.
  const int id = g.FieldByName(QStringLiteral("TERMEKCSOPORT_ID")).Index();
  const int parent = g.FieldByName(QStringLiteral("PARENT_ID")).Index();
  const int name = g.FieldByName(QStringLiteral("MEGNEVEZES")).Index();
  for (int i = 0; i < g.RecordCount(); ++i)
    nodes.push_back({g.ViewValue(i, id).AsInteger(), g.ViewValue(i, parent), g.ViewValue(i, name).AsString()});
  // A blank selection is passed as 0, the same value GroupFocused treats as no focused group.
  tl_TERMCSOP->Load(nodes, isBlank(focus) ? 0 : focus.AsInteger());
  UpdateCaption();
}

void Tfrm_TERMEKEK::GroupFocused()
{
  Tdm_TERMEK *dm = DataModule();
  if (!dm)
    return;
  const int id = tl_TERMCSOP->FocusedID();
  // Actions are validated again only if the data module accepted the group. Id 0 never reaches
  // SelectGroup, yet the caption is still updated.
  if (id != 0 && dm->SelectGroup(Variant(id)))
    seg_MAIN->ValidateActions();
  UpdateCaption();
}

void Tfrm_TERMEKEK::UpdateCaption()
{
  // Without a current item the title ends in empty parentheses.
  const QTreeWidgetItem *item = tl_TERMCSOP ? tl_TERMCSOP->currentItem() : nullptr;
  setWindowTitle(QStringLiteral("Termékek (%1)").arg(item ? item->text(0) : QString()));
}

// AEnabled arrives with the state decided so far, and the branches only narrow it, so a right
// refused earlier is never given back. Actions not named here keep their state.
void Tfrm_TERMEKEK::ValidateOwnActions(QAction *AAction, bool &AEnabled)
{
  Tdm_TERMEK *dm = DataModule();
  const Variant g = dm ? dm->SelectedGroup() : Variant::Null();
  // 0 stands for no group. The inserts test for id != 0 while edit and delete need at least 1, so
  // an id of -1 could pass the first test but not the second.
  const int id = isBlank(g) ? 0 : g.AsInteger();
  zef::TzefDataSet *ds = seg_MAIN->DataSet();
  const bool row = ds && ds->Active() && !ds->IsEmpty();
  if (AAction == a_TCS_INSERT_SIMPLE)
    AEnabled = AEnabled && dm && id != 0 && !dm->IsRootGroup(g);
  else if (AAction == a_TCS_INSERT_CHILD)
    AEnabled = AEnabled && dm && id != 0 && !dm->IsUnclassifiedGroup(g);
  else if (AAction == a_TCS_EDIT)
    AEnabled = AEnabled && id >= 1;
  else if (AAction == a_TCS_DELETE) {
    // Only a group without children in the loaded tree can be deleted; a group that has no tree
    // item counts as not deletable.
    const QTreeWidgetItem *item = tl_TERMCSOP->ItemOf(id);
    AEnabled = AEnabled && id > 0 && item && item->childCount() == 0;
  } else if (AAction == a_T_InsertCopy)
    AEnabled = AEnabled && row && a_DB_INSERT->isEnabled() && a_DB_INSERT->isVisible();
  else if (AAction == a_TERMEKMEGFELELTETES) {
    // Matching is hidden as well as disabled while the window is used for picking.
    a_TERMEKMEGFELELTETES->setVisible(!DBProperties()->SelectionMode());
    AEnabled = AEnabled && row && !DBProperties()->SelectionMode();
  } else if (AAction == a_TERMEKBIZONYLATOK)
    AEnabled = AEnabled && row;
  else if (AAction == a_DB_DELETE && row) {
    // For the delete action only the caption changes: on a product with TOROLT 1 it offers
    // restoring. It stays untouched when there is no row.
    const bool deleted = ds->FieldByName(QStringLiteral("TOROLT")).Value().AsInteger() == 1;
    a_DB_DELETE->setText(deleted ? QStringLiteral("Visszaállít") : QStringLiteral("Töröl"));
  }
}

void Tfrm_TERMEKEK::InsertGroup(const Variant &AParent)
{
  Tdm_TERMEK *dm = DataModule();
  // A blank parent ends the call before the user is asked for a name.
  if (!dm || isBlank(AParent))
    return;
  QString name;
  const bool ok = AskGroupName ? AskGroupName(name) : Tfrm_TERMCSOPMOD::Ask(this, name);
  if (!ok)
    return;
  // A null id with a parent means a new group; EditGroup passes the reverse, an id with a null
  // parent.
  dm->SaveGroup(Variant::Null(), AParent, name);
  ReloadTree();
  TRegisterUi::SendEvent(QStringLiteral("TERMEKCSOPORTOK"));
}

void Tfrm_TERMEKEK::EditGroup()
{
  Tdm_TERMEK *dm = DataModule();
  // The same limit of 1 as in ValidateOwnActions, repeated because the method can also be reached
  // without the action.
  if (!dm || isBlank(dm->SelectedGroup()) || dm->SelectedGroup().AsInteger() < 1)
    return;
  zef::TzefFiredacQuery &g = *dm->uds_TERMCSOP();
  // The current name is offered as the starting text, read from the current row of the group
  // dataset.
  QString name = g.FieldByName(QStringLiteral("MEGNEVEZES")).Value().AsString();
  const bool ok = AskGroupName ? AskGroupName(name) : Tfrm_TERMCSOPMOD::Ask(this, name);
  if (!ok)
    return;
  dm->SaveGroup(dm->SelectedGroup(), Variant::Null(), name);
  ReloadTree();
}

void Tfrm_TERMEKEK::DeleteGroup()
{
  Tdm_TERMEK *dm = DataModule();
  // Without a data module the question is not asked at all.
  if (!dm || !TRegisterUi::Ask()(QStringLiteral("Valóban törölni akarja?")))
    return;
  dm->DeleteGroup(dm->SelectedGroup());
  ReloadTree();
  // The product list is read again too, as it was showing the contents of the deleted group.
  dm->uds_Termek()->Refresh();
}

void Tfrm_TERMEKEK::InsertCopy()
{
  Tdm_TERMEK *dm = DataModule();
  // Checked before the flag is raised, so that no copy flag is left behind for an insert that
  // cannot start.
  if (!dm || !a_DB_INSERT->isEnabled() || !a_DB_INSERT->isVisible())
    return;
  // A copy is the ordinary insert with this flag set first, so the order of these two lines must
  // stay.
  dm->Termek_IsCopyData = true;
  a_DB_INSERT->trigger();
}

void Tfrm_TERMEKEK::BulkDelete()
{
  Tdm_TERMEK *dm = DataModule();
  if (!dm)
    return;
  Tdm_TERMEK::Filter_NoProductSet = true;
  std::vector<int> keys;
  bool modified = false;
  // Cancelling and confirming with nothing picked are treated alike: no product is touched.
  if (!TCommon_Selector::SelectForm(TKnowSelectorForm::ksfTermekek, true, keys, modified) || keys.empty()) {
    Tdm_TERMEK::Filter_NoProductSet = false;
    return;
  }
  std::vector<TDataTermek> products;
  for (int id : keys) {
    // The selector returns keys only, so the other data is read per product, in the transaction of
    // tr_TERMEK.
    zef::TzefDataSetPtr ds = dm->uds_Termek()->Controller()->ExecSQLResult(
        QStringLiteral("select TERMEK_ID, CIKKSZAM, CIKKSZAM_COMP, MEGNEVEZES, TOROLT, SZOLGALTATAS from TERMEKEK "
                       "where TERMEK_ID = :ID"),
        {QStringLiteral("ID")}, {Variant(id)}, dm->tr_TERMEK());
    // A key without a row is dropped silently and appears neither in the work list nor through it
    // in the log.
    if (!ds || ds->IsEmpty())
      continue;
    ds->First();
    TDataTermek t;
    t.TERMEK_ID = id;
    // Fields are read by their place in the select list, where 0 is TERMEK_ID. Changing the order
    // of the columns there means changing the indexes here.
    t.CIKKSZAM = ds->Fields(1).Value().AsString();
    // A blank CIKKSZAM_COMP is stored as 0.
    t.CIKKSZAM_COMP = isBlank(ds->Fields(2).Value()) ? 0 : ds->Fields(2).Value().AsInt64();
    t.MEGNEVEZES = ds->Fields(3).Value().AsString();
    t.TOROLT = ds->Fields(4).Value().AsInteger() == 1;
    t.SZOLGALTATAS = ds->Fields(5).Value().AsInteger() == 1;
    products.push_back(t);
  }
  // Override cursors are stacked in Qt, so this call needs exactly one restore on either way out:
  // in the catch before the rethrow, or after it.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::vector<Tdm_TERMEK::TBulkLog> log;
  try {
    log = dm->GroupDelete(products);
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  QStringList lines;
  // Failed entries get the "HIBA: " prefix, the others appear as they are, one line per log entry.
  for (const auto &l : log)
    lines << (l.Error ? QStringLiteral("HIBA: ") : QString()) + l.Text;
  TRegisterUi::Message()(QStringLiteral("Termék csportos törlés/visszaállítás eredménye\n\n") + lines.join(u'\n'));
}

void Tfrm_TERMEKEK::ToggleDeleted(bool AOn)
{
  Tdm_TERMEK *dm = DataModule();
  if (!dm)
    return;
  // The data module gets the new setting before the refresh below, which is what brings the
  // changed row set into the grid.
  dm->SetTOROLT(AOn);
  const int c = gr_DBCLIENT->ColumnByName(QStringLiteral("TOROLT"));
  if (c >= 0) {
    // The deleted marker is shown only while deleted products may be listed, since otherwise it
    // would tell nothing.
    gr_DBCLIENT->Column(c).Visible = AOn;
    gr_DBCLIENT->ColumnsChanged();
  }
  if (dm->uds_Termek()->Active())
    dm->uds_Termek()->Refresh();
}

void Tfrm_TERMEKEK::SelectTermekByBarcode(const QString &ABarcode)
{
  Tdm_TERMEK *dm = DataModule();
  if (!dm)
    return;
  // The old selection is cleared before the search, so an unknown barcode leaves nothing selected
  // rather than the previous product.
  gr_DBCLIENT->ClearSelection();
  gr_DBCLIENT->View()->clearSelection();
  zef::TzefDataSet &ds = *dm->uds_Termek();
  // Spaces around the scanned code are trimmed for the lookup. If nothing matches, the method ends
  // here and no pick is triggered.
  if (!ds.Active() || !ds.Locate(QStringLiteral("VONALKOD"), Variant(ABarcode.trimmed())))
    return;
  // The found row becomes the focused and the only selected one.
  const int row = ds.RecNo() - 1;
  // RecNo counts from 1 and the grid's data index from 0, so record 3 is focused as row 2.
  gr_DBCLIENT->FocusDataIndex(row);
  gr_DBCLIENT->Model()->SetSelectedIndex(row, true);
  // While picking, a successful scan also presses the select action, so no click is needed.
  if (DBProperties()->SelectionMode() && a_DB_SELECT)
    a_DB_SELECT->trigger();
}

bool Tfrm_TERMEKEK::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Products start a drag from the grid; the tree takes them.
  if (AWatched == gr_DBCLIENT->View()->viewport()) {
    // The press is only noted, not consumed: it goes on to the inherited filter, and normal row
    // selection keeps working.
    if (AEvent->type() == QEvent::MouseButtonPress) {
      auto *e = static_cast<QMouseEvent *>(AEvent);
      if (e->button() == Qt::LeftButton)
        FDragStart = e->position().toPoint();
    } else if (AEvent->type() == QEvent::MouseMove) {
      auto *e = static_cast<QMouseEvent *>(AEvent);
      Tdm_TERMEK *dm = DataModule();
      // A drag starts once the held left button has moved far enough, with both axes added up. If
      // the start distance is 10, a move of 6 and 4 starts it and one of 5 and 4 does not.
      if ((e->buttons() & Qt::LeftButton) && dm && !dm->uds_Termek()->IsEmpty() &&
          (e->position().toPoint() - FDragStart).manhattanLength() >= QApplication::startDragDistance()) {
        zef::TzefDataSet &ds = *dm->uds_Termek();
        std::vector<int> keys;
        const int key = ds.FieldByName(QStringLiteral("TERMEK_ID")).Index();
        // All selected rows travel together; with none selected, the dataset's current product is
        // dragged alone.
        for (int i : gr_DBCLIENT->SelectedDataIndexes())
          keys.push_back(ds.ViewValue(i, key).AsInteger());
        if (keys.empty())
          keys.push_back(ds.FieldByName(QStringLiteral("TERMEK_ID")).Value().AsInteger());
        // The source group is taken from the current product and sent once for the whole set; a
        // blank one goes out as 0.
        const Variant group = ds.FieldByName(QStringLiteral("TERMEKCSOPORT_ID")).Value();
        auto *drag = new QDrag(this);
        drag->setMimeData(TTermekCsoportTree::ProductDrag(isBlank(group) ? 0 : group.AsInteger(), keys));
        // exec returns only after the drop or its cancellation. The move event is then consumed,
        // so the grid does not also treat it as a selection gesture.
        drag->exec(Qt::MoveAction);
        return true;
      }
    }
  }
  return Tfrm_EBASEDBCLIENTSIMPLE::eventFilter(AWatched, AEvent);
}
