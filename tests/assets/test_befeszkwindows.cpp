// The asset windows: the editor's rules over the asset's life, an asset entered, activated,
// planned and saved through the editor, the browser's figures against the data module, an
// operation recorded and undone through the browser, inactivation, and the investment and
// accessory dialogs.
#include "assets/assetsmodules.h"
#include "assets/befeszkeszkozmodrules.h"
#include "assets/befeszkwidgets.h"
#include "assets/dm_befeszkeszkozok.h"
#include "assets/frm_befeszkdeletemuvelet.h"
#include "assets/frm_befeszkeszkoz.h"
#include "assets/frm_befeszkeszkozmod.h"
#include "assets/frm_befeszknewmuvelet.h"
#include "assets/frm_beruhazasmod.h"
#include "assets/frm_tartozekmod.h"

#include "common/commonwindowtest.h"
#include "registers/registerstestdb.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuirightscontroller.h"
#include "zef/ui/uimodaltest.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

using zef::Currency;
using zef::Variant;

// Tests the asset windows together with the data module behind them. NewModule gives a module
// holding a new asset, NewAsset fills it and may plan it, and SavedAsset stores it and returns
// only the ID, so a test can work at whichever stage it needs. Windows are never operated by hand:
// their questions, errors, pickers and child dialogs go through function members that the tests
// replace, and results are checked in the widgets, in the module and in the tables. Tests that
// open the browser need the fixture's connection to be the main one, and skip otherwise.
class BefeszkWindowsTest : public registerstest::RegistersDbTest
{
protected:
  // Holds a new, unsaved asset for tests that work on the module directly. A dialog is given the
  // bare pointer, so the module must outlive it.
  std::unique_ptr<Tdm_BefeszkEszkoz> M;

  void SetUp() override
  {
    // Must run first: the lines below need the connection and the firm. The group then inserted
    // has ID 1, to which the assets made here refer.
    RegistersDbTest::SetUp();
    Controller->ExecSQL(QStringLiteral("insert into BEFESZK_CSOPORT (ID, CEG_ID, AZONOSITO, MEGNEVEZES) values "
                                       "(1, %1, 1, 'Gépek')")
                            .arg(FirmID));
    M = NewModule();
  }
  // Makes a module whose today is always 2025-01-01 and whose questions are answered with yes
  // without a window. It already holds a new asset; tests wanting a stored one call OpenEszkoz on
  // it afterwards.
  std::unique_ptr<Tdm_BefeszkEszkoz> NewModule()
  {
    auto m = std::make_unique<Tdm_BefeszkEszkoz>(Controller.get(), FirmID);
    m->Today = [] { return QDate(2025, 1, 1); };
    m->Dialogs.Confirm = [](const QString &) { return true; };
    m->Dialogs.Warning = [](const QString &) {};
    m->NewEszkoz();
    return m;
  }
  // An asset of 146 100 Ft, activated 2025.01.01, linear over four years, both laws (its
  // corporate-tax parameters may take part of a development reserve), not yet saved.
  std::unique_ptr<Tdm_BefeszkEszkoz> NewAsset(const char *AName, bool APlan, int AFejlTart = 0, int AFejlTartErtek = 0)
  {
    // The asset gets a module of its own, so M keeps its state and several assets can be made in
    // one test.
    auto m = NewModule();
    m->Eszkoz.CsoportID = 1;
    m->Eszkoz.Megnevezes = QString::fromUtf8(AName);
    m->Eszkoz.MeegysegID = 1;
    m->Eszkoz.BeszerzesDatuma = QDate(2025, 1, 1);
    m->Eszkoz.Ertek.BeszerzesErtek = 146100;
    // Has to come before the plan, which is generated from the values calculated here.
    m->RecalcEszkozErtek();
    if (APlan) {
      // The date is set directly, without the rules and the question the editor puts before an
      // activation.
      m->Eszkoz.Aktivalva = QDate(2025, 1, 1);
      // Runs over both laws. The parameters are edited through a reference into the module, then
      // posted, and only then is the plan generated from them, so the order of the last two calls
      // matters.
      for (int law = 0; law < 2; ++law) {
        TEcsTervParamSor &p = m->GetTervParamDS(law);
        p.Modszer = ecmLinearis;
        p.Gyakorisag = ecgEv;
        p.KezdetiDatum = QDate(2025, 1, 1);
        // 146 100 divides evenly over the four years, at 36 525 each, and over the 1 461 days from
        // 2025 to 2028, at 100 each, so rounding does not disturb the figures.
        p.EcsEvek = 4;
        // Only the corporate-tax definition can take from a reserve; a reserve ID of 0 leaves it
        // out.
        if (law == ecsTorvenyTAO && AFejlTart) {
          p.FejlTartID = AFejlTart;
          p.FejlTartErtek = zef::Currency(AFejlTartErtek);
        }
        m->PostTervParam(law);
        m->GenerateTerv(law);
      }
    }
    return m;
  }
  // By default the asset is activated and planned; passing false for APlan stores one that is
  // neither. The module is gone on return, so tests see only what was saved.
  int SavedAsset(const char *AName = "Gép", bool APlan = true, int AFejlTart = 0, int AFejlTartErtek = 0)
  {
    auto m = NewAsset(AName, APlan, AFejlTart, AFejlTartErtek);
    EXPECT_TRUE(m->PostEszkoz());
    return m->Eszkoz.ID;
  }
  // The first column of the first row as an integer; the query has to return a row.
  int Count(const QString &ASQL)
  {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(ASQL);
    ds->First();
    return ds->Fields(0).AsInteger();
  }
  // The browser window is created without being given a connection, so tests that open it depend
  // on this.
  bool IsMain() const { return zef::TZefDBControllers::Instance().MainController() == Controller.get(); }
  // The grid row of the asset AID; -1 when it is not listed.
  static int ListRow(zef::TzefGrid &AGrid, int AID)
  {
    // Searches the view's own model, so the row is the one on screen. The ID is compared by its
    // raw value instead of the text shown, which may be formatted.
    QAbstractItemModel *model = AGrid.View()->model();
    for (int r = 0; r < model->rowCount(); ++r)
      if (model->index(r, AGrid.ColumnByName(QStringLiteral("ID"))).data(zef::TzefGridModel::ValueRole).toInt() == AID)
        return r;
    return -1;
  }
};

// Asks the editor's rules directly on the module, with no window. A state is a snapshot of the
// moment it was asked for, so it is fetched again after each change to the asset.
TEST_F(BefeszkWindowsTest, EditorRulesFollowTheAssetsLife)
{
  M->Eszkoz.Megnevezes = QStringLiteral("Gép");
  M->Eszkoz.CsoportID = 1;
  M->Eszkoz.MeegysegID = 1;
  M->Eszkoz.Ertek.BeszerzesErtek = 1000;
  M->RecalcEszkozErtek();
  TBefeszkEszkozModState s = TBefeszkEszkozModRules::EszkozState(*M, false);
  EXPECT_TRUE(s.FoAdatEditable);
  EXPECT_FALSE(s.ArfolyamEditable); // one currency
  M->Eszkoz.Ertek.Csoportos = true;  // group asset: the rate still follows the currencies
  EXPECT_FALSE(TBefeszkEszkozModRules::EszkozState(*M, false).ArfolyamEditable);
  EXPECT_FALSE(s.FkszFrissitVisible);
  // The second argument is the same one the editor's Init receives, where true opens the asset
  // read-only. The button appears only then.
  EXPECT_TRUE(TBefeszkEszkozModRules::EszkozState(*M, true).FkszFrissitVisible);
  EXPECT_TRUE(s.BasePenznemEditable);

  // An investment freezes the book currency; a removed new one frees it, a saved one
  // marked deleted does not count.
  TBefeszkErtekSor b;
  // NewBeruhazas only fills the row it is given. The investment counts for the rules once it is in
  // the list.
  M->NewBeruhazas(b);
  M->Beruhazasok.push_back(b);
  EXPECT_FALSE(TBefeszkEszkozModRules::EszkozState(*M, false).BasePenznemEditable);
  // The row stays in the list with its mark, so the rules cannot simply ask whether the list is
  // empty.
  M->Beruhazasok.back().RecState = 3;
  EXPECT_TRUE(TBefeszkEszkozModRules::EszkozState(*M, false).BasePenznemEditable);
  // The list is emptied so that the currency check after activation depends on the activation
  // alone.
  M->Beruhazasok.clear();

  // Before activation no definition; after it the definition of the chosen kind.
  TBefeszkEcsState e = TBefeszkEszkozModRules::EcsState(*M, ecsTorvenySZT);
  EXPECT_FALSE(e.Editable);
  EXPECT_TRUE(e.AktivalasUtanLabelVisible);
  EXPECT_FALSE(e.AzonosVisible);
  EXPECT_THROW(TBefeszkEszkozModRules::Aktival(*M, QDate(2024, 12, 31)), EORVENAException); // before acquisition
  // A refused activation must leave no date behind, or the asset would count as activated from
  // here on.
  EXPECT_FALSE(M->Eszkoz.Aktivalva.isValid());
  TBefeszkEszkozModRules::Aktival(*M, M->Eszkoz.BeszerzesDatuma); // the minimum itself is fine
  EXPECT_EQ(M->Eszkoz.Aktivalva, M->Eszkoz.BeszerzesDatuma);
  // The earlier snapshot still describes the asset before activation.
  s = TBefeszkEszkozModRules::EszkozState(*M, false);
  EXPECT_FALSE(s.FoAdatEditable);
  EXPECT_FALSE(s.BasePenznemEditable);
  EXPECT_FALSE(s.AktivalasGombVisible);
  EXPECT_EQ(s.AktivalasCaption, QStringLiteral("Aktiválva:"));

  // This is a reference into the module, so every case below changes the definition that the rules
  // read.
  TEcsTervParamSor &p = M->GetTervParamDS(ecsTorvenySZT);
  // One combination of method, frequency, machine hours and value, with the definition types
  // expected to be offered, in the order of their codes. The last type depends on machine hours
  // and the third on there being a value to write off.
  struct TCase
  {
    int Modszer, Gyakorisag, Gepora;
    const char *Bekerules;
    std::array<bool, 5> Tipus;
  };
  const TCase cases[] = {
      {ecmLinearis, ecgEv, 0, "1000", {true, true, true, true, false}},  // no machine hours
      {ecmLinearis, ecgHavi, 500, "0", {true, true, false, true, true}}, // nothing to write off a year
      {ecmDegressziv, ecgEv, 500, "1000", {true, true, false, false, false}},
      {ecmAzonnali, ecgAzonnali, 500, "1000", {false, false, false, false, false}},
      {ecmEgyedi, ecgNapi, 500, "1000", {true, true, true, true, true}},
  };
  for (const TCase &c : cases) {
    // Puts method and frequency into one number, so a failure names its case.
    SCOPED_TRACE(c.Modszer * 10 + c.Gyakorisag);
    p.Modszer = c.Modszer;
    p.Gyakorisag = c.Gyakorisag;
    M->Eszkoz.Gepora = c.Gepora;
    // The derived value is written directly and not recalculated afterwards; a recalculation from
    // the acquisition value of 1 000 would undo the case that needs 0.
    M->Eszkoz.Ertek.BekerulesErtek = *Currency::Parse(QString::fromLatin1(c.Bekerules));
    e = TBefeszkEszkozModRules::EcsState(*M, ecsTorvenySZT);
    EXPECT_TRUE(e.Editable);
    EXPECT_EQ(e.TipusEnabled, c.Tipus);
    EXPECT_EQ(e.GeporaColumnVisible, c.Gepora > 0);
    // Relies on the order of the method codes: the frequency can be chosen only for those above
    // the immediate write-off.
    EXPECT_EQ(e.GyakorisagEditable, c.Modszer > ecmAzonnali);
  }
  // The definition still has the last case's individual method, with every type allowed. Choosing
  // the percentage must open just its own field out of the five.
  p.LeirasTipus = ecpSzazalek;
  e = TBefeszkEszkozModRules::EcsState(*M, ecsTorvenySZT);
  EXPECT_EQ(e.ValueEditable, (std::array<bool, 5>{false, false, false, true, false}));

  // Only an individual plan's planned rows may be edited.
  p.Modszer = ecmEgyedi;
  // A row left at its defaults counts as a planned one; the other is marked as carried over, which
  // is fixed even in an individual plan.
  TEcsTervSor planned, carried;
  carried.TranzakcioID = ecrAthozatal;
  EXPECT_TRUE(TBefeszkEszkozModRules::TervRowEditable(*M, ecsTorvenySZT, planned));
  EXPECT_FALSE(TBefeszkEszkozModRules::TervRowEditable(*M, ecsTorvenySZT, carried));
  p.Modszer = ecmLinearis;
  EXPECT_FALSE(TBefeszkEszkozModRules::TervRowEditable(*M, ecsTorvenySZT, planned));

  // A type-3 asset only writes off at once.
  EXPECT_EQ(TBefeszkEszkozModRules::ModszerForTipus(3, ecmLinearis), int(ecmAzonnali));
  // Other types keep the method they come with; type 1 stands for them here.
  EXPECT_EQ(TBefeszkEszkozModRules::ModszerForTipus(1, ecmLinearis), int(ecmLinearis));
}

// Fills one law's definition, copies it to the other and compares field by field. Nearly all
// fields get values of their own, so one that is left out or mixed up with another shows.
TEST_F(BefeszkWindowsTest, DefinitionCopiesTwelveFieldsNotResidualNorReserve)
{
  // Both are references into the module, so the result of a copy can be read from them without
  // fetching them again.
  TEcsTervParamSor &szt = M->GetTervParamDS(ecsTorvenySZT);
  TEcsTervParamSor &tao = M->GetTervParamDS(ecsTorvenyTAO);
  szt.Modszer = ecmLinearis;
  szt.Gyakorisag = ecgHavi;
  szt.KezdetiDatum = QDate(2025, 2, 1);
  szt.LeirasTipus = ecpSzazalek;
  szt.EcsEvek = 5;
  szt.EcsVegeDatum = QDate(2030, 1, 31);
  szt.EcsSzazalekPerEv = 20;
  szt.EcsOsszegPerEv = 200;
  szt.EcsGeporaPerEv = 7;
  szt.AthozottEcsErtek = 11;
  szt.AthozottEcsDatum = QDate(2024, 12, 31);
  szt.IgazitasGyakorisagVegre = true;
  // Set on the source only, to show that the target's residual value stays zero.
  szt.MaradvanyErtek = 100;
  // Set on the target only: a copy that took the source's empty reserve would wipe these two.
  tao.FejlTartID = 9;
  tao.FejlTartErtek = 50;
  ASSERT_TRUE(TBefeszkEszkozModRules::CopyTervParam(*M, ecsTorvenySZT));
  EXPECT_EQ(tao.Modszer, szt.Modszer);
  EXPECT_EQ(tao.Gyakorisag, szt.Gyakorisag);
  EXPECT_EQ(tao.KezdetiDatum, szt.KezdetiDatum);
  EXPECT_EQ(tao.LeirasTipus, szt.LeirasTipus);
  EXPECT_EQ(tao.EcsEvek, szt.EcsEvek);
  EXPECT_EQ(tao.EcsVegeDatum, szt.EcsVegeDatum);
  EXPECT_EQ(tao.EcsSzazalekPerEv, szt.EcsSzazalekPerEv);
  EXPECT_EQ(tao.EcsOsszegPerEv, szt.EcsOsszegPerEv);
  EXPECT_EQ(tao.EcsGeporaPerEv, szt.EcsGeporaPerEv);
  EXPECT_EQ(tao.AthozottEcsErtek, szt.AthozottEcsErtek);
  EXPECT_EQ(tao.AthozottEcsDatum, szt.AthozottEcsDatum);
  EXPECT_TRUE(tao.IgazitasGyakorisagVegre);
  EXPECT_EQ(tao.MaradvanyErtek, Currency());
  EXPECT_EQ(tao.FejlTartID, 9);
  EXPECT_EQ(tao.FejlTartErtek, Currency(50));
  // The copy also has to mark the target as changed, as if the user had edited it.
  EXPECT_TRUE(M->IsTervParamChanged(ecsTorvenyTAO));
  // And back the other way; nothing to copy the second time.
  tao.Modszer = ecmDegressziv;
  // The argument names the law copied from, so the same call works in both directions.
  ASSERT_TRUE(TBefeszkEszkozModRules::CopyTervParam(*M, ecsTorvenyTAO));
  EXPECT_EQ(szt.Modszer, int(ecmDegressziv));
  // The return value tells whether anything was copied; both definitions are alike by now.
  EXPECT_FALSE(TBefeszkEszkozModRules::CopyTervParam(*M, ecsTorvenyTAO));
  // Laws treated apart: no copy.
  M->Eszkoz.AzonosTorvenyek = false;
  szt.Modszer = ecmEgyedi;
  // False also stands for a copy that is not allowed, and the target keeps its former method.
  EXPECT_FALSE(TBefeszkEszkozModRules::CopyTervParam(*M, ecsTorvenySZT));
  EXPECT_EQ(tao.Modszer, int(ecmDegressziv));
}

// Follows one asset through the whole editor: basic data, activation, definition, plan and save.
// The steps build on each other, since the definition opens only after activation and the plan
// needs a complete definition.
TEST_F(BefeszkWindowsTest, AnAssetIsEnteredActivatedPlannedAndSavedInTheEditor)
{
  Tfrm_BefeszkEszkozMod d;
  QStringList errors;
  // Messages are collected instead of shown, so the test never waits and can print them when a
  // step fails.
  d.ShowError = [&errors](const QString &AText) { errors << AText; };
  QStringList asked;
  d.Ask = [&asked](const QString &AText) {
    asked << AText;
    return true;
  };
  // Stands in for the date question and accepts the earliest day allowed, which the activation
  // date below then shows to be 2025-01-01.
  d.AskAktivalasDate = [](const QDate &AMin) { return std::optional<QDate>(AMin); };
  // Init comes after the hooks are in place, and fills the widgets from the module.
  d.Init(M.get(), false);
  EXPECT_EQ(d.lb_Deviza->text(), QStringLiteral("(HUF/HUF)"));
  EXPECT_FALSE(d.lb_CsakAktivalasUtan->isHidden());
  EXPECT_EQ(d.lb_LeltariPostfix->text(), QStringLiteral("000001"));
  d.edt_Megnevezes->setText(QStringLiteral("Eszterga"));
  d.lcb_Csoport->setCurrentIndex(d.lcb_Csoport->findData(1));
  d.edt_BeszerzesErtek->setText(QStringLiteral("146 100,4"));
  // Setting a text from code does not emit editingFinished, so it is emitted by hand to make the
  // editor take the amount over.
  emit d.edt_BeszerzesErtek->editingFinished();
  EXPECT_EQ(M->Eszkoz.Ertek.BeszerzesErtek, Currency(146100)); // forints: rounded to the currency
  EXPECT_EQ(d.lb_BekerulesErtek->text(), QStringLiteral("146\u00A0100"));
  // The dialog is never shown at this point, so isVisible would be false for every widget.
  // isVisibleTo tells whether the button would appear along with the dialog.
  EXPECT_TRUE(d.btn_BeruhazasUj->isVisibleTo(&d));

  d.btn_AktivalasClick();
  ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  // Exactly one question may be asked, and the date comes from its own hook.
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0], QStringLiteral("Az aktiválás után már nem módosíthat az eszköz főbb adatain. Aktiválja?"));
  EXPECT_EQ(M->Eszkoz.Aktivalva, QDate(2025, 1, 1));
  // From here the editor has switched to the activated state: main data are locked, investments
  // can no longer be added and the definition is open.
  EXPECT_FALSE(d.btn_Aktivalas->isVisibleTo(&d));
  EXPECT_EQ(d.lb_AktivalvaDatum->text(), QStringLiteral("2025.01.01."));
  EXPECT_TRUE(d.edt_BeszerzesErtek->isReadOnly());
  EXPECT_FALSE(d.btn_BeruhazasUj->isVisibleTo(&d));
  EXPECT_TRUE(d.lb_CsakAktivalasUtan->isHidden());

  // The accounting-law method, copied to the other law; years and the plan.
  Tfrm_BefeszkEszkozMod::TEcsPage &szt = d.Ecs[ecsTorvenySZT];
  // Choosing the entry fires the combo's change signal, which writes the method into the module
  // and copies it to the other law.
  szt.lcb_Modszer->setCurrentIndex(szt.lcb_Modszer->findData(int(ecmLinearis)));
  EXPECT_EQ(M->GetTervParamDS(ecsTorvenyTAO).Modszer, int(ecmLinearis));
  szt.lcb_Gyakorisag->setCurrentIndex(szt.lcb_Gyakorisag->findData(int(ecgEv)));
  // Must be checked separately: setText also works on a read-only field, so the next line would
  // succeed on a locked one too.
  ASSERT_FALSE(szt.edt_Evek->isReadOnly());
  szt.edt_Evek->setText(QStringLiteral("4"));
  emit szt.edt_Evek->editingFinished();
  ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  // The years typed on the accounting page reach the corporate-tax definition through the copy.
  EXPECT_EQ(M->GetTervParamDS(ecsTorvenyTAO).EcsEvek, Currency(4));
  EXPECT_FALSE(szt.btn_Tervezes->isHidden());
  d.btn_TervezesClick();
  // A yearly plan over four years has four rows, and one click plans both laws.
  EXPECT_EQ(szt.tv_Terv->rowCount(), 4);
  EXPECT_EQ(d.Ecs[ecsTorvenyTAO].tv_Terv->rowCount(), 4);
  // Pictures are saved only when the environment variable names a directory; the checks do not
  // depend on them.
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    d.show();
    d.grab().save(keep + QStringLiteral("/befeszk-eszkoz-mod.png"));
    d.pc_Main->setCurrentIndex(4);
    d.grab().save(keep + QStringLiteral("/befeszk-eszkoz-mod-terv.png"));
  }

  ASSERT_TRUE(d.PostData()) << errors.join(u'\n').toStdString();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ESZKOZ where MEGNEVEZES_HU = 'Eszterga' and "
                                 "AKTIVALVA = '2025-01-01'")),
            1);
  // The activation under both laws and the plan as operations.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ECS_MUVELET where BEFESZK_TRANZAKCIO_ID = 1")), 2);
  // Two laws with four planned rows each.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ECS_TERV")), 8);
}

TEST_F(BefeszkWindowsTest, EditorRefusesABadDefinitionValueAndKeepsDescriptiveData)
{
  M->Eszkoz.CsoportID = 1;
  M->Eszkoz.Megnevezes = QStringLiteral("Gép");
  M->Eszkoz.Ertek.BeszerzesErtek = 1000;
  // Set directly before Init, so the editor opens with its definition fields already available.
  M->Eszkoz.Aktivalva = QDate(2025, 1, 1);
  M->RecalcEszkozErtek();
  M->GetTervParamDS(ecsTorvenySZT).Modszer = ecmLinearis;
  M->GetTervParamDS(ecsTorvenySZT).Gyakorisag = ecgEv;
  Tfrm_BefeszkEszkozMod d;
  QStringList errors;
  d.ShowError = [&errors](const QString &AText) { errors << AText; };
  d.Init(M.get(), false);
  Tfrm_BefeszkEszkozMod::TEcsPage &szt = d.Ecs[ecsTorvenySZT];
  szt.edt_Evek->setText(QStringLiteral("négy"));
  // The text is no number: it must give exactly one message and leave the field empty, so the
  // rejected text cannot be taken later.
  emit szt.edt_Evek->editingFinished();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Nem megfelelő paraméter!\r\r"))) << errors[0].toStdString();
  EXPECT_TRUE(szt.edt_Evek->text().isEmpty());

  // The descriptive data goes to the database and comes back.
  d.edt_MegnevezesIdegen->setText(QStringLiteral("Lathe"));
  d.mem_Megjegyzes->setPlainText(QStringLiteral("Műhely"));
  d.edt_GyartasiSzam->setText(QStringLiteral("SN-1"));
  // The activation is taken back in the module, so the asset is stored as one not yet activated.
  M->Eszkoz.Aktivalva = QDate();
  ASSERT_TRUE(d.PostData()) << errors.join(u'\n').toStdString();
  // A second module reads the asset from the database, so these values cannot simply be what the
  // first one still holds in memory.
  auto again = NewModule();
  again->OpenEszkoz(M->Eszkoz.ID);
  EXPECT_EQ(again->Eszkoz.MegnevezesIdegen, QStringLiteral("Lathe"));
  EXPECT_EQ(again->Eszkoz.Megjegyzes, QStringLiteral("Műhely"));
  EXPECT_EQ(again->Eszkoz.GyartasiSzam, QStringLiteral("SN-1"));
}

// Replaces the pickers behind the editor's small buttons with functions that note what was asked
// and either cancel or return a row. Row lists, selection and module have to agree after each
// choice.
TEST_F(BefeszkWindowsTest, PickerButtonsListWhatThePickerMadeAndSetIt)
{
  // The group's accounts of the year give the asset its account rows.
  Controller->ExecSQL(QStringLiteral("insert into BEFESZK_FKSZ (ID, BEFESZK_TRANZAKCIO_ID, UZLETI_EV_ID, BEFESZK_CSOPORT_ID, "
                                     "FKSZ_TART, FKSZ_KOV) select gen_id(GEN_BEFESZK_FKSZ, 1), 1, UZLETIEV_ID, 1, '161', "
                                     "'454' from UZLETIEVEK"));
  // Takes the group's account rows over to the asset. They had to be inserted before this call,
  // and the account table tested at the end is filled from them.
  M->CsoportChanged(1);
  Tfrm_BefeszkEszkozMod d;
  QList<TKnowSelectorForm> asked;
  // Steers the picker below: 0 means the user cancels, any other number is the ID of the row that
  // gets created and chosen.
  int nextHely = 0;
  // The picker contract is to return true and put the chosen ID into AValue, or to return false
  // for no choice. The call is noted before that decision, so cancelled ones appear in the list
  // too.
  d.PickRecord = [&](TKnowSelectorForm AForm, Variant &AValue) {
    asked << AForm;
    if (!nextHely)
      return false; // cancelled
    if (AForm == TKnowSelectorForm::ksfBesorolasirendID) {
      // A classification row of the register, chosen in the picker.
      Controller->ExecSQL(QStringLiteral("insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU) "
                                         "values (%1, 1, '26.20.1', 'Számítógép')")
                              .arg(nextHely));
      AValue = Variant(nextHely);
      return true;
    }
    // A location made inside the picker and chosen there.
    Controller->ExecSQL(QStringLiteral("insert into BEFESZK_HELY (ID, CEG_ID, MEGNEVEZES) values (%1, %2, 'Raktár')")
                            .arg(nextHely)
                            .arg(FirmID));
    AValue = Variant(nextHely);
    return true;
  };
  QList<int> kinds;
  d.PickGyujtokod = [&kinds](int ATipus, Variant &) {
    kinds << ATipus;
    return false;
  };
  d.Init(M.get(), false);
  // The buttons are found by object name, which is "btn_" followed by the name of the combo they
  // serve.
  auto *hely = d.findChild<QToolButton *>(QStringLiteral("btn_lcb_Hely"));
  ASSERT_TRUE(hely);
  EXPECT_EQ(hely->toolTip(), QStringLiteral("Tárolási hely"));
  hely->click();
  EXPECT_EQ(M->Eszkoz.HelyID, 0); // a cancelled pick changes nothing
  nextHely = 77;
  hely->click();
  // Two entries, because the cancelled click asked as well.
  EXPECT_EQ(asked, (QList<TKnowSelectorForm>{TKnowSelectorForm::ksfBefeszkHelyseg, TKnowSelectorForm::ksfBefeszkHelyseg}));
  // The row was inserted only while the picker ran, after Init had filled the combo. The name can
  // appear only if the editor reads the list again after a choice.
  EXPECT_EQ(d.lcb_Hely->currentText(), QStringLiteral("Raktár"));
  EXPECT_EQ(M->Eszkoz.HelyID, 77);
  // The classification's button lists the row it picked and sets it on the asset.
  asked.clear();
  nextHely = 4242;
  auto *besorolas = d.findChild<QToolButton *>(QStringLiteral("btn_lcb_Besorolasirend"));
  ASSERT_TRUE(besorolas);
  EXPECT_EQ(besorolas->toolTip(), QStringLiteral("Besorolási rend"));
  besorolas->click();
  EXPECT_EQ(asked, QList<TKnowSelectorForm>{TKnowSelectorForm::ksfBesorolasirendID});
  EXPECT_EQ(d.lcb_Besorolasirend->currentText(), QStringLiteral("26.20.1 Számítógép"));
  EXPECT_EQ(M->Eszkoz.BesorolasirendID, 4242);
  // The other buttons ask their own pickers.
  asked.clear();
  // The remaining pickers are all cancelled, since only the kind of picker each button opens is of
  // interest.
  nextHely = 0;
  for (const char *b : {"btn_lcb_Bekerules", "btn_lcb_Szallito", "btn_lcb_Kivitelezo", "btn_lcb_FejlTart"}) {
    auto *button = d.findChild<QToolButton *>(QString::fromLatin1(b));
    ASSERT_TRUE(button) << b;
    button->click();
  }
  EXPECT_EQ(asked, (QList<TKnowSelectorForm>{TKnowSelectorForm::ksfBekerulesiJogcimek, TKnowSelectorForm::ksfPartnerek,
                                             TKnowSelectorForm::ksfPartnerek,
                                             TKnowSelectorForm::ksfFejlesztesiTartalek}));
  for (const char *b : {"btn_lcb_Munkaszam", "btn_lcb_Koltseghely", "btn_lcb_Koltsegviselo"})
    d.findChild<QToolButton *>(QString::fromLatin1(b))->click();
  // One hook serves the three buttons, and the number tells them apart.
  EXPECT_EQ(kinds, (QList<int>{1, 2, 3}));

  // The chart picker writes the focused account cell of the chosen year into its row.
  QList<int> years;
  d.PickFokonyviszam = [&years](int AUzletiEvID, QString &AValue) {
    years << AUzletiEvID;
    AValue = QStringLiteral("1611");
    return true;
  };
  ASSERT_GT(d.tv_Fksz->rowCount(), 0);
  // The picker writes to whichever cell is current, so the cell has to be chosen before the button
  // is pressed. Column 2 belongs to FkszKov.
  d.tv_Fksz->setCurrentCell(0, 2);
  d.btn_FkszValaszt->click();
  EXPECT_EQ(years, QList<int>{BefeszkComboValue(d.lcb_UzletiEv)});
  // The first cell of a row keeps the index into the module's list, because the table is for one
  // chosen year and its row number need not match that index.
  const int row = d.tv_Fksz->item(0, 0)->data(Qt::UserRole).toInt();
  EXPECT_EQ(M->Fksz[size_t(row)].FkszKov, QStringLiteral("1611"));
  d.tv_Fksz->setCurrentCell(0, 0); // the kind's name takes no account
  d.btn_FkszValaszt->click();
  // The count stays at one: on this column the picker is not even opened.
  EXPECT_EQ(years.size(), 1);

  // In view mode the buttons are gone.
  Tfrm_BefeszkEszkozMod v;
  v.Init(M.get(), true);
  // Here the dialog has to be shown, as isVisible is false for anything in a window not shown and
  // would prove nothing.
  v.show();
  EXPECT_FALSE(v.findChild<QToolButton *>(QStringLiteral("btn_lcb_Hely"))->isVisible());
}

TEST_F(BefeszkWindowsTest, WithoutTheEditRightADoubleClickShowsTheAssetReadOnly)
{
  if (!IsMain())
    GTEST_SKIP() << "another connection is the main one in this process";
  orvena::test::TestWindowConfig config;
  TAssetsModules::Install();
  const int gep = SavedAsset("Gép");
  // Grants everything, but takes the edit right from a flag, so the test can withdraw it between
  // two double clicks on the same window.
  struct TRights : zef::TzefuiRightsController
  {
    bool Edit = true;
    bool CheckRight(int32_t, int32_t) override { return true; }
    void GetStandardRights(int32_t, bool &AInsert, bool &AEdit, bool &ADelete, bool &AExport) override
    {
      AInsert = ADelete = AExport = true;
      AEdit = Edit;
    }
  } rights;
  auto w = zef::ZefuiCreateForm<Tfrm_BefeszkEszkoz>();
  QList<bool> readOnly;
  // Stands in for running a dialog: it notes whether the editor came up read-only and answers as
  // if the user had cancelled, so the asset is not changed.
  w->RunDialog = [&readOnly](QDialog *ADialog) {
    if (auto *e = qobject_cast<Tfrm_BefeszkEszkozMod *>(ADialog))
      readOnly << e->edt_Megnevezes->isReadOnly();
    return int(QDialog::Rejected);
  };
  ASSERT_TRUE(w->DM()->uds_Eszkoz()->Locate(QStringLiteral("ID"), Variant(gep)));
  QAbstractItemView *view = w->gr_DBCLIENT->View();
  // Only one asset exists, so row 0 is the one located above.
  emit view->doubleClicked(view->model()->index(0, 0));
  rights.Edit = false;
  emit view->doubleClicked(view->model()->index(0, 0));
  // The right must be asked for at each double click: the first opens an editable asset, the
  // second a read-only one.
  EXPECT_EQ(readOnly, (QList<bool>{false, true}));
}

// Another window's "Új tárgyi eszköz" opens the register by name for one insert: the asset
// editor comes up on a new, empty asset, and cancelling it adds nothing.
TEST_F(BefeszkWindowsTest, TheRegistersDirectInsertOpensTheEditorOnANewAsset)
{
  if (!IsMain())
    GTEST_SKIP() << "another connection is the main one in this process";
  orvena::test::TestWindowConfig config;
  TAssetsModules::Install();
  // A stored asset makes the check meaningful: an editor opened on the current row would show
  // "Gép" instead of an empty name.
  SavedAsset("Gép");
  struct TRights : zef::TzefuiRightsController
  {
    bool CheckRight(int32_t, int32_t) override { return true; }
    void GetStandardRights(int32_t, bool &AInsert, bool &AEdit, bool &ADelete, bool &AExport) override
    {
      AInsert = AEdit = ADelete = AExport = true;
    }
  } rights;
  const int before = Count(QStringLiteral("select count(*) from BEFESZK_ESZKOZ"));
  QStringList seen;
  // Installed before the call below, because the editor runs modally inside it and nothing after
  // that call is reached until it closes. Every dialog is rejected, so an unexpected one cannot
  // hang the test either.
  orvena::test::OnModal([&seen](QDialog *ADialog) {
    if (auto *e = qobject_cast<Tfrm_BefeszkEszkozMod *>(ADialog))
      seen << QStringLiteral("%1|%2|%3")
                  .arg(e->windowTitle(), e->edt_Megnevezes->text(), e->edt_Megnevezes->isReadOnly() ? QStringLiteral("ro")
                                                                                                     : QStringLiteral("rw"));
    ADialog->reject();
  });
  zef::Tzefui_frm_BASEDBCLIENT::CreateDirectMode(QStringLiteral("Tfrm_BefeszkEszkoz"), QStringLiteral("segment_eszkoz"),
                                                 zef::TzefuiEditDirectMode::edmInsert, QString());
  // A single entry means the editor opened once. The two bars with nothing between them stand for
  // the empty name, and "rw" for a field that can be typed in.
  EXPECT_EQ(seen, QStringList{QStringLiteral("Befektetett eszközök||rw")});
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ESZKOZ")), before);
}

TEST_F(BefeszkWindowsTest, AFailedFirstSaveOfANewAssetInsertsOnTheNextTry)
{
  M->Eszkoz.CsoportID = 1;
  M->Eszkoz.Megnevezes = QStringLiteral("Gép");
  M->Eszkoz.Ertek.BeszerzesErtek = 1000;
  M->Eszkoz.MeegysegID = 999999; // no such unit: the insert fails on its foreign key
  M->RecalcEszkozErtek();
  EXPECT_THROW(M->PostEszkoz(), zef::Exception);
  // The ID must be back at 0 after the failure, since a number left here would make the next save
  // look like a change to a row that was never stored.
  EXPECT_EQ(M->Eszkoz.ID, 0);
  M->Eszkoz.MeegysegID = 1;
  // The same module is saved again after only the unit was corrected.
  ASSERT_TRUE(M->PostEszkoz());
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ESZKOZ")), 1);
}

// Works the two small dialogs on the unsaved asset. They change the module's lists in memory, and
// nothing here is written to the database.
TEST_F(BefeszkWindowsTest, InvestmentAndAccessoryDialogs)
{
  M->Eszkoz.BeszerzesDatuma = QDate(2025, 1, 1);
  // Same currencies: the rate can neither be typed nor picked.
  Tfrm_BeruhazasMod b(M.get(), 3);
  QStringList errors;
  b.ShowError = [&errors](const QString &AText) { errors << AText; };
  EXPECT_TRUE(b.edt_Arfolyam->isReadOnly());
  EXPECT_TRUE(b.btn_Arfolyam->isHidden());
  b.edt_Megnevezes->setText(QStringLiteral("Alapozás"));
  b.edt_Ertek->setText(QStringLiteral("1 000,6"));
  // Ok checks the fields and puts the row into the module. The amount 1 000,6 becomes 1 001, as
  // the forint has no decimals.
  ASSERT_TRUE(b.Ok()) << errors.join(u'\n').toStdString();
  ASSERT_EQ(M->Beruhazasok.size(), size_t(1));
  EXPECT_EQ(M->Beruhazasok[0].Ertek, Currency(1001)); // the currency's decimals
  EXPECT_EQ(M->Beruhazasok[0].RecState, 1);
  // The asset's total of investments is already updated by the dialog; the test calls no
  // recalculation.
  EXPECT_EQ(M->Eszkoz.Ertek.BeruhazasErtek, Currency(1001));

  // A cancelled new one leaves the list as it was; a missing name is refused.
  {
    Tfrm_BeruhazasMod c(M.get(), 3);
    c.ShowError = [&errors](const QString &AText) { errors << AText; };
    c.edt_Ertek->setText(QStringLiteral("5"));
    // A refused Ok leaves the dialog open with its data, and only the reject below gives up the
    // new row.
    EXPECT_FALSE(c.Ok());
    EXPECT_EQ(errors.last(), QStringLiteral("A(z) \"Megnevezés\" mező megadása kötelező!"));
    c.reject();
  }
  EXPECT_EQ(M->Beruhazasok.size(), size_t(1));

  // Another acquisition currency makes the rate available.
  const int eur = Value("select coalesce(max(PENZNEM_ID), 0) from PENZNEMEK where DEVIZANEM = 'EUR'").AsInteger();
  // The euro is not in every test database; without it this part is passed over.
  if (eur) {
    // Opens the first investment in the list for change, where 3 above started a new one. Choosing
    // the other currency must free the rate at once.
    Tfrm_BeruhazasMod e(M.get(), 2, 0);
    e.lcb_Penznem->setCurrentIndex(e.lcb_Penznem->findData(eur));
    EXPECT_FALSE(e.edt_Arfolyam->isReadOnly());
    EXPECT_FALSE(e.btn_Arfolyam->isHidden());
    EXPECT_EQ(e.lb_Deviza->text(), QStringLiteral("(EUR/HUF)"));
  }

  Tfrm_TartozekMod t(M.get(), 3);
  t.ShowError = [&errors](const QString &AText) { errors << AText; };
  t.edt_Megnevezes->setText(QStringLiteral("Tokmány"));
  t.edt_Azonosito->setText(QStringLiteral("T-1"));
  t.edt_Mennyiseg->setText(QStringLiteral("2"));
  t.edt_Ertek->setText(QStringLiteral("300"));
  ASSERT_TRUE(t.Ok()) << errors.join(u'\n').toStdString();
  ASSERT_EQ(M->Tartozekok.size(), size_t(1));
  EXPECT_EQ(M->Tartozekok[0].Azonosito, QStringLiteral("T-1"));
  EXPECT_EQ(M->Tartozekok[0].Mennyiseg, Currency(2));
}

TEST(BefeszkHistory, PostingStateTexts)
{
  // The second argument matters for state 2, where it tells a pre-recorded entry from a final one.
  // State 0 has no text at all.
  EXPECT_EQ(BefeszkKonyvelveText(0, false), QString());
  EXPECT_EQ(BefeszkKonyvelveText(1, false), QStringLiteral("áthozatal"));
  EXPECT_EQ(BefeszkKonyvelveText(2, false), QStringLiteral("könyvelve"));
  EXPECT_EQ(BefeszkKonyvelveText(2, true), QStringLiteral("előrögzítés"));
}

TEST(BefeszkChart, KindsOfAClickedSeries)
{
  using S = Tdm_BefeszkEszkozok::TSeries;
  // Separately, the two net series split the kinds 3 to 7 between them; with the second argument
  // true, either one stands for the whole range.
  EXPECT_EQ(Tdm_BefeszkEszkozok::ChartKinds(S::Netto, false), (QList<int>{3, 4, 5}));
  EXPECT_EQ(Tdm_BefeszkEszkozok::ChartKinds(S::EhNetto, false), (QList<int>{6, 7}));
  EXPECT_EQ(Tdm_BefeszkEszkozok::ChartKinds(S::Netto, true), (QList<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(Tdm_BefeszkEszkozok::ChartKinds(S::EhNetto, true), (QList<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(Tdm_BefeszkEszkozok::ChartKinds(S::Brutto, true), (QList<int>{8, 9, 10, 11, 12, 13, 14, 15}));
}

// Sets up two assets so that each flag column is marked for one and empty for the other, then
// reads the cells as the grid's view would.
TEST_F(BefeszkWindowsTest, ListFlagsShowAsIconsWithoutText)
{
  if (!IsMain())
    GTEST_SKIP() << "another connection is the main one in this process";
  orvena::test::TestWindowConfig config;
  TAssetsModules::Install();
  const int gep = SavedAsset("Gép");           // activated
  const int pult = SavedAsset("Pult", false);  // not activated
  // The flags are written by SQL before the window is created, so its first reading of the list
  // already has them.
  Controller->ExecSQL(QStringLiteral("update BEFESZK_ESZKOZ set CSOPORTOS_ESZKOZ_JEL = 1, ATHOZOTT = 1 where ID = %1").arg(gep));
  Controller->ExecSQL(QStringLiteral("update BEFESZK_ESZKOZ set KISVALLALKOZO_JEL = 1, TOROLT = 1, "
                                     "TORLES_OKA = 'Eladva' where ID = %1").arg(pult));
  auto w = zef::ZefuiCreateForm<Tfrm_BefeszkEszkoz>();
  // Inactivated assets are not listed until this box is checked; both rows are needed below.
  w->chk_TOROLT->setChecked(true);
  zef::TzefGrid *grid = w->gr_DBCLIENT;
  QAbstractItemModel *model = grid->View()->model();
  ASSERT_EQ(model->rowCount(), 2);
  auto rowOf = [&](int AID) { return ListRow(*grid, AID); };
  // Icons cannot be compared with each other, so both are drawn at the same size and compared as
  // images.
  auto image = [](const QIcon &AIcon) { return AIcon.pixmap(16, 16).toImage(); };
  // If an icon failed to load, or both looked the same, the comparisons below would pass without
  // proving anything.
  ASSERT_FALSE(BefeszkTickIcon().isNull());
  ASSERT_FALSE(BefeszkInactiveIcon().isNull());
  ASSERT_NE(image(BefeszkTickIcon()), image(BefeszkInactiveIcon()));
  enum TMark { None, Tick, Inactive };
  // Every field appears twice, once per asset, so a column that always or never shows its icon
  // fails one of the two.
  const struct
  {
    int ID;
    const char *Field;
    TMark Mark;
  } cases[] = {{gep, "AKTIVALVA", Tick},          {pult, "AKTIVALVA", None},
               {gep, "CSOPORTOS_ESZKOZ_JEL", Tick}, {pult, "CSOPORTOS_ESZKOZ_JEL", None},
               {gep, "KISVALLALKOZO_JEL", None},    {pult, "KISVALLALKOZO_JEL", Tick},
               {gep, "ATHOZOTT", Tick},             {pult, "ATHOZOTT", None},
               {gep, "TOROLT", None},               {pult, "TOROLT", Inactive}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Field) + (c.ID == gep ? " of the activated asset" : " of the inactivated asset"));
    // Row and column are looked up for each case instead of being fixed, so the order of the list
    // does not matter.
    const int row = rowOf(c.ID), col = grid->ColumnByName(QString::fromLatin1(c.Field));
    ASSERT_GE(row, 0);
    ASSERT_GE(col, 0);
    const QModelIndex cell = model->index(row, col);
    EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QString()); // the icon alone
    const QVariant icon = cell.data(Qt::DecorationRole);
    if (c.Mark == None) {
      // A cell without the flag must give no icon at all, not an empty one.
      EXPECT_FALSE(icon.isValid());
      continue;
    }
    ASSERT_TRUE(icon.canConvert<QIcon>());
    EXPECT_EQ(image(icon.value<QIcon>()), image(c.Mark == Tick ? BefeszkTickIcon() : BefeszkInactiveIcon()));
  }
  // The activation date is still told by the hint; other columns keep their text.
  EXPECT_EQ(model->index(rowOf(gep), grid->ColumnByName(QStringLiteral("AKTIVALVA"))).data(Qt::ToolTipRole).toString(),
            QStringLiteral("2025.01.01."));
  EXPECT_EQ(model->index(rowOf(gep), grid->ColumnByName(QStringLiteral("MEGNEVEZES_HU"))).data().toString(),
            QStringLiteral("Gép"));
}

// A long walk through the browser on two assets, one planned and one not: figures, recording and
// undoing an operation, editing, printing and inactivating. Later parts rely on the row and the
// tab left current by earlier ones.
TEST_F(BefeszkWindowsTest, BrowserShowsOperatesAndInactivates)
{
  if (!IsMain())
    GTEST_SKIP() << "another connection is the main one in this process";
  orvena::test::TestWindowConfig config;
  TAssetsModules::Install();
  const int gep = SavedAsset("Gép");
  const int pult = SavedAsset("Pult", false);
  auto w = zef::ZefuiCreateForm<Tfrm_BefeszkEszkoz>();
  // Errors and questions go into one list, told apart by their prefix, so both their number and
  // their order can be checked.
  QStringList said;
  w->ShowError = [&said](const QString &AText) { said << QStringLiteral("E:") + AText; };
  // Answers are used up from the front; once they run out every question gets a no, so an
  // unexpected question cannot let a step through.
  QList<bool> answers;
  w->Ask = [&said, &answers](const QString &AText) {
    said << QStringLiteral("Q:") + AText;
    return answers.isEmpty() ? false : answers.takeFirst();
  };
  Tdm_BefeszkEszkozok *dm = w->DM();
  ASSERT_TRUE(dm);
  zef::TzefDataSet *list = dm->uds_Eszkoz();
  ASSERT_EQ(list->RecordCount(), 2);

  // The figures of the list and the history as the data module has them.
  ASSERT_TRUE(list->Locate(QStringLiteral("ID"), Variant(gep)));
  // A separate module opens the same asset, giving the figures that the list has to match.
  auto m = NewModule();
  m->OpenEszkoz(gep);
  EXPECT_EQ(list->FieldByName(QStringLiteral("BEKERULES_ERTEK")).AsCurrency(), m->Eszkoz.Ertek.BekerulesErtek);
  EXPECT_EQ(list->FieldByName(QStringLiteral("KONYV_ERTEK")).AsCurrency(), m->Eszkoz.Ertek.KonyvErtek);
  // Money columns, not long decimal text.
  EXPECT_EQ(list->FieldByName(QStringLiteral("BEKERULES_ERTEK")).DisplayText(), QStringLiteral("146\u00A0100,00"));
  EXPECT_EQ(dm->Detail(), Tdm_BefeszkEszkozok::TDetail::SZT);
  zef::TzefDataSet *hist = dm->EcsTetel();
  // The history tab is for one law and leaves out items made inactive by a later operation.
  // Planned items count as well, which is why there is no condition on TERV.
  const int items = Count(QStringLiteral("select count(*) from BEFESZK_ECS_TETEL T join BEFESZK_ECS_MUVELET M on "
                                         "M.ID = T.BEFESZK_ECS_MUVELET_ID where M.BEFESZK_ESZKOZ_ID = %1 and "
                                         "M.TORVENY = 1 and T.INAKTIVALO_MUVELET_ID is null")
                              .arg(gep));
  EXPECT_EQ(hist->RecordCount(), items);
  hist->Last();
  // The plan writes the whole value off, so the net value after its last item is zero.
  EXPECT_EQ(hist->FieldByName(QStringLiteral("NETTO_ERTEK")).AsCurrency(), Currency());
  EXPECT_EQ(dm->ChartPoints().size(), size_t(items));
  // Four years from 2025-01-01 end on 2028-12-31, and the day after is proposed.
  EXPECT_EQ(dm->ProposedDate(), QDate(2029, 1, 1));

  // A year's planned depreciation... recorded through the browser's dialog and undone.
  w->pc_Detail->setCurrentWidget(w->ts_TetelTAO);
  EXPECT_EQ(dm->Detail(), Tdm_BefeszkEszkozok::TDetail::TAO);
  // Back to the accounting-law tab, as the row counts below are compared with the number of items
  // of that law.
  w->pc_Detail->setCurrentWidget(w->ts_TetelSZT);
  // Counts recorded operations only; TERV = 0 leaves out the planned ones, which are generated
  // anew when an operation is recorded or undone.
  const int before = Count(QStringLiteral("select count(*) from BEFESZK_ECS_MUVELET where TERV = 0"));
  QStringList dialogErrors;
  // Plays the user in whichever dialog the browser opens: it recognises the dialog by its type,
  // fills it, presses Ok and returns its result, from which the browser learns whether anything
  // changed.
  w->RunDialog = [&dialogErrors](QDialog *ADialog) {
    // The dialogs as the browser opens them, kept as pictures on request.
    if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
      ADialog->show();
      ADialog->grab().save(keep + QStringLiteral("/befeszk-bongeszo-") + ADialog->objectName() + QStringLiteral(".png"));
    }
    if (auto *n = qobject_cast<Tfrm_BefeszkNewMuvelet *>(ADialog)) {
      n->ShowError = [&dialogErrors](const QString &AText) { dialogErrors << AText; };
      n->Ask = [](const QString &) { return true; };
      n->lcb_Tranzakcio->setCurrentIndex(n->lcb_Tranzakcio->findData(int(ecrTervenFelul)));
      n->edt_Ertek->setText(QStringLiteral("10 000"));
      n->mem_Megjegyzes->setPlainText(QStringLiteral("Sérülés"));
      n->Ok();
    } else if (auto *u = qobject_cast<Tfrm_BefeszkDeleteMuvelet *>(ADialog)) {
      u->ShowError = [&dialogErrors](const QString &AText) { dialogErrors << AText; };
      u->Ok();
    }
    return ADialog->result();
  };
  // The list limits the kinds offered in the dialog, and the date is the day of the operation.
  w->NewOperation(QList<int>{ecrTervenFelul}, QDate(2025, 6, 30));
  ASSERT_TRUE(dialogErrors.isEmpty()) << dialogErrors.join(u'\n').toStdString();
  // One operation is stored twice, once for each law.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ECS_MUVELET where TERV = 0")), before + 2);
  EXPECT_GT(dm->EcsTetel()->RecordCount(), items); // the history was read again
  w->OperationUndo();
  ASSERT_TRUE(dialogErrors.isEmpty()) << dialogErrors.join(u'\n').toStdString();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ECS_MUVELET where TERV = 0")), before);
  // The undo has to restore the former plan as well, so the number of items must be exactly what
  // it was.
  EXPECT_EQ(dm->EcsTetel()->RecordCount(), items);

  // "Módosít" opens the editor on the current asset; a change saved there shows in the list.
  w->RunDialog = [](QDialog *ADialog) {
    // Any other dialog is refused, so the name could not change by another way.
    auto *e = qobject_cast<Tfrm_BefeszkEszkozMod *>(ADialog);
    if (!e)
      return int(QDialog::Rejected);
    EXPECT_EQ(e->edt_Megnevezes->text(), QStringLiteral("Gép"));
    EXPECT_TRUE(e->edt_BeszerzesErtek->isReadOnly()); // activated
    e->edt_Megnevezes->setText(QStringLiteral("Gép 2"));
    // Accepted is returned only after a successful save, as the real dialog would do.
    return e->PostData() ? int(QDialog::Accepted) : int(QDialog::Rejected);
  };
  ASSERT_TRUE(list->Locate(QStringLiteral("ID"), Variant(gep)));
  w->Modosit();
  // The list was read again after the change, so the asset is located anew before its name is
  // compared.
  ASSERT_TRUE(list->Locate(QStringLiteral("ID"), Variant(gep)));
  EXPECT_EQ(list->FieldByName(QStringLiteral("MEGNEVEZES_HU")).AsString(), QStringLiteral("Gép 2"));
  EXPECT_EQ(dm->CurrentID(), gep);

  // No plan, no operation.
  ASSERT_TRUE(list->Locate(QStringLiteral("ID"), Variant(pult)));
  said.clear();
  // The refusal has to come before any dialog: the one message is an error, with no question in
  // front of it.
  w->NewOperation();
  ASSERT_EQ(said.size(), 1);
  EXPECT_EQ(said[0], QStringLiteral("E:Nincs értékcsökkenési terv, nem hozhat létre új műveletet."));

  // The asset card print of the current asset.
  std::optional<TRegisterReportRequest> printed;
  // Catches the print request instead of printing, so its name, mode and variables can be looked
  // at.
  w->PrintReport = [&printed](const TRegisterReportRequest &R) { printed = R; };
  // The open tab decides what is printed about the asset, and the caption ends with its name.
  w->pc_Detail->setCurrentWidget(w->ts_Beruhazas);
  w->Print(6);
  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->Name, QStringLiteral("BEFESZK_KARTON_2"));
  EXPECT_EQ(printed->Mode, 6);
  EXPECT_TRUE(printed->Caption.endsWith(QStringLiteral(" beruházások")));
  // An ASSERT, because the lines below index into the list.
  ASSERT_EQ(printed->Variables.size(), 10);
  EXPECT_EQ(printed->Variables[0].first, QStringLiteral("IN_LELTARTOL"));
  EXPECT_EQ(printed->Variables[2].second.AsInteger(), 255);

  // Inactivation: one question without posted items, a reason required.
  said.clear();
  // Only one yes is supplied, so a second question would be answered with no.
  answers = {true};
  int reasons = 0;
  // An empty optional means the user gave up at the reason. Inaktival must then return false and
  // leave the asset as it was, although the first question got a yes.
  w->AskTorlesOka = [&reasons]() -> std::optional<QString> {
    ++reasons;
    return std::nullopt; // cancelled
  };
  EXPECT_FALSE(w->Inaktival());
  EXPECT_EQ(said, QStringList{QStringLiteral("Q:Valóban törli a kijelölt eszközt?")});
  EXPECT_EQ(reasons, 1);
  // The module refuses a blank reason by itself, so the rule holds even when the window's question
  // is bypassed.
  EXPECT_THROW(dm->Inactivate(pult, QStringLiteral("  ")), EORVENAException);
  answers = {true};
  w->AskTorlesOka = []() -> std::optional<QString> { return QStringLiteral("Eladva"); };
  EXPECT_TRUE(w->Inaktival());
  // No ID is needed in the query, as this is the only inactivated asset.
  EXPECT_EQ(Value("select TORLES_OKA from BEFESZK_ESZKOZ where TOROLT = 1").AsString(), QStringLiteral("Eladva"));
  // The list is read again by the inactivation and drops the asset; the box brings it back and
  // also makes the flag's column visible.
  EXPECT_EQ(list->RecordCount(), 1);
  w->chk_TOROLT->setChecked(true);
  EXPECT_EQ(list->RecordCount(), 2);
  EXPECT_TRUE(w->gr_DBCLIENT->Column(w->gr_DBCLIENT->ColumnByName(QStringLiteral("TOROLT"))).Visible);
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    w->resize(1100, 700);
    w->show();
    list->Locate(QStringLiteral("ID"), Variant(gep));
    w->pc_Detail->setCurrentWidget(w->ts_TetelSZT);
    w->grab().save(keep + QStringLiteral("/befeszk-eszkozok.png"));
    w->GraphOrData();
    w->grab().save(keep + QStringLiteral("/befeszk-eszkozok-grafikon.png"));
  }
}

// Inactivating from the browser keeps the asset's depreciation parameters (marked inactive)
// and with them the part of the development reserve it took: the reserve cannot be used twice.
TEST_F(BefeszkWindowsTest, BrowserInactivationKeepsTheUsedReserve)
{
  if (!IsMain())
    GTEST_SKIP() << "another connection is the main one in this process";
  orvena::test::TestWindowConfig config;
  TAssetsModules::Install();
  Controller->ExecSQL(QStringLiteral("insert into BEFESZK_FEJL_TART (ID, CEG_ID, MEGNEVEZES, BASE_PENZNEM_ID, KEPZES_DATUM, "
                                     "LEJARAT_DATUM, KERET_OSSZEG) values (5, %1, 'Fejlesztés', 1, '2024-12-31', "
                                     "'2028-12-31', 100000)")
                        .arg(FirmID));
  // Takes 60 000 of the reserve's 100 000 under the corporate-tax law.
  const int gep = SavedAsset("Gép", true, 5, 60000);
  // Asks the database for the amount used from reserve 5, so the figure does not come from any
  // module's memory.
  auto used = [&] { return Count(QStringLiteral("select cast(O_FELHASZNALT as integer) from SP_GET_FEJLTART_FELHASZ_OSSZEG(5, null)")); };
  ASSERT_EQ(used(), 60000);

  auto w = zef::ZefuiCreateForm<Tfrm_BefeszkEszkoz>();
  // ADD_FAILURE marks the test as failed without returning, so it can be used inside a function
  // that the window calls.
  w->ShowError = [](const QString &AText) { ADD_FAILURE() << AText.toStdString(); };
  w->Ask = [](const QString &) { return true; };
  w->AskTorlesOka = []() -> std::optional<QString> { return QStringLiteral("Selejtezve"); };
  ASSERT_TRUE(w->DM()->uds_Eszkoz()->Locate(QStringLiteral("ID"), Variant(gep)));
  ASSERT_TRUE(w->Inaktival());

  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ESZKOZ where ID = %1 and TOROLT = 1").arg(gep)), 1);
  // Two rows, one definition for each law, kept but marked.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ECS_TERV_PARAM where BEFESZK_ESZKOZ_ID = %1 and INAKTIV = 1")
                    .arg(gep)),
            2);
  EXPECT_EQ(used(), 60000);
  // Only what the reserve has left can go to another asset.
  auto m = NewAsset("Másik gép", true, 5, 50000);
  // 60 000 + 50 000 = 110 000 is more than the reserve's 100 000. The refused save must leave the
  // used amount unchanged.
  EXPECT_THROW(m->PostEszkoz(), zef::Exception);
  EXPECT_EQ(used(), 60000);
  // The same unsaved asset is corrected and tried again. A changed parameter has to be posted and
  // the plan generated from it before the save.
  m->GetTervParamDS(ecsTorvenyTAO).FejlTartErtek = zef::Currency(40000);
  m->PostTervParam(ecsTorvenyTAO);
  m->GenerateTerv(ecsTorvenyTAO);
  EXPECT_TRUE(m->PostEszkoz());
  // Using the reserve up to the last forint is allowed: 60 000 + 40 000 = 100 000.
  EXPECT_EQ(used(), 100000);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from BEFESZK_ECS_TERV_PARAM where BEFESZK_ESZKOZ_ID = %1 and INAKTIV = 0")
                    .arg(m->Eszkoz.ID)),
            2);
}

} // namespace

// The browser's list, history and investments show quantities and amounts as the asset
// editor does: one quantity format, amounts grouped in their currency's decimals.
TEST_F(BefeszkWindowsTest, ListAndEditorShowQuantitiesAndAmountsAlike)
{
  if (!IsMain())
    GTEST_SKIP() << "another connection is the main one in this process";
  orvena::test::TestWindowConfig config;
  TAssetsModules::Install();
  const int gep = SavedAsset("Gép");
  const int pult = SavedAsset("Pult", false);
  // This quantity needs both a thousands separator and a decimal, while the other asset keeps the
  // plain 1.
  Controller->ExecSQL(QStringLiteral("update BEFESZK_ESZKOZ set MENNYISEG = 1250.5 where ID = %1").arg(pult));
  auto w = zef::ZefuiCreateForm<Tfrm_BefeszkEszkoz>();
  zef::TzefGrid *grid = w->gr_DBCLIENT;
  QAbstractItemModel *model = grid->View()->model();
  // Gives the text a user sees in the asset's row. A missing asset yields a marker text, so the
  // comparison fails with a readable message.
  auto cell = [&](int AID, const char *AField) {
    const int r = ListRow(*grid, AID);
    return r < 0 ? QStringLiteral("<no row>")
                 : model->index(r, grid->ColumnByName(QString::fromLatin1(AField))).data().toString();
  };
  EXPECT_EQ(cell(gep, "MENNYISEG"), QStringLiteral("1"));
  EXPECT_EQ(cell(pult, "MENNYISEG"), QStringLiteral("1\u00A0250,5"));
  EXPECT_EQ(cell(gep, "BESZERZES_ERTEK"), QStringLiteral("146\u00A0100")); // forints: no decimals
  EXPECT_EQ(cell(gep, "BEKERULES_ERTEK"), QStringLiteral("146\u00A0100"));

  // The editor on each asset shows the list's texts.
  for (const int id : {gep, pult}) {
    SCOPED_TRACE(id == gep ? "activated asset" : "asset not activated");
    auto m = NewModule();
    m->OpenEszkoz(id);
    Tfrm_BefeszkEszkozMod d;
    // Opened read-only; the texts are compared with the grid's own, so a change to one format
    // alone would be noticed.
    d.Init(m.get(), true);
    EXPECT_EQ(d.edt_Mennyiseg->text(), cell(id, "MENNYISEG"));
    EXPECT_EQ(d.edt_BeszerzesErtek->text(), cell(id, "BESZERZES_ERTEK"));
    EXPECT_EQ(d.lb_BekerulesErtek->text(), cell(id, "BEKERULES_ERTEK"));
  }

  // The history of the activated asset: its amounts in forints, grouped.
  ASSERT_TRUE(w->DM()->uds_Eszkoz()->Locate(QStringLiteral("ID"), Variant(gep)));
  // The tab is switched first, so the history loaded is that of the accounting law for the located
  // asset.
  w->pc_Detail->setCurrentWidget(w->ts_TetelSZT);
  QAbstractItemModel *hist = w->gr_EcsTetel->View()->model();
  ASSERT_GT(hist->rowCount(), 0);
  QStringList gross;
  for (int r = 0; r < hist->rowCount(); ++r)
    gross << hist->index(r, w->gr_EcsTetel->ColumnByName(QStringLiteral("BRUTTO_OSSZEG_HALM"))).data().toString();
  EXPECT_TRUE(gross.contains(QStringLiteral("146\u00A0100"))) << gross.join(u'|').toStdString();
  // The comma is the decimal sign, so none may appear in a forint amount.
  for (const QString &g : gross)
    EXPECT_FALSE(g.contains(u',')) << g.toStdString();
}

// The asset windows' amount editors: grouped in their currency's decimals while not typed
// in, the plain number while they have the focus; a text that is no number stays for the
// editor's own check.
TEST_F(BefeszkWindowsTest, AmountEditorsShowTheAmountFormatAndThePlainNumberWhileTyped)
{
  const int gep = SavedAsset("Gép");
  auto m = NewModule();
  m->OpenEszkoz(gep);
  Tfrm_BefeszkNewMuvelet op;
  // Two kinds are offered, because the same field takes an amount for one and a percentage for the
  // other.
  op.Init(ecsTorvenySZT, QDate(2025, 6, 30), QList<int>{ecrTervenFelul, ecrEcsKulcsValt}, m.get());
  auto n = NewModule();
  Tfrm_BefeszkEszkozMod editor;
  editor.Init(n.get(), false);
  // Sends the focus event straight to the field, since windows that are never shown get no real
  // focus.
  auto focus = [](QLineEdit *AEdit, QEvent::Type AType) {
    QFocusEvent e(AType, Qt::TabFocusReason);
    QCoreApplication::sendEvent(AEdit, &e);
  };
  // What is typed, what the field shows after leaving it, and what it shows on return. Rounding is
  // lasting: 1234,6 becomes 1 235 and comes back as 1235, while a percentage keeps two decimals in
  // both states.
  const struct
  {
    const char *Name;
    QLineEdit *Edit;
    int Kind; // of the operation dialog; 0 elsewhere
    const char *Typed, *Shown, *WhileTyped;
  } cases[] = {
      {"operation amount", op.edt_Ertek, ecrTervenFelul, "50000", "50\u00A0000", "50000"},
      {"operation amount, a fraction of a forint", op.edt_Ertek, ecrTervenFelul, "1234,6", "1\u00A0235", "1235"},
      {"rate change percentage", op.edt_Ertek, ecrEcsKulcsValt, "12,5", "12,50", "12,50"},
      {"not a number", op.edt_Ertek, ecrTervenFelul, "5x0", "5x0", "5x0"},
      {"acquisition value", editor.edt_BeszerzesErtek, 0, "200000", "200\u00A0000", "200000"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // The kind is chosen before typing because it decides the format. Kind 0 marks the asset
    // editor's field, for which the operation dialog is left alone.
    if (c.Kind) {
      const int i = op.lcb_Tranzakcio->findData(c.Kind);
      ASSERT_GE(i, 0);
      op.lcb_Tranzakcio->setCurrentIndex(i);
    }
    c.Edit->setText(QString::fromUtf8(c.Typed));
    focus(c.Edit, QEvent::FocusOut);
    EXPECT_EQ(c.Edit->text(), QString::fromUtf8(c.Shown));
    focus(c.Edit, QEvent::FocusIn);
    EXPECT_EQ(c.Edit->text(), QString::fromUtf8(c.WhileTyped));
    // Leaving the field a second time must give the same text again, so entering and leaving alone
    // does not alter a value.
    focus(c.Edit, QEvent::FocusOut);
    EXPECT_EQ(c.Edit->text(), QString::fromUtf8(c.Shown));
  }
  // What the editor shows is what is taken.
  op.lcb_Tranzakcio->setCurrentIndex(op.lcb_Tranzakcio->findData(int(ecrTervenFelul)));
  op.edt_Ertek->setText(QStringLiteral("50000"));
  focus(op.edt_Ertek, QEvent::FocusOut);
  // The amount is optional, as the field may hold no number, so it is checked before being read.
  ASSERT_TRUE(op.Adat().Ertek);
  EXPECT_EQ(*op.Adat().Ertek, Currency(50000));
  EXPECT_EQ(n->Eszkoz.Ertek.BeszerzesErtek, Currency(200000)); // the last acquisition value typed
}
