// The wizards of the outside postings offscreen: the file's header shown, the checks
// before the run, a whole run of the invoice XML through the window, and a picture of
// each first page.
#include "kulsofeladasfixture.h"

#include "postings-external/frm_feladasberkulso.h"
#include "postings-external/frm_feladaswebszamla.h"
#include "postings-external/frm_feladasxls.h"
#include "postings-external/frm_feladasxml.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace kulsotest;

namespace {

// Holds the steps both tests repeat for a wizard: open it on the test connection, press Next and
// collect what it complains about, and save a picture.
class FrmKulsoFeladasTest : public KulsoDbTest
{
protected:
  // The wizard gets no parent widget, so the returned pointer is its sole owner and closes it at
  // the end of the caller's scope. It is given the fixture's controller as a raw pointer and must
  // not outlive it.
  template <class W>
  std::unique_ptr<W> Open(QStringList &AErrors)
  {
    auto w = std::make_unique<W>(nullptr, Controller.get());
    // The lambda keeps a reference to the caller's list, so the list has to live as long as the
    // wizard; the tests declare it first. With ShowError replaced, a refused step leaves its text
    // in that list.
    w->ShowError = [&AErrors](const QString &AText) { AErrors << AText; };
    w->ShowLog = [](const QString &, zef::TzefDataSet *) {};
    w->resize(640, 620);
    // The window is really shown because isVisible(), which the tests ask, is false for a child of
    // a window that is not.
    w->show();
    QCoreApplication::processEvents();
    return w;
  }
  // A picture of the first page, for looking at.
  void Picture(QWidget &AWizard, const QString &AName)
  {
    const QString dir = qEnvironmentVariable("ORVENA_SCREENS_DIR", QDir::tempPath());
    AWizard.grab().save(QDir(dir).filePath(AName + QStringLiteral(".png")));
  }
  // The errors of Next on the first page (the page stays when there are any).
  template <class W>
  QString NextErrors(W &AWizard, QStringList &AErrors)
  {
    // AErrors must be the list given to Open, since the click fills it through ShowError. Emptying
    // it first leaves just this click's texts, and an empty result means that nothing was refused.
    AErrors.clear();
    AWizard.btn_NEXT->click();
    return AErrors.join(u'\n');
  }
};

// One invoice, N-1, of 100 net and 27 VAT. The header gives a first invoice number but no last
// one, which is what makes the window show "nincs megadva", and the issuer's tax number starts
// with the eight digits the test gives the firm.
const QByteArray kNavXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><szamlak><export_datuma>2026-03-31</export_datuma><export_szla_db>1"
    "</export_szla_db><kezdo_ido>2026-03-01</kezdo_ido><zaro_ido>2026-03-31</zaro_ido><kezdo_szla_szam>N-1"
    "</kezdo_szla_szam><szamla><fejlec><szlasorszam>N-1</szlasorszam><szladatum>2026-03-10</szladatum><teljdatum>"
    "2026-03-10</teljdatum></fejlec><szamlakibocsato><adoszam>12345678-2-41</adoszam></szamlakibocsato><vevo><nev>Vevő"
    "</nev><cim><iranyitoszam>1011</iranyitoszam><telepules>Budapest</telepules><kozterulet_neve>Fő</kozterulet_neve>"
    "</cim></vevo><nem_kotelezo><fiz_hatarido>2026-03-18</fiz_hatarido></nem_kotelezo><termek_szolgaltatas_tetelek>"
    "<nettoar>100</nettoar><adokulcs>27</adokulcs><adoertek>27</adoertek><bruttoar>127</bruttoar>"
    "</termek_szolgaltatas_tetelek></szamla></szamlak>";

TEST_F(FrmKulsoFeladasTest, InvoiceXmlWizardShowsTheHeaderChecksAndPosts)
{
  QStringList errors;
  auto w = Open<Tfrm_FeladasXMLNAV>(errors);
  static_cast<TNAVXMLFeladas *>(w->FokonyviFeladas())->CegAdoszam = QStringLiteral("12345678");
  EXPECT_TRUE(w->cb_VATONLYSUM->isVisible());
  EXPECT_FALSE(w->cb_NAPLOK_KP->isEnabled());
  EXPECT_TRUE(NextErrors(*w, errors).contains(QStringLiteral(" - Nincs megadva XML fájl!")));
  const QString file = WriteFile(QStringLiteral("nav.xml"), kNavXml);
  w->LoadXMLdetailsInfo(file);
  EXPECT_EQ(w->te_EXPDATUM->text(), QStringLiteral("2026-03-31"));
  EXPECT_EQ(w->te_EXPDARAB->text(), QStringLiteral("1"));
  EXPECT_EQ(w->te_EXPSZLA_ZARO->text(), QStringLiteral("nincs megadva"));
  w->cb_KPSZAMLAK_KULON->setChecked(true);
  EXPECT_EQ(w->cb_NAPLOK_KP->currentText(), QStringLiteral("PÉNZTÁR")) << "the one cash journal is chosen";
  // The window has just chosen the one cash journal itself, so the choice is taken away to bring
  // up the check for a missing one.
  w->cb_NAPLOK_KP->setCurrentIndex(-1);
  w->cb_VATONLYSUM->setChecked(true);
  EXPECT_EQ(w->te_VATDATAITEMNAME->text(), QStringLiteral("XML tétel feladás"));
  w->te_VATDATAITEMNAME->clear();
  // One click has to report the missing journal, the missing cash journal and the empty item name
  // together: the checks add up and do not stop at the first.
  const QString e = NextErrors(*w, errors);
  EXPECT_TRUE(e.startsWith(QStringLiteral("Az alábbi hibák miatt nem indítható a NAVXML")));
  EXPECT_TRUE(e.contains(QStringLiteral(" - Nem választott naplót!")));
  EXPECT_TRUE(e.contains(QStringLiteral(" - Nem választott pénztár típusú naplót!")));
  EXPECT_TRUE(e.contains(QStringLiteral(" - Áfa összesen tétel megnevezés üres!")));
  Picture(*w, QStringLiteral("xp1_frm_feladasxmlnav"));
  // With both options off their two checks no longer apply, and a customer journal is enough to
  // let Next through.
  w->cb_KPSZAMLAK_KULON->setChecked(false);
  w->cb_VATONLYSUM->setChecked(false);
  w->cb_NAPLOK->setCurrentIndex(w->cb_NAPLOK->findText(QStringLiteral("VEVŐ")));
  EXPECT_EQ(NextErrors(*w, errors), QString());
  ASSERT_EQ(w->ActivePage(), w->wcp_DOSTARTASYNC);
  // The first Next only turned to the start page; this one starts the posting. Events are
  // processed after the wait so that the closing text has reached the label before it is read.
  w->btn_NEXT->click();
  ASSERT_TRUE(w->WaitForJob(60000));
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->lb_FINISH->text().startsWith(QStringLiteral("A feladás befejeződött!"))) << w->lb_FINISH->text().toStdString();
  EXPECT_EQ(Entries(QStringLiteral("N-1")), 1);
  EXPECT_EQ(Int("select count(*) from FELADAS_FAJLOK"), 1);
}

TEST_F(FrmKulsoFeladasTest, TheOtherWizardsCheckTheirParameters)
{
  QStringList errors;
  {
    auto w = Open<Tfrm_FeladasXMLEgyedi>(errors);
    w->CegAdoszam = QStringLiteral("12345678-1-42");
    w->CegNev = QStringLiteral("Más Kft.");
    const QString file = WriteFile(
        QStringLiteral("import.xml"),
        "<import_bizonylatok><exportxml_verzio>1.0.1</exportxml_verzio><ceg><adoszam>12345678-1-42</adoszam><megnevezes>"
        "Minta Kft.</megnevezes><cim><iranyitoszam>1011</iranyitoszam><telepules>Budapest</telepules></cim></ceg>"
        "</import_bizonylatok>");
    w->LoadXMLdetailsInfo(file);
    EXPECT_EQ(w->te_VERSION->text(), QStringLiteral("1.0.1"));
    EXPECT_EQ(w->te_CIM->text(), QStringLiteral("1011 Budapest"));
    const QString e = NextErrors(*w, errors);
    EXPECT_TRUE(e.contains(QStringLiteral("verziószám [ 1.0.1 ]"))) << e.toStdString();
    EXPECT_TRUE(e.contains(QStringLiteral("[ 12345678-1-42 - Más Kft. ]"))) << e.toStdString();
    Picture(*w, QStringLiteral("xp1_frm_feladasxmlegyedi"));
  }
  {
    auto w = Open<Tfrm_FeladasXLS>(errors);
    EXPECT_FALSE(w->cb_NAPLOK->isVisible());
    EXPECT_TRUE(NextErrors(*w, errors).contains(QStringLiteral(" - Nincs megadva fájl!")));
    w->be_PATH.SetFileName(WriteFile(QStringLiteral("a.txt"), "x"));
    EXPECT_TRUE(NextErrors(*w, errors).contains(QStringLiteral(" - Kiterjesztés alapján nem megfelelő fájltípus!")));
    Picture(*w, QStringLiteral("xp1_frm_feladasxls"));
  }
  {
    auto w = Open<Tfrm_FeladasBerKulso>(errors);
    EXPECT_EQ(w->cb_NAPLOK->findText(QStringLiteral("NYITÓ")), -1) << "no opening or closing journal";
    EXPECT_GE(w->cb_NAPLOK->findText(QStringLiteral("VEGYES")), 0);
    w->SetCSVFile(WriteFile(QStringLiteral("ber.csv"), "fej\r\n1;2026.03.31;;B-1;Bér;541;471;100;HUF;\r\n"));
    EXPECT_TRUE(NextErrors(*w, errors).contains(QStringLiteral(" - A teljesítés ideje nincs megadva!!")));
    w->de_TELJIDO->setDate(QDate(2026, 3, 31));
    // The date set in the window has to reach the posting job at once, without another press of
    // Next.
    EXPECT_EQ(*w->BerFeladas()->Teljido, QDate(2026, 3, 31));
    Picture(*w, QStringLiteral("xp1_frm_feladasberkulso"));
  }
  {
    auto w = Open<Tfrm_FELADASWEBSZAMLA>(errors);
    EXPECT_EQ(w->ed_MEGNEVEZES->text(), TWebSzamlaFeladas::DefaultMegnevezes());
    EXPECT_EQ(w->cb_NAPLOK->findText(QStringLiteral("SZÁLLÍTÓ")), -1);
    // Choosing supplier invoices refills the journal list: SZÁLLÍTÓ was absent a line earlier and
    // is offered now.
    w->rb_SZALLITO->setChecked(true);
    EXPECT_GE(w->cb_NAPLOK->findText(QStringLiteral("SZÁLLÍTÓ")), 0);
    w->be_CSVPATH.SetFileName(WriteFile(QStringLiteral("web.csv"), "fej\r\n"));
    w->cb_KPSZAMLAK_KULON->setChecked(true);
    w->cb_NAPLOK_KP->setCurrentIndex(-1);
    EXPECT_TRUE(NextErrors(*w, errors).contains(QStringLiteral(" - A KP napló nincs kiválasztva!")));
    Picture(*w, QStringLiteral("xp1_frm_feladaswebszamla"));
  }
}

} // namespace
