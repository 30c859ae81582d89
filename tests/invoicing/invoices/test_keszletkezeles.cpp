// Stock-handling checks of invoice lines: the decision per warehouse against its last
// closed inventory, asked once per warehouse, written into NINCS_KESZLETKEZELES; and the
// answer "no stock handling" while the stock subsystem's tables do not exist.
#include "invoicing/invoicetestdb.h"

#include "invoicing/invoices/keszletkezeles.h"

using invoicingtest::InvoiceDbTest;
using zef::TDateTime;
using zef::Variant;

namespace {

class Keszletkezeles : public InvoiceDbTest
{
protected:
  QDate Nap; // the module's today and the invoices' issue date

  void SetUp() override
  {
    InvoiceDbTest::SetUp();
    Nap = QDate(Year, 6, 15);
    const std::pair<int, const char *> raktarak[] = {
        {701, "Központi raktár"}, {702, "Bolt"}, {703, "Telep"}, {704, "Műhely"}};
    for (const auto &[id, nev] : raktarak)
      Controller->ExecSQL(QStringLiteral("insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TELEPHELY_ID) "
                                         "values (%1, '%2', %3, %4)")
                              .arg(id)
                              .arg(QString::fromUtf8(nev))
                              .arg(FirmID)
                              .arg(TelephelyID));
    Controller->ExecSQL(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, MEGNEVEZES, CIKKSZAM, AFAKULCS_ID, "
                                       "FOGYAR, SZOLGALTATAS, MEEGYS1_ID, MODOSITOTTA_ID) values (82, %1, 'Tégla', "
                                       "'TE-82', 9, 100, 0, 1, 1)")
                            .arg(FirmID));
  }

  // The stock subsystem's inventories, as far as the check reads them: 701 has only an open
  // one, 702 was closed the day before the invoice, 703 the day after, 704 on its day.
  void LeltarTabla()
  {
    // 799 is a warehouse the register does not know.
    Exec("alter table LELTARAK drop constraint FK_LELTARAK_RAKTAR");
    const struct
    {
      int Raktar, Nap, Lezarva;
    } sorok[] = {{701, 5, 0}, {702, -1, 1}, {702, -30, 1}, {703, 1, 1}, {704, 0, 1}, {799, 1, 1}};
    int id = 1;
    for (const auto &s : sorok)
      Controller->ExecSQL(QStringLiteral("insert into LELTARAK (LELTAR_ID, CEG_ID, RAKTAR_ID, DATUM, LEZARVA) values "
                                         "(%1, %2, %3, '%4', %5)")
                              .arg(id++)
                              .arg(FirmID)
                              .arg(s.Raktar)
                              .arg(Nap.addDays(s.Nap).toString(Qt::ISODate))
                              .arg(s.Lezarva));
  }

  // A line posted through the item data set, as the item dialog saves it.
  int Line(Tdm_SZAMLA &AM, const Variant &ARaktar, bool ATermek = false)
  {
    zef::TzefDataSet &t = *AM.uds_TETELEK();
    t.Append();
    if (ATermek)
      t.FieldByName(QStringLiteral("TERMEK_ID")).SetAsInteger(82);
    t.FieldByName(QStringLiteral("MEGNEVEZES")).SetAsString(QStringLiteral("Áru"));
    t.FieldByName(QStringLiteral("FOGYAR")).SetAsCurrency(C("10"));
    t.FieldByName(QStringLiteral("RAKTAR_ID")).SetValue(ARaktar);
    t.Post();
    const Variant id = AM.MentettTetel();
    t.Locate(QStringLiteral("SZAMLATETEL_ID"), id);
    return id.AsInteger();
  }
  int Flag(Tdm_SZAMLA &AM, int ATetelID)
  {
    AM.Commit();
    return Int(QStringLiteral("select NINCS_KESZLETKEZELES from SZAMLATETELEK where SZAMLATETEL_ID = %1").arg(ATetelID));
  }
};

// The rule itself: a document after the inventory moves stock, one before it does not, one
// on the inventory day is the user's choice; compared as stored, so a time of day counts.
TEST_F(Keszletkezeles, DocumentDateAgainstTheLastInventory)
{
  using H = TKeszletkezeles::TLeltarHelyzet;
  const TDateTime d = TDateTime::FromQDate(Nap);
  const struct
  {
    std::optional<TDateTime> Leltar;
    H Helyzet;
  } cases[] = {
      {std::nullopt, H::lhNincsLeltar},
      {TDateTime(double(d) - 1), H::lhLeltarUtan},
      {TDateTime(double(d) + 1), H::lhLeltarElott},
      {d, H::lhLeltarNapjan},
      {TDateTime(double(d) + 0.5), H::lhLeltarElott}, // an inventory closed at noon of that day
  };
  for (const auto &c : cases)
    EXPECT_EQ(TKeszletkezeles::Helyzet(d, c.Leltar), c.Helyzet);
}

// Lines saved through the item data set get their flag from their warehouse; the user is
// told or asked once per warehouse; a line without a warehouse moves no stock.
TEST_F(Keszletkezeles, LinePostsDecidePerWarehouseAndAskOnce)
{
  LeltarTabla();
  auto m = Module();
  NewInvoice(*m);
  Answers = {false}; // No to stock handling on the inventory day
  const struct
  {
    Variant Raktar;
    int Flag;
    int Questions, Messages; // totals after this line
  } cases[] = {
      {Variant(701), 0, 0, 0}, // only an open inventory: handled
      {Variant(702), 0, 0, 0}, // dated after the last closed one
      {Variant(703), 1, 0, 1}, // dated before it: told
      {Variant(704), 1, 1, 1}, // on its day: asked, answered No
      {Variant(704), 1, 1, 1}, // the same warehouse again: not asked again
      {Variant::Null(), 1, 1, 1},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(n++);
    const int id = Line(*m, c.Raktar);
    EXPECT_EQ(Flag(*m, id), c.Flag);
    EXPECT_EQ(Questions.size(), c.Questions);
    EXPECT_EQ(Messages.size(), c.Messages);
  }
  EXPECT_EQ(Messages[0], QStringLiteral("A bizonylat erre a raktárra (Telep) leltár elé készül!"));
  EXPECT_EQ(Questions[0],
            QStringLiteral("A bizonylat dátuma megegyezik a leltározott raktár (Műhely) dátumával!\r\nLegyen készletezés?"));
  // A warehouse the register does not know is named as missing.
  Messages.clear();
  EXPECT_TRUE(m->Keszletkezeles()->NincsKeszletkezeles(Variant(799)));
  EXPECT_EQ(Messages, QStringList{QStringLiteral("A bizonylat erre a raktárra (<Nincs Raktár megadva>) leltár elé készül!")});
}

// The answers hold until the next LoadItems; a new issue date re-decides every line and
// writes the flags, asking again where the new date falls on an inventory day.
TEST_F(Keszletkezeles, IssueDateChangeReflagsEveryLine)
{
  LeltarTabla();
  auto m = Module();
  NewInvoice(*m);
  const int a = Line(*m, Variant(702));
  const int b = Line(*m, Variant(703));
  ASSERT_EQ(Flag(*m, a), 0);
  ASSERT_EQ(Flag(*m, b), 1);
  TKeszletkezeles &k = *m->Keszletkezeles();
  // A later date without LoadItems: the old answers still stand.
  k.SetDatum(TDateTime::FromQDate(Nap.addDays(10)));
  EXPECT_TRUE(k.NincsKeszletkezeles(Variant(703)));
  // The header's issue date moved before both inventories: both lines stop moving stock.
  Messages.clear();
  m->uds_Szamla()->Edit();
  Field(*m, "SZ_KELTE").SetAsDateTime(TDateTime::FromQDate(Nap.addDays(-2)));
  EXPECT_EQ(Flag(*m, a), 1);
  EXPECT_EQ(Flag(*m, b), 1);
  EXPECT_EQ(Messages.size(), 2);
  // Moved after both: both move stock again, and nothing is asked or told.
  Messages.clear();
  m->uds_Szamla()->Edit();
  Field(*m, "SZ_KELTE").SetAsDateTime(TDateTime::FromQDate(Nap.addDays(2)));
  EXPECT_EQ(Flag(*m, a), 0);
  EXPECT_EQ(Flag(*m, b), 0);
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_TRUE(Questions.isEmpty());
}

// Before the stock subsystem every line answers "no stock handling", without a question;
// a line saved while the check is disabled keeps its flag.
// An incoming invoice has no checker: its goods bought into a warehouse come into stock,
// a line without a warehouse moves none (and still closes).
TEST_F(Keszletkezeles, IncomingInvoiceGoodsIntoAWarehouseAreHandled)
{
  LeltarTabla();
  SzamlaCreateParams = TSzamlaCreateParams();
  SzamlaCreateParams.Bejovo = true;
  auto m = Module();
  SzamlaCreateParams = TSzamlaCreateParams();
  ASSERT_EQ(m->Keszletkezeles(), nullptr);
  NewInvoice(*m);
  const struct
  {
    Variant Raktar;
    int Flag;
  } cases[] = {{Variant(701), 0}, {Variant::Null(), 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Raktar.IsNull() ? "no warehouse" : "a warehouse");
    EXPECT_EQ(Flag(*m, Line(*m, c.Raktar, true)), c.Flag);
  }
}

TEST_F(Keszletkezeles, WithoutStockTablesNoLineIsHandled)
{
  // A database from before the inventory counts.
  for (const char *ddl : {"drop trigger KESZLETMOZGASOK_BI_LELTAR", "drop trigger LELTARAK_BD",
                          "drop procedure SP_NEWLELTAR", "drop procedure SP_CLOSELELTAR",
                          "drop procedure SP_LELTAR_ELSZAMOLOAR", "drop procedure SP_LELTAR_KESOBBI", "drop procedure SP_LELTAR_LEZARATLAN",
                          "drop table LELTARTETELEK", "drop table LELTARAK"})
    Exec(ddl);
  auto m = Module();
  ASSERT_NE(m->Keszletkezeles(), nullptr); // outgoing invoices get a checker
  SzamlaCreateParams.Bejovo = true;
  EXPECT_EQ(Module()->Keszletkezeles(), nullptr);
  SzamlaCreateParams.SzamlaClass = TSzamlaClass::scMinta;
  EXPECT_EQ(Module()->Keszletkezeles(), nullptr);

  TKeszletkezeles &k = *m->Keszletkezeles();
  EXPECT_FALSE(k.KeszletTablakLeteznek());
  NewInvoice(*m);
  const int id = Line(*m, Variant(701));
  EXPECT_EQ(Flag(*m, id), 1);
  k.Tiltva = true;
  zef::TzefDataSet &t = *m->uds_TETELEK();
  t.Edit();
  t.FieldByName(QStringLiteral("NINCS_KESZLETKEZELES")).SetAsInteger(0);
  t.Post();
  EXPECT_EQ(Flag(*m, id), 0);
  k.Tiltva = false;
  k.LoadItems();
  k.SetTetelek_NINCS_KESZLETKEZELES_Field();
  EXPECT_EQ(Flag(*m, id), 1);
  EXPECT_TRUE(Questions.isEmpty());
  EXPECT_TRUE(Messages.isEmpty());
}

// The free-stock warning follows a saved outgoing goods line that moves stock, and not the
// module's own posts nor lines that move none.
TEST_F(Keszletkezeles, StockWarningAfterAHandledGoodsLine)
{
  LeltarTabla();
  QList<std::pair<int, int>> checks;
  auto m = Module();
  m->CheckKeszlet = [&](int ATermek, int ARaktar) { checks << std::make_pair(ATermek, ARaktar); };
  NewInvoice(*m);
  Line(*m, Variant(701), true);
  EXPECT_EQ(checks, (QList<std::pair<int, int>>{{82, 701}}));
  Line(*m, Variant(703), true); // before the inventory: no stock moves
  Line(*m, Variant(701));       // a free-text line is a service
  EXPECT_EQ(checks.size(), 1);
  // The module's own post of a goods line warns of nothing; the next post warns again.
  zef::TzefDataSet &t = *m->uds_TETELEK();
  t.Append();
  t.FieldByName(QStringLiteral("TERMEK_ID")).SetAsInteger(82);
  t.FieldByName(QStringLiteral("RAKTAR_ID")).SetAsInteger(702);
  m->PostTetel();
  EXPECT_EQ(checks.size(), 1);
  ASSERT_TRUE(t.IsEditing());
  t.FieldByName(QStringLiteral("MENNYISEG")).SetAsCurrency(C("3"));
  t.Post();
  EXPECT_EQ(checks, (QList<std::pair<int, int>>{{82, 701}, {82, 702}}));
}

// Stock may be booked for an invoice unless its pro-forma has lines from delivery notes.
TEST_F(Keszletkezeles, ProformaWithDeliveryNoteLinesBooksNoStock)
{
  auto m = Module();
  NewInvoice(*m);
  EXPECT_TRUE(m->KeszletezhetoProforma()); // no pro-forma
  const int proforma = Field(*m, "SZAMLA_ID").AsInteger();
  const int sor = Line(*m, Variant::Null());
  NewInvoice(*m);
  m->uds_Szamla()->Edit();
  Field(*m, "PROFORMASZAMLA_ID").SetAsInteger(proforma);
  m->PostSzamla(true, false);
  EXPECT_TRUE(m->KeszletezhetoProforma()); // its lines were typed
  Controller->ExecSQL(QStringLiteral("update SZAMLATETELEK set SZALLITOTETEL_ID = 5 where SZAMLATETEL_ID = %1").arg(sor));
  EXPECT_FALSE(m->KeszletezhetoProforma());
  Controller->ExecSQL(QStringLiteral("update SZAMLATETELEK set SAJAT = 0 where SZAMLATETEL_ID = %1").arg(sor));
  EXPECT_TRUE(m->KeszletezhetoProforma()); // only the pro-forma's own lines count
}

} // namespace
