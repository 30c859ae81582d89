/*
 * Drives the ledger's entry-editing data module, Tdm_KONYVELES, and its business logic against a
 * test database. A test seeds entries with AddEntry or plain SQL, builds the module through
 * Module() or Open(), sets dataset fields and then calls the matching change method itself, as a
 * form would after user input. Results are read from the module's datasets, or by SQL once the
 * module's transaction tr_KONYVELES is committed; several tests roll that transaction back
 * instead. Dialogs and rate lookups are replaced by callbacks, and leaving one unset is itself a
 * tested case. The fixtures build on each other: the base wires up the module, the next adds rates
 * and masks, the last adds stored economic events.
 */
#include "ledgertestdb.h"
#include "registers/money/afakulcsok.h"

#include "common/feladasconfig.h"
#include "ledger/dm_konyveles.h"
#include "shell/dm_datacommon.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlcommonparams.h"

namespace {

using namespace ledgertest;
using zef::Variant;

// Error texts from the business logic land in Errors and simple edit warnings in Warnings, so a
// test can compare the exact list and thereby also prove that no other message was raised. The
// callbacks capture the fixture, so a module must not outlive the test that made it.
class KonyvelesSzerkesztesTest : public LedgerDbTest
{
protected:
  void SetUp() override
  {
    // The base set-up runs first; the business year is then put into Params before Module() hands
    // their address to a data module.
    LedgerDbTest::SetUp();
    Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), Variant(UzletievID));
  }
  std::unique_ptr<Tdm_KONYVELES> Module()
  {
    // The class of the next module is a static member, so it has to be set before the constructor
    // runs. With kcElorogzites a new entry is expected to carry ELOROGZITES = 1.
    Tdm_KONYVELES::NextKonyvelesClass = TKonyvelesClass::kcElorogzites;
    auto m = std::make_unique<Tdm_KONYVELES>(Controller.get(), &Params);
    m->BusinessLogic().CegID = FirmID;
    m->BusinessLogic().OnKonyvelesError = [this](Tbl_KONYVELES &, const QString &AText) { Errors << AText; };
    m->BusinessLogic().OnEditSimpleError = [this](const QString &AText) { Warnings << AText; };
    return m;
  }
  static zef::TzefField &F(zef::TzefDataSet *ADS, const char *AName) { return ADS->FieldByName(QString::fromLatin1(AName)); }
  QStringList Warnings;
};

// A new entry in a supplier journal: the defaults of the entry and its first group, the
// journal's latest performance date, the invoice number following the document number.
TEST_F(KonyvelesSzerkesztesTest, NewEntryTakesItsDefaultsThroughTheModule)
{
  const int old = AddEntry(Naplo[2], true, S("R-1"), General());
  // Moves the seeded group three days back so that a default taken from the journal's history can
  // be told from today's date. The update has no condition and reaches every item group in the
  // table.
  Exec("update KONYVELESTETELCSOPORTOK set EFTDATUM = current_date - 3");
  (void)old;
  auto m = Module();
  m->Open();
  zef::TzefDataSet *k = m->uds_Konyvelesek();
  zef::TzefDataSet *g = m->uds_KTCsoportok();
  k->Append();
  // The order matters: the entry's own defaults come first, then the journal is chosen, and only
  // then does NewKonyveles fill the group. Its values depend on the journal, which gives nature 2,
  // VAT type 1 and the date of three days ago here.
  m->DefaultDataKonyveles();
  EXPECT_EQ(F(k, "UZLETIEV_ID").AsInteger(), UzletievID);
  EXPECT_EQ(F(k, "ELOROGZITES").AsInteger(), 1);
  F(k, "NAPLO_ID").SetValue(Variant(Naplo[2]));
  m->NewKonyveles();
  EXPECT_EQ(F(g, "FSZJELLEG").AsInteger(), 2);
  EXPECT_EQ(F(g, "AFATIPUS").AsInteger(), 1);
  EXPECT_EQ(F(g, "FIZETESIMOD_ID").AsInteger(), 2);
  const QDate d = QDate::currentDate().addDays(-3);
  EXPECT_EQ(F(g, "EFTDATUM").AsDateTime().ToQDate(), d);
  EXPECT_EQ(F(g, "SZ_KELTE").AsDateTime().ToQDate(), d);
  EXPECT_EQ(F(g, "KONYVELPENZNEM_ID").AsInteger(), 1);
  EXPECT_TRUE(m->RequiredFields.contains(QStringLiteral("SZ_FIZHAT")));
  EXPECT_EQ(m->BusinessLogic().LastNaploID().AsInteger(), Naplo[2]);
  // Only the presence of a value is checked, not which value it is.
  EXPECT_TRUE(m->BusinessLogic().DisabledCalcuatePenzForgalmi.has_value());

  // The invoice number is still untouched, so it takes A1 from the document number. Once X is
  // typed over it, the change to A2 must leave X alone: following stops as soon as the user enters
  // a number of their own.
  F(k, "BIZONYLATSZAM").SetValue(Variant(QStringLiteral("A1")));
  m->BizonylatszamChange();
  EXPECT_EQ(F(g, "SZAMLASZAM").AsString(), QStringLiteral("A1"));
  F(g, "SZAMLASZAM").SetValue(Variant(QStringLiteral("X")));
  F(k, "BIZONYLATSZAM").SetValue(Variant(QStringLiteral("A2")));
  m->BizonylatszamChange();
  EXPECT_EQ(F(g, "SZAMLASZAM").AsString(), QStringLiteral("X"));

  // An opening journal: nature 3, no VAT type, no partner, the dates follow the document date.
  F(k, "NAPLO_ID").SetValue(Variant(Naplo[3]));
  // A partner is filled in first, so that the later null check proves NaploChange cleared it and
  // not merely that it was never set.
  F(g, "PARTNER_ID").SetValue(Variant(PartnerID));
  m->NaploChange();
  EXPECT_EQ(F(g, "FSZJELLEG").AsInteger(), 3);
  EXPECT_TRUE(F(g, "AFATIPUS").IsNull());
  EXPECT_TRUE(F(g, "PARTNER_ID").IsNull());
  EXPECT_TRUE(F(g, "FIZETESIMOD_ID").IsNull());
  EXPECT_FALSE(m->RequiredFields.contains(QStringLiteral("SZ_FIZHAT")));
  // Nothing is posted: the open group is cancelled before the entry it belongs to.
  g->Cancel();
  k->Cancel();
}

TEST_F(KonyvelesSzerkesztesTest, DuplicateDocumentNumberWarning)
{
  auto m = Module();
  Tbl_KONYVELES &bl = m->BusinessLogic();
  // The first argument is the entry to leave out of the search, 0 for none. With no D-1 stored the
  // text is empty, and because Warnings later holds exactly one text, this call must not have
  // raised a warning either.
  EXPECT_TRUE(bl.CheckSzamlaszamExists(0, S("D-1"), Variant(PartnerID), Variant(1), Variant(1)).isEmpty());
  const int numbered = AddEntry(Naplo[1], false, S("D-1"), Invoice("D-1"));
  // Gives the entry a journal number, so the message shows "17". Entries added with true as the
  // second argument have no such number and are listed as <előrögzítés> further down.
  Exec("update KONYVELESEK set NAPLOSORSZAM = 17 where BIZONYLATSZAM = 'D-1'");
  QString text = bl.CheckSzamlaszamExists(0, S("D-1"), Variant(PartnerID), Variant(1), Variant(1));
  const QString ev = Value("select MEGNEVEZES from UZLETIEVEK").AsString();
  EXPECT_EQ(text, QStringLiteral("Figyelem! \"Vevő Kft.\" partner \"D-1\" számlaszámú bizonylata már rögzítve van.\r\n"
                                 "\r\n\"%1\" üzleti év, \"VEVŐ\" napló, \"17\" sorszám").arg(ev));
  EXPECT_EQ(Warnings, QStringList{text});
  // The entry itself, a settlement or another nature is no duplicate.
  EXPECT_TRUE(bl.CheckSzamlaszamExists(numbered, S("D-1"), Variant(PartnerID), Variant(1), Variant(1)).isEmpty());
  EXPECT_TRUE(bl.CheckSzamlaszamExists(0, S("D-1"), Variant(PartnerID), Variant(2), Variant(1)).isEmpty());
  EXPECT_TRUE(bl.CheckSzamlaszamExists(0, S("D-1"), Variant(PartnerID), Variant(1), Variant(20)).isEmpty());
  // Together with the numbered entry this makes 25 matches, more than the list shows. The message
  // stops after 20 lines and ends in "...".
  for (int i = 0; i < 24; ++i)
    AddEntry(Naplo[1], true, S("D-1"), Invoice("D-1"));
  text = bl.CheckSzamlaszamExists(0, S("D-1"), Variant(PartnerID), Variant(1), Variant(1));
  // Each listed entry begins with a line break followed by a quote, the first one included, since
  // a blank line precedes it. The partner's name is quoted too but follows no line break, so the
  // count is exactly the number of listed entries.
  EXPECT_EQ(text.count(QStringLiteral("\r\n\"")), 20);
  EXPECT_EQ(text.count(QStringLiteral("<előrögzítés>")), 20) << "the numbered one sorts after them";
  EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n...")));
}

TEST_F(KonyvelesSzerkesztesTest, BookCurrencyDefaultDateAndGroupOperations)
{
  auto m = Module();
  Tbl_KONYVELES &bl = m->BusinessLogic();
  Exec("update UZLETIEVEK set PENZNEM_ID = 2");
  bl.SetBaseCurrency(UzletievID);
  EXPECT_EQ(bl.BaseCurrencyID(), 2);
  EXPECT_EQ(bl.BaseCurrencyDEV(), QStringLiteral("EUR"));
  // No business year has this id. The stored year still holds currency 2 at this point, so getting
  // 1 and HUF shows a real fallback and not a value read from the table.
  bl.SetBaseCurrency(-5);
  EXPECT_EQ(bl.BaseCurrencyID(), 1);
  EXPECT_EQ(bl.BaseCurrencyDEV(), QStringLiteral("HUF"));
  // Puts the year's currency back before the date, reversal and settlement checks below.
  Exec("update UZLETIEVEK set PENZNEM_ID = 1");

  // The default date by the firm's setting.
  const int a = AddEntry(Naplo[5], true, Variant::Null(), General());
  const int b = AddEntry(Naplo[5], true, Variant::Null(), General());
  Exec(QStringLiteral("update KONYVELESTETELCSOPORTOK set EFTDATUM = current_date - 9 where KONYVELES_ID = %1").arg(a).toUtf8().constData());
  Exec(QStringLiteral("update KONYVELESTETELCSOPORTOK set EFTDATUM = current_date - 12 where KONYVELES_ID = %1").arg(b).toUtf8().constData());
  const QDate today = QDate::currentDate();
  const Variant ev(UzletievID), naplo(Naplo[5]);
  EXPECT_EQ(bl.GetDefaultDatum(ev, naplo, 5, Variant(), false, 0).ToQDate(), today.addDays(-9));
  EXPECT_EQ(bl.GetDefaultDatum(ev, naplo, 5, Variant(), false, 1).ToQDate(), today);
  EXPECT_EQ(bl.GetDefaultDatum(ev, naplo, 5, Variant(), false, 2).ToQDate(), today.addDays(-12));
  // Setting 0 would give -9 for the journal as a whole. Passing entry b with the flag set makes
  // its own date win, hence -12.
  EXPECT_EQ(bl.GetDefaultDatum(ev, naplo, 5, Variant(b), true, 0).ToQDate(), today.addDays(-12)) << "a bank entry's own";
  EXPECT_EQ(bl.GetDefaultDatum(ev, Variant::Null(), -1, Variant(), false, 0).ToQDate(), today);
  EXPECT_EQ(bl.GetDefaultDatum(ev, Variant(Naplo[4]), 4, Variant(), false, 0).ToQDate(), today) << "an empty journal";

  // Renaming and reversing an economic-event group.
  const int ge = Int(QStringLiteral("select min(G.KTETELGAZDESEMCSOPORT_ID) from KTETELGAZDESEMCSOPORTOK G join "
                                    "KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID "
                                    "where C.KONYVELES_ID = %1").arg(a));
  EXPECT_FALSE(bl.EditGazdEsemMegnev(ge, Variant(QStringLiteral("Csoport")), Variant::Null())) << "no handler";
  QString proposed;
  // The callback stands in for the naming dialog: it receives the proposed name by reference,
  // overwrites it, and returns true to accept. Keeping the incoming text in proposed proves that
  // the current name was offered first.
  bl.OnGetGazdEsemMegnev = [&](Tbl_KONYVELES &, QString &AName) {
    proposed = AName;
    AName = QStringLiteral("Bérleti díj");
    return true;
  };
  EXPECT_TRUE(bl.EditGazdEsemMegnev(ge, Variant(QStringLiteral("Csoport")), Variant::Null()));
  EXPECT_EQ(proposed, QStringLiteral("Csoport"));
  bl.EditGazdEsemenyStorno(a, Variant(ge));
  // The checks below read the tables by SQL, so the rename and the reversal are committed first.
  Controller->CommitTransaction(bl.tr_KONYVELES(), false);
  EXPECT_EQ(Value(QStringLiteral("select CSOP_MEGNEVEZES from KTETELGAZDESEMCSOPORTOK where KTETELGAZDESEMCSOPORT_ID = %1")
                      .arg(ge).toUtf8().constData()).AsString(),
            QStringLiteral("Bérleti díj"));
  EXPECT_EQ(Value(QStringLiteral("select T_FKVSZ from KONYVELESTETELEK where KTETELGAZDESEMCSOPORT_ID = %1").arg(ge)
                      .toUtf8().constData()).AsString(),
            QStringLiteral("384"));

  // Settling: never in a customer journal; "modify" takes one item only.
  int asked = 0;
  // Returns two records at once, which makes the "modify" call fail. The counter shows whether the
  // selection was opened at all: journal type 1 is refused before asking, type 5 is refused only
  // after the answer.
  bl.OnGetKiegyData = [&](zef::TDateTime, const Variant &, int, zef::TzefTransaction *, int &, int &,
                          QList<TKiegyRecord> &AList) {
    ++asked;
    AList = {TKiegyRecord{}, TKiegyRecord{}};
    return true;
  };
  Tbl_KONYVELES::TKiegyenlitesHely hely;
  hely.NaploTipus = 1;
  EXPECT_FALSE(bl.Kiegyenlites(hely, false));
  EXPECT_EQ(asked, 0);
  hely.NaploTipus = 5;
  EXPECT_FALSE(bl.Kiegyenlites(hely, true));
  EXPECT_EQ(asked, 1);
  // Exactly one error is expected, so the refusal for journal type 1 has to be silent.
  EXPECT_EQ(Errors, QStringList{Tbl_KONYVELES::KiegyenlitesModositasText()});
  ExpectLedgerConsistent();
}

} // namespace

namespace {

using namespace ledgertest;
using zef::Variant;

class KonyvelesPenznemTest : public KonyvelesSzerkesztesTest
{
protected:
  // Opens the module on one stored entry. A failed lookup is reported with EXPECT and not ASSERT,
  // because ASSERT cannot be used in a function that returns a value; the module is returned
  // either way.
  std::unique_ptr<Tdm_KONYVELES> Open(int AKonyvelesID)
  {
    auto m = Module();
    // Only currency 2 has a rate, 400 on whatever date is asked for; any other currency gets none.
    // Amounts in the tests can therefore be worked out by hand.
    m->BusinessLogic().GazdEsemKeszito().GetArfolyam = [](int APenznem, zef::TDateTime) -> std::optional<TRate> {
      return APenznem == 2 ? std::optional<TRate>(*TRate::Parse(u"400")) : std::nullopt;
    };
    // The masks spell out their inputs, so two decimals in EUR read as "D2 EUR" and "E2", and a
    // test can see both the precision and the currency that were passed.
    m->DisplayMask = [](int ADec, const QString &ADev) { return QStringLiteral("D%1 %2").arg(ADec).arg(ADev); };
    m->EditMask = [](int ADec, const QString &) { return QStringLiteral("E%1").arg(ADec); };
    m->Open();
    EXPECT_TRUE(m->uds_Konyvelesek()->Locate(QStringLiteral("KONYVELES_ID"), Variant(AKonyvelesID)));
    return m;
  }
};

TEST_F(KonyvelesPenznemTest, CurrencyAndRateChangesRecomputeTheLines)
{
  TCsoport g;
  g.Esemenyek = {{TSor{"5", "384", "10"}, TSor{"5", "384", "2.5"}}};
  const int id = AddEntry(Naplo[0], true, Variant::Null(), {g});
  auto m = Open(id);
  zef::TzefDataSet *cs = m->uds_KTCsoportok();
  zef::TzefDataSet *t = m->uds_KonyvelesTetelek();
  QStringList masks;
  // Records each notification as kind, display mask and edit mask. The returned handle is needed
  // later to remove the handler.
  const int h = m->AddCurrencyMaskSetupHandler([&](TKonyvelDevType AKind, const QString &AD, const QString &AE) {
    masks << QStringLiteral("%1:%2:%3").arg(int(AKind)).arg(AD, AE);
  });
  cs->Edit();
  F(cs, "KONYVELPENZNEM_ID").SetValue(Variant(2));
  m->CurrencyChange(TKonyvelDevType::kdtKONYVELES);
  EXPECT_EQ(F(cs, "KEREKITES_KONYVEL").AsInteger(), 2);
  QStringList base;
  for (t->First(); !t->Eof(); t->Next())
    base << F(t, "OSSZEG_BASE").AsCurrency().ToString();
  EXPECT_EQ(base, (QStringList{"4000", "1000"})) << "10 and 2.5 EUR at the day's 400";
  EXPECT_EQ(masks, QStringList{"3:D2 EUR:E2"});

  // A rate typed on a line goes to its event group, and the lines follow.
  t->First();
  t->Edit();
  F(t, "ARFOLYAM_KONYVEL").SetValue(Variant(zef::Currency(390)));
  m->CurrencyRateChangeWithData(TKonyvelDevType::kdtKONYVELES);
  base.clear();
  for (t->First(); !t->Eof(); t->Next()) {
    base << F(t, "OSSZEG_BASE").AsCurrency().ToString();
    EXPECT_TRUE(F(t, "OSSZEG_KIEGY").IsNull()) << "no settlement currency, no settlement amount";
  }
  EXPECT_EQ(base, (QStringList{"3900", "975"}));

  masks.clear();
  m->InitCurrenciesMask();
  // A full initialisation reports four kinds in this fixed order. Only kind 3, the booking
  // currency changed above, is in EUR with two decimals; the others stay in HUF with none.
  EXPECT_EQ(masks, (QStringList{"2:D0 HUF:E0", "3:D2 EUR:E2", "4:D0 HUF:E0", "1:D0 HUF:E0"}));
  EXPECT_EQ(m->GetMaskDisplay(TKonyvelDevType::kdtARFOLYAM), QStringLiteral("D5 HUF"));
  m->RemoveCurrencyMaskSetupHandler(h);
  masks.clear();
  m->InitCurrenciesMask();
  EXPECT_TRUE(masks.isEmpty());
  Controller->RollbackTransaction(m->BusinessLogic().tr_KONYVELES(), false);
}

TEST_F(KonyvelesPenznemTest, InvoiceSummaryAndManualGroup)
{
  TCsoport g = Invoice().front();
  // Two lines have both accounts, while the last has only a credit side. The debit total is thus
  // 1000 + 270 = 1270 and the credit total 1000 + 270 + 5 = 1275, which lets the two summaries be
  // told apart.
  g.Esemenyek = {{TSor{"311", "911", "1000"}, TSor{"311", "467", "270"}, TSor{nullptr, "969", "5"}}};
  const int id = AddEntry(Naplo[1], true, S("SZ-9"), {g});
  auto m = Open(id);
  // The net 1000 comes from the 911 line and the VAT 270 from the 467 line. The 5 on 969 has no
  // partner side and stays out, so the gross is 1270.
  const Tdm_KONYVELES::TSumOsszegek sum = m->CalcSumOsszeg(false);
  EXPECT_EQ(sum.Netto, zef::Currency(1000));
  EXPECT_EQ(sum.AFA, zef::Currency(270));
  EXPECT_EQ(sum.Brutto, zef::Currency(1270));
  EXPECT_EQ(sum.BruttoHUF, zef::Currency(1270));
  m->uds_KonyvelesTetelek()->First();
  m->uds_KonyvelesTetelek()->Edit();
  EXPECT_EQ(m->CalcSumOsszeg(false).Brutto, zef::Currency()) << "not while a line is edited";
  m->uds_KonyvelesTetelek()->Cancel();
  EXPECT_EQ(m->GetSummary(QStringLiteral("TOSSZEG_KONYVEL")), zef::Currency(1270));
  EXPECT_EQ(m->GetSummary(QStringLiteral("KOSSZEG_KONYVEL")), zef::Currency(1275));
  // A name that matches no summed field yields zero instead of an error.
  EXPECT_EQ(m->GetSummary(QStringLiteral("XOSSZEG")), zef::Currency());
  m->uds_KonyvelesTetelek()->Append();
  EXPECT_EQ(m->GetSummary(QStringLiteral("TOSSZEG_KONYVEL")), zef::Currency(1270)) << "the value read before the insert";
  m->uds_KonyvelesTetelek()->Cancel();

  // The manual group: no name, no group.
  Tbl_KONYVELES &bl = m->BusinessLogic();
  // Without a naming callback, and again with one that returns false, no group is made. The
  // unchanged count of three lines proves that nothing is left half inserted.
  EXPECT_FALSE(m->MakeGazdEsemKezi());
  bl.OnGetGazdEsemMegnev = [](Tbl_KONYVELES &, QString &) { return false; };
  EXPECT_FALSE(m->MakeGazdEsemKezi());
  EXPECT_EQ(m->uds_KonyvelesTetelek()->RecordCount(), 3);
  bl.OnGetGazdEsemMegnev = [](Tbl_KONYVELES &, QString &AName) {
    AName = QStringLiteral("Kézi csoport");
    return true;
  };
  // Accepting a name creates the group together with a first line of zero amount, so the count
  // goes from 3 to 4. AddDetail then puts a fifth line into the same group.
  EXPECT_TRUE(m->MakeGazdEsemKezi());
  EXPECT_EQ(m->uds_KonyvelesTetelek()->RecordCount(), 4);
  EXPECT_EQ(F(m->uds_KonyvelesTetelek(), "CSOP_MEGNEVEZES").AsString(), QStringLiteral("Kézi csoport"));
  EXPECT_EQ(F(m->uds_KonyvelesTetelek(), "OSSZEG_KONYVEL").AsCurrency(), zef::Currency());
  // A line more in that group, with its rates.
  EXPECT_TRUE(m->AddDetail());
  EXPECT_EQ(m->uds_KonyvelesTetelek()->RecordCount(), 5);
  Controller->RollbackTransaction(bl.tr_KONYVELES(), false);
}

} // namespace

namespace {

using namespace ledgertest;
using zef::Variant;

class MakeGazdEsemTest : public KonyvelesPenznemTest
{
protected:
  // Stores an economic event with its lines and returns its id. Each tuple holds the debit
  // account, the credit account and a value; the value is a percentage when APercent is set,
  // otherwise an amount. An absent account is written as an empty string and not as a null
  // pointer, since the first character is read to decide.
  int Esemeny(int AFsz, bool APercent, const Variant &APartner,
              std::initializer_list<std::tuple<const char *, const char *, const char *>> ASorok)
  {
    // The id is drawn before the insert because the lines refer to it and the caller needs it
    // back.
    const int id = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_GAZDASAGIESEMENY_ID")));
    Controller->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, "
                                       "NAPLOTIPUS_ID, UZLETIEV_ID, FSZJELLEG, PERCENTMODE, PARTNER_ID, AFATIPUS) values "
                                       "(:ID, :C, :M, 0, :EV, :F, :P, :PA, 1)"),
                        {QStringLiteral("ID"), QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("EV"),
                         QStringLiteral("F"), QStringLiteral("P"), QStringLiteral("PA")},
                        {Variant(id), Variant(FirmID), Variant(QStringLiteral("Árbevétel %1").arg(id)), Variant(UzletievID),
                         Variant(int16_t(AFsz)), Variant(int16_t(APercent ? 1 : 0)), APartner});
    for (const auto &[t, k, e] : ASorok)
      Controller->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, "
                                         "GAZDASAGIESEMENY_ID, T_FKVSZ, K_FKVSZ, ERTEK) values "
                                         "(gen_id(GEN_GAZDASAGIESEMENYTETEL_ID, 1), :G, :T, :K, :E)"),
                          {QStringLiteral("G"), QStringLiteral("T"), QStringLiteral("K"), QStringLiteral("E")},
                          {Variant(id), S(*t ? t : nullptr), S(*k ? k : nullptr), Variant(C(e))});
    return id;
  }
};

TEST_F(MakeGazdEsemTest, PercentageEventThroughTheAmountDialog)
{
  TCsoport g;
  // The group starts with nature 3 and the event carries nature 1, so the later check shows that
  // the event's nature replaces the group's. The entry's name is set to null for the same reason:
  // it has to come from the event.
  g.FszJelleg = 3;
  const int id = AddEntry(Naplo[1], true, Variant::Null(), {g});
  Exec("update KONYVELESEK set MEGNEVEZES = null");
  const int esem = Esemeny(1, true, Variant(PartnerID), {{"311", "", "100"}, {"", "911", "78.74"}, {"", "467", "21.26"}});
  auto m = Open(id);
  Tbl_KONYVELES &bl = m->BusinessLogic();
  EXPECT_FALSE(m->MakeGazdEsem(esem, true, true)) << "no dialog: nothing";
  Tbl_KONYVELES::TGazdEsemOsszegMegadas asked;
  bl.OnGazdEsemOsszegMegadasa = [&](Tbl_KONYVELES::TGazdEsemOsszegMegadas &AD) {
    // Copied before the answer is filled in, so asked keeps what the module offered to the dialog
    // and not what the callback returned.
    asked = AD;
    AD.Osszeg = zef::Currency(12700);
    AD.Datum = zef::EncodeDate(2026, 2, 3);
    return true;
  };
  ASSERT_TRUE(m->MakeGazdEsem(esem, true, true));
  EXPECT_TRUE(asked.PenznemChangeable);
  EXPECT_TRUE(asked.TeljidoChangeable);
  EXPECT_EQ(asked.FszJelleg.AsInteger(), 1);
  zef::TzefDataSet *t = m->uds_KonyvelesTetelek();
  QStringList lines;
  for (t->First(); !t->Eof(); t->Next())
    lines << F(t, "OSSZEG_KONYVEL").AsCurrency().ToString();
  // With 12700 entered, 78.74 percent is 9999.98 and 21.26 percent is 2700.02. Rounded to whole
  // forints they become 10000 and 2700, which add up to the 12700 of the partner line again.
  EXPECT_EQ(lines, (QStringList{"12700", "10000", "2700"}));
  zef::TzefDataSet *cs = m->uds_KTCsoportok();
  EXPECT_EQ(F(cs, "FSZJELLEG").AsInteger(), 1) << "the event's nature";
  EXPECT_EQ(F(cs, "PARTNER_ID").AsInteger(), PartnerID) << "the event's partner";
  EXPECT_EQ(F(cs, "FIZETESIMOD_ID").AsInteger(), 2);
  EXPECT_EQ(F(cs, "EFTDATUM").AsDateTime(), zef::EncodeDate(2026, 2, 3));
  EXPECT_EQ(F(cs, "SZ_KELTE").AsDateTime(), zef::EncodeDate(2026, 2, 3));
  EXPECT_TRUE(F(m->uds_Konyvelesek(), "MEGNEVEZES").AsString().startsWith(QStringLiteral("Árbevétel")));
  Controller->RollbackTransaction(bl.tr_KONYVELES(), false);
}

TEST_F(MakeGazdEsemTest, BankEntryWithLinesOpensANewItemGroup)
{
  const int id = AddEntry(Naplo[5], true, Variant::Null(), General());
  const int esem = Esemeny(3, false, Variant::Null(), {{"5", "384", "250"}});
  auto m = Open(id);
  m->Ceg.TelephelyID = Variant(TelephelyID);
  // No amount callback is set here, yet the call succeeds, unlike the call with both flags true in
  // the percentage test. The event is not in percentage mode, so its stored 250 is booked as it
  // stands.
  ASSERT_TRUE(m->MakeGazdEsem(esem, false, false));
  Controller->CommitTransaction(m->BusinessLogic().tr_KONYVELES(), false);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1").arg(id)), 2);
  // The newest item group is found by its highest id, and the event must sit in that one, not in
  // the group the entry had before. The first arg call fills both places of %1, the second fills
  // %2.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KTETELGAZDESEMCSOPORTOK G join KONYVELESTETELCSOPORTOK C on "
                               "C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID where C.KONYVELES_ID = %1 and "
                               "G.GAZDASAGIESEMENY_ID = %2 and C.KONYVELESTETELCSOPORT_ID = (select max(KONYVELESTETELCSOPORT_ID) "
                               "from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1)").arg(id).arg(esem)),
            1);
  // A manual group in the same bank entry gets an item group of its own, in the same currency.
  m->BusinessLogic().OnGetGazdEsemMegnev = [](Tbl_KONYVELES &, QString &AName) {
    AName = QStringLiteral("Bankköltség");
    return true;
  };
  ASSERT_TRUE(m->MakeGazdEsemKezi());
  Controller->CommitTransaction(m->BusinessLogic().tr_KONYVELES(), false);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1").arg(id)), 3);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KTETELGAZDESEMCSOPORTOK G where G.CSOP_MEGNEVEZES = 'Bankköltség' and "
                               "G.KONYVELESTETELCSOPORT_ID = (select max(KONYVELESTETELCSOPORT_ID) from "
                               "KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1)").arg(id)),
            1);
  // Summing by the event's id leaves out the entry's original lines and the manual group.
  EXPECT_EQ(Money(QStringLiteral("select sum(OSSZEG_KONYVEL) from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on "
                                 "G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID where G.GAZDASAGIESEMENY_ID = %1")
                    .arg(esem).toUtf8().constData()),
            zef::Currency(250));
}

} // namespace

namespace {

using namespace ledgertest;
using zef::Variant;

TEST_F(KonyvelesPenznemTest, VatRateOfALineYearAndDates)
{
  TCsoport g = Invoice().front();
  g.Esemenyek = {{TSor{"311", nullptr, "1270"}, TSor{nullptr, "911", "1000"}, TSor{nullptr, "467", "270"}}};
  const int id = AddEntry(Naplo[1], true, S("SZ-3"), {g});
  auto m = Open(id);
  Tbl_KONYVELES &bl = m->BusinessLogic();
  QList<int> keys;
  // Notes the key of each lookup and answers with an existing breakdown id. The list shows both
  // which key was passed and how often: one change on the base line causes a single lookup.
  bl.GazdEsemKeszito().GetAfaBontas = [&](int, int AKulcs, int, int, const QString &, const QString &) {
    keys << AKulcs;
    return Variant(int(Value("select min(AFABONTAS_ID) from AFABONTASOK").AsInteger()));
  };
  zef::TzefDataSet *t = m->uds_KonyvelesTetelek();
  ASSERT_TRUE(t->Locate(QStringLiteral("K_FKVSZ"), Variant(QStringLiteral("911"))));
  t->Edit();
  F(t, "AFAKULCS_ID").SetValue(Variant(AfaKulcs::Afa27));
  m->AfakulcsChange();
  EXPECT_EQ(keys, QList<int>{AfaKulcs::Afa27});
  QStringList rates;
  for (t->First(); !t->Eof(); t->Next())
    rates << F(t, "AFAKULCS_ID").AsString();
  EXPECT_EQ(rates, (QStringList{"", QString::number(AfaKulcs::Afa27), QString::number(AfaKulcs::Afa27)})) << "the rate reaches the VAT line, not the partner line";
  // Key 5 never gets a breakdown.
  ASSERT_TRUE(t->Locate(QStringLiteral("K_FKVSZ"), Variant(QStringLiteral("911"))));
  t->Edit();
  F(t, "AFAKULCS_ID").SetValue(Variant(AfaKulcs::NI));
  m->AfakulcsChange();
  // Still one lookup, the one made for the first key. The new key reaches the VAT line as before,
  // but its breakdown is null.
  EXPECT_EQ(keys.size(), 1);
  ASSERT_TRUE(t->Locate(QStringLiteral("K_FKVSZ"), Variant(QStringLiteral("467"))));
  EXPECT_EQ(F(t, "AFAKULCS_ID").AsInteger(), AfaKulcs::NI);
  EXPECT_TRUE(F(t, "AFABONTAS_ID").IsNull());

  // Dates of the business year.
  const zef::TDateTime kezdete = Value("select KEZDETE from UZLETIEVEK").AsDateTime();
  const zef::TDateTime vege = Value("select VEGE from UZLETIEVEK").AsDateTime();
  // Both the first and the last day belong to the year; one day beyond either end does not.
  EXPECT_TRUE(m->DateIsInBussinesYear(kezdete));
  EXPECT_TRUE(m->DateIsInBussinesYear(vege));
  EXPECT_FALSE(m->DateIsInBussinesYear(zef::TDateTime(vege.Value() + 1)));
  EXPECT_FALSE(m->DateIsInBussinesYear(zef::TDateTime(kezdete.Value() - 1)));

  // Another business year: its book currency, no journal, a new year forgets the journal.
  bl.SetLastNaploID(Variant(Naplo[1]));
  // An id that differs from the entry's year makes the change count as a new year. That is what
  // clears the remembered journal and stores the entry's year in its place.
  bl.SetLastUzletiEvID(Variant(-1));
  m->uds_Konyvelesek()->Edit();
  m->UzletiEvChange();
  EXPECT_TRUE(bl.LastNaploID().IsNull());
  EXPECT_EQ(bl.LastUzletiEvID().AsInteger(), UzletievID);
  EXPECT_TRUE(F(m->uds_Konyvelesek(), "NAPLO_ID").IsNull());
  m->uds_Konyvelesek()->Cancel();
  Controller->RollbackTransaction(bl.tr_KONYVELES(), false);
}

} // namespace

namespace {

using namespace ledgertest;
using zef::Variant;

// Every read answers null and every write is dropped, so the configuration cache works without
// stored settings and the test leaves none behind.
class TDefaultFeladasStore : public IFeladasConfigStore
{
public:
  Variant ReadParameters(int) override { return Variant::Null(); }
  Variant ReadArfolyamDiffNaplo(int) override { return Variant::Null(); }
  void WriteParameters(int, const QString &) override {}
};

// The program's breakdown lookup signs a supplier's reverse-charge key itself; the line
// must reach it with the key as stored, or the customer's breakdown comes back.
TEST_F(KonyvelesPenznemTest, SupplierReverseChargeLineGetsTheBreakdownOfItsOwnKey)
{
  TDefaultFeladasStore store;
  TFeladasConfigCache::Instance().SetStore(&store);
  // Emptied after the store is set, so that values cached by an earlier test cannot answer in its
  // place.
  TFeladasConfigCache::Instance().Clear();
  TDataCommonConnection c;
  c.Controller = Controller.get();
  c.CommonParams = &Params;
  Tdm_DataCommon common(c);
  Tdm_DataCommon *old = dm_DataCommon;
  dm_DataCommon = &common;
  Variant expected, twice;
  // Nature 2 and VAT type 4 are those given to the group below, so this is the breakdown the
  // edited line should end up with.
  ASSERT_TRUE(common.GetAfaBontasIDFromFkvsz(UzletievID, AfaKulcs::Afa27, 2, 4, QString(), QString(), expected));
  ASSERT_FALSE(expected.IsNull());
  // Asks again with the key's sign reversed. If both keys led to the same breakdown, the final
  // comparison would pass even for a line that handed over the wrong sign, so the test stops here
  // in that case.
  const bool foundTwice = common.GetAfaBontasIDFromFkvsz(UzletievID, -AfaKulcs::Afa27, 2, 4, QString(), QString(), twice);
  ASSERT_FALSE(foundTwice && !twice.IsNull() && twice.AsInteger() == expected.AsInteger())
      << "the fixture must tell the two keys apart";

  TCsoport g = Invoice().front();
  g.FszJelleg = 2;
  g.Afatipus = Variant(int16_t(4));
  g.Esemenyek = {{TSor{"161", nullptr, "1000"}, TSor{nullptr, "454", "1000"}}};
  const int id = AddEntry(Naplo[2], true, S("SZ-4"), {g});
  // No breakdown callback is installed this time, so the id on the line does not come from a stub
  // as in the previous test.
  auto m = Open(id);
  zef::TzefDataSet *t = m->uds_KonyvelesTetelek();
  ASSERT_TRUE(t->Locate(QStringLiteral("T_FKVSZ"), Variant(QStringLiteral("161"))));
  t->Edit();
  F(t, "AFAKULCS_ID").SetValue(Variant(AfaKulcs::Afa27));
  m->AfakulcsChange();
  EXPECT_EQ(F(t, "AFABONTAS_ID").AsInteger(), expected.AsInteger());
  // The line may or may not still be in edit mode after the change, so it is cancelled only when
  // needed.
  if (t->State() != zef::TDataSetState::dsBrowse)
    t->Cancel();
  // The global pointer and the cache refer to objects local to this test, so they are reset while
  // those objects still exist.
  dm_DataCommon = old;
  TFeladasConfigCache::Instance().Clear();
  TFeladasConfigCache::Instance().SetStore(nullptr);
}

// The small-taxpayer flags of an item group follow the chosen partner's tax form.
TEST_F(KonyvelesPenznemTest, PartnerTaxFormSetsTheSmallTaxpayerFlags)
{
  TCsoport g = Invoice().front();
  g.Esemenyek = {{TSor{"311", "911", "1000"}}};
  const int id = AddEntry(Naplo[1], true, S("SZ-5"), {g});
  auto m = Open(id);
  zef::TzefDataSet *cs = m->uds_KTCsoportok();
  struct Case { const char *forma; int kata, eva; };
  // Form 3 sets the KATA flag, form 2 the EVA flag, and null or 1 neither. The order makes
  // leftovers visible: 2 follows 3, so KATA must go as EVA comes, and the second 3 gives form 1 a
  // flag to clear.
  const Case cases[] = {{"3", 1, 0}, {"2", 0, 1}, {"null", 0, 0}, {"3", 1, 0}, {"1", 0, 0}};
  for (const Case &c : cases) {
    Exec(QStringLiteral("update PARTNEREK set ADOZASIFORMA_ID = %1 where PARTNER_ID = %2")
             .arg(QString::fromLatin1(c.forma)).arg(PartnerID).toUtf8().constData());
    // The partner is the same in each round and only its stored tax form differs, so PartnerChange
    // has to read the form afresh every time. The group is never posted; the edit is dropped after
    // the loop.
    cs->Edit();
    F(cs, "PARTNER_ID").SetValue(Variant(PartnerID));
    m->PartnerChange();
    EXPECT_EQ(F(cs, "KATA_ADOZO").AsInteger(), c.kata) << "tax form " << c.forma;
    EXPECT_EQ(F(cs, "EVA_ADOZO").AsInteger(), c.eva) << "tax form " << c.forma;
  }
  cs->Cancel();
}

} // namespace
