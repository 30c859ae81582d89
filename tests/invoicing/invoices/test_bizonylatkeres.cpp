// The document search: which invoices a master record's search lists (closed, neither
// storno nor cancelled, invoices and pro-formas), once per matching line in the line
// search, and the choice that opens the document's own list window.
#include "invoicing/invoicelisttestdb.h"

#include "invoicing/invoices/dm_bizonylatkeres.h"
#include "invoicing/invoices/frm_bizonylatkeres.h"
#include "registers/partners/frm_partnerek.h"

#include "support/modaldialogs.h"
#include "shell/mainactions.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <set>

using invoicingtest::InvoiceListDbTest;
using zef::Variant;

namespace {

class BizonylatKeres : public InvoiceListDbTest
{
protected:
  void SetUp() override
  {
    InvoiceListDbTest::SetUp();
    Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (901, %1, 'Másik Bt.')")
                            .arg(FirmID));
    for (int id : {77, 78})
      Controller->ExecSQL(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, MEGNEVEZES, SZAMLANEV, CIKKSZAM, "
                                         "AFAKULCS_ID, FOGYAR, BESZAR, MEEGYS1_ID, MODOSITOTTA_ID) values (%1, %2, "
                                         "'Termék %1', 'Termék %1', 'T-%1', 7, 10, 8, 1, 1)")
                              .arg(id)
                              .arg(FirmID));
    AddInvoice({.Id = 710});                              // listed
    AddInvoice({.Id = 711, .Jelleg = 2});                 // a storno invoice
    AddInvoice({.Id = 712, .Stornozott = true});          // a cancelled one
    AddInvoice({.Id = 713, .Lezarva = false});            // still open
    AddInvoice({.Id = 714, .Csoport = 2});                // a pro-forma: listed
    AddInvoice({.Id = 715, .Csoport = 3});                // a sample
    AddInvoice({.Id = 716});
    Exec("update SZAMLAK set PARTNER_ID = 901 where SZAMLA_ID = 716");
    // Two lines of product 77 and one of 78 on an invoice with its own lines.
    AddInvoice({.Id = 720, .Lezarva = false});
    for (int termek : {77, 78, 77})
      Controller->ExecSQL(QStringLiteral("insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, TERMEK_ID, MEGNEVEZES, "
                                         "AFAKULCS_ID, MENNYISEG, MEEGYS_ID) values (gen_id(GEN_SZAMLATETEL_ID, 1), 720, "
                                         "%1, 'Termék %1', 7, 1, 1)")
                              .arg(termek));
    Close(720);
  }

  std::unique_ptr<Tdm_BIZONYLATKERES> Search(bool ATetel, const char *AKind, int AID)
  {
    BizonylatKeresParams = {AID, QString::fromLatin1(AKind), QStringLiteral("leírás")};
    std::unique_ptr<Tdm_BIZONYLATKERES> m = ATetel ? std::make_unique<Tdm_BIZONYLATKERESTETEL>(Controller.get())
                                                   : std::make_unique<Tdm_BIZONYLATKERES>(Controller.get());
    m->qry_BIZONYLATOK()->Open();
    return m;
  }
  static std::multiset<int> Headers(Tdm_BIZONYLATKERES &AM)
  {
    std::multiset<int> ids;
    zef::TzefDataSet &ds = *AM.qry_BIZONYLATOK();
    for (ds.First(); !ds.Eof(); ds.Next())
      ids.insert(ds.FieldByName(QStringLiteral("HEADERID")).AsInteger());
    return ids;
  }
};

TEST_F(BizonylatKeres, ByPartnerListsOnlyClosedLiveInvoices)
{
  auto m = Search(false, "BIZ_PARTNER", PartnerID);
  EXPECT_EQ(Headers(*m), (std::multiset<int>{710, 714, 720}));
  EXPECT_EQ(m->Description(), QStringLiteral("leírás"));
  // The one-shot search is used up.
  EXPECT_EQ(BizonylatKeresParams.ID, 0);
  zef::TzefDataSet &ds = *m->qry_BIZONYLATOK();
  ASSERT_TRUE(ds.Locate(QStringLiteral("HEADERID"), Variant(710)));
  EXPECT_EQ(ds.FieldByName(QStringLiteral("IRANYNEV")).AsString(), QStringLiteral("KI"));
  EXPECT_EQ(ds.FieldByName(QStringLiteral("BIZONYLATSZAM")).AsString(), QStringLiteral("SZ-710"));
  EXPECT_EQ(ds.FieldByName(QStringLiteral("PARTNERNEV")).AsString(), QStringLiteral("Vevő Kft."));
  EXPECT_EQ(ds.FieldByName(QStringLiteral("BIZONYLATSZAM")).DisplayLabel(), QStringLiteral("Bizonylatszám"));
  EXPECT_EQ(Headers(*Search(false, "BIZ_PARTNER", 901)), (std::multiset<int>{716}));
  // An unknown kind lists nothing rather than everything.
  EXPECT_TRUE(Headers(*Search(false, "BIZ_SEMMI", PartnerID)).empty());
}

TEST_F(BizonylatKeres, ByProductListsAnInvoiceOncePerLine)
{
  auto m = Search(true, "BIZ_TERMEK", 77);
  EXPECT_EQ(Headers(*m), (std::multiset<int>{720, 720}));
  zef::TzefDataSet &ds = *m->qry_BIZONYLATOK();
  ds.First();
  EXPECT_EQ(ds.FieldByName(QStringLiteral("TERMEKMEGNEV")).AsString(), QStringLiteral("Termék 77"));
  EXPECT_EQ(Headers(*Search(true, "BIZ_TERMEK", 78)), (std::multiset<int>{720}));
  // A header kind in the line search still narrows by the header.
  EXPECT_EQ(Headers(*Search(true, "BIZ_PARTNER", 901)), std::multiset<int>{});
  // An invoice without a document block counts as document type 1.
  ds.First();
  EXPECT_EQ(ds.FieldByName(QStringLiteral("BIZONYLATTIPUS_ID")).AsInteger(), 1);
}

TEST_F(BizonylatKeres, TheChosenDocumentOpensInItsListWindow)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  QString cls, key;
  Variant opened;
  auto previous = Tfrm_BIZONYLATKERES::Opener();
  Tfrm_BIZONYLATKERES::Opener() = [&](const QString &AClass, const QString &AKey, const Variant &AID) {
    cls = AClass;
    key = AKey;
    opened = AID;
  };
  // The deal, collection-code and product lists reach the search as a command.
  orvena::test::onModal([](QDialog *ADialog) {
    auto *w = qobject_cast<Tfrm_BIZONYLATKERES *>(ADialog);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Partner szállítólevelei és számlái, Vevő Kft."));
    zef::TzefDataSet *ds = w->seg_MAIN->DataSet();
    ASSERT_TRUE(ds && ds->Locate(QStringLiteral("HEADERID"), Variant(714)));
    w->seg_MAIN->ValidateActions();
    EXPECT_TRUE(w->a_GO->isEnabled());
    w->a_GO->trigger();
  });
  QList<Variant> args{Variant(QStringLiteral("Partner")), Variant(QStringLiteral("BIZ_PARTNER")), Variant(false),
                      Variant(QStringLiteral("Vevő Kft.")), Variant(PartnerID)};
  bool found = false;
  // The partner list has its own hook; the others run the commands.
  EXPECT_TRUE(bool(Tfrm_PARTNEREK::DocumentSearch));
  EXPECT_TRUE(TMainCommandRegistry::Instance().IsRegistered(QStringLiteral("Tfrm_BIZONYLATKERESTETEL.DoSearch")));
  EXPECT_TRUE(TMainCommandRegistry::Instance().Run(QStringLiteral("Tfrm_BIZONYLATKERES.DoSearch"), args, found).AsBoolean());
  EXPECT_TRUE(found);
  EXPECT_EQ(cls, QStringLiteral("Tfrm_SZAMLAK"));
  EXPECT_EQ(key, QStringLiteral("SZAMLA_ID"));
  EXPECT_EQ(opened.AsInteger(), 714);
  // From a list in selection mode the documents show, but nothing can be chosen.
  cls.clear();
  orvena::test::onModal([](QDialog *ADialog) {
    auto *w = qobject_cast<Tfrm_BIZONYLATKERES *>(ADialog);
    ASSERT_TRUE(w);
    EXPECT_GT(w->seg_MAIN->DataSet()->RecordCount(), 0);
    w->seg_MAIN->ValidateActions();
    EXPECT_FALSE(w->a_GO->isEnabled());
    w->a_GO->trigger();
    EXPECT_TRUE(w->isVisible());
    w->reject();
  });
  EXPECT_FALSE(Tfrm_BIZONYLATKERES::SearchAndOpen(false, QStringLiteral("Partner"), QStringLiteral("BIZ_PARTNER"),
                                                  PartnerID, QStringLiteral("Vevő Kft."), true));
  EXPECT_TRUE(cls.isEmpty());
  Tfrm_BIZONYLATKERES::Opener() = previous;
}

} // namespace
