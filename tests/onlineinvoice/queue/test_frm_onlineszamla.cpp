// The sending monitor: status texts and icons, manual sending only for unfinished rows
// and only with the right, the "Hibásak" filter, debug files saved and loaded, the send
// button on a workstation that does not send, and the right to open it at all.
#include "noiagenttestdb.h"

#include "onlineinvoice/dm_onlineszamla.h"
#include "onlineinvoice/frame_options_onlineinvoice.h"
#include "onlineinvoice/frm_onlineszamla.h"
#include "registers/registerwindowsetup.h"
#include "shell/userrights.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/common/eventloopwait.h"

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

using noiqueuetest::NoiAgentDbTest;
using noiqueuetest::TTestInvoice;

namespace {

// Drives the monitor window through its handlers against a test database, with its dialogs
// replaced by lambdas. SetUp builds the data module M on the fixture's connection and names a
// settings file in a temporary folder; Window() then creates a form over M. A test adds invoices,
// makes a row current with Focus, calls a handler, and compares the queue row, the widgets and the
// texts gathered in Asked and Told. Rights are read from the shared user object, so a test that
// wants another user must switch it before calling Window().
class FrmOnlineSzamla : public NoiAgentDbTest
{
protected:
  QTemporaryDir Dir;
  TNAVOnlineSzamlaConfig Config;
  std::unique_ptr<Tdm_ONLINESZAMLA> M;
  QStringList Asked, Told;
  // Replies to the confirm dialog, taken from the front. With the list empty the reply is no, so a
  // question the test did not plan for confirms nothing.
  QList<bool> Answers;

  void SetUp() override
  {
    // Runs first because the Controller handed to M below comes from the base fixture.
    NoiAgentDbTest::SetUp();
    Params.Parameters().Add(QStringLiteral("CURRENT_USER_ID"), zef::Variant(1));
    // Going through 0 makes the next call a real change of user, even if the shared object already
    // held 1.
    UserRights().SetUser_ID(0);
    UserRights().SetUser_ID(1);
    Config.FileName = Dir.filePath(QStringLiteral("orvenaonlineszamla.cfg"));
    M = std::make_unique<Tdm_ONLINESZAMLA>(Controller.get());
    // M only gets a pointer, so Config has to outlive it.
    M->Config = &Config;
    M->AgentConnectionFactory = [this]() -> std::unique_ptr<zef::TzefDatabaseController> { return Db.Connect(); };
  }
  void TearDown() override
  {
    // M goes before the base teardown: it was built on the base's Controller, and its connection
    // factory captures this fixture.
    M.reset();
    UserRights().SetUser_ID(0);
    NoiAgentDbTest::TearDown();
  }
  std::unique_ptr<Tfrm_ONLINESZAMLA> Window()
  {
    auto w = std::make_unique<Tfrm_ONLINESZAMLA>(nullptr, M.get());
    w->Dialogs.Confirm = [this](const QString &AText) {
      Asked << AText;
      return Answers.isEmpty() ? false : Answers.takeFirst();
    };
    w->Dialogs.Message = [this](const QString &AText) { Told << AText; };
    w->Dialogs.OpenNavLogin = [this] { Told << QStringLiteral("login"); };
    // Runs postponed work on the spot, so a test sees its result without turning the event loop.
    w->Later = [](std::function<void()> AWork) { AWork(); };
    return w;
  }
  // The row of the queue grid showing an invoice, made current.
  int Focus(Tfrm_ONLINESZAMLA &AW, int ASzamla)
  {
    zef::TzefDataSet *q = M->qry_ONLINESZAMLA();
    EXPECT_TRUE(q->Locate(QStringLiteral("SZAMLA_ID"), zef::Variant(ASzamla)));
    // Called by hand because the tests read the actions' enabled state right after moving to the
    // row.
    AW.UpdateActions();
    return q->CurrentIndex();
  }
  QString StatusCell(Tfrm_ONLINESZAMLA &AW, int ADataIndex)
  {
    // Takes the text from the column's delegate, which turns the stored code into words.
    // ADataIndex is a position in the data set and is translated to a grid row first. Without a
    // text delegate the result is empty, so the comparison fails instead of crashing.
    zef::TzefGridModel *m = AW.gr_DBCLIENT->Model();
    const int col = AW.gr_DBCLIENT->ColumnByName(QStringLiteral("STATUS"));
    auto *d = dynamic_cast<TRegisterTextDelegate *>(AW.gr_DBCLIENT->View()->itemDelegateForColumn(col));
    return d ? d->TextOf(m->index(m->RowOfDataIndex(ADataIndex), col)) : QString();
  }
};

TEST_F(FrmOnlineSzamla, StatusTextsIconsAndManualSending)
{
  const int unsent = AddInvoice(TTestInvoice{});
  const int warned = AddInvoice(TTestInvoice{});
  const int done = AddInvoice(TTestInvoice{});
  const int manual = AddInvoice(TTestInvoice{});
  Controller->ExecSQL(QStringLiteral("update NAVONLINEINVOICE set STATUS = 0, WARNINGEXISTS = 1 where SZAMLA_ID = %1").arg(warned));
  Controller->ExecSQL(QStringLiteral("update NAVONLINEINVOICE set STATUS = 3 where SZAMLA_ID = %1").arg(done));
  Controller->ExecSQL(QStringLiteral("update NAVONLINEINVOICE set STATUS = 6 where SZAMLA_ID = %1").arg(manual));
  std::unique_ptr<Tfrm_ONLINESZAMLA> w = Window();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("NAV Online Számlázási napló"));

  EXPECT_EQ(StatusCell(*w, Focus(*w, unsent)), QStringLiteral("Nincs elküldve"));
  // A null status gives icon 5 alone. With the second argument true, icon 7 follows the status's
  // own icon, so status 0 gives {0, 7}.
  EXPECT_EQ(Tfrm_ONLINESZAMLA::StatusIcons(zef::Variant::Null(), false), QList<int>{5});
  EXPECT_TRUE(w->a_OI_MANUALSEND->isEnabled());
  EXPECT_EQ(StatusCell(*w, Focus(*w, warned)), QStringLiteral("Érkeztetve"));
  EXPECT_EQ(Tfrm_ONLINESZAMLA::StatusIcons(zef::Variant(0), true), (QList<int>{0, 7}));
  // Statuses 0, 3 and 6 all block manual sending; of the four rows only the one without a status
  // allows it.
  EXPECT_FALSE(w->a_OI_MANUALSEND->isEnabled());
  EXPECT_EQ(StatusCell(*w, Focus(*w, done)), QStringLiteral("Befogadva"));
  EXPECT_FALSE(w->a_OI_MANUALSEND->isEnabled());
  EXPECT_EQ(StatusCell(*w, Focus(*w, manual)), QStringLiteral("Kézzel beküldve (felhasználó)"));
  EXPECT_FALSE(w->a_OI_MANUALSEND->isEnabled());

  // Refused at the question: nothing changes; confirmed: status 6 and the login offered.
  Focus(*w, unsent);
  Answers = {false};
  w->oe_MANUALSEND();
  EXPECT_EQ(Status(unsent), 5);
  ASSERT_EQ(Asked.size(), 1);
  EXPECT_TRUE(Asked[0].startsWith(QStringLiteral("Biztos, hogy kézzel fogja rögzíteni a számlát \"%1\" a NAV oldalán?")
                                      .arg(Number(unsent))));
  Focus(*w, unsent);
  // The first yes confirms the manual recording, the second agrees to open the login page, which
  // the stub notes as "login".
  Answers = {true, true};
  w->oe_MANUALSEND();
  EXPECT_EQ(Status(unsent), 6);
  EXPECT_EQ(Asked.last(), QStringLiteral("Megnyitja a NAV online számla oldalt kézi beküldésre?"));
  EXPECT_EQ(Told, QStringList{QStringLiteral("login")});

  // "Hibásak": only what is neither accepted nor reported by hand.
  w->SetShowOnlyNotSended(true);
  // The four rows now hold 6, 0, 3 and 6, so the filter leaves just the warned one with 0.
  EXPECT_EQ(M->qry_ONLINESZAMLA()->RecordCount(), 1);
  EXPECT_EQ(M->qry_ONLINESZAMLA()->FieldByName(QStringLiteral("SZAMLA_ID")).AsInteger(), warned);
  w->SetShowOnlyNotSended(false);
  EXPECT_EQ(M->qry_ONLINESZAMLA()->RecordCount(), 4);
}

TEST_F(FrmOnlineSzamla, SendButtonFollowsTheAgent)
{
  Config.SetIsApplicationNAVSender(false);
  M->SetInvoiceAgentActive(true);
  std::unique_ptr<Tfrm_ONLINESZAMLA> w = Window();
  EXPECT_FALSE(w->a_OI_SENDNOW->isEnabled());
  // Called directly, since a disabled action would not trigger it: the handler has its own refusal
  // with a message.
  w->oe_SENDNOW();
  EXPECT_EQ(Told, QStringList{QStringLiteral("Ezen a gépen az NAV OnlineSzámla küldés ki van kapcsolva!")});
  // The window is never shown, so isVisible() would be false for every child; isHidden() tells
  // whether the label itself was hidden.
  EXPECT_FALSE(w->lbl_AGENTSTATE->isHidden());
}

TEST_F(FrmOnlineSzamla, XmlTabAndDebugFiles)
{
  const int id = AddInvoice(TTestInvoice{});
  M->SetInvoiceAgentActive(true);
  ASSERT_TRUE(orvena::test::WaitUntil([&] { return Status(id) == 3; }, 30000));
  M->SetInvoiceAgentActive(false);
  // The slash forces a replacement in the proposed file name. The number changes after sending, so
  // the XML expected below follows the present data, not the text that was sent.
  Exec("update SZAMLAK set SZAMLASZAM = '2024/0001'");
  std::unique_ptr<Tfrm_ONLINESZAMLA> w = Window();
  Focus(*w, id);
  w->pc_MAIN->setCurrentIndex(1);
  EXPECT_TRUE(w->mm_XML->toPlainText().contains(QStringLiteral("<invoiceNumber>2024/0001</invoiceNumber>")));
  const int rows = M->qry_VALIDATIONS()->RecordCount();
  // With no rows the later comparison of counts would prove nothing.
  ASSERT_GT(rows, 0);

  // Saved under the number made a file name, then loaded while debug mode is off.
  QString proposed;
  const QString file = Dir.filePath(QStringLiteral("debug.json"));
  w->Dialogs.SaveFileName = [&](const QString &AProposed) {
    proposed = AProposed;
    return file;
  };
  w->oe_OI_SAVEDEBUG();
  EXPECT_EQ(proposed, QStringLiteral("2024_0001.json"));
  w->Dialogs.OpenFileName = [&] { return file; };
  w->oe_OI_LOADDEBUG();
  // Loading switches debug mode on by itself. The validations then come from a separate data set
  // with as many rows, and the queue query is closed until debug mode is left.
  EXPECT_TRUE(w->DebugMode());
  EXPECT_TRUE(w->a_OI_DEBUGMODE->isChecked());
  ASSERT_TRUE(w->tv_VALIDATIONS->DataSet());
  EXPECT_EQ(w->tv_VALIDATIONS->DataSet()->RecordCount(), rows);
  EXPECT_NE(w->tv_VALIDATIONS->DataSet(), M->qry_VALIDATIONS());
  EXPECT_FALSE(M->qry_ONLINESZAMLA()->Active());
  w->SetDebugMode(false);
  EXPECT_EQ(w->tv_VALIDATIONS->DataSet(), M->qry_VALIDATIONS());
  EXPECT_TRUE(M->qry_ONLINESZAMLA()->Active());
  // A file that is not a debug file is said so.
  QFile bad(file);
  // Overwrites the same path, which the OpenFileName stub still returns. The new content is valid
  // JSON, so the refusal rests on what it holds and not on a parse error.
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
  bad.write("{\"x\": 1}");
  bad.close();
  w->oe_OI_LOADDEBUG();
  EXPECT_TRUE(Told.last().startsWith(QStringLiteral("A fájl nem debug fájl")));
}

TEST_F(FrmOnlineSzamla, CodesAndNames)
{
  EXPECT_EQ(Tfrm_ONLINESZAMLA::DebugFileName(QStringLiteral("2024/0001")), QStringLiteral("2024_0001.json"));
  EXPECT_EQ(Tfrm_ONLINESZAMLA::DebugFileName(QStringLiteral("A:B*C")), QStringLiteral("A_B_C.json"));
  EXPECT_EQ(Tfrm_ONLINESZAMLA::ResultCodeText(2, zef::Variant(0)), QStringLiteral("CRITICAL"));
  // The first argument decides how a code reads: 1 is WARN under 3 but ERROR under 1. A code
  // without a name comes back as its number, and null as an empty text.
  EXPECT_EQ(Tfrm_ONLINESZAMLA::ResultCodeText(3, zef::Variant(1)), QStringLiteral("WARN"));
  EXPECT_EQ(Tfrm_ONLINESZAMLA::ResultCodeText(1, zef::Variant(1)), QStringLiteral("ERROR"));
  EXPECT_EQ(Tfrm_ONLINESZAMLA::ResultCodeText(0, zef::Variant(5)), QStringLiteral("5"));
  EXPECT_EQ(Tfrm_ONLINESZAMLA::ResultCodeText(4, zef::Variant::Null()), QString());
}

TEST_F(FrmOnlineSzamla, NeedsTheRight)
{
  UserRights().SetUser_ID(0);
  UserRights().SetUser_ID(77); // a user without rights
  // The refusal comes while the form is being built, so no half-usable window is handed out.
  EXPECT_THROW(Window(), zef::Exception);
}

TEST_F(FrmOnlineSzamla, OptionsPageEditsTheSettings)
{
  Tframe_OPTIONS_ONLINEINVOICE page(nullptr, &Config);
  page.LoadParameters();
  // Nothing has been saved into the fresh folder yet, so 4, on and off are the settings' starting
  // values.
  EXPECT_EQ(page.spe_ONLINETIMER->value(), 4);
  EXPECT_EQ(page.spe_ONLINETIMER->minimum(), 1);
  EXPECT_EQ(page.spe_ONLINETIMER->maximum(), 30);
  EXPECT_TRUE(page.chk_ONLINESENDER->isChecked());
  EXPECT_FALSE(page.chk_SENDUTOLAGOS->isChecked());
  page.spe_ONLINETIMER->setValue(45); // kept to 30
  page.chk_SENDUTOLAGOS->setChecked(true);
  page.SaveParameters();
  EXPECT_EQ(Config.SendTimer(), 30u);
  EXPECT_TRUE(Config.SendUtolagos());
  EXPECT_TRUE(QFile::exists(Config.FileName));
}

} // namespace
