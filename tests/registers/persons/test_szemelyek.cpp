/*
 * Runs the data modules and windows of the persons register against a test database and compares
 * what they show with what the tables hold. The fixture writes persons and their dated periods
 * with plain SQL, and the tests then open a data module or a form on the same connection, change
 * rows through it, commit and count or read them back with direct queries. A period whose ERV_TOL
 * is null is the initial one, and much of the checking is about how later periods are copied from
 * it, ordered and protected. The two window tests register the modules first and create a form
 * only if the fixture's connection is the main one of the process.
 */
#include "registers/registerstestdb.h"

#include "registers/persons/dm_szemelyek.h"
#include "registers/persons/dm_szemelyek_old.h"
#include "registers/persons/frm_szemelyek.h"
#include "registers/registersmodules.h"

#include "common/common_selector.h"
#include "zef/common/datetime.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuimodules.h"

using zef::Variant;

namespace {

class SzemelyekTest : public registerstest::RegistersDbTest
{
protected:
  // A person with its initial period and, for each date given, a later one named
  // "<family> <n>".
  int AddPerson(const char *ACode, const char *AFamily, std::initializer_list<const char *> ALater = {})
  {
    // The key is drawn before the inserts because the person row, its periods and the caller all
    // need the same value.
    const int id = Value("select next value for GEN_SZEMELY_ID from RDB$DATABASE").AsInteger();
    Controller->ExecSQL(QStringLiteral("insert into SZEMELYEK (SZEMELY_ID, CEG_ID, SZEMELYKOD) values (:ID, :CEG, :KOD)"),
                        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("KOD")},
                        {Variant(id), Variant(FirmID), Variant(QString::fromUtf8(ACode))});
    // ERV_TOL is left out, so this row is the person's initial period. The given name is fixed,
    // which is why the tests expect names such as "Balogh Anna".
    Controller->ExecSQL(QStringLiteral("insert into SZEMELYEK_VER (SZEMELYVER_ID, SZEMELY_ID, CSALADINEV, UTONEV1, IRSZAM, HELYSEG, UTCA) "
                                       "values (next value for GEN_SZEMELYVER_ID, :ID, :N, 'Anna', '1011', 'Budapest', 'Fő')"),
                        {QStringLiteral("ID"), QStringLiteral("N")}, {Variant(id), Variant(QString::fromUtf8(AFamily))});
    // The number follows the order of the dates in the call, not their calendar order:
    // {"2020-01-01", "2099-06-01"} with "Kovács" gives "Kovács 1" for 2020 and "Kovács 2" for
    // 2099.
    int n = 1;
    for (const char *d : ALater) {
      // The procedure creates the period as a copy of an earlier one, so without the update that
      // follows the new period would keep the earlier family name and the tests could not tell the
      // periods apart.
      Controller->ExecSQL(QStringLiteral("execute procedure SP_SZEMELY_ADD_PERIOD(:ID, :D)"), {QStringLiteral("ID"), QStringLiteral("D")},
                          {Variant(id), Variant(QString::fromLatin1(d))});
      // The row is found again by person and start date, so the dates given for one person have to
      // differ.
      Controller->ExecSQL(QStringLiteral("update SZEMELYEK_VER set CSALADINEV = :N where SZEMELY_ID = :ID and ERV_TOL = :D"),
                          {QStringLiteral("N"), QStringLiteral("ID"), QStringLiteral("D")},
                          {Variant(QStringLiteral("%1 %2").arg(QString::fromUtf8(AFamily)).arg(n++)), Variant(id),
                           Variant(QString::fromLatin1(d))});
    }
    return id;
  }
};

} // namespace

TEST_F(SzemelyekTest, TheListShowsTheLatestPeriodsNameAndAddingAPeriodCopiesTheOneBefore)
{
  // The later period starts in the future of 2023-01: the list still shows its name.
  const int id = AddPerson("K1", "Kovács", {"2020-01-01", "2099-06-01"});
  Tdm_SZEMELYEK dm(Controller.get(), nullptr);
  dm.uds_SZEMELYEK()->Open();
  ASSERT_EQ(dm.uds_SZEMELYEK()->RecordCount(), 1);
  EXPECT_EQ(dm.uds_SZEMELYEK()->FieldByName(QStringLiteral("NEV")).Value().AsString(), QStringLiteral("Kovács 2 Anna"));
  // The period texts are read once this dataset is open. They are expected newest first, with the
  // undated initial period at the end.
  dm.uds_SZEMELYVER()->Open();
  EXPECT_EQ(dm.PeriodTexts(), (QStringList{QStringLiteral("2099.06.01."), QStringLiteral("2020.01.01."),
                                           Tdm_SZEMELYEK::KezdoIdoszak()}));

  // A period between the two copies the 2020 one and the list stands on it.
  dm.SzemelyAddPeriod(id, QDate(2023, 6, 1));
  // The reference stays on the dataset held by dm, so the checks below read it in the state each
  // SzemelyAddPeriod call leaves behind.
  zef::TzefFiredacQuery &v = *dm.uds_SZEMELYVER();
  EXPECT_EQ(v.RecordCount(), 4);
  // Nothing moves the cursor between the call and this check, so it is SzemelyAddPeriod itself
  // that has to leave the dataset on the new period.
  EXPECT_EQ(v.FieldByName(QStringLiteral("ERV_TOL")).Value().AsDateTime().ToQDate(), QDate(2023, 6, 1));
  // "Kovács 1" is the name of the 2020 period. A copy of the initial period would read "Kovács"
  // and a copy of the 2099 one "Kovács 2", so the source is the nearest earlier period.
  EXPECT_EQ(v.FieldByName(QStringLiteral("CSALADINEV")).Value().AsString(), QStringLiteral("Kovács 1"));
  // Adding the same day again leaves the periods as they are.
  dm.SzemelyAddPeriod(id, QDate(2023, 6, 1));
  EXPECT_EQ(v.RecordCount(), 4);
  dm.Commit();
  // The four rows are the initial period and those of 2020, 2023 and 2099, counted after the
  // commit and past the dataset.
  EXPECT_EQ(Value("select count(*) from SZEMELYEK_VER").AsInteger(), 4);
}

TEST_F(SzemelyekTest, TheInitialPeriodStaysAndAFailedProcedureIsReported)
{
  const int id = AddPerson("K2", "Szabó");
  // The database itself refuses to delete an initial period while its person exists; no data
  // module is involved yet.
  EXPECT_THROW(Exec("delete from SZEMELYEK_VER where ERV_TOL is null"), std::exception);
  // ERV_TOL is left out again, so this would be a second initial period beside the one AddPerson
  // wrote.
  EXPECT_THROW(Controller->ExecSQL(QStringLiteral("insert into SZEMELYEK_VER (SZEMELYVER_ID, SZEMELY_ID, CSALADINEV, UTONEV1, IRSZAM, "
                                                  "HELYSEG, UTCA) values (999, :ID, 'X', 'Y', '1', 'B', 'U')"),
                                   {QStringLiteral("ID")}, {Variant(id)}),
               std::exception);
  Tdm_SZEMELYEK dm(Controller.get(), nullptr);
  dm.uds_SZEMELYEK()->Open();
  // A person without any period: the procedure refuses, and that reaches the caller.
  Exec("insert into SZEMELYEK (SZEMELY_ID, CEG_ID, SZEMELYKOD) values (5000, (select first 1 CEG_ID from CEGEK), 'URES')");
  // Person 5000 has no row in SZEMELYEK_VER, so there is no period to copy from.
  EXPECT_THROW(dm.SzemelyAddPeriod(5000, QDate(2024, 1, 1)), std::exception);
  // Deleting the person takes its periods, the initial one included.
  Exec("delete from SZEMELYEK where SZEMELYKOD = 'K2'");
  // Zero is right for the whole table: K2 was the only person with a period, and neither the
  // refused insert nor the refused procedure call added one.
  EXPECT_EQ(Value("select count(*) from SZEMELYEK_VER").AsInteger(), 0);
}

TEST_F(SzemelyekTest, ANewPersonIsSavedWithItsInitialPeriod)
{
  Tdm_SZEMELYEK dm(Controller.get(), nullptr);
  dm.uds_SZEMELYEK()->Open();
  dm.uds_SZEMELYEK()->Append();
  // The firm is already filled in right after Append, before the test has set a field.
  EXPECT_EQ(dm.uds_SZEMELYEK()->FieldByName(QStringLiteral("CEG_ID")).Value().AsInteger(), FirmID);
  dm.uds_SZEMELYEK()->FieldByName(QStringLiteral("SZEMELYKOD")).SetValue(Variant(QStringLiteral("U1")));
  // The person is still an unposted row here. The call has to leave the period dataset ready for
  // input, since its fields are set below without an Append of its own.
  dm.InsertInitialVersion();
  zef::TzefFiredacQuery &v = *dm.uds_SZEMELYVER();
  for (const auto &[f, val] : {std::pair{"CSALADINEV", "Tóth"}, std::pair{"UTONEV1", "Béla"}, std::pair{"IRSZAM", "6720"},
                               std::pair{"HELYSEG", "Szeged"}, std::pair{"UTCA", "Kárász"}})
    v.FieldByName(QString::fromLatin1(f)).SetValue(Variant(QString::fromUtf8(val)));
  // The person is posted before the period because the period row refers to it by SZEMELY_ID.
  dm.uds_SZEMELYEK()->Post();
  v.Post();
  dm.Commit();
  EXPECT_EQ(Value("select NEV from SZEMELYEK_VER where ERV_TOL is null").AsString(), QStringLiteral("Tóth Béla"));
  // The list row shows the name stored with the period, although the test does not reopen the list
  // after the commit.
  EXPECT_EQ(dm.uds_SZEMELYEK()->FieldByName(QStringLiteral("NEV")).Value().AsString(), QStringLiteral("Tóth Béla"));
}

TEST_F(SzemelyekTest, TheRelationConditionsSelectByTheCurrentYear)
{
  // Seen from 2024 the three differ: A joins in that year and has no end, B joined earlier and
  // leaves in May 2024, and C left back in 2015.
  const int a = AddPerson("A", "Aktív"), b = AddPerson("B", "Kilépett"), c = AddPerson("C", "Régi");
  // A null AEnd is stored as null, which stands for a relation that is still open.
  auto rel = [&](int APerson, const char *AStart, const char *AEnd) {
    Controller->ExecSQL(QStringLiteral("insert into JOGVISZONYOK (JOGVISZONY_ID, SZEMELY_ID, JOGV_KEZDETE, JOGV_VEGE) values "
                                       "(next value for GEN_JOGVISZONY_ID, :P, :K, :V)"),
                        {QStringLiteral("P"), QStringLiteral("K"), QStringLiteral("V")},
                        {Variant(APerson), Variant(QString::fromLatin1(AStart)),
                         AEnd ? Variant(QString::fromLatin1(AEnd)) : Variant::Null()});
  };
  rel(a, "2024-03-01", nullptr);
  rel(b, "2020-01-01", "2024-05-31");
  rel(c, "2010-01-01", "2015-12-31");
  // The year is fixed at 2024, so the expected codes do not change with the day the test runs. The
  // query gets it through the common parameters, which are set before it is first opened.
  Params.Parameters().Add(QStringLiteral("CURRENT_YEAR"), Variant(2024));
  Tdm_SZEMELYEK dm(Controller.get(), nullptr);
  zef::TzefFiredacQuery &q = *dm.uds_SZEMELYEK();
  q.SetCommonParams(&Params);
  struct Case
  {
    const char *Condition;
    QStringList Codes;
  };
  // A and B have a relation at some time in 2024, only A starts one in that year, B and C both
  // have an end date, and only B's end falls in 2024.
  for (const Case &k : {Case{"JOGV_ACTIVE", {QStringLiteral("A"), QStringLiteral("B")}},
                        Case{"JOGV_EVBELEPETTEK", {QStringLiteral("A")}},
                        Case{"JOGV_KILEPETTEK", {QStringLiteral("B"), QStringLiteral("C")}},
                        Case{"JOGV_IDENKILEPETTEK", {QStringLiteral("B")}}}) {
    SCOPED_TRACE(k.Condition);
    // All four conditions are set in every round, which also switches off the one left active by
    // the round before.
    for (const char *n : {"JOGV_ACTIVE", "JOGV_EVBELEPETTEK", "JOGV_KILEPETTEK", "JOGV_IDENKILEPETTEK"})
      q.Conditions().GetItemByName(QString::fromLatin1(n))->SetActive(qstrcmp(n, k.Condition) == 0);
    q.ReOpen();
    QStringList codes;
    for (q.First(); !q.Eof(); q.Next())
      codes << q.FieldByName(QStringLiteral("SZEMELYKOD")).Value().AsString();
    // Sorting takes the list's own order out of the comparison; only the set of persons matters.
    codes.sort();
    EXPECT_EQ(codes, k.Codes);
  }
}

TEST_F(SzemelyekTest, TheOldRegisterRefusesATakenCodeWithItsOwnText)
{
  Tdm_SZEMELYEK_OLD dm(Controller.get(), nullptr);
  zef::TzefFiredacQuery &q = *dm.uds_SZEMELYEK_OLD();
  q.Open();
  bool focused = false;
  // The callback only records that it ran. The refusal has to do both: call it and throw.
  dm.OnDuplicateCode = [&] { focused = true; };
  // If Post throws, the appended row is still pending when add is left, so the caller has to
  // cancel it.
  auto add = [&](const char *ACode) {
    q.Append();
    q.FieldByName(QStringLiteral("SZEMELYKOD")).SetValue(Variant(QString::fromLatin1(ACode)));
    q.FieldByName(QStringLiteral("CSALADINEV")).SetValue(Variant(QStringLiteral("Nagy")));
    q.FieldByName(QStringLiteral("UTONEV1")).SetValue(Variant(QStringLiteral("Éva")));
    q.Post();
  };
  add("P01");
  dm.Commit();
  EXPECT_EQ(q.FieldByName(QStringLiteral("NEV")).Value().AsString(), QStringLiteral("Nagy Éva"));
  try {
    add("P01");
    // Reached only if the second Post goes through. FAIL returns from the test, so the checks
    // below are not run in that case.
    FAIL() << "a second P01 was posted";
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Ez a személykód \"P01\" már létezik!"));
  }
  EXPECT_TRUE(focused);
  // Drops the refused second P01, so that the commit and the count below see just the first one.
  q.Cancel();
  dm.Commit();
  EXPECT_EQ(Value("select count(*) from SZEMELYEK_OLD").AsInteger(), 1);
}

TEST_F(SzemelyekTest, WindowsAreRegisteredAndTheDetailLabelsOpenOnlyTheirDetail)
{
  // The lookups by class name and the form creation further down both depend on this registration.
  TRegistersModules::RegisterModules();
  struct Case
  {
    const char *Module, *Action;
    int Right;
  };
  // The two list windows carry an action name and right code 801; the other five have an empty
  // action name and -7000.
  for (const Case &c : {Case{"Tfrm_SZEMELYEK", "a_HR_SZEMELYEK", 801}, Case{"Tfrm_SZEMELYEK_OLD", "a_HR_SZEMELYEK_OLD", 801},
                        Case{"Tfrm_SZEMELYMOD", "", -7000}, Case{"Tfrm_SZEMELYMOD_OLD", "", -7000},
                        Case{"Tfrm_SZEMELYBANKSZAMLAMOD", "", -7000}, Case{"Tfrm_NYELVISMERETMOD", "", -7000},
                        Case{"Tfrm_OKTATASMOD", "", -7000}}) {
    // The cast gives null for an item of another type as well as for a null pointer, so the
    // assertion covers both before info is read.
    auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(zef::zefuiModules().GetItemByName(QString::fromLatin1(c.Module)));
    ASSERT_NE(info, nullptr) << c.Module;
    EXPECT_EQ(info->ActionName, QString::fromLatin1(c.Action)) << c.Module;
    EXPECT_EQ(info->RightCode, c.Right) << c.Module;
  }
  // The petty-cash dialogs pick persons from the old register.
  EXPECT_EQ(TCommon_Selector::GetFormClassName(TKnowSelectorForm::ksfSzemelyek_Old), QStringLiteral("Tfrm_SZEMELYEK_OLD"));
  EXPECT_EQ(TCommon_Selector::GetFormClassName(TKnowSelectorForm::ksfSzemelyek), QStringLiteral("Tfrm_SZEMELYEK"));
  // The form is created without being handed a connection, so the fixture's rows are sure to be
  // its rows only when both use the same controller. The registration checks above have run by
  // then in any case.
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int id = AddPerson("W1", "Kiss");
  // One bank account for the only person in the list, which gives the record count of 1 expected
  // once the accounts are opened.
  Controller->ExecSQL(QStringLiteral("insert into SZEMELYBANKOK (SZEMELYBANK_ID, SZEMELY_ID, MEGNEVEZES, BANKSZAMLASZAM_GIRO) "
                                     "values (1, :ID, 'Fizetés', '11111111-22222222-33333333')"),
                      {QStringLiteral("ID")}, {Variant(id)});
  std::unique_ptr<Tfrm_SZEMELYEK> w = zef::ZefuiCreateForm<Tfrm_SZEMELYEK>();
  Tdm_SZEMELYEK *dm = w->DataModule();
  ASSERT_NE(dm, nullptr);
  // A new window starts on the first detail, and only that detail's dataset is open.
  EXPECT_EQ(w->ActiveInfoIndex(), 0);
  EXPECT_EQ(w->lbl_INFOCAPTION->text(), QStringLiteral("JOGVISZONYOK"));
  EXPECT_TRUE(dm->uds_JOGVISZONYOK()->Active());
  EXPECT_FALSE(dm->uds_BANKSZAMLAK()->Active());
  // The relations have no dialog here.
  EXPECT_FALSE(w->a_INF_INSERT->isEnabled());
  // Switching closes the detail being left and opens the chosen one; caption, grid and data
  // segment have to follow the same index.
  w->SetActiveInfoIndex(1);
  EXPECT_FALSE(dm->uds_JOGVISZONYOK()->Active());
  ASSERT_TRUE(dm->uds_BANKSZAMLAK()->Active());
  EXPECT_EQ(dm->uds_BANKSZAMLAK()->RecordCount(), 1);
  EXPECT_EQ(w->lbl_INFOCAPTION->text(), QStringLiteral("BANKSZÁMLASZÁMOK"));
  EXPECT_GT(w->InfoGrid(1)->ColumnCount(), 5);
  EXPECT_EQ(w->ActiveInfoDataSegment()->Name, QStringLiteral("BANKSZAMLAK"));
  // Bank accounts to language exams: the accounts close, the exams open.
  w->SetActiveInfoIndex(2);
  EXPECT_FALSE(dm->uds_BANKSZAMLAK()->Active());
  EXPECT_TRUE(dm->uds_NYELVVIZSGAK()->Active());
  EXPECT_EQ(w->ActiveItem()->text(), QStringLiteral("NYELVVIZSGÁK |"));
}

#include "registers/persons/frm_szemelymod.h"
#include "support/modaldialogs.h"

#include "zef/common/modalresults.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

TEST_F(SzemelyekTest, ThePersonDialogAddsAPeriodAndKeepsTheInitialOne)
{
  TRegistersModules::RegisterModules();
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  AddPerson("D1", "Balogh");
  std::unique_ptr<Tfrm_SZEMELYEK> w = zef::ZefuiCreateForm<Tfrm_SZEMELYEK>();
  ASSERT_EQ(w->seg_MAIN->DataSet()->RecordCount(), 1);
  // AskPeriodStart gives access to a stored function that later tests in this process share, so a
  // copy is kept and put back after the dialog has closed.
  auto keep = Tfrm_SZEMELYMOD::AskPeriodStart();
  // Answers the question for the start date with 2024-06-01 at once, so no further dialog opens
  // for it.
  Tfrm_SZEMELYMOD::AskPeriodStart() = [](QDate &ADate) {
    ADate = QDate(2024, 6, 1);
    return true;
  };
  // Filled while the dialog is open and compared only after it has closed, hence declared outside
  // the handler.
  QStringList before, after, warnings;
  QString name;
  // The handler has to be in place before the edit action is triggered, since that call does not
  // return until the modal dialog is closed.
  orvena::test::onModal([&](QDialog *d) {
    auto *periods = d->findChild<QComboBox *>(QStringLiteral("cb_IDOSZAK"));
    ASSERT_NE(periods, nullptr);
    for (int i = 0; i < periods->count(); ++i)
      before << periods->itemText(i);
    name = d->findChild<QLabel *>(QStringLiteral("lbl_NEV"))->text();
    d->findChild<QToolButton *>(QStringLiteral("btn_ADDPERIOD"))->click();
    for (int i = 0; i < periods->count(); ++i)
      after << periods->itemText(i);
    // The initial period cannot be removed.
    periods->setCurrentIndex(periods->count() - 1);
    // The warning opens inside the click on btn_DELPERIOD, so its handler is set up before the
    // click. The last item was selected because the initial period stands at the end of the list.
    orvena::test::onModal([&](QDialog *AMessage) {
      for (QLabel *l : AMessage->findChildren<QLabel *>())
        if (!l->text().isEmpty())
          warnings << l->text();
      AMessage->done(zef::mrOk);
    });
    d->findChild<QToolButton *>(QStringLiteral("btn_DELPERIOD"))->click();
    auto *dialog = qobject_cast<Tfrm_BASEDBDIALOG *>(d);
    ASSERT_NE(dialog, nullptr);
    // Answers the question raised by saving with yes; like the warning, it appears during the
    // click that follows.
    orvena::test::onModal([](QDialog *AQuestion) { AQuestion->done(zef::mrYes); });
    dialog->btn_OK->click();
    // If OK did not close the dialog, it is closed here; otherwise trigger would never return and
    // the test would hang.
    orvena::test::closeIfStillOpen(d);
  });
  w->a_DB_EDIT->trigger();
  Tfrm_SZEMELYMOD::AskPeriodStart() = keep;
  EXPECT_EQ(before, QStringList{Tdm_SZEMELYEK::KezdoIdoszak()});
  EXPECT_EQ(name, QStringLiteral("Balogh Anna"));
  EXPECT_EQ(after, (QStringList{QStringLiteral("2024.06.01."), Tdm_SZEMELYEK::KezdoIdoszak()}));
  EXPECT_TRUE(warnings.join(u' ').contains(QStringLiteral("A kezdő időszak nem törölhető!"))) << warnings.join(u'|').toStdString();
  // The initial period and the one of 2024-06-01: the refused removal took nothing away, and OK
  // saved the added period.
  EXPECT_EQ(Value("select count(*) from SZEMELYEK_VER").AsInteger(), 2);
}
