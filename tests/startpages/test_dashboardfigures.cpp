// The information views' figures against invoices written by the test.
#include "registers/registerstestdb.h"

#include "startpages/frame_dbr_ertekesites.h"
#include "startpages/frame_dbr_loginlog.h"
#include "startpages/frame_dbr_penzugy.h"
#include "startpages/frm_dashboard.h"
#include "startpages/startpagesmodules.h"

#include "shell/userrights.h"
#include "zef/ui/zefuiproperties.h"

#include <QScopeGuard>
#include <QTemporaryDir>

#include <QComboBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Runs the dashboard's information views against a test database and compares their figures with
// amounts worked out by hand. The fixture points the views' static hooks at its own controller,
// parameters, year and message list, and takes them back in TearDown before the base class closes
// down. A case writes its rows, activates a view and reads the results from its public members;
// filters are then changed through Main or the view's combo box. Expected amounts are parsed from
// text instead of being written as floating-point numbers, and the parse result is dereferenced at
// once, so the text must be a valid amount.
zef::Currency C(const char *AText) { return *zef::Currency::Parse(QString::fromLatin1(AText)); }

// The base class supplies the connection, the firm and the year. This fixture adds the two
// partners, with addresses, that the invoices refer to.
class StartPages_DashBoardFigures : public registerstest::RegistersDbTest
{
protected:
  // The views reach this object through MainParams(), so a case can change a filter after Activate
  // and expect the same view to follow.
  zef::TzefSQLCommonParams Main;
  QStringList Messages;

  void SetUp() override
  {
    // The base goes first because the controller and the firm's number used below come from it.
    RegistersDbTest::SetUp();
    AddCurrencies();
    Main.Parameters().Add(QStringLiteral("CURRENT_CEG_ID"), zef::Variant(FirmID));
    // Both year parameters hold the same value; the condition switches decide which applies. This
    // one on and the next off means the single current year, and a case that wants all years turns
    // this one off too.
    Main.Parameters().Add(QStringLiteral("CURRENT_YEAR"), zef::Variant(Year))->SetConditionActive(true);
    Main.Parameters().Add(QStringLiteral("CURRENTANDPREV_YEAR"), zef::Variant(Year))->SetConditionActive(false);
    Tframe_TILEDOCKBASE::Controller() = Controller.get();
    Tframe_TILEDOCKBASE::MainParams() = &Main;
    FOldYear = Tframe_TILEDOCKBASE::CurrentYear();
    Tframe_TILEDOCKBASE::CurrentYear() = [this] { return Year; };
    Tframe_TILEDOCKBASE::ShowMessage() = [this](const QString &AText) { Messages << AText; };
    Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (900, %1, 'Vevő Kft.')").arg(FirmID));
    Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (901, %1, 'Másik Bt.')").arg(FirmID));
    // The address gets the partner's own number as its key. Add relies on that when it writes one
    // value into both PARTNER_ID and PCIM_ID.
    for (int p : {900, 901})
      Controller->ExecSQL(QStringLiteral("insert into PCIMEK (PCIM_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) values "
                                         "(%1, %1, '1011', 'Budapest', 'Fő')")
                            .arg(p));
  }
  void TearDown() override
  {
    // The hooks are static and outlive the fixture, while Main, Messages and the lambdas' captured
    // pointer do not. They are released before the base TearDown, while the controller is still
    // there.
    Tframe_TILEDOCKBASE::Controller() = nullptr;
    Tframe_TILEDOCKBASE::MainParams() = nullptr;
    Tframe_TILEDOCKBASE::CurrentYear() = FOldYear;
    Tframe_TILEDOCKBASE::ShowMessage() = {};
    RegistersDbTest::TearDown();
  }

  // The defaults describe a closed, uncancelled, outgoing forint invoice of March with one 27%
  // line, so a case names just what differs. Designated initialisers must follow the order of
  // declaration, so moving a member here can break the calls below.
  struct Invoice
  {
    int Id;
    // -1 is an outgoing invoice and 1 an incoming one; the VAT rows of the finance view use the
    // same signs.
    int Irany = -1;
    int Penznem = 1;
    // Forint for one unit of the invoice's currency, kept as text because it is pasted into the
    // SQL statement. The line amounts stay in the invoice's currency.
    const char *Arfolyam = "1";
    bool Closed = true;
    bool Storno = false;
    int Month = 3;
    int Partner = 900;
    // One line each: net, VAT, gross, VAT rate.
    QList<std::tuple<const char *, const char *, const char *, int>> Lines{{"10000", "2700", "12700", 9}};
    const char *Item = "Áru";
  };
  void Add(const Invoice &AInv)
  {
    // One day serves all three date columns. The 10th lies well inside the month, so the invoice
    // falls clearly in or out of a period.
    const QString day = QDate(Year, AInv.Month, 10).toString(Qt::ISODate);
    // The header goes in open, with LEZARVA 0 and zero totals, even for an invoice that is to be
    // closed. Each arg() call fills the lowest marker left, wherever it occurs, so the order of
    // the calls must match the numbering: %1 is both the key and part of the invoice number, %7
    // both partner and address.
    Controller->ExecSQL(
      QStringLiteral(
        "insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLASZAM, IRANY, SZAMLACSOPORT_ID, SZAMLATIPUS_ID, "
        "SZAMLAJELLEG_ID, PENZNEM_ID, ARFOLYAM, PARTNER_ID, PARTNERVALTOZAT_ID, PCIM_ID, PCIMVALTOZAT_ID, FIZMOD_ID, "
        "SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, LEZARVA, STORNOZOTT, TELEPHELY_ID, ELOLEG, "
        "UTOLAGOSROGZITES, TETELTIZEDES, NETTO, BRUTTO, FIZETENDO, KIEGYENLITVE) values (%1, %2, %3, 'SZ-%1', %4, 1, "
        "1, 1, %5, %6, %7, (select max(PARTNERVALTOZAT_ID) from PARTNERVALTOZATOK where PARTNER_ID = %7), %7, 0, 2, "
        "'%8', '%8', '%8', 1, 1, 0, %9, "
        "(select first 1 TELEPHELY_ID from TELEPHELYEK), 0, 1, 2, 0, 0, 0, 0)")
        .arg(AInv.Id)
        .arg(FirmID)
        .arg(Year)
        .arg(AInv.Irany)
        .arg(AInv.Penznem)
        .arg(QString::fromLatin1(AInv.Arfolyam))
        .arg(AInv.Partner)
        .arg(day)
        .arg(AInv.Storno ? 1 : 0));
    // TERMEK_ID stays null, so a line is known by its text alone. The last arg() call takes three
    // strings at once and fills %4, %5 and %6 together.
    for (const auto &[netto, afa, brutto, kulcs] : AInv.Lines)
      Controller->ExecSQL(QStringLiteral("insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, TERMEK_ID, MEGNEVEZES, "
                                         "AFAKULCS_ID, MENNYISEG, MEEGYS_ID, NETTO, AFA, BRUTTO) values "
                                         "(gen_id(GEN_SZAMLATETEL_ID, 1), %1, null, '%2', %3, 1, 1, %4, %5, %6)")
                            .arg(AInv.Id)
                            .arg(QString::fromUtf8(AInv.Item))
                            .arg(kulcs)
                            .arg(QString::fromLatin1(netto), QString::fromLatin1(afa), QString::fromLatin1(brutto)));
    // Closing is a step of its own after the lines, so the invoice is complete when it is closed.
    if (AInv.Closed)
      Controller->ExecSQL(QStringLiteral("update SZAMLAK set LEZARVA = 1 where SZAMLA_ID = %1").arg(AInv.Id));
  }
  // The invoices of every case: two counted outgoing ones (forint, and euro at 400), an
  // incoming one, and three outgoing ones that must not count.
  void AddStandardInvoices()
  {
    Add({.Id = 501});
    // In forint this is 100 × 400 = 40 000 net, 10 800 VAT and 50 800 gross.
    Add({.Id = 502, .Penznem = 2, .Arfolyam = "400", .Month = 5, .Partner = 901,
         .Lines = {{"100", "27", "127", 9}}, .Item = "Szolgáltatás"});
    Add({.Id = 503, .Irany = 1, .Lines = {{"5000", "1350", "6350", 9}}});
    // The amounts of 504 and 505 are far larger than the rest, so counting either by mistake would
    // be plain in a total.
    Add({.Id = 504, .Closed = false, .Lines = {{"90000", "24300", "114300", 9}}});
    Add({.Id = 505, .Storno = true, .Lines = {{"90000", "24300", "114300", 9}}});
    // VAT of 50 on 1 000 is a second rate and gives the outgoing side a second VAT row. The
    // invoice shares May with 502, so that month comes to 50 800 + 1 050 = 51 850.
    Add({.Id = 506, .Month = 5, .Lines = {{"1000", "50", "1050", 6}}});
  }
  std::function<int()> FOldYear;
};

TEST_F(StartPages_DashBoardFigures, FinanceViewSumsTheClosedInvoicesOfThePeriod)
{
  AddStandardInvoices();
  Tframe_DBR_PENZUGY view;
  view.Activate();
  // 12 700 + 127 × 400 + 1 050 in, 6 350 out; the open and the cancelled ones do not count.
  EXPECT_EQ(view.Bevetel, C("64550"));
  EXPECT_EQ(view.Kiadas, C("6350"));
  EXPECT_EQ(view.Egyenleg, C("58200"));
  EXPECT_EQ(view.Arany, C("1016.54")); // 64 550 / 6 350 × 100 = 1016.535… a half away from zero
  // These are the outgoing 501, 502 and 506; with the incoming 503 the count would be four.
  EXPECT_EQ(view.InvoiceCount(), 3);
  // VAT per direction and rate, in forint; the signed columns give outgoing minus incoming.
  // The cancelled invoice counts here (its cancelling document offsets it), the open one not.
  ASSERT_EQ(view.VatRows.size(), 3);
  // The order of the two outgoing rows is left open: the 27% row is looked for at index 1 and
  // otherwise taken from index 0. The incoming row is expected last.
  const TDashBoardVatRow &out27 = view.VatRows[1].AfaMegnev == QStringLiteral("27%") ? view.VatRows[1] : view.VatRows[0];
  EXPECT_EQ(out27.Irany, -1);
  // Net is 10 000 from 501, 40 000 from 502 and 90 000 from the cancelled 505. VAT adds up the
  // same way: 2 700 + 10 800 + 24 300 = 37 800.
  EXPECT_EQ(out27.Netto, C("140000"));
  EXPECT_EQ(out27.Afa, C("37800"));
  EXPECT_EQ(out27.Brutto, C("177800"));
  const TDashBoardVatRow &in27 = view.VatRows[2];
  EXPECT_EQ(in27.Irany, 1);
  EXPECT_EQ(in27.Netto, C("5000"));
  EXPECT_EQ(in27.ENetto, C("-5000"));
  zef::Currency signedAfa;
  for (const TDashBoardVatRow &r : view.VatRows)
    signedAfa += r.EAfa;
  EXPECT_EQ(signedAfa, C("36500")); // 37 800 + 50 − 1 350
  // Monthly turnover by the invoice date: March and May.
  ASSERT_EQ(view.Monthly.size(), 2);
  EXPECT_EQ(view.Monthly[0].first, 3);
  EXPECT_EQ(view.Monthly[0].second.first, C("12700"));
  EXPECT_EQ(view.Monthly[0].second.second, C("6350"));
  EXPECT_EQ(view.Monthly[1].first, 5);
  EXPECT_EQ(view.Monthly[1].second.first, C("51850"));
}

TEST_F(StartPages_DashBoardFigures, PeriodNarrowsTheFiguresAndNeedsASingleYear)
{
  AddStandardInvoices();
  Tframe_DBR_PENZUGY view;
  view.Activate();
  auto *period = view.findChild<QComboBox *>(QStringLiteral("cb_PERIOD"));
  ASSERT_TRUE(period);
  period->setCurrentIndex(11); // May
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // test emits it to run the view's handler.
  emit period->activated(11);
  EXPECT_EQ(view.Bevetel, C("51850"));
  EXPECT_EQ(view.Kiadas, C("0"));
  EXPECT_EQ(view.Arany, C("0")); // no incoming: no ratio
  EXPECT_TRUE(Messages.isEmpty());
  // The year filter on every year: the single month falls back to all, with the message.
  Main.Parameters().GetitemByname(QStringLiteral("CURRENT_YEAR"))->SetConditionActive(false);
  // Choice 4 is the second quarter, which would give 51 850. Without a single year it is refused:
  // one message, the combo box back on 0, and the figures computed for the whole range, hence 64
  // 550 again.
  period->setCurrentIndex(4);
  emit period->activated(4);
  EXPECT_EQ(Messages, QStringList{QStringLiteral("A választott lekérdezésnek csak meghatározott év esetén van eredménye!")});
  EXPECT_EQ(period->currentIndex(), 0);
  EXPECT_EQ(view.Bevetel, C("64550"));
}

TEST_F(StartPages_DashBoardFigures, SettledShareOfACashAccountingInvoiceCountsOnItsSettlementDate)
{
  // Added open on purpose: the cash accounting flag is set first and closing comes last, the same
  // order that Add keeps.
  Add({.Id = 601, .Closed = false});
  Exec("update SZAMLAK set PENZFORGALMI = 1 where SZAMLA_ID = 601");
  Exec("update SZAMLAK set LEZARVA = 1 where SZAMLA_ID = 601");
  // 6 350 of the gross 12 700 is paid, so the VAT row takes half of the invoice: 5 000 of the 10
  // 000 net and 1 350 of the 2 700 VAT.
  Controller->ExecSQL(QStringLiteral("insert into KIEGYENLITESEK (KIEGYENLITES_ID, CEG_ID, IRANY, SZAMLA_ID, PARTNER_ID, "
                                     "DATUM, ATUTALAS, OSSZEG, PENZNEM_ID, ARFOLYAM, SZAMLAARFOLYAM) values "
                                     "(gen_id(GEN_KIEGYENLITES_ID, 1), %1, -1, 601, 900, '%2', 1, 6350, 1, 1, 1)")
                        .arg(FirmID)
                        .arg(QDate(Year, 4, 2).toString(Qt::ISODate)));
  Tframe_DBR_PENZUGY view;
  view.Activate();
  ASSERT_EQ(view.VatRows.size(), 1);
  EXPECT_EQ(view.VatRows[0].Netto, C("5000")); // half of the invoice was paid
  EXPECT_EQ(view.VatRows[0].Afa, C("1350"));
}

TEST_F(StartPages_DashBoardFigures, SalesViewTopListsByForintAmount)
{
  AddStandardInvoices();
  Tframe_DBR_ERTEKESITES view;
  view.Activate();
  // The euro invoice has the smallest figure in its own currency, 127, yet leads with 50 800 after
  // conversion. The other customer has 12 700 + 1 050 = 13 750; the cancelled 505 and the open 504
  // are left out.
  ASSERT_EQ(view.TopCustomers.size(), 2);
  EXPECT_EQ(view.TopCustomers[0].Name, QStringLiteral("Másik Bt."));
  EXPECT_EQ(view.TopCustomers[0].Osszeg, C("50800"));
  EXPECT_EQ(view.TopCustomers[1].Name, QStringLiteral("Vevő Kft."));
  EXPECT_EQ(view.TopCustomers[1].Osszeg, C("13750"));
  // The lines have no product key, so 501 and 506 meet under their common text and again give 13
  // 750.
  ASSERT_EQ(view.TopProducts.size(), 2);
  EXPECT_EQ(view.TopProducts[0].Name, QStringLiteral("Szolgáltatás"));
  EXPECT_EQ(view.TopProducts[1].Osszeg, C("13750"));
}

TEST_F(StartPages_DashBoardFigures, UsageViewMinutesAndOpenSessions)
{
  // The table is emptied so that the two sessions below are the whole list and the totals can be
  // exact.
  Exec("delete from LOGINLOGS");
  Exec("insert into LOGINLOGS (USER_ID, LOGIN_TIME, LOGOUT_TIME, COMPUTER) values (1, "
       "dateadd(-2 day to current_timestamp), dateadd(-2 day to dateadd(1500 minute to current_timestamp)), 'GEP1')");
  Exec("insert into LOGINLOGS (USER_ID, LOGIN_TIME, LOGOUT_TIME, COMPUTER) values (1, "
       "dateadd(-1 day to current_timestamp), null, 'GEP2')");
  // The sessions are dated from the clock. In the first days of January they fall in the previous
  // year, so a year filter would hide them.
  Main.Parameters().GetitemByname(QStringLiteral("CURRENT_YEAR"))->SetConditionActive(false);
  Tframe_DBR_LOGINLOG view;
  view.Activate();
  ASSERT_EQ(view.gr_LOGINLOG->topLevelItemCount(), 1);
  QTreeWidgetItem *group = view.gr_LOGINLOG->topLevelItem(0);
  ASSERT_EQ(group->childCount(), 2);
  // The later login comes first. The open session has no minutes, so the group total of 1500 comes
  // from the other one alone.
  EXPECT_EQ(group->child(0)->text(8), QStringLiteral("??:??")); // open since yesterday
  EXPECT_EQ(group->child(1)->text(8), QStringLiteral("25:00"));
  EXPECT_TRUE(group->text(0).endsWith(QStringLiteral("   Összidő: 1500 perc;   25:00 óra:perc;   1 nap 1:00 óra:perc")))
    << group->text(0).toStdString();
  // The export names the first and the last login and holds every login.
  const QDate today = QDate::currentDate();
  EXPECT_EQ(view.ExportTitle(), QStringLiteral("Használati statisztika %1 - %2")
                                  .arg(today.addDays(-2).toString(QStringLiteral("yyyy.MM.dd")),
                                       today.addDays(-1).toString(QStringLiteral("yyyy.MM.dd"))));
  const QStringList lines = view.ExportText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // One line before the column headings, the headings, and the two logins, latest first.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Felhasználó;Cégnév;Bejelentkezés")));
  EXPECT_TRUE(lines[3].endsWith(QStringLiteral(";25:00")));
  // Grouped by another column (the computer): a group each, with its own total; the login
  // and logout times and the minutes never group; "Nincs" lists the logins as they are.
  EXPECT_EQ(view.cb_GROUP->findText(QStringLiteral("Bejelentkezés")), -1);
  // A refused column returns false and leaves the grouping as it was, here still by user.
  EXPECT_FALSE(view.SetGroupColumn(Tframe_DBR_LOGINLOG::colLogin));
  EXPECT_FALSE(view.SetGroupColumn(Tframe_DBR_LOGINLOG::colIdo));
  EXPECT_EQ(view.GroupColumn(), Tframe_DBR_LOGINLOG::colUser);
  const int computer = view.cb_GROUP->findText(QStringLiteral("Számítógép"));
  ASSERT_GE(computer, 0);
  view.cb_GROUP->setCurrentIndex(computer);
  emit view.cb_GROUP->activated(computer);
  EXPECT_EQ(view.GroupColumn(), Tframe_DBR_LOGINLOG::colComputer);
  ASSERT_EQ(view.gr_LOGINLOG->topLevelItemCount(), 2);
  // The groups follow the order of their logins, not the alphabet: GEP2 has the later login and
  // leads, though its total is 0.
  EXPECT_TRUE(view.gr_LOGINLOG->topLevelItem(0)->text(0).startsWith(QStringLiteral("GEP2   Összidő: 0 perc")))
    << view.gr_LOGINLOG->topLevelItem(0)->text(0).toStdString();
  EXPECT_TRUE(view.gr_LOGINLOG->topLevelItem(1)->text(0).startsWith(QStringLiteral("GEP1   Összidő: 1500 perc")));
  EXPECT_FALSE(view.gr_LOGINLOG->topLevelItem(1)->isExpanded());
  EXPECT_EQ(view.gr_LOGINLOG->currentItem(), view.gr_LOGINLOG->topLevelItem(0));
  // The export is the same text as before, so it does not depend on the grouping on screen.
  EXPECT_EQ(view.ExportText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), lines);
  // -1 stands for no grouping. The two top-level items are now the logins themselves, so the time
  // is read from column 8 of the item and not of a child.
  ASSERT_TRUE(view.SetGroupColumn(-1));
  ASSERT_EQ(view.gr_LOGINLOG->topLevelItemCount(), 2);
  EXPECT_EQ(view.gr_LOGINLOG->topLevelItem(1)->text(8), QStringLiteral("25:00"));
  EXPECT_EQ(view.cb_GROUP->currentText(), QStringLiteral("Nincs"));
  view.SetGroupColumn(Tframe_DBR_LOGINLOG::colUser);
  // The year filter on a year without logins: the list follows it at once.
  Main.Parameters().GetitemByname(QStringLiteral("CURRENT_YEAR"))->SetValue(zef::Variant(today.year() - 5));
  Main.Parameters().GetitemByname(QStringLiteral("CURRENT_YEAR"))->SetConditionActive(true);
  EXPECT_EQ(view.gr_LOGINLOG->topLevelItemCount(), 0);
}

TEST_F(StartPages_DashBoardFigures, InformationTileUnfoldsItsViewAfterTheRightCheck)
{
  AddStandardInvoices();
  QTemporaryDir parameters;
  const QString oldDir = zef::ZefuiDefaultParameterDir;
  zef::ZefuiDefaultParameterDir = parameters.path() + u'/';
  // A failed ASSERT leaves the function at once, so the globals are restored by a guard. The
  // window is created after the guard and the folder before it, so the window closes first, while
  // the temporary folder is still set and still exists.
  auto restore = qScopeGuard([&] {
    zef::ZefuiDefaultParameterDir = oldDir;
    UserRights().SetUser_ID(0);
  });
  TStartPagesModules::Install(); // the views by tile code
  auto w = zef::ZefuiCreateForm<Tfrm_DASHBOARD>();
  const int finance = w->Layout().TilesOfGroup(1).first();
  // Nobody logged in: the right is refused and nothing unfolds.
  UserRights().SetUser_ID(0);
  // The refusal must come out of ClickTile as an exception, before a view is created as the detail
  // view.
  EXPECT_THROW(w->ClickTile(finance), EUserRightException);
  EXPECT_FALSE(w->DetailView());
  UserRights().SetUser_ID(TUserRights::AdminUserID);
  w->ClickTile(finance);
  // qobject_cast gives null for another class, so the assertion below also checks that the finance
  // code leads to the finance view.
  auto *view = qobject_cast<Tframe_DBR_PENZUGY *>(w->DetailView());
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->IsActive());
  EXPECT_EQ(view->Bevetel, C("64550"));
  w->FoldDetail();
  // The old pointer is read after folding, so FoldDetail may not delete the view on the spot; it
  // deactivates it and the window stops naming it as its detail.
  EXPECT_FALSE(view->IsActive());
  EXPECT_FALSE(w->DetailView());
}

} // namespace
