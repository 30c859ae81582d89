// The statement rule dialogs and the recurring bank items register.
#include "bankexpect.h"

#include "../registers/chartfixture.h"
#include "../registers/registerstestdb.h"

#include "bank/bankmodules.h"
#include "bank/bankruleaccount.h"
#include "bank/frm_bankitetelek.h"
#include "bank/frm_bankitetelmod.h"
#include "bank/frm_bankknownitemmod.h"
#include "bank/knownbankitems.h"

#include "zef/database/szamlatukorcache.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuimodules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using registerstest::Picture;
using zef::Variant;

namespace {

// A chart of three accounts: 5391 postable, 539 a group, 311 postable.
class FakeChart
{
public:
  // Puts the fake chart in place of the process-wide account lookup for as long as the object
  // lives, so the account checks need no database.
  FakeChart()
  {
    // Must come before the assignment below, or the destructor would restore the fake itself.
    FSaved = TBankRuleAccount::Lookup();
    // Captures nothing, so the stored function does not depend on this object. The first argument
    // is ignored: the chart is the same whatever is passed there.
    TBankRuleAccount::Lookup() = [](int, const QString &AFkvsz) -> std::unique_ptr<TSzamlatukor> {
      struct Row
      {
        const char *Fkvsz, *Name;
        int Jelleg;
      } rows[] = {{"5391", "Bankköltség", 1}, {"539", "Egyéb szolgáltatások", 0}, {"311", "Vevők", 1}};
      // The number 53911 is deliberately answered with account 5391, to produce a lookup whose
      // result is not the account asked for.
      for (const Row &r : rows)
        if (AFkvsz == QLatin1String(r.Fkvsz) || (AFkvsz == QLatin1String("53911") && QLatin1String(r.Fkvsz) == QLatin1String("5391"))) {
          // A fresh object for each call, owned by the caller.
          auto a = std::make_unique<TSzamlatukor>();
          a->FKVSZ = QString::fromLatin1(r.Fkvsz);
          a->Caption = QString::fromUtf8(r.Name);
          a->Jelleg = r.Jelleg;
          return a;
        }
      // A null result stands for an account that does not exist.
      return nullptr;
    };
  }
  // Restores the earlier lookup even when an ASSERT leaves the test early. Two of these objects
  // alive together must end in reverse order, as locals do.
  ~FakeChart() { TBankRuleAccount::Lookup() = FSaved; }

private:
  TBankRuleAccount::TLookup FSaved;
};

} // namespace

// Walks the outcomes of an account check: blank, postable, group, unknown and mismatched. Then it
// tries the condition for enabling OK.
TEST(BankRuleAccount, Check)
{
  FakeChart chart;
  struct Case
  {
    const char *Fkvsz;
    // KeepName goes into the check, SetName is expected back. For a blank account the two are
    // opposites: keeping the name means that it is not set.
    bool KeepName, SetName;
    // A group account yields both a name and an error: 539 is found, so its caption is shown, but
    // it cannot be posted to.
    const char *Name, *Error;
  } cases[] = {
    {"", false, true, "", ""},
    {"  ", true, false, "", ""},
    {"5391", false, true, "Bankköltség", ""},
    {"539", false, true, "Egyéb szolgáltatások", "Nem könyvelhető főkönyvi szám!"},
    {"999", false, true, "", "Nem létező főkönyvi szám!"},
    // The cache answered with another account: both labels empty.
    {"53911", true, true, "", ""},
  };
  for (const Case &c : cases) {
    // The literals used here are plain ASCII, so Latin-1 decoding is enough; the names and
    // messages below need UTF-8.
    const TBankRuleAccountState s = TBankRuleAccount::Check(1, QString::fromLatin1(c.Fkvsz), c.KeepName);
    EXPECT_EQ(s.SetName, c.SetName) << c.Fkvsz;
    EXPECT_EQ(s.Name, QString::fromUtf8(c.Name)) << c.Fkvsz;
    EXPECT_EQ(s.Error, QString::fromUtf8(c.Error)) << c.Fkvsz;
  }
  // Confirming needs a text and an account that are not blank, and an empty error. Each refusal
  // below breaks one of the three.
  EXPECT_TRUE(TBankRuleAccount::CanConfirm(QStringLiteral("díj"), QStringLiteral("5391"), QString()));
  EXPECT_FALSE(TBankRuleAccount::CanConfirm(QStringLiteral("díj"), QStringLiteral("   "), QString()));
  EXPECT_FALSE(TBankRuleAccount::CanConfirm(QStringLiteral(" "), QStringLiteral("5391"), QString()));
  EXPECT_FALSE(TBankRuleAccount::CanConfirm(QStringLiteral("díj"), QStringLiteral("539"), QStringLiteral("x")));
}

// Takes the dialog from a refused group account through a blank one to a postable one, then checks
// what was learned from it.
TEST(BankKnownItemMod, ConfirmingLearnsTheTrimmedRule)
{
  FakeChart chart;
  // The known items are shared by the process, so the size check further down needs an empty
  // start.
  TKnownBankItems::InternalFree();
  // This test has no database, so the rules are kept in memory without a storage.
  TKnownBankItems::SetStorage(nullptr);
  Tfrm_BankKnownItemMod dlg;
  // Starts with the group account 539, so the name, the error and the disabled button must be
  // there before anything is typed.
  dlg.Prepare(12, kiKozlemeny, QStringLiteral(" díj "), Variant(QStringLiteral("539")));
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Ismétlődő banki séma megadása (Közlemény)"));
  EXPECT_EQ(dlg.lb_TEXT->text(), QStringLiteral("Közlemény:"));
  EXPECT_EQ(dlg.lb_FKVSZINFO->text(), QStringLiteral("Egyéb szolgáltatások"));
  EXPECT_EQ(dlg.lb_ErrorInfo->text(), QStringLiteral("Nem könyvelhető főkönyvi szám!"));
  EXPECT_FALSE(dlg.btn_OK->isEnabled());
  // Spaces alone count as no account.
  dlg.be_FKVSZ->setText(QStringLiteral("   "));
  EXPECT_FALSE(dlg.btn_OK->isEnabled());
  QString text;
  Variant fkvsz;
  EXPECT_FALSE(dlg.Apply(thTerheles, kiKozlemeny, text, fkvsz)); // a blank account is refused
  // The surrounding spaces do not hinder confirmation; they are trimmed from the value handed
  // back.
  dlg.be_FKVSZ->setText(QStringLiteral(" 5391 "));
  EXPECT_TRUE(dlg.btn_OK->isEnabled());
  Picture(dlg, "bankknownitemmod", QSize());
  ASSERT_TRUE(dlg.Apply(thTerheles, kiKozlemeny, text, fkvsz));
  // The caller gets the text trimmed but in its own case, while the stored rule below is in
  // capitals: " díj " comes back as "díj" and is kept as "DÍJ".
  EXPECT_EQ(text, QStringLiteral("díj"));
  EXPECT_EQ(fkvsz.AsString(), QStringLiteral("5391"));
  // Confirmed as thTerheles, so the rule has to be in the debit list, under narratives.
  const auto &items = KnownBankItems().KnownTerhelesItems().KnownKozlemenyItems().Items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].first, QStringLiteral("DÍJ"));
  // The 12 given to Prepare is stored with the rule.
  EXPECT_EQ(items[0].second.UID.AsInteger(), 12);
  // The credit side must stay untouched.
  EXPECT_EQ(KnownBankItems().KnownJovairasItems().KnownKozlemenyItems().Count(), 0);
  // Leaves no learned rule behind for the tests that follow.
  TKnownBankItems::InternalFree();
}

namespace {
class BankWindowTest : public registerstest::RegistersDbTest
{
protected:
  void SetUp() override
  {
    // The base fixture goes first, as the tests use the connection it provides.
    RegistersDbTest::SetUp();
    // Registers the bank modules, which the test then looks up by name.
    TBankModules::Install();
    TKnownBankItems::SetStorage(nullptr);
  }
};
} // namespace

// Checks the module registration first, then the register and its editing dialog on rows written
// here.
TEST_F(BankWindowTest, RegisterIsReachableAndListsTheYearsRules)
{
  struct Case
  {
    const char *Module, *Action;
    int Right;
  };
  for (const Case &c : {Case{"Tfrm_BANKITETELEK", "a_SRVO_FAD_BANKITETEL", 905}, Case{"Tfrm_BANKITETELMOD", "", -7000}}) {
    // The cast gives null for an unknown name as well as for an entry of another type, so the
    // ASSERT covers both.
    auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(zef::zefuiModules().GetItemByName(QString::fromLatin1(c.Module)));
    ASSERT_NE(info, nullptr) << c.Module;
    EXPECT_EQ(info->ActionName, QString::fromLatin1(c.Action));
    EXPECT_EQ(info->RightCode, c.Right);
  }
  EXPECT_EQ(Value("select count(*) from RIGHTS where RIGHT_ID = 905").AsInteger(), 1);
  // The rows below are written through this fixture's connection, while the forms are created
  // without naming one. The rest is skipped unless the main connection is the same; the checks
  // above have run by then.
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int year = Value("select min(UZLETIEV_ID) from UZLETIEVEK").AsInteger();
  // Chooses the business year that the register lists, so it has to be set before the form is
  // created.
  Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), Variant(year));
  // The two texts are filled in with a single arg() call, which replaces %3 and %4 together, so a
  // percent sign in the first could not catch the second.
  const QString insert = QStringLiteral("insert into BANK_KNOWNITEMS (BANK_KNOWNITEMS_ID, UZLETIEV_ID, ITEMTYPE, ITEMTEXT, "
                                        "FKVSZ, TERHELES) values (gen_id(GEN_BANK_KNOWNITEMS_ID, 1), %1, %2, '%3', '%4', %5)");
  Exec(insert.arg(year).arg(0).arg(QStringLiteral("KEZELÉSI DÍJ"), QStringLiteral("5391")).arg(1).toUtf8().constData());
  Exec(insert.arg(year).arg(2).arg(QStringLiteral("11773016-12345678"), QStringLiteral("311")).arg(0).toUtf8().constData());
  // A second business year, to own the rule that must not be listed.
  Exec(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE) values "
                      "(%1, %2, 'Másik', '2099-01-01', '2099-12-31')")
         .arg(year + 1000)
         .arg(FirmID)
         .toUtf8()
         .constData());
  // The third rule in the table, but of the other year: the register must still count two records.
  Exec(insert.arg(year + 1000).arg(1).arg(QStringLiteral("MÁS ÉV"), QStringLiteral("1")).arg(0).toUtf8().constData());

  std::unique_ptr<Tfrm_BANKITETELEK> w = zef::ZefuiCreateForm<Tfrm_BANKITETELEK>();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Ismétlődő banki tételek"));
  zef::TzefDataSet *ds = w->seg_MAIN->DataSet();
  ASSERT_TRUE(ds && ds->Active());
  ASSERT_EQ(ds->RecordCount(), 2);
  // The credit rule comes first although it was inserted second, so the order is not that of
  // insertion.
  ds->First();
  EXPECT_EQ(ds->FieldByName(QStringLiteral("TERHELESNEV")).AsString(), QStringLiteral("Jóváírás"));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("ITEMTYPENEV")).AsString(), QStringLiteral("Bankszámla"));
  ds->Next();
  EXPECT_EQ(ds->FieldByName(QStringLiteral("TERHELESNEV")).AsString(), QStringLiteral("Terhelés"));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("ITEMTYPENEV")).AsString(), QStringLiteral("Információ"));
  Picture(*w, "bankitetelek");

  // A new record must start as a debit rule of type 0 in the current year.
  ds->Append();
  EXPECT_EQ(ds->FieldByName(QStringLiteral("TERHELES")).AsInteger(), 1);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("ITEMTYPE")).AsInteger(), 0);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger(), year);
  // Drops the unfinished record instead of leaving the dataset in insert state.
  ds->Cancel();

  // From here on accounts are checked against the fake chart, not the one in the database.
  FakeChart chart;
  std::unique_ptr<Tfrm_BANKITETELMOD> dlg = zef::ZefuiCreateForm<Tfrm_BANKITETELMOD>();
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Ismétlődő banki tétel módosítása"));
  ASSERT_TRUE(dlg->be_FKVSZ && dlg->ed_TEXT);
  // The text is filled in first, so that the account alone decides whether OK is enabled below.
  dlg->ed_TEXT->setText(QStringLiteral("díj"));
  dlg->be_FKVSZ->setText(QStringLiteral("539"));
  EXPECT_EQ(dlg->lb_ErrorInfo->text(), QStringLiteral("Nem könyvelhető főkönyvi szám!"));
  EXPECT_FALSE(dlg->btn_OK->isEnabled());
  dlg->be_FKVSZ->setText(QStringLiteral("5391"));
  EXPECT_TRUE(dlg->btn_OK->isEnabled());
  EXPECT_EQ(dlg->btn_OK->text(), QStringLiteral("Rögzít"));
  Picture(*dlg, "bankitetelmod", QSize());
}
