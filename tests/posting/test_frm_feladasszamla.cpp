// The invoice and petty-cash posting wizards on the embedded database: their validation
// lines, the journals they offer, and a run from the first page to entries in the ledger.
#include "postingtestdb.h"

#include "posting/frm_feladashazipenztar.h"
#include "posting/frm_feladasszamla.h"
#include "shell/userrights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

using namespace postingtest;
using zef::Variant;

namespace {

// Runs the invoice and petty-cash wizards through their own widgets against the test database.
// Open builds either one without a parent, sends its error texts to the caller's list and ignores
// the log window, and Items reads what a combo offers. Validation cases click Next and compare the
// collected texts, while RunToFinish clicks on through the worker to the finish page. The error
// list is captured by reference, so it must outlive the wizards opened with it, and it keeps
// growing through a case.
template <class W> std::unique_ptr<W> Open(zef::TzefDatabaseController *AController, QStringList &AErrors)
{
  auto w = std::make_unique<W>(nullptr, AController);
  w->ShowError = [&AErrors](const QString &AText) { AErrors << AText; };
  w->ShowLog = [](const QString &, zef::TzefDataSet *) {};
  w->show();
  return w;
}

// Keeps the order of the combo, so comparing with a list checks the sorting as well as the
// contents.
QStringList Items(const QComboBox *ACombo)
{
  QStringList l;
  for (int i = 0; i < ACombo->count(); ++i)
    l << ACombo->itemText(i);
  return l;
}

class PostingWizardsTest : public PostingDbTest
{
protected:
  QStringList Errors;

  // Chooses nothing itself: the caller must have filled in the welcome page, or the first click
  // stays there and the collected errors are printed.
  template <class W> void RunToFinish(W &AWizard)
  {
    AWizard.btn_NEXT->click();
    ASSERT_EQ(AWizard.ActivePage(), AWizard.wcp_DOSTARTASYNC) << Errors.join(u'\n').toStdString();
    AWizard.btn_NEXT->click();
    ASSERT_TRUE(AWizard.WaitForJob(60000));
    // Events queued for the window's thread have to run before the finish page can be relied on.
    QCoreApplication::processEvents();
    ASSERT_EQ(AWizard.ActivePage(), AWizard.wcp_FINISH);
  }
};

TEST_F(PostingWizardsTest, InvoiceWizardValidatesInOrderAndRoutesTheJournals)
{
  auto w = Open<Tfrm_FeladasSzamla>(Controller.get(), Errors);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Számla feladás a főkönyv modulba"));
  // Outgoing only at start: general, customer and cash journals, no supplier one.
  EXPECT_EQ(Items(w->cb_NAPLOK), (QStringList{"PÉNZTÁR", "VEGYES", "VEVŐ"}));
  // Adding the incoming direction brings in the supplier journal, which was missing from the list
  // above.
  w->cb_SZAMLA_BEJOVO->setChecked(true);
  EXPECT_TRUE(Items(w->cb_NAPLOK).contains(QStringLiteral("SZÁLLÍTÓ")));
  EXPECT_FALSE(w->cb_NAPLOK_KP->isEnabled());
  // Posting cash invoices separately moves the cash journal: it leaves the general combo and
  // becomes the only entry of the cash one.
  w->cb_KPSZAMLAK_KULON->setChecked(true);
  EXPECT_TRUE(w->cb_NAPLOK_KP->isEnabled());
  EXPECT_EQ(Items(w->cb_NAPLOK_KP), (QStringList{"PÉNZTÁR"}));
  EXPECT_FALSE(Items(w->cb_NAPLOK).contains(QStringLiteral("PÉNZTÁR")));

  // Everything wrong at once: the lines come in their order and the page stays.
  w->cb_SZAMLA_BEJOVO->setChecked(false);
  w->cb_SZAMLA_KIMENO->setChecked(false);
  for (QCheckBox *c : w->SzamlaTipusItems)
    c->setChecked(false);
  // A start date of tomorrow is what makes the period wrong.
  w->de_IDOSZAK_TOL->setDate(QDate::currentDate().addDays(1));
  // Merging is switched on without a merge name, which gives the last line of the message.
  w->cb_TetelAllInOne->setChecked(true);
  // Both combos are cleared by hand, because a list with one journal may have chosen it already.
  w->cb_NAPLOK->setCurrentIndex(-1);
  w->cb_NAPLOK_KP->setCurrentIndex(-1);
  w->btn_NEXT->click();
  EXPECT_EQ(w->ActivePage(), w->wcp_WELCOME);
  ASSERT_EQ(Errors.size(), 1);
  // Comparing the end of the text leaves out the heading and still fixes the order of all six
  // lines.
  EXPECT_TRUE(Errors[0].endsWith(QStringLiteral(
      " - Hibás időszak adat!\r\n - Nem megadva, a számla iránya (Bejövő, vagy Kimenő)!\r\n - Nem megadva, a számla "
      "típusa (Normál, EU mentes, vagy Export)!\r\n - Nem választott naplót!\r\n - Nem választott pénztár típusú "
      "naplót!\r\n - Összesített tétel megnevezés üres!\r\n")))
      << Errors[0].toStdString();

  // A merge name typed once is offered again to the next wizard of the run.
  w->cb_TetelAllInOne_Name->setEditText(QStringLiteral("Összesített tétel"));
  // Comes before the second wizard is opened, so the typed name is already remembered when that
  // one fills its list.
  w->cb_TetelAllInOne->setChecked(false);
  auto second = Open<Tfrm_FeladasSzamla>(Controller.get(), Errors);
  second->cb_TetelAllInOne->setChecked(true);
  EXPECT_EQ(Items(second->cb_TetelAllInOne_Name), (QStringList{"Összesített tétel"}));
  // The names outlive the wizards, so they are cleared here to keep them out of later cases.
  Tfrm_FeladasSzamla::RememberedNames().clear();
}

TEST_F(PostingWizardsTest, InvoiceWizardPostsTheClosedInvoicesOfThePeriod)
{
  AddInvoiceMasterRows();
  // Direction -1 is an outgoing invoice, the one direction the wizard has ticked at the start. The
  // invoice is inserted first without being closed.
  Controller->ExecSQL(QStringLiteral(
      "insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLASZAM, IRANY, SZAMLATIPUS_ID, PENZNEM_ID, ARFOLYAM, PARTNER_ID, "
      "PARTNERVALTOZAT_ID, PCIM_ID, PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, "
      "TELEPHELY_ID) values (1, %1, extract(year from current_date), 'SZ-1', -1, 1, 1, 1, 900, 0, 900, 0, 2, current_date, "
      "current_date, current_date, 1, 1, %2)").arg(FirmID).arg(TelephelyID));
  Exec("insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, MEGNEVEZES, AFAKULCS_ID, MEEGYS_ID, NETTO, AFA, BRUTTO, "
       "FKVSZ) values (gen_id(GEN_SZAMLATETEL_ID, 1), 1, 'Áru', 9, 1, 100, 27, 127, '911')");
  // Closed last, once its line exists, since the run picks up closed invoices.
  Exec("update SZAMLAK set LEZARVA = 1 where SZAMLA_ID = 1");
  // Puts a sales VAT account into the year's shared configuration before the wizard runs.
  TFeladasConfigCache::Instance().Get(UzletievID).Afa->FkvszErtekesites = QStringLiteral("467");

  auto w = Open<Tfrm_FeladasSzamla>(Controller.get(), Errors);
  w->cb_NAPLOK->setCurrentIndex(w->cb_NAPLOK->findText(QStringLiteral("VEVŐ")));
  RunToFinish(*w);
  EXPECT_TRUE(w->lb_FINISH->text().contains(QStringLiteral("A feladás befejeződött!"))) << w->lb_FINISH->text().toStdString();
  // The count is 1 only if the invoice is linked to an entry that is both pre-recorded and in the
  // journal chosen on the page.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from FELADAS_SZAMLAK F join KONYVELESEK K on K.KONYVELES_ID = "
                               "F.KONYVELES_ID where F.SZAMLA_ID = 1 and K.ELOROGZITES = 1 and K.NAPLO_ID = %1")
                    .arg(Naplo[1])),
            1);
  // The single invoice line of 100 net and 27 VAT ends as three ledger lines.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK")), 3);
}

TEST_F(PostingWizardsTest, PettyCashWizardNeedsADeskAndOffersItsCurrencysCashJournals)
{
  Controller->ExecSQL(QStringLiteral("insert into PENZTARAK (PENZTAR_ID, CEG_ID, TELEPHELY_ID, PENZTARKOD, MEGNEVEZES, "
                                     "PENZNEM_ID, PENZTAR_NYITASA, SZIGORU_SZAMADASU) values (gen_id(GEN_PENZTAR_ID, 1), "
                                     "%1, %2, 'P1', 'Fő pénztár', 1, current_date, 1)")
                          .arg(FirmID)
                          .arg(TelephelyID));
  // Differs from the first desk in SZIGORU_SZAMADASU = 0, which must keep it out of the combo.
  Controller->ExecSQL(QStringLiteral("insert into PENZTARAK (PENZTAR_ID, CEG_ID, TELEPHELY_ID, PENZTARKOD, MEGNEVEZES, "
                                     "PENZNEM_ID, PENZTAR_NYITASA, SZIGORU_SZAMADASU) values (gen_id(GEN_PENZTAR_ID, 1), "
                                     "%1, %2, 'P2', 'Kassza', 1, current_date, 0)")
                          .arg(FirmID)
                          .arg(TelephelyID));
  // A cash journal in currency 2. The desk offered is in currency 1, so this journal must not
  // appear for it.
  Controller->ExecSQL(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, "
                                     "PENZNEM_ID) values (gen_id(GEN_NAPLO_ID, 1), %1, %2, 6, 'EURÓ PÉNZTÁR', 2)")
                          .arg(FirmID)
                          .arg(UzletievID));
  // The user ID is global state. Resetting it in a destructor works even when an ASSERT leaves the
  // test early.
  struct TNoUserAgain
  {
    ~TNoUserAgain() { UserRights().SetUser_ID(0); }
  } noUserAgain;
  UserRights().SetUser_ID(1); // the administrator
  auto w = Open<Tfrm_FeladasHaziPenztar>(Controller.get(), Errors);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Házipénztár feladás a főkönyv modulba"));
  EXPECT_EQ(Items(w->cb_PENZTARAK), (QStringList{"Fő pénztár (HUF)"})); // strict-accounting desks only
  EXPECT_EQ(w->cb_PENZTARAK->currentIndex(), -1);
  // Journals depend on the desk's currency, so there are none to offer before a desk is chosen.
  EXPECT_EQ(w->cb_NAPLOK->count(), 0);
  w->btn_NEXT->click();
  EXPECT_EQ(w->ActivePage(), w->wcp_WELCOME);
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].endsWith(QStringLiteral(" - Nem választott pénztárat!\r\n - Nem választott naplót!\r\n")))
      << Errors[0].toStdString();
  w->cb_PENZTARAK->setCurrentIndex(0);
  EXPECT_EQ(Items(w->cb_NAPLOK), (QStringList{"PÉNZTÁR"}));
  // The only matching journal is selected without a click.
  EXPECT_EQ(w->cb_NAPLOK->currentIndex(), 0);

  // It writes final entries: Next and the run ask the ledger entries' right.
  const QString refused = QStringLiteral("Önnek nincs jogosultsága végrehajtani a funkciót!");
  // The page is filled in correctly by now, so the missing right alone can hold it back.
  UserRights().SetUser_ID(77); // a user without rights
  w->btn_NEXT->click();
  EXPECT_EQ(w->ActivePage(), w->wcp_WELCOME);
  ASSERT_EQ(Errors.size(), 2);
  EXPECT_EQ(Errors[1], refused);
  UserRights().SetUser_ID(1);
  w->btn_NEXT->click();
  EXPECT_EQ(w->ActivePage(), w->wcp_DOSTARTASYNC);
  // The right is taken away between the two pages, to show that the run checks it again and does
  // not rely on the check made at Next.
  UserRights().SetUser_ID(77);
  w->btn_NEXT->click();
  ASSERT_TRUE(w->WaitForJob(60000));
  QCoreApplication::processEvents();
  ASSERT_EQ(w->ActivePage(), w->wcp_FINISH);
  // This refusal comes from the run, so it is read from the finish label and not from Errors.
  EXPECT_EQ(w->lb_FINISH->text(), QStringLiteral("Hiba történt a feladás során:\r\n\r\n") + refused);
}

} // namespace
