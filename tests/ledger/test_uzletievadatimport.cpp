// The business-year carry-over: a new year filled from the previous one (chart, journals,
// business events with their lines, the closing journals of the posting settings), the
// rules that keep the target's own rows, and a run with a failing row that changes
// nothing and names the row.
#include "ledgertestdb.h"
#include "registers/chartfixture.h"

#include "ledger/controllerconfigstore.h"
#include "ledger/frm_uzletievadatimport.h"
#include "ledger/uzletievadatimport.h"
#include "zef/common/datetime.h"
#include "zef/database/zefdatabasecontroller.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace ledgertest;
using zef::Variant;

namespace {

class AdatImportTest : public LedgerDbTest
{
protected:
  int Uj = 0; // the new year
  int Esemeny = 0;

  void SetUp() override
  {
    LedgerDbTest::SetUp();
    Uj = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_UZLETIEV_ID")));
    zef::TzefDataSetPtr y = Controller->ExecSQLResult(
      QStringLiteral("select VEGE from UZLETIEVEK where UZLETIEV_ID = %1").arg(UzletievID));
    const QDate vege = y->Fields(0).AsDateTime().ToQDate();
    Controller->ExecSQL(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE) values "
                                       "(:ID, :C, 'Új év', :K, :V)"),
                        {QStringLiteral("ID"), QStringLiteral("C"), QStringLiteral("K"), QStringLiteral("V")},
                        {Variant(Uj), Variant(FirmID), Variant(zef::TDateTime::FromQDate(vege.addDays(1))),
                         Variant(zef::TDateTime::FromQDate(vege.addYears(1)))});
    // A business event of the sales journal with two lines, for the partner.
    Esemeny = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_GAZDASAGIESEMENY_ID")));
    Controller->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, "
                                       "NAPLO_ID, UZLETIEV_ID, FSZJELLEG, PARTNER_ID, PERCENTMODE, LEIRAS) values (:ID, :C, "
                                       "'Árbevétel', 1, :N, :EV, 1, 900, 1, 'Leírás')"),
                        {QStringLiteral("ID"), QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("EV")},
                        {Variant(Esemeny), Variant(FirmID), Variant(Naplo[1]), Variant(UzletievID)});
    for (const char *line : {"'311', '911', 100", "'311', '467', 27"})
      Controller->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, GAZDASAGIESEMENY_ID, "
                                         "T_FKVSZ, K_FKVSZ, ERTEK) values (gen_id(GEN_GAZDASAGIESEMENYTETEL_ID, 1), %1, %2)")
                            .arg(Esemeny)
                            .arg(QString::fromLatin1(line)));
    // The closing journals of the source year's posting settings.
    TControllerConfigStore store(Controller.get());
    TFeladasConfig cfg;
    cfg.Load(UzletievID, store);
    cfg.ZarasConfig->OsszevezetesNaploID = Naplo[4];
    cfg.ZarasConfig->ZarasNaploID = Naplo[4];
    cfg.ZarasConfig->NyitasNaploID = Naplo[3];
    cfg.Save(UzletievID, store);
  }

  std::unique_ptr<TUzletievAdatImport> Import(TImportDataTypes AKinds)
  {
    auto im = std::make_unique<TUzletievAdatImport>(Controller.get());
    im->CegID = FirmID;
    im->ToBusinessYearID = Uj;
    im->SelectedDataTypes = AKinds;
    im->ImportDefaultData = false;
    im->FromFirmID = Variant(FirmID);
    im->FromBusinessYearID = Variant(UzletievID);
    im->AddEvent = [this](const QString &AName) { Events << AName; };
    return im;
  }
  void Exec(const QString &ASQL) { Controller->ExecSQL(ASQL); }
  using LedgerDbTest::Exec;
  int Count(const char *ATable, int AEv) { return Int(QStringLiteral("select count(*) from %1 where UZLETIEV_ID = %2").arg(QString::fromLatin1(ATable)).arg(AEv)); }
  int NaploIn(int AEv, const char *ANev)
  {
    return Int(QStringLiteral("select NAPLO_ID from NAPLOK where UZLETIEV_ID = %1 and MEGNEVEZES = '%2'")
                 .arg(AEv)
                 .arg(QString::fromUtf8(ANev)));
  }
};

} // namespace

TEST_F(AdatImportTest, NewYearFromThePreviousOne)
{
  auto im = Import({TImportDataType::idtSzamlatukor, TImportDataType::idtNaplo, TImportDataType::idtGazdEsem});
  ASSERT_TRUE(im->Execute()) << im->ErrorMessage().toStdString();
  EXPECT_EQ(Count("SZAMLATUKROK", Uj), Count("SZAMLATUKROK", UzletievID));
  EXPECT_EQ(Count("NAPLOK", Uj), 7);
  EXPECT_EQ(Count("GAZDASAGIESEMENYEK", Uj), 1);
  // The event points at the new sales journal and keeps its partner (same firm), lines too.
  const int ujEsemeny = Int(QStringLiteral("select GAZDASAGIESEMENY_ID from GAZDASAGIESEMENYEK where UZLETIEV_ID = %1").arg(Uj));
  EXPECT_EQ(Int(QStringLiteral("select NAPLO_ID from GAZDASAGIESEMENYEK where GAZDASAGIESEMENY_ID = %1").arg(ujEsemeny)),
            NaploIn(Uj, "VEVŐ"));
  EXPECT_EQ(Int(QStringLiteral("select PARTNER_ID from GAZDASAGIESEMENYEK where GAZDASAGIESEMENY_ID = %1").arg(ujEsemeny)), 900);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from GAZDASAGIESEMENYTETELEK where GAZDASAGIESEMENY_ID = %1").arg(ujEsemeny)), 2);
  EXPECT_TRUE(Events.contains(QStringLiteral("SZAMLATUKROK")));
  EXPECT_TRUE(Events.contains(QStringLiteral("GAZDASAGIESEMENYEK")));
  // The year had no journal: its closing journals are the copies; the opening one stays.
  TControllerConfigStore store(Controller.get());
  TFeladasConfig cfg;
  cfg.Load(Uj, store);
  EXPECT_EQ(cfg.ZarasConfig->OsszevezetesNaploID, NaploIn(Uj, "ZÁRÓ"));
  EXPECT_EQ(cfg.ZarasConfig->ZarasNaploID, NaploIn(Uj, "ZÁRÓ"));
  EXPECT_EQ(cfg.ZarasConfig->EredmenySzamlakNaploID, 0);
  EXPECT_EQ(cfg.ZarasConfig->NyitasNaploID, 0);

  // Run again: nothing is duplicated; the chart is left alone since the year has one.
  auto again = Import({TImportDataType::idtSzamlatukor, TImportDataType::idtNaplo, TImportDataType::idtGazdEsem});
  ASSERT_TRUE(again->Execute()) << again->ErrorMessage().toStdString();
  EXPECT_TRUE(again->Inserted().isEmpty());
  EXPECT_EQ(Count("NAPLOK", Uj), 7);
  EXPECT_EQ(Count("GAZDASAGIESEMENYEK", Uj), 1);
  // A line the target event lacks is added to it, the others are not repeated.
  Exec("insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, GAZDASAGIESEMENY_ID, T_FKVSZ, K_FKVSZ, ERTEK) "
       "select gen_id(GEN_GAZDASAGIESEMENYTETEL_ID, 1), GAZDASAGIESEMENY_ID, '161', '454', 5 from GAZDASAGIESEMENYEK "
       "where MEGNEVEZES = 'Árbevétel' and UZLETIEV_ID = (select min(UZLETIEV_ID) from UZLETIEVEK)");
  auto lines = Import({TImportDataType::idtGazdEsem});
  lines->AllGazdEsem = false;
  lines->SelectedGazdasagiEsemenyek = {Esemeny};
  ASSERT_TRUE(lines->Execute()) << lines->ErrorMessage().toStdString();
  EXPECT_EQ(lines->Inserted().value(QStringLiteral("GAZDASAGIESEMENYTETELEK")), 1);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from GAZDASAGIESEMENYTETELEK where GAZDASAGIESEMENY_ID = %1").arg(ujEsemeny)), 3);
}

// The target's own rows: a journal named like a copied one but with other data gets the
// copy beside it with "_Másolat" (twice when that name is taken too); a year with an
// opening journal keeps it; events of another firm lose their partner.
TEST_F(AdatImportTest, TargetRowsAreKept)
{
  auto ujNaplo = [this](const char *ANev, int ATipus, const char *AFkvsz) {
    Controller->ExecSQL(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, "
                                       "FOKONYVISZAM) values (gen_id(GEN_NAPLO_ID, 1), :C, :EV, :T, :N, :F)"),
                        {QStringLiteral("C"), QStringLiteral("EV"), QStringLiteral("T"), QStringLiteral("N"),
                         QStringLiteral("F")},
                        {Variant(FirmID), Variant(Uj), Variant(ATipus), Variant(QString::fromUtf8(ANev)),
                         AFkvsz ? Variant(QString::fromLatin1(AFkvsz)) : Variant::Null()});
  };
  ujNaplo("VEGYES", 0, "384");
  ujNaplo("VEGYES_Másolat", 0, "381");
  ujNaplo("Saját nyitó", 3, nullptr);
  Exec(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, MEGNEVEZES_HU) "
                      "values (gen_id(GEN_SZAMLATUKOR_ID, 1), %1, %2, '999', 1, 'Saját')")
         .arg(FirmID)
         .arg(Uj));
  auto im = Import({TImportDataType::idtSzamlatukor, TImportDataType::idtNaplo});
  ASSERT_TRUE(im->Execute()) << im->ErrorMessage().toStdString();
  EXPECT_GT(NaploIn(Uj, "VEGYES_Másolat_Másolat"), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from NAPLOK where UZLETIEV_ID = %1 and NAPLOTIPUS_ID = 3").arg(Uj)), 1);
  EXPECT_EQ(Count("NAPLOK", Uj), 3 + 6);
  EXPECT_EQ(Count("SZAMLATUKROK", Uj), 1); // the year's own account: the chart is not touched
  // The target had journals: the posting settings keep its closing journals.
  TControllerConfigStore store(Controller.get());
  TFeladasConfig cfg;
  cfg.Load(Uj, store);
  EXPECT_EQ(cfg.ZarasConfig->ZarasNaploID, 0);

  auto other = Import({TImportDataType::idtGazdEsem});
  other->FromFirmID = Variant(FirmID + 1000); // another firm's year, as far as the rules go
  ASSERT_TRUE(other->Execute()) << other->ErrorMessage().toStdString();
  EXPECT_EQ(Int(QStringLiteral("select count(*) from GAZDASAGIESEMENYEK where UZLETIEV_ID = %1 and PARTNER_ID is null").arg(Uj)),
            1);
}

// A row that the database refuses: the run names it, tells of no success and leaves the
// target year exactly as it was.
TEST_F(AdatImportTest, AFailingRowChangesNothing)
{
  Exec("create exception EXP_TESZT 'Hibás napló'");
  Controller->ExecSQL(QStringLiteral("create trigger NAPLOK_TESZT for NAPLOK active before insert as begin "
                                     "if (new.MEGNEVEZES = 'BANK') then exception EXP_TESZT; end"));
  auto im = Import({TImportDataType::idtSzamlatukor, TImportDataType::idtNaplo, TImportDataType::idtGazdEsem,
                    TImportDataType::idtKnownBankItems});
  EXPECT_FALSE(im->Execute());
  ASSERT_EQ(im->Errors().size(), 1);
  EXPECT_TRUE(im->Errors().front().startsWith(QStringLiteral("Napló \"BANK\": "))) << im->Errors().front().toStdString();
  EXPECT_TRUE(im->ErrorMessage().contains(QStringLiteral("Napló \"BANK\"")));
  EXPECT_TRUE(im->Inserted().isEmpty());
  EXPECT_EQ(Count("SZAMLATUKROK", Uj), 0);
  EXPECT_EQ(Count("NAPLOK", Uj), 0);
  EXPECT_EQ(Count("GAZDASAGIESEMENYEK", Uj), 0);
  EXPECT_TRUE(Events.isEmpty());
  TControllerConfigStore store(Controller.get());
  EXPECT_TRUE(store.ReadParameters(Uj).IsNull() || store.ReadParameters(Uj).AsString().isEmpty());
}

// The default data are the rows of no business year: the central chart is copied; the
// recurring bank items find no source rows and the online-invoice items are not copied.
TEST_F(AdatImportTest, DefaultDataAsSource)
{
  Exec("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, MEGNEVEZES_HU) values "
       "(gen_id(GEN_SZAMLATUKOR_ID, 1), null, 0, '1', 0, 'Befektetett eszközök')");
  Exec("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, MEGNEVEZES_HU) values "
       "(gen_id(GEN_SZAMLATUKOR_ID, 1), null, 0, '311', 1, 'Belföldi vevők')");
  Exec(QStringLiteral("insert into BANK_KNOWNITEMS (BANK_KNOWNITEMS_ID, UZLETIEV_ID, ITEMTYPE, ITEMTEXT, FKVSZ, TERHELES) "
                      "values (gen_id(GEN_BANK_KNOWNITEMS_ID, 1), %1, 1, 'Bérleti díj', '522', 1)")
         .arg(UzletievID));
  Exec(QStringLiteral("insert into NOI_KNOWNITEMS (UZLETIEV_ID, TIPUS, SZOVEG, NETTO) values (%1, 'S', 'Áram', '521')")
         .arg(UzletievID));
  auto im = Import({TImportDataType::idtSzamlatukor, TImportDataType::idtKnownBankItems, TImportDataType::idtKnownNoiItems});
  im->ImportDefaultData = true;
  im->FromFirmID = im->FromBusinessYearID = Variant::Null();
  ASSERT_TRUE(im->Execute()) << im->ErrorMessage().toStdString();
  EXPECT_EQ(Count("SZAMLATUKROK", Uj), 2);
  EXPECT_EQ(Int(QStringLiteral("select CEG_ID from SZAMLATUKROK where UZLETIEV_ID = %1 and FOKONYVISZAMLA = '311'").arg(Uj)),
            FirmID);
  EXPECT_EQ(Count("BANK_KNOWNITEMS", Uj), 0);
  EXPECT_EQ(Count("NOI_KNOWNITEMS", Uj), 0);
  EXPECT_FALSE(Events.contains(QStringLiteral("NOI_KNOWNITEMS")));

  // From the year itself both come over; a rule the target has takes the source's account.
  Exec(QStringLiteral("insert into BANK_KNOWNITEMS (BANK_KNOWNITEMS_ID, UZLETIEV_ID, ITEMTYPE, ITEMTEXT, FKVSZ, TERHELES) "
                      "values (gen_id(GEN_BANK_KNOWNITEMS_ID, 1), %1, 1, 'Bérleti díj', '529', 1)")
         .arg(Uj));
  auto year = Import({TImportDataType::idtKnownBankItems, TImportDataType::idtKnownNoiItems});
  ASSERT_TRUE(year->Execute()) << year->ErrorMessage().toStdString();
  EXPECT_EQ(Count("BANK_KNOWNITEMS", Uj), 1);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from BANK_KNOWNITEMS where UZLETIEV_ID = %1 and FKVSZ = '522'").arg(Uj)), 1);
  EXPECT_EQ(Count("NOI_KNOWNITEMS", Uj), 1);
}

TEST(ImportDataTypes, NamesAndCaptions)
{
  EXPECT_EQ(TImportDataTypes::FromName(QStringLiteral("idtNaplo")), TImportDataTypes{TImportDataType::idtNaplo});
  EXPECT_EQ(TImportDataTypes::FromName(QStringLiteral("*")), TImportDataTypes::All());
  EXPECT_TRUE(TImportDataTypes::FromName(QStringLiteral("semmi")).Empty());
  EXPECT_EQ(ImportDataTypeCaption(TImportDataType::idtKnownNoiItems), QStringLiteral("Ismétlődő NAV online számla tételek"));
}

// The wizard: the source it proposes, the checks of its first page, the pages each choice
// leads through, and the outcome it shows.
TEST_F(AdatImportTest, WizardPagesAndOutcome)
{
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  Tfrm_UZLETIEVADATIMPORT w;
  QStringList told;
  w.Tell = [&](const QString &AText) { told << AText; };
  w.Setup(Uj, TImportDataTypes::All());
  w.InitWizard();
  // The firm has an earlier year: that year of this firm is the source.
  EXPECT_TRUE(w.rb_CEG->isChecked());
  EXPECT_EQ(w.Import().FromFirmID.AsInteger(), FirmID);
  EXPECT_EQ(w.Import().FromBusinessYearID.AsInteger(), UzletievID);
  ASSERT_EQ(w.lst_ADATOK->count(), 6);
  registerstest::Picture(w, "frm_UZLETIEVADATIMPORT_1", QSize(640, 520));
  EXPECT_EQ(w.lst_ADATOK->item(3)->text(), QStringLiteral("Befektetett eszközök főkönyvi számai"));
  for (int i = 0; i < w.lst_ADATOK->count(); ++i)
    w.lst_ADATOK->item(i)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(w.CheckFirstPage());
  EXPECT_EQ(told, QStringList{QStringLiteral("Válassza ki, hogy mit szeretne importálni!")});
  // Journals and business events: both pages, forth and back; business events alone: one.
  w.lst_ADATOK->item(1)->setCheckState(Qt::Checked);
  w.lst_ADATOK->item(2)->setCheckState(Qt::Checked);
  EXPECT_TRUE(w.CheckFirstPage());
  EXPECT_EQ(w.NextPage(w.wcp_WELCOME), w.wcp_NAPLOK);
  EXPECT_EQ(w.NextPage(w.wcp_NAPLOK), w.wcp_GAZDESEM);
  EXPECT_EQ(w.NextPage(w.wcp_GAZDESEM), w.wcp_DOSTARTASYNC);
  EXPECT_EQ(w.PrevPage(w.wcp_DOSTARTASYNC), w.wcp_GAZDESEM);
  EXPECT_EQ(w.PrevPage(w.wcp_GAZDESEM), w.wcp_NAPLOK);
  EXPECT_EQ(w.PrevPage(w.wcp_NAPLOK), w.wcp_WELCOME);
  w.lst_ADATOK->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(w.NextPage(w.wcp_WELCOME), w.wcp_GAZDESEM);
  EXPECT_EQ(w.PrevPage(w.wcp_GAZDESEM), w.wcp_WELCOME);
  // The business-event page lists the source's events; one of them is chosen.
  w.SetActivePage(w.wcp_GAZDESEM);
  ASSERT_EQ(w.lst_GAZDESEM->count(), 1);
  EXPECT_EQ(w.lst_GAZDESEM->item(0)->text(), QStringLiteral("Árbevétel"));
  w.rb_VALASZTOTTGAZDESEM->setChecked(true);
  w.lst_GAZDESEM->item(0)->setCheckState(Qt::Checked);
  w.SetActivePage(w.wcp_DOSTARTASYNC);
  EXPECT_EQ(w.btn_NEXT->text(), QStringLiteral("&Importálás"));
  EXPECT_TRUE(w.DoAsyncFunction());
  w.SetActivePage(w.wcp_FINISH);
  EXPECT_EQ(w.lb_FINISH->text(), QStringLiteral("AZ IMPORTÁLÁS SIKERESEN BEFEJEZŐDÖTT!"));
  registerstest::Picture(w, "frm_UZLETIEVADATIMPORT_5", QSize(640, 520));
  EXPECT_EQ(Count("GAZDASAGIESEMENYEK", Uj), 1);
  EXPECT_EQ(Count("NAPLOK", Uj), 1); // the journal the event uses

  // A run that fails shows the error under the failure line.
  Exec("create exception EXP_TESZT2 'Nem megy'");
  Exec("create trigger GE_TESZT for GAZDASAGIESEMENYTETELEK active before insert as begin exception EXP_TESZT2; end");
  Exec("delete from GAZDASAGIESEMENYEK where UZLETIEV_ID = (select max(UZLETIEV_ID) from UZLETIEVEK)");
  w.SetActivePage(w.wcp_DOSTARTASYNC);
  EXPECT_FALSE(w.DoAsyncFunction());
  w.SetActivePage(w.wcp_FINISH);
  EXPECT_TRUE(w.lb_FINISH->text().startsWith(QStringLiteral("HIBA TÖRTÉNT AZ IMPORTÁLÁS SORÁN!\r\n\r\n")))
    << w.lb_FINISH->text().toStdString();
  EXPECT_EQ(Count("GAZDASAGIESEMENYEK", Uj), 0);
  registerstest::Picture(w, "frm_UZLETIEVADATIMPORT_hiba", QSize(640, 520));
}
