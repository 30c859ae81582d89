// The account-assignment dialog over a few queried invoices on the embedded database:
// its grids and columns by direction, the collapsed tab, an invoice without data, the
// edits it refuses, the context menus and going on; pictures of it for the screens run.
#include "noiinvoicexml.h"
#include "posting/postingtestdb.h"

#include "common/feladasconfig.h"
#include "onlineinvoice/noixmldocument.h"
#include "onlineinvoice/queried/custominvoicereader.h"
#include "onlineinvoice/queried/frm_kontir.h"
#include "support/modaldialogs.h"
#include "zef/common/dialogs.h"

#include <QDir>
#include <QSplitter>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

namespace {

using zef::Variant;

QString ModalText(QDialog *ADialog)
{
  QStringList texts;
  for (QLabel *l : ADialog->findChildren<QLabel *>())
    texts << l->text();
  return texts.join(u'\n');
}

class NullSemak : public INoiSemaSource
{
public:
  std::optional<TNoiSema> Find(const QString &) override { return std::nullopt; }
  void Reload() override {}
};

class FrmKontirTest : public postingtest::PostingDbTest
{
protected:
  TOrvenaImportInvoiceList List;

  void SetUp() override
  {
    PostingDbTest::SetUp();
    List.UzletievID = UzletievID;
  }
  TOrvenaImportInvoice &Add(const noitest::TXmlInvoice &AX, TInvoiceDirection ADir, int APartner)
  {
    auto inv = std::make_unique<TOrvenaImportInvoice>(&List);
    inv->Direction = ADir;
    inv->InvoiceNumber = AX.Number;
    TNOIXMLDocument doc(nullptr);
    doc.LoadFromXML(noitest::InvoiceXml(AX));
    std::vector<TNOIErrorRecord> errors;
    EXPECT_TRUE(NOIReadImportInvoice(*inv, doc, errors));
    inv->CustomerID = APartner;
    return *List.Add(std::move(inv));
  }
  std::unique_ptr<Tfrm_KONTIR> Open()
  {
    auto f = std::make_unique<Tfrm_KONTIR>();
    f->Database = Controller.get();
    f->SemaSource = std::make_unique<NullSemak>();
    f->PartnerWriter = [](int, const QString &, const Variant &) {};
    f->OnGetPreLoadInvoiceInfo = [](Tfrm_KONTIR *, const QString &ANumber, QString &AText) {
      AText = QStringLiteral("Az előbeolvasásból ismert adatok: ") + ANumber;
    };
    f->Prepare(&List, Variant::Null(), Variant::Null(), TPaymentMethod::pmTransfer);
    f->resize(1200, 700);
    f->show();
    return f;
  }
  void Picture(QWidget &AWidget, const QString &AName)
  {
    const QString dir = qEnvironmentVariable("ORVENA_SCREENS_DIR");
    if (!dir.isEmpty()) {
      QDir().mkpath(dir);
      AWidget.grab().save(dir + u'/' + AName + QStringLiteral(".png"));
    }
  }
};

TEST_F(FrmKontirTest, CustomerInvoicesWithAnInvoiceWithoutData)
{
  List.VevoSzamlak = true;
  noitest::TXmlInvoice a;
  a.Number = QStringLiteral("V-1");
  a.Currency = QStringLiteral("EUR");
  a.Lines = {noitest::TXmlLine{QStringLiteral("Áru"), QStringLiteral("<vatPercentage>0.27</vatPercentage>"),
                               QStringLiteral("1234.5"), QStringLiteral("333.32"), QStringLiteral("1567.82")},
             noitest::TXmlLine{QStringLiteral("Nulla"), QStringLiteral("<vatExemption><case>AAM</case><reason>a</reason></vatExemption>"),
                               QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("10")}};
  Add(a, TInvoiceDirection::idOutbound, 900);
  TOrvenaImportInvoice &none = Add(noitest::TXmlInvoice(), TInvoiceDirection::idOutbound, 0);
  none.InvoiceNumber = QStringLiteral("V-2");
  none.NoData = true;
  none.PaymentDate = NOIUnsetDate;
  auto f = Open();
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Számlák kontírozása feladáshoz"));
  // The invoices take half of the height the splitter has.
  const QList<int> sizes = f->spl_KONTIR->sizes();
  ASSERT_EQ(sizes.size(), 2);
  EXPECT_LE(std::abs(sizes[0] - sizes[1]), 1);
  EXPECT_FALSE(f->pc_TETELEK->tabBar()->isVisible()) << "no tab headers without grouping";
  EXPECT_TRUE(f->tv_InvoiceLines->isColumnHidden(Tfrm_KONTIR::lcAfaVissza2));
  EXPECT_TRUE(f->tv_InvoiceLines->isColumnHidden(Tfrm_KONTIR::lcAfaFord3));
  EXPECT_EQ(f->tv_Invoices->horizontalHeaderItem(Tfrm_KONTIR::icFkvsz)->toolTip(),
            QStringLiteral("Vevő számla összeg főkönyvi száma."));
  ASSERT_EQ(f->tv_Invoices->rowCount(), 2);
  const QString nbsp(QChar(0x00A0));
  EXPECT_EQ(f->tv_Invoices->item(0, Tfrm_KONTIR::icNetto)->text(), QStringLiteral("1") + nbsp + QStringLiteral("244,50 EUR"));
  EXPECT_EQ(f->tv_Invoices->item(0, Tfrm_KONTIR::icFkvsz)->text(), QStringLiteral("312")) << "a foreign-currency customer";
  EXPECT_EQ(f->tv_Invoices->item(1, Tfrm_KONTIR::icPartner)->text(), QStringLiteral("A NAV nem adta vissza a számla adatait!"));
  EXPECT_EQ(f->tv_Invoices->item(1, Tfrm_KONTIR::icPartner)->toolTip(),
            QStringLiteral("Az előbeolvasásból ismert adatok: V-2"));
  EXPECT_FALSE(f->tv_Invoices->item(1, Tfrm_KONTIR::icFkvsz)->flags() & Qt::ItemIsEditable);
  EXPECT_EQ(QDate::fromString(f->tv_Invoices->item(1, Tfrm_KONTIR::icFizhat)->text(), QStringLiteral("yyyy.MM.dd.")),
            QDate::currentDate());

  // The lines of the first invoice: a 0 % line cannot get a payable VAT account.
  f->tv_Invoices->setCurrentCell(0, Tfrm_KONTIR::icSzamlaszam);
  ASSERT_EQ(f->tv_InvoiceLines->rowCount(), 2);
  EXPECT_EQ(f->tv_InvoiceLines->item(0, Tfrm_KONTIR::lcAfakulcs)->text(), QStringLiteral("27%"));
  EXPECT_EQ(f->tv_InvoiceLines->item(1, Tfrm_KONTIR::lcMentes)->text(), QStringLiteral("AAM"));
  EXPECT_TRUE(f->tv_InvoiceLines->item(0, Tfrm_KONTIR::lcAfaFizet1)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(f->tv_InvoiceLines->item(1, Tfrm_KONTIR::lcAfaFizet1)->flags() & Qt::ItemIsEditable);
  f->tv_InvoiceLines->setCurrentCell(0, Tfrm_KONTIR::lcNetto0);
  EXPECT_TRUE(f->lb_KONTIR->text().contains(QStringLiteral("911"))) << f->lb_KONTIR->text().toStdString();
  Picture(*f, QStringLiteral("kontir_vevo"));

  // Refused edits keep the old value: letters, and an empty account.
  EXPECT_FALSE(f->EditLineCell(0, Tfrm_KONTIR::lcNetto0, QStringLiteral("91a")));
  QString message;
  orvena::test::onModal([&message](QDialog *ADialog) {
    message = ModalText(ADialog);
    ADialog->done(zef::mrOk);
  });
  EXPECT_FALSE(f->EditLineCell(0, Tfrm_KONTIR::lcNetto0, QString()));
  EXPECT_TRUE(message.contains(QStringLiteral("Az adat nem lehet üres!"))) << message.toStdString();
  EXPECT_EQ(f->CurrentInvoiceLine()->LineNetAccountNumber.AsString(), QStringLiteral("911"));
  EXPECT_TRUE(f->EditLineCell(0, Tfrm_KONTIR::lcNetto0, QStringLiteral("9111")));
  QCoreApplication::processEvents();
  QMenu *m = f->BuildLineMenu(Tfrm_KONTIR::lcNetto0);
  QStringList names;
  for (QAction *a : m->actions())
    if (!a->objectName().isEmpty())
      names << a->objectName();
  EXPECT_EQ(names, (QStringList{"a_LI_ChangeFromCurrent", "a_LI_Fksz_SetBaseDefault", "a_LI_NoiTetel_New"}))
      << names.join(u' ').toStdString();

  // The invoice menu of a default account and a partner without a gross parameter is empty.
  f->tv_Invoices->setCurrentCell(0, Tfrm_KONTIR::icSzamlaszam);
  EXPECT_TRUE(f->BuildInvoiceMenu()->actions().isEmpty());
  // The invoice without data keeps today's deadline and does not stop going on.
  EXPECT_TRUE(f->btn_IMPORTClick());
}

TEST_F(FrmKontirTest, SupplierInvoicesGroupedOpenOnTheCollapsedTab)
{
  List.VevoSzamlak = false;
  List.OsszevontTetel = true;
  noitest::TXmlInvoice a;
  a.Number = QStringLiteral("S-1");
  a.Lines = {noitest::TXmlLine(), noitest::TXmlLine(),
             noitest::TXmlLine{QStringLiteral("Fordított"), QStringLiteral("<vatDomesticReverseCharge>true</vatDomesticReverseCharge>"),
                               QStringLiteral("50"), QStringLiteral("0"), QStringLiteral("50")}};
  Add(a, TInvoiceDirection::idInBound, 900);
  auto f = Open();
  EXPECT_EQ(f->pc_TETELEK->currentWidget(), f->ts_COLLAPSED);
  EXPECT_FALSE(f->tv_InvoiceLines->isColumnHidden(Tfrm_KONTIR::lcAfaVissza2));
  EXPECT_EQ(f->tv_Invoices->horizontalHeaderItem(Tfrm_KONTIR::icFkvsz)->toolTip(),
            QStringLiteral("Szállítói számla összeg főkönyvi száma."));
  // The two like lines make one group line, the reverse-charge one another.
  EXPECT_EQ(f->tv_INVOICELINES_GR->rowCount(), 2);
  f->tv_INVOICELINES_GR->setCurrentCell(0, Tfrm_KONTIR::lcDescription);
  ASSERT_TRUE(f->CurrentInvoiceGroupLine());
  EXPECT_NE(f->lb_KONTIR->text(), QStringLiteral("Nincs"));
  Picture(*f, QStringLiteral("kontir_szallito"));
  // A deadline removed stops going on.
  TOrvenaImportInvoice *inv = f->CurrentInvoice();
  ASSERT_TRUE(inv);
  inv->PaymentDate = NOIUnsetDate;
  QString message;
  orvena::test::onModal([&message](QDialog *ADialog) {
    message = ModalText(ADialog);
    ADialog->done(zef::mrOk);
  });
  EXPECT_FALSE(f->btn_IMPORTClick());
  EXPECT_TRUE(message.contains(QStringLiteral("Az importálást nem lehet folytatni"))) << message.toStdString();
}

} // namespace
