// The data-editing dialog over real queries of a Firebird database: the dialog's update
// transaction wraps the posts, OK commits it, cancelling rolls it back (offscreen).
#include "support/fbtestdatabase.h"
#include "uimodaltest.h"
#include "zef/database/zefquery.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefui_frm_basedbdialog.h"

using namespace zef;
using orvena::test::FbTestDatabase;

namespace zef {
// Neither question option is set, so OK and cancel run straight through and the tests prepare no
// answers. The two refresh options have the record read again after a commit and after a rollback.
class Tfrm_FBPARTNER_EDIT : public Tzefui_frm_BASEDBDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_FBPARTNER_EDIT(QWidget *AOwner = nullptr) : Tzefui_frm_BASEDBDIALOG(AOwner)
  {
    NameEdit = new TzefDBEdit(this);
    DBProperties()->SetDBOptions({TzefuiDBOption::dudAutoTransaction, TzefuiDBOption::dudRefreshAfterCommit,
                                  TzefuiDBOption::dudRefreshAfterRollback});
  }
  TzefDBEdit *NameEdit;
};
} // namespace zef

namespace {

// Members are destroyed in reverse order: the dialog first, then the source, the query, the
// connection and the database. Each one uses something declared above it, so the order has to be
// kept.
class DBDialog_Firebird : public ::testing::Test
{
protected:
  FbTestDatabase Db;
  std::unique_ptr<TzefFirebirdController> C = Db.Connect();
  TzefQuery Q{QStringLiteral("q_PARTNER"), C.get()};
  TzefDataSource Source;

  void SetUp() override
  {
    // Gives the rows (1, P1, Név 1) and (2, P2, Név 2). The tests check against these values after
    // a rollback.
    for (int i = 1; i <= 2; ++i)
      C->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) values (:I, :K, :N)"),
                 {QStringLiteral("I"), QStringLiteral("K"), QStringLiteral("N")},
                 {Variant(i), Variant(QStringLiteral("P%1").arg(i)), Variant(QStringLiteral("Név %1").arg(i))});
    Q.SetSQL(QStringLiteral("select PARTNER_ID, PARTNERKOD, NEV from T_PARTNEREK order by PARTNER_ID"));
    Q.SQLInsert = QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) "
                                 "values (:PARTNER_ID, :PARTNERKOD, :NEV)");
    // The row is looked up by OLD_PARTNER_ID, the key it had before the edit, so the update still
    // finds it if the key itself is changed.
    Q.SQLModify = QStringLiteral("update T_PARTNEREK set PARTNERKOD = :NEW_PARTNERKOD, NEV = :NEV "
                                 "where PARTNER_ID = :OLD_PARTNER_ID");
    Q.SQLDelete = QStringLiteral("delete from T_PARTNEREK where PARTNER_ID = :OLD_PARTNER_ID");
    // Returns the same columns as the main select but for one key, which lets a single record be
    // read again without reopening the list.
    Q.SQLRefresh = QStringLiteral("select PARTNER_ID, PARTNERKOD, NEV from T_PARTNEREK where PARTNER_ID = :PARTNER_ID");
    Q.KeyFields = QStringLiteral("PARTNER_ID");
    Q.Open();
    Source.SetDataSet(&Q);
  }
  // The dialog's controller is not the main one: it must end the transaction it took.
  std::unique_ptr<Tfrm_FBPARTNER_EDIT> Open(TDataSetState AStarting)
  {
    auto d = Tzefui_frm_BASEDBDIALOG::CreateDialog<Tfrm_FBPARTNER_EDIT>(nullptr, TzefuiDialogMode::dmEdit);
    // The starting state is set before the data set is added, because adding it is what makes the
    // dialog take its transaction.
    d->DBProperties()->SetStartingDBState(AStarting);
    d->DBProperties()->_AddDataSet(&Q);
    d->NameEdit->Bind(&Source, QStringLiteral("NEV"));
    return d;
  }
  // What another workstation sees.
  QString ServerName(int AId)
  {
    // A new connection sees committed data only, so this tells a post inside the dialog's
    // transaction from a real commit.
    auto other = Db.Connect();
    return other->ExecSQLResult(QStringLiteral("select NEV as V from T_PARTNEREK where PARTNER_ID = :I"),
                                QStringList{QStringLiteral("V")}, {QStringLiteral("I")}, {Variant(AId)})
      .AsString();
  }
  int ServerCount()
  {
    auto other = Db.Connect();
    return other->ExecSQLResult(QStringLiteral("select count(*) as V from T_PARTNEREK"), QStringList{QStringLiteral("V")})
      .AsInteger();
  }
  // Works on the Dialog member, so Open must have been assigned to it first. The signal is emitted
  // by hand because setText does not send it.
  void Type(const QString &AText)
  {
    Dialog->NameEdit->setText(AText);
    emit Dialog->NameEdit->textEdited(AText);
  }
  std::unique_ptr<Tfrm_FBPARTNER_EDIT> Dialog;
};

// Follows one edit from the open transaction to the commit and checks the result twice: through a
// second connection and in the query itself.
TEST_F(DBDialog_Firebird, OkCommitsTheEditForOtherWorkstations)
{
  // The cursor is placed before the dialog opens, since the dialog edits whatever record is
  // current.
  ASSERT_TRUE(Q.Locate(QStringLiteral("PARTNER_ID"), Variant(2)));
  Dialog = Open(TDataSetState::dsEdit);
  // The pointer is kept so that the same transaction can be checked again after the dialog has
  // closed.
  TzefTransaction *tr = Dialog->DBProperties()->UpdateTransaction();
  ASSERT_NE(tr, nullptr);
  EXPECT_TRUE(C->IsTransactionActive(tr)); // held open by the dialog from the first data set on
  Type(QStringLiteral("Szabó Bt."));
  Dialog->show();
  Dialog->done(1);
  EXPECT_FALSE(Dialog->isVisible());
  EXPECT_FALSE(C->IsTransactionActive(tr));
  EXPECT_EQ(ServerName(2), QStringLiteral("Szabó Bt."));
  EXPECT_EQ(Q.FieldByName(QStringLiteral("NEV")).AsString(), QStringLiteral("Szabó Bt."));
}

// The post is sent to the server but not committed, so the reject has to undo a change already
// written there, not just an edit in memory.
TEST_F(DBDialog_Firebird, CancelRollsBackWhatWasPostedInsideTheDialog)
{
  ASSERT_TRUE(Q.Locate(QStringLiteral("PARTNER_ID"), Variant(1)));
  Dialog = Open(TDataSetState::dsEdit);
  Type(QStringLiteral("Átmeneti név"));
  // A detail dialog posts before the user decides (the transaction stays open).
  ASSERT_TRUE(Dialog->DBProperties()->InternalPostDataSets());
  EXPECT_TRUE(C->IsTransactionActive(Dialog->DBProperties()->UpdateTransaction()));
  EXPECT_EQ(ServerName(1), QStringLiteral("Név 1")); // not visible outside the transaction
  Dialog->show();
  Dialog->reject();
  EXPECT_FALSE(Dialog->isVisible());
  EXPECT_FALSE(C->IsTransactionActive(Dialog->DBProperties()->UpdateTransaction()));
  EXPECT_EQ(ServerName(1), QStringLiteral("Név 1"));
  // The record is read back after the rollback.
  EXPECT_EQ(Q.FieldByName(QStringLiteral("NEV")).AsString(), QStringLiteral("Név 1"));
}

// The new record is posted and then given up. The list grows from 2 to 3 with the post and must
// return to 2 after the rollback.
TEST_F(DBDialog_Firebird, CancelledNewRecordLeavesServerAndListAsTheyWere)
{
  Dialog = Open(TDataSetState::dsInsert);
  Q.Append();
  Q.FieldByName(QStringLiteral("PARTNER_ID")).SetAsInteger(10);
  // A code the seeded rows do not use, so the unique index accepts the post.
  Q.FieldByName(QStringLiteral("PARTNERKOD")).SetAsString(QStringLiteral("UJ"));
  Type(QStringLiteral("Új partner"));
  ASSERT_TRUE(Dialog->DBProperties()->InternalPostDataSets());
  EXPECT_EQ(Q.RecordCount(), 3);
  Dialog->show();
  Dialog->reject();
  EXPECT_EQ(ServerCount(), 2);
  EXPECT_EQ(Q.RecordCount(), 2); // removed from the list without asking the server
  EXPECT_FALSE(Q.Locate(QStringLiteral("PARTNER_ID"), Variant(10)));
}

// With dpmNew the record is committed before the next insert begins, which is why the second
// connection can already read it while the query is in insert state.
TEST_F(DBDialog_Firebird, NewRecordCommittedAndNextOneStarted)
{
  Dialog = Open(TDataSetState::dsInsert);
  Q.Append();
  Q.FieldByName(QStringLiteral("PARTNER_ID")).SetAsInteger(11);
  Q.FieldByName(QStringLiteral("PARTNERKOD")).SetAsString(QStringLiteral("UJ2"));
  Type(QStringLiteral("Második új"));
  ASSERT_TRUE(Dialog->DBProperties()->PostDataSets(TzefDBPostMode::dpmNew));
  EXPECT_EQ(ServerName(11), QStringLiteral("Második új"));
  EXPECT_EQ(Q.State(), TDataSetState::dsInsert);
  // Drops the empty record that was started, so no insert is pending when the fixture is taken
  // down.
  Q.Cancel();
}

// The server refuses the post because of a duplicate code. The exception reaches the caller, the
// edit stays pending, and reject must still be able to end the transaction.
TEST_F(DBDialog_Firebird, RefusedPostKeepsTheDialogOpenAndCancelStillRollsBack)
{
  ASSERT_TRUE(Q.Locate(QStringLiteral("PARTNER_ID"), Variant(2)));
  Dialog = Open(TDataSetState::dsEdit);
  Q.Edit();
  // P1 belongs to record 1, so giving it to record 2 breaks the unique index once the update is
  // sent.
  Q.FieldByName(QStringLiteral("PARTNERKOD")).SetAsString(QStringLiteral("P1")); // unique index
  Type(QStringLiteral("Ütköző"));
  Dialog->show();
  EXPECT_ANY_THROW(Dialog->DBProperties()->PostDataSets(TzefDBPostMode::dpmNone));
  EXPECT_EQ(Q.State(), TDataSetState::dsEdit);
  Dialog->reject();
  EXPECT_FALSE(Dialog->isVisible());
  EXPECT_FALSE(C->IsTransactionActive(Dialog->DBProperties()->UpdateTransaction()));
  EXPECT_EQ(ServerName(2), QStringLiteral("Név 2"));
  // The refused code must also disappear from the query's own copy of the record, not just from
  // the server.
  EXPECT_EQ(Q.FieldByName(QStringLiteral("PARTNERKOD")).AsString(), QStringLiteral("P2"));
}

} // namespace

#include "test_dbdialog_firebird.moc"
