// The fixed-asset data module on a test database: saving an asset with its plans, the
// history of operations, undo, and the development reserve's limit.
#include "assets/dm_befeszkeszkoz.h"

#include "registers/registerstestdb.h"

#include "zef/common/zefexception.h"

#include <QStringList>

namespace {

using zef::Currency;
using zef::Variant;

// AText has to be a well-formed decimal number, because the parse result is dereferenced at once.
Currency C(const char *AText)
{
  return *Currency::Parse(QString::fromLatin1(AText));
}

// Fixture for the data module tests. The base class supplies Controller and FirmID, SetUp adds
// asset group 1, and Module creates a data module whose dialogs and clock the test controls. Most
// tests then call NewAsset and PostEszkoz and check the stored rows with Cell, Count and Valid, so
// they see what reached the database and not just the module's memory.
class BefeszkDbTest : public registerstest::RegistersDbTest
{
protected:
  int CsoportID = 0;
  // Texts of the confirmations and warnings, in the order they came up.
  QStringList Said;
  // Replies to the confirmations, used from the front. An empty list answers No, so a question a
  // test did not expect is declined.
  QList<bool> Answers;

  void SetUp() override
  {
    // The base set-up goes first, because the insert below already uses its Controller and FirmID.
    RegistersDbTest::SetUp();
    // Must match the ID written into the insert below.
    CsoportID = 1;
    Controller->ExecSQL(QStringLiteral("insert into BEFESZK_CSOPORT (ID, CEG_ID, AZONOSITO, MEGNEVEZES) values "
                                       "(1, %1, 1, 'Gépek')")
                            .arg(FirmID));
  }

  std::unique_ptr<Tdm_BefeszkEszkoz> Module()
  {
    // Modules made in one test share Controller, so a second one sees what the first has
    // committed. The dialog handlers capture the fixture, so a module must not outlive it.
    auto m = std::make_unique<Tdm_BefeszkEszkoz>(Controller.get(), FirmID);
    m->Dialogs.Confirm = [this](const QString &AText) {
      Said << AText;
      return Answers.isEmpty() ? false : Answers.takeFirst();
    };
    m->Dialogs.Warning = [this](const QString &AText) { Said << AText; };
    // A fixed day keeps the results independent of the date of the run.
    m->Today = [] { return QDate(2025, 1, 1); };
    return m;
  }

  // A new activated asset of 146 100 Ft (100 a day over four years from 2025) with the
  // same linear parameters under both laws and its plans generated.
  void NewAsset(Tdm_BefeszkEszkoz &M, const char *AOsszeg = "146100", int AFejlTart = 0,
                const char *AFejlTartErtek = "0")
  {
    M.NewEszkoz();
    M.Eszkoz.CsoportID = CsoportID;
    M.Eszkoz.Megnevezes = QStringLiteral("Esztergagép");
    M.Eszkoz.MeegysegID = 1;
    M.Eszkoz.BeszerzesDatuma = QDate(2025, 1, 1);
    M.Eszkoz.Aktivalva = QDate(2025, 1, 1);
    M.Eszkoz.Ertek.BeszerzesErtek = C(AOsszeg);
    // The gross value BekerulesErtek is derived here from the acquisition value. It has to be in
    // place before the plans are generated, as the calculator refuses an asset without a gross
    // value.
    M.RecalcEszkozErtek();
    for (int law = 0; law < 2; ++law) {
      // A reference to the module's own parameter row, so the assignments below edit it in place.
      TEcsTervParamSor &p = M.GetTervParamDS(law);
      p.Modszer = ecmLinearis;
      p.Gyakorisag = ecgEv;
      p.KezdetiDatum = QDate(2025, 1, 1);
      p.LeirasTipus = ecpEv;
      p.EcsEvek = 4;
      // The reserve belongs to the corporate-tax law only; the calculator refuses it under the
      // accounting law.
      if (law == ecsTorvenyTAO && AFejlTart) {
        p.FejlTartID = AFejlTart;
        p.FejlTartErtek = C(AFejlTartErtek);
      }
      // The row is posted before the plan is generated from it. Posting a change without
      // generating again makes PostEszkoz refuse the asset.
      M.PostTervParam(law);
      M.GenerateTerv(law);
    }
  }

  // First column of the first row, or a null Variant when the query returns no row.
  Variant Cell(const QString &ASQL)
  {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(ASQL);
    if (ds->IsEmpty())
      return Variant::Null();
    ds->First();
    return ds->Fields(0).Value();
  }
  // Reads any single integer, so it serves for a min(ID) or a flag as well as for counts.
  int Count(const QString &ASQL)
  {
    return Cell(ASQL).AsInteger();
  }

  // The valid history of an asset and law as "kind:amount" texts.
  QStringList Valid(int AEszkoz, int ATorveny)
  {
    // An item replaced by a later operation stays in the table with INAKTIVALO_MUVELET_ID set, and
    // the null test leaves it out. For example "3:36500@2025-12-31" is an item of kind 3 with
    // 36500, dated at the end of 2025. Items of the same day follow in ID order.
    QStringList r;
    auto ds = Controller->ExecSQLResult(
        QStringLiteral("select T.BEFESZK_TRANZAKCIO_ID, T.ECS_OSSZEG_VALT, T.DATUM from BEFESZK_ECS_TETEL T join "
                       "BEFESZK_ECS_MUVELET M on M.ID = T.BEFESZK_ECS_MUVELET_ID where M.BEFESZK_ESZKOZ_ID = %1 and "
                       "M.TORVENY = %2 and T.INAKTIVALO_MUVELET_ID is null order by T.DATUM, T.ID")
            .arg(AEszkoz)
            .arg(ATorveny));
    for (ds->First(); !ds->Eof(); ds->Next())
      r << ds->Fields(0).AsString() + u':' + ds->Fields(1).AsCurrency().ToString(0) + u'@' +
               ds->Fields(2).AsDateTime().ToQDate().toString(Qt::ISODate);
    return r;
  }

  // Returns the message of a zef::Exception. Without one it returns a marker text that matches no
  // expected message, so a missing refusal shows up in the comparison. Other exception types pass
  // through and fail the test.
  static QString Refusal(const std::function<void()> &AFn)
  {
    try {
      AFn();
    } catch (const zef::Exception &e) {
      return e.Message();
    }
    return QStringLiteral("(no refusal)");
  }
};

TEST_F(BefeszkDbTest, SavingAnAssetActivatesItOnceAndTurnsThePlansIntoHistory)
{
  auto m = Module();
  NewAsset(*m);
  ASSERT_EQ(m->Eszkoz.Ertek.BekerulesErtek, C("146100"));
  ASSERT_TRUE(m->PostEszkoz());
  const int id = m->Eszkoz.ID;
  ASSERT_GT(id, 0);
  EXPECT_EQ(Cell(QStringLiteral("select CALC_LELTARI_SZAM from BEFESZK_ESZKOZ where ID = %1").arg(id)).AsString(),
            QStringLiteral("EG000001"));
  // One activation per law, paired; one plan operation per law.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ECS_MUVELET where BEFESZK_TRANZAKCIO_ID = 1")), 2);
  // Both activations must point at each other. The join then finds each of them once, which makes
  // two rows; a link in one direction only would give none.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ECS_MUVELET A join BEFESZK_ECS_MUVELET B on "
                                 "B.ID = A.MUVELET_PAR_ID and B.MUVELET_PAR_ID = A.ID where A.BEFESZK_TRANZAKCIO_ID = 1")),
            2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ECS_MUVELET where TERV = 1")), 2);
  // 146100 over 1461 days is 100 a day: 36500 for a year of 365 days and 36600 for 2028. The
  // activation opens the history with an amount of 0.
  const QStringList expected = {"1:0@2025-01-01", "3:36500@2025-12-31", "3:36500@2026-12-31", "3:36500@2027-12-31",
                                "3:36600@2028-12-31"};
  EXPECT_EQ(Valid(id, ecsTorvenySZT), expected);
  EXPECT_EQ(Valid(id, ecsTorvenyTAO), expected);

  // Saving again makes no second activation; a changed parameter without a new plan is refused.
  m->OpenEszkoz(id);
  ASSERT_TRUE(m->PostEszkoz());
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ECS_MUVELET where BEFESZK_TRANZAKCIO_ID = 1")), 2);
  m->GetTervParamDS(ecsTorvenySZT).EcsEvek = 5;
  m->PostTervParam(ecsTorvenySZT);
  EXPECT_EQ(Refusal([&] { m->PostEszkoz(); }),
            QStringLiteral("A számviteli törvény paraméterei megváltoztak, a tervet újra kell generálni!"));
  // The refused save must leave the stored plan as it was, still with four years.
  EXPECT_EQ(Valid(id, ecsTorvenySZT), expected);
}

TEST_F(BefeszkDbTest, TransactionSupersedesItemsAndUndoRestoresTheHistory)
{
  auto m = Module();
  NewAsset(*m);
  ASSERT_TRUE(m->PostEszkoz());
  const int id = m->Eszkoz.ID;
  const QStringList before = Valid(id, ecsTorvenySZT);

  // An extraordinary depreciation on 2026-01-01 recomputes the three later plan items.
  Controller->StartTransaction(m->tr_Local());
  // Loading, adding the transaction and saving run in one local transaction, so the replaced items
  // and the new ones are committed together.
  TEcsLista list(true);
  m->LoadEcsList(list, ecsTorvenySZT);
  list.NewTranzakcio(ecrTervenFelul, QDate(2026, 1, 1), C("10960"), false);
  // Returns the ID of the new operation. The same ID marks the items it inserted and the items it
  // replaced, which is what the two counts below and the undo rely on.
  const int op = m->SaveEcsList(list, ecsTorvenySZT, QStringLiteral("Törés"), ecrTervenFelul);
  Controller->CommitTransaction(m->tr_Local(), false);
  // The plan items of 2026, 2027 and 2028 are replaced. The operation itself adds four: the
  // extraordinary item and the three recomputed ones.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ECS_TETEL where INAKTIVALO_MUVELET_ID = %1").arg(op)), 3);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ECS_TETEL where BEFESZK_ECS_MUVELET_ID = %1").arg(op)), 4);
  // 146100 − 36500 − 10960 leaves 98640 for the 1096 days of 2026 to 2028. That is 90 a day: 32850
  // for each of the first two years and 32940 for the leap year.
  const QStringList after = {"1:0@2025-01-01",     "3:36500@2025-12-31", "4:10960@2026-01-01",
                             "3:32850@2026-12-31", "3:32850@2027-12-31", "3:32940@2028-12-31"};
  EXPECT_EQ(Valid(id, ecsTorvenySZT), after);
  // The operation was saved for the accounting law only. The comparison with the other law's
  // history works because both started out the same.
  EXPECT_EQ(Valid(id, ecsTorvenyTAO), before);

  const TBefeszkMuveletInfo info = m->MuveletInfo();
  ASSERT_TRUE(info.MuveletSZT.has_value());
  EXPECT_EQ(*info.MuveletSZT, op);
  // An operation that was not paired is reported under its own law, and the other side stays
  // empty.
  EXPECT_FALSE(info.MuveletTAO.has_value());
  EXPECT_EQ(info.TranzakcioMegnev, QStringLiteral("Terven felüli értékcsökkenés"));
  EXPECT_EQ(info.Megjegyzes, QStringLiteral("Törés"));

  // Once one of its items is posted the operation cannot be undone, and nothing changes.
  const int tetel = Count(QStringLiteral("select min(ID) from BEFESZK_ECS_TETEL where "
                                         "BEFESZK_ECS_MUVELET_ID = %1 and BEFESZK_TRANZAKCIO_ID = 4")
                                .arg(op));
  Controller->ExecSQL(ShellSQLStore().GetSQL(QStringLiteral("BefEszk\\EcsTetelKonyvelt")),
                      {QStringLiteral("KONYVELESTETEL_ID"), QStringLiteral("ID")}, {Variant(77), Variant(tetel)});
  Controller->StartTransaction(m->tr_Local());
  // The undo is attempted inside a transaction that is then rolled back, so the following tests of
  // the history start from a closed transaction.
  const QString refused = Refusal([&] { m->MuveletVissza(op); });
  Controller->RollbackTransaction(m->tr_Local(), false);
  EXPECT_TRUE(refused.contains(QStringLiteral("már le vannak könyvelve"))) << refused.toStdString();
  EXPECT_EQ(Valid(id, ecsTorvenySZT), after);

  // Unposted, the undo brings back the history as it was.
  Controller->ExecSQL(QStringLiteral("update BEFESZK_ECS_TETEL set KONYVELVE = 0, KONYVELESTETEL_ID = null"));
  Controller->StartTransaction(m->tr_Local());
  m->MuveletVissza(op);
  Controller->CommitTransaction(m->tr_Local(), false);
  // The operation's four items are gone from the valid history and the three replaced ones count
  // again.
  EXPECT_EQ(Valid(id, ecsTorvenySZT), before);
  // What remains is the activation and the plan, and neither is offered as an operation to undo.
  EXPECT_FALSE(m->MuveletInfo().MuveletSZT.has_value());
}

TEST_F(BefeszkDbTest, PairedOperationsAreUndoneOnlyFromTheLast)
{
  auto m = Module();
  NewAsset(*m);
  ASSERT_TRUE(m->PostEszkoz());
  Controller->StartTransaction(m->tr_Local());
  // Indexed by law. The checks below show that index 0 is the corporate-tax law and index 1 the
  // accounting law.
  int ops[2] = {0, 0};
  for (int law = 0; law < 2; ++law) {
    TEcsLista list(true);
    m->LoadEcsList(list, law);
    list.NewTranzakcio(ecrFelujitas, QDate(2026, 1, 1), C("1000"), false);
    ops[law] = m->SaveEcsList(list, law, QString(), ecrFelujitas);
  }
  // The link is written in both directions, like that of the activations. MuveletInfo can then
  // report both halves as one operation.
  m->SetMuveletPar(ops[0], ops[1]);
  m->SetMuveletPar(ops[1], ops[0]);
  Controller->CommitTransaction(m->tr_Local(), false);
  const TBefeszkMuveletInfo info = m->MuveletInfo();
  EXPECT_EQ(info.MuveletTAO.value_or(0), ops[0]);
  EXPECT_EQ(info.MuveletSZT.value_or(0), ops[1]);

  // A later operation under the same law blocks the undo of an earlier one.
  Controller->StartTransaction(m->tr_Local());
  // This list is loaded after the commit above, so the new operation builds on the renewal and
  // becomes the latest one under the accounting law.
  TEcsLista list(true);
  m->LoadEcsList(list, ecsTorvenySZT);
  list.NewTranzakcio(ecrTervenFelul, QDate(2026, 2, 1), C("500"), false);
  m->SaveEcsList(list, ecsTorvenySZT, QStringLiteral("x"), ecrTervenFelul);
  // Only ops[1] has a later operation under its own law; that is enough to refuse it.
  EXPECT_TRUE(Refusal([&] { m->MuveletVissza(ops[1]); }).contains(QStringLiteral("utolsó művelete")));
  // Drops the later operation as well, as it was never committed.
  Controller->RollbackTransaction(m->tr_Local(), false);
}

TEST_F(BefeszkDbTest, ReserveUseNeverExceedsItsLimitAndInactivationKeepsIt)
{
  Controller->ExecSQL(QStringLiteral("insert into BEFESZK_FEJL_TART (ID, CEG_ID, MEGNEVEZES, BASE_PENZNEM_ID, "
                                     "KEPZES_DATUM, LEJARAT_DATUM, KERET_OSSZEG) values (5, %1, 'Fejlesztés 2024', 1, "
                                     "'2024-12-31', '2028-12-31', 300000)")
                          .arg(FirmID));
  // The limit is 300000 and this asset takes 200000 of it, which leaves the 100000 named in the
  // refusals below.
  auto a = Module();
  NewAsset(*a, "500000", 5, "200000");
  ASSERT_TRUE(a->PostEszkoz());
  const int aID = a->Eszkoz.ID;

  // Asks the database procedure each time it is called, so it reflects the saved state and not a
  // module's memory.
  auto used = [&] {
    return Cell(QStringLiteral("select O_FELHASZNALT from SP_GET_FEJLTART_FELHASZ_OSSZEG(5, null)")).AsCurrency();
  };
  EXPECT_EQ(used(), C("200000"));

  // A second asset may take what is left, not more.
  auto b = Module();
  NewAsset(*b, "500000", 5, "150000");
  // 150000 is more than the 100000 left. The count below shows that the refusal keeps the whole
  // asset out, not just its parameters.
  EXPECT_EQ(Refusal([&] { b->PostEszkoz(); }),
            QStringLiteral("A fejlesztési tartalék felhasznált összege nem haladhatja meg a keretösszeget! "
                           "Felhasználható: 100\u00A0000,00"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ESZKOZ")), 1);
  // Whatever path writes the parameters, the database holds the limit too.
  EXPECT_THROW(Controller->ExecSQL(QStringLiteral(
                   "update BEFESZK_ECS_TERV_PARAM set FEJL_TART_ERTEK = 300001 where FEJL_TART_ID = 5")),
               zef::Exception);

  // Inactivating the first asset keeps its parameters and the part of the reserve it used.
  a->OpenEszkoz(aID);
  // The flag is set on a freshly opened asset and takes effect with the save.
  a->Eszkoz.Torolt = true;
  ASSERT_TRUE(a->PostEszkoz());
  EXPECT_EQ(used(), C("200000"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ECS_TERV_PARAM where FEJL_TART_ID = 5")), 1);
  // The same module tries again with its unsaved asset. The remainder is still 100000, so
  // inactivating the first asset has released nothing.
  EXPECT_EQ(Refusal([&] { b->PostEszkoz(); }),
            QStringLiteral("A fejlesztési tartalék felhasznált összege nem haladhatja meg a keretösszeget! "
                           "Felhasználható: 100\u00A0000,00"));

  auto c = Module();
  // Exactly the remainder is accepted: the limit itself may be reached.
  NewAsset(*c, "500000", 5, "100000");
  EXPECT_TRUE(c->PostEszkoz());
  EXPECT_EQ(used(), C("300000"));
  // The rule also holds from the other side: the limit cannot be lowered below the 300000 already
  // used.
  EXPECT_THROW(Controller->ExecSQL(QStringLiteral("update BEFESZK_FEJL_TART set KERET_OSSZEG = 299999 where ID = 5")),
               zef::Exception);
}

TEST_F(BefeszkDbTest, RatesForTheDateAndTheBookValues)
{
  // The test needs currencies 2 and 3, which the messages below show as EUR and JPY.
  AddCurrencies();
  Controller->ExecSQL(QStringLiteral("insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID, ARFOLYAM) values "
                                     "(%1, 2, '2025-03-09', 0, 400.1234)")
                          .arg(FirmID));
  auto m = Module();
  // A rate of the day before is used without a question; two days older asks first.
  EXPECT_EQ(m->GetArfolyam(2, QDate(2025, 3, 10)), C("400.1234"));
  EXPECT_TRUE(Said.isEmpty());
  // One Yes for the next question. The call after that finds the list empty and so gets a No.
  Answers = {true};
  EXPECT_EQ(m->GetArfolyam(2, QDate(2025, 3, 11)), C("400.1234"));
  ASSERT_EQ(Said.size(), 1);
  EXPECT_EQ(Said[0], QStringLiteral("A \"EUR\" deviza árfolyama 2025.03.09.-i dátummal került rögzítésre.\r\n"
                                    "Használjuk ezt az árfolyamot?"));
  // No: the picker decides, here nothing is picked.
  EXPECT_EQ(m->GetArfolyam(2, QDate(2025, 3, 11)), 0);
  Said.clear();
  // No rate is stored for this currency, so there is nothing to confirm: a warning appears and the
  // result is 0.
  EXPECT_EQ(m->GetArfolyam(3, QDate(2025, 3, 11)), 0);
  EXPECT_EQ(Said.value(0), QStringLiteral("A \"JPY\" devizához nem található árfolyam."));

  // An investment in EUR on a forint asset: the cross rate, the book value, the gross value.
  m->NewEszkoz();
  m->Eszkoz.BeszerzesDatuma = QDate(2025, 3, 10);
  m->Eszkoz.Ertek.BeszerzesErtek = C("100000");
  m->EszkozBeszerzesChanged();
  EXPECT_EQ(m->Eszkoz.Ertek.BeszerzesArfolyam, 1);
  TBefeszkErtekSor s;
  m->NewBeruhazas(s);
  // A new investment takes over the asset's acquisition date, and that date decides which rate is
  // looked up.
  EXPECT_EQ(s.Datum, QDate(2025, 3, 10));
  s.Ertek = C("10.5");
  s.PenznemID = 2;
  m->BeruhazasPenznemVagyDatumChanged(s);
  // The stored rate is from the day before, so it is taken without a question, as above.
  EXPECT_EQ(s.Arfolyam, C("400.1234"));
  EXPECT_EQ(s.KonyvErtek, C("4201")); // 4201.2957 in whole forints
  m->Beruhazasok.push_back(s);
  m->RecalcEszkozErtek();
  // 100000 plus the book value 4201. The investment counts only once it is in the list and the
  // asset is recalculated.
  EXPECT_EQ(m->Eszkoz.Ertek.BekerulesErtek, C("104201"));
  // Same currency: the rate is 1 without a lookup.
  s.PenznemID = 1;
  m->BeruhazasPenznemVagyDatumChanged(s);
  EXPECT_EQ(s.Arfolyam, 1);
  EXPECT_EQ(s.KonyvErtek, C("11")); // 10.5 rounded half away from zero
}

// These functions work on plain values, so the test needs no database fixture.
TEST(BefeszkErtek, RoundingCrossRateAndUnitPrice)
{
  // Halves are rounded away from zero on both sides, so a negative amount mirrors the positive
  // one.
  EXPECT_EQ(BefeszkMulRound(C("0.125"), 1, 2), C("0.13"));
  EXPECT_EQ(BefeszkMulRound(C("-0.125"), 1, 2), C("-0.13"));
  // In ten-thousandths the factors are 12345678901234 and 3999999. Their product is about 4.9 ×
  // 10^19, beyond a signed 64-bit integer, so the multiplication needs a wider intermediate. The
  // exact value is about 493827032592.57.
  EXPECT_EQ(BefeszkMulRound(C("1234567890.1234"), C("399.9999"), 0), C("493827032593"));
  // The quotient is kept to four decimals and rounded: 400 / 3 gives 133.3333 and 2 / 3 gives
  // 0.6667.
  EXPECT_EQ(BefeszkCrossRate(C("400"), C("3")).value(), C("133.3333"));
  EXPECT_EQ(BefeszkCrossRate(C("2"), C("3")).value(), C("0.6667"));
  // A missing rate yields no value at all, which a caller can tell apart from a real rate.
  EXPECT_FALSE(BefeszkCrossRate(0, C("3")).has_value());

  TBefeszkEszkozErtek e;
  e.BeszerzesErtek = 10;
  e.BeszerzesArfolyam = 1;
  e.BaseTizedes = 2;
  e.Csoportos = true;
  e.Mennyiseg = 4;
  BefeszkRecalcEszkozErtek(e, {});
  // For a group asset the value is divided by the quantity: 10 / 4 = 2.5. Once the flag is cleared
  // the quantity of 4 no longer matters and the unit price is 10.
  EXPECT_EQ(e.Egysegar, C("2.5"));
  e.Csoportos = false;
  BefeszkRecalcEszkozErtek(e, {});
  EXPECT_EQ(e.Egysegar, 10);
  // Without an acquisition rate every derived value stays cleared.
  e.BeszerzesArfolyam = 0;
  BefeszkRecalcEszkozErtek(e, {});
  EXPECT_EQ(e.BekerulesErtek, 0);
  EXPECT_EQ(e.KonyvErtek, 0);
}

} // namespace

namespace {

TEST_F(BefeszkDbTest, ParameterRulesKeepTheUsefulLifeFiguresTogether)
{
  auto m = Module();
  m->NewEszkoz();
  m->Eszkoz.Aktivalva = QDate(2025, 3, 1);
  m->Eszkoz.Gepora = 10000;
  m->Eszkoz.Ertek.BeszerzesErtek = C("1200000");
  m->RecalcEszkozErtek();
  TEcsTervParamSor &p = m->GetTervParamDS(ecsTorvenySZT);
  // Starting the edit fills the start date from the activation date.
  m->TervParamEditStart(ecsTorvenySZT);
  EXPECT_EQ(p.KezdetiDatum, QDate(2025, 3, 1));

  // Tipus says which figure the user enters and Set enters it. The remaining fields are what all
  // five figures must show afterwards.
  struct TCase { int Tipus; std::function<void(TEcsTervParamSor &)> Set; const char *Evek; QDate Vege; const char *Osszeg, *Szazalek; int Gepora; };
  // The gross value is 1200000 and the capacity 10000 hours. For 1.5 years that gives 800000,
  // 66.6667 % and 6667 hours a year. The end is 2026-08-29 because the half year of 182.5 days is
  // rounded to 182. In the last case both end days count, so 2025-03-01 to 2028-02-29 is exactly
  // three years.
  const std::vector<TCase> cases = {
      {ecpEv, [](TEcsTervParamSor &q) { q.EcsEvek = C("1.5"); }, "1.5", QDate(2026, 8, 29), "800000", "66.6667", 6667},
      {ecpSzazalek, [](TEcsTervParamSor &q) { q.EcsSzazalekPerEv = 25; }, "4", QDate(2029, 2, 28), "300000", "25", 2500},
      {ecpOsszeg, [](TEcsTervParamSor &q) { q.EcsOsszegPerEv = C("600000"); }, "2", QDate(2027, 2, 28), "600000", "50", 5000},
      {ecpGepora, [](TEcsTervParamSor &q) { q.EcsGeporaPerEv = 2000; }, "5", QDate(2030, 2, 28), "240000", "20", 2000},
      {ecpDatum, [](TEcsTervParamSor &q) { q.EcsVegeDatum = QDate(2028, 2, 29); }, "3", QDate(2028, 2, 29), "400000", "33.3333", 3333},
  };
  // All cases edit the same row, so each one starts with the figures of the previous case. A
  // figure that was not recomputed would show up as a leftover.
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Tipus);
    p.Modszer = ecmLinearis;
    // LeirasTipus selects the source figure, so it has to be set before TervParamFutamidoChanged
    // derives the others from it.
    p.LeirasTipus = c.Tipus;
    c.Set(p);
    m->TervParamFutamidoChanged(ecsTorvenySZT);
    EXPECT_EQ(p.EcsEvek, C(c.Evek));
    EXPECT_EQ(p.EcsVegeDatum, c.Vege);
    EXPECT_EQ(p.EcsOsszegPerEv, C(c.Osszeg));
    EXPECT_EQ(p.EcsSzazalekPerEv, C(c.Szazalek));
    EXPECT_EQ(p.EcsGeporaPerEv, c.Gepora);
  }
  // The method decides the frequency and clears what an immediate write-off does not use.
  p.Gyakorisag = ecgNincs;
  m->TervParamModszerChanged(ecsTorvenySZT);
  // An unset frequency becomes monthly with periods aligned to the calendar, since this method
  // needs periods to work with.
  EXPECT_EQ(p.Gyakorisag, int(ecgHavi));
  EXPECT_TRUE(p.IgazitasGyakorisagVegre);
  p.Modszer = ecmAzonnali;
  m->TervParamModszerChanged(ecsTorvenySZT);
  EXPECT_EQ(p.Gyakorisag, int(ecgAzonnali));
  EXPECT_FALSE(p.IgazitasGyakorisagVegre);
  EXPECT_EQ(p.EcsEvek, 0);
  EXPECT_FALSE(p.EcsVegeDatum.isValid());
}

} // namespace

namespace {

TEST_F(BefeszkDbTest, AccessoriesAreSavedAndMayNotExceedTheGrossValue)
{
  auto m = Module();
  NewAsset(*m, "100000");
  TBefeszkErtekSor t;
  m->NewTartozek(t);
  t.Megnevezes = QStringLiteral("Tokmány");
  // One forint above the gross value of 100000.
  t.Ertek = C("100001");
  m->TartozekPenznemChanged(t);
  EXPECT_EQ(t.Arfolyam, 1);
  m->Tartozekok.push_back(t);
  EXPECT_EQ(Refusal([&] { m->PostEszkoz(); }),
            QStringLiteral("A tartozékok össz értéke nem haladhatja meg a bekerülési értéket."));
  // The check comes before anything is kept: not even the asset itself is stored.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ESZKOZ")), 0);
  m->Tartozekok[0].Ertek = C("40000");
  // The book value is derived from the amount, so a changed amount needs this call again before
  // the save.
  m->TartozekPenznemChanged(m->Tartozekok[0]);
  ASSERT_TRUE(m->PostEszkoz());
  ASSERT_EQ(m->Tartozekok.size(), 1u);
  EXPECT_EQ(m->Tartozekok[0].KonyvErtek, C("40000"));
  // After a save the rows count as unchanged.
  EXPECT_EQ(m->Tartozekok[0].RecState, 0);
  // Marks the accessory for deletion. The row is removed from the table by the next save.
  m->Tartozekok[0].RecState = 3;
  ASSERT_TRUE(m->PostEszkoz());
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_TARTOZEK")), 0);
}

} // namespace

namespace {

TEST_F(BefeszkDbTest, AccountRowsComeFromTheGroupAndTheAssetOwnsACopy)
{
  const int ev = Count(QStringLiteral("select min(UZLETIEV_ID) from UZLETIEVEK"));
  Exec("insert into BEFESZK_CSOPORT (ID, CEG_ID, AZONOSITO, MEGNEVEZES) values (2, (select CEG_ID from CEGEK), 2, 'Járművek')");
  // Group, transaction kind, debit account and credit account. Group 1 gets three rows, one of
  // them of kind 2, and group 2 a single row.
  for (const auto &[csop, tr, t, k] : std::vector<std::tuple<int, int, const char *, const char *>>{
           {1, 1, "1411", "161"}, {1, 3, "571", "1419"}, {1, 2, "x", "y"}, {2, 1, "1441", "161"}})
    Controller->ExecSQL(QStringLiteral("insert into BEFESZK_FKSZ (ID, BEFESZK_TRANZAKCIO_ID, UZLETI_EV_ID, "
                                       "BEFESZK_CSOPORT_ID, FKSZ_TART, FKSZ_KOV) values (next value for GEN_BEFESZK_FKSZ, "
                                       "%1, %2, %3, '%4', '%5')")
                            .arg(tr)
                            .arg(ev)
                            .arg(csop)
                            .arg(QString::fromLatin1(t), QString::fromLatin1(k)));
  auto m = Module();
  NewAsset(*m);
  // NewAsset assigns the group ID directly, so the group's account rows are loaded here by an
  // explicit call.
  m->CsoportChanged(1);
  ASSERT_EQ(m->Fksz.size(), 2u); // kind 2 is never shown
  ASSERT_TRUE(m->PostEszkoz());
  const int id = m->Eszkoz.ID;
  // The asset has rows of its own, which carry its ID and are separate from those of the group.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_FKSZ where BEFESZK_ESZKOZ_ID = %1").arg(id)), 2);
  EXPECT_EQ(Cell(QStringLiteral("select FKSZ_TART_AKTIV from VW_BEFESZK_ESZKOZ where ID = %1").arg(id)).AsString(),
            QStringLiteral("1411"));
  // The view puts accounts of different kinds side by side: this one comes from the row of kind 3,
  // the one before from kind 1.
  EXPECT_EQ(Cell(QStringLiteral("select FKSZ_KOV_TSZ from VW_BEFESZK_ESZKOZ where ID = %1").arg(id)).AsString(),
            QStringLiteral("1419"));
  // Another group replaces all of the asset's rows.
  m->OpenEszkoz(id);
  m->CsoportChanged(2);
  ASSERT_TRUE(m->PostEszkoz());
  // One row and not three: the rows copied from group 1 are removed, not added to.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_FKSZ where BEFESZK_ESZKOZ_ID = %1").arg(id)), 1);
  EXPECT_EQ(Cell(QStringLiteral("select FKSZ_TART_AKTIV from VW_BEFESZK_ESZKOZ where ID = %1").arg(id)).AsString(),
            QStringLiteral("1441"));
  // The year's rows set from a group by the database.
  m->UpdateFksz(id, ev, 1);
  // Back to the two rows shown for group 1, and the module's list is reloaded along with them.
  EXPECT_EQ(m->Fksz.size(), 2u);
}

} // namespace

namespace {

TEST_F(BefeszkDbTest, CarriedOverAssetAndPostedItemsGuardThePlan)
{
  // A carried-over asset's activation items and a carried-over depreciation item are
  // never posted: they are marked carried over.
  Controller->ExecSQL(QStringLiteral("insert into BEFESZK_FEJL_TART (ID, CEG_ID, MEGNEVEZES, BASE_PENZNEM_ID, "
                                     "KEPZES_DATUM, LEJARAT_DATUM, KERET_OSSZEG) values (6, %1, 'T', 1, '2024-12-31', "
                                     "'2028-12-31', 50000)")
                          .arg(FirmID));
  auto m = Module();
  NewAsset(*m, "146100", 6, "36500");
  // The plans already exist at this point, so the flag takes effect when the asset is saved.
  m->Eszkoz.Athozott = true;
  ASSERT_TRUE(m->PostEszkoz());
  const int id = m->Eszkoz.ID;
  // One activation item per law, each with the state 1 for carried over. Posted items have the
  // state 2 in this test.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ECS_TETEL where BEFESZK_TRANZAKCIO_ID = 1 and "
                                 "KONYVELVE = 1")),
            2);
  // The 36500 used from the reserve becomes a depreciation item right after the activation, on the
  // start date. value(1) gives an empty text if the item is missing, so the check fails without an
  // index error.
  EXPECT_EQ(Valid(id, ecsTorvenyTAO).value(1), QStringLiteral("2:36500@2025-01-01"));
  EXPECT_EQ(Count(QStringLiteral("select KONYVELVE from BEFESZK_ECS_TETEL where BEFESZK_TRANZAKCIO_ID = 2")), 1);

  // Once an item is posted, a new plan is refused at save and nothing changes.
  Controller->ExecSQL(QStringLiteral("update BEFESZK_ECS_TETEL set KONYVELVE = 2 where ID = (select min(T.ID) from "
                                     "BEFESZK_ECS_TETEL T where T.BEFESZK_TRANZAKCIO_ID = 3)"));
  m->OpenEszkoz(id);
  EXPECT_TRUE(m->Konyvelt());
  // Generating is still possible in memory; the refusal comes from PostEszkoz.
  m->GenerateTerv(ecsTorvenySZT);
  EXPECT_EQ(Refusal([&] { m->PostEszkoz(); }),
            QStringLiteral("Az eszközhöz már tartoznak könyvelt tételek, a terv módosítása nem megengedett."));
  // Still one plan operation per law, so the refused save has added none.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ECS_MUVELET where TERV = 1")), 2);
}

} // namespace

namespace {

TEST_F(BefeszkDbTest, AssetListShowsTheLatestPostedItem)
{
  auto m = Module();
  NewAsset(*m);
  ASSERT_TRUE(m->PostEszkoz());
  m->NewEszkoz();
  // This asset gets no activation date and no plan, and it can be saved like that.
  m->Eszkoz.CsoportID = 1;
  m->Eszkoz.Megnevezes = QStringLiteral("Még nem aktivált");
  m->Eszkoz.MeegysegID = 1;
  m->Eszkoz.Ertek.BeszerzesErtek = 5000;
  m->Eszkoz.Ertek.Mennyiseg = 4;
  m->Eszkoz.Ertek.Csoportos = true;
  m->RecalcEszkozErtek();
  EXPECT_EQ(m->Eszkoz.Ertek.Egysegar, C("1250")); // a group asset's unit price
  ASSERT_TRUE(m->PostEszkoz());
  // Marks the planned items of 2025 and 2026 as posted. The later ones stay open, so the list must
  // name 2026 and not the last item of the plan.
  Controller->ExecSQL(QStringLiteral("update BEFESZK_ECS_TETEL set KONYVELVE = 2 where BEFESZK_TRANZAKCIO_ID = 3 and "
                                     "DATUM <= '2026-12-31'"));
  auto ds = Controller->ExecSQLResult(ShellSQLStore().GetSQL(QStringLiteral("BefEszk\\Eszkozok")),
                                      {QStringLiteral("CURRENT_CEG_ID")}, {Variant(FirmID)});
  ASSERT_EQ(ds->RecordCount(), 2);
  ds->First(); // not yet activated first
  EXPECT_EQ(ds->FieldByName(QStringLiteral("MEGNEVEZES_HU")).AsString(), QStringLiteral("Még nem aktivált"));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("BEKERULES_ERTEK")).AsCurrency(), C("5000"));
  // Without a posted item the column is null, not an empty text.
  EXPECT_TRUE(ds->FieldByName(QStringLiteral("UTOLSO_KONYVELT")).IsNull());
  ds->Next();
  EXPECT_EQ(ds->FieldByName(QStringLiteral("UTOLSO_KONYVELT")).AsString(),
            QStringLiteral("2026.12.31. Terv szerinti értékcsökkenés"));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("BEKERULES_ERTEK")).AsCurrency(), C("146100"));
}

} // namespace

namespace {

TEST_F(BefeszkDbTest, HistoryListNamesTheOperationOfADisposal)
{
  auto m = Module();
  NewAsset(*m);
  ASSERT_TRUE(m->PostEszkoz());
  Controller->StartTransaction(m->tr_Local());
  TEcsLista list(true);
  m->LoadEcsList(list, ecsTorvenySZT);
  // The amount is passed as 0, because the disposal works out the remaining value itself and
  // writes it off.
  list.NewTranzakcio(ecrSelejtez, QDate(2028, 9, 3), 0, false);
  m->SaveEcsList(list, ecsTorvenySZT, QStringLiteral("Selejt"), ecrSelejtez);
  Controller->CommitTransaction(m->tr_Local(), false);
  auto ds = Controller->ExecSQLResult(ShellSQLStore().GetSQL(QStringLiteral("BefEszk\\EcsTetelLista")),
                                      {QStringLiteral("BEFESZK_ESZKOZ_ID"), QStringLiteral("TORVENY")},
                                      {Variant(m->Eszkoz.ID), Variant(int16_t(ecsTorvenySZT))});
  QStringList names, nets;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    names << ds->FieldByName(QStringLiteral("TELJES_MEGNEVEZES")).AsString();
    nets << ds->FieldByName(QStringLiteral("NETTO_ERTEK")).AsCurrency().ToString(0);
  }
  // One disposal expands into several items: the planned depreciation up to that day, the
  // write-off of what is left, the disposal and the removal of the accumulated depreciation. The
  // items that exist because of the disposal name it in brackets.
  EXPECT_EQ(names, (QStringList{QStringLiteral("Aktiválás"), QStringLiteral("Terv szerinti értékcsökkenés"),
                                QStringLiteral("Terv szerinti értékcsökkenés"),
                                QStringLiteral("Terv szerinti értékcsökkenés"),
                                QStringLiteral("Terv szerinti értékcsökkenés"),
                                QStringLiteral("Terven felüli értékcsökkenés (Selejtezés)"),
                                QStringLiteral("Selejtezés"),
                                QStringLiteral("Halmozott écs. kivezetése (Selejtezés)")}));
  // At the end of 2027 the net value is 36600. The 246 days up to 2 September 2028 take 24600 and
  // leave 12000, which the write-off brings to 0. Removing the gross value then gives −146100, and
  // removing the accumulated depreciation of the same amount returns it to 0.
  EXPECT_EQ(nets, (QStringList{"146100", "109600", "73100", "36600", "12000", "0", "-146100", "0"}));
}

} // namespace
