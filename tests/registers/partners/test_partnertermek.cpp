// Partner-product links on the embedded engine: the one-shot presets narrowing the list to
// one partner or one product, the new row's defaults, the product name following the
// chosen product, and a second link of a pair refused with the window's own text.
#include "registers/productstestdb.h"

#include "registers/partners/dm_partnertermek.h"
#include "registers/partners/frm_partnertermek.h"
#include "registers/partners/frm_partnertermekmod.h"
#include "registers/registersmodules.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QApplication>
#include <QToolButton>

using zef::Variant;
using TMode = Tdm_PARTNERTERMEK::TMode;

namespace {

// Three of the four possible links between two partners and two products exist at the start. Béta
// Bt. with Anyacsavar is the free pair, used where a save must succeed; the pair of P1 and T1
// serves for the refusals.
class PartnerTermekTest : public registerstest::ProductsDbTest
{
protected:
  int P1 = 0, P2 = 0, T1 = 0, T2 = 0;

  void SetUp() override
  {
    ProductsDbTest::SetUp();
    // The presets are static and would carry over from one test to the next, so they are reset
    // before and after each.
    Tdm_PARTNERTERMEK::Presets = Tdm_PARTNERTERMEK::TPresets();
    P1 = AddPartner("Alfa Kft.");
    P2 = AddPartner("Béta Bt.");
    T1 = AddProduct("100", "Csavar", Unclassified);
    T2 = AddProduct("200", "Anyacsavar", Unclassified);
    AddLink(P1, T1, "Alfa csavar");
    AddLink(P1, T2, "Alfa anya");
    AddLink(P2, T1, "Béta csavar");
  }
  void TearDown() override { Tdm_PARTNERTERMEK::Presets = Tdm_PARTNERTERMEK::TPresets(); }
  // The ID is drawn from the generator first, so that it can be returned to the caller.
  // RDB$DATABASE is Firebird's one-row system table, which makes the select give a single value.
  int AddPartner(const char *AName)
  {
    const int id = Scalar(QStringLiteral("select gen_id(GEN_PARTNER_ID, 1) from RDB$DATABASE")).AsInteger();
    Run(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (:P0, :P1, :P2)"),
        {Variant(id), Variant(FirmID), Variant(QString::fromUtf8(AName))});
    return id;
  }
  // Inserts by plain SQL, past the data module, so its refusal of a repeated pair is not involved
  // here.
  void AddLink(int APartner, int ATermek, const char *AName)
  {
    Run(QStringLiteral("insert into P_TERMEKEK (P_TERMEK_ID, CEG_ID, PARTNER_ID, TERMEK_ID, MEGNEVEZES) "
                       "values (gen_id(GEN_P_TERMEK_ID, 1), :P0, :P1, :P2, :P3)"),
        {Variant(FirmID), Variant(APartner), Variant(ATermek), Variant(QString::fromUtf8(AName))});
  }
  int Links() { return Scalar(QStringLiteral("select count(*) from P_TERMEKEK")).AsInteger(); }
  // Fills only the partner half of the presets, and PresetTermek only the product half. What an
  // earlier call left in the other half stays, so a test that wants one alone must start from
  // reset presets.
  void PresetPartner(int AID, const char *AName)
  {
    Tdm_PARTNERTERMEK::Presets.PARTNER_ID = AID;
    Tdm_PARTNERTERMEK::Presets.PARTNER_NEV = QString::fromUtf8(AName);
  }
  void PresetTermek(int AID, const char *AName, const char *ACikkszam)
  {
    Tdm_PARTNERTERMEK::Presets.TERMEK_ID = AID;
    Tdm_PARTNERTERMEK::Presets.TERMEK_MEGNEVEZES = QString::fromUtf8(AName);
    Tdm_PARTNERTERMEK::Presets.TERMEK_CIKKSZAM = QString::fromLatin1(ACikkszam);
  }
  // The first partner and the first product, as their lists would preset them.
  void Preset(bool APartner, bool ATermek)
  {
    if (APartner)
      PresetPartner(P1, "Alfa Kft.");
    if (ATermek)
      PresetTermek(T1, "Csavar", "100");
  }
  // Walks the data set itself and leaves it at the end, so a caller that needs a certain row must
  // locate it afterwards.
  static QStringList Names(zef::TzefDataSet &ADS)
  {
    QStringList names;
    for (ADS.First(); !ADS.Eof(); ADS.Next())
      names << ADS.FieldByName(QStringLiteral("MEGNEVEZES")).Value().AsString();
    return names;
  }
};

TEST_F(PartnerTermekTest, PresetsNarrowTheListOnceAndGiveTheMode)
{
  struct Case
  {
    const char *What;
    bool Partner, Termek;
    TMode Mode;
    QStringList Rows; // ordered by partner name, then product name
  };
  // With both presets the list is narrowed to the single link of P1 and T1, yet the mode is
  // ptmAll, the same as with none. Alfa anya comes before Alfa csavar because its product,
  // Anyacsavar, sorts before Csavar.
  const Case cases[] = {
      {"nothing preset", false, false, TMode::ptmAll,
       {QStringLiteral("Alfa anya"), QStringLiteral("Alfa csavar"), QString::fromUtf8("Béta csavar")}},
      {"the partner", true, false, TMode::ptmOnePartner, {QStringLiteral("Alfa anya"), QStringLiteral("Alfa csavar")}},
      {"the product", false, true, TMode::ptmOneTermek, {QStringLiteral("Alfa csavar"), QString::fromUtf8("Béta csavar")}},
      {"both", true, true, TMode::ptmAll, {QStringLiteral("Alfa csavar")}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    Preset(c.Partner, c.Termek);
    Tdm_PARTNERTERMEK dm(Controller.get(), nullptr);
    // The presets are already empty before the query is opened, so the constructor has taken them
    // over and the module filters by its own values.
    EXPECT_EQ(Tdm_PARTNERTERMEK::Presets.PARTNER_ID, 0);
    EXPECT_EQ(Tdm_PARTNERTERMEK::Presets.TERMEK_ID, 0);
    EXPECT_EQ(dm.GetMode(), c.Mode);
    dm.uds_PARTNERTERMEK()->Open();
    EXPECT_EQ(Names(*dm.uds_PARTNERTERMEK()), c.Rows);
    // Presets left for another window do not move this one on a reopen.
    PresetPartner(P2, "Béta Bt.");
    dm.uds_PARTNERTERMEK()->Close();
    dm.uds_PARTNERTERMEK()->Open();
    EXPECT_EQ(Names(*dm.uds_PARTNERTERMEK()), c.Rows);
    // The preset of P2 above was never used up by a module. Left in place, it would join the next
    // case's own preset, or narrow the unfiltered list after the loop.
    Tdm_PARTNERTERMEK::Presets = Tdm_PARTNERTERMEK::TPresets();
  }
  // A later window without presets lists every link again.
  Tdm_PARTNERTERMEK all(Controller.get(), nullptr);
  all.uds_PARTNERTERMEK()->Open();
  EXPECT_EQ(all.uds_PARTNERTERMEK()->RecordCount(), 3);
}

TEST_F(PartnerTermekTest, ANewRowTakesThePresetPartnerOrProduct)
{
  PresetPartner(P2, "Béta Bt.");
  {
    Tdm_PARTNERTERMEK dm(Controller.get(), nullptr);
    zef::TzefFiredacQuery &q = *dm.uds_PARTNERTERMEK();
    q.Open();
    // The defaults are filled in by Append itself. The preset gives the partner's ID and name,
    // while the product stays NULL until one is chosen.
    q.Append();
    EXPECT_EQ(q.FieldByName(QStringLiteral("PARTNER_ID")).Value().AsInteger(), P2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NEV")).Value().AsString(), QString::fromUtf8("Béta Bt."));
    EXPECT_EQ(q.FieldByName(QStringLiteral("CEG_ID")).Value().AsInteger(), FirmID);
    EXPECT_TRUE(q.FieldByName(QStringLiteral("TERMEK_ID")).Value().IsNull());
    // Choosing a product puts its own name in place of what was typed.
    q.FieldByName(QStringLiteral("MEGNEVEZES")).SetValue(Variant(QStringLiteral("kézzel írt")));
    // One call fills both the product's name and the link's own name, MEGNEVEZES, replacing the
    // typed text.
    dm.SetProduct(T2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("TMEGNEVEZES")).Value().AsString(), QStringLiteral("Anyacsavar"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("MEGNEVEZES")).Value().AsString(), QStringLiteral("Anyacsavar"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("TCIKKSZAM")).Value().AsString(), QStringLiteral("200"));
    // CIKKSZAM is the link's own article number, apart from the product's TCIKKSZAM, which is 200
    // here. The stored row must keep B-200.
    q.FieldByName(QStringLiteral("CIKKSZAM")).SetValue(Variant(QStringLiteral("B-200")));
    q.Post();
    dm.Commit();
  }
  // Firebird's || gives NULL if either side is NULL, so this one text checks that both columns
  // were saved.
  EXPECT_EQ(Scalar(QStringLiteral("select CIKKSZAM || '/' || MEGNEVEZES from P_TERMEKEK where PARTNER_ID = :P0 and "
                                  "TERMEK_ID = :P1"),
                   {Variant(P2), Variant(T2)})
                .AsString(),
            QStringLiteral("B-200/Anyacsavar"));

  // The other way round: with a product preset, Append fills in the product's names and number
  // without a SetProduct call, and the partner is left NULL.
  PresetTermek(T2, "Anyacsavar", "200");
  Tdm_PARTNERTERMEK dm(Controller.get(), nullptr);
  zef::TzefFiredacQuery &q = *dm.uds_PARTNERTERMEK();
  q.Open();
  q.Append();
  EXPECT_EQ(q.FieldByName(QStringLiteral("TERMEK_ID")).Value().AsInteger(), T2);
  EXPECT_EQ(q.FieldByName(QStringLiteral("TMEGNEVEZES")).Value().AsString(), QStringLiteral("Anyacsavar"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("MEGNEVEZES")).Value().AsString(), QStringLiteral("Anyacsavar"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("TCIKKSZAM")).Value().AsString(), QStringLiteral("200"));
  EXPECT_TRUE(q.FieldByName(QStringLiteral("PARTNER_ID")).Value().IsNull());
  q.Cancel();
}

TEST_F(PartnerTermekTest, ASecondLinkOfAPairIsRefusedWithTheModesText)
{
  struct Case
  {
    const char *What;
    bool Partner, Termek;
    QString Message;
  };
  // The text names what the user can still change: the product in a partner's window, the partner
  // in a product's window, and the pair where neither is fixed.
  const Case cases[] = {
      {"partner window", true, false, QString::fromUtf8("A termék már szerepel a listában, válasszon másikat!")},
      {"product window", false, true, QString::fromUtf8("A partner már szerepel a listában, válasszon másikat!")},
      {"all links", false, false, QString::fromUtf8("Partner és termék páros már szerepel a listában!")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    Preset(c.Partner, c.Termek);
    Tdm_PARTNERTERMEK dm(Controller.get(), nullptr);
    zef::TzefFiredacQuery &q = *dm.uds_PARTNERTERMEK();
    q.Open();
    q.Append();
    // Append has already filled in the preset side, so just the missing one is set. Each case ends
    // with P1 and T1, a pair that SetUp has linked.
    if (!c.Partner)
      dm.SetPartner(P1);
    if (!c.Termek)
      dm.SetProduct(T1);
    // Reaching the line after Post counts as a failure, since the save has to throw. The text is
    // compared in the handler.
    try {
      q.Post();
      ADD_FAILURE() << "a second link of the pair was saved";
    } catch (const zef::Exception &e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    // A refused Post leaves the row in edit state, so the entry is not lost and another choice can
    // be made. Here it is cancelled, and the count stays at 3.
    EXPECT_TRUE(q.IsEditing());
    q.Cancel();
    dm.Commit();
    EXPECT_EQ(Links(), 3);
  }
  // Editing a link into another link's pair is refused too; saving it unchanged is not.
  Tdm_PARTNERTERMEK dm(Controller.get(), nullptr);
  zef::TzefFiredacQuery &q = *dm.uds_PARTNERTERMEK();
  q.Open();
  ASSERT_TRUE(q.Locate(QStringLiteral("MEGNEVEZES"), Variant(QStringLiteral("Alfa anya"))));
  q.Edit();
  // Changes a column outside the pair, so the Post below has something to save. It must pass,
  // which means the row may not count as a duplicate of itself.
  q.FieldByName(QStringLiteral("CIKKSZAM")).SetValue(Variant(QStringLiteral("A-2")));
  q.Post();
  q.Edit();
  // The row was P1 with T2. T1 turns it into the pair that Alfa csavar already holds, so this Post
  // must throw.
  dm.SetProduct(T1);
  EXPECT_THROW(q.Post(), zef::Exception);
  q.Cancel();
  dm.Commit();
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from P_TERMEKEK where PARTNER_ID = :P0 and TERMEK_ID = :P1"),
                   {Variant(P1), Variant(T1)})
                .AsInteger(),
            1);
}

// The partner list's window: its partner in the caption, no partner column, a dialog that
// keeps the partner and asks for the product.
TEST_F(PartnerTermekTest, ThePartnersWindowShowsAndKeepsItsPartner)
{
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  TRegistersModules::RegisterModules();
  // The preset has to be set before the window is created, because its data module takes it over
  // on construction.
  PresetPartner(P1, "Alfa Kft.");
  std::unique_ptr<Tfrm_PARTNERTERMEK_P> w = zef::ZefuiCreateForm<Tfrm_PARTNERTERMEK_P>();
  w->show();
  QApplication::processEvents();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Partner és termék összerendelések (Alfa Kft.)"));
  Tdm_PARTNERTERMEK *dm = w->DataModule();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->uds_PARTNERTERMEK()->RecordCount(), 2);
  // Every row belongs to the partner named in the caption, so the partner column is hidden.
  EXPECT_FALSE(w->gr_DBCLIENT->Column(w->gr_DBCLIENT->ColumnByName(QStringLiteral("NEV"))).Visible);
  EXPECT_TRUE(w->gr_DBCLIENT->Column(w->gr_DBCLIENT->ColumnByName(QStringLiteral("TMEGNEVEZES"))).Visible);

  dm->uds_PARTNERTERMEK()->Append();
  // The dialog takes over the window's data module through this global and so shows the row just
  // appended. The pointer is cleared right after, so that later forms do not pick it up.
  zef::ZefuiNextDataModule = dm;
  auto d = Tfrm_EBASEDBPANELDIALOG::CreateDialog<Tfrm_PARTNERTERMEKMOD>(nullptr, zef::TzefuiDialogMode::dmEdit);
  zef::ZefuiNextDataModule = nullptr;
  d->show();
  QApplication::processEvents();
  EXPECT_EQ(d->ed_NEV->text(), QStringLiteral("Alfa Kft."));
  // The partner is fixed in this window, so its chooser is hidden and its name field takes no
  // focus, while the product can still be chosen.
  EXPECT_FALSE(d->btn_PARTNER->isVisible());
  EXPECT_EQ(d->ed_NEV->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(d->btn_TERMEK->isVisible());
  EXPECT_EQ(d->btn_TERMEK->toolTip(), QString::fromUtf8("Termék választás a törzsből"));
  dm->uds_PARTNERTERMEK()->Cancel();

  // A window opened later from the menu lists every link with the partner column.
  std::unique_ptr<Tfrm_PARTNERTERMEK> all = zef::ZefuiCreateForm<Tfrm_PARTNERTERMEK>();
  all->show();
  QApplication::processEvents();
  EXPECT_EQ(all->windowTitle(), QStringLiteral("Partner és termék összerendelések"));
  EXPECT_EQ(all->DataModule()->uds_PARTNERTERMEK()->RecordCount(), 3);
  EXPECT_TRUE(all->gr_DBCLIENT->Column(all->gr_DBCLIENT->ColumnByName(QStringLiteral("NEV"))).Visible);
}

// Numbers as article numbers: sorted as numbers while the firm asks for it, as text else.
TEST_F(PartnerTermekTest, ArticleNumbersSortAsNumbersWhenTheFirmAsks)
{
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  TRegistersModules::RegisterModules();
  // Together with the three links from SetUp this makes five rows. The number 100 occurs twice,
  // because both partners are linked to that product.
  AddLink(P2, AddProduct("9", "Alátét", Unclassified), "Béta alátét");
  AddLink(P2, AddProduct("30", "Szeg", Unclassified), "Béta szeg");
  TFirmConfig &firm = TFirmConfig::Instance();
  // The firm's settings are shared by the whole process, so both are remembered and put back at
  // the end. The loop uses EXPECT, not ASSERT, so that a wrong order does not skip the restoring
  // lines.
  const bool autoNumber = firm.AutoItemNumber, byNumber = firm.ItemNumber_SortByNumber;
  std::unique_ptr<Tfrm_PARTNERTERMEK> w = zef::ZefuiCreateForm<Tfrm_PARTNERTERMEK>();
  w->show();
  QApplication::processEvents();
  zef::TzefDataSet *ds = w->DataModule()->uds_PARTNERTERMEK();
  // Reads the numbers by row position as the sorted view shows them, without stepping the data
  // set.
  auto order = [ds] {
    QStringList numbers;
    const int f = ds->FieldByName(QStringLiteral("TCIKKSZAM")).Index();
    for (int i = 0; i < ds->RecordCount(); ++i)
      numbers << ds->ViewValue(i, f).AsString().trimmed();
    return numbers;
  };
  const int col = w->gr_DBCLIENT->ColumnByName(QStringLiteral("TCIKKSZAM"));
  // As text the digits are compared from the left, so 100 and 200 come before 30, and 9 is last.
  // As numbers 9 comes first and 200 last.
  struct Case
  {
    bool ByNumber;
    zef::TzefSortOrder Order;
    QStringList Expected;
  } cases[] = {
      {false, zef::TzefSortOrder::soAscending, {"100", "100", "200", "30", "9"}},
      {true, zef::TzefSortOrder::soAscending, {"9", "30", "100", "100", "200"}},
      {true, zef::TzefSortOrder::soDescending, {"200", "100", "100", "30", "9"}},
  };
  for (const Case &c : cases) {
    // This setting is held at false in every case, so the differences come from
    // ItemNumber_SortByNumber and the direction alone. Both are set before SortByColumn, so that
    // the sort runs under them.
    firm.AutoItemNumber = false;
    firm.ItemNumber_SortByNumber = c.ByNumber;
    w->gr_DBCLIENT->SortByColumn(col, c.Order);
    EXPECT_EQ(order(), c.Expected) << c.ByNumber;
  }
  firm.AutoItemNumber = autoNumber;
  firm.ItemNumber_SortByNumber = byNumber;
}

} // namespace
