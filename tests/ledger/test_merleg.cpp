// Financial statements: a small year computed against a template of its own (account and
// row references, the rounding scale, the sign of every account class, typed figures and
// recalculation), the template checks, and closing with the previous-year columns.
#include "ledgertestdb.h"
#include "common/gridpreviewtest.h"
#include "registers/chartfixture.h"
#include "support/modaldialogs.h"

#include "ledger/dm_merleg.h"
#include "ledger/dm_merlegsablonok.h"
#include "ledger/frm_merlegek.h"
#include "ledger/frm_merlegsablonok.h"
#include "zef/common/ansicodepage.h"
#include "zef/common/datetime.h"
#include "zef/common/modalresults.h"
#include "shell/userrights.h"
#include "zef/database/zefdatabasecontroller.h"

#include "zef/ui/zefgridsearch.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefmessageform.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zeftaskdialog.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace ledgertest;
using zef::Currency;
using zef::Variant;

namespace {

// Runs AAct once ADialog's window is on screen (the caller then runs what executes it); a
// window still open after five seconds is closed so that a fault cannot hang the run.
void WhenShown(zef::TzefCustomTaskDialog &ADialog, std::function<void(zef::TzefMessageForm &)> AAct)
{
  auto *poll = new QTimer;
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  auto acted = std::make_shared<bool>(false);
  QObject::connect(poll, &QTimer::timeout, [poll, clock, acted, &ADialog, AAct] {
    zef::TzefMessageForm *f = ADialog.DialogForm();
    if (!*acted && f && f->isVisible()) {
      *acted = true;
      AAct(*f);
    } else if (clock->elapsed() > 5000) {
      ADD_FAILURE() << "task dialog not shown or still open";
      if (f)
        f->QDialog::done(-1);
      poll->deleteLater();
    }
    if (*acted && !(f && f->isVisible()))
      poll->deleteLater();
  });
  poll->start(5);
}

class MerlegTest : public LedgerDbTest
{
protected:
  QDate Kezdete, Vege;

  void SetUp() override
  {
    LedgerDbTest::SetUp();
    zef::TzefDataSetPtr y = Controller->ExecSQLResult(
      QStringLiteral("select KEZDETE, VEGE from UZLETIEVEK where UZLETIEV_ID = %1").arg(UzletievID));
    Kezdete = y->Fields(0).AsDateTime().ToQDate();
    Vege = y->Fields(1).AsDateTime().ToQDate();
    for (const char *a : {"312", "013", "611", "711", "31"})
      AddAccount(a, QByteArray(a) == "31" ? 0 : 1);
  }

  void AddAccount(const char *ASzam, int AJelleg = 1, int AEv = 0)
  {
    Controller->ExecSQL(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, "
                                       "JELLEG, MEGNEVEZES_HU) values (gen_id(GEN_SZAMLATUKOR_ID, 1), %1, %2, '%3', %4, "
                                       "'Számla %3')")
                          .arg(FirmID)
                          .arg(AEv ? AEv : UzletievID)
                          .arg(QString::fromLatin1(ASzam))
                          .arg(AJelleg));
  }

  // One final entry of one line on a date (the VAT date too for a late invoice).
  int Book(const char *AT, const char *AK, const char *AOsszeg, QDate ADatum = QDate(), bool AElorogzites = false,
           QDate AAfaDatum = QDate())
  {
    TCsoport g;
    g.Esemenyek = {{TSor{AT, AK, AOsszeg}}};
    const int id = AddEntry(Naplo[0], AElorogzites, Variant(QStringLiteral("B-%1").arg(++FNo)), {g});
    if (!AElorogzites)
      Exec(QStringLiteral("update KONYVELESEK set NAPLOSORSZAM = %1 where KONYVELES_ID = %2").arg(FNo).arg(id));
    Controller->ExecSQL(QStringLiteral("update KONYVELESTETELCSOPORTOK set EFTDATUM = :D, AFADATUM = :A, ELKESETTSZAMLA = :L "
                                       "where KONYVELES_ID = :ID"),
                        {QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("ID")},
                        {Variant(zef::TDateTime::FromQDate(ADatum.isValid() ? ADatum : Kezdete.addDays(10))),
                         AAfaDatum.isValid() ? Variant(zef::TDateTime::FromQDate(AAfaDatum)) : Variant::Null(),
                         Variant(int16_t(AAfaDatum.isValid() ? 1 : 0)), Variant(id)});
    return id;
  }
  void Exec(const QString &ASQL) { Controller->ExecSQL(ASQL); }
  using LedgerDbTest::Exec;

  struct TSablonSorDef
  {
    const char *Azon;
    int Szint;
    const char *Keplet;
  };
  // A firm template with the rows in order; its id.
  int AddSablon(const std::vector<TSablonSorDef> &ASorok, bool AEredmeny = false)
  {
    const int id = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_MERLEGSABLON_ID")));
    Exec(QStringLiteral("insert into MERLEGSABLONOK (MERLEGSABLON_ID, MERLEGSABLONTIPUS_ID, CEG_ID, MERLEGSABLON_MEGNEV, "
                        "EREDMENY, MERLEGSABLONVER_ID) values (%1, 1, %2, 'Teszt sablon %1', %3, gen_id(GEN_MERLEGSABLONVER_ID, 1))")
           .arg(id)
           .arg(FirmID)
           .arg(AEredmeny ? 1 : 0));
    int order = 0;
    for (const TSablonSorDef &s : ASorok)
      Controller->ExecSQL(QStringLiteral("insert into MERLEGSABLONSOROK (MERLEGSABLONSOR_ID, MERLEGSABLON_ID, AZONOSITO, "
                                         "SORSZAM, SZINT, MERLEGSOR_MEGNEV, KEPLET, ORDERNO) values "
                                         "(gen_id(GEN_MERLEGSABLONSOR_ID, 1), :S, :A, :N, :L, :M, :K, :O)"),
                          {QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("L"),
                           QStringLiteral("M"), QStringLiteral("K"), QStringLiteral("O")},
                          {Variant(id), Variant(QString::fromLatin1(s.Azon)), Variant(QString::number(order + 1)),
                           Variant(int16_t(s.Szint)), Variant(QStringLiteral("Sor ") + QString::fromLatin1(s.Azon)),
                           *s.Keplet ? Variant(QString::fromLatin1(s.Keplet)) : Variant::Null(),
                           Variant(int16_t(++order))});
    return id;
  }

  std::unique_ptr<Tdm_MERLEG> Module()
  {
    auto dm = std::make_unique<Tdm_MERLEG>(Controller.get());
    dm->CegID = FirmID;
    dm->UzletievID = UzletievID;
    dm->UserID = 7;
    return dm;
  }
  static std::optional<Currency> Row(const Tdm_MERLEG &ADM, const char *AAzon, bool ATargyev = false)
  {
    for (const TMerlegSor &s : ADM.Sorok())
      if (s.Azonosito == QLatin1String(AAzon))
        return ATargyev ? s.Targyev : s.TargyevMod;
    ADD_FAILURE() << "no row " << AAzon;
    return std::nullopt;
  }
  static int Index(const Tdm_MERLEG &ADM, const char *AAzon)
  {
    for (size_t i = 0; i < ADM.Sorok().size(); ++i)
      if (ADM.Sorok()[i].Azonosito == QLatin1String(AAzon))
        return int(i);
    return -1;
  }
  int FNo = 0;
};

} // namespace

// The small year: 311 ends at 500 600.00 (debit 1 234 567.89), 312 at 500, 384 at
// 733 967.89, class 0 at -18 000 (debit 15 000, credit 3 000), classes 6 and 7 debit only,
// 911 credit 1 235 067.89, 969 credit 1 000 through a late invoice whose fulfilment date
// lies before the year. A pre-recorded and a deleted entry, and one after the period,
// are left out.
TEST_F(MerlegTest, GoldenStatementOfASmallYear)
{
  Book("311", "911", "1234567.89");
  Book("384", "311", "733967.89");
  Book("312", "911", "500");
  Book("013", "454", "15000");
  Book("454", "013", "3000");
  Book("611", "454", "3000");
  Book("711", "454", "2500000");
  Book("381", "969", "1000", Kezdete.addDays(-5), false, Kezdete.addDays(3)); // late invoice: its VAT date counts
  Book("311", "911", "999", QDate(), true);                                      // pre-recorded
  const int torolt = Book("311", "911", "777");
  Exec(QStringLiteral("update KONYVELESEK set TOROLT = 1 where KONYVELES_ID = %1").arg(torolt));
  Book("311", "911", "555", Vege.addDays(-1)); // outside the period chosen below
  const int sablon = AddSablon({{"FO", 2, "OSSZ*2.0-DUPLA"}, // shown first, computed last
                                {"VEVO", 0, "31"},
                                {"VEVO2", 0, "311+312"},
                                {"BANK", 0, "384"},
                                {"TART", 0, "t311"},
                                {"KOV", 0, "K311"},
                                {"NULLA", 0, "013"},
                                {"HAT", 0, "611"},
                                {"HET", 0, "711"},
                                {"NOTACC", 0, "2*311"},
                                {"DUPLA", 0, "2.0*311"},
                                {"BEV", 0, "911"},
                                {"KESO", 0, "969"},
                                {"URES", 0, ""},
                                {"NINCS", 0, "999"},
                                {"OSSZ", 1, "VEVO+BANK"},
                                {"VISSZA", 1, "OSSZ-BANK"}});
  auto dm = Module();
  const int id = dm->CopySchema(sablon);
  ASSERT_GT(id, 0);
  // The copy is stored computed for the whole year with rounding to thousands.
  EXPECT_EQ(dm->Merleg().Kerekites, -3);
  dm->SetPeriod(Kezdete, Vege.addDays(-2));
  dm->Recalculate();
  struct
  {
    const char *Azon;
    int Ezer;
  } expected[] = {{"VEVO", 501},   {"VEVO2", 502}, {"BANK", 734},  {"TART", 1235}, {"KOV", 734},
                  {"NULLA", -18},  {"HAT", -3},    {"HET", -2500},  {"NOTACC", 0},  {"DUPLA", 1002},
                  {"BEV", 1235},   {"KESO", 1},    {"URES", 0},    {"NINCS", 0},   {"OSSZ", 1235},
                  {"VISSZA", 501}, {"FO", 1468}};
  for (const auto &e : expected) {
    SCOPED_TRACE(e.Azon);
    EXPECT_EQ(Row(*dm, e.Azon), Currency(e.Ezer));
    EXPECT_EQ(Row(*dm, e.Azon, true), Currency(e.Ezer));
  }

  // In forints the account values enter unrounded; in millions -2 500 000 enters as -3.
  dm->SetKerekites(0);
  dm->Recalculate();
  EXPECT_EQ(Row(*dm, "VEVO"), LedgerDbTest::C("501100"));
  EXPECT_EQ(Row(*dm, "BANK"), LedgerDbTest::C("733967.89"));
  EXPECT_EQ(Row(*dm, "FO"), LedgerDbTest::C("1468935.78")); // 2 * (501 100 + 733 967.89) - 2.0 * 500 600
  dm->SetKerekites(-6);
  dm->Recalculate();
  EXPECT_EQ(Row(*dm, "HET"), Currency(-3));

  // A typed figure stays and the rows above it follow; a full run forgets it.
  dm->SetKerekites(-3);
  dm->Recalculate();
  dm->SetTargyevMod(Index(*dm, "VEVO"), Currency(100));
  EXPECT_TRUE(dm->Sorok()[size_t(Index(*dm, "VEVO"))].KezzelMegadva);
  EXPECT_EQ(Row(*dm, "VEVO"), Currency(100));
  EXPECT_EQ(Row(*dm, "VEVO", true), Currency(501));
  EXPECT_EQ(Row(*dm, "OSSZ"), Currency(834));
  EXPECT_EQ(Row(*dm, "FO"), Currency(666));
  dm->SetTargyevMod(Index(*dm, "URES"), Currency(7)); // a row without formula keeps what was typed
  EXPECT_EQ(Row(*dm, "URES"), Currency(7));
  dm->Save();
  auto again = Module();
  ASSERT_TRUE(again->Open(id));
  EXPECT_EQ(Row(*again, "VEVO"), Currency(100));
  EXPECT_EQ(Row(*again, "VEVO", true), Currency(501));
  EXPECT_EQ(Row(*again, "FO"), Currency(666));
  EXPECT_EQ(again->Merleg().Vege, Vege.addDays(-2));
  again->PrepareForCalc();
  again->Recalculate();
  EXPECT_EQ(Row(*again, "VEVO"), Currency(501));
  EXPECT_EQ(Row(*again, "URES"), Currency(0));
  EXPECT_FALSE(again->Sorok()[size_t(Index(*again, "VEVO"))].KezzelMegadva);
}

// The balance of each class: 4 and 9 credit minus debit; 1, 2, 3, 5 and 8 debit minus
// credit; 0, 6 and 7 minus the sum of both; an account not in the chart, or empty, 0.
TEST_F(MerlegTest, BalanceByAccountClass)
{
  Book("013", "454", "15000");
  Book("454", "013", "3000");
  Book("611", "969", "40");
  Book("969", "711", "25");
  const int sablon = AddSablon({{"X", 0, "013"}});
  auto dm = Module();
  ASSERT_GT(dm->CopySchema(sablon), 0);
  struct
  {
    const char *Fkvsz;
    char Type;
    const char *Expected;
  } cases[] = {{"013", 'E', "-18000"}, {"013", 'T', "15000"}, {"013", 'K', "3000"}, {"454", 'E', "12000"},
               {"611", 'E', "-40"},    {"711", 'E', "-25"},   {"969", 'E', "15"},   {"4", 'E', "0"},
               {"31", 'E', "0"},      {"888", 'E', "0"},     {"", 'E', "0"},       {"013", 'X', "0"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Fkvsz) + " " + c.Type);
    EXPECT_EQ(Currency::FromDouble(dm->GetEgyenleg(QString::fromLatin1(c.Fkvsz), QChar::fromLatin1(c.Type))),
              LedgerDbTest::C(c.Expected));
  }
}

// A closed year's statement shows the balances before its closing: the entries a closing
// run wrote in the year are left out, the year's other entries count.
TEST_F(MerlegTest, AClosedYearShowsItsBalancesBeforeTheClosing)
{
  Book("311", "911", "1000000");
  Book("384", "311", "400000");
  const int zaras = Book("911", "311", "600000"); // the closing: balances taken off
  Book("454", "384", "400000");
  Exec(QStringLiteral("insert into FK_ZARAS (ID, CEG_ID, UZLETIEV_ID, DATUMTOL, DATUMIG, KONYV_DATUM, TELJES_EV_ZARAS, "
                      "KONYV_ZARAS_ID) select gen_id(GEN_FK_ZARAS, 1), CEG_ID, UZLETIEV_ID, KEZDETE, VEGE, VEGE, 1, %1 "
                      "from UZLETIEVEK where UZLETIEV_ID = %2")
           .arg(zaras)
           .arg(UzletievID));
  Exec(QStringLiteral("update UZLETIEVEK set LEZARVA = 1 where UZLETIEV_ID = %1").arg(UzletievID));
  const int sablon = AddSablon({{"VEVO", 0, "311"}, {"BEV", 0, "911"}, {"BANK", 0, "384"}});
  auto dm = Module();
  ASSERT_GT(dm->CopySchema(sablon), 0);
  dm->SetKerekites(0);
  dm->Recalculate();
  EXPECT_EQ(Row(*dm, "VEVO"), LedgerDbTest::C("600000"));
  EXPECT_EQ(Row(*dm, "BEV"), LedgerDbTest::C("1000000"));
  EXPECT_EQ(Row(*dm, "BANK"), LedgerDbTest::C("0")) << "an entry of the year outside the run counts";
}

TEST_F(MerlegTest, AccountValuesEnterRoundedAndScaled)
{
  struct
  {
    double Value;
    int Kerekites;
    double Expected;
  } cases[] = {{499.99, -3, 0}, {500, -3, 1},   {-1500, -3, -2},        {2500000, -6, 3},
               {1234567.89, -3, 1235}, {1234567.89, 0, 1234567.89}, {0, -3, 0}};
  for (const auto &c : cases)
    EXPECT_DOUBLE_EQ(Tdm_MERLEG::ScaleAccountValue(c.Value, c.Kerekites), c.Expected) << c.Value << " " << c.Kerekites;
}

// A formula the evaluator cannot read ends the run: the rows computed before it keep their
// values, the failing row stays as it was.
TEST_F(MerlegTest, EvaluationErrorStopsTheRun)
{
  Book("311", "911", "5000");
  const int sablon = AddSablon({{"A", 0, "311"}, {"B", 0, "311"}, {"C", 1, "A+B"}});
  auto dm = Module();
  const int id = dm->CopySchema(sablon);
  ASSERT_GT(id, 0);
  EXPECT_EQ(Row(*dm, "C"), Currency(10));
  Exec(QStringLiteral("update MERLEGSABLONSOROK set KEPLET = 'A+NEMLETEZIK' where AZONOSITO = 'C' and MERLEGSABLON_ID = %1")
         .arg(sablon));
  ASSERT_TRUE(dm->Open(id));
  dm->PrepareForCalc();
  Book("311", "911", "2000");
  dm->SetPeriod(Kezdete, Vege.addDays(-1)); // the work table is filled again
  EXPECT_ANY_THROW(dm->Recalculate());
  EXPECT_EQ(Row(*dm, "A"), Currency(7));
  EXPECT_EQ(Row(*dm, "C"), Currency(10));
}

// Closing: the base statement of a year takes the mark from the year's other statements
// of its kind only; the next year's statements take the base and the latest correction
// as their previous-year columns.
TEST_F(MerlegTest, ClosingAndPreviousYearColumns)
{
  Book("311", "911", "4000");
  const int sablon = AddSablon({{"V", 0, "311"}});
  const int eredmenySablon = AddSablon({{"B", 0, "911"}}, true);
  auto dm = Module();
  const int elso = dm->CopySchema(sablon);
  ASSERT_TRUE(dm->CoversBusinessYear());
  EXPECT_EQ(dm->FirstFullMerleg(), 0);
  dm->Close(true);
  EXPECT_TRUE(dm->Merleg().Closed());
  EXPECT_TRUE(dm->Merleg().Nyito);
  EXPECT_THROW(dm->Save(), EORVENAException);
  const int eredmeny = dm->CopySchema(eredmenySablon);
  dm->Close(true);
  EXPECT_EQ(dm->BeszameoloTypeStrAz(), QStringLiteral("az eredmény"));
  const int masodik = dm->CopySchema(sablon);
  EXPECT_EQ(dm->BeszameoloTypeStrAz(), QStringLiteral("a mérleg"));
  EXPECT_EQ(dm->FirstFullMerleg(), elso);
  dm->Close(true); // the new base
  EXPECT_EQ(Int(QStringLiteral("select NYITO from MERLEGEK where MERLEG_ID = %1").arg(elso)), 0);
  EXPECT_EQ(Int(QStringLiteral("select NYITO from MERLEGEK where MERLEG_ID = %1").arg(eredmeny)), 1);
  // A correction of the base: closed later, the whole year.
  Book("311", "911", "1000");
  const int korrekcio = dm->CopySchema(sablon);
  dm->Close(false);
  // A shorter statement never is a base one.
  const int rovid = dm->CopySchema(sablon);
  dm->SetPeriod(Kezdete, Kezdete.addDays(20));
  EXPECT_FALSE(dm->CoversBusinessYear());
  dm->Close(false);
  EXPECT_EQ(Int(QStringLiteral("select NYITO from MERLEGEK where MERLEG_ID = %1").arg(rovid)), 0);
  EXPECT_GT(korrekcio, masodik);

  // The next year: its statements carry the base (4) and the correction (5) over.
  const int kovetkezo = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_UZLETIEV_ID")));
  Controller->ExecSQL(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE) values "
                                     "(:ID, :C, 'Következő', :K, :V)"),
                      {QStringLiteral("ID"), QStringLiteral("C"), QStringLiteral("K"), QStringLiteral("V")},
                      {Variant(kovetkezo), Variant(FirmID), Variant(zef::TDateTime::FromQDate(Vege.addDays(1))),
                       Variant(zef::TDateTime::FromQDate(Vege.addYears(1)))});
  AddAccount("311", 1, kovetkezo);
  auto next = Module();
  next->UzletievID = kovetkezo;
  ASSERT_GT(next->CopySchema(sablon), 0);
  EXPECT_EQ(next->Sorok().front().Elozoev, Currency(4));
  EXPECT_EQ(next->Sorok().front().ElozoevMod, Currency(5));
  EXPECT_EQ(next->Sorok().front().TargyevMod, Currency(0));
  ASSERT_GT(next->CopySchema(eredmenySablon), 0);
  EXPECT_EQ(next->Sorok().front().Elozoev, Currency(4));
  EXPECT_EQ(next->Sorok().front().ElozoevMod, Currency(0)); // no correction of the income statement
}

// A template changed after the statement was made: the update brings the new rows in and
// records the version.
TEST_F(MerlegTest, VersionUpdateAddsTheNewRows)
{
  Book("311", "911", "3000");
  const int sablon = AddSablon({{"V", 0, "311"}});
  auto dm = Module();
  const int id = dm->CopySchema(sablon);
  EXPECT_FALSE(dm->VersionChanged());
  Tdm_MERLEGSABLONOK sablonok(Controller.get());
  sablonok.CegID = FirmID;
  sablonok.PrepareEdit(sablon);
  const int uj = sablonok.InsertRow(1);
  sablonok.PostRow(uj, TMerlegSablonSor{0, sablon, QStringLiteral("W"), QStringLiteral("2"), QStringLiteral("Új sor"),
                                        QStringLiteral("V*2.0"), 0, 0});
  ASSERT_TRUE(sablonok.StoreData(QStringLiteral("Teszt sablon"), QString()));
  ASSERT_TRUE(dm->Open(id));
  EXPECT_TRUE(dm->VersionChanged());
  EXPECT_EQ(dm->Sorok().size(), 1u);
  dm->UpdateSchemaToMerleg(id);
  EXPECT_FALSE(dm->VersionChanged());
  ASSERT_EQ(dm->Sorok().size(), 2u);
  dm->PrepareForCalc();
  dm->Recalculate();
  EXPECT_EQ(Row(*dm, "W"), Currency(6));
}

// ---- templates ----

class MerlegSablonTest : public MerlegTest
{
protected:
  std::unique_ptr<Tdm_MERLEGSABLONOK> Sablonok()
  {
    auto dm = std::make_unique<Tdm_MERLEGSABLONOK>(Controller.get());
    dm->CegID = FirmID;
    return dm;
  }
  static QString Message(const std::function<void()> &AProc)
  {
    try {
      AProc();
    } catch (const EORVENAException &e) {
      return e.Message();
    }
    return QString();
  }
};

TEST_F(MerlegSablonTest, EntryChecksOfIdentifierAndFormula)
{
  const QString chars = QStringLiteral("Az azonosító csak betűket vagy számokat tartalmazhat!");
  const QString fkvsz = QStringLiteral("Az azonosító nem tartalmazhat csak számokat, illetve az első betű nem lehet \"T\" "
                                       "vagy \"K\" és a többi szám (pld: T311, K911)!");
  const QString kchars = QStringLiteral("A képlet csak betűket vagy számokat, illetve matematikai jeleket tartalmazhat!");
  const QString ends = QStringLiteral("A képlet nem kezdődhet vagy végződhet matematikai művelettel!");
  struct
  {
    const char *Azon, *Keplet;
    QString Expected;
  } cases[] = {{"A1", "311+A2", QString()},  {"Á.$1", "", QString()}, {"A-1", "", chars},   {"311", "", fkvsz},
               {"k911", "", fkvsz},          {"T38A", "", QString()}, {"T", "", QString()}, {"A", "A1+", ends},
               {"A", "+A1", ends},           {"A", "A1++A2", QString()}, {"A", "(A1)", kchars}, {"A", "A1;2", kchars},
               {"A", "-", ends},             {"A", " 2.0 * T384 ", QString()}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Azon) + " / " + c.Keplet);
    EXPECT_EQ(Message([&] {
                Tdm_MERLEGSABLONOK::CheckAzonositoChars(QString::fromUtf8(c.Azon));
                Tdm_MERLEGSABLONOK::CheckKeplet(QString::fromUtf8(c.Keplet));
              }),
              c.Expected);
  }
  struct
  {
    const char *Text;
    bool Fkvsz;
  } accounts[] = {{"311", true}, {" 311 ", true}, {"T384", true}, {"k911", true}, {"T38A", false},
                  {"T", false},  {"", false},     {"2.0", false}, {"A1", false},  {"99999999999", false}};
  for (const auto &a : accounts)
    EXPECT_EQ(Tdm_MERLEGSABLONOK::IsFkvsz(QString::fromLatin1(a.Text)), a.Fkvsz) << a.Text;
}

TEST_F(MerlegSablonTest, CheckAllReportsEveryUnreadableFormula)
{
  const int sablon = AddSablon({{"A1", 0, "311"},
                                {"A2", 0, "A1+A3"},      // a later row of its level
                                {"A3", 0, "A1++A2"},     // a missing side
                                {"B1", 1, "A1+C1"},      // a higher level
                                {"B2", 1, "B1+A3+X9"},   // an earlier row, a lower level, an unknown one
                                {"C1", 2, "(B1+B2)*2.0"}, // parentheses and a constant
                                {"C2", 2, "T384-k911+a1"}});
  auto dm = Sablonok();
  dm->PrepareEdit(sablon);
  std::vector<TErrorInfo> errors;
  EXPECT_FALSE(dm->CheckAll(errors));
  std::vector<std::pair<QString, QString>> got;
  for (const TErrorInfo &e : errors)
    got.emplace_back(e.Azon, e.ErrorText);
  const std::vector<std::pair<QString, QString>> expected = {
    {QStringLiteral("A2"), QStringLiteral("A(z) \"A3\" azonosító a sorban hátrább szerepel, ezért nem lehet a számolás "
                                          "során kiértékelni!")},
    {QStringLiteral("A3"), QStringLiteral("A matematikai művelet egyik oldala hiányzik!")},
    {QStringLiteral("B1"), QStringLiteral("A(z) \"C1\" azonosító felsőbb szintre mutat, ezért nem lehet a számolás során "
                                          "kiértékelni!")},
    {QStringLiteral("B2"), QStringLiteral("A(z) \"X9\" azonosító nem létezik!")}};
  EXPECT_EQ(got, expected);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0].Sorszam, QStringLiteral("2"));
  EXPECT_EQ(errors[0].Keplet, QStringLiteral("A1+A3"));

  // Nothing is written while the check fails; the error list is CP1250 with CR LF.
  EXPECT_FALSE(dm->StoreData(QStringLiteral("Új név"), QString(), &errors));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from MERLEGSABLONOK where MERLEGSABLON_MEGNEV = 'Új név'")), 0);
  const QByteArray csv = Tdm_MERLEGSABLONOK::ErrorListCsv({errors[1]});
  EXPECT_EQ(csv, zef::StringToAnsi(QStringLiteral("Azonosító;Sorszám;Megnevezés;Képlet;Hiba\r\nA3;3;Sor A3;A1++A2;A "
                                                  "matematikai művelet egyik oldala hiányzik!")));
  EXPECT_TRUE(csv.contains('\xe1')); // "á" in code page 1250
}

TEST_F(MerlegSablonTest, EditingRowsInMemoryAndStoring)
{
  const int sablon = AddSablon({{"A", 0, "311"}, {"B", 0, "384"}, {"S", 1, "A+B"}});
  auto dm = Sablonok();
  dm->PrepareEdit(sablon);
  const int verBefore = Int(QStringLiteral("select MERLEGSABLONVER_ID from MERLEGSABLONOK where MERLEGSABLON_ID = %1").arg(sablon));
  auto row = [](const char *AAzon, const char *AKeplet) {
    return TMerlegSablonSor{0, 0, QString::fromLatin1(AAzon), QString(), QStringLiteral("Név"), QString::fromLatin1(AKeplet),
                            0, 0};
  };
  // A new row takes the focused row's place; a duplicate identifier is refused in any case.
  const int i = dm->InsertRow(1);
  EXPECT_EQ(dm->EditSorok()[size_t(i)].OrderNo, 2);
  EXPECT_EQ(dm->EditSorok()[2].OrderNo, 3);
  EXPECT_EQ(Message([&] { dm->PostRow(i, row("a", "")); }),
            QStringLiteral("Ez az azonosító \"a\" már létezik, válasszon másikat!"));
  EXPECT_EQ(dm->FirstIncompleteRow(), i);
  dm->PostRow(i, row("C", "381"));
  EXPECT_EQ(dm->FirstIncompleteRow(), -1);
  // A row inserted and deleted in the same editing leaves no trace.
  const int j = dm->InsertRow(0);
  dm->PostRow(j, row("TMP", "1"));
  dm->DeleteRow(j);
  EXPECT_EQ(Message([&] { dm->DeleteRow(int(dm->EditSorok().size()) - 1); }),
            QStringLiteral("Az összesítő sorok nem törölhetőek!"));
  // Moving: the first row does not move up; B moves above C.
  EXPECT_EQ(dm->SwapRecordsUp(0), 0);
  EXPECT_EQ(dm->SwapRecordsDown(1), 2);
  dm->DeleteRow(0); // A goes; S still names it
  std::vector<TErrorInfo> errors;
  EXPECT_FALSE(dm->StoreData(QStringLiteral("Teszt"), QString(), &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].ErrorText, QStringLiteral("A(z) \"A\" azonosító nem létezik!"));
  dm->PostRow(int(dm->EditSorok().size()) - 1, row("S", "B+C"));
  ASSERT_TRUE(dm->StoreData(QStringLiteral("Átnevezett"), QStringLiteral("Megjegyzés")));
  EXPECT_FALSE(dm->Modified());
  QStringList stored;
  for (const TMerlegSablonSor &s : dm->Sorok(sablon))
    stored << s.Azonosito + u':' + s.Keplet;
  EXPECT_EQ(stored, (QStringList{QStringLiteral("B:384"), QStringLiteral("C:381"), QStringLiteral("S:B+C")}));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from MERLEGSABLONSOROK where AZONOSITO = 'TMP'")), 0);
  EXPECT_GT(Int(QStringLiteral("select MERLEGSABLONVER_ID from MERLEGSABLONOK where MERLEGSABLON_ID = %1").arg(sablon)),
            verBefore);
}

// The list: the system templates for every firm, never editable; a copy belongs to the
// firm and is editable until a closed statement uses it.
TEST_F(MerlegSablonTest, SystemTemplatesAndCopies)
{
  auto dm = Sablonok();
  std::vector<TMerlegSablon> list = dm->Sablonok();
  int system = 0;
  for (const TMerlegSablon &s : list)
    if (s.System) {
      ++system;
      EXPECT_FALSE(Tdm_MERLEGSABLONOK::Editable(s));
      std::vector<TErrorInfo> errors;
      dm->PrepareEdit(s.ID);
      EXPECT_TRUE(dm->CheckAll(errors)) << s.Megnev.toStdString() << ": "
                                        << (errors.empty() ? std::string() : errors[0].ErrorText.toStdString());
    }
  EXPECT_EQ(system, 4);
  const int copy = dm->CopySchema(list.front().ID);
  ASSERT_GT(copy, 0);
  list = dm->Sablonok();
  auto it = std::find_if(list.begin(), list.end(), [&](const TMerlegSablon &s) { return s.ID == copy; });
  ASSERT_NE(it, list.end());
  EXPECT_TRUE(it->Megnev.endsWith(QStringLiteral(" másolat")));
  EXPECT_TRUE(Tdm_MERLEGSABLONOK::Editable(*it));
  EXPECT_EQ(dm->Sorok(copy).size(), dm->Sorok(list.front().ID).size());
  auto merleg = Module();
  ASSERT_GT(merleg->CopySchema(copy), 0);
  merleg->Close(false);
  list = dm->Sablonok();
  it = std::find_if(list.begin(), list.end(), [&](const TMerlegSablon &s) { return s.ID == copy; });
  EXPECT_EQ(it->UsedCount, 1);
  EXPECT_FALSE(Tdm_MERLEGSABLONOK::Editable(*it));
}

// ---- windows ----

// The editor of a statement: what the grid shows and lets edit, a typed figure, the
// questions of a changed period and rounding, the assets and sources warning, and the
// cancel of a statement made for it.
TEST_F(MerlegTest, StatementEditor)
{
  Book("311", "911", "4000");
  Book("384", "311", "1000");
  const int sablon = AddSablon({{"EOSSZ", 1, "VEVO+BANK"}, {"VEVO", 0, "311"}, {"BANK", 0, "384"}, {"FOSSZ", 2, "911"}});
  auto dm = Module();
  ASSERT_GT(dm->CopySchema(sablon), 0);
  dm->IsAutoInsert = true;
  QStringList asked, told;
  int answer = zef::mrNo;
  {
    Tfrm_MERLEGMOD dlg(*dm);
    dlg.Ask = [&](const QString &AText, zef::TzefDialogButtons) {
      asked << AText;
      return answer;
    };
    dlg.Tell = [&](const QString &AText) { told << AText; };
    dlg.Prepare();
    EXPECT_TRUE(told.isEmpty()); // the template did not change
    QTableWidget &g = *dlg.grd_SOROK;
    ASSERT_EQ(g.rowCount(), 4);
    EXPECT_EQ(g.item(1, 2)->text(), QStringLiteral("    Sor VEVO - képlet: 311"));
    EXPECT_EQ(g.item(3, 2)->text(), QStringLiteral("Sor FOSSZ - képlet: 911"));
    EXPECT_TRUE(g.item(3, 2)->font().bold());
    EXPECT_TRUE(g.item(0, 6)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(g.item(3, 6)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(g.item(1, 5)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(g.item(0, 6)->text(), QStringLiteral("4"));
    // A typed figure is kept and the row above follows.
    g.item(1, 6)->setText(QStringLiteral("10"));
    EXPECT_EQ(g.item(1, 6)->text(), QStringLiteral("10"));
    EXPECT_EQ(g.item(0, 6)->text(), QStringLiteral("11"));
    registerstest::Picture(dlg, "frm_MERLEGMOD", QSize(1100, 400));
    // A changed end date answered No goes back; the rounding answered Yes recomputes.
    const QDate vege = dlg.de_VEGE->date();
    dlg.de_VEGE->setDate(vege.addDays(-1));
    dlg.DateChanged(false);
    EXPECT_EQ(dlg.de_VEGE->date(), vege);
    EXPECT_EQ(dm->Merleg().Vege, vege);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("FIGYELEM! Az adatok újraszámolásával")));
    answer = zef::mrYes;
    dlg.rg_KEREKITES->button(0)->setChecked(true);
    dlg.RoundingChanged(0);
    EXPECT_EQ(dm->Merleg().Kerekites, 0);
    QString shown = g.item(1, 6)->text();
    EXPECT_EQ(shown.remove(QChar(0x00A0)).remove(u' '), QStringLiteral("3000"));
    EXPECT_EQ(dm->Sorok()[1].TargyevMod, Currency(3000)); // typed figures are gone
    // Closing needs its right: nothing is closed without it.
    EXPECT_ANY_THROW(dlg.Lezaras());
    EXPECT_FALSE(dm->Merleg().Closed());
    // Cancel: the statement made for the editor goes.
    dlg.done(zef::mrCancel);
  }
  EXPECT_EQ(Int(QStringLiteral("select count(*) from MERLEGEK")), 0);

  // OK on a balance sheet whose assets and sources differ warns and saves.
  ASSERT_GT(dm->CopySchema(sablon), 0);
  told.clear();
  Tfrm_MERLEGMOD dlg(*dm);
  dlg.Tell = [&](const QString &AText) { told << AText; };
  dlg.Ask = [](const QString &, zef::TzefDialogButtons) { return zef::mrYes; };
  dlg.Prepare();
  dlg.grd_SOROK->item(2, 6)->setText(QStringLiteral("7"));
  dlg.done(zef::mrOk);
  EXPECT_EQ(told, QStringList{QStringLiteral("A mérleg nem zárható le, mert az eszközök és források összege nem egyezik meg!")});
  EXPECT_EQ(Money("select TARGYEVMOD from MERLEGSOROK MS join MERLEGSABLONSOROK R on R.MERLEGSABLONSOR_ID = "
                  "MS.MERLEGSABLONSOR_ID where R.AZONOSITO = 'BANK'"),
            Currency(7));
}

// OK asks before storing and Cancel before dropping changes: a No keeps the editor open
// with its figures, a Cancel answered Yes goes back to the stored ones.
TEST_F(MerlegTest, EditorSaveAndCancelQuestions)
{
  Book("311", "911", "4000");
  const int sablon = AddSablon({{"VEVO", 0, "311"}, {"OSSZ", 1, "VEVO"}});
  auto dm = Module();
  const int id = dm->CopySchema(sablon);
  ASSERT_GT(id, 0);
  const QString post = QStringLiteral("Valóban rögzíti az adatokat?");
  const QString drop = QStringLiteral("Valóban kilép rögzítés nélkül?");
  auto stored = [&] {
    return Money(QStringLiteral("select TARGYEVMOD from MERLEGSOROK MS join MERLEGSABLONSOROK R on "
                                "R.MERLEGSABLONSOR_ID = MS.MERLEGSABLONSOR_ID where MS.MERLEG_ID = %1 and "
                                "R.AZONOSITO = 'VEVO'")
                   .arg(id)
                   .toUtf8()
                   .constData());
  };
  struct TCase
  {
    const char *Name;
    bool Type;      // a figure typed before closing
    int Result;     // how the editor is closed
    int Answer;     // the answer to its question
    QString Asked;  // the question (empty: none)
    bool Closed;    // the editor closed
    int Stored;     // the stored figure afterwards
    int InMemory;   // the data module's figure afterwards
  };
  const TCase cases[] = {
    {"OK answered No stays", true, zef::mrOk, zef::mrNo, post, false, 4, 9},
    {"cancel without change", false, zef::mrCancel, zef::mrNo, QString(), true, 4, 4},
    {"cancel answered No stays", true, zef::mrCancel, zef::mrNo, drop, false, 4, 9},
    {"cancel answered Yes drops", true, zef::mrCancel, zef::mrYes, drop, true, 4, 4},
    {"OK answered Yes stores", true, zef::mrOk, zef::mrYes, post, true, 9, 9},
  };
  for (const TCase &c : cases) {
    ASSERT_TRUE(dm->Open(id)) << c.Name;
    QStringList asked;
    Tfrm_MERLEGMOD dlg(*dm);
    dlg.Ask = [&](const QString &AText, zef::TzefDialogButtons) {
      asked << AText;
      return c.Answer;
    };
    dlg.Tell = [](const QString &) {};
    dlg.Prepare();
    dlg.setVisible(true);
    if (c.Type)
      dlg.grd_SOROK->item(0, 6)->setText(QStringLiteral("9"));
    dlg.done(c.Result);
    EXPECT_EQ(asked, c.Asked.isEmpty() ? QStringList() : QStringList{c.Asked}) << c.Name;
    EXPECT_EQ(!dlg.isVisible(), c.Closed) << c.Name;
    EXPECT_EQ(stored(), Currency(c.Stored)) << c.Name;
    EXPECT_EQ(dm->Sorok()[0].TargyevMod, Currency(c.InMemory)) << c.Name;
    dlg.hide();
  }
  // The statement stays: only a statement made for the editor goes with a cancel.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from MERLEGEK")), 1);
}

// The editor of a template: a refused identifier, the required fields of OK, the formula
// check's list, and the rows stored once it passes.
TEST_F(MerlegSablonTest, TemplateEditor)
{
  const int sablon = AddSablon({{"A", 0, "311"}, {"S", 1, "A"}});
  auto dm = Sablonok();
  TMerlegSablon s;
  s.ID = sablon;
  s.Megnev = QStringLiteral("Saját");
  QStringList errors;
  Tfrm_MERLEGSABLONMOD dlg(*dm, s);
  dlg.ShowError = [&](const QString &AText) { errors << AText; };
  QTemporaryDir tmp;
  const QString csvFile = tmp.filePath(QStringLiteral("hibak.csv"));
  dlg.ChooseErrorFile = [&](QString &AFile) {
    AFile = csvFile;
    return true;
  };
  QStringList openAsked;
  dlg.AskOpenFile = [&](const QString &AText) {
    openAsked << AText;
    return false;
  };
  QTableWidget &g = *dlg.grd_SOROK;
  ASSERT_EQ(g.rowCount(), 2);
  EXPECT_FALSE(g.item(1, 0)->flags() & Qt::ItemIsEditable); // a summary row's identifier
  EXPECT_TRUE(g.item(1, 3)->flags() & Qt::ItemIsEditable);  // its formula
  g.setCurrentCell(1, 0);
  dlg.NewRow();
  ASSERT_EQ(g.rowCount(), 3);
  g.item(1, 0)->setText(QStringLiteral("T311"));
  EXPECT_EQ(errors.size(), 1);
  EXPECT_TRUE(g.item(1, 0)->text().isEmpty());
  dlg.done(zef::mrOk);
  EXPECT_EQ(errors.last(), QStringLiteral("\"Azonosító\" és a \"Megnevezés\" adatokat kötelező megadni!"));
  g.item(1, 0)->setText(QStringLiteral("B"));
  g.item(1, 2)->setText(QStringLiteral("Bank"));
  g.item(1, 3)->setText(QStringLiteral("384+C"));
  registerstest::Picture(dlg, "frm_MERLEGSABLONMOD", QSize(900, 400));
  // The failed check lists its errors in the task dialog, whose button saves the list.
  QStringList texts, shownRow;
  bool saved = false;
  WhenShown(*dlg.td_HIBAK, [&](zef::TzefMessageForm &AForm) {
    for (const QLabel *l : AForm.findChildren<QLabel *>())
      texts << l->text();
    auto *list = qobject_cast<QTreeWidget *>(dlg.td_HIBAK->Contents().ByName(QStringLiteral("HIBALISTA"))->ContentProperties()->Control());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    for (int c = 0; c < list->columnCount(); ++c)
      shownRow << list->headerItem()->text(c) + u'=' + list->topLevelItem(0)->text(c);
    registerstest::Picture(AForm, "td_MERLEGSABLONHIBAK", QSize());
    auto *button = qobject_cast<QPushButton *>(dlg.td_HIBAK->Contents().ByName(QStringLiteral("MENTES"))->ContentProperties()->Control());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Hibalista mentése"));
    button->click();
    saved = QFile::exists(csvFile);
    AForm.Button(zef::TzefCommonButton::cbOK)->click();
  });
  dlg.done(zef::mrOk);
  EXPECT_EQ(dlg.td_HIBAK->Title, QStringLiteral("Hiba a képletek ellenőrzése során"));
  for (const QString &t : {QStringLiteral("Saját"), QStringLiteral("A következő információk alapján javítsa ki a hibákat"),
                           QStringLiteral("A hiba kijavítás után menthető a sablon!")})
    EXPECT_TRUE(texts.contains(t)) << t.toStdString();
  EXPECT_EQ(shownRow, (QStringList{QStringLiteral("Azon.=B"), QStringLiteral("#="), QStringLiteral("Megnevezés=Bank"),
                                   QStringLiteral("Képlet=384+C"),
                                   QStringLiteral("Hiba=A(z) \"C\" azonosító nem létezik!")}));
  EXPECT_TRUE(saved);
  QFile csv(csvFile);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_EQ(csv.readAll(), Tdm_MERLEGSABLONOK::ErrorListCsv(dlg.Errors()));
  EXPECT_EQ(openAsked, QStringList{QStringLiteral("Megnyitja a fájl?")});
  EXPECT_EQ(dm->Sorok(sablon).size(), 2u);
  g.item(1, 3)->setText(QStringLiteral("384"));
  g.item(2, 3)->setText(QStringLiteral("A+B"));
  dlg.done(zef::mrOk);
  QStringList stored;
  for (const TMerlegSablonSor &r : dm->Sorok(sablon))
    stored << r.Azonosito + u'=' + r.Keplet;
  EXPECT_EQ(stored, (QStringList{QStringLiteral("A=311"), QStringLiteral("B=384"), QStringLiteral("S=A+B")}));
}

// The lists: a statement made from a picked template and saved by its editor, edited and
// deleted while open; a closed one only printed. System templates are only copied.
TEST_F(MerlegSablonTest, ListWindows)
{
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  UserRights().SetUser_ID(0);
  UserRights().SetUser_ID(1);
  Book("311", "911", "2000");
  const int sablon = AddSablon({{"V", 0, "311"}});
  Tfrm_MERLEGSABLONOK::RegisterModules();
  Tfrm_MERLEGEK::RegisterModules();
  std::unique_ptr<Tfrm_MERLEGEK> ownedList = zef::ZefuiCreateForm<Tfrm_MERLEGEK>();
  Tfrm_MERLEGEK &list = *ownedList;
  list.CurrentYear = [this] { return UzletievID; };
  // "Új" picks the template in the template list opened as the picker.
  int listed = 0;
  auto pick = [&](int AID) {
    orvena::test::onModal([&, AID](QDialog *ADialog) {
      auto *w = qobject_cast<Tfrm_MERLEGSABLONOK *>(ADialog);
      ASSERT_NE(w, nullptr);
      listed = w->RowCount();
      if (AID && w->LocateSablon(AID))
        w->a_DB_SELECT->trigger();
      else
        w->a_DB_CANCEL->trigger();
      orvena::test::closeIfStillOpen(ADialog);
    });
  };
  // The editor's figures survive a reload of the list meanwhile (a change event).
  std::optional<Currency> whileEditing;
  std::vector<int> edited; // the statement each editor ran on, and whether it was new
  list.RunDialog = [&](Tfrm_MERLEGMOD &ADialog) {
    edited.push_back(list.DM().Merleg().ID * (list.DM().IsAutoInsert ? -1 : 1));
    ADialog.Ask = [](const QString &, zef::TzefDialogButtons) { return zef::mrYes; };
    ADialog.Prepare();
    ADialog.grd_SOROK->item(0, 6)->setText(QStringLiteral("5"));
    list.ReopenList();
    whileEditing = list.DM().Sorok().empty() ? std::nullopt : list.DM().Sorok()[0].TargyevMod;
    ADialog.grd_SOROK->item(0, 6)->setText(QString()); // back to the computed figure
    ADialog.done(zef::mrOk);
    return true;
  };
  list.Question = [](const QString &) { return true; };
  list.ReopenList();
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_FALSE(list.a_DB_EDIT->isEnabled());
  EXPECT_FALSE(list.a_PRINT->isEnabled());
  Tfrm_MERLEGMOD *docked = list.DockedDialog();
  ASSERT_NE(docked, nullptr);
  EXPECT_TRUE(docked->de_KEZDETE->text().trimmed().isEmpty()); // no statement, no dates
  EXPECT_EQ(docked->grd_SOROK->rowCount(), 0);
  pick(0); // cancelled: nothing is made
  list.a_DB_INSERT->trigger();
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_GE(listed, 5); // the four system templates and the test's
  pick(sablon);
  list.a_DB_INSERT->trigger();
  ASSERT_EQ(list.RowCount(), 1);
  const TMerleg first = list.Current();
  EXPECT_EQ(first.SablonID, sablon);
  EXPECT_EQ(whileEditing, Currency(5));
  EXPECT_EQ(edited, std::vector<int>{-first.ID});
  EXPECT_TRUE(list.a_DB_EDIT->isEnabled());
  whileEditing.reset();
  list.a_DB_EDIT->trigger();
  EXPECT_EQ(edited, (std::vector<int>{-first.ID, first.ID}));
  EXPECT_EQ(whileEditing, Currency(5));
  EXPECT_EQ(list.Current().ID, first.ID);
  EXPECT_TRUE(list.a_DB_DELETE->isEnabled());
  EXPECT_TRUE(list.a_PRINT->isEnabled());
  zef::TzefGrid &grid = *list.gr_DBCLIENT;
  auto cell = [&grid](const char *AField) {
    return grid.Model()->index(0, grid.ColumnByName(QString::fromLatin1(AField))).data().toString();
  };
  EXPECT_EQ(cell("JELLEG"), QStringLiteral("M"));
  EXPECT_EQ(cell("MERLEGSABLON_MEGNEV"), QStringLiteral("Teszt sablon %1").arg(sablon));
  EXPECT_FALSE(grid.View()->isColumnHidden(grid.ColumnByName(QStringLiteral("NYITO"))));
  // The second segment holds the current statement's rows.
  ASSERT_NE(list.seg_MERLEGSOROK, nullptr);
  EXPECT_EQ(list.DBProperties()->DataSegments().GetItemByName(QStringLiteral("MERLEGSOROK")), list.seg_MERLEGSOROK);
  ASSERT_TRUE(list.seg_MERLEGSOROK->DataSet() && list.seg_MERLEGSOROK->DataSet()->Active());
  EXPECT_EQ(list.seg_MERLEGSOROK->DataSet()->RecordCount(), 1);
  EXPECT_EQ(list.seg_MERLEGSOROK->DataSet()->FieldByName(QStringLiteral("MERLEG_ID")).AsInteger(), first.ID);
  // The editor docked on the detail page shows the current statement read-only.
  EXPECT_EQ(list.pc_DBCLIENT->tabText(list.pc_DBCLIENT->indexOf(list.ts_DETAIL)), QStringLiteral("Részletek"));
  EXPECT_TRUE(list.ts_DETAIL->isAncestorOf(docked));
  EXPECT_TRUE(docked->Docked());
  EXPECT_EQ(docked->de_KEZDETE->date(), first.Kezdete);
  EXPECT_FALSE(docked->pnl_ButtonsBase->isVisibleTo(&list));
  ASSERT_EQ(docked->grd_SOROK->rowCount(), 1);
  EXPECT_EQ(docked->grd_SOROK->item(0, 6)->text(), QStringLiteral("2"));
  EXPECT_FALSE(docked->grd_SOROK->item(0, 6)->flags() & Qt::ItemIsEditable);
  EXPECT_EQ(docked->grd_SOROK->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(docked->rg_KEREKITES->button(-3)->isEnabled());
  EXPECT_TRUE(docked->rg_KEREKITES->button(-3)->isChecked());
  docked->done(zef::mrCancel); // keys reaching the view never close it
  EXPECT_TRUE(list.pnl_DETAIL->isAncestorOf(docked));
  ASSERT_TRUE(list.DM().Open(first.ID));
  list.DM().Close(true);
  list.ReopenList();
  EXPECT_FALSE(list.a_DB_EDIT->isEnabled());
  EXPECT_FALSE(list.a_DB_DELETE->isEnabled());
  EXPECT_TRUE(list.a_PRINT->isEnabled());
  EXPECT_EQ(grid.Model()->index(0, grid.ColumnByName(QStringLiteral("NYITO"))).data(Qt::EditRole).toInt(), 1);
  // A second statement, of another template, with a remark as its preview line.
  const int masik = AddSablon({{"V", 0, "311"}});
  Exec(QStringLiteral("update MERLEGSABLONOK set MERLEGSABLON_MEGNEV = 'Eredmény próba' where MERLEGSABLON_ID = %1")
         .arg(masik));
  pick(masik);
  list.a_DB_INSERT->trigger();
  ASSERT_EQ(list.RowCount(), 2);
  const int second = list.Current().ID;
  EXPECT_NE(second, first.ID);
  Exec(QStringLiteral("update MERLEGEK set KEREKITES = 0, MEGJEGYZES = 'Első sor\nMásodik sor' where MERLEG_ID = %1")
         .arg(second));
  Exec(QStringLiteral("update MERLEGSOROK set TARGYEVMOD = 2000 where MERLEG_ID = %1").arg(second));
  list.ReopenList();
  orvena::test::ExpectPreviewLine({&grid, "MERLEG_ID", QString::number(second), "MEGJEGYZES", 3, 2});
  // The view follows the current row: the second statement is stored in forints.
  ASSERT_TRUE(list.LocateMerleg(second));
  EXPECT_TRUE(docked->rg_KEREKITES->button(0)->isChecked());
  EXPECT_EQ(docked->grd_SOROK->item(0, 6)->text().remove(QChar(0x00A0)).remove(u' '), QStringLiteral("2000"));
  EXPECT_EQ(list.seg_MERLEGSOROK->DataSet()->FieldByName(QStringLiteral("MERLEG_ID")).AsInteger(), second);
  ASSERT_TRUE(list.LocateMerleg(first.ID));
  EXPECT_TRUE(docked->rg_KEREKITES->button(-3)->isChecked());
  EXPECT_EQ(docked->grd_SOROK->item(0, 6)->text(), QStringLiteral("2"));
  // The quick search finds the template's name by its beginning, and the view follows.
  zef::TzefBarSearchEdit *search = list.DBProperties()->SearchEdit();
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->SearchProperties().SearchFieldName(), QStringLiteral("MERLEGSABLON_MEGNEV"));
  const struct
  {
    const char *Text;
    int Current; // the statement focused afterwards
    int Kerekites;
  } searches[] = {{"eredm", second, 0}, {"Teszt", first.ID, -3}, {"próba", first.ID, -3}, {"Eredmény p", second, 0}};
  for (const auto &c : searches) {
    SCOPED_TRACE(c.Text);
    search->SetText(QString::fromUtf8(c.Text));
    search->ExecuteSearch();
    EXPECT_EQ(list.Current().ID, c.Current);
    EXPECT_TRUE(docked->rg_KEREKITES->button(c.Kerekites)->isChecked());
  }
  search->ClearSearch();
  registerstest::Picture(list, "frm_MERLEGEK", QSize(1200, 600));
  list.pc_DBCLIENT->setCurrentWidget(list.ts_DETAIL);
  registerstest::Picture(list, "frm_MERLEGEK_reszletek", QSize(1200, 600));
  list.pc_DBCLIENT->setCurrentWidget(list.ts_BROWSE);
  ASSERT_TRUE(list.LocateMerleg(second));
  list.a_DB_DELETE->trigger();
  EXPECT_EQ(list.RowCount(), 1);
  EXPECT_EQ(list.Current().ID, first.ID);
  EXPECT_TRUE(docked->rg_KEREKITES->button(-3)->isChecked());

  std::unique_ptr<Tfrm_MERLEGSABLONOK> owned = zef::ZefuiCreateForm<Tfrm_MERLEGSABLONOK>();
  Tfrm_MERLEGSABLONOK &sablonok = *owned;
  sablonok.Question = [](const QString &) { return true; };
  sablonok.RunDialog = [](Tfrm_MERLEGSABLONMOD &) { return false; };
  sablonok.ReopenList();
  int system = 0;
  for (const TMerlegSablon &t : sablonok.DM().Sablonok())
    if (t.System && !system)
      system = t.ID;
  ASSERT_TRUE(sablonok.LocateSablon(system));
  EXPECT_FALSE(sablonok.a_DB_EDIT->isEnabled());
  EXPECT_FALSE(sablonok.a_DB_DELETE->isEnabled());
  EXPECT_TRUE(sablonok.a_DB_INSERT->isEnabled());
  EXPECT_EQ(sablonok.a_DB_INSERT->text(), QStringLiteral("Sablon másolása"));
  EXPECT_GT(sablonok.grd_SOROK->rowCount(), 10);
  EXPECT_EQ(sablonok.lbl_SOROK->text(), sablonok.Current().Megnev);
  const int before = sablonok.RowCount();
  sablonok.a_DB_INSERT->trigger();
  EXPECT_EQ(sablonok.RowCount(), before + 1);
  EXPECT_EQ(sablonok.Current().Megnev, sablonok.lbl_SOROK->text());
  EXPECT_TRUE(sablonok.Current().Megnev.endsWith(QStringLiteral(" másolat")));
  EXPECT_TRUE(sablonok.a_DB_EDIT->isEnabled()); // the copy is current and the firm's own
  ASSERT_TRUE(sablonok.LocateSablon(sablon));
  EXPECT_EQ(sablonok.grd_SOROK->rowCount(), 1); // the pane follows the focus
  EXPECT_FALSE(sablonok.a_DB_EDIT->isEnabled()); // a closed statement uses it
  // The template list's search starts on the name too.
  zef::TzefBarSearchEdit *sablonKereso = sablonok.DBProperties()->SearchEdit();
  ASSERT_NE(sablonKereso, nullptr);
  sablonKereso->SetText(QStringLiteral("eredmény p"));
  sablonKereso->ExecuteSearch();
  EXPECT_EQ(sablonok.Current().ID, masik);
  registerstest::Picture(sablonok, "frm_MERLEGSABLONOK", QSize(1200, 600));
  UserRights().SetUser_ID(0);
}
