/*
 * Drives a firm's business year through the program's own modules (invoices, cash desk, stock,
 * bank statements, fixed assets, ledger posting) and keeps a model of the totals beside them.
 * SetUp prepares the database and the global services once; RunMonth then writes, banks and posts
 * one month. The plans come from seeded generators, so a seed gives the same plan again. The
 * writing methods add their documents to the model, PostMonth moves the month's share into the
 * posted balances, and paired methods give the expected and the recorded side of a comparison,
 * both without zero entries where they are maps of balances.
 */
#include "scenario/scenarioyear.h"

#include "stock/deliveryprinting.h"
#include "shell/datacommonfixture.h"
#include "shell/shellsql.h"

#include "common/appconfig.h"
#include "common/feladasafabont.h"
#include "common/feladasconfig.h"
#include "common/firmconfig.h"
#include "invoicing/invoices/dm_szamla.h"
#include "invoicing/pettycash/dm_penztarbizonylat.h"
#include "assets/dm_befeszkeszkoz.h"
#include "assets/ecstestsupport.h"
#include "bank/bankfeladas.h"
#include "bank/bankfeladasenv.h"
#include "bank/banksql.h"
#include "bank/custombankreader.h"
#include "bank/rendezetlendictionary.h"
#include "bank/utalaseditor.h"
#include "bank/utalaseditordb.h"
#include "common/globalconfig.h"
#include "common/printerconfig.h"
#include "ledger/arfolyamdifferencia.h"
#include "ledger/bl_konyveles.h"
#include "stock/dm_keszlet.h"
#include "stock/dm_leltarak.h"
#include "stock/keszletertekeles.h"
#include "posting/befeszkfeladas.h"
#include "posting/hazipenztarfeladas.h"
#include "posting/szamlafeladas.h"
#include "registers/money/afa.h"
#include "statutory/xmlauditexport.h"
#include "registers/money/dm_penznemcache.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"

#include <QElapsedTimer>
#include <QFile>
#include <QXmlStreamReader>
#include <cmath>
#include <set>
#include <stdexcept>

namespace orvena::scenario {

namespace {

using zef::Currency;
using zef::Variant;

// The firm's posting settings live in the test's memory, not in the database.
class TMemoryConfigStore : public IFeladasConfigStore
{
public:
  // Null reports that no settings are stored. What the year needs is set on the cached
  // configuration by Beallitasok, which therefore has to run again after anything that reads the
  // settings anew.
  Variant ReadParameters(int) override { return Variant::Null(); }
  Variant ReadArfolyamDiffNaplo(int) override { return ArfolyamDiffNaplo; }
  // SetUp fills this in before the store is handed to the settings cache; until then it is null.
  Variant ArfolyamDiffNaplo = Variant::Null();
  // Saved settings are dropped, so a posting run that writes them leaves no trace in the database.
  void WriteParameters(int, const QString &) override {}
};

// A small, portable generator (splitmix64): the same seed gives the same year everywhere.
class TRandom
{
public:
  // The seed is the whole state. Callers keep their streams apart by the starting value: Plan uses
  // Seed * 1000003 + month, and the others add 300, 500, 700, 900 or 950 to that. The gaps are
  // wider than twelve months, so no two start from the same state.
  explicit TRandom(uint64_t ASeed) : FState(ASeed) {}
  // The state advances by a fixed step and the result is a mix of it. Unsigned arithmetic wraps by
  // definition, so the sequence is the same on any platform.
  uint64_t Next()
  {
    uint64_t z = (FState += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Gives 0 to AN - 1. AN has to be positive: zero would divide by zero, and a negative number
  // turns into a huge unsigned one. Each call uses up one step of the stream, so an added or
  // removed call changes all later draws of that plan.
  int Below(int AN) { return int(Next() % uint64_t(AN)); }

private:
  uint64_t FState;
};

} // namespace

// Whole percents; the exempt, EU and export keys fall to 0. The model computes VAT as price *
// quantity * rate / 100 in integers, which is exact because the invoiced prices are multiples of
// 100: 300 * 3 * 5 / 100 = 45.
int Rate(TKulcs AK)
{
  switch (AK) {
  case TKulcs::k27: return 27;
  case TKulcs::k18: return 18;
  case TKulcs::k5: return 5;
  default: return 0;
  }
}

namespace {

// Reads the script from the source tree and runs it as UTF-8 text. A file that cannot be opened
// throws with its name, so a missing script does not pass as an empty one.
void RunDemoScript(zef::TzefDatabaseController &AC, const char *AName)
{
  QFile f(orvena::test::sourceDir() + QStringLiteral("/db/demo/") + QString::fromLatin1(AName));
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error(std::string("cannot read the demo script ") + AName);
  AC.ExecScriptSQL(QString::fromUtf8(f.readAll()), nullptr, true);
}

} // namespace

// The store points at Executor and Params, and DataCommon is built over Params and Store. Members
// are destroyed in reverse order, so DataCommon goes before what it uses; keep that order when
// adding members.
struct TScenarioYear::TPrivate
{
  explicit TPrivate(zef::TzefDatabaseController *AC) : Executor(AC) {}
  zef::TzefControllerSQLStoreExecutor Executor;
  zef::TzefSQLCommonParams Params;
  zef::TzefSQLGroupedStore Store;
  TMemoryConfigStore ConfigStore;
  // The print handlers found at SetUp. An empty one tells the destructor that there is nothing to
  // put back.
  std::function<void(const TSzamlaPrintJob &)> OldReportManager;
  // From the plan's VAT key to the AFAKULCS_ID of the database. The totals of the model are kept
  // by that id, as the queries return it.
  std::map<TKulcs, int> Kulcs;
  // Vevok holds the companies first and the two private persons last. Plan relies on this when it
  // leaves out the last two for a reverse-charge sale.
  std::vector<int> Vevok, EUVevok, ExportVevok, Szallitok, EUSzallitok;
  std::map<int, int> Pcim; // partner -> its address
  int TelephelyID = 0, NaploVevo = 0, NaploSzallito = 0, NaploPenztar = 0, NaploBank = 0;
  int Penztar = 0, EsemenyBe = 0, EsemenyKi = 0, NaploDevizaBank = 0, NaploVegyes = 0, BefeszkCsoport = 0;
  std::function<void(const TSzamlaPrintJob &)> OldHpReportManager;
  std::function<void(const TKeszletPrintJob &)> OldKeszletReportManager;
  std::unique_ptr<Tdm_DataCommon> DataCommon;
  Tdm_DataCommon *OldDataCommon = nullptr;
  int Raktar1 = 0, Raktar2 = 0;
  // Plans refer to a product by its index in this list, not by its TERMEK_ID.
  std::vector<int> Termekek;
  // The invoice and cash modules ask for their day through callbacks that read this member, so it
  // has to be set before a document is begun.
  QDate Today;
};

// Takes a reference to the controller, which must outlive this object. Nothing touches the
// database before SetUp.
TScenarioYear::TScenarioYear(zef::TzefDatabaseController &AController, TScenarioSize ASize)
    : F(std::make_unique<TPrivate>(&AController)), FController(AController), FSize(ASize)
{
}

// Undoes the global changes of SetUp while F still exists: the handlers, the shared data module,
// the caches and the statement store. Several of these globals point into F, whose members go as
// soon as this body has ended.
TScenarioYear::~TScenarioYear()
{
  if (F->OldReportManager)
    Tdm_SZAMLA::ReportManager() = F->OldReportManager;
  if (F->OldHpReportManager)
    Tdm_PENZTARBIZONYLAT::ReportManager() = F->OldHpReportManager;
  if (F->OldKeszletReportManager)
    Tdm_KESZLET::ReportManager() = F->OldKeszletReportManager;
  // The shared pointer aims at F->DataCommon, so it is turned back before that object is
  // destroyed.
  if (F->DataCommon)
    dm_DataCommon = F->OldDataCommon;
  Tdm_PENZNEMCACHE::FreeCache();
  // The cached settings are dropped before their store is detached, since the store is a member of
  // F.
  TFeladasConfigCache::Instance().Clear();
  TFeladasConfigCache::Instance().SetStore(nullptr);
  SetShellSQLStore(nullptr);
}

// Gives the first column of the first row. Null comes back both for an empty result and for a null
// column, so a caller that must tell them apart cannot use it.
Variant ValueOf(zef::TzefDatabaseController &AC, const QString &ASQL)
{
  zef::TzefDataSetPtr ds = AC.ExecSQLResult(ASQL);
  if (ds->IsEmpty())
    return Variant::Null();
  ds->First();
  return ds->Fields(0).Value();
}

// For values the scenario cannot do without. A missing row throws with the SQL in the message,
// instead of going on with an id of 0 that would fail much later.
int IntOf(zef::TzefDatabaseController &AC, const QString &ASQL)
{
  const Variant v = ValueOf(AC, ASQL);
  if (v.IsNull())
    throw std::runtime_error("the scenario's database lacks: " + ASQL.toStdString());
  return v.AsInteger();
}

namespace {

// A Hungarian IBAN of the 24-digit domestic number (ISO 13616 check digits).
QString HungarianIban(const QString &ABban)
{
  const QString digits = ABban + QStringLiteral("173000"); // "HU00" moved to the end, H = 17, U = 30
  // The 30 digits do not fit an integer, so the remainder by 97 is carried digit by digit. ABban
  // must hold digits only.
  int rest = 0;
  for (const QChar ch : digits)
    rest = (rest * 10 + ch.digitValue()) % 97;
  // The check number is 98 less the remainder, so it lies between 2 and 98, and it is padded to
  // two places: a remainder of 95 gives 03.
  return QStringLiteral("HU%1%2").arg(98 - rest, 2, 10, QChar(u'0')).arg(ABban);
}

// What a posting run logged as an error or a warning, as "document: text".
void AddProblems(TFeladasLog &ALog, QStringList &AProblems)
{
  zef::TzefMemTable &log = ALog.DataSet();
  // Walks the log from its first row and leaves the cursor at the end. A line with any status
  // other than processed counts as a problem, and an empty log adds nothing.
  for (log.First(); !log.Eof(); log.Next())
    if (log.FieldByName(QStringLiteral("STATUS")).AsInteger() != int(TLogStatus::lsProcessed))
      AProblems << log.FieldByName(QStringLiteral("UNIQUE_ID")).AsString() + QStringLiteral(": ") +
                       log.FieldByName(QStringLiteral("INFO")).AsString();
}

// The invoice module's questions answered yes and its messages kept; its day is the
// scenario's.
void AnswerSzamla(Tdm_SZAMLA &AM, QStringList &AQuestions, const QDate &AToday)
{
  // The callbacks keep a reference to the caller's list, so the list has to outlive the module.
  // Yes lets the module go on where it would wait for the user.
  AM.Dialogs.Confirm = [&AQuestions](const QString &AText) {
    AQuestions << AText;
    return true;
  };
  AM.Dialogs.Message = [&AQuestions](const QString &AText) { AQuestions << AText; };
  AM.Dialogs.Alert = [&AQuestions](const QString &ACaption, const QString &AText) {
    AQuestions << ACaption + u'|' + AText;
  };
  // The day is captured by reference and read when asked, so a later change of the caller's date
  // reaches a module that is already open. The date has to outlive the module too.
  AM.Today = [&AToday] { return zef::TDateTime::FromQDate(AToday); };
}

// Closes the invoice the module stands on. A success with a warning counts as closed; any other
// result throws with the module's message and the name the caller gave the invoice.
void CloseSzamla(Tdm_SZAMLA &AM, const QString &AWhat)
{
  QString info, message;
  const TSzamlaCloseResult r = AM.SzamlaLezar(info, message, nullptr);
  if (r != TSzamlaCloseResult::scrSuccess && r != TSzamlaCloseResult::scrSuccessWarning)
    throw std::runtime_error((AWhat + QStringLiteral(" did not close: ") + message).toStdString());
}

} // namespace

// Builds the firm in an order that later steps depend on: the demo data first, then the ids read
// from it, the session and the statement store, the registers and partners, and the stock and
// asset data. The settings cache gets its store last, followed by Beallitasok. A required row that
// is missing stops the run here through IntOf.
void TScenarioYear::SetUp()
{
  zef::TzefDatabaseController &c = FController;
  orvena::test::ApplyDemoFirm(c);
  for (const char *s : {"080_demo_chart.sql", "120_demo_blocks.sql", "300_demo_ledger.sql"})
    RunDemoScript(c, s);
  // The ids are read back instead of assumed, so the scenario follows whatever numbers the demo
  // scripts gave.
  FirmID = IntOf(c, QStringLiteral("select CEG_ID from CEGEK"));
  Year = IntOf(c, QStringLiteral("select BIZONYLAT_EV from CEGEK"));
  UzletievID = IntOf(c, QStringLiteral("select UZLETIEV_ID from UZLETIEVEK where CEG_ID = %1").arg(FirmID));
  F->TelephelyID = IntOf(c, QStringLiteral("select first 1 TELEPHELY_ID from TELEPHELYEK order by KOZPONT desc"));
  // Journals are found by type and, for the bank and the cash desk, also by ledger account: 384
  // and 381, the accounts that BankFokonyv and PenztarFokonyv read later.
  F->NaploVevo = IntOf(c, QStringLiteral("select first 1 NAPLO_ID from NAPLOK where UZLETIEV_ID = %1 and NAPLOTIPUS_ID = 1")
                              .arg(UzletievID));
  F->NaploSzallito = IntOf(
      c, QStringLiteral("select first 1 NAPLO_ID from NAPLOK where UZLETIEV_ID = %1 and NAPLOTIPUS_ID = 2").arg(UzletievID));
  F->NaploBank = IntOf(c, QStringLiteral("select first 1 NAPLO_ID from NAPLOK where UZLETIEV_ID = %1 and NAPLOTIPUS_ID = 5 "
                                         "and FOKONYVISZAM = '384'")
                              .arg(UzletievID));
  F->NaploPenztar = IntOf(c, QStringLiteral("select first 1 NAPLO_ID from NAPLOK where UZLETIEV_ID = %1 and NAPLOTIPUS_ID "
                                            "= 6 and FOKONYVISZAM = '381'")
                                 .arg(UzletievID));

  // The session as the shell sets it after login and firm choice.
  F->Params.Parameters().Add(QStringLiteral("CURRENT_CEG_ID"), Variant(FirmID));
  F->Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), Variant(UzletievID));
  F->Store.SetDatabaseController(&F->Executor);
  F->Store.SetCommonParams(&F->Params);
  F->Store.LoadBuiltInStatements();
  // From here on the store is global. It is a member of F, so the destructor has to take it back.
  SetShellSQLStore(&F->Store);
  TFirmConfig &firm = TFirmConfig::Instance();
  firm.CurrentFirmID = FirmID;
  firm.CurrentFirmYear = Year;
  // Currency 1 is the forint and 2 the euro throughout the scenario.
  firm.CurrentFirmCurrencyID = 1;
  firm.CurrentFirmNemFolyoszamlasTizedes = false;
  firm.CurrentFirmArfolyamDevKer = Variant::Null();
  firm.AutoDevizaRefresh = true;
  firm.CurrentTelephelyID = F->TelephelyID;
  firm.CurrentTHKozpont = true;
  firm.FDefaultFIZMOD_ID = 2;
  firm.PettyCashConfig().AzonnaliPenztarBizonylatNyomtatas = false;
  firm.PettyCashConfig().NegativErtekuPenztar = false;
  TAppconfig::Instance().CurrentUserID = 1;
  // Enters user 1, the one just set as current, as logged in on this very database connection.
  c.ExecSQL(QStringLiteral("insert into LOGINLOGS (USER_ID, LOGIN_TIME, CONNECTION_ID) values (1, current_timestamp, "
                           "current_connection)"));
  // The handler is static to the module class, so the old one is kept before it is replaced; the
  // same goes for the cash desk below and the stock module later.
  F->OldReportManager = Tdm_SZAMLA::ReportManager();
  Tdm_SZAMLA::ReportManager() = [](const TSzamlaPrintJob &) {}; // nothing reaches a printer
  F->OldHpReportManager = Tdm_PENZTARBIZONYLAT::ReportManager();
  Tdm_PENZTARBIZONYLAT::ReportManager() = [](const TSzamlaPrintJob &) {};

  // Registers the demo leaves to the user: a language, a layout, the euro, two countries.
  c.ExecSQL(QStringLiteral("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES) values (1, 'Magyar') matching (NYELV_ID)"));
  // With "matching" a row that is already there is updated instead of breaking its key.
  c.ExecSQL(QStringLiteral("update or insert into FORMATUMOK (FORMATUM_ID, MEGNEVEZES, FORM) values (1, 'Normál', "
                           "'SZAMLA') matching (FORMATUM_ID)"));
  c.ExecSQL(QStringLiteral("update or insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE, PENZEGYSEG_ROVID, "
                           "VALTOEGYSEG_NEVE, VALTOEGYSEG, TETELTIZEDES, TORZSTIZEDES) values (2, 'EUR', 'euró', '€', "
                           "'cent', 2, 2, 4) matching (PENZNEM_ID)"));
  // Matched by the country code, so a country already present under another id is moved to 276,
  // and 840 below. The partner lambda tests for exactly these two ids.
  c.ExecSQL(QStringLiteral("update or insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, EU) values (276, 'DE', "
                           "'Németország', 1) matching (ORSZAG_KOD)"));
  c.ExecSQL(QStringLiteral("update or insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, EU) values (840, 'US', "
                           "'Amerikai Egyesült Államok', 0) matching (ORSZAG_KOD)"));
  // The central bank's euro rates of the year, one a week, as the rate download stores them.
  for (QDate d(Year, 1, 1); d.year() == Year; d = d.addDays(7))
    c.ExecSQL(QStringLiteral("update or insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID, ARFOLYAM) values "
                             "(:CEG, 2, :D, 0, :A) matching (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID)"),
              {QStringLiteral("CEG"), QStringLiteral("D"), QStringLiteral("A")},
              {Variant(FirmID), Variant(zef::TDateTime::FromQDate(d)),
               Variant(Currency::FromRaw(3900000 + 10000 * (d.dayOfYear() % 37) + 1234))});
  TAFA::CreateSzamlatipusAfakulcsok();
  // Made once the euro and its rates are in the tables. It is given a pointer to F's parameters,
  // so the destructor frees it before F goes.
  Tdm_PENZNEMCACHE::SetCache(std::make_unique<Tdm_PENZNEMCACHE>(&c, &F->Params, nullptr));

  // The VAT keys by their rate or kind.
  const auto key = [&](const QString &AWhere) {
    // Takes the lowest id when several keys meet the condition and throws when none does.
    return IntOf(c, QStringLiteral("select first 1 AFAKULCS_ID from AFAKULCSOK where ") + AWhere +
                        QStringLiteral(" order by AFAKULCS_ID"));
  };
  F->Kulcs[TKulcs::k27] = key(QStringLiteral("KULCS = 27 and ORSZAG_ID = 14"));
  F->Kulcs[TKulcs::k18] = key(QStringLiteral("KULCS = 18 and ORSZAG_ID = 14"));
  F->Kulcs[TKulcs::k5] = key(QStringLiteral("KULCS = 5 and ORSZAG_ID = 14"));
  F->Kulcs[TKulcs::kAAM] = key(QStringLiteral("SZAMLARA = 'AAM'"));
  F->Kulcs[TKulcs::kTAM] = key(QStringLiteral("SZAMLARA = 'TAM'"));
  // The EU and export keys both have a rate of 0, so they are told apart by SZAMLATIPUS_BIN.
  F->Kulcs[TKulcs::kEU] = key(QStringLiteral("KULCS = 0 and SZAMLATIPUS_BIN = 2"));
  F->Kulcs[TKulcs::kExport] = key(QStringLiteral("KULCS = 0 and SZAMLATIPUS_BIN = 4"));

  // The firm's partners (without accounts of their own: the posting settings give the
  // forint and the foreign-currency customer and supplier accounts): domestic customers (companies and private persons), EU and
  // non-EU customers ("other organisations" to the tax rules), domestic suppliers.
  const auto partner = [&](const QString &ANev, const QString &AAdoszam, int AOrszag, bool ASzallito, bool AMagan) {
    // Which tax number a partner gets follows from its country: the domestic one for 14, an EU
    // number with the DE prefix for 276, and one made from the partner's own id for 840. JELLEG is
    // 0 for a private person, 3 for a domestic company and 4 for a foreign one.
    const int id = int(c.GetNextGeneratorValue(QStringLiteral("GEN_PARTNER_ID")));
    c.ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, PTYPE, NEV, ADOSZAM, EUADOSZAM, JELLEG, "
                             "ADOSZAM_IDEGEN) values (:ID, :CEG, :PT, :NEV, :ASZ, :EU, :J, :IDEGEN)"),
              {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("PT"), QStringLiteral("NEV"),
               QStringLiteral("ASZ"), QStringLiteral("EU"), QStringLiteral("J"), QStringLiteral("IDEGEN")},
              {Variant(id), Variant(FirmID), Variant(ASzallito ? 2 : 1), Variant(ANev),
               AAdoszam.isEmpty() || AOrszag != 14 ? Variant::Null() : Variant(AAdoszam),
               AOrszag == 276 ? Variant(QStringLiteral("DE") + AAdoszam.left(9)) : Variant::Null(),
               Variant(AMagan ? 0 : AOrszag == 14 ? 3 : 4),
               AOrszag == 840 ? Variant(QStringLiteral("US-%1").arg(id)) : Variant::Null()});
    const int pcim = int(c.GetNextGeneratorValue(QStringLiteral("GEN_PCIM_ID")));
    c.ExecSQL(QStringLiteral("insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, ORSZAG_ID, IRSZAM, HELYSEG, UTCA) "
                             "values (:ID, 4, :P, :O, '1011', 'Budapest', 'Fő utca 1.')"),
              {QStringLiteral("ID"), QStringLiteral("P"), QStringLiteral("O")},
              {Variant(pcim), Variant(id), Variant(AOrszag)});
    // Invoices need the address as well as the partner, so it is remembered under the partner's
    // id.
    F->Pcim[id] = pcim;
    return id;
  };
  // A firm of more invoices has more customers and suppliers.
  const int cegek = std::max(8, FSize.OutgoingPerMonth / 10);
  // The running number goes into both the name and the tax number, so no two companies share
  // either. With 300 outgoing invoices a month there are 30 of them; up to 80 the minimum of 8
  // holds.
  for (int i = 0; i < cegek; ++i)
    F->Vevok.push_back(partner(QStringLiteral("Vevő %1 Kft.").arg(i + 1), QStringLiteral("1%1-2-41").arg(1000000 + i),
                               14, false, false));
  // Private persons have no tax number and are added after the companies, which is the order Plan
  // counts on.
  for (int i = 0; i < 2; ++i)
    F->Vevok.push_back(partner(QStringLiteral("Magánszemély %1").arg(i + 1), QString(), 14, false, true));
  // The number is nine digits long, eight fixed and the index, and the partner lambda puts DE
  // before it: DE812345670 for the first.
  for (int i = 0; i < 2; ++i)
    F->EUVevok.push_back(partner(QStringLiteral("EU Kunde %1 GmbH").arg(i + 1), QStringLiteral("81234567%1").arg(i), 276,
                                 false, false));
  F->ExportVevok.push_back(partner(QStringLiteral("Export Inc."), QString(), 840, false, false));
  for (int i = 0; i < std::max(4, FSize.IncomingPerMonth / 5); ++i)
    F->Szallitok.push_back(partner(QStringLiteral("Szállító %1 Zrt.").arg(i + 1),
                                   QStringLiteral("2%1-2-13").arg(2000000 + i), 14, true, false));
  F->EUSzallitok.push_back(partner(QStringLiteral("EU Lieferant GmbH"), QStringLiteral("912345678"), 276, true, false));

  // The cash desk of strict accounts (the petty-cash posting takes only those; cash
  // account 381, opened on the first day of the year) and its
  // two business events: cash drawn from the bank and paid into it, through the transfer
  // account 389.
  F->Penztar = int(c.GetNextGeneratorValue(QStringLiteral("GEN_PENZTAR_ID")));
  // The closing balance starts equal to the opening one, FPenztarNyito; PenztarEgyenleg later
  // reads what the vouchers have made of it.
  c.ExecSQL(QStringLiteral("insert into PENZTARAK (PENZTAR_ID, CEG_ID, TELEPHELY_ID, PENZTARKOD, MEGNEVEZES, PENZNEM_ID, "
                           "NYITOEGYENLEG, ZAROEGYENLEG, PENZTAR_NYITASA, SZIGORU_SZAMADASU, FOKONYVISZAM, D_EFAULT) "
                           "values (:ID, :CEG, :TH, 'P1', 'Házipénztár', 1, :E, :E, :NYITAS, 1, '381', 1)"),
            {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("TH"), QStringLiteral("E"),
             QStringLiteral("NYITAS")},
            {Variant(F->Penztar), Variant(FirmID), Variant(F->TelephelyID), Variant(FPenztarNyito),
             Variant(zef::TDateTime::FromQDate(QDate(Year, 1, 1)))});
  // An event with a single item of 100 in percent mode, so the whole amount of a voucher goes to
  // one pair of accounts, AT on the debit side and AK on the credit side.
  const auto esemeny = [&](const QString &ANev, const char *AT, const char *AK) {
    const int id = int(c.GetNextGeneratorValue(QStringLiteral("GEN_GAZDASAGIESEMENY_ID")));
    c.ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, "
                             "UZLETIEV_ID, FSZJELLEG, PERCENTMODE) values (:ID, :CEG, :NEV, 6, :EV, 3, 1)"),
              {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("NEV"), QStringLiteral("EV")},
              {Variant(id), Variant(FirmID), Variant(ANev), Variant(UzletievID)});
    c.ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, GAZDASAGIESEMENY_ID, ERTEK, "
                             "T_FKVSZ, K_FKVSZ) values (gen_id(GEN_GAZDASAGIESEMENYTETEL_ID, 1), :ID, 100, :T, :K)"),
              {QStringLiteral("ID"), QStringLiteral("T"), QStringLiteral("K")},
              {Variant(id), Variant(QString::fromLatin1(AT)), Variant(QString::fromLatin1(AK))});
    return id;
  };
  // Cash in debits 381 against 389, cash out is the reverse, so 389 takes the other side of both.
  F->EsemenyBe = esemeny(QStringLiteral("Készpénzfelvétel bankból"), "381", "389");
  F->EsemenyKi = esemeny(QStringLiteral("Készpénz befizetése bankba"), "389", "381");

  // Two warehouses of the site, three goods, a number block of each stock document kind
  // the year uses; the common data module the stock module reads its lookups from.
  const auto raktar = [&](const QString &ANev) {
    const int id = int(c.GetNextGeneratorValue(QStringLiteral("GEN_RAKTAR_ID")));
    c.ExecSQL(QStringLiteral("insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TELEPHELY_ID) values (:ID, :NEV, :CEG, "
                             ":TH)"),
              {QStringLiteral("ID"), QStringLiteral("NEV"), QStringLiteral("CEG"), QStringLiteral("TH")},
              {Variant(id), Variant(ANev), Variant(FirmID), Variant(F->TelephelyID)});
    return id;
  };
  F->Raktar1 = raktar(QStringLiteral("Főraktár"));
  F->Raktar2 = raktar(QStringLiteral("Bolt raktára"));
  // The product with index i sells at 1000 * (i + 1) and costs 600 * (i + 1): 1000 and 600, 2000
  // and 1200, 3000 and 1800. The planned prices vary around these figures.
  for (int i = 0; i < 3; ++i) {
    const int id = int(c.GetNextGeneratorValue(QStringLiteral("GEN_TERMEK_ID")));
    c.ExecSQL(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, SZOLGALTATAS, MEGNEVEZES, CIKKSZAM, MEEGYS1_ID, "
                             "AFAKULCS_ID, FOGYAR, BESZAR, ELSZAR, MODOSITOTTA_ID) values (:ID, :CEG, 0, :NEV, :CSZ, 1, "
                             ":AK, :AR, :BAR, :BAR, 1)"),
              {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("NEV"), QStringLiteral("CSZ"),
               QStringLiteral("AK"), QStringLiteral("AR"), QStringLiteral("BAR")},
              {Variant(id), Variant(FirmID), Variant(QStringLiteral("Áru %1").arg(i + 1)),
               Variant(QStringLiteral("A-%1").arg(i + 1)), Variant(F->Kulcs[TKulcs::k27]), Variant(Currency(1000 * (i + 1))),
               Variant(Currency(600 * (i + 1)))});
    F->Termekek.push_back(id);
  }
  // The prefix is K and the type, so the four series cannot give two documents the same number.
  for (const int tipus : {4, 7, 11, 16})
    c.ExecSQL(QStringLiteral("insert into BIZONYLATSZAMOK (BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, KEZDOSORSZAM, "
                             "SORSZAM, SORSZAMHOSSZ, ELOTAG, UTOTAG, FOLYAMATOS, PLD, LEZARVA) values "
                             "(gen_id(GEN_BIZONYLATSZAM_ID, 1), :CEG, :EV, :T, 1, 1, 5, :E, '%EV%', 0, 1, 0)"),
              {QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("T"), QStringLiteral("E")},
              {Variant(FirmID), Variant(Year), Variant(tipus), Variant(QStringLiteral("K%1").arg(tipus))});
  // The main warehouse is the session's current one, the same that the stock documents and the
  // inventory count work on.
  firm.CurrentFirmWareHouseID = Variant(F->Raktar1);
  firm.CurrentFirmWareHouseTelephelyID = Variant(F->TelephelyID);
  firm.FDefaultSzallevFIZMOD_ID = -1;
  stocktest::QuietDeliveryPrinting();
  F->OldKeszletReportManager = Tdm_KESZLET::ReportManager();
  Tdm_KESZLET::ReportManager() = [](const TKeszletPrintJob &) {};
  {
    TDataCommonConnection dc;
    dc.Controller = &c;
    dc.CommonParams = &F->Params;
    dc.Store = &F->Store;
    F->DataCommon = std::make_unique<Tdm_DataCommon>(dc);
    F->DataCommon->Ui.ShowMessage = [this](const QString &AText) { Questions << AText; };
    // Questions of the common module are answered no, unlike those of the invoice and stock
    // modules, and they are recorded in Questions as well.
    F->DataCommon->Ui.AskYesNo = [this](const QString &AText) {
      Questions << AText;
      return false;
    };
    F->DataCommon->Ui.ShowAlert = [this](const QString &ACaption, const QString &AText, int) {
      Questions << ACaption + u'|' + AText;
    };
    // The stock module finds the shared data module through this global pointer. The earlier value
    // is kept, because F->DataCommon is gone after the destructor.
    F->OldDataCommon = dm_DataCommon;
    dm_DataCommon = F->DataCommon.get();
  }

  // The euro bank account's journal, the realised exchange gain and loss accounts, the
  // journal of the exchange differences; the central bank's rate of every month's last day
  // (the day the statements are booked on).
  F->NaploDevizaBank = int(c.GetNextGeneratorValue(QStringLiteral("GEN_NAPLO_ID")));
  c.ExecSQL(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, PENZNEM_ID, "
                           "FOKONYVISZAM) values (:ID, :CEG, :EV, 5, 'Deviza bank', 2, '385')"),
            {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("EV")},
            {Variant(F->NaploDevizaBank), Variant(FirmID), Variant(UzletievID)});
  // This journal takes both the exchange differences and the monthly entries of the machines.
  F->NaploVegyes = IntOf(
      c, QStringLiteral("select first 1 NAPLO_ID from NAPLOK where UZLETIEV_ID = %1 and NAPLOTIPUS_ID = 0").arg(UzletievID));
  F->ConfigStore.ArfolyamDiffNaplo = Variant(F->NaploVegyes);
  // Gain and loss accounts that RunArfolyamKulonbozet names and LedgerArfolyamKulonbozet filters
  // by; the three places have to agree.
  for (const auto &[fkvsz, nev] : {std::pair{"976", "Realizált árfolyamnyereség"}, std::pair{"876", "Realizált árfolyamveszteség"}})
    c.ExecSQL(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, "
                             "MEGNEVEZES_HU) values (gen_id(GEN_SZAMLATUKOR_ID, 1), :CEG, :EV, :F, 1, :N)"),
              {QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("F"), QStringLiteral("N")},
              {Variant(FirmID), Variant(UzletievID), Variant(QString::fromLatin1(fkvsz)), Variant(QString::fromUtf8(nev))});
  // The weekly rates miss most month ends, while WriteDevizaBank asks for the rate of exactly the
  // last day, so these twelve dates are filled in here.
  for (int ho = 1; ho <= 12; ++ho) {
    const QDate d = QDate(Year, ho, 1).addMonths(1).addDays(-1);
    // The rate is a pure function of the day of the year. For 31 January it is 3900000 + 10000 *
    // 31 + 1234 in ten-thousandths, that is 421.1234; over the year it stays between 390.1234 and
    // 426.1234. A date that is also a weekly one gets the same value again.
    c.ExecSQL(QStringLiteral("update or insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID, ARFOLYAM) values "
                             "(:CEG, 2, :D, 0, :A) matching (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID)"),
              {QStringLiteral("CEG"), QStringLiteral("D"), QStringLiteral("A")},
              {Variant(FirmID), Variant(zef::TDateTime::FromQDate(d)),
               Variant(Currency::FromRaw(3900000 + 10000 * (d.dayOfYear() % 37) + 1234))});
  }
  // The machines' asset group and the investment account, which the demo chart lacks.
  F->BefeszkCsoport = int(c.GetNextGeneratorValue(QStringLiteral("GEN_BEFESZK_CSOPORT")));
  c.ExecSQL(QStringLiteral("insert into BEFESZK_CSOPORT (ID, CEG_ID, AZONOSITO, MEGNEVEZES) values (:ID, :CEG, 1, 'Gépek')"),
            {QStringLiteral("ID"), QStringLiteral("CEG")}, {Variant(F->BefeszkCsoport), Variant(FirmID)});
  // Account 161 takes the machines' purchase invoice and is credited again when they are
  // activated.
  c.ExecSQL(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, "
                           "AFATIPUS, MEGNEVEZES_HU) values (gen_id(GEN_SZAMLATUKOR_ID, 1), :CEG, :EV, '161', 1, 2, "
                           "'Befejezetlen beruházások')"),
            {QStringLiteral("CEG"), QStringLiteral("EV")}, {Variant(FirmID), Variant(UzletievID)});
  // Set after ArfolyamDiffNaplo has its value, so the first settings read through this store
  // already find the journal.
  TFeladasConfigCache::Instance().SetStore(&F->ConfigStore);
  Beallitasok();
}

// Writes the scenario's accounts and VAT breakdowns into the cached settings of the business year.
// It only assigns values, so it can be repeated, and it has to be whenever the cache has read the
// settings anew.
void TScenarioYear::Beallitasok()
{
  // The posting settings of the year.
  TFeladasConfig &cfg = TFeladasConfigCache::Instance().Get(UzletievID);
  // Domestic and foreign partners share accounts; the currency decides: 311 and 312 for customers
  // in forint and in foreign currency, 454 and 455 below for suppliers. LedgerVevoEgyenleg reads
  // these four.
  cfg.Partner->Vevo->Belfoldi->FkvszHUF = cfg.Partner->Vevo->Kulfoldi->FkvszHUF = QStringLiteral("311");
  cfg.Partner->Vevo->Belfoldi->FkvszDEV = cfg.Partner->Vevo->Kulfoldi->FkvszDEV = QStringLiteral("312");
  cfg.Partner->Szallito->Belfoldi->FkvszHUF = cfg.Partner->Szallito->Kulfoldi->FkvszHUF = QStringLiteral("454");
  cfg.Partner->Szallito->Belfoldi->FkvszDEV = cfg.Partner->Szallito->Kulfoldi->FkvszDEV = QStringLiteral("455");
  cfg.Termek->BelfoldiErtekeites->FkvszTermek = QStringLiteral("911");
  cfg.Termek->BelfoldiErtekeites->FkvszSzolgaltatas = QStringLiteral("912");
  cfg.Termek->ExportErtekesites->FkvszTermek = QStringLiteral("931");
  cfg.Termek->ExportErtekesites->FkvszSzolgaltatas = QStringLiteral("932");
  cfg.Termek->Beszerzes->FkvszTermek = cfg.Termek->Beszerzes->FkvszSzolgaltatas = QStringLiteral("511");
  // 467 takes the VAT of sales and 466 that of purchases. 4791 stands between them when the buyer
  // reckons the tax itself, and KozossegiAfa looks for the entries between these three.
  cfg.Afa->FkvszErtekesites = QStringLiteral("467");
  cfg.Afa->FkvszBeszerzes = QStringLiteral("466");
  cfg.Specialis->FkvszForditottAFA = QStringLiteral("4791");
  cfg.Specialis->KerekitesiNyereseg = QStringLiteral("969");
  cfg.Specialis->KerekitesiVeszteseg = QStringLiteral("869");
  // A domestic key the built-in VAT breakdowns do not name (AAM) would leave its lines
  // without a breakdown, out of the VAT ledger (vat_ledger_equals_documents); the year's
  // settings name it, as a user can. The keys the built-in table names keep its breakdown.
  const auto bontas = [&](TKulcs AKulcs, const char *AVevo, const char *ASzallito) {
    // Side 1 takes the customer's code and side 2 the supplier's.
    for (const auto &[oldal, kod] : {std::pair{1, AVevo}, std::pair{2, ASzallito}}) {
      TAFABontasRec rec;
      // Only the answer matters here, not the record: a breakdown the built-in table already has
      // is left alone.
      if (!TFeladasAfabont::BuiltIn().GetAfabontas(oldal, 1, 1, F->Kulcs[AKulcs], rec))
        cfg.Afabontas->SetAfabontas(oldal, 1, 1, F->Kulcs[AKulcs],
                                    TAFABontasRec::Create(QString::fromLatin1(kod), QString::fromLatin1(kod)));
    }
  };
  bontas(TKulcs::k5, "006", "065");
  bontas(TKulcs::kTAM, "007", "066");
  bontas(TKulcs::kAAM, "005", "064");
  // An EU acquisition's lines are services (the purchase account is no goods account); a
  // key the built-in table names for goods only (5 %) would leave them out of the VAT
  // ledger and the return. The year's settings give them the goods' rows.
  for (const TKulcs k : {TKulcs::k27, TKulcs::k5})
    for (const int kulcs : {F->Kulcs[k], -F->Kulcs[k]}) {
      // Asked for the key and for its negated id, since the table can hold a row under either.
      TAFABontasRec rec;
      // The goods code is copied to services only where a row has goods and no services, so rows
      // that name both, or neither, stay untouched.
      if (TFeladasAfabont::BuiltIn().GetAfabontas(2, 2, 3, kulcs, rec) && rec.Szolgaltatas.isEmpty() &&
          !rec.Termek.isEmpty())
        cfg.Afabontas->SetAfabontas(2, 2, 3, kulcs, TAFABontasRec::Create(rec.Termek, rec.Termek));
    }
}

// Makes the month's invoices without touching the database or the model. The outgoing ones take
// the first OutgoingPerMonth places, then come the final invoice, the reverse-charge sale, the
// incoming ones, the storno and the correction. Eredeti is an index into this vector, so the order
// must not change after it has been set. The sequence of draws from r is part of the result as
// well.
std::vector<TTervSzamla> TScenarioYear::Plan(int AMonth) const
{
  // Each month has its own stream, so a month's plan does not hang on the size of another.
  TRandom r(FSize.Seed * 1000003ULL + uint64_t(AMonth));
  const QDate first(Year, AMonth, 1);
  // A month has at least 28 days, so this is 28: the range of days is the same for all months and
  // no date runs over into the next.
  const int days = std::min(first.daysInMonth(), 28);
  std::vector<TTervSzamla> plan;
  const auto lines = [&](std::initializer_list<TKulcs> AKulcsok) {
    std::vector<TTervSor> l;
    // One to four lines, with prices from 100 to 50000 and quantities from 1 to 9. A key listed
    // twice is twice as likely: two k27 and one k5 give 27 percent in two lines of three.
    const int n = 1 + r.Below(4);
    for (int i = 0; i < n; ++i) {
      const TKulcs k = *(AKulcsok.begin() + r.Below(int(AKulcsok.size())));
      // Inside braces the values are evaluated left to right, so price and quantity are drawn in a
      // fixed order whatever the compiler.
      l.push_back({k, 100 * (1 + r.Below(500)), 1 + r.Below(9)});
    }
    return l;
  };
  // AFrom must not be empty, since Below(0) would divide by zero.
  const auto pick = [&](const std::vector<int> &AFrom) { return AFrom[size_t(r.Below(int(AFrom.size())))]; };
  // One date for each outgoing and incoming invoice, drawn together and then sorted.
  std::vector<QDate> dates;
  for (int i = 0; i < FSize.OutgoingPerMonth + FSize.IncomingPerMonth; ++i)
    dates.push_back(first.addDays(r.Below(days)));
  std::sort(dates.begin(), dates.end()); // invoices of a block go in date order
  // Dates are handed out in rising order, the outgoing invoices first, so an incoming one is not
  // earlier than the last outgoing one. The documents added beyond these two counts reuse a date
  // and do not advance the index.
  size_t d = 0;
  // Seven places, three of them 27 percent, so an ordinary domestic line has that key three times
  // out of seven.
  const TKulcs belfoldi[] = {TKulcs::k27, TKulcs::k27, TKulcs::k27, TKulcs::k18, TKulcs::k5, TKulcs::kAAM, TKulcs::kTAM};
  for (int i = 0; i < FSize.OutgoingPerMonth; ++i) {
    TTervSzamla s;
    s.Kelte = dates[d++];
    // every kind at least once a month: the first five are EU, export, a euro invoice,
    // one with every domestic key and an advance
    const int kind = i < 5 ? i : 5 + r.Below(20);
    // From the sixth invoice on, kind runs from 5 to 24. Only 24 has a meaning among these, a euro
    // invoice, so about one in twenty is in euro and the rest are ordinary domestic sales.
    if (kind == 0) {
      s.Fajta = TSzamlaFajta::EU;
      s.Partner = pick(F->EUVevok);
      s.Sorok = lines({TKulcs::kEU});
    } else if (kind == 1) {
      s.Fajta = TSzamlaFajta::Export;
      s.Partner = pick(F->ExportVevok);
      s.Sorok = lines({TKulcs::kExport});
    } else if (kind == 4) {
      s.Fajta = TSzamlaFajta::Eloleg;
      s.Partner = pick(F->Vevok);
      // An advance has a single line of 1000 to 9900 with a quantity of 1, which lets the final
      // invoice take it off as one line.
      s.Sorok = {{TKulcs::k27, 100 * (10 + r.Below(90)), 1}};
    } else if (kind == 2 || kind == 24) {
      s.Fajta = TSzamlaFajta::Euro;
      s.Partner = pick(F->Vevok);
      s.Sorok = lines({TKulcs::k27});
    } else {
      s.Partner = pick(F->Vevok);
      if (kind == 3)
        s.Sorok = {{TKulcs::k27, 1000, 1}, {TKulcs::k18, 2000, 2}, {TKulcs::k5, 300, 3}, {TKulcs::kAAM, 400, 1},
                   {TKulcs::kTAM, 500, 1}};
      else
        for (int n = 1 + r.Below(4); n > 0; --n)
          s.Sorok.push_back({belfoldi[r.Below(7)], 100 * (1 + r.Below(500)), 1 + r.Below(9)});
    }
    plan.push_back(s);
  }
  // The final invoice of the advance: goods worth more, the advance deducted.
  if (FSize.OutgoingPerMonth > 4) {
    // Index 4 is the advance, hence the condition that there are more than four outgoing invoices.
    TTervSzamla v;
    v.Fajta = TSzamlaFajta::Vegszamla;
    v.Eredeti = 4;
    v.Partner = plan[4].Partner;
    // The date of the last outgoing invoice, so the final one is not before its advance and the
    // block stays in date order.
    v.Kelte = plan.back().Kelte;
    // Twice the advance's price, at least once: with an advance of 5000 the goods are worth 10000
    // or more, and 5000 net or more is left after the deduction.
    v.Sorok = {{TKulcs::k27, plan[4].Sorok.front().Ar * 2, 1 + r.Below(3)}};
    plan.push_back(v);
    // A domestic sale under reverse charge to a company: no VAT on the invoice, the buyer
    // reckons it. Its own stream, so the rest of the month's plan stays as it was.
    TRandom f(FSize.Seed * 1000003ULL + 300 + uint64_t(AMonth));
    TTervSzamla fa;
    fa.Forditott = true;
    fa.Partner = F->Vevok[size_t(f.Below(int(F->Vevok.size()) - 2))]; // not a private person
    fa.Kelte = v.Kelte;
    fa.Sorok = {{TKulcs::k27, 100 * (1 + f.Below(500)), 1 + f.Below(9)}, {TKulcs::k5, 100 * (1 + f.Below(500)), 1}};
    plan.push_back(fa);
  }
  for (int i = 0; i < FSize.IncomingPerMonth; ++i) {
    TTervSzamla s;
    s.Fajta = TSzamlaFajta::Bejovo;
    s.Kelte = dates[d++];
    s.Partner = pick(F->Szallitok);
    s.Sorok = lines({TKulcs::k27, TKulcs::k27, TKulcs::k5});
    // the month's first incoming invoice is a domestic one under reverse charge, the second
    // one in euro, the third an EU supplier's (an acquisition)
    s.Forditott = i == 0;
    s.Deviza = i == 1;
    // The supplier drawn above is replaced afterwards rather than skipped, so the later draws do
    // not depend on this case.
    if (i == 2) {
      s.EU = true;
      s.Partner = F->EUSzallitok.front();
    }
    plan.push_back(s);
  }
  // A storno and a correction (its first line taken back) of two domestic forint invoices
  // of the month.
  const int elso = 5, db = std::max(1, FSize.OutgoingPerMonth - elso);
  // Candidates start at index 5, behind the five fixed kinds. The maximum with 1 keeps Below and
  // the remainder below from dividing by zero in a small firm.
  int storno = elso + r.Below(db), helyesbitett = elso + r.Below(db);
  // Steps forward, in a circle, to the next domestic forint invoice. With ten outgoing invoices
  // the candidates are 5 to 9, and after 9 comes 5 + (9 - 5 + 1) % 5 = 5. After db steps it gives
  // up and may leave another kind behind, which the loop further down leaves out.
  const auto forint = [&](int &AIdx) {
    for (int n = 0; n < db && plan[size_t(AIdx)].Fajta != TSzamlaFajta::Belfoldi; ++n)
      AIdx = elso + (AIdx - elso + 1) % db;
  };
  forint(storno);
  // The same invoice is not both cancelled and corrected: the second choice moves on by one and
  // searches again.
  if (helyesbitett == storno)
    helyesbitett = elso + (helyesbitett - elso + 1) % db;
  forint(helyesbitett);
  for (const auto &[fajta, idx] : {std::pair{TSzamlaFajta::Storno, storno}, {TSzamlaFajta::Helyesbito, helyesbitett}}) {
    // Drops a choice beyond the outgoing invoices, one of another kind, or a correction that still
    // falls on the cancelled invoice. A small month may therefore have no storno or correction.
    if (idx >= FSize.OutgoingPerMonth || plan[size_t(idx)].Fajta != TSzamlaFajta::Belfoldi ||
        (fajta == TSzamlaFajta::Helyesbito && idx == storno))
      continue;
    TTervSzamla s;
    s.Fajta = fajta;
    s.Eredeti = idx;
    s.Partner = plan[size_t(idx)].Partner;
    // The latest date of the month, so it is not before the original's.
    s.Kelte = dates.back();
    plan.push_back(s);
  }
  // The euro purchase brings goods of the month.
  for (TTervSzamla &s : plan)
    if (s.Deviza && !F->Termekek.empty())
      s.Sorok.push_back({TKulcs::k27, 100 * (1 + r.Below(3)), 1 + r.Below(10), r.Below(int(F->Termekek.size()))});
  return plan;
}

// Writes the month's plan through two invoice modules, one for outgoing and one for incoming
// invoices, and books the expected effect of each document in the model: totals by VAT key, VAT
// documents, partner balances, open items, stock. It works in plan order, because a final invoice,
// a storno or a correction needs the id of an earlier one. Nothing is posted here; the entries
// carry their month and wait for PostMonth.
void TScenarioYear::WriteMonth(int AMonth)
{
  const std::vector<TTervSzamla> plan = Plan(AMonth);
  // ids[i] is the SZAMLA_ID of plan[i], 0 until that document is written.
  std::vector<int> ids(plan.size(), 0);
  const auto answer = [this](Tdm_SZAMLA &AM) { AnswerSzamla(AM, Questions, F->Today); };
  const auto field = [](Tdm_SZAMLA &AM, const char *AName) -> zef::TzefField & {
    return AM.uds_Szamla()->FieldByName(QString::fromLatin1(AName));
  };
  const auto close = [&](Tdm_SZAMLA &AM, size_t AIdx) {
    CloseSzamla(AM, QStringLiteral("invoice %1 of month %2").arg(AIdx).arg(AMonth));
  };
  // What a line adds to the model: net and VAT of its key, in its invoice's currency.
  const auto count = [&](int AMonthOf, int AIrany, int APenznem, const TTervSor &ALine, int ASign, bool AAfa = true) {
    // The totals are kept by direction, VAT key id and currency, the same triple that Ledger
    // returns. A line of 300 * 3 at 27 percent adds 900 net and 243 VAT and returns the gross,
    // 1143. With a sign or a quantity of -1 it takes the same away; without VAT it returns the
    // net.
    TOsszeg &o = FExpected[AMonthOf][{AIrany, F->Kulcs[ALine.Kulcs], APenznem}];
    const Currency netto(ASign * ALine.Ar * ALine.Mennyiseg),
        afa(AAfa ? ASign * ALine.Ar * ALine.Mennyiseg * Rate(ALine.Kulcs) / 100 : 0);
    o.Netto += netto;
    o.Afa += afa;
    return netto + afa;
  };

  // A global that a new module reads as it is built. It is reset before and after each
  // construction, so that the incoming flag set for the second module does not reach the first or
  // a later one.
  SzamlaCreateParams = TSzamlaCreateParams();
  auto out = std::make_unique<Tdm_SZAMLA>(&FController);
  SzamlaCreateParams = TSzamlaCreateParams();
  SzamlaCreateParams.Bejovo = true;
  auto in = std::make_unique<Tdm_SZAMLA>(&FController);
  SzamlaCreateParams = TSzamlaCreateParams();
  answer(*out);
  answer(*in);
  out->Open();
  in->Open();

  // Closing is timed apart from the rest, and OnStep reports the two as separate steps.
  QElapsedTimer all, closing;
  all.start();
  qint64 closingMs = 0;
  for (size_t i = 0; i < plan.size(); ++i) {
    const TTervSzamla &s = plan[i];
    // Both modules read this day through their callbacks, so it is set before the document is
    // begun.
    F->Today = s.Kelte;
    if (s.Fajta == TSzamlaFajta::Storno || s.Fajta == TSzamlaFajta::Helyesbito) {
      const TTervSzamla &e = plan[size_t(s.Eredeti)];
      // Sztorno and Helyesbitoszamla work on the record the module stands on, so the original is
      // looked up first.
      if (!out->uds_Szamla()->Locate(QStringLiteral("SZAMLA_ID"), Variant(ids[size_t(s.Eredeti)])))
        throw std::runtime_error("the invoice to cancel or correct is not in the module");
      closing.start();
      std::vector<TTervSor> vissza; // the lines taken back
      if (s.Fajta == TSzamlaFajta::Storno) {
        out->Sztorno(QStringLiteral("Hibás számla"));
        // After the cancellation the module stands on the new storno, so its field gives the new
        // id.
        ids[i] = field(*out, "SZAMLA_ID").AsInteger();
        vissza = e.Sorok;
      } else {
        // The correction lists the original's lines; the first is taken back as the
        // invoice window does it.
        out->Helyesbitoszamla(ids[i]);
        // Picks the original's first line as the one with the lowest id among those not the
        // correction's own (SAJAT = 0). The procedure returns a row, which is why a select runs
        // it.
        FController.ExecSQL(QStringLiteral("select OUT_SZAMLATETEL_ID from SP_HELYESBITOTETEL_MOD((select first 1 "
                                           "SZAMLATETEL_ID from SZAMLATETELEK where SZAMLA_ID = %1 and SAJAT = 0 order by "
                                           "SZAMLATETEL_ID), 1)")
                                .arg(ids[i]));
        // The procedure changed the database behind the data set, so the module is put back on the
        // correction and reads the record again before it closes it.
        out->uds_Szamla()->Locate(QStringLiteral("SZAMLA_ID"), Variant(ids[i]));
        out->uds_Szamla()->RefreshRecord();
        close(*out, i);
        // Lines were written in plan order, so the lowest line id belongs to the plan's first
        // line.
        vissza = {e.Sorok.front()};
      }
      closingMs += closing.elapsed();
      // A storno or correction is issued on the day it is made (the database's date),
      // whatever day the original bears: its VAT belongs to that month and its posting
      // comes with it.
      const QDate kelte =
          ValueOf(FController, QStringLiteral("select SZ_KELTE from SZAMLAK where SZAMLA_ID = %1").arg(ids[i]))
              .AsDateTime()
              .ToQDate();
      // The model keeps months without a year, so a date of another year would be booked to the
      // wrong month. The run thus needs the database's date to fall within the firm's year.
      if (kelte.year() != Year)
        throw std::runtime_error("a storno or correction is dated outside the firm's year");
      // Becomes negative: a line of 900 net at 27 percent gives -1143, which lowers the customer's
      // balance and stands as an open item of its own.
      Currency brutto;
      for (const TTervSor &l : vissza)
        brutto += count(kelte.month(), -1, 1, l, -1);
      // The storno keeps its original's fulfilment day, so its VAT date; a correction is
      // fulfilled on the day it is made.
      FAfaBizonylatok.push_back({s.Fajta == TSzamlaFajta::Storno ? e.Kelte.month() : kelte.month(), kelte.month(), -1, -1,
                                 false, false, 0, vissza});
      // The cancelled or corrected original must not be paid by the statement, so WriteBank passes
      // it over.
      for (TKiallitott &k : FKiallitott[AMonth])
        if (k.ID == ids[size_t(s.Eredeti)])
          k.Rendezheto = false;
      // The originals are domestic forint invoices, hence the customer account 311 and currency 1.
      FVevoValtozasok.push_back({kelte.month(), {QStringLiteral("311"), e.Partner}, brutto});
      FTerhelesek.push_back({kelte.month(), ids[i], 1, e.Partner, brutto, brutto});
      ++FInvoiceCount;
      continue;
    }
    const bool bejovo = s.Fajta == TSzamlaFajta::Bejovo;
    const int penznem = s.Fajta == TSzamlaFajta::Euro || s.Deviza ? 2 : 1;
    Tdm_SZAMLA &m = bejovo ? *in : *out;
    // Assigned for all new invoices, so the flag does not stay on after an advance.
    m.Eloleg = s.Fajta == TSzamlaFajta::Eloleg; // the next new invoice is an advance
    m.uds_Szamla()->Append();
    field(m, "PARTNER_ID").SetAsInteger(s.Partner);
    field(m, "PARTNERVALTOZAT_ID").SetAsInteger(0);
    field(m, "PCIM_ID").SetAsInteger(F->Pcim[s.Partner]);
    field(m, "PCIMVALTOZAT_ID").SetAsInteger(0);
    if (s.Fajta == TSzamlaFajta::EU || s.EU)
      field(m, "SZAMLATIPUS_ID").SetAsInteger(2);
    else if (s.Fajta == TSzamlaFajta::Export)
      field(m, "SZAMLATIPUS_ID").SetAsInteger(3);
    if (penznem != 1) {
      // The day's rate of the firm, as the invoice window offers it.
      field(m, "PENZNEM_ID").SetAsInteger(penznem);
      field(m, "TETELTIZEDES").SetAsInteger(2);
      field(m, "ARFOLYAM").SetValue(ValueOf(FController, QStringLiteral("select OUT_ARFOLYAM from "
                                                                         "SP_ARFOLYAM_GET_EXT(%1, %2, '%3', 0)")
                                                             .arg(FirmID)
                                                             .arg(penznem)
                                                             .arg(s.Kelte.toString(Qt::ISODate))));
    }
    // A supplier's invoice bears the supplier's number, so one is made from the month and the plan
    // index: B-3-41 is document 41 of March. WriteBank reads the number back as the payment's
    // narrative.
    if (bejovo)
      field(m, "SZAMLASZAM").SetAsString(QStringLiteral("B-%1-%2").arg(AMonth).arg(i));
    if (s.Forditott)
      field(m, "FORDITOTTAFA").SetAsInteger(1);
    // The header is posted before a line is appended, so the lines have an invoice to belong to.
    // It is posted once more after them and closed only then.
    m.PostSzamla(true, true);
    // Direction is -1 for outgoing and 1 for incoming invoices, in the model and in the IRANY
    // column alike.
    const int irany = bejovo ? 1 : -1;
    Currency brutto;
    for (const TTervSor &l : s.Sorok) {
      zef::TzefDataSet &t = *m.uds_TETELEK();
      t.Append();
      // an advance's line must name itself so
      if (l.Termek >= 0) {
        // goods into the main warehouse: they enter stock as the invoice is closed
        t.FieldByName(QStringLiteral("TERMEK_ID")).SetAsInteger(F->Termekek[size_t(l.Termek)]);
        t.FieldByName(QStringLiteral("RAKTAR_ID")).SetAsInteger(F->Raktar1);
      }
      t.FieldByName(QStringLiteral("MEGNEVEZES"))
          .SetAsString(s.Fajta == TSzamlaFajta::Eloleg ? QStringLiteral("Előleg") : QStringLiteral("Áru"));
      t.FieldByName(QStringLiteral("AFAKULCS_ID")).SetAsInteger(F->Kulcs[l.Kulcs]);
      t.FieldByName(QStringLiteral("MENNYISEG")).SetAsCurrency(Currency(l.Mennyiseg));
      t.FieldByName(QStringLiteral("FOGYAR")).SetAsCurrency(Currency(l.Ar));
      t.Post();
      // under reverse charge and on an EU purchase the invoice bears no VAT: the buyer books
      // it on both sides
      brutto += count(AMonth, irany, penznem, l, 1, !s.Forditott && !s.EU);
      // The tax the buyer reckons itself is not part of the invoice's gross and is kept apart for
      // ExpectedKozossegiAfa: 200 * 5 at 27 percent adds 270.
      if (s.EU)
        FKozossegiAfa[AMonth] += Currency(l.Ar * l.Mennyiseg * Rate(l.Kulcs) / 100);
    }
    if (s.Fajta == TSzamlaFajta::Vegszamla) {
      // The advance deducted in full: the line the module makes of it, minus one of its net.
      m.ElolegSzamlaID = ids[size_t(s.Eredeti)];
      // No field is set on this line: with ElolegSzamlaID given, the module fills the new line in
      // itself.
      zef::TzefDataSet &t = *m.uds_TETELEK();
      t.Append();
      t.Post();
      // The model mirrors that line with a quantity of -1: an advance of 5000 net takes off 5000
      // and 1350 VAT, so the gross falls by 6350.
      const TTervSor &e = plan[size_t(s.Eredeti)].Sorok.front();
      brutto += count(AMonth, irany, penznem, TTervSor{e.Kulcs, e.Ar * e.Mennyiseg, -1}, 1);
    }
    m.PostSzamla(true, false);
    closing.start();
    close(m, i);
    closingMs += closing.elapsed();
    ids[i] = field(m, "SZAMLA_ID").AsInteger();
    {
      TAfaBizonylat a{s.Kelte.month(), AMonth, irany, 1, s.Forditott, s.EU, 0, s.Sorok};
      // The invoice's own rate is taken in millionths as an integer, 391.1234 as 391123400, so
      // that ExpectedBevallas can multiply without loss. For a forint invoice it stays 0, and that
      // is how the two cases are told apart there.
      if (penznem != 1)
        a.Arfolyam = ValueOf(FController, QStringLiteral("select cast(round(ARFOLYAM * 1000000, 0) as bigint) from SZAMLAK "
                                                         "where SZAMLA_ID = %1")
                                              .arg(ids[i]))
                         .AsInt64();
      // The deduction belongs to the invoice's VAT lines as well; without it the return would
      // count the advance twice.
      if (s.Fajta == TSzamlaFajta::Vegszamla) {
        const TTervSor &e = plan[size_t(s.Eredeti)].Sorok.front();
        a.Sorok.push_back({e.Kulcs, e.Ar * e.Mennyiseg, -1});
      }
      FAfaBizonylatok.push_back(std::move(a));
    }
    for (const TTervSor &l : s.Sorok)
      if (l.Termek >= 0) {
        // at the invoice's rate, on its fulfilment day
        zef::TzefDataSetPtr fej = FController.ExecSQLResult(
            QStringLiteral("select coalesce(SZ_TELJIDO, SZ_KELTE), ARFOLYAM from SZAMLAK where SZAMLA_ID = %1").arg(ids[i]));
        fej->First();
        // The cost of a purchased lot is kept in forint: a price of 200 euro at 391.1234 gives
        // 78224.68, and a forint invoice has a rate of 1.
        const Currency arfolyam = penznem == 1 ? Currency(1) : fej->Fields(1).AsCurrency();
        const int termek = F->Termekek[size_t(l.Termek)];
        FMozgasok.push_back({fej->Fields(0).AsDateTime().ToQDate(), TMozgas::Be, termek, F->Raktar1, 0,
                             Currency(l.Mennyiseg), Currency::FromRaw(arfolyam.Raw() * l.Ar)});
        FKeszlet[{termek, F->Raktar1}] += Currency(l.Mennyiseg);
      }
    // A supplier's balance is a credit: the invoice's gross with the sign turned.
    FVevoValtozasok.push_back(
        {AMonth,
         {bejovo ? (penznem == 1 ? QStringLiteral("454") : QStringLiteral("455"))
                 : penznem == 1 ? QStringLiteral("311") : QStringLiteral("312"),
          s.Partner},
         bejovo ? -brutto : brutto});
    // Partner balances are kept in the invoice's currency, open items also in forint. For a forint
    // invoice the two are the same.
    Currency forint = brutto;
    if (penznem != 1) {
      // Its book value: each line's gross at the invoice's rate, rounded to the forint, as
      // the posting books the partner's lines.
      const Currency arf =
          ValueOf(FController, QStringLiteral("select ARFOLYAM from SZAMLAK where SZAMLA_ID = %1").arg(ids[i])).AsCurrency();
      // Raw amounts are ten-thousandths, so a product of two is in hundred-millionths. Adding half
      // and dividing by 100000000 rounds to whole forints, and * 10000 makes it raw again: 127
      // euro at 391.1234 is 49672.67, booked as 49673. The rounding goes line by line, so the sum
      // can differ from the rounded total.
      int64_t konyv = 0;
      for (const TTervSor &l : s.Sorok) {
        const Currency g = Currency(l.Ar * l.Mennyiseg) + Currency(l.Ar * l.Mennyiseg * Rate(l.Kulcs) / 100);
        konyv += (g.Raw() * arf.Raw() + 50000000) / 100000000 * 10000;
      }
      forint = Currency::FromRaw(konyv);
      // WriteDevizaBank pays from this list. A euro purchase is not put on it and stays an open
      // item.
      if (s.Fajta == TSzamlaFajta::Euro)
        FDevizaKiallitott[AMonth].push_back({ids[i], s.Partner, brutto, arf, forint});
    }
    // Kind 1 is a customer's item and 2 a supplier's. Both have a positive gross here, unlike the
    // partner balances above, where a supplier's is negative.
    FTerhelesek.push_back({AMonth, ids[i], bejovo ? 2 : 1, s.Partner, brutto, forint});
    // What the forint statement may settle: domestic, advance and final invoices and the incoming
    // ones in forint. EU and export sales are left out and stay open.
    if (penznem == 1 && (s.Fajta == TSzamlaFajta::Belfoldi || s.Fajta == TSzamlaFajta::Eloleg ||
                         s.Fajta == TSzamlaFajta::Vegszamla || bejovo))
      FKiallitott[AMonth].push_back({ids[i], s.Partner, brutto, irany});
    ++FInvoiceCount;
  }
  // The progress callback is optional.
  if (OnStep) {
    OnStep(QStringLiteral("írás"), AMonth, all.elapsed() - closingMs);
    OnStep(QStringLiteral("lezárás"), AMonth, closingMs);
  }
}

namespace {

// A line of a statement: a credit or a debit, its counterparty (none: the bank's own fee)
// and the invoice number in its narrative.
struct TKivonatSor
{
  bool Jovairas;
  Currency Osszeg;
  QString Nev, Kozlemeny;
  // 0, together with an empty name, marks the bank's fee, the one line that has no partner.
  int Partner = 0;
};
// The statement's account: the file and number prefix, currency, ledger account, journal.
struct TKivonatSzamla
{
  QString Elotag, Penznem, Fkvsz;
  int Naplo = 0;
};

// Writes the month's statement (camt.053, on the month's last day), reads it with the bank
// reader and completes and posts it as the statement wizard does it: the partners found,
// the narratives copied into the binding numbers, the fee on its cost account, the lines
// split over the open invoices.
void KivonatKonyvelese(zef::TzefDatabaseController &AC, int AFirmID, int AUzletievID, int AYear, int AMonth,
                       const QString &AFolder, const TKivonatSzamla &ASzamla, const std::vector<TKivonatSor> &ASorok,
                       QStringList &AProblems)
{
  const QDate nap = QDate(AYear, AMonth, 1).addMonths(1).addDays(-1);
  // Qt fills the lowest-numbered marker first, wherever it stands in the text: the year and the
  // month go in one by one, then the last call fills %3 to %5 together.
  QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document "
                               "xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">\n<BkToCstmrStmt>\n<GrpHdr><MsgId>"
                               "%4-%1-%2</MsgId><CreDtTm>%3T08:00:00</CreDtTm></GrpHdr>\n<Stmt>\n<Id>%4-%2</Id>\n<Acct>"
                               "<Id><IBAN>HU42117730161111101800000000</IBAN></Id><Ccy>%5</Ccy></Acct>\n")
                    .arg(AYear)
                    .arg(AMonth)
                    .arg(nap.toString(Qt::ISODate), ASzamla.Elotag, ASzamla.Penznem);
  for (const TKivonatSor &s : ASorok) {
    // The counterparty with its account (a line without one is the owner's own).
    const QString fel = s.Jovairas ? QStringLiteral("Dbtr") : QStringLiteral("Cdtr");
    // The account number is made from the partner's id, so it stays the same from month to month:
    // partner 42 gives 1177301699, 000042 and eight zeros, 24 digits in all. For money received
    // the other party is the debtor, for money paid the creditor.
    const QString party =
        s.Nev.isEmpty()
            ? QString()
            : QStringLiteral("<RltdPties><%1><Nm>%2</Nm></%1><%1Acct><Id><IBAN>%3</IBAN></Id></%1Acct></RltdPties>")
                  .arg(fel, s.Nev.toHtmlEscaped(),
                       HungarianIban(QStringLiteral("1177301699%1").arg(s.Partner, 6, 10, QChar(u'0')) +
                                     QStringLiteral("00000000")));
    // All markers are filled by one call, so a percent sign in a name or narrative is not taken
    // for another marker. Names and narratives are escaped, as they go into XML.
    xml += QStringLiteral("<Ntry><Amt Ccy=\"%6\">%1</Amt><CdtDbtInd>%2</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>%3</Dt>"
                          "</BookgDt><ValDt><Dt>%3</Dt></ValDt><NtryDtls><TxDtls>%4<RmtInf><Ustrd>%5</Ustrd></RmtInf>"
                          "</TxDtls></NtryDtls></Ntry>\n")
               .arg(s.Osszeg.ToString(2), s.Jovairas ? QStringLiteral("CRDT") : QStringLiteral("DBIT"),
                    nap.toString(Qt::ISODate), party, s.Kozlemeny.toHtmlEscaped(), ASzamla.Penznem);
  }
  xml += QStringLiteral("</Stmt>\n</BkToCstmrStmt>\n</Document>\n");
  const QString file =
      AFolder + QStringLiteral("/%1_%2_%3.xml").arg(ASzamla.Elotag.toLower()).arg(AYear).arg(AMonth, 2, 10, QChar(u'0'));
  {
    // The inner block closes and flushes the file before the reader opens it.
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(xml.toUtf8()) < 0)
      throw std::runtime_error("cannot write the statement file");
  }

  // Read and completed as the wizard does it.
  std::unique_ptr<TCustomBankReader> reader = TCustomBankReader::CreateBankReader(bnkCamt053, ASzamla.Penznem);
  // Both a false result and a missing list count as an unreadable statement.
  std::unique_ptr<TBankItemList> list;
  if (!reader->Read(file, list) || !list)
    throw std::runtime_error("the statement was not read");
  // Declared before the editor, which keeps a pointer to it, so it outlives the editor.
  TBankFeladasDBEnv env(AC, AFirmID);
  TUtalasEditor e;
  e.Env = &env;
  // The wizard's own lookups, on the scenario's connection.
  ConnectUtalasEditor(e, env, AC, AFirmID,
                      [AUzletievID]() -> TFeladasConfig & { return TFeladasConfigCache::Instance().Get(AUzletievID); });
  // No account is suggested for any line, which is why the fee's cost account is set by hand
  // below.
  e.KnownFkvsz = [](TKnownTerhelesType, const QString &, const QString &, const QString &, Variant &) { return false; };
  e.BankFkvsz = ASzamla.Fkvsz;
  e.PenznemHUF = ASzamla.Penznem == u"HUF";
  // The account prefix, the two-digit month and the year, as in BANK-03 followed by a slash and
  // the year. It serves as the statement number too.
  e.Bizonylatszam = QStringLiteral("%1-%2/%3").arg(ASzamla.Elotag).arg(AMonth, 2, 10, QChar(u'0')).arg(AYear);
  e.UzletievKezdete = QDate(AYear, 1, 1);
  e.UzletievVege = QDate(AYear, 12, 31);
  e.FillUtalasFromBankItems(*list);
  // The loop below pairs row i with line i of the request, which holds only while the counts
  // agree.
  if (e.Rows.size() != ASorok.size())
    throw std::runtime_error("the statement's lines were not all read");
  for (size_t i = 0; i < ASorok.size(); ++i) {
    TUtalasRow &row = e.Rows[i];
    if (ASorok[i].Nev.isEmpty()) {
      // The fee: no partner, its cost account picked in the grid.
      e.SetTipus(row, 3);
      // The amount's sign decides whether the counter account goes on the debit or the credit
      // side.
      row.Fkvsz(GetFkvszSide(false, row.BANK_OSSZEG)) = QStringLiteral("529");
      continue;
    }
    // A wrong match would be posted without complaint to another partner's balance, so the partner
    // found is compared with the one planned.
    if (!row.PARTNER_ID || *row.PARTNER_ID != ASorok[i].Partner)
      throw std::runtime_error(QStringLiteral("the statement's line %1 found no partner or another one").arg(i + 1).toStdString());
    // A binding number the reader has already found is kept. Otherwise the narrative, which is the
    // invoice number, takes its place and ties the payment to its invoice.
    if (row.KOTESSZAM.isEmpty())
      e.CopyKozlemeny(row); // "Közlemény rovat másolása a kötésszámba"
  }
  // May turn one line into several, so rows and planned lines no longer correspond by index after
  // this.
  SplitByOpenItems(e.Rows, env);
  TBankFeladas p(&AC);
  p.SetUzletievID(AUzletievID);
  p.SetNaploID(ASzamla.Naplo);
  // Points at the editor's rows, which therefore have to stay alive and unchanged until Execute
  // has returned.
  p.DataSet = &e.Rows;
  p.Penzforgalmi = [] { return false; };
  // Made from the prefix, the year and the month, so the two accounts and the twelve months get
  // different values.
  p.FajlHash = QStringLiteral("SCENARIO-%1-%2-%3").arg(ASzamla.Elotag).arg(AYear).arg(AMonth);
  p.Kivonatszam = e.Bizonylatszam;
  p.UzletievKezdete = e.UzletievKezdete;
  p.UzletievVege = e.UzletievVege;
  p.Execute();
  // Problems are collected rather than thrown, so the run goes on and the caller can look at all
  // of them at the end.
  AddProblems(p.Log(), AProblems);
}

} // namespace

// Draws which of the month's forint invoices are paid, writes and posts the statement, then the
// euro one. It needs the lists filled by WriteMonth and has to come before PostMonth, which adds
// the month's bank movement to the posted total.
void TScenarioYear::WriteBank(int AMonth, const QString &AFolder)
{
  QElapsedTimer t;
  t.start();
  TRandom r(FSize.Seed * 1000003ULL + 900 + uint64_t(AMonth));
  // The statement: one entry per payment, on the month's last day.
  std::vector<TKivonatSor> sorok;
  // Runs parallel to sorok, one entry for each line; the fee's is empty because it touches no
  // partner.
  std::vector<QString> szamlak; // the partner account of each line
  for (const TKiallitott &k : FKiallitott[AMonth]) {
    if (!k.Rendezheto)
      continue;
    // 0 to 2 leaves the invoice unpaid, 3 and 4 pay half, 5 to 19 pay all: 15, 10 and 75 percent.
    // The half is cut down to whole forints, so 127 gives 63 and 64 stays open.
    const int x = r.Below(20);
    if (x < 3)
      continue; // unpaid
    // A half payment rounds to the forint.
    const Currency osszeg = x < 5 ? Currency::FromRaw(k.Brutto.Raw() / 20000 * 10000) : k.Brutto;
    // The number is read from the database, as the module gave it.
    const QString szam = ValueOf(FController, QStringLiteral("select SZAMLASZAM from SZAMLAK where SZAMLA_ID = %1").arg(k.ID))
                             .AsString();
    const QString nev = ValueOf(FController, QStringLiteral("select NEV from PARTNEREK where PARTNER_ID = %1").arg(k.Partner))
                            .AsString();
    // An outgoing invoice is settled by a credit on the account, an incoming one by a debit.
    sorok.push_back({k.Irany < 0, osszeg, nev, szam, k.Partner});
    // Collected by invoice for ExpectedNyitott, which takes the sum off the open item.
    FForintFizetesek[k.ID] += osszeg;
    szamlak.push_back(k.Irany < 0 ? QStringLiteral("311") : QStringLiteral("454"));
  }
  // A fee between 1500 and 2490, in steps of 10.
  const Currency dij(1500 + 10 * r.Below(100));
  sorok.push_back({false, dij, QString(), QStringLiteral("Számlavezetési díj"), 0});
  szamlak.push_back(QString());
  KivonatKonyvelese(FController, FirmID, UzletievID, Year, AMonth, AFolder,
                    {QStringLiteral("BANK"), QStringLiteral("HUF"), QStringLiteral("384"), F->NaploBank}, sorok,
                    PostingProblems);
  // The model follows the statement line by line. A supplier's invoice of 12700 stands at -12700
  // and its payment adds 12700, so a settled partner returns to zero.
  for (size_t i = 0; i < sorok.size(); ++i) {
    const TKivonatSor &s = sorok[i];
    if (!szamlak[i].isEmpty())
      // a customer's payment lowers its debit balance, a payment to a supplier its credit one
      FVevoValtozasok.push_back({AMonth, {szamlak[i], s.Partner}, s.Jovairas ? -s.Osszeg : s.Osszeg});
    FBankMozgas[AMonth] += s.Jovairas ? s.Osszeg : -s.Osszeg;
  }
  WriteDevizaBank(AMonth, AFolder);
  if (OnStep)
    OnStep(QStringLiteral("bank"), AMonth, t.elapsed());
}

// The euro statement, with a random stream of its own so that the forint payments do not shift it.
// For each payment the model also needs the realised exchange difference, which it works out the
// way the ledger rounds.
void TScenarioYear::WriteDevizaBank(int AMonth, const QString &AFolder)
{
  TRandom r(FSize.Seed * 1000003ULL + 950 + uint64_t(AMonth));
  const QDate nap = QDate(Year, AMonth, 1).addMonths(1).addDays(-1);
  // Asks for the exact day, so it rests on the month-end rates that SetUp stores.
  const Currency arfolyam = ValueOf(FController, QStringLiteral("select ARFOLYAM from ARFOLYAMOK where CEG_ID = %1 and "
                                                                "PENZNEM_ID = 2 and DATUM = '%2'")
                                                     .arg(FirmID)
                                                     .arg(nap.toString(Qt::ISODate)))
                                .AsCurrency();
  std::vector<TKivonatSor> sorok;
  for (const TDevizaSzamla &k : FDevizaKiallitott[AMonth]) {
    // 0 and 1 leave the invoice unpaid, 2 to 4 pay half, 5 to 9 pay all. The half is cut to the
    // cent: 127.00 gives 63.50.
    const int x = r.Below(10);
    if (x < 2)
      continue; // unpaid
    // half of it (to the cent), or all
    const Currency fizet = x < 5 ? Currency::FromRaw(k.Brutto.Raw() / 200 * 100) : k.Brutto;
    sorok.push_back({true, fizet,
                     ValueOf(FController, QStringLiteral("select NEV from PARTNEREK where PARTNER_ID = %1").arg(k.Partner))
                         .AsString(),
                     ValueOf(FController, QStringLiteral("select SZAMLASZAM from SZAMLAK where SZAMLA_ID = %1").arg(k.ID))
                         .AsString(),
                     k.Partner});
    // The realised difference: what the payment is worth at the day's rate less the
    // carrying value of the part it settles (the whole book value when it settles all).
    const int64_t ertekNap = (fizet.Raw() * arfolyam.Raw() + 50000000) / 100000000 * 10000;
    const int64_t konyv = k.Konyv.Raw();
    // (a part's share goes through the book value per unit, six decimals)
    const int64_t egyseg = int64_t(std::llround(static_cast<long double>(konyv) / k.Brutto.Raw() * 1000000.0L));
    // The rounded unit value matters. An invoice of 127 euro booked at 49673 has 391.125984 per
    // euro, so half of it is 24836.499984 and rounds to 24836, while half of 49673 taken directly
    // would give 24837. A full payment takes the whole book value, so no remainder stays. The
    // product is formed in 128 bits to leave room for large invoices.
    const int64_t resz =
        fizet == k.Brutto ? konyv : int64_t((__int128(fizet.Raw()) * egyseg + 5000000000LL) / 10000000000LL) * 10000;
    // Positive for a gain, negative for a loss, summed by partner.
    FArfolyamKulonbozet[AMonth][k.Partner] += Currency::FromRaw(ertekNap - resz);
    FDevizaFizetesek[k.ID].Osszeg += fizet;
    FDevizaFizetesek[k.ID].Konyv += Currency::FromRaw(resz);
    FVevoValtozasok.push_back({AMonth, {QStringLiteral("312"), k.Partner}, -fizet});
    // The pair holds the movement in euro and in forint. The forint side uses the day's rate, not
    // the invoice's.
    FDevizaBankMozgas[AMonth].first += fizet;
    FDevizaBankMozgas[AMonth].second += Currency::FromRaw(ertekNap);
  }
  // The account's fee, in euro, at the day's rate like every line of the statement.
  const Currency dij = Currency::FromRaw(20000 + 1000 * int64_t(r.Below(80)));
  sorok.push_back({false, dij, QString(), QStringLiteral("Számlavezetési díj"), 0});
  FDevizaBankMozgas[AMonth].first -= dij;
  // Rounded to whole forints by itself, as a line of its own: 2.00 euro at 421.1234 is 842.25,
  // booked as 842.
  FDevizaBankMozgas[AMonth].second -= Currency::FromRaw((dij.Raw() * arfolyam.Raw() + 50000000) / 100000000 * 10000);
  KivonatKonyvelese(FController, FirmID, UzletievID, Year, AMonth, AFolder,
                    {QStringLiteral("DBANK"), QStringLiteral("EUR"), QStringLiteral("385"), F->NaploDevizaBank}, sorok,
                    PostingProblems);
}

// Collects the month's realised exchange differences and books them in one transaction, gains to
// 976 and losses to 876. It runs after PostMonth, once the invoices and payments are final. The
// model takes the month over only when the booking has succeeded.
void TScenarioYear::RunArfolyamKulonbozet(int AMonth)
{
  const QDate elso(Year, AMonth, 1);
  std::vector<TArfolyamDiff> rekordok;
  TArfolyamDifferencia::GetArfolyamDifRecord(UzletievID, Variant(zef::TDateTime::FromQDate(elso)),
                                             Variant(zef::TDateTime::FromQDate(elso.addMonths(1).addDays(-1))),
                                             Variant::Null(), Variant::Null(), 0, rekordok, &FController);
  // All records go in together or not at all; a failure rolls back and is passed on.
  auto tr = FController.CreateTransaction(QStringLiteral("tr_ARFDIFF"));
  FController.StartTransaction(tr.get());
  try {
    TArfolyamDifferencia::ArfolyamDiffKonyvel(tr.get(), rekordok, UzletievID, QStringLiteral("976"), QStringLiteral("876"),
                                              true, nullptr, &FController);
    FController.CommitTransaction(tr.get(), false);
  } catch (...) {
    FController.RollbackTransaction(tr.get(), false);
    // The run may have read the settings again before it failed, so they are restored on this path
    // too.
    Beallitasok();
    throw;
  }
  // The run reads the year's settings again from their store: the scenario's are its own.
  Beallitasok();
  for (const auto &[partner, v] : FArfolyamKulonbozet[AMonth])
    FArfolyamKonyvelt[partner] += v;
}

// The order matters. Invoices come first, because the bank pays them; all documents are written
// before PostMonth; the exchange differences follow the posting. Months should be run in turn,
// since stock, balances and the machines carry over from one to the next.
void TScenarioYear::RunMonth(int AMonth, const QString &AFolder)
{
  WriteMonth(AMonth);
  WritePenztar(AMonth);
  WriteKeszlet(AMonth);
  WriteBank(AMonth, AFolder);
  QElapsedTimer t;
  t.start();
  WriteEszkoz(AMonth);
  if (OnStep)
    OnStep(QStringLiteral("eszköz"), AMonth, t.elapsed());
  PostMonth(AMonth);
  t.start();
  RunArfolyamKulonbozet(AMonth);
  if (OnStep)
    OnStep(QStringLiteral("árfolyamkülönbözet"), AMonth, t.elapsed());
}

// The first call also buys and activates the machines; this and later calls post the month's items
// and add the depreciation to the model.
void TScenarioYear::WriteEszkoz(int AMonth)
{
  const QDate elso(Year, AMonth, 1), vege = elso.addMonths(1).addDays(-1);
  // Each machine 1 461 000 Ft over four years: 1000 a day.
  const Currency ertek(1461000), afa(1461000 * 27 / 100);
  // At least one machine, even when the size asks for none.
  const int db = std::max(1, FSize.Eszkozok);
  // A zero id means nothing has been bought yet, so the purchase falls in whichever month is run
  // first. Four years are 1461 days with the leap day, which is what makes the value come to 1000
  // a day.
  if (FEszkozID == 0) {
    const int szallito = F->Szallitok.front();
    SzamlaCreateParams = TSzamlaCreateParams();
    SzamlaCreateParams.Bejovo = true;
    Tdm_SZAMLA m(&FController);
    SzamlaCreateParams = TSzamlaCreateParams();
    F->Today = elso;
    AnswerSzamla(m, Questions, F->Today);
    m.Open();
    m.uds_Szamla()->Append();
    zef::TzefDataSet &h = *m.uds_Szamla();
    h.FieldByName(QStringLiteral("PARTNER_ID")).SetAsInteger(szallito);
    h.FieldByName(QStringLiteral("PARTNERVALTOZAT_ID")).SetAsInteger(0);
    h.FieldByName(QStringLiteral("PCIM_ID")).SetAsInteger(F->Pcim[szallito]);
    h.FieldByName(QStringLiteral("PCIMVALTOZAT_ID")).SetAsInteger(0);
    h.FieldByName(QStringLiteral("SZAMLASZAM")).SetAsString(QStringLiteral("GEP-%1").arg(Year));
    h.FieldByName(QStringLiteral("SZ_KELTE")).SetValue(Variant(zef::TDateTime::FromQDate(elso)));
    m.PostSzamla(true, true);
    zef::TzefDataSet &t = *m.uds_TETELEK();
    t.Append();
    t.FieldByName(QStringLiteral("MEGNEVEZES")).SetAsString(QStringLiteral("Esztergagép"));
    t.FieldByName(QStringLiteral("AFAKULCS_ID")).SetAsInteger(F->Kulcs[TKulcs::k27]);
    t.FieldByName(QStringLiteral("MENNYISEG")).SetAsCurrency(Currency(db));
    t.FieldByName(QStringLiteral("FOGYAR")).SetAsCurrency(ertek);
    // The line names its own account, so the purchase goes to the investment account instead of
    // the general purchase account; the activation takes it off again.
    t.FieldByName(QStringLiteral("FKVSZ")).SetAsString(QStringLiteral("161"));
    t.Post();
    m.PostSzamla(true, false);
    CloseSzamla(m, QStringLiteral("the machines' invoice"));
    // With two machines the net is 2922000, the VAT 788940 and the gross 3710940.
    const Currency netto = ertek * Currency(db), brutto = (ertek + afa) * Currency(db);
    TOsszeg &o = FExpected[AMonth][{1, F->Kulcs[TKulcs::k27], 1}];
    o.Netto += netto;
    o.Afa += afa * Currency(db);
    FVevoValtozasok.push_back({AMonth, {QStringLiteral("454"), szallito}, -brutto});
    FAfaBizonylatok.push_back({AMonth, AMonth, 1, 1, false, false, 0, {{TKulcs::k27, 1461000, db}}});
    // Entered as an open item but not on the list WriteBank pays from, so it stays open all year.
    FTerhelesek.push_back({AMonth, h.FieldByName(QStringLiteral("SZAMLA_ID")).AsInteger(), 2, szallito, brutto, brutto});
    ++FInvoiceCount;

    // Each recorded and activated on its first day, a monthly straight-line plan under both laws.
    Tdm_BefeszkEszkoz e(&FController, FirmID);
    e.Dialogs.Confirm = [this](const QString &AText) {
      Questions << AText;
      return true;
    };
    e.Dialogs.Warning = [this](const QString &AText) { Questions << AText; };
    // Captured by value: the recording day stays the first of the month.
    e.Today = [elso] { return elso; };
    for (int i = 0; i < db; ++i) {
      assetstest::NewPlannedAsset(e, elso, F->BefeszkCsoport, ertek, ecgHavi);
      if (!e.PostEszkoz())
        throw std::runtime_error("a machine was not recorded");
      // Ends as the id of the last machine; being non-zero it also marks the purchase as done.
      FEszkozID = e.Eszkoz.ID;
      // Its accounts of the year, as the editor's account rows give them: the activation
      // from the investment, the planned depreciation to its cost against the accumulated
      // depreciation.
      for (const auto &[fajta, tart, kov] : {std::tuple{1, "141", "161"}, std::tuple{3, "571", "149"}})
        FController.ExecSQL(QStringLiteral("insert into BEFESZK_FKSZ (ID, BEFESZK_TRANZAKCIO_ID, UZLETI_EV_ID, "
                                           "BEFESZK_ESZKOZ_ID, FKSZ_TART, FKSZ_KOV) values (gen_id(GEN_BEFESZK_FKSZ, 1), "
                                           ":F, :EV, :E, :T, :K)"),
                            {QStringLiteral("F"), QStringLiteral("EV"), QStringLiteral("E"), QStringLiteral("T"),
                             QStringLiteral("K")},
                            {Variant(fajta), Variant(UzletievID), Variant(FEszkozID), Variant(QString::fromLatin1(tart)),
                             Variant(QString::fromLatin1(kov))});
    }
    FEszkozErtek = netto;
  }
  // The month's items posted by the asset posting's batch run.
  TBefeszkFeladas f(&FController);
  f.Today = [vege] { return vege; };
  f.ShowInformation = [this](const QString &AText) { Questions << AText; };
  f.ShowWarning = [this](const QString &AText) { PostingProblems << AText; };
  // Offers no rate: the machines are in forint.
  f.PickArfolyam = [](int, const QDate &) { return std::optional<Currency>(); };
  f.FeladasCsoportos([](const QString &) {}, Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
                     Variant::Null(), elso, vege, UzletievID, F->NaploVegyes,
                     QStringLiteral("BEF-%1/%2").arg(AMonth, 2, 10, QChar(u'0')).arg(Year), true);
  AddProblems(f.Log(), PostingProblems);
  // 1000 a day for each machine: two machines in a month of 31 days add 62000. This holds for the
  // first month as well, because they are activated on its first day.
  FEszkozEcs += Currency(int64_t(1000) * elso.daysInMonth() * db);
}

namespace {

// Two sums (ASums, named columns) over the lines of the year's final entries that meet AWhere.
std::pair<Currency, Currency> KetOsszeg(zef::TzefDatabaseController &AC, int AUzletievID, const QString &ASums,
                                        const QString &AWhere)
{
  // AWhere is put in parentheses, so an "or" in it cannot widen the other conditions. ASums must
  // give two columns, and both texts go into the SQL as they are, so they have to be fixed pieces
  // of code.
  zef::TzefDataSetPtr ds = AC.ExecSQLResult(
      QStringLiteral("select %1 from KONYVELESEK K join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID "
                     "join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID "
                     "join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID "
                     "where K.UZLETIEV_ID = %2 and K.ELOROGZITES = 0 and (%3)")
          .arg(ASums)
          .arg(AUzletievID)
          .arg(AWhere));
  ds->First();
  // A sum over no lines is null and counts as zero.
  const auto cur = [&](int AI) { return ds->Fields(AI).IsNull() ? Currency() : ds->Fields(AI).AsCurrency(); };
  return {cur(0), cur(1)};
}

} // namespace

// Gives the balances of the machines' value (141, debit less credit) and of the accumulated
// depreciation (149, credit less debit), so both are positive when entries are normal. The sums
// pick their accounts themselves, hence the condition that is true for all lines.
std::pair<zef::Currency, zef::Currency> TScenarioYear::EszkozFokonyv() const
{
  return KetOsszeg(FController, UzletievID,
                   QStringLiteral("sum(iif(T.T_FKVSZ = '141', T.OSSZEG_BASE, 0)) - sum(iif(T.K_FKVSZ = '141', "
                                  "T.OSSZEG_BASE, 0)) as ERTEK, sum(iif(T.K_FKVSZ = '149', T.OSSZEG_BASE, 0)) - "
                                  "sum(iif(T.T_FKVSZ = '149', T.OSSZEG_BASE, 0)) as ECS"),
                   QStringLiteral("1 = 1"));
}

// Settled zeros are left out, as LedgerArfolyamKulonbozet leaves them out, so the two maps can be
// compared directly.
std::map<int, zef::Currency> TScenarioYear::ExpectedArfolyamKulonbozet() const
{
  std::map<int, zef::Currency> e;
  for (const auto &[partner, v] : FArfolyamKonyvelt)
    if (v != Currency())
      e[partner] = v;
  return e;
}

// A gain is booked as 312 against 976 and counts positive, a loss as 876 against 312 and counts
// negative. Other lines of the customer account do not pass the condition.
std::map<int, zef::Currency> TScenarioYear::LedgerArfolyamKulonbozet() const
{
  zef::TzefDataSetPtr ds = FController.ExecSQLResult(QStringLiteral(
      "select C.PARTNER_ID, sum(iif(T.K_FKVSZ = '976', T.OSSZEG_BASE, -T.OSSZEG_BASE)) from KONYVELESEK K "
      "join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID "
      "join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID "
      "join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID "
      "where K.UZLETIEV_ID = %1 and K.ELOROGZITES = 0 and ((T.T_FKVSZ = '312' and T.K_FKVSZ = '976') or "
      "(T.T_FKVSZ = '876' and T.K_FKVSZ = '312')) group by 1").arg(UzletievID));
  std::map<int, zef::Currency> l;
  for (ds->First(); !ds->Eof(); ds->Next())
    if (ds->Fields(1).AsCurrency() != Currency())
      l[ds->Fields(0).AsInteger()] = ds->Fields(1).AsCurrency();
  return l;
}

// Debits less credits of account 384 in forint, over final entries. Before anything is posted the
// sum is null and the balance is given as zero.
zef::Currency TScenarioYear::BankFokonyv() const
{
  const Variant v = ValueOf(FController, QStringLiteral(
      "select sum(iif(T.T_FKVSZ = '384', T.OSSZEG_BASE, 0)) - sum(iif(T.K_FKVSZ = '384', T.OSSZEG_BASE, 0)) as EGYENLEG "
      "from KONYVELESEK K join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID "
      "join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID "
      "join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID "
      "where K.UZLETIEV_ID = %1 and K.ELOROGZITES = 0 and '384' in (T.T_FKVSZ, T.K_FKVSZ)")
                                                 .arg(UzletievID));
  return v.IsNull() ? Currency() : v.AsCurrency();
}

// The condition lets through only lines with 385 on one side, so a line that does not debit it
// must credit it, and the simple two-way choice in the sums is enough. The first sum is in euro,
// the second in forint.
std::pair<zef::Currency, zef::Currency> TScenarioYear::DevizaBankFokonyv() const
{
  return KetOsszeg(FController, UzletievID,
                   QStringLiteral("sum(iif(T.T_FKVSZ = '385', T.OSSZEG_KONYVEL, -T.OSSZEG_KONYVEL)) as EURO, "
                                  "sum(iif(T.T_FKVSZ = '385', T.OSSZEG_BASE, -T.OSSZEG_BASE)) as FORINT"),
                   QStringLiteral("'385' in (T.T_FKVSZ, T.K_FKVSZ)"));
}

// Plans a month's stock documents: one receipt, the delivery notes, a transfer and a customer's
// return. The dates keep goods ahead of their issue, and the stream is separate from that of the
// invoices.
std::vector<TTervKeszlet> TScenarioYear::PlanKeszlet(int AMonth) const
{
  TRandom r(FSize.Seed * 1000003ULL + 700 + uint64_t(AMonth));
  const QDate first(Year, AMonth, 1);
  const int n = int(F->Termekek.size());
  std::vector<TTervKeszlet> plan;
  // The month's goods come in on its first day, so nothing goes out of an empty warehouse.
  TTervKeszlet be{TKeszletFajta::Bevetelezes, first, F->Szallitok[0], {}, {}};
  // Each month's purchase price is another, so the lots on hand differ in cost. The goods
  // that come in grow with the firm, as what goes out does (a note per 20 invoices).
  const int meret = std::max(1, (FSize.OutgoingPerMonth + 249) / 250);
  // 50 to 99 pieces of each product, times the firm's size: the factor is 1 up to 250 outgoing
  // invoices and 2 from 251. The price for the product with index 1 lies between 1200 and 1590.
  for (int t = 0; t < n; ++t) {
    be.Sorok.push_back({t, (50 + r.Below(50)) * meret});
    be.Arak.push_back(600 * (t + 1) + 10 * r.Below(40));
  }
  plan.push_back(be);
  // One note for twenty invoices, but at least two.
  const int szallitolevelek = std::max(2, FSize.OutgoingPerMonth / 20);
  for (int i = 0; i < szallitolevelek; ++i) {
    // Days 2 to 27, after the receipt on the 1st and before the return on the 28th.
    TTervKeszlet ki{TKeszletFajta::Szallitolevel, first.addDays(1 + r.Below(26)),
                    F->Vevok[size_t(r.Below(int(F->Vevok.size())))], {{r.Below(n), 1 + r.Below(5)}}, {}};
    ki.Arak = {1000 * (ki.Sorok.front().first + 1) + 100 * r.Below(10)};
    plan.push_back(ki);
  }
  // A transfer has neither partner nor price: it moves lots at the cost they already have.
  plan.push_back({TKeszletFajta::Atadas, first.addDays(1 + r.Below(26)), 0, {{r.Below(n), 1 + r.Below(5)}}, {}});
  plan.push_back({TKeszletFajta::Visszaru, first.addDays(27), F->Vevok[size_t(r.Below(int(F->Vevok.size())))],
                  {{r.Below(n), 1}}, {}});
  // A stable sort keeps documents of the same day in the order they were drawn, so a seed gives
  // the same sequence of issues again.
  std::stable_sort(plan.begin(), plan.end(), [](const TTervKeszlet &A, const TTervKeszlet &B) { return A.Kelte < B.Kelte; });
  return plan;
}

// Writes the stock documents in plan order, each through a module of its own, and records them
// twice in the model: as a quantity on hand and as a dated movement from which
// ExpectedKeszletErtek works out costs. The delivery notes are then turned into invoices.
void TScenarioYear::WriteKeszlet(int AMonth)
{
  QElapsedTimer t;
  t.start();
  const auto field = [](zef::TzefDataSet &ADS, const char *AName) -> zef::TzefField & {
    return ADS.FieldByName(QString::fromLatin1(AName));
  };
  const std::vector<TTervKeszlet> plan = PlanKeszlet(AMonth);
  // Points into plan, which must stay as it is until the notes have been invoiced.
  std::vector<std::pair<int, const TTervKeszlet *>> szallitolevelek; // the closed delivery notes
  for (const TTervKeszlet &k : plan) {
    const TSzallevClass osztaly = k.Fajta == TKeszletFajta::Bevetelezes     ? TSzallevClass::scBevetelezes
                                  : k.Fajta == TKeszletFajta::Szallitolevel ? TSzallevClass::scSzallitolevel
                                  : k.Fajta == TKeszletFajta::Atadas        ? TSzallevClass::scRaktariAtadas
                                                                            : TSzallevClass::scVisszaru;
    // A global that decides what kind of document the next stock module handles, so it is set
    // before the module is built. After the loop it goes back to delivery notes.
    NextFilter_SzallevClass = osztaly;
    Tdm_KESZLET m(&FController);
    m.Dialogs.Message = [this](const QString &AText) { Questions << AText; };
    m.Dialogs.Confirm = [this](const QString &AText) {
      Questions << AText;
      return true;
    };
    m.Dialogs.Alert = [this](const QString &ACaption, const QString &AText) { Questions << ACaption + u'|' + AText; };
    m.CheckKeszlet = nullptr;
    m.Open();
    zef::TzefDataSet &h = *m.uds_SzallitoLevel();
    h.Append();
    field(h, "SZ_KELTE").SetValue(Variant(zef::TDateTime::FromQDate(k.Kelte)));
    // A transfer has partner 0 and leaves the field unset.
    if (k.Partner)
      field(h, "PARTNER_ID").SetAsInteger(k.Partner);
    m.PostSzallitolevel(true);
    // A receipt's and a return's line names the receiving warehouse, a delivery note's
    // the issuing one, a transfer's the receiving one (the header holds the issuing).
    const int raktar = k.Fajta == TKeszletFajta::Atadas ? F->Raktar2 : F->Raktar1;
    for (size_t sor = 0; sor < k.Sorok.size(); ++sor) {
      const auto &[termek, db] = k.Sorok[sor];
      zef::TzefDataSet &l = *m.uds_TETELEK();
      l.Append();
      field(l, "RAKTAR_ID").SetAsInteger(raktar);
      field(l, "TERMEK_ID").SetAsInteger(F->Termekek[size_t(termek)]);
      field(l, "MEEGYSALAP_ID").SetAsInteger(1);
      field(l, "MEEGYS_ID").SetAsInteger(1);
      field(l, "MENNYISEG").SetAsCurrency(Currency(db));
      // Transfers and returns carry no prices, so their list is empty and the field is left alone.
      if (sor < k.Arak.size())
        field(l, "FOGYAR").SetAsCurrency(Currency(k.Arak[sor]));
      l.Post();
      const Currency q(db);
      const int tid = F->Termekek[size_t(termek)];
      // A return is recorded without a price, because its cost is the warehouse's average on that
      // day and is found only when the movements are replayed. An issue and a transfer need none
      // either: they take the cost of the lots they use.
      switch (k.Fajta) {
      case TKeszletFajta::Bevetelezes:
        FKeszlet[{tid, F->Raktar1}] += q;
        FMozgasok.push_back({k.Kelte, TMozgas::Be, tid, F->Raktar1, 0, q, Currency(k.Arak.at(sor))});
        break;
      case TKeszletFajta::Visszaru:
        FKeszlet[{tid, F->Raktar1}] += q;
        FMozgasok.push_back({k.Kelte, TMozgas::Visszaru, tid, F->Raktar1, 0, q, Currency()});
        break;
      case TKeszletFajta::Szallitolevel:
        FKeszlet[{tid, F->Raktar1}] -= q;
        FMozgasok.push_back({k.Kelte, TMozgas::Ki, tid, F->Raktar1, 0, q, Currency()});
        break;
      case TKeszletFajta::Atadas:
        FKeszlet[{tid, F->Raktar1}] -= q;
        FKeszlet[{tid, F->Raktar2}] += q;
        FMozgasok.push_back({k.Kelte, TMozgas::Atadas, tid, F->Raktar1, F->Raktar2, q, Currency()});
        break;
      }
    }
    bool shown = false;
    // A refusal throws with the last message the module gave. The model already holds the lines by
    // then, so the scenario cannot go on after it.
    if (!m.SzallitoLezar(shown))
      throw std::runtime_error(QStringLiteral("a stock document of month %1 did not close: %2")
                                   .arg(AMonth)
                                   .arg(Questions.isEmpty() ? QString() : Questions.last())
                                   .toStdString());
    if (k.Fajta == TKeszletFajta::Szallitolevel)
      szallitolevelek.push_back({field(h, "SZALLITOLEVEL_ID").AsInteger(), &k});
  }
  NextFilter_SzallevClass = TSzallevClass::scSzallitolevel;
  SzamlazSzallitoleveleket(szallitolevelek);
  if (OnStep)
    OnStep(QStringLiteral("készlet"), AMonth, t.elapsed());
}

// Makes one invoice from each delivery note and adds it to the model. The goods left stock with
// the note, so only money and VAT are booked here.
void TScenarioYear::SzamlazSzallitoleveleket(const std::vector<std::pair<int, const TTervKeszlet *>> &ASzallitolevelek)
{
  if (ASzallitolevelek.empty())
    return;
  SzamlaCreateParams = TSzamlaCreateParams();
  Tdm_SZAMLA m(&FController);
  AnswerSzamla(m, Questions, F->Today);
  m.Open();
  zef::TzefDatabaseController &c = FController;
  for (const auto &[id, k] : ASzallitolevelek) {
    // The invoice list's "Számla készítése szállítólevélből": the note's open quantities
    // onto a new invoice in the wait transaction, then its VAT keys and texts set as the
    // list does before the dialog opens.
    int uj = 0;
    try {
      // The new invoice is made in the module's waiting transaction, which may already be open. A
      // failure rolls it back if it is still active and is then passed on.
      if (!c.IsTransactionActive(m.tr_WAIT()))
        c.StartTransaction(m.tr_WAIT());
      uj = m.SzamlaFromSzallito(0, id, false);
      c.CommitTransaction(m.tr_WAIT(), true);
    } catch (...) {
      if (c.IsTransactionActive(m.tr_WAIT()))
        c.RollbackTransaction(m.tr_WAIT(), true);
      throw;
    }
    // Brings the module onto the new invoice, since CloseSzamla closes the current one.
    if (!m.SzallitoSzamlaMutat(uj))
      throw std::runtime_error(QStringLiteral("no invoice was made of the delivery note %1").arg(id).toStdString());
    CloseSzamla(m, QStringLiteral("the invoice of the delivery note %1").arg(id));
    // The invoice's date is read back rather than assumed. It decides the month of posting, while
    // the VAT falls in the month of the note.
    const QDate kelte =
        ValueOf(c, QStringLiteral("select SZ_KELTE from SZAMLAK where SZAMLA_ID = %1").arg(uj)).AsDateTime().ToQDate();
    if (kelte.year() != Year)
      throw std::runtime_error("an invoice of a delivery note is dated outside the firm's year");
    // The goods went with the note; the invoice bills them at the note's prices and key.
    Currency brutto;
    // fulfilled on the note's day: its VAT date
    TAfaBizonylat a{k->Kelte.month(), kelte.month(), -1, 1, false, false, 0, {}};
    for (size_t i = 0; i < k->Sorok.size(); ++i) {
      // A price of 1300 and 3 pieces give 3900 net and 1053 VAT. Prices of the notes are multiples
      // of 100, so the division leaves no remainder.
      const Currency netto(k->Arak.at(i) * k->Sorok[i].second), afa(k->Arak.at(i) * k->Sorok[i].second * 27 / 100);
      TOsszeg &o = FExpected[kelte.month()][{-1, F->Kulcs[TKulcs::k27], 1}];
      o.Netto += netto;
      o.Afa += afa;
      brutto += netto + afa;
      a.Sorok.push_back({TKulcs::k27, k->Arak.at(i), k->Sorok[i].second});
    }
    FAfaBizonylatok.push_back(std::move(a));
    FVevoValtozasok.push_back({kelte.month(), {QStringLiteral("311"), k->Partner}, brutto});
    // These invoices do not go on the payment list, so they stay open. They are counted apart from
    // FInvoiceCount.
    FTerhelesek.push_back({kelte.month(), uj, 1, k->Partner, brutto, brutto});
    ++FSzallitoSzamlak;
  }
}

// Counts the main warehouse on the given day with two planned differences and closes the count.
// RunMonth does not call it; the caller chooses the day. The first two products have to be on
// stock there, and the model's quantity is taken as the book quantity.
void TScenarioYear::WriteLeltar(const QDate &ANap)
{
  const QDate nap = ANap;
  Tdm_LELTARAK m(&FController);
  m.Dialogs.Message = [this](const QString &AText) { Questions << AText; };
  m.Dialogs.Alert = [this](const QString &ACaption, const QString &AText) { Questions << ACaption + u'|' + AText; };
  // yes to opening and closing, no to the prints
  m.Dialogs.Confirm = [this](const QString &AText) {
    Questions << AText;
    return !AText.startsWith(QStringLiteral("Nyomtassam"));
  };
  m.SendEvent = [](const QString &) {};
  m.Nyomtatas = [](const QString &, bool, const QString &, int) {};
  m.Open();
  // A result of zero or less means that the count did not open; the last recorded message tells
  // why.
  if (m.UjLeltar(F->Raktar1, nap, false, false) <= 0)
    throw std::runtime_error(QStringLiteral("the count of %1 did not open: %2")
                                 .arg(nap.toString(Qt::ISODate))
                                 .arg(Questions.isEmpty() ? QString() : Questions.last())
                                 .toStdString());
  m.SetAdditive(false); // the counted quantity itself
  // The first product is found two pieces short and the second three over.
  for (const auto &[termek, elteres] : {std::pair{F->Termekek.at(0), -2}, std::pair{F->Termekek.at(1), 3}}) {
    zef::TzefDataSet &t = *m.uds_LELTARTETELEK();
    if (!t.Locate(QStringLiteral("TERMEK_ID"), Variant(termek)))
      throw std::runtime_error("the count lists no line of a product on stock");
    // A reference into the model: the counted quantity is worked out from it, and it is
    // overwritten only after the line has been posted. A book quantity of 100 with -2 is counted
    // as 98.
    Currency &konyv = FKeszlet[{termek, F->Raktar1}];
    const Currency szamolt = konyv + Currency(elteres);
    t.Edit();
    t.FieldByName(QStringLiteral("ADD_MENNYISEG")).SetAsCurrency(szamolt);
    m.PostTetel();
    konyv = szamolt;
    // a shortage leaves as an issue, a surplus comes in at the warehouse's cost
    FMozgasok.push_back({nap, elteres < 0 ? TMozgas::Ki : TMozgas::Visszaru, termek, F->Raktar1, 0,
                         Currency(std::abs(elteres)), Currency()});
  }
  if (!m.Lezaras())
    throw std::runtime_error(QStringLiteral("the count of %1 did not close").arg(nap.toString(Qt::ISODate)).toStdString());
}

// Works out the value on hand by product and warehouse at the month's end, replaying all movements
// up to that day. Nothing is kept between calls, so an earlier month can be asked for later;
// movements dated after it are ignored.
std::map<std::pair<int, int>, zef::Currency> TScenarioYear::ExpectedKeszletErtek(int AMonth) const
{
  // First in, first out: a lot is as old as its day (then as its writing); a transfer
  // carries the lots it takes, a customer's return comes in at the warehouse's average
  // cost of the lots on hand (rounded to four decimals).
  const QDate vege = QDate(Year, AMonth, 1).addMonths(1).addDays(-1);
  struct TLot
  {
    Currency Menny, Ar;
  };
  // (product, warehouse) -> lots by (day, order)
  std::map<std::pair<int, int>, std::map<std::pair<QDate, size_t>, TLot>> lots;
  // Indexes rather than copies, because a movement's index is also the second half of its lot's
  // key. The stable sort keeps the writing order within a day.
  std::vector<size_t> sorrend;
  for (size_t i = 0; i < FMozgasok.size(); ++i)
    if (FMozgasok[i].Datum <= vege)
      sorrend.push_back(i);
  std::stable_sort(sorrend.begin(), sorrend.end(),
                   [&](size_t A, size_t B) { return FMozgasok[A].Datum < FMozgasok[B].Datum; });
  // Takes AKell pieces from the oldest lots and returns what it took, with keys and prices. From 5
  // pieces at 600 and 10 at 700, taking 8 gives 5 at 600 and 3 at 700 and leaves 7 at 700. Emptied
  // lots are erased.
  const auto kivesz = [&](std::map<std::pair<QDate, size_t>, TLot> &AL, Currency AKell) {
    std::vector<std::pair<std::pair<QDate, size_t>, TLot>> vitt;
    for (auto it = AL.begin(); it != AL.end() && AKell > Currency();) {
      const Currency v = std::min(AKell, it->second.Menny);
      vitt.push_back({it->first, {v, it->second.Ar}});
      AKell -= v;
      it->second.Menny -= v;
      it = it->second.Menny == Currency() ? AL.erase(it) : std::next(it);
    }
    // Running short means that the plan or the order of movements is wrong, so it throws instead
    // of giving a value that looks plausible.
    if (AKell > Currency())
      throw std::runtime_error("the model issued goods the warehouse did not hold");
    return vitt;
  };
  for (const size_t i : sorrend) {
    const TKeszletMozgas &m = FMozgasok[i];
    // Adding a warehouse to the outer map during a transfer does not invalidate this reference, as
    // a std::map keeps its elements in place.
    auto &l = lots[{m.Termek, m.Raktar}];
    switch (m.Fajta) {
    case TMozgas::Be: l[{m.Datum, i}] = {m.Mennyiseg, m.Ar}; break;
    case TMozgas::Ki: kivesz(l, m.Mennyiseg); break;
    case TMozgas::Atadas:
      for (const auto &[kulcs, lot] : kivesz(l, m.Mennyiseg)) {
        // The lot keeps its key and so its age in the other warehouse. Adding to the quantity
        // covers a lot that is moved there in two parts.
        TLot &cel = lots[{m.Termek, m.Cel}][kulcs];
        cel.Ar = lot.Ar;
        cel.Menny += lot.Menny;
      }
      break;
    case TMozgas::Visszaru: {
      int64_t ertek = 0, menny = 0; // ten-thousandths and whole pieces
      for (const auto &[kulcs, lot] : l) {
        ertek += lot.Menny.Raw() / 10000 * lot.Ar.Raw();
        menny += lot.Menny.Raw() / 10000;
      }
      // Raw price, rounded to four decimals: one piece at 600 and two at 700 are worth 2000, and
      // (2 * 20000000 + 3) / 6 gives 6666667, that is 666.6667. An empty warehouse gives a price
      // of 0.
      const int64_t ar = menny == 0 ? 0 : (2 * ertek + menny) / (2 * menny); // half away from zero
      l[{m.Datum, i}] = {m.Mennyiseg, Currency::FromRaw(ar)};
      break;
    }
    }
  }
  std::map<std::pair<int, int>, zef::Currency> e;
  for (const auto &[k, l] : lots) {
    Currency v;
    for (const auto &[kulcs, lot] : l)
      v += Currency::FromRaw(lot.Menny.Raw() / 10000 * lot.Ar.Raw());
    // A warehouse emptied of a product is left out, as KeszletErtek leaves out zero values.
    if (v != Currency())
      e[k] = v;
  }
  return e;
}

// The program's own valuation of the same day, in the shape of ExpectedKeszletErtek.
std::map<std::pair<int, int>, zef::Currency> TScenarioYear::KeszletErtek(int AMonth) const
{
  const QDate vege = QDate(Year, AMonth, 1).addMonths(1).addDays(-1);
  // Run leaves its result in a table shared by all connections, so the query that follows has to
  // filter by the current connection and use the same controller.
  TKeszletErtekeles::Run(FController, FirmID, Variant::Null(), Variant(zef::TDateTime::FromQDate(vege)), Variant(1));
  zef::TzefDataSetPtr ds = FController.ExecSQLResult(QStringLiteral(
      "select TERMEK_ID, RAKTAR_ID, ERTEK from KESZLETERTEKELES where CONNECTION_ID = current_connection and CEG_ID = %1")
                                                           .arg(FirmID));
  std::map<std::pair<int, int>, zef::Currency> l;
  for (ds->First(); !ds->Eof(); ds->Next())
    if (ds->Fields(2).AsCurrency() != Currency())
      l[{ds->Fields(0).AsInteger(), ds->Fields(1).AsInteger()}] = ds->Fields(2).AsCurrency();
  return l;
}

// Quantities without the zero ones, so the map can be compared with Keszlet.
std::map<std::pair<int, int>, zef::Currency> TScenarioYear::ExpectedKeszlet() const
{
  std::map<std::pair<int, int>, zef::Currency> e;
  for (const auto &[k, v] : FKeszlet)
    if (v != Currency())
      e[k] = v;
  return e;
}

// The recorded quantities, summed because a product can have several stock rows in one warehouse.
std::map<std::pair<int, int>, zef::Currency> TScenarioYear::Keszlet() const
{
  zef::TzefDataSetPtr ds = FController.ExecSQLResult(QStringLiteral(
      "select K.TERMEK_ID, K.RAKTAR_ID, sum(K.SZABAD) as SZABAD from KESZLETEK K join RAKTARAK R on R.RAKTAR_ID = "
      "K.RAKTAR_ID where R.CEG_ID = %1 group by 1, 2").arg(FirmID));
  std::map<std::pair<int, int>, zef::Currency> l;
  for (ds->First(); !ds->Eof(); ds->Next())
    if (ds->Fields(2).AsCurrency() != Currency())
      l[{ds->Fields(0).AsInteger(), ds->Fields(1).AsInteger()}] = ds->Fields(2).AsCurrency();
  return l;
}

// Plans the month's cash vouchers on days 1 to 28, at least two of them, sorted by date because
// they are written in that order.
std::vector<TTervBizonylat> TScenarioYear::PlanPenztar(int AMonth) const
{
  TRandom r(FSize.Seed * 1000003ULL + 500 + uint64_t(AMonth));
  const QDate first(Year, AMonth, 1);
  std::vector<TTervBizonylat> plan;
  const int n = std::max(2, FSize.OutgoingPerMonth / 10);
  // Even numbers bring cash in and odd ones pay it out, so both directions occur in any month. The
  // amounts are 10 to 20000 in tens.
  for (int i = 0; i < n; ++i)
    plan.push_back({i % 2 == 0, first.addDays(r.Below(28)), 10 * (1 + r.Below(2000))});
  std::sort(plan.begin(), plan.end(), [](const TTervBizonylat &A, const TTervBizonylat &B) { return A.Kelte < B.Kelte; });
  return plan;
}

// Writes and closes the planned vouchers one after another. The desk's balance moves with each
// closing, the ledger only when PostMonth has run.
void TScenarioYear::WritePenztar(int AMonth)
{
  QElapsedTimer t;
  t.start();
  Tdm_PENZTARBIZONYLAT m(&FController);
  m.Dialogs.Confirm = [this](const QString &AText) {
    Questions << AText;
    return true;
  };
  m.Dialogs.Message = [this](const QString &AText) { Questions << AText; };
  m.Dialogs.Alert = [this](const QString &ACaption, const QString &AText) { Questions << ACaption + u'|' + AText; };
  // Reads the date when asked, so the loop can move it from voucher to voucher.
  m.Today = [this] { return zef::TDateTime::FromQDate(F->Today); };
  m.UzletievID = Variant(UzletievID);
  m.Open();
  bool elso = true;
  for (const TTervBizonylat &b : PlanPenztar(AMonth)) {
    F->Today = b.Kelte;
    // The desk and the direction are set before Append, so that the new voucher starts with them.
    m.LastPenztarID = Variant(F->Penztar);
    m.IranyAllapot = b.Bevetel ? THPDirectionState::dsBeveteli : THPDirectionState::dsKiadasi;
    m.uds_PENZTARBIZONYLAT()->Append();
    m.uds_PENZTARBIZONYLAT()->FieldByName(QStringLiteral("KELTE")).SetValue(Variant(zef::TDateTime::FromQDate(b.Kelte)));
    // Cash to or from the firm's bank account: the voucher's party is the bank account; the
    // month's first names a partner typed by hand, none picked from the register.
    m.uds_PENZTARBIZONYLAT()->FieldByName(QStringLiteral("TIPUS")).SetAsInteger(elso ? 2 : 3);
    m.uds_PENZTARBIZONYLAT()->FieldByName(QStringLiteral("T_MEGNEVEZES"))
        .SetAsString(elso ? QStringLiteral("Kovács Béla") : QStringLiteral("Minta Bank"));
    elso = false;
    const QString nev = b.Bevetel ? QStringLiteral("Készpénzfelvétel bankból") : QStringLiteral("Készpénz befizetése bankba");
    // The business event carries the pair of accounts; the voucher gives just the amount and the
    // text.
    m.InsertTetelek(Variant(b.Bevetel ? F->EsemenyBe : F->EsemenyKi), Variant::Null(), Variant::Null(), Variant::Null(),
                    Variant::Null(), Variant(1), Variant(1), Variant::Null(), Variant::Null(), Variant(Currency(b.Osszeg)),
                    Variant::Null(), Variant(nev), false);
    m.PostPenztarbizonylat(true);
    if (!m.Lezar())
      throw std::runtime_error(QStringLiteral("a voucher of month %1 did not close").arg(AMonth).toStdString());
    const Currency mozgas(b.Bevetel ? b.Osszeg : -b.Osszeg);
    // Two totals on purpose: the first follows the desk's own balance at once, the second waits by
    // month until the ledger has the vouchers.
    FPenztarMozgas += mozgas;
    FPenztarHavi[AMonth] += mozgas;
  }
  if (OnStep)
    OnStep(QStringLiteral("pénztár"), AMonth, t.elapsed());
}

// The balance the desk itself keeps, opening amount included.
zef::Currency TScenarioYear::PenztarEgyenleg() const
{
  return ValueOf(FController, QStringLiteral("select ZAROEGYENLEG from PENZTARAK where PENZTAR_ID = %1").arg(F->Penztar))
      .AsCurrency();
}

// The same cash as the ledger sees it: debits less credits of 381 over final entries, zero when
// there are none. It lacks the desk's opening amount unless that has been posted too.
zef::Currency TScenarioYear::PenztarFokonyv() const
{
  const Variant v = ValueOf(FController, QStringLiteral(
      "select sum(iif(T.T_FKVSZ = '381', T.OSSZEG_BASE, 0)) - sum(iif(T.K_FKVSZ = '381', T.OSSZEG_BASE, 0)) as EGYENLEG "
      "from KONYVELESEK K join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID "
      "join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID "
      "join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID "
      "where K.UZLETIEV_ID = %1 and K.ELOROGZITES = 0 and '381' in (T.T_FKVSZ, T.K_FKVSZ)")
                                                 .arg(UzletievID));
  return v.IsNull() ? Currency() : v.AsCurrency();
}

// Posts the month's invoices and cash vouchers, then turns the pre-recorded entries into final
// ones. The model is advanced alongside: documents of this month count as posted from now on, and
// the waiting movements are added to the posted balances. It must run once for a month, because a
// second call would add those movements again.
void TScenarioYear::PostMonth(int AMonth)
{
  // The flag goes by the month of posting, not of VAT: a storno keeps its original's VAT month but
  // reaches the ledger with its own date. Once set it stays set.
  for (TAfaBizonylat &b : FAfaBizonylatok)
    b.Feladott = b.Feladott || b.FeladasHonap == AMonth;
  for (TTerheles &t : FTerhelesek)
    t.Feladott = t.Feladott || t.Month == AMonth;
  for (const TVevoValtozas &st : FVevoValtozasok)
    if (st.Month == AMonth)
      FVevoEgyenleg[st.Vevo] += st.Brutto;
  const QDate first(Year, AMonth, 1);
  QElapsedTimer t;
  t.start();
  // One run for each direction, each with its own journal: customers for -1, suppliers for 1.
  for (const int irany : {-1, 1}) {
    TSzamlaFeladas p(&FController);
    p.SetUzletievID(UzletievID);
    p.SetNaploID(irany < 0 ? F->NaploVevo : F->NaploSzallito);
    p.SetDatumTol(zef::TDateTime::FromQDate(first));
    p.SetDatumIg(zef::TDateTime::FromQDate(first.addDays(first.daysInMonth() - 1)));
    p.Irany = irany;
    p.SzamlaTipus = 15;
    // Payment mode 1 counts as cash. SetUp makes 2 the default, so the scenario's invoices go to
    // the partner accounts.
    p.IsKPFizmod = [](int AFizmod) { return AFizmod == 1; };
    p.Execute();
    AddProblems(p.Log(), PostingProblems);
  }
  {
    THaziPenztarFeladas p(&FController);
    p.SetUzletievID(UzletievID);
    p.SetNaploID(F->NaploPenztar);
    p.PenztarID = F->Penztar;
    p.SetDatumTol(zef::TDateTime::FromQDate(first));
    p.SetDatumIg(zef::TDateTime::FromQDate(first.addDays(first.daysInMonth() - 1)));
    p.Execute();
    AddProblems(p.Log(), PostingProblems);
    // The bank's movements were posted by WriteBank but are added here, because they become final
    // only with the step below, and the balance methods read final entries.
    FPenztarFeladott += FPenztarHavi[AMonth];
    FBankFeladott += FBankMozgas[AMonth];
    FDevizaBankFeladott.first += FDevizaBankMozgas[AMonth].first;
    FDevizaBankFeladott.second += FDevizaBankMozgas[AMonth].second;
  }
  if (OnStep)
    OnStep(QStringLiteral("feladás"), AMonth, t.restart());
  // The month's pre-recorded entries become final, numbered in their journals.
  QList<int> ids;
  // Takes all pre-recorded entries of the business year, so what the bank and asset runs left
  // pre-recorded goes final here too. The ids are collected first, as the final posting changes
  // the very flag this query selects by.
  zef::TzefDataSetPtr ds = FController.ExecSQLResult(
      QStringLiteral("select KONYVELES_ID from KONYVELESEK where UZLETIEV_ID = %1 and ELOROGZITES = 1 order by "
                     "KONYVELES_ID")
          .arg(UzletievID));
  for (ds->First(); !ds->Eof(); ds->Next())
    ids << ds->Fields(0).AsInteger();
  Tbl_KONYVELES bl(TKonyvelesClass::kcElorogzites, &FController);
  bl.CegID = FirmID;
  bl.OnKonyvelesError = [this](Tbl_KONYVELES &, const QString &AText) { PostingProblems << AText; };
  bl.SendEvent = [](const QString &) {};
  // An empty list is skipped. A refusal is noted as a problem, next to the messages
  // OnKonyvelesError has collected.
  if (!ids.isEmpty() && !bl.ElorogzitesKonyvel(ids))
    PostingProblems << QStringLiteral("the final posting of month %1 was refused").arg(AMonth);
  if (OnStep)
    OnStep(QStringLiteral("véglegesítés"), AMonth, t.elapsed());
}

// A month without invoices gives one shared empty map, so the method can return a reference and
// does not add an entry.
const TKulcsOsszegek &TScenarioYear::Expected(int AMonth) const
{
  static const TKulcsOsszegek none;
  const auto it = FExpected.find(AMonth);
  return it == FExpected.end() ? none : it->second;
}

TKulcsOsszegek TScenarioYear::Ledger(int AMonth) const
{
  // The one-sided lines with a VAT key of the final entries of the month's invoices: on a
  // VAT account the VAT, else the net; an outgoing invoice's on the credit side, an
  // incoming one's on the debit side count positive.
  zef::TzefDataSetPtr ds = FController.ExecSQLResult(QStringLiteral(
      "select S.IRANY, T.AFAKULCS_ID, S.PENZNEM_ID, "
      "sum(iif(A.AFATIPUS in (3, 4), 0, iif((S.IRANY < 0) = (T.K_FKVSZ is not null), 1, -1) * T.OSSZEG_KONYVEL)) as NETTO, "
      "sum(iif(A.AFATIPUS in (3, 4), iif((S.IRANY < 0) = (T.K_FKVSZ is not null), 1, -1) * T.OSSZEG_KONYVEL, 0)) as AFA "
      "from SZAMLAK S join FELADAS_SZAMLAK L on L.SZAMLA_ID = S.SZAMLA_ID "
      "join KONYVELESEK K on K.KONYVELES_ID = L.KONYVELES_ID and K.ELOROGZITES = 0 "
      "join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID "
      "join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID "
      "join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID "
      "left join SZAMLATUKROK A on A.UZLETIEV_ID = K.UZLETIEV_ID and A.FOKONYVISZAMLA = coalesce(T.T_FKVSZ, T.K_FKVSZ) "
      "where S.CEG_ID = %1 and extract(month from S.SZ_KELTE) = %2 and extract(year from S.SZ_KELTE) = %3 "
      "and T.AFAKULCS_ID is not null and (T.T_FKVSZ is null or T.K_FKVSZ is null) group by 1, 2, 3")
                                                           .arg(FirmID)
                                                           .arg(AMonth)
                                                           .arg(Year));
  // Keyed by direction, VAT key and currency, the same order as FExpected.
  TKulcsOsszegek l;
  for (ds->First(); !ds->Eof(); ds->Next())
    l[{ds->Fields(0).AsInteger(), ds->Fields(1).AsInteger(), ds->Fields(2).AsInteger()}] = {ds->Fields(3).AsCurrency(),
                                                                                         ds->Fields(4).AsCurrency()};
  return l;
}

// Runs the program's own statement for the VAT return over the period and adds its rows up by
// direction and VAT key, as ExpectedBevallas does.
TBevallasSorok TScenarioYear::Bevallas(const QDate &AKezdete, const QDate &AVege) const
{
  QStringList sorok;
  // Asks for rows 001 to 098 with 036 left out, written with three digits as the statement expects
  // them.
  for (int l = 1; l <= 98; ++l)
    if (l != 36)
      sorok << QStringLiteral("'%1'").arg(l, 3, 10, QChar(u'0'));
  QString sql = ShellSQLStore().GetSQL(QStringLiteral("ANyK\\get_65_Afasorok"));
  // The list is pasted into the text because one parameter cannot stand for many values. It is
  // built from numbers above; the firm and the dates are bound.
  sql.replace(QStringLiteral("%AFASOROK%"), sorok.join(u','));
  zef::TzefDataSetPtr ds = FController.ExecSQLResult(
      sql, {QStringLiteral("CEG_ID"), QStringLiteral("KEZDETE"), QStringLiteral("VEGE")},
      {Variant(FirmID), Variant(zef::TDateTime::FromQDate(AKezdete)), Variant(zef::TDateTime::FromQDate(AVege))});
  TBevallasSorok b;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const int sor = ds->FieldByName(QStringLiteral("AFABONT_AZONOSITO")).AsString().trimmed().toInt();
    // Rows 37 to 71 are the purchase side and count as direction 1, all others as sales. Several
    // rows can fall on the same pair, so the amounts are added.
    TOsszeg &o = b[{sor >= 37 && sor <= 71 ? 1 : -1, ds->FieldByName(QStringLiteral("AFAKULCS_ID")).AsInteger()}];
    o.Netto += ds->FieldByName(QStringLiteral("ALAP")).AsCurrency();
    o.Afa += ds->FieldByName(QStringLiteral("AFA")).AsCurrency();
  }
  // Pairs that cancel out are removed, so that the comparison does not stumble over empty entries.
  std::erase_if(b, [](const auto &AKv) { return AKv.second == TOsszeg{}; });
  return b;
}

TBevallasSorok TScenarioYear::Bevallas(int AMonth) const
{
  const QDate kezdete(Year, AMonth, 1);
  return Bevallas(kezdete, kezdete.addMonths(1).addDays(-1));
}

namespace {

// An amount in millionths rounded half away from zero to ADecimals.
Currency KerekitMilliomod(__int128 AMilliomod, int ADecimals)
{
  // The unit is the smallest step kept: 1000000 millionths for no decimals, 10000 for two. With no
  // decimals 49672671800 becomes 49673 forints.
  __int128 unit = 1;
  for (int i = ADecimals; i < 6; ++i)
    unit *= 10;
  const __int128 half = unit / 2;
  // Integer division cuts toward zero, so a negative amount is rounded as its positive counterpart
  // and turned back; a storno then cancels its original exactly.
  const __int128 r = (AMilliomod >= 0 ? (AMilliomod + half) / unit : -((-AMilliomod + half) / unit)) * unit;
  // From millionths to the raw scale of Currency.
  return Currency::FromRaw(int64_t(r / (1000000 / Currency::Scale)));
}

} // namespace

// Builds from the model what the return should hold. A document counts in its VAT month, and only
// once its posting month has been posted, so a late storno changes the return of an earlier month
// after the fact.
TBevallasSorok TScenarioYear::ExpectedBevallas(int AMonth) const
{
  TBevallasSorok v;
  // -1 means not read yet; a month without euro documents needs no query.
  int tizedes = -1; // the forint's ledger decimals, read for the first euro line
  for (const TAfaBizonylat &b : FAfaBizonylatok) {
    if (b.AfaHonap != AMonth || !b.Feladott)
      continue;
    for (const TTervSor &l : b.Sorok) {
      const int kulcs = F->Kulcs.at(l.Kulcs);
      // The storno's sign is -1, which turns both amounts. The division is exact, as the prices
      // are multiples of 100.
      const int64_t netto = int64_t(b.Elojel) * l.Ar * l.Mennyiseg, afa = netto * Rate(l.Kulcs) / 100;
      if (b.Arfolyam != 0) {
        if (tizedes < 0)
          tizedes = IntOf(FController, QStringLiteral("select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(%1, 1)").arg(FirmID));
        const Currency afaFt = KerekitMilliomod(__int128(afa) * b.Arfolyam, tizedes);
        // The net of a euro sale is the rounded gross less the rounded VAT, so the two add up to
        // the booked gross. For 100 net at 391.1234 with whole forints the VAT is 10560 and the
        // gross 49673, which leaves 39113, while 39112.34 alone would round to 39112.
        TOsszeg &t = v[{b.Irany, kulcs}];
        if (b.Irany < 0)
          t.Netto += KerekitMilliomod(__int128(netto + afa) * b.Arfolyam, tizedes) - afaFt;
        t.Afa += afaFt;
      } else if (b.Forditott && b.Irany < 0) {
        // a sale under reverse charge: its base among the sales, no VAT
        v[{-1, kulcs}].Netto += Currency(netto);
      } else if (b.Forditott) {
        // Both legs of the buyer's tax fall on direction 1 here, so the VAT enters twice: a base
        // of 1000 at 27 percent gives 1000 and 540.
        TOsszeg &t = v[{1, kulcs}];
        t.Netto += Currency(netto);
        t.Afa += Currency(2 * afa);
      } else if (b.EU) {
        // On an EU purchase the payable leg, with the base, counts among the sales and the
        // deductible leg among the purchases, without a base.
        TOsszeg &fizetendo = v[{-1, kulcs}];
        fizetendo.Netto += Currency(netto);
        fizetendo.Afa += Currency(afa);
        v[{1, kulcs}].Afa += Currency(afa);
      } else {
        // An ordinary purchase brings its VAT but no base, while a sale brings both.
        TOsszeg &t = v[{b.Irany, kulcs}];
        if (b.Irany < 0)
          t.Netto += Currency(netto);
        t.Afa += Currency(afa);
      }
    }
  }
  std::erase_if(v, [](const auto &AKv) { return AKv.second == TOsszeg{}; });
  return v;
}

// Zero for a month without an EU purchase; the lookup does not add an entry.
zef::Currency TScenarioYear::ExpectedKozossegiAfa(int AMonth) const
{
  const auto it = FKozossegiAfa.find(AMonth);
  return it == FKozossegiAfa.end() ? Currency() : it->second;
}

// The same tax from the ledger, in two legs: the deductible one as 466 against 4791 and the
// payable one as 4791 against 467. Each should equal ExpectedKozossegiAfa. The accounts come from
// the cached settings, so Beallitasok must be in force. A month without such entries gives two
// zeros.
std::pair<zef::Currency, zef::Currency> TScenarioYear::KozossegiAfa(int AMonth) const
{
  const TFeladasConfig &cfg = TFeladasConfigCache::Instance().Get(UzletievID);
  zef::TzefDataSetPtr ds = FController.ExecSQLResult(
      QStringLiteral(
          "select sum(iif(T.T_FKVSZ = :BE and T.K_FKVSZ = :FORD, T.OSSZEG_KONYVEL, 0)) as ELOZETES, "
          "sum(iif(T.T_FKVSZ = :FORD and T.K_FKVSZ = :KI, T.OSSZEG_KONYVEL, 0)) as FIZETENDO "
          "from SZAMLAK S join FELADAS_SZAMLAK L on L.SZAMLA_ID = S.SZAMLA_ID "
          "join KONYVELESEK K on K.KONYVELES_ID = L.KONYVELES_ID and K.ELOROGZITES = 0 "
          "join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID "
          "join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID "
          "join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID "
          "where S.CEG_ID = :CEG and S.IRANY = 1 and S.SZAMLATIPUS_ID = 2 and extract(month from S.SZ_KELTE) = :HO "
          "and extract(year from S.SZ_KELTE) = :EV"),
      {QStringLiteral("BE"), QStringLiteral("FORD"), QStringLiteral("KI"), QStringLiteral("CEG"), QStringLiteral("HO"),
       QStringLiteral("EV")},
      {Variant(cfg.Afa->FkvszBeszerzes), Variant(cfg.Specialis->FkvszForditottAFA), Variant(cfg.Afa->FkvszErtekesites),
       Variant(FirmID), Variant(AMonth), Variant(Year)});
  ds->First();
  const auto cur = [&](int AI) { return ds->Fields(AI).IsNull() ? Currency() : ds->Fields(AI).AsCurrency(); };
  return {cur(0), cur(1)};
}

// Posted balances by account and partner, in the account's currency. Partners at zero are left
// out, as on the ledger's side.
std::map<std::pair<QString, int>, zef::Currency> TScenarioYear::ExpectedVevoEgyenleg() const
{
  std::map<std::pair<QString, int>, zef::Currency> e;
  for (const auto &[p, v] : FVevoEgyenleg)
    if (v != Currency())
      e[p] = v;
  return e;
}

std::map<std::pair<QString, int>, zef::Currency> TScenarioYear::LedgerVevoEgyenleg() const
{
  // In the account's currency: the entry amount of the partner lines.
  zef::TzefDataSetPtr ds = FController.ExecSQLResult(QStringLiteral(
      "select X.FKVSZ, X.PARTNER_ID, sum(X.OSSZEG) as EGYENLEG from (select T.T_FKVSZ as FKVSZ, C.PARTNER_ID, "
      "T.OSSZEG_KONYVEL as OSSZEG from KONYVELESEK K "
      "join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID "
      "join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID "
      "join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID "
      "where K.UZLETIEV_ID = %1 and K.ELOROGZITES = 0 and T.T_FKVSZ in ('311', '312', '454', '455') "
      "and coalesce(T.K_FKVSZ, '') not in ('976', '876') "
      "union all select T.K_FKVSZ, C.PARTNER_ID, -T.OSSZEG_KONYVEL from KONYVELESEK K "
      "join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID "
      "join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID "
      "join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID "
      "where K.UZLETIEV_ID = %1 and K.ELOROGZITES = 0 and T.K_FKVSZ in ('311', '312', '454', '455') "
      "and coalesce(T.T_FKVSZ, '') not in ('976', '876')) X group by 1, 2")
                                                           .arg(UzletievID));
  // One arg call fills both places of %1 in the query. Entries against 976 and 876 are left out
  // there, because LedgerArfolyamKulonbozet accounts for them separately.
  std::map<std::pair<QString, int>, zef::Currency> l;
  for (ds->First(); !ds->Eof(); ds->Next())
    if (ds->Fields(2).AsCurrency() != Currency())
      l[{ds->Fields(0).AsString().trimmed(), ds->Fields(1).AsInteger()}] = ds->Fields(2).AsCurrency();
  return l;
}

// Open items by kind, partner and invoice number, each in its own currency and in forint.
// Documents not yet posted are passed over. A cancelled invoice and its storno stay as two items
// of opposite sign, since they bear different numbers.
std::map<TTetelKulcs, std::pair<zef::Currency, zef::Currency>> TScenarioYear::ExpectedNyitott() const
{
  std::map<TTetelKulcs, std::pair<Currency, Currency>> e;
  for (const TTerheles &t : FTerhelesek) {
    if (!t.Feladott)
      continue;
    std::pair<Currency, Currency> nyitott{t.Brutto, t.Forint};
    // A forint payment lowers both amounts alike: 12700 less a payment of 6350 leaves 6350 in
    // each.
    if (const auto f = FForintFizetesek.find(t.SzamlaID); f != FForintFizetesek.end()) {
      nyitott.first -= f->second;
      nyitott.second -= f->second;
    }
    // A euro payment takes off the euro paid and the book value it settles, not its worth at the
    // day's rate; the rest is the exchange difference.
    if (const auto d = FDevizaFizetesek.find(t.SzamlaID); d != FDevizaFizetesek.end()) {
      nyitott.first -= d->second.Osszeg;
      nyitott.second -= d->second.Konyv;
    }
    // An item disappears only when both amounts are zero, the same test as in the query of
    // Nyitott.
    if (nyitott != std::pair<Currency, Currency>()) {
      const QString szam =
          ValueOf(FController, QStringLiteral("select SZAMLASZAM from SZAMLAK where SZAMLA_ID = %1").arg(t.SzamlaID)).AsString();
      e[{t.Jelleg, t.Partner, szam.trimmed()}] = nyitott;
    }
  }
  return e;
}

// The program's own list of open items, keyed like ExpectedNyitott.
std::map<TTetelKulcs, std::pair<zef::Currency, zef::Currency>> TScenarioYear::Nyitott() const
{
  zef::TzefDataSetPtr ds = FController.ExecSQLResult(
      QStringLiteral("select FSZJELLEG, PARTNER_ID, trim(SZAMLASZAM) as SZAMLASZAM, EGYENLEG, BASE_EGYENLEG from FOLYOSZAMLA "
                     "where CEG_ID = %1 and (EGYENLEG <> 0 or BASE_EGYENLEG <> 0)")
          .arg(FirmID));
  std::map<TTetelKulcs, std::pair<Currency, Currency>> l;
  for (ds->First(); !ds->Eof(); ds->Next())
    l[{ds->Fields(0).AsInteger(), ds->Fields(1).AsInteger(), ds->Fields(2).AsString()}] = {ds->Fields(3).AsCurrency(),
                                                                                        ds->Fields(4).AsCurrency()};
  return l;
}

// Exports the year to AFile, reads the file back and sets it against the ledger: counts, totals by
// account, entries that are doubled, unknown or missing. The result holds both sides, and judging
// them is left to the caller. The export needs a Firebird controller and throws with any other.
TScenarioYear::TAudit TScenarioYear::AuditXml(const QString &AFile)
{
  TAudit a;
  auto *fb = dynamic_cast<zef::TzefFirebirdController *>(&FController);
  if (!fb)
    throw std::runtime_error("the audit export needs a Firebird connection");
  TXMLAuditExport job;
  job.Controller = fb;
  job.Store = &F->Store;
  job.Params.CegID = FirmID;
  for (const TBussinesYear &y : TXMLAuditExport::BusinessYears(*fb, &F->Store, FirmID))
    if (y.UZLETIEV_ID == UzletievID)
      job.Params.Year = y;
  job.Params.Kezdete = QDate(Year, 1, 1);
  job.Params.Vege = QDate(Year, 12, 31);
  job.Params.FileName = AFile;
  job.Params.ProgramTitle = QStringLiteral("Orvena");
  job.Params.ProgramVersion = QStringLiteral("1.0.2.0");
  // A failed run does not stop here: its errors are kept, and whatever file there is gets read.
  // Without a file the counts stay at zero.
  a.Ok = job.Run();
  a.Errors = job.Errors().DisplayLines().join(u'\n');

  std::map<int, int> tetelek, bizonylatok; // id -> times the file holds it
  QFile f(AFile);
  if (f.open(QIODevice::ReadOnly)) {
    QXmlStreamReader x(&f);
    while (!x.atEnd()) {
      // False here also means that an element has just ended, so the loop goes on to the next one
      // until the end of the document. This way sections are found at any depth.
      if (!x.readNextStartElement())
        continue;
      const QStringView n = x.name();
      if (n == u"Tet" || n == u"Biz") {
        // an item (its line, accounts and amount) or a voucher (its item group)
        const bool tet = n == u"Tet";
        QString tartozik, kovetel;
        Currency osszeg;
        int id = 0;
        // Reads the children of one item or voucher in whatever order they come. Reading the text
        // moves past the child, so those not asked for are read and dropped; they have to be plain
        // text without elements of their own.
        while (x.readNextStartElement()) {
          const QStringView c = x.name();
          const QString text = x.readElementText();
          if (c == (tet ? u"TetID" : u"BizID"))
            id = text.toInt();
          else if (c == u"Tartozik")
            tartozik = text.trimmed();
          else if (c == u"Kovetel")
            kovetel = text.trimmed();
          else if (c == u"Osszeg")
            osszeg = Currency::Parse(text, u',').value_or(Currency());
        }
        if (tet) {
          ++a.Tetelek;
          ++tetelek[id];
          a.Osszeg += osszeg;
          a.Szamlak[tartozik].first += osszeg;
          a.Szamlak[kovetel].second += osszeg;
        } else {
          ++a.Bizonylatok;
          ++bizonylatok[id];
        }
      } else if (n == u"Ellenorzes") {
        // the file's own counts: its children share the names of the sections
        while (x.readNextStartElement()) {
          if (x.name() == u"FkBizonylatok")
            a.EllenorzesBiz = x.readElementText().toInt();
          else if (x.name() == u"FkTetelek")
            a.EllenorzesTet = x.readElementText().toInt();
          else
            x.skipCurrentElement();
        }
      }
    }
  }
  const QString tetelSql = QStringLiteral(
      "select C.KONYVELESTETELCSOPORT_ID, T.KONYVELESTETEL_ID, trim(T.T_FKVSZ) as TARTOZIK, trim(T.K_FKVSZ) as KOVETEL, "
      "T.OSSZEG_BASE "
      "from KONYVELESEK K join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID "
      "join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID "
      "join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID "
      "where K.UZLETIEV_ID = %1 and K.ELOROGZITES = 0 and K.TOROLT = 0").arg(UzletievID);
  // The ids the ledger has: items and the item groups that make up vouchers. Sets, because the
  // join repeats a group for each of its items.
  std::set<int> sorok, csoportok;
  {
    zef::TzefDataSetPtr l = FController.ExecSQLResult(tetelSql);
    for (l->First(); !l->Eof(); l->Next()) {
      csoportok.insert(l->Fields(0).AsInteger());
      sorok.insert(l->Fields(1).AsInteger());
      const Currency osszeg = l->Fields(4).AsCurrency();
      // A one-sided line has a null account and counts on the side that is there.
      if (!l->Fields(2).IsNull())
        a.LedgerSzamlak[l->Fields(2).AsString()].first += osszeg;
      if (!l->Fields(3).IsNull())
        a.LedgerSzamlak[l->Fields(3).AsString()].second += osszeg;
    }
  }
  // Each comparison adds 0 or 1, so these are counts of ids: those the file holds more than once
  // and those the ledger does not know.
  for (const auto &[id, db] : tetelek) {
    a.TobbszorTetel += db > 1;
    a.IdegenTetel += !sorok.contains(id);
  }
  for (const auto &[id, db] : bizonylatok) {
    a.TobbszorBizonylat += db > 1;
    a.IdegenBizonylat += !csoportok.contains(id);
  }
  // The opposite direction: vouchers of the ledger that the file lacks.
  for (const int id : csoportok)
    a.HianyzoBizonylat += !bizonylatok.contains(id);
  // Totals straight from the ledger, with the same conditions as the list above. The vouchers are
  // counted distinct, because the join gives one row for each item.
  zef::TzefDataSetPtr ds = FController.ExecSQLResult(QStringLiteral(
      "select count(distinct C.KONYVELESTETELCSOPORT_ID) as DB, sum(iif(T.T_FKVSZ is null, 0, T.OSSZEG_BASE)) as "
      "TARTOZIK, "
      "sum(iif(T.K_FKVSZ is null, 0, T.OSSZEG_BASE)) as KOVETEL from KONYVELESEK K "
      "join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID "
      "join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID "
      "join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID "
      "where K.UZLETIEV_ID = %1 and K.ELOROGZITES = 0 and K.TOROLT = 0")
                                                           .arg(UzletievID));
  ds->First();
  a.LedgerBizonylatok = ds->Fields(0).AsInteger();
  a.LedgerTartozik = ds->Fields(1).AsCurrency();
  a.LedgerKovetel = ds->Fields(2).AsCurrency();
  return a;
}

} // namespace orvena::scenario
