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
#include "zef/ui/zefgroupingtableview.h"
#include "zef/ui/zefgroupproxymodel.h"
#include "zef/ui/zefmenugroupitem.h"

#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QStandardItem>
#include <QSplitter>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

namespace {

using zef::Variant;

// Joins the texts of all labels in the dialog, so a test can look for a phrase without knowing
// which label shows it. The handlers call it before done(), while the dialog is still open.
QString ModalText(QDialog *ADialog)
{
  QStringList texts;
  for (QLabel *l : ADialog->findChildren<QLabel *>())
    texts << l->text();
  return texts.join(u'\n');
}

// Answers each lookup with no value, so none of the accounts the tests see can come from a stored
// entry.
class NullSemak : public INoiSemaSource
{
public:
  std::optional<TNoiSema> Find(const QString &) override { return std::nullopt; }
  void Reload() override {}
};

// Each test fills List through Add, then calls Open, which hands the list to the dialog. The
// invoices and the flags of the list have to be set before Open, because Prepare runs there.
class FrmKontirTest : public postingtest::PostingDbTest
{
protected:
  // The invoices are built with a pointer to this list and the dialog gets its address. As a
  // fixture member it outlives the dialog, which is a local of the test body.
  TOrvenaImportInvoiceList List;

  // The base set-up comes first, so the list gets the id as the base leaves it.
  void SetUp() override
  {
    PostingDbTest::SetUp();
    List.UzletievID = UzletievID;
  }
  // Takes the invoice through the real XML reader instead of filling its fields by hand. The list
  // owns the result; the returned reference lets a test change it afterwards.
  TOrvenaImportInvoice &Add(const noitest::TXmlInvoice &AX, TInvoiceDirection ADir, int APartner)
  {
    auto inv = std::make_unique<TOrvenaImportInvoice>(&List);
    inv->Direction = ADir;
    inv->InvoiceNumber = AX.Number;
    TNOIXMLDocument doc(nullptr);
    doc.LoadFromXML(noitest::InvoiceXml(AX));
    std::vector<TNOIErrorRecord> errors;
    // A reading error marks the test as failed but does not stop it; the invoice is still added to
    // the list.
    EXPECT_TRUE(NOIReadImportInvoice(*inv, doc, errors));
    // Set after reading, so the partner the test asks for stands whatever the XML held.
    inv->CustomerID = APartner;
    return *List.Add(std::move(inv));
  }
  // Gives the dialog its database, its sources and its hooks before Prepare, then shows it, as the
  // tests look at visibility and sizes. The caller owns the dialog.
  std::unique_ptr<Tfrm_KONTIR> Open()
  {
    auto f = std::make_unique<Tfrm_KONTIR>();
    f->Database = Controller.get();
    f->SemaSource = std::make_unique<NullSemak>();
    // Does nothing, so a partner change the dialog passes to this hook is not stored.
    f->PartnerWriter = [](int, const QString &, const Variant &) {};
    // Puts the invoice number into the text, so a tooltip can be traced back to the invoice it was
    // asked for.
    f->OnGetPreLoadInvoiceInfo = [](Tfrm_KONTIR *, const QString &ANumber, QString &AText) {
      AText = QStringLiteral("Az előbeolvasásból ismert adatok: ") + ANumber;
    };
    f->Prepare(&List, Variant::Null(), Variant::Null(), TPaymentMethod::pmTransfer);
    // A fixed size keeps the column widths, the splitter and the pictures independent of the
    // default window size.
    f->resize(1200, 700);
    f->show();
    return f;
  }
  // Saves a picture only when ORVENA_SCREENS_DIR is set; in an ordinary run it does nothing. The
  // folder is created first, because saving does not create it.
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
  // Read from the default XML like any other, then turned into an invoice without data through the
  // returned reference. This has to happen before Open prepares the dialog.
  TOrvenaImportInvoice &none = Add(noitest::TXmlInvoice(), TInvoiceDirection::idOutbound, 0);
  none.InvoiceNumber = QStringLiteral("V-2");
  none.NoData = true;
  none.PaymentDate = NOIUnsetDate;
  auto f = Open();
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Számlák kontírozása feladáshoz"));
  // The invoices take half of the height the splitter has.
  const QList<int> sizes = f->spl_KONTIR->sizes();
  ASSERT_EQ(sizes.size(), 2);
  // One pixel of difference is allowed, since an odd height cannot be halved evenly.
  EXPECT_LE(std::abs(sizes[0] - sizes[1]), 1);
  EXPECT_FALSE(f->pc_TETELEK->tabBar()->isVisible()) << "no tab headers without grouping";
  EXPECT_TRUE(f->tv_InvoiceLines->isColumnHidden(Tfrm_KONTIR::lcAfaVissza2));
  EXPECT_TRUE(f->tv_InvoiceLines->isColumnHidden(Tfrm_KONTIR::lcAfaFord3));
  EXPECT_EQ(f->tv_Invoices->horizontalHeaderItem(Tfrm_KONTIR::icFkvsz)->toolTip(),
            QStringLiteral("Vevő számla összeg főkönyvi száma."));
  ASSERT_EQ(f->tv_Invoices->rowCount(), 2);
  // The thousands separator in the grid is a no-break space; an ordinary space in the expected
  // text would not match.
  const QString nbsp(QChar(0x00A0));
  // The net of the invoice is the sum of its two lines: 1234.5 + 10 = 1244.50, shown in the
  // currency of the invoice.
  EXPECT_EQ(f->tv_Invoices->item(0, Tfrm_KONTIR::icNetto)->text(), QStringLiteral("1") + nbsp + QStringLiteral("244,50 EUR"));
  EXPECT_EQ(f->tv_Invoices->item(0, Tfrm_KONTIR::icFkvsz)->text(), QStringLiteral("312")) << "a foreign-currency customer";
  EXPECT_EQ(f->tv_Invoices->item(1, Tfrm_KONTIR::icPartner)->text(), QStringLiteral("A NAV nem adta vissza a számla adatait!"));
  // The tooltip is the text of the hook set in Open, here asked for V-2.
  EXPECT_EQ(f->tv_Invoices->item(1, Tfrm_KONTIR::icPartner)->toolTip(),
            QStringLiteral("Az előbeolvasásból ismert adatok: V-2"));
  EXPECT_FALSE(f->tv_Invoices->item(1, Tfrm_KONTIR::icFkvsz)->flags() & Qt::ItemIsEditable);
  // The date was set to NOIUnsetDate above, yet the prepared grid shows today.
  EXPECT_EQ(QDate::fromString(f->tv_Invoices->item(1, Tfrm_KONTIR::icFizhat)->text(), QStringLiteral("yyyy.MM.dd.")),
            QDate::currentDate());

  // The lines of the first invoice: a 0 % line cannot get a payable VAT account.
  f->tv_Invoices->setCurrentCell(0, Tfrm_KONTIR::icSzamlaszam);
  // Stops the test here if the lines are missing, because the cells are read by row index below.
  ASSERT_EQ(f->tv_InvoiceLines->rowCount(), 2);
  EXPECT_EQ(f->tv_InvoiceLines->item(0, Tfrm_KONTIR::lcAfakulcs)->text(), QStringLiteral("27%"));
  EXPECT_EQ(f->tv_InvoiceLines->item(1, Tfrm_KONTIR::lcMentes)->text(), QStringLiteral("AAM"));
  EXPECT_TRUE(f->tv_InvoiceLines->item(0, Tfrm_KONTIR::lcAfaFizet1)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(f->tv_InvoiceLines->item(1, Tfrm_KONTIR::lcAfaFizet1)->flags() & Qt::ItemIsEditable);
  // Moving to an account cell refreshes the posting text, which then has to name the net account
  // 911.
  f->tv_InvoiceLines->setCurrentCell(0, Tfrm_KONTIR::lcNetto0);
  EXPECT_TRUE(f->lb_KONTIR->text().contains(QStringLiteral("911"))) << f->lb_KONTIR->text().toStdString();
  Picture(*f, QStringLiteral("kontir_vevo"));

  // Refused edits keep the old value: letters, and an empty account.
  EXPECT_FALSE(f->EditLineCell(0, Tfrm_KONTIR::lcNetto0, QStringLiteral("91a")));
  QString message;
  // The handler has to be in place before the edit, because a modal dialog holds up the call until
  // it is closed.
  orvena::test::onModal([&message](QDialog *ADialog) {
    message = ModalText(ADialog);
    ADialog->done(zef::mrOk);
  });
  EXPECT_FALSE(f->EditLineCell(0, Tfrm_KONTIR::lcNetto0, QString()));
  EXPECT_TRUE(message.contains(QStringLiteral("Az adat nem lehet üres!"))) << message.toStdString();
  EXPECT_EQ(f->CurrentInvoiceLine()->LineNetAccountNumber.AsString(), QStringLiteral("911"));
  EXPECT_TRUE(f->EditLineCell(0, Tfrm_KONTIR::lcNetto0, QStringLiteral("9111")));
  // Lets the work the accepted edit left in the event loop run before the menu is built.
  QCoreApplication::processEvents();
  QMenu *m = f->BuildLineMenu(Tfrm_KONTIR::lcNetto0);
  QStringList names;
  // Only actions with an object name are compared; those without one are left out of the list.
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

// Grouping is switched on before the dialog opens, so Prepare has to pick the collapsed tab by
// itself. The invoice has two default lines and one reverse-charge line.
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
  // "Nincs" means "None": the test asks only that the chosen group line has some posting text, not
  // which accounts it names.
  EXPECT_NE(f->lb_KONTIR->text(), QStringLiteral("Nincs"));
  Picture(*f, QStringLiteral("kontir_szallito"));
  // A deadline removed stops going on.
  TOrvenaImportInvoice *inv = f->CurrentInvoice();
  ASSERT_TRUE(inv);
  // Removed on the invoice itself after Prepare, so the button has to look at the invoice and not
  // only at what the grid shows. The invoice without data in the test above went through with
  // today's date.
  inv->PaymentDate = NOIUnsetDate;
  QString message;
  orvena::test::onModal([&message](QDialog *ADialog) {
    message = ModalText(ADialog);
    ADialog->done(zef::mrOk);
  });
  EXPECT_FALSE(f->btn_IMPORTClick());
  EXPECT_TRUE(message.contains(QStringLiteral("Az importálást nem lehet folytatni"))) << message.toStdString();
}

TEST_F(FrmKontirTest, GroupedByPartnerTheSecondPartnerColumnStandsInItsPlace)
{
  List.VevoSzamlak = true;
  // The two Zeta invoices are kept apart by the Alfa one, so grouping has to bring V-1 and V-3
  // together and change the row order.
  const char *invoices[][2] = {{"V-1", "Zeta Kft."}, {"V-2", "Alfa Bt."}, {"V-3", "Zeta Kft."}};
  for (const auto &i : invoices) {
    noitest::TXmlInvoice x;
    x.Number = QString::fromLatin1(i[0]);
    x.CustomerName = QString::fromLatin1(i[1]);
    Add(x, TInvoiceDirection::idOutbound, 0);
  }
  auto f = Open();
  zef::TzefGroupingTableView *g = f->tv_Invoices;
  EXPECT_TRUE(g->isColumnHidden(Tfrm_KONTIR::icPartner2)) << "hidden while not grouped";
  EXPECT_FALSE(g->isColumnHidden(Tfrm_KONTIR::icPartner));
  EXPECT_EQ(g->horizontalHeaderItem(Tfrm_KONTIR::icPartner2)->text(), QStringLiteral("Partner"));
  EXPECT_TRUE(g->GroupPanel()->isVisible());
  // Taken before grouping, because a hidden column reports a width of 0.
  const int width = g->columnWidth(Tfrm_KONTIR::icPartner);

  g->GroupByColumn(Tfrm_KONTIR::icPartner);
  EXPECT_TRUE(g->isColumnHidden(Tfrm_KONTIR::icPartner));
  ASSERT_FALSE(g->isColumnHidden(Tfrm_KONTIR::icPartner2));
  EXPECT_EQ(g->columnWidth(Tfrm_KONTIR::icPartner2), width);
  // A hidden column keeps its visual position, so the place of the partner column can still be
  // asked for.
  EXPECT_EQ(g->horizontalHeader()->visualIndex(Tfrm_KONTIR::icPartner2),
            g->horizontalHeader()->visualIndex(Tfrm_KONTIR::icPartner) + 1)
      << "right where the partner column was";
  // Both columns hold the same text for each invoice, which is what lets one stand in for the
  // other.
  for (int r = 0; r < g->rowCount(); ++r)
    EXPECT_EQ(g->item(r, Tfrm_KONTIR::icPartner2)->text(), g->item(r, Tfrm_KONTIR::icPartner)->text());
  // A group row per partner, its invoices under it.
  zef::TzefGroupProxyModel *m = g->Groups();
  // Two headings and three invoices: row 0 Alfa, 1 V-2, 2 Zeta, 3 V-1, 4 V-3. The row numbers
  // below rely on this order.
  ASSERT_EQ(m->rowCount(), 5);
  EXPECT_EQ(m->GroupCaption(0), QStringLiteral("Partner: Alfa Bt. (1)"));
  EXPECT_EQ(m->GroupCaption(2), QStringLiteral("Partner: Zeta Kft. (2)"));
  // The partner's second column follows the width it is given.
  g->setColumnWidth(Tfrm_KONTIR::icPartner2, width + 40);
  EXPECT_EQ(g->GroupedColumnWidth(), width + 40);

  // The focused invoice is the row's, grouped as well, and edits reach it.
  g->setCurrentIndex(m->index(4, Tfrm_KONTIR::icSzamlaszam));
  ASSERT_TRUE(f->CurrentInvoice());
  EXPECT_EQ(f->CurrentInvoice()->InvoiceNumber, QStringLiteral("V-3"));
  EXPECT_TRUE(f->gb_TETELEK->title().contains(QStringLiteral("V-3")));
  g->setCurrentIndex(m->index(0, Tfrm_KONTIR::icSzamlaszam));
  EXPECT_EQ(f->CurrentInvoice(), nullptr) << "a group row is no invoice";
  // EditInvoiceCell takes a row of the table and not of the group model, so the row of V-3 is
  // looked up by its number.
  int v3 = -1;
  for (int r = 0; r < g->rowCount(); ++r)
    if (g->item(r, Tfrm_KONTIR::icSzamlaszam)->text() == QStringLiteral("V-3"))
      v3 = r;
  EXPECT_TRUE(f->EditInvoiceCell(v3, Tfrm_KONTIR::icFkvsz, QStringLiteral("3111")));
  // The list keeps the order of adding whatever the grid shows: index 2 is V-3, the third one
  // added.
  EXPECT_EQ(List.Items()[2]->GrossAccountNumber.AsString(), QStringLiteral("3111"));
  // The grid is refilled from the event loop after the edit; without this the checks below would
  // run before it.
  QCoreApplication::processEvents();
  EXPECT_EQ(g->GroupedColumn(), int(Tfrm_KONTIR::icPartner)) << "refilling keeps the grouping";
  EXPECT_FALSE(g->isColumnHidden(Tfrm_KONTIR::icPartner2));
  Picture(*f, QStringLiteral("kontir_partnerenkent"));

  // Ungrouped, the partner column comes back as wide as its stand-in was last.
  const int last = g->columnWidth(Tfrm_KONTIR::icPartner2);
  g->GroupByColumn(-1);
  EXPECT_TRUE(g->isColumnHidden(Tfrm_KONTIR::icPartner2));
  EXPECT_FALSE(g->isColumnHidden(Tfrm_KONTIR::icPartner));
  EXPECT_EQ(g->columnWidth(Tfrm_KONTIR::icPartner), last);

  // The menus' group headings are grey bands, not choosable.
  g->setCurrentCell(0, Tfrm_KONTIR::icSzamlaszam);
  f->tv_InvoiceLines->setCurrentCell(0, Tfrm_KONTIR::lcNetto0);
  QMenu *menu = f->BuildLineMenu(Tfrm_KONTIR::lcNetto0);
  QStringList headings;
  for (QAction *a : menu->actions())
    if (auto *h = qobject_cast<zef::TzefMenuGroupItem *>(a)) {
      headings << h->text();
      EXPECT_FALSE(h->isEnabled());
    }
  EXPECT_EQ(headings, QStringList{QStringLiteral("Ismétlődő NAV online számla tétel")});
  // The menu is never shown here, so it has to be given its size before the picture is taken.
  menu->adjustSize();
  Picture(*menu, QStringLiteral("kontir_menu"));
}

} // namespace
