// The invoice edit dialog and its item dialog on a real invoice module: an invoice written,
// discounted and closed through the dialog, leaving without saving, the read-only closed
// invoice, the rights of the closed-invoice keys with their log, the discount list's 100 %
// limit and the item dialog's price and discount arithmetic.
#include "invoicing/invoicetestdb.h"
#include "registers/money/afakulcsok.h"

#include "common/commonwindowtest.h"
#include "invoicing/invoices/frm_szamlamod.h"
#include "invoicing/invoices/frm_szamlatetelmod.h"
#include "invoicing/invoicingmodules.h"
#include "invoicing/invoices/szamlaeditors.h"
#include "invoicing/invoices/szamlajogok.h"
#include "invoicing/invoices/szamlafejlecszabalyok.h"
#include "invoicing/invoices/szamlakakciok.h"
#include "shell/dm_datacommon.h"
#include "support/modaldialogs.h"
#include "registers/money/afa.h"
#include "registers/registerdbcontrols.h"
#include "zef/ui/zefbarcodereader.h"
#include "zef/ui/zefcurrencyedit.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefrequiredfields.h"
#include "zef/ui/zefuirightscontroller.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QLabel>
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <map>
#include <set>

using invoicingtest::InvoiceDbTest;
using zef::Currency;
using zef::Variant;

namespace {

class SzamlaRights : public zef::TzefuiRightsController
{
public:
  std::set<int> Allowed;
  bool CheckRight(int32_t ARightCode, int32_t) override { return Allowed.count(ARightCode) > 0; }
  void GetStandardRights(int32_t, bool &AInsert, bool &AEdit, bool &ADelete, bool &AExport) override
  {
    AInsert = AEdit = ADelete = AExport = true;
  }
};

// One line as the user types it into the item dialog.
struct TTetel
{
  const char *Megnevezes;
  const char *Fogyar;
  const char *Mennyiseg;
  const char *Kedvezmeny = nullptr;
};

// An amount typed as the user types it: the editor focused (it then holds the plain number),
// the text typed, the editor left, which writes the field.
template <class TEdit>
void TypeAmount(QWidget *ADialog, TEdit *AEdit, const QString &AText)
{
  ADialog->show();
  QApplication::setActiveWindow(ADialog);
  AEdit->setFocus();
  AEdit->selectAll();
  QTest::keyClicks(AEdit, AText);
  AEdit->clearFocus();
}

class SzamlaDialog : public InvoiceDbTest
{
protected:
  orvena::test::TestWindowConfig WindowConfig;
  std::unique_ptr<Tdm_SZAMLA> M;
  std::function<bool(QWidget *, Tdm_SZAMLA &, bool)> FOldTetelDialog;
  QList<TTetel> Tetelek;   // the lines the next item dialogs are given
  QString TetelFkvsz;      // typed into the ledger account of the next edited line
  QStringList ItemDialogs; // what the item dialogs showed: "editable"/"closed"

  void SetUp() override
  {
    InvoiceDbTest::SetUp();
    TInvoicingModules::Install();
    M = Module();
    M->Open();
    FOldTetelDialog = Tfrm_SZAMLAMOD::TetelDialog();
    Tfrm_SZAMLAMOD::TetelDialog() = [this](QWidget *AParent, Tdm_SZAMLA &ADm, bool AInsert) {
      std::unique_ptr<Tfrm_SZAMLATETELMOD> d = Tfrm_SZAMLATETELMOD::Create(AParent, ADm, AInsert);
      ItemDialogs << (d->ed_MEGNEVEZES->isEnabled() ? QStringLiteral("editable") : QStringLiteral("closed"));
      if (!Tetelek.isEmpty()) {
        const TTetel t = Tetelek.takeFirst();
        ADm.uds_TETELEK()->FieldByName(QStringLiteral("AFAKULCS_ID")).SetAsInteger(AfaKulcs::Afa27);
        QTest::keyClicks(d->ed_MEGNEVEZES, QString::fromUtf8(t.Megnevezes));
        TypeAmount(d.get(), d->ce_SZAMLAOSSZEG, QString::fromLatin1(t.Fogyar));
        d->spe_MENNYISEG->selectAll();
        QTest::keyClicks(d->spe_MENNYISEG, QString::fromLatin1(t.Mennyiseg));
        if (t.Kedvezmeny)
          QTest::keyClicks(d->me_KEDVEZMENY, QString::fromLatin1(t.Kedvezmeny));
      }
      if (!TetelFkvsz.isEmpty())
        QTest::keyClicks(d->be_FKVSZ, TetelFkvsz);
      d->done(1);
      return d->result() == 1;
    };
  }
  void TearDown() override
  {
    Tfrm_SZAMLAMOD::TetelDialog() = FOldTetelDialog;
    M.reset();
    InvoiceDbTest::TearDown();
  }
  void Partner()
  {
    Field(*M, "PARTNER_ID").SetAsInteger(PartnerID);
    Field(*M, "PARTNERVALTOZAT_ID").SetAsInteger(0);
    Field(*M, "PCIM_ID").SetAsInteger(900);
    Field(*M, "PCIMVALTOZAT_ID").SetAsInteger(0);
  }
  int AddKedvezmeny(const char *ANev, int ASzazalek)
  {
    const int id = Int(QStringLiteral("select gen_id(GEN_KEDVEZMENY_ID, 1) from RDB$DATABASE"));
    Controller->ExecSQL(QStringLiteral("insert into KEDVEZMENYEK (KEDVEZMENY_ID, MEGNEVEZES, KEDVEZMENYSZAZ) values "
                                       "(%1, '%2', %3)")
                            .arg(id)
                            .arg(QString::fromUtf8(ANev))
                            .arg(ASzazalek));
    return id;
  }
  // A committed open invoice with one line of 1000 × 1.
  int StoredInvoice()
  {
    NewInvoice(*M);
    AddLine(*M, "1000", "0", "1", AfaKulcs::Afa27);
    M->PostSzamla(true, false);
    return Field(*M, "SZAMLA_ID").AsInteger();
  }
  int ClosedInvoice()
  {
    const int id = StoredInvoice();
    EXPECT_TRUE(M->SzamlaLezar());
    Messages.clear();
    PrintJobs.clear(); // the closing's own print
    return id;
  }
  QString State(int AId)
  {
    return Value(QStringLiteral("select coalesce(S.KEDVEZMENY, 0) || '|' || coalesce(S.MEGJEGYZES, '') || '|' || "
                                "(select count(*) from SZAMLATETELEK T where T.SZAMLA_ID = S.SZAMLA_ID) || '|' || "
                                "(select count(*) from SZAMLA_KEDV K where K.SZAMLA_ID = S.SZAMLA_ID) || '|' || "
                                "coalesce(S.NETTO, 0) from SZAMLAK S where S.SZAMLA_ID = %1")
                     .arg(AId)
                     .toUtf8()
                     .constData())
        .AsString();
  }
};

TEST_F(SzamlaDialog, InvoiceWrittenWithTwoLinesAndADiscountIsClosedWithItsNumber)
{
  const int kedv = AddKedvezmeny("Törzsvevő", 10);
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Insert);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Számla adatainak megadása"));
  EXPECT_EQ(d->btn_OK->text(), QStringLiteral("Lezár"));
  EXPECT_EQ(d->btn_CANCEL->text(), QStringLiteral("Félretesz"));
  Partner();
  Tetelek = {{"Aru", "1000", "2"}, {"Szolgaltatas", "500", "1"}};
  d->TetelInsert();
  QTest::keyClick(d->tv_TETELEK->View(), Qt::Key_Insert); // the grid's key for "Új tétel"
  EXPECT_EQ(ItemDialogs, QStringList({QStringLiteral("editable"), QStringLiteral("editable")}));
  ASSERT_EQ(M->uds_TETELEK()->RecordCount(), 2);
  const int row = [&] {
    for (int i = 0; i < int(d->Kedvezmenyek().Sorok().size()); ++i)
      if (d->Kedvezmenyek().Sorok()[size_t(i)].KedvezmenyID == kedv)
        return i;
    return -1;
  }();
  ASSERT_GE(row, 0);
  d->KedvezmenyValaszt(row, true);
  EXPECT_EQ(d->KedvezmenyFooterText(), QStringLiteral("Diszkont kedvezmény: 10%"));
  // Own lines at 10 % off: 900 × 2 + 450.
  EXPECT_EQ(d->SumSajat("BRUTTO"), Currency(2250) * Currency(127) / Currency(100));
  Answers = {true};
  QStringList events;
  M->SendEvent = [&](const QString &AName) { events << AName; };
  ASSERT_TRUE(d->oe_OK()) << Messages.join(u'\n').toStdString();
  EXPECT_EQ(Questions, QStringList({QStringLiteral("Valóban lezárja?")}));
  // The stock and the invoice lists, of this and of the other workstations, hear of it.
  EXPECT_TRUE(events.contains(QStringLiteral("KESZLETEK"))) << events.join(u',').toStdString();
  EXPECT_TRUE(events.contains(QStringLiteral("SZAMLAK"))) << events.join(u',').toStdString();
  const int id = Field(*M, "SZAMLA_ID").AsInteger();
  EXPECT_EQ(Value(QStringLiteral("select SZAMLASZAM || '|' || LEZARVA || '|' || NETTO || '|' || KEDVEZMENY_DISCOUNT "
                                 "from SZAMLAK where SZAMLA_ID = %1")
                      .arg(id)
                      .toUtf8()
                      .constData())
                .AsString(),
            QStringLiteral("SZ-00001/%1|1|2250.0000|10.0000").arg(Year));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLATETELEK where SZAMLA_ID = %1").arg(id)), 2);
}

TEST_F(SzamlaDialog, TheDistanceServiceTypeIsRefusedOnlyWhileNoForeignRateAllowsIt)
{
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Insert);
  Partner();
  zef::TzefField &tipus = Field(*M, "SZAMLATIPUS_ID");
  const auto valaszt = [&](int ATipus) {
    const int i = d->cb_SZAMLATIPUS->findText(
        Value(QStringLiteral("select MEGNEVEZES from SZAMLATIPUSOK where SZAMLATIPUS_ID = %1").arg(ATipus).toUtf8()
                  .constData())
            .AsString());
    ASSERT_GE(i, 0);
    d->cb_SZAMLATIPUS->setCurrentIndex(i);
    emit d->cb_SZAMLATIPUS->activated(i);
  };
  const QString hiba = QStringLiteral("Ez a típus nem választható, mert nincsenek idegen országbeli áfakulcsok rögzítve!");
  // Without a rate of another country the type is refused and the invoice keeps its own.
  Controller->ExecSQL(QStringLiteral("update AFAKULCSOK set SZAMLATIPUS_BIN = bin_and(coalesce(SZAMLATIPUS_BIN, 0), 7)"));
  TAFA::CreateSzamlatipusAfakulcsok();
  Messages.clear();
  valaszt(4);
  EXPECT_EQ(Messages, QStringList{hiba});
  EXPECT_EQ(tipus.AsInteger(), 1);
  // With one the type is taken.
  Controller->ExecSQL(QStringLiteral("insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, "
                                     "ORSZAG_ID, SZAMLATIPUS_BIN) values (-40, 'DE 19%', 'DE19', 19, 0, 14, 8)"));
  TAFA::CreateSzamlatipusAfakulcsok();
  Messages.clear();
  valaszt(4);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
  EXPECT_EQ(tipus.AsInteger(), 4);
  Answers = {true};
  d->done(2);
}

TEST_F(SzamlaDialog, LezarWithoutItemsSavesNothing)
{
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Insert);
  Partner();
  EXPECT_FALSE(d->oe_OK());
  EXPECT_EQ(Messages, QStringList({QStringLiteral("A bizonylat nem zárható le, mert nincsenek tételei!")}));
  // F10 (OK) is the same closing: refused, the dialog stays.
  d->done(1);
  EXPECT_EQ(d->result(), 0);
  EXPECT_EQ(Messages.size(), 2);
  Answers = {true};
  d->done(2);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLAK")), 0);
}

TEST_F(SzamlaDialog, LeavingWithoutSavingTakesBackLinesDiscountsAndHeader)
{
  // A stored invoice edited, and a new one written, then both left without saving.
  const int kedv = AddKedvezmeny("Akció", 5);
  Q_UNUSED(kedv);
  const int id = StoredInvoice();
  const QString before = State(id);
  {
    std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Edit);
    Tetelek = {{"Masodik", "300", "3"}};
    d->TetelInsert();
    Field(*M, "KEDVEZMENY").SetAsCurrency(Currency(5));
    Field(*M, "MEGJEGYZES").SetAsString(QStringLiteral("átírva"));
    d->KedvezmenyValaszt(0, true);
    ASSERT_EQ(M->uds_TETELEK()->RecordCount(), 2);
    // No keeps the dialog and the work.
    Answers = {false};
    d->done(2);
    EXPECT_EQ(d->result(), 0);
    EXPECT_EQ(M->uds_TETELEK()->RecordCount(), 2);
    Answers = {true};
    d->done(2);
    EXPECT_EQ(Questions.last(), QStringLiteral("Valóban kilép rögzítés nélkül?"));
  }
  EXPECT_EQ(State(id), before);
  EXPECT_EQ(M->uds_TETELEK()->RecordCount(), 1);
  EXPECT_EQ(Field(*M, "MEGJEGYZES").AsString(), QString());
  {
    std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Insert);
    Partner();
    Tetelek = {{"Uj", "100", "1"}};
    d->TetelInsert();
    Answers = {true};
    d->done(2);
  }
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLAK")), 1);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLATETELEK")), 1);
}

TEST_F(SzamlaDialog, PreviewKeepsTheDraftAndTheQuestionSaysSo)
{
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Insert);
  Partner();
  Tetelek = {{"Aru", "1000", "1"}};
  d->TetelInsert();
  d->oe_PRINT();
  ASSERT_EQ(PrintJobs.size(), 1);
  Tetelek = {{"Kesobb", "10", "1"}};
  d->TetelInsert();
  Answers = {true};
  d->done(2);
  ASSERT_FALSE(Questions.isEmpty());
  EXPECT_TRUE(Questions.last().contains(QStringLiteral("piszkozata megmarad")));
  // The previewed draft stays; the line added after it does not.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLAK")), 1);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLATETELEK")), 1) << Messages.join(u'\n').toStdString();
}

TEST_F(SzamlaDialog, ClosedInvoiceIsReadOnlyAndSetAsideSavesOnlyItsOpenFields)
{
  const int id = ClosedInvoice();
  const Currency netto = Money(QStringLiteral("select NETTO from SZAMLAK where SZAMLA_ID = %1").arg(id));
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Edit);
  EXPECT_TRUE(d->ReadOnlyRules());
  EXPECT_FALSE(d->btn_OK->isEnabled());
  EXPECT_FALSE(d->cb_SZAMLATIPUS->isEnabled());
  EXPECT_FALSE(d->me_KEDVEZMENY->isEnabled());
  EXPECT_FALSE(d->btn_TETEL_INSERT->isEnabled());
  EXPECT_FALSE(d->btn_TETEL_DELETE->isEnabled());
  EXPECT_TRUE(d->mm_MEGJEGYZES->isEnabled());
  EXPECT_TRUE(d->cb_KAMATMOD->isEnabled());
  EXPECT_FALSE(d->oe_OK());
  // Inserting is refused, the one line opens with only its ledger account and cost codes.
  d->TetelInsert();
  EXPECT_TRUE(ItemDialogs.isEmpty());
  TetelFkvsz = QStringLiteral("311");
  d->TetelEdit();
  EXPECT_EQ(ItemDialogs, QStringList({QStringLiteral("closed")})) << Messages.join(u'\n').toStdString();
  // A field the dialog has no open editor for is not saved even if the row holds it.
  Field(*M, "PARITAS_HELYE").SetAsString(QStringLiteral("Győr"));
  Field(*M, "MEGJEGYZES").SetAsString(QStringLiteral("Utólag"));
  d->oe_CANCEL();
  EXPECT_EQ(d->result(), 3);
  EXPECT_EQ(Value(QStringLiteral("select coalesce(PARITAS_HELYE, '') || '|' || MEGJEGYZES || '|' || LEZARVA from SZAMLAK "
                                 "where SZAMLA_ID = %1")
                      .arg(id)
                      .toUtf8()
                      .constData())
                .AsString(),
            QStringLiteral("|Utólag|1"));
  EXPECT_EQ(Money(QStringLiteral("select NETTO from SZAMLAK where SZAMLA_ID = %1").arg(id)), netto);
  EXPECT_EQ(Value(QStringLiteral("select FKVSZ from SZAMLATETELEK where SZAMLA_ID = %1").arg(id).toUtf8().constData())
                .AsString(),
            QStringLiteral("311"));
  // The database still refuses the lines outside the dialog's edit.
  EXPECT_THROW(Exec("update SZAMLATETELEK set FKVSZ = '9'"), zef::Exception);
}

TEST_F(SzamlaDialog, ClosedInvoiceKeysNeedTheirRightAndEveryUseIsLogged)
{
  const int id = ClosedInvoice();
  SzamlaRights rights;
  TAppconfig::Instance().CurrentUserID = 1;
  auto logged = [&](int ARight) {
    return Value(QStringLiteral("select list(ENGEDELYEZVE || ':' || USER_ID || ':' || SZAMLA_ID || ':' || "
                                "BIZONYLATSZAM, ',') from LOGINLOG_ESEMENYEK where JOG_ID = %1")
                     .arg(ARight)
                     .toUtf8()
                     .constData())
        .AsString();
  };
  const QString szam = Field(*M, "SZAMLASZAM").AsString();
  ASSERT_TRUE(bool(TSzamlaEditors::Instance().EditClosed));
  ASSERT_TRUE(bool(TSzamlaEditors::Instance().PrintOriginal));
  ExpectRefusal([&] { TSzamlaEditors::Instance().EditClosed(nullptr, *M); },
                QStringLiteral("Önnek nincs jogosultsága lezárt számlát módosítani!"));
  ExpectRefusal([&] { TSzamlaEditors::Instance().PrintOriginal(nullptr, *M); },
                QStringLiteral("Önnek nincs jogosultsága a számla eredeti példányát újra nyomtatni!"));
  EXPECT_TRUE(PrintJobs.isEmpty());
  EXPECT_EQ(logged(TSzamlaJogok::ZartSzamlaModositas), QStringLiteral("0:1:%1:%2").arg(id).arg(szam));
  EXPECT_EQ(logged(TSzamlaJogok::EredetiPeldanyNyomtatas), QStringLiteral("0:1:%1:%2").arg(id).arg(szam));

  rights.Allowed = {TSzamlaJogok::ZartSzamlaModositas, TSzamlaJogok::EredetiPeldanyNyomtatas};
  TSzamlaEditors::Instance().PrintOriginal(nullptr, *M);
  ASSERT_EQ(PrintJobs.size(), 1);
  bool editable = false;
  orvena::test::onModal([&](QDialog *ADialog) {
    auto *d = qobject_cast<Tfrm_SZAMLAMOD *>(ADialog);
    ASSERT_TRUE(d);
    editable = !d->ReadOnlyRules() && d->cb_SZAMLATIPUS->isEnabled();
    // The session lets the closed invoice's lines change while the dialog is open.
    EXPECT_EQ(Value("select rdb$get_context('USER_SESSION', 'ENABLEINVOICECLOSEDUPDATE') from RDB$DATABASE")
                  .AsString(),
              QStringLiteral("1"));
    Answers = {true};
    d->done(2);
  });
  EXPECT_FALSE(TSzamlaEditors::Instance().EditClosed(nullptr, *M));
  EXPECT_TRUE(editable);
  EXPECT_FALSE(M->IsSecreter);
  EXPECT_TRUE(Value("select rdb$get_context('USER_SESSION', 'ENABLEINVOICECLOSEDUPDATE') from RDB$DATABASE").IsNull());
  EXPECT_EQ(logged(TSzamlaJogok::ZartSzamlaModositas),
            QStringLiteral("0:1:%1:%2,1:1:%1:%2").arg(id).arg(szam));
  EXPECT_EQ(logged(TSzamlaJogok::EredetiPeldanyNyomtatas),
            QStringLiteral("0:1:%1:%2,1:1:%1:%2").arg(id).arg(szam));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from RIGHTS where RIGHT_ID in (%1, %2) and PARENT_ID = -1")
                  .arg(TSzamlaJogok::ZartSzamlaModositas)
                  .arg(TSzamlaJogok::EredetiPeldanyNyomtatas)),
            2);
  // The two codes are none of the invoice lists' own rights.
  for (const int code : {TSzamlaJogok::ZartSzamlaModositas, TSzamlaJogok::EredetiPeldanyNyomtatas})
    for (const TSzamlaClass k : {TSzamlaClass::scSzamla, TSzamlaClass::scProforma, TSzamlaClass::scMinta})
      for (const bool bejovo : {false, true}) {
        const auto j = TSzamlakAkciok::Jogok(bejovo, k);
        for (const int used : {j.Szegmens, j.Nyomtatas, j.Lezaras, j.Masolas, j.Kiegyenlites, j.Eloleg, j.Helyesbites,
                               j.Proformabol, j.Arajanlatbol, j.Rendelesbol, j.Szallitobol, j.Visszarubol,
                               j.Bevetelezesbol})
          EXPECT_NE(code, used);
      }
}

TEST_F(SzamlaDialog, DiscountListStaysWithinOneHundredPercent)
{
  AddKedvezmeny("A tíz", 10);
  AddKedvezmeny("B húsz", 20);
  AddKedvezmeny("C huszonöt", 25);
  StoredInvoice();
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Edit);
  ASSERT_EQ(d->Kedvezmenyek().Sorok().size(), 3u);
  d->KedvezmenyValaszt(0, true);
  d->KedvezmenyValaszt(1, true);
  EXPECT_EQ(d->KedvezmenyFooterText(), QStringLiteral("Diszkont kedvezmény: 28%"));
  EXPECT_EQ(d->lbl_KEDVEZMENYEK_FOOTER->text(), QStringLiteral("Diszkont kedvezmény: 28%"));
  d->DiscountValt(false);
  EXPECT_EQ(d->KedvezmenyFooterText(), QStringLiteral("Összesített kedvezmény: 30%"));
  d->DiscountValt(true);

  // 71 % invoice discount: 28 % in steps fits, the plain 30 % does not.
  Field(*M, "KEDVEZMENY").SetAsCurrency(Currency(71));
  d->DiscountValt(false);
  EXPECT_EQ(Messages.last(), QStringLiteral("Nem változtatható meg a diszkont kedvezmény számítás!\r\n\r\n30% "
                                            "összesített kedvezménnyel és a(z) 71% egyéb kedvezménnyel meghaladjuk az "
                                            "adható 100%-ot!"));
  EXPECT_TRUE(d->chk_DISCOUNT->isChecked());
  EXPECT_EQ(Field(*M, "DISCOUNT").AsInteger(), 1);

  // 80 %: a 25 % list discount cannot be chosen and its box stays clear.
  d->KedvezmenyValaszt(0, false);
  d->KedvezmenyValaszt(1, false);
  Field(*M, "KEDVEZMENY").SetAsCurrency(Currency(80));
  d->KedvezmenyValaszt(2, true);
  EXPECT_EQ(Messages.last(), QStringLiteral("Nem választható ki a kedvezmény!\r\n\r\n25% diszkont kedvezménnyel és "
                                            "a(z) 80% egyéb kedvezménnyel meghaladjuk az adható 100%-ot!"));
  EXPECT_FALSE(d->Kedvezmenyek().Sorok()[2].Valasztott);
  EXPECT_EQ(d->tv_KEDVEZMENYEK->item(2, 0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLA_KEDV where SZAMLA_ID = %1")
                    .arg(Field(*M, "SZAMLA_ID").AsInteger())),
            0);
  // The invoice discount editor keeps the same limit with the payment-method discount.
  EXPECT_EQ(d->SzamlaKedvezmenyHiba(Currency(101)),
            QStringLiteral("A kedvezmény mértéke nem megfelelő!\r\n\r\n101% kedvezménnyel meghaladjuk az összesen "
                           "adható 100%-ot!\r\nMaximálisan már csak 100% kedvezmény adható!"));
  EXPECT_EQ(d->SzamlaKedvezmenyHiba(Currency(100)), QString());
  Answers = {true};
  d->done(2);
}

TEST_F(SzamlaDialog, ItemDialogPriceAndDiscountArithmetic)
{
  StoredInvoice();
  M->uds_Szamla()->Edit();
  Field(*M, "KEDVEZMENY").SetAsCurrency(Currency(30));
  std::unique_ptr<Tfrm_SZAMLATETELMOD> d = Tfrm_SZAMLATETELMOD::Create(nullptr, *M, true);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Tétel adatainak megadása"));
  zef::TzefDataSet &t = *M->uds_TETELEK();
  t.FieldByName(QStringLiteral("AFAKULCS_ID")).SetAsInteger(AfaKulcs::Afa27);
  QTest::keyClicks(d->ed_MEGNEVEZES, QStringLiteral("Aru"));
  // 1270 typed as gross and Ctrl+N: the net list price at 27 %.
  d->show();
  QApplication::setActiveWindow(d.get());
  d->ce_SZAMLAOSSZEG->setFocus();
  QTest::keyClicks(d->ce_SZAMLAOSSZEG, QStringLiteral("1270"));
  QTest::keyClick(d->ce_SZAMLAOSSZEG, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(t.FieldByName(QStringLiteral("FOGYAR")).AsCurrency(), Currency(1000));
  // Five decimals typed, four kept.
  d->spe_MENNYISEG->selectAll();
  QTest::keyClicks(d->spe_MENNYISEG, QStringLiteral("1,23456"));
  EXPECT_EQ(d->spe_MENNYISEG->text(), QStringLiteral("1,2345"));
  d->spe_MENNYISEG->selectAll();
  QTest::keyClicks(d->spe_MENNYISEG, QStringLiteral("2"));
  // 80 % on the item with the invoice's 30 % is too much: 70 % with the error.
  EXPECT_EQ(d->me_SZAMLAKEDV->text(), QStringLiteral("30%"));
  QTest::keyClicks(d->me_KEDVEZMENY, QStringLiteral("80"));
  emit d->me_KEDVEZMENY->editingFinished();
  EXPECT_EQ(Messages.last(), QStringLiteral("Az összkedvezmény nem lehet nagyobb, mint 100%!"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("KEDVEZMENY")).AsCurrency(), Currency(70));
  d->me_KEDVEZMENY->selectAll();
  QTest::keyClicks(d->me_KEDVEZMENY, QStringLiteral("10"));
  // 1000 less 30 % and 10 %: 600 a unit, two of them, 27 % VAT.
  EXPECT_EQ(t.FieldByName(QStringLiteral("SZLA_AR")).AsCurrency(), Currency(600));
  EXPECT_EQ(t.FieldByName(QStringLiteral("NETTO")).AsCurrency(), Currency(1200));
  EXPECT_EQ(t.FieldByName(QStringLiteral("AFA")).AsCurrency(), Currency(324));
  EXPECT_EQ(t.FieldByName(QStringLiteral("BRUTTO")).AsCurrency(), Currency(1524));
  EXPECT_FALSE(d->ce_AFA->isEnabled()); // outgoing: typed only on incoming invoices
  d->done(1);
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(t.RecordCount(), 2);
}

} // namespace

namespace {

TEST_F(SzamlaDialog, CorrectingInvoiceEditsOwnLinesOfTheCorrectedOnes)
{
  const int id = StoredInvoice();
  // A correction: the corrected invoice's line is listed (not own), the own lines correct it.
  const int copied = Int(QStringLiteral("select SZAMLATETEL_ID from SZAMLATETELEK where SZAMLA_ID = %1").arg(id));
  Exec(QStringLiteral("update SZAMLATETELEK set SAJAT = 0, ELLENTETEL_ID = 777 where SZAMLATETEL_ID = %1")
           .arg(copied)
           .toUtf8()
           .constData());
  Exec(QStringLiteral("update SZAMLAK set SZAMLAJELLEG_ID = 3 where SZAMLA_ID = %1").arg(id).toUtf8().constData());
  M->uds_Szamla()->RefreshRecord();
  M->uds_TETELEK()->Refresh();
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Edit);
  EXPECT_TRUE(d->CorrectingInvoice());
  EXPECT_FALSE(d->lcb_PARTNER_ID->isEnabled());
  EXPECT_FALSE(d->cb_PENZNEM->isEnabled());
  EXPECT_EQ(d->SumSajat("BRUTTO"), Currency());

  // Deleting the listed line adds its negation and opens nothing.
  ASSERT_TRUE(M->uds_TETELEK()->Locate(QStringLiteral("SZAMLATETEL_ID"), Variant(copied)));
  d->TetelDelete();
  EXPECT_TRUE(ItemDialogs.isEmpty());
  // (Still in the dialog's transaction: read through the module.)
  zef::TzefDataSet &t = *M->uds_TETELEK();
  ASSERT_EQ(t.RecordCount(), 2);
  ASSERT_TRUE(t.Locate(QStringLiteral("SAJAT"), Variant(1)));
  EXPECT_EQ(t.FieldByName(QStringLiteral("MENNYISEG")).AsCurrency(), Currency(-1));
  EXPECT_EQ(t.FieldByName(QStringLiteral("NETTO")).AsCurrency(), Currency(-1000));
  EXPECT_EQ(t.FieldByName(QStringLiteral("ELLENTETEL_ID")).AsInteger(), 777);
  const int own = t.FieldByName(QStringLiteral("SZAMLATETEL_ID")).AsInteger();
  EXPECT_EQ(d->SumSajat("BRUTTO"), Currency(-1270));

  // Editing it again opens the item dialog on that same own line, not on the listed one.
  ASSERT_TRUE(M->uds_TETELEK()->Locate(QStringLiteral("SZAMLATETEL_ID"), Variant(copied)));
  d->TetelEdit();
  ASSERT_EQ(ItemDialogs.size(), 1);
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(t.FieldByName(QStringLiteral("SZAMLATETEL_ID")).AsInteger(), own);
  Answers = {true};
  d->done(2);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLATETELEK where SZAMLA_ID = %1").arg(id)), 1);
}

TEST_F(SzamlaDialog, AdvanceOfAnotherCurrencyIsRefused)
{
  StoredInvoice();
  const int eloleg = Field(*M, "SZAMLA_ID").AsInteger();
  Exec("update or insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE, TETELTIZEDES) values (2, 'EUR', "
       "'euró', 2) matching (PENZNEM_ID)");
  Exec(QStringLiteral("update SZAMLAK set PENZNEM_ID = 2, ARFOLYAM = 400 where SZAMLA_ID = %1")
           .arg(eloleg)
           .toUtf8()
           .constData());
  StoredInvoice();
  auto old = Tfrm_SZAMLAMOD::ElolegValasztas();
  Tfrm_SZAMLAMOD::ElolegValasztas() = [&](QWidget *, Tdm_SZAMLA &) { return eloleg; };
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Edit);
  d->TetelAppendEloleg();
  Tfrm_SZAMLAMOD::ElolegValasztas() = old;
  EXPECT_EQ(Messages, QStringList({QStringLiteral("Előleg felhasználás esetén csak azonos pénznem használható!")}));
  EXPECT_TRUE(ItemDialogs.isEmpty());
  EXPECT_EQ(M->ElolegSzamlaID, 0);
  Answers = {true};
  d->done(2);
}

} // namespace

namespace {

TEST_F(SzamlaDialog, IncomingInvoiceShowsItsNumberAndNoDiscounts)
{
  SzamlaCreateParams.Bejovo = true;
  std::unique_ptr<Tdm_SZAMLA> bejovo = Module();
  bejovo->Open();
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *bejovo, TSzamlaEditMode::Insert);
  EXPECT_TRUE(d->ed_SZAMLASZAM->isEnabled());
  EXPECT_FALSE(d->chk_ONSZAMLA->isHidden());
  EXPECT_TRUE(d->chk_UTOLAGOS->isHidden());
  EXPECT_TRUE(d->me_KEDVEZMENY->isHidden());
  // Their captions go with them.
  for (QLabel *label : d->findChildren<QLabel *>()) {
    if (label->text() == QStringLiteral("Kedvezm. / Felár:") || label->text() == QStringLiteral("Fizetésimód kedvezmény:")) {
      EXPECT_TRUE(label->isHidden()) << label->text().toStdString();
    }
  }
  EXPECT_TRUE(d->cb_AKTIV_FIZMODKEDV->isHidden());
  EXPECT_TRUE(d->btn_PRINT->isHidden());
  EXPECT_FALSE(d->pc_TETELEK->isTabVisible(1));
  // A fixed-period settlement asks for its period.
  EXPECT_FALSE(d->de_SZVT1->isEnabled());
  d->chk_HATAROZOTT->click();
  EXPECT_TRUE(d->de_SZVT1->isEnabled());
  EXPECT_TRUE(bejovo->uds_Szamla()->FieldByName(QStringLiteral("SZVT_TELJIDO1")).Required);
  Answers = {true};
  d->done(2);
  d.reset();
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLAK")), 0);
}

} // namespace

namespace {

TEST_F(SzamlaDialog, PaymentMethodDiscountKeepsTheHundredPercentLimit)
{
  NewInvoice(*M);
  AddLine(*M, "1000", "10", "1", AfaKulcs::Afa27); // the largest item discount: 10 %
  M->PostSzamla(true, false);
  Exec(QStringLiteral("update FIZETESIMODOK set KEDVEZMENY = 40 where FIZETESIMOD_ID = %1")
           .arg(Field(*M, "FIZMOD_ID").AsInteger())
           .toUtf8()
           .constData());
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Edit);
  Field(*M, "KEDVEZMENY").SetAsCurrency(Currency(60));
  EXPECT_EQ(M->TetelMaxKedvezmeny, Currency(10));
  EXPECT_EQ(d->FizmodKedvezmenyHiba(),
            QStringLiteral("A fizetési mód kedvezménye nem adható meg!\r\n\r\n40% fizetési mód kedvezménnyel "
                           "meghaladjuk az összesen adható 100%-ot!\r\nMaximálisan már csak 30% kedvezmény adható!"));
  Field(*M, "KEDVEZMENY").SetAsCurrency(Currency(50));
  EXPECT_EQ(d->FizmodKedvezmenyHiba(), QString());
  Answers = {true};
  d->done(2);
}

} // namespace

namespace {

TEST(SzamlaFejlecSzabalyok, YearFormatIbanTaxNumbersAndTypeFour)
{
  // Whether the record year follows the issue date is the data module's rule
  // (Tdm_SZAMLA::IsSzamlaYearModify, tested with it); the notice takes its answer.
  EXPECT_TRUE(TSzamlaFejlecSzabalyok::EvUzenetKell(2025, true, 2026));
  EXPECT_FALSE(TSzamlaFejlecSzabalyok::EvUzenetKell(2026, true, 2026));
  EXPECT_FALSE(TSzamlaFejlecSzabalyok::EvUzenetKell(0, true, 2026)); // no latest year known
  EXPECT_FALSE(TSzamlaFejlecSzabalyok::EvUzenetKell(2025, false, 2026));
  EXPECT_EQ(TSzamlaFejlecSzabalyok::EvUzenet(true, 2027),
            QStringLiteral("Bejövő számla, ha nem önszámlás, a kelte szerinti év szerint lesz besorolva.\r\n\r\n"
                           "2027 év még nem nincs megnyitva! Biztosan csak \"Összes\" évszűrés alatt látható!"));
  EXPECT_TRUE(TSzamlaFejlecSzabalyok::EvUzenet(false, 2027).startsWith(QStringLiteral("Utólagos rögzítésű kimenő")));

  EXPECT_EQ(TSzamlaFejlecSzabalyok::FormatumSzoveg(QStringLiteral("Normál"), QStringLiteral("Magyar"), QString()),
            QStringLiteral("Normál (Magyar)"));
  EXPECT_EQ(TSzamlaFejlecSzabalyok::FormatumSzoveg(QStringLiteral("Normál"), QStringLiteral("Magyar"), QStringLiteral("Angol")),
            QStringLiteral("Normál (Magyar, Angol)"));
  EXPECT_EQ(TSzamlaFejlecSzabalyok::FormatumSzoveg(QStringLiteral("Normál"), QStringLiteral("Magyar"), QStringLiteral("Magyar")),
            QStringLiteral("Normál (Magyar)"));

  EXPECT_TRUE(TSzamlaFejlecSzabalyok::IbanLathato(true, 1, true));
  EXPECT_FALSE(TSzamlaFejlecSzabalyok::IbanLathato(true, 2, true));
  EXPECT_FALSE(TSzamlaFejlecSzabalyok::IbanLathato(false, 1, true));
  EXPECT_FALSE(TSzamlaFejlecSzabalyok::IbanLathato(true, 1, false));

  const auto eu = TSzamlaFejlecSzabalyok::KotelezoAdoszamok(2, true);
  EXPECT_TRUE(eu.Eu);
  EXPECT_FALSE(eu.Belfoldi);
  EXPECT_TRUE(TSzamlaFejlecSzabalyok::KotelezoAdoszamok(1, true).Belfoldi);
  EXPECT_FALSE(TSzamlaFejlecSzabalyok::KotelezoAdoszamok(1, false).Belfoldi);

  EXPECT_EQ(TSzamlaFejlecSzabalyok::TipusHiba(QStringLiteral("távolról nyújtható szolg."), 0),
            QStringLiteral("Ez a típus nem választható, mert nincsenek idegen országbeli áfakulcsok rögzítve!"));
  EXPECT_TRUE(TSzamlaFejlecSzabalyok::TipusHiba(QStringLiteral("Távolról nyújtható szolg."), 2).isEmpty());
  EXPECT_TRUE(TSzamlaFejlecSzabalyok::TipusHiba(QStringLiteral("Normál"), 0).isEmpty());
  EXPECT_EQ(TSzamlaFejlecSzabalyok::PartnerTipus(-1), 1);
  EXPECT_EQ(TSzamlaFejlecSzabalyok::PartnerTipus(1), 2);
}

// The header's lists and notices on the real dialog: the partners of the direction, the
// deals still open, "IBAN" only with a firm account that has one, the year notice, and a
// scanned barcode adding the product's line.
class SzamlaDialogFejlec : public SzamlaDialog
{
protected:
  std::unique_ptr<invoicingtest::TScopedDataCommon> Common;
  std::function<int()> FOldEv;
  int Ev = 0;

  void SetUp() override
  {
    SzamlaDialog::SetUp();
    Common = std::make_unique<invoicingtest::TScopedDataCommon>(Controller.get(), &Params, &Store);
    FOldEv = Tfrm_SZAMLAMOD::LegutobbiEv();
    Tfrm_SZAMLAMOD::LegutobbiEv() = [this] { return Ev; };
    Exec("update PARTNEREK set PTYPE = 1 where PARTNER_ID = 900");
    Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, PTYPE) values (901, %1, "
                                       "'Szállító Zrt.', 2)")
                            .arg(FirmID));
    Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, PTYPE) values (902, %1, "
                                       "'Mindkettő Bt.', 3)")
                            .arg(FirmID));
  }
  void TearDown() override
  {
    Tfrm_SZAMLAMOD::LegutobbiEv() = FOldEv;
    Common.reset();
    SzamlaDialog::TearDown();
  }
  static QStringList Entries(const QComboBox &ACombo)
  {
    QStringList l;
    for (int i = 0; i < ACombo.count(); ++i)
      if (!ACombo.itemText(i).isEmpty())
        l << ACombo.itemText(i);
    return l;
  }
};

TEST_F(SzamlaDialogFejlec, PartnersOfTheDirectionAndOpenDeals)
{
  Controller->ExecSQL(QStringLiteral("insert into UGYLETEK (UGYLET_ID, CEG_ID, UGYLETSZAM, MEGNEVEZES, CLOSED) values "
                                     "(1, %1, 'U-1', 'Nyitott', 0)")
                          .arg(FirmID));
  Controller->ExecSQL(QStringLiteral("insert into UGYLETEK (UGYLET_ID, CEG_ID, UGYLETSZAM, MEGNEVEZES, CLOSED) values "
                                     "(2, %1, 'U-2', 'Lezárt', 1)")
                          .arg(FirmID));
  {
    std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Insert);
    EXPECT_EQ(Entries(*d->lcb_PARTNER_ID), (QStringList{QStringLiteral("Mindkettő Bt."), QStringLiteral("Vevő Kft.")}));
    EXPECT_EQ(Entries(*d->lcb_Ugylet), QStringList{QStringLiteral("U-1")});
    Answers = {true};
    d->done(2);
  }
  SzamlaCreateParams.Bejovo = true;
  std::unique_ptr<Tdm_SZAMLA> bejovo = Module();
  bejovo->Open();
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *bejovo, TSzamlaEditMode::Insert);
  EXPECT_EQ(Entries(*d->lcb_PARTNER_ID), (QStringList{QStringLiteral("Mindkettő Bt."), QStringLiteral("Szállító Zrt.")}));
  Answers = {true};
  d->done(2);
}

TEST_F(SzamlaDialogFejlec, IbanOnlyWithAFirmAccountThatHasOne)
{
  const QString bank = QStringLiteral("insert into CEGBANKSZAMLAK (CEGBANKSZAMLA_ID, CEG_ID, BANKSZAMLASZAM_GIRO, "
                                      "BANKSZAMLASZAM_IBAN, PENZNEM_ID) values (%1, %2, '%3', %4, 1)");
  Controller->ExecSQL(bank.arg(71).arg(FirmID).arg(QStringLiteral("11111111-22222222")).arg(QStringLiteral("null")));
  Controller->ExecSQL(
      bank.arg(72).arg(FirmID).arg(QStringLiteral("11111111-33333333")).arg(QStringLiteral("'HU42111111113333333300000000'")));
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Insert);
  Partner();
  zef::TzefField &f = M->uds_Szamla()->FieldByName(QStringLiteral("CEGBANKSZAMLA_ID"));
  f.SetAsInteger(71);
  d->UpdateIbanVisible();
  EXPECT_TRUE(d->chk_IBAN->isHidden());
  f.SetAsInteger(72);
  d->UpdateIbanVisible();
  EXPECT_FALSE(d->chk_IBAN->isHidden());
  M->uds_Szamla()->FieldByName(QStringLiteral("SZAMLATIPUS_ID")).SetAsInteger(3); // export: no IBAN choice
  d->UpdateIbanVisible();
  EXPECT_TRUE(d->chk_IBAN->isHidden());
  Answers = {true};
  d->done(2);
}

TEST_F(SzamlaDialogFejlec, FirmAccountsAndCashDesksOfTheSite)
{
  // Cash desks: every one at the head office for its own invoices, the invoice's site's for
  // another site's, the current site's away from the head office.
  EXPECT_EQ(Tfrm_SZAMLAMOD::PenztarTelephely(true, 5, 5, 5), -1);
  EXPECT_EQ(Tfrm_SZAMLAMOD::PenztarTelephely(true, 5, 5, 7), 7);
  EXPECT_EQ(Tfrm_SZAMLAMOD::PenztarTelephely(false, 7, 5, 5), 7);
  const int masik = AddFiok();
  const QString bank = QStringLiteral("insert into CEGBANKSZAMLAK (CEGBANKSZAMLA_ID, CEG_ID, BANKSZAMLASZAM_GIRO, "
                                      "TELEPHELY_ID, PENZNEM_ID) values (%1, %2, '%3', %4, 1)");
  Controller->ExecSQL(bank.arg(81).arg(FirmID).arg(QStringLiteral("11111111-00000081")).arg(QStringLiteral("null")));
  Controller->ExecSQL(bank.arg(82).arg(FirmID).arg(QStringLiteral("11111111-00000082")).arg(TelephelyID));
  Controller->ExecSQL(bank.arg(83).arg(FirmID).arg(QStringLiteral("11111111-00000083")).arg(masik));
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Insert);
  const auto accounts = [&] {
    QStringList l;
    for (const QString &t : Entries(*d->lcb_BANKSZAMLASZAM))
      l << t.trimmed().right(2);
    return l;
  };
  EXPECT_EQ(accounts(), (QStringList{QStringLiteral("81"), QStringLiteral("82")}));
  Field(*M, "TELEPHELY_ID").SetAsInteger(masik);
  d->lcb_TELEPHELY->OnChosen(0);
  EXPECT_EQ(accounts(), (QStringList{QStringLiteral("81"), QStringLiteral("83")}));
  Answers = {true};
  d->done(2);
}

TEST_F(SzamlaDialogFejlec, TaxNumbersTheTypeNeedsAreMarked)
{
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Insert);
  d->show();
  EXPECT_FALSE(zef::TzefRequiredFields::IsMarked(d->ed_EUADOSZAM));
  EXPECT_FALSE(zef::TzefRequiredFields::IsMarked(d->ed_ADOSZAM));
  // An EU invoice (the module's type rules are not the point here: the field is set as they
  // leave it).
  Partner();
  try {
    Field(*M, "SZAMLATIPUS_ID").SetAsInteger(2);
  } catch (const zef::Exception &e) {
    FAIL() << e.Message().toStdString();
  }
  d->UpdateEUAdoszamRequired();
  EXPECT_TRUE(zef::TzefRequiredFields::IsMarked(d->ed_EUADOSZAM));
  EXPECT_FALSE(zef::TzefRequiredFields::IsMarked(d->ed_ADOSZAM));
  Answers = {true};
  d->done(2);
  d.reset();
  // An incoming invoice needs the domestic number.
  SzamlaCreateParams.Bejovo = true;
  std::unique_ptr<Tdm_SZAMLA> bejovo = Module();
  bejovo->Open();
  d = Tfrm_SZAMLAMOD::Create(nullptr, *bejovo, TSzamlaEditMode::Insert);
  d->show();
  EXPECT_TRUE(zef::TzefRequiredFields::IsMarked(d->ed_ADOSZAM));
  Answers = {true};
  d->done(2);
}

TEST_F(SzamlaDialogFejlec, YearNoticeForAnInvoiceFiledUnderAYearNotOpenYet)
{
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Insert);
  Messages.clear();
  const int kelte = M->uds_Szamla()->FieldByName(QStringLiteral("SZ_KELTE")).AsDateTime().ToQDate().year();
  Ev = kelte - 1;
  // An outgoing invoice keeps its own year: no notice.
  d->CheckEvUzenet();
  EXPECT_TRUE(Messages.isEmpty());
  // Recorded afterwards, it is filed under its issue year, which is not open yet.
  d->chk_UTOLAGOS->click();
  EXPECT_EQ(Messages, QStringList{TSzamlaFejlecSzabalyok::EvUzenet(false, kelte)});
  Ev = kelte;
  Messages.clear();
  d->CheckEvUzenet();
  EXPECT_TRUE(Messages.isEmpty());
  Answers = {true};
  d->done(2);
}

TEST_F(SzamlaDialogFejlec, ScannedBarcodeAddsTheProductsLine)
{
  Controller->ExecSQL(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, MEGNEVEZES, SZAMLANEV, CIKKSZAM, AFAKULCS_ID, "
                                     "FOGYAR, BESZAR, SZOLGALTATAS, MEEGYS1_ID, MODOSITOTTA_ID, VONALKOD) values (85, %1, "
                                     "'Tanácsadás', 'Tanácsadás', 'TA-85', 9, 5000, 0, 1, 1, 1, '5990000000017')")
                          .arg(FirmID));
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Insert);
  Partner();
  // An unknown code adds nothing.
  d->VonalkodBeolvasva(QStringLiteral("1234567890123"));
  EXPECT_TRUE(ItemDialogs.isEmpty());
  // The scanner types "!", the code and "!" into the dialog.
  d->show();
  QTest::keyClicks(d->cb_SZAMLATIPUS, QStringLiteral("!5990000000017!"));
  ASSERT_EQ(ItemDialogs, QStringList{QStringLiteral("editable")});
  zef::TzefDataSet &t = *M->uds_TETELEK();
  ASSERT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(t.FieldByName(QStringLiteral("TERMEK_ID")).AsInteger(), 85);
  EXPECT_EQ(t.FieldByName(QStringLiteral("MEGNEVEZES")).AsString(), QStringLiteral("Tanácsadás"));
  // On another page the reader is off.
  d->pc_DBDIALOG->setCurrentWidget(d->ts_MEGJEGYZES);
  EXPECT_FALSE(d->bc_VONALKOD->Active());
  Answers = {true};
  d->done(2);
}

} // namespace

namespace {

// The items grid: an advance line named after its advance invoice, the corrected
// invoice's lines grey, and the focused line in the detail panel.
TEST_F(SzamlaDialog, ItemsGridNamesAdvanceLinesGreysForeignOnesAndDetailsTheFocusedLine)
{
  EXPECT_EQ(Tfrm_SZAMLAMOD::TetelMegnevezes(QStringLiteral("E-7/2026"), QStringLiteral("Előleg")),
            QStringLiteral("E-7/2026 - Előleg"));
  EXPECT_EQ(Tfrm_SZAMLAMOD::TetelMegnevezes(QString(), QStringLiteral("Csavar")), QStringLiteral("Csavar"));
  const int id = StoredInvoice();
  const int line = Int(QStringLiteral("select SZAMLATETEL_ID from SZAMLATETELEK where SZAMLA_ID = %1").arg(id));
  Exec(QStringLiteral("update SZAMLATETELEK set MEGJEGYZES = 'Sürgős' where SZAMLATETEL_ID = %1").arg(line).toUtf8().constData());
  M->uds_TETELEK()->Refresh();
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Edit);
  EXPECT_FALSE(d->TetelIdegen(0));
  std::map<QString, QString> shown;
  for (const auto &[caption, text] : d->TetelReszletek())
    shown[caption] = text;
  EXPECT_EQ(shown[QStringLiteral("Egységár")], QStringLiteral("1\u00A0000,00"));
  EXPECT_EQ(shown[QStringLiteral("Mennyiség")], QStringLiteral("1"));
  EXPECT_EQ(shown[QStringLiteral("Megjegyzés")], QStringLiteral("Sürgős"));
  EXPECT_FALSE(shown[QStringLiteral("ÁFA kulcs")].isEmpty()); // the rate's invoice text
  EXPECT_EQ(d->TetelReszletek().size(), 13u);
  Answers = {true};
  d->done(2);
  d.reset();
  // A line copied from the corrected invoice.
  Exec(QStringLiteral("update SZAMLATETELEK set SAJAT = 0 where SZAMLATETEL_ID = %1").arg(line).toUtf8().constData());
  M->uds_TETELEK()->Refresh();
  d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Edit);
  EXPECT_TRUE(d->TetelIdegen(0));
  const QModelIndex cell = d->tv_TETELEK->Model()->index(0, 0);
  EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(0x80, 0x80, 0x80));
  EXPECT_TRUE(cell.data(Qt::FontRole).value<QFont>().italic());
  Answers = {true};
  d->done(2);
}

} // namespace

namespace {

// The format popup: its text follows the choices; a layout chosen before the partner is
// applied once the partner is there. The item dialog's name captions say the languages.
TEST_F(SzamlaDialog, FormatPopupWaitsForThePartnerAndItemCaptionsNameTheLanguages)
{
  Exec("update NYELVEK set CID = 1038 where NYELV_ID = 1");
  Exec("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES, CID) values (2, 'Angol', 2057) matching (NYELV_ID)");
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Insert);
  EXPECT_EQ(d->pe_FORMATUM->text(), QStringLiteral("Normál (Magyar)"));
  d->show();
  d->FormatumMegnyitas();
  ASSERT_TRUE(d->pnl_FORMATUM->isVisible());
  d->cb_NYELV2->setCurrentIndex(d->cb_NYELV2->findText(QStringLiteral("Angol")));
  emit d->cb_NYELV2->activated(d->cb_NYELV2->currentIndex());
  EXPECT_EQ(d->pe_FORMATUM->text(), QStringLiteral("Normál (Magyar, Angol)"));
  const auto posted = [&] {
    return M->Controller()
        ->ExecSQLResult(QStringLiteral("select count(*) as DB from SZAMLAK where SZAMLA_ID = :ID"), {QStringLiteral("DB")},
                        {QStringLiteral("ID")}, {M->uds_Szamla()->FieldByName(QStringLiteral("SZAMLA_ID")).Value()},
                        M->tr_SZAMLA(), zef::TzefTransactionEnd::deNone)
        .AsInteger();
  };
  d->btn_CLOSEFORMATUM->click();
  EXPECT_FALSE(d->pnl_FORMATUM->isVisible());
  EXPECT_EQ(posted(), 0); // no partner yet: the layout waits
  Partner();
  d->lcb_PARTNER_ID->OnChosen(0);
  EXPECT_EQ(posted(), 1); // applied (the layout change saves the header in the dialog's transaction)
  EXPECT_EQ(Field(*M, "NYELV2_ID").AsInteger(), 2);

  std::unique_ptr<Tfrm_SZAMLATETELMOD> t = Tfrm_SZAMLATETELMOD::Create(d.get(), *M, true);
  EXPECT_EQ(t->lbl_MEGNEVEZES->text(), QStringLiteral("Megnevezés, HU:"));
  EXPECT_EQ(t->lbl_MEGNEVEZES_IDEGEN->text(), QStringLiteral("Megnevezés, GB:"));
  t->done(2);
  t.reset();
  Answers = {true, true};
  d->done(2);
  EXPECT_EQ(TSzamlaFejlecSzabalyok::OrszagKod(1031), QStringLiteral("DE"));
  EXPECT_EQ(TSzamlaFejlecSzabalyok::MegnevezesCimke(QString()), QStringLiteral("Megnevezés:"));
}

} // namespace

namespace {

// The partner's tax identifier and bank accounts in the dialog, and the address (F3) and
// firm-account (F5) refresh buttons taking their latest versions.
TEST_F(SzamlaDialog, PartnerIdentifierBankAccountAndVersionRefresh)
{
  Exec("update PARTNEREK set ADOAZONOSITO = '8412345678' where PARTNER_ID = 900");
  Exec("update PARTNERVALTOZATOK set ADOAZONOSITO = '8412345678' where PARTNER_ID = 900");
  Exec("insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANK, BANKSZAMLASZAM_GIRO) values "
       "(950, 900, 'Partnerbank', '10700024-12345678-00000000')");
  Exec("insert into PCIMVALTOZATOK (PCIMVALTOZAT_ID, PCIM_ID, IRSZAM, HELYSEG, UTCA) values (960, 900, '1011', "
       "'Budapest', 'Új utca')");
  Controller->ExecSQL(QStringLiteral("insert into CEGBANKSZAMLAK (CEGBANKSZAMLA_ID, CEG_ID, BANK, BANKSZAMLASZAM_GIRO, "
                                     "D_EFAULT) values (970, %1, 'Bank', '11773016-11111018-00000000', 0)")
                          .arg(FirmID));
  Controller->ExecSQL(QStringLiteral("insert into CEGBANKSZAMLAVALTOZATOK (CEGBANKSZAMLAVALTOZAT_ID, CEGBANKSZAMLA_ID, "
                                     "CEG_ID, BANKSZAMLASZAM_GIRO) values (971, 970, %1, '11773016-11111018-00000000')")
                          .arg(FirmID));
  const int id = StoredInvoice();
  Controller->ExecSQL(QStringLiteral("update SZAMLAK set PCIMVALTOZAT_ID = 0, CEGBANKSZAMLA_ID = 970, "
                                     "CEGBANKSZAMLAVALTOZAT_ID = null where SZAMLA_ID = %1")
                          .arg(id));
  M->uds_Szamla()->RefreshRecord();
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Edit);
  EXPECT_EQ(d->ed_ADOAZONOSITO->text(), QStringLiteral("8412345678"));
  QStringList bank;
  for (int i = 0; i < d->cb_PBANKSZAMLA->count(); ++i)
    bank << d->cb_PBANKSZAMLA->itemText(i);
  EXPECT_TRUE(bank.contains(QStringLiteral("10700024-12345678-00000000 (Partnerbank)"))) << bank.join(u'|').toStdString();
  ASSERT_TRUE(M->uds_Szamla()->IsEditing());
  d->btn_PCIM_FRISSIT->click();
  EXPECT_EQ(Field(*M, "PCIMVALTOZAT_ID").AsInteger(), 960);
  d->btn_BANKSZAMLA_FRISSIT->click();
  EXPECT_EQ(Field(*M, "CEGBANKSZAMLAVALTOZAT_ID").AsInteger(), 971);
  M->uds_Szamla()->Cancel();
}

// "Adómentesség oka:" offers the reasons in use and the invoice's own one even after it was
// withdrawn; the choice is saved with the invoice, Del clears it, and a closed invoice keeps it.
TEST_F(SzamlaDialog, TaxExemptionReasonIsChosenSavedAndClearedWithDel)
{
  EXPECT_GE(Int(QStringLiteral("select count(*) from ADOMENTESSEGIOKOK where TOROLT = 0")), 5); // the seeded reasons
  const int id = StoredInvoice();
  const auto reasons = [](TRegisterDBComboBox *ACombo) {
    QStringList t;
    for (int i = 0; i < ACombo->count(); ++i)
      t << ACombo->itemText(i);
    return t;
  };
  const auto stored = [&] {
    return Value(QStringLiteral("select coalesce(ADOMENTESSEGIOK_ID, 0) from SZAMLAK where SZAMLA_ID = %1").arg(id).toUtf8().constData())
        .AsInteger();
  };
  {
    std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Edit);
    const int export_ = d->lcb_ADOMENTESSEGIOK->findText(QStringLiteral("Adómentes termékexport (Áfa tv. 98. §)"));
    ASSERT_GE(export_, 0) << reasons(d->lcb_ADOMENTESSEGIOK).join(u'|').toStdString();
    d->lcb_ADOMENTESSEGIOK->setCurrentIndex(export_);
    emit d->lcb_ADOMENTESSEGIOK->activated(export_);
    EXPECT_EQ(Field(*M, "ADOMENTESSEGIOK_ID").AsInteger(), 5);
    if (const QString dir = qEnvironmentVariable("ORVENA_TEST_SCREENS"); !dir.isEmpty()) {
      d->pc_DBDIALOG->setCurrentWidget(d->ts_PENZUGY);
      d->resize(1100, 820);
      d->show();
      QApplication::processEvents();
      d->grab().save(dir + QStringLiteral("/szamlamod_penzugy.png"));
    }
    d->oe_CANCEL(); // set aside: saved
  }
  EXPECT_EQ(stored(), 5);
  // Withdrawn, the reason is offered no more, but stays on the invoice that names it.
  Exec("update ADOMENTESSEGIOKOK set TOROLT = 1 where ADOMENTESSEGIOK_ID = 5");
  {
    std::unique_ptr<Tfrm_SZAMLAMOD> d = Tfrm_SZAMLAMOD::Create(nullptr, *M, TSzamlaEditMode::Edit);
    EXPECT_EQ(d->lcb_ADOMENTESSEGIOK->currentText(), QStringLiteral("Adómentes termékexport (Áfa tv. 98. §)"));
    QTest::keyClick(d->lcb_ADOMENTESSEGIOK, Qt::Key_Delete);
    EXPECT_TRUE(Field(*M, "ADOMENTESSEGIOK_ID").IsNull());
    d->oe_CANCEL();
  }
  EXPECT_EQ(stored(), 0);
  // The database takes no reason that is not one of the table's.
  EXPECT_THROW(Exec(QStringLiteral("update SZAMLAK set ADOMENTESSEGIOK_ID = 999 where SZAMLA_ID = %1").arg(id).toUtf8().constData()),
               zef::Exception);
}

// The line dialog's price and amounts: grouped in the invoice currency's format while not
// typed in, the plain number while the price is typed; what is typed reaches the line.
TEST_F(SzamlaDialog, ItemDialogShowsItsAmountsGroupedAndThePlainNumberWhileTyped)
{
  StoredInvoice();
  std::unique_ptr<Tfrm_SZAMLATETELMOD> d = Tfrm_SZAMLATETELMOD::Create(nullptr, *M, true);
  zef::TzefDataSet &t = *M->uds_TETELEK();
  t.FieldByName(QStringLiteral("AFAKULCS_ID")).SetAsInteger(AfaKulcs::Afa27);
  QTest::keyClicks(d->ed_MEGNEVEZES, QStringLiteral("Csavar"));
  TypeAmount(d.get(), d->ce_SZAMLAOSSZEG, QStringLiteral("12500"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("FOGYAR")).AsCurrency(), Currency(12500));
  const QString nbsp(QChar(0x00A0));
  EXPECT_EQ(d->ce_SZAMLAOSSZEG->text(), QStringLiteral("12") + nbsp + QStringLiteral("500,00"));
  EXPECT_EQ(d->pe_OSSZEG->text(), QStringLiteral("12") + nbsp + QStringLiteral("500,00"));
  EXPECT_EQ(d->ce_NETTO->text(), QStringLiteral("12") + nbsp + QStringLiteral("500,00"));
  EXPECT_EQ(d->ce_BRUTTO->text(), QStringLiteral("15") + nbsp + QStringLiteral("875,00"));
  d->ce_SZAMLAOSSZEG->setFocus();
  EXPECT_EQ(d->ce_SZAMLAOSSZEG->text(), QStringLiteral("12500"));
  // Saved (F10) while the price is still being typed: the line takes the typed price.
  d->ce_SZAMLAOSSZEG->selectAll();
  QTest::keyClicks(d->ce_SZAMLAOSSZEG, QStringLiteral("300"));
  QTest::keyClick(d->ce_SZAMLAOSSZEG, Qt::Key_F10);
  EXPECT_EQ(d->result(), 1);
  ASSERT_TRUE(t.Locate(QStringLiteral("MEGNEVEZES"), Variant(QStringLiteral("Csavar"))));
  EXPECT_EQ(t.FieldByName(QStringLiteral("FOGYAR")).AsCurrency(), Currency(300));
  EXPECT_EQ(t.FieldByName(QStringLiteral("BRUTTO")).AsCurrency(), Currency(381));
}

} // namespace
