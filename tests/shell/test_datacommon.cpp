// The common data module on the program's schema with the demo firm: its data sets,
// their refresh across programs, business years, the document-server check and the
// year opening.
#include "datacommonfixture.h"

#include "common/globalconfig.h"
#include "shell/arfolyamcache.h"
#include "zef/database/zefmainrefreshsettings.h"

using namespace zef;
using namespace orvena::test;

namespace {

// Plays a document server from prepared answers: a test sets Params and Readable, and Setup swaps
// in AfterSetup, so the next LoadServerParams sees the state the set-up left behind.
class TFakeDocumentServer : public IDocumentServer
{
public:
  bool Readable = true;
  TDocumentServerParams Params;
  TDocumentServerParams AfterSetup;
  int SetupCalls = 0;
  bool LoadServerParams(TDocumentServerParams &AParams) override
  {
    // The parameters are handed over even when Readable is false, so a caller has to go by the
    // return value and not by the state it finds in them.
    AParams = Params;
    return Readable;
  }
  void Setup() override
  {
    ++SetupCalls;
    Params = AfterSetup;
  }
};

class DataCommon_Module : public DataCommonTest
{
protected:
  // The pointer is static and refers to a server local to one test, so it would outlive its
  // object. Emptying it also gives the next test a module with no document server.
  void TearDown() override { Tdm_DataCommon::DocumentServer = nullptr; }
};

} // namespace

TEST_F(DataCommon_Module, InitializeAfterChoosingTheFirmOpensEveryDataSetOnce)
{
  auto p = Program();
  Tdm_DataCommon &dm = *p->Module;
  EXPECT_FALSE(dm.Initialized());
  for (TzefDataSet *ds : dm.RegisterDataSets())
    EXPECT_FALSE(ds->Active()) << ds->Name.toStdString();

  dm.Initialize();
  // The register sets and the firm's sets are loaded by separate calls, and both are needed before
  // the whole module can be expected open.
  dm.ReloadFirmQuerys();
  EXPECT_TRUE(dm.Initialized());
  for (TzefDataSet *ds : dm.RegisterDataSets())
    EXPECT_TRUE(ds->Active()) << ds->Name.toStdString();
  for (TzefDataSet *ds : dm.FirmDataSets())
    EXPECT_TRUE(ds->Active()) << ds->Name.toStdString();
  // These two sizes are fixed on purpose of the check: a data set added to or taken from either
  // list has to be followed here.
  EXPECT_EQ(dm.RegisterDataSets().size(), 20u);
  EXPECT_EQ(dm.FirmDataSets().size(), 13u);

  // Home currency first; the built-in taxation kinds; the demo firm's one site.
  dm.uds_PENZNEM->First();
  EXPECT_EQ(dm.uds_PENZNEM->FieldByName(QStringLiteral("PENZNEM_ID")).AsInteger(), 1);
  EXPECT_EQ(dm.mem_KADOZAS->RecordCount(), 4);
  EXPECT_EQ(dm.mem_KADOZAS->Lookup(QStringLiteral("KADOZAS_ID"), Variant(3), QStringLiteral("MEGNEVEZES")).AsString(),
            QString::fromUtf8("Műalkotások"));
  ASSERT_EQ(dm.uds_TELEPHELY->RecordCount(), 1);
  // The site address from the database procedure is the module's own one-line form.
  EXPECT_EQ(dm.uds_TELEPHELY->FieldByName(QStringLiteral("CIM")).AsString(),
            Tdm_DataCommon::FullCim(QStringLiteral("1051"), QStringLiteral("Budapest"), QStringLiteral("Minta"),
                                    QStringLiteral("utca"), QStringLiteral("1."), {}, {}, {}, {},
                                    QString::fromUtf8("Magyarország"), 0, 4));
  EXPECT_EQ(dm.uds_AFAKULCS->FieldByName(QStringLiteral("KULCS")).DisplayFormat, QStringLiteral("#0.##%"));
  EXPECT_EQ(dm.mds_GYKODTIPUS->RecordCount(), 3);

  // A second call opens nothing.
  dm.uds_USERS->Close();
  dm.Initialize();
  EXPECT_FALSE(dm.uds_USERS->Active());
}

TEST_F(DataCommon_Module, ReconnectRunsThePreviousHandlerFirstAndReopensEverything)
{
  auto p = Program();
  QStringList order;
  // Both handlers are set before Initialize, so that the module finds them in place and has
  // something to call first and to put back when it is destroyed.
  p->AfterConnect = [&order] { order << QStringLiteral("previous"); };
  p->AfterDisconnect = [&order] { order << QStringLiteral("previous disconnect"); };
  Tdm_DataCommon &dm = *p->Module;
  dm.Initialize();
  dm.ReloadFirmQuerys();
  // Closes every set by hand, so that the ones found open later can only have been opened by the
  // reconnect.
  for (const auto &list : {dm.RegisterDataSets(), dm.FirmDataSets()})
    for (TzefDataSet *ds : list)
      ds->Close();
  // Drops what the first start-up said, so that the list below holds the reconnect's messages
  // alone.
  p->Messages.clear();

  // The handlers are called directly; the database connection itself isn't cut.
  p->AfterDisconnect();
  p->AfterConnect();
  EXPECT_EQ(order, (QStringList{QStringLiteral("previous disconnect"), QStringLiteral("previous")}));
  for (const auto &list : {dm.RegisterDataSets(), dm.FirmDataSets()})
    for (TzefDataSet *ds : list)
      EXPECT_TRUE(ds->Active()) << ds->Name.toStdString();
  // No document server is set in this test, so the single message shows that a reconnect repeats
  // the document-server check, and does so once.
  EXPECT_EQ(p->Messages, QStringList{QString::fromUtf8("A dokumentum szerver nem található!")});

  // Destroying the module puts the connection's handlers back.
  p->Module.reset();
  order.clear();
  p->AfterConnect();
  EXPECT_EQ(order, QStringList{QStringLiteral("previous")});
}

TEST_F(DataCommon_Module, NewPublicSpaceKindIsCommittedAtOnceAndTheTransactionStaysUsable)
{
  auto p = Program();
  Tdm_DataCommon &dm = *p->Module;
  dm.Initialize();
  // A second connection sees only committed rows, which makes it the witness that Post didn't
  // leave the new kind in an open transaction.
  auto other = Db.Connect();
  auto count = [&other](const QString &AName) {
    return other->ExecSQLResult(QStringLiteral("select count(*) as C from KOZTERJELLEGEK where MEGNEVEZES = :N"),
                                {QStringLiteral("C")}, {QStringLiteral("N")}, {Variant(AName)})
        .AsInteger();
  };
  // Two rounds on purpose: the second Append and Post show that the commit of the first left the
  // data set and its transaction fit for use.
  for (const QString &name : {QStringLiteral("sétány"), QStringLiteral("rakpart2")}) {
    dm.uds_KOZTERJELLEG->Append();
    // The key is there right after Append, before anything is posted.
    EXPECT_FALSE(dm.uds_KOZTERJELLEG->FieldByName(QStringLiteral("KOZTERJELLEG_ID")).IsNull());
    dm.uds_KOZTERJELLEG->FieldByName(QStringLiteral("MEGNEVEZES")).SetValue(Variant(name));
    dm.uds_KOZTERJELLEG->Post();
    EXPECT_EQ(count(name), 1) << name.toStdString(); // another connection sees it
  }
}

TEST_F(DataCommon_Module, PartnerEventEmptiesThePartnerLookupCaches)
{
  auto p = Program();
  Tdm_DataCommon &dm = *p->Module;
  int cleared = 0;
  // Counts the calls of the hook, while PartnerFilterCacheClears is the module's own count; one
  // event must move both by exactly one.
  dm.ClearPartnerFilterCaches = [&cleared] { ++cleared; };
  dm.Initialize();
  // The counter is checked straight after this call, so the event has to be handled before
  // SendEvent returns.
  p->Hub.SendEvent(nullptr, QStringLiteral("PARTNEREK"), false);
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(dm.PartnerFilterCacheClears(), 1);
  p->Module.reset(); // unregisters: a later event reaches nothing
  p->Hub.SendEvent(nullptr, QStringLiteral("PARTNEREK"), false);
  EXPECT_EQ(cleared, 1);
}

TEST_F(DataCommon_Module, ChangeOnOneConnectionRefreshesTheSharedListOfAnotherProgram)
{
  auto a = Program();
  auto b = Program();
  // Two programs on one database, each with a hub and a module of its own. What one changes can
  // reach the other only through the remote check.
  for (TDataCommonProgram *p : {a.get(), b.get()}) {
    TzefMainRefreshSettings::Configure(p->Hub, [] { return TzefRemoteRefreshSettings{true, 600}; });
    p->Module->Initialize();
    p->Module->ReloadFirmQuerys();
    p->Hub.SetRemoteActive(true);
  }
  const int before = b->Module->uds_PENZNEM->RecordCount();
  // Inserted by plain SQL past the data sets, so neither program's list knows of the row until an
  // event names its table.
  a->Controller->ExecSQL(QStringLiteral("insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE, "
                                        "PENZEGYSEG_ROVID, VALTOEGYSEG_NEVE, VALTOEGYSEG, TETELTIZEDES, TORZSTIZEDES, "
                                        "FOKONYVTIZEDES) values (500, 'XAU', 'arany', 'au', 'gramm', 2, 2, 2, 2)"));
  // Takes the firm and the site from TELEPHELYEK and relies on that table holding one row; a
  // second site would insert two stores with the number 500.
  a->Controller->ExecSQL(QStringLiteral("insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TOROLT, TELEPHELY_ID) "
                                        "select 500, 'Új raktár', CEG_ID, 0, TELEPHELY_ID from TELEPHELYEK"));
  a->Hub.SendEvent(nullptr, QStringLiteral("PENZNEMEK"), false);
  a->Hub.SendEvent(nullptr, QStringLiteral("RAKTARAK"), false);
  // This program's own list follows at once.
  EXPECT_EQ(a->Module->uds_PENZNEM->RecordCount(), before + 1);
  // The other program still has its old list: a remote change waits until that hub looks for it.
  EXPECT_EQ(b->Module->uds_PENZNEM->RecordCount(), before);

  // Called by hand in place of waiting for the hub's own turn, which keeps the test quick and its
  // order fixed.
  b->Hub.DoCheckRemoteEvents();
  EXPECT_EQ(b->Module->uds_PENZNEM->RecordCount(), before + 1);
  EXPECT_TRUE(b->Module->uds_PENZNEM->Locate(QStringLiteral("DEVIZANEM"), Variant(QStringLiteral("XAU"))));
  // Locate also moves to the row it finds, and the next check reads the name from there. The store
  // isn't deleted, so its display name is the plain one with no mark.
  EXPECT_TRUE(b->Module->uds_RAKTAR->Locate(QStringLiteral("RAKTAR_ID"), Variant(500)));
  EXPECT_EQ(b->Module->uds_RAKTAR->FieldByName(QStringLiteral("MEGNEVEZES_TOROLTJELZOS")).AsString(),
            QString::fromUtf8("Új raktár"));
  for (TDataCommonProgram *p : {a.get(), b.get()})
    p->Hub.SetRemoteActive(false);
}

TEST_F(DataCommon_Module, BusinessYearsOfTheFirm)
{
  // A closed year next to the firm's own open one. It goes in before the program starts and before
  // the years are loaded.
  Admin->ExecSQL(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE, LEZARVA) "
                                "values (gen_id(GEN_UZLETIEV_ID, 1), :C, 'Régi', '2001-01-01', '2001-12-31', 1)"),
                 {QStringLiteral("C")}, {Variant(FirmID)});
  auto p = Program();
  Tdm_DataCommon &dm = *p->Module;
  dm.LoadFirmBusinessYears();
  ASSERT_EQ(dm.BusinessYearList()->size(), 2u);
  // Taken as a copy. The closed year was inserted last but starts in 2001, so finding it in front
  // shows that the list goes by first day and not by order of entry.
  const TBusinessYearInfo old = dm.BusinessYearList()->front(); // loaded by first day
  EXPECT_EQ(old.Description, QString::fromUtf8("Régi"));
  EXPECT_TRUE(old.Closed);
  EXPECT_EQ(dm.BusinessYearList()->GetInfo(old.ID).BeginDate, EncodeDate(2001, 1, 1));
  // An unknown ID is no error: the answer is an entry whose ID is -1, which callers have to check
  // for.
  EXPECT_EQ(dm.BusinessYearList()->GetInfo(-12345).ID, -1);
  EXPECT_EQ(dm.GetUzletiEv_MEGNEVEZES(dm.BusinessYearList()->back().ID), QString::number(Year));
  EXPECT_TRUE(dm.UzletievExists());

  const TDateTime inClosed = EncodeDate(2001, 6, 1);
  // The two lookups share out the years between them. For 2001-06-01 the plain one gives null and
  // the _UEvLezarva one the closed year; for 1 March of the open year it is the other way round. A
  // null therefore doesn't mean that no year covers the day.
  EXPECT_TRUE(dm.GetUzletievIDFromDatum(inClosed).IsNull());
  EXPECT_EQ(dm.GetUzletievIDFromDatum_UEvLezarva(inClosed).AsInteger(), old.ID);
  EXPECT_EQ(dm.GetUzletievIDFromDatum(EncodeDate(Year, 3, 1)).AsInteger(), dm.BusinessYearList()->back().ID);
  EXPECT_TRUE(dm.GetUzletievIDFromDatum_UEvLezarva(EncodeDate(Year, 3, 1)).IsNull());
}

TEST_F(DataCommon_Module, DocumentServerCheck)
{
  auto p = Program();
  Tdm_DataCommon &dm = *p->Module;
  TGlobalConfig &cfg = TGlobalConfig::Instance();
  TFakeDocumentServer server;
  Tdm_DataCommon::DocumentServer = &server;
  const QString guid =
      Admin->ExecSQLResult(QStringLiteral("select DB_GUID from ORVENA"), {QStringLiteral("DB_GUID")}).AsString();

  // Set up with no share: the physical path; the database's identity comes along.
  server.Params = {TDocumentServerState::dssOk, QStringLiteral("srv"), QString(), QStringLiteral("/srv/docs")};
  // A leftover value, so that the check below can only pass if the root was really written.
  cfg.DocManagerRootPath = QStringLiteral("old");
  EXPECT_TRUE(dm.CheckDocumentServer());
  EXPECT_EQ(cfg.DocManagerRootPath, QStringLiteral("/srv/docs"));
  EXPECT_EQ(cfg.DatabaseGuid, guid);
  EXPECT_TRUE(p->Messages.isEmpty());

  // With a share name the root becomes the network path made of server and share, \\srv\docs, and
  // the physical path is no longer used.
  server.Params.ShareName = QStringLiteral("docs");
  dm.SetDocManagerRootPath();
  EXPECT_EQ(cfg.DocManagerRootPath, QStringLiteral("\\\\srv\\docs"));

  // Not set up, and the user declines: told so, no root.
  server.Params = {TDocumentServerState::dssNotInitialized, {}, {}, {}};
  EXPECT_FALSE(dm.CheckDocumentServer());
  EXPECT_EQ(p->Questions, QStringList{QString::fromUtf8("A dokumentum szerver nincs beállítva!\r\nElvégzi most a "
                                                        "beállítást?")});
  EXPECT_EQ(p->Messages, QStringList{QString::fromUtf8("A dokumentum szerver nem lett beállítva, így a dokumentumok "
                                                       "tárolása nem lehetséges!")});
  EXPECT_TRUE(cfg.DocManagerRootPath.isEmpty());

  // The folder moved; the user runs the set-up, which mends it.
  p->Messages.clear();
  p->Questions.clear();
  p->Answers = {true};
  server.Params = {TDocumentServerState::dssPathNotFound, {}, {}, QStringLiteral("/old")};
  // Setup puts these in place of Params, so the check can only succeed if it reads the parameters
  // again after the set-up has run.
  server.AfterSetup = {TDocumentServerState::dssOk, {}, {}, QStringLiteral("/new")};
  EXPECT_TRUE(dm.CheckDocumentServer());
  EXPECT_EQ(server.SetupCalls, 1);
  EXPECT_TRUE(p->Questions.first().startsWith(QString::fromUtf8("A dokumentum szerver tárolási útvonala megváltozott!")));
  EXPECT_TRUE(p->Messages.isEmpty());
  EXPECT_EQ(cfg.DocManagerRootPath, QStringLiteral("/new"));

  // No server at all: said so, and the start-up goes on.
  server.Readable = false;
  p->Messages.clear();
  EXPECT_FALSE(dm.CheckDocumentServer());
  EXPECT_EQ(p->Messages, QStringList{QString::fromUtf8("A dokumentum szerver nem található!")});
  EXPECT_TRUE(cfg.DocManagerRootPath.isEmpty());
}

TEST_F(DataCommon_Module, YearOpening)
{
  // A document type of the test's own, so that its number blocks can be told apart from the demo
  // firm's. Its block starts at 1 and has reached 17.
  Admin->ExecSQL(QStringLiteral("insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES) values (901, 'Teszt')"));
  Admin->ExecSQL(QStringLiteral("insert into BIZONYLATSZAMOK (BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, "
                                "KEZDOSORSZAM, SORSZAM, SORSZAMHOSSZ, ELOTAG, FOLYAMATOS, LEZARVA) values "
                                "(gen_id(GEN_BIZONYLATSZAM_ID, 1), :C, :E, 901, 1, 17, 5, 'SZ', 0, 0)"),
                 {QStringLiteral("C"), QStringLiteral("E")}, {Variant(FirmID), Variant(Year)});
  auto p = Program();
  Tdm_DataCommon &dm = *p->Module;

  // The firm's own year: said so, nothing asked.
  EXPECT_FALSE(dm.Evvaltas(Year));
  EXPECT_EQ(p->Messages, QStringList{QString::fromUtf8("Nem lehet megnyitni a %1. évet, mert már nyitva van!").arg(Year)});
  EXPECT_TRUE(p->Questions.isEmpty());

  // Declined: nothing changes.
  p->Messages.clear();
  // Without a prepared answer the question counts as declined, and the call gives false just as it
  // does for a year already open. Only the question and the messages tell the two apart.
  EXPECT_FALSE(dm.Evvaltas(Year + 1));
  EXPECT_EQ(p->Questions.size(), 1);
  EXPECT_TRUE(p->Questions.first().endsWith(QString::fromUtf8("Végrehajtja a %1. év nyitását?").arg(Year + 1)));

  p->Answers = {true};
  EXPECT_TRUE(dm.Evvaltas(Year + 1));
  EXPECT_EQ(p->Messages, QStringList{QString::fromUtf8("Az évváltás sikeresen megtörtént a %1. évre!").arg(Year + 1)});
  // The running program's own year has to follow along with the one stored in the database, which
  // the next check reads.
  EXPECT_EQ(TFirmConfig::Instance().CurrentFirmYear, Year + 1);
  // Read over another connection, so the year opening must have been committed to be seen.
  auto other = Db.Connect();
  EXPECT_EQ(other->ExecSQLResult(QStringLiteral("select BIZONYLAT_EV as E from CEGEK"), {QStringLiteral("E")}).AsInteger(),
            Year + 1);
  // One row for each year, the old one first. In the GetVarResult calls below the first number is
  // the row and the second the column in the order selected: (blocks, 1, 2) is the new year's
  // KEZDOSORSZAM.
  const Variant blocks = other->ExecSQLResult(
      QStringLiteral("select EV, LEZARVA, KEZDOSORSZAM, ELOTAG from BIZONYLATSZAMOK where BIZONYLATTIPUS_ID = 901 "
                     "order by EV"),
      {QStringLiteral("EV"), QStringLiteral("LEZARVA"), QStringLiteral("KEZDOSORSZAM"), QStringLiteral("ELOTAG")});
  ASSERT_EQ(TzefDatabaseController::GetVarResultRowCount(blocks), 2);
  EXPECT_EQ(TzefDatabaseController::GetVarResult(blocks, 0, 1).AsInteger(), 1); // the old year's block closed
  EXPECT_EQ(TzefDatabaseController::GetVarResult(blocks, 1, 0).AsInteger(), Year + 1);
  EXPECT_EQ(TzefDatabaseController::GetVarResult(blocks, 1, 1).AsInteger(), 0);
  // The new block takes over the starting number 1 and the prefix, not the 17 that the old block
  // had reached.
  EXPECT_EQ(TzefDatabaseController::GetVarResult(blocks, 1, 2).AsInteger(), 1);
  EXPECT_EQ(TzefDatabaseController::GetVarResult(blocks, 1, 3).AsString(), QStringLiteral("SZ"));
  // Every other document type the firm numbers opens the new year with a block too.
  EXPECT_EQ(other->ExecSQLResult(QStringLiteral("select count(*) as N from BIZONYLATTIPUSOK T where "
                                                "T.BIZONYLATTIPUS_ID not in (18, 19) and not exists (select 1 from "
                                                "BIZONYLATSZAMOK B where B.EV = %1 and B.LEZARVA = 0 and "
                                                "B.BIZONYLATTIPUS_ID = T.BIZONYLATTIPUS_ID)").arg(Year + 1),
                                 {QStringLiteral("N")}).AsInteger(),
            0);

  // The database refuses a year that is not after the current one even when asked directly.
  TFirmConfig::Instance().CurrentFirmYear = Year; // a stale program
  p->Answers = {true};
  EXPECT_THROW(dm.Evvaltas(Year + 1), zef::Exception);
  // The failed opening must not leave its transaction open, or the module's next work would run
  // inside it.
  EXPECT_FALSE(p->Controller->IsTransactionActive(dm.tr_COMMON()));
}

TEST_F(DataCommon_Module, BusinessEventsListTheirAccounts)
{
  // Read without a condition on the firm or the day, which relies on the demo data holding a
  // single business year.
  const int ev = Admin->ExecSQLResult(QStringLiteral("select UZLETIEV_ID from UZLETIEVEK"), {QStringLiteral("UZLETIEV_ID")})
                     .AsInteger();
  const int tipus = Admin->ExecSQLResult(QStringLiteral("select min(NAPLOTIPUS_ID) as T from NAPLOTIPUSOK"),
                                         {QStringLiteral("T")})
                        .AsInteger();
  Admin->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, "
                                "NAPLOTIPUS_ID, UZLETIEV_ID, FSZJELLEG, PERCENTMODE, PENZNEM_ID) "
                                "values (1, :C, 'Áruvásárlás', :T, :E, 1, 1, 1)"),
                 {QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("E")},
                 {Variant(FirmID), Variant(tipus), Variant(ev)});
  Admin->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, GAZDASAGIESEMENY_ID, "
                                "ERTEK, T_FKVSZ, K_FKVSZ) values (1, 1, 100, '261', '454')"));
  // A second item with another debit account but the same credit account, which lets the test tell
  // the two lists apart.
  Admin->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, GAZDASAGIESEMENY_ID, "
                                "ERTEK, T_FKVSZ, K_FKVSZ) values (2, 1, 27.5, '466', '454')"));
  auto p = Program();
  // The business events belong to the firm's sets, so this call is enough and Initialize isn't
  // needed.
  p->Module->ReloadFirmQuerys();
  TzefDataSet &g = *p->Module->uds_GAZDESEM;
  ASSERT_EQ(g.RecordCount(), 1);
  const QString debit = g.FieldByName(QStringLiteral("T_FKVSZ_LIST")).AsString();
  EXPECT_TRUE(debit.contains(QStringLiteral("261 (100,00 %)"))) << debit.toStdString();
  // The stored 27.5 comes out with two decimals and a decimal comma.
  EXPECT_TRUE(debit.contains(QStringLiteral("466 (27,50 %)"))) << debit.toStdString();
  // Each item adds an entry of its own: account 454 stands in both, so it is listed twice and not
  // merged into one.
  EXPECT_EQ(g.FieldByName(QStringLiteral("K_FKVSZ_LIST")).AsString().count(QStringLiteral("454 (")), 2);
}
