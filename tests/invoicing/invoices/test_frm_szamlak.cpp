// The invoice lists: which rows each kind shows, the unsettled picker, the rules that
// enable their commands, the invoice dialog reached through the hooks with the right
// mode, the short cuts, and a settlement entered from the list updating the settled bar.
#include "invoicing/invoicelistwindowtest.h"

#include "common/commonwindowtest.h"
#include "invoicing/invoices/dm_szamla.h"
#include "common/dokkoltnezet.h"
#include "invoicing/invoices/frm_kiegyenlitesmod.h"
#include "invoicing/invoices/frm_szamlamod.h"
#include "invoicing/invoices/frm_szamlak.h"
#include "invoicing/invoices/szamlakakciok.h"

#include "zef/common/dialogs.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefselectparser.h"

#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include "registers/registerdbcontrols.h"
#include <QLineEdit>
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <set>

using invoicingtest::InvoiceListDbTest;
using zef::Currency;
using zef::Variant;

namespace {

TEST(SzamlakAkciok, RowRulesOfTheCommands)
{
  TSzamlaSor open;
  open.Van = true;
  open.Fizetendo = Currency(1000);
  TSzamlaSor closed = open;
  closed.Lezarva = true;
  TSzamlaSor settled = closed;
  settled.Kiegyenlitve = Currency(1000);
  TSzamlaSor cancelled = closed;
  cancelled.Stornozott = true;
  TSzamlaSor storno = closed;
  storno.Jelleg = 2;
  storno.Fizetendo = Currency(-1000);
  TSzamlaSor correction = closed;
  correction.Jelleg = 3;
  TSzamlaSor fromProforma = closed;
  fromProforma.ProformaBol = true;
  TSzamlaSor invoicedProforma = closed;
  invoicedProforma.Csoport = 2;
  invoicedProforma.ProformaSzamlazva = true;
  TSzamlaSor later = closed;
  later.Utolagos = true;
  TSzamlaSor incoming = closed;
  incoming.Irany = 1;
  const TSzamlaSor none;
  const struct
  {
    const char *Name;
    const TSzamlaSor &Sor;
    bool Closure, Edit, Settle, Delete, Copy, Correct, Label;
    const char *DeleteCaption;
  } cases[] = {
      {"open", open, true, true, false, true, true, false, true, "Töröl"},
      {"closed", closed, false, true, true, true, true, true, true, "Sztornó"},
      {"settled", settled, false, true, false, true, true, true, true, "Sztornó"},
      {"cancelled", cancelled, false, true, false, false, true, false, true, "Sztornó"},
      {"storno", storno, false, true, true, false, false, false, true, "Sztornó"},
      {"correction", correction, false, true, true, false, false, false, true, "Sztornó"},
      {"from pro-forma", fromProforma, false, true, false, true, true, true, true, "Sztornó"},
      {"invoiced pro-forma", invoicedProforma, false, false, true, true, true, false, true, "Sztornó"},
      {"recorded later", later, false, true, true, true, true, true, true, "Töröl"},
      {"incoming", incoming, false, true, true, true, true, false, false, "Sztornó"},
      {"no row", none, false, false, false, false, false, false, true, "Töröl"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TSzamlakAkciok::CurrentClosure(c.Sor), c.Closure);
    EXPECT_EQ(TSzamlakAkciok::Edit(c.Sor), c.Edit);
    EXPECT_EQ(TSzamlakAkciok::Kiegyenlites(c.Sor), c.Settle);
    EXPECT_EQ(TSzamlakAkciok::Delete(c.Sor), c.Delete);
    EXPECT_EQ(TSzamlakAkciok::Copy(c.Sor), c.Copy);
    EXPECT_EQ(TSzamlakAkciok::Helyesbit(c.Sor), c.Correct);
    EXPECT_EQ(TSzamlakAkciok::Etikett(c.Sor), c.Label);
    EXPECT_EQ(TSzamlakAkciok::DeleteCaption(c.Sor), QString::fromUtf8(c.DeleteCaption));
  }
  // A storno of a pro-forma may be copied, a self-billed incoming invoice corrected.
  TSzamlaSor proformaStorno = storno;
  proformaStorno.Csoport = 2;
  EXPECT_TRUE(TSzamlakAkciok::Copy(proformaStorno));
  incoming.Onszamla = true;
  EXPECT_TRUE(TSzamlakAkciok::Helyesbit(incoming));
}

TEST(SzamlakAkciok, ModesRightsAndTexts)
{
  EXPECT_EQ(TSzamlakAkciok::WindowMode(true, true, TSzamlaClass::scSzamla), 6);
  EXPECT_EQ(TSzamlakAkciok::WindowMode(false, true, TSzamlaClass::scSzamla), 1);
  EXPECT_EQ(TSzamlakAkciok::WindowMode(false, false, TSzamlaClass::scProforma), 3);
  EXPECT_EQ(TSzamlakAkciok::WindowMode(false, false, TSzamlaClass::scEloleg), 5);
  EXPECT_TRUE(TSzamlakAkciok::Visible(QStringLiteral("a_HELYESBIT"), 1));
  EXPECT_FALSE(TSzamlakAkciok::Visible(QStringLiteral("a_HELYESBIT"), 3));
  EXPECT_FALSE(TSzamlakAkciok::Visible(QStringLiteral("a_SENDEMAIL"), 1));
  EXPECT_TRUE(TSzamlakAkciok::Visible(QStringLiteral("a_SZAMLAFROMBEVETELEZES"), 1));
  EXPECT_FALSE(TSzamlakAkciok::Visible(QStringLiteral("a_SZAMLAFROMBEVETELEZES"), 2));
  EXPECT_FALSE(TSzamlakAkciok::Visible(QStringLiteral("a_PRINT"), 6));
  EXPECT_TRUE(TSzamlakAkciok::Visible(QStringLiteral("a_DB_SELECT"), 6));
  const TSzamlakJogok ki = TSzamlakAkciok::Jogok(false, TSzamlaClass::scSzamla);
  EXPECT_EQ(std::make_tuple(ki.Szegmens, ki.Lezaras, ki.Kiegyenlites, ki.Masolas), std::make_tuple(110, 112, 113, 117));
  const TSzamlakJogok be = TSzamlakAkciok::Jogok(true, TSzamlaClass::scSzamla);
  EXPECT_EQ(std::make_tuple(be.Szegmens, be.Lezaras, be.Nyomtatas, be.Kiegyenlites), std::make_tuple(201, 203, 0, 202));
  EXPECT_EQ(TSzamlakAkciok::Jogok(false, TSzamlaClass::scProforma).Lezaras, 132);
  EXPECT_EQ(TSzamlakAkciok::Jogok(false, TSzamlaClass::scMinta).Masolas, 0);
  EXPECT_EQ(TSzamlakAkciok::KodFejlecHint(true),
            QStringLiteral("Számla jelleg:\n<üres> - Normál\nST - Stornó\nHE - Helyesbítő\nVA - Visszárú"));
  EXPECT_EQ(TSzamlakAkciok::NavAllapot(true, 0), QStringLiteral("Nem beküldendő"));
  EXPECT_EQ(TSzamlakAkciok::NavAllapot(false, 4), QStringLiteral("Elutasítva"));
  // Grey: cancelled, or the original cancelled, unless it is the storno itself.
  EXPECT_TRUE(TSzamlakAkciok::Szurke(1, true, false));
  EXPECT_TRUE(TSzamlakAkciok::Szurke(3, false, true));
  EXPECT_FALSE(TSzamlakAkciok::Szurke(2, true, true));
  EXPECT_FALSE(TSzamlakAkciok::Szurke(1, false, false));
  const QString db = QStringLiteral("exception 1\r\nEXP_ORVENA_EXCEPTION\r\nA számla nem zárható le!\nMert.\r\nAt "
                                    "procedure 'SP_SZAMLALEZAR' line: 5");
  EXPECT_EQ(TSzamlakAkciok::FormatExceptionMessage(db, true), QStringLiteral("A számla nem zárható le! Mert."));
  EXPECT_EQ(TSzamlakAkciok::FormatExceptionMessage(db, false), QStringLiteral("A számla nem zárható le!\r\nMert."));
  // The status text as the database client gives it: each further line after a dash.
  const QString client = QStringLiteral("exception 1\n-EXP_ORVENA_EXCEPTION\n-A számlához nincs nyitott "
                                        "bizonylattömb!\n-At procedure 'SP_SZAMLALEZAR' line: 27, col: 7");
  EXPECT_EQ(TSzamlakAkciok::FormatExceptionMessage(client, true),
            QStringLiteral("A számlához nincs nyitott bizonylattömb!"));
}

TEST(SzamlakAkciok, AmountsToPayPerCurrencyAndTheSendTime)
{
  EXPECT_EQ(TSzamlakAkciok::PenznemOsszesites({}), QString());
  EXPECT_EQ(TSzamlakAkciok::PenznemOsszesites({{QStringLiteral("HUF"), Currency(1000)},
                                               {QStringLiteral("EUR"), Currency::FromRaw(125000)},
                                               {QStringLiteral("HUF"), Currency(-250)},
                                               {QStringLiteral("HUF"), Currency(1234567)}}),
            QStringLiteral("Fizetendő: 1\u00A0235\u00A0317,00 HUF   Fizetendő: 12,50 EUR"));
  EXPECT_EQ(TSzamlakAkciok::EmailKuldesIdeje(zef::TDateTime::FromQDateTime(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 2)))),
            QStringLiteral("2026.03.05. 09:07:02"));
}

class SzamlakWindow : public invoicingtest::InvoiceListWindowTest
{
protected:
  void SetUp() override
  {
    InvoiceListWindowTest::SetUp();
    AddInvoice({.Id = 730, .Fizetendo = "1000", .Lezarva = false});
    AddInvoice({.Id = 731, .Fizetendo = "10000"});
    AddInvoice({.Id = 732, .Fizetendo = "500", .Stornozott = true});
    AddInvoice({.Id = 733, .Fizetendo = "800", .Csoport = 2});
    AddInvoice({.Id = 734, .Fizetendo = "2000", .Irany = 1});
    AddSettlement(731, "4000");
  }
  static std::set<int> Rows(Tfrm_SZAMLAK &AW)
  {
    std::set<int> ids;
    zef::TzefDataSet &ds = *AW.DataModule()->uds_Szamla();
    for (ds.First(); !ds.Eof(); ds.Next())
      ids.insert(ds.FieldByName(QStringLiteral("SZAMLA_ID")).AsInteger());
    return ids;
  }
};

TEST_F(SzamlakWindow, EachListShowsItsKindWithItsSegmentsAndSearch)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  auto ki = Window<Tfrm_SZAMLAK>();
  EXPECT_EQ(ki->windowTitle(), QStringLiteral("Számlák"));
  EXPECT_EQ(Rows(*ki), (std::set<int>{730, 731, 732}));
  EXPECT_EQ(ki->WindowMode(), 2);
  EXPECT_EQ(ki->DBProperties()->DataSegments().Count(), 3);
  EXPECT_EQ(ki->seg_KIEGYENLITESEK->Name, QStringLiteral("KIEGYENLITESEK"));
  EXPECT_EQ(ki->seg_SZAMLA->SearchProperties().SearchFields().GetItem(0).FieldName(), QStringLiteral("SORSZAM"));
  auto pro = Window<Tfrm_PROFORMASZAMLAK>();
  EXPECT_EQ(Rows(*pro), (std::set<int>{733}));
  EXPECT_EQ(pro->WindowMode(), 3);
  EXPECT_EQ(pro->SzamlaNev(), QStringLiteral("proforma számla"));
  EXPECT_FALSE(pro->a_HELYESBIT->isVisible());
  auto be = Window<Tfrm_BEJOVOSZAMLAK>();
  EXPECT_EQ(Rows(*be), (std::set<int>{734}));
  EXPECT_EQ(be->WindowMode(), 1);
  // The incoming list searches without the serial number.
  EXPECT_EQ(be->seg_SZAMLA->SearchProperties().SearchFields().GetItem(0).FieldName(), QStringLiteral("SZAMLASZAM"));
  EXPECT_FALSE(be->a_SENDEMAIL->isVisible());
  EXPECT_TRUE(be->a_SZAMLAFROMBEVETELEZES->isVisible());
  // As the picker of a partner's unsettled invoices.
  SzamlaCreateParams.Kiegyenlitetlen = true;
  SzamlaCreateParams.PartnerID = PartnerID;
  auto open = Window<Tfrm_SZAMLAK>();
  EXPECT_EQ(open->windowTitle(), QStringLiteral("Kiegyenlítetlen számlák (Vevő Kft.)"));
  EXPECT_EQ(Rows(*open), (std::set<int>{731}));
  // Cancelled rows are grey, the others are not.
  zef::TzefDataSet &ds = *ki->DataModule()->uds_Szamla();
  ASSERT_TRUE(Goto(*ki, 732));
  EXPECT_TRUE(ki->RowGrey(ds.RecNo() - 1));
  ASSERT_TRUE(Goto(*ki, 731));
  EXPECT_FALSE(ki->RowGrey(ds.RecNo() - 1));
}

TEST_F(SzamlakWindow, CommandsFollowTheRowAndReachTheEditorHooks)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  QList<TSzamlaEditMode> modes;
  QList<int> edited;
  int closedUpdates = 0, originals = 0;
  auto w = Window<Tfrm_SZAMLAK>();
  // Without the invoice dialog the commands say so and change nothing.
  TSzamlaEditors &e = TSzamlaEditors::Instance();
  const TSzamlaEditors installed = e;
  auto restore = qScopeGuard([&e, installed] { e = installed; });
  e = TSzamlaEditors();
  ASSERT_TRUE(Goto(*w, 730));
  w->a_DB_INSERT->trigger();
  EXPECT_EQ(Messages, QStringList{QStringLiteral("A számla szerkesztő ablak ebben a telepítésben még nem érhető el!")});
  e.Edit = [&](QWidget *, Tdm_SZAMLA &ADm, TSzamlaEditMode AMode) {
    modes << AMode;
    edited << ADm.uds_Szamla()->FieldByName(QStringLiteral("SZAMLA_ID")).AsInteger();
    return true;
  };
  e.EditClosed = [&](QWidget *, Tdm_SZAMLA &) { return ++closedUpdates > 0; };
  e.PrintOriginal = [&](QWidget *, Tdm_SZAMLA &) { ++originals; };
  w->a_DB_INSERT->trigger();
  ASSERT_TRUE(Goto(*w, 730));
  EXPECT_TRUE(w->a_CURRENTCLOSURE->isEnabled());
  EXPECT_FALSE(w->a_KIEGYENLITES->isEnabled());
  EXPECT_EQ(w->a_DB_DELETE->text(), QStringLiteral("Töröl"));
  w->a_DB_EDIT->trigger();
  ASSERT_TRUE(Goto(*w, 731));
  EXPECT_FALSE(w->a_CURRENTCLOSURE->isEnabled());
  EXPECT_TRUE(w->a_KIEGYENLITES->isEnabled());
  EXPECT_EQ(w->a_DB_DELETE->text(), QStringLiteral("Sztornó"));
  w->a_DB_EDIT->trigger();
  EXPECT_EQ(modes, (QList<TSzamlaEditMode>{TSzamlaEditMode::Insert, TSzamlaEditMode::Edit, TSzamlaEditMode::View}));
  EXPECT_EQ(edited.mid(1), (QList<int>{730, 731}));
  // The short cuts of an outgoing row.
  const auto key = [&](int AKey) {
    QKeyEvent ev(QEvent::KeyPress, AKey, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    return w->HandleKey(&ev);
  };
  EXPECT_TRUE(key(Qt::Key_Return));
  EXPECT_TRUE(key(Qt::Key_P));
  EXPECT_FALSE(key(Qt::Key_Q));
  EXPECT_EQ(std::make_pair(closedUpdates, originals), std::make_pair(1, 1));
  // The cancelled one is neither settled nor cancelled again.
  ASSERT_TRUE(Goto(*w, 732));
  EXPECT_FALSE(w->a_KIEGYENLITES->isEnabled());
  EXPECT_FALSE(w->a_DB_DELETE->isEnabled());
  // Closing asks the module's question first; No leaves the invoice open.
  ASSERT_TRUE(Goto(*w, 730));
  w->a_CURRENTCLOSURE->trigger();
  ASSERT_EQ(Questions.size(), 1);
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA from SZAMLAK where SZAMLA_ID = 730")), 0);
}

TEST_F(SzamlakWindow, TheDockedDialogShowsTheCurrentInvoiceWithItsOwnLists)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // A second partner with its own address and account, on an invoice of a closed deal.
  Exec("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, PTYPE) select 901, CEG_ID, 'Másik Kft.', PTYPE from "
       "PARTNEREK where PARTNER_ID = 900");
  Exec("insert into PCIMEK (PCIM_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA, HAZSZAM) values (902, 901, '9021', 'Győr', "
       "'Baross', '12')");
  Exec("insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANK, BANKSZAMLASZAM_GIRO) values (950, 901, 'Bank', "
       "'11700000-22222222')");
  Exec("insert into UGYLETEK (UGYLET_ID, CEG_ID, UGYLETSZAM, MEGNEVEZES, CLOSED) select 78, CEG_ID, 'U-78', 'Régi', 1 "
       "from PARTNEREK where PARTNER_ID = 900");
  AddInvoice({.Id = 741, .Fizetendo = "700"});
  Exec("update SZAMLAK set PARTNER_ID = 901, PCIM_ID = 902, P_BANKSZAMLA_ID = 950, UGYLET_ID = 78 where SZAMLA_ID = 741");
  auto w = Window<Tfrm_SZAMLAK>();
  Tdm_SZAMLA *dm = w->DataModule();
  Tfrm_SZAMLAMOD *d = w->DockedDialog();
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->DokkoltNezet(), nullptr);
  EXPECT_EQ(d->DBProperties()->DialogMode(), zef::TzefuiDialogMode::dmView);
  EXPECT_TRUE(w->ts_DETAIL->isAncestorOf(d->cb_SZAMLATIPUS));
  EXPECT_FALSE(dm->DeferCommit) << "a view holds none of the list's commits back";
  w->resize(1100, 800);
  w->show();
  w->pc_DBCLIENT->setCurrentWidget(w->ts_DETAIL);
  TDokkoltNezet &n = *d->DokkoltNezet();
  const auto sorra = [&](int AId) {
    const int elotte = n.Ujraolvasasok();
    EXPECT_TRUE(Goto(*w, AId));
    return QTest::qWaitFor([&] { return n.Ujraolvasasok() > elotte; }, 5000);
  };
  const auto van = [](TRegisterDBComboBox *ACombo, const char *AText) {
    return ACombo->findText(QString::fromUtf8(AText), Qt::MatchContains) >= 0;
  };
  ASSERT_TRUE(sorra(741));
  EXPECT_TRUE(van(d->lcb_PCIM, "Győr"));
  EXPECT_FALSE(van(d->lcb_PCIM, "Budapest"));
  EXPECT_TRUE(van(d->cb_PBANKSZAMLA, "11700000-22222222"));
  EXPECT_TRUE(van(d->lcb_Ugylet, "U-78")) << "the invoice's own closed deal";
  EXPECT_EQ(d->lcb_PCIM->currentText(), QStringLiteral("9021 Győr, Baross 12.")) << "with its house number";
  EXPECT_FALSE(d->cb_SZAMLATIPUS->isEnabled());
  EXPECT_FALSE(d->lcb_PARTNER_ID->isEnabled());
  if (const QString dir = qEnvironmentVariable("ORVENA_TEST_SCREENS"); !dir.isEmpty())
    w->grab().save(dir + QStringLiteral("/szamlak-reszletek.png"));
  ASSERT_TRUE(sorra(731));
  EXPECT_TRUE(van(d->lcb_PCIM, "Budapest"));
  EXPECT_FALSE(van(d->lcb_PCIM, "Győr"));
  EXPECT_FALSE(van(d->cb_PBANKSZAMLA, "11700000-22222222"));
  EXPECT_FALSE(van(d->lcb_Ugylet, "U-78"));
  // Hidden, the view reads nothing; shown again it catches up with the row.
  w->pc_DBCLIENT->setCurrentWidget(w->ts_BROWSE);
  const int rejtve = n.Ujraolvasasok();
  ASSERT_TRUE(Goto(*w, 741));
  ASSERT_TRUE(Goto(*w, 730));
  ASSERT_TRUE(Goto(*w, 741));
  QCoreApplication::processEvents();
  EXPECT_EQ(n.Ujraolvasasok(), rejtve);
  w->pc_DBCLIENT->setCurrentWidget(w->ts_DETAIL);
  ASSERT_TRUE(QTest::qWaitFor([&] { return n.Ujraolvasasok() == rejtve + 1; }, 5000));
  EXPECT_TRUE(van(d->lcb_PCIM, "Győr"));
  // While the row is edited the view waits: nothing is read into a half-typed row.
  dm->uds_Szamla()->Edit();
  const int szerkesztve = n.Ujraolvasasok();
  QCoreApplication::processEvents();
  EXPECT_FALSE(n.Frissit());
  EXPECT_EQ(n.Ujraolvasasok(), szerkesztve);
  dm->uds_Szamla()->Cancel();
  EXPECT_TRUE(QTest::qWaitFor([&] { return n.Ujraolvasasok() > szerkesztve; }, 5000));
  // The incoming list's view shows no discounts, as its dialog does not.
  auto be = Window<Tfrm_BEJOVOSZAMLAK>();
  ASSERT_NE(be->DockedDialog(), nullptr);
  EXPECT_FALSE(be->DockedDialog()->pc_TETELEK->isTabVisible(1));
  EXPECT_TRUE(d->pc_TETELEK->isTabVisible(1));
}

TEST_F(SzamlakWindow, ASettlementFromTheListUpdatesTheSettledBar)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  auto w = Window<Tfrm_SZAMLAK>();
  ASSERT_TRUE(Goto(*w, 731));
  zef::TzefDataSet &ds = *w->DataModule()->uds_Szamla();
  EXPECT_EQ(w->KiegyenlitvePercent(ds.RecNo() - 1), 40);
  orvena::test::onModal([](QDialog *ADialog) {
    auto *d = qobject_cast<Tfrm_KIEGYENLITESMOD *>(ADialog);
    if (!d) {
      ADD_FAILURE() << "unexpected dialog " << ADialog->metaObject()->className() << " "
                    << ADialog->windowTitle().toStdString();
      ADialog->reject();
      return;
    }
    EXPECT_EQ(d->be_SZAMLASZAM->text(), QStringLiteral("SZ-731"));
    EXPECT_FALSE(d->btn_SZAMLA->isEnabled());
    auto *dm = qobject_cast<Tdm_SZAMLA *>(d->DBProperties()->DataModule());
    ASSERT_TRUE(dm);
    zef::TzefDataSet &k = *dm->uds_KIEGYENLITESEK();
    EXPECT_EQ(k.FieldByName(QStringLiteral("OSSZEG")).AsCurrency(), Currency(6000));
    k.FieldByName(QStringLiteral("OSSZEG")).SetAsCurrency(Currency(3000));
    orvena::test::onModal([](QDialog *AQuestion) { AQuestion->done(zef::mrYes); }); // "save?"
    d->accept();
  });
  w->a_KIEGYENLITES->trigger();
  EXPECT_EQ(Money(QStringLiteral("select KIEGYENLITVE from SZAMLAK where SZAMLA_ID = 731")), Currency(7000));
  ASSERT_TRUE(Goto(*w, 731));
  EXPECT_EQ(w->KiegyenlitvePercent(ds.RecNo() - 1), 70);
}

} // namespace

namespace {

// The columns the lists show beside the invoice's own: the linked original and its
// cancellation, the deal, the partner's code, the invoiced pro-forma's number, the e-mail
// time; and the amounts to pay per currency under the list.
TEST_F(SzamlakWindow, ColumnsOfTheLinkedRowsAndTheSumsPerCurrency)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  Exec("insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE, PENZEGYSEG_ROVID, VALTOEGYSEG_NEVE, "
       "VALTOEGYSEG, TETELTIZEDES, TORZSTIZEDES) values (2, 'EUR', 'euró', '€', 'cent', 2, 2, 4)");
  AddInvoice({.Id = 735, .Penznem = 2, .Fizetendo = "12.5", .Jelleg = 3, .Arfolyam = "400"});
  AddInvoice({.Id = 736, .Fizetendo = "800", .Jelleg = 1});
  Controller->ExecSQL(QStringLiteral("insert into UGYLETEK (UGYLET_ID, CEG_ID, UGYLETSZAM, MEGNEVEZES, CLOSED) values "
                                     "(5, %1, 'U-5', 'Iskolaellátás', 0)")
                          .arg(FirmID));
  Exec("update PARTNEREK set PARTNERKOD = '1042' where PARTNER_ID = 900");
  // 735 corrects the cancelled 732; 736 was made of the pro-forma 733 and was e-mailed.
  Exec("update SZAMLAK set ELLENSZAMLA_ID = 732, UGYLET_ID = 5 where SZAMLA_ID = 735");
  Exec("update SZAMLAK set PROFORMASZAMLA_ID = 733 where SZAMLA_ID = 736");
  Exec("insert into SZAMLA_EMAIL (SZAMLA_ID, EMAILSENDED) values (736, '2026-03-05 09:07:02')");
  auto w = Window<Tfrm_SZAMLAK>();
  zef::TzefGrid &g = *w->gr_DBCLIENT;
  const auto cell = [&](int AId, const char *AField, int ARole = Qt::DisplayRole) {
    EXPECT_TRUE(Goto(*w, AId));
    const int row = w->DataModule()->uds_Szamla()->RecNo() - 1; // the list is neither grouped nor filtered
    return g.Model()->index(row, g.ColumnByName(QString::fromLatin1(AField))).data(ARole);
  };
  EXPECT_EQ(cell(735, "ELLENSZAMLASZAM").toString(), QStringLiteral("SZ-732"));
  EXPECT_EQ(cell(735, "UGYLET_MEGNEV").toString(), QStringLiteral("Iskolaellátás"));
  EXPECT_EQ(cell(735, "PARTNERKOD").toString(), QStringLiteral("1042"));
  EXPECT_EQ(cell(735, "IRSZAM").toString(), QString()); // the invoice names no address version
  // A correction of a cancelled invoice is grey; the number is always bold.
  const zef::TzefDataSet &ds = *w->DataModule()->uds_Szamla();
  ASSERT_TRUE(Goto(*w, 735));
  EXPECT_TRUE(w->RowGrey(ds.RecNo() - 1));
  EXPECT_TRUE(cell(731, "SZAMLASZAM", Qt::FontRole).value<QFont>().bold());
  // The e-mail column: no text, the send time as its hint.
  ASSERT_TRUE(Goto(*w, 736));
  EXPECT_EQ(w->CellText(ds.RecNo() - 1, QStringLiteral("EMAILSENDED")), QString());
  EXPECT_EQ(cell(736, "EMAILSENDED", Qt::ToolTipRole).toString(), QStringLiteral("2026.03.05. 09:07:02"));
  EXPECT_FALSE(cell(731, "EMAILSENDED", Qt::ToolTipRole).isValid());
  // Forints and euros apart: 1000 + 10000 + 500 + 800 and 12,50.
  EXPECT_EQ(w->lbl_PENZNEMOSSZESITO->text(),
            QStringLiteral("Fizetendő: 12\u00A0300,00 HUF   Fizetendő: 12,50 EUR"));

  // The pro-forma list names the invoice made of it, and such a pro-forma is not edited.
  auto pro = Window<Tfrm_PROFORMASZAMLAK>();
  ASSERT_EQ(pro->gr_DBCLIENT->Column(0).FieldName, QStringLiteral("SZAMLAZOTTSZAMLASZAM"));
  ASSERT_TRUE(Goto(*pro, 733));
  EXPECT_TRUE(pro->CurrentSor().ProformaSzamlazva);
  EXPECT_FALSE(pro->a_DB_EDIT->isEnabled());
  EXPECT_EQ(pro->DataModule()->uds_Szamla()->FieldByName(QStringLiteral("SZAMLAZOTTSZAMLASZAM")).AsString(),
            QStringLiteral("SZ-736"));
}

} // namespace

namespace {

// The rights editor lists every right the invoice lists check, so each has a seeded row.
TEST_F(SzamlakWindow, EveryRightTheListsCheckHasASeededRow)
{
  std::set<int> codes;
  for (bool bejovo : {false, true})
    for (TSzamlaClass c : {TSzamlaClass::scSzamla, TSzamlaClass::scProforma, TSzamlaClass::scMinta}) {
      const TSzamlakJogok j = TSzamlakAkciok::Jogok(bejovo, c);
      for (int code : {j.Szegmens, j.Lezaras, j.Nyomtatas, j.Masolas, j.Kiegyenlites, j.Eloleg, j.Helyesbites,
                       j.Proformabol, j.Arajanlatbol, j.Rendelesbol, j.Szallitobol, j.Visszarubol, j.Bevetelezesbol})
        if (code > 0)
          codes.insert(code);
    }
  EXPECT_EQ(codes.size(), 26u);
  for (int code : codes) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from RIGHTS where RIGHT_ID = %1 and DESCRIPTION > '' and "
                                 "bin_and(CATEGORY, 1) = 1")
                      .arg(code)),
              1);
  }
}

} // namespace

namespace {

// Typing a search in the invoice list leaves the rows it names: by invoice number and by
// partner, a narrower text leaving fewer, a quote binding as text, and clearing bringing all back.
TEST_F(SzamlakWindow, TypedSearchLeavesTheRowsItNames)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  AddInvoice({.Id = 745, .Fizetendo = "300"});
  auto w = Window<Tfrm_SZAMLAK>();
  ASSERT_EQ(Rows(*w), (std::set<int>{730, 731, 732, 745}));
  zef::TzefBarSearchEdit *search = w->DBProperties()->SearchEdit();
  std::unique_ptr<zef::TzefBarSearchEdit> own;
  if (!search) {
    own = std::make_unique<zef::TzefBarSearchEdit>(w.get());
    w->DBProperties()->SetSearchEdit(own.get());
    search = own.get();
  }
  w->seg_SZAMLA->UpdateSearchFieldsFromGrid(true);
  zef::TzefBasicSearchProperties &sp = search->SearchProperties();
  sp.SetLocalSearch(false);
  const struct
  {
    const char *Field, *Text;
    std::set<int> Rows;
  } cases[] = {
      {"SZAMLASZAM", "SZ-731", {731}},
      {"SZAMLASZAM", "SZ-73", {730, 731, 732}},
      {"SZAMLASZAM", "SZ-7", {730, 731, 732, 745}},
      {"SZAMLASZAM", "SZ-74", {745}},
      {"SZAMLASZAM", "x' or ''='", {}},
      {"NEV", "Vevő", {730, 731, 732, 745}},
      {"NEV", "Nincs ilyen", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Field) + " " + c.Text);
    sp.SetSearchFieldName(QString::fromLatin1(c.Field));
    search->SetText(QString::fromUtf8(c.Text));
    search->ExecuteSearch();
    EXPECT_EQ(Rows(*w), c.Rows);
  }
  search->ClearSearch();
  EXPECT_EQ(Rows(*w), (std::set<int>{730, 731, 732, 745}));
}

// A list longer than its first block opens on its first rows and reads the rest behind
// them; the totals under it wait for the last row instead of reading everything at once.
TEST_F(SzamlakWindow, TheTotalsUnderALongListWaitForItsLastRow)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  constexpr int kMore = 600;
  const Currency each = Currency::FromRaw(250000); // 25,00
  for (int i = 0; i < kMore; ++i)
    AddInvoice({.Id = 2000 + i, .Fizetendo = "25"});
  // The outgoing list: 730 (1000), 731 (10000), 732 (500, cancelled) and the new ones.
  const Currency total = Currency(1000 + 10000 + 500) + each * Currency(kMore);
  auto w = Window<Tfrm_SZAMLAK>();
  w->resize(1000, 700);
  w->show();
  zef::TzefDataSet &ds = *w->DataModule()->uds_Szamla();
  ASSERT_TRUE(ds.FetchPending()) << "the list read every row when it opened";
  // It reads in the designed order already: the statement takes the invoice's columns by
  // its star and is ordered by the issue date.
  zef::TZefSelectParser p;
  p.SetSQL(w->DataModule()->uds_Szamla()->SQL());
  EXPECT_FALSE(p.ClausePosition(zef::TZefSelectParser::ckUnion).Present());
  EXPECT_EQ(p.StarColumnExpr(QStringLiteral("SZ_KELTE")), QStringLiteral("S.SZ_KELTE"));
  EXPECT_TRUE(p.ClauseOrder().startsWith(QStringLiteral("S.SZ_KELTE,"))) << p.ClauseOrder().toStdString();
  EXPECT_LT(ds.FetchedCount(), 3 + kMore);
  EXPECT_EQ(w->lbl_PENZNEMOSSZESITO->text(), QString());
  EXPECT_TRUE(ds.FetchPending()) << "asking for the totals read the rest";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ds.FetchPending(); }, 60000));
  EXPECT_EQ(ds.FetchedCount(), 3 + kMore);
  EXPECT_EQ(w->lbl_PENZNEMOSSZESITO->text(),
            QStringLiteral("Fizetendő: %1 HUF").arg(total.ToString(2, QLatin1Char(','), QChar(0x00A0))));
}

// An invoice another workstation (or window) wrote reaches the list through the hub's
// "SZAMLAK" event; while the list's own editor works on its rows the event waits and the
// list is refreshed once the editor is done.
TEST_F(SzamlakWindow, InvoicesAnnouncedElsewhereJoinTheListButNotUnderItsEditor)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  std::unique_ptr<zef::TzefDBRefreshManager> ownHub;
  if (!zef::RefreshManager(false))
    ownHub = std::make_unique<zef::TzefDBRefreshManager>(zef::TzefDBRefreshManager::TScope::Process);
  zef::TzefDBRefreshManager &hub = *zef::RefreshManager(true);
  auto w = Window<Tfrm_SZAMLAK>();
  ASSERT_EQ(Rows(*w), (std::set<int>{730, 731, 732}));
  AddInvoice({.Id = 735, .Fizetendo = "1500"});
  EXPECT_EQ(Rows(*w), (std::set<int>{730, 731, 732})) << "no event, no refresh";
  hub.SendEvent(nullptr, QStringLiteral("SZAMLAK"), true); // as replayed from another workstation
  EXPECT_EQ(Rows(*w), (std::set<int>{730, 731, 732, 735}));

  TSzamlaEditors &e = TSzamlaEditors::Instance();
  std::set<int> underEditor;
  e.Edit = [&](QWidget *, Tdm_SZAMLA &, TSzamlaEditMode) {
    AddInvoice({.Id = 736, .Fizetendo = "700"});
    hub.SendEvent(nullptr, QStringLiteral("SZAMLAK"), true);
    underEditor = Rows(*w);
    return true;
  };
  ASSERT_TRUE(Goto(*w, 730));
  w->a_DB_EDIT->trigger();
  EXPECT_EQ(underEditor, (std::set<int>{730, 731, 732, 735}));
  EXPECT_EQ(Rows(*w), (std::set<int>{730, 731, 732, 735, 736}));
}

} // namespace
