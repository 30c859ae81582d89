// The bank statement posting wizard on the embedded database: its checks, a statement
// read into the grid with the partner found by its account, the lines completed in the
// grid, the run, and the state file beside the statement.
#include "posting/postingtestdb.h"

#include "bank/frm_feladasbank.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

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
