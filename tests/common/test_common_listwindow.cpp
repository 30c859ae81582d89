// The program's list windows over a real table, the record picker that opens them, the
// processing log, and a background job on the main connection.
#include "commonwindowtest.h"

#include "common/common_selector.h"
#include "common/commonlog.h"
#include "common/frm_baseasyncwizard.h"
#include "common/frm_basedbclientmulti.h"
#include "common/frm_basedbclientsimple.h"
#include "common/frm_showreport.h"

#include "support/fbtestdatabase.h"

#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgridhelper.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuiexception.h"
#include "zef/ui/zefuimodules.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

using namespace zef;
using namespace orvena::test;

namespace {
// Connection shared by the data module, the list window and the background job of these tests. It
// is a global because the framework creates the module and the window without a place to pass it
// in. The fixture sets it, so it is valid only while a ListWindow_Db test runs.
TzefDatabaseController *GController = nullptr;
}

// The partner register's data module and list window as a register module builds them.
class Tdm_TESTPARTNER : public QObject
{
  Q_OBJECT
public:
  // Reads GController while constructing, so the fixture must have connected before the module is
  // created.
  explicit Tdm_TESTPARTNER(QObject *AOwner = nullptr) : QObject(AOwner), Query(QStringLiteral("uds_PARTNER"), GController)
  {
    // The fixed order makes data index 0, 1 and 2 stand for the keys 1, 2 and 3, which the picker
    // tests count on.
    Query.SetSQL(QStringLiteral("select PARTNER_ID, PARTNERKOD, NEV from T_PARTNEREK order by PARTNER_ID"));
    Source = new TzefDataSource(&Query, this);
    // The window finds its data source by this object name, so it must match the segment's
    // DataSourceName.
    Source->setObjectName(QStringLiteral("ds_PARTNER"));
  }
  ~Tdm_TESTPARTNER() override { Query.Close(); }
  TzefFiredacQuery Query;
  TzefDataSource *Source;
};
// Its address is registered together with the module class in SetUp.
QObject *dm_TESTPARTNER = nullptr;

// The selector opens a register by the name of its form class, so this class has to keep the name
// that belongs to ksfPartnerek.
class Tfrm_PARTNEREK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_PARTNEREK(QWidget *AOwner = nullptr) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
  {
    TzefuiDBClientProperties *p = DBProperties();
    p->DatabaseController = GController;
    // The data module is looked up by this text among the registered modules, so it has to follow
    // a renaming of the class.
    p->DataModuleClassName = QStringLiteral("Tdm_TESTPARTNER");
    TzefuiDataSegment *s = p->DataSegments().Add();
    s->Name = QStringLiteral("ds_PARTNER");
    s->DataSourceName = QStringLiteral("ds_PARTNER");
    s->SetGrid(gr_DBCLIENT);
    // The picker returns and positions by this key, so it must be a column of the module's query.
    gr_DBCLIENT->KeyFieldNames = QStringLiteral("PARTNER_ID");
    // The select action is always assigned. Whether its button shows depends on the window being
    // opened as a picker.
    s->Action_Select = a_DB_SELECT;
    if (WithEditActions) {
      s->Action_Insert = a_DB_INSERT;
      s->Action_Edit = a_DB_EDIT;
      s->Action_Delete = a_DB_DELETE;
    }
    // NEV is the only search field. The header click test relies on PARTNERKOD not being one.
    s->SearchProperties().SearchFields().Add().SetFieldName(QStringLiteral("NEV"));
  }
  // Static because the constructor reads it and the form is created without other arguments. It
  // has to be set before the window is made.
  static inline bool WithEditActions = true;
};

namespace {

// Connects to a test database with three partners and registers the partner window and its data
// module, so the selector can open them as it does in the program.
class ListWindow_Db : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Controller = Db.Connect();
    GController = Controller.get();
    Controller->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) values (1, 'P1', 'Alfa Kft.')"));
    Controller->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) values (2, 'P2', 'Béta Bt.')"));
    Controller->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) values (3, 'P3', 'Gamma Zrt.')"));
    // Remembers how many modules were there, so that TearDown removes just the ones registered
    // here.
    FRegistered = zefuiModules().Count();
    zefuiModules().RegisterDataModule(ZefuiDataModuleClassOf<Tdm_TESTPARTNER>(), &dm_TESTPARTNER);
    zefuiModules().RegisterModule<Tfrm_PARTNEREK>(QString(), -7000);
    // With this off, the window must not keep its parameters; the first test checks that through
    // dupActive.
    Settings.Config.SaveWindowParams = false;
    FOldParameterDir = ZefuiDefaultParameterDir;
    ZefuiDefaultParameterDir = ParameterDir.path() + u'/';
    Tfrm_PARTNEREK::WithEditActions = true;
    // The selector's hook and filter are static, so a value left by an earlier test would change
    // the next picker.
    TCommon_Selector::BusinessYearExists = nullptr;
    TCommon_Selector::Filter.clear();
  }
  void TearDown() override
  {
    // The registrations go first, as they refer to a module that needs the connection. GController
    // is cleared before the controller is freed, so it never points to a destroyed object.
    zefuiModules().TruncateTo(FRegistered);
    ZefuiDefaultParameterDir = FOldParameterDir;
    TCommon_Selector::BusinessYearExists = nullptr;
    GController = nullptr;
    Controller.reset();
  }
  // The picker window when it shows: its grid's data set must be open.
  static Tfrm_PARTNEREK *Picker(QDialog *d)
  {
    auto *w = qobject_cast<Tfrm_PARTNEREK *>(d);
    EXPECT_NE(w, nullptr);
    return w;
  }
  // Reads the key of the focused row, which tells where the picker positioned itself without
  // counting rows.
  static int FocusedKey(Tfrm_PARTNEREK *w)
  {
    return TzefTableViewSelectionHelper::GetValue(*w->gr_DBCLIENT, w->gr_DBCLIENT->FocusedRow(),
                                                  QStringLiteral("PARTNER_ID")).AsInteger();
  }

  // Declared before Controller, so the database outlives the connection made from it.
  FbTestDatabase Db;
  std::unique_ptr<TzefFirebirdController> Controller;
  TestWindowConfig Settings;

private:
  int FRegistered = 0;
  QTemporaryDir ParameterDir;
  QString FOldParameterDir;
};

TEST_F(ListWindow_Db, TheListWindowOpensOverTheTableWithItsButtonsAndSettings)
{
  auto w = ZefuiCreateForm<Tfrm_PARTNEREK>();
  TzefuiDBClientProperties *p = w->DBProperties();
  ASSERT_NE(p->ActiveDataSegment(), nullptr);
  TzefDataSet *ds = p->ActiveDataSegment()->DataSet();
  ASSERT_NE(ds, nullptr);
  EXPECT_TRUE(ds->Active());
  EXPECT_EQ(ds->RecordCount(), 3);
  EXPECT_EQ(w->gr_DBCLIENT->DataSet(), ds);

  // Not a picker: new, edit, delete; no select or cancel.
  EXPECT_FALSE(w->btn_INSERT->isHidden());
  EXPECT_FALSE(w->btn_EDIT->isHidden());
  EXPECT_FALSE(w->btn_DELETE->isHidden());
  EXPECT_TRUE(w->btn_SELECT->isHidden());
  EXPECT_TRUE(w->btn_CANCEL->isHidden());
  EXPECT_TRUE(w->btn_HELP->isHidden());
  EXPECT_TRUE(w->fp_ButtonRight->isHidden());
  EXPECT_FALSE(w->pnl_ButtonBase->isHidden());
  EXPECT_EQ(w->a_DB_INSERT->text(), QStringLiteral("Új"));
  EXPECT_EQ(w->a_GR_EXPORTTOXLS->toolTip(), QStringLiteral("Exportálás XLS formátumba"));
  EXPECT_EQ(p->GridActions().ExportToXLS, w->a_GR_EXPORTTOXLS);
  // The search box shows for a segment with search fields; the navigator follows it.
  EXPECT_TRUE(w->dbs_DBCLIENTItem->isVisible());
  EXPECT_EQ(w->bdn_DBCLIENT->DataSource(), p->ActiveDataSegment()->DataSource());

  // The window settings: no close question configured, parameters not kept.
  EXPECT_FALSE(p->Options.Contains(zef::TzefuiOption::doQuestionOnClose));
  // SaveWindowParams is false in the fixture's settings. Loading stays enabled, and only the
  // active flag is missing.
  EXPECT_FALSE(p->ParamOptions.Contains(TzefuiParamOption::dupActive));
  EXPECT_TRUE(p->ParamOptions.Contains(TzefuiParamOption::dupAutoLoadParameters));
  EXPECT_TRUE(p->Options.Contains(zef::TzefuiOption::doEnableZoomControl));
  EXPECT_FALSE(p->Options.Contains(zef::TzefuiOption::doESCToClose));

  // Navigator and refresh keep working over the query.
  w->bdn_DBCLIENT->Last->trigger();
  EXPECT_EQ(ds->RecNo(), 3);
  // The row is inserted past the open data set, so the count can grow from 3 to 4 only if the
  // refresh runs the query again.
  Controller->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) values (4, 'P4', 'Delta')"));
  w->dxBarDBNavRefresh1Click();
  EXPECT_EQ(ds->RecordCount(), 4);
}

TEST_F(ListWindow_Db, AWindowWithoutEditActionsHidesTheWholeButtonPanel)
{
  // With neither insert, edit nor delete assigned and no picker, the button panel has nothing to
  // show. The flag must be set before the form is created.
  Tfrm_PARTNEREK::WithEditActions = false;
  Settings.Config.SaveWindowParams = true;
  // The configuration uses the global TzefuiOption, while the window uses the enum of the same
  // name in zef. The check below shows that the option is carried over from one to the other.
  Settings.Config.FormOptions.Include(::TzefuiOption::doQuestionOnClose);
  auto w = ZefuiCreateForm<Tfrm_PARTNEREK>();
  EXPECT_TRUE(w->pnl_ButtonBase->isHidden());
  EXPECT_TRUE(w->DBProperties()->ParamOptions.Contains(TzefuiParamOption::dupActive));
  EXPECT_TRUE(w->DBProperties()->Options.Contains(zef::TzefuiOption::doQuestionOnClose));
}

TEST_F(ListWindow_Db, AHeaderRightClickPicksOnlyASearchField)
{
  auto w = ZefuiCreateForm<Tfrm_PARTNEREK>();
  TzefGrid *g = w->gr_DBCLIENT;
  const int nev = g->ColumnByName(QStringLiteral("NEV"));
  const int kod = g->ColumnByName(QStringLiteral("PARTNERKOD"));
  ASSERT_GE(nev, 0);
  ASSERT_GE(kod, 0);
  // Starts from an empty search field, so the click on PARTNERKOD shows that it changes nothing
  // and the click on NEV that it sets the field.
  w->dbs_DBCLIENT->SearchProperties().SetSearchFieldName(QString());
  w->HeaderRightClick(g, kod);
  EXPECT_EQ(w->dbs_DBCLIENT->SearchProperties().SearchFieldName(), QString());
  w->HeaderRightClick(g, nev);
  EXPECT_EQ(w->dbs_DBCLIENT->SearchProperties().SearchFieldName(), QStringLiteral("NEV"));
}

TEST_F(ListWindow_Db, ThePickerReturnsTheChosenKeyAfterPositioningOnTheDefault)
{
  int key = 0;
  // Starts as true, so the check at the end proves that the selector wrote false into it.
  bool modified = true;
  int focusedAtStart = 0;
  bool selectShown = false, escCloses = false;
  // The callback runs while SelectForm waits in the modal window. It stores what it saw in locals,
  // and these are checked after the window has closed.
  onModal([&](QDialog *d) {
    Tfrm_PARTNEREK *w = Picker(d);
    focusedAtStart = FocusedKey(w);
    selectShown = !w->btn_SELECT->isHidden() && !w->btn_CANCEL->isHidden();
    escCloses = w->DBProperties()->Options.Contains(zef::TzefuiOption::doESCToClose);
    w->gr_DBCLIENT->FocusDataIndex(2);
    w->a_DB_SELECT->trigger();
  });
  // The default 2 must focus the row with key 2. The callback then moves to data index 2, the
  // third row, so the returned key is 3 and cannot come from the default.
  ASSERT_TRUE(TCommon_Selector::SelectForm<int>(TKnowSelectorForm::ksfPartnerek, false, key, modified, Variant(2)));
  EXPECT_EQ(focusedAtStart, 2);
  EXPECT_TRUE(selectShown);
  EXPECT_TRUE(escCloses); // a picker always closes with Esc
  EXPECT_EQ(key, 3);
  EXPECT_FALSE(modified);
}

// A record that the selector can fill. ZefFields pairs column names with members, and each member
// receives the picked row's column of that name, so the names must match the query.
struct TPartnerPick
{
  int PARTNER_ID = 0;
  QString NEV;
  template <class V>
  void ZefFields(V &v)
  {
    v("PARTNER_ID", PARTNER_ID);
    v("NEV", NEV);
  }
};

TEST_F(ListWindow_Db, MultiSelectionGivesEveryCheckedKeyAndRecordsByColumnName)
{
  std::vector<int> keys;
  bool modified = false;
  onModal([&](QDialog *d) {
    Tfrm_PARTNEREK *w = Picker(d);
    // Rows 0 and 2 are checked, which gives the keys 1 and 3. The unchecked row between them must
    // be missing.
    w->gr_DBCLIENT->Model()->SetSelectedIndex(0, true);
    w->gr_DBCLIENT->Model()->SetSelectedIndex(2, true);
    w->a_DB_SELECT->trigger();
  });
  ASSERT_TRUE(TCommon_Selector::SelectForm(TKnowSelectorForm::ksfPartnerek, true, keys, modified));
  EXPECT_EQ(keys, (std::vector<int>{1, 3}));

  TPartnerPick pick;
  onModal([&](QDialog *d) {
    Tfrm_PARTNEREK *w = Picker(d);
    w->gr_DBCLIENT->FocusDataIndex(1);
    w->a_DB_SELECT->trigger();
  });
  // The same method with a record instead of a list: data index 1 gives PARTNER_ID 2 and the name
  // from the same row.
  ASSERT_TRUE(TCommon_Selector::SelectForm(TKnowSelectorForm::ksfPartnerek, false, pick, modified));
  EXPECT_EQ(pick.PARTNER_ID, 2);
  EXPECT_EQ(pick.NEV, QStringLiteral("Béta Bt."));
}

TEST_F(ListWindow_Db, CancellingThePickerWritesNothing)
{
  // The field holds 7 and the data set is in browse state. Both must be unchanged after the
  // cancel, so the data set may not be put into edit state unless something was chosen.
  TzefMemTable target;
  target.AddField(QStringLiteral("PARTNER_ID"), TzefFieldType::ftInteger);
  target.Open();
  target.AppendRecord({Variant(7)});
  onModal([&](QDialog *d) { Picker(d)->a_DB_CANCEL->trigger(); });
  EXPECT_FALSE(TCommon_Selector::SelectFrom(TKnowSelectorForm::ksfPartnerek, target.FieldByName(QStringLiteral("PARTNER_ID")),
                                            true, TAutoEditMode::aeEdit));
  EXPECT_EQ(target.FieldByName(QStringLiteral("PARTNER_ID")).Value().AsInteger(), 7);
  EXPECT_EQ(target.State(), TDataSetState::dsBrowse);
}

// The mode matters only when the data set is browsing on a record. Without a record even aeEdit
// has to insert, and a data set already in insert state stays there. The pick is not posted, so
// the edit or insert state is still there to check afterwards.
TEST_F(ListWindow_Db, PickingIntoAFieldPutsTheDataSetIntoEditOrInsertFirst)
{
  struct Case { bool empty; TDataSetState before; TAutoEditMode mode; TDataSetState after; };
  const Case cases[] = {
    {true, TDataSetState::dsBrowse, TAutoEditMode::aeEdit, TDataSetState::dsInsert}, // no current record
    {false, TDataSetState::dsBrowse, TAutoEditMode::aeEdit, TDataSetState::dsEdit},
    {false, TDataSetState::dsBrowse, TAutoEditMode::aeInsert, TDataSetState::dsInsert},
    {false, TDataSetState::dsInsert, TAutoEditMode::aeEdit, TDataSetState::dsInsert}, // no state change
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.mode));
    TzefMemTable target;
    target.AddField(QStringLiteral("PARTNER_ID"), TzefFieldType::ftInteger);
    target.Open();
    if (!c.empty)
      target.AppendRecord({Variant(1)});
    // Append puts the data set into insert state before the picker opens.
    if (c.before == TDataSetState::dsInsert)
      target.Append();
    onModal([&](QDialog *d) {
      Tfrm_PARTNEREK *w = Picker(d);
      w->gr_DBCLIENT->FocusDataIndex(1);
      w->a_DB_SELECT->trigger();
    });
    ASSERT_TRUE(TCommon_Selector::SelectFrom(TKnowSelectorForm::ksfPartnerek,
                                             target.FieldByName(QStringLiteral("PARTNER_ID")), false, c.mode));
    EXPECT_EQ(target.State(), c.after);
    EXPECT_EQ(target.FieldByName(QStringLiteral("PARTNER_ID")).Value().AsInteger(), 2);
  }
}

TEST_F(ListWindow_Db, AnEditorGetsThePickedKeyAndStartsOnItsOwn)
{
  // The text in the editor serves as the default key: "3" focuses the third partner. Data index 0
  // then replaces it with "1".
  QLineEdit edit;
  edit.setText(QStringLiteral("3"));
  int focused = 0;
  onModal([&](QDialog *d) {
    Tfrm_PARTNEREK *w = Picker(d);
    focused = FocusedKey(w);
    w->gr_DBCLIENT->FocusDataIndex(0);
    w->a_DB_SELECT->trigger();
  });
  ASSERT_TRUE(TCommon_Selector::SelectFrom(TKnowSelectorForm::ksfPartnerek, &edit));
  EXPECT_EQ(focused, 3);
  EXPECT_EQ(edit.text(), QStringLiteral("1"));
}

TEST_F(ListWindow_Db, APendingFilterIsAppliedOnceOnly)
{
  // Starts at -1, a count no data set gives, so a picker that did not open would be noticed.
  int rows = -1;
  auto pickCounting = [&] {
    int key = 0;
    bool modified = false;
    onModal([&](QDialog *d) {
      Tfrm_PARTNEREK *w = Picker(d);
      rows = w->DBProperties()->ActiveDataSegment()->DataSet()->RecordCount();
      w->a_DB_CANCEL->trigger();
    });
    EXPECT_FALSE(TCommon_Selector::SelectForm(TKnowSelectorForm::ksfPartnerek, false, key, modified));
  };
  // The filter leaves the partners 2 and 3, so two rows. The picker must clear it when used, and
  // the second call sees all three rows again.
  TCommon_Selector::Filter = QStringLiteral("PARTNER_ID > 1");
  pickCounting();
  EXPECT_EQ(rows, 2);
  EXPECT_TRUE(TCommon_Selector::Filter.isEmpty());
  pickCounting();
  EXPECT_EQ(rows, 3);
}

// No handler for a modal window is set in these cases, so each refusal has to come before a window
// opens.
TEST_F(ListWindow_Db, ProgrammingErrorsAndRefusalsComeBeforeAnyWindow)
{
  Variant v;
  bool modified = false;
  try {
    // A Variant holds a single value and cannot take a list of keys, so it is refused with
    // multiselect on, though a single pick accepts it.
    TCommon_Selector::SelectForm(TKnowSelectorForm::ksfPartnerek, true, v, modified);
    FAIL() << "no error";
  } catch (const EORVENAException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Type kind TypeKind(12) not supported multiselect mode in Selectform method"));
  }
  TzefDataSet *ds = nullptr;
  try {
    // A pointer to a data set is not a supported result in single mode either, and gives a
    // different message.
    TCommon_Selector::SelectForm(TKnowSelectorForm::ksfPartnerek, false, ds, modified);
    FAIL() << "no error";
  } catch (const EORVENAException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unknown type kind TypeKind(7) in Selectform method"));
  }
  // A register whose module is not in the program.
  try {
    // The kind is in the selector's table, but SetUp registers only the partner window. The error
    // therefore names the missing form class.
    TCommon_Selector::SelectForm(TKnowSelectorForm::ksfRaktarak, false, v, modified);
    FAIL() << "no error";
  } catch (const EZefuiException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A form oszály \"Tfrm_RAKTARAK\", nincs regisztrálva!"));
  }
  // No business year: the message, and the field stays as it was.
  TCommon_Selector::BusinessYearExists = [] { return false; };
  TzefMemTable target;
  target.AddField(QStringLiteral("FOKONYVISZAMLA"), TzefFieldType::ftString, 20);
  target.Open();
  target.AppendRecord({Variant(QStringLiteral("311"))});
  QString message;
  // The answer has to be arranged before the call, since the message box waits for it.
  AnswerNextMessage(QStringLiteral("OK"), &message);
  EXPECT_FALSE(TCommon_Selector::SelectFrom(TKnowSelectorForm::ksfFokonyviszam,
                                            target.FieldByName(QStringLiteral("FOKONYVISZAMLA")), true,
                                            TAutoEditMode::aeEdit));
  EXPECT_EQ(message, QStringLiteral("Főkönyvi szám választása előtt hozzon létre egy üzleti évet!"));
  EXPECT_EQ(target.FieldByName(QStringLiteral("FOKONYVISZAMLA")).Value().AsString(), QStringLiteral("311"));
  // Kinds without the rule pass.
  EXPECT_TRUE(TCommon_Selector::CanSelectFrom(TKnowSelectorForm::ksfPartnerek));
  // The firm overload serves only the partner picker.
  Variant selection;
  EXPECT_FALSE(TCommon_Selector::SelectFrom(TKnowSelectorForm::ksfTermekek, Variant(5), selection));
}

// Pins the texts and numbers other code looks up by kind. The class names must match the
// registered forms, and several result fields are joined with a semicolon.
TEST(Selector_Tables, TheKindTableAndTheDocumentTypes)
{
  EXPECT_EQ(TCommon_Selector::GetFormClassName(TKnowSelectorForm::ksfGyujtokod), QStringLiteral("Tfrm_GYUJTOKODOK"));
  EXPECT_EQ(TCommon_Selector::GetFormClassResultFields(TKnowSelectorForm::ksfFokonyviszam), QStringLiteral("FOKONYVISZAMLA"));
  EXPECT_EQ(TCommon_Selector::GetFormClassResultFields(TKnowSelectorForm::ksffkGazdasagiesemeny),
            QStringLiteral("GAZDASAGIESEMENY_ID;PERCENTMODE"));
  EXPECT_EQ(TCommon_Selector::GetFormClassName(TKnowSelectorForm::ksfCeg), QStringLiteral("Tfrm_CEG"));
  // Fixes the number of the kind, so inserting a kind before it in the enum makes this fail.
  EXPECT_EQ(int(TKnowSelectorForm::ksfCeg), 47);

  struct Case { int type, irany; const char *cls; const char *key; };
  const Case cases[] = {
    {1, -1, "Tfrm_SZAMLAK", "SZAMLA_ID"},       {3, 1, "Tfrm_BEJOVOSZAMLAK", "SZAMLA_ID"},
    {4, 0, "Tfrm_SZALLITOLEVELEK", "SZALLITOLEVEL_ID"}, {8, 0, "Tfrm_PROFORMASZAMLAK", "SZAMLA_ID"},
    {22, 0, "Tfrm_SVISSZARU", "SZALLITOLEVEL_ID"}, {9, 0, "", ""}, {0, -1, "", ""},
  };
  for (const Case &c : cases) {
    // Both outputs start as "old", so the unknown types 9 and 0 show that GetFormInfo empties them
    // as well as returning false.
    QString key = QStringLiteral("old"), cls = QStringLiteral("old");
    // A result is expected exactly when the class name is not empty, so its first character serves
    // as the expected value.
    EXPECT_EQ(TCommon_Selector::GetFormInfo(c.type, c.irany, key, cls), *c.cls != 0) << c.type;
    EXPECT_EQ(cls, QString::fromLatin1(c.cls)) << c.type;
    EXPECT_EQ(key, QString::fromLatin1(c.key)) << c.type;
  }
  EXPECT_TRUE(TCommon_Selector::IsTypeKindAllowed(TTypeKind::tkDynArray));
  EXPECT_TRUE(TCommon_Selector::IsTypeKindAllowed(TTypeKind::tkRecord));
  EXPECT_FALSE(TCommon_Selector::IsTypeKindAllowed(TTypeKind::tkSet));
  EXPECT_FALSE(TCommon_Selector::IsTypeKindAllowed(TTypeKind::tkClassRef));
}

// ---- processing log --------------------------------------------------------------------

std::unique_ptr<TzefMemTable> LogTable(const QList<int> &AStatuses)
{
  // As the postings make it: bare field names, no captions, nothing hidden.
  auto t = std::make_unique<TzefMemTable>();
  t->AddField(QStringLiteral("ROW_ID"), TzefFieldType::ftInteger);
  t->AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
  t->AddField(QStringLiteral("UNIQUE_ID"), TzefFieldType::ftString, 50);
  t->AddField(QStringLiteral("STATUS"), TzefFieldType::ftInteger);
  t->AddField(QStringLiteral("STATUS_TEXT"), TzefFieldType::ftString, 25);
  t->AddField(QStringLiteral("INFO"), TzefFieldType::ftString, 200);
  t->Open();
  // The status is the index into these texts, so LogTable takes only values from 0 to 3.
  const QStringList texts = {QStringLiteral("Folyamatban"), QStringLiteral("Hiba"), QStringLiteral("Figyelmeztetés"),
                             QStringLiteral("Feldolgozva")};
  int n = 0;
  for (int s : AStatuses) {
    // Row numbers follow the order of the list: {1, 3, 2} gives SZ-1 with an error, SZ-2 processed
    // and SZ-3 with a warning.
    ++n;
    t->AppendRecord({Variant(n), Variant(100 + n), Variant(QStringLiteral("SZ-%1").arg(n)), Variant(s),
                     Variant(texts.at(s)), Variant(QStringLiteral("tétel %1").arg(n))});
  }
  return t;
}

TEST(CommonLog_ShowModal, ErrorsComeFirstAndOnlyTheUnsuccessfulRowsAreCopiedOnRequest)
{
  TestWindowConfig settings;
  // The table is declared before the form, which gets only a plain pointer to it, so the table is
  // destroyed after the form.
  auto t = LogTable({1, 3, 2});
  auto form = ZefuiCreateForm<TFrm_ShowReport>();
  TFrm_ShowReport &w = *form;
  w.SetLogData(QStringLiteral("Számlák feladása"), t.get());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Számlák feladása - feldolgozott tételek"));
  ASSERT_NE(w.a_COPYFAILED, nullptr);
  EXPECT_EQ(w.pm_Copy->actions().size(), 2);
  // Listed by status: 1, 2, 3.
  QList<int> order;
  // Walks the table itself and not the grid, which shows that SetLogData has sorted the passed
  // table by STATUS.
  for (t->First(); !t->Eof(); t->Next())
    order << t->FieldByName(QStringLiteral("STATUS")).Value().AsInteger();
  EXPECT_EQ(order, (QList<int>{1, 2, 3}));
  // Of the six fields ID and STATUS are hidden, which leaves four columns. STATUS is still needed
  // for the order and for finding the failed rows.
  EXPECT_EQ(w.gr_DBCLIENT->ColumnCount(), 4); // the hidden ID and STATUS have no column
  QStringList headers;
  for (int c = 0; c < w.gr_DBCLIENT->View()->model()->columnCount(); ++c)
    headers << w.gr_DBCLIENT->View()->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers, (QStringList{QStringLiteral("#."), QStringLiteral("Azonosító"), QStringLiteral("Státusz"),
                                  QStringLiteral("Információ")}));
  EXPECT_FALSE(w.btn_CANCEL->isHidden());
  EXPECT_EQ(w.btn_CANCEL->text(), QStringLiteral("Bezár"));

  // Emptied first, so the text can only come from the copy action. SZ-2 has status 3 and is left
  // out; the other rows are written with tabs between the fields and a line break after each, in
  // the order of the list.
  QApplication::clipboard()->clear();
  w.a_COPYFAILED->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(),
            QStringLiteral("SZ-1\tHiba\ttétel 1\r\nSZ-3\tFigyelmeztetés\ttétel 3\r\n"));
  w.a_COPYALL->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().count(QStringLiteral("\r\n")), 3);
}

TEST(CommonLog_ShowModal, AllSuccessfulOffersOnlyCopyAllAndAnEmptyLogShowsNothing)
{
  TestWindowConfig settings;
  auto t = LogTable({3, 3});
  auto form = ZefuiCreateForm<TFrm_ShowReport>();
  TFrm_ShowReport &w = *form;
  w.SetLogData(QStringLiteral("Import"), t.get());
  // With only status 3 in the log there is nothing unsuccessful to copy, so the action is not
  // created and the pointer stays null.
  EXPECT_EQ(w.a_COPYFAILED, nullptr);
  EXPECT_EQ(w.pm_Copy->actions().size(), 1);

  // No handler closes a window here, so ShowModal must return by itself when the log has no rows.
  auto empty = LogTable({});
  TCommonLog::ShowModal(QStringLiteral("Üres"), empty.get()); // returns at once
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  bool shown = false;
  onModal([&](QDialog *d) {
    shown = qobject_cast<TFrm_ShowReport *>(d) != nullptr;
    // Closes the log through its own action, found by object name, so ShowModal can return.
    d->findChild<QAction *>(QStringLiteral("a_CLOSE"))->trigger();
  });
  TCommonLog::ShowModal(QStringLiteral("Import"), t.get());
  EXPECT_TRUE(shown);
}

// ---- a background job on the main connection ----------------------------------------------

class TInsertWizard : public Tfrm_BASEASYNCWIZARD
{
public:
  using Tfrm_BASEASYNCWIZARD::Tfrm_BASEASYNCWIZARD;
  // Runs apart from the window's thread, so it touches no widget and reports through ShowInfo.
  // Canceled is asked before each row, which lets a cancel stop between two inserts.
  bool DoAsyncFunction() override
  {
    for (int i = 10; i < 15 && !Canceled(); ++i) {
      GController->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) values (:ID, :KOD, 'x')"),
                           {QStringLiteral("ID"), QStringLiteral("KOD")}, {Variant(i), Variant(QStringLiteral("K%1").arg(i))});
      // i runs from 10 to 14, so the messages count from 1 to 5 and the last one is "5 partner".
      ShowInfo(QStringLiteral("%1 partner").arg(i - 9));
    }
    return true;
  }
};

TEST_F(ListWindow_Db, TheJobWritesThroughTheMainConnectionFromItsThread)
{
  // The test makes a refresh manager only if there is none yet, and then owns it until it ends.
  std::unique_ptr<TzefDBRefreshManager> own;
  if (!RefreshManager())
    own = std::make_unique<TzefDBRefreshManager>();
  // The function given to Execute gets the wizard before it is shown, so the modal handler can be
  // set in time.
  const bool ok = Tfrm_BASEASYNCWIZARD::Execute<TInsertWizard>([](Tfrm_BASEASYNCWIZARD *w) {
    w->SetAutoStart(true);
    onModal([w](QDialog *) {
      w->btn_NEXT->click();
      // qWaitFor keeps handling events while it waits, so the job's messages and its end can reach
      // the window. Both conditions are needed, because the finish page alone does not say that
      // the job has stopped.
      EXPECT_TRUE(QTest::qWaitFor([w] { return w->ActivePage() == w->wcp_FINISH && !w->InProgress(); }, 10000));
      EXPECT_EQ(w->Info(), QStringLiteral("5 partner"));
      w->btn_NEXT->click();
    });
  });
  EXPECT_TRUE(ok);
  // The fixture's partners have the keys 1 to 3, so the limit of 10 counts only the job's rows.
  // Reading through the test's controller shows that they arrived on the same connection.
  TzefDataSetPtr r = Controller->ExecSQLResult(QStringLiteral("select count(*) from T_PARTNEREK where PARTNER_ID >= 10"));
  EXPECT_EQ(r->Fields(0).Value().AsInteger(), 5);
}

} // namespace

#include "test_common_listwindow.moc"
