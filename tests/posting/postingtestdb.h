#pragma once
// The ledger test database with what a posting run needs: the currency cache, the posting
// settings of the year, and a posting kind of the tests' own that posts "documents" of a
// table of its own (TESZT_DOKUMENTUMOK) and marks each posted one with a link row
// (TESZT_FELADAS_LINK), the way the invoice and petty-cash postings do.
#include "ledger/ledgertestdb.h"

#include "common/appconfig.h"
#include "common/feladasconfig.h"
#include "posting/customfokonyvifeladas.h"
#include "posting/memdata.h"
#include "registers/money/dm_penznemcache.h"

namespace postingtest {

class TTestConfigStore : public IFeladasConfigStore
{
public:
  zef::Variant ReadParameters(int) override { return zef::Variant::Null(); }
  zef::Variant ReadArfolyamDiffNaplo(int) override { return zef::Variant::Null(); }
  void WriteParameters(int, const QString &) override {}
};

// One source document of the test kind: its lines are gross amounts posted 311 against
// the income and VAT accounts at the rate given.
struct TTestDokumentum
{
  TTestDokumentum(int AID, QString ASzam, std::vector<const char *> ABrutto = {"127"}, const char *ARate = "27")
      : ID(AID), Szam(std::move(ASzam)), Brutto(std::move(ABrutto)), Rate(ARate)
  {
  }
  int ID = 0;
  QString Szam;
  std::vector<const char *> Brutto{"127"};
  const char *Rate = "27";
  bool FailLink = false; // its link row breaks a constraint: the block's last statement fails
  bool Skip = false;     // refused while loading: a log row "hiba", no entry
  int FeladottKonyvelesID = 0; // posted before as this (pre-recorded) entry
  QString Fizmod;        // a payment-method text to find or make
  QString Gyujtokod;     // a job number to find or make
};

class TTestFeladas : public TCustomFokonyviFeladas
{
public:
  using TCustomFokonyviFeladas::TCustomFokonyviFeladas;
  std::vector<TTestDokumentum> Dokumentumok;
  int Loaded = 0;
  // Called after each document is loaded (a test cancels here).
  std::function<void(int)> AfterDocument;

  void LoadToKonyvelesCollection(const TShowInfoEvent &) override
  {
    for (const TTestDokumentum &d : Dokumentumok) {
      if (WizardCancelled())
        return;
      if (d.Skip) {
        LogRecord(d.ID, d.Szam, QStringLiteral("Hiányos bizonylat"), TLogStatus::lsError);
        continue;
      }
      TKonyvelesItem &k = ProcessKonyvelesItem();
      k.BizonylatID = zef::Variant(d.ID);
      if (d.FeladottKonyvelesID) {
        k.BizonylatFeladva = true;
        k.FeladottKonyvelesID = zef::Variant(d.FeladottKonyvelesID);
        k.FeladasElorogzitesben = true;
      }
      k.Set(u"BIZONYLATSZAM", zef::Variant(d.Szam));
      k.Set(u"MEGNEVEZES", zef::Variant(QStringLiteral("Teszt feladás")));
      TKonyvelesTetelCsoportItem &cs = ProcessKonyvelesTetelCsoportItem(k);
      cs.Set(u"FSZJELLEG", zef::Variant(1));
      cs.Set(u"AFATIPUS", zef::Variant(1));
      cs.Set(u"PARTNER_ID", zef::Variant(900));
      cs.Set(u"SZAMLASZAM", zef::Variant(d.Szam));
      cs.Set(u"SZ_KELTE", zef::Variant(zef::Date()));
      cs.Set(u"KONYVELPENZNEM_ID", zef::Variant(1));
      if (!d.Fizmod.isEmpty())
        cs.Set(u"FIZETESIMOD_ID", zef::Variant(MemData_FizMod().GetID(k, d.Fizmod, false)));
      for (const char *b : d.Brutto) {
        TKTetelGazdesemCsoportItem &g = ProcessKTetelGazdesemCsoportItem(cs);
        g.Set(u"ARFOLYAM_KONYVEL", zef::Variant(1));
        g.Set(u"ARFOLYAM_BASE", zef::Variant(1));
        const auto lines = g.GenerateTetelsFromBrutto(*zef::Currency::Parse(QString::fromLatin1(b)), QStringLiteral("311"),
                                                      QStringLiteral("911"), QStringLiteral("467"), zef::Variant::Null(),
                                                      zef::Variant(QString::fromLatin1(d.Rate)), true);
        if (!d.Gyujtokod.isEmpty())
          for (TKonyvelestetelItem *t : lines)
            t->Set(u"GYKOD_MUNKASZAM_ID",
                   zef::Variant(MemData_Gyujtokod().GetID(k, TGyujtokodType::gtMunkaszam, d.Gyujtokod)));
      }
      const QString w = TakeWarnings();
      LogRecord(d.ID, d.Szam, w, w.isEmpty() ? TLogStatus::lsProcessed : TLogStatus::lsProcessedWarning);
      ++Loaded;
      if (AfterDocument)
        AfterDocument(d.ID);
    }
  }
  // The earlier posting goes: its link row, and the pre-recorded entry itself.
  std::vector<TFeladasSQL> GetFeladasTorloSQL(TKonyvelesItem &AKonyveles) override
  {
    std::vector<TFeladasSQL> l;
    TFeladasSQL link(QStringLiteral("  delete from TESZT_FELADAS_LINK where DOK_ID = %1;").arg(AKonyveles.BizonylatID.AsInteger()));
    link.Bound = QStringLiteral("delete from TESZT_FELADAS_LINK where DOK_ID = ?;");
    link.Params = {TFeladasParam{QStringLiteral("integer"), AKonyveles.BizonylatID}};
    l.push_back(link);
    if (AKonyveles.FeladasElorogzitesben) {
      TFeladasSQL entry(QStringLiteral("  delete from KONYVELESEK where KONYVELES_ID = %1 and ELOROGZITES = 1;")
                            .arg(AKonyveles.FeladottKonyvelesID.AsInteger()));
      entry.Bound = QStringLiteral("delete from KONYVELESEK where KONYVELES_ID = ? and ELOROGZITES = 1;");
      entry.Params = {TFeladasParam{QStringLiteral("integer"), AKonyveles.FeladottKonyvelesID}};
      l.push_back(entry);
    }
    return l;
  }
  std::vector<TFeladasSQL> GetFeladasBejegyzoSQL(TKonyvelesItem &AKonyveles) override
  {
    const bool fail = std::any_of(Dokumentumok.begin(), Dokumentumok.end(), [&](const TTestDokumentum &d) {
      return d.FailLink && zef::Variant(d.ID).AsInteger() == AKonyveles.BizonylatID.AsInteger();
    });
    // The failing one writes a second link of an already linked entry's document.
    const int dok = fail ? -1 : AKonyveles.BizonylatID.AsInteger();
    return {MakeFeladasInsert(QStringLiteral("TESZT_FELADAS_LINK"), {QStringLiteral("KONYVELES_ID"), QStringLiteral("DOK_ID")},
                              {QString::number(AKonyveles.Key()), QString::number(dok)},
                              {TFeladasParam{QStringLiteral("integer"), zef::Variant(AKonyveles.Key())},
                               TFeladasParam{QStringLiteral("integer"), zef::Variant(dok)}})};
  }
};

class PostingDbTest : public ledgertest::LedgerDbTest
{
protected:
  TTestConfigStore FStore;

  void SetUp() override
  {
    LedgerDbTest::SetUp();
    Exec("create table TESZT_FELADAS_LINK (KONYVELES_ID integer not null references KONYVELESEK (KONYVELES_ID) "
         "on delete cascade, DOK_ID integer not null check (DOK_ID > 0), constraint PK_TESZT_FELADAS_LINK primary key "
         "(KONYVELES_ID))");
    TFeladasConfigCache::Instance().SetStore(&FStore);
    TFeladasConfig &cfg = TFeladasConfigCache::Instance().Get(UzletievID);
    cfg.Specialis->KerekitesiNyereseg = QStringLiteral("969");
    cfg.Specialis->KerekitesiVeszteseg = QStringLiteral("869");
    Tdm_PENZNEMCACHE::SetCache(std::make_unique<Tdm_PENZNEMCACHE>(Controller.get(), &Params, nullptr));
    TAppconfig::Instance().CurrentUserID = 7;
    TFirmConfig::Instance().CurrentTelephelyID = TelephelyID;
  }
  void TearDown() override
  {
    Tdm_PENZNEMCACHE::FreeCache();
    TFeladasConfigCache::Instance().Clear();
    TFeladasConfigCache::Instance().SetStore(nullptr);
    TFirmConfig::Instance().CurrentTelephelyID = 0;
    LedgerDbTest::TearDown();
  }

  // What an invoice of partner 900 needs besides the ledger: a language, a format, the
  // partner's central address and a unit.
  void AddInvoiceMasterRows()
  {
    Exec("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES) values (1, 'Magyar') matching (NYELV_ID)");
    Exec("update or insert into FORMATUMOK (FORMATUM_ID, MEGNEVEZES, FORM) values (1, 'Normál', 'SZAMLA') "
         "matching (FORMATUM_ID)");
    Exec("insert into PCIMEK (PCIM_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) values (900, 900, '1011', 'Budapest', 'Fő')");
    Exec("update or insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID) values "
         "(1, 'darab', 'db', 1) matching (MEEGYSEG_ID)");
  }

  std::unique_ptr<TTestFeladas> Posting()
  {
    auto p = std::make_unique<TTestFeladas>(Controller.get());
    p->SetUzletievID(UzletievID);
    p->SetNaploID(Naplo[1]);
    return p;
  }

  // The run's promises, as counts of the rows that break them (all must be 0): each posted
  // document has exactly one entry and one link row, no entry is left without its link,
  // and every entry balances per currency in entry and book amounts.
  void ExpectPostingConsistent(const QList<int> &APostedDocs)
  {
    for (const int d : APostedDocs)
      EXPECT_EQ(Int(QStringLiteral("select count(*) from TESZT_FELADAS_LINK where DOK_ID = %1").arg(d)), 1)
          << "document " << d;
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK K where not exists (select 1 from "
                                 "TESZT_FELADAS_LINK L where L.KONYVELES_ID = K.KONYVELES_ID)")),
              0)
        << "an entry without its link row";
    EXPECT_EQ(Int(QStringLiteral("select count(*) from TESZT_FELADAS_LINK")), APostedDocs.size());
    EXPECT_EQ(UnbalancedEntries(), 0) << "an unbalanced entry";
  }

  // Entries whose debits and credits differ in entry or book amounts.
  int UnbalancedEntries()
  {
    return Int(QStringLiteral(
        "select count(*) from (select C.KONYVELES_ID, "
        "sum(iif(T.T_FKVSZ is null, 0, T.OSSZEG_KONYVEL)) - sum(iif(T.K_FKVSZ is null, 0, T.OSSZEG_KONYVEL)) as DK, "
        "sum(iif(T.T_FKVSZ is null, 0, T.OSSZEG_BASE)) - sum(iif(T.K_FKVSZ is null, 0, T.OSSZEG_BASE)) as DB "
        "from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = "
        "T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = "
        "G.KONYVELESTETELCSOPORT_ID group by 1) x where abs(x.DK) > 0.00001 or abs(x.DB) > 0.00001"));
  }
};

} // namespace postingtest
