// The report parameters' pickers with the registers' own picker windows on the demo firm:
// what each window lists is what the pick asked its register for, and the choice comes
// back into the report's rows.
#include "cataloguefixtures.h"

#include "registers/docsetuptestdb.h"
#include "support/modaldialogs.h"

#include "common/firmconfig.h"
#include "registers/chart/dm_szamlatukor.h"
#include "registers/firms/dm_gyujtokod.h"
#include "registers/firms/dm_naplo.h"
#include "registers/firms/dm_telephely.h"
#include "registers/registersmodules.h"
#include "reports/customreportsmethod.h"
#include "reports/reportparameters.h"
#include "reports/zefreportmanager.h"

#include "zef/database/szamlatukorcache.h"
#include "zef/database/zefdataset.h"
#include "zef/ui/zefui_frm_basedbclient.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QDialog>
#include <QScopeGuard>

#include <gtest/gtest.h>

using zef::Variant;
using namespace zef::report;

namespace {

// The buttoned rows name their pick in OnButtonClick, for instance SelectTelephely, and the
// invisible NAME, IN_NAPLO and IN_GYUJTOKOD rows take the text that belongs to the chosen id.
// IN_UZLETIEV_ID and IN_GYUJTOKOD_TIPUS have no button: the tests fill them with SetParamValue
// before a pick, and the list is narrowed by them.
const char *const Catalogue = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<Reports>
  <Report Name="PICKWIN" Title="Választók" File="pickwin.xml" Public="True">
    <Parameters>
      <Parameter Name="IN_TELEPHELY_ID2" Visible="True"><Datatype>Integer</Datatype>
        <Editor ClassName="TcxButtonEditProperties"><Method Name="Properties.OnButtonClick">SelectTelephely</Method></Editor></Parameter>
      <Parameter Name="IN_TELEPHELY_NAME2" Visible="False"/>
      <Parameter Name="IN_TELEPHELY_ID_DATAS" Visible="True">
        <Editor ClassName="TcxButtonEditProperties"><Method Name="Properties.OnButtonClick">SelectTelephelyek</Method></Editor></Parameter>
      <Parameter Name="IN_TELEPHELY_NAME_DATAS" Visible="False"/>
      <Parameter Name="IN_RAKTAR_ID_DATAS" Visible="True">
        <Editor ClassName="TcxButtonEditProperties"><Method Name="Properties.OnButtonClick">SelectRaktarak</Method></Editor></Parameter>
      <Parameter Name="IN_RAKTAR_NAME_DATAS" Visible="False"/>
      <Parameter Name="IN_UZLETIEV_ID" Visible="False"><Datatype>Integer</Datatype></Parameter>
      <Parameter Name="IN_NAPLO_ID" Visible="True"><Datatype>Integer</Datatype>
        <Editor ClassName="TcxButtonEditProperties"><Method Name="Properties.OnButtonClick">SelectNaplo</Method></Editor></Parameter>
      <Parameter Name="IN_NAPLO" Visible="False"/>
      <Parameter Name="IN_FOKONYVISZAM" Visible="True"><Datatype>String</Datatype>
        <Editor ClassName="TcxButtonEditProperties"><Method Name="Properties.OnButtonClick">SelectFokonyviszamla</Method></Editor></Parameter>
      <Parameter Name="IN_GYUJTOKOD_TIPUS" Visible="True" InFilterText="Text"><Datatype>Integer</Datatype></Parameter>
      <Parameter Name="IN_GYUJTOKOD_ID" Visible="True">
        <Editor ClassName="TcxButtonEditProperties"><Method Name="Properties.OnButtonClick">SelectGyujtokodok</Method></Editor></Parameter>
      <Parameter Name="IN_GYUJTOKOD" Visible="False"/>
    </Parameters>
  </Report>
</Reports>)XML";

// Drives real picker windows over the database of DocSetupDbTest: SetUp loads the one-report
// catalogue, a test clicks a row's button through PickIn and then reads the rows back with Text.
// Form has to stay declared above M, because members are built in declaration order and M's
// initialiser takes Form's address.
class ReportPickerWindowTest : public registerstest::DocSetupDbTest
{
protected:
  orvena::test::TCatalogueFolder Folder;
  QWidget Form;
  TzefReportManager *M = new TzefReportManager(&Form);
  TCustomReportsMethod Methods{nullptr};

  void SetUp() override
  {
    // Has to run first, since the lookup below and the tests work through the Controller and Store
    // of the base fixture.
    DocSetupDbTest::SetUp();
    TRegistersModules::RegisterModules();
    // The parameters are reached without an object, so they are not rebuilt with the fixture;
    // clearing them keeps one test's year or code type out of the next.
    ReportParameters().Clear();
    // The catalogue, the directory and CustomMethods are all set before AddReport at the end,
    // which finds the report by its Name in this file.
    M->ReportConfigFile = Folder.Write(QStringLiteral("pickwin.cfg"), Catalogue);
    M->ReportsDirectory = Folder.Dir.path();
    M->CustomMethods = &Methods;
    // The names come from the program's statements on the test database.
    Methods.LookupValue = [this](const QString &ASql, const QString &AParam, const Variant &AKey, const QString &AColumn) {
      // ASql is the key of a statement in Store, not SQL text. One parameter is bound, and the
      // answer is AColumn of the first row, or Null when there is no result set or no row.
      zef::TzefDataSetPtr ds = Controller->ExecSQLResult(Store.GetSQL(ASql), {AParam}, {AKey});
      if (!ds || ds->IsEmpty())
        return Variant::Null();
      ds->First();
      return ds->FieldValues(AColumn);
    };
    M->AddReport(QStringLiteral("PICKWIN"));
  }
  // Compares the controller objects themselves. Both tests skip when this is false, because they
  // insert rows with the fixture and expect the windows to list exactly those.
  bool MainIsOurs() const { return zef::TZefDBControllers::Instance().MainController() == Controller.get(); }
  QString Text(const char *ARow)
  {
    const TzefEditorRow *r = M->FindRow(QString::fromLatin1(ARow));
    return !r ? QStringLiteral("<none>") : r->Value.IsNull() ? QStringLiteral("<null>") : r->Value.AsString();
  }
  // Opens the row's picker, notes the values of AField its window lists, keeps a picture,
  // and confirms it on the row whose AField is AChoose (the first row when empty; an empty
  // list is confirmed as it is). AOpenedOn: AField of the row the window opened on.
  QStringList PickIn(const char *ARow, const char *AField, const QString &AChoose, const QString &APicture,
                     QString *AOpenedOn = nullptr)
  {
    QStringList listed;
    // Set up before ButtonClick, which does not return until the modal window is closed. The
    // handler runs inside that call, so its references to the locals and parameters of PickIn are
    // still valid.
    orvena::test::onModal([&](QDialog *d) {
      auto *w = dynamic_cast<zef::Tzefui_frm_BASEDBCLIENT *>(d);
      // A failed ASSERT here leaves only the handler; PickIn still returns to its test, with
      // whatever had been listed so far.
      ASSERT_NE(w, nullptr);
      zef::TzefDataSet *ds = w->DBProperties()->DataSegments().GetItem(0)->DataSet();
      ASSERT_NE(ds, nullptr);
      // Must be read before the loop, which moves the dataset away from the row the window chose
      // to open on.
      if (AOpenedOn)
        *AOpenedOn = ds->IsEmpty() ? QString() : ds->FieldByName(QString::fromLatin1(AField)).AsString();
      for (ds->First(); !ds->Eof(); ds->Next())
        listed << ds->FieldByName(QString::fromLatin1(AField)).AsString();
      // The loop has left the dataset at its end, so it is put on a row again before confirming:
      // the row it stands on is the one that gets picked.
      if (!AChoose.isEmpty())
        EXPECT_TRUE(ds->Locate(QString::fromLatin1(AField), Variant(AChoose)));
      else
        ds->First();
      // Pictures are saved only when ORVENA_SCREENS names a folder; APicture "site" becomes
      // report_picker_site.png there. Taken after the positioning, so the picture shows the chosen
      // row.
      if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty())
        d->grab().save(keep + QStringLiteral("/report_picker_") + APicture + QStringLiteral(".png"));
      // 1 is QDialog::Accepted, so the pick counts as confirmed even when the list is empty.
      d->done(1);
    });
    // ARow must name a parameter of the catalogue, since the found row is dereferenced at once.
    M->ButtonClick(*M->FindRow(QString::fromLatin1(ARow)), 0);
    return listed;
  }
};

TEST_F(ReportPickerWindowTest, TheSiteWarehouseAndCodePickersListWhatTheReportAsked)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  TFirmConfig &firm = TFirmConfig::Instance();
  const bool wasKozpont = firm.CurrentTHKozpont;
  // The flag lives in a singleton that outlasts the test, so it is put back on every way out, an
  // early return from an ASSERT included.
  auto restore = qScopeGuard([&] { firm.CurrentTHKozpont = wasKozpont; });
  const QString current = Value("select MEGNEVEZES from TELEPHELYEK where TELEPHELY_ID = " + QString::number(TelephelyID)).AsString();
  // A second site that is not the head office (KOZPONT 0). With a single site, the full list and
  // the list of the current site alone would look the same.
  Exec(QStringLiteral("insert into TELEPHELYEK (TELEPHELY_ID, CEG_ID, MEGNEVEZES, KOZPONT, ORSZAG_ID, IRSZAM, HELYSEG, UTCA, "
                      "KOZTERJELLEG_ID, HAZSZAM) values (gen_id(GEN_TELEPHELY_ID, 1), %1, 'Zalai bolt', 0, 14, '8900', "
                      "'Zalaegerszeg', 'Kossuth', 1, '2.')").arg(FirmID));
  // Counted after the insert, so the expected size follows whatever sites the firm already had.
  const int sites = Value("select count(*) from TELEPHELYEK where CEG_ID = " + QString::number(FirmID)).AsInteger();
  ASSERT_GE(sites, 2);

  // One site: all of the firm's are offered, away from the head office as well.
  firm.CurrentTHKozpont = false;
  QStringList listed = PickIn("IN_TELEPHELY_ID2", "MEGNEVEZES", QStringLiteral("Zalai bolt"), QStringLiteral("site"));
  EXPECT_EQ(listed.size(), sites);
  EXPECT_EQ(Text("IN_TELEPHELY_NAME2"), QStringLiteral("Zalai bolt"));
  // A static member, so a value left in it would outlive this pick; it has to be false again once
  // the window has closed.
  EXPECT_FALSE(Tdm_TELEPHELY::NextKozpont);

  // Several sites away from the head office: the current one only.
  listed = PickIn("IN_TELEPHELY_ID_DATAS", "MEGNEVEZES", QString(), QStringLiteral("sites_branch"));
  EXPECT_EQ(listed, QStringList{current});
  EXPECT_EQ(Text("IN_TELEPHELY_ID_DATAS"), QString::number(TelephelyID));
  EXPECT_EQ(Text("IN_TELEPHELY_NAME_DATAS"), current);
  // At the head office: every site.
  firm.CurrentTHKozpont = true;
  // Same row and same pick as before; only the flag differs, and the list grows from one site to
  // all of them.
  listed = PickIn("IN_TELEPHELY_ID_DATAS", "MEGNEVEZES", QString(), QStringLiteral("sites_headoffice"));
  EXPECT_EQ(listed.size(), sites);

  // The warehouses of the stock valuation: one chosen travels with a blank on each side.
  for (const auto &[id, name] : {std::pair{991, "Főraktár"}, std::pair{992, "Zalai raktár"}})
    Exec(QStringLiteral("insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TELEPHELY_ID) values (%1, '%2', %3, %4)")
             .arg(id).arg(QString::fromUtf8(name)).arg(FirmID).arg(TelephelyID));
  listed = PickIn("IN_RAKTAR_ID_DATAS", "MEGNEVEZES", QString(), QStringLiteral("warehouses"));
  ASSERT_FALSE(listed.isEmpty());
  // The firm may have other warehouses, so the expected id is looked up from the name listed first
  // instead of being taken as 991. Were it 991, the row would hold " 991 ".
  const QString first =
      Value("select RAKTAR_ID from RAKTARAK where MEGNEVEZES = '" + listed.first() + "' and CEG_ID = " + QString::number(FirmID)).AsString();
  EXPECT_EQ(Text("IN_RAKTAR_ID_DATAS"), QLatin1Char(' ') + first + QLatin1Char(' '));
  EXPECT_EQ(Text("IN_RAKTAR_NAME_DATAS"), listed.first());

  // Collection codes of the report's type; a type without codes is confirmed empty and
  // empties the lists instead of leaving the earlier choice.
  for (const auto &[id, type] : {std::pair{701, 1}, std::pair{702, 2}, std::pair{703, 2}})
    Exec(QStringLiteral("insert into GYUJTOKODOK (GYUJTOKOD_ID, CEG_ID, TIPUS, GYUJTOKOD, MEGNEVEZES) "
                        "values (%1, %2, %3, 'K%1', 'Kód %1')").arg(id).arg(FirmID).arg(type));
  // Of the three codes, 701 has type 1 while 702 and 703 have type 2, so this type must leave K701
  // out.
  M->SetParamValue(QStringLiteral("IN_GYUJTOKOD_TIPUS"), Variant(2));
  listed = PickIn("IN_GYUJTOKOD_ID", "GYUJTOKOD", QStringLiteral("K703"), QStringLiteral("codes_type2"));
  EXPECT_EQ(listed, (QStringList{"K702", "K703"}));
  // Unlike the warehouse ids, a chosen code id comes back without blanks around it.
  EXPECT_EQ(Text("IN_GYUJTOKOD_ID"), "703");
  EXPECT_EQ(Text("IN_GYUJTOKOD"), "K703");
  // Static as well: back at 0, so the type asked for here does not stay behind for a later window.
  EXPECT_EQ(Tdm_GYUJTOKOD::NextTipus, 0);
  // No code was inserted with type 3, and the row still holds 703 from the pick before, which
  // makes the emptying visible.
  M->SetParamValue(QStringLiteral("IN_GYUJTOKOD_TIPUS"), Variant(3));
  listed = PickIn("IN_GYUJTOKOD_ID", "GYUJTOKOD", QString(), QStringLiteral("codes_type3"));
  EXPECT_TRUE(listed.isEmpty());
  EXPECT_EQ(Text("IN_GYUJTOKOD_ID"), "");
  EXPECT_EQ(Text("IN_GYUJTOKOD"), "");
  // The catalogue's InFilterText="Text" has to survive both SetParamValue calls and both picks.
  EXPECT_EQ(M->FindRow(QStringLiteral("IN_GYUJTOKOD_TIPUS"))->InFilterText, TzefEditorRow::TFilterText::ftText);
}

// The journal and account pickers list the report's business year; the account picker
// opens on the typed account's nearest parent.
TEST_F(ReportPickerWindowTest, TheJournalAndAccountPickersListTheReportsYear)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // RDB$DATABASE is Firebird's one-row system table, so the select draws exactly one new id. It is
  // kept because the journal and the accounts below refer to this year.
  const int other = Value("select gen_id(GEN_UZLETIEV_ID, 1) from RDB$DATABASE").AsInteger();
  Exec(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE, LEZARVA, PENZNEM_ID) values "
                      "(%1, %2, 'Másik év', '2031-01-01', '2031-12-31', 0, 1)").arg(other).arg(FirmID));
  // A journal outside the other year; it is there to be missing from the list.
  AddNaplo(QStringLiteral("Idei napló"), 0);
  // Adds a row with 0 for each journal that has none and leaves existing rows alone.
  Exec(QStringLiteral("insert into NAPLOSORSZAMOK (NAPLO_ID, SORSZAM) select NAPLO_ID, 0 from NAPLOK n where not exists "
                      "(select 1 from NAPLOSORSZAMOK s where s.NAPLO_ID = n.NAPLO_ID)"));
  const int otherJournal = Value("select gen_id(GEN_NAPLO_ID, 1) from RDB$DATABASE").AsInteger();
  Exec(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, ARFOLYAMDIFFELSZAMOLAS, "
                      "KPKIEGYENLITES) values (%1, %2, %3, 0, 'Másik napló', 0, 0)").arg(otherJournal).arg(FirmID).arg(other));
  // Works whether or not the new journal already has its row, so it cannot fail on a duplicate.
  Exec(QStringLiteral("update or insert into NAPLOSORSZAMOK (NAPLO_ID, SORSZAM) values (%1, 0) matching (NAPLO_ID)").arg(otherJournal));
  // 454 is the parent the typed 4541 should lead to; 311 and 466 stand before and after it, so
  // opening on the first or last row would be noticed.
  for (const char *account : {"311", "454", "466"})
    Exec(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, TIPUS, "
                        "MEGNEVEZES_HU) values (gen_id(GEN_SZAMLATUKOR_ID, 1), %1, %2, '%3', 1, 1, 'Számla %3')")
             .arg(FirmID).arg(other).arg(QString::fromLatin1(account)));

  // Set once, before the first click, and used by both the journal pick and the account pick.
  M->SetParamValue(QStringLiteral("IN_UZLETIEV_ID"), Variant(other));
  QStringList listed = PickIn("IN_NAPLO_ID", "MEGNEVEZES", QString(), QStringLiteral("journals"));
  EXPECT_EQ(listed, QStringList{"Másik napló"});
  EXPECT_EQ(Text("IN_NAPLO_ID"), QString::number(otherJournal));
  EXPECT_EQ(Text("IN_NAPLO"), QStringLiteral("Másik napló"));
  EXPECT_TRUE(Tdm_NAPLO::NextUzletiEvID.IsNull());

  // The program's common data module points the chart's caches at the current firm.
  TSzamlatukorCache::SetCurrentFirmIDSource([this] { return FirmID; });
  auto resetFirm = qScopeGuard([] { TSzamlatukorCache::SetCurrentFirmIDSource({}); });
  // 4541 is not in the chart. Dropping its last digit gives 454, which is, so the window should
  // open there.
  M->SetParamValue(QStringLiteral("IN_FOKONYVISZAM"), Variant(QStringLiteral("4541")));
  QString openedOn;
  listed = PickIn("IN_FOKONYVISZAM", "FOKONYVISZAMLA", QStringLiteral("466"), QStringLiteral("accounts"), &openedOn);
  EXPECT_EQ(listed, (QStringList{"311", "454", "466"}));
  // Noted before PickIn moved to 466, so this is the window's own starting row.
  EXPECT_EQ(openedOn, QStringLiteral("454"));
  EXPECT_EQ(Text("IN_FOKONYVISZAM"), QStringLiteral("466"));
  EXPECT_TRUE(Tdm_SZAMLATUKOR::NextUzletiEvID.IsNull());
}

}  // namespace
