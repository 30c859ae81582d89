// Stock handling before the stock subsystem's tables exist: every item is "no stock handling".
#include "invoicetestdb.h"

#include "invoicing/keszletkezeles.h"

namespace {

class Keszletkezeles : public invoicingtest::InvoiceDbTest {};

TEST_F(Keszletkezeles, WithoutStockTablesNoItemIsHandled)
{
  auto m = Module();
  ASSERT_NE(m->Keszletkezeles(), nullptr); // outgoing invoices get a checker
  SzamlaCreateParams.Bejovo = true;
  EXPECT_EQ(Module()->Keszletkezeles(), nullptr);
  SzamlaCreateParams.SzamlaClass = TSzamlaClass::scMinta;
  EXPECT_EQ(Module()->Keszletkezeles(), nullptr);

  TKeszletkezeles &k = *m->Keszletkezeles();
  EXPECT_FALSE(k.KeszletTablakLeteznek());
  EXPECT_TRUE(k.NincsKeszletkezeles(77, 3));
  NewInvoice(*m);
  AddLine(*m, "10", "0", "1", 9);
  zef::TzefDataSet &t = *m->uds_TETELEK();
  t.Edit();
  t.FieldByName(QStringLiteral("NINCS_KESZLETKEZELES")).SetAsInteger(0);
  t.Post();
  k.SetTetelek_NINCS_KESZLETKEZELES_Field(t);
  m->Commit();
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLATETELEK where coalesce(NINCS_KESZLETKEZELES, 0) = 0")), 0);
}

} // namespace
