/*
 * Gives petty-cash tests a seeded database whose process-wide hooks point at test doubles for the
 * length of one test. SetUp builds on the base fixture, swaps in the settings store, the currency
 * cache and the print recorder, and inserts one percent-mode event; TearDown undoes the hooks in
 * time for the base to close down. The helpers write rows by SQL and return the generated keys,
 * and these keys travel on: a desk's key goes to NewVoucher, which fills a module made by
 * HpModule, and then to Egyenleg, which reads the stored balance. The helpers rely on keys that
 * SetUp fills.
 */
#pragma once
// The invoice test database with what petty cash needs besides: cash desks (their number
// blocks are made by the database), a petty-cash business event, the currency cache and
// posting settings of the business year, and a voucher module whose questions are
// answered from a list and whose prints are recorded.
#include "invoicetestdb.h"

#include "common/feladasconfig.h"
#include "invoicing/pettycash/dm_penztarbizonylat.h"
#include "registers/money/dm_penznemcache.h"

namespace invoicingtest {

// Both reads answer Null and a write is dropped, so the settings a test puts on the cached
// configuration object stay in memory and reach no table.
class TPenztarFeladasStore : public IFeladasConfigStore
{
public:
  zef::Variant ReadParameters(int) override { return zef::Variant::Null(); }
  zef::Variant ReadArfolyamDiffNaplo(int) override { return zef::Variant::Null(); }
  void WriteParameters(int, const QString &) override {}
};

class PenztarDbTest : public InvoiceDbTest
{
protected:
  // Read from the database in SetUp; it stays 0 when the base fixture did not become ready.
  int UzletievID = 0;
  int EsemenyID = 0;
  // Filled under RecordLock by the print hook. It gathers the jobs of the whole test, so a test
  // that counts the jobs of one step clears it first.
  QList<TSzamlaPrintJob> HpPrintJobs;

  void SetUp() override
  {
    InvoiceDbTest::SetUp();
    // Leaves before a hook is replaced. TearDown tests the same flag, since otherwise it would put
    // back an FHpReportManager that was never saved.
    if (!FInvoiceReady)
      return;
    UzletievID = Value("select UZLETIEV_ID from UZLETIEVEK").AsInteger();
    Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), zef::Variant(UzletievID));
    // The store is in place before Get asks for the year's settings, so a lookup that goes to the
    // store meets the fixture's one.
    TFeladasConfigCache::Instance().SetStore(&FStore);
    TFeladasConfig &cfg = TFeladasConfigCache::Instance().Get(UzletievID);
    cfg.Specialis->KerekitesiNyereseg = QStringLiteral("969");
    cfg.Specialis->KerekitesiVeszteseg = QStringLiteral("869");
    Tdm_PENZNEMCACHE::SetCache(std::make_unique<Tdm_PENZNEMCACHE>(Controller.get(), &Params, nullptr));
    // Saved before the swap. The new hook captures this fixture, so it must not stay installed
    // once the fixture is gone.
    FHpReportManager = Tdm_PENZTARBIZONYLAT::ReportManager();
    Tdm_PENZTARBIZONYLAT::ReportManager() = [this](const TSzamlaPrintJob &AJob) {
      const std::lock_guard lock(RecordLock);
      HpPrintJobs << AJob;
    };
    TAppconfig::Instance().CurrentUserID = 1;
    // Two percent lines, both debiting 381: 100 credits 911 and 27 credits 467. It comes after
    // UzletievID is read because AddEsemeny writes that key into the row.
    EsemenyID = AddEsemeny(QStringLiteral("Áru eladás"), true, {{"100", "381", "911"}, {"27", "381", "467"}});
  }
  void TearDown() override
  {
    if (!FInvoiceReady) {
      InvoiceDbTest::TearDown();
      return;
    }
    Tdm_PENZTARBIZONYLAT::ReportManager() = FHpReportManager;
    // The currency cache was built on Controller, so it goes before the base TearDown. The store
    // pointer is cleared too, because FStore dies with the fixture.
    Tdm_PENZNEMCACHE::FreeCache();
    TFeladasConfigCache::Instance().Clear();
    TFeladasConfigCache::Instance().SetStore(nullptr);
    InvoiceDbTest::TearDown();
  }

  // A cash desk of the firm with its opening day at the start of the year.
  int AddPenztar(const QString &AKod, int APenznem = 1, const char *AEgyenleg = "0", bool ASzigoru = false,
                 const QString &AFokonyviszam = QString())
  {
    // The key is drawn first and inserted as a value, so that it can be returned to the caller.
    const int id = Value("select gen_id(GEN_PENZTAR_ID, 1) from RDB$DATABASE").AsInteger();
    // The one parameter :E fills both the opening and the closing balance, so a desk added with
    // "1000" starts with 1000 in each. The desk belongs to TelephelyID, and D_EFAULT is 1 on each
    // desk added here.
    Controller->ExecSQL(
        QStringLiteral("insert into PENZTARAK (PENZTAR_ID, CEG_ID, TELEPHELY_ID, PENZTARKOD, MEGNEVEZES, PENZNEM_ID, "
                       "NYITOEGYENLEG, ZAROEGYENLEG, PENZTAR_NYITASA, SZIGORU_SZAMADASU, FOKONYVISZAM, D_EFAULT) "
                       "values (:ID, :CEG, :TH, :KOD, :NEV, :PN, :E, :E, :NYITAS, :SZ, :FKVSZ, 1)"),
        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("TH"), QStringLiteral("KOD"), QStringLiteral("NEV"),
         QStringLiteral("PN"), QStringLiteral("E"), QStringLiteral("NYITAS"), QStringLiteral("SZ"),
         QStringLiteral("FKVSZ")},
        {zef::Variant(id), zef::Variant(FirmID), zef::Variant(TelephelyID), zef::Variant(AKod),
         zef::Variant(QStringLiteral("Pénztár ") + AKod), zef::Variant(APenznem), zef::Variant(C(AEgyenleg)),
         zef::Variant(zef::TDateTime::FromQDate(QDate(Year, 1, 1))), zef::Variant(int16_t(ASzigoru ? 1 : 0)),
         AFokonyviszam.isEmpty() ? zef::Variant::Null() : zef::Variant(AFokonyviszam)});
    return id;
  }

  // Value, debit account and credit account of one line. The accounts are read as Latin-1 and the
  // value is parsed as an amount.
  struct TSor { const char *Ertek, *T, *K; };
  // A petty-cash business event of the year with its lines (percent or amount mode).
  int AddEsemeny(const QString &ANev, bool APercent, std::initializer_list<TSor> ASorok)
  {
    const int id = Value("select gen_id(GEN_GAZDASAGIESEMENY_ID, 1) from RDB$DATABASE").AsInteger();
    // FSZJELLEG goes in as 3; a test that needs a settlement of a partner's account updates it to
    // 1 afterwards.
    Controller->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, "
                                       "NAPLOTIPUS_ID, UZLETIEV_ID, FSZJELLEG, PERCENTMODE) values (:ID, :CEG, :NEV, 6, "
                                       ":EV, 3, :PM)"),
                        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("NEV"), QStringLiteral("EV"),
                         QStringLiteral("PM")},
                        {zef::Variant(id), zef::Variant(FirmID), zef::Variant(ANev), zef::Variant(UzletievID),
                         zef::Variant(int16_t(APercent ? 1 : 0))});
    // The lines refer to the header's key, so they follow it. Their own keys are drawn inside the
    // statement, as nobody needs them back.
    for (const TSor &s : ASorok)
      Controller->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, "
                                         "GAZDASAGIESEMENY_ID, ERTEK, T_FKVSZ, K_FKVSZ) values "
                                         "(gen_id(GEN_GAZDASAGIESEMENYTETEL_ID, 1), :ID, :E, :T, :K)"),
                          {QStringLiteral("ID"), QStringLiteral("E"), QStringLiteral("T"), QStringLiteral("K")},
                          {zef::Variant(id), zef::Variant(C(s.Ertek)), zef::Variant(QString::fromLatin1(s.T)),
                           zef::Variant(QString::fromLatin1(s.K))});
    return id;
  }

  // A voucher module on a connection; questions answered from Answers.
  std::unique_ptr<Tdm_PENZTARBIZONYLAT> HpModule(zef::TzefDatabaseController *AController = nullptr)
  {
    auto m = std::make_unique<Tdm_PENZTARBIZONYLAT>(AController ? AController : Controller.get());
    RecordDialogs(m->Dialogs);
    const QDate today(Year, 6, 15);
    // A fixed day, June 15 of the test year, keeps the results independent of the day the tests
    // run.
    m->Today = [today] { return zef::TDateTime::FromQDate(today); };
    m->UzletievID = zef::Variant(UzletievID);
    m->Open();
    return m;
  }

  // A new voucher of the desk with one forint item of the amount, posted and committed.
  void NewVoucher(Tdm_PENZTARBIZONYLAT &AM, int APenztar, bool ABevetel, const char *AOsszeg,
                  bool AKerekites = false, const QDate &AKelte = QDate())
  {
    // Desk and direction are set before Append because the new record takes them over at that
    // moment.
    AM.LastPenztarID = zef::Variant(APenztar);
    AM.IranyAllapot = ABevetel ? THPDirectionState::dsBeveteli : THPDirectionState::dsKiadasi;
    AM.uds_PENZTARBIZONYLAT()->Append();
    // An invalid date, the default, leaves the record with the date that Append gave it.
    if (AKelte.isValid())
      HpField(AM, "KELTE").SetValue(zef::Variant(zef::TDateTime::FromQDate(AKelte)));
    HpField(AM, "T_MEGNEVEZES").SetAsString(QStringLiteral("Kovács Béla"));
    AM.InsertTetelek(zef::Variant(EsemenyID), zef::Variant::Null(), zef::Variant::Null(), zef::Variant::Null(),
                     zef::Variant::Null(), zef::Variant(1), zef::Variant(1), zef::Variant::Null(), zef::Variant::Null(),
                     zef::Variant(C(AOsszeg)), zef::Variant::Null(), zef::Variant(QStringLiteral("Áru eladás")),
                     AKerekites);
    AM.PostPenztarbizonylat(true);
  }

  static zef::TzefField &HpField(Tdm_PENZTARBIZONYLAT &AM, const char *AName)
  {
    return AM.uds_PENZTARBIZONYLAT()->FieldByName(QString::fromLatin1(AName));
  }
  // Straight after NewVoucher this is the new voucher's key, since posting leaves the module on
  // that record.
  static int HpID(Tdm_PENZTARBIZONYLAT &AM) { return HpField(AM, "PENZTARBIZONYLAT_ID").AsInteger(); }
  // Read from the table and not from a dataset, so it shows what the database itself made of the
  // postings.
  zef::Currency Egyenleg(int APenztar)
  {
    return Money(QStringLiteral("select ZAROEGYENLEG from PENZTARAK where PENZTAR_ID = %1").arg(APenztar));
  }

private:
  TPenztarFeladasStore FStore;
  std::function<void(const TSzamlaPrintJob &)> FHpReportManager;
};

} // namespace invoicingtest
