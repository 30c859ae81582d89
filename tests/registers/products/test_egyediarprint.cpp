// The special-price lists on paper and on screen: "Nyomtatás" hands each kind's report
// to the report manager with its caption, the templates print the list's items with
// their prices, and the lists draw rows that need a look in red.
#include "registers/productstestdb.h"

#include "common/commonwindowtest.h"
#include "common/firmconfig.h"
#include "registers/products/dm_egyediar.h"
#include "registers/products/frm_akcio.h"
#include "registers/products/frm_egyediarmod.h"
#include "registers/products/frm_egyediarpartner.h"
#include "registers/products/frm_partnerakcio.h"
#include "registers/registerreport.h"
#include "registers/registersmodules.h"
#include "registers/registerwindowsetup.h"
#include "reports/zefreport.h"
#include "shell/mainactions.h"
#include "shell/shellsql.h"

#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"

#include <QBrush>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolTip>
#include <QHelpEvent>
#include <QApplication>

using zef::Currency;
using zef::Variant;

namespace {

// Checks special-price lists against a real test database, from the rows a test writes to the
// paper and grids that show them. The helpers insert lists and items with direct SQL, so stored
// prices can disagree with the products on purpose. OpenModule then stands a data module on one
// list, whose print request PrintedText turns into a PDF and back into text. The remaining tests
// build the windows and dialogs themselves and read grid roles, action states and command
// arguments. Kind and partner reach the modules through static filters, which must be set before a
// module or window is created.
class EgyediArPrintTest : public registerstest::ProductsDbTest
{
protected:
  orvena::test::TestWindowConfig WindowConfig;
  int Partner = 0;

  void SetUp() override
  {
    // The base set-up comes first, since Scalar, Run and FirmID used below come from it.
    ProductsDbTest::SetUp();
    TRegistersModules::RegisterModules();
    // In Firebird gen_id(..., 1) advances the generator and returns the new value, and
    // RDB$DATABASE is the table with one row, so the select yields one fresh key.
    Partner = Scalar(QStringLiteral("select gen_id(GEN_PARTNER_ID, 1) from RDB$DATABASE")).AsInteger();
    Run(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (:P0, :P1, 'Nyomtatott Vevő Kft.')"),
        {Variant(Partner), Variant(FirmID)});
  }
  // The tests that build windows or dialogs skip themselves when this is false. The printing test
  // does not ask, because it hands Controller to both the module and the report.
  bool MainIsOurs() const { return zef::TZefDBControllers::Instance().MainController() == Controller.get(); }

  // A list of the kind; AStart and AEnd as SQL date expressions ("null" for none).
  int AddList(int AKind, const char *AName, const char *AStart, const char *AEnd, bool APartner)
  {
    // The key is drawn before the insert so that it can be returned; the tests find their list's
    // row by it.
    const int id = Scalar(QStringLiteral("select gen_id(GEN_EGYEDIAR_ID, 1) from RDB$DATABASE")).AsInteger();
    // The dates are pasted into the statement as SQL text while the other values are bound. A
    // literal date must therefore bring its own quotes, as "'2026-03-01'", and an expression such
    // as "current_date - 1" also works.
    Run(QStringLiteral("insert into EGYEDIARAK (EGYEDIAR_ID, CEG_ID, EGYEDIARCSOPORT_ID, MEGNEVEZES, PARTNER_ID, DATUM, "
                       "KEZDETE, VEGE) values (:P0, :P1, :P2, :P3, :P4, current_timestamp, %1, %2)")
            .arg(QString::fromLatin1(AStart), QString::fromLatin1(AEnd)),
        {Variant(id), Variant(FirmID), Variant(AKind), Variant(QString::fromUtf8(AName)),
         APartner ? Variant(Partner) : Variant::Null()});
    return id;
  }
  void AddItem(int AList, int AProduct, const char *APercent, const char *APrice, const char *AMinimum = "0")
  {
    // The price is stored as given and is not worked out from the percentage, which lets a test
    // store 850 where 10% off 1000 would be 900. Numbers travel as text and the server casts them,
    // so a price such as "912.5" reaches its numeric column without passing through a
    // floating-point value.
    Run(QStringLiteral("insert into EGYEDIARTETELEK (EGYEDIAR_ID, TERMEK_ID, KEDVEZMENY, FOGYAR, MINDARABSZAM) values "
                       "(:P0, :P1, cast(:P2 as double precision), cast(:P3 as numeric(18,4)), cast(:P4 as numeric(18,6)))"),
        {Variant(AList), Variant(AProduct), Variant(QString::fromLatin1(APercent)), Variant(QString::fromLatin1(APrice)),
         Variant(QString::fromLatin1(AMinimum))});
  }
  // The report of ARequest prepared on the test database, as pdftotext reads it (empty
  // when pdftotext is missing).
  QString PrintedText(const TRegisterReportRequest &ARequest)
  {
    zef::report::TzefReport report;
    // The template comes from the source tree under the request's own report name, so a request
    // naming a report without a template fails here.
    EXPECT_TRUE(report.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/") + ARequest.Name +
                                    QStringLiteral(".xml")));
    // The template reads the program's named statements.
    const auto &sets = report.Template().DataSets;
    // EXPECT does not stop the function, hence the size is asked again before the two data sets
    // are indexed.
    EXPECT_EQ(sets.size(), 2u);
    if (sets.size() == 2u) {
      // Both sides go through simplified(), which folds runs of white space, so line breaks and
      // indentation may differ between the template and the named statement but the words may not.
      EXPECT_EQ(sets[0].SQL.simplified().toStdString(), ShellSQLStore().GetSQL(QStringLiteral("egyediar_rpt"), QStringLiteral("EgyediAr")).simplified().toStdString());
      EXPECT_EQ(sets[1].SQL.simplified().toStdString(), ShellSQLStore().GetSQL(QStringLiteral("egyediartetel_rpt"), QStringLiteral("EgyediAr")).simplified().toStdString());
    }
    report.DatabaseController = Controller.get();
    // The variables must be set before the report is prepared, since they carry the list and firm
    // keys that choose what is printed.
    for (const auto &v : ARequest.Variables)
      report.SetVariable(v.first, v.second.AsString());
    EXPECT_TRUE(report.PrepareReport());
    // Without the tool the function still checks the template and its preparation; the caller
    // takes the empty text as the sign to skip.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      return QString();
    // The directory is deleted with this object, so the PDF has to be read, and copied if wanted,
    // before the function returns.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(ARequest.Name + QStringLiteral(".pdf"));
    report.ExportToPdf(pdf);
    // With ORVENA_SCREENS set the PDF is kept there, to be looked at.
    if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty())
      QFile::copy(pdf, keep + u'/' + ARequest.Name + QStringLiteral(".pdf"));
    QProcess p;
    // With -layout the text keeps the columns of a row side by side, which is what lets
    // ExpectInOrder follow a printed row from left to right. The last "-" sends the text to
    // standard output instead of a file.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    // pdftotext writes UTF-8 unless told otherwise, and the accented Hungarian texts are compared
    // after this decoding.
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  std::unique_ptr<Tdm_EGYEDIAR> OpenModule(const char *AKind, int AList)
  {
    // Neither the kind nor the partner is a constructor argument, so both static filters are set
    // before the module is built and its lists are opened.
    Tdm_EGYEDIAR::Filter_Tipus = QString::fromLatin1(AKind);
    Tdm_EGYEDIAR::Filter_PARTNER_ID = Partner;
    auto dm = std::make_unique<Tdm_EGYEDIAR>(Controller.get(), nullptr);
    dm->uds_EGYEDIARAK()->Open();
    // The print request and the items belong to the current list, so the module is returned
    // standing on AList. A failure is recorded without leaving, as ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(dm->uds_EGYEDIARAK()->Locate(QStringLiteral("EGYEDIAR_ID"), Variant(AList)));
    return dm;
  }
};

// Each part is searched for from the end of the previous match, so other text may stand between
// two parts but none may come early. After "1 000,00" the search for "10,00" starts behind it, and
// a part listed twice needs two occurrences. The ASSERT leaves only this helper; the calling test
// goes on.
void ExpectInOrder(const QString &AText, const QStringList &AParts)
{
  qsizetype at = 0;
  for (const QString &expected : AParts) {
    const qsizetype found = AText.indexOf(expected, at);
    ASSERT_GE(found, 0) << "missing or out of order: " << expected.toStdString() << "\n" << AText.toStdString();
    at = found + expected.size();
  }
}

// Each kind prints its own report with its caption; the printed list holds the list's
// items (and no other list's) with their original and special prices.
TEST_F(EgyediArPrintTest, EachKindPrintsItsReportWithTheListsItemsAndPrices)
{
  const int a = AddProduct("P-100", "Alma láda", Unclassified, "1000");
  const int b = AddProduct("P-200", "Körte láda", Unclassified, "2500");
  // This product goes only on the second list of each kind, so its name on the paper would mean
  // that items of another list got in.
  const int other = AddProduct("P-300", "Szilva láda", Unclassified, "700");
  // Start and End are SQL text for AddList. An empty Validity means that no validity line is
  // looked for.
  struct Case
  {
    const char *Kind;
    const char *Start, *End;
    bool Partner;
    const char *Report, *Caption, *Validity;
  };
  // AKCIO and MAKCIO share one report and take the list's start date into the caption, while the
  // two partner kinds have their own reports and take the partner's name.
  for (const Case &c : {Case{"AKCIO", "'2026-03-01'", "null", false, "AKCIOSAR", "Akció (2026.03.01.)",
                             "Érvényesség: 2026.03.01. - határozatlan"},
                        Case{"MAKCIO", "'2026-04-01'", "'2026-04-30'", false, "AKCIOSAR", "Akció (2026.04.01.)",
                             "Érvényesség: 2026.04.01. - 2026.04.30."},
                        Case{"PEGYEDI", "null", "null", true, "EGYEDIAR", "Egyedi árak (Nyomtatott Vevő Kft.)", ""},
                        Case{"PAKCIO", "'2026-05-02'", "null", true, "PAKCIOSAR", "Egyedi akció (Nyomtatott Vevő Kft.)",
                             "Érvényesség: 2026.05.02. - határozatlan"}}) {
    SCOPED_TRACE(c.Kind);
    const int kind = Tdm_EGYEDIAR::KindID(QString::fromLatin1(c.Kind));
    const int list = AddList(kind, "Tavaszi lista", c.Start, c.End, c.Partner);
    // Only lists of kind 3 get minimum quantities, here 5 and 12; the others store 0 and their
    // paper must lack the quantity column.
    const bool quantity = kind == 3;
    // The stored prices agree with the percentages: 1000 less 10% is 900, and 2500 less 20% is
    // 2000.
    AddItem(list, a, "10", "900", quantity ? "5" : "0");
    AddItem(list, b, "20", "2000", quantity ? "12" : "0");
    // Another list's item stays off this one's paper.
    AddItem(AddList(kind, "Másik lista", c.Start, c.End, c.Partner), other, "50", "350", quantity ? "1" : "0");
    std::unique_ptr<Tdm_EGYEDIAR> dm = OpenModule(c.Kind, list);
    const TRegisterReportRequest r = dm->PrintRequest();
    EXPECT_EQ(r.Name, QString::fromLatin1(c.Report));
    EXPECT_EQ(r.Mode, TRegisterReport::rmBrowse);
    EXPECT_EQ(r.Caption, QString::fromUtf8(c.Caption));
    // An ASSERT, because the lines below index both variables.
    ASSERT_EQ(r.Variables.size(), 2);
    EXPECT_EQ(r.Variables[0].first, QStringLiteral("IN_EGYEDIAR_ID"));
    EXPECT_EQ(r.Variables[0].second.AsInteger(), list);
    EXPECT_EQ(r.Variables[1].first, QStringLiteral("IN_CEG_ID"));
    EXPECT_EQ(r.Variables[1].second.AsInteger(), FirmID);

    const QString text = PrintedText(r);
    // The skip leaves the whole test during the first kind, after its request and template have
    // been checked.
    if (text.isEmpty())
      GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QStringList order;
    // A partner's paper is recognised by the partner's name, the others by the name of the list.
    if (c.Partner)
      order << QStringLiteral("Nyomtatott Vevő Kft.");
    else
      order << QStringLiteral("Tavaszi lista");
    if (*c.Validity)
      order << QString::fromUtf8(c.Validity);
    order << QStringLiteral("Cikkszám") << QStringLiteral("Kedv. ár");
    // The minimum quantity is expected between the product's name and its original price;
    // otherwise the two rows are the same in both branches.
    if (quantity)
      order << QStringLiteral("P-100") << QStringLiteral("Alma láda") << QStringLiteral("5,00")
            << QStringLiteral("1 000,00") << QStringLiteral("10,00") << QStringLiteral("900,00") << QStringLiteral("P-200")
            << QStringLiteral("Körte láda") << QStringLiteral("12,00") << QStringLiteral("2 500,00")
            << QStringLiteral("20,00") << QStringLiteral("2 000,00");
    else
      order << QStringLiteral("P-100") << QStringLiteral("Alma láda") << QStringLiteral("1 000,00")
            << QStringLiteral("10,00") << QStringLiteral("900,00") << QStringLiteral("P-200") << QStringLiteral("Körte láda")
            << QStringLiteral("2 500,00") << QStringLiteral("20,00") << QStringLiteral("2 000,00");
    // The count is the last part sought, so it must come after both rows, and it must not include
    // the item of the other list.
    order << QStringLiteral("Tételek száma: 2");
    ExpectInOrder(text, order);
    EXPECT_FALSE(text.contains(QStringLiteral("Szilva"))) << text.toStdString();
    // AKCIO and MAKCIO print from the same template, so this shows that the quantity heading
    // appears or vanishes with the kind.
    EXPECT_EQ(text.contains(QStringLiteral("menny.")), quantity) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("()"))) << "no second currency, no second-price caption";
    // Another firm's key prints nothing of the list.
    TRegisterReportRequest foreign = r;
    // The list key stays valid and only the firm key changes, so it is the firm condition alone
    // that must keep the items off the paper. The index relies on the variable order checked
    // above.
    foreign.Variables[1].second = Variant(FirmID + 1000);
    EXPECT_FALSE(PrintedText(foreign).contains(QStringLiteral("Alma")));
  }
}

// "Nyomtatás" of the lists and of a partner's special prices is offered while there is a
// row, and hands the current list's report to the report manager.
TEST_F(EgyediArPrintTest, ThePrintActionHandsTheCurrentListToTheReportManager)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  TMainCommandRegistry &commands = TMainCommandRegistry::Instance();
  const QString command = QString::fromLatin1(TRegisterReport::CommandName);
  QList<Variant> got;
  // Receives the print command in place of a report window: it notes the arguments and answers
  // true. It holds got by reference, so it may be called only while got lives.
  commands.Register(command, [&got](QList<Variant> &AArgs) {
    got = AArgs;
    return Variant(true);
  });
  {
    // No list has been added yet, so there is nothing to print. The block closes this window
    // before the first list is inserted.
    std::unique_ptr<Tfrm_AKCIO> empty = zef::ZefuiCreateForm<Tfrm_AKCIO>();
    EXPECT_FALSE(empty->a_PRINT->isEnabled());
  }
  const int list = AddList(2, "Nyári akció", "'2026-06-01'", "null", false);
  // A new window is built after the insert, so that it reads the new row when it opens.
  std::unique_ptr<Tfrm_AKCIO> promotions = zef::ZefuiCreateForm<Tfrm_AKCIO>();
  ASSERT_TRUE(promotions->a_PRINT->isEnabled());
  promotions->a_PRINT->trigger();
  // The request arrives flattened: the report name, one argument not checked here, the caption,
  // then a name and a value for each variable. Two variables make 3 + 2 * 2 = 7.
  ASSERT_EQ(got.size(), 7);
  EXPECT_EQ(got[0].AsString(), QStringLiteral("AKCIOSAR"));
  EXPECT_EQ(got[2].AsString(), QStringLiteral("Akció (2026.06.01.)"));
  EXPECT_EQ(got[3].AsString(), QStringLiteral("IN_EGYEDIAR_ID"));
  EXPECT_EQ(got[4].AsInteger(), list);

  // Emptied so that the arguments of the first print cannot satisfy the checks of the second.
  got.clear();
  // The partner's window gets its partner through this static filter. It is set again before the
  // second window, which therefore does not depend on what the first one left there.
  Tdm_EGYEDIAR::Filter_PARTNER_ID = Partner;
  std::unique_ptr<Tfrm_EGYEDIARPARTNER> none = zef::ZefuiCreateForm<Tfrm_EGYEDIARPARTNER>();
  EXPECT_FALSE(none->a_PRINT->isEnabled()); // the partner has no special prices yet
  none.reset();
  const int special = AddList(1, "", "null", "null", true);
  AddItem(special, AddProduct("E-1", "Egyedi áras", Unclassified, "1000"), "5", "950");
  Tdm_EGYEDIAR::Filter_PARTNER_ID = Partner;
  std::unique_ptr<Tfrm_EGYEDIARPARTNER> partnerPrices = zef::ZefuiCreateForm<Tfrm_EGYEDIARPARTNER>();
  ASSERT_TRUE(partnerPrices->a_PRINT->isEnabled());
  partnerPrices->a_PRINT->trigger();
  // Unregistered before the checks below, because a failing ASSERT among them would leave the
  // test, and got, while the handler was still registered.
  commands.Unregister(command);
  ASSERT_EQ(got.size(), 7);
  EXPECT_EQ(got[0].AsString(), QStringLiteral("EGYEDIAR"));
  EXPECT_EQ(got[2].AsString(), QStringLiteral("Egyedi árak (Nyomtatott Vevő Kft.)"));
  EXPECT_EQ(got[4].AsInteger(), special);
  EXPECT_EQ(got[5].AsString(), QStringLiteral("IN_CEG_ID"));
  EXPECT_EQ(got[6].AsInteger(), FirmID);
}

// The lists: an open end reads " - határozatlan"; a list not in force is grey, one in
// force whose stored prices no longer follow the products is red, the rest plain.
TEST_F(EgyediArPrintTest, ListRowsShowTheirValidityAndPriceDrift)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // At 1000 and 10% off, the computed special price for all three lists is 900.
  const int product = AddProduct("D-1", "Drift", Unclassified, "1000");
  // Both dates lie in the past, so the list is out of force whatever day the test runs.
  const int expired = AddList(2, "Lejárt", "'2020-01-01'", "'2020-12-31'", false);
  AddItem(expired, product, "10", "500"); // differs, but not in force: grey wins
  // The dates of the lists in force are counted from current_date, so they stay in force on any
  // day. The stored 850 misses the computed 900.
  const int drifting = AddList(2, "Eltérő", "current_date - 1", "null", false);
  AddItem(drifting, product, "10", "850");
  // In force as well, but with an end date and the matching price of 900, so neither colour
  // applies.
  const int plain = AddList(2, "Rendben", "current_date - 2", "current_date + 30", false);
  AddItem(plain, product, "10", "900");
  std::unique_ptr<Tfrm_AKCIO> w = zef::ZefuiCreateForm<Tfrm_AKCIO>();
  zef::TzefDataSet *ds = w->seg_MAIN->DataSet();
  ASSERT_TRUE(ds && ds->Active());
  zef::TzefGridModel &m = *w->gr_DBCLIENT->Model();
  const int name = w->gr_DBCLIENT->ColumnByName(QStringLiteral("MEGNEVEZES"));
  const int end = w->gr_DBCLIENT->ColumnByName(QStringLiteral("VEGE"));
  ASSERT_GE(name, 0);
  ASSERT_GE(end, 0);
  // The words for an open end come from the column's delegate and not from the model, so the test
  // has to ask the delegate for them.
  auto *delegate = dynamic_cast<TRegisterTextDelegate *>(w->gr_DBCLIENT->View()->itemDelegateForColumn(end));
  ASSERT_NE(delegate, nullptr);
  // Finds a list by key, translating the grid row to its data index first, so the test does not
  // depend on the order of the rows. Returns -1 when the list is not shown.
  auto rowOf = [&](int AList) {
    for (int r = 0; r < m.rowCount(); ++r)
      if (ds->ViewValue(m.DataIndex(r), ds->FieldByName(QStringLiteral("EGYEDIAR_ID")).Index()).AsInteger() == AList)
        return r;
    return -1;
  };
  const int rExpired = rowOf(expired), rDrifting = rowOf(drifting), rPlain = rowOf(plain);
  ASSERT_TRUE(rExpired >= 0 && rDrifting >= 0 && rPlain >= 0);
  // A cell without a colour gives an empty variant, which turns into a default black brush and so
  // matches neither grey nor red.
  auto colour = [&](int ARow) { return m.index(ARow, name).data(Qt::ForegroundRole).value<QBrush>().color(); };
  EXPECT_EQ(colour(rExpired), QColor(Qt::gray));
  EXPECT_EQ(colour(rDrifting), QColor(Qt::red));
  // The role itself must be missing; a black brush would override the grid's own text colour.
  EXPECT_FALSE(m.index(rPlain, name).data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(delegate->TextOf(m.index(rDrifting, end)), QStringLiteral(" - határozatlan"));
  const QString shown = m.index(rPlain, end).data(Qt::DisplayRole).toString();
  EXPECT_FALSE(shown.isEmpty());
  // A real end date passes through the delegate unchanged; only the empty one is replaced.
  EXPECT_EQ(delegate->TextOf(m.index(rPlain, end)), shown);
}

// The list dialog's items: one whose stored price differs from the computed one is red,
// and its hint tells the difference; an item that agrees is plain and has no hint.
TEST_F(EgyediArPrintTest, DialogItemsThatDifferAreRedWithTheDifferenceInTheirHint)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int agrees = AddProduct("H-1", "Egyezik", Unclassified, "1000");
  const int differs = AddProduct("H-2", "Eltér", Unclassified, "1000");
  const int list = AddList(2, "Dialógus", "current_date", "null", false);
  AddItem(list, agrees, "10", "900");
  // 10% off 1000 is 900, so the stored 912.5 is 12.5 too high.
  AddItem(list, differs, "10", "912.5");
  std::unique_ptr<Tdm_EGYEDIAR> dm = OpenModule("AKCIO", list);
  zef::TzefDataSet &lists = *dm->uds_EGYEDIARAK();
  // Set right before the dialog is created, so that the dialog works on dm, already standing on
  // the list, and its grid shows the same items that are read below.
  zef::ZefuiNextDataModule = dm.get();
  auto d = Tfrm_EBASEDBPANELDIALOG::CreateDialog<Tfrm_EGYEDIARMOD>(nullptr, zef::TzefuiDialogMode::dmView);
  d->DBProperties()->_AddDataSet(&lists);
  zef::TzefDataSet &items = *dm->uds_EgyediArTetelek();
  ASSERT_EQ(items.RecordCount(), 2);
  zef::TzefGridModel &m = *d->gr_TETELEK->Model();
  const int name = d->gr_TETELEK->ColumnByName(QStringLiteral("MEGNEVEZES"));
  const int price = d->gr_TETELEK->ColumnByName(QStringLiteral("FOGYAR"));
  // Finds an item's grid row by its product, whatever the order of the items; -1 when it is not
  // there.
  auto rowOf = [&](int AProduct) {
    for (int r = 0; r < m.rowCount(); ++r)
      if (items.ViewValue(m.DataIndex(r), items.FieldByName(QStringLiteral("TERMEK_ID")).Index()).AsInteger() == AProduct)
        return r;
    return -1;
  };
  const int rAgrees = rowOf(agrees), rDiffers = rowOf(differs);
  ASSERT_TRUE(rAgrees >= 0 && rDiffers >= 0);
  EXPECT_EQ(m.index(rDiffers, name).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
  EXPECT_FALSE(m.index(rAgrees, name).data(Qt::ForegroundRole).isValid());
  // The difference is the stored price less the computed one, 912.5 - 900, written with a decimal
  // comma. The trailing space belongs to the text.
  EXPECT_EQ(m.index(rDiffers, price).data(Qt::ToolTipRole).toString().toStdString(),
            std::string("Rögzített és számított kedvezményes ár közt eltérés!  HUF eltérés: 12,5. "));
  EXPECT_FALSE(m.index(rAgrees, price).data(Qt::ToolTipRole).isValid());
  // The special price is captioned with its currency, as are the difference and the
  // product's price.
  EXPECT_EQ(m.headerData(price, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(),
            std::string("HUF kedvezményes ár / felár"));
  EXPECT_EQ(dm->Get_FogyAr2Hint(), QString()); // no second currency
  // The percentage and the special prices stand out; the other cells keep the grid's look.
  const int percent = d->gr_TETELEK->ColumnByName(QStringLiteral("KEDVEZMENY"));
  // Checked on the item that agrees, which shows that the background belongs to the column and not
  // to a price difference.
  for (int col : {percent, price})
    EXPECT_TRUE(m.index(rAgrees, col).data(Qt::BackgroundRole).isValid());
  EXPECT_FALSE(m.index(rAgrees, name).data(Qt::BackgroundRole).isValid());
  // Over the grid the cell shows its hint.
  d->show();
  QTableView *view = d->gr_TETELEK->View();
  // The view must be shown and laid out by now, as the cell's place on it is needed for the event.
  const QRect cell = view->visualRect(m.index(rDiffers, price));
  ASSERT_TRUE(cell.isValid());
  // The event is sent by hand, so no mouse movement or hover delay is involved. It goes to the
  // viewport, in whose coordinates the cell's rectangle is given; the global position is for
  // placing the hint.
  QHelpEvent help(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(view->viewport(), &help);
  EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("Rögzített és számított")));
  // The tool tip is shared by the whole application, so it is taken away before other checks or
  // tests can see it.
  QToolTip::hideText();
  EXPECT_EQ(items.FieldByName(QStringLiteral("TERMEKAR")).DisplayLabel(), QStringLiteral("HUF nettó ár"));
}

} // namespace
