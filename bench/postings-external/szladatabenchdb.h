/*
 * Fills a fresh database with partners and closed invoices, and supplies the SQL for writing the
 * matching ledger rows without the posting engine. The fill looks up the demo firm's keys and
 * hands FillRows a statement body that the server repeats per index; its result, the firm's key,
 * doubles as the sign of success. TInvoicePostingDb turns a 0 into Error, which a benchmark has to
 * check before using anything else. A posting must run between Enter and Leave, which work on
 * program-wide state, so only one database can be entered at a time. Keys, accounts and amounts
 * are repeated in the fill and the bare rows and have to be changed together.
 */
#pragma once
// The demo firm with closed invoices of five lines, for the transfer-file benchmarks: 200
// partners with an address, the invoices of the four types in both directions over 2026,
// made on the server.
#include "support/benchfill.h"
#include "support/testsupport.h"

#include "common/appconfig.h"
#include "common/feladasconfig.h"
#include "common/firmconfig.h"
#include "registers/money/dm_penznemcache.h"
#include "support/fbtestdatabase.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QFile>
#include <QString>
#include <memory>

namespace orvena::bench {

inline int ValueOf(zef::TzefDatabaseController &AC, const QString &ASQL)
{
  zef::TzefDataSetPtr ds = AC.ExecSQLResult(ASQL);
  // An empty result and a stored 0 look the same to the caller, which suits keys and counts.
  return ds->IsEmpty() ? 0 : ds->Fields(0).AsInteger();
}

// The demo firm's key, 0 when its script is missing.
inline int FillSzlaDataInvoices(zef::TzefDatabaseController &AC, int AInvoices)
{
  QFile demo(orvena::test::sourceDir() + QStringLiteral("/db/demo/030_demo_firm.sql"));
  // Leaves before anything is written, so the database stays as it was.
  if (!demo.open(QIODevice::ReadOnly))
    return 0;
  AC.ExecScriptSQL(QString::fromUtf8(demo.readAll()), nullptr, true);
  const int firm = ValueOf(AC, QStringLiteral("select CEG_ID from CEGEK"));
  const int telephely = ValueOf(AC, QStringLiteral("select first 1 TELEPHELY_ID from TELEPHELYEK"));
  const int fizmod = ValueOf(AC, QStringLiteral("select first 1 FIZETESIMOD_ID from FIZETESIMODOK order by 1"));
  // The rate has to be 27, because the invoice lines below carry fixed amounts: 1000 net, 270 tax,
  // 1270 gross.
  const int afa = ValueOf(AC, QStringLiteral("select first 1 AFAKULCS_ID from AFAKULCSOK where KULCS = 27"));
  const int unit = ValueOf(AC, QStringLiteral("select first 1 MEEGYSEG_ID from MEEGYSEGEK"));
  // The invoices refer to language 1 and format 1. Matching on the key adds the row when it is
  // missing and otherwise overwrites it, so it does not matter whether the row is already there.
  AC.ExecSQL(QStringLiteral("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES) values (1, 'Magyar') matching (NYELV_ID)"));
  AC.ExecSQL(QStringLiteral("update or insert into FORMATUMOK (FORMATUM_ID, MEGNEVEZES, FORM) values (1, 'Normál', 'SZAMLA') "
                            "matching (FORMATUM_ID)"));
  // Partner, address and address variant share one key, 1000 + i, so an invoice can use its single
  // value p for all three.
  FillRows(AC, 200,
           QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, ADOSZAM) values (1000 + :i, %1, "
                          "'Partner ' || :i, '12345676-2-41'); "
                          "insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) values "
                          "(1000 + :i, 3, 1000 + :i, '1011', 'Budapest', 'Fő utca'); "
                          "insert into PCIMVALTOZATOK (PCIMVALTOZAT_ID, PCIM_ID, IRSZAM, HELYSEG, UTCA, HAZSZAM) "
                          "values (1000 + :i, 1000 + :i, '1011', 'Budapest', 'Fő utca', :i);")
               .arg(firm));
  // Invoice index 7, for example, gets key 100007, partner 1007, date 2026-01-08, type 4 (1 + 7
  // mod 4) and direction -1, as 7 is not divisible by 3. Its line keys are 1000071 to 1000075; the
  // factor 10 leaves room for one digit of line number. Five lines of 1000 and 270 make the 5000,
  // 1350 and 6350 in the head. The invoice is closed by the last statement, once its lines are in.
  FillRows(AC, AInvoices,
           QStringLiteral("p = 1000 + mod(:i, 200); d = dateadd(mod(:i, 360) day to date '2026-01-01'); "
                          "insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLATIPUS_ID, PENZNEM_ID, PARTNER_ID, PARTNERVALTOZAT_ID, "
                          "PCIM_ID, PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, "
                          "TELEPHELY_ID, IRANY, SZAMLASZAM, TETELTIZEDES, ARFOLYAM, NETTO, AFA, BRUTTO, FIZETENDO) values "
                          "(100000 + :i, %1, 2026, 1 + mod(:i, 4), 1, :p, 0, :p, :p, %2, :d, :d, :d, 1, 1, %3, "
                          "iif(mod(:i, 3) = 0, 1, -1), 'SZ-' || :i, 2, 1, 5000, 1350, 6350, 6350); "
                          "l = 1; while (l <= 5) do begin "
                          "insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, MEGNEVEZES, AFAKULCS_ID, MEEGYS_ID, SAJAT, NETTO, "
                          "AFA, BRUTTO, MENNYISEG, FOGYAR, FKVSZ) values ((100000 + :i) * 10 + :l, 100000 + :i, 'Tétel ' || :l, "
                          "%4, %5, 1, 1000, 270, 1270, :l, 1000, '911'); l = l + 1; end "
                          "update SZAMLAK set LEZARVA = 1 where SZAMLA_ID = 100000 + :i;")
               .arg(firm)
               .arg(fizmod)
               .arg(telephely)
               .arg(afa)
               .arg(unit),
           QStringLiteral("declare p integer; declare d date; declare l integer;"));
  return firm;
}

// The rows an invoice of FillSzlaDataInvoices is posted as, written bare: an entry, an
// item group and five event groups of three lines, for the invoice whose index AIndex
// names (":i" in FillRows); the local variables are BarePostedInvoiceVariables().
inline QString BarePostedInvoiceRows(int AFirm, int AYear, int ANaplo, int ATelephely, const QString &AIndex)
{
  // Each key is drawn before the rows that refer to it. Every group balances: 1270 on T_FKVSZ
  // against 1000 and 270 on K_FKVSZ, and five groups make the invoice's 6350. AIndex is pasted
  // into the SQL as text wherever %5 stands, so it must be an expression the surrounding block
  // knows; number and partner are worked out from it as in the fill. Afterwards k still holds the
  // entry's key, for a caller that adds a link row.
  return QStringLiteral("k = gen_id(GEN_KONYVELES_ID, 1); "
                        "insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, KONYVELESDATUMA, "
                        "BIZONYLATSZAM, MEGNEVEZES, UTOLSOMODUSER_ID, UTOLSOMODTIME) values (:k, %1, %2, 1, %3, current_date, "
                        "'SZ-' || %5, 'Feladás', 1, current_timestamp); "
                        "c = gen_id(GEN_KONYVELESTETELCSOPORT_ID, 1); "
                        "insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, FSZJELLEG, "
                        "PARTNER_ID, SZAMLASZAM, SZ_KELTE, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF, KEREKITES_BASE, "
                        "KEREKITES_KONYVEL) values (:c, :k, %4, 1, 1000 + mod(%5, 200), 'SZ-' || %5, current_date, 1, 1, 0, 0, "
                        "0); "
                        "l = 1; while (l <= 5) do begin "
                        "g = gen_id(GEN_KTETELGAZDESEMCSOPORT_ID, 1); "
                        "insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID, "
                        "CSOP_MEGNEVEZES, ARFOLYAM_BASE, ARFOLYAM_KONYVEL) values (:g, :c, 'Tétel', 1, 1); "
                        "insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, OSSZEG_KONYVEL, "
                        "OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :g, '311', 1270, 1270); "
                        "insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, K_FKVSZ, OSSZEG_KONYVEL, "
                        "OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :g, '911', 1000, 1000); "
                        "insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, K_FKVSZ, OSSZEG_KONYVEL, "
                        "OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :g, '467', 270, 270); "
                        "l = l + 1; end ")
      .arg(AFirm)
      .arg(AYear)
      .arg(ANaplo)
      .arg(ATelephely)
      .arg(AIndex);
}
inline QString BarePostedInvoiceVariables()
{
  // Must declare every local variable the rows text uses; the index is not among them and comes
  // from the surrounding block.
  return QStringLiteral("declare k integer; declare c integer; declare g integer; declare l integer;");
}

// Posting settings of no year: the defaults.
class TNoFeladasConfigStore : public IFeladasConfigStore
{
public:
  zef::Variant ReadParameters(int) override { return zef::Variant::Null(); }
  zef::Variant ReadArfolyamDiffNaplo(int) override { return zef::Variant::Null(); }
  // Nothing is kept, so one run's settings cannot reach the next through the store.
  void WriteParameters(int, const QString &) override {}
};

// A database of the demo firm with AInvoices closed invoices (FillSzlaDataInvoices), a
// customer journal and the login row of user 1; Enter and Leave set and clear the program
// state a posting reads (firm, site, user, posting settings, currency cache).
struct TInvoicePostingDb
{
  // Declared before C, so that C is destroyed first, while the database object still exists.
  orvena::test::FbTestDatabase Db;
  std::unique_ptr<zef::TzefFirebirdController> C;
  // Enter passes on the addresses of Params and Store, so this object has to stay alive and in
  // place until Leave.
  zef::TzefSQLCommonParams Params;
  TNoFeladasConfigStore Store;
  int Firm = 0, Year = 0, Naplo = 0, Telephely = 0;
  QString Error;

  explicit TInvoicePostingDb(int AInvoices)
  {
    C = Db.Connect();
    Firm = FillSzlaDataInvoices(*C, AInvoices);
    if (Firm == 0) {
      Error = QStringLiteral("no demo firm script");
      return;
    }
    Year = ValueOf(*C, QStringLiteral("select first 1 UZLETIEV_ID from UZLETIEVEK"));
    Telephely = ValueOf(*C, QStringLiteral("select first 1 TELEPHELY_ID from TELEPHELYEK"));
    // Taken from the generator, so that the key does not depend on which journals the demo script
    // made.
    Naplo = int(C->GetNextGeneratorValue(QStringLiteral("GEN_NAPLO_ID")));
    C->ExecSQL(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES) values (%1, %2, "
                              "%3, 1, 'VEVŐ')")
                   .arg(Naplo)
                   .arg(Firm)
                   .arg(Year));
    // Has to be executed over C: current_connection is then the connection the postings work on.
    C->ExecSQL(QStringLiteral("insert into LOGINLOGS (USER_ID, LOGIN_TIME, CONNECTION_ID) values (1, current_timestamp, "
                              "current_connection)"));
    Params.Parameters().Add(QStringLiteral("CURRENT_CEG_ID"), zef::Variant(Firm));
  }

  void Enter()
  {
    TFirmConfig::Instance().CurrentFirmID = Firm;
    TFirmConfig::Instance().CurrentTelephelyID = Telephely;
    TAppconfig::Instance().CurrentUserID = 1;
    TFeladasConfigCache::Instance().SetStore(&Store);
    // Made anew on each Enter, with plain pointers to this object's connection and parameters.
    Tdm_PENZNEMCACHE::SetCache(std::make_unique<Tdm_PENZNEMCACHE>(C.get(), &Params, nullptr));
  }
  // Has to run before this object goes away, since the shared caches point into it. The firm, site
  // and user keys keep their values until the next Enter overwrites them.
  void Leave()
  {
    Tdm_PENZNEMCACHE::FreeCache();
    // Drops the settings held for the year, including changes a benchmark made to them in place.
    TFeladasConfigCache::Instance().Clear();
    TFeladasConfigCache::Instance().SetStore(nullptr);
  }
};

} // namespace orvena::bench
