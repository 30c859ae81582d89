// The stock monitor: which rows it lists, the all-sites switch at the head office and the
// rows' hints.
#include "stocktestdb.h"

#include "stock/frm_keszletmonitor.h"

#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "common/firmconfig.h"

#include <QAction>
#include <QCheckBox>
#include <gtest/gtest.h>

using stocktest::StockDbTest;

namespace {

// Keeps a picture of the window when the run asks for them (ORVENA_SCREENS).
void Kep(QWidget *AWindow, const char *AName)
{
  // The variable names a folder. The picture is saved there as AName with ".png" added, and the
  // result of save() is not checked, so a folder that cannot be written loses the picture but does
  // not fail the test.
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    AWindow->show();
    AWindow->grab().save(keep + u'/' + QString::fromLatin1(AName) + QStringLiteral(".png"));
  }
}

// Keszlet writes stock rows straight into the table and Sorok reads back what the window lists, so
// a test controls the exact quantities without any document behind them. The site and the
// head-office flag live in the shared TFirmConfig instance, so each test sets both before it
// builds the window.
class KeszletMonitorTest : public StockDbTest
{
protected:
  // The quantities go into the statement as unquoted text, so they must be valid SQL numbers with
  // a decimal point: "1234.5", not "1234,5".
  void Keszlet(int ATermek, int ARaktar, int ATelephely, const char *ASzabad, const char *ALekotott)
  {
    Controller->ExecSQL(QStringLiteral("insert into KESZLETEK (CEG_ID, TELEPHELY_ID, TERMEK_ID, RAKTAR_ID, SZABAD, "
                                       "LEKOTOTT) values (%1, %2, %3, %4, %5, %6)")
                            .arg(FirmID).arg(ATelephely).arg(ATermek).arg(ARaktar)
                            .arg(QString::fromLatin1(ASzabad), QString::fromLatin1(ALekotott)));
  }
  // Walks the window's own query, so the result carries its current filter and order, each row as
  // "warehouse|article number". The walk leaves the query at its end; a test that needs a current
  // row has to locate it afterwards.
  static QStringList Sorok(Tfrm_KESZLETMONITOR &AM)
  {
    QStringList r;
    zef::TzefDataSet &q = *AM.qry_Monitor();
    for (q.First(); !q.Eof(); q.Next())
      r << q.FieldByName(QStringLiteral("RAKTAR_MEGNEV")).AsString() + u'|' +
               q.FieldByName(QStringLiteral("CIKKSZAM")).AsString();
    return r;
  }
};

TEST_F(KeszletMonitorTest, FreeOrReservedStockOfTheSiteAndEverySiteOnRequest)
{
  Keszlet(Termek, Raktar1, TelephelyID, "0", "0");     // nothing: not listed
  Keszlet(Termek2, Raktar1, TelephelyID, "0", "2");    // reserved only: listed
  Keszlet(Termek, Raktar2, TelephelyID, "4", "0");
  Keszlet(Termek, MasikRaktar, MasikTelephelyID, "9", "0");
  // Both values are set before the window is built. A later change has to be passed on with
  // UpdateTelephelyFilter, as the branch part below does.
  TFirmConfig &firm = TFirmConfig::Instance();
  firm.CurrentTelephelyID = TelephelyID;
  firm.CurrentTHKozpont = true;
  Tfrm_KESZLETMONITOR m(nullptr, Controller.get());
  EXPECT_EQ(m.windowTitle(), QStringLiteral("Készletmonitor"));
  // isHidden() reports whether the panel itself was hidden. isVisible() would be false here in
  // either case, because the window has not been shown yet.
  EXPECT_FALSE(m.pnl_THFilter->isHidden()); // the switch at the head office
  // The T-1 row with 0 free and 0 reserved is missing, while T-2 with only 2 reserved is there.
  // T-1 stands before T-2 although Főraktár comes before Második raktár by name, so the article
  // number leads the order.
  EXPECT_EQ(Sorok(m), (QStringList{QStringLiteral("Második raktár|T-1"), QStringLiteral("Főraktár|T-2")}));
  // No refresh is called between the tick and the next check: ticking the box must itself bring in
  // the other site's row.
  m.cb_THFilter->setChecked(true);
  EXPECT_EQ(Sorok(m), (QStringList{QStringLiteral("Másik telephely raktára|T-1"), QStringLiteral("Második raktár|T-1"),
                                   QStringLiteral("Főraktár|T-2")}));
  m.resize(420, 300);
  Kep(&m, "keszletmonitor");
  // Row 0 is now the other site's row, inserted with 9 free and 0 reserved. The hint gives the
  // site's short name in brackets after the warehouse and parts its lines with \r\n.
  EXPECT_EQ(m.Hint(0), QStringLiteral("Raktár: Másik telephely raktára (Másik)\r\nCikkszám: T-1\r\nTermék: Termék "
                                      "T-1\r\nSzabad: 9\r\nLekötött: 0"));
  // At a branch: no switch, only the branch's warehouses.
  firm.CurrentTelephelyID = MasikTelephelyID;
  firm.CurrentTHKozpont = false;
  // The box is still ticked from the step above. It has to be cleared together with hiding the
  // panel, or a branch would go on listing every site with no visible way to turn that off.
  m.UpdateTelephelyFilter();
  EXPECT_TRUE(m.pnl_THFilter->isHidden());
  EXPECT_FALSE(m.cb_THFilter->isChecked());
  EXPECT_EQ(Sorok(m), QStringList{QStringLiteral("Másik telephely raktára|T-1")});
  // With the switch off, the line limits the list to the given site. It begins with "and", so it
  // can only follow an existing condition in the query.
  EXPECT_EQ(Tfrm_KESZLETMONITOR::TelephelySor(false, 7), QStringLiteral("/*TELEPHELY=*/ and R.TELEPHELY_ID = 7"));
}

} // namespace

namespace {

// Free and reserved quantities in the quantity format: thousands grouped, the decimals a
// quantity has, none when whole; the hint alike.
TEST_F(KeszletMonitorTest, QuantitiesShowInTheQuantityFormat)
{
  // The inputs are SQL numbers and the expected texts are what the user reads: 1234.5 becomes 1, a
  // no-break space (U+00A0), then 234,5. An ordinary space in the expected text would not match.
  // 1.0001 keeps all four decimals, while 10 shows none.
  const struct
  {
    const char *Cikkszam, *Szabad, *Lekotott;
    QString SzabadSzoveg, LekotottSzoveg;
  } esetek[] = {
      {"Q-1", "1234.5", "2", QStringLiteral("1\u00A0234,5"), QStringLiteral("2")},
      {"Q-2", "10", "0", QStringLiteral("10"), QStringLiteral("0")},
      {"Q-3", "-3.25", "1.0001", QStringLiteral("-3,25"), QStringLiteral("1,0001")},
  };
  // Each case gets a product of its own, so the article number alone identifies its row further
  // down.
  for (const auto &e : esetek)
    Keszlet(AddTermek(e.Cikkszam, 0, "10"), Raktar1, TelephelyID, e.Szabad, e.Lekotott);
  TFirmConfig &firm = TFirmConfig::Instance();
  firm.CurrentTelephelyID = TelephelyID;
  firm.CurrentTHKozpont = true;
  Tfrm_KESZLETMONITOR m(nullptr, Controller.get());
  zef::TzefGridModel *model = m.tv_MONITOR->Model();
  const int cikkszam = m.tv_MONITOR->ColumnByName(QStringLiteral("CIKKSZAM"));
  const int szabad = m.tv_MONITOR->ColumnByName(QStringLiteral("SZABAD"));
  const int lekotott = m.tv_MONITOR->ColumnByName(QStringLiteral("LEKOTOTT"));
  for (const auto &e : esetek) {
    SCOPED_TRACE(e.Cikkszam);
    // The row is looked up by its displayed article number, so the check does not depend on the
    // grid's order. If nothing matches, sor stays -1 and the ASSERT_GE stops the test before it is
    // used as an index.
    int sor = -1;
    for (int r = 0; r < model->rowCount(); ++r)
      if (model->data(model->index(r, cikkszam), Qt::DisplayRole).toString() == QString::fromLatin1(e.Cikkszam))
        sor = r;
    ASSERT_GE(sor, 0);
    EXPECT_EQ(model->data(model->index(sor, szabad), Qt::DisplayRole).toString(), e.SzabadSzoveg);
    EXPECT_EQ(model->data(model->index(sor, lekotott), Qt::DisplayRole).toString(), e.LekotottSzoveg);
    // Hint counts rows of the data and sor is a row of the grid, so DataIndex converts between
    // them. The two quantities close the hint, which is why comparing its end is enough.
    EXPECT_TRUE(m.Hint(model->DataIndex(sor)).endsWith(QStringLiteral("Szabad: ") + e.SzabadSzoveg +
                                                       QStringLiteral("\r\nLekötött: ") + e.LekotottSzoveg))
        << m.Hint(model->DataIndex(sor)).toStdString();
  }
}

TEST_F(KeszletMonitorTest, ArticleNumbersSortAsNumbersAndTheRowJumpsToItsProductInTheProductList)
{
  // 9 and 10 sort in opposite orders as text and as numbers, so the two settings cannot be
  // mistaken for each other.
  const int kilenc = AddTermek("9", 0, "10"), tiz = AddTermek("10", 0, "10");
  Keszlet(kilenc, Raktar1, TelephelyID, "1", "0");
  Keszlet(tiz, Raktar1, TelephelyID, "1", "0");
  Keszlet(Termek, Raktar1, TelephelyID, "1", "0");
  TFirmConfig &firm = TFirmConfig::Instance();
  firm.CurrentTelephelyID = TelephelyID;
  firm.CurrentTHKozpont = true;
  // The settings are shared by the whole test program, so they are kept here and put back after
  // the sorting part. An ASSERT in between would return from the test and leave them changed; the
  // checks there are EXPECTs.
  const bool oldAuto = firm.AutoItemNumber, oldSzam = firm.ItemNumber_SortByNumber;
  Tfrm_KESZLETMONITOR m(nullptr, Controller.get());
  // Keeps only the two products under test and drops the T-1 row. The text after the bar is the
  // article number: "Főraktár|10" gives "10".
  const auto cikkszamok = [&] {
    QStringList r;
    for (const QString &s : Sorok(m))
      if (s.endsWith(QStringLiteral("|9")) || s.endsWith(QStringLiteral("|10")))
        r << s.section(u'|', 1);
    return r;
  };
  // Sorting by the article-number column: as text, or as numbers where the firm asks.
  const struct
  {
    bool Szamkent;
    zef::TzefSortOrder Irany;
    QStringList Sorrend;
  } esetek[] = {
      {false, zef::TzefSortOrder::soAscending, {QStringLiteral("10"), QStringLiteral("9")}},
      {true, zef::TzefSortOrder::soAscending, {QStringLiteral("9"), QStringLiteral("10")}},
      {true, zef::TzefSortOrder::soDescending, {QStringLiteral("10"), QStringLiteral("9")}},
  };
  for (const auto &e : esetek) {
    firm.AutoItemNumber = false;
    firm.ItemNumber_SortByNumber = e.Szamkent;
    // The second case asks for the same direction as the first, so the sort is taken off and set
    // again under the changed setting.
    m.tv_MONITOR->SortByColumn(1, zef::TzefSortOrder::soNone);
    m.tv_MONITOR->SortByColumn(1, e.Irany);
    EXPECT_EQ(cikkszamok(), e.Sorrend) << e.Szamkent << int(e.Irany);
  }
  // Only the article-number entry is rewritten: CIKKSZAM_COMP goes in front with the same
  // direction, and CIKKSZAM stays behind it to decide between equal values. The warehouse entry
  // keeps its place and direction.
  EXPECT_EQ(Tfrm_KESZLETMONITOR::NumerikusCikkszamRendezes(QStringLiteral("RAKTAR_MEGNEV:A;CIKKSZAM:D")),
            QStringLiteral("RAKTAR_MEGNEV:A;CIKKSZAM_COMP:D;CIKKSZAM:D"));
  firm.AutoItemNumber = oldAuto;
  firm.ItemNumber_SortByNumber = oldSzam;

  // "Termékhez lépés" and the double click reach the product list only while it is the
  // active module, with the row's product.
  QString aktiv = QStringLiteral("Tfrm_SZALLITOLEVELEK");
  QList<int> ugrasok;
  // The callback reads aktiv by reference, so assigning another class name below switches the
  // active module for the window.
  m.ActiveModuleClass = [&] { return aktiv; };
  m.LocateTermek = [&](int ATermek) {
    ugrasok << ATermek;
    return true;
  };
  // The sorting checks left the query at its end, so the row whose product the jump must carry is
  // located first.
  ASSERT_TRUE(m.qry_Monitor()->Locate(QStringLiteral("TERMEK_ID"), zef::Variant(tiz)));
  EXPECT_FALSE(m.TermekListaAktiv());
  // Another module is active, so the step must end without calling LocateTermek; the list of jumps
  // stays empty.
  m.StepToTermek();
  EXPECT_TRUE(ugrasok.isEmpty());
  aktiv = QStringLiteral("Tfrm_Termekek");
  EXPECT_TRUE(m.TermekListaAktiv());
  // This time the jump goes through the action instead of a direct call. The list must hold
  // exactly one entry, the key of product 10.
  m.a_TERMEKHEZ->trigger();
  EXPECT_EQ(ugrasok, QList<int>{tiz});
}

} // namespace
