// The VAT keys of a new database as the two programs that meet on the ledger read them:
// the posting of queried online invoices chooses a line's key from the seeded register,
// and the VAT return places that key's amounts by its rate. A taxed line must land in the
// slot of its own rate, and a line without VAT in none.
#include "statutory/anykxx65.h"

#include "ledger/ledgertestdb.h"
#include "onlineinvoice/queried/noifeladas.h"
#include "onlineinvoice/queried/orvenaimportinvoice.h"

#include "zef/database/zefdataset.h"

#include <QDate>
#include <gtest/gtest.h>

using zef::Currency;
using zef::Variant;

namespace {

class SeededVatKeysTest : public ledgertest::LedgerDbTest
{
protected:
  struct TRow
  {
    bool Found = false;
    Currency Kulcs;
    int OrszagID = 0;
  };

  // The seeded register's row of a key.
  TRow Row(int AKulcsID)
  {
    zef::TzefDataSetPtr ds =
        Controller->ExecSQLResult(QStringLiteral("select KULCS, ORSZAG_ID from AFAKULCSOK where AFAKULCS_ID = :ID"),
                                  {QStringLiteral("ID")}, {Variant(AKulcsID)});
    ds->First();
    TRow r;
    if (ds->Eof())
      return r;
    r.Found = true;
    r.Kulcs = ds->FieldByName(QStringLiteral("KULCS")).AsCurrency();
    r.OrszagID = ds->FieldByName(QStringLiteral("ORSZAG_ID")).AsInteger();
    return r;
  }

  // The slot of the VAT return's distribution a key's amounts go to.
  int ReturnSlot(int AKulcsID)
  {
    const TRow r = Row(AKulcsID);
    return TAnykxx65::DistributionRate(AKulcsID, &r.Kulcs, r.OrszagID);
  }
};

struct TCase
{
  const char *What;
  bool Incoming;
  bool ReverseCharge;
  bool EU;               // both parties with community numbers, no VAT
  int Percentage;
  const char *Vat;       // the line's VAT amount
  const char *Exemption; // case code of an exempt line
  const char *OutOfScope;
  int Slot;              // the return's rate slot: 4 (5 %), 3 (18 %), 11 (27 %); 0: none of them
  int Percent;           // the percentage of the key's row
};

TEST_F(SeededVatKeysTest, ThePostingBooksKeysTheVatReturnPlacesByTheirRate)
{
  TNOIFeladas posting(Controller.get());
  const auto rateKey = [&posting](int ARate, zef::TDateTime ADatum) {
    return posting.GetAFAKulcsID(QString(), QString(), ADatum, Currency(ARate));
  };

  const TCase cases[] = {
      {"domestic reverse charge naming no rate", true, true, false, 0, "0", "", "", 11, 27},
      {"domestic reverse charge at 5 %", true, true, false, 5, "0", "", "", 4, 5},
      {"domestic reverse charge at 18 %", true, true, false, 18, "0", "", "", 3, 18},
      {"EU purchase naming no rate", true, false, true, 0, "0", "", "EUFAD37", 11, 27},
      {"outgoing 27 %", false, false, false, 27, "27", "", "", 11, 27},
      {"incoming 5 %", true, false, false, 5, "5", "", "", 4, 5},
      {"outgoing 18 %", false, false, false, 18, "18", "", "", 3, 18},
      {"outgoing 0 % without a case", false, false, false, 0, "0", "", "", 0, 0},
      {"AAM", false, false, false, 0, "0", "AAM", "", 0, 0},
      {"TAM", false, false, false, 0, "0", "TAM", "", 0, 0},
      {"KBAET", false, false, false, 0, "0", "KBAET", "", 0, 0},
      {"KBAUK", false, false, false, 0, "0", "KBAUK", "", 0, 0},
      {"EAM", false, false, false, 0, "0", "EAM", "", 0, 0},
      {"NAM", false, false, false, 0, "0", "NAM", "", 0, 0},
      {"ATK", false, false, false, 0, "0", "", "ATK", 0, 0},
      {"EUFAD37", false, false, false, 0, "0", "", "EUFAD37", 0, 0},
      {"EUFADE", false, false, false, 0, "0", "", "EUFADE", 0, 0},
      {"EUE", false, false, false, 0, "0", "", "EUE", 0, 0},
      {"HO", false, false, false, 0, "0", "", "HO", 0, 0},
  };
  for (const TCase &c : cases) {
    TOrvenaImportInvoice inv(nullptr);
    inv.Direction = c.Incoming ? TInvoiceDirection::idInBound : TInvoiceDirection::idOutbound;
    inv.InvoiceIssueDate = zef::TDateTime::FromQDate(QDate(2024, 3, 10));
    if (c.EU) {
      inv.Supplier().EUTaxNumber = QStringLiteral("DE123456789");
      inv.Customer().EUTaxNumber = QStringLiteral("HU87654321");
    }
    auto line = std::make_unique<TImportInvoiceLine>(&inv);
    line->VatPercentage = c.Percentage;
    line->VatDomesticReverseCharge = c.ReverseCharge;
    line->SetVatExemption(QString::fromLatin1(c.Exemption));
    line->SetVatOutOfScope(QString::fromLatin1(c.OutOfScope));
    line->LineNetAmount = Currency(100);
    line->LineVatAmount = *Currency::Parse(QString::fromLatin1(c.Vat));
    line->LineGrossAmount = line->LineNetAmount + line->LineVatAmount;
    inv.InvoiceVatAmountHUF = line->LineVatAmount;
    const TImportInvoiceLine &l = *inv.AddLine(std::move(line));

    const Variant key = NOIAfaKulcsID(inv, l, Variant(1), rateKey);
    ASSERT_FALSE(key.IsNull()) << c.What << ": no seeded key";
    const TRow row = Row(key.AsInteger());
    ASSERT_TRUE(row.Found) << c.What << ": key " << key.AsInteger() << " is not in the register";
    EXPECT_EQ(row.Kulcs, Currency(c.Percent)) << c.What << ": key " << key.AsInteger();
    EXPECT_EQ(row.OrszagID, 14) << c.What;
    const int slot = ReturnSlot(key.AsInteger());
    if (c.Slot)
      EXPECT_EQ(slot, c.Slot) << c.What << ": key " << key.AsInteger();
    else
      EXPECT_TRUE(slot != 3 && slot != 4 && slot != 11)
          << c.What << ": key " << key.AsInteger() << " counted by the return as the rate slot " << slot;
  }
  EXPECT_TRUE(posting.WarningText().isEmpty()) << posting.WarningText().toStdString();
}

// Every seeded home-country rate is found by its percentage alone (one row each), and the
// return counts every seeded key in the slot of its own percentage, or in none.
TEST_F(SeededVatKeysTest, EachSeededRateHasOneKeyAndTheReturnPlacesItByItsPercentage)
{
  zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
      QStringLiteral("select KULCS, count(*) as N from AFAKULCSOK where ORSZAG_ID = 14 and KULCS > 0 group by KULCS"));
  int rates = 0;
  for (ds->First(); !ds->Eof(); ds->Next(), ++rates)
    EXPECT_EQ(ds->FieldByName(QStringLiteral("N")).AsInteger(), 1)
        << "several home-country keys of " << ds->FieldByName(QStringLiteral("KULCS")).AsString().toStdString() << " %";
  EXPECT_GE(rates, 3);
  ds = Controller->ExecSQLResult(QStringLiteral("select AFAKULCS_ID, KULCS, ORSZAG_ID from AFAKULCSOK"));
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const int id = ds->Fields(0).AsInteger();
    const Currency kulcs = ds->Fields(1).AsCurrency();
    const bool home = ds->Fields(2).AsInteger() == 14;
    const int expected = !home ? -1 : kulcs == Currency(5) ? 4 : kulcs == Currency(18) ? 3 : kulcs == Currency(27) ? 11 : -1;
    const int slot = ReturnSlot(id);
    if (expected > 0)
      EXPECT_EQ(slot, expected) << "key " << id;
    else
      EXPECT_TRUE(slot != 3 && slot != 4 && slot != 11) << "key " << id << " of another rate in the slot " << slot;
  }
}

} // namespace
