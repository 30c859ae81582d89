// The posting settings: the overlap check of the closing ranges and the VAT-breakdown rows
// as tables, and the window offscreen on a test database (save, refusals, the change event).
#include "registers/registerstestdb.h"

#include "posting/feladassettingrules.h"
#include "posting/frm_feladassetting.h"

#include "zef/common/modalresults.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <map>

using zef::Variant;

namespace {

TEST(FeladasSettingRules, ClosingRangesOverlap)
{
  struct
  {
    std::vector<TFkszRange> Ranges;
    bool Overlap;
  } cases[] = {
      {{{"5", "59"}, {"51", "69"}}, true},
      {{{"5", "59"}, {"5", "69"}}, true}, // sharing the start
      {{{"5", "59"}, {"5", "59"}}, true}, // equal
      {{{"5", "59"}, {"6", "69"}}, false}, // the padded 59 lies below the padded 6
      {{{"5", "59"}, {"59", "69"}}, false}, // only touching
      {{{"5", "5"}, {"6", "6"}}, false},
      {{{"59", "5"}}, false},             // inverted, alone
      {{{"59", "5"}, {"8", "9"}}, true},  // inverted next to any other
      {{{"8", "9"}, {"59", "5"}}, true},
      {{{"", "59"}, {"5", "69"}}, false}, // an empty bound is neither checked nor in the way
      {{{"5", "0"}, {"5", "69"}}, false},
      {{{"123456789", "2"}, {"5", "6"}}, true}, // a longer text stays whole
      {{}, false},
  };
  for (const auto &c : cases) {
    QString text;
    for (const TFkszRange &r : c.Ranges)
      text += r.Tol + QLatin1Char('-') + r.Ig + QLatin1Char(' ');
    EXPECT_EQ(ZarasRangesOverlap(c.Ranges), c.Overlap) << text.toStdString();
  }
  EXPECT_EQ(PaddedFksz(QStringLiteral("59")), 59000000u);
  EXPECT_EQ(PaddedFksz(QStringLiteral("123456789")), 123456789u);
}

TEST(FeladasSettingRules, BreakdownRowsFollowTheCombinationsAndExclusions)
{
  const auto key = [](int AID, const char *ANev) { return TAfaKulcsSor{AID, QString::fromUtf8(ANev), {}, {}}; };
  const std::vector<TAfaKulcsSor> keys = {key(3, "A3"), key(11, "A11"), key(12, "A12"), key(-15, "M15"), key(-19, "M19")};
  TFeladasAfabont own;
  own.SetAfabontas(1, 1, 1, 3, TAFABontasRec::Create(QStringLiteral("900"), QStringLiteral("901")));
  const std::vector<TAfabontasSor> rows = AfabontasSorok(keys, own);
  std::map<QString, QStringList> by;
  for (const TAfabontasSor &r : rows)
    by[QStringLiteral("%1/%2/%3").arg(r.FolyoszamlaTipus).arg(r.SzamlaTipus).arg(r.AfaTipus)]
        << QStringLiteral("%1 %2").arg(r.AfaID).arg(r.AfaMegnev);
  const std::map<QString, QStringList> expected = {
      {"1/1/1", {"3 A3", "11 A11", "-19 M19"}},
      {"1/1/4", {"3 A3", "11 A11"}},
      {"1/2/3", {"3 A3", "11 A11", "-15 M15", "-19 M19"}},
      {"1/2/4", {"3 A3", "11 A11"}},
      {"2/1/1", {"3 A3", "11 A11", "12 A12", "-19 M19"}},
      // Every supplier key of reverse charge twice, payable and deductible.
      {"2/1/4", {"-3 A3 (visszaigényelhető)", "3 A3 (fizetendő)", "-11 A11 (visszaigényelhető)", "11 A11 (fizetendő)"}},
      {"2/2/3", {"-3 A3 (visszaigényelhető)", "3 A3 (fizetendő)", "-11 A11 (visszaigényelhető)", "11 A11 (fizetendő)"}},
      {"2/3/2", {"11 A11 (fizetendő)", "-11 A11 (visszaigényelhető)"}}, // 3 and the M keys left out
  };
  EXPECT_EQ(by.size(), expected.size());
  for (const auto &[k, v] : expected)
    EXPECT_EQ(by[k], v) << k.toStdString();
  // The year's own codes, else the built-in ones.
  TAFABontasRec def;
  ASSERT_TRUE(TFeladasAfabont::BuiltIn().GetAfabontas(1, 1, 1, 11, def));
  for (const TAfabontasSor &r : rows) {
    if (r.FolyoszamlaTipus == 1 && r.SzamlaTipus == 1 && r.AfaTipus == 1 && r.AfaID == 3) {
      EXPECT_EQ(r.Termek + r.Szolgaltatas, QStringLiteral("900901"));
    }
    if (r.FolyoszamlaTipus == 1 && r.SzamlaTipus == 1 && r.AfaTipus == 1 && r.AfaID == 11) {
      EXPECT_EQ(r.Termek, def.Termek);
    }
  }
}

TEST(FeladasSettingRules, WritingBackRemovesDefaultsAndStoresChanges)
{
  TAFABontasRec def;
  ASSERT_TRUE(TFeladasAfabont::BuiltIn().GetAfabontas(1, 1, 1, 3, def));
  TFeladasAfabont year;
  year.SetAfabontas(1, 1, 1, 3, TAFABontasRec::Create(QStringLiteral("900"), QStringLiteral("901")));
  year.Assign(TFeladasAfabont::BuiltIn(), true);
  std::vector<TAfabontasSor> rows(2);
  rows[0] = {1, 1, 1, 3, "A3", {}, {}, def.Termek, def.Szolgaltatas}; // shows the default again
  TAFABontasRec def11;
  ASSERT_TRUE(TFeladasAfabont::BuiltIn().GetAfabontas(1, 1, 1, 11, def11));
  rows[1] = {1, 1, 1, 11, "A11", {}, {}, QStringLiteral("777"), def11.Szolgaltatas}; // one code changed
  const int entries = year.EntryCount();
  AfabontasVisszair(rows, year);
  EXPECT_EQ(year.EntryCount(), entries - 1); // the default row left the year's own codes
  TAFABontasRec got;
  ASSERT_TRUE(year.GetAfabontas(1, 1, 1, 11, got));
  EXPECT_EQ(got.Termek, QStringLiteral("777"));
  ASSERT_TRUE(year.GetAfabontas(1, 1, 1, 3, got));
  EXPECT_EQ(got, def); // the own 900/901 is gone, the built-in answers
  EXPECT_TRUE(ZarasNaploTipusOk(0) && ZarasNaploTipusOk(3) && ZarasNaploTipusOk(4));
  EXPECT_FALSE(ZarasNaploTipusOk(1) || ZarasNaploTipusOk(5) || ZarasNaploTipusOk(6));
}

// The year's settings through the named statements of the test database.
class TDbStore : public IFeladasConfigStore
{
public:
  explicit TDbStore(zef::TzefDatabaseController *AC) : C(AC) {}
  Variant ReadParameters(int AYear) override
  {
    zef::TzefDataSetPtr ds = C->ExecSQLResult(QStringLiteral("select PARAMETERS from UZLETIEVEK where UZLETIEV_ID = :ID"),
                                              {QStringLiteral("ID")}, {Variant(AYear)});
    return ds->IsEmpty() ? Variant::Null() : ds->Fields(0).Value();
  }
  Variant ReadArfolyamDiffNaplo(int) override { return Variant::Null(); }
  void WriteParameters(int AYear, const QString &AXml) override
  {
    ++Writes;
    C->ExecSQL(QStringLiteral("update UZLETIEVEK set PARAMETERS = :P where UZLETIEV_ID = :ID"),
               {QStringLiteral("P"), QStringLiteral("ID")}, {Variant(AXml), Variant(AYear)});
  }
  zef::TzefDatabaseController *C;
  int Writes = 0;
};

class FeladasSettingWindow : public registerstest::RegistersDbTest
{
protected:
  std::unique_ptr<TDbStore> DbStore;
  std::unique_ptr<Tfrm_FeladasSetting> W;
  QStringList Messages, Events;
  bool Answer = true;
  int UzletievID = 0;

  void SetUp() override
  {
    RegistersDbTest::SetUp();
    UzletievID = Value("select UZLETIEV_ID from UZLETIEVEK").AsInteger();
    DbStore = std::make_unique<TDbStore>(Controller.get());
    W = std::make_unique<Tfrm_FeladasSetting>();
    W->Store = DbStore.get();
    W->SendEvent = [this](const QString &A) { Events << A; };
    W->Message = [this](const QString &A) { Messages << A; };
    W->Question = [this](const QString &) { return Answer; };
    W->CheckFokonyviszam = [](int, const QString &AFksz, QString &AError) {
      AError = QStringLiteral("Nem létező főkönyvi szám: ") + AFksz;
      return AFksz != QLatin1String("999");
    };
    W->IsElolegAdott = [](int, const QString &AFksz) { return AFksz == QLatin1String("353"); };
    W->Loaded();
  }
  void TearDown() override
  {
    W.reset();
    RegistersDbTest::TearDown();
  }
  QString Stored() { return Value("select PARAMETERS from UZLETIEVEK").AsString(); }
};

TEST_F(FeladasSettingWindow, SavesTheYearAndRefusesOverlappingRanges)
{
  ASSERT_EQ(W->FLastItemIndex, UzletievID);
  EXPECT_EQ(W->cb_UZLETIEVEK->count(), 1);
  // Accounts: a bad one is refused and the edit goes back; an advance must be of its kind.
  TFkszEdit *bank = W->FkszEdits.at(QStringLiteral("be_BANK"));
  bank->Edit->setText(QStringLiteral("384"));
  EXPECT_TRUE(W->ValidateFksz(QStringLiteral("be_BANK")));
  bank->Edit->setText(QStringLiteral("999"));
  EXPECT_FALSE(W->ValidateFksz(QStringLiteral("be_BANK")));
  EXPECT_EQ(bank->text(), QStringLiteral("384"));
  TFkszEdit *adott = W->FkszEdits.at(QStringLiteral("be_ELOLEG_ADOTT"));
  adott->Edit->setText(QStringLiteral("311"));
  EXPECT_FALSE(W->ValidateFksz(QStringLiteral("be_ELOLEG_ADOTT")));
  adott->Edit->setText(QStringLiteral("353"));
  EXPECT_TRUE(W->ValidateFksz(QStringLiteral("be_ELOLEG_ADOTT")));
  EXPECT_EQ(Messages, (QStringList{"Nem létező főkönyvi szám: 999", "Megadott főkönyviszám nem adott előleg típusú!"}));
  Messages.clear();

  // Two overlapping ranges through the grid's data source (beside the year's 51-58): nothing is saved.
  TZarasDataContainer &z = *W->ZarasDataContainer();
  const int before = z.rowCount();
  z.AppendRecord();
  z.AppendRecord();
  z.setData(z.index(before, 1), QStringLiteral("6"), Qt::EditRole);
  z.setData(z.index(before, 2), QStringLiteral("69"), Qt::EditRole);
  z.setData(z.index(before + 1, 1), QStringLiteral("61"), Qt::EditRole);
  z.setData(z.index(before + 1, 2), QStringLiteral("79"), Qt::EditRole);
  EXPECT_FALSE(z.setData(z.index(before, 3), QStringLiteral("5x"), Qt::EditRole)); // digits only
  const QString old = Stored();
  EXPECT_FALSE(W->SaveWithQuestion());
  EXPECT_EQ(Messages, QStringList{ZarasRangesOverlapText()});
  EXPECT_EQ(Stored(), old);
  EXPECT_EQ(DbStore->Writes, 0);

  // Touching ranges pass; the year's row holds what was edited.
  z.setData(z.index(before + 1, 1), QStringLiteral("69"), Qt::EditRole);
  z.setData(z.index(before + 1, 4), QStringLiteral("811"), Qt::EditRole);
  ASSERT_TRUE(W->SaveWithQuestion());
  TFeladasConfig back;
  back.LoadFromValue(Variant(Stored()));
  EXPECT_EQ(back.Penzeszkozok->Bank, QStringLiteral("384"));
  EXPECT_EQ(back.Specialis->Eloleg->FkvszAdott, QStringLiteral("353"));
  ASSERT_EQ(back.ZarasConfig->FkszList().Count(), before + 2);
  EXPECT_EQ(back.ZarasConfig->FkszList()[before + 1]->ForrasFkszTol, QStringLiteral("69"));
  EXPECT_EQ(back.ZarasConfig->FkszList()[before + 1]->CelFksz, QStringLiteral("811"));
  W->done(zef::mrCancel);
  EXPECT_EQ(Events, QStringList{QStringLiteral("FELADASCFG")});
}

// On the seeded register the grid of a customer's domestic normal invoices holds the home
// keys but 1 (20 %), 5 (NI) and 6 (AAM), each with the built-in codes of its own id: 27 %
// "007", 18 % "006", 5 % "005", TAM "008", the closed 25 % "032". The ids are written as the
// exchange files number them.
TEST_F(FeladasSettingWindow, TheBreakdownGridShowsTheHomeKeysWithTheirBuiltInCodes)
{
  std::map<int, QString> codes;
  for (const TAfabontasSor &r : W->AfabontasRows())
    if (r.FolyoszamlaTipus == 1 && r.SzamlaTipus == 1 && r.AfaTipus == 1)
      codes[r.AfaID] = r.Termek + u'/' + r.Szolgaltatas;
  const std::map<int, const char *> expected = {
      {11, "007/007"}, {3, "006/006"}, {4, "005/005"}, {7, "008/008"}, {9, "032/032"}, {10, "001/001"}, {-24, "110/110"}};
  for (const auto &[id, code] : expected)
    EXPECT_EQ(codes[id], QString::fromLatin1(code)) << id;
  for (int id : {1, 5, 6})
    EXPECT_EQ(codes.count(id), 0u) << id;
}

TEST_F(FeladasSettingWindow, NoToEverySaveQuestionSendsNoEvent)
{
  Answer = false;
  W->FkszEdits.at(QStringLiteral("be_PENZTAR"))->Edit->setText(QStringLiteral("381"));
  W->done(zef::mrOk);
  EXPECT_TRUE(Events.isEmpty());
  EXPECT_EQ(DbStore->Writes, 0);
}

TEST_F(FeladasSettingWindow, ClosingJournalsKeepTheirKindAndTheOpeningNeedsTheNextYear)
{
  const auto naplo = [this](int ATipus, const char *ANev, int AYear) {
    const int id = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_NAPLO_ID")));
    Controller->ExecSQL(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES) "
                                       "values (%1, %2, %3, %4, '%5')")
                            .arg(id)
                            .arg(FirmID)
                            .arg(AYear)
                            .arg(ATipus)
                            .arg(QString::fromUtf8(ANev)));
    return id;
  };
  const int zaro = naplo(4, "ZÁRÓ", UzletievID), bank = naplo(5, "BANK", UzletievID);
  int pick = 0, year = 0, filter = -1;
  W->SelectNaplo = [&](int AYear, int AFilter, int &ANaplo) {
    year = AYear;
    filter = AFilter;
    ANaplo = pick;
    return true;
  };
  pick = bank;
  EXPECT_FALSE(W->PickNaplo(1));
  pick = zaro;
  EXPECT_TRUE(W->PickNaplo(3));
  EXPECT_EQ(filter, 3);
  EXPECT_EQ(W->FNaplo[3], zaro);
  EXPECT_EQ(W->be_Naplo[3]->text(), QStringLiteral("ZÁRÓ"));
  // The last year of the firm has no next year to open.
  EXPECT_FALSE(W->PickNaplo(4));
  EXPECT_EQ(Messages, (QStringList{ZarasNaploTipusHibaText(),
                                   "Nem található nyitott üzleti év a nyitó napló kiválasztásához"}));
  // With a next open year the opening journal comes from it.
  const int next = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_UZLETIEV_ID")));
  Controller->ExecSQL(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE) select %1, "
                                     "CEG_ID, 'Köv', dateadd(1 day to VEGE), dateadd(1 year to VEGE) from UZLETIEVEK where "
                                     "UZLETIEV_ID = %2")
                          .arg(next)
                          .arg(UzletievID));
  pick = naplo(3, "NYITÓ", next);
  EXPECT_TRUE(W->PickNaplo(4));
  EXPECT_EQ(year, next);
  EXPECT_EQ(filter, 4);
  ASSERT_TRUE(W->Save());
  TFeladasConfig back;
  back.LoadFromValue(Variant(Stored()));
  EXPECT_EQ(back.ZarasConfig->ZarasNaploID, zaro);
  EXPECT_EQ(back.ZarasConfig->NyitasNaploID, pick);
}

// Without an exchange-difference journal the automatic differences cannot be chosen: the
// tick goes at once with its warning, and the box carries the same text as its hint. Each
// page is pictured under ORVENA_SCREENS.
TEST_F(FeladasSettingWindow, AutomaticDifferencesNeedTheirJournal)
{
  const QString warning = QStringLiteral("Kiválasztás nem lehetséges, mert nincs olyan napló, ahol meg van jelölve az "
                                         "\"Automatikus árfolyam különbözet elszámolás könyveléskor\" paraméter!");
  QCheckBox *box = W->chk_AUTOARFOLYAMDIFFERENCIA;
  EXPECT_EQ(box->toolTip(), warning);
  box->click();
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(Messages, QStringList{warning});
  ASSERT_TRUE(W->Save());
  TFeladasConfig back;
  back.LoadFromValue(Variant(Stored()));
  EXPECT_FALSE(back.Specialis->AutoArfolyamKulonbozet);
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    W->show();
    for (int page = 0; page < W->pc_MAIN->count(); ++page) {
      W->pc_MAIN->setCurrentIndex(page);
      W->grab().save(keep + QStringLiteral("/posting-feladassetting-%1.png").arg(page));
    }
  }
}

} // namespace
