// Inventory counts: the opening checks (in the window and again in the procedure), both
// entry modes from two connections at once, closing that settles the stock, the stock
// documents refused while a count is open, the prints and the read-only closed count.
#include "stocktestdb.h"

#include "invoicing/invoicetestdb.h"
#include "stock/dm_leltarak.h"
#include "stock/frm_leltarak.h"
#include "stock/frm_leltarmod.h"
#include "stock/frm_leltartetelmod.h"
#include "stock/stockmodules.h"
#include "registers/money/dm_penznemcache.h"

#include "common/commonwindowtest.h"
#include "reports/zefreport.h"
#include "zef/database/zefdberror.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using stocktest::StockDbTest;
using zef::Variant;

namespace {

// Keeps a picture of the window when the run asks for them (ORVENA_SCREENS).
void Kep(QWidget *AWindow, const char *AName)
{
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    AWindow->show();
    AWindow->grab().save(keep + u'/' + QString::fromLatin1(AName) + QStringLiteral(".png"));
  }
}

class LeltarTest : public StockDbTest
{
protected:
  orvena::test::TestWindowConfig WindowConfig;
  QStringList Messages;
  QList<bool> Answers;
  QStringList Prints;

  void SetUp() override
  {
    StockDbTest::SetUp();
    TFirmConfig &firm = TFirmConfig::Instance();
    firm.CurrentTelephelyID = TelephelyID;
    firm.CurrentTHKozpont = true;
    TStockModules::Install();
  }
  std::unique_ptr<Tdm_LELTARAK> Module(zef::TzefDatabaseController *AC = nullptr)
  {
    auto m = std::make_unique<Tdm_LELTARAK>(AC ? AC : Controller.get());
    Hooks(*m);
    m->Open();
    return m;
  }
  void Hooks(Tdm_LELTARAK &AM)
  {
    AM.Dialogs.Message = [this](const QString &AText) { Messages << AText; };
    AM.Dialogs.Confirm = [this](const QString &AText) {
      Messages << AText;
      return Answers.isEmpty() ? false : Answers.takeFirst();
    };
    AM.SendEvent = [](const QString &) {};
    AM.Nyomtatas = [this](const QString &AReport, bool ANemPublikus, const QString &ACaption, int) {
      Prints << AReport + (ANemPublikus ? QStringLiteral("*") : QString()) + u'|' + ACaption;
    };
  }
  // A closed receipt of AMennyiseg of ATermek into ARaktar dated ANap.
  void Bevetelez(int ARaktar, int ATermek, const char *AMennyiseg, const QDate &ANap = QDate::currentDate(),
                 const char *AAr = "100")
  {
    const int doc = NewDoc(7);
    Controller->ExecSQL(QStringLiteral("update SZALLITOLEVELEK set SZ_KELTE = '%1' where SZALLITOLEVEL_ID = %2")
                            .arg(ANap.toString(Qt::ISODate)).arg(doc));
    AddLine(doc, ARaktar, ATermek, AMennyiseg, AAr);
    Zar(doc);
  }
  void Zar(int ADoc, zef::TzefDatabaseController *AC = nullptr)
  {
    (AC ? AC : Controller.get())
        ->ExecProc(QStringLiteral("SP_SZALLITOLEZAR"), {QStringLiteral("OUT_BIZONYLATSZAM")},
                   {QStringLiteral("IN_SZALLITOLEVEL_ID")}, {Variant(ADoc)}, nullptr, zef::TzefTransactionEnd::deCommit);
  }
  double Leltarkeszlet(int ALeltar, int ATermek)
  {
    return Num(QStringLiteral("select LELTARKESZLET from LELTARTETELEK where LELTAR_ID = %1 and TERMEK_ID = %2")
                   .arg(ALeltar).arg(ATermek));
  }
  static bool GotoTermek(Tdm_LELTARAK &AM, int ATermek)
  {
    return AM.uds_LELTARTETELEK()->Locate(QStringLiteral("TERMEK_ID"), Variant(ATermek));
  }
};

TEST_F(LeltarTest, OpeningIsRefusedByLaterAndUnclosedDocumentsOfTheWarehouse)
{
  const QDate nap(2024, 3, 1);
  auto m = Module();
  // A delivery note dated later that uses the warehouse only in its lines.
  const int sz = NewDoc(4);
  Controller->ExecSQL(QStringLiteral("update SZALLITOLEVELEK set SZ_KELTE = '2024-03-05' where SZALLITOLEVEL_ID = %1").arg(sz));
  AddLine(sz, Raktar1, Termek, "1");
  Zar(sz);
  EXPECT_EQ(m->NyitasAkadaly(Raktar1, nap),
            QStringLiteral("Nem lehet leltárat nyitni, mert már van a rendszerben ehhez a raktárhoz kapcsolt nagyobb dátumú "
                           "készlet bizonylat tétel! (2024.03.05)"));
  // An open receipt with the warehouse as its header warehouse.
  const int be = NewDoc(7, Raktar2);
  AddLine(be, Raktar1, Termek, "1");
  EXPECT_EQ(m->NyitasAkadaly(Raktar2, QDate::currentDate()),
            QStringLiteral("Nem lehet leltárat nyitni, mert még van a rendszerben ehhez a raktárhoz kapcsolt lezáratlan "
                           "készlet bizonylat!"));
  // The window's refusal leaves nothing behind and asks nothing.
  EXPECT_EQ(m->UjLeltar(Raktar2, QDate::currentDate(), false, false), 0);
  EXPECT_EQ(Messages.size(), 1);
  EXPECT_EQ(Value("select count(*) from LELTARAK").AsInteger(), 0);
  // The procedure repeats the checks: called past the window it refuses too.
  EXPECT_THROW(m->NewLeltar(Raktar2, QDate::currentDate(), false, false), zef::Exception);
  EXPECT_EQ(Value("select count(*) from LELTARAK").AsInteger(), 0);
}

TEST_F(LeltarTest, BothEntryModesFromTwoConnectionsAndClosingSettlesTheStock)
{
  Bevetelez(Raktar1, Termek, "5");
  Bevetelez(Raktar1, Termek2, "10");
  auto a = Module();
  Answers = {true, false}; // "Nyithatom a leltárat?", no count sheet
  const int id = a->UjLeltar(Raktar1, QDate::currentDate(), false, false);
  ASSERT_GT(id, 0);
  EXPECT_EQ(Leltarkeszlet(id, Termek), 5.0); // starts at the book stock
  // A second workstation on the same count.
  std::unique_ptr<zef::TzefFirebirdController> c2 = Db.Connect();
  auto b = Module(c2.get());
  ASSERT_TRUE(b->uds_LELTARAK()->Locate(QStringLiteral("LELTAR_ID"), Variant(id)));
  b->uds_LELTARTETELEK()->Close();
  b->uds_LELTARTETELEK()->Open();

  // Replace mode: both count 7 of the first product; the count is 7, not 9.
  a->SetAdditive(false);
  b->SetAdditive(false);
  for (Tdm_LELTARAK *m : {a.get(), b.get()}) {
    ASSERT_TRUE(GotoTermek(*m, Termek));
    zef::TzefDataSet &t = *m->uds_LELTARTETELEK();
    t.Edit();
    t.FieldByName(QStringLiteral("ADD_MENNYISEG")).SetAsCurrency(zef::Currency(7));
    m->PostTetel();
  }
  EXPECT_EQ(Leltarkeszlet(id, Termek), 7.0);
  // A price-only change keeps the count.
  {
    zef::TzefDataSet &t = *a->uds_LELTARTETELEK();
    ASSERT_TRUE(GotoTermek(*a, Termek));
    t.Edit();
    t.FieldByName(QStringLiteral("ELSZAMOLOAR")).SetAsCurrency(zef::Currency(123));
    a->PostTetel();
  }
  EXPECT_EQ(Leltarkeszlet(id, Termek), 7.0);
  EXPECT_EQ(Num(QStringLiteral("select ELSZAMOLOAR from LELTARTETELEK where LELTAR_ID = %1 and TERMEK_ID = %2")
                    .arg(id).arg(Termek)),
            123.0);
  // Additive mode: 3 and 4 counted of the second product on the two workstations.
  a->SetAdditive(true);
  b->SetAdditive(true);
  int n = 3;
  for (Tdm_LELTARAK *m : {a.get(), b.get()}) {
    ASSERT_TRUE(GotoTermek(*m, Termek2));
    zef::TzefDataSet &t = *m->uds_LELTARTETELEK();
    t.Edit();
    t.FieldByName(QStringLiteral("ADD_MENNYISEG")).SetAsCurrency(zef::Currency(n++));
    m->PostTetel();
  }
  EXPECT_EQ(Leltarkeszlet(id, Termek2), 17.0);

  // While the count is open the warehouse moves no stock.
  const int sz = NewDoc(4);
  AddLine(sz, Raktar1, Termek, "1");
  EXPECT_THROW(Zar(sz), zef::EzefFirebirdException);
  EXPECT_EQ(Value(QStringLiteral("select LEZARVA from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(sz)
                      .toUtf8().constData()).AsInteger(), 0);

  // Closing: the date question only off today, then the stock is the counted stock.
  Messages.clear();
  Answers = {true, true}; // "Valóban lezárja?", the count list
  ASSERT_TRUE(a->uds_LELTARAK()->Locate(QStringLiteral("LELTAR_ID"), Variant(id)));
  EXPECT_TRUE(a->Lezaras());
  EXPECT_EQ(Messages.first(), QStringLiteral("Valóban lezárja?"));
  EXPECT_EQ(Szabad(Termek, Raktar1), 7.0);
  EXPECT_EQ(Szabad(Termek2, Raktar1), 17.0);
  EXPECT_EQ(LedgerMismatches(), 0);
  ASSERT_EQ(Prints.size(), 1);
  EXPECT_TRUE(Prints[0].startsWith(QStringLiteral("LELTAR*|Leltár lista - Főraktár (")));
  EXPECT_FALSE(a->Lezaras()); // closed once
  // The second workstation opened the count before the closing: what it posts now is refused.
  {
    ASSERT_TRUE(GotoTermek(*b, Termek));
    zef::TzefDataSet &t = *b->uds_LELTARTETELEK();
    t.Edit();
    t.FieldByName(QStringLiteral("ADD_MENNYISEG")).SetAsCurrency(zef::Currency(1));
    EXPECT_THROW(b->PostTetel(), zef::Exception);
    if (t.IsEditing())
      t.Cancel();
  }
  EXPECT_EQ(Leltarkeszlet(id, Termek), 7.0);
  EXPECT_EQ(Szabad(Termek, Raktar1), 7.0);
  // After the count the note closes and moves the stock.
  Zar(sz);
  EXPECT_EQ(Szabad(Termek, Raktar1), 6.0);
}

TEST_F(LeltarTest, ANewCountProposesTheStocksAverageCostAsSettlementPrice)
{
  // 4 at 100 and 6 at 200 received: worth 160 a piece; the second product has no stock.
  Bevetelez(Raktar1, Termek, "4", QDate::currentDate().addDays(-2), "100");
  Bevetelez(Raktar1, Termek, "6", QDate::currentDate().addDays(-1), "200");
  Controller->ExecSQL(QStringLiteral("update TERMEKEK set ELSZAR = 77 where TERMEK_ID = %1").arg(Termek2));
  auto m = Module();
  Answers = {true, false};
  const int id = m->UjLeltar(Raktar1, QDate::currentDate(), false, true); // zero stock listed too
  ASSERT_GT(id, 0);
  const QString ar = QStringLiteral("select ELSZAMOLOAR from LELTARTETELEK where LELTAR_ID = %1 and TERMEK_ID = %2");
  EXPECT_EQ(Num(ar.arg(id).arg(Termek)), 160.0);
  EXPECT_EQ(Num(ar.arg(id).arg(Termek2)), 77.0); // no stock: the product's own price
}

TEST_F(LeltarTest, ACountDatedYesterdayAsksTheDateFirst)
{
  Bevetelez(Raktar2, Termek, "2", QDate::currentDate().addDays(-3));
  auto m = Module();
  const int id = m->NewLeltar(Raktar2, QDate::currentDate().addDays(-1), true, true);
  ASSERT_GT(id, 0);
  // Counted stock starts at 0; zero stocks are listed too.
  EXPECT_EQ(Leltarkeszlet(id, Termek), 0.0);
  EXPECT_GE(Value(QStringLiteral("select count(*) from LELTARTETELEK where LELTAR_ID = %1").arg(id).toUtf8().constData())
                .AsInteger(),
            2);
  Answers = {false};
  EXPECT_FALSE(m->Lezaras());
  EXPECT_EQ(Messages, QStringList{QStringLiteral("A leltár dátuma eltér a mai naptól!\r\nValóban lezárja?")});
  m->PrintLeltariv();
  ASSERT_EQ(Prints.size(), 1);
  EXPECT_EQ(Prints[0], QStringLiteral("LELTARIV|Leltárív - Második raktár (%1)")
                           .arg(QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy.MM.dd"))));
}

TEST_F(LeltarTest, TheQuantityDialogByKeysAndReadOnlyOnceClosed)
{
  Bevetelez(Raktar1, Termek, "5");
  Bevetelez(Raktar1, Termek2, "10");
  auto m = Module();
  const int id = m->NewLeltar(Raktar1, QDate::currentDate(), false, false);
  ASSERT_GT(id, 0);
  {
    auto d = zef::ZefuiCreateForm<Tfrm_LELTARTETELMOD>();
    d->SetModule(m.get());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Fellelt készletek megadása"));
    Kep(d.get(), "leltar-tetelek");
    // Along the sheet: the typed quantity is the count, Enter goes on to the next line.
    EXPECT_TRUE(d->chk_LELTARIVLELTAR->isChecked());
    EXPECT_FALSE(m->Additive());
    const int first = m->uds_LELTARTETELEK()->FieldByName(QStringLiteral("TERMEK_ID")).AsInteger();
    QTest::keyClicks(d->ed_ADD_MENNYISEG, QStringLiteral("7"));
    QTest::keyClick(d->ed_ADD_MENNYISEG, Qt::Key_Return);
    EXPECT_EQ(Leltarkeszlet(id, first), 7.0);
    EXPECT_EQ(m->uds_LELTARTETELEK()->RecNo(), 2);
    // By search: the quantity is added.
    d->chk_LELTARIVLELTAR->setChecked(false);
    EXPECT_TRUE(m->Additive());
    EXPECT_TRUE(d->lbl_FIGYELEM->isVisibleTo(d.get()));
    QTest::keyClicks(d->ed_KERES, QStringLiteral("Term")); // the first of the names
    QTest::keyClick(d->ed_KERES, Qt::Key_Return);
    QTest::keyClicks(d->ed_ADD_MENNYISEG, QStringLiteral("5"));
    QTest::keyClick(d->ed_ADD_MENNYISEG, Qt::Key_Return);
  }
  EXPECT_EQ(Leltarkeszlet(id, Termek), 12.0);
  m->CloseLeltar();
  auto d = zef::ZefuiCreateForm<Tfrm_LELTARTETELMOD>();
  d->SetModule(m.get());
  EXPECT_TRUE(d->btn_OK->isHidden());
  EXPECT_TRUE(d->chk_LELTARIVLELTAR->isHidden());
  EXPECT_TRUE(d->ed_ADD_MENNYISEG->isReadOnly());
  QTest::keyClicks(d->ed_ADD_MENNYISEG, QStringLiteral("1"));
  QTest::keyClick(d->ed_ADD_MENNYISEG, Qt::Key_Return);
  EXPECT_EQ(Leltarkeszlet(id, Termek), 12.0);
}

// A count's lines show the book and the counted stock as "0,.00" and the settlement price
// in the firm currency's format, in the quantity dialog and on the list's detail page alike.
TEST_F(LeltarTest, TheLinesShowStockAndPriceInTheProgramsFormats)
{
  Tdm_PENZNEMCACHE::SetCache(std::make_unique<Tdm_PENZNEMCACHE>(Controller.get(), &Params, nullptr));
  auto cache = qScopeGuard([] { Tdm_PENZNEMCACHE::FreeCache(); });
  Exec("update PENZNEMEK set TORZSTIZEDES = 2 where PENZNEM_ID = 1");
  Bevetelez(Raktar1, Termek, "1234.5", QDate::currentDate(), "1350.25");
  const QString keszlet = QStringLiteral("1\u00A0234,50"), ar = QStringLiteral("1\u00A0350,25");
  const auto cellak = [](zef::TzefGrid &AGrid) {
    QStringList r;
    QAbstractItemModel *m = AGrid.View()->model();
    for (const char *f : {"KESZLET", "LELTARKESZLET", "ELSZAMOLOAR"})
      r << m->data(m->index(0, AGrid.ColumnByName(QString::fromLatin1(f))), Qt::DisplayRole).toString();
    return r;
  };
  auto w = zef::ZefuiCreateForm<Tfrm_LELTARAK>();
  Tdm_LELTARAK *m = w->DataModule();
  ASSERT_TRUE(m);
  Hooks(*m);
  w->UjLeltarDialog = [&](Tfrm_LELTARMOD &AD) {
    AD.lcb_RAKTAR->setCurrentIndex(AD.lcb_RAKTAR->findText(QStringLiteral("Főraktár")));
    return AD.Ellenoriz();
  };
  Answers = {true, false}; // open it, no sheet
  w->a_DB_INSERT->trigger();
  ASSERT_EQ(w->gr_TETELEK->View()->model()->rowCount(), 1);
  EXPECT_EQ(cellak(*w->gr_TETELEK), (QStringList{keszlet, keszlet, ar}));
  auto d = zef::ZefuiCreateForm<Tfrm_LELTARTETELMOD>();
  d->SetModule(m);
  ASSERT_EQ(d->tv_TETELEK->View()->model()->rowCount(), 1);
  EXPECT_EQ(cellak(*d->tv_TETELEK), (QStringList{keszlet, keszlet, ar}));
}

TEST_F(LeltarTest, TheListOffersItsCommandsByTheCount)
{
  Bevetelez(Raktar1, Termek, "5");
  auto w = zef::ZefuiCreateForm<Tfrm_LELTARAK>();
  Tdm_LELTARAK *m = w->DataModule();
  ASSERT_TRUE(m);
  Hooks(*m);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Leltárak"));
  w->UpdateActions();
  EXPECT_FALSE(w->a_CLOSE->isEnabled());
  EXPECT_FALSE(w->a_PRINT->isEnabled());
  // A new count through the dialog; OK refuses without a warehouse.
  bool refused = false;
  w->UjLeltarDialog = [&](Tfrm_LELTARMOD &AD) {
    QStringList said;
    AD.Hiba = [&](const QString &AText) { said << AText; };
    refused = !AD.Ellenoriz() && said == QStringList{QStringLiteral("Nincs megadva raktár!")};
    AD.lcb_RAKTAR->setCurrentIndex(AD.lcb_RAKTAR->findText(QStringLiteral("Főraktár")));
    Kep(&AD, "leltar-uj");
    return AD.Ellenoriz();
  };
  Answers = {true, true}; // open it, print the sheet
  w->a_DB_INSERT->trigger();
  EXPECT_TRUE(refused);
  EXPECT_EQ(Value("select count(*) from LELTARAK where LEZARVA = 0").AsInteger(), 1);
  EXPECT_EQ(Prints.size(), 1);
  w->UpdateActions();
  EXPECT_TRUE(w->a_CLOSE->isEnabled());
  EXPECT_TRUE(w->a_LELTARIV->isEnabled());
  EXPECT_TRUE(w->a_DB_DELETE->isEnabled());
  w->resize(900, 500);
  Kep(w.get(), "leltarak");
  // The details page lists the new count's lines.
  ASSERT_EQ(Value("select count(*) from LELTARTETELEK").AsInteger(), 1);
  EXPECT_EQ(w->gr_TETELEK->View()->model()->rowCount(), 1);
  // Closed: only printing is left.
  Answers = {true, false};
  w->a_CLOSE->trigger();
  EXPECT_FALSE(w->a_CLOSE->isEnabled());
  EXPECT_FALSE(w->a_DB_DELETE->isEnabled());
  EXPECT_FALSE(w->a_LELTARIV->isEnabled());
  EXPECT_TRUE(w->a_PRINT->isEnabled());
  EXPECT_THROW(Controller->ExecSQL(QStringLiteral("delete from LELTARAK")), zef::Exception);
}

} // namespace

namespace {

TEST_F(LeltarTest, TheCountSheetAndTheCountListPrintTheCountedProducts)
{
  Bevetelez(Raktar1, Termek, "5");
  Bevetelez(Raktar1, Termek2, "10");
  auto m = Module();
  Answers = {true, false}; // "Nyithatom a leltárat?", no count sheet yet
  const int id = m->UjLeltar(Raktar1, QDate::currentDate(), false, false);
  ASSERT_GT(id, 0);
  QList<std::pair<QString, int>> jobs;
  m->Nyomtatas = [&](const QString &AReport, bool, const QString &, int ALeltarID) { jobs << std::pair{AReport, ALeltarID}; };
  m->PrintLeltariv();
  m->PrintLeltar();
  ASSERT_EQ(jobs, (QList<std::pair<QString, int>>{{QStringLiteral("LELTARIV"), id}, {QStringLiteral("LELTAR"), id}}));
  const bool tools = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
                     !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
  for (const auto &[nev, leltar] : jobs) {
    zef::report::TzefReport report;
    ASSERT_TRUE(report.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/") + nev + QStringLiteral(".xml")));
    report.DatabaseController = Controller.get();
    report.SetVariable(QStringLiteral("IN_LELTAR_ID"), QString::number(leltar));
    ASSERT_TRUE(report.PrepareReport()) << nev.toStdString();
    if (!tools)
      continue;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(nev + QStringLiteral(".pdf"));
    report.ExportToPdf(pdf);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString szoveg = QString::fromUtf8(text.readAllStandardOutput());
    for (const char *v : {"T-1", "T-2", "Termék T-1", "Főraktár"})
      EXPECT_TRUE(szoveg.contains(QString::fromUtf8(v))) << nev.toStdString() << ": " << v << "\n" << szoveg.toStdString();
    // The first page as a picture (kept when the run asks for pictures).
    const QString keep = qEnvironmentVariable("ORVENA_SCREENS");
    const QString png = (keep.isEmpty() ? dir.path() : keep) + QStringLiteral("/leltar-") + nev.toLower();
    EXPECT_EQ(QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                                             QStringLiteral("60"), QStringLiteral("-singlefile"), pdf, png}),
              0);
    EXPECT_GT(QFileInfo(png + QStringLiteral(".png")).size(), 1000) << nev.toStdString();
  }
}

} // namespace
