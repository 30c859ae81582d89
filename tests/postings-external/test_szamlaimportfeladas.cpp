// The posting of the invoices of a transfer file: this database's own closed invoices
// written to a file, read back and posted, one pre-recorded entry and one link row each;
// re-posting replaces what is still pre-recorded and refuses what is final; an invoice
// that fails while it is built takes the master rows it would have made with it.
#include "kulsofeladasfixture.h"
#include "szladatafixture.h"

#include "postings-external/frm_feladasszladata_import.h"
#include "postings-external/szamlaimportfeladas.h"
#include "postings-external/szladata.h"

#include "common/firmconfig.h"
#include "support/modaldialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>

using zef::Variant;

namespace {

class SzamlaImportFeladasTest : public szladatatest::SzlaDataDbTestOn<kulsotest::KulsoDbTest>
{
protected:
  std::unique_ptr<Tdm_FeladasSzlaData_Import> DM;

  void SetUp() override
  {
    SzlaDataDbTestOn::SetUp();
    // The customer account of the chart, so the rounding check has nothing to say.
    Exec("update PARTNEREK set FKVSZ_VEVO = '311' where PARTNER_ID = 900");
  }

  std::unique_ptr<TFokonyviFeladas_SzamlaImport> Run(const QByteArray &ADoc, bool AUjra = false)
  {
    DM = std::make_unique<Tdm_FeladasSzlaData_Import>(*Controller);
    TSzlaDataImportFilter f;
    f.DatumTol = QDate(2026, 1, 1);
    f.DatumIg = QDate(2026, 12, 31);
    DM->ReadDocument(ADoc, f);
    EXPECT_EQ(DM->MatchMasterData(), QString());
    auto p = std::make_unique<TFokonyviFeladas_SzamlaImport>(Controller.get());
    p->SetUzletievID(UzletievID);
    p->SetNaploID(Naplo[1]);
    p->UjraFelad = AUjra;
    p->SetKuldoProgram(QStringLiteral("Orvena"));
    p->DM = DM.get();
    p->Execute();
    return p;
  }
};

TEST_F(SzamlaImportFeladasTest, OutgoingInvoiceWithACreditItemPostsAbsoluteAmountsOnSwappedSides)
{
  Invoice(1, -1, 1, 900, 900, QDate(2026, 3, 1), {{"1000", "270"}, {"-100", "-27"}});
  auto p = Run(Build());
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("SZ-1")), TLogStatus::lsProcessed) << p->Log().InfoOf(QStringLiteral("SZ-1")).toStdString();
  EXPECT_EQ(Lines(QStringLiteral("SZ-1")), (QStringList{"311/- 1270.00", "-/911 1000.00", "-/467 270.00", "-/311 127.00",
                                                        "911/- 100.00", "467/- 27.00"}));
  EXPECT_EQ(Int("select count(*) from KONYVELESEK where MEGNEVEZES = 'Orvena feladás (SZ-1)' and ELOROGZITES = 1"), 1);
  EXPECT_EQ(Int("select count(*) from FELADAS_KULSOSZAMLAK where KULSO_SZAMLA_ID = 1 and KULSO_BIZONYLATSZAM = 'SZ-1'"), 1);
  ExpectNoDanglingKeys();
}

TEST_F(SzamlaImportFeladasTest, RepostingReplacesPreRecordedEntriesAndRefusesFinalOnes)
{
  Invoice(1, -1, 1, 900, 900, QDate(2026, 3, 1), {{"1000", "270"}});
  Invoice(2, -1, 1, 900, 900, QDate(2026, 3, 2), {{"500", "135"}});
  const QByteArray doc = Build();
  // After each posting of the file the books hold, and each invoice is charged once.
  const auto booksHold = [&] {
    ExpectLedgerConsistent();
    EXPECT_EQ(Money("select sum(EGYENLEG) from FOLYOSZAMLA where SZAMLASZAM in ('SZ-1', 'SZ-2')"), C("1905"));
  };
  Run(doc);
  booksHold();
  // Posted again without re-posting: every invoice is told, none is doubled.
  auto again = Run(doc);
  for (const char *n : {"SZ-1", "SZ-2"}) {
    EXPECT_EQ(again->Log().StatusOf(QString::fromLatin1(n)), TLogStatus::lsError);
    EXPECT_EQ(again->Log().InfoOf(QString::fromLatin1(n)), TFokonyviFeladas_SzamlaImport::FeladottText());
  }
  EXPECT_EQ(Int("select count(*) from KONYVELESEK"), 2);
  EXPECT_EQ(Int("select count(*) from FELADAS_KULSOSZAMLAK"), 2);
  booksHold();
  // Two users posting at once both pass that check; the link's unique key stops the second.
  EXPECT_THROW(Exec("insert into FELADAS_KULSOSZAMLAK (KONYVELES_ID, USER_ID, KULSO_SZAMLA_ID, KULSO_BIZONYLATSZAM, CEG_ID) "
                    "select first 1 (select max(KONYVELES_ID) from KONYVELESEK), USER_ID, KULSO_SZAMLA_ID, "
                    "KULSO_BIZONYLATSZAM, CEG_ID from FELADAS_KULSOSZAMLAK where KULSO_BIZONYLATSZAM = 'SZ-1' and "
                    "KONYVELES_ID <> (select max(KONYVELES_ID) from KONYVELESEK)"),
               zef::Exception);
  Run(doc, true);
  EXPECT_EQ(Int("select count(*) from KONYVELESEK"), 2);
  EXPECT_EQ(Int("select count(*) from FELADAS_KULSOSZAMLAK"), 2);
  booksHold();
  Exec("update KONYVELESEK set ELOROGZITES = 0 where BIZONYLATSZAM = 'SZ-1'");
  auto p = Run(doc, true);
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("SZ-1")), TLogStatus::lsError);
  EXPECT_EQ(p->Log().InfoOf(QStringLiteral("SZ-1")), TFokonyviFeladas_SzamlaImport::VeglegesText());
  EXPECT_EQ(Entries(QStringLiteral("SZ-1")), 1);
  EXPECT_EQ(Entries(QStringLiteral("SZ-2")), 1);
  EXPECT_EQ(Int("select count(*) from FELADAS_KULSOSZAMLAK"), 2);
}

TEST_F(SzamlaImportFeladasTest, FailingInvoiceLeavesNoHalfEntryNorDanglingKeyAndTheNextPosts)
{
  // Both invoices pay with a method this database will not have by the file's texts, so
  // the first one that needs it creates it; the first then fails on its missing rate.
  Invoice(1, -1, 1, 900, 900, QDate(2026, 3, 1), {{"1000", "270"}}, 1, 0, 1, false);
  Invoice(2, -1, 1, 900, 900, QDate(2026, 3, 2), {{"500", "135"}});
  Exec("update SZAMLAK set PENZNEM_ID = 2, ARFOLYAM = 0 where SZAMLA_ID = 1");
  Exec("update SZAMLAK set LEZARVA = 1 where SZAMLA_ID = 1");
  const QByteArray doc = Build();
  Controller->ExecSQL(QStringLiteral("update FIZETESIMODOK set SZAMLARA = 'Régi', MEGNEVEZES = 'Régi' where "
                                     "FIZETESIMOD_ID = %1").arg(Fizmod));
  const int before = Int("select count(*) from FIZETESIMODOK");
  auto p = Run(doc);
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("SZ-1")), TLogStatus::lsError);
  EXPECT_TRUE(p->Log().InfoOf(QStringLiteral("SZ-1")).startsWith(QStringLiteral("Nincs rögzített árfolyam: EUR")))
      << p->Log().InfoOf(QStringLiteral("SZ-1")).toStdString();
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("SZ-2")), TLogStatus::lsProcessed) << p->Log().InfoOf(QStringLiteral("SZ-2")).toStdString();
  EXPECT_EQ(Entries(QStringLiteral("SZ-1")), 0);
  EXPECT_EQ(Int("select count(*) from FELADAS_KULSOSZAMLAK"), 1);
  EXPECT_EQ(Int("select count(*) from FIZETESIMODOK"), before + 1);
  ExpectNoDanglingKeys();
}

TEST_F(SzamlaImportFeladasTest, ABlockFailingAtItsLinkRowLeavesNothingAndEndsTheRun)
{
  // The fault: the database refuses the first invoice's link row, the last statement of
  // its block, after its entry, lines and the payment method it created were written.
  Invoice(1, -1, 1, 900, 900, QDate(2026, 3, 1), {{"1000", "270"}});
  Invoice(2, -1, 1, 900, 900, QDate(2026, 3, 2), {{"500", "135"}});
  const QByteArray doc = Build();
  Controller->ExecSQL(QStringLiteral("update FIZETESIMODOK set SZAMLARA = 'Régi', MEGNEVEZES = 'Régi' where "
                                     "FIZETESIMOD_ID = %1").arg(Fizmod));
  Exec("create exception E_TESZT_HIBA 'injected fault'");
  Exec("create trigger TESZT_FELADAS_HIBA for FELADAS_KULSOSZAMLAK before insert as begin if (new.KULSO_SZAMLA_ID = 1) "
       "then exception E_TESZT_HIBA; end");
  const int fizmodok = Int("select count(*) from FIZETESIMODOK");
  std::unique_ptr<TFokonyviFeladas_SzamlaImport> p;
  try {
    p = Run(doc);
    ADD_FAILURE() << "the run went on";
  } catch (const EFeladasException &e) {
    // The run's error is told in words and names the document; the engine's text goes to the log.
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("HIBA a kötegelt adatok futtatása közben!"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("SZ-1"))) << e.Message().toStdString();
    EXPECT_FALSE(e.Message().contains(QStringLiteral("injected fault"))) << e.Message().toStdString();
  }
  EXPECT_EQ(Entries(QStringLiteral("SZ-1")), 0) << "no half entry";
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELCSOPORTOK"), 0);
  EXPECT_EQ(Int("select count(*) from FELADAS_KULSOSZAMLAK"), 0);
  EXPECT_EQ(Int("select count(*) from FIZETESIMODOK"), fizmodok);
  // Mended, the next run posts both, the payment method once.
  Exec("drop trigger TESZT_FELADAS_HIBA");
  p = Run(doc);
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("SZ-1")), TLogStatus::lsProcessed) << p->Log().InfoOf(QStringLiteral("SZ-1")).toStdString();
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("SZ-2")), TLogStatus::lsProcessed) << p->Log().InfoOf(QStringLiteral("SZ-2")).toStdString();
  EXPECT_EQ(Int("select count(*) from FELADAS_KULSOSZAMLAK"), 2);
  EXPECT_EQ(Int("select count(*) from FIZETESIMODOK"), fizmodok + 1) << "the payment method is written once";
  ExpectNoDanglingKeys();
}

TEST_F(SzamlaImportFeladasTest, ForeignCurrencyInvoiceBooksAtItsRate)
{
  Invoice(1, -1, 1, 900, 900, QDate(2026, 3, 1), {{"100", "27"}}, 1, 0, 1, false);
  Exec("update SZAMLAK set PENZNEM_ID = 2, ARFOLYAM = 400 where SZAMLA_ID = 1");
  Exec("update SZAMLAK set LEZARVA = 1 where SZAMLA_ID = 1");
  Run(Build());
  EXPECT_EQ(Lines(QStringLiteral("SZ-1"), "OSSZEG_BASE"), (QStringList{"311/- 50800.00", "-/911 40000.00", "-/467 10800.00"}));
}

TEST_F(SzamlaImportFeladasTest, TheImportWizardPostsTheFile)
{
  Invoice(1, -1, 1, 900, 900, QDate(2026, 3, 1), {{"1000", "270"}});
  const QByteArray doc = Build();
  const QString file = Dir.filePath(QStringLiteral("be.zxml"));
  SzlaDataStore(file, doc, true);
  const TSzlaDataInfo info = TSzlaDataFile(doc).Info();
  TFirmConfig::Instance().CurrentFirmName = info.Company;
  TFirmConfig::Instance().CurrentFirmVATNumber = info.VATNumber;
  ASSERT_EQ(zef::TZefDBControllers::Instance().MainController(), Controller.get());
  Tfrm_FeladasSzlaData_Import w;
  w.show();
  w.OpenFile(file);
  w.cb_UZLETIEVEK->setCurrentIndex(0);
  w.cb_NAPLOK->setCurrentIndex(w.cb_NAPLOK->findText(QStringLiteral("VEVŐ")));
  w.cb_REPORT->setChecked(false);
  w.btn_NEXT->click();
  ASSERT_EQ(w.ActivePage(), w.wcp_DOSTARTASYNC);
  w.btn_NEXT->click();
  ASSERT_TRUE(w.WaitForJob(60000));
  QCoreApplication::processEvents();
  EXPECT_TRUE(w.FinishMessage().startsWith(QStringLiteral("A feladás befejeződött!\r\n\r\n- Sikeresen rögzítve: 1")))
      << w.FinishMessage().toStdString();
  EXPECT_EQ(Entries(QStringLiteral("SZ-1")), 1);
  EXPECT_EQ(Int("select count(*) from FELADAS_KULSOSZAMLAK"), 1);

  // The same file once more: the wizard asks first, as every file posting does; No stays.
  QStringList asked;
  Tfrm_FeladasSzlaData_Import second;
  second.FajlKerdes.Ask = [&asked](const QString &AText) {
    asked << AText;
    return false;
  };
  second.show();
  second.OpenFile(file);
  second.cb_UZLETIEVEK->setCurrentIndex(0);
  second.cb_NAPLOK->setCurrentIndex(second.cb_NAPLOK->findText(QStringLiteral("VEVŐ")));
  second.cb_REPORT->setChecked(false);
  second.btn_NEXT->click();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith(QStringLiteral("A kiválasztott fájl már feladásra került ("))) << asked[0].toStdString();
  EXPECT_TRUE(asked[0].contains(QStringLiteral("be.zxml")));
  EXPECT_EQ(second.ActivePage(), second.wcp_WELCOME);
  // Yes goes on; without re-posting the invoice is told and not doubled.
  second.FajlKerdes.Ask = [](const QString &) { return true; };
  second.btn_NEXT->click();
  ASSERT_EQ(second.ActivePage(), second.wcp_DOSTARTASYNC);
  bool logShown = false;
  orvena::test::onModal([&logShown](QDialog *d) { // the log of an unsuccessful run
    logShown = true;
    d->reject();
  });
  second.btn_NEXT->click();
  ASSERT_TRUE(second.WaitForJob(60000));
  EXPECT_TRUE(logShown);
  QCoreApplication::processEvents();
  EXPECT_TRUE(second.FinishMessage().contains(QStringLiteral("- Hibás, sikertelen: 1"))) << second.FinishMessage().toStdString();
  EXPECT_EQ(Entries(QStringLiteral("SZ-1")), 1);
}

} // namespace
