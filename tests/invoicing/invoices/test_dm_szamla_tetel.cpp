// The line rules of the invoice module on a test database: quantities in the product's base
// unit, the product's price list in the invoice currency, the item post's error rules, the
// largest line discount, the credit-limit question and the self-billing data check.
#include "invoicing/invoicetestdb.h"
#include "registers/money/afakulcsok.h"

#include "common/firmconfig.h"
#include "shell/dm_datacommon.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefmemtable.h"

using invoicingtest::InvoiceDbTest;
using zef::Currency;
using zef::Variant;

namespace {

class DmSzamlaTetel : public InvoiceDbTest
{
protected:
  void SetUp() override
  {
    InvoiceDbTest::SetUp();
    // Units 1 (base), 2 (a box of 12) and 3 (half a piece) of one product.
    for (int id : {2, 3})
      Controller->ExecSQL(QStringLiteral("update or insert into MEEGYSEGEK (MEEGYSEG_ID, MEEGYS_ROVID, MEGNEVEZES) "
                                         "values (%1, 'e%1', 'Egység %1') matching (MEEGYSEG_ID)")
                              .arg(id));
    Controller->ExecSQL(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, MEGNEVEZES, CIKKSZAM, AFAKULCS_ID, "
                                       "FOGYAR, BESZAR, SZOLGALTATAS, MEEGYS1_ID, MEEGYS2_ID, MEEGYS2_SZORZO, "
                                       "MEEGYS3_ID, MEEGYS3_SZORZO, MODOSITOTTA_ID) values (81, %1, 'Csavar', 'CS-81', "
                                       "9, 100, 60, 0, 1, 2, 12, 3, 0.5, 1)")
                            .arg(FirmID));
  }

  // A new line of product 81, the unit and quantity typed after the product.
  void ProductLine(Tdm_SZAMLA &AM, int AEgyseg, const char *AMennyiseg)
  {
    zef::TzefDataSet &t = *AM.uds_TETELEK();
    t.Append();
    t.FieldByName(QStringLiteral("TERMEK_ID")).SetAsInteger(81);
    t.FieldByName(QStringLiteral("MEEGYS_ID")).SetAsInteger(AEgyseg);
    t.FieldByName(QStringLiteral("MENNYISEG")).SetAsCurrency(C(AMennyiseg));
  }
  static Currency Cur(zef::TzefDataSet &ADS, const char *AName)
  {
    return ADS.FieldByName(QString::fromLatin1(AName)).AsCurrency();
  }
};

// The quantity in the base unit is the typed quantity times the unit's multiplier, and the
// net amount is priced on it; a service line counts in its own unit.
TEST_F(DmSzamlaTetel, BaseQuantityFollowsTheUnitMultiplier)
{
  auto m = Module();
  NewInvoice(*m);
  zef::TzefDataSet &t = *m->uds_TETELEK();
  struct Case
  {
    int Egyseg;
    const char *Mennyiseg, *Szorzo, *Alap, *Netto;
  } cases[] = {
      {1, "3", "1", "3", "300"},       // the base unit itself
      {2, "3", "12", "36", "3600"},    // boxes of 12
      {3, "4", "0.5", "2", "200"},     // a unit smaller than the base
      {2, "-1.5", "12", "-18", "-1800"}, // a correcting quantity
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("unit ") + std::to_string(c.Egyseg) + " qty " + c.Mennyiseg);
    ProductLine(*m, c.Egyseg, c.Mennyiseg);
    EXPECT_EQ(t.FieldByName(QStringLiteral("MEEGYSALAP_ID")).AsInteger(), 1);
    EXPECT_EQ(m->MeegysSzorzo, C(c.Szorzo));
    EXPECT_EQ(Cur(t, "MENNYISEG_ALAP"), C(c.Alap));
    EXPECT_EQ(Cur(t, "NETTO"), C(c.Netto));
    t.Cancel();
  }
  // A free-text line is a service: its base unit is its unit, whatever that is.
  t.Append();
  t.FieldByName(QStringLiteral("MEGNEVEZES")).SetAsString(QStringLiteral("Szállítás"));
  t.FieldByName(QStringLiteral("MEEGYS_ID")).SetAsInteger(2);
  t.FieldByName(QStringLiteral("MENNYISEG")).SetAsCurrency(C("3"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("MEEGYSALAP_ID")).AsInteger(), 2);
  EXPECT_EQ(Cur(t, "MENNYISEG_ALAP"), C("3"));
  t.Cancel();
}

// The price of a price-list row in the invoice currency: the home price, the second
// currency's own price, or a conversion rounded to four decimals at each step.
TEST_F(DmSzamlaTetel, PriceListRowInTheInvoiceCurrency)
{
  struct Case
  {
    const char *Fogyar;
    const char *Fogyar2; // null: none
    int SzamlaPenznem;
    const char *SzamlaArfolyam;
    const char *CegArfolyam;
    const char *Ar;
  } cases[] = {
      {"1000", "3", 1, "400", "1", "1000"},           // the firm's currency: as listed
      {"1000", "3", 2, "400", "1", "3"},              // the second currency's own price
      {"1000", nullptr, 2, "400", "1", "2.5"},        // no own price: converted
      {"1000", nullptr, 3, "395.5", "1", "2.5284"},   // 2.528445… to four decimals
      {"0.0005", nullptr, 3, "0.5", "0.5", "0.0006"}, // 0.00025 to 0.0003 first, then / 0.5
      {"1000", nullptr, 3, "0", "1", "0"},            // no rate: no price
      {"0", nullptr, 3, "400", "1", "0"},
      {"1000", nullptr, 3, "1", "0.025432", "25.432"}, // a six-decimal register rate keeps its digits
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.Fogyar) + " in " + std::to_string(c.SzamlaPenznem));
    EXPECT_EQ(Tdm_SZAMLA::TermekArSzamlaPenznemben(C(c.Fogyar), c.Fogyar2 ? Variant(C(c.Fogyar2)) : Variant::Null(),
                                                   c.SzamlaPenznem, C(c.SzamlaArfolyam), 1, 2,
                                                   *TRate::Parse(QString::fromLatin1(c.CegArfolyam))),
              C(c.Ar));
  }
}

// Choosing a product loads its price list for the partner: the list price first, then a
// running promotion; the list price is what a typed price is measured against.
TEST_F(DmSzamlaTetel, ProductPriceListWithPromotion)
{
  AddAkcio("Nyári akció", "06-01", "06-30", 0);
  auto m = Module();
  NewInvoice(*m);
  m->Akcio_Visible = true;
  ProductLine(*m, 1, "1");
  zef::TzefMemTable &a = *m->uds_TERMEKARAK();
  ASSERT_EQ(a.RecordCount(), 2);
  a.First();
  EXPECT_EQ(a.FieldByName(QStringLiteral("TIPUS")).AsInteger(), 0);
  EXPECT_EQ(Cur(a, "AR"), C("100"));
  a.Next();
  EXPECT_EQ(a.FieldByName(QStringLiteral("TIPUS")).AsInteger(), 2);
  EXPECT_EQ(a.FieldByName(QStringLiteral("MEGNEVEZES")).AsString(), QStringLiteral("Akció"));
  EXPECT_EQ(Cur(a, "AR"), C("90"));
  EXPECT_EQ(m->TermekTorzsAr, C("100"));
  // A partner with promotions who is billed 85: list price 100 with a 15 % discount.
  zef::TzefDataSet &t = *m->uds_TETELEK();
  t.FieldByName(QStringLiteral("SZLA_AR")).SetAsCurrency(C("85"));
  EXPECT_EQ(Cur(t, "FOGYAR"), C("100"));
  EXPECT_EQ(Cur(t, "KEDVEZMENY"), C("15"));
  t.Cancel();
  // A free-text line has no price list.
  t.Append();
  t.FieldByName(QStringLiteral("MEGNEVEZES")).SetAsString(QStringLiteral("Munkadíj"));
  t.FieldByName(QStringLiteral("MENNYISEG")).SetAsCurrency(C("2"));
  EXPECT_EQ(a.RecordCount(), 0);
  EXPECT_EQ(m->TermekTorzsAr, Currency());
  t.Cancel();
}

// The largest line discount, kept up to date on every post and delete while asked for,
// rounded to two decimals with halves to even.
TEST_F(DmSzamlaTetel, LargestLineDiscount)
{
  auto m = Module();
  NewInvoice(*m);
  m->Calc_TetelMaxKedvezmeny();
  EXPECT_EQ(m->TetelMaxKedvezmeny, Currency());
  m->IsTetelMaxKedvezmenyCalc = true;
  AddLine(*m, "100", "5", "1", AfaKulcs::Afa27);
  EXPECT_EQ(m->TetelMaxKedvezmeny, C("5"));
  AddLine(*m, "100", "12.345", "1", AfaKulcs::Afa27);
  EXPECT_EQ(m->TetelMaxKedvezmeny, C("12.34"));
  AddLine(*m, "100", "7", "1", AfaKulcs::Afa27);
  EXPECT_EQ(m->TetelMaxKedvezmeny, C("12.34"));
  zef::TzefDataSet &t = *m->uds_TETELEK();
  ASSERT_TRUE(t.Locate(QStringLiteral("KEDVEZMENY"), Variant(C("12.345"))));
  t.Delete();
  EXPECT_EQ(m->TetelMaxKedvezmeny, C("7"));
  // The walk leaves the current line where it was.
  ASSERT_TRUE(t.Locate(QStringLiteral("KEDVEZMENY"), Variant(C("5"))));
  m->Calc_TetelMaxKedvezmeny();
  EXPECT_EQ(Cur(t, "KEDVEZMENY"), C("5"));
}

// A line whose row another workstation holds: the post is retried at once up to the limit,
// then the user is told and the line stays in edit; once the lock is gone it saves.
TEST_F(DmSzamlaTetel, LockedLineIsRetriedThenRefusedWithTheDatabaseText)
{
  auto m = Module();
  // A workstation waits only so long for a lock; here it does not wait at all.
  m->tr_SZAMLA()->Params = {QStringLiteral("write"), QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                            QStringLiteral("nowait")};
  NewInvoice(*m);
  AddLine(*m, "100", "0", "1", AfaKulcs::Afa27);
  m->Commit();
  zef::TzefDataSet &t = *m->uds_TETELEK();
  const int id = t.FieldByName(QStringLiteral("SZAMLATETEL_ID")).AsInteger();

  auto other = Db.Connect();
  std::unique_ptr<zef::TzefTransaction> trOther =
      other->CreateTransaction(QStringLiteral("tr_OTHER"), zef::TzefTransactionKind::tkWrite);
  zef::TzefTransaction *tr = trOther.get();
  other->StartTransaction(tr);
  other->ExecSQL(QStringLiteral("update SZAMLATETELEK set MEGJEGYZES = 'másik gép' where SZAMLATETEL_ID = %1").arg(id),
                 {}, {}, tr, zef::TzefTransactionEnd::deNone);

  t.Edit();
  t.FieldByName(QStringLiteral("MENNYISEG")).SetAsCurrency(C("2"));
  EXPECT_THROW(m->TetelPost(), zef::EAbort);
  EXPECT_EQ(m->TetelZarolasUjra(), Tdm_SZAMLA::MaxTetelZarolasUjra);
  ASSERT_EQ(Messages.size(), 1);
  const QString prefix = QStringLiteral("A tétel módosítása nem sikerült, mert a készletet nem lehet felírni!\r\n"
                                        "Próbálja meg egy később újra rögzíteni a tételt!\r\n\n");
  EXPECT_TRUE(Messages[0].startsWith(prefix)) << Messages[0].toStdString();
  EXPECT_GT(Messages[0].size(), prefix.size() + 10); // the database's own text follows
  EXPECT_TRUE(t.IsEditing());

  other->CommitTransaction(tr, true);
  Messages.clear();
  m->TetelPost();
  EXPECT_EQ(m->TetelZarolasUjra(), 0);
  EXPECT_TRUE(Messages.isEmpty());
  m->Commit();
  EXPECT_EQ(Money(QStringLiteral("select MENNYISEG from SZAMLATETELEK where SZAMLATETEL_ID = %1").arg(id)), C("2"));
}

// A header another user deleted while a line was being typed: the line is not saved, the
// user is told why, and the line stays in edit.
TEST_F(DmSzamlaTetel, LineOfADeletedHeaderIsRefusedWithAMessage)
{
  auto m = Module();
  NewInvoice(*m);
  zef::TzefDataSet &t = *m->uds_TETELEK();
  t.Append();
  t.FieldByName(QStringLiteral("MEGNEVEZES")).SetAsString(QStringLiteral("Áru"));
  t.FieldByName(QStringLiteral("FOGYAR")).SetAsCurrency(C("10"));
  m->Commit();
  auto other = Db.Connect();
  other->ExecSQL(QStringLiteral("delete from SZAMLAK where SZAMLA_ID = %1").arg(Field(*m, "SZAMLA_ID").AsInteger()));
  EXPECT_THROW(m->TetelPost(), zef::EAbort);
  EXPECT_EQ(Messages, QStringList{QStringLiteral("A számla fej adatok nem léteznek, lehetséges, hogy törlése került "
                                                 "egy másik felhasználó által!")});
  EXPECT_TRUE(t.IsEditing());
}

// A partner whose debt reached its credit limit: the user is asked; No leaves the invoice
// without the partner's defaults, Yes applies them. Incoming invoices are not asked about.
TEST_F(DmSzamlaTetel, CreditLimitQuestionOnPartnerChange)
{
  TDataCommonConnection connection;
  connection.Controller = Controller.get();
  connection.CommonParams = &Params;
  connection.Store = &Store;
  Tdm_DataCommon common(connection);
  common.uds_PENZNEM->Open(); // the question shows the amounts with the home currency's sign
  Tdm_DataCommon *old = dm_DataCommon;
  dm_DataCommon = &common;
  QStringList asked;
  bool answer = false;
  common.Ui.AskYesNo = [&](const QString &AText) {
    asked << AText;
    return answer;
  };
  Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, ADOSZAM, HITELKERET, KEDVEZMENY) "
                                     "values (901, %1, 'Adós Bt.', '12345676-2-41', 1000, 4)")
                          .arg(FirmID));
  Exec("insert into PCIMEK (PCIM_ID, PARTNER_ID, CIMTIPUS_ID, IRSZAM, HELYSEG, UTCA) values (901, 901, 5, '6720', "
       "'Szeged', 'Tisza')");
  // A closed, unpaid invoice of 1000: the limit is reached.
  {
    auto m = Module();
    PartnerID = 901;
    NewInvoice(*m);
    AddLine(*m, "1000", "0", "1", AfaKulcs::Afa27);
    m->PostSzamla(true, false);
    QString info, message;
    const TSzamlaCloseResult r = m->SzamlaLezar(info, message, nullptr);
    ASSERT_TRUE(r == TSzamlaCloseResult::scrSuccess || r == TSzamlaCloseResult::scrSuccessWarning)
        << message.toStdString();
  }
  ASSERT_TRUE(asked.isEmpty());
  struct Case
  {
    bool Bejovo, Answer;
    int Questions;
    const char *Kedvezmeny;
  } cases[] = {{false, false, 1, "0"}, {false, true, 1, "4"}, {true, false, 0, "4"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.Bejovo ? "incoming" : "outgoing") + (c.Answer ? " yes" : " no"));
    asked.clear();
    answer = c.Answer;
    SzamlaCreateParams.Bejovo = c.Bejovo;
    auto m = Module();
    PartnerID = 900;
    NewInvoice(*m);
    m->uds_Szamla()->Edit();
    Field(*m, "PARTNER_ID").SetAsInteger(901);
    ASSERT_EQ(asked.size(), c.Questions);
    if (c.Questions) {
      EXPECT_TRUE(asked[0].startsWith(QStringLiteral("A partner Adós Bt. tartozása "))) << asked[0].toStdString();
      EXPECT_TRUE(asked[0].contains(QStringLiteral(" elérte a hitelkeretet "))) << asked[0].toStdString();
      EXPECT_TRUE(asked[0].endsWith(QStringLiteral("!\r\nFolytatja a bizonylat rögzítését?"))) << asked[0].toStdString();
    }
    EXPECT_EQ(Field(*m, "KEDVEZMENY").AsCurrency(), C(c.Kedvezmeny));
    m->uds_Szamla()->Cancel();
  }
  dm_DataCommon = old;
}

// Self-billing validates the firm's own data (its site's address), not the partner's.
TEST_F(DmSzamlaTetel, SelfBilledInvoiceChecksTheFirmsOwnData)
{
  Exec("update PCIMEK set IRSZAM = '1' where PCIM_ID = 900"); // the partner's postcode is unusable
  struct Case
  {
    bool Bejovo, Onszamla;
    const char *TelephelyIrsz;
    TSzamlaCloseResult Result;
  } cases[] = {
      {false, false, "1011", TSzamlaCloseResult::scrProblem}, // an outgoing invoice: the partner is checked
      {true, false, "1011", TSzamlaCloseResult::scrSuccess},  // an incoming one is not checked
      {true, true, "1011", TSzamlaCloseResult::scrSuccess},   // self-billed: the firm instead
      {true, true, "9", TSzamlaCloseResult::scrProblem},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.Bejovo ? "incoming " : "outgoing ") + (c.Onszamla ? "self-billed " : "") + c.TelephelyIrsz);
    Controller->ExecSQL(QStringLiteral("update TELEPHELYEK set IRSZAM = '%1'").arg(QString::fromLatin1(c.TelephelyIrsz)));
    SzamlaCreateParams.Bejovo = c.Bejovo;
    auto m = Module();
    NewInvoice(*m);
    m->uds_Szamla()->Edit();
    Field(*m, "ONSZAMLA").SetAsInteger(c.Onszamla ? 1 : 0);
    if (c.Bejovo)
      Field(*m, "SZAMLASZAM").SetAsString(QStringLiteral("B-%1%2").arg(int(c.Onszamla)).arg(c.TelephelyIrsz));
    AddLine(*m, "100", "0", "1", AfaKulcs::Afa27);
    m->PostSzamla(true, false);
    QString info, message;
    EXPECT_EQ(m->SzamlaLezar(info, message, nullptr), c.Result) << message.toStdString();
    if (c.Result == TSzamlaCloseResult::scrProblem) {
      EXPECT_EQ(message, QStringLiteral("Az irányítószám minimális hossza 3!"));
    }
  }
}

} // namespace
