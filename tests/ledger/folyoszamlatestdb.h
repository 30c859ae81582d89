/*
 * Gives running-account tests a prepared ledger database and the means to fill, book and check it.
 * Charge, Settle and UnpairedSettlement all go through Entry, which inserts the rows by SQL and
 * has final entries numbered last; Acc and AccInt then read the resulting FOLYOSZAMLA rows.
 * Realised collects exchange difference records, Book posts such records in its own transaction,
 * and Sides shows the lines of an entry as text. The configuration cache, the user rights and the
 * static hooks of TArfolyamDifferencia are shared by the whole process, so SetUp must set them
 * before a test body runs. TearDown checks the accounts' invariants on whatever data the test
 * leaves behind.
 */
#pragma once
// The running accounts' test database: the ledger's test database with a bank and a cash
// journal on their accounts, a journal for exchange differences, the posting settings'
// store, entries of one item group written straight into the tables, the exchange
// differences found and booked, and the zero-row checks of the running accounts.
#include "ledgertestdb.h"

#include "common/feladasconfig.h"
#include "ledger/arfolyamdifferencia.h"
#include "shell/userrights.h"

namespace ledgertest {

using zef::Currency;
using zef::Variant;

// Posting settings held in memory: the int arguments are ignored, parameters read as null and
// writes are dropped. Only Naplo carries a value, which a test may change, clearing the cache
// afterwards if the setting was already read.
class TFakeStore : public IFeladasConfigStore
{
public:
  Variant Naplo = Variant::Null();
  Variant ReadParameters(int) override { return Variant::Null(); }
  Variant ReadArfolyamDiffNaplo(int) override { return Naplo; }
  void WriteParameters(int, const QString &) override {}
};

class FolyoszamlaTest : public LedgerDbTest
{
protected:
  TFakeStore FStore;
  // Day zero of the test data: Charge and Settle count their ADay from it, so day 10 is KEZDETE
  // plus ten days.
  QDate Kezdete;
  int KpFizmod = 0, AtutalasFizmod = 0;
  int ArfNaplo = 0;

  void SetUp() override
  {
    // The base fixture has to come first, because every statement below works on its database.
    LedgerDbTest::SetUp();
    Kezdete = Value("select KEZDETE from UZLETIEVEK").AsDateTime().ToQDate();
    // Taking the lowest id makes the choice the same on each run, whatever order the rows come in.
    KpFizmod = Int(QStringLiteral("select min(FIZETESIMOD_ID) from FIZETESIMODOK where KP = 1"));
    AtutalasFizmod = Int(QStringLiteral("select min(FIZETESIMOD_ID) from FIZETESIMODOK where KP = 0"));
    // Settle posts through Naplo[5] against account 384, so the account set here and the one in
    // its lines have to stay the same.
    Exec("update NAPLOK set FOKONYVISZAM = '384' where NAPLOTIPUS_ID = 5");
    Exec("update NAPLOK set FOKONYVISZAM = '381' where NAPLOTIPUS_ID = 6");
    ArfNaplo = AddNaplo(QStringLiteral("ÁRFOLYAM"), 0);
    FStore.Naplo = Variant(ArfNaplo);
    // The store is attached before the cache is cleared, so the next read comes from FStore and
    // not from values an earlier test left.
    TFeladasConfigCache::Instance().SetStore(&FStore);
    TFeladasConfigCache::Instance().Clear();
    // Answers from the year's chart of accounts: 1 when the account is not in it, 0 when its
    // JELLEG is 1, and 2 for any other JELLEG.
    TArfolyamDifferencia::CheckKonyvelheto = [this](int AEv, const QString &AFkvsz) {
      zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
          QStringLiteral("select JELLEG from SZAMLATUKROK where UZLETIEV_ID = :EV and FOKONYVISZAMLA = :F"),
          {QStringLiteral("EV"), QStringLiteral("F")}, {Variant(AEv), Variant(AFkvsz)});
      if (ds->IsEmpty())
        return 1;
      ds->First();
      return ds->Fields(0).AsInteger() == 1 ? 0 : 2;
    };
    // Constant on purpose of the fixture: AsUser changes the user rights but not the id handed out
    // here.
    TArfolyamDifferencia::CurrentUserID = [] { return 7; };
  }
  void TearDown() override
  {
    UserRights().SetUser_ID(0);
    // Runs while the database is still open, so each test gets the invariant checks without asking
    // for them.
    ExpectOpenItemsConsistent();
    TFeladasConfigCache::Instance().Clear();
    // FStore is a member of the fixture, so the cache must let go of the pointer before the
    // fixture is destroyed.
    TFeladasConfigCache::Instance().SetStore(nullptr);
    LedgerDbTest::TearDown();
  }

  // The windows' user: 1 the administrator, another id a user with no rights.
  static void AsUser(int AUserID)
  {
    // Going through 0 makes the next call a change of user even when AUserID is already the
    // current one.
    UserRights().SetUser_ID(0);
    UserRights().SetUser_ID(AUserID);
  }
  static Variant D(const QDate &ADate) { return Variant(zef::TDateTime::FromQDate(ADate)); }
  // A null pointer becomes SQL null rather than an empty text, which matters to the coalesce and
  // null tests in the checks below.
  static Variant Txt(const char *A) { return A ? Variant(QString::fromUtf8(A)) : Variant::Null(); }
  static Variant Amount(const char *A) { return A ? Variant(C(A)) : Variant::Null(); }

  // Names and values are matched by position, so both lists must have the same length and order.
  int Exec1(const QString &ASQL, std::initializer_list<const char *> ANames, const QList<Variant> &AValues)
  {
    QStringList names;
    for (const char *n : ANames)
      names << QString::fromLatin1(n);
    return Controller->ExecSQL(ASQL, names, AValues);
  }

  // A final (numbered) or pre-recorded entry with one item group and its lines.
  struct TLine
  {
    // T and K go to T_FKVSZ and K_FKVSZ. Amounts are decimal texts; a null Base takes over Osszeg,
    // while a null Kiegy stays null in the table.
    const char *T, *K, *Osszeg, *Base, *Kiegy;
  };
  // Inserts parents before children: entry, item group, event group, then lines, each linked by an
  // id drawn from a generator. A null ASzamla marks a settlement, which gets AFATIPUS 20 and takes
  // its document number from AKot; otherwise AFATIPUS is 1. Returns the KONYVELES_ID, and AKtcs,
  // when given, receives the item group's id.
  int Entry(int ANaplo, const QDate &ADatum, int AFsz, const Variant &ASzamla, const Variant &AKot, int APnK,
            const Variant &APnKiegy, const std::vector<TLine> &ALines, const Variant &AFizmod = Variant::Null(),
            bool AFinal = true, const Variant &ARateK = Variant::Null(), const Variant &ARateKiegy = Variant::Null(),
            int *AKtcs = nullptr)
  {
    const int id = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_KONYVELES_ID")));
    Exec1(QStringLiteral("insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, "
                         "KONYVELESDATUMA, BIZONYLATSZAM, UTOLSOMODUSER_ID, UTOLSOMODTIME) values (:ID, :CEG, :EV, "
                         ":E, :N, :D, :B, 1, current_timestamp)"),
          {"ID", "CEG", "EV", "E", "N", "D", "B"},
          {Variant(id), Variant(FirmID), Variant(UzletievID), Variant(int16_t(AFinal ? 0 : 1)), Variant(ANaplo),
           D(ADatum), ASzamla.IsNull() ? AKot : ASzamla});
    const int cs = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_KONYVELESTETELCSOPORT_ID")));
    // Currency 1 is the base and rounds to 0 decimals, any other to 2. With APnK 1 and APnKiegy 2,
    // KEREKITES_KONYVEL is 0 and KEREKITES_KIEGY is 2; without a settlement currency the latter is
    // null.
    Exec1(QStringLiteral("insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, "
                         "FSZJELLEG, AFATIPUS, PARTNER_ID, SZAMLASZAM, KOTESSZAM, SZ_KELTE, BASEPENZNEM_ID, "
                         "KONYVELPENZNEM_ID, KIEGYPENZNEM_ID, KEREKITES_HUF, KEREKITES_BASE, KEREKITES_KONYVEL, "
                         "KEREKITES_KIEGY, FIZETESIMOD_ID) values (:CS, :ID, :TH, :F, :A, :P, :SZ, :KOT, :D, 1, :PK, "
                         ":PG, 0, 0, :KK, :KG, :FM)"),
          {"CS", "ID", "TH", "F", "A", "P", "SZ", "KOT", "D", "PK", "PG", "KK", "KG", "FM"},
          {Variant(cs), Variant(id), Variant(TelephelyID), Variant(int16_t(AFsz)),
           Variant(int16_t(ASzamla.IsNull() ? 20 : 1)), Variant(PartnerID), ASzamla, AKot, D(ADatum), Variant(APnK),
           APnKiegy, Variant(int16_t(APnK == 1 ? 0 : 2)),
           APnKiegy.IsNull() ? Variant::Null() : Variant(int16_t(APnKiegy.AsInteger() == 1 ? 0 : 2)), AFizmod});
    const int ge = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_KTETELGAZDESEMCSOPORT_ID")));
    Exec1(QStringLiteral("insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID, "
                         "ARFOLYAM_KONYVEL, ARFOLYAM_KIEGY) values (:G, :CS, :RK, :RG)"),
          {"G", "CS", "RK", "RG"}, {Variant(ge), Variant(cs), ARateK, ARateKiegy});
    // The fallback from Base to Osszeg suits currency 1 only. A charge in another currency must
    // bring its own base amount, or the foreign figure would be stored as the base one.
    for (const TLine &l : ALines)
      Exec1(QStringLiteral("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, "
                           "OSSZEG_KONYVEL, OSSZEG_BASE, OSSZEG_KIEGY) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :G, :T, "
                           ":K, :O, :B, :KG)"),
            {"G", "T", "K", "O", "B", "KG"},
            {Variant(ge), Txt(l.T), Txt(l.K), Amount(l.Osszeg), Amount(l.Base ? l.Base : l.Osszeg), Amount(l.Kiegy)});
    // Numbering waits until all rows of the entry are in place. A pre-recorded entry skips it and
    // keeps ELOROGZITES 1.
    if (AFinal)
      Controller->ExecSQLResult(QStringLiteral("select OUT_SORSZAM from SP_NAPLOSORSZAMGENERALAS(:ID)"),
                                {QStringLiteral("OUT_SORSZAM")}, {QStringLiteral("ID")}, {Variant(id)});
    if (AKtcs)
      *AKtcs = cs;
    return id;
  }

  // A charge of the partner: customer 311 / 911, supplier 5 / 454.
  int Charge(int AFsz, const char *ASzamla, const char *AOsszeg, int APn = 1, const char *ABase = nullptr,
             const Variant &AFizmod = Variant::Null(), int ADay = 10, bool AFinal = true)
  {
    const TLine l = AFsz == 1 ? TLine{"311", "911", AOsszeg, ABase, nullptr} : TLine{"5", "454", AOsszeg, ABase, nullptr};
    // AFsz serves twice: as the index of the journal and as the group's FSZJELLEG, 1 for customers
    // and 2 for suppliers.
    return Entry(Naplo[AFsz], Kezdete.addDays(ADay), AFsz, Txt(ASzamla), Variant::Null(), APn, Variant::Null(), {l},
                 AFizmod, AFinal);
  }
  // A forint bank settlement of a charge; a foreign charge's amount goes in AKiegy.
  int Settle(int AFsz, const char *AKot, const char *AHuf, int ADay, int AKiegyPn = 1, const char *AKiegy = nullptr)
  {
    // AHuf fills both the posted and the base amount, as the entry itself is in currency 1.
    // Settling a charge of 100 in currency 2 with 40000 stores 40000, 40000 and 100 in
    // OSSZEG_KIEGY.
    const TLine l = AFsz == 1 ? TLine{"384", "311", AHuf, AHuf, AKiegy} : TLine{"454", "384", AHuf, AHuf, AKiegy};
    return Entry(Naplo[5], Kezdete.addDays(ADay), AFsz, Variant::Null(), Txt(AKot), 1,
                 AKiegyPn == 1 ? Variant::Null() : Variant(AKiegyPn), {l});
  }
  // A forint bank settlement of 100 000 that names no charge: the tick-off's settlement.
  void UnpairedSettlement()
  {
    // With neither SZAMLASZAM nor KOTESSZAM the group belongs to no running account, and the open
    // item check passes over it.
    Entry(Naplo[5], Kezdete.addDays(20), 1, Variant::Null(), Variant::Null(), 1, Variant::Null(),
          {{"384", "311", "100000", nullptr, nullptr}});
    // The filter matches every settlement group in the database, so use this before writing
    // settlements of other amounts.
    Exec("update KONYVELESTETELCSOPORTOK set BRUTTO = 100000 where AFATIPUS = 20");
  }
  Currency Acc(const char *ACol, const char *ASzamla)
  {
    // The lookup is by number alone, so a test should give customer and supplier charges different
    // numbers. The number is pasted between quotes and must not contain an apostrophe.
    return Money(QStringLiteral("select %1 from FOLYOSZAMLA where SZAMLASZAM = '%2'")
                     .arg(QString::fromLatin1(ACol), QString::fromUtf8(ASzamla))
                     .toUtf8()
                     .constData());
  }
  int AccInt(const char *ACol, const char *ASzamla)
  {
    return Int(QStringLiteral("select %1 from FOLYOSZAMLA where SZAMLASZAM = '%2'")
                   .arg(QString::fromLatin1(ACol), QString::fromUtf8(ASzamla)));
  }

  // The running accounts' invariants, as counts of the rows that break them.
  void ExpectOpenItemsConsistent()
  {
    const auto count = [this](const char *ASQL) { return Int(QString::fromUtf8(ASQL)); };
    // A charge of 100000 with 40000 settled must show EGYENLEG 60000 and RENDEZETLEN 1; the base
    // currency columns follow the same rule separately.
    EXPECT_EQ(count("select count(*) from FOLYOSZAMLA where EGYENLEG <> ELOIRAS_OSSZEG - KIEGYENLITES_OSSZEG or "
                    "BASE_EGYENLEG <> BASE_ELOIRAS_OSSZEG - BASE_KIEGYENLITES_OSSZEG or RENDEZETLEN <> iif(EGYENLEG "
                    "<> 0, 1, 0) or BASE_RENDEZETLEN <> iif(BASE_EGYENLEG <> 0, 1, 0)"),
              0)
        << "an unsettled amount apart from charges less settlements";
    // Link rows with FOLYOSZAMLASTATUS 2 are charges and all others settlements. The coalesce
    // turns the sum over no rows into 0, so an account without settlements still compares.
    EXPECT_EQ(count("select count(*) from FOLYOSZAMLA F where ELOIRAS_OSSZEG <> coalesce((select sum(OSSZEG) from "
                    "FOLYOSZAMLA_KONYVELESCSOPORT L where L.FOLYOSZAMLA_ID = F.FOLYOSZAMLA_ID and FOLYOSZAMLASTATUS = "
                    "2), 0) or KIEGYENLITES_OSSZEG <> coalesce((select sum(OSSZEG) from FOLYOSZAMLA_KONYVELESCSOPORT L "
                    "where L.FOLYOSZAMLA_ID = F.FOLYOSZAMLA_ID and FOLYOSZAMLASTATUS <> 2), 0) or ELOIRAS_COUNTER <> "
                    "(select count(*) from FOLYOSZAMLA_KONYVELESCSOPORT L where L.FOLYOSZAMLA_ID = F.FOLYOSZAMLA_ID "
                    "and FOLYOSZAMLASTATUS = 2)"),
              0)
        << "account totals apart from their item groups";
    // Signs are compared so that negative charges work too: -20000 against -50000 passes, +20000
    // against -50000 fails. Accounts without a charge are left out, since a settlement there has
    // nothing to exceed.
    EXPECT_EQ(count("select count(*) from FOLYOSZAMLA where ELOIRAS_COUNTER > 0 and (abs(KIEGYENLITES_OSSZEG) > "
                    "abs(ELOIRAS_OSSZEG) or sign(KIEGYENLITES_OSSZEG) * sign(ELOIRAS_OSSZEG) < 0)"),
              0)
        << "a settlement beyond its charge";
    // An account is identified by partner, FSZJELLEG and number. KOTESSZAM comes before
    // SZAMLASZAM, which puts a settlement on the account of the charge it names.
    EXPECT_EQ(count("select count(*) from KONYVELESTETELCSOPORTOK C join KONYVELESEK K on K.KONYVELES_ID = "
                    "C.KONYVELES_ID where K.TOROLT = 0 and C.FSZJELLEG in (1, 2) and C.PARTNER_ID is not null and "
                    "coalesce(C.KOTESSZAM, C.SZAMLASZAM) is not null and not exists (select 1 from "
                    "FOLYOSZAMLA_KONYVELESCSOPORT L join FOLYOSZAMLA F on F.FOLYOSZAMLA_ID = L.FOLYOSZAMLA_ID where "
                    "L.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID and F.SZAMLASZAM = "
                    "coalesce(C.KOTESSZAM, C.SZAMLASZAM) and F.PARTNER_ID = C.PARTNER_ID and F.FSZJELLEG = C.FSZJELLEG)"),
              0)
        << "an open item outside its running account";
    // The reverse of the check above: deleting an entry must also take its link rows away.
    EXPECT_EQ(count("select count(*) from FOLYOSZAMLA_KONYVELESCSOPORT L where not exists (select 1 from "
                    "KONYVELESTETELCSOPORTOK C join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID where "
                    "C.KONYVELESTETELCSOPORT_ID = L.KONYVELESTETELCSOPORT_ID and K.TOROLT = 0)"),
              0)
        << "a running-account row of a gone or deleted item group";
    ExpectLedgerConsistent();
  }

  std::vector<TArfolyamDiff> Realised(int AKonyvelesID = 0)
  {
    std::vector<TArfolyamDiff> r;
    TArfolyamDifferencia::GetArfolyamDifRecord(UzletievID, Variant::Null(), Variant::Null(), Variant::Null(),
                                               Variant::Null(), AKonyvelesID, r, Controller.get());
    return r;
  }
  // Books the records in a transaction of their own; the entries booked.
  QList<int> Book(const std::vector<TArfolyamDiff> &ARecords, bool ARealizalt)
  {
    QList<int> booked;
    // The commit comes before the return, so the test's later queries outside this transaction can
    // see the booked entries.
    std::unique_ptr<zef::TzefTransaction> tr = Controller->CreateTransaction(QStringLiteral("tr_ARFOLYAMDIF"));
    Controller->StartTransaction(tr.get());
    TArfolyamDifferencia::ArfolyamDiffKonyvel(
        tr.get(), ARecords, UzletievID, QStringLiteral("969"), QStringLiteral("869"), ARealizalt,
        [&](const TArfolyamDiffResult &AR) { booked << AR.OUT_KONYVELES_ID; }, Controller.get());
    Controller->CommitTransaction(tr.get(), true);
    return booked;
  }
  // Gives each line as T_FKVSZ/K_FKVSZ and the base amount, joined by commas in the order of the
  // line ids; an entry without lines gives an empty text. A customer charge starts with 311/911.
  QString Sides(int AKonyvelesID)
  {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select T.T_FKVSZ, T.K_FKVSZ, T.OSSZEG_BASE from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G "
                       "on G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on "
                       "C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID where C.KONYVELES_ID = %1 order by "
                       "T.KONYVELESTETEL_ID")
            .arg(AKonyvelesID));
    QStringList out;
    for (ds->First(); !ds->Eof(); ds->Next())
      out << ds->Fields(0).Value().AsString() + u'/' + ds->Fields(1).Value().AsString() + u' ' +
                 ds->Fields(2).AsCurrency().ToString(0);
    return out.join(u',');
  }
};

} // namespace ledgertest
