// The operation dialogs: recording under one or both laws with the pairing, the questions
// of the laws, refusals that change nothing, posting not yet available, and the undo.
#include "assets/befeszkmuvelet.h"
#include "assets/frm_befeszkdeletemuvelet.h"
#include "assets/frm_befeszknewmuvelet.h"
#include "ecstestsupport.h"

#include "registers/registerstestdb.h"

#include "zef/common/zefexception.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using zef::Currency;
using zef::Variant;

// Starts from one saved asset of 146 100 Ft, activated on 2025-01-01 with a four-year linear plan
// under both laws. Messages and questions of the logic end up in Said, marked E:, W: or Q:, and
// questions are answered from Answers.
class BefeszkMuveletTest : public registerstest::RegistersDbTest
{
protected:
  std::unique_ptr<Tdm_BefeszkEszkoz> M;
  QStringList Said;
  QList<bool> Answers;

  void SetUp() override
  {
    // The base class goes first, because the lines below already use Controller and FirmID.
    RegistersDbTest::SetUp();
    // Group ID 1 is the default group of NewPlannedAsset, so this row must exist before the asset
    // is saved.
    Controller->ExecSQL(QStringLiteral("insert into BEFESZK_CSOPORT (ID, CEG_ID, AZONOSITO, MEGNEVEZES) values "
                                       "(1, %1, 1, 'Gépek')")
                            .arg(FirmID));
    M = std::make_unique<Tdm_BefeszkEszkoz>(Controller.get(), FirmID);
    // Pins the current day to the activation date, so the results do not depend on when the test
    // runs.
    M->Today = [] { return QDate(2025, 1, 1); };
    assetstest::NewPlannedAsset(*M, QDate(2025, 1, 1));
    ASSERT_TRUE(M->PostEszkoz());
  }

  // The callbacks capture the fixture, so the returned logic must not outlive it. With no prepared
  // answer a question counts as No, and an unexpected question therefore stops the operation and
  // leaves its text in Said.
  std::unique_ptr<TBefeszkNewMuveletLogic> Logic(int ALaw = ecsTorvenySZT)
  {
    auto l = std::make_unique<TBefeszkNewMuveletLogic>(*M, ALaw);
    l->Error = [this](const QString &AText) { Said << QStringLiteral("E:") + AText; };
    l->Warning = [this](const QString &AText) { Said << QStringLiteral("W:") + AText; };
    l->Confirm = [this](const QString &AText) {
      Said << QStringLiteral("Q:") + AText;
      return Answers.isEmpty() ? false : Answers.takeFirst();
    };
    return l;
  }

  // Reads the first column of the first row as a number. It serves for counts as well as for
  // single IDs, so the query has to yield a row.
  int Count(const QString &ASQL)
  {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(ASQL);
    ds->First();
    return ds->Fields(0).AsInteger();
  }
  // Leaves out plan rows (TERV = 0) and the activation (kind 1), so a freshly saved asset counts
  // 0. An operation recorded under both laws counts 2, because each law has its own row.
  int Muveletek() { return Count(QStringLiteral("select count(*) from BEFESZK_ECS_MUVELET where TERV = 0 and BEFESZK_TRANZAKCIO_ID <> 1")); }

  // Valid input for an operation one year after activation; the tests then spoil or extend single
  // fields. Without AErtek the value stays unset, which differs from zero. The law flags keep
  // their defaults, which record under both laws.
  static TBefeszkNewMuveletAdat Adat(int AKind, const char *AErtek = nullptr)
  {
    TBefeszkNewMuveletAdat a;
    a.Tranzakcio = AKind;
    a.Datum = QDate(2026, 1, 1);
    if (AErtek)
      a.Ertek = *Currency::Parse(QString::fromLatin1(AErtek));
    a.FutamIdo = 0;
    a.Megjegyzes = QStringLiteral("ok");
    return a;
  }
};

TEST(BefeszkKindRule, PanelsAndPostingByKind)
{
  // The first two members are the input of KindRule and the rest the expected state, in the order
  // of the checks below. The rows are filled by position, so a new member must go into each row at
  // the same place.
  struct TCase { int Kind; bool Szt; bool Tao, Feladas, Ertek, Futamido, Megj; const char *Label; };
  const TCase cases[] = {
      {ecrTervenFelul, true, true, true, true, true, true, "Összeg:"},
      {ecrErtHely, true, false, true, true, false, true, "Összeg:"},
      {ecrMaradvanyValt, true, false, false, true, false, true, "Új érték:"},
      {ecrEcsKulcsValt, true, true, false, true, false, true, "Százalék:"},
      {ecrRaaktival, true, true, true, true, true, false, "Összeg:"},
      {ecrKivezetes, true, true, true, false, false, false, "Összeg:"},
      {ecrSelejtez, false, true, false, false, false, true, "Összeg:"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Kind);
    const TBefeszkKindState s = TBefeszkNewMuveletLogic::KindRule(c.Kind, c.Szt);
    EXPECT_EQ(s.TarsasagiChecked, c.Tao);
    EXPECT_EQ(s.FeladasEnabled, c.Feladas);
    EXPECT_EQ(s.ErtekVisible, c.Ertek);
    EXPECT_EQ(s.FutamidoVisible, c.Futamido);
    EXPECT_EQ(s.MegjegyzesRequired, c.Megj);
    EXPECT_EQ(s.ErtekLabel, QString::fromUtf8(c.Label));
  }
}

TEST_F(BefeszkMuveletTest, BothLawsArePairedAndCommitted)
{
  auto l = Logic();
  ASSERT_TRUE(l->Execute(Adat(ecrTervenFelul, "10960")));
  // An ID of 0 means that nothing was recorded under that law, so both must be positive before
  // they are used in the queries. The pairing is then checked in both directions.
  ASSERT_GT(l->MuveletTAO, 0);
  ASSERT_GT(l->MuveletSZT, 0);
  EXPECT_EQ(Count(QStringLiteral("select MUVELET_PAR_ID from BEFESZK_ECS_MUVELET where ID = %1").arg(l->MuveletTAO)),
            l->MuveletSZT);
  EXPECT_EQ(Count(QStringLiteral("select MUVELET_PAR_ID from BEFESZK_ECS_MUVELET where ID = %1").arg(l->MuveletSZT)),
            l->MuveletTAO);
  EXPECT_TRUE(Said.isEmpty());

  // The undo dialog shows both and undoes both.
  TBefeszkDeleteMuveletLogic undo(*M);
  // Open gets no ID: it finds the operation to undo from the asset loaded in the module.
  const TBefeszkMuveletInfo info = undo.Open();
  EXPECT_EQ(info.MuveletTAO.value_or(0), l->MuveletTAO);
  EXPECT_EQ(info.MuveletSZT.value_or(0), l->MuveletSZT);
  // Choosing neither law is refused with an exception and must leave both rows in place, since the
  // next call still has to undo them.
  EXPECT_THROW(undo.Execute(false, false), EORVENAException);
  undo.Execute(true, true);
  EXPECT_EQ(Muveletek(), 0);
}

TEST_F(BefeszkMuveletTest, RevaluationOnlyUnderTheAccountingLaw)
{
  // Corporate-tax law alone: an error box and nothing recorded.
  auto l = Logic();
  TBefeszkNewMuveletAdat a = Adat(ecrErtHely, "5000");
  a.Szamviteli = false;
  // A law that does not fit the kind gives a message and a false result, not an exception as
  // missing input does.
  EXPECT_FALSE(l->Execute(a));
  EXPECT_EQ(Said.value(0), QStringLiteral("E:Ez a művelet társasági törvénynél nem értelmezett!"));
  // Both: the question; No stops, Yes records under the accounting law only.
  Said.clear();
  a.Szamviteli = true;
  // Answers is still empty here, so the question gets No and nothing is stored. The second run
  // takes the prepared Yes.
  EXPECT_FALSE(l->Execute(a));
  EXPECT_EQ(Muveletek(), 0);
  Answers = {true};
  EXPECT_TRUE(l->Execute(a));
  EXPECT_EQ(l->MuveletTAO, 0);
  EXPECT_GT(l->MuveletSZT, 0);
  // Said was not cleared between the two runs and also holds their questions, so the warning is
  // looked for at the end of the list.
  EXPECT_EQ(Said.last(), QStringLiteral("W:Ez a művelet társasági törvénynél nem értelmezett."));
  EXPECT_EQ(Muveletek(), 1);
}

TEST_F(BefeszkMuveletTest, RefusalsChangeNothing)
{
  auto l = Logic();
  // Set spoils one aspect of otherwise valid input, so the message can come from that aspect
  // alone. The last case fills in all posting data and is still refused, which relies on no
  // posting factory being installed.
  struct TCase { std::function<void(TBefeszkNewMuveletAdat &)> Set; const char *Text; };
  const std::vector<TCase> cases = {
      {[](TBefeszkNewMuveletAdat &a) { a.Tranzakcio = 0; }, "A művelet megadása kötelező."},
      {[](TBefeszkNewMuveletAdat &a) { a.Datum = QDate(); }, "A dátum megadása kötelező."},
      {[](TBefeszkNewMuveletAdat &a) { a.Ertek.reset(); }, "Az érték megadása kötelező."},
      {[](TBefeszkNewMuveletAdat &a) { a.FutamIdo = -1; }, "A kifutási idő módszer megadása kötelező."},
      {[](TBefeszkNewMuveletAdat &a) { a.Tarsasagi = a.Szamviteli = false; },
       "Legalább az egyik törvény típust ki kell választani."},
      {[](TBefeszkNewMuveletAdat &a) { a.Megjegyzes = QStringLiteral("  "); }, "A megjegyzés megadása kötelező."},
      {[](TBefeszkNewMuveletAdat &a) { a.Feladas = true; }, "Az üzleti év megadása kötelező."},
      {[](TBefeszkNewMuveletAdat &a) { a.Feladas = true; a.UzletiEvID = 1; a.NaploID = 1; a.Bizonylatszam = QStringLiteral("B1"); },
       "A befektetett eszköz műveletek főkönyvi feladása még nem érhető el."},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Text);
    TBefeszkNewMuveletAdat a = Adat(ecrTervenFelul, "100");
    c.Set(a);
    try {
      l->Execute(a);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "not refused";
    } catch (const EORVENAException &e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Text));
    }
  }
  // A calculator refusal under the second law rolls back the first law's operation too.
  TBefeszkNewMuveletAdat a = Adat(ecrTervenFelul, "100");
  M->GetTervParamDS(ecsTorvenySZT);
  // The fixture gave both laws the same plan settings. Changing the stored row of one law makes
  // the calculator refuse there while the other law would still accept the operation.
  Controller->ExecSQL(QStringLiteral("update BEFESZK_ECS_TERV_PARAM set MODSZER = 1, GYAKORISAG = 1 where TORVENY = 1"));
  EXPECT_THROW(l->Execute(a), EORVENAException);
  // Covers the table of cases above as well: a row left behind by any of them would show up in
  // this count.
  EXPECT_EQ(Muveletek(), 0);
}

TEST_F(BefeszkMuveletTest, PostingHookRunsInTheTransaction)
{
  struct TFake : IBefeszkFeladas
  {
    // Points to the list in the test, because the fake belongs to the caller of the factory and
    // the IDs must still be readable after it is gone.
    QList<int> *Posted;
    void FeladasEgyedi(zef::TzefTransaction *, int AMuveletID, const QDate &, int, int, const QString &, bool) override
    {
      Posted->append(AMuveletID);
    }
  };
  QList<int> posted;
  BefeszkFeladasFactory() = [&posted](zef::TzefDatabaseController *) {
    auto f = std::make_unique<TFake>();
    f->Posted = &posted;
    return std::unique_ptr<IBefeszkFeladas>(std::move(f));
  };
  auto l = Logic();
  TBefeszkNewMuveletAdat a = Adat(ecrTervenFelul, "100");
  a.Feladas = true;
  a.UzletiEvID = 1;
  a.NaploID = 1;
  a.Bizonylatszam = QStringLiteral("B1");
  // The result is kept and checked only after the factory is reset. The factory is global and
  // refers to the local list, so a failing ASSERT before the reset would leave it dangling for
  // later tests.
  const bool ok = l->Execute(a);
  BefeszkFeladasFactory() = nullptr;
  ASSERT_TRUE(ok);
  // Both laws are recorded, but posting is called once, with the operation of the accounting law.
  EXPECT_EQ(posted, QList<int>{l->MuveletSZT});
}

TEST_F(BefeszkMuveletTest, DialogsBindToTheLogic)
{
  Tfrm_BefeszkNewMuvelet dlg;
  QStringList errors;
  // These hooks stand in for message boxes, which would wait for a click and block the test. Ask
  // agrees to whatever is asked.
  dlg.ShowError = [&errors](const QString &AText) { errors << AText; };
  dlg.Ask = [](const QString &) { return true; };
  dlg.Init(ecsTorvenySZT, QDate(2026, 1, 1), {ecrTervenFelul, ecrErtHely}, M.get());
  // Identical laws: both boxes disabled; the lowest offered kind preselected.
  EXPECT_FALSE(dlg.cbx_Tarsasagi->isEnabled());
  // Two kinds were offered, so the list holds one entry besides them.
  EXPECT_EQ(dlg.lcb_Tranzakcio->count(), 3);
  EXPECT_EQ(dlg.lcb_Tranzakcio->currentData().toInt(), int(ecrTervenFelul));
  // Typed with a space between the thousands and a decimal comma, both of which Adat() has to
  // understand.
  dlg.edt_Ertek->setText(QStringLiteral("1 000,50"));
  dlg.mem_Megjegyzes->setPlainText(QStringLiteral("Sérülés"));
  const TBefeszkNewMuveletAdat a = dlg.Adat();
  EXPECT_EQ(a.Ertek.value_or(0), Currency(1001)); // forints: 1000,50 rounds half away from zero
  // The untouched choice already gives 0, a valid method; -1 would be refused as not chosen.
  EXPECT_EQ(a.FutamIdo, 0);
  // Saves a picture when ORVENA_SCREENS names a folder; the checks do not depend on it.
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    dlg.show();
    dlg.grab().save(keep + QStringLiteral("/befeszk-uj-muvelet.png"));
  }
  // Called directly instead of running the dialog, so success shows in result() and in the two
  // stored rows, one for each law.
  dlg.Ok();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
  EXPECT_EQ(Muveletek(), 2);

  Tfrm_BefeszkDeleteMuvelet del;
  del.ShowError = [&errors](const QString &AText) { errors << AText; };
  del.Init(M.get());
  // Both boxes come up checked because the operation just recorded exists under both laws, so Ok()
  // removes the pair and the count falls from 2 to 0.
  EXPECT_TRUE(del.cbx_Tarsasagi->isChecked());
  EXPECT_TRUE(del.cbx_Szamviteli->isChecked());
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    del.show();
    del.grab().save(keep + QStringLiteral("/befeszk-muvelet-torlese.png"));
  }
  del.Ok();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  EXPECT_EQ(Muveletek(), 0);
}

} // namespace
