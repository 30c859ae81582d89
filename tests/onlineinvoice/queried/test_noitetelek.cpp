// The account-assignment schemes register on the embedded engine: the computed columns
// and the group trigger of the table, the line lookup, new rows, the group question of
// the edit dialog (empty values counted as empty) and the registration.

#include "registers/docsetuptestdb.h"

#include "onlineinvoice/queried/dm_noitetelek.h"
#include "onlineinvoice/queried/frm_noitetelmod.h"
#include "onlineinvoice/queried/queriedinvoicemodules.h"
#include "support/modaldialogs.h"

#include "zef/common/modalresults.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefuimodules.h"

#include <QComboBox>
#include <QLabel>

using zef::Variant;

namespace {

// Checks the NOI_KNOWNITEMS table, the data module over it and its edit dialog, each on top of the
// one before. Add writes rows straight into the table, Open then loads them into a Tdm_NoiTetelek,
// and F and GoTo work on that module's current row. Rows added after Open are not seen until the
// module is refreshed. Dialog tests put the module into zef::ZefuiNextDataModule just before
// creating the dialog, then attach the controller and the dataset before showing it.
class NoiTetelekTest : public registerstest::DocSetupDbTest
{
protected:
  int Add(const char *ATipus, const QString &ASzoveg, const char *ACsoport, const char *ANetto,
          const char *AFizet = nullptr, const char *AVissza = nullptr)
  {
    // RDB$DATABASE is Firebird's one-row system table, so the select draws exactly one new key
    // from the generator. Drawing it first lets the test refer to the row afterwards.
    const int id = Value("select gen_id(GEN_NOI_KNOWNITEM_ID, 1) from RDB$DATABASE").AsInteger();
    // The helper adds the quotes itself, so that a missing value becomes the SQL word null and not
    // the text 'null'. That is why %5, %7 and %8 stand unquoted in the statement.
    const auto lit = [](const char *s) { return s ? QStringLiteral("'%1'").arg(QString::fromUtf8(s)) : QStringLiteral("null"); };
    Exec(QStringLiteral("insert into NOI_KNOWNITEMS (NOI_KNOWNITEM_ID, UZLETIEV_ID, TIPUS, SZOVEG, CSOPORT, NETTO, "
                        "AFA_FIZET, AFA_VISSZA) values (%1, %2, '%3', '%4', %5, '%6', %7, %8)")
             .arg(id).arg(UzletiEvID).arg(QString::fromLatin1(ATipus), ASzoveg, lit(ACsoport),
                                          QString::fromLatin1(ANetto), lit(AFizet), lit(AVissza)));
    return id;
  }
  std::unique_ptr<Tdm_NoiTetelek> Open()
  {
    auto dm = std::make_unique<Tdm_NoiTetelek>(Controller.get(), nullptr);
    dm->uds_NoiTetel()->Open();
    return dm;
  }
  // The field belongs to the dataset and shows the row it currently stands on, so position the
  // dataset first.
  static zef::TzefField &F(Tdm_NoiTetelek &ADM, const char *AName)
  {
    return ADM.uds_NoiTetel()->FieldByName(QString::fromLatin1(AName));
  }
  // A failed ASSERT here leaves only this helper. The test is marked as failed but goes on with
  // the row it was on.
  void GoTo(Tdm_NoiTetelek &ADM, int AID)
  {
    ASSERT_TRUE(ADM.uds_NoiTetel()->Locate(QStringLiteral("NOI_KNOWNITEM_ID"), Variant(AID)));
  }
};

} // namespace

TEST_F(NoiTetelekTest, ComputedColumnsAndTheGroupTrigger)
{
  const int a = Add("S", QStringLiteral("Áram"), "Rezsi", "5121", nullptr, "466");
  const int b = Add("S", QStringLiteral("víz"), "REZSI", "5121", nullptr, "466");
  const int c = Add("V", QStringLiteral("bérleti díj"), "Rezsi", "911", "467");
  const int d = Add("S", QStringLiteral("posta"), nullptr, "52");
  // The group number is read as a 64-bit value, so a large one is not cut off before the
  // comparison.
  const auto group = [&](int AID) {
    return Value(QStringLiteral("select CALC_CSOPORT_ID from NOI_KNOWNITEMS where NOI_KNOWNITEM_ID = %1").arg(AID))
        .AsInt64();
  };
  // "Rezsi" and "REZSI" give the same number, so case does not matter, while the type is part of
  // the group. A row without a group name has 0.
  EXPECT_EQ(group(a), group(b));
  EXPECT_NE(group(a), group(c)); // another type is another group
  EXPECT_NE(group(a), 0);
  EXPECT_EQ(group(d), 0);
  // The computed text is upper case for accented letters too: "víz" becomes "VÍZ".
  EXPECT_EQ(Value(QStringLiteral("select CALC_SZOVEG from NOI_KNOWNITEMS where NOI_KNOWNITEM_ID = %1").arg(b)).AsString(),
            QStringLiteral("VÍZ"));

  // Saving one row of a group gives the others its accounts, in that group only.
  Exec(QStringLiteral("update NOI_KNOWNITEMS set NETTO = '5122', AFA_VISSZA = null where NOI_KNOWNITEM_ID = %1").arg(a));
  // Only row a was updated, so the new value in b comes from the trigger. The emptied AFA_VISSZA
  // is carried over as well. Row c has the same group name but type V, and keeps 911.
  EXPECT_EQ(Value(QStringLiteral("select NETTO from NOI_KNOWNITEMS where NOI_KNOWNITEM_ID = %1").arg(b)).AsString(),
            QStringLiteral("5122"));
  EXPECT_TRUE(Value(QStringLiteral("select AFA_VISSZA from NOI_KNOWNITEMS where NOI_KNOWNITEM_ID = %1").arg(b)).IsNull());
  EXPECT_EQ(Value(QStringLiteral("select NETTO from NOI_KNOWNITEMS where NOI_KNOWNITEM_ID = %1").arg(c)).AsString(),
            QStringLiteral("911"));
  // A blank group name is no group.
  Exec(QStringLiteral("update NOI_KNOWNITEMS set CSOPORT = '  ' where NOI_KNOWNITEM_ID = %1").arg(d));
  EXPECT_TRUE(Value(QStringLiteral("select CSOPORT from NOI_KNOWNITEMS where NOI_KNOWNITEM_ID = %1").arg(d)).IsNull());
}

TEST_F(NoiTetelekTest, LineLookupPrefersTheLongestFragmentOfTheType)
{
  Add("S", QStringLiteral("ÁRAM"), nullptr, "5121");
  const int longer = Add("S", QStringLiteral("ÁRAM ÉS GÁZ"), nullptr, "5122");
  const int lower = Add("S", QStringLiteral("telefon"), nullptr, "5123");
  // This fragment is the longest and also occurs in the text looked up below. It must still lose,
  // because it belongs to the other type.
  Add("V", QStringLiteral("ÁRAM ÉS GÁZ DÍJ"), nullptr, "911");
  auto dm = Open();
  dm->SetCurrentTipus(QStringLiteral("S"));
  // Both "ÁRAM" and "ÁRAM ÉS GÁZ" occur in this text regardless of case, and the longer one wins.
  ASSERT_TRUE(dm->Locate_NoiTetelSZOVEG(QStringLiteral("Áram és gáz díj 2024")));
  EXPECT_EQ(F(*dm, "NOI_KNOWNITEM_ID").AsInteger(), longer);
  // Here the stored fragment is lower case and the text upper case, so neither side's case may
  // count.
  ASSERT_TRUE(dm->Locate_NoiTetelSZOVEG(QStringLiteral("TELEFON ELŐFIZETÉS")));
  EXPECT_EQ(F(*dm, "NOI_KNOWNITEM_ID").AsInteger(), lower);
  EXPECT_FALSE(dm->Locate_NoiTetelSZOVEG(QStringLiteral("bérleti díj")));
  // After a failed lookup the dataset stands at the end, so a caller cannot take the previous hit
  // for a result.
  EXPECT_TRUE(dm->uds_NoiTetel()->Eof());
  // The customer schemes alone.
  dm->SetCurrentTipus(QStringLiteral("V"));
  EXPECT_EQ(dm->uds_NoiTetel()->RecordCount(), 1);
  dm->SetCurrentTipus(QString());
  // Without a type the filter is lifted: three S rows and one V row make four.
  EXPECT_EQ(dm->uds_NoiTetel()->RecordCount(), 4);
}

TEST_F(NoiTetelekTest, NewRowStartsAsCustomerSchemeOfTheYear)
{
  auto dm = Open();
  int hooked = 0;
  // The hook is called from Append and can preset fields of the new row. It is used up by the
  // first Append, so a preset cannot spill over into later rows.
  dm->OnNextNewRecord = [&hooked](zef::TzefDataSet &ADS) {
    ++hooked;
    ADS.FieldByName(QStringLiteral("SZOVEG")).SetValue(Variant(QStringLiteral("könyvelési díj")));
  };
  dm->uds_NoiTetel()->Append();
  EXPECT_EQ(F(*dm, "TIPUS").AsString(), QStringLiteral("V"));
  EXPECT_EQ(F(*dm, "UZLETIEV_ID").AsInteger(), UzletiEvID);
  // A new row has no earlier accounts to compare with.
  EXPECT_TRUE(dm->NoiTetelOriginalFksz().isEmpty());
  F(*dm, "NETTO").SetValue(Variant(QStringLiteral("911")));
  F(*dm, "CSOPORT").SetValue(Variant(QStringLiteral("  ")));
  dm->uds_NoiTetel()->Post();
  dm->Commit();
  EXPECT_EQ(hooked, 1);
  // The upper-case text is computed by the database, so seeing it here shows that the row was read
  // back after Post. The blank group has likewise come back as null.
  EXPECT_EQ(F(*dm, "CALC_SZOVEG").AsString(), QStringLiteral("KÖNYVELÉSI DÍJ"));
  EXPECT_TRUE(F(*dm, "CSOPORT").IsNull());
  dm->uds_NoiTetel()->Append(); // the hook ran once only
  EXPECT_EQ(hooked, 1);
  dm->uds_NoiTetel()->Cancel();
}

TEST_F(NoiTetelekTest, GroupConflictsCountEmptyValuesAsEmpty)
{
  const int own = Add("S", QStringLiteral("áram"), "Rezsi", "5121", nullptr, "466");
  Add("S", QStringLiteral("víz"), "rezsi", "5121", nullptr, "466");
  Add("S", QStringLiteral("gáz"), "Rezsi", "5121", nullptr, "466");
  // Same group name but type V, so this row must not appear in any of the counts below.
  Add("V", QStringLiteral("bérlet"), "Rezsi", "911");
  auto dm = Open();
  GoTo(*dm, own);
  dm->uds_NoiTetel()->Edit();
  EXPECT_TRUE(dm->IsNoiTetelOriginal());
  EXPECT_EQ(dm->GroupConflictCount(), 0);
  // Clearing the input-VAT account would clear it on the two other rows of the group:
  // they count, though this row's side of the comparison is empty.
  F(*dm, "AFA_VISSZA").SetValue(Variant::Null());
  EXPECT_FALSE(dm->IsNoiTetelOriginal());
  EXPECT_EQ(dm->GroupConflictCount(), 2);
  // Putting the old value back makes the row original again, so the accounts themselves are
  // compared and no "changed" mark is kept.
  F(*dm, "AFA_VISSZA").SetValue(Variant(QStringLiteral("466")));
  EXPECT_TRUE(dm->IsNoiTetelOriginal());
  F(*dm, "NETTO").SetValue(Variant(QStringLiteral("5")));
  EXPECT_EQ(dm->GroupConflictCount(), 2);
  F(*dm, "CSOPORT").SetValue(Variant(QStringLiteral("REZSI"))); // the name without regard to case
  EXPECT_EQ(dm->GroupConflictCount(), 2);
  F(*dm, "CSOPORT").SetValue(Variant::Null());
  // NETTO still differs from the other rows at this point. The count is 0 only because the row has
  // left the group.
  EXPECT_EQ(dm->GroupConflictCount(), 0); // no group, nothing else changes
  dm->uds_NoiTetel()->Cancel();
}

TEST_F(NoiTetelekTest, EditDialogAsksBeforeChangingASharedGroup)
{
  TQueriedInvoiceModules::Install();
  const int own = Add("S", QStringLiteral("áram"), "Rezsi", "5121", nullptr, "466");
  const int other1 = Add("S", QStringLiteral("víz"), "Rezsi", "5121", nullptr, "466");
  Add("S", QStringLiteral("gáz"), "Rezsi", "5121", nullptr, "466");
  auto dm = Open();
  GoTo(*dm, own);
  dm->uds_NoiTetel()->Edit();
  // This is how the dialog gets its data module, so it has to be set before CreateDialog runs.
  zef::ZefuiNextDataModule = dm.get();
  bool hooked = false;
  Tfrm_NoiTetelMod::OnNextCreate() = [&hooked](Tfrm_NoiTetelMod &) { hooked = true; };
  auto dlg = Tfrm_EBASEDBPANELDIALOG::CreateDialog<Tfrm_NoiTetelMod>(nullptr, zef::TzefuiDialogMode::dmEdit);
  dlg->DBProperties()->DatabaseController = Controller.get();
  // The dataset is already in edit, and the dialog is told to start from that state.
  dlg->DBProperties()->SetStartingDBState(zef::TDataSetState::dsEdit);
  dlg->DBProperties()->_AddDataSet(dm->uds_NoiTetel());
  dlg->show();
  EXPECT_TRUE(hooked);
  // Qt reports a widget as visible only when its window is shown, so these checks must come after
  // show().
  EXPECT_TRUE(dlg->ed_AfaVissza->isVisible()); // a supplier scheme
  EXPECT_EQ(dlg->ed_Netto->text(), QStringLiteral("5121"));

  // Unchanged accounts: no question.
  EXPECT_TRUE(dlg->btn_OKClick());

  F(*dm, "NETTO").SetValue(Variant(QStringLiteral("5129")));
  QString question;
  // The answer is arranged before the click, because the question is modal and btn_OKClick returns
  // only once it is closed. The handler collects the label texts for the check below and answers
  // No.
  orvena::test::onModal([&question](QDialog *ADialog) {
    for (QLabel *l : ADialog->findChildren<QLabel *>())
      question += l->text();
    ADialog->done(zef::mrNo);
  });
  // After No the OK is refused and nothing is saved: the group mark stays off and the table still
  // holds 5121. The edited 5129 remains in the dataset, so the next click asks again.
  EXPECT_FALSE(dlg->btn_OKClick());
  EXPECT_TRUE(question.contains(QStringLiteral("További 2 azonos csoport nevű séma is módosításra kerül!")))
      << question.toStdString();
  EXPECT_FALSE(dm->GroupUpdate());
  EXPECT_EQ(Value(QStringLiteral("select NETTO from NOI_KNOWNITEMS where NOI_KNOWNITEM_ID = %1").arg(own)).AsString(),
            QStringLiteral("5121"));

  orvena::test::onModal([](QDialog *ADialog) { ADialog->done(zef::mrYes); });
  EXPECT_TRUE(dlg->btn_OKClick());
  // Yes only sets the mark. The row is saved by the Post that follows, which also clears the mark,
  // so the two checks must stay on either side of it.
  EXPECT_TRUE(dm->GroupUpdate());
  dm->uds_NoiTetel()->Post();
  EXPECT_FALSE(dm->GroupUpdate());
  dm->Commit();
  EXPECT_EQ(Value(QStringLiteral("select NETTO from NOI_KNOWNITEMS where NOI_KNOWNITEM_ID = %1").arg(other1)).AsString(),
            QStringLiteral("5129"));
  // The other row shows 5129 without the dataset being reopened.
  GoTo(*dm, other1); // the list shows the group's new accounts
  EXPECT_EQ(F(*dm, "NETTO").AsString(), QStringLiteral("5129"));
  // The row has been posted, so the dialog is set back to browse before it is closed.
  dlg->DBProperties()->SetStartingDBState(zef::TDataSetState::dsBrowse);
  dlg->close();
}

TEST_F(NoiTetelekTest, TypeRuleAndFixedType)
{
  Add("V", QStringLiteral("bérlet"), nullptr, "911", "467");
  auto dm = Open();
  dm->uds_NoiTetel()->Edit();
  zef::ZefuiNextDataModule = dm.get();
  auto dlg = Tfrm_EBASEDBPANELDIALOG::CreateDialog<Tfrm_NoiTetelMod>(nullptr, zef::TzefuiDialogMode::dmEdit);
  dlg->DBProperties()->DatabaseController = Controller.get();
  dlg->DBProperties()->_AddDataSet(dm->uds_NoiTetel());
  dlg->show();
  // A customer scheme shows neither of these two account fields; the supplier scheme in the
  // previous test shows ed_AfaVissza.
  EXPECT_FALSE(dlg->ed_AfaVissza->isVisible());
  EXPECT_FALSE(dlg->ed_AfaFordit->isVisible());
  dlg->FixedDataTypeSelect();
  EXPECT_FALSE(dlg->ed_Tipus->isVisible());
  // With the type fixed, the selector is hidden and a label names the type instead.
  EXPECT_EQ(dlg->lb_TipusFixed->text(), QStringLiteral("Vevő"));
  // The user's change of type clears the group and the accounts.
  F(*dm, "TIPUS").SetValue(Variant(QStringLiteral("S")));
  // Setting the field in code stands in for the user's choice, and the argument true asks for the
  // clearing. The row had 911 and 467 before, and both must be null afterwards.
  dlg->ApplyTipus(true);
  EXPECT_TRUE(dlg->ed_AfaVissza->isVisible());
  EXPECT_TRUE(F(*dm, "NETTO").IsNull());
  EXPECT_TRUE(F(*dm, "AFA_FIZET").IsNull());
  dm->uds_NoiTetel()->Cancel();
  dlg->close();
}

TEST(QueriedInvoiceModules, SchemesRegisterIsRegistered)
{
  TQueriedInvoiceModules::Install();
  struct Case
  {
    const char *Module, *Action;
    int Right;
  };
  for (const Case &c : {Case{"Tfrm_NoiTetelek", "a_SRVO_FAD_NoiTetelek", 908}, Case{"Tfrm_NoiTetelMod", "", -7000}}) {
    auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(zef::zefuiModules().GetItemByName(QString::fromLatin1(c.Module)));
    // The cast gives null both for a missing module and for one of another kind. The test has to
    // stop here, as info is dereferenced next.
    ASSERT_NE(info, nullptr) << c.Module;
    EXPECT_EQ(info->ActionName, QString::fromLatin1(c.Action));
    EXPECT_EQ(info->RightCode, c.Right);
  }
  EXPECT_NE(dynamic_cast<zef::TzefuiDataModuleInfo *>(zef::zefuiModules().GetItemByName(QStringLiteral("Tdm_NoiTetelek"))),
            nullptr);
}

TEST_F(NoiTetelekTest, GroupListOfTheTypeGivesItsAccounts)
{
  Add("S", QStringLiteral("áram"), "Rezsi", "5121", nullptr, "466");
  Add("S", QStringLiteral("bélyeg"), "Posta", "52");
  Add("V", QStringLiteral("bérlet"), "Bérbeadás", "911", "467");
  auto dm = Open();
  // A new row starts with type V. The hook turns it into S, so the dialog opened below has to
  // offer the supplier groups.
  dm->OnNextNewRecord = [](zef::TzefDataSet &ADS) {
    ADS.FieldByName(QStringLiteral("TIPUS")).SetValue(Variant(QStringLiteral("S")));
  };
  dm->uds_NoiTetel()->Append();
  zef::ZefuiNextDataModule = dm.get();
  auto dlg = Tfrm_EBASEDBPANELDIALOG::CreateDialog<Tfrm_NoiTetelMod>(nullptr, zef::TzefuiDialogMode::dmEdit);
  dlg->DBProperties()->DatabaseController = Controller.get();
  dlg->DBProperties()->_AddDataSet(dm->uds_NoiTetel());
  dlg->show();
  dlg->FillGroups();
  // Two of the three groups are of type S. "Bérbeadás" belongs to V and is left out, and the rest
  // are in alphabetical order.
  ASSERT_EQ(dlg->ed_Csoport->count(), 2);
  EXPECT_EQ(dlg->ed_Csoport->itemText(0), QStringLiteral("Posta"));
  EXPECT_EQ(dlg->ed_Csoport->itemText(1), QStringLiteral("Rezsi"));
  // Index 1 is "Rezsi". Choosing it copies the group's name and accounts into the row, and the
  // account the group does not have stays null.
  dlg->GroupChosen(1);
  EXPECT_EQ(F(*dm, "CSOPORT").AsString(), QStringLiteral("Rezsi"));
  EXPECT_EQ(F(*dm, "NETTO").AsString(), QStringLiteral("5121"));
  EXPECT_EQ(F(*dm, "AFA_VISSZA").AsString(), QStringLiteral("466"));
  EXPECT_TRUE(F(*dm, "AFA_FIZET").IsNull());
  EXPECT_EQ(dlg->ed_Netto->text(), QStringLiteral("5121"));
  dm->uds_NoiTetel()->Cancel();
  dlg->close();
}

TEST_F(NoiTetelekTest, AnnouncedChangeRereadsRowsAndGroups)
{
  auto dm = Open();
  dm->uds_NoiTetelGroup()->Open();
  EXPECT_EQ(dm->uds_NoiTetel()->RecordCount(), 0);
  // Inserted behind the open datasets, so both still show the old state until RemoteRefresh.
  Add("S", QStringLiteral("áram"), "Rezsi", "5121");
  dm->RemoteRefresh();
  EXPECT_EQ(dm->uds_NoiTetel()->RecordCount(), 1);
  EXPECT_EQ(dm->uds_NoiTetelGroup()->RecordCount(), 1);
  // A row being edited stays as the user left it.
  dm->uds_NoiTetel()->Edit();
  F(*dm, "SZOVEG").SetValue(Variant(QStringLiteral("villany")));
  Add("S", QStringLiteral("víz"), nullptr, "5122");
  // The row count is not checked here. What matters is that the refresh neither reloads the edited
  // row nor ends its edit, as either would lose "villany".
  dm->RemoteRefresh();
  EXPECT_EQ(F(*dm, "SZOVEG").AsString(), QStringLiteral("villany"));
  dm->uds_NoiTetel()->Cancel();
}
