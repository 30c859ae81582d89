// The item dialog's product entry: a typed article number, the product picker (replaced here
// by a recorder), the question after the product was changed in the picker, the warehouse a
// line of goods gets and the exemption hints of the VAT-rate list.
#include "invoicing/invoicetestdb.h"
#include "registers/money/afakulcsok.h"

#include "common/appconfig.h"
#include "common/commonwindowtest.h"
#include "common/common_selector.h"
#include "registers/money/afa.h"
#include "invoicing/invoices/frm_szamlatetelmod.h"
#include "invoicing/invoicingmodules.h"
#include "registers/products/dm_besorolasirend.h"
#include "registers/registerdbcontrols.h"
#include "shell/dm_datacommon.h"
#include "zef/ui/zefdbedit.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

using invoicingtest::InvoiceDbTest;
using zef::Currency;
using zef::Variant;

namespace {

class SzamlaTetelTermek : public InvoiceDbTest
{
protected:
  orvena::test::TestWindowConfig WindowConfig;
  std::unique_ptr<Tdm_SZAMLA> M;
  std::unique_ptr<invoicingtest::TScopedDataCommon> Common;
  std::function<Tfrm_SZAMLATETELMOD::TTermekValasztas(QWidget *, const Variant &)> FOldValasztas;
  std::function<bool(QWidget *, TKnowSelectorForm, zef::TzefField &, int)> FOldKod =
      Tfrm_SZAMLATETELMOD::KodValasztas();
  QList<Variant> PickerDefaults;                 // where each picker started
  Tfrm_SZAMLATETELMOD::TTermekValasztas Picked;  // what the next picker gives
  int Raktar1 = 0, Raktar2 = 0;

  void SetUp() override
  {
    InvoiceDbTest::SetUp();
    TInvoicingModules::Install();
    Common = std::make_unique<invoicingtest::TScopedDataCommon>(Controller.get(), &Params, &Store);
    FOldValasztas = Tfrm_SZAMLATETELMOD::TermekValasztas();
    Tfrm_SZAMLATETELMOD::TermekValasztas() = [this](QWidget *, const Variant &ADefault) {
      PickerDefaults << ADefault;
      return Picked;
    };
    const QString termek = QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, MEGNEVEZES, CIKKSZAM, AFAKULCS_ID, "
                                          "FOGYAR, BESZAR, SZOLGALTATAS, MEEGYS1_ID, MODOSITOTTA_ID) values (%1, %2, "
                                          "'%3', '%4', 9, %5, 0, %6, 1, 1)");
    Controller->ExecSQL(termek.arg(81).arg(FirmID).arg(QStringLiteral("Csavar"), QStringLiteral("CS-81")).arg(100).arg(0));
    Controller->ExecSQL(termek.arg(82).arg(FirmID).arg(QStringLiteral("Szerelés"), QStringLiteral("SZ-82")).arg(5000).arg(1));
    Raktar1 = AddRaktar("Főraktár");
    M = Module();
    M->Open();
    NewInvoice(*M);
  }
  void TearDown() override
  {
    Tfrm_SZAMLATETELMOD::TermekValasztas() = FOldValasztas;
    Tfrm_SZAMLATETELMOD::KodValasztas() = FOldKod;
    M.reset();
    Common.reset();
    InvoiceDbTest::TearDown();
  }
  int AddRaktar(const char *ANev)
  {
    const int id = Value("select gen_id(GEN_RAKTAR_ID, 1) from RDB$DATABASE").AsInteger();
    Controller->ExecSQL(QStringLiteral("insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TELEPHELY_ID) values (%1, "
                                       "'%2', %3, %4)")
                            .arg(id)
                            .arg(QString::fromUtf8(ANev))
                            .arg(FirmID)
                            .arg(TelephelyID));
    return id;
  }
  zef::TzefField &Tetel(const char *AField) { return M->uds_TETELEK()->FieldByName(QString::fromLatin1(AField)); }
  static void Type(zef::TzefDBEdit *AEdit, const QString &AText)
  {
    AEdit->selectAll();
    QTest::keyClicks(AEdit, AText);
  }
};

TEST_F(SzamlaTetelTermek, TypedArticleNumberIsTakenWithoutThePickerAndLeadsOnToNameOrWarehouse)
{
  struct TCase
  {
    const char *Name;
    bool KetRaktar;
    const char *Cikkszam;
    int Termek;
    bool Raktarra; // the focus goes to the warehouse
  };
  for (const TCase &c : {TCase{"goods, one warehouse", false, "CS-81", 81, false},
                         TCase{"goods, two warehouses", true, "CS-81", 81, true},
                         TCase{"service", true, "SZ-82", 82, false}}) {
    SCOPED_TRACE(c.Name);
    if (c.KetRaktar && Raktar2 == 0)
      Raktar2 = AddRaktar("Kisraktár");
    PickerDefaults.clear();
    std::unique_ptr<Tfrm_SZAMLATETELMOD> d = Tfrm_SZAMLATETELMOD::Create(nullptr, *M, true);
    Type(d->be_CIKKSZAM, QString::fromLatin1(c.Cikkszam));
    QTest::keyClick(d->be_CIKKSZAM, Qt::Key_Return);
    EXPECT_TRUE(PickerDefaults.isEmpty());
    EXPECT_EQ(Tetel("TERMEK_ID").AsInteger(), c.Termek);
    EXPECT_EQ(Tetel("MEGNEVEZES").AsString(), c.Termek == 81 ? QStringLiteral("Csavar") : QStringLiteral("Szerelés"));
    EXPECT_EQ(M->LASTTERMEK_ID, c.Termek);
    const bool aru = c.Termek == 81;
    // Goods ask for a warehouse: the site's first one when none is set.
    EXPECT_EQ(Tetel("RAKTAR_ID").Required, aru);
    EXPECT_EQ(d->lcb_RAKTAR->isEnabled(), aru);
    if (aru) {
      EXPECT_EQ(Tetel("RAKTAR_ID").AsInteger(), Raktar1);
    } else {
      EXPECT_TRUE(Tetel("RAKTAR_ID").IsNull());
    }
    EXPECT_EQ(d->focusWidget(), c.Raktarra ? static_cast<QWidget *>(d->lcb_RAKTAR) : d->ed_MEGNEVEZES);
    d->done(0);
  }
}

TEST_F(SzamlaTetelTermek, PickerStartsOnTheFoundOrTheLastProduct)
{
  std::unique_ptr<Tfrm_SZAMLATETELMOD> d = Tfrm_SZAMLATETELMOD::Create(nullptr, *M, true);
  // Nothing chosen yet, nothing typed: the picker starts nowhere; cancelled, nothing changes.
  Picked = {};
  d->btn_CIKKSZAM->click();
  ASSERT_EQ(PickerDefaults.size(), 1);
  EXPECT_TRUE(PickerDefaults[0].IsNull());
  EXPECT_TRUE(Tetel("TERMEK_ID").IsNull());

  // An unknown number opens the picker too; what is picked is taken.
  Picked.TermekID = Variant(82);
  Type(d->be_CIKKSZAM, QStringLiteral("NINCS-ILYEN"));
  QTest::keyClick(d->be_CIKKSZAM, Qt::Key_Return);
  ASSERT_EQ(PickerDefaults.size(), 2);
  EXPECT_TRUE(PickerDefaults[1].IsNull());
  EXPECT_EQ(Tetel("TERMEK_ID").AsInteger(), 82);
  EXPECT_EQ(d->be_CIKKSZAM->text(), QStringLiteral("SZ-82"));

  // The button on an empty number: the last product; with a known number: that product.
  d->be_CIKKSZAM->clear();
  Picked = {};
  d->btn_CIKKSZAM->click();
  ASSERT_EQ(PickerDefaults.size(), 3);
  EXPECT_EQ(PickerDefaults[2].AsInteger(), 82);
  EXPECT_EQ(Tetel("TERMEK_ID").AsInteger(), 82); // cancelled: the line keeps its product
  Type(d->be_CIKKSZAM, QStringLiteral("CS-81"));
  QTest::keyClick(d->be_CIKKSZAM, Qt::Key_F2);
  ASSERT_EQ(PickerDefaults.size(), 4);
  EXPECT_EQ(PickerDefaults[3].AsInteger(), 81);
  d->done(0);
}

TEST_F(SzamlaTetelTermek, SameProductChangedInThePickerIsReloadedOnlyWhenTheUserSaysSo)
{
  std::unique_ptr<Tfrm_SZAMLATETELMOD> d = Tfrm_SZAMLATETELMOD::Create(nullptr, *M, true);
  Type(d->be_CIKKSZAM, QStringLiteral("CS-81"));
  QTest::keyClick(d->be_CIKKSZAM, Qt::Key_Return);
  ASSERT_EQ(Tetel("MEGNEVEZES").AsString(), QStringLiteral("Csavar"));
  const QString kerdes = QStringLiteral("Szerenté a megváltoztatott termékadatokkal feltölteni az adott tételt?");
  // The user renamed the product inside the picker.
  Exec("update TERMEKEK set MEGNEVEZES = 'Csavar M6' where TERMEK_ID = 81");
  Picked.TermekID = Variant(81);
  Picked.Modositva = true;
  Answers = {false};
  d->btn_CIKKSZAM->click();
  EXPECT_EQ(Questions, QStringList{kerdes});
  EXPECT_EQ(Tetel("MEGNEVEZES").AsString(), QStringLiteral("Csavar"));
  Answers = {true};
  d->btn_CIKKSZAM->click();
  EXPECT_EQ(Questions.size(), 2);
  EXPECT_EQ(Tetel("MEGNEVEZES").AsString(), QStringLiteral("Csavar M6"));
  EXPECT_EQ(Tetel("TERMEK_ID").AsInteger(), 81);
  // Unchanged in the picker: no question.
  Picked.Modositva = false;
  d->btn_CIKKSZAM->click();
  EXPECT_EQ(Questions.size(), 2);
  d->done(0);
}

TEST_F(SzamlaTetelTermek, ExistingLineKnowsWhetherItIsGoods)
{
  for (const int termek : {81, 82}) {
    SCOPED_TRACE(termek);
    zef::TzefDataSet &t = *M->uds_TETELEK();
    t.Append();
    Tetel("TERMEK_ID").SetAsInteger(termek);
    Tetel("RAKTAR_ID").SetAsInteger(Raktar1);
    Tetel("MENNYISEG").SetAsCurrency(Currency(1));
    M->TetelPost();
    ASSERT_TRUE(t.Locate(QStringLiteral("TERMEK_ID"), Variant(termek)));
    M->Szolgaltatas = termek == 81; // what a previous line left behind
    std::unique_ptr<Tfrm_SZAMLATETELMOD> d = Tfrm_SZAMLATETELMOD::Create(nullptr, *M, false);
    EXPECT_EQ(M->Szolgaltatas, termek == 82);
    EXPECT_EQ(Tetel("RAKTAR_ID").Required, termek == 81);
    EXPECT_EQ(d->lcb_RAKTAR->isEnabled(), termek == 81);
    d->done(0);
  }
}

TEST_F(SzamlaTetelTermek, ChangedListOfSelectablePricesIsTold)
{
  // A promotion from ten pieces on: the list has two prices only from then.
  AddAkcio("Akció", "01-01", "12-31", 10);
  M->Akcio_Visible = true;
  std::unique_ptr<Tfrm_SZAMLATETELMOD> d = Tfrm_SZAMLATETELMOD::Create(nullptr, *M, true);
  Type(d->be_CIKKSZAM, QStringLiteral("CS-81"));
  QTest::keyClick(d->be_CIKKSZAM, Qt::Key_Return);
  Messages.clear();
  const QString figyelem = QStringLiteral("Figyelem!|Az ármenedzser módosította a választható árak listáját!");
  struct TCase
  {
    const char *Mennyiseg;
    int Arak;
    bool Szol; // the user is told
  };
  for (const TCase &c : {TCase{"1", 1, false}, TCase{"10", 2, true}, TCase{"12", 2, false}, TCase{"2", 1, false},
                         TCase{"20", 2, true}}) {
    SCOPED_TRACE(c.Mennyiseg);
    Messages.clear();
    Type(d->spe_MENNYISEG, QString::fromLatin1(c.Mennyiseg));
    emit d->spe_MENNYISEG->editingFinished();
    EXPECT_EQ(M->uds_TERMEKARAK()->RecordCount(), c.Arak);
    EXPECT_EQ(Messages, c.Szol ? QStringList{figyelem} : QStringList());
  }
  d->done(0);
}

TEST_F(SzamlaTetelTermek, LedgerAccountAndCostCodePickersWriteTheirFieldEvenOnAClosedInvoice)
{
  struct TCall
  {
    TKnowSelectorForm Form;
    QString Field;
    int Tipus;
  };
  QList<TCall> calls;
  Tfrm_SZAMLATETELMOD::KodValasztas() = [&](QWidget *, TKnowSelectorForm AForm, zef::TzefField &AField, int ATipus) {
    calls << TCall{AForm, AField.FieldName(), ATipus};
    return false;
  };
  AddLine(*M, "1000", "0", "1", AfaKulcs::Afa27);
  M->PostSzamla(true, false);
  for (const bool lezart : {false, true}) {
    SCOPED_TRACE(lezart ? "closed" : "open");
    if (lezart) {
      ASSERT_TRUE(M->SzamlaLezar());
    }
    calls.clear();
    std::unique_ptr<Tfrm_SZAMLATETELMOD> d = Tfrm_SZAMLATETELMOD::Create(nullptr, *M, false);
    EXPECT_EQ(d->ReadOnlyRules(), lezart);
    QTest::keyClick(d->be_FKVSZ, Qt::Key_F2);
    d->btn_MUNKASZAM->click();
    d->btn_KOLTSEGHELY->click();
    QTest::keyClick(d->cb_KOLTSEGVISELO, Qt::Key_F2);
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[0].Form, TKnowSelectorForm::ksfFokonyviszam);
    EXPECT_EQ(calls[0].Field, QStringLiteral("FKVSZ"));
    const char *mezok[] = {"GYKOD_MUNKASZAM_ID", "GYKOD_KOLTSEGHELY_ID", "GYKOD_KOLTSEGVISELO_ID"};
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(calls[i].Form, TKnowSelectorForm::ksfGyujtokod);
      EXPECT_EQ(calls[i].Field, QString::fromLatin1(mezok[i - 1]));
      EXPECT_EQ(calls[i].Tipus, i);
    }
    // The product of a closed invoice's line is not chosen again.
    PickerDefaults.clear();
    d->btn_CIKKSZAM->click();
    EXPECT_EQ(PickerDefaults.size(), lezart ? 0 : 1);
    d->done(0);
  }
}

TEST_F(SzamlaTetelTermek, VatRatesWithAnExemptionShowItAsTheirHint)
{
  Exec("update or insert into AFAKULCS_MENTESSEG (AFAKULCS_MENTESSEG_ID, AFKM_KOD, AFKM_LEIRAS) values (1, 'AAM', "
       "'Alanyi adómentesség') matching (AFAKULCS_MENTESSEG_ID)");
  Exec("update AFAKULCSOK set AFAKULCS_MENTESSEG_ID = 1 where AFAKULCS_ID = -20");
  M->RefreshAfaKulcsok();
  zef::TzefDataSet &a = *M->uds_AFAKULCS();
  int mentes = -1, normal = -1, i = 0;
  for (a.First(); !a.Eof(); a.Next(), ++i) {
    const int id = a.FieldByName(QStringLiteral("AFAKULCS_ID")).AsInteger();
    if (id == -20)
      mentes = i;
    else if (id == AfaKulcs::Afa27)
      normal = i;
  }
  ASSERT_GE(mentes, 0);
  ASSERT_GE(normal, 0);
  std::unique_ptr<Tfrm_SZAMLATETELMOD> d = Tfrm_SZAMLATETELMOD::Create(nullptr, *M, true);
  EXPECT_EQ(d->cb_AFAKULCS->itemData(mentes, Qt::ToolTipRole).toString(), QStringLiteral("Alanyi adómentesség"));
  EXPECT_FALSE(d->cb_AFAKULCS->itemData(normal, Qt::ToolTipRole).isValid());
  d->done(0);
}

TEST_F(SzamlaTetelTermek, TheItemDialogOffersTheVatRatesOfTheInvoicesDates)
{
  M->uds_AFAKULCS()->Close(); // nothing has opened the list before the first line
  std::unique_ptr<Tfrm_SZAMLATETELMOD> d = Tfrm_SZAMLATETELMOD::Create(nullptr, *M, true);
  QStringList rates;
  for (int i = 0; i < d->cb_AFAKULCS->count(); ++i)
    rates << d->cb_AFAKULCS->itemText(i);
  EXPECT_TRUE(rates.contains(QStringLiteral("27%"))) << rates.join(u'|').toStdString();
  EXPECT_TRUE(rates.contains(QStringLiteral("5%"))) << rates.join(u'|').toStdString();
  // A new line without a product takes the firm's default rate, and the list shows it.
  EXPECT_EQ(Tetel("AFAKULCS_ID").AsInteger(), TAFA::GetDefaultAFA_ID());
  EXPECT_EQ(d->cb_AFAKULCS->currentText().toStdString(), "27%");
  d->done(0);
}

} // namespace

namespace {

// With "AutoSelectProduct" a new line opens the product picker as soon as the dialog is on
// the screen; an edited line, an advance invoice's line and the setting off do not.
TEST_F(SzamlaTetelTermek, NewLineOpensTheProductPickerByItselfWhenTheSettingSaysSo)
{
  TAppconfig &app = TAppconfig::Instance();
  const bool old = app.AutoSelectProduct;
  auto restore = qScopeGuard([&app, old] { app.AutoSelectProduct = old; });
  app.AutoSelectProduct = true;
  Picked.TermekID = Variant(82);
  std::unique_ptr<Tfrm_SZAMLATETELMOD> d = Tfrm_SZAMLATETELMOD::Create(nullptr, *M, true);
  EXPECT_TRUE(d->AutoTermekValasztas());
  d->show();
  QTRY_COMPARE_WITH_TIMEOUT(PickerDefaults.size(), 1, 5000);
  EXPECT_EQ(Tetel("TERMEK_ID").AsInteger(), 82);
  // Shown again, it does not ask again.
  d->hide();
  d->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(PickerDefaults.size(), 1);
  d->done(0);
  d.reset();

  app.AutoSelectProduct = false;
  d = Tfrm_SZAMLATETELMOD::Create(nullptr, *M, true);
  EXPECT_FALSE(d->AutoTermekValasztas());
  d->done(0);
  d.reset();
  app.AutoSelectProduct = true;
  if (!M->uds_Szamla()->IsEditing())
    M->uds_Szamla()->Edit();
  Field(*M, "ELOLEG").SetAsInteger(1);
  d = Tfrm_SZAMLATETELMOD::Create(nullptr, *M, true);
  EXPECT_FALSE(d->AutoTermekValasztas());
  d->done(0);
}

// The warehouses offered are the site's: the invoice's at the head office, else the
// current site's.
TEST_F(SzamlaTetelTermek, WarehousesOfTheSiteOnly)
{
  const int masik = AddFiok();
  Controller->ExecSQL(QStringLiteral("insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TELEPHELY_ID) values (990, "
                                     "'Fiókraktár', %1, %2)")
                          .arg(FirmID)
                          .arg(masik));
  const auto offered = [&] {
    std::unique_ptr<Tfrm_SZAMLATETELMOD> d = Tfrm_SZAMLATETELMOD::Create(nullptr, *M, true);
    QStringList l;
    for (int i = 0; i < d->lcb_RAKTAR->count(); ++i)
      if (!d->lcb_RAKTAR->itemText(i).isEmpty())
        l << d->lcb_RAKTAR->itemText(i);
    d->done(0);
    return l;
  };
  EXPECT_EQ(offered(), QStringList{QStringLiteral("Főraktár")});
  if (!M->uds_Szamla()->IsEditing())
    M->uds_Szamla()->Edit();
  Field(*M, "TELEPHELY_ID").SetAsInteger(masik);
  EXPECT_EQ(offered(), QStringList{QStringLiteral("Fiókraktár")});
  // Away from the head office the current site rules, whatever the invoice says.
  TFirmConfig::Instance().CurrentTHKozpont = false;
  EXPECT_EQ(offered(), QStringList{QStringLiteral("Főraktár")});
  TFirmConfig::Instance().CurrentTHKozpont = true;
}

} // namespace

namespace {

// The unit list offers the product's own units only, and the base quantity shows what the
// quantity in the chosen unit is in the product's base unit.
TEST_F(SzamlaTetelTermek, UnitsAreTheProductsOwnAndTheBaseQuantityIsShown)
{
  Exec("insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID) values (90, 'karton', 'krt', 2)");
  Exec("insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID) values (91, 'zsák', 'zs', 2)");
  Controller->ExecSQL(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, MEGNEVEZES, CIKKSZAM, AFAKULCS_ID, FOGYAR, "
                                     "BESZAR, SZOLGALTATAS, MEEGYS1_ID, MEEGYS2_ID, MEEGYS2_SZORZO, MODOSITOTTA_ID) "
                                     "values (83, %1, 'Csempe', 'KR-83', 9, 10, 0, 0, 1, 90, 12, 1)")
                          .arg(FirmID));
  const int osszes = Int("select count(*) from MEEGYSEGEK");
  ASSERT_GT(osszes, 3);
  const QString db = Value("select MEEGYS_ROVID from MEEGYSEGEK where MEEGYSEG_ID = 1").AsString().trimmed();
  std::unique_ptr<Tfrm_SZAMLATETELMOD> d = Tfrm_SZAMLATETELMOD::Create(nullptr, *M, true);
  EXPECT_EQ(d->lcb_MEEGYS->count(), osszes) << "a line without product may take any unit";
  Type(d->be_CIKKSZAM, QStringLiteral("KR-83"));
  QTest::keyClick(d->be_CIKKSZAM, Qt::Key_Return);
  ASSERT_EQ(Tetel("TERMEK_ID").AsInteger(), 83);
  ASSERT_EQ(d->lcb_MEEGYS->count(), 2);
  EXPECT_EQ(d->lcb_MEEGYS->itemText(0) + u',' + d->lcb_MEEGYS->itemText(1), db + QStringLiteral(",krt"));
  Tetel("MEEGYS_ID").SetAsInteger(90);
  Type(d->spe_MENNYISEG, QStringLiteral("2"));
  QTest::keyClick(d->spe_MENNYISEG, Qt::Key_Return);
  EXPECT_EQ(Tetel("MENNYISEG_ALAP").AsCurrency(), *Currency::Parse(QStringLiteral("24")));
  EXPECT_EQ(d->ed_MEEGYSALAP->text(), QStringLiteral("24 ") + db);
  // A service takes any unit.
  Type(d->be_CIKKSZAM, QStringLiteral("SZ-82"));
  QTest::keyClick(d->be_CIKKSZAM, Qt::Key_Return);
  ASSERT_EQ(Tetel("TERMEK_ID").AsInteger(), 82);
  EXPECT_EQ(d->lcb_MEEGYS->count(), osszes);
}

} // namespace

namespace {

// The classification code ("Besorolási rend") in its code and name views: VTSZ codes for
// goods, SZJ codes for a service, TESZOR for both, only those valid on the issue date.
TEST_F(SzamlaTetelTermek, ClassificationCodesOfTheLinesKindAndDate)
{
  const char *rows[] = {"(501, 0, '73181595', 'Csavarok', null, null)", "(502, 1, '45.21', 'Építés', null, null)",
                        "(503, 2, '25.94.11', 'Kötőelemek', null, null)",
                        "(504, 0, '99999999', 'Lejárt kód', '2000-01-01', '2001-01-01')"};
  for (const char *r : rows)
    Exec(QStringLiteral("insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU, KEZDETE, "
                        "VEGE) values %1")
             .arg(QString::fromUtf8(r))
             .toUtf8()
             .constData());
  const auto texts = [](TRegisterDBComboBox *ACombo) {
    QStringList t;
    for (int i = 0; i < ACombo->count(); ++i)
      if (!ACombo->itemText(i).isEmpty())
        t << ACombo->itemText(i);
    return t;
  };
  std::unique_ptr<Tfrm_SZAMLATETELMOD> d = Tfrm_SZAMLATETELMOD::Create(nullptr, *M, true);
  Type(d->be_CIKKSZAM, QStringLiteral("CS-81"));
  QTest::keyClick(d->be_CIKKSZAM, Qt::Key_Return);
  // Goods: VTSZ and TESZOR codes valid on the issue date, never SZJ or an expired code.
  QStringList kod = texts(d->cb_BESOROLASIREND_AZON);
  EXPECT_TRUE(kod.contains(QStringLiteral("73181595 (VTSZ)")) && kod.contains(QStringLiteral("25.94.11 (TESZOR)")));
  EXPECT_FALSE(kod.contains(QStringLiteral("45.21 (SZJ)")) || kod.contains(QStringLiteral("99999999 (VTSZ)")));
  const QStringList nev = texts(d->cb_BESOROLASIREND_MEGNEV);
  EXPECT_TRUE(nev.contains(QStringLiteral("Csavarok")) && nev.contains(QStringLiteral("Kötőelemek")));
  EXPECT_FALSE(nev.contains(QStringLiteral("Építés")) || nev.contains(QStringLiteral("Lejárt kód")));
  EXPECT_EQ(kod.size(), nev.size());
  Tetel("BESOROLASIREND_ID").SetAsInteger(501);
  Type(d->be_CIKKSZAM, QStringLiteral("SZ-82"));
  QTest::keyClick(d->be_CIKKSZAM, Qt::Key_Return);
  // A service: SZJ and TESZOR, no other VTSZ, and the code the line has keeps its place.
  kod = texts(d->cb_BESOROLASIREND_AZON);
  EXPECT_TRUE(kod.contains(QStringLiteral("45.21 (SZJ)")) && kod.contains(QStringLiteral("25.94.11 (TESZOR)")));
  EXPECT_TRUE(kod.contains(QStringLiteral("73181595 (VTSZ)")));
  for (const QString &k : kod)
    EXPECT_TRUE(!k.endsWith(QStringLiteral("(VTSZ)")) || k == QStringLiteral("73181595 (VTSZ)")) << k.toStdString();
}

// The classification picker (F2 in the code view, or its button) is the register's one on the
// line's key, offering the codes valid on the issue date; the code it gives shows in both
// views even when it is of another kind or expired, and Del clears it.
TEST_F(SzamlaTetelTermek, ClassificationPickerOfTheIssueDateAndDelClears)
{
  Exec("insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU, KEZDETE, VEGE) values "
       "(511, 1, '45.22', 'Régi szerelés', '2000-01-01', '2001-01-01')");
  struct TCall
  {
    TKnowSelectorForm Form;
    QString Field;
    double Napja;
  };
  QList<TCall> calls;
  Tfrm_SZAMLATETELMOD::KodValasztas() = [&](QWidget *, TKnowSelectorForm AForm, zef::TzefField &AField, int) {
    calls << TCall{AForm, AField.FieldName(), Tdm_BESOROLASIREND::ErvenyessegNapja.Value()};
    AField.SetAsInteger(511);
    return true;
  };
  std::unique_ptr<Tfrm_SZAMLATETELMOD> d = Tfrm_SZAMLATETELMOD::Create(nullptr, *M, true);
  Type(d->be_CIKKSZAM, QStringLiteral("CS-81"));
  QTest::keyClick(d->be_CIKKSZAM, Qt::Key_Return);
  EXPECT_EQ(d->cb_BESOROLASIREND_AZON->findText(QStringLiteral("45.22 (SZJ)")), -1); // not offered for goods
  QTest::keyClick(d->cb_BESOROLASIREND_AZON, Qt::Key_F2);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].Form, TKnowSelectorForm::ksfBesorolasirendID);
  EXPECT_EQ(calls[0].Field, QStringLiteral("BESOROLASIREND_ID"));
  EXPECT_EQ(calls[0].Napja, M->uds_Szamla()->FieldByName(QStringLiteral("SZ_KELTE")).AsDateTime().Value());
  EXPECT_NE(calls[0].Napja, 0.0);
  EXPECT_EQ(Tdm_BESOROLASIREND::ErvenyessegNapja.Value(), 0.0); // no preset left for another picker
  EXPECT_EQ(Tetel("BESOROLASIREND_ID").AsInteger(), 511);
  EXPECT_EQ(d->cb_BESOROLASIREND_AZON->currentText(), QStringLiteral("45.22 (SZJ)"));
  EXPECT_EQ(d->cb_BESOROLASIREND_MEGNEV->currentText(), QStringLiteral("Régi szerelés"));
  if (const QString dir = qEnvironmentVariable("ORVENA_TEST_SCREENS"); !dir.isEmpty()) {
    d->show();
    QApplication::processEvents();
    d->grab().save(dir + QStringLiteral("/szamlatetelmod.png"));
  }
  QTest::keyClick(d->cb_BESOROLASIREND_MEGNEV, Qt::Key_Delete);
  EXPECT_TRUE(Tetel("BESOROLASIREND_ID").IsNull());
  d->btn_BESOROLASIREND->click();
  EXPECT_EQ(calls.size(), 2);
  d->done(0);
}

} // namespace

namespace {

// Every editor the user sees lies whole inside the dialog at the size it opens with, also when a
// warehouse and a cost code carry long names: nothing is cut at the right edge.
TEST_F(SzamlaTetelTermek, EveryVisibleEditorLiesInsideTheDialogAtItsOpeningSize)
{
  AddRaktar("Központi raktár, a hátsó udvar rakodórámpájánál");
  Controller->ExecSQL(QStringLiteral("insert into GYUJTOKODOK (GYUJTOKOD_ID, CEG_ID, TIPUS, GYUJTOKOD, MEGNEVEZES) values "
                                     "(901, %1, 2, 'K-901', 'Költséghely a második emeleti irodaház keleti szárnyában')")
                          .arg(FirmID));
  std::unique_ptr<Tfrm_SZAMLATETELMOD> d = Tfrm_SZAMLATETELMOD::Create(nullptr, *M, true);
  d->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
  QCoreApplication::processEvents();
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty())
    d->grab().save(keep + QStringLiteral("/szamla-tetel.png"));
  // The columns of a widget that its ancestors up to the dialog leave visible (rows below a
  // scrolled edge are the vertical scroll's business).
  const auto seenColumns = [&](QWidget *AWidget) {
    int left = AWidget->mapTo(d.get(), QPoint(0, 0)).x(), right = left + AWidget->width() - 1;
    for (QWidget *p = AWidget->parentWidget(); p; p = p == d.get() ? nullptr : p->parentWidget()) {
      const int x = p == d.get() ? 0 : p->mapTo(d.get(), QPoint(0, 0)).x();
      left = qMax(left, x);
      right = qMin(right, x + p->width() - 1);
    }
    return std::pair{left, right};
  };
  int checked = 0;
  for (QWidget *w : d->findChildren<QWidget *>()) {
    if (!w->isVisibleTo(d.get()) || !(qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                                      qobject_cast<QAbstractButton *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
                                      qobject_cast<QTextEdit *>(w)))
      continue;
    if (qobject_cast<QLineEdit *>(w) && qobject_cast<QComboBox *>(w->parentWidget()))
      continue; // a combo's own line editor
    const int left = w->mapTo(d.get(), QPoint(0, 0)).x(), right = left + w->width() - 1;
    const auto [seenLeft, seenRight] = seenColumns(w);
    EXPECT_TRUE(seenLeft == left && seenRight == right)
        << w->objectName().toStdString() << " " << w->metaObject()->className() << ": x " << left << ".." << right
        << ", seen " << seenLeft << ".." << seenRight << " of dialog width " << d->width();
    ++checked;
  }
  EXPECT_GE(checked, 20);
  d->done(0);
}

} // namespace
