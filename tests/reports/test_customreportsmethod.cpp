// The report parameters' pickers on a manager of their own catalogue: single picks with
// their buttons, the multi-select texts, the partner's addresses, the period's dates, the
// business-year check and the change handlers, and the button editor of the grid.
#include "cataloguefixtures.h"
#include "reportfixtures.h"

#include "reports/customreportsmethod.h"
#include "reports/reportparameters.h"
#include "reports/zefreportmanager.h"

#include "common/firmconfig.h"
#include "registers/chart/common_szamlatukor.h"
#include "registers/chart/dm_szamlatukor.h"
#include "registers/firms/dm_gyujtokod.h"
#include "registers/firms/dm_naplo.h"
#include "registers/firms/dm_telephely.h"
#include "registers/products/dm_termek.h"

#include "support/testsupport.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace zef::report;
using orvena::test::TCatalogueFolder;
using zef::Variant;

namespace {

// A pick row names its handler in Properties.OnButtonClick; the key goes into that row and the
// readable name into a hidden row beside it, such as IN_RAKTAR_ID and IN_RAKTAR_NAME.
// IN_LELTARI_SZAM_TOL and IN_FOKONYVISZAM have no such name row. The columns in the select texts
// are those of the tables that SetUp builds, so a change here needs one there. IN_JELLEG holds one
// flag per item, so 0;1;0 ticks the second of its three boxes.
const char *const PickerCatalogue = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<Reports>
  <Report Name="PICK" Title="Választók" File="pick.xml" Public="True">
    <Datasets>
      <Dataset Name="uds_Cim"><SQL>select PCIM_ID, FORMATED_PCIM from CIMEK</SQL></Dataset>
      <Dataset Name="uds_Idoszak"><SQL>select ID, NEV, KEZDET, VEGE from IDOSZAKOK</SQL></Dataset>
    </Datasets>
    <DataSources>
      <DataSource Name="ds_Cim" Dataset="uds_Cim"/>
      <DataSource Name="ds_Idoszak" Dataset="uds_Idoszak"/>
    </DataSources>
    <Parameters>
      <Parameter Name="IN_RAKTAR_ID" Visible="True"><Displaylabel>Raktár</Displaylabel><Datatype>Integer</Datatype>
        <Editor ClassName="TcxButtonEditProperties"><Method Name="Properties.OnButtonClick">SelectRaktar</Method></Editor></Parameter>
      <Parameter Name="IN_RAKTAR_NAME" Visible="False"/>
      <Parameter Name="IN_BEFESZK_HELY_ID" Visible="True"><Datatype>Integer</Datatype>
        <Editor ClassName="TcxButtonEditProperties"><Method Name="Properties.OnButtonClick">SelectBefeszkHely</Method></Editor></Parameter>
      <Parameter Name="IN_BEFESZK_HELY_NAME" Visible="False"/>
      <Parameter Name="IN_LELTARI_SZAM_TOL" Visible="True"><Datatype>Integer</Datatype>
        <Editor ClassName="TcxButtonEditProperties"><Method Name="Properties.OnButtonClick">SelectBefeszkLeltariszam</Method></Editor></Parameter>
      <Parameter Name="IN_PENZNEM_ID" Visible="True"><Datatype>Integer</Datatype>
        <Editor ClassName="TcxButtonEditProperties"><Method Name="Properties.OnButtonClick">SelectDevizanem</Method></Editor></Parameter>
      <Parameter Name="IN_PENZNEM" Visible="False"/>
      <Parameter Name="IN_RAKTAR_ID_DATAS" Visible="True">
        <Editor ClassName="TcxButtonEditProperties"><Method Name="Properties.OnButtonClick">SelectRaktarak</Method></Editor></Parameter>
      <Parameter Name="IN_RAKTAR_NAME_DATAS" Visible="False"/>
      <Parameter Name="IN_TELEPHELY_ID_DATAS" Visible="True">
        <Editor ClassName="TcxButtonEditProperties"><Method Name="Properties.OnButtonClick">SelectTelephelyek</Method></Editor></Parameter>
      <Parameter Name="IN_TELEPHELY_NAME_DATAS" Visible="False"/>
      <Parameter Name="IN_GYUJTOKOD_TIPUS" Visible="True" InFilterText="Text"/>
      <Parameter Name="IN_GYUJTOKOD_ID" Visible="True">
        <Editor ClassName="TcxButtonEditProperties"><Method Name="Properties.OnButtonClick">SelectGyujtokodok</Method></Editor></Parameter>
      <Parameter Name="IN_GYUJTOKOD" Visible="False"/>
      <Parameter Name="IN_PARTNER_ID" Visible="True"><Datatype>Integer</Datatype>
        <Editor ClassName="TcxButtonEditProperties"><Method Name="Properties.OnButtonClick">SelectPartner</Method></Editor></Parameter>
      <Parameter Name="IN_PARTNER_NAME" Visible="False"/>
      <Parameter Name="IN_PCIM_ID" Visible="True"><Datatype>Integer</Datatype>
        <Editor ClassName="TcxLookupComboBoxProperties">
          <Property Name="Properties.ListSource">DATASOURCE#ds_Cim</Property>
          <Property Name="Properties.KeyFieldNames">PCIM_ID</Property>
          <Property Name="Properties.ListFieldNames">FORMATED_PCIM</Property></Editor></Parameter>
      <Parameter Name="IN_IDOSZAK_SP" Visible="True"><Datatype>Integer</Datatype>
        <Editor ClassName="TcxLookupComboBoxProperties">
          <Property Name="Properties.ListSource">DATASOURCE#ds_Idoszak</Property>
          <Property Name="Properties.KeyFieldNames">ID</Property>
          <Property Name="Properties.ListFieldNames">NEV</Property>
          <Method Name="Properties.OnChange">ChangeIdoszak</Method></Editor></Parameter>
      <Parameter Name="IN_DATUM_TOL" Visible="True"><Datatype>Date</Datatype><Editor ClassName="TcxDateEditProperties"/></Parameter>
      <Parameter Name="IN_DATUM_IG" Visible="True"><Datatype>Date</Datatype><Editor ClassName="TcxDateEditProperties"/></Parameter>
      <Parameter Name="IN_UZLETIEV_ID" Visible="False"><Datatype>Integer</Datatype></Parameter>
      <Parameter Name="IN_NAPLO_ID" Visible="True"><Datatype>Integer</Datatype>
        <Editor ClassName="TcxButtonEditProperties"><Method Name="Properties.OnButtonClick">SelectNaplo</Method></Editor></Parameter>
      <Parameter Name="IN_NAPLO" Visible="False"/>
      <Parameter Name="IN_FOKONYVISZAM" Visible="True"><Datatype>String</Datatype>
        <Editor ClassName="TcxButtonEditProperties"><Method Name="Properties.OnButtonClick">SelectFokonyviszamla</Method></Editor></Parameter>
      <Parameter Name="IN_TELEPHELY_ID2" Visible="True"><Datatype>Integer</Datatype>
        <Editor ClassName="TcxButtonEditProperties"><Method Name="Properties.OnButtonClick">SelectTelephely</Method></Editor></Parameter>
      <Parameter Name="IN_TELEPHELY_NAME2" Visible="False"/>
      <Parameter Name="IN_TERMEK_ID" Visible="True"><Datatype>Integer</Datatype>
        <Editor ClassName="TcxButtonEditProperties"><Method Name="Properties.OnButtonClick">SelectTermekNoSzolg</Method></Editor></Parameter>
      <Parameter Name="IN_TERMEK_MEGNEV" Visible="False"/>
      <Parameter Name="IN_JELLEG" Visible="True">
        <Editor ClassName="TcxCheckGroupProperties"><Property Name="Properties.Items">Eszköz\nForrás\nEredmény</Property>
          <Method Name="Properties.OnEditValueChanged">ChangeCheckGroup_NeedCheck</Method></Editor>
        <DefaultValue>0;1;0</DefaultValue></Parameter>
    </Parameters>
  </Report>
</Reports>)XML";

Variant Date(int y, int m, int d) { return Variant(zef::TDateTime::FromQDate(QDate(y, m, d))); }

// Runs the manager and the pick handlers without a database or a picker window: Picker,
// LookupValue and the two create callbacks are lambdas that answer from fixed data or the members
// below, and the first two record what was asked. A test sets Answer, often through Keys, and
// Confirm, calls Click, then reads the rows with Text.
struct Pickers : ::testing::Test
{
  // Declared first, so it is destroyed last and the catalogue file outlives the manager.
  TCatalogueFolder Folder;
  QWidget Form;
  // Form is the parent and deletes the manager, so it has to be declared before M, and M must not
  // be deleted by hand.
  TzefReportManager *M = new TzefReportManager(&Form);
  TCustomReportsMethod Methods{nullptr};
  // What the fake picker was asked and answers.
  struct TAsk
  {
    // The kind of picker asked for; inside TAsk this name hides the fixture's widget.
    TKnowSelectorForm Form;
    bool Multi;
    QStringList Fields;
  };
  std::vector<TAsk> Asked;
  // What the fake picker returns: true for a confirmed pick, false for a cancelled one.
  bool Confirm = true;
  // One entry per chosen row, its values in the order of the fields the handler asks for.
  std::vector<QList<Variant>> Answer;
  // One line per name lookup, made of the ASql text, the parameter, the key and the column.
  QStringList Looked;

  void SetUp() override
  {
    // The parameter store outlives a single test, so values left by an earlier one could otherwise
    // still be there when the rows are built.
    ReportParameters().Clear();
    M->ReportConfigFile = Folder.Write(QStringLiteral("pickers.cfg"), PickerCatalogue);
    M->ReportsDirectory = Folder.Dir.path();
    M->CustomMethods = &Methods;
    // Tables are chosen by name alone: uds_Cim gets one address with key 7, any other name gets
    // the two periods.
    M->OnCreateDataSet = [](TzefReportManager *, const QString &AName, const QString &) -> std::unique_ptr<zef::TzefDataSet> {
      if (AName == QLatin1String("uds_Cim"))
        return orvena::test::MakeTable(AName, {"PCIM_ID", "FORMATED_PCIM"}, {{Variant(7), Variant("Régi cím")}});
      return orvena::test::MakeTable(AName, {"ID", "NEV", "KEZDET", "VEGE"},
                                     {{Variant(1), Variant("Január"), Date(2026, 1, 1), Date(2026, 1, 31)},
                                      {Variant(2), Variant("Február"), Date(2026, 2, 1), Date(2026, 2, 28)}});
    };
    M->OnCreateDataSource = [](TzefReportManager *, const QString &AName, zef::TzefDataSet *ADataSet) {
      auto s = std::make_unique<zef::TzefDataSource>(ADataSet);
      s->setObjectName(AName);
      return s;
    };
    // The rows are filled in even when Confirm is false, so a cancelled pick shows that the
    // handler goes by the result and not by the rows.
    Methods.Picker = [this](TKnowSelectorForm AForm, bool AMulti, const Variant &, const QStringList &AFields,
                            std::vector<QList<Variant>> &ARows) {
      Asked.push_back({AForm, AMulti, AFields});
      ARows = Answer;
      return Confirm;
    };
    // The name is made from the key, so key 5 yields Név 5 and a test can tell which key was
    // looked up.
    Methods.LookupValue = [this](const QString &ASql, const QString &AParam, const Variant &AKey, const QString &AColumn) {
      Looked << QStringLiteral("%1 %2=%3 %4").arg(ASql, AParam, AKey.AsString(), AColumn);
      return Variant(QStringLiteral("Név %1").arg(AKey.AsString()));
    };
    // Comes last, because loading the report reads the catalogue and builds the rows with the
    // callbacks set above.
    M->AddReport(QStringLiteral("PICK"));
  }
  // AName has to be a parameter of the loaded report, since the row is dereferenced after the
  // check. ASSERT_NE is not possible here, as it returns without a value.
  TzefEditorRow &Row(const char *AName)
  {
    TzefEditorRow *r = M->FindRow(QString::fromLatin1(AName));
    EXPECT_NE(r, nullptr) << AName;
    return *r;
  }
  // Keeps a cleared row, which gets a mark of its own, apart from an empty text, which a confirmed
  // pick of nothing leaves.
  QString Text(const char *AName) { return Row(AName).Value.IsNull() ? QStringLiteral("<null>") : Row(AName).Value.AsString(); }
  // Calls the manager directly with a button index, so no editor has to be open.
  void Click(const char *ARow, int AButton) { M->ButtonClick(Row(ARow), AButton); }
  // Builds one-column rows: Keys({3, 5}) answers with two rows, Keys({}) with none.
  void Keys(std::initializer_list<int> AKeys)
  {
    Answer.clear();
    for (int k : AKeys)
      Answer.push_back({Variant(k)});
  }
};

TEST_F(Pickers, SinglePicksSetTheKeyAndTheLookedUpNameByTheirButtons)
{
  Keys({5});
  Click("IN_RAKTAR_ID", 0);
  EXPECT_EQ(Text("IN_RAKTAR_ID"), "5");
  EXPECT_EQ(Text("IN_RAKTAR_NAME"), "Név 5");
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Form, TKnowSelectorForm::ksfRaktarak);
  EXPECT_FALSE(Asked[0].Multi);
  // Comparing the whole list also shows that a single lookup was made.
  EXPECT_EQ(Looked, QStringList{"Raktar\\raktarinfomini_sel RAKTAR_ID=5 MEGNEVEZES"});

  // A cancelled picker changes nothing; a button the editor does not use does nothing.
  Confirm = false;
  // Key 6 differs from the 5 in the row, so a handler that ignored the cancel would show up.
  Keys({6});
  Click("IN_RAKTAR_ID", 0);
  Click("IN_RAKTAR_ID", 2);
  EXPECT_EQ(Text("IN_RAKTAR_ID"), "5");
  EXPECT_EQ(Text("IN_RAKTAR_NAME"), "Név 5");
  // Its clear button is 1; only the row itself is cleared.
  Click("IN_RAKTAR_ID", 1);
  EXPECT_EQ(Text("IN_RAKTAR_ID"), "<null>");

  // The currency picker's pick button is 1, button 0 does nothing, any other clears.
  Confirm = true;
  Asked.clear();
  Keys({2});
  Click("IN_PENZNEM_ID", 0);
  EXPECT_TRUE(Asked.empty());
  Click("IN_PENZNEM_ID", 1);
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Form, TKnowSelectorForm::ksfPenznem);
  EXPECT_EQ(Text("IN_PENZNEM_ID"), "2");
  // Looked still holds the warehouse lookup, as just Asked was cleared, hence the last entry.
  EXPECT_EQ(Looked.last(), "Penznem\\penzneminfo_sel PENZNEM_ID=2 DEVIZANEM");
  Click("IN_PENZNEM_ID", 3);
  EXPECT_EQ(Text("IN_PENZNEM_ID"), "<null>");
}

TEST_F(Pickers, FixedAssetPicksSetTheLocationWithItsNameAndTheInventoryNumberAlone)
{
  struct TCase
  {
    const char *Row;
    TKnowSelectorForm Form;
    // Null when the pick has no name row; then no lookup may happen either.
    const char *NameRow, *Lookup;
  };
  const TCase cases[] = {
      {"IN_BEFESZK_HELY_ID", TKnowSelectorForm::ksfBefeszkHelyseg, "IN_BEFESZK_HELY_NAME", "BefEszk\\HelyInfo ID=12 MEGNEVEZES"},
      {"IN_LELTARI_SZAM_TOL", TKnowSelectorForm::ksfBefeszkozByLeltariszam, nullptr, nullptr},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Row);
    Asked.clear();
    Looked.clear();
    Keys({12});
    Click(c.Row, 0);
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Form, c.Form);
    EXPECT_FALSE(Asked[0].Multi);
    // The handler has to ask for the one result field that the selector defines for this form.
    EXPECT_EQ(Asked[0].Fields, QStringList{TCommon_Selector::GetFormClassResultFields(c.Form)});
    EXPECT_EQ(Text(c.Row), "12");
    if (c.NameRow) {
      EXPECT_EQ(Text(c.NameRow), "Név 12");
      EXPECT_EQ(Looked, QStringList{QString::fromUtf8(c.Lookup)});
    } else {
      EXPECT_TRUE(Looked.isEmpty());
    }
    // Cancelled: nothing changes; button 1 clears the row.
    Confirm = false;
    Click(c.Row, 0);
    EXPECT_EQ(Text(c.Row), "12");
    // Confirm outlives the loop pass, so it goes back to true before the next case.
    Confirm = true;
    Click(c.Row, 1);
    EXPECT_EQ(Text(c.Row), "<null>");
  }
}

TEST_F(Pickers, MultipleSelectionsBecomeAKeyListAndANameList)
{
  struct Case
  {
    const char *Row;
    std::initializer_list<int> Keys;
    const char *IdRow, *Ids, *NameRow, *Names;
  };
  // Several keys are joined with a comma and no blank, names with a comma and a blank. A single
  // warehouse key is padded to " 3 " while a single site key stays 8; a confirmed pick of nothing
  // gives two empty texts, not null.
  const Case cases[] = {
      {"IN_RAKTAR_ID_DATAS", {3, 5}, "IN_RAKTAR_ID_DATAS", "3,5", "IN_RAKTAR_NAME_DATAS", "Név 3, Név 5"},
      {"IN_RAKTAR_ID_DATAS", {3}, "IN_RAKTAR_ID_DATAS", " 3 ", "IN_RAKTAR_NAME_DATAS", "Név 3"},
      {"IN_RAKTAR_ID_DATAS", {}, "IN_RAKTAR_ID_DATAS", "", "IN_RAKTAR_NAME_DATAS", ""},
      {"IN_TELEPHELY_ID_DATAS", {1, 2, 4}, "IN_TELEPHELY_ID_DATAS", "1,2,4", "IN_TELEPHELY_NAME_DATAS", "Név 1, Név 2, Név 4"},
      {"IN_TELEPHELY_ID_DATAS", {8}, "IN_TELEPHELY_ID_DATAS", "8", "IN_TELEPHELY_NAME_DATAS", "Név 8"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Row);
    Keys(c.Keys);
    Asked.clear();
    Click(c.Row, 0);
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_TRUE(Asked[0].Multi);
    EXPECT_EQ(Text(c.IdRow), c.Ids);
    EXPECT_EQ(Text(c.NameRow), c.Names);
  }
  // Clearing the warehouses empties the row.
  Keys({3, 5});
  Click("IN_RAKTAR_ID_DATAS", 0);
  Click("IN_RAKTAR_ID_DATAS", 1);
  EXPECT_EQ(Text("IN_RAKTAR_ID_DATAS"), "<null>");
}

TEST_F(Pickers, CollectionCodesShowTheCodesOrTheTypeInTheFilterText)
{
  using F = TzefEditorRow::TFilterText;
  // Two columns per row: the names come from the pick itself, so the text is K1, K2 and not a
  // looked-up Név 10.
  Answer = {{Variant(10), Variant("K1")}, {Variant(11), Variant("K2")}};
  Click("IN_GYUJTOKOD_ID", 0);
  EXPECT_EQ(Asked.back().Fields, (QStringList{"GYUJTOKOD_ID", "GYUJTOKOD"}));
  EXPECT_EQ(Text("IN_GYUJTOKOD_ID"), "10,11");
  EXPECT_EQ(Text("IN_GYUJTOKOD"), "K1, K2");
  // The filter text shows one of the two: the codes when some are chosen, otherwise their type.
  EXPECT_EQ(Row("IN_GYUJTOKOD_TIPUS").InFilterText, F::ftFalse);
  EXPECT_EQ(Row("IN_GYUJTOKOD").InFilterText, F::ftTrue);
  // Confirmed with nothing chosen: both texts empty, the type shown instead.
  Answer.clear();
  Click("IN_GYUJTOKOD_ID", 0);
  EXPECT_EQ(Text("IN_GYUJTOKOD_ID"), "");
  EXPECT_EQ(Text("IN_GYUJTOKOD"), "");
  EXPECT_EQ(Row("IN_GYUJTOKOD_TIPUS").InFilterText, F::ftText);
  EXPECT_EQ(Row("IN_GYUJTOKOD").InFilterText, F::ftFalse);
}

TEST_F(Pickers, APartnerPickFillsItsAddressesAfterWhatTheListHeld)
{
  // Stands in for the address query; the partner key just picked has to arrive here.
  Methods.PartnerAddresses = [](int APartner) {
    EXPECT_EQ(APartner, 900);
    return std::vector<TCustomReportsMethod::TReportPartnerCimRecord>{{31, "1111 Budapest, Fő utca 1"},
                                                                       {32, "2000 Szentendre, Duna sor 2"},
                                                                       {33, "3000 Hatvan, Kossuth tér 3"}};
  };
  Keys({900});
  Click("IN_PARTNER_ID", 0);
  EXPECT_EQ(Text("IN_PARTNER_ID"), "900");
  EXPECT_EQ(Text("IN_PARTNER_NAME"), "Név 900");
  zef::TzefDataSet *ds = Row("IN_PCIM_ID").ListDataSet();
  ASSERT_NE(ds, nullptr);
  QStringList ids;
  for (ds->First(); !ds->Eof(); ds->Next())
    ids << ds->FieldValues(QStringLiteral("PCIM_ID")).AsString();
  ASSERT_GE(ids.size(), 3);
  // Just the tail is fixed: the addresses are appended, so what the list held before, such as key
  // 7 from SetUp, may stand in front.
  EXPECT_EQ(ids.mid(ids.size() - 3), (QStringList{"31", "32", "33"}));
  EXPECT_EQ(Text("IN_PCIM_ID"), ids.first()) << "the first row of the list in its order";
}

TEST_F(Pickers, ThePeriodFillsItsDatesAndANullClearsThem)
{
  // Setting the value fires ChangeIdoszak through the OnChange entry of the catalogue: key 2 finds
  // February, and KEZDET and VEGE go into the two date rows.
  M->SetParamValue(Row("IN_IDOSZAK_SP"), Variant(2));
  EXPECT_TRUE(Variant::SameValue(Row("IN_DATUM_TOL").Value, Date(2026, 2, 1)));
  EXPECT_TRUE(Variant::SameValue(Row("IN_DATUM_IG").Value, Date(2026, 2, 28)));
  // A period not in the list changes neither date.
  M->SetParamValue(Row("IN_IDOSZAK_SP"), Variant(99));
  EXPECT_TRUE(Variant::SameValue(Row("IN_DATUM_TOL").Value, Date(2026, 2, 1)));
  M->SetParamValue(Row("IN_IDOSZAK_SP"), Variant(1));
  EXPECT_TRUE(Variant::SameValue(Row("IN_DATUM_IG").Value, Date(2026, 1, 31)));
  // Null differs from an unknown key: it empties both dates instead of leaving them.
  M->SetParamValue(Row("IN_IDOSZAK_SP"), Variant::Null());
  EXPECT_TRUE(Row("IN_DATUM_TOL").Value.IsNull());
  EXPECT_TRUE(Row("IN_DATUM_IG").Value.IsNull());
  // The public update works without the row's own event too.
  Methods.ChangeIdoszak_UpdateProc(*M, Variant(2));
  EXPECT_TRUE(Variant::SameValue(Row("IN_DATUM_TOL").Value, Date(2026, 2, 1)));
  // Leaves 0 in the period row, not null.
  Methods.Del_IN_IDOSZAK_SP(M, QString());
  EXPECT_EQ(Text("IN_IDOSZAK_SP"), "0");
}

TEST_F(Pickers, TheJournalPickerWantsABusinessYearAndACheckGroupKeepsOneBox)
{
  Keys({4});
  // Written out instead of EXPECT_THROW because the message itself is compared.
  try {
    Click("IN_NAPLO_ID", 0);
    ADD_FAILURE() << "no business year, still a picker";
  } catch (const EORVENAException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Előbb válasszon ki egy üzleti évet!"));
  }
  // The check comes before the picker, so the refused click asked for nothing.
  EXPECT_TRUE(Asked.empty());
  // With year 3 set, the same click goes through; Answer still holds key 4.
  M->SetParamValue(Row("IN_UZLETIEV_ID"), Variant(3));
  Click("IN_NAPLO_ID", 0);
  EXPECT_EQ(Text("IN_NAPLO_ID"), "4");
  EXPECT_EQ(Text("IN_NAPLO"), "Név 4");

  EXPECT_EQ(Text("IN_JELLEG"), "0;1;0");
  M->SetParamValue(Row("IN_JELLEG"), Variant(QStringLiteral("0;0;0")));
  EXPECT_EQ(Text("IN_JELLEG"), "1;0;0") << "unticking the last box ticks the first";
  // One tick is enough, whichever box holds it, so this value is kept as given.
  M->SetParamValue(Row("IN_JELLEG"), Variant(QStringLiteral("0;0;1")));
  EXPECT_EQ(Text("IN_JELLEG"), "0;0;1");
}

TEST_F(Pickers, TheCodeGroupAndCurrencyChangesSetTheirNeighbours)
{
  using F = TzefEditorRow::TFilterText;
  // A chosen collection-code type shows the type and drops the codes chosen before.
  M->SetParamValue(Row("IN_GYUJTOKOD_ID"), Variant(QStringLiteral("10,11")));
  M->SetParamValue(Row("IN_GYUJTOKOD"), Variant(QStringLiteral("K1, K2")));
  M->SetParamValue(Row("IN_GYUJTOKOD_TIPUS"), Variant(2));
  // Called by hand, because the catalogue gives IN_GYUJTOKOD_TIPUS no change method.
  Methods.EditValueChangedGyujtokodCsoport(M, QStringLiteral("IN_GYUJTOKOD_TIPUS"));
  EXPECT_EQ(Row("IN_GYUJTOKOD_TIPUS").InFilterText, F::ftText);
  EXPECT_EQ(Text("IN_GYUJTOKOD_ID"), "<null>");
  EXPECT_EQ(Text("IN_GYUJTOKOD"), "<null>");
  M->SetParamValue(Row("IN_GYUJTOKOD_ID"), Variant(QStringLiteral("12")));
  M->SetParamValue(Row("IN_GYUJTOKOD_TIPUS"), Variant::Null());
  Methods.EditValueChangedGyujtokodCsoport(M, QStringLiteral("IN_GYUJTOKOD_TIPUS"));
  EXPECT_EQ(Row("IN_GYUJTOKOD_TIPUS").InFilterText, F::ftFalse);
  EXPECT_EQ(Text("IN_GYUJTOKOD_ID"), "12") << "no type leaves the codes";

  // The currency's text goes to IN_PENZNEM as it is; an empty text clears it.
  M->SetParamValue(Row("IN_PENZNEM_ID"), Variant(3));
  Methods.ChangeDevizanem(M, QStringLiteral("IN_PENZNEM_ID"));
  // No name lookup takes place here: LookupValue would have made it Név 3.
  EXPECT_EQ(Text("IN_PENZNEM"), "3");
  M->SetParamValue(Row("IN_PENZNEM_ID"), Variant::Null());
  Methods.ChangeDevizanem(M, QStringLiteral("IN_PENZNEM_ID"));
  EXPECT_EQ(Text("IN_PENZNEM"), "<null>");
}

TEST_F(Pickers, TheGridShowsTheButtonsOfABoundRowAndAClickPicks)
{
  Form.resize(500, 600);
  Form.show();
  EXPECT_TRUE(M->HasButtons(Row("IN_RAKTAR_ID")));
  // This row has a lookup combo box, which carries no pick buttons; IN_RAKTAR_ID has a button
  // editor.
  EXPECT_FALSE(M->HasButtons(Row("IN_PCIM_ID")));
  M->SetFocusedRow(&Row("IN_RAKTAR_ID"));
  QTreeWidget *grid = M->Grid();
  // Column 1 holds the values; the buttons are found in the grid once its editor is open.
  grid->edit(grid->currentIndex().siblingAtColumn(1));
  QList<QToolButton *> buttons = grid->findChildren<QToolButton *>();
  // The pick button and the clear button, in the order of the indexes that Click uses.
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_EQ(buttons[0]->text(), QStringLiteral("…"));
  Keys({9});
  // Goes the whole way from the widget to the handler, unlike Click.
  buttons[0]->click();
  EXPECT_EQ(Text("IN_RAKTAR_ID"), "9");
  EXPECT_EQ(Text("IN_RAKTAR_NAME"), "Név 9");
}

// The registers' one-shot presets as a picker sees them when it opens.
struct TPresets
{
  // The defaults are the neutral state, in which no preset waits for a register.
  bool AllSites = false;
  TTermekFajta Kind = TTermekFajta::tfMind;
  int CodeType = 0;
  QString JournalYear, AccountYear;
  // Null and empty both become an empty text, so the two compare as equal.
  static QString Y(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() ? QString() : AValue.AsString(); }
  // Takes a copy of the registers' static members; reading them here does not use the presets up.
  static TPresets Now()
  {
    return {Tdm_TELEPHELY::NextKozpont, Tdm_TERMEK::Filter_TermekFajta, Tdm_GYUJTOKOD::NextTipus,
            Y(Tdm_NAPLO::NextUzletiEvID), Y(Tdm_SZAMLATUKOR::NextUzletiEvID)};
  }
  // The defaulted operator compares all members, so a new field joins the check by itself, but Now
  // has to fill it.
  bool operator==(const TPresets &) const = default;
};
void PrintTo(const TPresets &P, std::ostream *AOut)
{
  *AOut << "sites " << P.AllSites << " kind " << int(P.Kind) << " code type " << P.CodeType << " journal year '"
        << P.JournalYear.toStdString() << "' account year '" << P.AccountYear.toStdString() << "'";
}

// Handlers pass a filter to a register through a static member that the register takes when it is
// created. A preset that survived would filter the next, unrelated picker, so the test looks at
// the members while the picker is open and again after it has closed, for picked and for cancelled
// runs.
TEST_F(Pickers, EachPickerHandsItsRegisterItsPresetForThatOnePickOnly)
{
  TFirmConfig &firm = TFirmConfig::Instance();
  const bool wasKozpont = firm.CurrentTHKozpont;
  // TFirmConfig is a single shared instance; the guard restores it even when an ASSERT leaves the
  // test early.
  auto restore = qScopeGuard([&] { firm.CurrentTHKozpont = wasKozpont; });
  const auto savedParent = TCommon_Szamlatukor::SameOrParentID;
  auto restoreParent = qScopeGuard([&] { TCommon_Szamlatukor::SameOrParentID = savedParent; });
  // The chart knows 454 in year 3; a typed 4541 opens the picker on it.
  TCommon_Szamlatukor::SameOrParentID = [](int AYear, const QString &AFkvsz, int &AID) {
    // AID is set in either case; the result alone says whether 454 applies.
    AID = 454;
    return AYear == 3 && AFkvsz.startsWith(QStringLiteral("454"));
  };
  struct TCase
  {
    const char *Name, *Row;
    // Puts the firm settings and neighbouring rows into the state the case needs, right before the
    // click.
    std::function<void()> Before;
    TPresets Expected;
    TKnowSelectorForm Form;
    const char *Preset;  // the picker's default selection; null: Null
    int CodeRegisterType = -1;  // what the collection-code register filters by
  };
  const TPresets neutral;
  // Starts from the neutral state and lets the case change a member, so the case also claims that
  // the others stay untouched.
  auto with = [&](auto AChange) {
    TPresets p;
    AChange(p);
    return p;
  };
  // Type 7 is handed over as it is, but the register falls back to 0, which is why that case
  // expects 7 in the preset and 0 in the register.
  const TCase cases[] = {
      {"one site: all of the firm's", "IN_TELEPHELY_ID2", [&] { firm.CurrentTHKozpont = false; },
       with([](TPresets &p) { p.AllSites = true; }), TKnowSelectorForm::ksfTelephelyek, nullptr},
      {"sites at the head office: all", "IN_TELEPHELY_ID_DATAS", [&] { firm.CurrentTHKozpont = true; },
       with([](TPresets &p) { p.AllSites = true; }), TKnowSelectorForm::ksfTelephelyek, nullptr},
      {"sites elsewhere: the current one", "IN_TELEPHELY_ID_DATAS", [&] { firm.CurrentTHKozpont = false; }, neutral,
       TKnowSelectorForm::ksfTelephelyek, nullptr},
      {"goods without services", "IN_TERMEK_ID", [] {}, with([](TPresets &p) { p.Kind = TTermekFajta::tfTermek; }),
       TKnowSelectorForm::ksfTermekek, nullptr},
      {"codes of type 2", "IN_GYUJTOKOD_ID", [&] { M->SetParamValue(Row("IN_GYUJTOKOD_TIPUS"), Variant(2)); },
       with([](TPresets &p) { p.CodeType = 2; }), TKnowSelectorForm::ksfGyujtokod, nullptr, 2},
      {"codes of a type that is none", "IN_GYUJTOKOD_ID", [&] { M->SetParamValue(Row("IN_GYUJTOKOD_TIPUS"), Variant(7)); },
       with([](TPresets &p) { p.CodeType = 7; }), TKnowSelectorForm::ksfGyujtokod, nullptr, 0},
      {"journals of the year", "IN_NAPLO_ID", [&] { M->SetParamValue(Row("IN_UZLETIEV_ID"), Variant(3)); },
       with([](TPresets &p) { p.JournalYear = "3"; }), TKnowSelectorForm::ksfNaplok, nullptr},
      {"accounts of the year, on the nearest parent", "IN_FOKONYVISZAM",
       [&] {
         M->SetParamValue(Row("IN_UZLETIEV_ID"), Variant(3));
         M->SetParamValue(Row("IN_FOKONYVISZAM"), Variant("4541"));
       },
       with([](TPresets &p) { p.AccountYear = "3"; }), TKnowSelectorForm::ksfFokonyviszam, "454"},
      {"warehouses: no preset", "IN_RAKTAR_ID_DATAS", [] {}, neutral, TKnowSelectorForm::ksfRaktarak, nullptr},
  };
  for (bool confirm : {true, false}) {
    for (const TCase &c : cases) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(QString::fromUtf8(c.Name), confirm ? "picked" : "cancelled").toStdString());
      c.Before();
      // A preset left by the case before would make this one meaningless, so the test stops here.
      ASSERT_EQ(TPresets::Now(), neutral);
      std::vector<TPresets> seen;
      Variant preset;
      bool siteRegisterListsAll = false;
      int codeRegisterType = -1;
      // Replaces the fixture's picker for this pass. It captures locals of the loop body by
      // reference, so it must be replaced again before a click outside the loop.
      Methods.Picker = [&](TKnowSelectorForm AForm, bool, const Variant &APreset, const QStringList &,
                           std::vector<QList<Variant>> &ARows) {
        EXPECT_EQ(AForm, c.Form);
        // Has to come before the registers are created below, since creating one takes its preset.
        seen.push_back(TPresets::Now());
        preset = APreset;
        // The register the picker window creates takes the preset.
        if (AForm == TKnowSelectorForm::ksfTelephelyek)
          siteRegisterListsAll = Tdm_TELEPHELY(nullptr).Kozpont();
        if (AForm == TKnowSelectorForm::ksfGyujtokod)
          codeRegisterType = Tdm_GYUJTOKOD(nullptr).Filter_Tipus();
        // The second column serves the collection-code picker, which reads the code as well.
        ARows = {{Variant(41), Variant("K41")}};
        return confirm;
      };
      Click(c.Row, 0);
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0], c.Expected);
      EXPECT_EQ(preset.IsNull() ? QString() : preset.AsString(), c.Preset ? QString::fromLatin1(c.Preset) : QString());
      if (c.Form == TKnowSelectorForm::ksfTelephelyek) {
        EXPECT_EQ(siteRegisterListsAll, c.Expected.AllSites);
      }
      if (c.Form == TKnowSelectorForm::ksfGyujtokod) {
        EXPECT_EQ(codeRegisterType, c.CodeRegisterType);
      }
      // For goods, journals and accounts the fake picker creates no register that could take the
      // preset, so there the handler itself must have reset it.
      EXPECT_EQ(TPresets::Now(), neutral) << "the preset outlived its pick";
      if (confirm) {
        // A single warehouse key is stored with a blank on either side.
        EXPECT_EQ(Text(c.Row).trimmed(), "41");
      }
    }
  }
  // Clearing opens no picker and leaves no preset.
  Methods.Picker = [](TKnowSelectorForm, bool, const Variant &, const QStringList &, std::vector<QList<Variant>> &) {
    ADD_FAILURE() << "a clear button opened a picker";
    return false;
  };
  for (const char *row : {"IN_TELEPHELY_ID2", "IN_TERMEK_ID", "IN_NAPLO_ID", "IN_FOKONYVISZAM"}) {
    // The clear button is 1 for the single site and 2 for the other three rows. The std::string
    // makes this a comparison of texts; two char pointers would compare addresses.
    Click(row, row == std::string("IN_TELEPHELY_ID2") ? 1 : 2);
    EXPECT_EQ(Text(row), "<null>") << row;
    EXPECT_EQ(TPresets::Now(), neutral) << row;
  }
}

TEST_F(Pickers, TheAccountPickerWantsABusinessYearAndLeavesNoPresetWhenRefused)
{
  M->SetParamValue(Row("IN_UZLETIEV_ID"), Variant::Null());
  EXPECT_THROW(Click("IN_FOKONYVISZAM", 0), EORVENAException);
  EXPECT_TRUE(Asked.empty());
  // A refused pick must not leave the year behind, or the next account picker would take it.
  EXPECT_TRUE(Tdm_SZAMLATUKOR::NextUzletiEvID.IsNull());
  EXPECT_TRUE(Tdm_NAPLO::NextUzletiEvID.IsNull());
}

TEST(PickedRows, AnEmptyMultiplePickIsAChoiceOfNothingAndASinglePickNeedsARow)
{
  struct TCase
  {
    const char *Name;
    bool Multi;
    int Rows;
    bool SelectAll;
    bool Result;
    QStringList Keys;
  };
  const TCase cases[] = {
      {"multiple, empty list", true, 0, false, true, {}},
      {"multiple, all checked", true, 2, true, true, {"1", "2"}},
      {"single, empty list", false, 0, false, false, {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::vector<Variant>> data;
    for (int i = 1; i <= c.Rows; ++i)
      data.push_back({Variant(i), Variant(QStringLiteral("N%1").arg(i))});
    // With no data rows MakeTable still creates both fields, as texts, so the empty grid has its
    // columns. The table is declared before the grid that points to it and so outlives it.
    auto table = orvena::test::MakeTable(QStringLiteral("t"), {"ID", "NEV"}, data);
    zef::TzefGrid grid;
    grid.SetDataSet(table.get());
    grid.SetMultiSelect(c.Multi);
    if (c.SelectAll)
      grid.SelectAll();
    // The 99 is a leftover that ReadPickedRows has to remove, also when it returns false for the
    // empty single pick.
    std::vector<QList<Variant>> rows{{Variant(99)}};
    EXPECT_EQ(TCustomReportsMethod::ReadPickedRows(grid, c.Multi, {"ID", "NEV"}, rows), c.Result);
    QStringList keys;
    for (const QList<Variant> &r : rows) {
      ASSERT_EQ(r.size(), 2);
      keys << r[0].AsString();
    }
    EXPECT_EQ(keys, c.Keys);
  }
}

// Uses the program's own reports.cfg instead of a test catalogue, so renaming a parameter or
// reordering the methods of the FIFO report there breaks this test.
TEST(ValuationReportRows, TheProgramsCatalogueBindsTheWarehousePickerAndTheEightMethods)
{
  ReportParameters().Clear();
  QWidget form;
  form.resize(520, 420);
  auto *m = new TzefReportManager(&form);
  m->setGeometry(0, 0, 520, 420);
  TCustomReportsMethod methods{nullptr};
  m->ReportConfigFile = orvena::test::sourceDir() + QStringLiteral("/reports/reports.cfg");
  m->CustomMethods = &methods;
  m->OnCreateDataSet = [](TzefReportManager *, const QString &AName, const QString &) -> std::unique_ptr<zef::TzefDataSet> {
    return orvena::test::MakeTable(AName, {"RAKTAR_ID", "MEGNEVEZES"}, {{Variant(1), Variant("Főraktár")}, {Variant(2), Variant("Második raktár")}});
  };
  m->OnCreateDataSource = [](TzefReportManager *, const QString &, zef::TzefDataSet *ADataSet) {
    return std::make_unique<zef::TzefDataSource>(ADataSet);
  };
  methods.Picker = [](TKnowSelectorForm AForm, bool, const Variant &, const QStringList &, std::vector<QList<Variant>> &ARows) {
    EXPECT_EQ(AForm, TKnowSelectorForm::ksfRaktarak);
    ARows = {{Variant(2)}};
    return true;
  };
  methods.LookupValue = [](const QString &, const QString &, const Variant &, const QString &) { return Variant("Második raktár"); };
  m->AddReport(QStringLiteral("FIFO"));
  TzefEditorRow *raktar = m->FindRow(QStringLiteral("IN_RAKTAR_ID"));
  TzefEditorRow *type = m->FindRow(QStringLiteral("IN_TYPE"));
  ASSERT_TRUE(raktar && type && m->FindRow(QStringLiteral("IN_DATUM")));
  EXPECT_TRUE(m->HasButtons(*raktar));
  ASSERT_EQ(type->Items().size(), 8u);
  EXPECT_EQ(type->Items()[4].Caption, QStringLiteral("Halmozott átlagár"));
  EXPECT_EQ(type->Items()[5].Caption, QStringLiteral("Csúszó átlagár"));
  EXPECT_EQ(type->Value.AsInteger(), 1);
  form.show();
  m->SetFocusedRow(raktar);
  m->Grid()->edit(m->Grid()->currentIndex().siblingAtColumn(1));
  QList<QToolButton *> buttons = m->Grid()->findChildren<QToolButton *>();
  ASSERT_EQ(buttons.size(), 2);
  buttons[0]->click();
  EXPECT_EQ(raktar->Value.AsInteger(), 2);
  // The row stores key 2 and displays the warehouse's name.
  EXPECT_EQ(raktar->DisplayText(), QStringLiteral("Második raktár"));
  // Qt deletes a closed editor later, through a posted event; no event loop runs here, so the
  // event has to be sent by hand before the buttons are searched for.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(m->Grid()->findChildren<QToolButton *>().isEmpty()) << "the pick closed the editor";
  m->SetFocusedRow(raktar);
  // The pick closed the editor, so it is opened again and its buttons are searched for afresh; the
  // earlier pointers are no longer valid.
  m->Grid()->edit(m->Grid()->currentIndex().siblingAtColumn(1));
  // With ORVENA_SCREENS set to a folder, the form is saved there as a picture; the checks do not
  // depend on it.
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty())
    form.grab().save(keep + QStringLiteral("/report_FIFO_parameters.png"));
  // Its clear button empties the row.
  m->Grid()->findChildren<QToolButton *>().value(1)->click();
  EXPECT_TRUE(raktar->Value.IsNull());
}

}  // namespace
