// The bank statement posting wizard on the embedded database: its checks, a statement
// read into the grid with the partner found by its account, the lines completed in the
// grid, the run, and the state file beside the statement.
#include "posting/postingtestdb.h"

#include "bank/bankruleaccount.h"
#include "bank/frm_feladasbank.h"
#include "bank/knownbankitems.h"
#include "posting/bankaccount.h"
#include "support/modaldialogs.h"

#include "zef/database/szamlatukorcache.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace postingtest;
using zef::Variant;

namespace {

class FeladasBankWizardTest : public PostingDbTest
{
protected:
  QStringList Errors, Questions;
  QTemporaryDir Dir;
  QString Statement;

  void SetUp() override
  {
    PostingDbTest::SetUp();
    Exec("insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANKSZAMLASZAM_GIRO) values (501, 900, "
         "'11773016-12345678')");
    AddEntry(Naplo[1], true, S("V-1"), Invoice("SZ-1", "100000", "27000"));
    const QString day = Value("select KEZDETE from UZLETIEVEK").AsDateTime().ToQDate().addDays(40).toString(
        QStringLiteral("yyyyMMdd"));
    Statement = Dir.filePath(QStringLiteral("kivonat.csv"));
    QFile f(Statement);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral(";;127000.00;HUF;%1;;;11773016-12345678;VEVŐ KFT;SZ-1;;;Átutalás jóváírás\n"
                           ";;-1500.00;HUF;%1;;;;;Számlavezetési díj;;;Díj terhelés\n")
                .arg(day)
                .toUtf8());
  }

  std::unique_ptr<Tfrm_FELADASBANK> Open()
  {
    auto w = std::make_unique<Tfrm_FELADASBANK>(nullptr, Controller.get());
    w->ShowError = [this](const QString &AText) { Errors << AText; };
    w->ShowLog = [](const QString &, zef::TzefDataSet *) {};
    w->Ask = [this](const QString &AText) {
      Questions << AText;
      return false;
    };
    w->Inform = [this](const QString &AText) { Errors << AText; };
    w->resize(1100, 640);
    w->show();
    return w;
  }

  // The parameters of the OTP statement filled in and the grid page entered.
  void ToGrid(Tfrm_FELADASBANK &AWindow, const QString &ANumber, TBankKind AKind = bnkOTP)
  {
    AWindow.cb_BANK->setCurrentIndex(AWindow.cb_BANK->findData(int(AKind)));
    emit AWindow.cb_BANK->activated(AWindow.cb_BANK->currentIndex());
    AWindow.be_CSVPATH->setText(Statement);
    AWindow.ed_BIZONYLATSZAM->setText(ANumber);
    emit AWindow.be_BANKFKVSZ->textEdited(QStringLiteral("384"));
    AWindow.btn_NEXT->click();
  }

  // A picture of the window for looking at it (ORVENA_SCREENS names the folder).
  static void Picture(QWidget &AWindow, const char *AName)
  {
    const QString dir = qEnvironmentVariable("ORVENA_SCREENS");
    if (dir.isEmpty())
      return;
    QDir().mkpath(dir);
    QCoreApplication::processEvents();
    AWindow.grab().save(QDir(dir).filePath(QString::fromLatin1(AName) + QStringLiteral(".png")));
  }
};

} // namespace

TEST_F(FeladasBankWizardTest, StatementFromFileToLedger)
{
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Banki tételek importálása"));
  ASSERT_EQ(w->cb_NAPLOK->count(), 1) << "only bank journals";
  EXPECT_EQ(w->cb_NAPLOK->itemText(0), QStringLiteral("BANK"));
  EXPECT_FALSE(w->be_CSVPATH->isEnabled());
  // The journal has no account: the posting settings' bank account is in force.
  EXPECT_TRUE(w->BankFKVSZEnabled());
  EXPECT_EQ(w->BankFKVSZ(), w->FokonyviFeladas()->FeladasConfig().Penzeszkozok->Bank.trimmed());

  // Nothing chosen: the wizard stays and lists what is missing.
  w->btn_NEXT->click();
  EXPECT_EQ(w->ActivePage(), w->wcp_WELCOME);
  ASSERT_EQ(Errors.size(), 1);
  for (const char *line : {" - Nincs bank kiválasztva", " - A banki bizonylat száma nincs megadva!",
                           " - Nincs megadva CSV fájl!"})
    EXPECT_TRUE(Errors[0].contains(QString::fromUtf8(line))) << line;
  EXPECT_TRUE(Errors[0].contains(QStringLiteral("Banki\u00A0tételek\u00A0főkönyvi")));
  Errors.clear();

  w->cb_BANK->setCurrentIndex(w->cb_BANK->findData(int(bnkOTP)));
  emit w->cb_BANK->activated(w->cb_BANK->currentIndex());
  EXPECT_TRUE(w->be_CSVPATH->isEnabled());
  EXPECT_EQ(w->BankFileFilter(), QStringLiteral("CSV állományok|*.csv|Minden állomány|*.*"));
  w->be_CSVPATH->setText(Statement);
  w->ed_BIZONYLATSZAM->setText(QStringLiteral("BK-2026/1"));
  w->be_BANKFKVSZ->setText(QStringLiteral("384"));
  emit w->be_BANKFKVSZ->textEdited(QStringLiteral("384"));
  Picture(*w, "feladasbank_1_parameterek");
  w->btn_NEXT->click();
  ASSERT_EQ(w->ActivePage(), w->wcp_UTALAS) << Errors.join(u'\n').toStdString();
  ASSERT_TRUE(w->btn_MUVELETEK->isVisible());
  TUtalasEditor &e = w->Editor();
  ASSERT_EQ(e.Rows.size(), 2u);
  EXPECT_EQ(e.Rows[0].PARTNER_ID, 900) << "found by the partner's account";
  EXPECT_EQ(e.Rows[0].LOOK_TIPUS, 3);
  EXPECT_EQ(e.Rows[0].T_FKVSZ, QStringLiteral("384"));
  EXPECT_EQ(e.Rows[0].BIZONYLATSZAM, QStringLiteral("BK-2026/1"));
  EXPECT_FALSE(e.Rows[1].PARTNER_ID);
  EXPECT_EQ(e.Rows[1].K_FKVSZ, QStringLiteral("384"));

  // The fee line has no partner: the run cannot start yet.
  w->btn_NEXT->click();
  EXPECT_EQ(w->ActivePage(), w->wcp_UTALAS);
  ASSERT_FALSE(Errors.isEmpty());
  EXPECT_EQ(Errors.last(), QStringLiteral("A könyvelést nem lehet elkezdeni, mert 2 darab könyvelésből 1 darab könyvelés "
                                          "hiányos vagy rossz kitöltésű!"));
  TUtalasModel &m = w->Model();
  w->tv_UTALAS->setCurrentIndex(m.index(0, TUtalasModel::colKOZLEMENY));
  w->a_COPYKOZLEMENY->trigger();
  EXPECT_EQ(e.Rows[0].KOTESSZAM, QStringLiteral("SZ-1"));
  ASSERT_TRUE(m.setData(m.index(1, TUtalasModel::colTIPUS), 3, Qt::EditRole));
  ASSERT_TRUE(m.setData(m.index(1, TUtalasModel::colT_FKVSZ), QStringLiteral("5"), Qt::EditRole));
  EXPECT_TRUE(m.flags(m.index(1, TUtalasModel::colT_FKVSZ)) & Qt::ItemIsEditable);
  EXPECT_FALSE(m.flags(m.index(1, TUtalasModel::colPARTNER_ID)) & Qt::ItemIsEditable);
  EXPECT_EQ(m.data(m.index(0, TUtalasModel::colPARTNER_ID), Qt::DisplayRole).toString(), QStringLiteral("Vevő Kft."));
  EXPECT_EQ(m.data(m.index(0, TUtalasModel::colPARTNER_ID), Qt::ToolTipRole).toString(),
            QStringLiteral("Banki GIRO alapján."));
  Picture(*w, "feladasbank_2_tetelek");

  Errors.clear();
  w->btn_NEXT->click();
  ASSERT_TRUE(w->WaitForJob(60000)) << Errors.join(u'\n').toStdString();
  QCoreApplication::processEvents();
  ASSERT_EQ(w->ActivePage(), w->wcp_FINISH) << Errors.join(u'\n').toStdString();
  Picture(*w, "feladasbank_3_vege");
  EXPECT_TRUE(w->FinishText().startsWith(QStringLiteral("A feladás befejeződött!\r\n\r\n- Sikeresen rögzítve: 2")))
      << w->FinishText().toStdString();
  EXPECT_EQ(Int("select count(*) from KONYVELESEK where BIZONYLATSZAM = 'BK-2026/1' and ELOROGZITES = 1"), 1);
  EXPECT_EQ(Money("select EGYENLEG from FOLYOSZAMLA where SZAMLASZAM = 'SZ-1'"), zef::Currency());
  EXPECT_EQ(Int("select count(*) from BANK_FELADASOK where KIVONATSZAM = 'BK-2026/1'"), 1);
  EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("kivonat.json"))));
  EXPECT_EQ(UnbalancedEntries(), 0);
}

TEST_F(FeladasBankWizardTest, TheStateFileIsOfferedAndKeepsTheGrid)
{
  {
    auto w = Open();
    w->cb_BANK->setCurrentIndex(w->cb_BANK->findData(int(bnkOTP)));
    emit w->cb_BANK->activated(w->cb_BANK->currentIndex());
    w->be_CSVPATH->setText(Statement);
    w->ed_BIZONYLATSZAM->setText(QStringLiteral("BK-2"));
    emit w->be_BANKFKVSZ->textEdited(QStringLiteral("384"));
    w->btn_NEXT->click();
    ASSERT_EQ(w->ActivePage(), w->wcp_UTALAS);
    EXPECT_TRUE(Questions.isEmpty()) << "no state file yet";
    w->Editor().Rows[1].T_FKVSZ = QStringLiteral("5");
  } // closing on the grid page writes the state
  ASSERT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("kivonat.json"))));
  auto w = Open();
  w->Ask = [this](const QString &AText) {
    Questions << AText;
    return true;
  };
  w->cb_BANK->setCurrentIndex(w->cb_BANK->findData(int(bnkOTP)));
  emit w->cb_BANK->activated(w->cb_BANK->currentIndex());
  w->be_CSVPATH->setText(Statement);
  w->ed_BIZONYLATSZAM->setText(QStringLiteral("BK-3"));
  w->chk_ALSORSZAMOZAS->setChecked(true);
  emit w->be_BANKFKVSZ->textEdited(QStringLiteral("384"));
  w->btn_NEXT->click();
  ASSERT_EQ(w->ActivePage(), w->wcp_UTALAS);
  EXPECT_TRUE(Questions.contains(QStringLiteral("Megnyitja az állományt az utolsó állapot szerint?")));
  ASSERT_EQ(w->Editor().Rows.size(), 2u);
  EXPECT_EQ(w->Editor().Rows[1].T_FKVSZ, QStringLiteral("5")) << "the grid as it was left";
  EXPECT_EQ(w->Editor().Rows[1].BIZONYLATSZAM, QStringLiteral("BK-3-2")) << "numbered by the current parameters";
}

namespace {
// Types a text (of ASCII letters) into an edit over what it holds, as the user does.
void TypeInto(QDialog *ADialog, const char *AName, const QString &AText)
{
  auto *ed = ADialog->findChild<QLineEdit *>(QString::fromLatin1(AName));
  ASSERT_NE(ed, nullptr) << AName;
  ed->selectAll();
  QTest::keyClicks(ed, AText);
}
} // namespace

// The line menu's identifier and rule dialogs: what a dialog confirms is stored and passed
// on to the lines it fits; a cancelled dialog changes nothing.
TEST_F(FeladasBankWizardTest, LineMenuDialogsLearnIdentifiersAndRules)
{
  const QString day = Value("select KEZDETE from UZLETIEVEK").AsDateTime().ToQDate().addDays(40).toString(
      QStringLiteral("yyyyMMdd"));
  {
    QFile f(Statement);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral(";;127000.00;HUF;%1;;;11773016-12345678;VEVŐ KFT;SZ-1;;;Átutalás jóváírás\n"
                           ";;-1500.00;HUF;%1;;;;;Számlavezetési díj;;;Díj terhelés\n"
                           ";;5000.00;HUF;%1;;;;VEVŐ KFT;SZ-1 előleg;;;Átutalás jóváírás\n"
                           ";;-2000.00;HUF;%1;;;;;Számlavezetési díj január;;;Díj terhelés\n"
                           ";;3000.00;HUF;%1;;;11773016-12345678;;Befizetés előleg;;;Átutalás jóváírás\n")
                .arg(day)
                .toUtf8());
  }
  const TBankRuleAccount::TLookup saved = TBankRuleAccount::Lookup();
  TBankRuleAccount::Lookup() = [](int, const QString &AFkvsz) -> std::unique_ptr<TSzamlatukor> {
    if (AFkvsz != QLatin1String("5391") && AFkvsz != QLatin1String("539"))
      return nullptr;
    auto a = std::make_unique<TSzamlatukor>();
    a->FKVSZ = AFkvsz;
    a->Caption = AFkvsz.size() == 4 ? QStringLiteral("Bankköltség") : QStringLiteral("Egyéb szolgáltatások");
    a->Jelleg = AFkvsz.size() == 4 ? 1 : 0;
    return a;
  };
  TKnownBankItems::InternalFree();
  TKnownBankItems::SetStorage(nullptr);
  struct TRestore
  {
    TBankRuleAccount::TLookup Lookup;
    ~TRestore()
    {
      TBankRuleAccount::Lookup() = Lookup;
      TKnownBankItems::InternalFree();
    }
  } restore{saved};

  auto w = Open();
  // The learning is what is tried here: the narratives' invoice numbers settle nothing.
  w->Editor().KozlemenySzamlak = nullptr;
  ToGrid(*w, QStringLiteral("BK-5"));
  ASSERT_EQ(w->ActivePage(), w->wcp_UTALAS) << Errors.join(u'\n').toStdString();
  TUtalasEditor &e = w->Editor();
  TUtalasModel &m = w->Model();
  ASSERT_EQ(e.Rows.size(), 5u);
  ASSERT_EQ(e.Rows[0].PARTNER_ID, 900);
  ASSERT_EQ(e.Rows[4].PARTNER_ID, 900);
  ASSERT_FALSE(e.Rows[2].PARTNER_ID) << "the name alone finds no partner";
  const auto identifiers = [&] { return Int("select count(*) from PARTNER_BANKIMPAZON"); };
  const int before = identifiers();

  // The name and narrative identifier of the partner of line 1.
  w->tv_UTALAS->setCurrentIndex(m.index(0, TUtalasModel::colKOZLEMENY));
  ASSERT_TRUE(w->a_AssignPartnerNevKozlemeny->isEnabled());
  orvena::test::onModal([](QDialog *d) { d->reject(); });
  w->a_AssignPartnerNevKozlemeny->trigger();
  EXPECT_EQ(identifiers(), before) << "cancelled";
  EXPECT_FALSE(e.Rows[2].PARTNER_ID);

  QString title, name;
  bool nameReadOnly = false;
  orvena::test::onModal([&](QDialog *d) {
    title = d->windowTitle();
    if (auto *n = d->findChild<QLineEdit *>(QStringLiteral("ed_BANKIMPAZON"))) {
      name = n->text();
      nameReadOnly = n->isReadOnly();
    }
    TypeInto(d, "ed_KOZLEMENY", QStringLiteral("sz-1"));
    d->findChild<QDialogButtonBox *>(QStringLiteral("pnl_BUTTONS"))->button(QDialogButtonBox::Ok)->click();
  });
  w->a_AssignPartnerNevKozlemeny->trigger();
  EXPECT_EQ(title, QStringLiteral("Azonosító és közlemény (töredék) rögzítése"));
  EXPECT_EQ(name, QStringLiteral("VEVŐ KFT"));
  EXPECT_TRUE(nameReadOnly);
  EXPECT_EQ(Int("select count(*) from PARTNER_BANKIMPAZON where PARTNER_ID = 900 and BANKIMPAZON = 'VEVŐ KFT' and "
                "KOZLEMENY = 'SZ-1'"),
            1);
  EXPECT_EQ(identifiers(), before + 1);
  EXPECT_EQ(e.Rows[2].PARTNER_ID, 900) << "the same name with the fragment takes the partner";
  EXPECT_EQ(e.Rows[2].LOOK_TIPUS, 1);
  EXPECT_FALSE(e.Rows[3].PARTNER_ID);

  // The narrative-only identifier (a line without a name) has no name field.
  w->tv_UTALAS->setCurrentIndex(m.index(0, TUtalasModel::colKOZLEMENY));
  EXPECT_FALSE(w->a_AssignPartnerKozlemeny->isEnabled()) << "line 1 has a better identifier now";
  w->tv_UTALAS->setCurrentIndex(m.index(4, TUtalasModel::colKOZLEMENY));
  ASSERT_TRUE(w->a_AssignPartnerKozlemeny->isEnabled());
  bool hasName = true;
  orvena::test::onModal([&](QDialog *d) {
    title = d->windowTitle();
    hasName = d->findChild<QLineEdit *>(QStringLiteral("ed_BANKIMPAZON")) != nullptr;
    TypeInto(d, "ed_KOZLEMENY", QStringLiteral("befiz"));
    d->findChild<QDialogButtonBox *>(QStringLiteral("pnl_BUTTONS"))->button(QDialogButtonBox::Ok)->click();
  });
  w->a_AssignPartnerKozlemeny->trigger();
  EXPECT_EQ(title, QStringLiteral("Közlemény (töredék) rögzítése"));
  EXPECT_FALSE(hasName);
  EXPECT_EQ(Int("select count(*) from PARTNER_BANKIMPAZON where PARTNER_ID = 900 and BANKIMPAZON is null and "
                "KOZLEMENY = 'BEFIZ'"),
            1);
  EXPECT_EQ(e.Rows[4].LOOK_TIPUS, 2);
  EXPECT_EQ(e.Rows[2].LOOK_TIPUS, 1) << "a line with a name never takes a narrative-only identifier";

  // The narrative rule of the fee line: a group account is refused, a postable one makes
  // every line whose narrative holds the text a cost line on that account.
  w->tv_UTALAS->setCurrentIndex(m.index(1, TUtalasModel::colKOZLEMENY));
  ASSERT_TRUE(w->a_SCH_CREATEKOZLEMENY->isEnabled());
  orvena::test::onModal([](QDialog *d) { d->reject(); });
  w->a_SCH_CREATEKOZLEMENY->trigger();
  EXPECT_EQ(e.Rows[3].K_FKVSZ, e.Rows[1].K_FKVSZ) << "cancelled";
  // A fee line names no counterparty: it is a cost line without partner from the start,
  // and the cancelled rule gave it no counter account.
  EXPECT_EQ(e.Rows[3].TIPUS, 3);
  EXPECT_FALSE(e.Rows[3].PARTNER_ID);
  EXPECT_TRUE(e.Rows[3].T_FKVSZ.isEmpty());

  QString text, error;
  bool refused = false;
  orvena::test::onModal([&](QDialog *d) {
    title = d->windowTitle();
    text = d->findChild<QLineEdit *>(QStringLiteral("ed_TEXT"))->text();
    auto *ok = d->findChild<QPushButton *>(QStringLiteral("btn_OK"));
    TypeInto(d, "be_FKVSZ", QStringLiteral("539"));
    refused = !ok->isEnabled();
    error = d->findChild<QLabel *>(QStringLiteral("lb_ErrorInfo"))->text();
    TypeInto(d, "be_FKVSZ", QStringLiteral("5391"));
    ok->click();
  });
  w->a_SCH_CREATEKOZLEMENY->trigger();
  EXPECT_EQ(title, QStringLiteral("Ismétlődő banki séma megadása (Közlemény)"));
  EXPECT_EQ(text, QStringLiteral("Számlavezetési díj")) << "the line's narrative";
  EXPECT_TRUE(refused);
  EXPECT_EQ(error, QStringLiteral("Nem könyvelhető főkönyvi szám!"));
  for (const size_t r : {size_t(1), size_t(3)}) {
    EXPECT_EQ(e.Rows[r].TIPUS, 3) << r;
    EXPECT_EQ(e.Rows[r].Fkvsz(GetFkvszSide(false, e.Rows[r].BANK_OSSZEG)), QStringLiteral("5391")) << r;
    EXPECT_EQ(e.Rows[r].Fkvsz(GetFkvszSide(true, e.Rows[r].BANK_OSSZEG)), QStringLiteral("384")) << r;
  }
  EXPECT_EQ(e.Rows[0].TIPUS, 1) << "a line the text does not fit";
  Variant learned;
  EXPECT_TRUE(KnownBankItems().GetKozlemenyFkvsz(thTerheles, QStringLiteral("SZÁMLAVEZETÉSI DÍJ FEBRUÁR"), learned));
  EXPECT_EQ(learned.AsString(), QStringLiteral("5391"));
}

// The line grid: the accounting band fixed at the left beside the scrolling import band,
// each under its band caption, and the buttons of the binding-number and account cells.
TEST_F(FeladasBankWizardTest, GridHasAFixedBandAndCellButtons)
{
  Exec("update PARTNEREK set PARTNERKOD = 'VK-900', ADOAZONOSITO = null, ADOSZAM = '12345678-2-41' where PARTNER_ID = 900");
  auto w = Open();
  // The copy button is tried here: the narrative's invoice number is not taken by itself.
  w->Editor().KozlemenySzamlak = nullptr;
  ToGrid(*w, QStringLiteral("BK-7"));
  ASSERT_EQ(w->ActivePage(), w->wcp_UTALAS) << Errors.join(u'\n').toStdString();
  TBandedTableView *grid = w->tv_UTALAS;
  QTableView *fixed = grid->FixedView();
  ASSERT_TRUE(fixed->isVisible());
  // An invoice number fits the binding-number cell beside its two buttons, though no line has one yet.
  EXPECT_GE(fixed->columnWidth(TUtalasModel::colKOTESSZAM),
            fixed->fontMetrics().horizontalAdvance(QStringLiteral("SZ-00001/2026")) + 2 * TCellButtonDelegate::MaxButtonWidth);
  for (int c = 0; c < TUtalasModel::colCount; ++c) {
    const bool accounting = c <= TUtalasModel::colKIEGY_OSSZEG;
    EXPECT_EQ(fixed->isColumnHidden(c), !accounting) << c;
    if (c != TUtalasModel::colEMAIL && c != TUtalasModel::colB_ARFOLYAM) { // no line has them
      EXPECT_EQ(grid->isColumnHidden(c), accounting) << c;
    }
  }
  EXPECT_TRUE(grid->isColumnHidden(TUtalasModel::colEMAIL));
  auto *header = qobject_cast<TBandHeader *>(grid->horizontalHeader());
  auto *fixedHeader = qobject_cast<TBandHeader *>(fixed->horizontalHeader());
  ASSERT_TRUE(header && fixedHeader);
  ASSERT_EQ(header->Bands().size(), 2u);
  EXPECT_EQ(header->Bands()[0].Caption, QStringLiteral("Könyvelési adatok"));
  EXPECT_EQ(header->Bands()[1].Caption, QStringLiteral("Import adatok"));
  EXPECT_TRUE(header->BandRect(0).isEmpty()) << "the fixed band is drawn beside the scrolling one";
  EXPECT_FALSE(header->BandRect(1).isEmpty());
  EXPECT_FALSE(fixedHeader->BandRect(0).isEmpty());
  EXPECT_EQ(fixedHeader->height(), header->height()) << "both headers are level";
  EXPECT_GT(header->height(), header->BandRowHeight());

  // The fixed band stays where it is while the import band scrolls.
  QCoreApplication::processEvents();
  const QPoint before = fixed->mapTo(w.get(), QPoint());
  TUtalasModel &m = w->Model();
  grid->scrollTo(m.index(0, TUtalasModel::colB_OSSZEG));
  grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
  QCoreApplication::processEvents();
  EXPECT_EQ(fixed->mapTo(w.get(), QPoint()), before);
  EXPECT_LE(fixed->geometry().right(), grid->viewport()->geometry().left());
  Picture(*w, "feladasbank_4_savok");

  // A window too narrow for the whole fixed band (not maximised): the band keeps its place
  // at the left and scrolls within itself, and the import band keeps room beside it.
  w->showNormal();
  w->resize(500, 560);
  QCoreApplication::processEvents();
  EXPECT_GE(fixed->geometry().left(), 0);
  EXPECT_GT(fixed->width(), 0);
  EXPECT_GT(grid->viewport()->width(), 0);
  EXPECT_LE(fixed->geometry().right(), grid->viewport()->geometry().left());
  EXPECT_EQ(fixed->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  Picture(*w, "feladasbank_4_savok_keskeny");
  w->showMaximized();
  QCoreApplication::processEvents();

  // Buttons on the cells that may be edited, with their hints.
  auto *delegate = qobject_cast<TCellButtonDelegate *>(grid->itemDelegate());
  ASSERT_TRUE(delegate && delegate->CellButtons);
  const QModelIndex binding = m.index(0, TUtalasModel::colKOTESSZAM);
  const std::vector<TCellButton> buttons = delegate->CellButtons(binding);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].Hint, QStringLiteral("Közlemény rovat másolása a kötésszámba"));
  EXPECT_EQ(buttons[1].Hint, QStringLiteral("Rendezetlen előírás választása"));
  const std::vector<TCellButton> account = delegate->CellButtons(m.index(1, TUtalasModel::colT_FKVSZ));
  ASSERT_EQ(account.size(), m.flags(m.index(1, TUtalasModel::colT_FKVSZ)) & Qt::ItemIsEditable ? 1u : 0u);
  if (!account.empty()) {
    EXPECT_EQ(account[0].Hint, QStringLiteral("Fökönyvi szám választás a törzsből"));
  }
  EXPECT_TRUE(delegate->CellButtons(m.index(0, TUtalasModel::colNEV)).empty());

  // The partner list shows each partner's name, code and tax identifier, by name.
  {
    const QModelIndex partner = m.index(0, TUtalasModel::colPARTNER_ID);
    QStyleOptionViewItem option;
    std::unique_ptr<QWidget> editor(delegate->createEditor(fixed->viewport(), option, partner));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    ASSERT_NE(combo, nullptr);
    delegate->setEditorData(combo, partner);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Vevő Kft."));
    EXPECT_EQ(combo->currentData().toInt(), 900);
    QAbstractItemModel *list = combo->model();
    ASSERT_EQ(list->columnCount(), 3);
    EXPECT_EQ(list->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Kód"));
    EXPECT_EQ(list->headerData(2, Qt::Horizontal).toString(), QStringLiteral("NAV azonosító"));
    const int row = combo->currentIndex();
    EXPECT_EQ(list->index(row, 1).data().toString(), QStringLiteral("VK-900"));
    EXPECT_EQ(list->index(row, 2).data().toString(), QStringLiteral("12345678-2-41"));
    for (int r = 2; r < list->rowCount(); ++r)
      EXPECT_LE(QString::localeAwareCompare(list->index(r - 1, 0).data().toString(), list->index(r, 0).data().toString()), 0);
  }

  // A click on the copy button copies the narrative into the binding number.
  ASSERT_TRUE(w->Editor().Rows[0].KOTESSZAM.isEmpty());
  const QRect cell = fixed->visualRect(binding);
  ASSERT_FALSE(cell.isEmpty());
  QTest::mouseClick(fixed->viewport(), Qt::LeftButton, {}, TCellButtonDelegate::ButtonRect(cell, 0, 2).center());
  EXPECT_EQ(w->Editor().Rows[0].KOTESSZAM, QStringLiteral("SZ-1"));
  EXPECT_EQ(fixed->currentIndex().row(), 0);
  EXPECT_EQ(fixed->currentIndex().column(), TUtalasModel::colKOTESSZAM);

  // The keyboard crosses from one band into the other.
  fixed->setCurrentIndex(m.index(0, TUtalasModel::colKIEGY_OSSZEG));
  fixed->setFocus();
  QTest::keyClick(fixed, Qt::Key_Right);
  EXPECT_EQ(grid->currentIndex().column(), TUtalasModel::colINFO);
  EXPECT_EQ(grid->currentIndex().row(), 0);
  QTest::keyClick(grid, Qt::Key_Left);
  EXPECT_EQ(grid->currentIndex().column(), TUtalasModel::colKIEGY_OSSZEG);
  QTest::keyClick(fixed, Qt::Key_Left);
  EXPECT_EQ(grid->currentIndex().column(), TUtalasModel::colBIZONYLATSZAM) << "within the band as usual";

  // A cost line has no binding number and so no buttons.
  ASSERT_TRUE(m.setData(m.index(1, TUtalasModel::colTIPUS), 3, Qt::EditRole));
  EXPECT_TRUE(delegate->CellButtons(m.index(1, TUtalasModel::colKOTESSZAM)).empty());
  // ... and its closed cells have the colours of a disabled control, open ones their own.
  const QPalette palette = QGuiApplication::palette();
  EXPECT_EQ(m.data(m.index(1, TUtalasModel::colKOTESSZAM), Qt::BackgroundRole).value<QBrush>(), palette.button());
  EXPECT_EQ(m.data(m.index(1, TUtalasModel::colPARTNER_ID), Qt::ForegroundRole).value<QBrush>(), palette.buttonText());
  EXPECT_FALSE(m.data(m.index(0, TUtalasModel::colKOTESSZAM), Qt::BackgroundRole).isValid());
  EXPECT_FALSE(m.data(m.index(1, TUtalasModel::colNEV), Qt::BackgroundRole).isValid()) << "an import cell";
}

// Posting a statement again with "Tételek újrafeladása": its line naming two invoices is
// spread over both again, the earlier entry is replaced and no invoice is settled twice.
// The page change alone must lay out both bands side by side: the window may keep its size
// on the grid page (without a window manager nothing maximises it; here it is maximised
// already), so no resize comes after the columns are measured.
TEST_F(FeladasBankWizardTest, BothBandsShowInAWindowThatKeepsItsSize)
{
  auto w = Open();
  w->showMaximized();
  QCoreApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->isMaximized() && w->size() != QSize(1100, 640); }));
  const QSize before = w->size();
  ToGrid(*w, QStringLiteral("BK-9"));
  ASSERT_EQ(w->ActivePage(), w->wcp_UTALAS) << Errors.join(u'\n').toStdString();
  QCoreApplication::processEvents();
  ASSERT_EQ(w->size(), before);
  TBandedTableView *grid = w->tv_UTALAS;
  QTableView *fixed = grid->FixedView();
  const QRect rows = grid->viewport()->geometry();
  EXPECT_GE(fixed->geometry().left(), 0) << "the fixed band starts inside the table";
  EXPECT_GT(fixed->width(), grid->width() / 3) << "the fixed band is not a sliver";
  EXPECT_EQ(fixed->geometry().right() + 1, rows.left()) << "the import band begins where the fixed band ends";
  EXPECT_GT(rows.width(), 0);
  auto *fixedHeader = qobject_cast<TBandHeader *>(fixed->horizontalHeader());
  ASSERT_NE(fixedHeader, nullptr);
  EXPECT_FALSE(fixedHeader->BandRect(0).intersected(fixedHeader->viewport()->rect()).isEmpty());
  const QRect first = fixed->visualRect(w->Model().index(0, TUtalasModel::colSORSZAM));
  EXPECT_TRUE(fixed->viewport()->rect().contains(first.topLeft())) << "the first line's number is in sight";
  EXPECT_TRUE(rows.contains(grid->viewport()->mapTo(grid, grid->visualRect(w->Model().index(0, TUtalasModel::colINFO)).topLeft())))
    << "the import band's first column is in sight";
  Picture(*w, "feladasbank_4_savok_sajat_meret");
}

TEST_F(FeladasBankWizardTest, RepostingSpreadsALineOverItsInvoicesAgain)
{
  AddEntry(Naplo[1], true, S("V-2"), Invoice("SZ-2", "50000", "13500"));
  const QString day = Value("select KEZDETE from UZLETIEVEK").AsDateTime().ToQDate().addDays(40).toString(
      QStringLiteral("yyyyMMdd"));
  {
    QFile f(Statement);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral(";;200000.00;HUF;%1;;;11773016-12345678;VEVŐ KFT;SZ-1 SZ-2;;;Átutalás jóváírás\n")
                .arg(day)
                .toUtf8());
  }
  const auto post = [&](bool AUjra) {
    auto w = Open();
    w->cb_UJRAFELAD->setChecked(AUjra);
    ToGrid(*w, QStringLiteral("BK-8"));
    EXPECT_EQ(w->ActivePage(), w->wcp_UTALAS) << Errors.join(u'\n').toStdString();
    if (w->ActivePage() != w->wcp_UTALAS || w->Editor().Rows.size() != 1)
      return QString();
    w->tv_UTALAS->setCurrentIndex(w->Model().index(0, TUtalasModel::colKOZLEMENY));
    w->a_COPYKOZLEMENY->trigger();
    w->btn_NEXT->click();
    EXPECT_TRUE(w->WaitForJob(60000)) << Errors.join(u'\n').toStdString();
    QCoreApplication::processEvents();
    return w->FinishText();
  };
  const QString first = post(false);
  EXPECT_TRUE(first.contains(QStringLiteral("Sikeresen rögzítve: 3"))) << first.toStdString();
  EXPECT_EQ(Money("select EGYENLEG from FOLYOSZAMLA where SZAMLASZAM = 'SZ-1'"), zef::Currency());
  EXPECT_EQ(Money("select EGYENLEG from FOLYOSZAMLA where SZAMLASZAM = 'SZ-2'"), zef::Currency());
  const int entry = Int("select KONYVELES_ID from KONYVELESEK where BIZONYLATSZAM = 'BK-8'");

  const QString again = post(true);
  EXPECT_TRUE(again.contains(QStringLiteral("Sikeresen rögzítve: 3"))) << again.toStdString();
  EXPECT_EQ(Int("select count(*) from KONYVELESEK where BIZONYLATSZAM = 'BK-8'"), 1);
  EXPECT_NE(Int("select KONYVELES_ID from KONYVELESEK where BIZONYLATSZAM = 'BK-8'"), entry) << "replaced";
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELCSOPORTOK C join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID "
                "where K.BIZONYLATSZAM = 'BK-8' and C.KOTESSZAM in ('SZ-1', 'SZ-2')"),
            2)
      << "one settlement row per invoice, as the first time";
  EXPECT_EQ(Money("select EGYENLEG from FOLYOSZAMLA where SZAMLASZAM = 'SZ-1'"), zef::Currency());
  EXPECT_EQ(Money("select EGYENLEG from FOLYOSZAMLA where SZAMLASZAM = 'SZ-2'"), zef::Currency());
  EXPECT_EQ(UnbalancedEntries(), 0);
}

namespace {

// A camt.053.001.08 statement of the account HU60 1177 3016 1111 1111 0000 0000 with
// 100 000 opening: the registered customer's payment naming its invoice in the narrative,
// an unknown payer naming the same invoice, the bank's fee.
QByteArray CamtOfTheFirm(const QString &ADay, const char *AClosing = "227800.00")
{
  const QByteArray day = ADay.toLatin1();
  const auto entry = [&](const char *AAmount, const char *AInd, const QByteArray &ADetails) {
    return QByteArray("<Ntry><Amt Ccy=\"HUF\">") + AAmount + "</Amt><CdtDbtInd>" + AInd +
           "</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts><ValDt><Dt>" + day + "</Dt></ValDt>" + ADetails + "</Ntry>";
  };
  const auto payer = [](const char *AName, const char *AIban, const char *ANarrative) {
    return QByteArray("<NtryDtls><TxDtls><RltdPties><Dbtr><Pty><Nm>") + AName + "</Nm></Pty></Dbtr><DbtrAcct><Id><IBAN>" +
           AIban + "</IBAN></Id></DbtrAcct></RltdPties><RmtInf><Ustrd>" + ANarrative + "</Ustrd></RmtInf></TxDtls></NtryDtls>";
  };
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\">"
         "<BkToCstmrStmt><GrpHdr><MsgId>M</MsgId><CreDtTm>" + day + "T08:00:00</CreDtTm></GrpHdr><Stmt><Id>S</Id>"
         "<Acct><Id><IBAN>HU60117730161111111100000000</IBAN></Id><Ccy>HUF</Ccy><Ownr><Nm>Saját Kft.</Nm></Ownr></Acct>"
         "<Bal><Tp><CdOrPrtry><Cd>OPBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"HUF\">100000.00</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
         "<Dt><Dt>" + day + "</Dt></Dt></Bal>"
         "<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"HUF\">" + QByteArray(AClosing) +
         "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>" + day + "</Dt></Dt></Bal>" +
         entry("127000.00", "CRDT", payer("VEVŐ KFT", "HU38117730161234567800000000", "SZ-1 számla kiegyenlítése")) +
         entry("1000.00", "CRDT", payer("Ismeretlen Bt.", "HU79104000000000000100000000", "Számla: SZ-1")) +
         entry("200.00", "DBIT", "<AddtlNtryInf>Számlavezetési díj</AddtlNtryInf>") + "</Stmt></BkToCstmrStmt></Document>\n";
}

} // namespace

// The statement's own account against the journal's bank accounts (the firm's accounts of
// its currency), the balances beside the ledger's, the narrative's invoice number, the fee
// line without partner, and the state file offered only for the same content.
TEST_F(FeladasBankWizardTest, StatementOfAnotherAccountIsStoppedAndItsBalancesShown)
{
  const QDate start = Value("select KEZDETE from UZLETIEVEK").AsDateTime().ToQDate();
  const QDate day = start.addDays(40);
  // 100 000 on the bank account before the statement, 5 000 after it.
  for (const auto &[amount, when] : {std::pair{"100000", day.addDays(-10)}, std::pair{"5000", day.addDays(1)}}) {
    ledgertest::TCsoport g;
    g.Esemenyek = {{ledgertest::TSor{"384", "491", amount}}};
    const int entry = AddEntry(Naplo[3], false, S("NY"), {g});
    Controller->ExecSQL(QStringLiteral("update KONYVELESTETELCSOPORTOK set EFTDATUM = :D where KONYVELES_ID = :ID"),
                        {QStringLiteral("D"), QStringLiteral("ID")},
                        {Variant(zef::TDateTime::FromQDate(when)), Variant(entry)});
  }
  Controller->ExecSQL(QStringLiteral("insert into CEGBANKSZAMLAK (CEGBANKSZAMLA_ID, CEG_ID, BANKSZAMLASZAM_GIRO, PENZNEM_ID) "
                                     "values (801, :CEG, '11773016-99999999-00000000', 1)"),
                      {QStringLiteral("CEG")}, {Variant(FirmID)});
  Statement = Dir.filePath(QStringLiteral("kivonat.xml"));
  const auto writeStatement = [&](const QByteArray &ABytes) {
    QFile f(Statement);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(ABytes);
  };
  writeStatement(CamtOfTheFirm(day.toString(Qt::ISODate)));
  const QString own = TBankAccount::FormatBankszamlaszam(QStringLiteral("HU60117730161111111100000000"));
  {
    auto w = Open();
    ToGrid(*w, QStringLiteral("BK-C1"), bnkCamt053);
    ASSERT_EQ(w->ActivePage(), w->wcp_UTALAS) << Errors.join(u'\n').toStdString();
    TUtalasEditor &e = w->Editor();
    ASSERT_EQ(e.Rows.size(), 3u);
    // The customer found by its account settles the invoice its narrative names; the
    // unknown payer's narrative names the same open invoice, which gives the partner too.
    EXPECT_EQ(e.Rows[0].PARTNER_ID, 900);
    EXPECT_EQ(e.Rows[0].LOOK_TIPUS, 3) << "found by its account, which the IBAN of the statement names";
    EXPECT_EQ(e.Rows[0].BANKSZAMLA, QStringLiteral("HU38117730161234567800000000"));
    EXPECT_EQ(e.Rows[0].KOTESSZAM, QStringLiteral("SZ-1"));
    EXPECT_EQ(e.Rows[1].PARTNER_ID, 900);
    EXPECT_EQ(e.Rows[1].KOTESSZAM, QStringLiteral("SZ-1"));
    // The fee names no counterparty: a cost line without partner.
    EXPECT_EQ(e.Rows[2].TIPUS, 3);
    EXPECT_FALSE(e.Rows[2].PARTNER_ID);
    // What the window shows before anything is posted.
    const QString shown = w->lb_KIVONAT->text();
    EXPECT_TRUE(w->lb_KIVONAT->isVisible());
    EXPECT_TRUE(shown.contains(QStringLiteral("A kivonat bankszámlája: ") + own)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("a bank napló bankszámlája: 11773016-99999999-00000000")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Nyitó egyenleg: 100\u00A0000,00; záró egyenleg: 227\u00A0800,00")));
    ASSERT_TRUE(e.FokonyviEgyenleg);
    EXPECT_EQ(*e.FokonyviEgyenleg, zef::Currency(100000)) << "the entries before the statement's first day";
    EXPECT_TRUE(shown.contains(QStringLiteral("főkönyvi egyenlege: 100\u00A0000,00")));
    EXPECT_FALSE(shown.contains(QStringLiteral("eltér")));
    const QString mismatch = QStringLiteral("A kivonat bankszámlája (%1) nem a bank napló bankszámlája "
                                            "(11773016-99999999-00000000)! A kivonat nem könyvelhető ebbe a naplóba.")
                                 .arg(own);
    EXPECT_TRUE(shown.contains(mismatch.toHtmlEscaped()));
    w->tv_UTALAS->setCurrentIndex(w->Model().index(1, TUtalasModel::colKOTESSZAM));
    Picture(*w, "bank-kivonat-masik-szamla");
    // Nothing is posted: the wizard stays on the grid with the message naming both accounts.
    e.Rows[2].Fkvsz(GetFkvszSide(false, e.Rows[2].BANK_OSSZEG)) = QStringLiteral("5391");
    Errors.clear();
    w->btn_NEXT->click();
    EXPECT_EQ(w->ActivePage(), w->wcp_UTALAS);
    EXPECT_TRUE(Errors.contains(mismatch)) << Errors.join(u'\n').toStdString();
    EXPECT_EQ(Int("select count(*) from BANK_FELADASOK"), 0);
  }
  EXPECT_TRUE(QFileInfo::exists(Dir.filePath(QStringLiteral("kivonat.json"))));

  // The statement's account registered with the firm: the statement is the journal's; the
  // same content offers its state file.
  Exec("update CEGBANKSZAMLAK set BANKSZAMLASZAM_IBAN = 'HU60117730161111111100000000' where CEGBANKSZAMLA_ID = 801");
  Questions.clear();
  {
    auto w = Open();
    ToGrid(*w, QStringLiteral("BK-C1"), bnkCamt053);
    ASSERT_EQ(w->ActivePage(), w->wcp_UTALAS);
    EXPECT_TRUE(Questions.contains(QStringLiteral("Megnyitja az állományt az utolsó állapot szerint?")));
    EXPECT_TRUE(w->Editor().SzamlaHiba().isEmpty()) << w->Editor().SzamlaHiba().toStdString();
    EXPECT_FALSE(w->lb_KIVONAT->text().contains(QStringLiteral("nem könyvelhető")));
  }

  // Another statement saved under the same name: its content differs, no state is offered.
  writeStatement(CamtOfTheFirm(day.addDays(1).toString(Qt::ISODate)));
  Questions.clear();
  {
    auto w = Open();
    ToGrid(*w, QStringLiteral("BK-C2"), bnkCamt053);
    ASSERT_EQ(w->ActivePage(), w->wcp_UTALAS);
    EXPECT_FALSE(Questions.contains(QStringLiteral("Megnyitja az állományt az utolsó állapot szerint?")));
    ASSERT_EQ(w->Editor().Rows.size(), 3u);
    EXPECT_EQ(w->Editor().Rows[0].ERTEKNAP, day.addDays(1)) << "read from the new statement";
  }
}
