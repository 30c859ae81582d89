// The entry editor driven as a bookkeeper types: the journal, the document number, a manual
// group with its lines typed cell by cell, the save variants and the final posting, read
// back from the database; the account-balance panel against the fixture's own sums; the
// amount dialog's arithmetic; the printed entry.
#include "ledgertestdb.h"
#include "registers/money/afakulcsok.h"

#include "ledger/frm_konyvelesek.h"
#include "ledger/frm_konyvelesmod.h"
#include "ledger/frm_osszegmegadasa.h"
#include "ledger/konyvelestetelmodel.h"
#include "ledger/ledgermodules.h"
#include "ledger/naplosorszam.h"

#include "common/common_selector.h"
#include "common/commonwindowtest.h"
#include "common/feladasconfig.h"
#include "registers/registerdbcontrols.h"
#include "registers/registerreport.h"
#include "common/firmconfig.h"
#include "reports/reporthelper.h"
#include "reports/zefreport.h"
#include "support/testsupport.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/uimodaltest.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QApplication>
#include <array>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

using namespace ledgertest;
using zef::Currency;
using zef::Variant;

QString plain(QString AText)
{
  AText.replace(QChar(0x00A0), u' ');
  return AText;
}

class TUresFeladasStore : public IFeladasConfigStore
{
public:
  Variant ReadParameters(int) override { return Variant::Null(); }
  Variant ReadArfolyamDiffNaplo(int) override { return Variant::Null(); }
  void WriteParameters(int, const QString &) override {}
};

class KonyvelesModTest : public LedgerDbTest
{
protected:
  TUresFeladasStore FeladasStore;
  orvena::test::TestWindowConfig WindowConfig;
  std::unique_ptr<Tdm_KONYVELESLISTA> List;
  QStringList Questions, Messages, ModuleMessages, Alerts;
  bool Answer = true;
  // Whether the entry opened for editing gets its row lock (another workstation may hold it).
  bool ExpectEditable = true;
  int OldFirm = 0;

  void SetUp() override
  {
    LedgerDbTest::SetUp();
    Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), Variant(UzletievID));
    OldFirm = TFirmConfig::Instance().CurrentFirmID;
    TFirmConfig::Instance().CurrentFirmID = FirmID;
    TLedgerModules::Install();
    // The announcements are recorded: the program's alert window would take the
    // offscreen platform's activation from the next test's editor while it animates.
    NaploSorszamAlertSink() = [this](const QString &ACaption, const QString &AText, bool) {
      Alerts << ACaption + u':' + AText;
    };
    TFeladasConfigCache::Instance().SetStore(&FeladasStore);
    TFeladasConfigCache::Instance().Clear();
  }
  void TearDown() override
  {
    List.reset();
    TFeladasConfigCache::Instance().Clear();
    TFeladasConfigCache::Instance().SetStore(nullptr);
    TFirmConfig::Instance().CurrentFirmID = OldFirm;
    NaploSorszamAlertSink() = nullptr;
    QCoreApplication::processEvents();
    LedgerDbTest::TearDown();
  }

  // The editor on a list module of the class: a new entry (AKonyvelesID 0) or an existing
  // one, shown and active, its deferred start run.
  std::unique_ptr<Tfrm_KonyvelesMod> Open(TKonyvelesClass AClass, int AKonyvelesID = 0,
                                          zef::TzefuiDialogMode AMode = zef::TzefuiDialogMode::dmEdit)
  {
    Tdm_KONYVELES::NextKonyvelesClass = AClass;
    List = std::make_unique<Tdm_KONYVELESLISTA>();
    Tdm_KONYVELES &m = List->Module();
    m.BusinessLogic().CegID = FirmID;
    m.BusinessLogic().GazdEsemKeszito().GetArfolyam = [](int APenznem, zef::TDateTime) -> std::optional<TRate> {
      return APenznem == 2 ? std::optional<TRate>(*TRate::Parse(u"400")) : std::nullopt;
    };
    m.Open();
    m.FilterDays(QString());
    zef::TzefDataSet &k = *m.uds_Konyvelesek();
    if (AKonyvelesID) {
      EXPECT_TRUE(k.Locate(QStringLiteral("KONYVELES_ID"), Variant(AKonyvelesID)));
      if (AMode == zef::TzefuiDialogMode::dmEdit) {
        m.ShowMessage = [this](const QString &AText) { ModuleMessages << AText; };
        EXPECT_EQ(m.EditKonyveles(), ExpectEditable);
      }
    } else
      k.Append();
    zef::ZefuiNextDataModule = List.get();
    zef::ZefuiNextDialogMode = AMode;
    auto w = zef::ZefuiCreateForm<Tfrm_KonyvelesMod>();
    w->DBProperties()->_AddDataSet(&k);
    w->DBProperties()->SetStartingDBState(k.State());
    w->Ask = [this](const QString &AText) {
      Questions << AText;
      return Answer;
    };
    w->Message = [this](const QString &AText) { Messages << AText; };
    w->GroupName = [](QString &AName) {
      AName = QStringLiteral("Kézi tétel");
      return true;
    };
    w->SendEvent = [this](const QString &AName) { Events << AName; };
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : std::string("none"));
    w->DeferredStart();
    return w;
  }

  // Keys to whatever has the focus, as the keyboard sends them.
  static void Type(const QString &AText)
  {
    for (const QChar c : AText)
      QTest::keyClicks(QApplication::focusWidget(), QString(c));
  }
  static void Key(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
  {
    QTest::keyClick(QApplication::focusWidget(), AKey, AModifiers);
  }
  // One line in the focused grid row: debit account, credit account, amount.
  static void Line(const char *AT, const char *AK, const char *AOsszeg)
  {
    Type(QString::fromLatin1(AT));
    Key(Qt::Key_Tab);
    Type(QString::fromLatin1(AK));
    Key(Qt::Key_Return);
    Type(QString::fromLatin1(AOsszeg));
    Key(Qt::Key_Return);
  }
  void Header(Tfrm_KonyvelesMod &W, const char *ABizonylatszam)
  {
    W.lcb_NAPLO->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(W.lcb_NAPLO)) << W.lcb_NAPLO->isEnabled();
    // Down the list to the general journal.
    for (int i = 0; i < W.lcb_NAPLO->count() && W.lcb_NAPLO->currentText() != QStringLiteral("VEGYES"); ++i)
      Key(Qt::Key_Down);
    EXPECT_EQ(W.Module()->uds_Konyvelesek()->FieldByName(QStringLiteral("NAPLO_ID")).AsInteger(), Naplo[0])
        << W.lcb_NAPLO->count() << " " << W.lcb_NAPLO->currentText().toStdString() << Messages.join(u'\n').toStdString() << " state " << int(W.Module()->uds_Konyvelesek()->State())
        << " rows " << W.Module()->uds_Konyvelesek()->RecordCount() << " g " << int(W.Module()->uds_KTCsoportok()->State());
    W.te_BIZONYLATSZAM->setFocus();
    Type(QString::fromLatin1(ABizonylatszam));
    // No open items on this entry.
    W.cb_FSZJELLEG->setFocus();
    for (int i = 0; i < 3 && W.cb_FSZJELLEG->currentText() != QStringLiteral("Nem folyószámlás"); ++i)
      Key(Qt::Key_Down);
    EXPECT_EQ(W.Module()->uds_KTCsoportok()->FieldByName(QStringLiteral("FSZJELLEG")).AsInteger(), 3);
  }
  int IdOf(const char *ABizonylatszam)
  {
    return Int(QStringLiteral("select max(KONYVELES_ID) from KONYVELESEK where BIZONYLATSZAM = '%1'")
                   .arg(QString::fromLatin1(ABizonylatszam)));
  }
  QStringList LinesOf(int AKonyvelesID)
  {
    QStringList out;
    zef::TzefDataSetPtr d = Controller->ExecSQLResult(
        QStringLiteral("select T.T_FKVSZ, T.K_FKVSZ, T.OSSZEG_KONYVEL, T.OSSZEG_BASE, T.T_FKVSZ_ID, C.KONYVELPENZNEM_ID "
                       "from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = "
                       "T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = "
                       "G.KONYVELESTETELCSOPORT_ID where C.KONYVELES_ID = :ID order by T.KONYVELESTETEL_ID"),
        {QStringLiteral("ID")}, {Variant(AKonyvelesID)});
    for (d->First(); !d->Eof(); d->Next())
      out << QStringLiteral("%1/%2 %3 %4 %5 %6")
                 .arg(d->Fields(0).AsString(), d->Fields(1).AsString(), d->Fields(2).AsCurrency().ToString(),
                      d->Fields(3).AsCurrency().ToString(), d->Fields(4).IsNull() ? QStringLiteral("-") : QStringLiteral("id"),
                      d->Fields(5).AsString());
    return out;
  }
  // A picture of the editor (or of one of its pop-ups and dialogs) under ORVENA_SCREENS.
  static void Save(const QString &AVariant, QWidget &W)
  {
    if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
      // The offscreen screen is small; the picture shows the editor at a desktop's size.
      const bool editor = qobject_cast<Tfrm_KonyvelesMod *>(&W) != nullptr;
      const QSize was = W.size();
      if (editor)
        W.resize(1360, 820);
      W.grab().save(keep + QStringLiteral("/ledger-konyvelesmod-") + AVariant + QStringLiteral(".png"));
      if (editor)
        W.resize(was);
    }
  }
};

TEST_F(KonyvelesModTest, ATypedEntryOfThreeForintLinesIsSavedFinalisedAndReadBack)
{
  auto w = Open(TKonyvelesClass::kcElorogzites);
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(w->lcb_NAPLO))
      << "a new entry starts at its journal, not at "
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string("-"));
  EXPECT_FALSE(w->a_NEWKEZI->isEnabled()) << "no lines without a journal";
  ASSERT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  Header(*w, "V-1");
  EXPECT_TRUE(w->a_NEWKEZI->isEnabled());
  Key(Qt::Key_F6);
  ASSERT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  ASSERT_EQ(w->TetelModel()->rowCount(), 2) << "the group row and its first line";
  EXPECT_EQ(w->TetelModel()->Rows()[0].Text, QStringLiteral("Kézi tétel"));
  Line("5", "384", "1000");
  Key(Qt::Key_Insert);
  EXPECT_EQ(w->TetelModel()->rowCount(), 3);
  EXPECT_EQ(w->FocusedRow(), 2) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "-");
  Line("5", "384", "250");
  Key(Qt::Key_Insert);
  Line("384", "5", "50");
  ASSERT_EQ(w->TetelModel()->rowCount(), 4);
  EXPECT_EQ(plain(w->ed_SUMTARTOZIK->text()), QStringLiteral("1 300 HUF"));
  EXPECT_EQ(plain(w->ed_SUMKOVETEL->text()), QStringLiteral("1 300 HUF"));
  Save(QStringLiteral("uj"), *w);

  Key(Qt::Key_F10, Qt::ShiftModifier); // "Rögzít": stored, the window stays on it
  EXPECT_EQ(Questions, QStringList{QStringLiteral("Valóban rögzíti az adatokat?")});
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  const int id = IdOf("V-1");
  ASSERT_GT(id, 0);
  EXPECT_EQ(Int(QStringLiteral("select ELOROGZITES from KONYVELESEK where KONYVELES_ID = %1").arg(id)), 1);
  EXPECT_EQ(LinesOf(id).join(u'|'), QStringLiteral("5/384 1000 1000 id 1|5/384 250 250 id 1|384/5 50 50 id 1"));
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->Module()->uds_Konyvelesek()->State(), zef::TDataSetState::dsEdit);
  Save(QStringLiteral("modosit"), *w);

  // "Könyvel": posted for good, numbered, the window closes.
  Questions.clear();
  Key(Qt::Key_F9);
  EXPECT_EQ(Questions.value(0), QStringLiteral("Könyveli az előrögzített tételeket?"));
  EXPECT_EQ(w->result(), int(QDialog::Accepted));
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(Int(QStringLiteral("select ELOROGZITES from KONYVELESEK where KONYVELES_ID = %1").arg(id)), 0);
  EXPECT_EQ(Int(QStringLiteral("select NAPLOSORSZAM from KONYVELESEK where KONYVELES_ID = %1").arg(id)), 1);
  QCoreApplication::processEvents(); // the serial number is announced once the window is gone
  EXPECT_EQ(Alerts.size(), 1) << Alerts.join(u'|').toStdString();
  EXPECT_TRUE(Alerts.value(0).contains(QStringLiteral("1"))) << Alerts.join(u'|').toStdString();
  EXPECT_EQ(LinesOf(id).size(), 3);
  EXPECT_TRUE(Events.contains(QStringLiteral("ELOROGZITES")));
  ExpectLedgerConsistent();
}

// A new entry opened from a list that stands on another entry starts without that entry's
// item groups and lines, and typing and saving it leaves the other entry as it was.
TEST_F(KonyvelesModTest, ANewEntryStartsWithoutTheListedEntrysLines)
{
  const int listed = AddEntry(Naplo[0], true, S("R-1"), General("700"));
  const QStringList before = LinesOf(listed);
  ASSERT_FALSE(before.isEmpty());
  auto w = Open(TKonyvelesClass::kcElorogzites);
  EXPECT_EQ(w->TetelModel()->rowCount(), 0);
  EXPECT_EQ(w->Module()->uds_KTCsoportok()->RecordCount(), 0) << "no group of the listed entry (the new one is inserted)";
  EXPECT_EQ(w->Module()->uds_KTCsoportok()->State(), zef::TDataSetState::dsInsert);
  EXPECT_EQ(plain(w->ed_SUMTARTOZIK->text()), QStringLiteral("0 HUF"));
  Header(*w, "R-2");
  Key(Qt::Key_F6);
  ASSERT_EQ(w->TetelModel()->rowCount(), 2);
  Line("5", "384", "10");
  Key(Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  EXPECT_EQ(LinesOf(IdOf("R-2")), QStringList{QStringLiteral("5/384 10 10 id 1")});
  EXPECT_EQ(LinesOf(listed), before);
  for (const int entry : {listed, IdOf("R-2")})
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1").arg(entry)), 1);
  ExpectLedgerConsistent();
}

TEST_F(KonyvelesModTest, AEuroLineGetsItsBookAmountAndIsPostedFinal)
{
  auto w = Open(TKonyvelesClass::kcKonyveles);
  EXPECT_EQ(w->a_OK->text(), QStringLiteral("Könyvel"));
  Header(*w, "D-1");
  w->lcb_PENZNEM->setFocus();
  Type(QStringLiteral("EUR"));
  EXPECT_EQ(w->Module()->uds_KTCsoportok()->FieldByName(QStringLiteral("KONYVELPENZNEM_ID")).AsInteger(), 2);
  Key(Qt::Key_F6);
  Type(QStringLiteral("5"));
  Key(Qt::Key_Tab);
  Type(QStringLiteral("384"));
  Key(Qt::Key_Return);
  const QModelIndex amount = w->TetelModel()->index(1, TKonyvelesTetelModel::colOSSZEG_KONYVEL);
  EXPECT_EQ(w->gr_TETELEK->currentIndex(), amount);
  EXPECT_FALSE(w->TetelModel()->flags(amount) & Qt::ItemIsEditable) << "a euro amount is typed in its pop-up";
  // The decimal separator opens the pop-up: the amount, then the rate of the day changed.
  int picked = 0;
  w->PickRate = [&picked](int APenznem, zef::TDateTime, Variant &ARate) {
    picked = APenznem;
    ARate = TRate::Parse(u"388")->ToVariant();
    return true;
  };
  QStringList rows;
  orvena::test::OnModal([&rows, &picked](QDialog *d) {
    for (QLineEdit *e : d->findChildren<QLineEdit *>())
      rows << e->objectName();
    // The rows by name: an offscreen pop-up never becomes the active window.
    auto *osszeg = d->findChild<QLineEdit *>(QStringLiteral("pcol_OSSZEG_KONYVEL"));
    auto *arfolyam = d->findChild<QLineEdit *>(QStringLiteral("pcol_ARFOLYAM_KONYVEL"));
    ASSERT_TRUE(osszeg && arfolyam);
    EXPECT_EQ(osszeg->text(), QStringLiteral(",")) << "the key that opened it";
    QTest::keyClicks(osszeg, QStringLiteral("5"));
    QTest::keyClick(osszeg, Qt::Key_Home);
    QTest::keyClicks(osszeg, QStringLiteral("100"));
    QTest::keyClick(osszeg, Qt::Key_Return);
    EXPECT_EQ(plain(d->findChild<QLineEdit *>(QStringLiteral("pcol_OSSZEG_BASE"))->text()), QStringLiteral("40 200"));
    // The rate takes digits and one separator only, and nothing above 9999.
    Save("osszeg_popup", *d);
    // F2 in the rate: the rate register on the line's currency; its choice is the rate.
    arfolyam->setFocus();
    QTest::keyClick(arfolyam, Qt::Key_F2);
    EXPECT_EQ(picked, 2);
    EXPECT_EQ(arfolyam->text(), QStringLiteral("388"));
    EXPECT_EQ(plain(d->findChild<QLineEdit *>(QStringLiteral("pcol_OSSZEG_BASE"))->text()), QStringLiteral("38 994"));
    arfolyam->selectAll();
    QTest::keyClicks(arfolyam, QStringLiteral("-x39a0"));
    EXPECT_EQ(arfolyam->text(), QStringLiteral("390"));
    QTest::keyClicks(arfolyam, QStringLiteral("00"));
    EXPECT_EQ(arfolyam->text(), QStringLiteral("3900"));
    QTest::keyClick(arfolyam, Qt::Key_Backspace);
    QTest::keyClick(arfolyam, Qt::Key_Return);
  });
  Key(Qt::Key_Comma);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  EXPECT_EQ(rows, (QStringList{"pcol_OSSZEG_KONYVEL", "pcol_ARFOLYAM_KONYVEL", "pcol_OSSZEG_BASE"}));
  EXPECT_EQ(plain(amount.data().toString()), QStringLiteral("100,50 EUR"));
  EXPECT_EQ(plain(w->ed_SUMTARTOZIK->text()), QStringLiteral("100,50 EUR"));
  // The book currency's totals at the rate typed.
  w->a_DEVEGYENLEG->trigger();
  EXPECT_EQ(plain(w->ed_SUMTARTOZIK->text()), QStringLiteral("39 195 HUF"));
  Key(Qt::Key_F10, Qt::ControlModifier); // "Könyvel és BEZÁR"
  EXPECT_EQ(Questions, QStringList{QStringLiteral("Valóban könyveli az adatokat?")});
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  EXPECT_EQ(w->result(), int(QDialog::Accepted));
  const int id = IdOf("D-1");
  EXPECT_EQ(LinesOf(id).join(u'|'), QStringLiteral("5/384 100.5 39195 id 2"));
  EXPECT_EQ(Int(QStringLiteral("select NAPLOSORSZAM from KONYVELESEK where KONYVELES_ID = %1").arg(id)), 1);
  ExpectLedgerConsistent();
}

// Every line's amount is shown with its own item group's decimals and currency code,
// whichever group the focused line belongs to.
TEST_F(KonyvelesModTest, EachLineShowsItsOwnGroupsCurrency)
{
  ledgertest::TCsoport euro, forint;
  euro.Penznem = 2;
  euro.Esemenyek = {{{"5", "384", "1234.5"}}};
  forint.Esemenyek = {{{"384", "911", "1000"}}};
  const int id = AddEntry(Naplo[0], false, S("K-2"), {euro, forint});
  auto w = Open(TKonyvelesClass::kcKonyveles, id);
  const auto texts = [&w] {
    QStringList t;
    for (int row = 0; row < w->TetelModel()->rowCount(); ++row)
      if (!w->TetelModel()->Rows()[size_t(row)].Group)
        t << plain(w->TetelModel()->index(row, TKonyvelesTetelModel::colOSSZEG_KONYVEL).data().toString());
    return t;
  };
  ASSERT_EQ(w->TetelModel()->rowCount(), 4);
  for (const int focused : {1, 3}) {
    w->gr_TETELEK->setCurrentIndex(w->TetelModel()->index(focused, TKonyvelesTetelModel::colT_FKVSZ));
    EXPECT_EQ(texts(), (QStringList{"1 234,50 EUR", "1 000 HUF"})) << "focused row " << focused;
  }
  Save("tobb_penznem", *w);
}

// Moving to a line of another item group applies the header rules of that group: the
// invoice number and the deadline of a supplier's invoice are typed only on its own lines.
TEST_F(KonyvelesModTest, TheHeaderFollowsTheFocusedLinesGroup)
{
  ledgertest::TCsoport szamla, vegyes, kiegy;
  szamla.FszJelleg = 2;
  szamla.Afatipus = Variant(int16_t(1));
  szamla.Esemenyek = {{{"5", "454", "127"}}};
  vegyes.Esemenyek = {{{"384", "911", "50"}}};
  kiegy.FszJelleg = 1;
  kiegy.Afatipus = Variant(int16_t(20));
  kiegy.Esemenyek = {{{"384", "311", "30"}}};
  const int id = AddEntry(Naplo[0], false, S("K-3"), {vegyes, szamla, kiegy});
  auto w = Open(TKonyvelesClass::kcKonyveles, id);
  ASSERT_EQ(w->TetelModel()->rowCount(), 6);
  // Row, nature; a charge types its invoice number and deadline, a settlement its currency
  // and Tab stops at "Kiegyenlít".
  for (const auto &[row, nature] : {std::pair{3, 2}, {1, 3}, {5, 1}, {3, 2}}) {
    w->gr_TETELEK->setCurrentIndex(w->TetelModel()->index(row, TKonyvelesTetelModel::colT_FKVSZ));
    EXPECT_EQ(w->Module()->uds_KTCsoportok()->FieldByName(QStringLiteral("FSZJELLEG")).AsInteger(), nature);
    EXPECT_EQ(w->be_SZAMLASZAM->isEnabled(), nature == 2) << "row " << row;
    EXPECT_EQ(w->de_FIZETESIHATIDO->isEnabled(), nature == 2) << "row " << row;
    EXPECT_EQ(w->lcb_KIEGYPENZNEM->isVisibleTo(w.get()), nature == 1) << "row " << row;
    EXPECT_EQ(w->btn_KIEGYENLITES->focusPolicy() == Qt::StrongFocus, nature == 1) << "row " << row;
  }
  EXPECT_EQ(w->lcb_TELEPHELY->focusPolicy(), Qt::ClickFocus) << "one site: no tab stop";
  w->DBProperties()->CancelAndRollbackDataSets();
}

// A business event chosen from the pop-up (F5, Enter) asks the amount of a percentage
// event and makes its lines; the nature typed by hand in a general journal stays.
TEST_F(KonyvelesModTest, ABusinessEventFromThePopupOrTheRegisterMakesItsLines)
{
  const int esem = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_GAZDASAGIESEMENY_ID")));
  Controller->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, "
                                     "UZLETIEV_ID, FSZJELLEG, PERCENTMODE, AFATIPUS) values (:ID, :C, 'Bérleti díj', 0, :EV, 1, "
                                     "1, 1)"),
                      {QStringLiteral("ID"), QStringLiteral("C"), QStringLiteral("EV")},
                      {Variant(esem), Variant(FirmID), Variant(UzletievID)});
  for (const auto &[t, k, e] : {std::tuple{"5", "", "100"}, std::tuple{"", "384", "100"}})
    Controller->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, GAZDASAGIESEMENY_ID, "
                                       "T_FKVSZ, K_FKVSZ, ERTEK) values (gen_id(GEN_GAZDASAGIESEMENYTETEL_ID, 1), :G, :T, "
                                       ":K, :E)"),
                        {QStringLiteral("G"), QStringLiteral("T"), QStringLiteral("K"), QStringLiteral("E")},
                        {Variant(esem), S(*t ? t : nullptr), S(*k ? k : nullptr), Variant(C(e))});
  auto w = Open(TKonyvelesClass::kcElorogzites);
  Header(*w, "G-1");
  Tbl_KONYVELES::TGazdEsemOsszegMegadas asked;
  w->AmountDialog = [&asked](Tbl_KONYVELES::TGazdEsemOsszegMegadas &AData) {
    asked = AData;
    AData.Osszeg = Currency(4500);
    return true;
  };
  QStringList offered;
  orvena::test::OnModal([&offered](QDialog *d) {
    auto *list = d->findChild<QTableWidget *>(QStringLiteral("tv_GAZDESEM"));
    for (int r = 0; list && r < list->rowCount(); ++r)
      offered << list->item(r, 0)->text() + u'|' + list->item(r, 1)->text() + u'|' + list->item(r, 2)->text();
    Save("gazdesem_popup", *d);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  Key(Qt::Key_F5);
  EXPECT_EQ(offered, QStringList{QStringLiteral("Bérleti díj|5|384")});
  EXPECT_TRUE(asked.PenznemChangeable);
  ASSERT_EQ(w->TetelModel()->rowCount(), 3);
  EXPECT_EQ(w->TetelModel()->Rows()[0].Text, QStringLiteral("Bérleti díj"));
  EXPECT_EQ(w->Module()->uds_KTCsoportok()->FieldByName(QStringLiteral("FSZJELLEG")).AsInteger(), 3)
      << "the nature chosen by hand stays in a general journal";
  EXPECT_EQ(plain(w->ed_SUMTARTOZIK->text()), QStringLiteral("4 500 HUF"));
  EXPECT_EQ(plain(w->pe_GAZD->text()), QStringLiteral("Bérleti díj"));

  // The same event from the register (F2 on the field) sets the event's nature, in the
  // entry's year, starting on the focused line's event.
  QStringList picked;
  w->PickGazdEsem = [&](int AEv, Variant &AGazdEsem) {
    picked << QStringLiteral("%1 %2").arg(AEv).arg(AGazdEsem.AsInteger());
    AGazdEsem = Variant(esem);
    return true;
  };
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  w->pe_GAZD->setFocus();
  Key(Qt::Key_F2);
  EXPECT_EQ(picked, QStringList{QStringLiteral("%1 %2").arg(UzletievID).arg(esem)});
  EXPECT_EQ(w->TetelModel()->rowCount(), 6);
  EXPECT_EQ(w->Module()->uds_KTCsoportok()->FieldByName(QStringLiteral("FSZJELLEG")).AsInteger(), 1);
  EXPECT_EQ(plain(w->ed_SUMTARTOZIK->text()), QStringLiteral("9 000 HUF"));
  EXPECT_TRUE(w->TetelDataModified());
  w->DBProperties()->CancelAndRollbackDataSets();
}

// F7 in a bank entry: the open items chosen in the open-items window (its full form, asked
// with the entry's year, the group's nature and the modify and several-items rules of a
// bank journal) become the settlement lines of the entry, booked into the stored entry.
TEST_F(KonyvelesModTest, F7SettlesTheChosenOpenItemsInTheEntry)
{
  const int charge = AddEntry(Naplo[1], false, S("SZ-1"), Invoice("SZ-1", "100", "27"));
  const int chargeCs = Int(QStringLiteral("select KONYVELESTETELCSOPORT_ID from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1")
                               .arg(charge));
  const int esem = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_GAZDASAGIESEMENY_ID")));
  Controller->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, "
                                     "UZLETIEV_ID, FSZJELLEG, PERCENTMODE, AFATIPUS) values (:ID, :C, 'Vevő kiegyenlítés', 5, "
                                     ":EV, 1, 1, 20)"),
                      {QStringLiteral("ID"), QStringLiteral("C"), QStringLiteral("EV")},
                      {Variant(esem), Variant(FirmID), Variant(UzletievID)});
  for (const auto &[t, k] : {std::pair{"384", ""}, std::pair{"", "311"}})
    Controller->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, GAZDASAGIESEMENY_ID, "
                                       "T_FKVSZ, K_FKVSZ, ERTEK) values (gen_id(GEN_GAZDASAGIESEMENYTETEL_ID, 1), :G, :T, "
                                       ":K, 100)"),
                        {QStringLiteral("G"), QStringLiteral("T"), QStringLiteral("K")},
                        {Variant(esem), S(*t ? t : nullptr), S(*k ? k : nullptr)});
  auto w = Open(TKonyvelesClass::kcElorogzites);
  w->lcb_NAPLO->setFocus();
  for (int i = 0; i < w->lcb_NAPLO->count() && w->lcb_NAPLO->currentText() != QStringLiteral("BANK"); ++i)
    Key(Qt::Key_Down);
  ASSERT_EQ(w->Module()->uds_Konyvelesek()->FieldByName(QStringLiteral("NAPLO_ID")).AsInteger(), Naplo[5]);
  w->te_BIZONYLATSZAM->setFocus();
  Type(QStringLiteral("B-1"));
  struct
  {
    int Ev = 0, Jelleg = -1;
    bool Modosit = true, Tobb = false, Valtozhat = false;
  } asked;
  w->OpenItems = [&](int AEv, zef::TDateTime, const Variant &, int16_t AJelleg, zef::TzefTransaction *, int &,
                     bool AModosit, bool ATobb, int &AGazdesem, std::unique_ptr<QList<TKiegyRecord>> &AList,
                     bool AValtozhat) {
    asked = {AEv, AJelleg, AModosit, ATobb, AValtozhat};
    AGazdesem = esem;
    TKiegyRecord r;
    r.KonyvelesTetelCsoportID = chargeCs;
    r.PartnerID = Variant(PartnerID);
    r.Kotesszam = QStringLiteral("SZ-1");
    r.Osszeg_Konyvel = C("127");
    r.Osszeg_Eloir = C("127");
    r.EloirDevizanemID = 1;
    AList = std::make_unique<QList<TKiegyRecord>>(QList<TKiegyRecord>{r});
    return true;
  };
  w->gr_TETELEK->setFocus();
  Key(Qt::Key_F7);
  EXPECT_EQ(asked.Ev, UzletievID);
  EXPECT_FALSE(asked.Modosit) << "a bank entry adds settlements";
  EXPECT_TRUE(asked.Tobb);
  EXPECT_TRUE(asked.Valtozhat) << "a bank journal without a currency of its own, no lines yet";
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  EXPECT_GT(w->TetelModel()->rowCount(), 0) << "the grid shows the settlement";
  Key(Qt::Key_F10, Qt::ShiftModifier); // "Rögzít"
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  const int id = IdOf("B-1");
  ASSERT_GT(id, 0);
  const QStringList lines = LinesOf(id);
  ASSERT_EQ(lines.size(), 2) << lines.join(u'|').toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("384/ 127"))) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("/311 127"))) << lines[1].toStdString();
  EXPECT_EQ(Value(QStringLiteral("select KOTESSZAM from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1").arg(id)
                      .toUtf8()
                      .constData())
                .AsString()
                .trimmed(),
            QStringLiteral("SZ-1"));
  w->DBProperties()->CancelAndRollbackDataSets();
}

// The header rules per journal type: which controls may be typed into, what is required.
TEST_F(KonyvelesModTest, TheHeaderFollowsTheJournalType)
{
  auto w = Open(TKonyvelesClass::kcElorogzites);
  struct Case
  {
    int Tipus;
    bool Fszjelleg, Afatipus, Eftdate, Partner, Penznem, EftRequired;
  };
  const Case cases[] = {{0, true, true, true, false, true, false}, {1, false, true, true, true, true, true},
                        {2, false, true, true, true, true, true},  {3, false, false, false, false, true, false},
                        {4, false, false, false, false, false, false}, {5, true, true, true, false, true, false}};
  zef::TzefDataSet &k = *w->Module()->uds_Konyvelesek();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Tipus);
    const int index = w->lcb_NAPLO->findText(QString::fromUtf8(
        std::array<const char *, 7>{"VEGYES", "VEVŐ", "SZÁLLÍTÓ", "NYITÓ", "ZÁRÓ", "BANK", "PÉNZTÁR"}[size_t(c.Tipus)]));
    ASSERT_GE(index, 0);
    w->lcb_NAPLO->setFocus();
    w->lcb_NAPLO->setCurrentIndex(index);
    emit w->lcb_NAPLO->activated(index);
    ASSERT_EQ(k.FieldByName(QStringLiteral("NAPLO_ID")).AsInteger(), Naplo[c.Tipus]);
    EXPECT_EQ(w->cb_FSZJELLEG->isEnabled(), c.Fszjelleg);
    EXPECT_EQ(w->cb_AFATIPUS->isEnabled(), c.Afatipus);
    EXPECT_EQ(w->de_EFTDATE->isEnabled(), c.Eftdate);
    // The partner follows the nature too: none for a group without open items.
    const int fsz = w->Module()->uds_KTCsoportok()->FieldByName(QStringLiteral("FSZJELLEG")).AsInteger();
    EXPECT_EQ(w->lcb_PARTNER->isEnabled(), c.Partner || ((c.Tipus == 0 || c.Tipus == 5) && fsz != 3)) << fsz;
    EXPECT_EQ(w->lcb_PENZNEM->isEnabled(), c.Penznem);
    EXPECT_EQ(w->de_EFTDATE->property("Required").toBool(), c.EftRequired);
    EXPECT_EQ(w->te_BIZONYLATSZAM->property("Required").toBool(), c.Tipus != 3 && c.Tipus != 4);
    EXPECT_TRUE(w->ly_SZAMLA->isEnabled()) << "a journal opens the invoice panel";
  }
  // EVA is for performances before 2021 only; later it is switched off and cleared.
  zef::TzefDataSet &g = *w->Module()->uds_KTCsoportok();
  for (const auto &[day, on] : {std::pair{QDate(2020, 12, 31), true}, std::pair{QDate(2021, 1, 1), false}}) {
    g.FieldByName(QStringLiteral("EVA_ADOZO")).SetAsInteger(1);
    g.FieldByName(QStringLiteral("EFTDATUM")).SetValue(Variant(zef::TDateTime::FromQDate(day)));
    w->ApplyEvaRule();
    EXPECT_EQ(w->cb_EVA->isEnabled(), on) << day.toString().toStdString();
    EXPECT_EQ(g.FieldByName(QStringLiteral("EVA_ADOZO")).AsInteger(), on ? 1 : 0);
  }
  w->DBProperties()->CancelAndRollbackDataSets();
}

// Each way of saving: an empty entry is refused; "ÚJ" starts the next entry; "MÁSOL" goes on
// with a copy; a final entry whose check fails stays open, a pre-recorded one is stored.
TEST_F(KonyvelesModTest, EachSaveVariantGoesOnAsItShould)
{
  auto w = Open(TKonyvelesClass::kcElorogzites);
  Header(*w, "S-1");
  Key(Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_EQ(Messages, QStringList{QStringLiteral("A bizonylat nem rögzíthető, mert legalább egy tételt rögzíteni kell benne!")});
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 0);

  w->gr_TETELEK->setFocus();
  Key(Qt::Key_Insert); // an empty grid: a manual group
  Line("5", "384", "700");
  Key(Qt::Key_F10); // "Rögzít és ÚJ"
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 1);
  EXPECT_EQ(w->Module()->uds_Konyvelesek()->State(), zef::TDataSetState::dsInsert);
  EXPECT_EQ(w->TetelModel()->rowCount(), 0);
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(w->lcb_NAPLO));

  Header(*w, "S-2");
  Key(Qt::Key_F6);
  Line("5", "384", "80");
  Key(Qt::Key_F10, Qt::AltModifier); // "Rögzít és MÁSOL": S-2 stored, its copy is current
  const int s2 = IdOf("S-2");
  EXPECT_EQ(LinesOf(s2), QStringList{"5/384 80 80 id 1"});
  const int copy = w->Module()->uds_Konyvelesek()->FieldByName(QStringLiteral("KONYVELES_ID")).AsInteger();
  EXPECT_NE(copy, s2);
  EXPECT_EQ(w->TetelModel()->rowCount(), 2);
  // The copy goes on at its document number, which a copy does not take over.
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(w->te_BIZONYLATSZAM));
  Type(QStringLiteral("S-3"));
  Key(Qt::Key_F10, Qt::ControlModifier);
  EXPECT_EQ(w->result(), int(QDialog::Accepted)) << Messages.join(u'\n').toStdString();
  // The copy's lines get their account keys when it is posted for good.
  EXPECT_EQ(LinesOf(copy).join(u'|'), QStringLiteral("5/384 80 80 - 1"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 3);

  w.reset();

  // A line on one side only fails the checks: "MÁSOL" on a final entry stores and copies
  // nothing; on a pre-recording it stores the entry and goes on with its copy.
  for (const TKonyvelesClass c : {TKonyvelesClass::kcKonyveles, TKonyvelesClass::kcElorogzites}) {
    Messages.clear();
    const bool final = c == TKonyvelesClass::kcKonyveles;
    SCOPED_TRACE(final);
    auto f = Open(c);
    Header(*f, final ? "F-1" : "F-2");
    Key(Qt::Key_F6);
    Type(QStringLiteral("5"));
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    Type(QStringLiteral("10"));
    Key(Qt::Key_Return);
    const int before = f->Module()->uds_Konyvelesek()->FieldByName(QStringLiteral("KONYVELES_ID")).AsInteger();
    Key(Qt::Key_F10, Qt::AltModifier);
    EXPECT_FALSE(Messages.isEmpty());
    EXPECT_TRUE(Messages.value(0).contains(QStringLiteral("A tartozik és a követel oldal egyenlege nem egyezik meg!")));
    EXPECT_EQ(IdOf(final ? "F-1" : "F-2") > 0, !final);
    const int after = f->Module()->uds_Konyvelesek()->FieldByName(QStringLiteral("KONYVELES_ID")).AsInteger();
    EXPECT_EQ(after != before, !final) << "the copy is current";
    f->DBProperties()->CancelAndRollbackDataSets();
  }
  ExpectLedgerConsistent();
}

// A final entry whose journal number cannot be had (another workstation holds the
// journal's counter through every attempt) is rolled back whole, and the lines typed
// into the new entry stay in the window: once the journal is free the same window saves
// them, numbered.
TEST_F(KonyvelesModTest, TypedLinesStayWhenThePostIsRolledBack)
{
  auto w = Open(TKonyvelesClass::kcKonyveles);
  Header(*w, "R-1");
  Key(Qt::Key_F6);
  Line("5", "384", "1000");
  Key(Qt::Key_Insert);
  Line("5", "384", "250");
  ASSERT_EQ(w->TetelModel()->rowCount(), 3);
  std::unique_ptr<zef::TzefFirebirdController> other = Db.Connect();
  auto tr = other->CreateTransaction(QStringLiteral("other"));
  other->StartTransaction(tr.get());
  other->ExecSQL(QStringLiteral("update NAPLOSORSZAMOK set SORSZAM = SORSZAM where NAPLO_ID = %1").arg(Naplo[0]), tr.get(),
                 zef::TzefTransactionEnd::deNone);
  Key(Qt::Key_F10, Qt::ShiftModifier); // "Rögzít"
  other->RollbackTransaction(tr.get(), true);
  EXPECT_EQ(Messages, QStringList{Tbl_KONYVELES::SorszamFailedText()});
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 0);
  ASSERT_EQ(w->TetelModel()->rowCount(), 3) << "the typed lines are gone from the window";
  EXPECT_TRUE(w->isVisible());

  Messages.clear();
  Questions.clear();
  Key(Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  const int id = IdOf("R-1");
  ASSERT_GT(id, 0);
  EXPECT_EQ(LinesOf(id).join(u'|'), QStringLiteral("5/384 1000 1000 id 1|5/384 250 250 id 1"));
  EXPECT_EQ(Int(QStringLiteral("select NAPLOSORSZAM from KONYVELESEK where KONYVELES_ID = %1").arg(id)), 1);
  ExpectLedgerConsistent();
}

// The pre-save check: a performance date outside the year asks whether to go on; No stores
// nothing, Yes stores without asking the post question again.
TEST_F(KonyvelesModTest, ADateOutsideTheYearAsksOnceBeforeSaving)
{
  auto w = Open(TKonyvelesClass::kcElorogzites);
  Header(*w, "Y-1");
  Key(Qt::Key_F6);
  Line("5", "384", "10");
  zef::TzefDataSet &g = *w->Module()->uds_KTCsoportok();
  g.Edit();
  g.FieldByName(QStringLiteral("EFTDATUM")).SetValue(Variant(zef::EncodeDate(1990, 1, 1)));
  g.Post();
  Answer = false;
  Key(Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_EQ(Questions.size(), 1);
  EXPECT_EQ(Questions[0], QStringLiteral("Az üzleti évtől eltérő dátumra könyvel!\r\n\n\rFolytatja a könyvelést?"));
  EXPECT_EQ(IdOf("Y-1"), 0);
  Answer = true;
  Questions.clear();
  Key(Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_EQ(Questions.size(), 1) << "no second question";
  EXPECT_GT(IdOf("Y-1"), 0);

  // An original invoice number the partner has no invoice with comes first.
  g.Edit();
  g.FieldByName(QStringLiteral("PARTNER_ID")).SetValue(Variant(PartnerID));
  g.FieldByName(QStringLiteral("EREDETISZAMLA_SZAMA")).SetValue(Variant(QStringLiteral("NINCS-1")));
  g.Post();
  Questions.clear();
  Answer = false;
  EXPECT_FALSE(w->ValidateDates());
  EXPECT_EQ(Questions, QStringList{QStringLiteral("Az eredeti számlaszám nem található a partner analitikájában!\r\n"
                                                  "Az üzleti évtől eltérő dátumra könyvel!\r\n\n\rFolytatja a könyvelést?")});
  // With an invoice of that number in the partner's ledger only the date is left.
  AddEntry(Naplo[1], false, S("E-9"), Invoice("nincs-1"));
  Questions.clear();
  EXPECT_FALSE(w->ValidateDates());
  EXPECT_EQ(Questions, QStringList{QStringLiteral("Az üzleti évtől eltérő dátumra könyvel!\r\n\n\rFolytatja a könyvelést?")});
  w->DBProperties()->CancelAndRollbackDataSets();
}

// The balance panel of an entry's first line against the sums the fixture's final entries
// give; the entry's own amounts come out only where they were counted in.
TEST_F(KonyvelesModTest, ThePanelsBalancesFollowTheStoredSums)
{
  AddEntry(Naplo[0], false, S("B-1"), General("1000"));
  const int own = AddEntry(Naplo[0], false, S("B-2"), General("200"));
  const int pre = AddEntry(Naplo[0], true, S("B-3"), General("300"));
  AddEntry(Naplo[0], false, S("B-4"), General("5000"));
  Exec("update KONYVELESEK set TOROLT = 1 where BIZONYLATSZAM = 'B-4'");
  Exec("execute procedure SP_FK_UPDATEKTFKVSZ(1)");
  Exec("update KONYVELESTETELEK T set T.T_FKVSZ_ID = (select S.SZAMLATUKOR_ID from SZAMLATUKROK S where "
       "S.FOKONYVISZAMLA = T.T_FKVSZ), T.K_FKVSZ_ID = (select S.SZAMLATUKOR_ID from SZAMLATUKROK S where "
       "S.FOKONYVISZAMLA = T.K_FKVSZ)");
  // What the database holds for account 5 (debit) and 384, final and not deleted entries.
  const auto sum = [this](const char *ASide, const char *AFkvsz) {
    return Money(QStringLiteral("select sum(T.OSSZEG_BASE) from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on "
                                "G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C "
                                "on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID join KONYVELESEK K on "
                                "K.KONYVELES_ID = C.KONYVELES_ID where K.ELOROGZITES = 0 and K.TOROLT = 0 and T.%1 = '%2'")
                     .arg(QString::fromLatin1(ASide), QString::fromLatin1(AFkvsz))
                     .toUtf8()
                     .constData());
  };
  const Currency stored5 = sum("T_FKVSZ", "5") - sum("K_FKVSZ", "5");
  const Currency stored384 = sum("K_FKVSZ", "384") - sum("T_FKVSZ", "384");
  ASSERT_EQ(stored5, Currency(1200));

  struct Case
  {
    int Entry;
    TKonyvelesClass Class;
    Currency Own;
  };
  // With the chart rows the interactive save fills in, and with account numbers only, as
  // the postings write their lines.
  for (const bool chartIds : {true, false}) {
    if (!chartIds)
      Exec("update KONYVELESTETELEK set T_FKVSZ_ID = null, K_FKVSZ_ID = null");
    for (const Case &c : {Case{own, TKonyvelesClass::kcKonyveles, Currency(200)},
                          Case{pre, TKonyvelesClass::kcElorogzites, Currency(300)}}) {
      SCOPED_TRACE(testing::Message() << c.Entry << (chartIds ? " with chart ids" : " numbers only"));
      auto w = Open(c.Class, c.Entry);
      ASSERT_TRUE(w->ShowFkvszEgyenleg());
      w->FocusLine(w->TetelModel()->Rows()[1].LineID);
      // Counted in (final): its 200 comes out; a pre-recording was never in the sums.
      const Currency taken = c.Class == TKonyvelesClass::kcKonyveles ? c.Own : Currency();
      const TEgyenlegOldal t = w->ShownSide(TKonyvelSide::ksTartozik);
      ASSERT_TRUE(t.Shown);
      EXPECT_EQ(t.Nyito.FOsszeg, stored5 - taken);
      EXPECT_EQ(t.Nyito.FJelleg, TFKVSZJelleg::ejTartozik);
      EXPECT_EQ(t.Zaro.FOsszeg, stored5 - taken + c.Own);
      EXPECT_EQ(plain(w->ce_T_NYITO->text()), (stored5 - taken).ToString(0, u',', u' '));
      EXPECT_EQ(w->lb_T_NYITOSIDE->text(), QStringLiteral("T"));
      // 384 is debit-natured with a credit surplus: shown with "K".
      const TEgyenlegOldal k = w->ShownSide(TKonyvelSide::ksKovetel);
      EXPECT_EQ(k.Nyito.FOsszeg, stored384 - taken);
      EXPECT_EQ(k.Zaro.FOsszeg, stored384 - taken + c.Own);
      EXPECT_EQ(w->lb_K_EGYENLEGSIDE->text(), QStringLiteral("K"));
      EXPECT_TRUE(w->lb_TCAPTION->text().startsWith(QStringLiteral("TARTOZIK EGYENLEG: 5 - Számla 5")));
      if (c.Class == TKonyvelesClass::kcKonyveles && chartIds)
        Save(QStringLiteral("konyvelt"), *w);
      // Switching the panel off empties it.
      w->chk_ShowFkvszEgyenleg->setChecked(false);
      EXPECT_TRUE(w->ce_T_NYITO->text().isEmpty());
      EXPECT_TRUE(w->ce_T_NYITO->isHidden());
      w->DBProperties()->CancelAndRollbackDataSets();
    }
  }
}

// The panel's arithmetic on its own: lines above the focused one, the nature letters, the
// decimals a side needs.
TEST(KonyvelesEgyenleg, PriorLinesNaturesAndDecimals)
{
  TKonyvelesEgyenleg e;
  e.StoredSums = [](const Variant &AID, int) -> std::optional<std::pair<Currency, Currency>> {
    if (AID.AsInteger() == 454)
      return std::pair{Currency(500), Currency(100)}; // a credit account with a debit surplus
    if (AID.AsInteger() == 5)
      return std::pair{*Currency::Parse(u"1234.5"), Currency()};
    return std::nullopt;
  };
  std::vector<TEgyenlegSor> lines(3);
  lines[0] = {QStringLiteral("5"), QStringLiteral("454"), Variant(5), Variant(454), Currency(100), Currency(100), 1};
  lines[1] = {QStringLiteral("454"), QStringLiteral("5"), Variant(454), Variant(5), Currency(30), Currency(30), 1};
  lines[2] = {QStringLiteral("5"), QString(), Variant(5), Variant::Null(), *Currency::Parse(u"10.25"),
              *Currency::Parse(u"10.25"), 1};
  e.Load(lines, false);
  EXPECT_EQ(e.CachedCount(), 2);
  const TEgyenlegOldal k = e.Compute(lines, 1, TKonyvelSide::ksTartozik, true);
  // 454: stored 400 debit ("T"), then the credit 100 of the line above: 300 "T"; plus 30.
  EXPECT_EQ(k.Nyito.FOsszeg, Currency(300));
  EXPECT_EQ(TEgyenlegutils::GetFokonyviszamJellegAsString(k.Nyito.FJelleg), QStringLiteral("T"));
  EXPECT_EQ(k.Zaro.FOsszeg, Currency(330));
  const TEgyenlegOldal t = e.Compute(lines, 2, TKonyvelSide::ksTartozik, true);
  EXPECT_EQ(t.Nyito.FOsszeg, *Currency::Parse(u"1304.5")); // 1234.5 + 100 - 30
  EXPECT_EQ(TKonyvelesEgyenleg::Decimals(t), 2);
  EXPECT_EQ(TKonyvelesEgyenleg::DisplayFormat(2), QStringLiteral("0,.00"));
  EXPECT_FALSE(e.Compute(lines, 2, TKonyvelSide::ksKovetel, true).Shown) << "no credit account";
  const std::pair<const char *, int> decimals[] = {{"1", 0}, {"1.5", 1}, {"1.25", 2}, {"0.125", 3}, {"-0.0001", 4}};
  for (const auto &[v, d] : decimals)
    EXPECT_EQ(TKonyvelesEgyenleg::Decimals(*Currency::Parse(QString::fromLatin1(v))), d) << v;
}

TEST(OsszegMegadas, NetAndGrossFollowEachOther)
{
  struct Case
  {
    const char *Afa;
    int Kerekites;
    const char *Brutto, *Netto;
  };
  const Case cases[] = {{"27", 0, "12700", "10000"}, {"27", 2, "100", "78.74"}, {nullptr, 0, "500", "500"},
                        {"0", 0, "500", "500"}};
  for (const Case &c : cases) {
    TOsszegMegadas o;
    o.SetAfakulcs(c.Afa ? Variant(*Currency::Parse(QString::fromLatin1(c.Afa))) : Variant::Null());
    o.Kerekites = c.Kerekites;
    o.SetBrutto(*Currency::Parse(QString::fromLatin1(c.Brutto)));
    EXPECT_EQ(o.Netto()->ToString(), QString::fromLatin1(c.Netto)) << c.Brutto;
    if (c.Kerekites == 0) {
      o.SetNetto(*Currency::Parse(QString::fromLatin1(c.Netto)));
      EXPECT_EQ(o.Brutto()->ToString(), QString::fromLatin1(c.Brutto));
    }
  }
  TOsszegMegadas o;
  o.SetAfakulcs(Variant(Currency(27)));
  o.SetBrutto(Currency());
  EXPECT_FALSE(o.Netto()) << "a gross of 0 clears the net";
  o.SetBrutto(std::nullopt);
  EXPECT_FALSE(o.Netto());
  EXPECT_FALSE(o.Complete());
  o.SetBrutto(Currency(10));
  EXPECT_TRUE(o.Complete()) << "HUF needs no rate";
  o.PenznemID = Variant(2);
  EXPECT_FALSE(o.Complete()) << "a euro amount without its rate";
  o.Arfolyam = TRate::Parse(u"0.3");
  EXPECT_TRUE(o.Complete());
}

// The amount dialog typed into: the net follows the gross, HUF clears the rate, a foreign
// currency loads the day's rate; Cancel gives the caller's values back.
TEST_F(KonyvelesModTest, TheAmountDialogIsTypedInto)
{
  // The dialog's database hooks, put back when the test ends.
  const auto tizedes = Tfrm_OSSZEGMEGADASA::Tizedes();
  const auto napi = Tfrm_OSSZEGMEGADASA::NapiArfolyam();
  const auto valasztArfolyam = Tfrm_OSSZEGMEGADASA::ValasztArfolyam();
  const auto valasztGyujtokod = Tfrm_OSSZEGMEGADASA::ValasztGyujtokod();
  Tfrm_OSSZEGMEGADASA::Tizedes() = [](int APenznem, int) { return APenznem == 1 ? 0 : 2; };
  Tfrm_OSSZEGMEGADASA::NapiArfolyam() = [](int, zef::TDateTime) -> std::optional<TRate> { return TRate::Parse(u"391.5"); };
  Tbl_KONYVELES::TGazdEsemOsszegMegadas data;
  data.Datum = zef::EncodeDate(2026, 3, 2);
  data.PenznemID = Variant(1);
  data.Afakulcs = Variant(Currency(27));
  data.PenznemChangeable = data.TeljidoChangeable = true;
  {
    auto d = zef::ZefuiCreateForm<Tfrm_OSSZEGMEGADASA>();
    d->Prepare(data);
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    d->ce_BRUTTO->setFocus();
    Type(QStringLiteral("12700"));
    EXPECT_EQ(plain(d->ce_NETTO->text()), QStringLiteral("10 000"));
    Save("osszegdialog", *d);
    EXPECT_FALSE(d->ce_ARFOLYAM->isEnabled());
    EXPECT_TRUE(d->btn_OK->isEnabled());
    d->lcb_PENZNEM->setFocus();
    Type(QStringLiteral("EUR"));
    EXPECT_TRUE(d->ce_ARFOLYAM->isEnabled());
    EXPECT_EQ(d->ce_ARFOLYAM->text(), QStringLiteral("391,5"));
    d->ce_ARFOLYAM->setFocus();
    d->ce_ARFOLYAM->selectAll();
    Key(Qt::Key_Delete);
    EXPECT_FALSE(d->btn_OK->isEnabled()) << "a euro amount without its rate";
    QStringList said;
    d->Message = [&said](const QString &AText) { said << AText; };
    Key(Qt::Key_F10);
    EXPECT_EQ(said, QStringList{QStringLiteral("Hiányos adat kitöltés!")});
    // F2 in the rate opens the rate register on the currency and the day; a choice is the rate.
    std::vector<std::pair<int, QDate>> asked;
    Tfrm_OSSZEGMEGADASA::ValasztArfolyam() = [&asked](int APenznem, zef::TDateTime ADatum, Variant &AArfolyam) {
      asked.emplace_back(APenznem, ADatum.ToQDate());
      if (asked.size() == 1)
        return false; // cancelled
      AArfolyam = TRate::Parse(u"388.25")->ToVariant();
      return true;
    };
    Key(Qt::Key_F2);
    EXPECT_EQ(d->ce_ARFOLYAM->text(), QString()) << "a cancelled picker leaves the rate";
    EXPECT_FALSE(d->btn_OK->isEnabled());
    Key(Qt::Key_F2);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], std::make_pair(2, QDate(2026, 3, 2)));
    EXPECT_EQ(d->ce_ARFOLYAM->text(), QStringLiteral("388,25"));
    EXPECT_TRUE(d->btn_OK->isEnabled());
    d->ce_ARFOLYAM->selectAll();
    Type(QStringLiteral("-0,3x"));
    EXPECT_EQ(d->ce_ARFOLYAM->text(), QStringLiteral("0,3")) << "the rate takes no sign and no letter";
    // The collection codes' registers (F2 in each list, also on the opened panel).
    std::vector<int> kinds;
    Tfrm_OSSZEGMEGADASA::ValasztGyujtokod() = [&kinds](Variant &AID, int ATipus) {
      kinds.push_back(ATipus);
      AID = Variant(-1); // not among the lists: nothing changes
      return true;
    };
    Key(Qt::Key_F2, Qt::ControlModifier);
    ASSERT_TRUE(d->Expanded());
    Save("osszegdialog_kodok", *d);
    Key(Qt::Key_F2);
    d->cb_KOLTSEGVISELO->setFocus();
    Key(Qt::Key_F2);
    EXPECT_EQ(kinds, (std::vector<int>{1, 3}));
    EXPECT_EQ(d->cb_MUNKASZAM->currentIndex(), 0);
    EXPECT_EQ(d->btn_KOLTSEGHELY->toolTip(), QStringLiteral("Költséghely választás a törzsből"));
    Key(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_FALSE(d->Expanded());
    // The image beside "Gyűjtőkódok" opens and closes the panel too.
    d->img_Gyujtokod->click();
    EXPECT_TRUE(d->Expanded());
    EXPECT_TRUE(d->pnl_GYUJTOKOD->isVisible());
    d->img_Gyujtokod->click();
    EXPECT_FALSE(d->pnl_GYUJTOKOD->isVisible());
    d->ce_ARFOLYAM->setFocus();
    Key(Qt::Key_Return);
    EXPECT_EQ(d->result(), int(QDialog::Accepted));
    Tbl_KONYVELES::TGazdEsemOsszegMegadas out = data;
    d->Store(out);
    EXPECT_EQ(out.Osszeg, Currency(12700));
    EXPECT_EQ(out.PenznemID.AsInteger(), 2);
    EXPECT_EQ(TRate::FromVariant(out.Arfolyam).ToString(), QStringLiteral("0.3"));
  }
  {
    auto d = zef::ZefuiCreateForm<Tfrm_OSSZEGMEGADASA>();
    d->Prepare(data);
    Tbl_KONYVELES::TGazdEsemOsszegMegadas out = data;
    QTimer::singleShot(0, d.get(), [&d] { d->reject(); });
    EXPECT_FALSE(d->Run(out));
    EXPECT_EQ(out.PenznemID.AsInteger(), 1);
    EXPECT_EQ(out.Datum, data.Datum);
    EXPECT_TRUE(out.GYKOD_Munkaszam.IsNull());
  }
  Tfrm_OSSZEGMEGADASA::Tizedes() = tizedes;
  Tfrm_OSSZEGMEGADASA::NapiArfolyam() = napi;
  Tfrm_OSSZEGMEGADASA::ValasztArfolyam() = valasztArfolyam;
  Tfrm_OSSZEGMEGADASA::ValasztGyujtokod() = valasztGyujtokod;
}

// The window in view mode (a final entry of a closed year opens so): no save action, no
// line toolbar, no balance panel, Cancel reads "Bezár"; printing names the entry.
TEST_F(KonyvelesModTest, ViewModeShowsTheEntryOnlyAndPrintsIt)
{
  const int id = AddEntry(Naplo[0], false, S("N-1"), General("1500"));
  auto w = Open(TKonyvelesClass::kcKonyveles, id, zef::TzefuiDialogMode::dmView);
  EXPECT_FALSE(w->a_OK->isVisible());
  EXPECT_FALSE(w->a_OkAndClose->isVisible());
  EXPECT_TRUE(w->bdc_TETELEK->isHidden());
  EXPECT_TRUE(w->ly_EGYENLEG->isHidden());
  EXPECT_EQ(w->btn_CANCEL->text(), QStringLiteral("Bezár"));
  EXPECT_FALSE(w->TetelModel()->flags(w->TetelModel()->index(1, 0)) & Qt::ItemIsEditable);
  Save(QStringLiteral("lezart_ev"), *w);
  std::vector<TRegisterReportRequest> printed;
  w->PrintReport = [&printed](const TRegisterReportRequest &AR) {
    printed.push_back(AR);
    return true;
  };
  w->a_Print->trigger();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].Name, QStringLiteral("FOKONYV_KONYVELES"));
  EXPECT_EQ(printed[0].Caption, QStringLiteral("Könyvelés adatok"));
  EXPECT_EQ(printed[0].Mode, 1);
  ASSERT_EQ(printed[0].Variables.size(), 1);
  EXPECT_EQ(printed[0].Variables[0].first, QStringLiteral("IN_KONYVELES_ID"));
  EXPECT_EQ(printed[0].Variables[0].second.AsInteger(), id);
}

// Moving to the next entry: a deleted one says so in the caption, lies under the shading
// form and cannot be saved; back on a live one the form goes.
TEST_F(KonyvelesModTest, NavigatingToADeletedEntryShadesIt)
{
  const int first = AddEntry(Naplo[0], false, S("M-1"), General("10"));
  const int second = AddEntry(Naplo[0], false, S("M-2"), General("20"));
  Exec(QStringLiteral("update KONYVELESEK set TOROLT = 1 where KONYVELES_ID = %1").arg(second).toUtf8().constData());
  Tdm_KONYVELES::NextKonyvelesClass = TKonyvelesClass::kcKonyveles;
  auto w = Open(TKonyvelesClass::kcKonyveles, first);
  w->Module()->SetOnlyActive(false);
  w->Module()->uds_Konyvelesek()->Refresh();
  ASSERT_TRUE(w->Module()->uds_Konyvelesek()->Locate(QStringLiteral("KONYVELES_ID"), Variant(first)));
  w->Navigate(5);
  EXPECT_EQ(w->Module()->uds_Konyvelesek()->FieldByName(QStringLiteral("KONYVELES_ID")).AsInteger(), second);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Könyvelési adatok megadása (TÖRÖLT)"));
  Save("torolt", *w);
  ASSERT_NE(w->FOverlayForm, nullptr);
  EXPECT_EQ(w->FOverlayForm->objectName(), QStringLiteral("OVERLAYNOSKIN"));
  EXPECT_FALSE(w->a_OK->isEnabled());
  EXPECT_FALSE(w->a_NEWKEZI->isEnabled());
  w->Navigate(0);
  EXPECT_EQ(w->Module()->uds_Konyvelesek()->FieldByName(QStringLiteral("KONYVELES_ID")).AsInteger(), first);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Könyvelési adatok megadása (Teszt)"));
  EXPECT_EQ(w->FOverlayForm, nullptr);
  EXPECT_TRUE(w->a_OK->isEnabled());
  w->DBProperties()->CancelAndRollbackDataSets();
}

// Cancel after only a line was typed still asks whether to leave without saving; Yes rolls
// the typed line back.
TEST_F(KonyvelesModTest, CancelAfterALineChangeAsksTheCloseQuestion)
{
  const int id = AddEntry(Naplo[0], true, S("C-1"), General("10"));
  auto w = Open(TKonyvelesClass::kcElorogzites, id);
  w->FocusLine(w->TetelModel()->Rows()[1].LineID, TKonyvelesTetelModel::colOSSZEG_KONYVEL);
  Type(QStringLiteral("77"));
  Key(Qt::Key_Return);
  ASSERT_TRUE(w->TetelDataModified());
  QString asked;
  orvena::test::AnswerNextMessage(QStringLiteral("No"), &asked);
  w->reject();
  EXPECT_EQ(asked, QStringLiteral("Valóban kilép rögzítés nélkül?"));
  EXPECT_TRUE(w->isVisible());
  orvena::test::AnswerNextMessage(QStringLiteral("Yes"));
  w->reject();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(LinesOf(id).join(u'|'), QStringLiteral("5/384 10 10 - 1"));
}

// Esc in an open cell cancels that cell's edit only; the next Esc asks to leave the entry.
TEST_F(KonyvelesModTest, EscapeInAnOpenCellCancelsTheCellFirst)
{
  const int id = AddEntry(Naplo[0], true, S("C-2"), General("10"));
  auto w = Open(TKonyvelesClass::kcElorogzites, id);
  const Variant line = w->TetelModel()->Rows()[1].LineID;
  w->FocusLine(line, TKonyvelesTetelModel::colOSSZEG_KONYVEL);
  Type(QStringLiteral("77"));
  Key(Qt::Key_Return);
  ASSERT_TRUE(w->TetelDataModified());
  w->FocusLine(line, TKonyvelesTetelModel::colOSSZEG_KONYVEL);
  Type(QStringLiteral("5"));
  QWidget *cell = QApplication::focusWidget();
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(w->gr_TETELEK->isAncestorOf(cell)) << "no cell editor open";
  QString asked;
  orvena::test::AnswerNextMessage(QStringLiteral("No"), &asked);
  Key(Qt::Key_Escape);
  EXPECT_TRUE(asked.isEmpty()) << asked.toStdString();
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(QApplication::focusWidget() && QApplication::focusWidget() != w->gr_TETELEK &&
               w->gr_TETELEK->isAncestorOf(QApplication::focusWidget()))
      << "the cell editor stayed open";
  const QString amount = plain(w->TetelModel()->index(1, TKonyvelesTetelModel::colOSSZEG_KONYVEL).data().toString());
  EXPECT_TRUE(amount.contains(QStringLiteral("77")) && !amount.contains(QStringLiteral("775"))) << amount.toStdString();
  Key(Qt::Key_Escape);
  EXPECT_EQ(asked, QStringLiteral("Valóban kilép rögzítés nélkül?"));
  EXPECT_TRUE(w->isVisible());
}

// The list cells of a line: the VAT key and the breakdown under it, the classifications
// valid on the performance date, the collection codes of each column's kind; F2 opens the
// collection-code and account pickers, Delete clears a cell; the choices are stored with
// the line, and a settlement's VAT cells are not chosen by hand.
TEST_F(KonyvelesModTest, TheListCellsOfALineAreChosenClearedAndStored)
{
  Exec("insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU) values (970001, 0, '99991', "
       "'Számítógép')");
  Exec("insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU, VEGE) values (970002, 0, '99992', "
       "'Lejárt', '2000-01-01')");
  for (const char *g : {"8001, 1, 'M1', 'Munka egy'", "8002, 2, 'K1', 'Költséghely egy'", "8003, 1, 'M2', 'Munka kettő'"})
    Exec(QStringLiteral("insert into GYUJTOKODOK (GYUJTOKOD_ID, TIPUS, GYUJTOKOD, MEGNEVEZES, CEG_ID) values (%1, %2)")
             .arg(QString::fromUtf8(g))
             .arg(FirmID)
             .toUtf8()
             .constData());
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, OSSZESAFA, FOLYOSZAMLAJELLEG, "
       "AFATIPUS) values (9001, 'B1', 'Belföldi', '2000-01-01', 1, 7, 1)");
  auto w = Open(TKonyvelesClass::kcElorogzites);
  Header(*w, "L-1");
  w->cb_AFATIPUS->setFocus();
  for (int i = 0; i < 7 && w->cb_AFATIPUS->currentText() != QStringLiteral("Normál"); ++i)
    Key(Qt::Key_Up);
  w->gr_TETELEK->setFocus();
  Key(Qt::Key_F6);
  Line("5x", "384", "1000"); // the debit account takes digits only
  QCoreApplication::processEvents();
  TKonyvelesTetelModel &m = *w->TetelModel();
  QTableView &grid = *w->gr_TETELEK;
  ASSERT_EQ(m.rowCount(), 2);
  const auto cell = [&m](int AColumn) { return m.index(1, AColumn); };
  const auto editable = [&m, &cell](int AColumn) { return bool(m.flags(cell(AColumn)) & Qt::ItemIsEditable); };
  const auto field = [&w](const char *AName) {
    return w->Module()->uds_KonyvelesTetelek()->FieldByName(QString::fromLatin1(AName)).Value();
  };
  // Opens the cell's list (F2, or the first letter typed), steps to the entry, takes it with Enter;
  // the list's entries come back.
  const auto choose = [&](int AColumn, const QString &AEntry, const QString &AOpenWith = QString()) {
    grid.setFocus();
    grid.setCurrentIndex(cell(AColumn));
    if (AOpenWith.isEmpty())
      Key(Qt::Key_F2);
    else
      Type(AOpenWith);
    auto *list = qobject_cast<QComboBox *>(QApplication::focusWidget());
    QStringList entries;
    if (!list)
      return entries;
    for (int i = 0; i < list->count(); ++i)
      entries << list->itemText(i);
    for (int i = 0; i < list->count() && !list->currentText().startsWith(AEntry); ++i)
      Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    QCoreApplication::processEvents();
    return entries;
  };

  // The breakdown waits for a VAT key; the tax-free key 5 has none either.
  EXPECT_FALSE(editable(TKonyvelesTetelModel::colAFABONTAS));
  const QStringList kulcsok = choose(TKonyvelesTetelModel::colAFAKULCS, QStringLiteral("27%"));
  EXPECT_EQ(kulcsok.value(0), QString());
  EXPECT_TRUE(kulcsok.contains(QStringLiteral("TAM  Tárgyi adómentes"))) << kulcsok.join(u'|').toStdString();
  EXPECT_EQ(field("AFAKULCS_ID").AsInteger(), AfaKulcs::Afa27);
  EXPECT_EQ(m.data(cell(TKonyvelesTetelModel::colAFAKULCS)).toString(), QStringLiteral("27%"));
  ASSERT_TRUE(editable(TKonyvelesTetelModel::colAFABONTAS));
  EXPECT_EQ(choose(TKonyvelesTetelModel::colAFABONTAS, QStringLiteral("B1")),
            (QStringList{QString(), QStringLiteral("B1  Belföldi")}));
  EXPECT_EQ(field("AFABONTAS_ID").AsInteger(), 9001);
  EXPECT_EQ(m.data(cell(TKonyvelesTetelModel::colAFABONTAS)).toString(), QStringLiteral("B1"));

  // Only the classifications valid today (no performance date); the hint is code and name.
  const QStringList vtsz = choose(TKonyvelesTetelModel::colVTSZ, QStringLiteral("99991"));
  EXPECT_TRUE(vtsz.contains(QStringLiteral("99991  Számítógép")));
  EXPECT_FALSE(vtsz.contains(QStringLiteral("99992  Lejárt")));
  EXPECT_EQ(field("BESOROLASIREND_ID").AsInteger(), 970001);
  EXPECT_EQ(m.data(cell(TKonyvelesTetelModel::colVTSZ), Qt::ToolTipRole).toString(), QStringLiteral("99991\r\nSzámítógép"));

  // Each collection-code column lists the codes of its kind.
  EXPECT_EQ(choose(TKonyvelesTetelModel::colGYKOD_MUNKASZAM, QStringLiteral("M2"), QStringLiteral("M")),
            (QStringList{QString(), QStringLiteral("M1  Munka egy"), QStringLiteral("M2  Munka kettő")}));
  EXPECT_EQ(field("GYKOD_MUNKASZAM_ID").AsInteger(), 8003);
  // A row picked from the open list is written at once, the cell still being edited.
  grid.setCurrentIndex(cell(TKonyvelesTetelModel::colGYKOD_MUNKASZAM));
  grid.edit(cell(TKonyvelesTetelModel::colGYKOD_MUNKASZAM));
  if (auto *list = qobject_cast<QComboBox *>(QApplication::focusWidget())) {
    list->showPopup();
    list->setCurrentIndex(list->findText(QStringLiteral("M1  Munka egy")));
    list->hidePopup();
  }
  EXPECT_EQ(field("GYKOD_MUNKASZAM_ID").AsInteger(), 8001);
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  grid.setFocus();

  // F2 on a collection-code cell and on an account cell: the pickers, with the kind and the
  // entry's year; the account picker starts on what is typed.
  QStringList picks;
  w->PickField = [&picks](TKnowSelectorForm AForm, zef::TzefField &AField, const Variant &ADefault, int APreset) {
    picks << QStringLiteral("%1 %2 %3").arg(AField.FieldName(), ADefault.IsNull() ? QStringLiteral("-") : ADefault.AsString())
                 .arg(APreset);
    TCommon_Selector::WritePicked(AField, TAutoEditMode::aeEdit,
                                  AForm == TKnowSelectorForm::ksfGyujtokod ? Variant(8002) : Variant(QStringLiteral("311")));
    return true;
  };
  grid.setFocus();
  grid.setCurrentIndex(cell(TKonyvelesTetelModel::colGYKOD_KOLTSEGHELY));
  grid.edit(cell(TKonyvelesTetelModel::colGYKOD_KOLTSEGHELY));
  QToolButton *pickButton = nullptr;
  for (QToolButton *b : grid.findChildren<QToolButton *>(QStringLiteral("btn_PICK")))
    if (b->isVisible())
      pickButton = b;
  ASSERT_NE(pickButton, nullptr);
  pickButton->click();
  QTest::qWait(20);
  ASSERT_FALSE(field("GYKOD_KOLTSEGHELY_ID").IsNull()) << picks.join(u'|').toStdString() << Messages.join(u'|').toStdString();
  EXPECT_EQ(field("GYKOD_KOLTSEGHELY_ID").AsInteger(), 8002);
  EXPECT_EQ(m.data(cell(TKonyvelesTetelModel::colGYKOD_KOLTSEGHELY)).toString(), QStringLiteral("K1"));
  grid.setCurrentIndex(cell(TKonyvelesTetelModel::colT_FKVSZ));
  Key(Qt::Key_F2);
  EXPECT_EQ(picks, (QStringList{QStringLiteral("GYKOD_KOLTSEGHELY_ID - 2"),
                                QStringLiteral("T_FKVSZ 5 %1").arg(UzletievID)}));
  EXPECT_EQ(field("T_FKVSZ").AsString(), QStringLiteral("311"));
  EXPECT_EQ(field("T_FKVSZ_ID").AsInteger(),
            Int(QStringLiteral("select SZAMLATUKOR_ID from SZAMLATUKROK where FOKONYVISZAMLA = '311'")));
  EXPECT_TRUE(w->TetelDataModified());
  // It starts on the longest beginning of the text that is an account, or nowhere.
  for (const char *typed : {"31175", "777"}) {
    picks.clear();
    m.setData(cell(TKonyvelesTetelModel::colT_FKVSZ), QString::fromLatin1(typed), Qt::EditRole);
    grid.setFocus();
    grid.setCurrentIndex(cell(TKonyvelesTetelModel::colT_FKVSZ));
    Key(Qt::Key_F2);
    EXPECT_EQ(picks, QStringList{QStringLiteral("T_FKVSZ %1 %2").arg(*typed == '3' ? "311" : "-").arg(UzletievID)})
        << typed;
  }

  // Delete clears a list cell.
  grid.setFocus();
  grid.setCurrentIndex(cell(TKonyvelesTetelModel::colVTSZ));
  Key(Qt::Key_Delete);
  EXPECT_TRUE(field("BESOROLASIREND_ID").IsNull());
  EXPECT_EQ(m.data(cell(TKonyvelesTetelModel::colVTSZ)).toString(), QString());

  Key(Qt::Key_F10, Qt::ShiftModifier);
  const int id = IdOf("L-1");
  ASSERT_GT(id, 0) << Messages.join(u'\n').toStdString();
  EXPECT_EQ(Value(QStringLiteral("select T.T_FKVSZ || ' ' || T.AFAKULCS_ID || ' ' || T.AFABONTAS_ID || ' ' || "
                                 "coalesce(T.BESOROLASIREND_ID, '-') || ' ' || T.GYKOD_MUNKASZAM_ID || ' ' || "
                                 "T.GYKOD_KOLTSEGHELY_ID || ' ' || coalesce(T.GYKOD_KOLTSEGVISELO_ID, '-') from "
                                 "KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = "
                                 "T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on "
                                 "C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID where C.KONYVELES_ID = %1")
                      .arg(id)
                      .toUtf8()
                      .constData())
                .AsString(),
            QStringLiteral("311 %1 9001 - 8001 8002 -").arg(AfaKulcs::Afa27));

  // A settlement's VAT key and breakdown are not chosen by hand.
  w->cb_AFATIPUS->setFocus();
  for (int i = 0; i < 7 && w->cb_AFATIPUS->currentText() != QStringLiteral("Kiegyenlítés"); ++i)
    Key(Qt::Key_Down);
  EXPECT_FALSE(editable(TKonyvelesTetelModel::colAFAKULCS));
  EXPECT_FALSE(editable(TKonyvelesTetelModel::colAFABONTAS));
  EXPECT_TRUE(editable(TKonyvelesTetelModel::colVTSZ));
  Save("cellak", *w);
  w->DBProperties()->CancelAndRollbackDataSets();
}

// The header's pickers (F2): the journal of the entry's year, the partner of the journal's
// kind, the payment method; each choice runs the field's rule, and both partner lists offer
// the partners of the group's nature.
TEST_F(KonyvelesModTest, TheHeaderPickersWriteTheirChoiceAndItsRules)
{
  Exec("update PARTNEREK set PARTNERKOD = 'V001' where PARTNER_ID = 900");
  Exec(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, PTYPE, PARTNERKOD) values (901, %1, 'Szállító Bt.', 2, "
                      "'S001')")
           .arg(FirmID)
           .toUtf8()
           .constData());
  auto w = Open(TKonyvelesClass::kcElorogzites);
  QStringList picks;
  bool choose = false;
  int naplo = Naplo[1];
  w->PickField = [&](TKnowSelectorForm AForm, zef::TzefField &AField, const Variant &, int APreset) {
    picks << QStringLiteral("%1 %2").arg(AField.FieldName()).arg(APreset);
    if (!choose)
      return false;
    TCommon_Selector::WritePicked(AField, TAutoEditMode::aeEdit,
                                  AForm == TKnowSelectorForm::ksfNaplok      ? Variant(naplo)
                                  : AForm == TKnowSelectorForm::ksfPartnerek ? Variant(PartnerID)
                                                                             : Variant(2));
    return true;
  };
  const auto items = [](QComboBox *ACombo) {
    QStringList out;
    for (int i = 0; i < ACombo->count(); ++i)
      out << ACombo->itemText(i);
    return out;
  };
  int newAssets = 0;
  w->NewBefeszkEszkoz = [&newAssets] { ++newAssets; };
  EXPECT_FALSE(w->a_NEWBEFESZKOZ->isEnabled()) << "no journal yet";
  // Cancelled: nothing changes.
  w->lcb_NAPLO->setFocus();
  Key(Qt::Key_F2);
  EXPECT_TRUE(w->Module()->uds_Konyvelesek()->FieldByName(QStringLiteral("NAPLO_ID")).IsNull());
  EXPECT_FALSE(w->TetelDataModified());
  // The customer journal: its nature, and customers only in both partner lists.
  choose = true;
  Key(Qt::Key_F2);
  EXPECT_EQ(w->Module()->uds_Konyvelesek()->FieldByName(QStringLiteral("NAPLO_ID")).AsInteger(), Naplo[1]);
  EXPECT_EQ(w->Module()->uds_KTCsoportok()->FieldByName(QStringLiteral("FSZJELLEG")).AsInteger(), 1);
  EXPECT_FALSE(w->cb_FSZJELLEG->isEnabled());
  EXPECT_TRUE(w->TetelDataModified());
  w->a_NEWBEFESZKOZ->trigger();
  EXPECT_EQ(newAssets, 1);
  EXPECT_EQ(items(w->lcb_PARTNER), (QStringList{QString(), QStringLiteral("Vevő Kft.")}));
  EXPECT_EQ(items(w->lcb_PARTNERKOD), (QStringList{QString(), QStringLiteral("V001  Vevő Kft.")}));
  w->lcb_PARTNER->setFocus();
  Key(Qt::Key_F2);
  EXPECT_EQ(w->Module()->uds_KTCsoportok()->FieldByName(QStringLiteral("PARTNER_ID")).AsInteger(), PartnerID);
  EXPECT_EQ(w->lcb_PARTNERKOD->currentText(), QStringLiteral("V001  Vevő Kft."));
  EXPECT_EQ(w->lcb_PARTNER->currentText(), QStringLiteral("Vevő Kft."));
  w->cb_AFATIPUS->setFocus();
  for (int i = 0; i < 7 && w->cb_AFATIPUS->currentText() != QStringLiteral("Normál"); ++i)
    Key(Qt::Key_Up);
  ASSERT_TRUE(w->lcb_FIZETESIMOD->isEnabled()) << "a charge chooses its payment method";
  w->lcb_FIZETESIMOD->setFocus();
  Key(Qt::Key_F2);
  EXPECT_EQ(w->Module()->uds_KTCsoportok()->FieldByName(QStringLiteral("FIZETESIMOD_ID")).AsInteger(), 2);
  EXPECT_EQ(picks, (QStringList{QStringLiteral("NAPLO_ID %1").arg(UzletievID), QStringLiteral("NAPLO_ID %1").arg(UzletievID),
                                QStringLiteral("PARTNER_ID 1"), QStringLiteral("FIZETESIMOD_ID 0")}));
  // A supplier group lists suppliers.
  w->Module()->uds_KTCsoportok()->FieldByName(QStringLiteral("PARTNER_ID")).SetValue(Variant::Null());
  w->Module()->uds_KTCsoportok()->FieldByName(QStringLiteral("FSZJELLEG")).SetValue(Variant(int16_t(2)));
  w->ApplyHeaderRules();
  EXPECT_EQ(items(w->lcb_PARTNER), (QStringList{QString(), QStringLiteral("Szállító Bt.")}));
  Save("valasztok", *w);
  // A petty-cash journal lists the cash payment methods only.
  QStringList all{QString()}, cash{QString()};
  for (const auto &[list, sql] : {std::pair{&all, "select MEGNEVEZES from FIZETESIMODOK order by MEGNEVEZES"},
                                  std::pair{&cash, "select MEGNEVEZES from FIZETESIMODOK where KP = 1 order by MEGNEVEZES"}}) {
    zef::TzefDataSetPtr d = Controller->ExecSQLResult(QString::fromLatin1(sql), {}, {});
    for (d->First(); !d->Eof(); d->Next())
      *list << d->Fields(0).AsString();
  }
  ASSERT_LT(cash.size(), all.size());
  EXPECT_EQ(items(w->lcb_FIZETESIMOD), all);
  naplo = Naplo[6];
  w->lcb_NAPLO->setFocus();
  Key(Qt::Key_F2);
  EXPECT_EQ(items(w->lcb_FIZETESIMOD), cash);
  w->DBProperties()->CancelAndRollbackDataSets();
}

// An entry another workstation holds opens shaded and cannot be saved; the free entry next
// to it can; once the other workstation lets go, the entry is edited as any other.
TEST_F(KonyvelesModTest, AnEntryAnotherWorkstationHoldsIsShadedUntilItIsFree)
{
  const int held = AddEntry(Naplo[0], true, S("Z-1"), General("10"));
  const int other = AddEntry(Naplo[0], true, S("Z-2"), General("20"));
  std::unique_ptr<zef::TzefFirebirdController> station = Db.Connect();
  auto tr = station->CreateTransaction(QStringLiteral("station"));
  station->StartTransaction(tr.get());
  station->ExecSQL(QStringLiteral("update KONYVELESEK set MEGNEVEZES = 'másik' where KONYVELES_ID = %1").arg(held), tr.get(),
                   zef::TzefTransactionEnd::deNone);
  ExpectEditable = false;
  auto w = Open(TKonyvelesClass::kcElorogzites, held);
  EXPECT_EQ(ModuleMessages, QStringList{Tbl_KONYVELES::LockErrorText()});
  ASSERT_NE(w->FOverlayForm, nullptr);
  EXPECT_EQ(w->FOverlayForm->objectName(), QStringLiteral("OVERLAYNOSKIN"));
  EXPECT_TRUE(w->FOverlayForm->isVisible());
  EXPECT_EQ(w->FOverlayForm->geometry().size(), w->pnl_DBDIALOG->size());
  for (QAction *a : {w->a_OK, w->a_OkAndClose, w->a_OK_AND_NEW, w->a_OK_AND_COPY, w->a_KONYVEL, w->a_NEWKEZI,
                     w->a_NEWGAZDESEM, w->a_STORNO, w->a_REMOVEITEM})
    EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  Save("zarolt", *w);
  // The free entry next to it.
  w->Navigate(5);
  ASSERT_EQ(w->Module()->uds_Konyvelesek()->FieldByName(QStringLiteral("KONYVELES_ID")).AsInteger(), other);
  EXPECT_EQ(w->FOverlayForm, nullptr);
  EXPECT_TRUE(w->a_OK->isEnabled());
  // Let go by the other workstation: back on the entry it is editable.
  station->RollbackTransaction(tr.get(), true);
  w->Navigate(0);
  ASSERT_EQ(w->Module()->uds_Konyvelesek()->FieldByName(QStringLiteral("KONYVELES_ID")).AsInteger(), held);
  EXPECT_EQ(w->FOverlayForm, nullptr);
  EXPECT_TRUE(w->a_OK->isEnabled());
  EXPECT_TRUE(w->a_KONYVEL->isEnabled());
  EXPECT_TRUE(w->a_NEWKEZI->isEnabled());
  w->DBProperties()->CancelAndRollbackDataSets();
}

// The printed entry: its header, each line's accounts and amounts, and the totals.
TEST_F(KonyvelesModTest, ThePrintedEntryListsItsLines)
{
  TCsoport g;
  g.Esemenyek = {{TSor{"5", "384", "1234.5"}, TSor{"384", "5", "34.5"}}};
  const int id = AddEntry(Naplo[0], false, S("P-77"), {g});
  Exec("update KONYVELESEK set NAPLOSORSZAM = 12");
  zef::report::TzefReport report;
  ASSERT_TRUE(report.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/FOKONYV_KONYVELES.xml")));
  report.DatabaseController = Controller.get();
  report.SetVariable(QStringLiteral("IN_KONYVELES_ID"), zef::report::TReportHelper::ValueExpression(Variant(id)));
  ASSERT_TRUE(report.PrepareReport());
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "no pdftotext";
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("FOKONYV_KONYVELES.pdf"));
  report.ExportToPdf(pdf);
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    QFile::remove(keep + QStringLiteral("/FOKONYV_KONYVELES.pdf"));
    QFile::copy(pdf, keep + QStringLiteral("/FOKONYV_KONYVELES.pdf"));
  }
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(20000));
  const QString text = plain(QString::fromUtf8(p.readAllStandardOutput()));
  for (const QString &s : {QStringLiteral("KÖNYVELÉSI TÉTEL"), QStringLiteral("Bizonylatszám: P-77"),
                           QStringLiteral("Sorszám: 12"), QStringLiteral("Könyvelt"), QStringLiteral("1 234,50"),
                           QStringLiteral("Tartozik összesen: 1 269,00"), QStringLiteral("Követel összesen: 1 269,00")})
    EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}

} // namespace

// The partner's payment method outlives a rule that would change it, but not the user's own
// choice; a settlement that names the settled invoice cannot be stored without its currency.
TEST_F(KonyvelesModTest, ThePartnersPaymentMethodStaysAndANamedSettlementWantsItsCurrency)
{
  Exec(QStringLiteral("update PARTNEREK set PTYPE = 1, FIZETESIMOD_ID = 2 where PARTNER_ID = %1").arg(PartnerID).toUtf8().constData());
  auto w = Open(TKonyvelesClass::kcElorogzites);
  Tdm_KONYVELES &m = *w->Module();
  zef::TzefDataSet &g = *m.uds_KTCsoportok();
  const auto fizmod = [&g] {
    const zef::TzefField &f = g.FieldByName(QStringLiteral("FIZETESIMOD_ID"));
    return f.IsNull() ? -1 : f.AsInteger();
  };
  const int customer = w->lcb_NAPLO->findText(QStringLiteral("VEVŐ"));
  ASSERT_GE(customer, 0);
  w->lcb_NAPLO->setFocus();
  w->lcb_NAPLO->setCurrentIndex(customer);
  emit w->lcb_NAPLO->activated(customer);
  ASSERT_TRUE(w->be_SZAMLASZAM->isEnabled()) << "a customer charge";
  g.FieldByName(QStringLiteral("PARTNER_ID")).SetValue(Variant(PartnerID));
  m.PartnerChange();
  ASSERT_EQ(fizmod(), 2);
  // A rule that writes another method while the group is edited is undone.
  m.BusinessLogic().DisableEditUIChange();
  g.FieldByName(QStringLiteral("FIZETESIMOD_ID")).SetValue(Variant(1));
  m.BusinessLogic().EnableEditUIChange(true);
  EXPECT_EQ(fizmod(), 2);
  // The user's choice stands, also through the next rule run.
  zef::TzefDataSetPtr name =
      Controller->ExecSQLResult(QStringLiteral("select MEGNEVEZES from FIZETESIMODOK where FIZETESIMOD_ID = 1"), {}, {});
  name->First();
  const int cash = w->lcb_FIZETESIMOD->findText(name->Fields(0).AsString());
  ASSERT_GE(cash, 0) << w->lcb_FIZETESIMOD->count();
  w->lcb_FIZETESIMOD->setCurrentIndex(cash);
  emit w->lcb_FIZETESIMOD->activated(cash);
  EXPECT_EQ(fizmod(), 1);
  w->ApplyHeaderRules();
  EXPECT_EQ(fizmod(), 1);
  // A method that belongs to no partner of this group is never forced on it.
  g.FieldByName(QStringLiteral("PARTNER_FIZETESIMOD_ID")).SetValue(Variant::Null());
  m.BusinessLogic().SelectedPartner_FizmodID = Variant(2);
  w->ApplyHeaderRules();
  EXPECT_EQ(fizmod(), 1);

  // The group becomes a settlement: its currency is required once it names the invoice.
  const int settlement = w->cb_AFATIPUS->findText(QStringLiteral("Kiegyenlítés"));
  ASSERT_GE(settlement, 0);
  w->cb_AFATIPUS->setFocus();
  w->cb_AFATIPUS->setCurrentIndex(settlement);
  emit w->cb_AFATIPUS->activated(settlement);
  ASSERT_EQ(g.FieldByName(QStringLiteral("AFATIPUS")).AsInteger(), 20);
  EXPECT_TRUE(w->lcb_KIEGYPENZNEM->isVisibleTo(w.get()));
  EXPECT_FALSE(w->lcb_KIEGYPENZNEM->property("Required").toBool());
  EXPECT_FALSE(g.FieldByName(QStringLiteral("KIEGYPENZNEM_ID")).Required);
  ASSERT_TRUE(w->be_KOTESSZAM->isEnabled());
  w->be_KOTESSZAM->setFocus();
  Type(QStringLiteral("VSZ-1"));
  w->lcb_NAPLO->setFocus();
  ASSERT_EQ(g.FieldByName(QStringLiteral("KOTESSZAM")).AsString(), QStringLiteral("VSZ-1"));
  EXPECT_TRUE(w->lcb_KIEGYPENZNEM->property("Required").toBool());
  EXPECT_TRUE(g.FieldByName(QStringLiteral("KIEGYPENZNEM_ID")).Required);
  // Storing is refused and says which field is missing; nothing is written.
  g.FieldByName(QStringLiteral("KIEGYPENZNEM_ID")).SetValue(Variant::Null());
  Messages.clear();
  w->a_OK->trigger();
  EXPECT_EQ(Messages, QStringList{QStringLiteral("A(z) \"Pénznem (számla)\" mező megadása kötelező!")});
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELCSOPORTOK where KOTESSZAM = 'VSZ-1'")), 0);
  // Without the invoice number the currency is not asked for again.
  if (g.State() != zef::TDataSetState::dsEdit && g.State() != zef::TDataSetState::dsInsert)
    g.Edit();
  g.FieldByName(QStringLiteral("KOTESSZAM")).SetValue(Variant::Null());
  m.KotesszamChange();
  EXPECT_FALSE(w->lcb_KIEGYPENZNEM->property("Required").toBool());
  EXPECT_FALSE(g.FieldByName(QStringLiteral("KIEGYPENZNEM_ID")).Required);
  w->DBProperties()->CancelAndRollbackDataSets();
}

// "Könyvel és másol" leaves a copy whose rows stand final in the editor's transaction: the
// panel of the copy, at its post question and after it is stored, shows the balance of
// the other entries only (the original's 100 once), not the copy on top of itself.
TEST_F(KonyvelesModTest, TheBalancePanelNeverCountsTheEntryItShows)
{
  const auto committed5 = [this] {
    return Money("select coalesce(sum(iif(T.T_FKVSZ = '5', T.OSSZEG_BASE, -T.OSSZEG_BASE)), 0) from KONYVELESTETELEK T "
                 "join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID join "
                 "KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID join KONYVELESEK "
                 "K on K.KONYVELES_ID = C.KONYVELES_ID where K.ELOROGZITES = 0 and K.TOROLT = 0 and '5' in (T.T_FKVSZ, "
                 "T.K_FKVSZ)");
  };
  auto w = Open(TKonyvelesClass::kcKonyveles);
  ASSERT_TRUE(w->ShowFkvszEgyenleg());
  Header(*w, "P-1");
  Key(Qt::Key_F6);
  Line("5", "384", "100");
  const Currency before = committed5();
  EXPECT_EQ(w->ShownSide(TKonyvelSide::ksTartozik).Nyito.FOsszeg, before) << "a new entry: nothing of it is stored";
  Key(Qt::Key_F10, Qt::AltModifier); // posted, and a copy of it open
  ASSERT_EQ(committed5(), before + Currency(100)) << Messages.join(u'\n').toStdString();
  ASSERT_EQ(w->TetelModel()->rowCount(), 2) << "the copy's group and line";
  const Currency others = before + Currency(100);
  // The balances the copy shows, on its line and again at its post question.
  const auto expectOthersOnly = [&](const char *AWhen) {
    SCOPED_TRACE(AWhen);
    const TEgyenlegOldal t = w->ShownSide(TKonyvelSide::ksTartozik);
    ASSERT_EQ(t.Fkvsz, QStringLiteral("5"));
    EXPECT_EQ(t.Nyito.FOsszeg, others);
    EXPECT_EQ(t.Zaro.FOsszeg, others + Currency(100));
    EXPECT_EQ(plain(w->ce_T_EGYENLEG->text()), (others + Currency(100)).ToString(0, u',', u' '));
    const TEgyenlegOldal k = w->ShownSide(TKonyvelSide::ksKovetel);
    EXPECT_EQ(k.Fkvsz, QStringLiteral("384"));
    EXPECT_EQ(k.Nyito.FOsszeg, others) << "the original's credit of 100 on 384 (the other side of 5), once";
    EXPECT_EQ(w->lb_K_NYITOSIDE->text(), QStringLiteral("K"));
  };
  w->FocusLine(w->TetelModel()->Rows()[1].LineID, TKonyvelesTetelModel::colT_FKVSZ);
  expectOthersOnly("the copy's line");
  w->te_BIZONYLATSZAM->setFocus();
  Type(QStringLiteral("P-2"));
  w->FocusLine(w->TetelModel()->Rows()[1].LineID, TKonyvelesTetelModel::colT_FKVSZ);
  w->Ask = [&](const QString &AText) {
    Questions << AText;
    expectOthersOnly("at the post question");
    return true;
  };
  Key(Qt::Key_F10, Qt::ShiftModifier); // the copy stored, the window stays on it
  EXPECT_EQ(Questions.value(0), QStringLiteral("Valóban könyveli az adatokat?"));
  ASSERT_EQ(committed5(), others + Currency(100)) << Messages.join(u'\n').toStdString();
  // Now the copy is stored final: still not counted against itself, here or after reloading.
  expectOthersOnly("stored");
  w->chk_ShowFkvszEgyenleg->setChecked(false);
  w->chk_ShowFkvszEgyenleg->setChecked(true);
  expectOthersOnly("switched off and on");
  w->DBProperties()->CancelAndRollbackDataSets();
}
