/*
 * Holds the data sets, statement lookups and business rules that the rest of the program shares,
 * all reached through one database connection given at construction. The constructor builds two
 * transactions, then the queries and memory tables. Initialize opens the lists that do not depend
 * on a firm, hooks into the connect events and registers the shared lists with the refresh
 * manager; the firm's lists are opened by ReloadFirmQuerys. Most lookups run a named statement
 * through Scalar or Rows, a few read an already open list first. Message boxes, questions, prices
 * and account checks go through replaceable function hooks.
 */
#include "dm_datacommon.h"

#include "arfolyamcache.h"
#include "arfolyampickersettings.h"
#include "crashreportsettings.h"
#include "dm_main.h"
#include "hungarianholidays.h"

#include "common/common_selector.h"
#include "common/feladasconfig.h"
#include "common/firmconfig.h"
#include "common/globalconfig.h"
#include "zef/common/dialogs.h"
#include "zef/common/sysutils.h"
#include "zef/common/varianthelper.h"
#include "zef/common/zefexception.h"
#include "zef/database/szamlatukorcache.h"
#include "zef/database/zefcontrollersqlstoreexecutor.h"
#include "zef/database/zefdbrefreshclient.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefalert.h"
#include "zef/ui/zefsqlfilterdatasource.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QIcon>
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QWidget>
#include <cmath>

using namespace zef;

// Set by the first module built on a Tdm_MAIN and cleared by that same module's destructor.
// Modules built from a bare connection do not touch it, so it can be null while such a module is
// at work.
Tdm_DataCommon *dm_DataCommon = nullptr;
// One pointer for all instances, not owned here. While it is null, CheckDocumentServer takes the
// "not found" way and SetDocManagerRootPath clears the path.
IDocumentServer *Tdm_DataCommon::DocumentServer = nullptr;
TEUVatCheckFunc Tdm_DataCommon::EUVatCheck;
// Has to be filled before GetAr is called, which raises while it is empty. EUVatCheck above is
// softer: its absence ends in a message to the user.
TEgyediArFunc Tdm_DataCommon::EgyediAr;

// The map lives inside the function, so it is built on the first call. Code that registers a
// function during static initialisation therefore cannot meet a map that is not constructed yet.
std::map<QString, TReportScriptFunction> &ReportScriptFunctions()
{
  static std::map<QString, TReportScriptFunction> functions;
  return functions;
}

namespace {

const QString kCRLF = QStringLiteral("\r\n");

QString S(const char *AText) { return QString::fromUtf8(AText); }

// Turns an empty value into Null, so that callers of Scalar need to test for Null alone.
Variant NullIfEmpty(const Variant &v) { return v.IsEmpty() ? Variant::Null() : v; }

// Registers the shared data sets in this order with their events.
struct TSharedEntry
{
  const char *Event;
  // A pointer to a member, not to a data set: the table can be constant and shared, and each
  // instance resolves it against itself with this->*e.DataSet.
  std::unique_ptr<TzefFiredacQuery> Tdm_DataCommon::*DataSet;
};

// Registering and unregistering both walk this table, so a list added here is covered at both
// ends. The event name is what a sender has to use, as PARTNERTIPUSOK does in that query's
// AfterPost.
const TSharedEntry kSharedEntries[] = {
    {"PENZNEMEK", &Tdm_DataCommon::uds_PENZNEM},
    {"DEVIZA_KERESKEDOK", &Tdm_DataCommon::uds_DEVKER},
    {"ORSZAGOK", &Tdm_DataCommon::uds_ORSZAG},
    {"KOZTERJELLEGEK", &Tdm_DataCommon::uds_KOZTERJELLEG},
    {"PENZTARAK", &Tdm_DataCommon::uds_PENZTAR},
    {"GAZDASAGIESEMENYEK", &Tdm_DataCommon::uds_GAZDESEM},
    {"NAPLOK", &Tdm_DataCommon::uds_NAPLO},
    {"TELEPHELYEK", &Tdm_DataCommon::uds_TELEPHELY},
    {"MEEGYSEGEK", &Tdm_DataCommon::uds_MEEGYSEG},
    {"AFAKULCSOK", &Tdm_DataCommon::uds_AFAKULCS},
    {"RAKTARAK", &Tdm_DataCommon::uds_RAKTAR},
    {"FIZETESIMODOK", &Tdm_DataCommon::uds_Fizmod},
    {"PARITASOK", &Tdm_DataCommon::uds_PARITAS},
    {"UGYLETEK", &Tdm_DataCommon::uds_UGYLET},
    {"CEGBANKSZAMLAK", &Tdm_DataCommon::uds_CEGBANKSZAMLA},
    {"USERS", &Tdm_DataCommon::uds_USERS},
    {"GYUJTOKODOK", &Tdm_DataCommon::uds_GYUJTOKODOK},
    {"TERMEKEK", &Tdm_DataCommon::qry_TERMEKEK},
    {"BESOROLASIRENDEK", &Tdm_DataCommon::uds_BESREND},
    {"PARTNERTIPUSOK", &Tdm_DataCommon::uds_PARTNERTIPUSOK},
    {"UZLETLANCOK", &Tdm_DataCommon::uds_UZLETLANCOK},
    {"SZEMELYEK_OLD", &Tdm_DataCommon::uds_SZEMELYEK},
};

} // namespace

// ---- construction ----------------------------------------------------------------------

Tdm_DataCommon::Tdm_DataCommon(const TDataCommonConnection &AConnection, QObject *AOwner)
  : QObject(AOwner), FConnection(AConnection)
{
  // Checked before anything else, because the transactions and all queries below are created on
  // this controller.
  if (!FConnection.Controller)
    ZEF_RAISE(EZEFException, QStringLiteral("Tdm_DataCommon needs a database controller"));
  setObjectName(QStringLiteral("dm_DataCommon"));
  // The defaults show real dialogs. As they are plain function members, they can be replaced after
  // construction; Message, Ask and CheckKeszlet also cope with an empty one.
  Ui.ShowMessage = [](const QString &AText) { ShowMessageOK(AText); };
  Ui.AskYesNo = [](const QString &AText) { return zef::AskYesNo(AText); };
  Ui.ShowAlert = [](const QString &ACaption, const QString &AText, int ADelay) { ShowAlert(ACaption, AText, ADelay); };
  // The chart of accounts is reached through these two hooks, so the VAT breakdown and account
  // checks can be run against another chart by replacing them.
  IsTermekAccount = [](int AYear, const QStringList &AAccounts) { return SzamlatukorCache().IsTermek(AYear, AAccounts); };
  CheckKonyvelheto = [](int AYear, const QString &AAccount) {
    return SzamlatukorCache().CheckKonyvelheto(AYear, AAccount);
  };
  // The chart's caches look accounts up in the firm the program works in.
  TSzamlatukorCache::SetCurrentFirmIDSource([] { return std::int32_t(TFirmConfig::Instance().CurrentFirmID); });
  // An account is chosen from a business year's chart: the pickers refuse without one.
  TCommon_Selector::BusinessYearExists = [this] { return UzletievExists(); };

  // A connection without a statement store gets a private one with the built-in statements. The
  // store is handed a bare pointer to the executor, so the executor must live as long as the store
  // does. Store() chooses between the two.
  if (!FConnection.Store) {
    FOwnExecutor = std::make_unique<TzefControllerSQLStoreExecutor>(FConnection.Controller);
    FOwnStore = std::make_unique<TzefSQLGroupedStore>();
    FOwnStore->LoadBuiltInStatements();
    FOwnStore->SetDatabaseController(FOwnExecutor.get());
    FOwnStore->SetCommonParams(FConnection.CommonParams);
  }
  // Both transactions must exist before CreateDataSets, as MakeQuery hands their raw pointers to
  // every query it makes.
  Ftr_COMMON_READONLY =
      FConnection.Controller->CreateTransaction(QStringLiteral("tr_COMMON_READONLY"), TzefTransactionKind::tkReadOnly);
  Ftr_COMMON = FConnection.Controller->CreateTransaction(QStringLiteral("tr_COMMON"), TzefTransactionKind::tkWrite);
  CreateDataSets();
  CreatePartnerFilterSources();
}

namespace {
// Gathers pointers to the main module's components. AfterConnect and AfterDisconnect are not set
// here: with a main module, reconnecting is noticed through RegisterConnectionHandler in
// Initialize.
TDataCommonConnection MainConnection(Tdm_MAIN &AMain)
{
  TDataCommonConnection c;
  c.Controller = &AMain.fdc_MAIN();
  c.CommonParams = &AMain.cp_MAIN();
  c.Store = &AMain.gs_MAIN();
  c.RefreshManager = &AMain.rm_MAIN();
  return c;
}
} // namespace

Tdm_DataCommon::Tdm_DataCommon(Tdm_MAIN &AMain, QObject *AOwner) : Tdm_DataCommon(MainConnection(AMain), AOwner)
{
  FMain = &AMain;
  // A second module on a main module works for its owner but does not take over the global
  // pointer.
  if (!dm_DataCommon)
    dm_DataCommon = this;
}

Tdm_DataCommon::~Tdm_DataCommon()
{
  // The function stored there captured this module, so it must go before the module does.
  TCommon_Selector::BusinessYearExists = nullptr;
  if (FMain && FConnectionHandlerID)
    FMain->UnRegisterConnectionHandler(FConnectionHandlerID);
  // Done while the data sets still exist: the refresh manager was given their raw pointers.
  UnregisterSharedDataSets();
  FKozterJellegCache.reset();
  FOrszagCache.reset();
  // Set at the end of Initialize, once the old handlers have been saved. Without this test a
  // module that was never initialised would overwrite the connection's handlers with its own empty
  // copies. The saved handler replaces whatever is installed now, so modules chained on one
  // connection have to be destroyed in reverse order.
  if (FChained) {
    if (FConnection.AfterConnect)
      *FConnection.AfterConnect = FOldAfterConnect;
    if (FConnection.AfterDisconnect)
      *FConnection.AfterDisconnect = FOldAfterDisconnect;
  }
  FBusinessYearList.reset();
  if (dm_DataCommon == this)
    dm_DataCommon = nullptr;
}

// A store that came with the connection wins; the private one exists only when there was none.
TzefSQLGroupedStore &Tdm_DataCommon::Store() const
{
  return FConnection.Store ? *FConnection.Store : *FOwnStore;
}

// AWrite decides only where the rows are read: in the write transaction, which sees its
// uncommitted changes, or in the read-only one. Updates go through the write transaction in both
// cases.
std::unique_ptr<TzefFiredacQuery> Tdm_DataCommon::MakeQuery(const QString &AName, const QString &ASQL, bool AWrite)
{
  auto q = std::make_unique<TzefFiredacQuery>(AName, FConnection.Controller);
  q->SetCommonParams(FConnection.CommonParams);
  q->SetSQL(ASQL);
  q->Transaction = AWrite ? Ftr_COMMON.get() : Ftr_COMMON_READONLY.get();
  q->UpdateTransaction = Ftr_COMMON.get();
  return q;
}

void Tdm_DataCommon::CreateDataSets()
{
  uds_ORVENACFG = MakeQuery(QStringLiteral("uds_ORVENACFG"),
                            QStringLiteral("select DBVERSION, VERSIONTIME, PARAMETERS, DB_GUID from ORVENA"), true);
  // The global settings are loaded from the row each time the set is opened, so the reopening
  // after a reconnect renews them too.
  uds_ORVENACFG->AfterOpen = [](TzefDataSet &ds) { TGlobalConfig::Instance().Load(ds); };
  // The password column stays out of the shared list: nothing that binds to it needs it.
  uds_USERS = MakeQuery(QStringLiteral("uds_USERS"),
                        QStringLiteral("select USER_ID, NEV, LOGIN_NAME, PWDMODE_LOGIN, PWDCHANGE, LASTPWDCHG, TOROLT "
                                       "from USERS"));
  uds_USERS->KeyFields = QStringLiteral("USER_ID");
  // Puts currency 1 first and currency 2 second, the rest after them by code: ids 1, 2 and 7 get
  // the sort keys 0, 1 and 2, and DEVIZANEM decides among those with key 2.
  uds_PENZNEM = MakeQuery(QStringLiteral("uds_PENZNEM"),
                          QStringLiteral("select * from PENZNEMEK order by iif(PENZNEM_ID = 1, 0, iif(PENZNEM_ID = 2, 1, 2)), "
                                         "DEVIZANEM"));
  uds_PENZNEM->KeyFields = QStringLiteral("PENZNEM_ID");
  uds_PENZNEM->AfterOpen = [](TzefDataSet &ds) { AdjustDisplayWidths(ds, 1000000); };
  uds_ORSZAG = MakeQuery(QStringLiteral("uds_ORSZAG"), QStringLiteral("select * from ORSZAGOK order by MEGNEVEZES"));
  uds_ORSZAG->KeyFields = QStringLiteral("ORSZAG_ID");
  uds_KOZTERJELLEG = MakeQuery(QStringLiteral("uds_KOZTERJELLEG"),
                               QStringLiteral("select KOZTERJELLEG_ID, MEGNEVEZES from KOZTERJELLEGEK order by MEGNEVEZES"),
                               true);
  uds_KOZTERJELLEG->KeyFields = QStringLiteral("KOZTERJELLEG_ID");
  // Having its own insert and update statements makes this list editable; no delete statement is
  // given.
  uds_KOZTERJELLEG->SetSQLInsert(QStringLiteral(
      "insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES) values (:KOZTERJELLEG_ID, :MEGNEVEZES)"));
  // The OLD_ prefix stands for the field's value before the edit, as in FireDAC, so the row is
  // found by its stored key.
  uds_KOZTERJELLEG->SetSQLModify(QStringLiteral(
      "update KOZTERJELLEGEK set MEGNEVEZES = :MEGNEVEZES where KOZTERJELLEG_ID = :OLD_KOZTERJELLEG_ID"));
  // The key is drawn from the generator as soon as the row is started, so it is known before the
  // row is posted.
  uds_KOZTERJELLEG->OnNewRecord = [this](TzefDataSet &ds) {
    ds.FieldByName(QStringLiteral("KOZTERJELLEG_ID"))
        .SetValue(Variant(FConnection.Controller->GetNextGeneratorValue(QStringLiteral("GEN_KOZTERJELLEG_ID"))));
  };
  // Each post is committed at once. The transaction is shared with the other writing queries, so
  // whatever else is pending in it is committed along with the new row.
  uds_KOZTERJELLEG->AfterPost = [this](TzefDataSet &) {
    if (FConnection.Controller->IsTransactionActive(Ftr_COMMON.get()))
      FConnection.Controller->CommitTransaction(Ftr_COMMON.get(), false);
  };
  uds_DEVKER = MakeQuery(QStringLiteral("uds_DEVKER"), QStringLiteral("select * from DEVIZA_KERESKEDOK"));
  uds_MEEGYSEG = MakeQuery(QStringLiteral("uds_MEEGYSEG"),
                           QStringLiteral("select MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID from MEEGYSEGEK order by MEGNEVEZES"));
  // The left join keeps rates that have no country; an inner join would drop them from the list.
  uds_AFAKULCS = MakeQuery(QStringLiteral("uds_AFAKULCS"),
                           QStringLiteral("select A.*, O.MEGNEVEZES as ORSZAG from AFAKULCSOK A "
                                          "left join ORSZAGOK O on O.ORSZAG_ID = A.ORSZAG_ID"));
  uds_AFAKULCS->KeyFields = QStringLiteral("AFAKULCS_ID");
  uds_AFAKULCS->AfterOpen = [](TzefDataSet &ds) {
    if (TzefField *f = ds.FindField(QStringLiteral("KULCS"))) {
      f->DisplayFormat = QStringLiteral("#0.##%");
      // The edit format leaves out the percent sign, so the user edits a bare number.
      f->EditFormat = QStringLiteral("#0.##");
    }
  };
  // The payment method's own columns come from F.*, while the joined type supplies
  // NOS_PAYMENT_METHOD, which GetNosPaymentMethod reads. A method without a type stays in the list
  // with Null there.
  uds_Fizmod = MakeQuery(QStringLiteral("uds_Fizmod"),
                         QStringLiteral("select F.*, T.NAVKOD as NOS_PAYMENT_METHOD, T.MEGNEVEZES as TIP_MEGNEVEZES "
                                        "from FIZETESIMODOK F "
                                        "left join FIZETESIMODTIPUSOK T on T.FIZETESIMODTIPUS_ID = F.FIZETESIMODTIPUS_ID "
                                        "order by F.MEGNEVEZES"));
  uds_Fizmod->KeyFields = QStringLiteral("FIZETESIMOD_ID");
  uds_Fizmod->Conditions().Add(QStringLiteral("OnlyKP"), QStringLiteral("(KP = 1)"), false);
  uds_PARITAS = MakeQuery(QStringLiteral("uds_PARITAS"), QStringLiteral("select * from PARITASOK order by MEGNEVEZES"));
  uds_NYELVEK = MakeQuery(QStringLiteral("uds_NYELVEK"), QStringLiteral("select * from NYELVEK where NYELV_ID <> 1"));
  uds_FORMATUMOK =
      MakeQuery(QStringLiteral("uds_FORMATUMOK"), QStringLiteral("select * from FORMATUMOK order by MEGNEVEZES"));
  uds_AFAFIZMOD =
      MakeQuery(QStringLiteral("uds_AFAFIZMOD"), QStringLiteral("select * from AFAFIZETESIMODOK order by MEGNEVEZES"));
  uds_KONYVELESIFORMA = MakeQuery(QStringLiteral("uds_KONYVELESIFORMA"),
                                  QStringLiteral("select * from KONYVELESIFORMAK order by MEGNEVEZES"));
  uds_ADOZASIFORMA = MakeQuery(QStringLiteral("uds_ADOZASIFORMA"),
                               QStringLiteral("select ADOZASIFORMA_ID, MEGNEVEZES as ADOZASIFORMA_MEGNEV from ADOZASIFORMAK "
                                              "order by MEGNEVEZES"));
  // The range minus 4 leaves the address types 3, 5 and 6.
  uds_CIMTIPUS_FIRM = MakeQuery(QStringLiteral("uds_CIMTIPUS_FIRM"),
                                QStringLiteral("select * from CIMTIPUSOK where CIMTIPUS_ID between 3 and 6 "
                                               "and CIMTIPUS_ID <> 4 order by CIMTIPUS_ID"));
  uds_TITULUS = MakeQuery(QStringLiteral("uds_TITULUS"), QStringLiteral("select * from TITULUSOK order by MEGNEVEZES"));
  // With a Null P_DATUM every row comes back; with a date only the rows valid on that day, where a
  // missing start or end counts as open. ERVENYESSEG is judged by today's date instead, and a row
  // without an end is shown as valid because the comparison with Null is not true.
  uds_BESREND = MakeQuery(
      QStringLiteral("uds_BESREND"),
      S("select B.*, iif(B.VEGE < current_date, 'lejárt', 'érvényes') as ERVENYESSEG, "
        "case B.TIPUS when 1 then 'SZJ' when 2 then 'TESZOR' else 'VTSZ/NK' end as TIPUSSTR "
        "from BESOROLASIRENDEK B "
        "where cast(:P_DATUM as date) is null "
        "or ((B.KEZDETE is null or B.KEZDETE <= cast(:P_DATUM as date)) "
        "and (B.VEGE is null or B.VEGE >= cast(:P_DATUM as date))) "
        "order by B.AZONOSITO"));
  uds_NAPLOTIPUS =
      MakeQuery(QStringLiteral("uds_NAPLOTIPUS"), QStringLiteral("select * from NAPLOTIPUSOK order by MEGNEVEZES"));
  mem_KADOZAS = std::make_unique<TzefMemTable>(QStringLiteral("mem_KADOZAS"));
  mem_KADOZAS->AddField(QStringLiteral("KADOZAS_ID"), TzefFieldType::ftInteger);
  mem_KADOZAS->AddField(QStringLiteral("MEGNEVEZES"), TzefFieldType::ftString, 25);
  // The rows are appended on opening, so the table has to be emptied first or they would double.
  // That is why OpenRegisterDataSets recreates this table instead of closing and opening it.
  // First() then leaves the cursor on the first row, not on the last one added.
  mem_KADOZAS->AfterOpen = [](TzefDataSet &ds) {
    const std::pair<int, const char *> rows[] = {
        {1, "Utazási irodák"}, {2, "Használt cikkek"}, {3, "Műalkotások"}, {4, "Régiségek"}};
    for (const auto &[id, name] : rows)
      ds.AppendRecord({Variant(id), Variant(S(name))});
    ds.First();
  };

  // Firm data sets.
  uds_CEGBANKSZAMLA = MakeQuery(
      QStringLiteral("uds_CEGBANKSZAMLA"),
      QStringLiteral("select B.*, P.DEVIZANEM, iif(B.BANKSZAMLASZAM_IBAN is not null, 1, 0) as IBANEXISTS "
                     "from CEGBANKSZAMLAK B left join PENZNEMEK P on P.PENZNEM_ID = B.PENZNEM_ID "
                     "where B.CEG_ID = :CURRENT_CEG_ID order by B.BANKSZAMLASZAM_GIRO"));
  uds_TELEPHELY = MakeQuery(QStringLiteral("uds_TELEPHELY"),
                            QStringLiteral("select T.TELEPHELY_ID, T.CEG_ID, T.KOZPONT, T.MEGNEVEZES, "
                                           "(select C.CIM from SP_FORMAT_TELEPHELYCIM(T.TELEPHELY_ID, 4) C) as CIM "
                                           "from TELEPHELYEK T where T.CEG_ID = :CURRENT_CEG_ID order by T.MEGNEVEZES"));
  uds_TELEPHELY->KeyFields = QStringLiteral("TELEPHELY_ID");
  // Warehouses marked as deleted stay in the list, so older documents can still show their names;
  // the extra column puts a cross before such a name.
  uds_RAKTAR = MakeQuery(QStringLiteral("uds_RAKTAR"),
                         S("select R.*, T.MEGNEVEZES as TELEPHELY, "
                           "iif(R.TOROLT = 1, '× ' || R.MEGNEVEZES, R.MEGNEVEZES) as MEGNEVEZES_TOROLTJELZOS "
                           "from RAKTARAK R left join TELEPHELYEK T on T.TELEPHELY_ID = R.TELEPHELY_ID "
                           "where R.CEG_ID = :CURRENT_CEG_ID order by R.MEGNEVEZES"));
  uds_RAKTAR->KeyFields = QStringLiteral("RAKTAR_ID");
  // PTYPE is a set of bits and the one worth 4 is tested here: 6 (4 + 2) is listed, 3 (2 + 1) is
  // not.
  uds_FUVAROZOK = MakeQuery(QStringLiteral("uds_FUVAROZOK"),
                            QStringLiteral("select PARTNER_ID, NEV from PARTNEREK where CEG_ID = :CURRENT_CEG_ID "
                                           "and TOROLT = 0 and bin_and(PTYPE, 4) = 4 order by NEV"));
  qry_TERMEKEK = MakeQuery(QStringLiteral("qry_TERMEKEK"),
                           QStringLiteral("select TERMEK_ID, TOROLT, SZOLGALTATAS, MEGNEVEZES, CIKKSZAM from TERMEKEK "
                                          "where CEG_ID = :CURRENT_CEG_ID order by MEGNEVEZES"));
  uds_UGYLET = MakeQuery(QStringLiteral("uds_UGYLET"),
                         QStringLiteral("select UGYLET_ID, CEG_ID, UGYLETSZAM, MEGNEVEZES, CLOSED from UGYLETEK "
                                        "where CEG_ID = :CURRENT_CEG_ID order by UGYLETSZAM"),
                         true);
  uds_UGYLET->KeyFields = QStringLiteral("UGYLET_ID");
  // There are statements for inserting and deleting but none for updating.
  uds_UGYLET->SetSQLInsert(QStringLiteral("insert into UGYLETEK (UGYLET_ID, CEG_ID, UGYLETSZAM, MEGNEVEZES, CLOSED) "
                                          "values (:UGYLET_ID, :CEG_ID, :UGYLETSZAM, :MEGNEVEZES, :CLOSED)"));
  uds_UGYLET->SetSQLDelete(QStringLiteral("delete from UGYLETEK where UGYLET_ID = :OLD_UGYLET_ID"));
  uds_PARTNERTIPUSOK = MakeQuery(QStringLiteral("uds_PARTNERTIPUSOK"),
                                 QStringLiteral("select PARTNERTIPUS_ID, CEG_ID, MEGNEVEZES from PARTNERTIPUSOK "
                                                "where CEG_ID = :CURRENT_CEG_ID order by MEGNEVEZES"),
                                 true);
  uds_PARTNERTIPUSOK->KeyFields = QStringLiteral("PARTNERTIPUS_ID");
  uds_PARTNERTIPUSOK->SetSQLInsert(QStringLiteral("insert into PARTNERTIPUSOK (PARTNERTIPUS_ID, CEG_ID, MEGNEVEZES) "
                                                  "values (:PARTNERTIPUS_ID, :CEG_ID, :MEGNEVEZES)"));
  // Only the name can be changed; the firm and the key stay as they were inserted.
  uds_PARTNERTIPUSOK->SetSQLModify(QStringLiteral("update PARTNERTIPUSOK set MEGNEVEZES = :MEGNEVEZES "
                                                  "where PARTNERTIPUS_ID = :OLD_PARTNERTIPUS_ID"));
  uds_PARTNERTIPUSOK->SetSQLDelete(
      QStringLiteral("delete from PARTNERTIPUSOK where PARTNERTIPUS_ID = :OLD_PARTNERTIPUS_ID"));
  uds_PARTNERTIPUSOK->OnNewRecord = [this](TzefDataSet &ds) {
    ds.FieldByName(QStringLiteral("PARTNERTIPUS_ID"))
        .SetValue(Variant(FConnection.Controller->GetNextGeneratorValue(QStringLiteral("GEN_PARTNERTIPUS_ID"))));
    // The new row gets the firm that the list is filtered by, otherwise it would vanish from the
    // list at the next refresh.
    ds.FieldByName(QStringLiteral("CEG_ID")).SetValue(Variant(CurrentFirmID()));
  };
  // Announces the change under the name this list has in kSharedEntries, so everyone registered
  // for that event hears of it. Without a refresh manager nothing is sent.
  uds_PARTNERTIPUSOK->AfterPost = [this](TzefDataSet &) {
    if (FConnection.RefreshManager)
      FConnection.RefreshManager->SendEvent(nullptr, QStringLiteral("PARTNERTIPUSOK"), false);
  };
  uds_UZLETLANCOK = MakeQuery(QStringLiteral("uds_UZLETLANCOK"),
                              QStringLiteral("select UZLETLANC_ID, CEG_ID, MEGNEVEZES from UZLETLANCOK "
                                             "where CEG_ID = :CURRENT_CEG_ID order by MEGNEVEZES"),
                              true);
  uds_UZLETLANCOK->KeyFields = QStringLiteral("UZLETLANC_ID");
  uds_UZLETLANCOK->SetSQLInsert(QStringLiteral("insert into UZLETLANCOK (UZLETLANC_ID, CEG_ID, MEGNEVEZES) "
                                               "values (:UZLETLANC_ID, :CEG_ID, :MEGNEVEZES)"));
  uds_UZLETLANCOK->OnNewRecord = [this](TzefDataSet &ds) {
    ds.FieldByName(QStringLiteral("UZLETLANC_ID"))
        .SetValue(Variant(FConnection.Controller->GetNextGeneratorValue(QStringLiteral("GEN_UZLETLANC_ID"))));
    ds.FieldByName(QStringLiteral("CEG_ID")).SetValue(Variant(CurrentFirmID()));
  };
  // The same announcement as for the partner types, under this list's own event name.
  uds_UZLETLANCOK->AfterPost = [this](TzefDataSet &) {
    if (FConnection.RefreshManager)
      FConnection.RefreshManager->SendEvent(nullptr, QStringLiteral("UZLETLANCOK"), false);
  };
  uds_GYUJTOKODOK = MakeQuery(QStringLiteral("uds_GYUJTOKODOK"),
                              QStringLiteral("select GYUJTOKOD_ID, CEG_ID, TIPUS, TIPUS_MEGNEVEZES, GYUJTOKOD, MEGNEVEZES "
                                             "from GYUJTOKODOK where CEG_ID = :CURRENT_CEG_ID"));
  uds_SZEMELYEK = MakeQuery(QStringLiteral("uds_SZEMELYEK"),
                            QStringLiteral("select * from SZEMELYEK_OLD where CEG_ID = :CURRENT_CEG_ID"));
  uds_PENZTAR = MakeQuery(QStringLiteral("uds_PENZTAR"),
                          QStringLiteral("select K.*, P.DEVIZANEM from PENZTARAK K "
                                         "left join PENZNEMEK P on P.PENZNEM_ID = K.PENZNEM_ID "
                                         "where K.CEG_ID = :CURRENT_CEG_ID order by K.MEGNEVEZES"));
  uds_PENZTAR->KeyFields = QStringLiteral("PENZTAR_ID");
  // The items' distinct accounts, each "account (value %)" or "account (value CODE)".
  const QString itemText = QStringLiteral(
      "%1 || ' (' || replace(trim(cast(cast(T.ERTEK as numeric(18,2)) as varchar(30))), '.', ',') || "
      "iif(G.PERCENTMODE = 1, ' %', ' ' || coalesce(P.DEVIZANEM, '')) || ')'");
  // For an item with account 467, value 27 and PERCENTMODE 1 the text is "467 (27,00 %)";
  // otherwise the currency code stands in place of the percent sign. The two texts are put in by
  // one arg call with two arguments, which fills both places in a single pass, so percent signs
  // inside the inserted text are not taken for markers.
  uds_GAZDESEM = MakeQuery(
      QStringLiteral("uds_GAZDESEM"),
      QStringLiteral("select G.*, "
                     "(select list(distinct %1, ', ') from GAZDASAGIESEMENYTETELEK T "
                     "where T.GAZDASAGIESEMENY_ID = G.GAZDASAGIESEMENY_ID and T.T_FKVSZ is not null) as T_FKVSZ_LIST, "
                     "(select list(distinct %2, ', ') from GAZDASAGIESEMENYTETELEK T "
                     "where T.GAZDASAGIESEMENY_ID = G.GAZDASAGIESEMENY_ID and T.K_FKVSZ is not null) as K_FKVSZ_LIST "
                     "from GAZDASAGIESEMENYEK G left join PENZNEMEK P on P.PENZNEM_ID = G.PENZNEM_ID "
                     "where G.CEG_ID = :CURRENT_CEG_ID order by G.MEGNEVEZES")
          .arg(itemText.arg(QStringLiteral("T.T_FKVSZ")), itemText.arg(QStringLiteral("T.K_FKVSZ"))));
  uds_NAPLO = MakeQuery(QStringLiteral("uds_NAPLO"),
                        QStringLiteral("select * from NAPLOK where CEG_ID = :CURRENT_CEG_ID order by MEGNEVEZES"));
  uds_NAPLO->KeyFields = QStringLiteral("NAPLO_ID");

  // Others.
  uds_AFABONTAS = MakeQuery(QStringLiteral("uds_AFABONTAS"),
                            QStringLiteral("select B.*, B.HATALYOS_TOL as ERVENYES_TOL, B.HATALYOS_IG as ERVENYES_IG, "
                                           "cast(:AFAKULCS_ID as integer) as AFAKULCS_ID "
                                           "from AFABONTASOK B where B.OSSZESAFA = 1 or exists (select 1 from "
                                           "AFABONTAFAKULCS K where K.AFABONTAS_ID = B.AFABONTAS_ID "
                                           "and K.AFAKULCS_ID = :AFAKULCS_ID) order by B.AFABONT_AZONOSITO"));
  // Makes this a detail of the VAT rates: AFAKULCS_ID is taken from the rate the master stands on.
  // The statement then gives the breakdowns linked to that rate and those flagged as fitting all
  // rates.
  uds_AFABONTAS->SetMasterSource(uds_AFAKULCS.get(), QStringLiteral("AFAKULCS_ID"));
  // Takes a CEG_ID of its own rather than the common CURRENT_CEG_ID, so any firm's settings row
  // can be read. It is in neither list of data sets, so whoever uses it sets the parameter and
  // opens it.
  uds_FIRMCFG = MakeQuery(QStringLiteral("uds_FIRMCFG"),
                          QStringLiteral("select CEG_ID, PARAMETERS from CEGEK where CEG_ID = :CEG_ID"), true);
  mds_GYKODTIPUS = std::make_unique<TzefMemTable>(QStringLiteral("mds_GYKODTIPUS"));
  mds_GYKODTIPUS->AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
  mds_GYKODTIPUS->AddField(QStringLiteral("MEGNEVEZES"), TzefFieldType::ftString, 15)
      .SetDisplayLabel(S("Típus"));
  // The rows go in before the table is opened and made read-only below; the order of these steps
  // matters.
  mds_GYKODTIPUS->LoadRows({{Variant(1), Variant(S("Munkaszám"))},
                            {Variant(2), Variant(S("Költséghely"))},
                            {Variant(3), Variant(S("Költségviselő"))}});
  mds_GYKODTIPUS->Open();
  mds_GYKODTIPUS->SetIndexFieldNames(QStringLiteral("ID"));
  mds_GYKODTIPUS->ReadOnly = true;
  // The widths set here are the ones LogRecord cuts its texts to: 50 for the unique id, 25 for the
  // status text and 200 for the info. Change them together.
  uds_FeladasLog = std::make_unique<TzefMemTable>(QStringLiteral("uds_FeladasLog"));
  uds_FeladasLog->AddField(QStringLiteral("ROW_ID"), TzefFieldType::ftInteger);
  uds_FeladasLog->AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
  uds_FeladasLog->AddField(QStringLiteral("UNIQUE_ID"), TzefFieldType::ftString, 50);
  uds_FeladasLog->AddField(QStringLiteral("STATUS"), TzefFieldType::ftInteger);
  uds_FeladasLog->AddField(QStringLiteral("STATUS_TEXT"), TzefFieldType::ftString, 25);
  uds_FeladasLog->AddField(QStringLiteral("INFO"), TzefFieldType::ftString, 200);
  // Opened once and kept out of RegisterDataSets and FirmDataSets, so a reconnect or a change of
  // firm does not touch the collected log.
  uds_FeladasLog->Open();
}

void Tdm_DataCommon::CreatePartnerFilterSources()
{
  // The firm's partners for the partner combos of the documents, read a slice (the
  // first letter typed) at a time. The cache stays off: every slice comes from the
  // server, so a partner saved elsewhere is found at once.
  const QString select = S("select P.PARTNER_ID, P.NEV, P.PARTNERKOD, P.TOROLT, P.PTYPE, P.ADOSZAM, "
                           "cast(case P.JELLEG when 0 then 'Magánszemély' when 1 then 'Adószámos magánszemély' "
                           "when 2 then 'Egyéni vállalkozó' when 3 then 'Belföldi cég' "
                           "when 4 then 'Egyéb szervezet' end as varchar(30)) as JELLEGNEV "
                           "from PARTNEREK P where P.CEG_ID = :CURRENT_CEG_ID");
  // Builds one source from the common select. The two sources differ in their leading list field
  // and in the matching sort order, so that one serves combos searched by name and the other those
  // searched by partner code.
  auto make = [&](const QString &AName, const QString &AListFields, const QString &AOrder) {
    auto ds = std::make_unique<TZefSQLFilterDataSource>();
    ds->setObjectName(AName);
    ds->SetCommonParams(FConnection.CommonParams);
    ds->SetDatabaseController(FConnection.Controller);
    ds->SetSQL(select + QStringLiteral(" order by ") + AOrder);
    // What a combo that attaches brings replaces these.
    ds->SetKeyFieldName(QStringLiteral("PARTNER_ID"));
    ds->SetListFieldNames(AListFields);
    // Index 0 is the first name in AListFields, which is also the column the rows are sorted by.
    ds->SetListFieldIndex(0);
    return ds;
  };
  dsf_Partner = make(QStringLiteral("dsf_Partner"), QStringLiteral("NEV;PARTNERKOD;ADOSZAM"), QStringLiteral("P.NEV"));
  dsf_PartnerKod =
      make(QStringLiteral("dsf_PartnerKod"), QStringLiteral("PARTNERKOD;NEV;ADOSZAM"), QStringLiteral("P.PARTNERKOD"));
}

std::vector<TzefDataSet *> Tdm_DataCommon::RegisterDataSets() const
{
  // The configuration comes first, so the global settings are loaded before the other lists open.
  // These sets do not depend on the firm; OpenRegisterDataSets opens them in this order.
  return {uds_ORVENACFG.get(), uds_USERS.get(),       uds_PENZNEM.get(),         uds_ORSZAG.get(),
          uds_KOZTERJELLEG.get(), uds_DEVKER.get(),    uds_MEEGYSEG.get(),        uds_AFAKULCS.get(),
          uds_Fizmod.get(),    uds_PARITAS.get(),      uds_NYELVEK.get(),         uds_FORMATUMOK.get(),
          uds_AFAFIZMOD.get(), uds_KONYVELESIFORMA.get(), uds_ADOZASIFORMA.get(), uds_CIMTIPUS_FIRM.get(),
          uds_TITULUS.get(),   uds_BESREND.get(),      uds_NAPLOTIPUS.get(),      mem_KADOZAS.get()};
}

std::vector<TzefDataSet *> Tdm_DataCommon::FirmDataSets() const
{
  // Every entry must be a TzefFiredacQuery, because ReloadFirmQuerys casts them without a check. A
  // memory table does not belong here.
  return {uds_CEGBANKSZAMLA.get(), uds_TELEPHELY.get(),   uds_RAKTAR.get(),      uds_FUVAROZOK.get(),
          qry_TERMEKEK.get(),      uds_UGYLET.get(),      uds_PARTNERTIPUSOK.get(), uds_UZLETLANCOK.get(),
          uds_GYUJTOKODOK.get(),   uds_SZEMELYEK.get(),   uds_PENZTAR.get(),     uds_GAZDESEM.get(),
          uds_NAPLO.get()};
}

// Searches the two lists without regard to case and returns null for an unknown name. Sets outside
// both lists, such as uds_AFABONTAS or uds_FeladasLog, are not found this way.
TzefDataSet *Tdm_DataCommon::DataSetByName(const QString &AName) const
{
  for (const auto &list : {RegisterDataSets(), FirmDataSets()})
    for (TzefDataSet *ds : list)
      if (ds->Name.compare(AName, Qt::CaseInsensitive) == 0)
        return ds;
  return nullptr;
}

// ---- lifecycle -----------------------------------------------------------------------------

void Tdm_DataCommon::Initialize()
{
  // A second call does nothing; running on would chain the connection handlers to themselves.
  if (Initialized())
    return;
  FBusinessYearList = std::make_unique<TBusinessYearList>();
  OpenRegisterDataSets();

  auto &functions = ReportScriptFunctions();
  // Arguments a script leaves out count as empty text or 0, so a short call still gives an
  // address. As the fourth argument is text, this reaches the FullCim that takes names, not ids.
  functions[QStringLiteral("GETFULLCIM")] = [](const QList<Variant> &a) {
    auto s = [&a](int i) { return i < a.size() ? a[i].AsString() : QString(); };
    auto n = [&a](int i) { return i < a.size() ? TVariantHelper::ToInteger(a[i], 0) : 0; };
    return Variant(FullCim(s(0), s(1), s(2), s(3), s(4), s(5), s(6), s(7), s(8), s(9), n(10), n(11)));
  };
  // The arguments are the number of decimals, the currency id, the kind of suffix and, optionally,
  // a ready-made suffix. Missing numbers count as 0.
  functions[QStringLiteral("GETDISPLAYMASK")] = [this](const QList<Variant> &a) {
    auto n = [&a](int i) { return i < a.size() ? TVariantHelper::ToInteger(a[i], 0) : 0; };
    return Variant(_GetDisplayMask(n(0), n(1), TDevType(n(2)), a.size() > 3 ? a[3].AsString() : QString()));
  };
  functions[QStringLiteral("GETDISPLAYMASKDIRECT")] = [this](const QList<Variant> &a) {
    auto n = [&a](int i) { return i < a.size() ? TVariantHelper::ToInteger(a[i], 0) : 0; };
    return Variant(_GetDisplayMaskDirect(n(0), n(1), TDevType(n(2)), a.size() > 3 ? a[3].AsString() : QString()));
  };

  // May put a question to the user, and its result is not needed here: without a document server
  // the module still starts, with an empty root path.
  CheckDocumentServer();

  // The earlier handler is saved and then wrapped: OnAfterConnect calls it first. The destructor
  // puts it back.
  if (FConnection.AfterConnect) {
    FOldAfterConnect = *FConnection.AfterConnect;
    *FConnection.AfterConnect = [this] { OnAfterConnect(); };
  }
  if (FConnection.AfterDisconnect) {
    FOldAfterDisconnect = *FConnection.AfterDisconnect;
    *FConnection.AfterDisconnect = [this] { OnAfterDisconnect(); };
  }
  if (FMain) {
    // Registering while connected calls the handler at once: nothing to redo then.
    FRegisteringHandler = true;
    FConnectionHandlerID = FMain->RegisterConnectionHandler([this](bool AConnected) {
      // The handler is told of both connecting and disconnecting, but only a connection needs the
      // lists to be read again.
      if (AConnected && !FRegisteringHandler)
        OnAfterConnect();
    });
    FRegisteringHandler = false;
  }
  // From here on the destructor has saved handlers to restore.
  FChained = true;
  RegisterSharedDataSets();
}

void Tdm_DataCommon::OpenRegisterDataSets()
{
  // No date means no filter, so the full list of classifications is loaded.
  uds_BESREND->SetParamValue(QStringLiteral("P_DATUM"), Variant::Null());
  for (TzefDataSet *ds : RegisterDataSets()) {
    if (ds == mem_KADOZAS.get()) {
      mem_KADOZAS->CreateDataSet(); // empty, then the four kinds
      continue;
    }
    // Closing first forces a fresh read, which a reconnect needs as well as the first opening.
    ds->Close();
    ds->Open();
  }
}

void Tdm_DataCommon::ReloadFirmQuerys()
{
  // Runs the statements again with the current common parameters, so CURRENT_CEG_ID must already
  // hold the new firm when this is called.
  for (TzefDataSet *ds : FirmDataSets())
    static_cast<TzefFiredacQuery *>(ds)->ReOpen();
}

void Tdm_DataCommon::OnAfterConnect()
{
  // The handler found at Initialize runs first, so whatever it prepares on the new connection is
  // ready before the lists are opened.
  if (FOldAfterConnect)
    FOldAfterConnect();
  OpenRegisterDataSets();
  ReloadFirmQuerys();
  CheckDocumentServer();
}

// The module has nothing of its own to do here; it only keeps the chain to the earlier handler
// whole.
void Tdm_DataCommon::OnAfterDisconnect()
{
  if (FOldAfterDisconnect)
    FOldAfterDisconnect();
}

void Tdm_DataCommon::RegisterSharedDataSets()
{
  TzefDBRefreshManager *hub = FConnection.RefreshManager;
  // Without a refresh manager the lists work, but are renewed only when they are opened again.
  if (!hub)
    return;
  // The module's own client keeps the shared lists fresh at once, whether or not a
  // window that binds to them listens.
  FSharedClient = std::make_unique<TZefDBRefreshClient>(hub);
  FSharedClient->Name = QStringLiteral("dm_DataCommon");
  for (const TSharedEntry &e : kSharedEntries) {
    TzefDataSet *ds = (this->*e.DataSet).get();
    const QString name = QString::fromLatin1(e.Event);
    // Each list is registered twice, for two purposes: with the manager as the shared set behind
    // the event, and with the module's own client, which refreshes it when the event arrives.
    hub->RegistrerSharedEvent(name, ds);
    TzefRefreshCollectionItem &item = FSharedClient->RefreshCollection().Add();
    item.EventName = name;
    item.DataSet = ds;
    item.DataSetType = TzefRefreshDataSetType::rdtShared;
    // The currency list gets its column widths adjusted after a refresh as well, the same way as
    // after opening.
    if (ds == uds_PENZNEM.get())
      item.OnAfterRefresh = [](TzefRefreshCollectionItem &i) { AdjustDisplayWidths(*i.DataSet, 1000000); };
  }
  // Called once all items are in the collection, since it tells the client that its set-up is
  // complete.
  FSharedClient->Loaded();
  // Partners have no shared list here, only the two filter sources. Their cached slices are
  // dropped on every PARTNEREK event, and the optional hook lets others drop theirs at the same
  // time. The returned id is kept for unregistering, with 0 meaning that nothing is registered.
  FPartnerRefreshID = hub->RegisterEvent(QStringLiteral("PARTNEREK"), [this] {
    ++FPartnerCacheClears;
    dsf_Partner->ClearCache(QString());
    dsf_PartnerKod->ClearCache(QString());
    if (ClearPartnerFilterCaches)
      ClearPartnerFilterCaches();
  });
}

void Tdm_DataCommon::UnregisterSharedDataSets()
{
  TzefDBRefreshManager *hub = FConnection.RefreshManager;
  if (!hub)
    return;
  if (FPartnerRefreshID) {
    hub->UnRegisterEvent(QStringLiteral("PARTNEREK"), FPartnerRefreshID);
    FPartnerRefreshID = 0;
  }
  // The client goes first, so it can no longer refresh a data set while the shared registrations
  // are being taken back.
  FSharedClient.reset();
  for (const TSharedEntry &e : kSharedEntries)
    hub->UnRegistrerSharedEvent((this->*e.DataSet).get());
}

// ---- business years --------------------------------------------------------------------------

void Tdm_DataCommon::LoadFirmBusinessYears()
{
  // Lets the years be loaded before Initialize has created the list.
  if (!FBusinessYearList)
    FBusinessYearList = std::make_unique<TBusinessYearList>();
  // The list is emptied and refilled in place, so the object stays the same after a change of
  // firm. If reading the years raises, the list is left empty and does not keep the former firm's
  // years.
  FBusinessYearList->clear();
  TzefDataSetPtr ds = Rows(QStringLiteral("Ceg\\allbusinessyear"), {}, {});
  for (ds->First(); !ds->Eof(); ds->Next())
    FBusinessYearList->emplace_back(ds->FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger(),
                                    ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString(),
                                    ds->FieldByName(QStringLiteral("PENZNEM_ID")).AsInteger(),
                                    ds->FieldByName(QStringLiteral("KEZDETE")).AsDateTime(),
                                    ds->FieldByName(QStringLiteral("VEGE")).AsDateTime(),
                                    ds->FieldByName(QStringLiteral("LEZARVA")).AsInteger() != 0);
}

QString Tdm_DataCommon::GetUzletiEv_MEGNEVEZES(int UzletiEv_ID) const
{
  // Gives empty text until the list has been created.
  return FBusinessYearList ? FBusinessYearList->GetInfo(UzletiEv_ID).Description : QString();
}

// The statement returns a count; no row and a count of 0 both mean that there is no business year.
// The account pickers ask this through BusinessYearExists.
bool Tdm_DataCommon::UzletievExists()
{
  return TVariantHelper::ToInteger(Scalar(QStringLiteral("Konyveles\\uzletiev_exists"), QStringLiteral("DB"), {}, {}),
                                   0) > 0;
}

Variant Tdm_DataCommon::GetUzletievIDFromDatum(TDateTime ADatum)
{
  // Null when the statement finds no year for the date. The closed-year variant below differs only
  // in the statement it runs.
  return Scalar(QStringLiteral("Uzletiev\\uzletievid_by_date"), QStringLiteral("UZLETIEV_ID"),
                {QStringLiteral("DATUM")}, {Variant(ADatum)});
}

Variant Tdm_DataCommon::GetUzletievIDFromDatum_UEvLezarva(TDateTime ADatum)
{
  return Scalar(QStringLiteral("Uzletiev\\uzletievid_by_date_lezarva"), QStringLiteral("UZLETIEV_ID"),
                {QStringLiteral("DATUM")}, {Variant(ADatum)});
}

// ---- document server ---------------------------------------------------------------------------

bool Tdm_DataCommon::CheckDocumentServer()
{
  TGlobalConfig &cfg = TGlobalConfig::Instance();
  TDocumentServerParams params;
  // LoadServerParams can answer false and still fill params: DatabaseMissing is read from it right
  // afterwards. Without a DocumentServer nothing is loaded and found is false.
  const bool found = DocumentServer && DocumentServer->LoadServerParams(params);
  // A server database that does not exist yet is made by the set-up: it is asked for as
  // for a server without settings.
  if (!found && !params.DatabaseMissing) {
    cfg.DocManagerRootPath.clear();
    Message(S("A dokumentum szerver nem található!"));
    return false;
  }
  // A missing database is treated as a server not set up yet, so the user is offered the set-up
  // below rather than the "not found" message.
  if (!found)
    params.State = TDocumentServerState::dssNotInitialized;
  bool ask = false;
  QString question;
  if (params.State == TDocumentServerState::dssNotInitialized) {
    ask = true;
    question = S("A dokumentum szerver nincs beállítva!") + kCRLF + S("Elvégzi most a beállítást?");
  } else if (params.State == TDocumentServerState::dssPathNotFound) {
    ask = true;
    question = S("A dokumentum szerver tárolási útvonala megváltozott!") + kCRLF + S("Elvégzi most a beállítást?");
  }
  if (ask && Ask(question)) {
    DocumentServer->Setup();
    // The set-up may have been cancelled or have failed, so the state is read again and not
    // assumed to be in order.
    if (!DocumentServer->LoadServerParams(params))
      params.State = TDocumentServerState::dssNotInitialized;
  }
  if (params.State == TDocumentServerState::dssNotInitialized)
    Message(S("A dokumentum szerver nem lett beállítva, így a dokumentumok tárolása nem lehetséges!"));
  // Runs in every state that gets this far: it loads the parameters itself and clears the path
  // unless the state is dssOk. The return value rests on that path, not on the answers given
  // above.
  SetDocManagerRootPath();
  return !cfg.DocManagerRootPath.isEmpty();
}

void Tdm_DataCommon::SetDocManagerRootPath()
{
  TGlobalConfig &cfg = TGlobalConfig::Instance();
  TDocumentServerParams params;
  // Any state but dssOk leaves the root path empty, which CheckDocumentServer reports as false.
  if (!DocumentServer || !DocumentServer->LoadServerParams(params) || params.State != TDocumentServerState::dssOk) {
    cfg.DocManagerRootPath.clear();
    return;
  }
  // A share is preferred to the physical path: server SRV with share DOCS gives \\SRV\DOCS, which
  // other machines can reach too. The physical path is used when no share is named.
  if (!params.ShareName.isEmpty())
    cfg.DocManagerRootPath = QStringLiteral("\\\\") + params.SharedServer + u'\\' + params.ShareName;
  else
    cfg.DocManagerRootPath = params.PhysicalPath;
  cfg.DatabaseGuid = Scalar(QStringLiteral("Orvena\\databaseguid"), QStringLiteral("DB_GUID"), {}, {}).AsString();
}

void Tdm_DataCommon::ArfolyamokRefresh(QObject *)
{
  // Empties the cache of rates, so the next GetArfolyam for any currency and date reads the
  // database again.
  GetArfolyamCache().Clear();
}

// ---- statement helpers -----------------------------------------------------------------------------

Variant Tdm_DataCommon::Scalar(const QString &AName, const QString &AField, const QStringList &ANames,
                               const QList<Variant> &AValues)
{
  // Gives the named field of the first row. No row, a Null and an empty value all come back as
  // Null, so a caller cannot tell them apart.
  TzefDataSetPtr ds = Rows(AName, ANames, AValues);
  if (ds->IsEmpty())
    return Variant::Null();
  ds->First();
  return NullIfEmpty(ds->FieldByName(AField).Value());
}

TzefDataSetPtr Tdm_DataCommon::Rows(const QString &AName, const QStringList &ANames, const QList<Variant> &AValues,
                                    TzefTransaction *ATransaction)
{
  // Inside the caller's transaction the statement also sees changes that are not committed yet;
  // CheckKeszlet and JBAlapKamat use this.
  if (ATransaction)
    return Store().ExecSQLResult(AName, false, ANames, AValues, static_cast<QObject *>(ATransaction));
  return Store().ExecSQLResult(AName, false, ANames, AValues);
}

int Tdm_DataCommon::CurrentFirmID() const
{
  // The common parameter comes first because the queries are filtered by the same value, so a row
  // inserted with this id belongs to the firm whose lists are shown. The firm settings answer only
  // when the parameter is missing or empty.
  if (FConnection.CommonParams)
    if (TzefSQLParam *p = FConnection.CommonParams->GetitemByname(QStringLiteral("CURRENT_CEG_ID")))
      if (!p->Value().IsNull() && !p->Value().IsEmpty())
        return TVariantHelper::ToInteger(p->Value(), 0);
  return TFirmConfig::Instance().CurrentFirmID;
}

void Tdm_DataCommon::Message(const QString &AText)
{
  if (Ui.ShowMessage)
    Ui.ShowMessage(AText);
}

bool Tdm_DataCommon::Ask(const QString &AText)
{
  // Without a hook the answer is no, so nothing that needs consent goes ahead by default.
  return Ui.AskYesNo && Ui.AskYesNo(AText);
}

// ---- simple lookups -------------------------------------------------------------------------------

double Tdm_DataCommon::GetAFAKulcs(int AAFAKulcs_ID)
{
  Variant v;
  // Uses the open list when it holds the rate and the database otherwise. Locate moves the cursor
  // of the shared list, and uds_AFABONTAS follows that cursor as its detail.
  if (uds_AFAKULCS->Active() && uds_AFAKULCS->Locate(QStringLiteral("AFAKULCS_ID"), Variant(AAFAKulcs_ID)))
    v = uds_AFAKULCS->FieldByName(QStringLiteral("KULCS")).Value();
  else
    v = Scalar(QStringLiteral("AFAKulcs\\afakulcs_sel"), QStringLiteral("KULCS"), {QStringLiteral("AFAKULCS_ID")},
               {Variant(AAFAKulcs_ID)});
  if (v.IsNull() || v.IsEmpty())
    return 0;
  const double k = v.AsDouble();
  // A rate outside 0 to 100 counts as 0: 27 stays 27, while 101 and -1 both give 0. An unknown
  // rate is 0 as well, so 0 does not prove that the rate exists.
  return (k > 100 || k < 0) ? 0 : k;
}

double Tdm_DataCommon::GetMaxAFAErtek(TDateTime ADatum)
{
  // The tests run from the latest date backwards and the first match decides: 30 June 2016 fails
  // the first, passes the second and gives 1000000. A new limit has to go at the top.
  if (ADatum >= EncodeDate(2017, 1, 1))
    return 100000;
  if (ADatum >= EncodeDate(2015, 1, 1))
    return 1000000;
  if (ADatum >= EncodeDate(2013, 1, 1))
    return 2000000;
  return 1000000000;
}

bool Tdm_DataCommon::CheckFizetesiMod(int AFIZETESIMOD_ID)
{
  // A method missing from the loaded list may have been added since it was read, so the database
  // has the last word.
  if (uds_Fizmod->Active() && uds_Fizmod->Locate(QStringLiteral("FIZETESIMOD_ID"), Variant(AFIZETESIMOD_ID)))
    return true;
  return !Rows(QStringLiteral("Fizmod\\fizmodinfo_sel"), {QStringLiteral("FIZETESIMOD_ID")}, {Variant(AFIZETESIMOD_ID)})
              ->IsEmpty();
}

bool Tdm_DataCommon::isKPFizmod(int AFIZMOD_ID)
{
  // Lookup reads the flag without moving the list's cursor, which windows may be bound to. With
  // the list closed, or the method unknown, the answer is false.
  const Variant v =
      uds_Fizmod->Active()
          ? uds_Fizmod->Lookup(QStringLiteral("FIZETESIMOD_ID"), Variant(AFIZMOD_ID), QStringLiteral("KP"))
          : Variant::Null();
  return !v.IsNull() && !v.IsEmpty() && v.AsInteger() != 0;
}

Variant Tdm_DataCommon::GetKpFizetesiModID()
{
  if (!uds_Fizmod->Active())
    return Variant::Null();
  // The list is shared, so its order and position are saved here and restored below. Sorting by
  // key makes the flagged method with the smallest id the result, whatever order the list was
  // shown in.
  const QString oldIndex = uds_Fizmod->IndexFieldNames();
  const TBookmark bm = uds_Fizmod->GetBookmark();
  Variant result = Variant::Null();
  uds_Fizmod->DisableControls();
  uds_Fizmod->SetIndexFieldNames(QStringLiteral("FIZETESIMOD_ID"));
  for (uds_Fizmod->First(); !uds_Fizmod->Eof(); uds_Fizmod->Next())
    if (TVariantHelper::ToInteger(uds_Fizmod->FieldByName(QStringLiteral("KP")).Value(), 0) != 0) {
      result = uds_Fizmod->FieldByName(QStringLiteral("FIZETESIMOD_ID")).Value();
      break;
    }
  // The old order returns before the bookmark is used, and the controls are enabled last, so bound
  // windows do not see the search. The loop is left with break, not return, so that these steps
  // run.
  uds_Fizmod->SetIndexFieldNames(oldIndex);
  if (bm && uds_Fizmod->BookmarkValid(bm))
    uds_Fizmod->GotoBookmark(bm);
  uds_Fizmod->EnableControls();
  return result;
}

QString Tdm_DataCommon::GetNosPaymentMethod(int Fizetesimod_ID)
{
  if (!uds_Fizmod->Active())
    return QString();
  return uds_Fizmod->Lookup(QStringLiteral("FIZETESIMOD_ID"), Variant(Fizetesimod_ID),
                            QStringLiteral("NOS_PAYMENT_METHOD"))
      .AsString();
}

TzefDataSetPtr Tdm_DataCommon::GetFizModInfo(int AFIZMOD_ID)
{
  return Rows(QStringLiteral("Fizmod\\fizmodinfo_sel"), {QStringLiteral("FIZETESIMOD_ID")}, {Variant(AFIZMOD_ID)});
}

TzefDataSetPtr Tdm_DataCommon::GetPartnerInfo(int APARTNER_ID)
{
  return Rows(QStringLiteral("Partner\\partnerinfo_sel"), {QStringLiteral("PARTNER_ID")}, {Variant(APARTNER_ID)});
}

int Tdm_DataCommon::GetMaxPartnerValtozat(int APARTNER_ID)
{
  // 0 stands for a partner without any version.
  return TVariantHelper::ToInteger(Scalar(QStringLiteral("Partner\\maxpartnervaltozat_sel"),
                                          QStringLiteral("PARTNERVALTOZAT_ID"), {QStringLiteral("PARTNER_ID")},
                                          {Variant(APARTNER_ID)}),
                                   0);
}

int Tdm_DataCommon::GetMaxCimvaltozat(int APCIM_ID)
{
  return TVariantHelper::ToInteger(Scalar(QStringLiteral("Partner\\maxcimvaltozat_sel"),
                                          QStringLiteral("PCIMVALTOZAT_ID"), {QStringLiteral("PCIM_ID")},
                                          {Variant(APCIM_ID)}),
                                   0);
}

Variant Tdm_DataCommon::GetDefaultPBankszamla(int APartner_ID)
{
  return Scalar(QStringLiteral("Partner\\partnerbankszamladefault_sel"), QStringLiteral("PBANKSZAMLA_ID"),
                {QStringLiteral("PARTNER_ID")}, {Variant(APartner_ID)});
}

int Tdm_DataCommon::GetNextPartnerkod()
{
  // The firm's id is a number of the program, never text from outside.
  const Variant v = FConnection.Controller->ExecSQLResult(
      QStringLiteral("select coalesce( max(PARTNERKOD_COMP), 1000) + 1 from PARTNEREK where CEG_ID = ") +
          QString::number(CurrentFirmID()),
      {QStringLiteral("ADD")});
  // The statement already gives 1001 for a firm without partners (1000 + 1) and 1058 when the
  // highest code is 1057. The fallback repeats that first number in case no whole number comes
  // back. Nothing is reserved: the number is a proposal until a partner is saved with it.
  return v.IsOrdinal() ? v.AsInteger() : 1001;
}

int Tdm_DataCommon::GetNextCikkszam()
{
  const Variant v = FConnection.Controller->ExecSQLResult(
      QStringLiteral("select coalesce( max(CIKKSZAM_COMP), 1000) + 1 from TERMEKEK where CEG_ID = ") +
          QString::number(CurrentFirmID()),
      {QStringLiteral("ADD")});
  // The same rule as for partner codes, applied to the products' item numbers: the first one is
  // 1001.
  return v.IsOrdinal() ? v.AsInteger() : 1001;
}

TzefDataSetPtr Tdm_DataCommon::GetTermekInfo(int ATERMEK_ID)
{
  return Rows(QStringLiteral("Termek\\termekinfo_sel"), {QStringLiteral("TERMEK_ID")}, {Variant(ATERMEK_ID)});
}

bool Tdm_DataCommon::GetSzolgaltatas(int ATERMEK_ID)
{
  const Variant v = Scalar(QStringLiteral("Termek\\termekszolgaltatas"), QStringLiteral("SZOLGALTATAS"),
                           {QStringLiteral("TERMEK_ID")}, {Variant(ATERMEK_ID)});
  // A product that is not found counts as a service.
  return v.IsNull() || v.AsInteger() != 0;
}

double Tdm_DataCommon::GetMeegysSzorzo(int ATERMEK_ID, int MEEGYS_ID)
{
  const Variant v = Scalar(QStringLiteral("Termek\\termekmeegysorzo_sel"), QStringLiteral("SZORZO"),
                           {QStringLiteral("TERMEK_ID"), QStringLiteral("MEEGYS_ID")},
                           {Variant(ATERMEK_ID), Variant(MEEGYS_ID)});
  // Without a conversion for this unit the factor is 1, so the quantity stays unchanged.
  return v.IsNull() ? 1 : v.AsDouble();
}

Variant Tdm_DataCommon::GetTermekIDFromCikkszam(const QString &Cikkszam, TTermekFajta Fajta)
{
  return Scalar(QStringLiteral("Termek\\termekidbycikkszam"), QStringLiteral("TERMEK_ID"),
                {QStringLiteral("CIKKSZAM"), QStringLiteral("FAJTA")}, {Variant(Cikkszam), Variant(int(Fajta))});
}

bool Tdm_DataCommon::GetTermekDataFromCikkszam(const QString &Cikkszam, TSelected_TERMEK &Data, TTermekFajta Fajta)
{
  // This form of the call fills Data from the statement's result instead of returning a data set,
  // and its bool is passed on to the caller.
  return Store().ExecSQLResult(QStringLiteral("Termek\\TermekDataByCikkszam"), false,
                               {QStringLiteral("CIKKSZAM"), QStringLiteral("FAJTA")},
                               {Variant(Cikkszam), Variant(int(Fajta))}, Data);
}

Variant Tdm_DataCommon::GetTermekIDFromVonalKod(const QString &AVonalkod)
{
  return Scalar(QStringLiteral("Termek\\termekidbyvonalkod"), QStringLiteral("TERMEK_ID"),
                {QStringLiteral("VONALKOD")}, {Variant(AVonalkod)});
}

Variant Tdm_DataCommon::GetTelephelyFoRaktarID(int ATELEPHELY_ID)
{
  return Scalar(QStringLiteral("Raktar\\gettelephelyforaktarid_sel"), QStringLiteral("RAKTAR_ID"),
                {QStringLiteral("TELEPHELY_ID")}, {Variant(ATELEPHELY_ID)});
}

Currency Tdm_DataCommon::GetAr(int APARTNER_ID, int ATERMEK_ID, TDateTime ADatum, double AMennyiseg, int APenznem_ID,
                               Currency AArfolyam, int ATIZEDES)
{
  // The price calculation is supplied from outside. Raising is preferred to returning 0, which
  // would look like a real price.
  if (!EgyediAr)
    ZEF_RAISE(EZEFException, QStringLiteral("The special-price lookup is not available"));
  const TFirmConfig &firm = TFirmConfig::Instance();
  // The request carries the firm's pricing settings along with the caller's values, so the hook
  // need not read the firm configuration itself. It is given the write transaction to work in.
  TEgyediArRequest r;
  r.PartnerID = APARTNER_ID;
  r.TermekID = ATERMEK_ID;
  r.Datum = ADatum;
  r.Mennyiseg = Currency::FromDouble(AMennyiseg);
  r.PenznemID = APenznem_ID;
  r.Arfolyam = AArfolyam;
  r.Tizedes = ATIZEDES;
  r.PriceType = int(firm.PriceType);
  r.FirmCurrencyID = firm.CurrentFirmCurrencyID;
  r.FirmCurrencyID2 = firm.CurrentFirmCurrencyID2;
  return EgyediAr(r, Ftr_COMMON.get());
}

Variant Tdm_DataCommon::GetDefaultBankszamla()
{
  // Runs the other overload and drops the currency.
  Variant penznem;
  return GetDefaultBankszamla(penznem);
}

Variant Tdm_DataCommon::GetDefaultBankszamla(Variant &Penznem_ID)
{
  TzefDataSetPtr ds = Rows(QStringLiteral("Ceg\\getcegbankszamladef_sel"), {}, {});
  if (ds->IsEmpty()) {
    // The currency is cleared too, so that a caller does not keep the one from an earlier account.
    Penznem_ID = Variant::Null();
    return Variant::Null();
  }
  ds->First();
  Penznem_ID = NullIfEmpty(ds->FieldByName(QStringLiteral("PENZNEM_ID")).Value());
  return NullIfEmpty(ds->FieldByName(QStringLiteral("CEGBANKSZAMLA_ID")).Value());
}

int Tdm_DataCommon::GetMaxCegBankszamlaValtozat(int ACEGBANKSZAMLA_ID)
{
  return TVariantHelper::ToInteger(Scalar(QStringLiteral("Ceg\\maxcegbankszamlavaltozat_sel"),
                                          QStringLiteral("CEGBANKSZAMLAVALTOZAT_ID"),
                                          {QStringLiteral("CEGBANKSZAMLA_ID")}, {Variant(ACEGBANKSZAMLA_ID)}),
                                   0);
}

Variant Tdm_DataCommon::GetDefaultPenztar()
{
  return Scalar(QStringLiteral("Penztar\\getpenztardef_sel"), QStringLiteral("PENZTAR_ID"), {}, {});
}

int Tdm_DataCommon::GetPenztarbizonylatCount(int APenztar_ID)
{
  return TVariantHelper::ToInteger(Scalar(QStringLiteral("Penztar\\getpenztarpbcount"), QStringLiteral("PBCOUNT"),
                                          {QStringLiteral("PENZTAR_ID")}, {Variant(APenztar_ID)}),
                                   0);
}

TzefDataSetPtr Tdm_DataCommon::GetPenztarBizonylatai(int APenztar_ID, int AUzletiEv_ID)
{
  return Rows(QStringLiteral("Penztarbizonylat\\getpenztarbizonylatai"),
              {QStringLiteral("PENZTAR_ID"), QStringLiteral("UZLETIEV_ID")}, {Variant(APenztar_ID), Variant(AUzletiEv_ID)});
}

Variant Tdm_DataCommon::GetPenztarBizonylatSzam(int APenztarBizonylat_ID)
{
  return Scalar(QStringLiteral("Penztarbizonylat\\penztarbizonylatinfo_sel"), QStringLiteral("BIZONYLATSZAM"),
                {QStringLiteral("PENZTARBIZONYLAT_ID")}, {Variant(APenztarBizonylat_ID)});
}

bool Tdm_DataCommon::GetPenztarTipusuNaplo(int ANaploID)
{
  const Variant v = Scalar(QStringLiteral("Konyveles\\naploinfo_sel"), QStringLiteral("NAPLOTIPUS_ID"),
                           {QStringLiteral("NAPLO_ID")}, {Variant(ANaploID)});
  // A journal that is not found is simply not of this type.
  return !v.IsNull() && v.AsInteger() == 6;
}

namespace {
// Returns the id of the first journal, in the list's present order, whose flag column is not 0. It
// reads by row number through ViewValue, so the shared list's cursor stays where it is.
Variant FirstFlaggedNaplo(TzefDataSet &ANaplo, const QString &AFlag)
{
  if (!ANaplo.Active())
    return Variant::Null();
  for (int r = 0; r < ANaplo.RecordCount(); ++r) {
    TzefField *flag = ANaplo.FindField(AFlag);
    TzefField *id = ANaplo.FindField(QStringLiteral("NAPLO_ID"));
    // A list without either column gives Null, as does a closed list, so callers handle one kind
    // of "none".
    if (!flag || !id)
      return Variant::Null();
    if (TVariantHelper::ToInteger(ANaplo.ViewValue(r, flag->Index()), 0) != 0)
      return ANaplo.ViewValue(r, id->Index());
  }
  return Variant::Null();
}
} // namespace

Variant Tdm_DataCommon::GetNaploID_ArfolyamDiffElszamolas()
{
  return FirstFlaggedNaplo(*uds_NAPLO, QStringLiteral("ARFOLYAMDIFFELSZAMOLAS"));
}

Variant Tdm_DataCommon::GetNaploID_KpKiegyenlites()
{
  return FirstFlaggedNaplo(*uds_NAPLO, QStringLiteral("KPKIEGYENLITES"));
}

TzefDataSetPtr Tdm_DataCommon::GetSzamlaInfo(int ASZAMLA_ID)
{
  return Rows(QStringLiteral("Szamla\\szamlainfo_sel"), {QStringLiteral("SZAMLA_ID")}, {Variant(ASZAMLA_ID)});
}

TzefDataSet &Tdm_DataCommon::KozterJellegCache()
{
  // Loaded on first use and kept until the module is destroyed; OrszagCache works the same way.
  // Entries added later are not seen through GetKozterJelleg or GetOrszag.
  if (!FKozterJellegCache)
    FKozterJellegCache = Rows(QStringLiteral("Common\\kozterjelleg_full"), {}, {});
  return *FKozterJellegCache;
}

TzefDataSet &Tdm_DataCommon::OrszagCache()
{
  if (!FOrszagCache)
    FOrszagCache = Rows(QStringLiteral("Orszag\\orszag_info_full"), {}, {});
  return *FOrszagCache;
}

QString Tdm_DataCommon::GetKozterJelleg(int AKozterJelleg_ID)
{
  // 0 means "none given" and gives empty text without loading the cache.
  if (AKozterJelleg_ID == 0)
    return QString();
  return KozterJellegCache()
      .Lookup(QStringLiteral("KOZTERJELLEG_ID"), Variant(AKozterJelleg_ID), QStringLiteral("MEGNEVEZES"))
      .AsString();
}

QString Tdm_DataCommon::GetOrszag(int AOrszag_ID)
{
  if (AOrszag_ID == 0)
    return QString();
  return OrszagCache().Lookup(QStringLiteral("ORSZAG_ID"), Variant(AOrszag_ID), QStringLiteral("MEGNEVEZES")).AsString();
}

int Tdm_DataCommon::GetOrszagID(const QString &AOrszagKod)
{
  const Variant v = Scalar(QStringLiteral("Orszag\\orszagidbyorszagkod"), QStringLiteral("ORSZAG_ID"),
                           {QStringLiteral("ORSZAG_KOD")}, {Variant(AOrszagKod)});
  // An unknown country code gives -1 here, not the 0 that the version lookups use.
  return v.IsNull() ? -1 : v.AsInteger();
}

QString Tdm_DataCommon::_GetDisplayMask(int ADecimal, int APENZNEM_ID, TDevType ADevType, const QString &ADev)
{
  // Builds a mask such as "0,.00 Ft": "0," asks for grouping, ".00" for two decimals and the part
  // after the blank is the suffix. With 0 decimals the point is left out as well.
  QString mask = QStringLiteral("0,");
  if (ADecimal > 0)
    mask += u'.' + QString(ADecimal, u'0');
  // A suffix given by the caller wins over the currency id and the type, and needs no currency
  // list.
  if (!ADev.isEmpty())
    return mask + u' ' + ADev;
  if (ADevType == TDevType::dtNone)
    return mask;
  // Id 0 stands for the firm's own currency.
  const int id = APENZNEM_ID == 0 ? TFirmConfig::Instance().CurrentFirmCurrencyID : APENZNEM_ID;
  Variant suffix;
  const QString column =
      ADevType == TDevType::dtSign ? QStringLiteral("PENZEGYSEG_ROVID") : QStringLiteral("DEVIZANEM");
  if (uds_PENZNEM->Active())
    suffix = uds_PENZNEM->Lookup(QStringLiteral("PENZNEM_ID"), Variant(id), column);
  // A closed currency list ends here too, as the suffix then stays empty. Only the calls that need
  // a suffix from the list can raise; the two earlier returns avoid it.
  if (suffix.IsNull() || suffix.IsEmpty())
    ZEF_RAISE(EORVENAException, S("Pénznem ID (%1) nem található!").arg(id));
  return mask + u' ' + suffix.AsString();
}

QString Tdm_DataCommon::_GetDisplayMaskDirect(int ADecimal, int APENZNEM_ID, TDevType ADevType, const QString &ADev)
{
  return _GetDisplayMask(ADecimal, APENZNEM_ID, ADevType, ADev);
}

QString Tdm_DataCommon::FormatWithDisplayMask(Currency AValue, const QString &AMask)
{
  // "0," groups thousands; ".00" gives the decimals; the rest after a blank is the suffix.
  const int blank = AMask.indexOf(u' ');
  // The suffix is cut off before the point and comma are looked for, so a currency sign with a
  // full stop in it does not change the number of decimals.
  const QString number = blank < 0 ? AMask : AMask.left(blank);
  const QString suffix = blank < 0 ? QString() : AMask.mid(blank);
  const int dot = number.indexOf(u'.');
  // For "0,.00 Ft" the number part is "0,.00": 5 characters with the point at index 2, so 5 - 2 -
  // 1 = 2 decimals. The suffix keeps its leading blank and is appended as it is.
  const int decimals = dot < 0 ? 0 : int(number.size()) - dot - 1;
  const TFormatSettings &fs = FormatSettings();
  // An empty character means that the thousands are not grouped.
  const QChar thousands = number.contains(u',') ? fs.ThousandSeparator : QChar();
  return AValue.ToString(decimals, fs.DecimalSeparator, thousands) + suffix;
}

// ---- exchange rates -----------------------------------------------------------------------------

Variant Tdm_DataCommon::GetArfolyam(int APENZNEM_ID, TDateTime ADatum, bool)
{
  // Currency 1 is the unit the others are measured in, so it needs no lookup.
  if (APENZNEM_ID == 1)
    return Variant(Currency(1));
  const int devker = TVariantHelper::ToInteger(TFirmConfig::Instance().CurrentFirmArfolyamDevKer, 0);
  Variant rate;
  TArfolyamCache &cache = GetArfolyamCache();
  // The rate is cached by currency, dealer and date together. The dealer is part of the key
  // because another firm may take its rates from a different one.
  if (!cache.Get(APENZNEM_ID, devker, ADatum, rate)) {
    rate = Scalar(QStringLiteral("Arfolyam\\getarfolyam_sel"), QStringLiteral("ARFOLYAM"),
                  {QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM"), QStringLiteral("DEVKER_ID")},
                  {Variant(APENZNEM_ID), Variant(ADatum), Variant(devker)});
    // The result is added whatever it is, before a missing rate is replaced by 1 below, so the
    // cache is given the Null and not the substitute.
    cache.Add(APENZNEM_ID, devker, rate, ADatum);
  }
  // A missing rate counts as 1, so the caller cannot tell it from a real rate of 1.
  if (rate.IsNull() || rate.IsEmpty())
    return Variant(Currency(1));
  return rate;
}

bool Tdm_DataCommon::SelectArfolyam(int APenznemID, TDateTime ADate, Variant &Arfolyam)
{
  // The picker takes its starting point from these shared settings, not from parameters, so they
  // must be set before it opens.
  TArfolyamPickerSettings::GoToArfolyam = true;
  TArfolyamPickerSettings::Datum = ADate;
  TArfolyamPickerSettings::PenznemID = APenznemID;
  Variant picked;
  bool modified = false;
  bool chosen = false;
  try {
    chosen = TCommon_Selector::SelectForm<Variant>(TKnowSelectorForm::ksfArfolyam, false, picked, modified);
  } catch (...) {
    // The settings are cleared on this way out too, before the exception goes on to the caller.
    TArfolyamPickerSettings::Reset();
    throw;
  }
  // A picker that never opened leaves the settings behind: they must not reach the
  // register's next, unrelated opening.
  TArfolyamPickerSettings::Reset();
  if (!chosen || picked.IsNull() || picked.IsEmpty())
    return false;
  // Written only when a rate was chosen; on false the caller's value is left as it was.
  Arfolyam = picked;
  return true;
}

// ---- VAT breakdown and account checks ---------------------------------------------------------------

bool Tdm_DataCommon::GetAfaBontasIDFromFkvsz(int AUZLETIEV_ID, int AAfakulcsID, int AFszJelleg, int AAfatipus,
                                             const QString &AT_FKVSZ, const QString &AK_FKVSZ, Variant &AAfabontasID)
{
  // VAT type 6 has one fixed breakdown, so neither the posting settings nor the accounts are
  // looked at.
  if (AAfatipus == 6) {
    AAfabontasID = Variant(70);
    return true;
  }
  TFeladasConfig &cfg = TFeladasConfigCache::Instance().Get(AUZLETIEV_ID);
  AAfabontasID = Variant::Null();
  // The invoice type used by the settings is not numbered like the VAT type: 2 becomes 3, 3
  // becomes 2 and the others become 1.
  const int szamlatipus = AAfatipus == 2 ? 3 : AAfatipus == 3 ? 2 : 1;
  int afaKey = AAfakulcsID;
  // For these VAT types on side 2 the settings are looked up under the negated rate id, so rate 5
  // is searched as -5. This keeps them apart from the ordinary entries of the same rate.
  if (AFszJelleg == 2 && (AAfatipus == 2 || AAfatipus == 3 || AAfatipus == 4))
    afaKey = -afaKey;
  TAFABontasRec rec;
  if (!cfg.Afabontas->GetAfabontas(AFszJelleg, szamlatipus, AAfatipus, afaKey, rec))
    return false;
  QStringList accounts;
  for (const QString &a : {AT_FKVSZ, AK_FKVSZ})
    if (!a.isEmpty())
      accounts << a;
  // One product account among the two decides for the product code. With no account given, or
  // without the hook, the service code is used.
  const bool termek = !accounts.isEmpty() && IsTermekAccount && IsTermekAccount(AUZLETIEV_ID, accounts);
  const QString code = termek ? rec.Termek : rec.Szolgaltatas;
  if (code.isEmpty())
    return false;
  // The configured code is turned into the id of the breakdown valid today, not on the document's
  // date. True means that a code was configured; the id can still be Null when no breakdown
  // matches it.
  AAfabontasID = Scalar(QStringLiteral("AFAKulcs\\GetAfabontasID"), QStringLiteral("AFABONTAS_ID"),
                        {QStringLiteral("AZONOSITO"), QStringLiteral("DATUM")}, {Variant(code), Variant(Date())});
  return true;
}

bool Tdm_DataCommon::CheckFokonyviszam(int AUzletEvID, const QString &AFkvsz, QString &AErrors)
{
  // The hook answers 0 for an account that can be posted to, 1 for one that does not exist and
  // anything else for one that is closed to posting. Without a hook every account passes. AErrors
  // is written only on failure.
  const int r = CheckKonyvelheto ? CheckKonyvelheto(AUzletEvID, AFkvsz) : 0;
  if (r == 0)
    return true;
  if (r == 1)
    AErrors = S("Ez a főkönyvi szám \"%1\" nem létezik!").arg(AFkvsz);
  else
    AErrors = S("Erre a főkönyvi számra \"%1\" nem lehet könyvelni!").arg(AFkvsz);
  return false;
}

// ---- partner and stock checks --------------------------------------------------------------------

bool Tdm_DataCommon::CheckPartnerHitelKeret(int APARTNER_ID)
{
  TzefDataSetPtr ds = Rows(QStringLiteral("Partner\\partnerhitelkeret_sel"), {QStringLiteral("PARTNER_ID")},
                           {Variant(APARTNER_ID)});
  // A partner without a row has no limit to exceed.
  if (ds->IsEmpty())
    return true;
  ds->First();
  auto money = [&ds](const char *AName) {
    const Variant v = ds->FieldByName(QString::fromLatin1(AName)).Value();
    return (v.IsNull() || v.IsEmpty()) ? Currency(0) : v.AsCurrency();
  };
  const Currency limit = money("HITELKERET"), balance = money("EGYENLEG");
  // A limit of 0 means that no limit is set. Reaching the limit already counts: limit 100000 with
  // balance 100000 asks the question, balance 99999 does not.
  if (limit > Currency(0) && limit <= balance) {
    const QString mask = _GetDisplayMask(2, 1, TDevType::dtSign, QString());
    // Reaching the limit does not forbid the document; the user decides, and without a question
    // hook the answer is no. The three texts go in with one arg call, so a percent sign in the
    // partner's name is not taken for a marker.
    return Ask(S("A partner %1 tartozása %2 elérte a hitelkeretet %3!")
                   .arg(ds->FieldByName(QStringLiteral("NEV")).AsString(), FormatWithDisplayMask(balance, mask),
                        FormatWithDisplayMask(limit, mask)) +
               kCRLF + S("Folytatja a bizonylat rögzítését?"));
  }
  return true;
}

void Tdm_DataCommon::CheckKeszlet(bool AMaximum, int ATERMEK_ID, int ARAKTAR_ID, const Variant &AMENNYISEG,
                                  TzefTransaction *ATransaction)
{
  // Reads the stock in the caller's transaction, so movements just written but not yet committed
  // are counted. The method warns but does not refuse: it has no result.
  TzefDataSetPtr ds = Rows(QStringLiteral("Szallitolevel\\checkkeszlet_sel"),
                           {QStringLiteral("TERMEK_ID"), QStringLiteral("RAKTAR_ID")},
                           {Variant(ATERMEK_ID), Variant(ARAKTAR_ID)}, ATransaction);
  if (ds->IsEmpty())
    return;
  ds->First();
  // Services have no stock, so they are neither checked nor shown.
  if (TVariantHelper::ToInteger(ds->FieldByName(QStringLiteral("SZOLGALTATAS")).Value(), 0) == 1)
    return;
  auto num = [&ds](const char *AName) {
    const Variant v = ds->FieldByName(QString::fromLatin1(AName)).Value();
    return (v.IsNull() || v.IsEmpty()) ? Currency(0) : v.AsCurrency();
  };
  const Currency minimum = num("MINIMUM"), szabad = num("SZABAD"), maximum = num("MAXIMUM");
  const Currency mennyiseg = (AMENNYISEG.IsNull() || AMENNYISEG.IsEmpty()) ? Currency(0) : AMENNYISEG.AsCurrency();
  const QString termek = ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
  const QString raktar = ds->FieldByName(QStringLiteral("RAKTAR_MEGNEV")).AsString();
  const TFinancialDocConfig &fd = *TFirmConfig::Instance().FinancialDocConfig;
  const TFormatSettings &fs = FormatSettings();
  auto text = [&fs](Currency v) { return CurrToStr(v, fs); };
  QString t;
  if (AMaximum) {
    // The quantity is added to the free stock: with a maximum of 100, 95 free and 10 coming in,
    // 105 is over and the warning is given. A maximum of 0 means that none is set.
    if (maximum > Currency(0) && maximum < szabad + mennyiseg && fd.CheckMaxKeszlet)
      t = S("Figyelem a termék \"%1\" szabad készlete (%2) maximum készlet (%3) fölé nőtt a(z) \"%4\" raktárban!")
              .arg(termek, text(szabad), text(maximum), raktar);
  } else if (fd.CheckMinKeszlet || fd.CheckNullKeszlet) {
    // Here the free stock is compared as it stands, without the quantity: minimum 10 and 8 free
    // gives a warning. A minimum of 0 is not checked.
    if (minimum > Currency(0) && minimum > szabad && fd.CheckMinKeszlet)
      t = S("Figyelem a termék \"%1\" szabad készlete (%2) minimum készlet (%3) alá csökkent a(z) \"%4\" raktárban!")
              .arg(termek, text(szabad), text(minimum), raktar);
    if (szabad <= Currency(0) && fd.CheckNullKeszlet) {
      // Both warnings can apply at once, for example with a minimum of 10 and 0 free. The second
      // then continues the first as a new sentence, instead of naming the product again.
      if (!t.isEmpty())
        t += QStringLiteral(" A");
      else
        t = S("Figyelem a termék \"") + termek + u'"';
      t += S(" szabad készlete kevesebb, mint 1! (%1) a(z) \"%2\" raktárban!").arg(text(szabad), raktar);
    }
  }
  if (!t.isEmpty() && Ui.ShowAlert)
    Ui.ShowAlert(S("Készlet ellenőrzése"), t, 8000);
  // Shows the free stock in the active window if it has an editor of this name, whether or not a
  // warning was given. The widgets are found by object name, so renaming them in a form silently
  // ends the display.
  if (QWidget *w = QApplication::activeWindow()) {
    QWidget *ed = w->findChild<QWidget *>(QStringLiteral("ed_SzabadKeszlet_VIFC"));
    if (ed && ed->isEnabled()) {
      // Set through the property system, so any widget with a text property will do and its class
      // need not be known here.
      ed->setProperty("text", text(szabad));
      ed->setVisible(true);
      if (QWidget *lb = w->findChild<QWidget *>(QStringLiteral("lb_SzabadKeszlet_VIFC")))
        lb->setVisible(true);
    }
  }
}

// ---- tax numbers -------------------------------------------------------------------------------

void Tdm_DataCommon::CheckEUAdoszam(const QString &AAdoszam)
{
  const QString number = AAdoszam.trimmed();
  if (number.isEmpty())
    return;
  QString text;
  try {
    // Raised inside the try on purpose: a missing service is then reported to the user by the
    // handler below, like any other failure.
    if (!EUVatCheck)
      ZEF_RAISE(EZEFException, S("Az EU adószám-ellenőrző szolgáltatás nem érhető el."));
    // The first two characters are passed as the country and the rest as the number: "DE123" is
    // split into "DE" and "123".
    const TEUVatCheckAnswer a = EUVatCheck(number.left(2), number.mid(2));
    text = S("Státusz: ") + (a.Valid ? S("Rendben") : S("Nem élő EU. adószám")) + kCRLF + S("Név: ") + a.Name +
           kCRLF + S("Cím: ") + a.Address;
  } catch (const zef::Exception &e) {
    // This message text is the one the service uses for a malformed number. Everything else is
    // reported as the service being out of reach, with the original message added.
    if (e.Message() == QStringLiteral("INVALID_INPUT"))
      text = S("Az ellenőrzést nem lehet végrehajtani, mert hibás formátumú az adószám!");
    else
      text = S("Nem lehet elérni az internetes oldalt, ahol a lekérdezést végre lehet hajtani!") + kCRLF + e.Message();
  }
  Message(text);
}

QString Tdm_DataCommon::GetRandomAdoszam()
{
  QRandomGenerator *rnd = QRandomGenerator::global();
  for (int i = 0; i < 50; ++i) {
    // Six digits: a candidate never carries a sign.
    const QString six = QString::number(rnd->bounded(0, 999997)).rightJustified(6, u'1');
    // A short number is padded with ones on the left: 42 becomes "111142" and the candidate
    // "00111142-3-33".
    const QString candidate = QStringLiteral("00") + six + QStringLiteral("-3-33");
    const Variant n = Scalar(QStringLiteral("Ceg\\adoszam_exists"), QStringLiteral("ADB"),
                             {QStringLiteral("ADOSZAM")}, {Variant(candidate)});
    if (TVariantHelper::ToInteger(n, 0) == 0)
      return candidate;
  }
  // Reached when all 50 candidates were already taken; the caller gets empty text, not a number in
  // use.
  return QString();
}

// ---- due dates and addresses -------------------------------------------------------------------------

TDateTime Tdm_DataCommon::GetFizhat(TDateTime AStartDate, int ADelta)
{
  // Adds calendar days. If the firm wants due dates on working days, the date then moves forward a
  // day at a time: a Saturday becomes Monday, or later if Monday is a holiday. It does not move
  // back.
  TDateTime d(double(AStartDate) + ADelta);
  if (TFirmConfig::Instance().FizhatWorkDay)
    while (orvena::IsHungarianNonWorkingDay(d.ToQDate()))
      d = TDateTime(double(d) + 1);
  return d;
}

QString Tdm_DataCommon::HouseSuffix(const QString &AHazszam, const QString &AEpulet, const QString &ALepcsohaz,
                                    const QString &AEmelet, const QString &AAjto)
{
  // The result brings its own leading blank, or is empty when no part is given, so callers can
  // append it directly. For "12", "B", "2", "3", "4" it is " 12. B 2lh. 3/4".
  QString h;
  // The full stop follows the house number: one typed with it ("1.") gets no second one.
  QString hazszam = AHazszam.trimmed();
  // Trimming inside the loop also handles stops with blanks between them: "1. ." ends as "1".
  while (hazszam.endsWith(u'.'))
    hazszam = hazszam.chopped(1).trimmed();
  if (!hazszam.isEmpty())
    h = u' ' + hazszam + u'.';
  if (!AEpulet.isEmpty())
    h += u' ' + AEpulet;
  if (!ALepcsohaz.isEmpty())
    h += u' ' + ALepcsohaz + QStringLiteral("lh.");
  if (!AEmelet.isEmpty())
    h += u' ' + AEmelet;
  // The slash joins the door to its floor; without a floor the door follows after a blank.
  if (!AAjto.isEmpty())
    h += (AEmelet.isEmpty() ? QStringLiteral(" ") : QStringLiteral("/")) + AAjto;
  return h;
}

QString Tdm_DataCommon::FullCim(const QString &AIrsz, const QString &AHelyseg, const QString &AUtca,
                                const QString &AKozterulet, const QString &AHazszam, const QString &AEpulet,
                                const QString &ALepcsohaz, const QString &AEmelet, const QString &AAjto,
                                const QString &AOrszag, int, int AFormatum_ID)
{
  QString c;
  // The country carries its own separator: a blank after it for format 3, where it leads the line,
  // and a line break before it for the others, where it closes the address. Without a country no
  // separator is left over.
  if (!AOrszag.isEmpty())
    c = AFormatum_ID == 3 ? AOrszag + u' ' : kCRLF + AOrszag;
  QString s = AUtca;
  if (!AKozterulet.isEmpty())
    s += u' ' + AKozterulet;
  const QString h = HouseSuffix(AHazszam, AEpulet, ALepcsohaz, AEmelet, AAjto);
  // The format decides the order: 1 puts the postcode and town on the first line, 2 puts the town
  // first and the postcode after the street, 3 writes a single line beginning with the country.
  // The language id is accepted but has no influence.
  switch (AFormatum_ID) {
  case 1:
    return AIrsz + u' ' + AHelyseg + u' ' + kCRLF + s + u' ' + h + c;
  case 2:
    return AHelyseg + kCRLF + s + u' ' + h + kCRLF + AIrsz + c;
  case 3:
    return c + AIrsz + u' ' + AHelyseg + u' ' + s + h;
  default:
    // The country's own line closes the address (at the front it would run into the postcode).
    return AIrsz + u' ' + AHelyseg + u' ' + s + h + c;
  }
}

QString Tdm_DataCommon::FullCim(const QString &AIrsz, const QString &AHelyseg, const QString &AUtca,
                                int AKozterulet_ID, const QString &AHazszam, const QString &AEpulet,
                                const QString &ALepcsohaz, const QString &AEmelet, const QString &AAjto,
                                int AOrszag_ID, int ANyelv_ID, int AFormatum_ID)
{
  // Resolves the two ids through the cached lists and leaves the layout to the other overload. Id
  // 0 becomes empty text, which that overload leaves out.
  return FullCim(AIrsz, AHelyseg, AUtca, GetKozterJelleg(AKozterulet_ID), AHazszam, AEpulet, ALepcsohaz, AEmelet,
                 AAjto, GetOrszag(AOrszag_ID), ANyelv_ID, AFormatum_ID);
}

QString Tdm_DataCommon::FullUtca(const QString &AUtca, int AKozteruletID, const QString &AKozterulet,
                                 const QString &AHazszam, const QString &AEpulet, const QString &ALepcsohaz,
                                 const QString &AEmelet, const QString &AAjto)
{
  QString s;
  // The id wins over the text when both are given. The name is read from the database here, not
  // from the cache that GetKozterJelleg uses, so a newly added kind is found.
  if (AKozteruletID != 0)
    s = AUtca + u' ' +
        Scalar(QStringLiteral("Common\\getkozterjelleg_sel"), QStringLiteral("MEGNEVEZES"),
               {QStringLiteral("KOZTERJELLEG_ID")}, {Variant(AKozteruletID)})
            .AsString();
  else if (!AKozterulet.isEmpty())
    s = AUtca + u' ' + AKozterulet;
  else
    s = AUtca;
  return s + HouseSuffix(AHazszam, AEpulet, ALepcsohaz, AEmelet, AAjto);
}

// ---- interest -------------------------------------------------------------------------------------

double Tdm_DataCommon::JBAlapKamat(double AOsszeg, TJBAType AType, TDateTime BDatum, TDateTime EDatum,
                                   double ACustomKamat)
{
  const long double amount = AOsszeg;
  // Counts whole days from one date to the other, leaving out the last; the callers add 1 where
  // the final day is to be included.
  auto days = [](TDateTime AFrom, TDateTime ATo) { return std::trunc(double(ATo) - double(AFrom)); };
  auto part = [amount](long double ARate, long double ADays) {
    // Simple interest on a year of 365 days, leap years included: 100000 at 10 percent for 73 days
    // gives 2000. A zero or negative rate earns nothing rather than reducing the sum.
    return ARate > 0 ? amount * ARate / 100.0L / 365.0L * ADays : 0.0L;
  };
  // Both end days count: from 1 to 31 January is 30 + 1 = 31 days. This kind needs no rates from
  // the database.
  if (AType == TJBAType::jbCustom)
    return double(part(ACustomKamat, days(BDatum, EDatum) + 1));

  long double interest = 0;
  if (AType == TJBAType::jbaBase || AType == TJBAType::jba2x) {
    TzefDataSetPtr rows = Rows(QStringLiteral("JBAlapKamat\\jbankialapkamat_calc"),
                               {QStringLiteral("DATUM1"), QStringLiteral("DATUM2")},
                               {Variant(BDatum), Variant(EDatum)}, Ftr_COMMON.get());
    const long double factor = AType == TJBAType::jba2x ? 2 : 1;
    bool first = true;
    long double rate = 0;
    TDateTime start = BDatum;
    for (rows->First(); !rows->Eof(); rows->Next()) {
      const long double r = rows->FieldByName(QStringLiteral("KAMAT")).AsCurrency().ToLongDouble() * factor;
      // The first row only supplies the rate in force at the start; its own date is not used. The
      // rows must therefore come in date order, beginning with that opening rate.
      if (first) {
        rate = r;
        first = false;
        continue;
      }
      const TDateTime d = rows->FieldByName(QStringLiteral("DATUM")).AsDateTime();
      // Closes the stretch at the old rate. The day of the change already belongs to the new one.
      interest += part(rate, days(start, d));
      rate = r;
      start = d;
    }
    // The last stretch includes the end day. With a start on 1 March, a change on 11 March and an
    // end on 20 March, 10 days run at the old rate and 9 + 1 = 10 at the new. Without any rows the
    // rate is still 0, and so is the interest.
    interest += part(rate, days(start, EDatum) + 1);
    return double(interest);
  }

  // jba_7: the rate of the half-year before, plus 7 percentage points, changing on 1 January and 1 July.
  int by, bm, bd, ey, em, ed;
  DecodeDate(BDatum, by, bm, bd);
  DecodeDate(EDatum, ey, em, ed);
  // The span of rates lies half a year back. From 15 March to 15 August 2020 it starts on 1 July
  // 2019 and ends on 30 June 2020, so it covers the two half-years before those that carry
  // interest.
  const TDateTime d1 = bm <= 6 ? EncodeDate(by - 1, 7, 1) : EncodeDate(by, 1, 1);
  const TDateTime d2 = em <= 6 ? EncodeDate(ey - 1, 12, 31) : EncodeDate(ey, 6, 30);
  TzefDataSetPtr rows = Rows(QStringLiteral("JBAlapKamat\\jbankialapkamat7_calc"),
                             {QStringLiteral("DATUM1"), QStringLiteral("DATUM2")}, {Variant(d1), Variant(d2)},
                             Ftr_COMMON.get());
  bool first = true;
  long double rate = 0;
  TDateTime start = BDatum;
  for (rows->First(); !rows->Eof(); rows->Next()) {
    const Variant kv = rows->FieldByName(QStringLiteral("KAMAT")).Value();
    // A half-year without a base rate still bears the 7 points.
    const long double r = ((kv.IsNull() || kv.IsEmpty()) ? 0.0L : kv.AsCurrency().ToLongDouble()) + 7;
    if (first) {
      rate = r;
      first = false;
      continue;
    }
    int sy, sm, sd;
    DecodeDate(start, sy, sm, sd);
    // The end of the stretch comes from the calendar, not from the row: a start in March leads to
    // 1 July, a start on 1 July to 1 January of the next year. The statement must therefore give
    // one row per half-year, in order.
    const TDateTime end = sm <= 6 ? EncodeDate(sy, 7, 1) : EncodeDate(sy + 1, 1, 1);
    interest += part(rate, days(start, end));
    rate = r;
    start = end;
  }
  // For 15 March to 15 August 2020 the loop has counted 108 days up to 1 July, and this adds 45 +
  // 1 = 46, together the 154 days of the period with both ends.
  interest += part(rate, days(start, EDatum) + 1);
  return double(interest);
}

// ---- year opening ---------------------------------------------------------------------------------

bool Tdm_DataCommon::Evvaltas(int AEv)
{
  TFirmConfig &firm = TFirmConfig::Instance();
  // Only a year after the current one can be opened: with 2023 current, 2023 is refused and 2024
  // goes on to the question.
  if (AEv <= firm.CurrentFirmYear) {
    Message(S("Nem lehet megnyitni a %1. évet, mert már nyitva van!").arg(AEv));
    return false;
  }
  if (!Ask(S("Az új év nyitásával egyidőben automatikusan lezáródnak az előző év bizonylattömbjei!") + kCRLF + kCRLF +
           S("Végrehajtja a %1. év nyitását?").arg(AEv)))
    return false;
  TzefDatabaseController *c = FConnection.Controller;
  const bool started = c->StartTransaction(Ftr_COMMON.get());
  (void)started;
  try {
    // The procedures run in this order in one transaction, and deNone leaves it open after each,
    // so the year is either opened completely or not at all. The year is passed as a 16-bit
    // number.
    for (const char *proc : {"SP_EVVALTAS", "SP_BIZONYLATTOMB_POTLAS"})
      c->ExecSQL(QStringLiteral("execute procedure %1(:IN_CEG_ID, :IN_EV)").arg(QLatin1String(proc)),
                 {QStringLiteral("IN_CEG_ID"), QStringLiteral("IN_EV")},
                 {Variant(CurrentFirmID()), Variant(int16_t(AEv))}, Ftr_COMMON.get(), TzefTransactionEnd::deNone);
    c->CommitTransaction(Ftr_COMMON.get(), false);
  } catch (...) {
    // The failure itself may already have ended the transaction, hence the test before rolling
    // back. The exception goes on to the caller, and the year in the settings stays unchanged.
    if (c->IsTransactionActive(Ftr_COMMON.get()))
      c->RollbackTransaction(Ftr_COMMON.get(), true);
    throw;
  }
  Message(S("Az évváltás sikeresen megtörtént a %1. évre!").arg(AEv));
  // Changed only after the commit, so the program does not work in a year the database has not
  // opened.
  firm.CurrentFirmYear = AEv;
  return true;
}

// ---- posting log -------------------------------------------------------------------------------------

const TLogStatusTexts &Tdm_DataCommon::BuiltInLogStatusTexts()
{
  // LogRecord uses the numeric value of the status as the index, so the order must follow
  // TLogStatus.
  static const TLogStatusTexts texts = {S("folymatban"), S("hiba"), S("figyelmeztetés"), S("sikeres")};
  return texts;
}

void Tdm_DataCommon::LogRecord(int RecID, const QString &UniqueID, const QString &Info, TLogStatus Status,
                               TPLogStatusTexts PStatusTexts)
{
  TzefMemTable &t = *uds_FeladasLog;
  // Cut to the width of the field before the search, so a long id is compared in the form in which
  // it was stored. Ids that agree in their first 50 characters share one row.
  const QString key = UniqueID.left(50);
  // Each unique id has one row: a later call for it renews the status and adds to the info, while
  // the row number and RecID stay those of the first call.
  if (t.Locate(QStringLiteral("UNIQUE_ID"), Variant(key))) {
    t.Edit();
  } else {
    const int rowNo = t.RecordCount() + 1;
    t.Append();
    t.FieldByName(QStringLiteral("ROW_ID")).SetValue(Variant(rowNo));
    t.FieldByName(QStringLiteral("ID")).SetValue(Variant(RecID));
    t.FieldByName(QStringLiteral("UNIQUE_ID")).SetValue(Variant(key));
  }
  const TLogStatusTexts &texts = PStatusTexts ? *PStatusTexts : BuiltInLogStatusTexts();
  t.FieldByName(QStringLiteral("STATUS")).SetValue(Variant(int(Status)));
  t.FieldByName(QStringLiteral("STATUS_TEXT")).SetValue(Variant(texts[size_t(Status)].left(25)));
  TzefField &info = t.FieldByName(QStringLiteral("INFO"));
  const QString old = info.AsString();
  // Notes collect in the order they arrive: "a" and then "b" give "a; b". The whole is cut at 200
  // characters, so once the field is full further notes are lost while the earliest remain.
  info.SetValue(Variant((info.IsNull() || old.isEmpty() ? Info : old + QStringLiteral("; ") + Info).left(200)));
  t.Post();
}

// ---- crash reporter ------------------------------------------------------------------------------------

void Tdm_DataCommon::SetupEurekaLog()
{
  // Before an application object exists its directory cannot be asked for, so the current
  // directory is used instead.
  const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  const TCrashReportTrackerSettings tracker =
      TCrashReportTrackerSettings::Load(QDir(dir).filePath(QStringLiteral("orvena.ini")));
  // The tracker's address and account come from the ini file, while the screenshot and proxy
  // choices come from the global settings, so those should be loaded before this is called.
  const TMantisConfig &mantis = *TGlobalConfig::Instance().MantisConfig;
  TCrashReportSettings &r = TCrashReportSettings::Instance();
  r.ShowDetailsButton = false;
  r.SendReportChecked = true;
  r.SendByEmail = false;
  r.WebSendMethod = QString::fromLatin1(TCrashReportSettings::kMantisSender);
  r.WebServer = tracker.Server;
  r.WebPort = tracker.Port;
  // One account serves both the web access and the tracker.
  r.WebUser = r.TrackerUser = tracker.User;
  r.WebPassword = r.TrackerPassword = tracker.Password;
  r.TrackerAssignee = tracker.Assignee;
  r.TrackerProject = QString::fromLatin1(TCrashReportSettings::kProject);
  r.TrackerCategory = u'[' + r.TrackerProject + QStringLiteral("] ") + S(TCrashReportSettings::kReporterName);
  r.AttachScreenshot = true;
  r.AttachScreenshotChecked = mantis.SendScreenShot;
  r.ProxyActive = mantis.ProxyActive;
  if (mantis.ProxyActive) {
    r.ProxyServer = mantis.ProxyUrl;
    r.ProxyUser = mantis.ProxyUser;
    r.ProxyPassword = mantis.ProxyPassword();
    r.ProxyPort = mantis.ProxyPort;
  } else {
    // The settings object is shared and lives on, so old proxy data is wiped when the proxy is
    // switched off.
    r.ProxyServer.clear();
    r.ProxyUser.clear();
    r.ProxyPassword.clear();
    r.ProxyPort = 0;
  }
  // Set last, when all the other values are in place.
  r.Configured = true;
}

// ---- editor aids -------------------------------------------------------------------------------------

namespace {

// An eye (open: the text can be shown) or a struck-through eye (the text can be hidden),
// from the icon theme when it has one, else drawn in the editor's text colour.
QIcon PasswordEyeIcon(bool AStruck, const QColor &AColor)
{
  const QString themeName = AStruck ? QStringLiteral("view-conceal-symbolic") : QStringLiteral("view-reveal-symbolic");
  if (QIcon::hasThemeIcon(themeName))
    return QIcon::fromTheme(themeName);
  QIcon icon;
  // Three pixmaps are drawn, so the icon can offer one close to the size asked for and need not
  // scale a single image.
  for (const int size : {16, 24, 32}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a grid of 16 units; at size 24 the scale is 1.5, and line
    // widths grow with it.
    const qreal s = size / 16.0;
    p.scale(s, s);
    p.setPen(QPen(AColor, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Two curves between the same corners, one bulging up and one down, close into the outline of
    // the eye.
    QPainterPath lid;
    lid.moveTo(1.5, 8);
    lid.quadTo(8, 1.5, 14.5, 8);
    lid.quadTo(8, 14.5, 1.5, 8);
    p.drawPath(lid);
    p.setBrush(AColor);
    p.drawEllipse(QPointF(8, 8), 2.3, 2.3);
    if (AStruck) {
      p.setPen(QPen(AColor, 1.6, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
    }
    // The painter has to let go of the pixmap before it is copied into the icon.
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

} // namespace

QAction *Tdm_DataCommon::AddPasswordViewButton(QLineEdit *Edit)
{
  if (!Edit)
    return nullptr;
  const QColor ink = Edit->palette().color(QPalette::Text);
  // The line edit creates and owns the action, so the returned pointer is valid only as long as
  // the editor.
  auto *action = Edit->addAction(PasswordEyeIcon(false, ink), QLineEdit::TrailingPosition);
  action->setObjectName(QStringLiteral("act_PasswordView"));
  action->setProperty("imageIndex", 84);
  action->setToolTip(QStringLiteral("Jelszó megjelenítése"));
  Edit->setEchoMode(QLineEdit::Password);
  // The editor is also the context of the connection, so the function cannot run after the editor
  // is gone.
  QObject::connect(action, &QAction::triggered, Edit, [Edit, action] {
    // The state is read from the echo mode itself, with no flag beside it, so a change made
    // elsewhere cannot put the button out of step.
    const bool show = Edit->echoMode() == QLineEdit::Password;
    Edit->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    action->setProperty("imageIndex", show ? 38 : 84);
    // The icon shows what the next click does: struck through while the password is visible. The
    // colour is read again on each click, so it follows a change of palette.
    action->setIcon(PasswordEyeIcon(show, Edit->palette().color(QPalette::Text)));
    action->setToolTip(show ? QStringLiteral("Jelszó elrejtése") : QStringLiteral("Jelszó megjelenítése"));
  });
  return action;
}
